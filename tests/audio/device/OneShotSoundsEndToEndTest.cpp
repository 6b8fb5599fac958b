// The program's short sounds through the real output and a real sound
// server: the success jingle is heard whole, and a stop silences it at once.
// Skips without a server (. .ci/start-pulseaudio).

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/device/SdlSoundOutput.h"
#include "audio/playback/OneShotSounds.h"
#include "audio/support/QtTestApp.h"
#include "audio/support/SinkCapture.h"

namespace velumi {
namespace {

constexpr int kWindowFrames = 220;  // 10 ms

// Stretches of the recording louder than `threshold` (RMS of 10 ms windows),
// gaps under 50 ms bridged; lengths in ms.
std::vector<double> loudStretchesMs(const std::vector<std::int16_t>& stereo, double threshold) {
    std::vector<double> stretches;
    int run = 0, quiet = 0;
    const std::size_t windows = stereo.size() / 2 / kWindowFrames;
    for (std::size_t w = 0; w <= windows; ++w) {
        double sum = 0;
        if (w < windows)
            for (int i = 0; i < kWindowFrames; ++i) {
                const double v = stereo[2 * (w * kWindowFrames + static_cast<std::size_t>(i))];
                sum += v * v;
            }
        const bool loud = w < windows && std::sqrt(sum / kWindowFrames) > threshold;
        if (loud) {
            run += quiet + 1;
            quiet = 0;
        } else if (run > 0 && ++quiet > 5) {
            stretches.push_back(run * 10.0);
            run = 0;
            quiet = 0;
        }
    }
    if (run > 0) stretches.push_back(run * 10.0);
    return stretches;
}

TEST(OneShotSoundsEndToEnd, SuccessJingleIsHeardWholeAndAStopSilencesIt) {
    testing::qtTestApp();
    QString why;
    if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
    SdlSoundOutput output;
    ASSERT_EQ(output.open(-1), kSoundOk);
    OneShotSounds sounds(output);  // no sound folders: the program's own jingle
    testing::SinkCapture capture;
    ASSERT_TRUE(capture.start()) << capture.error().toStdString();
    QTest::qWait(300);  // both streams running

    sounds.playSuccess();
    EXPECT_TRUE(sounds.sounding());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sounds.sounding(); }, 3000)) << "the jingle ends by itself";
    QTest::qWait(400);
    sounds.playSuccess();
    QTest::qWait(150);
    sounds.stop();
    EXPECT_FALSE(sounds.sounding());
    QTest::qWait(700);
    const std::vector<std::int16_t> recording = capture.stop();

    const double jingleMs = successJingle().frames() * 1000.0 / 22050;
    const std::vector<double> stretches = loudStretchesMs(recording, 400);
    ASSERT_EQ(stretches.size(), 2u) << "the whole jingle, then the stopped one";
    std::printf("jingle %.0f ms heard for %.0f ms; stopped after 150 ms, heard for %.0f ms\n", jingleMs,
                stretches[0], stretches[1]);
    EXPECT_NEAR(stretches[0], jingleMs, 60);
    // Stopped 150 ms after it was asked for: the output's latency and a
    // busy machine's late timers on top, far from its full length.
    EXPECT_GE(stretches[1], 60);
    EXPECT_LE(stretches[1], 320);
}

}  // namespace
}  // namespace velumi
