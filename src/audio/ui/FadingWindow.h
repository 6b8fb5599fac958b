#pragma once
// The fading (QSB) window.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class FadingWindow final : public SecondaryWindow {
public:
    explicit FadingWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormQSB", QStringLiteral("QSB"), {260, 200}) {}
};

}  // namespace velumi
