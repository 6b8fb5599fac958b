#include "app/StopControl.h"

#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "app/MainWindow.h"
#include "training/ui/TextBoxPanel.h"
#include "training/ui/TextReplay.h"

namespace velumi {

StopControl::StopControl(MainWindow& form) : QObject(&form), form_(form) {
    loopStandbyTimer.setInterval(kInitialStandbyMs);
    loopStandbyTimer.setSingleShot(true);
    connect(&loopStandbyTimer, &QTimer::timeout, this, &StopControl::onLoopStandbyEnded);
}

void StopControl::chooseStandby(int milliseconds) {
    form_.command(QStringLiteral("MenuContinuous"))->setChecked(milliseconds > 0);
    if (milliseconds > 0)
        loopStandbyTimer.setInterval(milliseconds);
    else
        loopStandbyTimer.stop();
}

bool StopControl::continuousReplay() const { return form_.command(QStringLiteral("MenuContinuous"))->isChecked(); }

void StopControl::stopPressed() {
    closedPanelOnPress_ = form_.closeOpenEditingPanel();
    if (!closedPanelOnPress_) stopEverything();
}

void StopControl::stopClicked() {
    // A press that only closed a panel must not turn into a Stop on release.
    if (closedPanelOnPress_) {
        closedPanelOnPress_ = false;
        return;
    }
    if (form_.closeOpenEditingPanel()) return;
    stopEverything();
}

void StopControl::stopEverything() {
    MainState& state = form_.state;
    Sequencer& sequencer = form_.sequencer;
    TextBoxPanel& box = *form_.textBox;

    box.replayTextButton->setEnabled(!box.textEdit->document()->isEmpty());
    loopStandbyTimer.stop();
    box.replayTextButton->setChecked(false);
    form_.showQuitButton();
    box.textEdit->setEnabled(true);
    box.textEdit->setFocus();
    form_.setPlaySourcesEnabled(true);

    state.play.quizPlaying = false;
    state.play.randomRunning = false;
    keepReplayRemainder();
    sequencer.playQueue.clear();
    sequencer.leadingSilencePlayed = false;
    state.play.typedTextPlaying = false;

    stopped_ = !sequencer.deviceIdle;
    if (sequencer.deviceIdle) {
        // Nothing sounds (a standby, or no sound card): nothing will report
        // the end, so it is run now.
        const bool afterReplay = state.play.textReplaying;
        sequencer.onBufferDone(nullptr);
        if (!sequencer.noSoundDevice) textEnd(afterReplay);
    }
    sequencer.synth.resetDrift();
    QCoreApplication::processEvents();
}

// A stopped Replay Text keeps its unplayed rest for "Resume Text".
void StopControl::keepReplayRemainder() {
    MainState& state = form_.state;
    Sequencer& sequencer = form_.sequencer;
    if (!state.play.textReplaying || sequencer.playQueue.empty()) return;
    state.textResumeRemainder = sequencer.playQueue.playQueue;
    if (sequencer.deviceIdle || sequencer.leadingSilencePlayed) {
        // Nothing of the head has sounded yet: it is played again on Resume.
        state.replayHighlightLength = std::max(0, state.replayHighlightLength - 1);
        form_.textReplay->highlightPlayedPart();
    } else {
        state.textResumeRemainder.erase(0, 1);  // the character now sounding finishes
    }
    form_.textBox->replayTextButton->setText(TextReplay::resumeCaption());
}

void StopControl::endOfPlayback() {
    MainState& state = form_.state;
    const bool wasStopped = std::exchange(stopped_, false);
    if (continuousReplay() && state.play.textReplaying && state.textResumeRemainder.empty() && !wasStopped) {
        state.play.textReplaying = false;
        form_.sequencer.playQueue.insideMaskedText = false;
        state.loopReplaysFile = false;
        loopStandbyTimer.start();  // Stop stays on screen during the standby
        return;
    }
    const bool afterReplay = state.play.textReplaying;
    textEnd(afterReplay);
}

void StopControl::textEnd(bool afterReplay) {
    MainState& state = form_.state;
    TextBoxPanel& box = *form_.textBox;
    QPlainTextEdit& edit = *box.textEdit;

    box.replayTextButton->setChecked(false);
    form_.showQuitButton();
    edit.setEnabled(true);
    edit.setReadOnly(false);
    box.replayTextButton->setEnabled(!edit.document()->isEmpty());
    if (!state.textResumeRemainder.empty()) {
        box.replayTextButton->setText(TextReplay::resumeCaption());
        edit.setFocus();
        form_.textReplay->highlightPlayedPart();
    } else {
        box.replayTextButton->setText(TextReplay::replayCaption());
        edit.setFocus();
        if (afterReplay) {
            form_.textReplay->clearHighlight();
            edit.moveCursor(QTextCursor::End);
        }
    }
    state.play.textReplaying = false;
    state.play.typedTextPlaying = false;
    state.play.randomRunning = false;
    form_.setPlaySourcesEnabled(true);
    form_.sequencer.playQueue.insideMaskedText = false;
}

void StopControl::onLoopStandbyEnded() {
    loopStandbyTimer.stop();
    if (form_.state.loopReplaysFile) return;  // the file player restarts the file (not built yet)
    form_.textReplay->replayTextClicked();
}

}  // namespace velumi
