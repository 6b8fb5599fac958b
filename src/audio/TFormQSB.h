#pragma once
// The fading (QSB) window.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormQSB final : public SecondaryWindow {
public:
    explicit TFormQSB(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormQSB", QStringLiteral("QSB"), {260, 200}) {}
};

}  // namespace velumi
