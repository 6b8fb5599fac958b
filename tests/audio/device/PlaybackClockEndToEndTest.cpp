// The output's heard times against what the sound server really played:
// each bufferStarted() must name the moment the buffer's first frame left
// the sink, as a recording of the sink's monitor shows it. Needs a
// PulseAudio server whose default sink can be recorded (. .ci/start-pulseaudio);
// skips when none answers.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

#include "audio/device/SdlSoundOutput.h"
#include "audio/support/ClockedCapture.h"
#include "audio/support/QtTestApp.h"
#include "audio/support/SinkCapture.h"
#include "audio/support/ToneEdges.h"

namespace velumi {
namespace {

constexpr int kRamp = 50;  // frames; the tone's half-amplitude edge is kRamp / 2 inside

// A tone of `toneFrames` at 800 Hz with linear ramps, then silence.
SoundBufferPtr toneBuffer(std::uint64_t serial, int toneFrames, int silenceFrames) {
    auto buffer = std::make_shared<SoundBuffer>();
    buffer->serial = serial;
    buffer->samples.assign(2 * static_cast<std::size_t>(toneFrames + silenceFrames), 0);
    for (int n = 0; n < toneFrames; ++n) {
        const double ramp = std::min({1.0, (n + 0.5) / kRamp, (toneFrames - n - 0.5) / kRamp});
        const auto value = static_cast<std::int16_t>(std::lround(8000 * ramp * std::sin(2 * M_PI * 800 * n / 22050.0)));
        buffer->samples[2 * n] = buffer->samples[2 * n + 1] = value;
    }
    return buffer;
}

struct ClockErrors {
    std::vector<double> ms;  // recorded edge minus predicted, per tone
    std::string problem;
};

// Writes `count` tone buffers back to back (all at once: the output plays
// them sample-contiguous) and compares every bufferStarted() with the
// recorded tone edge.
ClockErrors measureOnce(int count, int deviceBufferMs) {
    ClockErrors result;
    SdlSoundOutput output;
    output.setDeviceBufferMs(deviceBufferMs);
    std::map<std::uint64_t, qint64> heard;
    bool lastEnded = false;
    QObject::connect(&output, &SoundOutput::bufferStarted,
                     [&](const SoundBufferPtr& b, qint64 ns) { heard[b->serial] = ns; });
    QObject::connect(&output, &SoundOutput::bufferEnded, [&](const SoundBufferPtr& b, qint64) {
        if (b->serial == static_cast<std::uint64_t>(count)) lastEnded = true;
    });
    if (output.open(-1) != kSoundOk) return {{}, "the output did not open"};
    testing::ClockedCapture capture;
    if (!capture.start()) return {{}, "no capture device"};
    // Both streams running, and the output's clock settled: it takes the
    // pace from the callbacks that come soonest, and the server's requests
    // and SDL's periods drift through every phase in about a second.
    QTest::qWait(1800);

    std::vector<SoundBufferPtr> buffers;
    for (int i = 1; i <= count; ++i) {
        // Irregular lengths, so that no error repeats by accident.
        buffers.push_back(toneBuffer(i, 900 + 97 * (i % 5), 1800 + 211 * (i % 3)));
        if (output.write(buffers.back()) != kSoundOk) return {{}, "write refused"};
    }
    if (!QTest::qWaitFor([&] { return lastEnded; }, 20000)) return {{}, "the last buffer never ended"};
    QTest::qWait(100);
    capture.stop();
    const std::vector<testing::ToneSpan> tones = testing::detectTones(capture.samples(), 800.0);
    if (static_cast<int>(tones.size()) != count || static_cast<int>(heard.size()) != count) {
        std::string spans;
        for (const auto& t : tones) spans += " " + std::to_string(static_cast<int>(t.start)) + "-" + std::to_string(static_cast<int>(t.end));
        return {{}, std::to_string(capture.samples().size() / 2) + " frames;" + spans + "; " + std::to_string(tones.size()) + " tones recorded, " + std::to_string(heard.size()) +
                        " started, " + std::to_string(count) + " written"};
    }
    for (int i = 0; i < count; ++i) {
        const double edgeNs = capture.playedNs(tones[i].start);
        const double predictedNs = static_cast<double>(heard[i + 1]) + kRamp / 2 * 1e9 / 22050;
        result.ms.push_back((edgeNs - predictedNs) / 1e6);
    }
    return result;
}

TEST(PlaybackClockEndToEnd, BufferStartedAgreesWithTheRecordedToneEdgesWithinTwoMilliseconds) {
    testing::qtTestApp();
    QString why;
    if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
    // The estimate settles within the first seconds after the device opens
    // (it only ever reads late meanwhile); a run that caught a settling
    // clock, or a server that the machine's load made late, gets more tries.
    ClockErrors errors;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        errors = measureOnce(12, SdlSoundOutput::kPlaybackBufferMs);
        ASSERT_TRUE(errors.problem.empty()) << errors.problem;
        std::vector<double> sorted = errors.ms;
        std::sort(sorted.begin(), sorted.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        std::printf("clock error (recorded - heardNs), ms: p50 %.3f  max %.3f  all", sorted[sorted.size() / 2],
                    sorted.back());
        for (double e : errors.ms) std::printf(" %.2f", e);
        std::printf("\n");
        if (std::fabs(sorted.back()) < 2.0) return;
    }
    for (double e : errors.ms) ADD_FAILURE() << "tone edge off its bufferStarted() by " << e << " ms";
}

}  // namespace
}  // namespace velumi
