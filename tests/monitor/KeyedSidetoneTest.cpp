// The sidetone and the paddle keyer inside the sound engine, on the test
// output's virtual clock: every frame of what is played is checked against
// the tone, the element lengths and the calibrated space, and every report
// against the frame it names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "audio/CharacterRenderer.h"
#include "audio/ToneTables.h"
#include "audio/device/TestSoundOutput.h"
#include "monitor/device/EngineKeyedSidetone.h"

namespace velumi {
namespace {

constexpr int kPeriod = TestSoundOutput::kDefaultPeriodFrames;
constexpr int kPitchHz = 800;
constexpr int kLevelDb = -12;

// Lengths that are no multiple of the period, so that exactness shows.
PaddleTiming testTiming() {
    PaddleTiming t;
    t.dotFrames = 2000;
    t.dashFrames = 6000;
    t.spaceFrames = 1500;
    t.charGapTimerMs = 130;
    return t;
}

std::vector<std::int16_t> expectedTone() {
    ToneParameters p;
    p.frequency = kPitchHz;
    p.levelDb = kLevelDb;
    ToneTables tables;
    tables.buildTone(p);
    return {tables.tone(), tables.tone() + kKeyedToneFrames};
}

std::int64_t frameOfUs(KeyTimeUs us) {
    // Heard times are whole nanoseconds of frames, rounded down, then µs.
    std::int64_t frame = us * TestSoundOutput::kSampleRate / 1000000;
    while (TestSoundOutput::framesToNs(frame + 1) / 1000 <= us) ++frame;
    return frame;
}

struct Report {
    std::string what;  // "on", "off", "." "-", "idle", "failed"
    std::int64_t frame = -1;
    bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Report& r) { return os << r.what << "@" << r.frame; }

class Recorder : public KeyedSidetoneListener {
public:
    void elementQueued(PaddleElement e) override { reports.push_back({std::string(1, signOf(e)), -1}); }
    void keyerIdle(KeyTimeUs heardUs) override { reports.push_back({"idle", frameOfUs(heardUs)}); }
    void toneHeard(bool on, KeyTimeUs heardUs) override { reports.push_back({on ? "on" : "off", frameOfUs(heardUs)}); }
    void sidetoneFailed(const char*) override { reports.push_back({"failed", -1}); }
    std::string signs() const {
        std::string s;
        for (const Report& r : reports)
            if (r.what == "." || r.what == "-") s += r.what;
        return s;
    }
    std::vector<Report> reports;
};

// A sidetone on a recording test output of its own, its reports kept.
struct SidetoneRig {
    // Opens the output and starts the sidetone; false when either fails.
    bool start(const PaddleTiming& timing = testTiming()) {
        if (output.open(-1) != kSoundOk) return false;
        output.setRecordOutput(true);
        sidetone.setListener(&recorder);
        return sidetone.start(timing, kPitchHz);
    }
    // Plays up to the virtual time `frame`, period by period from the last
    // period boundary, and delivers the reports.
    void runTo(std::int64_t frame) {
        output.advanceFrames(frame - output.clockFrames());
        output.deliverQueued();
    }

    TestSoundOutput output;
    EngineKeyedSidetone sidetone{output, [] { return kLevelDb; }};
    Recorder recorder;
};

class KeyedSidetoneTest : public ::testing::Test, protected SidetoneRig {
protected:
    void SetUp() override { ASSERT_TRUE(start()); }
    std::int16_t played(std::int64_t frame) const { return output.output()[2 * static_cast<std::size_t>(frame)]; }
    // Every frame of [from, to) is `expected(frame)` on both channels.
    template <class Expected>
    void expectFrames(std::int64_t from, std::int64_t to, Expected expected) const {
        for (std::int64_t f = from; f < to; ++f) {
            const std::int16_t want = expected(f);
            ASSERT_EQ(output.output()[2 * f], want) << "frame " << f;
            ASSERT_EQ(output.output()[2 * f + 1], want) << "frame " << f;
        }
    }

