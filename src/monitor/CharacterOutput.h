#pragma once
// Turns the signs of one received character into monitor text: the table
// lookup, the prosigns, local characters, the error code and the children's
// game. The straight-key decoder, the dual-key keyer and the audio decoder all
// end here.

#include <array>
#include <string>
#include <string_view>

namespace velumi {

class LocalCharacters;
class MonitorView;
class MorseTable;

// The "MONITORING" menu options and the case button, as the panel has them.
struct CharacterOutputOptions {
    bool lowerCase = false;         // case button "A<=>a" down (MONITOR_CASE=LOWER)
    bool prosignsAsAnsi = false;    // MONCARSPEANSI
    bool prosignsAsText = false;    // MONCARSPE
    bool localAsText = false;       // MONCARLOC
    bool errorCodeActive = false;   // MONERROR
    bool kidsTextControl = false;   // MONTEXT
    std::string kidsTarget;         // kidsTarget() of the "Enter text" box
    // Prosign names of the current language, codes 1..7, UTF-8.
    std::array<std::string, 7> prosignWords{"wait",        "error",          "transmit", "end of work",
                                            "understood", "end of message", "break"};
};

class CharacterOutput {
public:
    // `locals` may be null (no local characters defined yet).
    CharacterOutput(const MorseTable& table, const LocalCharacters* locals, MonitorView& view)
        : table_(table), locals_(locals), view_(view) {}

    CharacterOutputOptions options;

    // Closes a character: " " on the echo line, then its text in the monitor.
    // `signs` holds '.', '-', '?' and '!'; one that no code matches shows as
    // its signs in brackets ("[.-?]"). An empty string shows nothing.
    void outputCharacter(std::string_view signs);

    // What outputCharacter inserts for `signs`, without the error-code action
    // (code 2 with the error code active gives "").
    std::string textFor(std::string_view signs) const;

private:
    std::string textForCode(unsigned char code) const;

    const MorseTable& table_;
    const LocalCharacters* locals_;
    MonitorView& view_;
};

}  // namespace velumi
