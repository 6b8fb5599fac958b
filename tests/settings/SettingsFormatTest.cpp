// The line format of velumi.ini: splitting, encodings, limits, writing.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "morse/Cp1252.h"
#include "settings/SettingsFormat.h"

namespace {

using namespace velumi;
using Lines = std::vector<SettingsLine>;

// PrintTo makes gtest print the case name instead of the raw bytes; the same name also becomes the
// test suffix.
struct SplitCase {
    const char* name;
    std::string bytes;
    Lines expected;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsSplit : public ::testing::TestWithParam<SplitCase> {};

// parseSettings returns only key=value lines, each split at its first '=', with key and value kept
// byte for byte.
TEST_P(SettingsSplit, GivesKeyValueLines) { EXPECT_EQ(parseSettings(GetParam().bytes), GetParam().expected); }

// Lines end at CR LF, LF or CR, and blank lines are skipped. Lines with no '=' or with '=' first
// are dropped. A UTF-8 or UTF-16 BOM makes the text convert to CP1252 bytes, and characters with
// no CP1252 byte are dropped; unmarked bytes are kept. The UTF-16 strings pass an explicit length
// because they contain NUL bytes.
INSTANTIATE_TEST_SUITE_P(
    Format, SettingsSplit,
    ::testing::Values(
        SplitCase{"HeaderOnly", "[VELUMI V5.2.9 DX]\r\n", {}},
        SplitCase{"Empty", "", {}},
        SplitCase{"CrLf", "[VELUMI V5.2.9 DX]\r\nSPEED=20\r\nSPACE=2\r\n", {{"SPEED", "20"}, {"SPACE", "2"}}},
        SplitCase{"LfAndCrAndNoLastEnd", "A=1\nB=2\rC=3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        SplitCase{"BlankLinesBetween", "A=1\r\n\r\n\n\rB=2", {{"A", "1"}, {"B", "2"}}},
        SplitCase{"ValueVerbatim", "MSG=  CQ = DE  \r\n", {{"MSG", "  CQ = DE  "}}},
        SplitCase{"EmptyValue", "MDPINT=\r\n", {{"MDPINT", ""}}},
        SplitCase{"EqualsFirstIgnored", "=20\r\nSPEED=20", {{"SPEED", "20"}}},
        SplitCase{"NoEqualsIgnored", "SPEED 20\r\n[ANY HEADER]\r\nX=1", {{"X", "1"}}},
        SplitCase{"KeyKeptAsWritten", " speed =20", {{" speed ", "20"}}},
        SplitCase{"Cp1252BytesKept", "MSG=\xE9t\xE9\x80", {{"MSG", "\xE9t\xE9\x80"}}},
        SplitCase{"Utf8Bom", "\xEF\xBB\xBFMSG=\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80!\r\n",
                  {{"MSG", "\xE9t\xE9 \x80 !"}}},
        SplitCase{"Utf16LeBom", std::string("\xFF\xFEM\0=\0\xE9\0\xAC\x20\r\0\n\0A\0=\0" "1\0", 20),
                  {{"M", "\xE9\x80"}, {"A", "1"}}},
        SplitCase{"Utf16BeBom", std::string("\xFE\xFF\0M\0=\xD8\x3D\xDE\x00\0x\0\n\0A\0=\0" "1", 20),
                  {{"M", "x"}, {"A", "1"}}},
        SplitCase{"Utf16LoneSurrogatesDropped", std::string("\xFF\xFEM\0=\0\x00\xD8x\0\x00\xDC\n\0", 14),
                  {{"M", "x"}}},
        SplitCase{"OnlyBom", "\xEF\xBB\xBF", {}},
        SplitCase{"ShortFile", "A=", {{"A", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same bytes fed to SettingsLineReader in pieces of 1, 2, 3, 4 and 4096 bytes must give what
// parseSettings gives at once. Small pieces split CR LF pairs, BOMs, UTF-16 units and surrogate
// pairs across feed calls, and finish flushes a last line that has no ending.
TEST(SettingsFormat, SplitsTheSameWhateverThePiecesFedAre) {
    const std::string utf16 = std::string("\xFF\xFEQ\0=\0\x3D\xD8\x00\xDE\xE9\0\r\0\n\0R\0=\0" "2\0\r\0", 24);
    // A line too long to keep whose tail would look like a line of its own.
    const std::string tooLong = "A=1\r\nMSG=" + std::string(kMaxSettingsLineLength, 'x') + "=SPEED=5\r\nB=2";
    for (const std::string& bytes : {std::string("\xEF\xBB\xBFK=\xC3\xA9\r\nL=1\r\rM=2\r"), utf16, tooLong}) {
        const Lines whole = parseSettings(bytes);
        ASSERT_FALSE(whole.empty());
        for (const size_t piece : {1, 2, 3, 4, 4096}) {
            Lines got;
            SettingsLineReader reader([&](std::string_view k, std::string_view v) {
                got.push_back({std::string(k), std::string(v)});
            });
            for (size_t i = 0; i < bytes.size(); i += piece) reader.feed(std::string_view(bytes).substr(i, piece));
            reader.finish();
            EXPECT_EQ(got, whole) << "pieces of " << piece;
        }
    }
}

// The limit counts the whole line, key and '=' included: "MSG=" takes 4 bytes, so atLimit is
// exactly kMaxSettingsLineLength long and kept. overLimit is one byte longer and is dropped,
// including as a last line with no ending.
TEST(SettingsFormat, IgnoresLinesLongerThanTheLimitWhole) {
    const std::string atLimit = "MSG=" + std::string(kMaxSettingsLineLength - 4, 'x');
    const std::string overLimit = "MSG=" + std::string(kMaxSettingsLineLength - 3, 'y');
    const Lines lines = parseSettings("A=1\r\n" + overLimit + "\r\n" + atLimit + "\r\nB=2\r\n" + overLimit);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (SettingsLine{"A", "1"}));
    EXPECT_EQ(lines[1].value.size(), kMaxSettingsLineLength - 4);
    EXPECT_EQ(lines[2], (SettingsLine{"B", "2"}));
}

// The header is written even with no lines; each line is KEY=value followed by CR LF.
TEST(SettingsFormat, WritesHeaderAndCrLfLines) {
    EXPECT_EQ(formatSettings({{"SPEED", "20"}, {"MSG", " a=b "}, {"MDPINT", ""}}),
              "[VELUMI V5.2.9 DX]\r\nSPEED=20\r\nMSG= a=b \r\nMDPINT=\r\n");
    EXPECT_EQ(formatSettings({}), "[VELUMI V5.2.9 DX]\r\n");
}

// Each CR and each LF inside a value is written as a space, so CR LF becomes two spaces and the
// value reads back as one line.
TEST(SettingsFormat, ALineBreakInsideAValueCannotStartANewSetting) {
    const std::string bytes = formatSettings({{"BHEADER", "CQ\r\nMDPINT=\rX\nY"}});
    EXPECT_EQ(bytes, "[VELUMI V5.2.9 DX]\r\nBHEADER=CQ  MDPINT= X Y\r\n");
    EXPECT_EQ(parseSettings(bytes), (Lines{{"BHEADER", "CQ  MDPINT= X Y"}}));
}

// High CP1252 bytes survive writing and parsing unchanged.
TEST(SettingsFormat, WrittenTextReadsBackUnchanged) {
    const Lines lines{{"MSG", "\xE9\x80\xFF abc"}, {"LESSON", "kmrs #1"}, {"FONT", "Courier New,10,96,-13,0,0,2,1"}};
    EXPECT_EQ(parseSettings(formatSettings(lines)), lines);
}

// Every UTF-16 code unit from 1 to 0x2FFF, except CR, LF and surrogates, is written little-endian
// as a one-character value; it must decode to codePointToCp1252's byte, or to an empty value when
// that returns nothing.
TEST(SettingsFormat, Utf16DecodingAgreesWithTheCp1252Table) {
    for (char32_t cp = 1; cp < 0x3000; ++cp) {
        if (cp == '\r' || cp == '\n' || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
        std::string bytes("\xFF\xFE" "A\0=\0", 6);
        bytes += static_cast<char>(cp & 0xFF);
        bytes += static_cast<char>(cp >> 8);
        const Lines lines = parseSettings(bytes);
        ASSERT_EQ(lines.size(), 1u);
        const auto expected = codePointToCp1252(cp);
        EXPECT_EQ(lines[0].value, expected ? std::string(1, static_cast<char>(*expected)) : "") << std::hex << static_cast<unsigned>(cp);
    }
}

}  // namespace
