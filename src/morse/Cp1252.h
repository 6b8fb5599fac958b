#pragma once
// Windows-1252 is the program's 8-bit text: the play queue, the code tables and
// the settings file use it.
//
// Rule for characters that Windows-1252 cannot represent (for example "ł", "Ω"
// or an emoji): they are dropped from the converted text, nothing is put in
// their place, and conversion never fails. Invalid UTF-8 bytes are dropped the
// same way. So such a character is simply not queued and not stored.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velumi {

std::string utf8ToCp1252(std::string_view utf8);
std::string cp1252ToUtf8(std::string_view cp1252);

// Whether s is well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF). A text that is not is read as Windows-1252.
bool isValidUtf8(std::string_view s);
// Decodes the UTF-8 sequence at s[i] into cp; returns its length, or 0 when
// it is not valid UTF-8 (overlong forms and surrogates included).
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp);
// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t cp);

// The Windows-1252 byte for one Unicode code point, if there is one.
std::optional<unsigned char> codePointToCp1252(char32_t cp);
char32_t cp1252ToCodePoint(unsigned char c);

// Case mapping inside Windows-1252 ("é" <-> "É", "œ" <-> "Œ", "ÿ" <-> "Ÿ").
unsigned char cp1252ToUpper(unsigned char c);
unsigned char cp1252ToLower(unsigned char c);
// The other case of c when c has distinct upper- and lower-case forms.
std::optional<unsigned char> cp1252OtherCase(unsigned char c);

std::string cp1252Lowered(std::string_view s);

}  // namespace velumi
