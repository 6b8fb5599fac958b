/*
 * A secondary window handing its base the name TFormBalise, the string "Beacon" and {420, 360}.
 */
#pragma once
// The beacon window.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormBalise final : public SecondaryWindow {
public:
    explicit TFormBalise(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormBalise", QStringLiteral("Beacon"), {420, 360}) {}
};

}  // namespace velumi
