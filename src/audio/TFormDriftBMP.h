#pragma once
// The picture explaining the frequency drift.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormDriftBMP final : public SecondaryWindow {
public:
    explicit TFormDriftBMP(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormDriftBMP", QStringLiteral("QRH"), {480, 320}) {}
};

}  // namespace velumi
