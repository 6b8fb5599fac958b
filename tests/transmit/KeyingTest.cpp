// Transmit keying on the recording line backend: the schedule walk, the
// keying thread's timing and hand-over, and the PTT, powered-line, beacon
// and straight-key rules. Times are checked as "never early, and late by
// less than kLateNs": a correctness bound, not a performance goal (the
// benchmark measures that); a late run is tried again, an early or wrong
// edge is not.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/CharacterRenderer.h"
#include "transmit/KeyingThread.h"
#include "transmit/MonotonicClock.h"
#include "transmit/ParallelPinBackend.h"
#include "transmit/RecordingLineBackend.h"
#include "transmit/TransmitKeying.h"

namespace velumi {
namespace {

constexpr std::int64_t kLateNs = 30'000'000;
constexpr OutputLine kDtr = OutputLine::Dtr, kRts = OutputLine::Rts;

KeyingSchedule scheduleFor(const char* code, int wpm) {
    Synthesizer synth;
    synth.buildTables();
    CharacterRenderer renderer(synth);
    TimingSettings t;
    t.wpm = wpm;
    RenderFlags flags;
    flags.keyingConfigured = true;
    std::vector<std::int16_t> out;
    return renderer.render(BufferKind::Character, code, t, flags, out).schedule;
}

void waitIdle(const KeyingThread& thread) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (thread.busy() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(thread.busy()) << "the keying thread did not finish";
}

TEST(KeyingWalk, LetterAAt20WpmFromTheSequencersSchedule) {
    const KeyingSchedule s = scheduleFor(".-", 20);
    ASSERT_EQ(s.dashMs(), 170);
    ASSERT_EQ(s.dotMs(), 57);
    const KeyingWalk ms = walkFromSchedule(s);
    ASSERT_EQ(ms.stepCount, 3);  // dot, gap, dash; no trailing gap
    EXPECT_EQ(ms.stepNs[0], msToNs(57));
    EXPECT_EQ(ms.stepNs[1], msToNs(57));
    EXPECT_EQ(ms.stepNs[2], msToNs(170));

    // With the frame counts: the sound's own lengths, 1250 and 3750 frames.
    const KeyingWalk exact = walkFromSchedule(s, elementLengths(TimingSettings{.wpm = 20}));
    ASSERT_EQ(exact.stepCount, 3);
    EXPECT_EQ(exact.stepNs[0], framesToNs(1250));
    EXPECT_EQ(exact.stepNs[1], framesToNs(1250));
    EXPECT_EQ(exact.stepNs[2], framesToNs(3750));

    const auto edges = plannedEdges(ms, 1'000);
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_TRUE(edges[0].keyed);
    EXPECT_EQ(edges[1].atNs, 1'000 + msToNs(57));
    EXPECT_TRUE(edges[2].keyed);
    EXPECT_EQ(edges[3].atNs, 1'000 + msToNs(57 + 57 + 170));
    EXPECT_FALSE(edges[3].keyed);
}

TEST(KeyingWalk, SchedulesThatKeyNothingOrBreakTheAlternation) {
    KeyingSchedule empty;
    EXPECT_EQ(walkFromSchedule(empty).stepCount, 0);
    KeyingSchedule broken;
    broken.values[4] = 50;
    broken.values[5] = 50;  // two key-down steps in a row: cut after the first
    EXPECT_EQ(walkFromSchedule(broken).stepCount, 1);
    KeyingSchedule longest = scheduleFor("----------", 40);
    EXPECT_EQ(walkFromSchedule(longest).stepCount, 19);
}

// One scenario on the recording backend: settings, what the program does,
// and the edges expected, at offsets from the scenario's start (ms), each
// never early and at most kLateNs late.
struct ExpectedEdge {
    std::int64_t atMs;
    OutputLine line;
    bool keyed;
};

struct Scenario {
    const char* name;
    TransmitSettings settings;
    bool beaconSending;
    // Runs the program's calls; `t0` is the scenario's start on the
    // monotonic clock. Returns the TX delay the sound would wait.
    std::function<int(TransmitKeying&, std::int64_t t0)> play;
    int expectedDelayMs;
    std::vector<ExpectedEdge> edges;
    bool pttLampLit;  // the PTT lamp went on at some point
};

TransmitSettings settingsWith(LineSet ptt, LineSet cw, LineSet powered, int delayMs = 100, bool onlyBeacon = false) {
    TransmitSettings s;
    s.lines = {ptt, cw, powered};
    s.txDelayMs = delayMs;
    s.onlyForBeacon = onlyBeacon;
    return s;
}

// Plays the letter A: PTT first, the first sound after the TX delay.
int playA(TransmitKeying& k, std::int64_t t0) {
    const int delay = k.pttOnAtPlayStart();
    k.keyCharacter(scheduleFor(".-", 20), t0 + msToNs(50 + delay));
    k.releaseAtPlayEnd();
    return delay;
}

const std::vector<ExpectedEdge> kAOnRtsAt50 = {
    {50, kRts, true}, {107, kRts, false}, {164, kRts, true}, {334, kRts, false}};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class KeyingScenarios : public ::testing::TestWithParam<Scenario> {};

// Runs the scenario once. Wrong lines, an early edge or a wrong end state
// fail at once; an edge later than kLateNs is returned, since a busy
// machine can hold up even a real-time thread now and then.
std::string runScenarioOnce(const Scenario& sc) {
    RecordingLineBackend backend;
    KeyingThread thread(backend);
    TransmitKeying keying(thread);
    keying.configure(sc.settings);
    keying.setBeaconSending(sc.beaconSending);
    waitIdle(thread);
    const std::size_t powerEdges = backend.edges().size();  // the keyer power going up

    const std::int64_t t0 = monotonicNowNs();
    EXPECT_EQ(sc.play(keying, t0), sc.expectedDelayMs);
    waitIdle(thread);

    auto edges = backend.edges();
    edges.erase(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(powerEdges));
    EXPECT_EQ(edges.size(), sc.edges.size()) << sc.name;
    if (edges.size() != sc.edges.size()) return {};
    std::string late;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        SCOPED_TRACE(std::string(sc.name) + ", edge " + std::to_string(i));
        EXPECT_EQ(edges[i].line, sc.edges[i].line);
        EXPECT_EQ(edges[i].keyed, sc.edges[i].keyed);
        const std::int64_t due = t0 + msToNs(sc.edges[i].atMs);
        EXPECT_GE(edges[i].atNs, due);
        if (edges[i].atNs >= due + kLateNs)
            late += "edge " + std::to_string(i) + " " + std::to_string((edges[i].atNs - due) / 1000) + " us late; ";
    }
    for (OutputLine l : {kDtr, kRts})
        EXPECT_EQ(backend.isKeyed(l), sc.settings.lines.powered.contains(l)) << "released at the end, power kept";

    bool pttLamp = false, lastCw = false;
    LampChange change;
    while (thread.nextLampChange(change)) {
        if (change.lamp == Lamp::Ptt) pttLamp |= change.on;
        else lastCw = change.on;
    }
    EXPECT_EQ(pttLamp, sc.pttLampLit);
    EXPECT_FALSE(lastCw);
    return late;
}

TEST_P(KeyingScenarios, LinesFollowTheRules) {
    std::string late;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        late = runScenarioOnce(GetParam());
        if (HasFailure() || late.empty()) return;
        std::printf("attempt %d was held up: %s\n", attempt, late.c_str());
    }
    ADD_FAILURE() << "late in every attempt: " << late;
}

INSTANTIATE_TEST_SUITE_P(
    Transmit, KeyingScenarios,
    ::testing::Values(
        Scenario{"A at 20 wpm on RTS", settingsWith({}, {kRts}, {}), false, playA, 0, kAOnRtsAt50, false},
        Scenario{"PTT on DTR with 250 ms delay",
                 settingsWith({kDtr}, {kRts}, {}, 250),
                 false,
                 playA,
                 250,
                 {{0, kDtr, true}, {300, kRts, true}, {357, kRts, false}, {414, kRts, true}, {584, kRts, false},
                  {584, kDtr, false}},
                 true},
        Scenario{"powered keyer line never keyed",
                 settingsWith({kDtr}, {kDtr, kRts}, {kDtr}),
                 false,
                 playA,
                 0,  // DTR is the only PTT line and it is powered: no PTT, no delay
                 kAOnRtsAt50,
                 false},
        Scenario{"TX command only for the beacon: a text keys nothing",
                 settingsWith({kDtr}, {kRts}, {}, 100, true), false, playA, 0, {}, false},
        Scenario{"TX command only for the beacon: the beacon keys",
                 settingsWith({kDtr}, {kRts}, {}, 100, true),
                 true,
                 playA,
                 100,
                 {{0, kDtr, true}, {150, kRts, true}, {207, kRts, false}, {264, kRts, true}, {434, kRts, false},
                  {434, kDtr, false}},
                 true},
        Scenario{"release at the end of the sound, after the last walk",
                 settingsWith({kDtr}, {kRts}, {}, 50),
                 false,
                 [](TransmitKeying& k, std::int64_t t0) {
                     const int delay = k.pttOnAtPlayStart();
                     EXPECT_EQ(k.pttOnAtPlayStart(), 0) << "PTT already on: no second delay";
                     k.keyCharacter(scheduleFor(".", 20), t0 + msToNs(100));
                     k.releaseAtPlayEnd(t0 + msToNs(400));
                     return delay;
                 },
                 50,
                 {{0, kDtr, true}, {100, kRts, true}, {157, kRts, false}, {400, kDtr, false}},
                 true}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(TransmitKeying, StraightKeyHoldsTheCwOutputUntilReleased) {
    RecordingLineBackend backend;
    KeyingThread thread(backend);
    TransmitKeying keying(thread);
    keying.configure(settingsWith({}, {kRts}, {kDtr}));
    keying.straightKeyUp();  // not held: nothing
    keying.straightKeyDown();
    waitIdle(thread);
    EXPECT_TRUE(keying.straightKeyHeld());
    EXPECT_TRUE(backend.isKeyed(kRts));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(backend.isKeyed(kRts)) << "held with no timer";
    keying.straightKeyUp();
    waitIdle(thread);
    EXPECT_FALSE(backend.isKeyed(kRts));
    EXPECT_FALSE(keying.straightKeyHeld());
    const auto edges = backend.edges();
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0].line, kDtr) << "the keyer power goes up with the new roles";
    EXPECT_EQ(edges[1].line, kRts);
    EXPECT_TRUE(edges[1].keyed);
    EXPECT_FALSE(edges[2].keyed);
    EXPECT_TRUE(backend.isKeyed(kDtr)) << "the power is not keying";
}

// Switching the keyer power on while DTR was the CW line: the release of the
// old roles runs on the keying thread, and must not lower the power line
// raised after it.
TEST(TransmitKeying, KeyerPowerStaysUpAfterTheReleaseOfTheOldRoles) {
    for (int round = 0; round < 50; ++round) {
        RecordingLineBackend backend;
        KeyingThread thread(backend);
        TransmitKeying keying(thread);
        keying.configure(settingsWith({}, {kDtr}, {}));
        keying.releaseOnModeChange();
        keying.configure(settingsWith({}, {kDtr}, {kDtr, kRts}));
        waitIdle(thread);
        ASSERT_TRUE(backend.isKeyed(kDtr) && backend.isKeyed(kRts)) << "round " << round;
        keying.configure(settingsWith({}, {kDtr}, {kRts}));
        waitIdle(thread);
        ASSERT_FALSE(backend.isKeyed(kDtr)) << "round " << round;
        ASSERT_TRUE(backend.isKeyed(kRts)) << "round " << round;
    }
}

TEST(TransmitKeying, ModeChangeDropsQueuedWalksAndReleasesAtOnce) {
    RecordingLineBackend backend;
    KeyingThread thread(backend);
    TransmitKeying keying(thread);
    keying.configure(settingsWith({kDtr}, {kRts}, {}));
    keying.pttOnAtPlayStart();
    const std::int64_t t0 = monotonicNowNs();
    // A long character now, and ten more far in the future.
    keying.keyCharacter(scheduleFor("-----", 5), t0);
    for (int i = 1; i <= 10; ++i) keying.keyCharacter(scheduleFor("-", 20), t0 + i * msToNs(5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(backend.isKeyed(kRts));
    keying.releaseOnModeChange();
    waitIdle(thread);
    const std::int64_t released = monotonicNowNs();
    EXPECT_FALSE(backend.isKeyed(kRts));
    EXPECT_FALSE(backend.isKeyed(kDtr));
    EXPECT_FALSE(keying.pttOn());
    const auto edges = backend.edges();
    ASSERT_EQ(edges.size(), 4u);  // DTR up, RTS up, both down
    EXPECT_LT(edges.back().atNs, released);
    EXPECT_LT(released - t0, msToNs(2000)) << "not after the 680 ms dash in progress, nor the queued walks";
}

TEST(KeyingThread, NeverWakesWhileIdleAndReleasesAtDestruction) {
    RecordingLineBackend backend;
    {
        KeyingThread thread(backend);
        thread.setLines({{kDtr}, {kRts}, {}});
        thread.raisePtt();
        thread.holdCw();
        waitIdle(thread);
        const std::uint64_t before = thread.wakeups();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(thread.wakeups(), before);
        EXPECT_TRUE(backend.isKeyed(kDtr));
        EXPECT_TRUE(backend.isKeyed(kRts));
    }  // quitting
    EXPECT_FALSE(backend.isKeyed(kDtr));
    EXPECT_FALSE(backend.isKeyed(kRts));
}

TEST(KeyingThread, ACharacterWhollyInThePastIsLeftOut) {
    RecordingLineBackend backend;
    KeyingThread thread(backend);
    thread.setLines({{}, {kRts}, {}});
    const KeyingWalk walk = walkFromSchedule(scheduleFor(".-", 20));
    thread.walkCharacter(walk, monotonicNowNs() - walk.totalNs() - msToNs(1));
    waitIdle(thread);
    EXPECT_TRUE(backend.edges().empty());
    // Half over: the rest is keyed, on time.
    const std::int64_t start = monotonicNowNs() - msToNs(60);
    thread.walkCharacter(walk, start);
    waitIdle(thread);
    const auto edges = backend.edges();
    ASSERT_EQ(edges.size(), 2u);  // the dot is over: only the dash, on time
    EXPECT_GE(edges.front().atNs, start + msToNs(114));
    EXPECT_GE(edges.back().atNs, start + walk.totalNs());
}

TEST(KeyingThread, ChangingLineRolesLowersTheOldLines) {
    RecordingLineBackend backend;
    KeyingThread thread(backend);
    thread.setLines({{kDtr}, {kRts}, {}});
    thread.raisePtt();
    thread.holdCw();
    thread.setLines({{kRts}, {kDtr}, {}});
    waitIdle(thread);
    EXPECT_FALSE(backend.isKeyed(kDtr));
    EXPECT_FALSE(backend.isKeyed(kRts));
}

TEST(KeyingThread, LampChangesReachTheControlThreadInOrder) {
    RecordingLineBackend backend;
    std::atomic<int> notified{0};
    KeyingThread thread(backend, [&] { ++notified; });
    thread.setLines({{kDtr}, {kRts}, {}});
    thread.raisePtt();
    thread.walkCharacter(walkFromSchedule(scheduleFor("..", 40)), monotonicNowNs());
    thread.releaseAll();
    waitIdle(thread);
    std::vector<std::pair<Lamp, bool>> seen;
    LampChange c;
    while (thread.nextLampChange(c)) seen.emplace_back(c.lamp, c.on);
    const std::vector<std::pair<Lamp, bool>> expected = {{Lamp::Ptt, true}, {Lamp::Cw, true},  {Lamp::Cw, false},
                                                         {Lamp::Cw, true},  {Lamp::Cw, false}, {Lamp::Ptt, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(notified.load(), 6);
}

// Control register values: pins 1, 14 and 17 are inverted by the hardware,
// so with normal logic their bit is set at rest; pin 16's is clear.
TEST(ParallelPin, ControlValueForEveryPinLogicAndLevel) {
    struct Case {
        OutputLine pin;
        bool negative;
        bool keyed;
        std::uint8_t expected;  // from a shadow of 0xA0 | the other bits mixed
    };
    const std::uint8_t shadow = 0xA5;  // bits 0 and 2 set, 1 and 3 clear
    const Case cases[] = {
        {OutputLine::Pin1, false, false, 0xA5}, {OutputLine::Pin1, false, true, 0xA4},
        {OutputLine::Pin1, true, false, 0xA4},  {OutputLine::Pin1, true, true, 0xA5},
        {OutputLine::Pin14, false, false, 0xA7}, {OutputLine::Pin14, false, true, 0xA5},
        {OutputLine::Pin14, true, false, 0xA5}, {OutputLine::Pin14, true, true, 0xA7},
        {OutputLine::Pin16, false, false, 0xA1}, {OutputLine::Pin16, false, true, 0xA5},
        {OutputLine::Pin16, true, false, 0xA5}, {OutputLine::Pin16, true, true, 0xA1},
        {OutputLine::Pin17, false, false, 0xAD}, {OutputLine::Pin17, false, true, 0xA5},
        {OutputLine::Pin17, true, false, 0xA5}, {OutputLine::Pin17, true, true, 0xAD},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controlValue(shadow, c.pin, c.keyed, c.negative), c.expected)
            << outputLineName(c.pin) << (c.negative ? " negative" : " normal") << (c.keyed ? " keyed" : " idle");
}

TEST(ParallelPin, OpeningAPortThatIsNotAParallelPortNamesTheReason) {
    std::string error;
    EXPECT_EQ(ParallelPinBackend::open("/nonexistent/parport9", OutputLine::Pin1, false, error), nullptr);
    EXPECT_NE(error.find("no such port"), std::string::npos) << error;
    EXPECT_EQ(ParallelPinBackend::open("/dev/null", OutputLine::Pin1, false, error), nullptr);
    EXPECT_NE(error.find("cannot claim"), std::string::npos) << error;
}

}  // namespace
}  // namespace velumi
