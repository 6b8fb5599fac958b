#pragma once
// Work area of the Random mode: random groups of characters.

#include <QGroupBox>

#include "common/ui/PlaceholderNote.h"

namespace velumi {

class RandomGroupBox final : public QGroupBox {
public:
    explicit RandomGroupBox(QWidget* parent = nullptr) : QGroupBox(QStringLiteral("Random"), parent) {
        setObjectName(QStringLiteral("GroupBoxRandom"));
        addPlaceholderNote(this, QStringLiteral("Random groups of characters are not available yet."));
    }
};

}  // namespace velumi
