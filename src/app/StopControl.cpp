#include "app/StopControl.h"

#include <QAction>

#include <utility>

#include "audio/playback/Sequencer.h"
#include "modes/ProgramState.h"
#include "modes/ui/ModeRegistry.h"

namespace velumi {

StopControl::StopControl(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
    loopStandbyTimer.setInterval(kInitialStandbyMs);
    loopStandbyTimer.setSingleShot(true);
    connect(&loopStandbyTimer, &QTimer::timeout, this, &StopControl::onLoopStandbyEnded);
}

void StopControl::chooseStandby(int milliseconds) {
    parts_.continuousReplay.setChecked(milliseconds > 0);
    if (milliseconds > 0)
        loopStandbyTimer.setInterval(milliseconds);
    else
        loopStandbyTimer.stop();
}

bool StopControl::continuousReplay() const { return parts_.continuousReplay.isChecked(); }

void StopControl::startStandby(ModeController& who) {
    standbyOwner_ = &who;
    loopStandbyTimer.start();  // Stop stays on screen during the standby
}

void StopControl::stopPressed() {
    closedPanelOnPress_ = parts_.closeOpenEditingPanel();
    if (!closedPanelOnPress_) stopEverything();
}

void StopControl::stopClicked() {
    // A press that only closed a panel must not turn into a Stop on release.
    if (closedPanelOnPress_) {
        closedPanelOnPress_ = false;
        return;
    }
    if (parts_.closeOpenEditingPanel()) return;
    stopEverything();
}

// No event is processed in here: a completion or a click that ran in the
// middle would find the queue half reset.
void StopControl::stopEverything() {
    ProgramState& state = parts_.state;
    Sequencer& sequencer = parts_.sequencer;

    loopStandbyTimer.stop();
    parts_.showQuitButton();
    parts_.setPlaySourcesEnabled(true);
    state.play.quizPlaying = false;
    state.play.randomRunning = false;
    parts_.modes.forEach([](ModeController& mode) { mode.stop(); });
    sequencer.playQueue.clear();
    sequencer.leadingSilencePlayed = false;

    stopped_ = !sequencer.deviceIdle;
    if (sequencer.deviceIdle) {
        // Nothing sounds (a standby, or no sound card): nothing will report
        // the end, so it is run now.
        sequencer.onBufferDone(nullptr);
        if (!sequencer.noSoundDevice) finishPlayback();
    }
    sequencer.synth.resetDrift();
}

void StopControl::endOfPlayback() {
    const bool wasStopped = std::exchange(stopped_, false);
    if (!wasStopped && parts_.modes.anyOf([](ModeController& mode) { return mode.takeOverEndOfPlayback(); })) return;
    finishPlayback();
}

void StopControl::finishPlayback() {
    parts_.showQuitButton();
    parts_.modes.forEach([](ModeController& mode) { mode.finishPlayback(); });
    parts_.state.play.randomRunning = false;
    parts_.setPlaySourcesEnabled(true);
    parts_.sequencer.playQueue.insideMaskedText = false;
}

void StopControl::onLoopStandbyEnded() {
    loopStandbyTimer.stop();
    if (ModeController* owner = std::exchange(standbyOwner_, nullptr)) owner->replayAgain();
}

}  // namespace velumi
