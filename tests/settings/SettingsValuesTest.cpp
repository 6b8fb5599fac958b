// Reading rules of single settings values: accepted forms and fallbacks.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsValues.h"

namespace {

using namespace velumi;
using std::nullopt;

// Only an optional single sign followed by digits is accepted, and leading zeros are fine ("007"
// gives 7). Surrounding spaces, a decimal point, a bare or doubled sign, letters, and a value too
// large for int ("99999999999") all give nullopt instead of a clamped number.
TEST(SettingsValues, Integers) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // Each expectation streams c.text, so a failure names the input that broke. Otherwise only
    // this one loop line would be reported.
    for (const Case& c : {Case{"20", 20}, {"-12", -12}, {"+5", 5}, {"007", 7}, {"0", 0},
                          {"", nullopt}, {"2.0", nullopt}, {" 20", nullopt}, {"20 ", nullopt}, {"abc", nullopt},
                          {"-", nullopt}, {"+-5", nullopt}, {"++5", nullopt}, {"99999999999", nullopt}})
        EXPECT_EQ(parseSettingInteger(c.text), c.expected) << c.text;
}

// Each row hands the same text to seven readers, and each reader has its own accepted values and
// its own fallback. The "x" and "" rows give the fallbacks: 6, 8, 1, 1, 4 and kDefaultGameColor,
// with no value for startSpaceDots. Any other number in a column is a value that reader took.
TEST(SettingsValues, ChoicesWithFallbacks) {
    struct Case {
        const char* text;
        int spaceB;  // -1: ignored
        int qsb;
        int noise;
        int page;
        int lastChoice;
        int monoSter;
        int color;
    };
    // Reading across a row: "10" changes only fadingPeriodCode and gameColorFromSetting, and every
    // other reader falls back. "0" is taken by startSpaceDots and gameColorFromSetting as a real
    // 0, unlike "x".
    const Case cases[] = {
        {"0", 0, 6, 8, 1, 1, 4, 0},
        {"2", -1, 2, 2, 2, 2, 2, 2},
        {"3", 3, 6, 8, 3, 3, 3, 3},
        {"4", -1, 6, 4, 1, 4, 4, 4},
        {"5", -1, 6, 8, 1, 5, 4, 5},
        {"6", 6, 6, 8, 1, 6, 4, 6},
        {"7", -1, 6, 8, 1, 7, 4, 7},
        {"9", 9, 6, 8, 1, 1, 4, 9},
        {"10", -1, 10, 8, 1, 1, 4, 10},
        {"1", -1, 6, 1, 1, 1, 1, 1},
        {"x", -1, 6, 8, 1, 1, 4, kDefaultGameColor},
        {"", -1, 6, 8, 1, 1, 4, kDefaultGameColor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startSpaceDots(c.text).value_or(-1), c.spaceB) << c.text;
        EXPECT_EQ(fadingPeriodCode(c.text), c.qsb) << c.text;
        EXPECT_EQ(noiseBandCode(c.text), c.noise) << c.text;
        EXPECT_EQ(lessonPageFromSetting(c.text), c.page) << c.text;
        EXPECT_EQ(lastChoiceFromSetting(c.text), c.lastChoice) << c.text;
        EXPECT_EQ(wavFormatFromSetting(c.text), c.monoSter) << c.text;
        EXPECT_EQ(gameColorFromSetting(c.text), c.color) << c.text;
    }
}

// Only 1 to 19 inclusive is accepted. Values outside that range and a "COM" prefix are refused,
// not clamped.
TEST(SettingsValues, ComPortOnlyOneToNineteen) {
    EXPECT_EQ(comPortFromSetting("3"), 3);
    EXPECT_EQ(comPortFromSetting("19"), 19);
    EXPECT_EQ(comPortFromSetting("25"), nullopt);
    EXPECT_EQ(comPortFromSetting("0"), nullopt);
    EXPECT_EQ(comPortFromSetting("COM3"), nullopt);
}

// The expected indices follow ms / 50 - 1. So 50 gives 0, 100 gives 1 and 250 gives 4. 125 gives
// 1.5, which rounds to the even 2. 300 would give 5 and 0 would give -1, and both are refused.
TEST(SettingsValues, TxDelayOption) {
    EXPECT_EQ(txDelayOptionFromSetting("50"), 0);
    EXPECT_EQ(txDelayOptionFromSetting("100"), 1);
    EXPECT_EQ(txDelayOptionFromSetting("250"), 4);
    EXPECT_EQ(txDelayOptionFromSetting("125"), 2);  // 1.5 rounds to even
    EXPECT_EQ(txDelayOptionFromSetting("300"), nullopt);
    EXPECT_EQ(txDelayOptionFromSetting("0"), nullopt);
}