    const std::vector<std::int16_t> tone = expectedTone();
};

TEST_F(KeyedSidetoneTest, StraightKeySoundsTheToneFromTheNextPeriodAndReleasesItOverFiftyFrames) {
    runTo(4 * kPeriod);
    sidetone.keyDown(0);
    EXPECT_TRUE(sidetone.toneOn());
    runTo(24 * kPeriod);
    sidetone.keyUp(0);
    EXPECT_FALSE(sidetone.toneOn());
    runTo(30 * kPeriod);

    const std::int64_t on = 4 * kPeriod, up = 24 * kPeriod, total = up + kRampFrames - on;
    expectFrames(0, on, [](std::int64_t) { return std::int16_t{0}; });
    // The table's own attack, then the tone, then the release of an element.
    expectFrames(on, on + total, [&](std::int64_t f) { return elementSample(tone.data(), int(f - on), int(total)); });
    EXPECT_EQ(played(on), tone[0]);
    EXPECT_EQ(played(on + total - 1), 0);
    expectFrames(on + total, 30 * kPeriod, [](std::int64_t) { return std::int16_t{0}; });
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{"on", on}, {"off", on + total}}));
}

TEST_F(KeyedSidetoneTest, KeyTapsShorterThanAPeriodAndAutoRepeatGiveOneBlipEach) {
    runTo(kPeriod);
    sidetone.keyDown(0);
    sidetone.keyDown(0);  // auto-repeat
    sidetone.keyUp(0);
    runTo(3 * kPeriod);
    sidetone.keyDown(0);
    sidetone.keyUp(0);
    runTo(6 * kPeriod);
    for (const std::int64_t start : {std::int64_t{kPeriod}, std::int64_t{3 * kPeriod}})
        expectFrames(start, start + kRampFrames, [&](std::int64_t f) {
            return elementSample(tone.data(), int(f - start), kRampFrames);
        });
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{"on", kPeriod},
                                                     {"off", kPeriod + kRampFrames},
                                                     {"on", 3 * kPeriod},
                                                     {"off", 3 * kPeriod + kRampFrames}}));
}

// A release and a new press between two periods while the tone sounds (a
// bouncing contact, or very fast keying): the tone ends there with its
// release and the press starts a tone of its own right after it; nothing
// sounds after the final release.
TEST_F(KeyedSidetoneTest, AReleaseAndPressWithinOnePeriodEndTheToneAndStartANewOneThere) {
    struct Case {
        const char* name;
        bool upAgainInTheSamePeriod;   // the new press is a tap
        std::vector<Report> expected;  // the release starts at 10 periods
    };
    const std::int64_t cut = 10 * kPeriod, end = cut + kRampFrames;
    const std::vector<Case> cases = {
        {"press held", false, {{"on", kPeriod}, {"off", end}, {"on", end}, {"off", 20 * kPeriod + kRampFrames}}},
        {"press tapped", true, {{"on", kPeriod}, {"off", end}, {"on", end}, {"off", end + kRampFrames}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SidetoneRig rig;
        ASSERT_TRUE(rig.start());
        rig.runTo(kPeriod);
        rig.sidetone.keyDown(0);
        rig.runTo(cut);
        rig.sidetone.keyUp(0);
        rig.sidetone.keyDown(0);
        if (c.upAgainInTheSamePeriod) rig.sidetone.keyUp(0);
        rig.runTo(20 * kPeriod);
        rig.sidetone.keyUp(0);
        rig.runTo(30 * kPeriod);
        EXPECT_EQ(rig.recorder.reports, c.expected);
        // The first tone's release, then the second tone's own attack.
        const auto& out = rig.output.output();
        for (std::int64_t f = cut; f < end; ++f)
            ASSERT_EQ(out[2 * f], elementSample(tone.data(), int(f - kPeriod), int(end - kPeriod))) << "frame " << f;
        EXPECT_EQ(out[2 * end], tone[0]);
    }
}

TEST_F(KeyedSidetoneTest, AKeyHeldLongerThanTenSecondsFallsSilentAndItsReleaseAddsNothing) {
    runTo(kPeriod);
    sidetone.keyDown(0);
    runTo(kPeriod + 11 * TestSoundOutput::kSampleRate);
    const std::int64_t end = kPeriod + kKeyedToneFrames;
    expectFrames(end - 2 * kRampFrames, end + kPeriod, [&](std::int64_t f) {
        return f < end ? elementSample(tone.data(), int(f - kPeriod), kKeyedToneFrames) : std::int16_t{0};
    });
    sidetone.keyUp(0);
    runTo(kPeriod + 12 * TestSoundOutput::kSampleRate);
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{"on", kPeriod}, {"off", end}}));
}

