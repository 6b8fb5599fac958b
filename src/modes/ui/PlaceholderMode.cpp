/*
 * Builds the placeholder work area, a titled group box holding one centred, greyed, word-wrapped
 * note. The mode owns one such area and ties the area's enabled state to the play sources only
 * when its Area asks for it.
 */
#include "modes/ui/PlaceholderMode.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velumi {

PlaceholderWorkArea::PlaceholderWorkArea(const char* objectName, const QString& title, const QString& note,
                                         QWidget* parent)
    : QGroupBox(title, parent) {
    // The object name comes from the mode's entry in the mode table.
    setObjectName(QLatin1String(objectName));
    auto* label = new QLabel(note, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setEnabled(false);  // greyed: nothing here to act on yet
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

PlaceholderMode::PlaceholderMode(ModeServices& services, Mode mode, Area area)
    : mode_(mode),
      area_(new PlaceholderWorkArea(modeInfo(mode).areaName, QString::fromUtf8(area.title),
                                    QString::fromUtf8(area.note), &services.workAreaParent)),
      locksWithSources_(area.locksWithSources) {}

void PlaceholderMode::setSourcesEnabled(bool enabled) {
    // Without locksWithSources the area stays enabled whatever the sources do.
    if (locksWithSources_) area_->setEnabled(enabled);
}

}  // namespace velumi
