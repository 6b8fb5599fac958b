#pragma once
// The Random mode's options (what the menus and the spinner hold) and the
// state of the series being generated. Both are plain data: the window owns
// them, binds the options to its menu items and settings keys, and reads the
// state for the status line and the Play hint.

#include <string>

namespace velumi {

enum class GroupContent {
    Mixed,      // MIXED=OFF
    NonMixed,   // MIXED=ON: "&Non-mixed characters"
    Callsigns,  // MIXED=CALL: "C&allsigns" (letters + figures, 5-character groups)
};

struct RandomSeriesOptions {
    static constexpr int kMinCount = 5, kMaxCount = 1000, kDefaultCount = 250;
    static constexpr int kMinGroupLength = 2, kMaxGroupLength = 8;
    static constexpr int kRandomGroupLength = 0;

    int count = kDefaultCount;  // RANDOM_COUNT: characters per series, the V group included
    int groupLength = 5;        // WORDS: 2..8, or kRandomGroupLength for 2..8 drawn per group
    GroupContent content = GroupContent::Mixed;
    bool leadingV = false;      // VVVVV: "Add &VVVVV"
    bool vocabulary = false;    // RANDOM=9: spell words of the vocabulary list
    bool lowercase = false;     // LCASE: how the memo shows characters

    bool randomLength() const { return groupLength == kRandomGroupLength; }
};

struct RandomSeriesState {
    static constexpr int kNoLeadingV = 10;       // no V pending
    static constexpr int kExamVGroupEnded = 11;  // the exam's V group has just ended

    bool randomRunning = false;    // a series is being generated and played
    int remaining = 0;             // characters still to generate, the one being generated included
    int groupLength = 5;           // 2..8; drawn again per group with random length
    int groupPosition = 0;         // 1-based place of the current character in its group; 0 between groups
    int leadingVState = kNoLeadingV;  // 0..groupLength-1: V's already given
    unsigned char groupFirstChar = 0;
    unsigned char groupSecondChar = 0;
    unsigned char currentRandomChar = 0;  // the character just generated; a space once it closed its group
    std::string pendingWordText;          // rest of the vocabulary word being spelled, with its trailing space

    bool replayActive = false;     // a replay runs
    bool replayResume = false;     // a stopped replay continues at the next left press
    std::string replayText;        // Windows-1252
    std::string replaySaved;
    int replayLength = 0;
    int replayPosition = 0;        // 1-based place in replayText of the character last taken
    int replayResumeFrom = 0;

    bool silentGeneration = false;  // quick series: nothing is sounded
    bool countdownActive = false;   // the start countdown runs (kept by the window)
    bool vocabularyBranch = false;  // the character just generated was spelled from the vocabulary
};

}  // namespace velumi
