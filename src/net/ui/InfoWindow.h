#pragma once
// The information window with the release check.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class InfoWindow final : public SecondaryWindow {
public:
    explicit InfoWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormInfo", QStringLiteral("Info"), {420, 320}) {}
};

}  // namespace velumi
