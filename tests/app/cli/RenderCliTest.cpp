// velumi-cli render, run as a user would run it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "app/cli/SoundOptions.h"
#include "audio/TextRendering.h"
#include "audio/WavFile.h"
#include "app/cli/CliRun.h"
#include "support/TempFolder.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;

using Result = test::CliResult;
using test::runCli;

// A test folder with its own name prefix for the render tests.
struct TempDir : test::TempFolder {
    TempDir() : TempFolder("velumi-cli") {}
};

// The command must write exactly the samples renderWholeText gives for the same text and speed, at
// 22050 Hz in stereo.
TEST(RenderCli, WritesExactlyWhatTheRendererProduces) {
    TempDir dir;
    const std::string out = dir.file("paris.wav");
    const Result r = runCli("render --text 'PARIS paris' --wpm 25 --out '" + out + "'");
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

// Noise, QSB and drift are random, so two runs with the same seed must give identical samples.
TEST(RenderCli, SameSeedSameNoise) {
    TempDir dir;
    const std::string options = "render --text 'CQ DE F5ABC' --noise 5 --noise-band 2 --qsb 10 --drift 20 --seed 7 --out ";
    ASSERT_EQ(runCli(options + dir.file("a.wav")).status, 0);
    ASSERT_EQ(runCli(options + dir.file("b.wav")).status, 0);
    WavData a, b;
    std::string error;
    ASSERT_TRUE(readWav16(dir.file("a.wav"), a, error));
    ASSERT_TRUE(readWav16(dir.file("b.wav"), b, error));
    EXPECT_EQ(a.samples, b.samples);
    // Index 200 is the left channel of frame 100, still inside the start silence, so a nonzero
    // value can only come from the noise.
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
        const Result r = runCli(k.arguments);
        EXPECT_EQ(r.status, 2) << k.arguments;
        EXPECT_NE(r.output.find(k.mustMention), std::string::npos) << k.arguments << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    // Refused options must not create any file in the folder.
    EXPECT_TRUE(fs::is_empty(dir.path));
}

// Both failures exit with 1, and the folder must stay empty, so a partly written file is removed.
TEST(RenderCli, UnwritableFileFailsWithStatusOneAndLeavesNothing) {
    TempDir dir;
    const Result missing = runCli("render --text a --out " + dir.file("no/such/dir.wav"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("no/such/dir.wav"), std::string::npos);

    // A file-size limit makes the write fail half-way.
    const Result limited = runCli("render --text 'THE QUICK BROWN FOX' --out " + dir.file("big.wav"), "ulimit -f 64; ");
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
        // --text and --out are always given, so only the options under test can make parsing fail;
        // parsing reads no files.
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
    // The seed takes the whole unsigned 64-bit range: 2^64 - 1 is accepted, 2^64 overflows and is
    // refused, as are any sign, even +, and an empty value.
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
        if (c.seed) {
            EXPECT_EQ(o.seed, c.seed);
        } else {
            EXPECT_NE(error.find("from 0 to 18446744073709551615"), std::string::npos) << error;
        }
    }

    TempDir dir;
    // The same high pitch with drift also runs end to end and exits with 0.
    const Result high = runCli("render --text 'VVV' --pitch 1500 --drift 50 --out " + dir.file("high.wav"));
    EXPECT_EQ(high.status, 0) << high.output;
}

WavData readOrFail(const std::string& path) {
    WavData wav;
    std::string error;
    EXPECT_TRUE(readWav16(path, wav, error)) << error;
    return wav;
}

// lstat does not follow links, so a link to a device is not itself taken for one.
bool isCharDevice(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// --out to whatever a user may name: a regular file is replaced whole, a
// link keeps pointing where it did, and streams, FIFOs and devices are
// written to, never replaced.
TEST(RenderCli, OutputTargetsAreWrittenAndNeverReplaced) {
    TempDir dir;
    const std::string render = "render --text PARIS --wpm 20 --out ";
    // The reference is a regular file, and every other target must hold the same samples.
    ASSERT_EQ(runCli(render + dir.file("reference.wav")).status, 0);
    const std::vector<std::int16_t> reference = readOrFail(dir.file("reference.wav")).samples;
    ASSERT_FALSE(reference.empty());

    // Device nodes of our own when we may make them, so that a fault never
    // touches the system's; otherwise the system's, which we cannot replace.
    std::string null = "/dev/null", full = "/dev/full";
    // As root the test makes its own device nodes in the folder, so a target replaced by mistake
    // is one of these and not a system file.
    if (::geteuid() == 0) {
        null = dir.file("null");
        full = dir.file("full");
        ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    // A relative target, so the link resolves to linked.wav in the same folder, which does not
    // exist yet.
    fs::create_symlink("linked.wav", dir.file("link.wav"));
    fs::create_symlink(null, dir.file("null-link"));

    struct Case {
        const char* name;
        std::string command;     // after "velumi-cli "
        std::string wavAt;       // where the WAV ends up
        bool streamed;           // header with the largest sizes
        // Runs after the command and checks that the target kept its kind.
        std::function<void()> check;
    };
    // The two link cases rely on their order: the first creates linked.wav through the link, and
    // the second finds it there.
    const Case cases[] = {
        {"standard output into a pipe", render + "- | cat > " + dir.file("piped.wav"), dir.file("piped.wav"), true,
         [] {}},
        {"/dev/stdout into a pipe", render + "/dev/stdout | cat > " + dir.file("piped2.wav"), dir.file("piped2.wav"),
         true, [] {}},
        {"standard output into a file", render + "- > " + dir.file("redirected.wav"), dir.file("redirected.wav"),
         false, [] {}},
        {"/dev/stdout into a file", render + "/dev/stdout > " + dir.file("redirected2.wav"),
         dir.file("redirected2.wav"), false, [] {}},
        {"a FIFO", "render --text PARIS --wpm 20 --out " + dir.file("fifo") + " & cat " + dir.file("fifo") + " > " +
                       dir.file("fromfifo.wav") + "; wait",
         dir.file("fromfifo.wav"), true,
         [&] {
             struct stat st {};
             ASSERT_EQ(::lstat(dir.file("fifo").c_str(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"a link to a file not there yet", render + dir.file("link.wav"), dir.file("linked.wav"), false,
         [&] { EXPECT_TRUE(fs::is_symlink(dir.file("link.wav"))); }},
        {"a link to an existing file", render + dir.file("link.wav"), dir.file("linked.wav"), false,
         [&] { EXPECT_TRUE(fs::is_symlink(dir.file("link.wav"))); }},
        {"a null device", render + null, "", true, [&] { EXPECT_TRUE(isCharDevice(null)); }},
        {"a link to a null device", render + dir.file("null-link"), "", true, [&] {
             EXPECT_TRUE(fs::is_symlink(dir.file("null-link")));
             EXPECT_TRUE(isCharDevice(null));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = runCli(c.command);
        EXPECT_EQ(r.status, 0) << r.output;
        c.check();
        // Null-device targets keep nothing to read back.
        if (c.wavAt.empty()) continue;
        EXPECT_EQ(readOrFail(c.wavAt).samples, reference);
        std::ifstream in(c.wavAt, std::ios::binary);
        std::array<unsigned char, 44> header{};
        in.read(reinterpret_cast<char*>(header.data()), header.size());
        // Bytes 40 to 43 of the 44-byte header hold the data size, little-endian; the last byte is
        // widened to 32 bits before the shift by 24 so the value is not shifted as a signed int.
        const std::uint32_t dataSize = header[40] | header[41] << 8 | header[42] << 16 | std::uint32_t{header[43]} << 24;
        // Targets whose length is not known in advance get 0xFFFFFFFF; regular files get the real
        // size, two bytes per 16-bit sample.
        EXPECT_EQ(dataSize, c.streamed ? 0xFFFFFFFFu : reference.size() * 2);
    }

    // The full device refuses the write: status 1, a message naming it, and the node is left a
    // character device, as is the null one.
    const Result noRoom = runCli(render + full);
    EXPECT_EQ(noRoom.status, 1);
    EXPECT_NE(noRoom.output.find(full), std::string::npos) << noRoom.output;
    EXPECT_TRUE(isCharDevice(full));
    EXPECT_TRUE(isCharDevice(null));

    // Nothing but what the cases made: no temporary file anywhere.
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

// The name of the target may be as long as the file system allows.
TEST(RenderCli, LongestFileNamesCanBeWritten) {
    TempDir dir;
    // Whole names of 245, 250 and 255 bytes including ".wav"; 255 is the usual per-name limit on
    // Linux file systems.
    for (const size_t length : {245u, 250u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".wav";
        const Result r = runCli("render --text E --out " + dir.file(name.c_str()));
        EXPECT_EQ(r.status, 0) << length << ": " << r.output;
        EXPECT_TRUE(fs::is_regular_file(dir.path / name)) << length;
    }
}

// Interrupted, killed or hung up while writing: the temporary file goes.
TEST(RenderCli, AnInterruptedRenderLeavesNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const std::string out = dir.file("long.wav");
        const std::string text(3000, '0');  // over a gigabyte at 5 wpm
        // fork and execl rather than the shell, so the signal goes to the command itself and not
        // to a shell around it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Output is discarded so that nothing blocks on a full pipe while the render writes.
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
            ::execl(VELUMI_CLI, VELUMI_CLI, "render", "--text", text.c_str(), "--wpm", "5", "--out", out.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Waits at most 10 seconds for the first file to appear, so the signal lands while the
        // render is writing.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fs::is_empty(dir.path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(fs::is_empty(dir.path)) << "the render never started writing";
        ::kill(child, signal);
        int status = 0;
        pid_t done = 0;
        // WNOHANG polling for up to 5 seconds past the deadline; a child still running is killed
        // and reaped so that no process outlives the test.
        while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the render went on after the signal";
        }
        // The status must show death by the signal that was sent, not a normal exit.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // On failure the message shows the first entry left in the folder.
        EXPECT_TRUE(fs::is_empty(dir.path)) << fs::directory_iterator(dir.path)->path();
    }
}

// The help must list the main options and the 0xFFFFFFFF value that streamed headers use.
TEST(RenderCli, HelpDescribesTheOptions) {
    const Result r = runCli("render --help");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--wpm", "--noise-band", "--seed", "--start-silence", "0xFFFFFFFF"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace velumi
