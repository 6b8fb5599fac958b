// The sidetone and keyer against the real sound server: key events injected
// as the monitoring panel gives them, the null sink's monitor recorded, the
// tone edges held against the events and the decoded text checked. The
// bounds here are generous (a shared, busy machine); the figures the goals
// are about come from bench/sidetone_latency.sh. Skips without a server.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/device/SdlSoundOutput.h"
#include "audio/support/QtTestApp.h"
#include "audio/support/SinkCapture.h"
#include "monitor/SidetoneMeasure.h"
#include "monitor/device/EngineKeyedSidetone.h"
#include "morse/Timing.h"

namespace velumi {
namespace {

using testing::percentile;

void expectAllWithin(const std::vector<double>& values, double low, double high, const char* what) {
    for (double v : values) EXPECT_TRUE(v >= low && v <= high) << what << " " << v << " outside " << low << ".." << high;
}

class KeyedSidetoneEndToEnd : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        testing::qtTestApp();
        QString why;
        if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
    }
};

// The bounds a run must keep. Paddle elements are generated: exact to the
// edge detector's resolution; straight-key tones follow the key to within a
// period either way. The reported heard times name the recorded edges; after
// the device ran dry the output's clock takes a second or two to follow the
// shift, so they count only in a run without dropouts.
struct SidetoneBounds {
    double lengthFrames;
    bool heldBy(const testing::SidetoneRun& run) const {
        const auto within = [](const std::vector<double>& values, double low, double high) {
            return std::all_of(values.begin(), values.end(), [&](double v) { return v >= low && v <= high; });
        };
        return run.problem.empty() && run.decoded.substr(0, 5) == "PARIS" && within(run.downMs, 0, 40) &&
               within(run.upMs, 0, 40) && percentile(run.downMs, 50) <= 20 &&
               within(run.lengthErrorFrames, -lengthFrames, lengthFrames) &&
               (run.dropouts > 0 || within(run.heardErrorMs, -8, 8));
    }
};

TEST_P(KeyedSidetoneEndToEnd, ToneEdgesFollowTheKeyWithinMillisecondsAndTheTextDecodes) {
    testing::SidetoneKeying keying;
    keying.paddle = GetParam();
    keying.text = "PARIS";
    const SidetoneBounds bounds{keying.paddle ? 3.0 : 400.0};
    // A machine busy with other work disturbs a run in ways the sidetone is
    // not to blame for: the device runs dry for a moment (a dropout, or a
    // tone broken in two), the recorder loses a few frames, or the test
    // thread lets go of a paddle late, so that the keyer rightly repeats the
    // element. Such a run is tried again; a fault of the sidetone fails
    // every try, and the bounds are then checked on the last one.
    testing::SidetoneRun run;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0)
            std::printf("attempt %d was disturbed: %d dropouts%s, decoded \"%s\"%s\n", attempt, run.dropouts,
                        run.dropoutPlaces.c_str(), run.decoded.c_str(),
                        run.problem.empty() ? "" : (", " + run.problem).c_str());
        run = testing::measureSidetone(keying);
        if (run.dropouts == 0 && bounds.heldBy(run)) break;
    }
    ASSERT_TRUE(run.problem.empty()) << run.problem << " (decoded \"" << run.decoded << "\")";
    std::printf("%s: key -> tone p50 %.1f ms max %.1f ms", keying.paddle ? "paddle" : "straight key",
                percentile(run.downMs, 50), percentile(run.downMs, 100));
    if (!run.upMs.empty()) std::printf("; release p50 %.1f ms max %.1f ms", percentile(run.upMs, 50), percentile(run.upMs, 100));
    std::printf("; %d dropouts\n", run.dropouts);

    EXPECT_EQ(run.decoded.substr(0, 5), "PARIS");
    // Never before the event, and well inside the time a player notices.
    expectAllWithin(run.downMs, 0, 40, "key -> first tone frame, ms");
    expectAllWithin(run.upMs, 0, 40, "key-up -> release, ms");
    EXPECT_LE(percentile(run.downMs, 50), 20);
    expectAllWithin(run.lengthErrorFrames, -bounds.lengthFrames, bounds.lengthFrames,
                    keying.paddle ? "element length error, frames" : "tone length error, frames");
    if (run.dropouts == 0) expectAllWithin(run.heardErrorMs, -8, 8, "toneHeard() minus recorded edge, ms");
}

