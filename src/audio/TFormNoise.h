#pragma once
// The noise (QRN) window.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormNoise final : public SecondaryWindow {
public:
    explicit TFormNoise(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormNoise", QStringLiteral("QRN"), {260, 200}) {}
};

}  // namespace velumi
