#pragma once
// The noise (QRN) window.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class NoiseWindow final : public SecondaryWindow {
public:
    explicit NoiseWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormNoise", QStringLiteral("QRN"), {260, 200}) {}
};

}  // namespace velumi
