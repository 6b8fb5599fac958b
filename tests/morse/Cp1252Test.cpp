/*
 * Tests the Windows-1252 conversions: UTF-8 text both ways, dropping what has no byte or is
 * malformed, undefined bytes turned into control characters, single code points, and the upper and
 * lower case pairs.
 */
#include <gtest/gtest.h>

#include "morse/Cp1252.h"

namespace velumi {
namespace {

TEST(Cp1252, ConvertsRepresentableTextBothWays) {
    struct Case {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"PARIS", "PARIS"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},  // été
        {"\xE2\x82\xAC", "\x80"},            // €
        {"\xC5\x93", "\x9C"},                // œ
        {"\xC3\xBF", "\xFF"},                // ÿ
    };
    // Each case must convert to Windows-1252 and back to the same UTF-8.
    for (const Case& k : cases) {
        EXPECT_EQ(utf8ToCp1252(k.utf8), k.cp1252) << k.utf8;
        EXPECT_EQ(cp1252ToUtf8(k.cp1252), k.utf8) << k.utf8;
    }
}

// Input that cannot be represented or is malformed is dropped, not replaced.
TEST(Cp1252, DropsWhatItCannotRepresent) {
    struct Case {
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"a\xC5\x82" "b", "ab"},                  // ł has no byte
        {"\xF0\x9F\x93\xBB" "CQ", "CQ"},          // emoji
        {"x\xCE\xA9y", "xy"},                     // Ω
        {"bad\xFF\xFEutf8", "badutf8"},           // invalid UTF-8 bytes
        {"cut\xC3", "cut"},                       // truncated sequence at the end
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
    };
    // The last case is built with an explicit length of 6, so its embedded NUL must pass through
    // unchanged.
    for (const Case& k : cases) EXPECT_EQ(utf8ToCp1252(k.utf8), k.expected);
}

TEST(Cp1252, UndefinedBytesBecomeControlCharacters) {
    // An undefined byte becomes the code point of the same value, which UTF-8 encodes in two
    // bytes.
    EXPECT_EQ(cp1252ToUtf8("\x81"), "\xC2\x81");
    EXPECT_EQ(cp1252ToUtf8("a\x90z"), "a\xC2\x90z");
}

TEST(Cp1252, CodePoints) {
    EXPECT_EQ(codePointToCp1252(U'é'), std::optional<unsigned char>(0xE9));
    EXPECT_EQ(codePointToCp1252(U'€'), std::optional<unsigned char>(0x80));
    EXPECT_EQ(codePointToCp1252(U'ł'), std::nullopt);
    // A surrogate code point is not a character, so it has no byte.
    EXPECT_EQ(codePointToCp1252(0xD800), std::nullopt);
    EXPECT_EQ(cp1252ToCodePoint(0x80), U'€');
    EXPECT_EQ(cp1252ToCodePoint(0xE9), U'é');
}

TEST(Cp1252, CaseMapping) {
    struct Case {
        unsigned char lower, upper;
    } pairs[] = {{'a', 'A'}, {'z', 'Z'}, {0xE9, 0xC9}, {0xE0, 0xC0}, {0xFE, 0xDE}, {0x9C, 0x8C}, {0x9A, 0x8A},
                 {0x9E, 0x8E}, {0xFF, 0x9F}};
    // Each pair is checked both ways through ToUpper and ToLower, and through OtherCase in both
    // directions.
    for (const Case& p : pairs) {
        EXPECT_EQ(cp1252ToUpper(p.lower), p.upper);
        EXPECT_EQ(cp1252ToLower(p.upper), p.lower);
        EXPECT_EQ(cp1252OtherCase(p.lower), std::optional<unsigned char>(p.upper));
        EXPECT_EQ(cp1252OtherCase(p.upper), std::optional<unsigned char>(p.lower));
    }
    // The first two are ASCII non-letters.
    for (int c : {0x31, 0x28, 0xDF, 0xF7, 0xD7})  // ß, ÷ and × have no other case
        EXPECT_EQ(cp1252OtherCase(static_cast<unsigned char>(c)), std::nullopt) << c;
}

}  // namespace
}  // namespace velumi
