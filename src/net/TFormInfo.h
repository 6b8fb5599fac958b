#pragma once
// The information window with the release check.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormInfo final : public SecondaryWindow {
public:
    explicit TFormInfo(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormInfo", QStringLiteral("Info"), {420, 320}) {}
};

}  // namespace velumi
