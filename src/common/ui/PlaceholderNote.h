#pragma once
// A work area whose mode is not built yet shows its title and one quiet line
// saying so, rather than an empty frame that looks broken.

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace velumi {

inline void addPlaceholderNote(QWidget* area, const QString& note) {
    auto* label = new QLabel(note, area);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setEnabled(false);  // greyed: nothing here to act on yet
    auto* layout = new QVBoxLayout(area);
    layout->addWidget(label);
}

}  // namespace velumi
