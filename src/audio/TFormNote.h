#pragma once
// The pitch (tone frequency) window.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormNote final : public SecondaryWindow {
public:
    explicit TFormNote(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormNote", QStringLiteral("Pitch"), {320, 200}) {}
};

}  // namespace velumi
