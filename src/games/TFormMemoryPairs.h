/*
 * A SecondaryWindow of the main window named "TFormMemoryPairs", titled with the game's name, of
 * designed size 852 by 660.
 */
#pragma once
// The memory pairs game.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormMemoryPairs final : public SecondaryWindow {
public:
    explicit TFormMemoryPairs(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormMemoryPairs",
                          QStringLiteral("Memory game : Find the hidden pairs"), {852, 660}) {}
};

}  // namespace velumi
