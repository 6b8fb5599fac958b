// The character output: lookup, prosign and local-character display, the
// error code, the echo line and the children's game.

#include "monitor/CharacterOutput.h"

#include <gtest/gtest.h>

#include "monitor/MonitorText.h"
#include "morse/LocalCharacters.h"
#include "morse/MorseTables.h"
#include "morse/CharacterPool.h"

namespace velumi {
namespace {

// Members are built in declaration order. table and pool must come before locals, and locals
// before output, because each one is handed the earlier ones.
struct OutputRig {
    MorseTable table;
    CharacterPool pool;
    LocalCharacters locals{table, pool};
    MonitorTextBuffer monitor;
    CharacterOutput output{table, &locals, monitor};
};

TEST(CharacterOutput, ShowsEachCodeAsThePanelOptionsSay) {
    struct Case {
        const char* name;
        const char* signs;
        CharacterOutputOptions options;
        std::string shown;
    };
    CharacterOutputOptions lower;
    lower.lowerCase = true;
    CharacterOutputOptions asText;
    asText.prosignsAsText = true;
    CharacterOutputOptions asAnsi;
    asAnsi.prosignsAsAnsi = true;
    // Starts as a copy of asText, so both prosign forms are on. The expected order is the text
    // form, then the ANSI character.
    CharacterOutputOptions both = asText;
    both.prosignsAsAnsi = true;
    CharacterOutputOptions errorCode;
    errorCode.errorCodeActive = true;

    // Codes with no character show their signs in brackets. The error code "........" shows as
    // [HH] unless errorCodeActive is set, and then it shows nothing.
    const Case cases[] = {
        {"letter in upper case", ".-", {}, "A"},
        {"letter in lower case", ".-", lower, "a"},
        {"figure unaffected by case", ".----", lower, "1"},
        {"equals sign", "-...-", {}, "="},
        {"prosign AS, not &", ".-...", {}, "[AS]"},
        {"prosign AS as text", ".-...", asText, "[wait]"},
        {"prosign AS as ANSI", ".-...", asAnsi, "&"},
        {"prosign AS both ways", ".-...", both, "[wait]&"},
        {"prosign SN as ANSI", "...-.", asAnsi, "SN"},
        {"prosign BK as ANSI", "-...-.-", asAnsi, "BK"},
        {"prosign KN as ANSI", "-.--.", asAnsi, "("},
        {"prosign VA as text", "...-.-", asText, "[end of work]"},
        {"error code as a prosign when the option is off", "........", {}, "[HH]"},
        {"error code shows nothing when active", "........", errorCode, ""},
        {"unknown code", "......", {}, "[......]"},
        {"ambiguous and over-long elements", ".-?!", {}, "[.-?!]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case, so options and local characters never carry over.
        OutputRig rig;
        rig.output.options = c.options;
        EXPECT_EQ(rig.output.textFor(c.signs), c.shown);
    }
}

// The local character is created from a code point, its signs and a comment. Output is UTF-8, in
// upper case by default.
TEST(CharacterOutput, LocalCharacterShowsInItsCaseOrAsItsComment) {
    OutputRig rig;
    ASSERT_TRUE(rig.locals.create({0xE9, "..-..", "e acute"}));  // é
    EXPECT_EQ(rig.output.textFor("..-.."), "\xC3\x89");             // É
    rig.output.options.lowerCase = true;
    EXPECT_EQ(rig.output.textFor("..-.."), "\xC3\xA9");  // é
    rig.output.options.localAsText = true;
    EXPECT_EQ(rig.output.textFor("..-.."), "[e acute]");
    // A built-in character stays itself with the option on.
    EXPECT_EQ(rig.output.textFor(".-"), "a");
}

// With an empty comment, localAsText falls back to the character, in upper case since lowerCase is
// off.
TEST(CharacterOutput, LocalCharacterWithoutCommentShowsItself) {
    OutputRig rig;
    ASSERT_TRUE(rig.locals.create({0xF1, "--.--", ""}));  // ñ
    rig.output.options.localAsText = true;
    EXPECT_EQ(rig.output.textFor("--.--"), "\xC3\x91");  // Ñ
}

// "-..-" is the built-in X, so the local character with the same signs is never shown.
TEST(CharacterOutput, BuiltInCharacterWinsOverALocalCharacterWithItsCode) {
    OutputRig rig;
    ASSERT_TRUE(rig.locals.create({0xE9, "-..-", "e acute"}));
    rig.output.options.localAsText = true;
    EXPECT_EQ(rig.output.textFor("-..-"), "X");
}

// Empty signs add no text. After the two calls the echo line holds just two spaces.
TEST(CharacterOutput, OutputEchoesASpaceAndInsertsTheText) {
    OutputRig rig;
    rig.output.outputCharacter("-.-");
    rig.output.outputCharacter("");
    EXPECT_EQ(rig.monitor.text(), "K");
    EXPECT_EQ(rig.monitor.echoLine(), "  ");
}

// With the error code active, trailing spaces and line ends are passed over before the erase. A
// closing "]" takes its whole group back to "[". Every case, including an empty monitor, counts
// exactly one beep.
TEST(CharacterOutput, ErrorCodeBeepsAndErasesTheLastCharacterOrBracketedGroup) {
    struct Case {
        std::string before, after;
    };
    const Case cases[] = {
        {"AB C", "AB "},
        {"AB C \r\n ", "AB "},
        {"AB [KN]", "AB "},
        {"AB [KN] ", "AB "},
        {"A]", "A"},                    // no "[" before: only the "]" goes
        {"AB \xC3\x89", "AB "},          // É is one character
        {"", ""},
        {"  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        OutputRig rig;
        rig.output.options.errorCodeActive = true;
        rig.monitor.insertText(c.before);
        rig.output.outputCharacter("........");
        EXPECT_EQ(rig.monitor.text(), c.after);
        EXPECT_EQ(rig.monitor.beeps(), 1);
    }
}

// After 101 characters the line stops growing. Appending " " drops the oldest character, keeping
// the last three as ".- ".
TEST(MonitorText, EchoLineKeepsItsLastHundredOrSoCharacters) {
    std::string line;
    for (int i = 0; i < 100; ++i) appendToEchoLine(line, ".");
    appendToEchoLine(line, "-");
    EXPECT_EQ(line.size(), 101u);
    appendToEchoLine(line, " ");
    EXPECT_EQ(line.size(), 101u);
    EXPECT_EQ(line.substr(98), ".- ");
}

TEST(KidsTextControl, TargetIgnoresSpacesAndCase) {
    EXPECT_EQ(kidsTarget("He llo "), "hello");
    EXPECT_EQ(kidsTarget("\xC3\x89T\xC3\x89"), "\xE9t\xE9");  // ÉTÉ, compared in Windows-1252
}

// Spaces and line ends are skipped, and a trailing word space gives Reset. Text shorter than the
// target stays Undecided. "XHELP" already has five letters that differ, so it gives Reset. Upper
// and lower case match.
TEST(KidsTextControl, VerdictAfterEachCharacter) {
    struct Case {
        std::string monitor;
        KidsVerdict verdict;
    };
    const Case cases[] = {
        {"HELLO", KidsVerdict::Success},
        {"XY HEL\r\nLO", KidsVerdict::Success},  // spaces and line ends skipped
        {"HELP", KidsVerdict::Undecided},          // too short to judge
        {"XHELP", KidsVerdict::Reset},
        {"HELLO ", KidsVerdict::Reset},            // a word space ends the try
        {"hello", KidsVerdict::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monitor);
        EXPECT_EQ(kidsVerdict(c.monitor, "hello"), c.verdict);
    }
}

// A success does not clear the monitor, so HELP is appended straight after HELLO. The check uses
// GE because more than one character of HELP may be judged a reset.
TEST(KidsTextControl, KeyingTheWordMakesTheRabbitRunAndAWrongWordResetsIt) {
    OutputRig rig;
    rig.output.options.kidsTextControl = true;
    rig.output.options.kidsTarget = kidsTarget("hello");
    for (const char* signs : {"....", ".", ".-..", ".-..", "---"}) rig.output.outputCharacter(signs);
    EXPECT_EQ(rig.monitor.kidsSuccesses(), 1);
    EXPECT_EQ(rig.monitor.kidsResets(), 0);

    for (const char* signs : {"....", ".", ".-..", ".--."}) rig.output.outputCharacter(signs);  // HELP
    EXPECT_EQ(rig.monitor.text(), "HELLOHELP");
    EXPECT_EQ(rig.monitor.kidsSuccesses(), 1);
    EXPECT_GE(rig.monitor.kidsResets(), 1);
}

}  // namespace
}  // namespace velumi
