#pragma once
// Full-screen demonstration view of the file text.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormDemo final : public SecondaryWindow {
public:
    explicit TFormDemo(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormDemo", QStringLiteral("Velumi"), {800, 600}) {}
};

}  // namespace velumi
