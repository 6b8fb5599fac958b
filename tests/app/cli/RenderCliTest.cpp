// velumi-cli render, run as a user would run it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>
#include <string>

#include "app/cli/SoundOptions.h"
#include "audio/TextRendering.h"
#include "audio/WavFile.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string output;  // stdout and stderr
};

Result run(const std::string& arguments, const std::string& prefix = "") {
    const std::string command = prefix + "'" VELUMI_CLI "' " + arguments + " 2>&1";
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return r;
}

struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "velumi-cli-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
};

TEST(RenderCli, WritesExactlyWhatTheRendererProduces) {
    TempDir dir;
    const std::string out = dir.file("paris.wav");
    const Result r = run("render --text 'PARIS paris' --wpm 25 --out '" + out + "'");
    ASSERT_EQ(r.status, 0) << r.output;

    WavData wav;
    std::string error;
    ASSERT_TRUE(readWav16(out, wav, error)) << error;
    EXPECT_EQ(wav.format.sampleRate, 22050);
    EXPECT_EQ(wav.format.channels, 2);

    Synthesizer synth;
    synth.buildTables();
    TimingSettings t;
    t.wpm = 25;
    EXPECT_EQ(wav.samples, renderWholeText(MorseTable(), "PARIS paris", t, RenderFlags{}, synth));
    // 1000 frames per unit at 25 wpm: the start silence (3), PARIS with 3 units
    // after each letter (46), the space (6), PARIS again (46)
    EXPECT_EQ(wav.samples.size() / 2, 3000u + 46000u + 6000u + 46000u);
}

TEST(RenderCli, SameSeedSameNoise) {
    TempDir dir;
    const std::string options = "render --text 'CQ DE F5ABC' --noise 5 --noise-band 2 --qsb 10 --drift 20 --seed 7 --out ";
    ASSERT_EQ(run(options + dir.file("a.wav")).status, 0);
    ASSERT_EQ(run(options + dir.file("b.wav")).status, 0);
    WavData a, b;
    std::string error;
    ASSERT_TRUE(readWav16(dir.file("a.wav"), a, error));
    ASSERT_TRUE(readWav16(dir.file("b.wav"), b, error));
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples[2 * 100], 0);  // noise in the start silence
}

TEST(RenderCli, BadOptionsExitWithStatusTwoAndNameTheOption) {
    TempDir dir;
    const std::string out = " --out " + dir.file("x.wav");
    struct Case {
        std::string arguments;
        std::string mustMention;
    } cases[] = {
        {"render --text a --wpm 71" + out, "--wpm"},
        {"render --text a --wpm fast" + out, "--wpm"},
        {"render --text a --weight 6" + out, "--weight"},
        {"render --text a --start-silence 4" + out, "--start-silence"},
        {"render --text a --level 3" + out, "--level"},
        {"render --text a --noise-band 3" + out, "--noise-band"},
        {"render --text a --qsb-speed 5" + out, "--qsb-speed"},
        {"render --text a --pitch 800 --fmax 700" + out, "--fmax"},
        {"render --text a --bogus 1" + out, "--bogus"},
        {"render --text a --wpm" + out, "--wpm"},  // value taken from the next word fails
        {"render" + out, "--text"},
        {"render --text a", "--out"},
        {"render --text a --device 1" + out, "--device"},  // play-only option
    };
    for (const auto& k : cases) {
        const Result r = run(k.arguments);
        EXPECT_EQ(r.status, 2) << k.arguments;
        EXPECT_NE(r.output.find(k.mustMention), std::string::npos) << k.arguments << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(RenderCli, UnwritableFileFailsWithStatusOneAndLeavesNothing) {
    TempDir dir;
    const Result missing = run("render --text a --out " + dir.file("no/such/dir.wav"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("no/such/dir.wav"), std::string::npos);

    // A file-size limit makes the write fail half-way.
    const Result limited = run("render --text 'THE QUICK BROWN FOX' --out " + dir.file("big.wav"), "ulimit -f 64; ");
    EXPECT_EQ(limited.status, 1) << limited.output;
    EXPECT_TRUE(fs::is_empty(dir.path));
}

// Pitch, drift limits and seed as parsed from the command line.
TEST(RenderCli, PitchCarriesTheDriftLimitsAndTheSeedTakesItsWholeRange) {
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        int fmax, fmin;          // when ok
        std::string mustMention;  // when not ok
    };
    const Case cases[] = {
        {{"--pitch", "1500"}, true, 1500, 300, ""},
        {{"--pitch", "100"}, true, 1300, 100, ""},
        {{"--pitch", "1400", "--drift", "50"}, true, 1400, 300, ""},
        {{"--pitch", "1400", "--fmax", "1450"}, true, 1450, 300, ""},
        {{"--pitch", "200", "--fmin", "150"}, true, 1300, 150, ""},
        {{"--pitch", "800"}, true, 1300, 300, ""},
        {{"--pitch", "1400", "--fmax", "1300"}, false, 0, 0, "--fmax"},
        {{"--pitch", "200", "--fmin", "300"}, false, 0, 0, "--fmin"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--text", "a", "--out", "x.wav"};
        args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.at(1));
        cli::SoundOptions o;
        std::string error;
        ASSERT_EQ(cli::parseSoundOptions(cli::Command::Render, args, o, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(o.fmax, c.fmax);
            EXPECT_EQ(o.fmin, c.fmin);
        } else {
            EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
        }
    }

    struct SeedCase {
        const char* text;
        std::optional<std::uint64_t> seed;  // none: refused
    };
    const SeedCase seeds[] = {
        {"0", 0u},
        {"9223372036854775808", 9223372036854775808u},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"", std::nullopt},
    };
    for (const SeedCase& c : seeds) {
        SCOPED_TRACE(c.text);
        cli::SoundOptions o;
        std::string error;
        const bool ok =
            cli::parseSoundOptions(cli::Command::Render, {"--text", "a", "--out", "x.wav", "--seed", c.text}, o, error);
        EXPECT_EQ(ok, c.seed.has_value());
        if (c.seed) EXPECT_EQ(o.seed, c.seed);
        else EXPECT_NE(error.find("from 0 to 18446744073709551615"), std::string::npos) << error;
    }

    TempDir dir;
    const Result high = run("render --text 'VVV' --pitch 1500 --drift 50 --out " + dir.file("high.wav"));
    EXPECT_EQ(high.status, 0) << high.output;
}

TEST(RenderCli, HelpDescribesTheOptions) {
    const Result r = run("render --help");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--wpm", "--noise-band", "--seed", "--start-silence"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace velumi
