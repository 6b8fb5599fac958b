// The sidetone and keyer against the real sound server: key events injected
// as the monitoring panel gives them, the null sink's monitor recorded, the
// tone edges held against the events and the decoded text checked. The
// bounds here are generous (a shared, busy machine); the figures the goals
// are about come from bench/sidetone_latency.sh. Skips without a server.

#include <gtest/gtest.h>

#include <cmath>

#include "audio/support/QtTestApp.h"
#include "audio/support/SinkCapture.h"
#include "monitor/SidetoneMeasure.h"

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

TEST_P(KeyedSidetoneEndToEnd, ToneEdgesFollowTheKeyWithinMillisecondsAndTheTextDecodes) {
    testing::SidetoneKeying keying;
    keying.paddle = GetParam();
    keying.text = "PARIS";
    // A run on a machine busy with other builds can hit late periods, and
    // the device then runs dry for a moment: more tries before the bounds
    // count.
    testing::SidetoneRun run;
    for (int attempt = 0; attempt < 3; ++attempt) {
        run = testing::measureSidetone(keying);
        ASSERT_TRUE(run.problem.empty()) << run.problem << " (decoded \"" << run.decoded << "\")";
        // The output's clock can still be settling just after the device
        // opened with its short buffer: that also counts as a late run.
        const bool heardSettled = run.heardErrorMs.empty() ||
                                  (percentile(run.heardErrorMs, 0) >= -8 && percentile(run.heardErrorMs, 100) <= 8);
        // The test thread lets go of a paddle 10 ms after pressing it; held
        // past the element and its space by a late wake-up, the keyer rightly
        // repeats the element, and the text comes out wrong: a late run too.
        const bool pressesOnTime = run.decoded.substr(0, 5) == "PARIS";
        if (run.dropouts == 0 && pressesOnTime && percentile(run.downMs, 100) < 40 &&
            (run.upMs.empty() || percentile(run.upMs, 100) < 40) && heardSettled)
            break;
    }
    std::printf("%s: key -> tone p50 %.1f ms max %.1f ms", keying.paddle ? "paddle" : "straight key",
                percentile(run.downMs, 50), percentile(run.downMs, 100));
    if (!run.upMs.empty()) std::printf("; release p50 %.1f ms max %.1f ms", percentile(run.upMs, 50), percentile(run.upMs, 100));
    std::printf("; %d dropouts\n", run.dropouts);

    EXPECT_EQ(run.decoded.substr(0, 5), "PARIS");
    // Never before the event, and well inside the time a player notices.
    expectAllWithin(run.downMs, 0, 40, "key -> first tone frame, ms");
    expectAllWithin(run.upMs, 0, 40, "key-up -> release, ms");
    EXPECT_LE(percentile(run.downMs, 50), 20);
    // Paddle elements are generated: exact to the edge detector's resolution.
    // Straight-key tones follow the key to within a period either way.
    if (keying.paddle) expectAllWithin(run.lengthErrorFrames, -3, 3, "element length error, frames");
    else expectAllWithin(run.lengthErrorFrames, -400, 400, "tone length error, frames");
    // The reported heard times name the recorded edges; after the device ran
    // dry the output's clock takes a second or two to follow the shift.
    if (run.dropouts == 0) expectAllWithin(run.heardErrorMs, -8, 8, "toneHeard() minus recorded edge, ms");
}

INSTANTIATE_TEST_SUITE_P(StraightKeyAndPaddle, KeyedSidetoneEndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Paddle" : "StraightKey"; });

}  // namespace
}  // namespace velumi
