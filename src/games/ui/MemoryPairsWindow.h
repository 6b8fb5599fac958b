/*
 * A SecondaryWindow of the main window that keeps the object name "TFormMemoryPairs", of designed
 * size 852 by 660.
 */
#pragma once
// The memory pairs game.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class MemoryPairsWindow final : public SecondaryWindow {
public:
    explicit MemoryPairsWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormMemoryPairs",
                          QStringLiteral("Memory game : Find the hidden pairs"), {852, 660}) {}
};

}  // namespace velumi
