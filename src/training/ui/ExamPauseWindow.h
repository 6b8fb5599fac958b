/*
 * A SecondaryWindow of the main window with no content of its own: only its object name, title and
 * the 300 by 160 pair are given here.
 */
#pragma once
// The examination pause window.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class ExamPauseWindow final : public SecondaryWindow {
public:
    explicit ExamPauseWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormPause", QStringLiteral("Pause examen"), {300, 160}) {}
};

}  // namespace velumi