// Paddle scripts: at each listed period the actions run before that period
// is played. The keyer must generate `signs`, each element whole and
// followed by exactly the calibrated space, the first one starting at the
// first press, and fall idle where the last space ends.
struct PaddleCase {
    const char* name;
    std::vector<std::pair<int, std::function<void(KeyedSidetone&)>>> script;  // (period, action)
    std::string signs;
};

using S = KeyedSidetone&;
const auto kDot = PaddleElement::Dot;
const auto kDash = PaddleElement::Dash;
const auto kMouse = PaddleInput::Mouse;
const auto kJoy = PaddleInput::Joystick;

// With the test timing a dot takes 3500 frames with its space, a dash 7500;
// the first press is at period 1 (frame 256).
const std::vector<PaddleCase> kPaddleCases = {
    {"held dot repeats with the calibrated space",
     {{1, [](S s) { s.paddlePressed(kDot, kMouse, 0); }}, {32, [](S s) { s.paddleReleased(kDot, kMouse); }}},
     "..."},
    {"a tap shorter than a period still gives its element",
     {{1, [](S s) {
           s.paddlePressed(kDot, kMouse, 0);
           s.paddleReleased(kDot, kMouse);
       }}},
     "."},
    {"squeeze alternates, starting opposite to the last element",
     {{1, [](S s) { s.paddlePressed(kDash, kMouse, 0); }},
      {5, [](S s) { s.paddlePressed(kDot, kMouse, 0); }},
      {78, [](S s) {
           s.paddleReleased(kDash, kMouse);
           s.paddleReleased(kDot, kMouse);
       }}},
     "-.-."},
    {"releasing the dash of a squeeze continues with dots",
     {{1, [](S s) { s.paddlePressed(kDash, kMouse, 0); }},
      {5, [](S s) { s.paddlePressed(kDot, kMouse, 0); }},
      {35, [](S s) { s.paddleReleased(kDash, kMouse); }},
      {51, [](S s) { s.paddleReleased(kDot, kMouse); }}},
     "-.."},
    {"the joystick never squeezes: the newest button repeats, a release stops both",
     {{1, [](S s) { s.paddlePressed(kDash, kJoy, 0); }},
      {5, [](S s) { s.paddlePressed(kDot, kJoy, 0); }},
      {47, [](S s) { s.paddleReleased(kDash, kJoy); }}},
     "-.."},
    {"T pressed three times quickly gives three dashes",
     {{1, [](S s) { s.buttonPressed(kDash, 0); }},
      {2, [](S s) { s.buttonReleased(kDash); }},
      {3, [](S s) { s.buttonPressed(kDash, 0); }},
      {4, [](S s) { s.buttonReleased(kDash); }},
      {5, [](S s) { s.buttonPressed(kDash, 0); }},
      {6, [](S s) { s.buttonReleased(kDash); }}},
     "---"},
    // The first dot's space ends at frame 3756, inside period 14 (3584..3839):
    // the paddle state that period starts with decides.
    {"a release before the period in which the space ends stops the keyer",
     {{1, [](S s) { s.paddlePressed(kDot, kMouse, 0); }}, {14, [](S s) { s.paddleReleased(kDot, kMouse); }}},
     "."},
    {"a release after that period comes too late for the next element",
     {{1, [](S s) { s.paddlePressed(kDot, kMouse, 0); }}, {15, [](S s) { s.paddleReleased(kDot, kMouse); }}},
     ".."},
    {"mouse leaving the key picture clears the paddles",
     {{1, [](S s) { s.paddlePressed(kDash, kMouse, 0); }}, {20, [](S s) { s.clearPaddles(); }}},
     "-"},
};

