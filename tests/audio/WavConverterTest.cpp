/*
 * Checks the WAV-to-MP3 converter helpers. These cover picking a default command by whether a
 * program is installed, putting the WAV and MP3 paths in place of the {wav} and {mp3}
 * placeholders, storing a command as one setting string and reading it back, and starting the
 * converter as a child process. Paths with quotes, dollar signs and spaces show that each path
 * stays one argument, and a fake script logs exactly what it received.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/WavConverter.h"
#include "support/TempFolder.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;

struct TempDir : test::TempFolder {
    TempDir() : TempFolder("velumi-conv") {}
};

TEST(WavConverter, DefaultCommandPrefersLame) {
    // Saying every program is installed gives lame; saying none is gives ffmpeg, whose list ends
    // with the input path and then the output path.
    const auto lame = defaultConverterCommand([](std::string_view) { return true; });
    EXPECT_EQ(lame, (ConverterCommand{"lame", "{wav}", "{mp3}"}));
    const auto ffmpeg = defaultConverterCommand([](std::string_view) { return false; });
    EXPECT_EQ(ffmpeg.front(), "ffmpeg");
    EXPECT_EQ(converterArguments(ffmpeg, "/a/b.wav").back(), "/a/b.mp3");
    EXPECT_EQ(converterArguments(ffmpeg, "/a/b.wav").end()[-2], "/a/b.wav");
}

TEST(WavConverter, PathsAreSingleArguments) {
    const std::string wav = "/home/me/My \"best\" $HOME 'cw'.WAV";
    const auto args = converterArguments({"conv", "--in={wav}", "{mp3}", "-q"}, wav);
    // The .WAV extension is replaced whatever its case, and a path may sit inside a larger
    // argument such as --in=.
    EXPECT_EQ(args, (std::vector<std::string>{"conv", "--in=" + wav, "/home/me/My \"best\" $HOME 'cw'.mp3", "-q"}));
    EXPECT_EQ(mp3PathFor("x"), "x.mp3");
    // A dot in a folder name is not taken as an extension; with no extension, .mp3 is appended.
    EXPECT_EQ(mp3PathFor("/d.wav/x"), "/d.wav/x.mp3");
}

TEST(WavConverter, SettingValueRoundTrips) {
    const ConverterCommand cases[] = {
        {"lame", "{wav}", "{mp3}"},
        {"/opt/my tools/conv", "-a", "", "say \"hi\"", "back\\slash", "{wav}"},
        {},
    };
    for (const auto& c : cases) EXPECT_EQ(converterCommandFromSetting(converterCommandSettingValue(c)), c);
    // An argument containing a space is wrapped in double quotes in the setting string.
    EXPECT_EQ(converterCommandSettingValue({"lame", "a b"}), "lame \"a b\"");
    EXPECT_EQ(converterCommandFromSetting("  lame   -V2  "), (ConverterCommand{"lame", "-V2"}));
}

TEST(WavConverter, StartsTheConverterWithoutAShell) {
    TempDir dir;
    const fs::path log = dir.path / "args.log";
    const fs::path script = dir.path / "fake converter.sh";
    {
        std::ofstream s(script);
        // The script writes one argument per log line, so the log shows exactly how the arguments
        // were split.
        s << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << log.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    const std::string wav = (dir.path / "my \"cw\" $(date) file.wav").string();
    const auto start = startConverter(converterArguments({script.string(), "{wav}", "{mp3}"}, wav));
    ASSERT_TRUE(start.pid) << start.message;
    int status = 0;
    // Waiting for the child first ensures the script has finished writing the log.
    ASSERT_EQ(::waitpid(*start.pid, &status, 0), *start.pid);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(log);
    const std::string logged{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(logged, wav + "\n" + mp3PathFor(wav) + "\n");
}

TEST(WavConverter, MissingConverterGivesAMessage) {
    const auto start = startConverter({"velumi-no-such-converter", "a.wav", "a.mp3"});
    EXPECT_FALSE(start.pid);
    EXPECT_EQ(start.message,
              "The WAV to MP3 converter \"velumi-no-such-converter\" cannot be started: No such file or directory");
    EXPECT_FALSE(programInstalled("velumi-no-such-converter"));
    EXPECT_TRUE(programInstalled("sh"));
}

}  // namespace
}  // namespace velumi
