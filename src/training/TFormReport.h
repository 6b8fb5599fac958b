#pragma once
// The quiz report window.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormReport final : public SecondaryWindow {
public:
    explicit TFormReport(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormReport", QStringLiteral("Quiz report"), {520, 420}) {}
};

}  // namespace velumi
