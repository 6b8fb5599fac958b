// Keying against what the listener hears: "PARIS PARIS" at 40 wpm played by
// the sequencer through the real sound output, each character keyed on RTS
// of a recording line backend from the output's report of when its first
// frame is heard, as the window and velumi-cli key do. The sink's monitor is
// recorded and timed on CLOCK_MONOTONIC; every key edge is held against its
// tone edge. Needs a PulseAudio server whose default sink can be recorded
// (. .ci/start-pulseaudio); skips when none answers.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/device/SdlSoundOutput.h"
#include "audio/playback/Sequencer.h"
#include "audio/support/ClockedCapture.h"
#include "audio/support/MorseTimingModel.h"
#include "audio/support/SinkCapture.h"
#include "audio/support/TimingChecks.h"
#include "audio/support/ToneEdges.h"
#include "transmit/HeardKeyingQueue.h"
#include "transmit/KeyingThread.h"
#include "transmit/MonotonicClock.h"
#include "transmit/RecordingLineBackend.h"
#include "transmit/TransmitKeying.h"

namespace velumi {
namespace {

constexpr double kNsPerFrame = 1e9 / SoundOutput::kSampleRate;
constexpr double kHalfRampFrames = kRampFrames / 2.0;  // the half-amplitude edge lies this far inside

struct Host : SequencerHost {
    TimingSettings settings;
    NoShortcuts none;
    HeardKeyingQueue heard;
    bool ended = false;
    std::vector<std::string> warnings;
    TimingSettings timing() const override { return settings; }
    RenderFlags renderFlags() const override {
        RenderFlags flags;
        flags.keyingConfigured = true;
        return flags;
    }
    const ShortcutLookup& shortcuts() const override { return none; }
    void keyedBufferWritten(const KeyingSchedule& schedule, const SoundBuffer& buffer) override {
        heard.written(&buffer, schedule, elementLengths(settings));
    }
    void endOfPlayback() override { ended = true; }
    void warning(const std::string& text) override { warnings.push_back(text); }
    void fatal(const std::string& text) override { warnings.push_back(text); }
};

struct Comparison {
    std::vector<std::string> mismatches;  // empty when every edge matches
    std::string problem;                  // the run itself went wrong
};

Comparison keyParisParisOnce() {
    const std::string text = "PARIS PARIS";
    RecordingLineBackend lines{LineSet{OutputLine::Rts}};
    KeyingThread thread(lines);
    TransmitKeying keying(thread);
    TransmitSettings transmit;
    transmit.lines.cw = LineSet{OutputLine::Rts};
    keying.configure(transmit);

    SdlSoundOutput output;
    MorseTable table;
    Host host;
    host.settings.wpm = 40;
    Sequencer sequencer(output, table, host);
    if (!sequencer.allocateBuffers()) return {{}, "no sound buffers"};
    sequencer.openOutput(-1);
    if (sequencer.noSoundDevice) return {{}, "no sound device"};
    // What the window does with the output's report (TransmitMode).
    QObject::connect(&output, &SoundOutput::bufferStarted, [&](const SoundBufferPtr& buffer, qint64 heardNs) {
        if (auto character = host.heard.started(buffer.get()))
            keying.keyCharacter(character->schedule, heardNs - output.clockNs() + monotonicNowNs(),
                                character->lengths);
    });

    testing::ClockedCapture capture;
    if (!capture.start()) return {{}, "no capture device"};
    QTest::qWait(1800);  // both streams running, the output's clock settled
    sequencer.playQueue.append(text);
    sequencer.playQueue.startSilencePending = true;
    sequencer.startNext();
    if (!QTest::qWaitFor([&] { return host.ended; }, 30000)) return {{}, "playback never ended"};
    keying.releaseAtPlayEnd();
    QTest::qWait(300);  // the tail reaches the monitor
    capture.stop();
    if (!host.warnings.empty()) return {host.warnings, {}};  // e.g. a server slow to answer: tried again

    const std::vector<testing::ExpectedTone> expected = testing::expectedTones(table, text, host.settings);
    const std::vector<testing::ToneSpan> tones = testing::detectTones(capture.samples(), 800.0);
    std::vector<RecordedEdge> edges;
    for (const RecordedEdge& edge : lines.edges())
        if (edge.line == OutputLine::Rts) edges.push_back(edge);
    Comparison result;
    // A recording the server made late is no fault of the keying; it is tried again.
    result.mismatches = testing::timingModelMismatches(tones, expected);
    if (!result.mismatches.empty()) return result;
    if (edges.size() != 2 * expected.size())
        return {{std::to_string(edges.size()) + " RTS edges, " + std::to_string(2 * expected.size()) + " expected"},
                {}};

    std::vector<double> offsetsMs;
    double worstElementMs = 0, worstGapMs = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const RecordedEdge& down = edges[2 * i];
        const RecordedEdge& up = edges[2 * i + 1];
        if (!down.keyed || up.keyed) return {{"RTS edges do not alternate at tone " + std::to_string(i)}, {}};
        const double toneStartNs = capture.playedNs(tones[i].start - kHalfRampFrames);
        const double toneEndNs = capture.playedNs(tones[i].end + kHalfRampFrames);
        offsetsMs.push_back((static_cast<double>(down.atNs) - toneStartNs) / 1e6);
        offsetsMs.push_back((static_cast<double>(up.atNs) - toneEndNs) / 1e6);

        const double elementErrorMs =
            (static_cast<double>(up.atNs - down.atNs) - expected[i].toneFrames * kNsPerFrame) / 1e6;
        worstElementMs = std::max(worstElementMs, std::fabs(elementErrorMs));
        if (std::fabs(elementErrorMs) > 1.0)
            result.mismatches.push_back("key element " + std::to_string(i) + " off by " + std::to_string(elementErrorMs) +
                                        " ms");
        if (i + 1 < expected.size()) {
            const double gapErrorMs =
                (static_cast<double>(edges[2 * i + 2].atNs - up.atNs) - expected[i].silenceAfterFrames * kNsPerFrame) /
                1e6;
            worstGapMs = std::max(worstGapMs, std::fabs(gapErrorMs));
            if (std::fabs(gapErrorMs) > 1.0)
                result.mismatches.push_back("key gap after element " + std::to_string(i) + " off by " +
                                            std::to_string(gapErrorMs) + " ms");
        }
    }
    const auto [lowest, highest] = std::minmax_element(offsetsMs.begin(), offsetsMs.end());
    std::printf("key vs tone: worst element %.3f ms, worst gap %.3f ms, offset %.3f .. %.3f ms (spread %.3f ms)\n",
                worstElementMs, worstGapMs, *lowest, *highest, *highest - *lowest);
    if (*highest - *lowest > 2.0)
        result.mismatches.push_back("the offset between key and tone edges varies by " +
                                    std::to_string(*highest - *lowest) + " ms");
    return result;
}

TEST(KeyingEndToEnd, ParisParisAt40WpmKeysEveryElementAndGapWithTheToneHeard) {
    QString why;
    if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
    Comparison outcome;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        outcome = keyParisParisOnce();
        ASSERT_TRUE(outcome.problem.empty()) << outcome.problem;
        if (outcome.mismatches.empty()) return;
        std::printf("attempt %d:\n%s", attempt, testing::joined(outcome.mismatches).c_str());
    }
    ADD_FAILURE() << testing::joined(outcome.mismatches);
}

}  // namespace
}  // namespace velumi
