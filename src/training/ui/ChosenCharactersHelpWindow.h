#pragma once
// Help panel of the random character choice.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class ChosenCharactersHelpWindow final : public SecondaryWindow {
public:
    explicit ChosenCharactersHelpWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormhelpChoixRandom", QStringLiteral("Chosen characters"), {360, 240}) {}
};

}  // namespace velumi
