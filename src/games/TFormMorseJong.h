/*
 * A SecondaryWindow of the main window named "TFormMorseJong", titled with the game's name, of
 * designed size 800 by 600.
 */
#pragma once
// The Morse mahjong game.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormMorseJong final : public SecondaryWindow {
public:
    explicit TFormMorseJong(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormMorseJong",
                          QStringLiteral("Durad-Edev, the Mahjong for the Morse code"), {800, 600}) {}
};

}  // namespace velumi