TEST_F(KeyedSidetoneTest, PaddleElementsFollowTheKeyerRulesWithExactLengthsAndSpaces) {
    const PaddleTiming timing = testTiming();
    for (const PaddleCase& c : kPaddleCases) {
        SCOPED_TRACE(c.name);
        SidetoneRig rig;
        ASSERT_TRUE(rig.start(timing));
        TestSoundOutput& out = rig.output;
        EngineKeyedSidetone& keyer = rig.sidetone;
        const Recorder& rec = rig.recorder;
        std::size_t next = 0;
        const int lastPeriod = 200;
        for (int period = 0; period < lastPeriod; ++period) {
            while (next < c.script.size() && c.script[next].first == period) c.script[next++].second(keyer);
            out.advanceFrames(kPeriod);
            out.deliverQueued();
        }
        EXPECT_FALSE(keyer.keyerBusy());
        EXPECT_EQ(rec.signs(), c.signs);

        // The whole recording, rebuilt from the signs: elements back to back
        // from the first press, each tone shaped as in played text.
        std::vector<std::int16_t> expected(static_cast<std::size_t>(lastPeriod) * kPeriod, 0);
        std::int64_t at = kPeriod;
        for (char sign : rec.signs()) {
            const int length = sign == '.' ? timing.dotFrames : timing.dashFrames;
            for (int n = 0; n < length; ++n) expected[at + n] = elementSample(tone.data(), n, length);
            at += length + timing.spaceFrames;
        }
        int wrong = 0;
        for (std::size_t f = 0; f < expected.size() && wrong < 5; ++f) {
            if (out.output()[2 * f] != expected[f] || out.output()[2 * f + 1] != expected[f]) {
                ADD_FAILURE() << "frame " << f << ": " << out.output()[2 * f] << ", expected " << expected[f];
                ++wrong;
            }
        }
        ASSERT_FALSE(rec.reports.empty());
        EXPECT_EQ(rec.reports.back(), (Report{"idle", at}));
    }
}

TEST_F(KeyedSidetoneTest, StopEndsTheSoundingElementWithItsReleaseAndTimingChangesApplyToTheNextElement) {
    runTo(kPeriod);
    sidetone.paddlePressed(kDot, kMouse, 0);
    runTo(2 * kPeriod);
    PaddleTiming slower = testTiming();
    slower.dotFrames = 3000;
    sidetone.setTiming(slower);
    runTo(36 * kPeriod);  // first dot at 256 (old length), second at 3756 (new), third at 8256
    expectFrames(3756, 3756 + 3000, [&](std::int64_t f) { return elementSample(tone.data(), int(f - 3756), 3000); });
    EXPECT_EQ(played(8256), tone[0]);
    sidetone.stop();
    EXPECT_FALSE(sidetone.keyerBusy());
    runTo(40 * kPeriod);
    // The third dot is cut short by the stop, with an element's release.
    const std::int64_t stopAt = 36 * kPeriod, total = stopAt + kRampFrames - 8256;
    expectFrames(8256, 8256 + total,
                 [&](std::int64_t f) { return elementSample(tone.data(), int(f - 8256), int(total)); });
    expectFrames(8256 + total, 40 * kPeriod, [](std::int64_t) { return std::int16_t{0}; });
    // A stopped sidetone ignores the key; started again it sounds.
    sidetone.keyDown(0);
    runTo(42 * kPeriod);
    EXPECT_EQ(played(41 * kPeriod), 0);
    ASSERT_TRUE(sidetone.start(testTiming(), kPitchHz));
    sidetone.keyDown(0);
    runTo(44 * kPeriod);
    EXPECT_EQ(played(42 * kPeriod), tone[0]);
}

