// velumi-cli decode: round trips through velumi-cli render at several
// speeds with both front ends, options and refusals, as a user runs it.

#include "app/cli/DecodeCommand.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velumi {
namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
};

// Runs the command through the shell and reads its standard output to EOF. pclose gives a wait
// status, decoded into the exit code or 128 plus the signal. Standard error is captured only
// because callers append 2>&1.
Result run(const std::string& command) {
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return r;
}

// VELUMI_CLI must be a string literal to join the adjacent literals. The single quotes keep a path
// with spaces as one shell word.
const std::string kCli = "'" VELUMI_CLI "' ";

class DecodeCli : public ::testing::Test {
protected:
    // A directory per process id, so test processes running at the same time do not share files.
    // TearDown removes it with everything in it.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velumi-decode-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Always the same text and seed. EXPECT rather than ASSERT means the path is returned even
    // after a failed render, and the decode then fails too.
    std::string render(const std::string& name, const std::string& options) {
        const std::string file = path(name);
        const Result r = run(kCli + "render --text 'CQ CQ DE Q7XTR K' --seed 1 " + options + " --out '" + file + "' 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        return file;
    }
    fs::path dir_;
};

// Decoded output is the rendered text with a trailing word space and a newline.
TEST_F(DecodeCli, RenderedTextComesBackAtEachSpeed) {
    struct Case {
        int wpm;
        const char* renderOptions;
        const char* decodeOptions;
    };
    const Case cases[] = {
        // The envelope needs a tone above its threshold of 64 (half scale).
        {15, "--level 0", ""},
        {25, "--level 0", ""},
        {40, "--level 0", ""},
        {15, "--level 0", "--channel right"},
        // Auto at the default level and an unusual pitch.
        {15, "", "--auto"},
        {25, "--pitch 550", "--auto"},
        {40, "--pitch 1210", "--auto --channel right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wpm) + " wpm " + c.renderOptions + " / " + c.decodeOptions);
        const std::string file =
            render("cq" + std::to_string(c.wpm) + ".wav", "--wpm " + std::to_string(c.wpm) + " " + c.renderOptions);
        const Result r = run(kCli + "decode " + c.decodeOptions + " '" + file + "' 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "CQ CQ DE Q7XTR K \n");
    }
}

// "-" reads standard input. --echo adds a second line with each character's signs, separated by
// spaces.
TEST_F(DecodeCli, ReadsStandardInputAndPrintsTheEchoLine) {
    const std::string file = render("cq.wav", "--wpm 25 --level 0");
    const Result r = run(kCli + "decode --echo - < '" + file + "' 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "CQ CQ DE Q7XTR K \n-.-. --.- -.-. --.- -.. . --.- --... -..- - .-. -.- \n");
}

// Usage and format errors exit with 2. A path that cannot be read, whether missing or a directory,
// exits with 1.
TEST_F(DecodeCli, ExitStatusForBadOptionsAndFiles) {
    const std::string wav = render("ok.wav", "--wpm 25");
    std::ofstream(path("text.wav")) << "this is not a sound file\n";
    {
        std::ofstream adpcm(path("adpcm.wav"), std::ios::binary);
        std::ifstream in(wav, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Byte 20 is the format tag only if fmt directly follows the 12-byte RIFF header in
        // render's output. In sineWav's files it is at 32.
        bytes[20] = 2;  // format tag: ADPCM
        adpcm << bytes;
    }
    struct Case {
        std::string args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"--threshold 128 '" + wav + "'", 2, "--threshold must be a whole number from 0 to 127"},
        {"--threshold x '" + wav + "'", 2, "--threshold must be"},
        {"--channel middle '" + wav + "'", 2, "--channel must be left or right"},
        {"--filter 800 '" + wav + "'", 2, "--filter must be FC,BW"},
        {"--filter 805,100 '" + wav + "'", 2, "--filter must be FC,BW"},
        {"--filter 800,450 '" + wav + "'", 2, "--filter must be FC,BW"},
        {"--loud '" + wav + "'", 2, "unknown option --loud"},
        {"--threshold", 2, "--threshold needs a value"},
        {"", 2, "a WAV file (or - for standard input) is required"},
        {"'" + wav + "' '" + wav + "'", 2, "only one input file"},
        {"'" + path("text.wav") + "'", 2, "not a WAV file"},
        {"'" + path("adpcm.wav") + "'", 2, "unsupported WAV encoding"},
        {"- < /dev/null", 2, "standard input: not a WAV file"},
        {"'" + path("missing.wav") + "'", 1, "cannot read"},
        {"'" + dir_.string() + "'", 1, "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(kCli + "decode " + c.args + " 2>&1");
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    // --help succeeds and lists --auto.
    const Result help = run(kCli + "decode --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--auto"), std::string::npos);
}

}  // namespace
}  // namespace velumi
