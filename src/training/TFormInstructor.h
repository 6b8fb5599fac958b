/*
 * Creates the instructor window as a SecondaryWindow of the main window, passing the name
 * "TFormInstructor", the title "Instructor" and {360, 260}.
 */
#pragma once
// The instructor restrictions window.

#include "display/SecondaryWindow.h"

namespace velumi {

class TFormInstructor final : public SecondaryWindow {
public:
    explicit TFormInstructor(QWidget* mainWindow)
        : SecondaryWindow(mainWindow, "TFormInstructor", QStringLiteral("Instructor"), {360, 260}) {}
};

}  // namespace velumi
