#pragma once
// Helpers for the small editing panels (local characters, shortcuts): their
// fields hold UTF-8 text, while the tables they feed hold Windows-1252. A
// character that Windows-1252 cannot hold, or a control character, is an
// input the panels refuse with a beep rather than one they drop silently.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velumi {

// The three radio buttons of an editing panel; None when none is ticked.
enum class EditMode { None, Create, Delete, Modify };

// The content of a one-character field, lower-cased like the field shows it.
struct FieldCharacter {
    enum class Kind { Empty, Unusable, Character };
    Kind kind = Kind::Empty;
    unsigned char c = 0;  // Windows-1252, valid for Kind::Character
};
// Only the first character counts when the field holds more than one.
FieldCharacter readFieldCharacter(std::string_view utf8);

// A printable character that Windows-1252 can hold.
bool isUsableCharacter(std::string_view oneUtf8Character);
bool isPrintableCp1252(unsigned char c);

std::vector<std::string_view> splitCharacters(std::string_view utf8);
std::size_t characterCount(std::string_view utf8);

// A text field after unwanted characters were removed. The caret (counted in
// characters) stays after the same kept character it followed. Every kept
// character is in the Basic Multilingual Plane, so the count is also a UTF-16
// position.
struct FilteredField {
    std::string text;   // UTF-8
    std::size_t caret;  // characters before the caret
    bool changed;       // something was removed
};
FilteredField filterField(std::string_view beforeCaret, std::string_view afterCaret,
                          const std::function<bool(std::string_view)>& keep);
// Dots and dashes only (the code field).
FilteredField keepElements(std::string_view beforeCaret, std::string_view afterCaret);
// Characters the tables can hold (comment and shortcut text fields).
FilteredField keepUsable(std::string_view beforeCaret, std::string_view afterCaret);

}  // namespace velumi
