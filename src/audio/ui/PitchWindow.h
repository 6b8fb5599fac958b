#pragma once
// The pitch (tone frequency) window.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class PitchWindow final : public SecondaryWindow {
public:
    explicit PitchWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormNote", QStringLiteral("Pitch"), {320, 200}) {}
};

}  // namespace velumi
