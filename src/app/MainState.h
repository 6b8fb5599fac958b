#pragma once
// The state the main window shares with the parts of the program it hosts:
// the code table and the user's characters and shortcuts, the timing, who is
// playing, and the start-up flags.

#include <QString>

#include <string>

#include "audio/PlayFlags.h"
#include "morse/LocalCharacters.h"
#include "morse/LocalMessages.h"
#include "morse/MorseTables.h"
#include "morse/Shortcuts.h"
#include "morse/Timing.h"
#include "morse/CharacterPool.h"

namespace velumi {

struct MainState {
    MorseTable table;
    CharacterPool pool;
    ShortcutTable shortcuts;
    LocalCharacters locals{table, pool};
    LocalMessages messages = defaultLocalMessages();
    TimingSettings timing;
    PlayFlags play;

    // What a stopped text or file leaves for Resume.
    std::string textResumeRemainder;  // Windows-1252: the unplayed rest of a Replay Text
    std::string resumeText;           // Windows-1252: the unplayed rest of a file
    int replayHighlightLength = 0;    // text-box characters already played in a Replay Text
    bool loopReplaysFile = false;     // continuous replay restarts the file, else the text box
    bool seriesCompleted = false;     // a random series or the quiz reached its count

    // Start-up.
    bool firstShowPending = false;  // from the end of initialisation to the first show
    bool startupComplete = false;   // initialisation finished
    int lastChoice = 1;             // LASTCHOICE: the mode restored at the first show
    bool soundUnavailable = false;  // the sound output could not be opened
    QString settingsFolder;              // the program folder, with its trailing '/'
    QString dataFolder;             // downloaded copies, with its trailing '/'
    int screenPixelsPerInch = 96;
    QString chosenCharacters = QStringLiteral(" ");  // none chosen
    int outputDeviceId = -1;        // OSOUND: -1 lets the system choose

    // Shutdown.
    bool programEnding = false;  // the program is ending: completions change nothing
};

}  // namespace velumi
