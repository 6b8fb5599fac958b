#pragma once
// The main window's state: what the modes share, plus what start-up and the
// shell keep for themselves.

#include <QString>
#include <QStringList>

#include "modes/ProgramState.h"

namespace velumi {

struct MainState : ProgramState {
    bool firstShowPending = false;  // from the end of initialisation to the first show
    bool startupComplete = false;   // initialisation finished
    int lastChoice = 1;             // LASTCHOICE: the mode restored at the first show
    bool soundUnavailable = false;  // the sound output could not be opened
    QString settingsFolder;         // velumi.ini and the program's own files, with its trailing '/'
    QString dataFolder;             // downloaded copies, with its trailing '/'
    int screenPixelsPerInch = 96;
    QString chosenCharacters = QStringLiteral(" ");  // none chosen
    int outputDeviceId = -1;        // the output device opened (soundDevices.output found); -1: the default
    QStringList deviceNotices;      // a chosen device was absent at start: one line each
};

}  // namespace velumi
