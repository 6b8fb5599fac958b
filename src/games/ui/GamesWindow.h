/*
 * A SecondaryWindow of the main window that keeps the object name "TFormGames", of designed size
 * 420 by 260.
 */
#pragma once
// The game chooser.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class GamesWindow final : public SecondaryWindow {
public:
    explicit GamesWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormGames", QStringLiteral("Entertainment"), {420, 260}) {}
};

}  // namespace velumi
