#pragma once
// The picture explaining the frequency drift.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class DriftPictureWindow final : public SecondaryWindow {
public:
    explicit DriftPictureWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormDriftBMP", QStringLiteral("QRH"), {480, 320}) {}
};

}  // namespace velumi
