#pragma once
// The seven modes of the main window's "Choice" group. Each mode shows one
// work area and hides the six others. The numbers are the LASTCHOICE codes
// of the settings file.

#include <array>
#include <optional>

namespace velumi {

enum class Mode { Alphabet = 1, CodeQ = 2, Abbreviations = 3, Random = 4, File = 5, Quiz = 6, Monitoring = 7 };

struct ModeInfo {
    Mode mode;
    const char* radioName;  // objectName of the radio button
    const char* caption;
    const char* hint;       // empty: no hint
    const char* areaName;   // objectName of the work area it shows
    int helpTopic;          // opened by a right click on the radio button
};

inline constexpr int kModeCount = 7;

const std::array<ModeInfo, kModeCount>& modeTable();
const ModeInfo& modeInfo(Mode mode);

// LASTCHOICE code -> mode; nothing for codes outside 1..7.
std::optional<Mode> modeFromCode(int code);

// The mode restored at the first show: codes 2 to 6 come back; Alphabet,
// Monitoring (never entered by itself) and bad codes give Alphabet.
Mode modeAtFirstShow(int lastChoice);

// Help topic of the Help command (F1) for the visible work area; 0 opens
// the contents.
int helpTopicForMode(Mode mode);

}  // namespace velumi
