#pragma once
// The examination pause window.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormPause final : public SecondaryWindow {
public:
    explicit TFormPause(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormPause", QStringLiteral("Pause examen"), {300, 160}) {}
};

}  // namespace velumi
