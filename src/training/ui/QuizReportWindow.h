#pragma once
// The quiz report window.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class QuizReportWindow final : public SecondaryWindow {
public:
    explicit QuizReportWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormReport", QStringLiteral("Quiz report"), {520, 420}) {}
};

}  // namespace velumi
