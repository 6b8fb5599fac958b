#pragma once
// Guidance for monitoring one's own keying.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class MonitorInfoWindow final : public SecondaryWindow {
public:
    explicit MonitorInfoWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormMonitorInfo", QStringLiteral("Monitoring"), {420, 260}) {}
};

}  // namespace velumi
