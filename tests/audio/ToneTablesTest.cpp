/*
 * Checks the synthesizer's precomputed tone and noise tables, and the fading and drift steps that
 * change gain and pitch from one character to the next. Expected tone values are computed directly
 * as sines at 22050 frames per second and compared with the table entries. Tests that change
 * `params` call `buildTables` afterwards, because the tables are only filled there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "audio/Impairments.h"
#include "audio/Synthesizer.h"

namespace velumi {
namespace {

// The sample is widened to int before `std::abs`, so -32768 does not overflow.
int peak(const std::int16_t* t, int from, int count) {
    int p = 0;
    for (int n = from; n < from + count; ++n) p = std::max(p, std::abs(int{t[n]}));
    return p;
}

// Magnitude of one frequency in the table (a single DFT bin).
double magnitudeAt(const std::int16_t* t, int from, int count, double hz) {
    // Correlates the samples with a complex exponential at `hz` and averages over `count`. A pure
    // sine of amplitude A at that frequency gives about A/2.
    std::complex<double> sum;
    for (int n = 0; n < count; ++n) sum += double(t[from + n]) * std::polar(1.0, -2 * M_PI * hz * n / 22050.0);
    return std::abs(sum) / count;
}

TEST(ToneTables, LevelSetsThePeak) {
    struct Case {
        int levelDb;
        int expectedPeak;
    } cases[] = {{0, 32767}, {-15, 5827}, {-12, 8231}};
    for (const Case& k : cases) {
        Synthesizer s;
        s.params.levelDb = k.levelDb;
        s.buildTables();
        // Reading from frame 1000 skips the attack ramp. At -12 dB, 32767 × 0.2512 gives the
        // expected 8231.
        EXPECT_NEAR(peak(s.tables.tone(), 1000, 22050), k.expectedPeak, 1) << k.levelDb;
    }
    EXPECT_NEAR(levelFactor(-12), 0.2512, 1e-4);
}

TEST(ToneTables, AttackRampRisesLinearlyOver50Frames) {
    Synthesizer s;
    s.params.levelDb = 0;
    s.params.frequency = 551.25;  // not integral: the table is computed sample by sample
    s.buildTables();
    const std::int16_t* t = s.tables.tone();
    for (int n = 0; n < 50; ++n) {
        const double full = std::round(32767.0 * std::sin(2 * M_PI * n * 551.25 / 22050.0));
        // Frame n carries (n + 1)/50 of the full sine, so frame 49 is at full level and the ramp
        // ends there.
        EXPECT_NEAR(t[n], (n + 1) * full / 50.0, 1.0) << n;
    }
    EXPECT_NEAR(t[60], std::round(32767.0 * std::sin(2 * M_PI * 60 * 551.25 / 22050.0)), 1.0);
}

TEST(ToneTables, IntegralFrequencyRepeatsWithoutDrift) {
    Synthesizer s;
    s.params.frequency = 800;
    s.buildTables();
    const std::int16_t* t = s.tables.tone();
    // 800 Hz repeats every 441 frames; compare the far end with a direct computation.
    for (int n : {1000, 200000, 440999}) {
        // Reducing n × 800 modulo 22050 keeps the sine argument small, so the reference stays
        // exact even at frame 440999. Tables use -12 dB when no level is set.
        const double v = 32767.0 * std::sin(2 * M_PI * std::fmod(n * 800.0, 22050.0) / 22050.0);
        EXPECT_NEAR(t[n], v * levelFactor(-12), 0.51) << n;
    }
}

TEST(ToneTables, HarmonicToneIgnoresThePitch) {
    Synthesizer s;
    s.params.harmonic = true;
    s.params.frequency = 1500;
    s.params.levelDb = 0;
    s.buildTables();
    const std::int16_t* t = s.tables.tone();
    const double f1 = magnitudeAt(t, 100, 22050, 830);
    const double f2 = magnitudeAt(t, 100, 22050, 1660);
    const double f3 = magnitudeAt(t, 100, 22050, 2490);
    // At a 1500 Hz pitch the harmonic tone has nothing at 1500 Hz. Its energy sits at 830, 1660
    // and 2490 Hz, and the check compares the ratio of the first two.
    EXPECT_NEAR(magnitudeAt(t, 100, 22050, 1500), 0.0, 20.0);
    EXPECT_GT(f2, f1);  // the second harmonic is the strongest
    EXPECT_GT(f1, f3 * 0.9);
    EXPECT_NEAR(f1 / f2, 0.214 / 0.557, 0.01);
}

TEST(ToneTables, NoiseAmplitudeAndHoldPeriod) {
    EXPECT_EQ(noiseAmplitudeForSlider(20), 0);
    EXPECT_EQ(noiseAmplitudeForSlider(0), 32768);
    EXPECT_EQ(noiseAmplitudeForSlider(10), 16384);
    // The amplitude falls linearly by 1638.4 per slider step, and the fraction is dropped.
    EXPECT_EQ(noiseAmplitudeForSlider(19), 1638);  // 1638.4
    EXPECT_EQ(noiseHoldPeriodForBand(3), 8);

    for (int band : {1, 2, 4, 8}) {
        Synthesizer s(99);
        s.params.noiseAmplitude = 32768;
        s.params.noiseHoldPeriod = band;
        s.buildTables();
        const std::int16_t* n = s.tables.noise();
        int changes = 0;
        for (int f = 1; f < kNoiseTableFrames; ++f) {
            if (n[f] != n[f - 1]) {
                ++changes;
                // A noise value may change only on frames that are multiples of the hold period.
                EXPECT_EQ(f % band, 0) << "band " << band << " changed at " << f;
            }
            EXPECT_GE(n[f], -16384);
            EXPECT_LE(n[f], 16383);
        }
        // Noise stays within half the amplitude on each side. More than nine tenths of the allowed
        // change points must actually change, so noise is not held longer than the period.
        EXPECT_GT(changes, kNoiseTableFrames / band * 9 / 10) << band;
    }

    Synthesizer quiet;
    quiet.params.noiseAmplitude = 0;
    quiet.buildTables();
    EXPECT_EQ(peak(quiet.tables.noise(), 0, kNoiseTableFrames), 0);
}

TEST(ToneTables, LevelChangeRebuildsOnlyWhenTheFactorChanges) {
    Synthesizer s;
    s.buildTables();
    // The default level is already -12 dB, so only a different factor reports a rebuild.
    EXPECT_FALSE(s.setLevel(-12));
    EXPECT_TRUE(s.setLevel(-9));
}

TEST(Impairments, FadingSequence) {
    Fading f;
    f.depthDb = 10;
    f.speed = 6;
    f.counter = 0;
    // 12 wpm, medium: m = 6, a period of 12 characters.
    const double expected[] = {0, 10.0 / 6, 20.0 / 6, 5, 40.0 / 6, 50.0 / 6, 10, 50.0 / 6, 40.0 / 6, 5, 20.0 / 6, 10.0 / 6, 0};
    for (double a : expected) {
        // The loop never sets `counter`, so these calls step it. The attenuation rises by depth/6
        // per character up to 10 dB, then falls back to 0 over a period of 12.
        EXPECT_NEAR(f.attenuationDb(12), a, 1e-9) << f.counter;
        EXPECT_NEAR(f.characterGain(12), std::pow(10.0, -a / 20), 1e-12);
    }
    Random rng(1);
    for (int i = 0; i < 200; ++i) {
        f.randomisePhase(12, rng);
        // After a random phase, the counter stays in [0, 12).
        EXPECT_GE(f.counter, 0);
        EXPECT_LT(f.counter, 12);
    }
}

TEST(Impairments, DriftClampsAtTheLimitsAndTurns) {
    Drift d;
    d.step = 10;
    d.increment = 10;
    d.fmax = 1300;
    d.fmin = 300;
    long double f = 800;
    // Fifty steps of 10 from 800 reach exactly 1300 Hz, and each step changes the pitch.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(d.driftStep(f));
    EXPECT_EQ(f, 1300);
    EXPECT_FALSE(d.driftStep(f));  // 1310 -> back to 1300, turning down
    EXPECT_EQ(f, 1300);
    EXPECT_EQ(d.increment, -10);
    EXPECT_TRUE(d.driftStep(f));
    EXPECT_EQ(f, 1290);

    f = 305;
    // 305 - 10 = 295 is clamped to 300. This still reports a change from 305, and the increment
    // turns positive.
    EXPECT_TRUE(d.driftStep(f));  // 295 -> 300, turning up
    EXPECT_EQ(f, 300);
    EXPECT_EQ(d.increment, 10);

    d.setStep(25);
    EXPECT_EQ(d.increment, 25);
    d.increment = -25;
    d.setStep(5);
    // `setStep` sets the size of the increment and keeps its sign.
    EXPECT_EQ(d.increment, -5);

    Drift off;
    off.step = 0;
    // A step of 0 never moves the pitch.
    EXPECT_FALSE(off.driftStep(f));
}

TEST(Impairments, StopPutsTheFrequencyBack) {
    Synthesizer s;
    s.setPitch(800);
    s.drift.step = 10;
    s.drift.increment = -10;
    s.drift.driftStep(s.params.frequency);
    // `resetDrift` restores the 800 Hz pitch and a positive increment. It reports true only when
    // it changed something, so a second call returns false.
    EXPECT_TRUE(s.resetDrift());
    EXPECT_EQ(s.params.frequency, 800);
    EXPECT_EQ(s.drift.increment, 10);
    EXPECT_FALSE(s.resetDrift());
}

}  // namespace
}  // namespace velumi
