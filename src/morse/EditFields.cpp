#include "morse/EditFields.h"

#include "morse/Cp1252.h"

namespace velumi {
namespace {

// Length of the UTF-8 sequence starting s; a malformed byte counts as one.
std::size_t sequenceLength(std::string_view s) {
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = 1;
    if (b >= 0xF0) n = 4;
    else if (b >= 0xE0) n = 3;
    else if (b >= 0xC0) n = 2;
    if (n > s.size()) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    return n;
}

// The Windows-1252 byte of one UTF-8 character, or 0 when it has none.
unsigned char toCp1252Byte(std::string_view oneCharacter) {
    const std::string converted = utf8ToCp1252(oneCharacter);
    return converted.size() == 1 ? static_cast<unsigned char>(converted[0]) : 0;
}

}  // namespace

// Control characters, and the five bytes Windows-1252 leaves undefined (they
// map back to C1 controls), cannot be typed as a character of their own.
bool isPrintableCp1252(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return false;
    return !(c >= 0x80 && c <= 0x9F && cp1252ToCodePoint(c) == c);
}

std::vector<std::string_view> splitCharacters(std::string_view utf8) {
    std::vector<std::string_view> parts;
    while (!utf8.empty()) {
        const std::size_t n = sequenceLength(utf8);
        parts.push_back(utf8.substr(0, n));
        utf8.remove_prefix(n);
    }
    return parts;
}

std::size_t characterCount(std::string_view utf8) { return splitCharacters(utf8).size(); }

bool isUsableCharacter(std::string_view oneUtf8Character) {
    return isPrintableCp1252(toCp1252Byte(oneUtf8Character));
}

FieldCharacter readFieldCharacter(std::string_view utf8) {
    if (utf8.empty()) return {};
    const std::string_view first = utf8.substr(0, sequenceLength(utf8));
    if (!isUsableCharacter(first)) return {FieldCharacter::Kind::Unusable, 0};
    return {FieldCharacter::Kind::Character, cp1252ToLower(toCp1252Byte(first))};
}

FilteredField filterField(std::string_view beforeCaret, std::string_view afterCaret,
                          const std::function<bool(std::string_view)>& keep) {
    FilteredField out{{}, 0, false};
    for (std::string_view ch : splitCharacters(beforeCaret)) {
        if (!keep(ch)) { out.changed = true; continue; }
        out.text += ch;
        ++out.caret;
    }
    for (std::string_view ch : splitCharacters(afterCaret)) {
        if (!keep(ch)) { out.changed = true; continue; }
        out.text += ch;
    }
    return out;
}

FilteredField keepElements(std::string_view beforeCaret, std::string_view afterCaret) {
    return filterField(beforeCaret, afterCaret, [](std::string_view ch) { return ch == "." || ch == "-"; });
}

FilteredField keepUsable(std::string_view beforeCaret, std::string_view afterCaret) {
    return filterField(beforeCaret, afterCaret, isUsableCharacter);
}

}  // namespace velumi
