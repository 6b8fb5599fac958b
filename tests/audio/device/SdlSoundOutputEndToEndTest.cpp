// The real output against a real sound server: what reaches the server must
// keep the timing model to the millisecond, with no gap between characters
// written in a chain on bufferDone. Needs a PulseAudio server whose default
// sink can be recorded (. .ci/start-pulseaudio); skips when none answers.

// Before any Qt header: KeyingSchedule has a member named like Qt's `slots`
// keyword macro.
#include "audio/support/ChainPlayer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>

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
    // Plays `text` once and returns what does not match the model.
    std::vector<std::string> playOnce(const std::string& text, const TimingSettings& timing) {
        Synthesizer synth;  // 800 Hz, -12 dB
        synth.buildTables();
        SdlSoundOutput output;
        if (output.open(-1) != kSoundOk) return {"the output did not open"};
        SinkCapture capture;
        if (!capture.start()) return {capture.error().toStdString()};
        QTest::qWait(300);  // both streams running

        ChainPlayer player(output, text, timing, synth);
        if (!player.start()) return {"error " + std::to_string(player.error())};
        const int waitMs = std::max(30000, static_cast<int>(text.size()) * 500);  // 5 wpm would still fit
        if (!QTest::qWaitFor([&] { return player.finished(); }, waitMs)) return {"the chain never finished"};
        QTest::qWait(300);  // the tail reaches the monitor
        const std::vector<std::int16_t> recording = capture.stop();
        // The output itself must never have run dry, in any attempt.
        EXPECT_EQ(player.error(), 0);
        EXPECT_EQ(output.mixStats().startsAfterSilence.load(), 1) << "the chain let the output run dry";
        if (recording.empty()) return {capture.error().toStdString()};
        return testing::timingModelMismatches(testing::detectTones(recording, 800.0),
                                              testing::expectedTones(MorseTable(), text, timing));
    }

    // Plays `text` in a chain on bufferDone through the real output, records
    // what the server plays, and holds every tone, every silence and the
    // whole span against the timing model.
    void playAndCheck(const std::string& text, int wpm) {
        TimingSettings timing;
        timing.wpm = wpm;
        std::vector<std::string> mismatches;
        for (int attempt = 1; attempt <= testing::kEndToEndAttempts; ++attempt) {
            mismatches = playOnce(text, timing);
            if (mismatches.empty()) return;
            std::printf("attempt %d:\n%s", attempt, testing::joined(mismatches).c_str());
        }
        ADD_FAILURE() << testing::joined(mismatches);
    }
};

TEST_F(SdlSoundOutputEndToEnd, ParisParisAt25WpmKeepsTheTimingModelWithoutGaps) { playAndCheck("PARIS PARIS", 25); }

// Every buffer here is shorter than the lead, so each is reported as soon as
// it starts and the next is written while it plays.
TEST_F(SdlSoundOutputEndToEnd, CharactersShorterThanTheLeadFollowEachOtherWithoutGaps) {
    playAndCheck("EEEEEEEE", 70);
}

// Ordinary-priority busy loops, one per core, for as long as it lives.
class CpuLoad {
public:
    CpuLoad() {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto* loop = new QProcess;
            loop->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            loops_.emplace_back(loop);
        }
    }
    ~CpuLoad() {
        for (auto& loop : loops_) {
            loop->kill();
            loop->waitForFinished(2000);
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> loops_;
};

// Every core busy with ordinary work while text plays: no hole, no shifted
// element. The text is cut to about 14 s here (VELUMI_LOAD_TEXT_REPEATS sets
// the number of "PARIS " for longer runs, as bench/sound_under_load.sh does).
TEST_F(SdlSoundOutputEndToEnd, TextUnderABusyLoopOnEveryCorePlaysWithoutAHole) {
    const int repeats = qEnvironmentVariableIntValue("VELUMI_LOAD_TEXT_REPEATS") > 0
                            ? qEnvironmentVariableIntValue("VELUMI_LOAD_TEXT_REPEATS")
                            : 6;
    std::string text;
    for (int i = 0; i < repeats; ++i) text += "PARIS ";
    TimingSettings timing;
    timing.wpm = 25;
    CpuLoad load;
    QTest::qWait(200);
    // A second attempt only: on a machine that others load as well a rare
    // hole remains (see bench/sound_under_load.sh for the rate); a
    // systematic one fails both. The bench (a text length set) counts every
    // run.
    const int attempts = qEnvironmentVariableIsSet("VELUMI_LOAD_TEXT_REPEATS") ? 1 : 2;
    std::vector<std::string> mismatches;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        mismatches = playOnce(text, timing);
        if (mismatches.empty()) return;
        std::printf("attempt %d:\n%s", attempt, testing::joined(mismatches).c_str());
    }
    ADD_FAILURE() << testing::joined(mismatches);
}

}  // namespace
}  // namespace velumi
