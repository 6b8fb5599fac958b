#pragma once
// Work area of the Monitoring mode: decoding the user's own keying.

#include <QGroupBox>

#include "common/ui/PlaceholderNote.h"

namespace velumi {

class MonitorGroupBox final : public QGroupBox {
public:
    explicit MonitorGroupBox(QWidget* parent = nullptr) : QGroupBox(QStringLiteral("Monitoring"), parent) {
        setObjectName(QStringLiteral("GroupBoxMonitor"));
        addPlaceholderNote(this, QStringLiteral("Decoding your own keying is not available yet."));
    }
};

}  // namespace velumi
