#pragma once
// The zoom window: the character being played in large letters.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class ZoomWindow final : public SecondaryWindow {
public:
    explicit ZoomWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormZoom", QStringLiteral("Zoom"), {360, 240}) {}
};

}  // namespace velumi