// Frequencies are clamped into 100..1500 Hz, unlike ports, which are refused. The slider follows
// (1500 - Hz) / 10, for example 800 gives 70 and 100 gives 140. "-1" selects the harmonic tone.
TEST(SettingsValues, Pitch) {
    struct Case {
        const char* text;
        std::optional<PitchSetting> expected;
    };
    const Case cases[] = {
        {"800", PitchSetting{false, 800, 70}},
        {"2000", PitchSetting{false, 1500, 0}},
        {"50", PitchSetting{false, 100, 140}},
        {"805", PitchSetting{false, 805, 70}},  // 69.5 rounds to even
        {"815", PitchSetting{false, 815, 68}},  // 68.5 rounds to even
        {"-1", PitchSetting{true, 800, 70}},
        {"x", nullopt},
    };
    for (const Case& c : cases) {
        const auto got = pitchFromSetting(c.text);
        // This is an ASSERT because the lines below dereference both optionals. A mismatch would
        // otherwise dereference an empty one.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->harmonicTone, c.expected->harmonicTone) << c.text;
        // For the harmonic tone, frequency and slider are not compared, so the 800/70 in the "-1"
        // row is never checked.
        if (got->harmonicTone) continue;
        EXPECT_EQ(got->frequencyHz, c.expected->frequencyHz) << c.text;
        EXPECT_EQ(got->slider, c.expected->slider) << c.text;
    }
    // The writer runs the other way: slider 70 writes "800", the first row's text. The harmonic
    // flag writes "-1" whatever the slider says.
    EXPECT_EQ(pitchSettingValue(false, 70), "800");
    EXPECT_EQ(pitchSettingValue(true, 70), "-1");
}

// Only the exact texts of the list are accepted. "2.0" and " 3" fail although "2" and "3" are in
// it. "0.1" and "10" lie outside it. Indices start at 1.
TEST(SettingsValues, QuizDelayMatchesTheListExactly) {
    struct Case {
        const char* text;
        int index;  // 0: ignored
        int ms;
    };
    // Positions in the list: "0.2" is 1, "1" is 9, "1.25" is 10, "2" is 13, "3" is 17, and "9" is
    // 23, the last entry.
    for (const Case& c : {Case{"0.2", 1, 200}, {"1", 9, 1000}, {"1.25", 10, 1250}, {"2", 13, 2000},
                          {"3", 17, 3000}, {"9", 23, 9000}, {"2.0", 0, 0}, {"10", 0, 0}, {"0.1", 0, 0},
                          {" 3", 0, 0}, {"", 0, 0}}) {
        const auto got = quizDelayFromSetting(c.text);
        EXPECT_EQ(got ? got->index : 0, c.index) << c.text;
        EXPECT_EQ(got ? got->milliseconds : 0, c.ms) << c.text;
    }
    const auto texts = quizDelayTexts();
    ASSERT_EQ(texts.size(), 23u);
    // This is a round trip over the whole list: each text reads back to its own 1-based position.
    // The dereference relies on every entry parsing.
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(quizDelayFromSetting(texts[i])->index, static_cast<int>(i) + 1);
}

TEST(SettingsValues, Lessons) {
    struct Case {
        const char* text;
        int number;  // 0: ignored
        int page;
        int slot;
        const char* lesson;
    };
    // Page and slot follow (N-1)/20+1 and (N-1)%20+1. So 21 gives page 2, slot 1, and 60 gives
    // page 3, slot 20. N must be 1..60, and the space before '#' is required.
    const Case cases[] = {
        {"abc #7", 7, 1, 7, "abc"},
        {"abc #20", 20, 1, 20, "abc"},
        {"abc #21", 21, 2, 1, "abc"},
        {"kmr #60", 60, 3, 20, "kmr"},
        {"a #b #5", 0, 0, 0, ""},  // only the first " #" counts
        {"x #1 #9", 0, 0, 0, ""},  // "1 " is not a number
        {" #3", 3, 1, 3, ""},
        {"abc #61", 0, 0, 0, ""},
        {"abc #0", 0, 0, 0, ""},
        {"abc", 0, 0, 0, ""},
        {"abc#7", 0, 0, 0, ""},
        {"abc #7x", 0, 0, 0, ""},
        {"abc #", 0, 0, 0, ""},
        {"abc #123", 12, 1, 12, "abc"},  // the number is the two characters after " #"
    };
    for (const Case& c : cases) {
        const auto got = parseLessonLine(c.text);
        EXPECT_EQ(got ? got->number : 0, c.number) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->page, c.page) << c.text;
        EXPECT_EQ(got->slot, c.slot) << c.text;
        EXPECT_EQ(got->text, c.lesson) << c.text;
    }
    // Writing uses the same " #" separator, so a written line parses back. isLessonWritten refuses
    // empty text and text that starts with a space.
    EXPECT_EQ(lessonLineValue("kmrs", 41), "kmrs #41");
    EXPECT_TRUE(isLessonWritten("kmrs"));
    EXPECT_FALSE(isLessonWritten(""));
    EXPECT_FALSE(isLessonWritten(" kmrs"));
}

