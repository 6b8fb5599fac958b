#pragma once
// The state the modes share: the code table and the user's characters,
// shortcuts and messages, the timing, who is playing, and what a stopped
// source leaves for Resume. Owned by the main window; every mode controller
// gets a reference.

#include <functional>
#include <string>

#include "audio/PlayFlags.h"
#include "audio/SoundDeviceChoice.h"
#include "morse/CharacterPool.h"
#include "morse/LocalCharacters.h"
#include "morse/LocalMessages.h"
#include "morse/MorseTables.h"
#include "morse/Shortcuts.h"
#include "morse/Timing.h"

namespace velumi {

struct ProgramState {
    MorseTable table;
    CharacterPool pool;
    ShortcutTable shortcuts;
    LocalCharacters locals{table, pool};
    LocalMessages messages = defaultLocalMessages();
    TimingSettings timing;
    PlayFlags play;
    // The chosen playback and recording devices (ISOUND, OSOUND and their
    // names); the system chooses by default.
    SoundDeviceSelection soundDevices;

    // What a stopped text or file leaves for Resume.
    std::string textResumeRemainder;  // Windows-1252: the unplayed rest of a Replay Text
    std::string resumeText;           // Windows-1252: the unplayed rest of a file
    int replayHighlightLength = 0;    // text-box characters already played in a Replay Text
    bool loopReplaysFile = false;     // continuous replay restarts the file, else the text box
    bool seriesCompleted = false;     // a random series or the quiz reached its count

    // Every play entry point starts playback through beginPlayback():
    // transmit keying sets `startPlayback` to raise PTT and run `start` after
    // the TX delay; unset, playback starts at once.
    std::function<void(std::function<void()> start)> startPlayback;
    void beginPlayback(std::function<void()> start) {
        if (startPlayback)
            startPlayback(std::move(start));
        else
            start();
    }

    // Shutdown.
    bool programEnding = false;  // the program is ending: completions change nothing
};

}  // namespace velumi
