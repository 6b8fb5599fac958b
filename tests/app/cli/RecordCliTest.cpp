// velumi-cli record, run as a user would run it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/Synthesizer.h"
#include "audio/WavRecording.h"
#include "app/cli/CliRun.h"
#include "support/TempFolder.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;

using Result = test::CliResult;
using test::runCli;

// A test folder with its own name prefix, so the record tests do not share names with the other
// CLI tests.
struct TempDir : test::TempFolder {
    TempDir() : TempFolder("velumi-record") {}
};

std::string readBytes(const std::string& p) { return test::readFileBytes(p); }

// The command's file must be byte for byte what writeRecording makes with the same pitch, level,
// speed and format; the first case pins the defaults: 22050 Hz stereo 16-bit, 12 wpm, 800 Hz and
// -12 dB.
TEST(RecordCli, WritesWhatTheRecordingPanelWrites) {
    TempDir dir;
    const struct {
        const char* options;
        RecordingFormat format;
        int wpm, pitch, level;
    } cases[] = {
        {"", {22050, RecordingSampleFormat::Stereo16}, 12, 800, -12},
        {"--rate 11025 --format mono8 --wpm 20 --pitch 600 --level -3", {11025, RecordingSampleFormat::Mono8}, 20, 600, -3},
        {"--rate=22050 --format=stereo8 --wpm=30", {22050, RecordingSampleFormat::Stereo8}, 30, 800, -12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string out = dir.file("et.wav");
        // The text is single-quoted for the shell because of its space and question mark.
        const Result r = runCli(std::string("record --text 'E T?' --out '") + out + "' " + c.options);
        ASSERT_EQ(r.status, 0) << r.output;

        Synthesizer synth;
        synth.params.frequency = c.pitch;
        synth.params.levelDb = c.level;
        synth.buildTables();
        TimingSettings t;
        t.wpm = c.wpm;
        const std::string expected = dir.file("expected.wav");
        // The expected file goes through recordingText and the same tone table, so any difference
        // lies in the command and not in the text.
        ASSERT_TRUE(writeRecording(expected, MorseTable(), synth.tables.tone(), recordingText("E T?"), t, c.format).written);
        EXPECT_TRUE(readBytes(out) == readBytes(expected));
    }
}

// A file with a trailing newline, standard input without one, and --text must all give identical
// bytes.
TEST(RecordCli, ReadsTheTextFromAFileOrStandardInput) {
    TempDir dir;
    {
        std::ofstream(dir.file("text.txt")) << "cq de f5abc\n";
    }
    ASSERT_EQ(runCli("record --text-file '" + dir.file("text.txt") + "' --out '" + dir.file("a.wav") + "'").status, 0);
    ASSERT_EQ(runCli("record --text-file - --out '" + dir.file("b.wav") + "'", "printf 'cq de f5abc' | ").status, 0);
    ASSERT_EQ(runCli("record --text 'cq de f5abc' --out '" + dir.file("c.wav") + "'").status, 0);
    EXPECT_TRUE(readBytes(dir.file("a.wav")) == readBytes(dir.file("c.wav")));
    EXPECT_TRUE(readBytes(dir.file("b.wav")) == readBytes(dir.file("c.wav")));
}

// Status 2 for refused options, 1 for input or output failures and 0 for help, each with the text
// shown.
TEST(RecordCli, ExitStatusesAsRender) {
    TempDir dir;
    const std::string out = " --out '" + dir.file("x.wav") + "'";
    const struct {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"record --text e --rate 44100" + out, 2, "--rate must be 11025 or 22050"},
        {"record --text e --format stereo24" + out, 2, "--format must be"},
        {"record --text e --noise 5" + out, 2, "--noise has no effect on a recording"},
        {"record --text e", 2, "--out is required"},
        {"record --text-file '" + dir.file("missing.txt") + "'" + out, 1, "cannot read"},
        {"record --text e --out '" + dir.file("no/such/folder.wav") + "'", 1, "Write error"},
        {"record --text e --out /dev/null", 1, "File error"},
        {"record --help", 0, "--format mono8|mono16|stereo8|stereo16"},
    };
    for (const auto& c : cases) {
        const Result r = runCli(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // No case left x.wav behind, not even the refused ones.
    EXPECT_FALSE(fs::exists(dir.file("x.wav")));
}

}  // namespace
}  // namespace velumi