TEST(SettingsValues, LocalCharacterRows) {
    struct Case {
        std::string text;
        std::optional<LocalCharRow> expected;
    };
    // This row runs well past 40 characters. The stored row keeps only its first 40.
    const std::string long40 = " \xE9  ..-..  " + std::string(40, 'c');
    // The layout is a space, the character, two spaces, then a code of dots and dashes placed
    // directly after them. indexCharacter is the lower-case form, so 0xC9 indexes as 0xE9. A
    // space, a control code or a standard character like 'e' or '?' is refused.
    const Case cases[] = {
        {" \xE9  ..-..  e acute", LocalCharRow{0xE9, 0xE9, "..-..", " \xE9  ..-..  e acute"}},
        {" \xC9  ..-..", LocalCharRow{0xC9, 0xE9, "..-..", " \xC9  ..-.."}},
        {" \xF1  --.--  n-tilde.", LocalCharRow{0xF1, 0xF1, "--.--", " \xF1  --.--  n-tilde."}},
        {" !  -.", LocalCharRow{'!', '!', "-.", " !  -."}},
        {long40, LocalCharRow{0xE9, 0xE9, "..-..", long40.substr(0, 40)}},
        {" \xE9  .", LocalCharRow{0xE9, 0xE9, ".", " \xE9  ."}},
        {" \xE9  ", nullopt},             // shorter than 5
        {" \xE9 x..-..", nullopt},        // position 3 not a space
        {" \xE9  abc", nullopt},          // no code: must not wipe the character's code
        {" \xE9   ..-..", nullopt},       // code not at position 5
        {"    ..-..", nullopt},           // a space is a word gap, not a character
        {" \x01  .-.", nullopt},          // a prosign's control code
        {" e  .-.-.-.", nullopt},         // standard characters keep their codes
        {" E  .-.-.-.", nullopt},
        {" ?  .-.-.-.", nullopt},
    };
    for (const Case& c : cases) {
        const auto got = parseLocalCharRow(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->character, c.expected->character) << c.text;
        EXPECT_EQ(got->indexCharacter, c.expected->indexCharacter) << c.text;
        EXPECT_EQ(got->code, c.expected->code) << c.text;
        EXPECT_EQ(got->row, c.expected->row) << c.text;
    }
    // The writer builds the same layout plus two spaces and the description. Its output equals the
    // first row's text, so it reads back.
    EXPECT_EQ(localCharRowValue(0xE9, "..-..", "e acute"), " \xE9  ..-..  e acute");
}

// The first character is the key and the rest is the text, cut to 36 characters. A bare key, an
// empty line, or a line starting with a space is refused.
TEST(SettingsValues, Shortcuts) {
    const auto a = parseShortcutLine("#CQ CQ DE Q7XTR");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->key, '#');
    EXPECT_EQ(a->text, "CQ CQ DE Q7XTR");
    const auto cut = parseShortcutLine("%" + std::string(50, 'z'));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->text, std::string(36, 'z'));
    EXPECT_FALSE(parseShortcutLine("#"));
    EXPECT_FALSE(parseShortcutLine(""));
    EXPECT_FALSE(parseShortcutLine(" abc"));
}

// Writing drops empty slots and keeps inner spaces. Reading fills slots in order, so "  ABC  "
// moves from slot 2 to slot 1. A list with every slot empty writes no lines at all. Reading no
// lines gives back the default messages.
TEST(SettingsValues, MessagesCloseUpAndComeBackToTheDefault) {
    LocalMessages edited = defaultLocalMessages();
    edited[0] = "CQ";
    edited[2] = "  ABC  ";
    const auto lines = messageLinesToWrite(edited);
    EXPECT_EQ(lines, (std::vector<std::string>{"CQ", "  ABC  "}));
    const LocalMessages next = localMessagesFromLines(lines);
    EXPECT_EQ(next[1], "  ABC  ");
    EXPECT_EQ(next[2], "");

    const LocalMessages allEmpty{};
    EXPECT_TRUE(messageLinesToWrite(allEmpty).empty());
    EXPECT_EQ(localMessagesFromLines({})[0], "73 de Q7XTR");
}

