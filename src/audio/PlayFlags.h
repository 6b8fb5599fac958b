#pragma once
// Who is playing: the mode flags the sequencer and the end of playback read.

namespace velumi {

struct PlayFlags {
    bool typedTextPlaying = false;       // characters typed in the text box are playing
    bool textReplaying = false;     // a Replay Text runs
    bool randomRunning = false;  // a random series runs
    bool filePlaying = false;    // the file player plays
    bool quizPlaying = false;       // the quiz plays

    void clear() { *this = PlayFlags{}; }
    bool any() const { return typedTextPlaying || textReplaying || randomRunning || filePlaying || quizPlaying; }
};

}  // namespace velumi
