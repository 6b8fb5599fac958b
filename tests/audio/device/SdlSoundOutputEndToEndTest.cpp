// The real output against a real sound server: what reaches the server must
// keep the timing model to the millisecond, with no gap between characters
// written in a chain on bufferDone. Needs a PulseAudio server whose default
// sink can be recorded (. .ci/start-pulseaudio); skips when none answers.

// Before any Qt header: KeyingSchedule has a member named like Qt's `slots`
// keyword macro.
#include "audio/support/ChainPlayer.h"

#include <gtest/gtest.h>

#include <QTest>

#include "audio/ToneTables.h"
#include "audio/device/SdlSoundOutput.h"
#include "audio/support/MorseTimingModel.h"
#include "audio/support/QtTestApp.h"
#include "audio/support/SinkCapture.h"
#include "audio/support/TimingChecks.h"
#include "audio/support/ToneEdges.h"

namespace velumi {
namespace {

using testing::ChainPlayer;
using testing::SinkCapture;

class SdlSoundOutputEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        testing::qtTestApp();
        QString why;
        if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
    }

    // Plays `text` in a chain on bufferDone through the real output, records
    // what the server plays, and holds every tone, every silence and the
    // whole span against the timing model.
    void playAndCheck(const std::string& text, int wpm) {
        TimingSettings timing;
        timing.wpm = wpm;
        Synthesizer synth;  // 800 Hz, -12 dB
        synth.buildTables();

        SdlSoundOutput output;
        ASSERT_EQ(output.open(-1), kSoundOk);
        SinkCapture capture;
        ASSERT_TRUE(capture.start()) << capture.error().toStdString();
        QTest::qWait(300);  // both streams running

        ChainPlayer player(output, text, timing, synth);
        ASSERT_TRUE(player.start()) << "error " << player.error();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.finished(); }, 30000));
        EXPECT_EQ(player.error(), 0);
        QTest::qWait(300);  // the tail reaches the monitor
        const std::vector<std::int16_t> recording = capture.stop();
        ASSERT_FALSE(recording.empty()) << capture.error().toStdString();
        EXPECT_EQ(output.mixStats().startsAfterSilence.load(), 1) << "the chain let the output run dry";

        const auto tones = testing::detectTones(recording, 800.0);
        const auto expected = testing::expectedTones(MorseTable(), text, timing);
        testing::expectTimingModel(tones, expected);
    }

};

TEST_F(SdlSoundOutputEndToEnd, ParisParisAt25WpmKeepsTheTimingModelWithoutGaps) { playAndCheck("PARIS PARIS", 25); }

// Every buffer here is shorter than the lead, so each is reported as soon as
// it starts and the next is written while it plays.
TEST_F(SdlSoundOutputEndToEnd, CharactersShorterThanTheLeadFollowEachOtherWithoutGaps) {
    playAndCheck("EEEEEEEE", 70);
}

}  // namespace
}  // namespace velumi
