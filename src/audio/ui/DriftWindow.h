#pragma once
// The frequency drift (QRH) window.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class DriftWindow final : public SecondaryWindow {
public:
    explicit DriftWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormDrift", QStringLiteral("QRH"), {300, 220}) {}
};

}  // namespace velumi
