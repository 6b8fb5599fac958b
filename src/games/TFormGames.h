/*
 * A SecondaryWindow of the main window named "TFormGames", titled "Entertainment", of designed
 * size 420 by 260.
 */
#pragma once
// The game chooser.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormGames final : public SecondaryWindow {
public:
    explicit TFormGames(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormGames", QStringLiteral("Entertainment"), {420, 260}) {}
};

}  // namespace velumi
