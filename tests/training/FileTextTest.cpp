#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "morse/Cp1252.h"
#include "morse/MorseTables.h"
#include "morse/PlayQueue.h"
#include "training/file/FilePlayerSettings.h"
#include "training/file/FileText.h"
#include "support/TempFolder.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;

struct TempDir : test::TempFolder {
    TempDir() : TempFolder("velumi-file") {}
    fs::path write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }
};

// What the play queue sounds of `cp1252`, one soundable character after
// another, as while a file plays.
std::string soundedCharacters(const std::string& cp1252, MaskDelimiters mask = {}) {
    MorseTable table;
    table.setCodeBothCases(0xE9, "..-..");  // é as a local character
    NoShortcuts shortcuts;
    FileQueueHooks hooks;
    hooks.playing = true;
    PlayQueue queue;
    queue.maskStartChar = mask.start;
    queue.maskEndChar = mask.end;
    queue.append(cp1252);
    std::string out;
    while (auto c = queue.NextSoundableCharacter(table, shortcuts, &hooks)) {
        out += static_cast<char>(*c);
        queue.removeHead();
    }
    return out;
}

TEST(FileText, Utf8AndWindows1252FilesShowAndSoundTheSame) {
    TempDir dir;
    const std::string utf8 = "Ça déjà été\r\nZürich – ok\r\n";
    const auto fromUtf8 = loadFileText(dir.write("u.txt", utf8));
    const auto fromCp1252 = loadFileText(dir.write("w.txt", utf8ToCp1252(utf8)));
    const auto fromBom = loadFileText(dir.write("b.txt", "\xEF\xBB\xBF" + utf8));
    ASSERT_TRUE(fromUtf8.ok() && fromCp1252.ok() && fromBom.ok());
    EXPECT_EQ(fromUtf8.encoding, TextEncoding::Utf8);
    EXPECT_EQ(fromCp1252.encoding, TextEncoding::Windows1252);
    EXPECT_EQ(fromUtf8.displayUtf8, "Ça déjà été\nZürich – ok");
    EXPECT_EQ(fromCp1252.displayUtf8, fromUtf8.displayUtf8);
    EXPECT_EQ(fromBom.displayUtf8, fromUtf8.displayUtf8);
    EXPECT_EQ(fromUtf8.lineCount, 2u);

    const PlayableText a(fromUtf8.displayUtf8, false), b(fromCp1252.displayUtf8, false);
    EXPECT_EQ(a.sounded(), utf8ToCp1252("Ça déjà été\r\nZürich – ok"));
    EXPECT_EQ(soundedCharacters(a.sounded()), soundedCharacters(b.sounded()));
    EXPECT_NE(soundedCharacters(a.sounded()).find('\xE9'), std::string::npos);  // é is sounded
}

TEST(FileText, CharactersOutsideTheCodePageAreShownButNotSounded) {
    const std::string display = "a\xC5\x82" "b\xF0\x9F\x98\x80" "c";  // a ł b 😀 c
    const PlayableText text(display, false);
    EXPECT_EQ(text.sounded(), "abc");
    EXPECT_EQ(text.viewLength(), 6u);  // the emoji takes two UTF-16 units
    EXPECT_EQ(text.queueOffsetForView(1), 1u);  // a click on ł resumes with b
    EXPECT_EQ(text.queueOffsetForView(3), 2u);  // on the emoji: with c
    EXPECT_EQ(text.viewPositionForQueue(1), 2u);
    EXPECT_EQ(text.viewPositionForQueue(2), 5u);
    EXPECT_EQ(text.viewPositionForQueue(3), 6u);
}

TEST(FileText, UnreadableFilesGiveTheMessageAndNoText) {
    TempDir dir;
    const fs::path locked = dir.write("locked.txt", "secret");
    ::chmod(locked.c_str(), 0);
    const bool root = ::geteuid() == 0;
    const fs::path fifo = dir.path / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        fs::path path;
        FileTextProblem problem;
    } cases[] = {
        {dir.path / "missing.txt", FileTextProblem::Missing},
        {dir.path, FileTextProblem::Folder},
        {dir.write("binary.txt", std::string("ab\0cd", 5)), FileTextProblem::Binary},
        {locked, root ? FileTextProblem::None : FileTextProblem::NoPermission},
        {"/dev/zero", FileTextProblem::ReadError},  // would never end
        {fifo, FileTextProblem::ReadError},         // would wait for a writer
    };
    for (const auto& c : cases) {
        const auto load = loadFileText(c.path);
        EXPECT_EQ(load.problem, c.problem) << c.path;
        if (c.problem != FileTextProblem::None) {
            EXPECT_EQ(load.message(), kCannotOpenFileMessage);
            EXPECT_TRUE(load.displayUtf8.empty());
        }
    }
}

TEST(FileText, TenThousandLinesOpenAndOneMoreIsRefused) {
    std::string lines;
    for (int i = 0; i < 10000; ++i) lines += "x\r\n";
    const auto ok = decodeFileText(lines);
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.lineCount, 10000u);
    TempDir dir;
    std::string many;
    for (int i = 0; i < 30000; ++i) many += "x\n";
    EXPECT_EQ(loadFileText(dir.write("many.txt", many)).problem, FileTextProblem::TooManyLines);
    EXPECT_TRUE(loadFileText(dir.write("ok.txt", lines)).ok());
    const auto refused = decodeFileText(lines + "y");
    EXPECT_EQ(refused.problem, FileTextProblem::TooManyLines);
    EXPECT_EQ(refused.message(), kTooManyLinesMessage);
    EXPECT_TRUE(refused.displayUtf8.empty());
    EXPECT_EQ(decodeFileText("a\rb\nc\r\n").displayUtf8, "a\nb\nc");  // every kind of line end
}

