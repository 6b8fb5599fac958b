#pragma once
// The zoom window: the character being played in large letters.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormZoom final : public SecondaryWindow {
public:
    explicit TFormZoom(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormZoom", QStringLiteral("Zoom"), {360, 240}) {}
};

}  // namespace velumi
