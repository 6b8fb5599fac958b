// Text typed into the play queue and played by the sequencer through the
// real sound output: what the sound server plays keeps the timing model to
// the millisecond, start silence and word gaps included. Needs a PulseAudio
// server whose default sink can be recorded (. .ci/start-pulseaudio);
// skips when none answers.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <algorithm>

#include "audio/playback/Sequencer.h"
#include "audio/device/SdlSoundOutput.h"
#include "audio/support/MorseTimingModel.h"
#include "audio/support/SinkCapture.h"
#include "audio/support/TimingChecks.h"
#include "audio/support/ToneEdges.h"

namespace velumi {
namespace {

struct Host : SequencerHost {
    TimingSettings settings;
    NoShortcuts none;
    bool ended = false;
    std::vector<std::string> warnings;
    TimingSettings timing() const override { return settings; }
    const ShortcutLookup& shortcuts() const override { return none; }
    void endOfPlayback() override { ended = true; }
    void warning(const std::string& text) override { warnings.push_back(text); }
    void fatal(const std::string& text) override { warnings.push_back(text); }
};

// Plays "PARIS PARIS" once through the sequencer; what does not match.
std::vector<std::string> playParisOnce() {
    SdlSoundOutput output;
    MorseTable table;
    Host host;
    host.settings.wpm = 25;
    Sequencer sequencer(output, table, host);
    EXPECT_TRUE(sequencer.allocateBuffers());
    sequencer.openOutput(-1);
    if (sequencer.noSoundDevice) return host.warnings;

    testing::SinkCapture capture;
    if (!capture.start()) return {capture.error().toStdString()};
    QTest::qWait(300);  // both streams running
    sequencer.playQueue.append("PARIS PARIS");
    sequencer.playQueue.startSilencePending = true;
    sequencer.startNext();
    if (!QTest::qWaitFor([&] { return host.ended; }, 30000)) return {"playback never ended"};
    QTest::qWait(400);  // the tail reaches the monitor
    const std::vector<std::int16_t> recording = capture.stop();
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_EQ(output.mixStats().startsAfterSilence.load(), 1) << "the sound card waited between characters";
    if (recording.empty()) return {capture.error().toStdString()};
    return testing::timingModelMismatches(testing::detectTones(recording, 800.0),
                                          testing::expectedTones(table, "PARIS PARIS", host.settings));
}

TEST(SequencerEndToEnd, ParisParisAt25WpmThroughTheSoundServer) {
    QString why;
    if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
    std::vector<std::string> mismatches;
    for (int attempt = 1; attempt <= testing::kEndToEndAttempts; ++attempt) {
        mismatches = playParisOnce();
        if (mismatches.empty()) return;
        std::printf("attempt %d:\n%s", attempt, testing::joined(mismatches).c_str());
    }
    ADD_FAILURE() << testing::joined(mismatches);
}

// Stop pressed inside the gap after a character, at 40 wpm, while the next
// character has already been handed to the output: nothing more sounds.
// The Stop is aimed by the output's heard time at 15 ms into the gap after
// the third character; what is recorded must hold exactly three tones.
struct StopOutcome {
    int tones = -1;
    bool stopInsideGap = false;
    std::string problem;
};

StopOutcome stopInAGapOnce() {
    SdlSoundOutput output;
    MorseTable table;
    Host host;
    host.settings.wpm = 40;
    Sequencer sequencer(output, table, host);
    EXPECT_TRUE(sequencer.allocateBuffers());
    sequencer.openOutput(-1);
    if (sequencer.noSoundDevice) return {-1, false, "no sound device"};
    testing::SinkCapture capture;
    if (!capture.start()) return {-1, false, capture.error().toStdString()};
    QTest::qWait(1500);  // both streams running, the output's clock settled

    int tonesStarted = 0;
    qint64 gapStartNs = 0, stopNs = 0, nextStartNs = 0;
    QObject::connect(&output, &SoundOutput::bufferStarted, [&](const SoundBufferPtr& buffer, qint64 heardNs) {
        const auto& s = buffer->samples;
        std::size_t last = s.size();
        while (last > 0 && s[last - 1] == 0) --last;
        if (last == 0) return;  // a silence
        if (++tonesStarted == 4) nextStartNs = heardNs;
        if (tonesStarted != 3) return;
        gapStartNs = heardNs + static_cast<qint64>(last / 2) * 1000000000 / SoundOutput::kSampleRate;
        const qint64 aimNs = gapStartNs + 15000000;
        QTimer::singleShot(static_cast<int>(std::max<qint64>(0, (aimNs - output.clockNs()) / 1000000)),
                           Qt::PreciseTimer, [&] {
                               stopNs = output.clockNs();
                               sequencer.dropUnheard();  // what the Stop button does
                               sequencer.playQueue.clear();
                           });
    });
    sequencer.playQueue.append("TTTTTTTT");
    sequencer.startNext();
    if (!QTest::qWaitFor([&] { return host.ended; }, 30000)) return {-1, false, "playback never ended"};
    QTest::qWait(300);  // the tail reaches the monitor
    const std::vector<std::int16_t> recording = capture.stop();
    StopOutcome outcome;
    outcome.stopInsideGap = stopNs > gapStartNs && (nextStartNs == 0 || stopNs < nextStartNs);
    outcome.tones = static_cast<int>(testing::detectTones(recording, 800.0).size());
    return outcome;
}

TEST(SequencerEndToEnd, StopInsideACharacterGapAt40WpmSoundsNothingMore) {
    QString why;
    if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
    StopOutcome outcome;
    for (int attempt = 1; attempt <= testing::kEndToEndAttempts; ++attempt) {
        outcome = stopInAGapOnce();
        ASSERT_TRUE(outcome.problem.empty()) << outcome.problem;
        // A Stop the machine delivered too late to fall inside the gap says
        // nothing; try again.
        if (!outcome.stopInsideGap) continue;
        EXPECT_EQ(outcome.tones, 3) << "tones recorded after a Stop in the gap after the third";
        return;
    }
    GTEST_SKIP() << "the Stop never fell inside the gap (machine too busy)";
}

}  // namespace
}  // namespace velumi
