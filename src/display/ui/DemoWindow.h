#pragma once
// Full-screen demonstration view of the file text.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class DemoWindow final : public SecondaryWindow {
public:
    explicit DemoWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormDemo", QStringLiteral("Velumi"), {800, 600}) {}
};

}  // namespace velumi
