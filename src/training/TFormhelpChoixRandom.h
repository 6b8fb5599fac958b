#pragma once
// Help panel of the random character choice.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormhelpChoixRandom final : public SecondaryWindow {
public:
    explicit TFormhelpChoixRandom(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormhelpChoixRandom", QStringLiteral("Chosen characters"), {360, 240}) {}
};

}  // namespace velumi