// Leaving monitoring with the key held (the sidetone stopped, its live
// buffering given up, as the mode does) on the real sink: the recorded tone
// ends with its release, no sample-to-sample jump larger than a 50-frame
// release of the tone gives, however the device is reopened after it.
TEST(KeyedSidetoneLeavingEndToEnd, StoppingWithTheKeyHeldEndsTheToneWithoutAStep) {
#if defined(__SANITIZE_THREAD__)
    // The swap under a running callback is the output stress test's (run
    // under ThreadSanitizer too); here the recorder would be forked while
    // threads run, which ThreadSanitizer does not allow.
    GTEST_SKIP() << "parec is forked with threads running";
#endif
    testing::qtTestApp();
    QString why;
    if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
    constexpr int kRamp = 50;
    constexpr double kPitch = 800;
    // A cut lands wherever the tone is: several presses make a cut near a
    // peak, the step a listener hears, all but certain. A run in which the
    // busy machine let the device run dry inside the tone shows steps of
    // its own and is not counted.
    int clean = 0;
    for (int attempt = 0; attempt < 8 && clean < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // The recorder starts before the sidetone: it must not inherit the
        // live buffering's one-period server latency, which the output sets
        // in the environment (the normal one, set at the open, is fine).
        SdlSoundOutput output;
        ASSERT_EQ(output.open(-1), kSoundOk);
        testing::SinkCapture capture;
        ASSERT_TRUE(capture.start()) << capture.error().toStdString();
        EngineKeyedSidetone sidetone(output, [] { return -12; });
        TimingSettings settings;
        ASSERT_TRUE(sidetone.start(PaddleTiming::from(settings), static_cast<int>(kPitch)));
        QTest::qWait(700);  // both streams running
        sidetone.keyDown(0);
        QTest::qWait(250 + 7 * attempt);
        sidetone.stop();
        QTest::qWait(400);  // the device is reopened for played text meanwhile
        const std::vector<std::int16_t> recorded = capture.stop();
        const std::size_t frames = recorded.size() / 2;
        ASSERT_GT(frames, 22050u / 2);

        std::size_t first = 0, last = 0;
        for (std::size_t f = 0; f < frames; ++f) {
            if (std::abs(int{recorded[2 * f]}) > 200) {
                if (first == 0) first = f;
                last = f;
            }
        }
        ASSERT_GT(last, first + 22050 / 10) << "a tone of about 250 ms was recorded";
        const auto largestStep = [&](std::size_t from, std::size_t to) {
            int step = 0;
            for (std::size_t f = from; f < std::min(to, frames); ++f)
                step = std::max(step, std::abs(recorded[2 * f] - recorded[2 * (f - 1)]));
            return step;
        };
        int amplitude = 0;
        for (std::size_t f = first + 1000; f < last - 1000; ++f)
            amplitude = std::max(amplitude, std::abs(int{recorded[2 * f]}));
        // The tone's own largest step, and what a 50-frame release adds to
        // it at most (1/50 of the amplitude), with as much again for the
        // server's mixing.
        const int toneStep = static_cast<int>(std::ceil(2 * amplitude * std::sin(M_PI * kPitch / 22050)));
        const int allowed = toneStep + 2 * amplitude / kRamp + 4;
        const int middleStep = largestStep(first + 1000, last - 1000);
        const int endStep = largestStep(last - 200, last + 400);
        std::printf("attempt %d: amplitude %d, largest step inside the tone %d, at its end %d (allowed %d)\n",
                    attempt, amplitude, middleStep, endStep, allowed);
        if (middleStep > allowed) continue;  // ran dry inside the tone
        ++clean;
        EXPECT_LE(endStep, allowed);
    }
    EXPECT_GT(clean, 0) << "every run was disturbed";
}

INSTANTIATE_TEST_SUITE_P(StraightKeyAndPaddle, KeyedSidetoneEndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Paddle" : "StraightKey"; });

}  // namespace
}  // namespace velumi
