/*
 * A SecondaryWindow of the main window that keeps the object name "TFormMorseJong", of designed
 * size 800 by 600.
 */
#pragma once
// The Morse mahjong game.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class MahjongWindow final : public SecondaryWindow {
public:
    explicit MahjongWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormMorseJong",
                          QStringLiteral("Durad-Edev, the Mahjong for the Morse code"), {800, 600}) {}
};

}  // namespace velumi
