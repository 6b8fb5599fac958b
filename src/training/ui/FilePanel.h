#pragma once
// Work area of the File mode: the text file player.

#include <QGroupBox>

#include "common/ui/PlaceholderNote.h"

namespace velumi {

class FilePanel final : public QGroupBox {
public:
    explicit FilePanel(QWidget* parent = nullptr) : QGroupBox(QStringLiteral("File"), parent) {
        setObjectName(QStringLiteral("PanelFile"));
        addPlaceholderNote(this, QStringLiteral("Playing text files is not available yet."));
    }
};

}  // namespace velumi
