// The mode seam: Stop, the end of playback and the continuous-replay
// standby reach every registered controller, in registration order, and a
// controller that takes the end over stops the chain.

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/StopControl.h"
#include "audio/device/TestSoundOutput.h"
#include "audio/playback/Sequencer.h"
#include "modes/ProgramState.h"
#include "modes/ui/ModeRegistry.h"

namespace velumi {
namespace {

struct QuietHost : SequencerHost {
    TimingSettings timing() const override { return {}; }
    const ShortcutLookup& shortcuts() const override { return none; }
    void warning(const std::string&) override {}
    void fatal(const std::string&) override {}
    struct : ShortcutLookup {
        std::vector<std::string> textsFor(unsigned char) const override { return {}; }
    } none;
};

// Writes each call into a shared log as "<name>.<step>".
class RecordingMode final : public ModeController {
public:
    // takesOver fixes what takeOverEndOfPlayback answers, false by default; the log is held by
    // reference, so every controller writes into the one vector the fixture checks.
    RecordingMode(std::string name, std::vector<std::string>& log, bool takesOver = false)
        : name_(std::move(name)), log_(log), takesOver_(takesOver) {}

    void stop() override { note("stop"); }
    // The question is logged before the answer, so the log shows each controller that was asked,
    // including the one that takes the end over.
    bool takeOverEndOfPlayback() override {
        note("takeOver");
        return takesOver_;
    }
    void finishPlayback() override { note("finish"); }
    void replayAgain() override { note("replayAgain"); }
    void setSourcesEnabled(bool enabled) override { note(enabled ? "enable" : "disable"); }

private:
    // Entries read like "second.takeOver", which lets one vector show the order across all
    // controllers.
    void note(const char* step) { log_.push_back(name_ + "." + step); }
    std::string name_;
    std::vector<std::string>& log_;
    bool takesOver_;
};

class ModeSeamTest : public ::testing::Test {
protected:
    // Registers first, second and third in that order, and only second may take the end over;
    // `second` keeps the controller that add returned so a test can hand it to startStandby. The
    // continuous action is made checkable so chooseStandby can check it.
    void build(bool secondTakesOver) {
        modes.add<RecordingMode>("first", log);
        second = &modes.add<RecordingMode>("second", log, secondTakesOver);
        modes.add<RecordingMode>("third", log);
        continuous.setCheckable(true);
        stop = std::make_unique<StopControl>(
            StopControl::Parts{sequencer, state, modes, continuous, [] { return false; }, [this] { log.push_back("quit shown"); },
                               [this](bool enabled) {
                                   // Forwards enabling or disabling of sources to each registered
                                   // controller in registration order, which produces the
                                   // "first.enable", "second.enable", "third.enable" runs in the
                                   // logs.
                                   modes.forEach([enabled](ModeController& mode) { mode.setSourcesEnabled(enabled); });
                               }},
            nullptr);
    }

    TestSoundOutput output;
    QuietHost host;
    ProgramState state;
    // Declared after output, state and host, which it takes, so they are built before it; stop is
    // declared last and so is destroyed first.
    Sequencer sequencer{output, state.table, host};
    ModeRegistry modes;
    QAction continuous{nullptr};
    std::vector<std::string> log;
    RecordingMode* second = nullptr;
    std::unique_ptr<StopControl> stop;
};

// First answers false and second answers true, so third is never asked, and no finish or enable
// step follows.
TEST_F(ModeSeamTest, EndOfPlaybackAsksInOrderAndATakeOverEndsTheChain) {
    build(/*secondTakesOver=*/true);
    stop->endOfPlayback();
    EXPECT_EQ(log, (std::vector<std::string>{"first.takeOver", "second.takeOver"}));
}

// With no take-over, every controller is asked, the quit entry is logged, then each finishes, then
// each has its sources enabled.
TEST_F(ModeSeamTest, EndOfPlaybackWithoutTakeOverFinishesEveryModeAndEnablesTheSources) {
    build(false);
    stop->endOfPlayback();
    EXPECT_EQ(log, (std::vector<std::string>{"first.takeOver", "second.takeOver", "third.takeOver", "quit shown",
                                             "first.finish", "second.finish", "third.finish", "first.enable",
                                             "second.enable", "third.enable"}));
}

// The sequencer gets its buffers and an open test output before a one-second standby is chosen,
// which checks the continuous action, and the standby is started for second.
TEST_F(ModeSeamTest, StopReachesEveryModeAndTheStandbyReplaysOnlyItsOwner) {
    build(false);
    ASSERT_TRUE(sequencer.allocateBuffers());
    sequencer.openOutput(-1);
    output.deliverQueued();
    stop->chooseStandby(1000);
    EXPECT_TRUE(continuous.isChecked());
    stop->startStandby(*second);
    EXPECT_TRUE(stop->loopStandbyTimer.isActive());

    log.clear();
    stop->stopClicked();  // nothing sounds: Stop runs the end steps itself
    EXPECT_FALSE(stop->loopStandbyTimer.isActive());
    // Stop's own steps come first, then the end steps with no "takeOver" entries: Stop does not
    // ask whether a controller takes the end over.
    EXPECT_EQ(log, (std::vector<std::string>{"quit shown", "first.enable", "second.enable", "third.enable",
                                             "first.stop", "second.stop", "third.stop", "quit shown", "first.finish",
                                             "second.finish", "third.finish", "first.enable", "second.enable",
                                             "third.enable"}));

    log.clear();
    // A 1 ms standby fires almost at once; QTRY_VERIFY runs the event loop until something is
    // logged, and only second, the controller the standby was started for, replays.
    stop->chooseStandby(1);
    stop->startStandby(*second);
    QTRY_VERIFY(!log.empty());
    EXPECT_EQ(log, std::vector<std::string>{"second.replayAgain"});
}

}  // namespace
}  // namespace velumi
