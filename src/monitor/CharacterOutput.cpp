/*
 * Turns a decoded sequence of Morse signs into text for the monitor view. textFor looks the signs
 * up in the table, textForCode picks the prosign, local-character or case-folded form the options
 * ask for, and outputCharacter inserts the result, treats HH as an erase when errorCodeActive is
 * set and checks the kids target.
 */
#include "monitor/CharacterOutput.h"

#include <optional>

#include "monitor/MonitorText.h"
#include "morse/Cp1252.h"
#include "morse/LocalCharacters.h"
#include "morse/MorseTables.h"

namespace velumi {

namespace {

// How a prosign looks with the "as ANSI characters" option: the printable
// twin where there is one, else its two letters.
const char* prosignAnsiForm(unsigned char code) {
    // Codes outside the prosign range give an empty string; textForCode calls this only for codes
    // in that range.
    switch (code) {
        case kProsignAS: return "&";
        case kProsignHH: return "<";
        case kProsignKN: return "(";
        case kProsignVA: return ">";
        case kProsignSN: return "SN";
        case kProsignAR: return "+";
        case kProsignBK: return "BK";
        default: return "";
    }
}

}  // namespace

std::string CharacterOutput::textForCode(unsigned char code) const {
    // Prosign codes form one contiguous range, indexed from code - 1 into both the prosign table
    // and the option words.
    if (code >= kProsignAS && code <= kProsignBK) {
        if (!options.prosignsAsText && !options.prosignsAsAnsi) return prosigns()[code - 1].notation;
        std::string shown;
        // With both options set the two forms are joined, e.g. the bracketed word followed by &
        // for AS.
        if (options.prosignsAsText) shown += "[" + options.prosignWords[code - 1] + "]";
        if (options.prosignsAsAnsi) shown += prosignAnsiForm(code);
        return shown;
    }
    if (options.localAsText && locals_ && locals_->count() > 0) {
        std::optional<int> k = locals_->indexOf(code);
        // A local character stored in the other case is still found, by trying the CP1252 case
        // twin of the code.
        if (!k) {
            if (const auto other = cp1252OtherCase(code)) k = locals_->indexOf(*other);
        }
        if (k) {
            const std::string comment = locals_->comment(*k);
            if (!comment.empty()) return "[" + cp1252ToUtf8(comment) + "]";
        }
    }
    // Any other code, and a local one without a comment, is folded to the chosen case and
    // converted from CP1252 to UTF-8.
    const unsigned char shown = options.lowerCase ? cp1252ToLower(code) : cp1252ToUpper(code);
    return cp1252ToUtf8(std::string(1, static_cast<char>(shown)));
}

std::string CharacterOutput::textFor(std::string_view signs) const {
    if (signs.empty()) return {};
    const std::optional<unsigned char> code = table_.characterFor(signs);
    if (!code) return "[" + std::string(signs) + "]";
    // HH used as the error code produces no text; outputCharacter does the erasing.
    if (*code == kProsignHH && options.errorCodeActive) return {};
    return textForCode(*code);
}

void CharacterOutput::outputCharacter(std::string_view signs) {
    // The echo gets a space on every call, even for an empty sign sequence that inserts nothing.
    view_.appendEcho(" ");
    if (signs.empty()) return;
    const std::optional<unsigned char> code = table_.characterFor(signs);
    // Comparing the optional directly means an unknown sequence, which has no code, never takes
    // this branch.
    if (code == kProsignHH && options.errorCodeActive) {
        view_.warningBeep();
        view_.eraseLastDecoded();
        if (options.kidsTextControl) view_.kidsReset();
        return;
    }
    view_.insertText(textFor(signs));
    if (options.kidsTextControl && !options.kidsTarget.empty()) {
        // The whole view text, not just the new character, is judged against the target.
        switch (kidsVerdict(view_.text(), options.kidsTarget)) {
            case KidsVerdict::Success: view_.kidsSuccess(); break;
            case KidsVerdict::Reset: view_.kidsReset(); break;
            case KidsVerdict::Undecided: break;
        }
    }
}

}  // namespace velumi