// A font is a name and seven integers separated by commas. The last integer holds flags, so 3
// reads as kFontBold | kFontItalic. Seven fields with a trailing comma, or a field that is not a
// number, are refused.
TEST(SettingsValues, Font) {
    const auto font = parseFontSetting("Courier New,10,96,-13,0,16711680,2,3");
    ASSERT_TRUE(font);
    EXPECT_EQ(*font, (FontSetting{"Courier New", 10, 96, -13, 0, 16711680, 2, kFontBold | kFontItalic}));
    EXPECT_EQ(fontSettingValue(*font), "Courier New,10,96,-13,0,16711680,2,3");
    EXPECT_TRUE(parseFontSetting("Arial,9,96,-12,0,0,1,0,"));  // something after the eighth field is left
    for (const char* bad : {"NO", "Arial", "Arial,9,96,-12,0,0,1", "Arial,9,96,x,0,0,1,0", "Arial,9,96,-12,0,0,1,"})
        EXPECT_FALSE(parseFontSetting(bad)) << bad;
}

// Only values followed by a comma count, and reading stops at the first non-number ("5,x,7," gives
// {5}). At most nine values are kept: ten are given and nine come back.
TEST(SettingsValues, PairsBestCountsOnlyValuesWithACommaBehind) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{"5,7", {5}}, {"5,7,", {5, 7}}, {"-1,-1,12,", {-1, -1, 12}}, {"5,x,7,", {5}},
                          {"x,5,", {}}, {"", {}}, {"1,2,3,4,5,6,7,8,9,10,", {1, 2, 3, 4, 5, 6, 7, 8, 9}}})
        EXPECT_EQ(pairsBestFromSetting(c.text), c.expected) << c.text;
    const int scores[] = {-1, 12, -1};
    // The writer puts a comma after every value, the last one included, so every written value is
    // counted again on reading.
    EXPECT_EQ(pairsBestValue(scores), "-1,12,-1,");
}

// commaIntegers always returns exactly the count asked for. Missing or unreadable parts are
// nullopt and extra parts are dropped. kidWindowSizeFromSetting puts 0 for each unreadable part.
TEST(SettingsValues, CommaLists) {
    using Parts = std::vector<std::optional<int>>;
    EXPECT_EQ(commaIntegers("120,-8", 2), (Parts{120, -8}));
    EXPECT_EQ(commaIntegers("x,40", 2), (Parts{nullopt, 40}));
    EXPECT_EQ(commaIntegers("10", 2), (Parts{10, nullopt}));
    EXPECT_EQ(commaIntegers("10,1300,300,99", 3), (Parts{10, 1300, 300}));
    EXPECT_EQ(commaIntegers("", 2), (Parts{nullopt, nullopt}));
    const int values[] = {10, 1300, 300};
    EXPECT_EQ(commaIntegersValue(values), "10,1300,300");
    EXPECT_EQ(kidWindowSizeFromSetting("600,x"), (std::array<int, 2>{600, 0}));
    EXPECT_EQ(kidWindowSizeFromSetting("garbage"), (std::array<int, 2>{0, 0}));
}

// The address is 3 or 4 hex digits between '[' and 'h'. Text before the bracket is ignored and the
// closing bracket is optional. Two or five digits, a non-hex digit, or a missing 'h' is refused.
TEST(SettingsValues, ParallelPortAddresses) {
    EXPECT_EQ(lptAddressFromSetting("[378h]"), 0x378u);
    EXPECT_EQ(lptAddressFromSetting("LPT1 [BC00h]"), 0xBC00u);
    EXPECT_EQ(lptAddressFromSetting("[3f8h"), 0x3F8u);
    for (const char* bad : {"378h", "[37h]", "[37800h]", "[37gh]", "[378]", ""})
        EXPECT_EQ(lptAddressFromSetting(bad), nullopt) << bad;
    // The bare form takes hex digits in either case, up to four. Five digits, a non-hex character
    // or a '$' prefix gives nullopt.
    EXPECT_EQ(hexAddressFromSetting("0378"), 0x378u);
    EXPECT_EQ(hexAddressFromSetting("e010"), 0xE010u);
    for (const char* bad : {"", "12345", "37x", "$378"}) EXPECT_EQ(hexAddressFromSetting(bad), nullopt) << bad;
}

}  // namespace
