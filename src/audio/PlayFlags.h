#pragma once
// Who is playing: the mode flags the sequencer and the end of playback read.

namespace velumi {

struct PlayFlags {
    bool PlayText = false;       // characters typed in the text box are playing
    bool replaytext = false;     // a Replay Text runs
    bool randomRunning = false;  // a random series runs
    bool filePlaying = false;    // the file player plays
    bool playquiz = false;       // the quiz plays

    void clear() { *this = PlayFlags{}; }
    bool any() const { return PlayText || replaytext || randomRunning || filePlaying || playquiz; }
};

}  // namespace velumi
