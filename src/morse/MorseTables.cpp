/*
 * Holds the fixed built-in code table and the working MorseTable that starts as a copy of it. The
 * built-in table is built once, on first use, from a list of character and code pairs, and
 * lower-case ASCII letters get the codes of their capitals. Local characters change the working
 * copy through setCodeBothCases and undo it with resetLocal. characterFor searches the working
 * table for the decoder and checks the built-in table so that a built-in character wins over a
 * local one with the same code.
 */
#include "morse/MorseTables.h"

#include "morse/Cp1252.h"

namespace velumi {
namespace {

struct Entry {
    unsigned char c;
    const char* elements;
};

// Control codes 1..7 carry the same codes as prosigns(). Several share a code with a printable
// character, such as 1 and '&'. characterFor settles these ties by taking the lower index.
constexpr Entry kBuiltIn[] = {
    {1, ".-..."}, {2, "........"}, {3, "-.--."}, {4, "...-.-"}, {5, "...-."}, {6, ".-.-."},
    {7, "-...-.-"},
    {'!', "-.-.--"}, {'"', ".-..-."}, {'$', "...-..-"}, {'&', ".-..."}, {'\'', ".----."},
    {'(', "-.--."}, {')', "-.--.-"}, {'+', ".-.-."}, {',', "--..--"}, {'-', "-....-"},
    {'.', ".-.-.-"}, {'/', "-..-."},
    {'0', "-----"}, {'1', ".----"}, {'2', "..---"}, {'3', "...--"}, {'4', "....-"},
    {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."}, {'9', "----."},
    {':', "---..."}, {';', "-.-.-."}, {'<', "........"}, {'=', "-...-"}, {'>', "...-.-"},
    {'?', "..--.."}, {'@', ".--.-."}, {'_', "..--.-"},
    {'A', ".-"}, {'B', "-..."}, {'C', "-.-."}, {'D', "-.."}, {'E', "."}, {'F', "..-."},
    {'G', "--."}, {'H', "...."}, {'I', ".."}, {'J', ".---"}, {'K', "-.-"}, {'L', ".-.."},
    {'M', "--"}, {'N', "-."}, {'O', "---"}, {'P', ".--."}, {'Q', "--.-"}, {'R', ".-."},
    {'S', "..."}, {'T', "-"}, {'U', "..-"}, {'V', "...-"}, {'W', ".--"}, {'X', "-..-"},
    {'Y', "-.--"}, {'Z', "--.."},
};

std::array<std::string, 256> makeBuiltIn() {
    std::array<std::string, 256> t;
    for (const Entry& e : kBuiltIn) {
        t[e.c] = e.elements;
        // Only ASCII A–Z are copied to lower case. The list holds no other letters, so every other
        // Windows-1252 letter starts without a code.
        if (e.c >= 'A' && e.c <= 'Z') t[e.c - 'A' + 'a'] = e.elements;
    }
    return t;
}

const std::array<std::string, 256>& builtIn() {
    // This function-local static is built on the first call and then shared by BuiltInMorseTable
    // and every MorseTable.
    static const std::array<std::string, 256> table = makeBuiltIn();
    return table;
}

}  // namespace

const std::array<ProsignInfo, 7>& prosigns() {
    static const std::array<ProsignInfo, 7> list{{
        {kProsignAS, "[AS]", ".-...", '&', "wait"},
        {kProsignHH, "[HH]", "........", '<', "error"},
        {kProsignKN, "[KN]", "-.--.", '(', "transmit"},
        {kProsignVA, "[VA]", "...-.-", '>', "end of work"},
        {kProsignSN, "[SN]", "...-.", 0, "understood"},
        {kProsignAR, "[AR]", ".-.-.", '+', "end of message"},
        {kProsignBK, "[BK]", "-...-.-", 0, "break"},
    }};
    return list;
}

std::string_view BuiltInMorseTable::code(unsigned char c) { return builtIn()[c]; }

MorseTable::MorseTable() { resetAll(); }

void MorseTable::resetAll() { codes_ = builtIn(); }

void MorseTable::setCodeBothCases(unsigned char c, std::string_view elements) {
    codes_[c] = std::string(elements);
    // When cp1252OtherCase finds no other case, as for digits and punctuation, only c itself
    // changes.
    if (auto other = cp1252OtherCase(c)) codes_[*other] = std::string(elements);
}

void MorseTable::resetLocal(unsigned char c) {
    codes_[c] = builtIn()[c];
    // Both c and its upper-case form take the values from builtIn(). Where builtIn() holds no code
    // for one of them, that entry becomes empty and hasCode turns false.
    const unsigned char upper = cp1252ToUpper(c);
    codes_[upper] = builtIn()[upper];
}

std::optional<unsigned char> MorseTable::characterFor(std::string_view elements) const {
    // An empty query would match every character that has no code, so it returns nothing.
    if (elements.empty()) return std::nullopt;
    for (int i = 0; i < 256; ++i) {
        if (codes_[i] != elements) continue;
        // A character with a built-in code is returned at its first match. So a prosign's control
        // code is found before the printable character that shares its code.
        if (!builtIn()[i].empty()) return static_cast<unsigned char>(i);
        // A character without a built-in code is returned only when no higher index has this code
        // built in. Lower indexes were already passed. Example: a character at index 35 that was
        // given "-.-" yields to 'K' at index 75.
        bool laterBuiltIn = false;
        for (int j = i + 1; j < 256 && !laterBuiltIn; ++j) laterBuiltIn = builtIn()[j] == elements;
        if (!laterBuiltIn) return static_cast<unsigned char>(i);
    }
    return std::nullopt;
}

bool isElementString(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s)
        if (ch != '.' && ch != '-') return false;
    return true;
}

}  // namespace velumi
