// velumi-cli decode-keying: in-process for the cases, and once as a user
// runs it.

#include "app/cli/DecodeKeyingCommand.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KeyingScript.h"

namespace velumi {
namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

// Runs the command in-process, feeding `input` as an in-memory stream and capturing both output
// streams. This way the cases need neither files nor a child process. The status is whatever
// `runDecodeKeying` returns.
Result decode(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    Result r;
    r.status = cli::runDecodeKeying(args, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Turns key events into the command's input format: one line per event, "down" or "up", then
// `e.time` divided by 1000 with three decimals. For example, a press at 123456 becomes "down
// 123.456".
std::string asLines(const std::vector<test::KeyEvent>& events) {
    std::string text;
    char buf[64];
    for (const test::KeyEvent& e : events) {
        std::snprintf(buf, sizeof buf, "%s %.3f\n", e.down ? "down" : "up", static_cast<double>(e.time) / 1000.0);
        text += buf;
    }
    return text;
}

TEST(DecodeKeyingCli, PrintsWhatTheMonitorShows) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string out;
    };
    const Case cases[] = {
        {"one letter at the default 12 wpm", {}, "down 0\nup 100\ndown 200\nup 500\n", "A \n"},
        {"comments, blank lines and CRLF", {"-"}, "# a dot\r\n\r\ndown 0\r\n  up   100.4\r\n", "E \n"},
        {"speed moves the thresholds", {"--wpm", "20"}, "down 0\nup 100\n", "[?] \n"},
        {"limited dash", {"--limited-dash"}, "down 0\nup 400\n", "[!] \n"},
        {"echo and debug lines", {"--echo", "--debug"}, "down 0\nup 300\n",
         "T \n- \n pmax:150  tmin:198  tmax:390  imax:250  s:300  i:0\n"},
        {"no events", {}, "", "\n"},
    };
    // Every case must succeed with status 0 and print exactly the expected text. A failure shows
    // the case name and the error stream.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = decode(c.args, c.input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(DecodeKeyingCli, JitteredCqDeAt20Wpm) {
    // Jittered synthetic keying of "CQ DE" must decode back to the same text, word space included,
    // at 20 wpm.
    const Result r = decode({"--wpm", "20"}, asLines(test::keyText("CQ DE", 60, 0.10, 7, 10)));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "CQ DE \n");
}

TEST(DecodeKeyingCli, RefusesMalformedInputNamingTheLine) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string message;
    };
    const Case cases[] = {
        {{}, "down 0\nup 100\npress 200\n", "line 3: expected \"down <ms>\" or \"up <ms>\", got \"press 200\""},
        {{}, "down\n", "line 1: expected"},
        {{}, "down 0\nup 10x\n", "line 2: expected"},
        {{}, "down -5\n", "line 1: expected"},
        {{}, "down 0 1\n", "line 1: expected"},
        {{}, "down 100\nup 50\n", "line 2: time goes backwards"},
        {{"--wpm", "4"}, "", "--wpm must be a whole number from 5 to 70, not 4"},
        {{"--weight", "2"}, "", "--weight must be 3, 4 or 5"},
        {{"--wpm"}, "", "--wpm needs a speed"},
        {{"--fast"}, "", "unknown option --fast"},
        {{"a", "b"}, "", "only one input file"},
    };
    // Each malformed case must exit with status 2 and name the problem on the error stream.
    // Nothing may reach standard output, even when valid lines come before the bad one, as in the
    // first case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + c.message);
        const Result r = decode(c.args, c.input);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The installed program, reading a file and standard input.
TEST(DecodeKeyingCli, RunsAsAProgram) {
    namespace fs = std::filesystem;
    // The process id in the name keeps simultaneous runs of the test from sharing one file.
    const fs::path file = fs::temp_directory_path() / ("velumi-keying-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << asLines(test::keyText("SOS", 100, 0.05, 3));

    // Runs the command through the shell and reads its output until end of file. `pclose` returns
    // a wait status: a normal exit gives its code, and a signal gives 128 plus the signal number,
    // as shells report it.
    auto run = [](const std::string& command) {
        Result r;
        FILE* pipe = ::popen(command.c_str(), "r");
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
        const int raw = ::pclose(pipe);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return r;
    };
    // The program path is single-quoted, so a path with spaces still reaches the shell as one
    // word.
    const std::string cli = "'" VELUMI_CLI "' decode-keying ";
    // `2>&1` merges the error stream into the captured output, so a failure message shows in the
    // assertion.
    Result r = run(cli + "'" + file.string() + "' 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "SOS \n");

    // "-" makes the program read the file from standard input.
    r = run(cli + "- < '" + file.string() + "' 2>&1");
    EXPECT_EQ(r.out, "SOS \n");

    r = run("printf 'down 0\\nup x\\n' | " + cli + "2>&1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("line 2"), std::string::npos) << r.out;

    // A file that cannot be opened gives status 1, distinct from the 2 for malformed input.
    r = run(cli + "'" + (file.string() + ".missing") + "' 2>&1");
    EXPECT_EQ(r.status, 1);
    fs::remove(file);
}

}  // namespace
}  // namespace velumi
