// Text typed into the play queue and played by the sequencer through the
// real sound output: what the sound server plays keeps the timing model to
// the millisecond, start silence and word gaps included. Needs a PulseAudio
// server whose default sink can be recorded (. .ci/start-pulseaudio);
// skips when none answers.

#include <gtest/gtest.h>

#include <QTest>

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

}  // namespace
}  // namespace velumi
