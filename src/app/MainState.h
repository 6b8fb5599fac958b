#pragma once
// The state the main window shares with the parts of the program it hosts:
// the code table and the user's characters and shortcuts, the timing, who is
// playing, and the start-up flags.

#include <QString>

#include "audio/PlayFlags.h"
#include "morse/LocalCharacters.h"
#include "morse/MorseTables.h"
#include "morse/Shortcuts.h"
#include "morse/Timing.h"
#include "training/CharacterPool.h"

namespace velumi {

struct MainState {
    MorseTable table;
    CharacterPool pool;
    ShortcutTable shortcuts;
    LocalCharacters locals{table, pool};
    TimingSettings timing;
    PlayFlags play;

    // Start-up.
    bool firstShowPending = false;  // from the end of initialisation to the first show
    bool startupComplete = false;   // initialisation finished
    int lastChoice = 1;             // LASTCHOICE: the mode restored at the first show
    bool soundUnavailable = false;  // the sound output could not be opened
    QString exeFolder;              // the program folder, with its trailing '/'
    QString dataFolder;             // downloaded copies, with its trailing '/'
    int screenPixelsPerInch = 96;
    QString chosenCharacters = QStringLiteral(" ");  // none chosen
    int outputDeviceId = -1;        // OSOUND: -1 lets the system choose

    // Shutdown.
    bool fin_programme = false;  // the program is ending: completions change nothing
};

}  // namespace velumi
