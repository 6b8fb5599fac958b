/*
 * A SecondaryWindow of the main window with no content of its own: only its object name, title and
 * the 360 by 260 pair are given here.
 */
#pragma once
// The instructor restrictions window.

#include "common/ui/SecondaryWindow.h"

namespace velumi {

class InstructorWindow final : public SecondaryWindow {
public:
    explicit InstructorWindow(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormInstructor", QStringLiteral("Instructor"), {360, 260}) {}
};

}  // namespace velumi
