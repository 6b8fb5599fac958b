/*
 * Tests the built-in Morse table and the editable MorseTable built on it. The checks cover
 * built-in codes for letters, symbols and low control values, values with no code, and decoding of
 * element strings. They also cover local codes that override or add to built-in ones and are reset
 * again, and the element-string check.
 */
#include <gtest/gtest.h>

#include "morse/MorseTables.h"

namespace velumi {
namespace {

TEST(MorseTables, LettersShareTheirCodeAcrossCases) {
    // Upper- and lowercase letters are 32 apart, so each letter's code is compared with its
    // lowercase twin.
    for (unsigned char c = 'A'; c <= 'Z'; ++c) {
        EXPECT_FALSE(BuiltInMorseTable::code(c).empty()) << c;
        EXPECT_EQ(BuiltInMorseTable::code(c), BuiltInMorseTable::code(c + 32)) << c;
    }
}

TEST(MorseTables, BuiltInCodesOfSymbolsAndProsigns) {
    struct Case {
        unsigned char c;
        const char* code;
    } cases[] = {
        {1, ".-..."},  {2, "........"}, {3, "-.--."}, {4, "...-.-"}, {5, "...-."}, {6, ".-.-."}, {7, "-...-.-"},
        {'!', "-.-.--"}, {'"', ".-..-."}, {'$', "...-..-"}, {'&', ".-..."}, {'\'', ".----."}, {'(', "-.--."},
        {')', "-.--.-"}, {'+', ".-.-."}, {',', "--..--"}, {'-', "-....-"}, {'.', ".-.-.-"}, {'/', "-..-."},
        {'0', "-----"}, {'5', "....."}, {'9', "----."}, {':', "---..."}, {';', "-.-.-."}, {'<', "........"},
        {'=', "-...-"}, {'>', "...-.-"}, {'?', "..--.."}, {'@', ".--.-."}, {'_', "..--.-"}, {'Q', "--.-"},
    };
    // Some codes appear twice in this list, such as "........" and ".-...". The decoder test shows
    // which single character each of them decodes to.
    for (const Case& k : cases) EXPECT_EQ(BuiltInMorseTable::code(k.c), k.code) << int(k.c);
}

TEST(MorseTables, CharactersWithoutCode) {
    for (int c : {0, 8, 10, 13, 32, 35, 37, 42, 91, 92, 93, 94, 96, 123, 124, 125, 126, 127, 128, 0xE9, 0xC9, 255})
        EXPECT_TRUE(BuiltInMorseTable::code(static_cast<unsigned char>(c)).empty()) << c;
}

TEST(MorseTables, DecoderLookup) {
    MorseTable table;
    struct Case {
        const char* elements;
        int expected;  // -1: nothing
    } cases[] = {
        {"........", kProsignHH},  // not "<"
        {".-...", kProsignAS},     // "&" decodes as [AS]
        {"-.--.", kProsignKN},     {"...-.-", kProsignVA}, {".-.-.", kProsignAR},
        {"-...-", '='},            {".-", 'A'},             {"-..-", 'X'},
        {"......", -1},            {"", -1},
    };
    // characterFor returns nothing for an unknown or empty string. Where two characters share a
    // code, the value listed here is the one returned.
    for (const Case& k : cases) {
        const auto found = table.characterFor(k.elements);
        if (k.expected < 0)
            EXPECT_FALSE(found.has_value()) << k.elements;
        else
            EXPECT_EQ(found, std::optional<unsigned char>(static_cast<unsigned char>(k.expected))) << k.elements;
    }
}

TEST(MorseTables, LocalCharacterLosesToALaterBuiltInCharacter) {
    MorseTable table;
    // A local character at a low code without a built-in code...
    table.setCode('#', "-..-");
    // '#' has no built-in code but shares "-..-" with 'X', and the decoder returns 'X'.
    EXPECT_EQ(table.characterFor("-..-"), std::optional<unsigned char>('X'));
    // ...but wins when no built-in character follows with that code.
    table.setCode('#', "..--..--");
    // With a code that no built-in character uses, '#' itself is returned.
    EXPECT_EQ(table.characterFor("..--..--"), std::optional<unsigned char>('#'));
    // A local character above every built-in code with a free code is found.
    table.setCodeBothCases(0xE9, "..-..");
    // A code set on both cases of é decodes to the uppercase 0xC9.
    EXPECT_EQ(table.characterFor("..-.."), std::optional<unsigned char>(0xC9));
}

TEST(MorseTables, LocalCharacterOnBothCasesAndReset) {
    MorseTable table;
    table.setCodeBothCases(0xE9, "..-..");  // é
    EXPECT_EQ(table.code(0xE9), "..-..");
    EXPECT_EQ(table.code(0xC9), "..-..");  // É
    // resetLocal clears both cases of a character that has no built-in code. For a character that
    // has one, as '(' shows, it restores the built-in code.
    table.resetLocal(0xE9);
    EXPECT_FALSE(table.hasCode(0xE9));
    EXPECT_FALSE(table.hasCode(0xC9));

    table.setCodeBothCases('(', ".-.-..");
    EXPECT_EQ(table.code('('), ".-.-..");
    table.resetLocal('(');
    EXPECT_EQ(table.code('('), "-.--.");
}

TEST(MorseTables, ElementStrings) {
    EXPECT_TRUE(isElementString(".-"));
    EXPECT_FALSE(isElementString(""));
    EXPECT_FALSE(isElementString(".x-"));
}

}  // namespace
}  // namespace velumi