// Leaving monitoring (stop) while a tone sounds: the tone ends with the
// 50-frame release of an element from the frame the stop is mixed, never
// cut; a release or element end already under way plays as it would have,
// and a space stays silent. The stop falls between periods of odd lengths.
TEST_F(KeyedSidetoneTest, StoppingWithAToneSoundingEndsItWithTheFiftyFrameRelease) {
    struct Case {
        const char* name;
        std::function<void(KeyedSidetone&)> key;  // at frame 256
        std::int64_t keyUpAt;                     // straight key released here (-1: held)
        std::int64_t stopAt;
        bool straight;
        std::int64_t toneFrames;  // how long the tone sounds from 256, release included
    };
    const auto straight = [](KeyedSidetone& s) { s.keyDown(0); };
    const auto dashHeld = [](KeyedSidetone& s) { s.paddlePressed(PaddleElement::Dash, PaddleInput::Mouse, 0); };
    constexpr std::int64_t on = kPeriod;
    const std::vector<Case> cases{
        {"straight key held", straight, -1, 5000 + 37, true, 5000 + 37 + kRampFrames - on},
        {"straight key's release under way", straight, 3000, 3000 + 20, true, 3000 + kRampFrames - on},
        {"dash in progress", dashHeld, -1, 4321, false, 4321 + kRampFrames - on},
        {"dash within its own release", dashHeld, -1, on + 6000 - 20, false, 6000},
        {"dash's space", dashHeld, -1, on + 6000 + 700, false, 6000},
    };
    std::int64_t naturalStep = 0;
    for (std::size_t i = 1; i < tone.size(); ++i)
        naturalStep = std::max<std::int64_t>(naturalStep, std::abs(tone[i] - tone[i - 1]));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSoundOutput out;
        ASSERT_EQ(out.open(-1), kSoundOk);
        out.setRecordOutput(true);
        out.setPeriodFrames(kPeriod - 13);
        EngineKeyedSidetone keyer(out, [] { return kLevelDb; });
        Recorder rec;
        keyer.setListener(&rec);
        ASSERT_TRUE(keyer.start(testTiming(), kPitchHz));
        // The output's own report of the tone's end names the release's end
        // (the stopped sidetone passes nothing on).
        std::vector<Report> toneEdges;
        QObject::connect(&out, &EngineSoundOutput::keyedToneHeard, [&](bool up, qint64 ns) {
            toneEdges.push_back({up ? "on" : "off", frameOfUs(ns / 1000)});
        });
        const auto runTo = [&](std::int64_t frame) {
            out.advanceFrames(frame - out.clockFrames());
            out.deliverQueued();
        };
        runTo(on);
        c.key(keyer);
        if (c.keyUpAt >= 0) {
            runTo(c.keyUpAt);
            keyer.keyUp(0);
        }
        runTo(c.stopAt);
        keyer.stop();
        runTo(c.stopAt + 3 * kPeriod);
        const std::int64_t end = on + c.toneFrames;
        int wrong = 0;
        for (std::int64_t f = 0; f < out.clockFrames() && wrong < 5; ++f) {
            const std::int16_t want =
                f >= on && f < end ? elementSample(tone.data(), int(f - on), int(c.toneFrames)) : std::int16_t{0};
            if (out.output()[2 * f] != want || out.output()[2 * f + 1] != want) {
                ADD_FAILURE() << "frame " << f << ": " << out.output()[2 * f] << ", expected " << want;
                ++wrong;
            }
        }
        EXPECT_EQ(out.output()[2 * (end - 1)], 0) << "the last tone frame";
        // No step at the end larger than the tone's own from one frame to the next.
        std::int64_t endStep = 0;
        for (std::int64_t f = c.stopAt - kRampFrames; f < end + kPeriod; ++f)
            endStep = std::max<std::int64_t>(endStep, std::abs(out.output()[2 * f] - out.output()[2 * (f - 1)]));
        EXPECT_LE(endStep, naturalStep);
        if (c.straight) {
            EXPECT_EQ(toneEdges, (std::vector<Report>{{"on", on}, {"off", end}}));
            EXPECT_EQ(rec.reports, (std::vector<Report>{{"on", on}}));
        } else {
            EXPECT_TRUE(toneEdges.empty());
            EXPECT_EQ(rec.signs(), "-");
        }
        EXPECT_FALSE(out.keyedReleasePending()) << "the release has been heard";
    }
}

TEST_F(KeyedSidetoneTest, TheKeyedVoiceAddsToPlayedTextWithoutWrapping) {
    auto loud = std::make_shared<SoundBuffer>();
    loud->samples.assign(2 * 4 * kPeriod, 32000);
    ASSERT_EQ(output.write(loud), kSoundOk);
    sidetone.keyDown(0);
    runTo(4 * kPeriod);
    for (int f = 0; f < 4 * kPeriod; ++f) {
        const int sum = std::clamp(32000 + tone[f], -32767, 32767);
        ASSERT_EQ(played(f), sum) << f;
    }
}

}  // namespace
}  // namespace velumi
