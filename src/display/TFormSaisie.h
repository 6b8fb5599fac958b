#pragma once
// The entry sheet, on which the listener writes what he hears.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormSaisie final : public SecondaryWindow {
public:
    explicit TFormSaisie(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormSaisie", QStringLiteral("Entry sheet"), {480, 360}) {}
};

}  // namespace velumi
