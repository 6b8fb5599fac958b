#pragma once
// Character-to-code tables. Every table is indexed by the 8-bit Windows-1252
// code of a character; an element string holds only '.' and '-', first element
// first, and an empty string means "no code".

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velumi {

// Control codes 1..7 stand for the prosigns; they are never typed.
enum Prosign : unsigned char {
    kProsignAS = 1,
    kProsignHH = 2,
    kProsignKN = 3,
    kProsignVA = 4,
    kProsignSN = 5,
    kProsignAR = 6,
    kProsignBK = 7,
};

struct ProsignInfo {
    unsigned char code;
    const char* notation;   // "[AS]"
    const char* elements;   // ".-..."
    char printable;         // '&', or 0 when there is none
    const char* name;       // English name, "wait"
};
const std::array<ProsignInfo, 7>& prosigns();

// The built-in codes, fixed at start and never modified.
class BuiltInMorseTable {
public:
    static std::string_view code(unsigned char c);
    static bool hasCode(unsigned char c) { return !code(c).empty(); }
};

// The working table. It starts as a copy of the built-in table; only local
// characters change it.
class MorseTable {
public:
    MorseTable();

    const std::string& code(unsigned char c) const { return codes_[c]; }
    bool hasCode(unsigned char c) const { return !codes_[c].empty(); }
    void setCode(unsigned char c, std::string_view elements) { codes_[c] = std::string(elements); }

    // Gives c, and its other case when it has one, the same code.
    void setCodeBothCases(unsigned char c, std::string_view elements);
    // c and its upper-case form take back their built-in codes.
    void resetLocal(unsigned char c);

    // Decoder lookup: the first index holding `elements`, except that a
    // character without a built-in code loses to a later built-in character
    // with the same code. Letters are found in upper case, prosigns at their
    // control codes.
    std::optional<unsigned char> characterFor(std::string_view elements) const;

    void resetAll();

private:
    std::array<std::string, 256> codes_;
};

// True when `s` is a non-empty string of '.' and '-' only.
bool isElementString(std::string_view s);

}  // namespace velumi
