// The real serial port (/dev/ttyS0, skipped where it cannot be opened) read
// back from a second descriptor with TIOCMGET, and velumi-cli key run as a
// user would run it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "morse/MorseTables.h"
#include "transmit/KeyingThread.h"
#include "transmit/MonotonicClock.h"
#include "transmit/SerialLineBackend.h"
#include "transmit/StatusLineWatcher.h"
#include "transmit/TransmitKeying.h"

#ifndef TIOCM_LOOP
#define TIOCM_LOOP 0x8000  // the UART's loopback, not in every libc's headers
#endif

// Handed to posix_spawn so the spawned tool gets this process's environment.
extern char** environ;

namespace velumi {
namespace {

// Every hardware test here uses this port and skips through SKIP_WITHOUT_PORT where it is
// unusable.
const char* kPort = "/dev/ttyS0";

// Returns the TIOCMGET modem-line bits, or -1 when the ioctl fails.
int modemBits(int fd) {
    int bits = 0;
    return ::ioctl(fd, TIOCMGET, &bits) == 0 ? bits : -1;
}

// Why the port cannot be used here, or empty.
std::string portUnavailableReason() {
    std::string error;
    auto port = SerialLineBackend::open(kPort, error);
    if (!port) return error;
    port->setLine(OutputLine::Rts, true);
    const int bits = modemBits(port->descriptor());
    port->setLine(OutputLine::Rts, false);
    if (bits < 0 || !(bits & TIOCM_RTS)) return std::string("the UART behind ") + kPort + " does not hold its RTS line";
    return {};
}

// The do/while(0) makes the macro one statement, safe after an if; GTEST_SKIP ends the calling
// test.
#define SKIP_WITHOUT_PORT()                                                        \
    do {                                                                           \
        const std::string reason = portUnavailableReason();                        \
        if (!reason.empty()) GTEST_SKIP() << "no usable serial port: " << reason; \
    } while (0)

// argv[0] is the tool path, followed by args; the pointers point into all, which outlives the
// posix_spawn call. Returns -1 when the spawn fails and does not wait for the child.
pid_t spawnCli(const std::vector<std::string>& args) {
    std::vector<std::string> all = {VELUMI_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, VELUMI_CLI, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Blocks until the child ends; a normal exit gives its exit code, a child killed by a signal gives
// 128 plus the signal number.
int waitStatus(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

TEST(SerialPort, SafeOpenLeavesDtrAndRtsLowAndKeyingReleasesThem) {
    SKIP_WITHOUT_PORT();
    // The worst case: a saved speed, so that the kernel raises both lines
    // inside open().
    {
        // O_NOCTTY keeps the port from becoming a controlling terminal and O_NONBLOCK keeps open
        // from waiting for carrier.
        const int fd = ::open(kPort, O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        ::tcsetattr(fd, TCSANOW, &t);
        ::close(fd);
    }
    std::string error;
    SerialOpenReport report;
    // The report says whether the lines were high during open and for how long; it is only printed
    // and recorded, not asserted.
    auto port = SerialLineBackend::open(kPort, error, &report);
    ASSERT_NE(port, nullptr) << error;
    // A second descriptor reads the modem lines independently of the backend.
    const int observer = ::open(kPort, O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(observer, 0);
    EXPECT_EQ(modemBits(observer) & (TIOCM_DTR | TIOCM_RTS), 0) << "both lines low after the open";
    // Recorded in microseconds.
    RecordProperty("lines_high_at_open_us", std::to_string(report.raisedNs / 1000));
    std::printf("open raised the lines: %s, for %.1f us\n", report.linesWereHigh ? "yes" : "no",
                report.raisedNs / 1e3);

    {
        // PTT on DTR, CW on RTS; the 30 ms sleeps give the keying thread time to apply each
        // command before the lines are read.
        KeyingThread thread(*port);
        TransmitKeying keying(thread);
        TransmitSettings settings;
        settings.lines = {LineSet{OutputLine::Dtr}, LineSet{OutputLine::Rts}, {}};
        keying.configure(settings);
        // 100 ms is the TX delay of a default TransmitSettings.
        EXPECT_EQ(keying.pttOnAtPlayStart(), 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(modemBits(observer) & (TIOCM_DTR | TIOCM_RTS), TIOCM_DTR) << "PTT up, CW not keyed";
        keying.straightKeyDown();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(modemBits(observer) & (TIOCM_DTR | TIOCM_RTS), TIOCM_DTR | TIOCM_RTS);
        // The end of playback lowers both lines, including the straight key still held down.
        keying.releaseAtPlayEnd();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(modemBits(observer) & (TIOCM_DTR | TIOCM_RTS), 0) << "released at the end of playback";
        // Both lines are left up on purpose, so that leaving the scope tests the release done by
        // the KeyingThread destructor.
        keying.pttOnAtPlayStart();
        keying.straightKeyDown();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(modemBits(observer) & (TIOCM_DTR | TIOCM_RTS), TIOCM_DTR | TIOCM_RTS);
    }  // quitting with both lines up
    EXPECT_EQ(modemBits(observer) & (TIOCM_DTR | TIOCM_RTS), 0) << "released at quit";
    // Closing the backend must leave both lines low as well.
    port.reset();
    EXPECT_EQ(modemBits(observer) & (TIOCM_DTR | TIOCM_RTS), 0);
    ::close(observer);

    // The saved speed is now 0: a later open raises nothing at all.
    const int again = ::open(kPort, O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(again, 0);
    EXPECT_EQ(modemBits(again) & (TIOCM_DTR | TIOCM_RTS), 0) << "a later open of the port";
    ::close(again);
}

TEST(SerialPort, StatusLineWatcherReportsChangesAndStopsPromptly) {
    {
        // An invalid descriptor must leave the watcher not watching instead of running.
        StatusLineWatcher notAPort(-1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(notAPort.watching());
    }
    SKIP_WITHOUT_PORT();
    std::string error;
    auto port = SerialLineBackend::open(kPort, error);
    ASSERT_NE(port, nullptr) << error;
    // In the UART's loopback RTS drives CTS and DTR drives DSR.
    int loop = TIOCM_LOOP;
    // The loopback may be refused; the result feeds the skip below.
    const bool loopback = ::ioctl(port->descriptor(), TIOCMBIS, &loop) == 0;
    std::vector<StatusChange> changes;
    // The lambda runs at once; the watcher is destroyed as it returns, after the returned time is
    // taken, so the check below measures how long stopping took.
    const auto stopStarted = [&] {
        std::atomic<int> notified{0};
        StatusLineWatcher watcher(port->descriptor(), [&] { ++notified; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(watcher.watching());
        port->setLine(OutputLine::Rts, true);
        // Waits up to 40 × 5 ms = 200 ms for the first notification.
        for (int i = 0; i < 40 && notified == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        port->setLine(OutputLine::Rts, false);
        StatusChange c;
        while (watcher.nextChange(c)) changes.push_back(c);
        return std::chrono::steady_clock::now();
    }();
    EXPECT_LT(std::chrono::steady_clock::now() - stopStarted, std::chrono::seconds(1)) << "stopped while waiting";
    // Clears the loopback again so later tests drive the real lines.
    loop = TIOCM_LOOP;
    ::ioctl(port->descriptor(), TIOCMBIC, &loop);
    // Only start and stop can be checked when no change arrived.
    if (!loopback || changes.empty())
        GTEST_SKIP() << "the UART's loopback raises no modem-status interrupt on this machine; only start and "
                        "stop were checked";
    // Raising RTS in loopback drives CTS, so that must be the first change reported.
    EXPECT_EQ(changes.front().line, StatusLine::Cts);
    EXPECT_TRUE(changes.front().high);
}

// Records RTS and DTR transitions seen through TIOCMGET every ~100 us, at a
// real-time priority when the system allows it.
class LineSampler {
public:
    // atNs is the CLOCK_MONOTONIC time the change was seen; bits is the RTS|DTR mask after it.
    struct Edge {
        std::int64_t atNs;
        int bits;
    };
    // Sampling starts in the constructor; only changes from the level read at start are kept, so
    // the first edge is the first transition. stop must be called before destruction, since a
    // joinable std::thread ends the program when destroyed.
    explicit LineSampler(int fd) : fd_(fd) {
        thread_ = std::thread([this] {
            sched_param p{};
            p.sched_priority = 5;
            // Without the privilege for SCHED_FIFO the thread keeps sampling at normal priority
            // and realTime_ stays false.
            realTime_ = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &p) == 0;
            int last = modemBits(fd_) & (TIOCM_RTS | TIOCM_DTR);
            // Deadlines advance by exactly 100 µs and are slept to as absolute times, so the time
            // each pass takes does not add up as drift; a missed deadline returns at once.
            std::int64_t next = monotonicNowNs();
            while (!stop_.load()) {
                const int bits = modemBits(fd_) & (TIOCM_RTS | TIOCM_DTR);
                // edges_ is written only by the sampler thread and read by stop after join, which
                // orders the two.
                if (bits != last) edges_.push_back({monotonicNowNs(), bits});
                last = bits;
                next += 100'000;
                const timespec at = toTimespec(next);
                ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
            }
        });
    }
    // Call once: it joins the thread and returns a copy of the edges.
    std::vector<Edge> stop() {
        stop_ = true;
        thread_.join();
        return edges_;
    }
    bool realTime() const { return realTime_; }

private:
    int fd_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> realTime_{false};
    std::vector<Edge> edges_;
    std::thread thread_;
};

// One keyed PARIS sampled from a second descriptor; empty when every edge is
// where the timing model puts it, else what was wrong.
std::string keyParisAndCompare(bool& sampledInRealTime) {
    std::string error;
    // Holding the port open means the tool's own open does not raise the lines, and the sampler
    // needs a descriptor anyway.
    auto holder = SerialLineBackend::open(kPort, error);  // keeps the port open: no raise at the tool's open
    if (holder == nullptr) return "cannot open " + std::string(kPort) + ": " + error;
    LineSampler sampler(holder->descriptor());
    const pid_t pid = spawnCli({"key", "--port", kPort, "--cw", "rts", "--silent", "--wpm", "20", "--text", "PARIS"});
    if (pid <= 0) return "velumi-cli did not start";
    const int status = waitStatus(pid);
    // The 20 ms lets the sampler catch the last edge after the tool exits.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto edges = sampler.stop();
    sampledInRealTime = sampler.realTime();
    // Checked after sampler.stop so the thread is joined on every path.
    if (status != 0) return "velumi-cli key exited with " + std::to_string(status);

    // The timing model: elements and unit gaps in frames, 3 units between
    // characters (the unit after the last element and 2 of trailing silence).
    const ElementLengths e = elementLengths(TimingSettings{.wpm = 20});
    MorseTable table;
    std::vector<std::int64_t> expected;  // durations between consecutive edges
    const std::string text = "PARIS";
    for (std::size_t c = 0; c < text.size(); ++c) {
        const std::string code = table.code(static_cast<unsigned char>(text[c]));
        for (std::size_t k = 0; k < code.size(); ++k) {
            expected.push_back(framesToNs(code[k] == '-' ? e.dash : e.dot));
            const bool last = k + 1 == code.size();
            if (!last) expected.push_back(framesToNs(e.unit));
            else if (c + 1 < text.size()) expected.push_back(framesToNs(3 * e.unit));
        }
    }
    // N intervals need N + 1 edges.
    if (edges.size() != expected.size() + 1)
        return std::to_string(edges.size()) + " edges, " + std::to_string(expected.size() + 1) + " expected";
    std::string wrong;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // Even edges must be RTS alone going up and odd ones all low, so interval i-1 at an odd i
        // is an element and at an even i a gap.
        if (edges[i].bits != (i % 2 == 0 ? TIOCM_RTS : 0)) wrong += "edge " + std::to_string(i) + " is not RTS alone; ";
        if (i == 0) continue;
        const std::int64_t measured = edges[i].atNs - edges[i - 1].atNs;
        // Each interval may be off by at most 1 ms in either direction.
        if (std::llabs(measured - expected[i - 1]) > 1'000'000)
            wrong += "interval " + std::to_string(i - 1) + (i % 2 ? " (element) " : " (gap) ") +
                     std::to_string(measured) + " ns, expected " + std::to_string(expected[i - 1]) + "; ";
    }
    return wrong;
}

// The tool keys every element and gap within 1 ms. The sampler shares the
// machine with everything else that runs, so one late sample is given a
// second and third chance; a keying fault shows in every attempt.
TEST(KeyCli, SilentParisAt20WpmOnRtsKeepsEveryElementAndGapWithin1Ms) {
    SKIP_WITHOUT_PORT();
    std::string failure;
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool realTime = false;
        failure = keyParisAndCompare(realTime);
        // The tool ran unless the failure starts with "cannot open" or the spawn failed; only then
        // does a missing real-time priority skip the test.
        const bool ran = failure.rfind("cannot open", 0) != 0 && failure != "velumi-cli did not start";
        if (ran && !realTime) GTEST_SKIP() << "the sampler got no real-time priority: 1 ms cannot be measured here";
        if (failure.empty()) return;
    }
    FAIL() << failure;
}

// A long text at 10 wpm keeps the tool keying when SIGTERM arrives.
TEST(KeyCli, SigtermReleasesEveryLine) {
    SKIP_WITHOUT_PORT();
    std::string error;
    auto holder = SerialLineBackend::open(kPort, error);
    ASSERT_NE(holder, nullptr) << error;
    const pid_t pid = spawnCli({"key", "--port", kPort, "--cw", "rts", "--ptt", "dtr", "--tx-delay", "50",
                                "--silent", "--wpm", "10", "--text", "PARIS PARIS PARIS PARIS"});
    ASSERT_GT(pid, 0);
    bool pttSeen = false;
    // Polls DTR for up to 200 × 5 ms = 1 s.
    for (int i = 0; i < 200 && !pttSeen; ++i) {
        pttSeen = (modemBits(holder->descriptor()) & TIOCM_DTR) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(pttSeen) << "PTT went up";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGTERM);
    // Either death by SIGTERM or an exit with 128 + SIGTERM passes; the lines must be down in both
    // cases.
    EXPECT_EQ(waitStatus(pid), 128 + SIGTERM);
    EXPECT_EQ(modemBits(holder->descriptor()) & (TIOCM_DTR | TIOCM_RTS), 0);
}

// Without --silent the text plays on the sound output and each character is
// keyed from the moment it is heard: PTT first, by the TX delay, then every
// element of PARIS on RTS, and every line down at the end; SIGTERM in the
// middle releases every line at once. Skips where no sound device opens
// (exit 3 before anything is keyed).
TEST(KeyCli, WithSoundKeysEveryElementAfterPttAndReleasesOnTheEndAndOnSigterm) {
    SKIP_WITHOUT_PORT();
    std::string error;
    auto holder = SerialLineBackend::open(kPort, error);
    ASSERT_NE(holder, nullptr) << error;
    {
        LineSampler sampler(holder->descriptor());
        const pid_t pid = spawnCli({"key", "--port", kPort, "--cw", "rts", "--ptt", "dtr", "--tx-delay", "150",
                                    "--wpm", "30", "--text", "PARIS"});
        ASSERT_GT(pid, 0);
        const int status = waitStatus(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto edges = sampler.stop();
        // Checked after sampler.stop so the sampler thread is joined before skipping.
        if (status == 3) GTEST_SKIP() << "no sound device opens here";
        ASSERT_EQ(status, 0);
        ASSERT_FALSE(edges.empty());
        EXPECT_EQ(edges.front().bits, TIOCM_DTR) << "PTT first";
        int rtsDowns = 0, last = 0;
        for (const auto& edge : edges) {
            // Counts rising RTS edges; each must come with DTR up and at least 145 ms after the
            // first PTT edge, the 150 ms TX delay less a 5 ms margin.
            if ((edge.bits & TIOCM_RTS) && !(last & TIOCM_RTS)) {
                ++rtsDowns;
                EXPECT_TRUE(edge.bits & TIOCM_DTR) << "CW only while PTT is up";
                EXPECT_GE(edge.atNs - edges.front().atNs, msToNs(145)) << "CW before the TX delay ran out";
            }
            last = edge.bits;
        }
        // 14 is P 4 + A 2 + R 3 + I 2 + S 3.
        EXPECT_EQ(rtsDowns, 14) << "the elements of PARIS";
        EXPECT_EQ(edges.back().bits, 0) << "every line down at the end";
    }
    const pid_t pid = spawnCli({"key", "--port", kPort, "--cw", "rts", "--ptt", "dtr", "--tx-delay", "50", "--wpm",
                                "10", "--text", "PARIS PARIS PARIS PARIS"});
    ASSERT_GT(pid, 0);
    bool rtsSeen = false;
    // Waits up to 600 × 5 ms = 3 s for keying to start, which covers sound start-up and the TX
    // delay.
    for (int i = 0; i < 600 && !rtsSeen; ++i) {
        rtsSeen = (modemBits(holder->descriptor()) & TIOCM_RTS) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(rtsSeen) << "keying under way";
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitStatus(pid), 128 + SIGTERM);
    EXPECT_EQ(modemBits(holder->descriptor()) & (TIOCM_DTR | TIOCM_RTS), 0);
}

struct CliCase {
    std::vector<std::string> args;
    int status;
    // Only a substring is matched, so wording around it may change.
    const char* message;  // part of the error output
};

// Exit 2 is expected for bad options and 1 for ports or files that cannot be opened; /dev/null
// exists but is neither a serial port nor a parallel port.
TEST(KeyCli, BadOptionsExit2AndPortsThatCannotBeOpenedExit1) {
    const CliCase cases[] = {
        {{"--cw", "rts", "--silent", "--text", "E"}, 2, "--port is required"},
        {{"--port", "/dev/null", "--silent", "--text", "E"}, 2, "--cw or --ptt is required"},
        {{"--port", "/dev/null", "--cw", "pin3", "--silent", "--text", "E"}, 2, "--cw must be"},
        {{"--port", "/dev/null", "--cw", "rts", "--ptt", "pin1", "--silent", "--text", "E"}, 2, "--ptt must be"},
        {{"--port", "/dev/null", "--cw", "rts", "--ptt", "rts", "--silent", "--text", "E"}, 2, "not both"},
        {{"--port", "/dev/null", "--cw", "rts", "--negative", "--silent", "--text", "E"}, 2, "parallel-port pins"},
        {{"--port", "/dev/null", "--cw", "pin1", "--ptt", "dtr", "--silent", "--text", "E"}, 2, "serial port"},
        {{"--port", "/dev/null", "--cw", "rts", "--tx-delay", "300", "--silent", "--text", "E"}, 2, "--tx-delay"},
        {{"--port", "/dev/null", "--cw", "rts", "--wpm", "99", "--silent", "--text", "E"}, 2, "--wpm"},
        {{"--port", "/dev/null", "--cw", "rts", "--silent"}, 2, "--text or --text-file is required"},
        {{"--port", "/dev/null", "--cw", "rts", "--text", "E", "--text-file", "x"}, 2, "not both"},
        {{"--port", "/dev/null", "--cw", "rts", "--bogus", "--text", "E"}, 2, "unknown option --bogus"},
        {{"--port", "/dev/velumi-no-such-port", "--cw", "rts", "--silent", "--text", "E"}, 1, "no such port"},
        {{"--port", "/dev/null", "--cw", "rts", "--silent", "--text", "E"}, 1, "not a serial port"},
        {{"--port", "/dev/null", "--cw", "pin16", "--silent", "--text", "E"}, 1, "cannot claim"},
        {{"--port", "/dev/null", "--cw", "rts", "--silent", "--text-file", "/nonexistent/t.txt"}, 1, "cannot read"},
        // With sound the port is opened first: nothing plays for a port that cannot key.
        {{"--port", "/dev/null", "--cw", "rts", "--text", "E"}, 1, "not a serial port"},
    };
    for (const CliCase& c : cases) {
        // Single quotes keep each argument as one shell word; the command runs through the shell
        // with stderr merged into the pipe.
        std::string command = std::string("'") + VELUMI_CLI + "' key";
        for (const auto& a : c.args) command += " '" + a + "'";
        command += " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 512> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) output.append(buf.data(), n);
        const int raw = ::pclose(pipe);
        // A shell killed by a signal gives -1, which matches no expected status.
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        EXPECT_EQ(status, c.status) << command << "\n" << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << command << "\n" << output;
    }
}

}  // namespace
}  // namespace velumi
