#pragma once
// The frequency drift (QRH) window.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormDrift final : public SecondaryWindow {
public:
    explicit TFormDrift(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormDrift", QStringLiteral("QRH"), {300, 220}) {}
};

}  // namespace velumi
