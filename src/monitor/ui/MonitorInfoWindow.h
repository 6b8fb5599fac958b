#pragma once
// Guidance for monitoring one's own keying: six lines, "More help" (the
// Monitoring help topic) and "OK". Toggled by the "?" button of the
// monitoring panel.

#include <functional>

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class MonitorInfoWindow final : public SecondaryWindow {
public:
    explicit MonitorInfoWindow(QWidget* mainWindow);

    // Opens the Monitoring help topic; set by the Monitoring mode.
    std::function<void()> moreHelp;

    // The guidance, one entry per line.
    static const char* const kLines[6];
};

}  // namespace velumi
