#pragma once
// Guidance for monitoring one's own keying.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormMonitorInfo final : public SecondaryWindow {
public:
    explicit TFormMonitorInfo(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormMonitorInfo", QStringLiteral("Monitoring"), {420, 260}) {}
};

}  // namespace velumi
