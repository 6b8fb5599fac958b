/*
 * Checks the samples `CharacterRenderer` writes for characters and silences against exact frame
 * counts, using `toneRuns` to split the output into alternating tone and silence runs. Each test
 * builds a `Fixture`, changes its timing or flag fields, and then calls `render`. The output holds
 * two equal samples per frame, so frame n sits at index 2n. At the default timing a dot and an
 * element gap are each 2083 frames, and a dash is 6250 frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/CharacterRenderer.h"
#include "audio/TextRendering.h"
#include "support/ToneRuns.h"

namespace velumi {
namespace {

using ToneRun = test::Run;
using test::toneRuns;

// Members initialise in declaration order, so `synth` exists before `renderer` is built from it.
struct Fixture {
    Synthesizer synth{1234};
    CharacterRenderer renderer{synth};
    TimingSettings timing;
    RenderFlags flags;
    std::vector<std::int16_t> out;

    // Tables are built once here, so any test that changes `synth.params` must call `buildTables`
    // again before rendering.
    Fixture() { synth.buildTables(); }
    // Every render of one fixture writes into the same `out` vector.
    RenderResult render(const char* code, BufferKind kind = BufferKind::Character) {
        return renderer.render(kind, code, timing, flags, out);
    }
};

TEST(CharacterRenderer, LetterAAtTwelveWpm) {
    Fixture f;
    // The final gap and the two extra units merge into one silence run, so `toneRuns` reports four
    // runs with 3 × 2083 frames at the end.
    const RenderResult r = f.render(".-");
    // dot, gap, dash, gap, then 2 more units of trailing silence
    EXPECT_EQ(r.frames, 2083 + 2083 + 6250 + 2083 + 2 * 2083);
    EXPECT_EQ(toneRuns(f.out), (std::vector<ToneRun>{{true, 2083}, {false, 2083}, {true, 6250}, {false, 3 * 2083}}));
}

// Each case renders two dots, giving tone, gap, tone and trailing silence. For example, V = 2
// doubles the default three units to six, while the end of a random group with W = 2 and F = 3
// gives 14 + 3 units.
TEST(CharacterRenderer, TrailingSilenceByMode) {
    struct Case {
        const char* name;
        int charSpacing, wordSpacing, fine;
        bool quiz, lastOfGroup, paddle;
        int calibration;
        int expectedSilenceAfterLastTone;  // frames
    } cases[] = {
        {"default", 1, 1, 0, false, false, false, 1, 3 * 2083},
        {"V = 2", 2, 1, 0, false, false, false, 1, 6 * 2083},
        {"quiz", 1, 1, 0, true, false, false, 1, 3 * 2083},        // gap + 2
        {"quiz V = 3", 3, 1, 0, true, false, false, 1, 3 * 2083},  // quiz ignores V
        {"end of random group", 1, 1, 0, false, true, false, 1, 7 * 2083},
        {"end of group W=2 F=3", 1, 2, 3, false, true, false, 1, (14 + 3) * 2083},
        {"paddle held", 1, 1, 0, false, false, true, 0, 2083},  // keyer gap = unit when k = 0
        {"paddle held k=0.2", 1, 1, 0, false, false, true, 1, 1578},  // 6250 / 3.96
    };
    for (const auto& k : cases) {
        Fixture f;
        f.timing.charSpacing = k.charSpacing;
        f.timing.wordSpacing = k.wordSpacing;
        f.timing.fineWordSpacing = k.fine;
        f.timing.calibrationItem = k.calibration;
        f.flags.quizPlaying = k.quiz;
        f.flags.lastOfRandomGroup = k.lastOfGroup;
        f.flags.paddleHeld = k.paddle;
        f.render("..");
        const auto runs = toneRuns(f.out);
        ASSERT_EQ(runs.size(), 4u) << k.name;
        EXPECT_EQ(runs.back().frames, k.expectedSilenceAfterLastTone) << k.name;
        // The gap between the dots is one unit, except while the paddle is held. Then it is the
        // `keyerGap` from `elementLengths`, which equals a unit when calibration is 0.
        EXPECT_EQ(runs[1].frames, k.paddle ? elementLengths(f.timing).keyerGap : 2083) << k.name;
    }
}

// With weight 5 the dash stays 6250 frames and both gaps stay one unit, but the dot falls from
// 2083 to 1250 frames.
TEST(CharacterRenderer, WeightShortensOnlyTheDot) {
    Fixture f;
    f.timing.weight = 5;
    f.render("-.");
    EXPECT_EQ(toneRuns(f.out), (std::vector<ToneRun>{{true, 6250}, {false, 2083}, {true, 1250}, {false, 3 * 2083}}));
}

TEST(CharacterRenderer, DotHasLinearRiseAndFall) {
    Fixture f;
    // Level 0 dB with rebuilt tables makes the output comparable sample for sample with the tone
    // table.
    f.synth.params.levelDb = 0;
    f.synth.buildTables();
    f.render(".");
    const std::int16_t* tone = f.synth.tables.tone();
    for (int n = 0; n < 50; ++n) {
        // The first 50 frames copy the tone table unchanged, so the rise comes from the table
        // itself and both channels get the same value.
        EXPECT_EQ(f.out[2 * n], tone[n]);
        EXPECT_EQ(f.out[2 * n + 1], tone[n]);
    }
    for (int k = 0; k < 50; ++k) {  // frame 2082 - k gets k/50 of its value
        const int n = 2082 - k;
        EXPECT_EQ(f.out[2 * n], static_cast<std::int16_t>(std::nearbyint(tone[n] * k / 50.0))) << n;
    }
    // The last frame of the dot gets 0/50 of its table value.
    EXPECT_EQ(f.out[2 * 2082], 0);
    // Frames between the two ramps are untouched, as frame 1000 shows.
    EXPECT_EQ(f.out[2 * 1000], tone[1000]);
}

TEST(CharacterRenderer, Silences) {
    struct Case {
        BufferKind kind;
        int leading, startSilence, charSpacing;
        int expectedUnits;
    } cases[] = {
        {BufferKind::Space, 0, 3, 1, 6},          // 7W + F + 3V - 4
        {BufferKind::Space, 0, 3, 2, 9},
        {BufferKind::LeadingSilence, 1, 3, 1, 3},
        {BufferKind::LeadingSilence, 4, 3, 1, 12},
        {BufferKind::StartSilence, 0, 9, 1, 9},
    };
    for (const auto& k : cases) {
        Fixture f;
        f.timing.leadingSpaces = k.leading;
        f.timing.startSilence = k.startSilence;
        f.timing.charSpacing = k.charSpacing;
        const RenderResult r = f.render("", k.kind);
        // Space grows by three units for each step of `charSpacing` (6 at V = 1, 9 at V = 2). A
        // leading silence is three units per leading space (1 gives 3, 4 gives 12). A start
        // silence is `startSilence` units as given.
        EXPECT_EQ(r.frames, k.expectedUnits * 2083);
        EXPECT_EQ(toneRuns(f.out), (std::vector<ToneRun>{{false, k.expectedUnits * 2083}}));
    }
}

TEST(CharacterRenderer, BufferKindSequence) {
    struct Case {
        const char* name;
        int leading, startSilence;
        bool quiz;
        std::string text;
        std::string expected;  // S start, L leading, C character, _ space
    } cases[] = {
        {"start silence once", 0, 3, false, "ab", "SCC"},
        {"no start silence", 0, 0, false, "ab", "CC"},
        {"leading before each", 1, 3, false, "ab", "LCLC"},
        {"space first keeps the start silence", 0, 3, false, " a", "_SC"},
        {"spaces get no leading", 2, 0, false, "a b", "LC_LC"},
        {"quiz has no leading", 1, 3, true, "ab", "SCC"},
    };
    for (const auto& k : cases) {
        TimingSettings t;
        t.leadingSpaces = k.leading;
        t.startSilence = k.startSilence;
        SilenceState state;
        // Each case starts as if sending had just begun, with the start silence still owed.
        state.startSilencePending = true;
        std::string got;
        // Only Character and Space consume a text byte. Leading and start silences are extra
        // buffers placed before the same byte, so `i` does not advance for them.
        for (size_t i = 0; i < k.text.size();) {
            const BufferKind kind = nextBufferKind(static_cast<unsigned char>(k.text[i]), state, t, k.quiz);
            switch (kind) {
                case BufferKind::Character: got += 'C'; ++i; break;
                case BufferKind::Space: got += '_'; ++i; break;
                case BufferKind::LeadingSilence: got += 'L'; break;
                case BufferKind::StartSilence: got += 'S'; break;
            }
        }
        EXPECT_EQ(got, k.expected) << k.name;
    }
}

TEST(CharacterRenderer, WordGapsBetweenTypedWords) {
    // "AB CD": 3 units after the A, 9 between the B and the C.
    Synthesizer synth(1);
    synth.buildTables();
    TimingSettings t;
    // With no start silence the first run is a tone, so the runs alternate tone, silence from
    // index 0. Each character contributes two runs per element.
    t.startSilence = 0;
    const auto runs = toneRuns(renderWholeText(MorseTable(), "AB CD", t, RenderFlags{}, synth));
    // A = .- ; B = -... ; C = -.-. ; D = -..
    ASSERT_EQ(runs.size(), 2u * (2 + 4 + 4 + 3));
    // A has two elements (runs 0 to 3), and B has four (runs 4 to 11), so `runs[11]` is the word
    // gap before C.
    EXPECT_EQ(runs[3].frames, 3 * 2083);   // after A
    EXPECT_EQ(runs[11].frames, 9 * 2083);  // after B, before C
    EXPECT_EQ(runs.back().frames, 3 * 2083);
}

TEST(CharacterRenderer, NoiseStaysInRangeAndFillsSilence) {
    Fixture f;
    f.synth.params.levelDb = 0;
    f.synth.params.noiseAmplitude = noiseAmplitudeForSlider(0);  // loudest
    f.synth.params.noiseHoldPeriod = 1;
    f.synth.buildTables();
    f.flags.noise = true;
    for (int i = 0; i < 20; ++i) {
        f.render("-.-.");
        for (size_t n = 0; n < f.out.size(); n += 2) {
            // With the loudest noise, a sample must never reach -32768, and both channels must
            // stay equal, across twenty renders.
            ASSERT_NE(f.out[n], -32768) << n;
            ASSERT_EQ(f.out[n], f.out[n + 1]);
        }
    }
    // The trailing silence is not silent.
    int nonZero = 0;
    // The last 2000 samples are the final 1000 frames, read on one channel. More than 900 of them
    // must carry noise.
    for (size_t n = f.out.size() - 2000; n < f.out.size(); n += 2) nonZero += f.out[n] != 0;
    EXPECT_GT(nonZero, 900);
}

TEST(CharacterRenderer, SilenceNoiseIsHeldForThePeriodFromTheBufferStart) {
    Fixture f;
    f.synth.params.noiseAmplitude = 30000;
    f.synth.params.noiseHoldPeriod = 8;
    f.synth.buildTables();
    f.flags.noise = true;
    f.render("", BufferKind::Space);
    // With a hold period of 8, a silence buffer may change value only on frames that are multiples
    // of 8 counted from the buffer's first frame.
    for (int frame = 1; frame < 6 * 2083; ++frame) {
        if (frame % 8 != 0) {
            ASSERT_EQ(f.out[2 * frame], f.out[2 * frame - 2]) << frame;
        }
    }
    // In an element gap the first frame is always fresh, whatever its position.
    f.synth.params.noiseHoldPeriod = 2;
    f.render("..");
    const int gapStart = 2083;  // odd: would be held if it were not the first frame of the gap
    int differs = 0;
    for (int i = 0; i < 30; ++i) {
        f.render("..");
        // Frame 2083 is odd, so with period 2 it would copy frame 2082 if the hold ran from the
        // buffer start. Most of the 30 renders must show a new value there instead.
        differs += f.out[2 * gapStart] != f.out[2 * gapStart - 2];
    }
    EXPECT_GT(differs, 25);
}

TEST(CharacterRenderer, FadingAndDriftStepOncePerCharacter) {
    Fixture f;
    f.synth.params.levelDb = 0;
    f.synth.buildTables();
    f.synth.fading.depthDb = 20;
    f.synth.fading.speed = 6;
    f.synth.fading.counter = 6;  // the deepest point at 12 wpm
    f.flags.fading = true;
    f.render(".");
    // An attenuation of 20 dB is a gain of 0.1, so the dot peaks near 3277. Rendering also
    // advances the fading counter from 6 to 7.
    EXPECT_NEAR(test::peakOf(f.out), 32767 * 0.1, 40);
    EXPECT_EQ(f.synth.fading.counter, 7);

    f.flags.fading = false;
    f.flags.drift = true;
    f.synth.drift.step = 10;
    f.synth.drift.increment = 10;
    const RenderResult r = f.render(".");
    EXPECT_TRUE(r.frequencyChanged);
    // One character with step 10 and increment 10 moves the pitch from 800 to 810 Hz and reports
    // the change.
    EXPECT_EQ(f.synth.params.frequency, 810);
    // A silence buffer leaves both the pitch and the changed flag alone.
    EXPECT_FALSE(f.render("", BufferKind::Space).frequencyChanged);  // silences do not drift
    EXPECT_EQ(f.synth.params.frequency, 810);
}

TEST(CharacterRenderer, KeyingScheduleInMilliseconds) {
    Fixture f;
    f.flags.keyingConfigured = true;
    const KeyingSchedule s = f.render("-.-").schedule;
    EXPECT_EQ(s.dashMs(), 283);
    EXPECT_EQ(s.dotMs(), 94);
    EXPECT_EQ(s.unitMs(), 94);
    EXPECT_EQ(s.charGapTimerMs(), 0);
    EXPECT_EQ(s.onMs(0), 283);
    EXPECT_EQ(s.offMs(0), -94);
    EXPECT_EQ(s.onMs(1), 94);
    EXPECT_EQ(s.onMs(2), 283);
    EXPECT_EQ(s.offMs(2), 0);

    // Holding the paddle turns the character-gap timer from 0 to 188 ms, which is twice the 94 ms
    // unit.
    f.flags.paddleHeld = true;
    EXPECT_EQ(f.render("-").schedule.charGapTimerMs(), 188);

    f.flags.keyingConfigured = false;
    const KeyingSchedule none = f.render("-.-").schedule;
    // Without keying configured, every schedule value is zero.
    for (int v : none.values) EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace velumi