TEST(FileText, LineEndSpaceOption) {
    const std::string display = "one\ntwo";
    EXPECT_EQ(soundedCharacters(PlayableText(display, false).sounded()), "onetwo");
    EXPECT_EQ(soundedCharacters(PlayableText(display, true).sounded()), "one two");
    // The view's line break is one position, the queue's two bytes.
    const PlayableText text(display, true);
    EXPECT_EQ(text.viewLength(), 7u);
    EXPECT_EQ(text.sounded().size(), 8u);
}

TEST(FileText, ClickAndResumeMapBetweenViewAndQueue) {
    const std::string display = "ab\ncd\nef";
    const PlayableText text(display, false);
    ASSERT_EQ(text.sounded(), "ab\r\ncd\r\nef");
    // A click in the middle of line 3 (view position 7, "f") resumes exactly there.
    EXPECT_EQ(text.queueFromView(7), "f");
    EXPECT_EQ(text.queueFromView(3), "cd\r\nef");
    EXPECT_EQ(text.queueFromView(2), "\r\ncd\r\nef");  // on the line break
    EXPECT_EQ(text.queueFromView(8), "");
    for (std::size_t v = 0; v <= text.viewLength(); ++v)
        EXPECT_EQ(text.viewPositionForQueue(text.queueOffsetForView(v)), v) << v;
    // Highlight after the CR of the first line break: the break itself is
    // highlighted once its LF has left the queue too.
    EXPECT_EQ(text.viewPositionForQueue(3), 2u);
    EXPECT_EQ(text.viewPositionForQueue(4), 3u);

    // Stop with "c" (queue offset 4) at the head: not yet sounding, it is
    // played again on Resume; already sounding, Resume goes on with "d".
    auto p = resumeAfterStop(text, 4, false);
    EXPECT_EQ(text.sounded().substr(p.queueOffset), "cd\r\nef");
    EXPECT_EQ(p.viewPosition, 3u);
    p = resumeAfterStop(text, 4, true);
    EXPECT_EQ(text.sounded().substr(p.queueOffset), "d\r\nef");
    EXPECT_EQ(p.viewPosition, 4u);
}

TEST(FileText, MaskedTextIsSkippedAndTheDelimitersRoundTrip) {
    const MaskDelimiters mask{'[', ']'};
    EXPECT_EQ(soundedCharacters("ab [hidden] cd", mask), "ab  cd");
    EXPECT_EQ(soundedCharacters("ab [hidden] cd"), "ab hidden cd");

    EXPECT_EQ(maskDelimitersFromSetting(maskDelimitersSettingValue(mask)), mask);
    EXPECT_EQ(maskDelimitersSettingValue({}), "\xFF\xFF");
    EXPECT_EQ(maskDelimitersFromSetting("\xFF\xFF"), MaskDelimiters{});
    EXPECT_EQ(maskDelimitersFromSetting("{\xFF"), (MaskDelimiters{'{', -1}));

    EXPECT_EQ(chooseMaskDelimiters("[", "[").refusal, kEqualDelimitersMessage);
    EXPECT_EQ(chooseMaskDelimiters("", "").delimiters, MaskDelimiters{});
    EXPECT_EQ(chooseMaskDelimiters("<", "").delimiters, (MaskDelimiters{'<', -1}));
}

TEST(FileText, UtfToAnsiRepairsUtf8ReadAsWindows1252) {
    const std::string utf8 = "Ça déjà été, Ángel";  // Á is C3 81: 0x81 has no Windows-1252 character
    // A UTF-8 file read as Windows-1252: each byte shown as its own character.
    std::string shownWrongly;
    for (unsigned char c : utf8) shownWrongly += cp1252ToUtf8(std::string(1, static_cast<char>(c)));
    EXPECT_EQ(repairedMisreadUtf8(shownWrongly), utf8);
    // Pressing it again on the repaired text damages the accented letters.
    EXPECT_NE(repairedMisreadUtf8(utf8), utf8);
}

}  // namespace
}  // namespace velumi

namespace velumi {
namespace {

TEST(FilePlayerSettings, RoundTripThroughTheFile) {
    FilePlayerSettings s;
    s.lastFileFolder = "/home/op/my texts";
    s.spaceAtLineEnd = true;
    s.positionByClick = true;
    s.ansiWarningOff = true;
    s.showWhenStopping = true;
    s.mask = {'[', -1};
    const auto back = filePlayerSettingsFromContent(settingsContentFromBytes(formatSettings(filePlayerSettingsLines(s))));
    EXPECT_EQ(back, s);
    EXPECT_EQ(filePlayerSettingsFromContent(settingsContentFromBytes("")), FilePlayerSettings{});
    EXPECT_EQ(filePlayerSettingsFromContent(settingsContentFromBytes(formatSettings(filePlayerSettingsLines({})))),
              FilePlayerSettings{});
}

}  // namespace
}  // namespace velumi
