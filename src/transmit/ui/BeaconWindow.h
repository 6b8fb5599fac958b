#pragma once
// The beacon window.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class BeaconWindow final : public SecondaryWindow {
public:
    explicit BeaconWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormBalise", QStringLiteral("Beacon"), {420, 360}) {}
};

}  // namespace velumi
