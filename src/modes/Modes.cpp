/*
 * Maps the mode codes to their table entries and picks a mode or help topic from a code.
 * modeInfo() looks an entry up by position, so the table must stay in enum order.
 */
#include "modes/Modes.h"

namespace velumi {

const std::array<ModeInfo, kModeCount>& modeTable() {
    static const std::array<ModeInfo, kModeCount> table{{
        {Mode::Alphabet, "RadioButtonAlphabet", "&Alphabet", "to list alphanumeric caracters", "ListAlphabet", 12},
        {Mode::CodeQ, "RadioButtonCodeQ", "Q &Codes", "to list  Q codes", "ListCodeQ", 13},
        {Mode::Abbreviations, "RadioButtonAbrev", "A&bbreviations", "to list main abreviations", "ListAbreviations",
         14},
        {Mode::Random, "RadioButtonRandom", "&Random", "to generate series of random caracters", "GroupBoxRandom", 15},
        {Mode::File, "RadioButtonFile", "&File", "to play an ASCII file", "PanelFile", 16},
        {Mode::Quiz, "RadioButtonQuiz", "&Quiz", "to test your knowledge", "QuizGroupBox", 22},
        {Mode::Monitoring, "RadioButtonMonitor", "Mo&nitoring", "", "GroupBoxMonitor", 30},
    }};
    return table;
}

// Example: Mode::Alphabet, code 1, reads entry 0.
const ModeInfo& modeInfo(Mode mode) { return modeTable()[static_cast<std::size_t>(mode) - 1]; }

std::optional<Mode> modeFromCode(int code) {
    // Example: 0 and 8 give nothing.
    if (code < 1 || code > kModeCount) return std::nullopt;
    return static_cast<Mode>(code);
}

Mode modeAtFirstShow(int lastChoice) {
    // Example: code 1, code 7 and any bad code give Alphabet.
    if (lastChoice >= 2 && lastChoice <= 6) return static_cast<Mode>(lastChoice);
    return Mode::Alphabet;
}

int helpTopicForMode(Mode mode) {
    switch (mode) {
        case Mode::Random: return 15;
        case Mode::Monitoring: return 30;
        case Mode::Quiz: return 22;
        // File opens topic 9; Alphabet, CodeQ and Abbreviations fall to 0.
        case Mode::File: return 9;
        default: return 0;
    }
}

}  // namespace velumi
