/*
 * Runs the Stop button and the end of playback for the main form. stopEverything resets the text
 * box and play flags, keeps an interrupted Replay Text's rest and empties the queue. With
 * Continuous checked, a Replay Text that ends by itself starts the single-shot TimerBoucle, whose
 * timeout replays the text again.
 */
#include "audio/StopControl.h"

#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "app/TForm1.h"
#include "training/TextBoxPanel.h"
#include "training/TextReplay.h"

namespace velumi {

StopControl::StopControl(TForm1& form) : QObject(&form), form_(form) {
    TimerBoucle.setInterval(kInitialStandbyMs);
    TimerBoucle.setSingleShot(true);
    connect(&TimerBoucle, &QTimer::timeout, this, &StopControl::TimerBoucleTimer);
}

// Zero or less turns Continuous off and cancels a waiting standby; a positive value sets the
// standby's length.
void StopControl::chooseStandby(int milliseconds) {
    form_.command(QStringLiteral("MenuContinuous"))->setChecked(milliseconds > 0);
    if (milliseconds > 0)
        TimerBoucle.setInterval(milliseconds);
    else
        TimerBoucle.stop();
}

bool StopControl::continuousReplay() const { return form_.command(QStringLiteral("MenuContinuous"))->isChecked(); }

// The press closes an open editing panel if there is one and otherwise stops at once; the flag
// tells the click on release which happened.
void StopControl::ButtonStopMouseDown() {
    closedPanelOnPress_ = form_.closeOpenEditingPanel();
    if (!closedPanelOnPress_) stopEverything();
}

void StopControl::ButtonStopClick() {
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

    box.ButtonReplayText->setEnabled(!box.Editcaractere->document()->isEmpty());
    TimerBoucle.stop();
    box.ButtonReplayText->setChecked(false);
    form_.showQuitButton();
    box.Editcaractere->setEnabled(true);
    box.Editcaractere->setFocus();
    form_.setPlaySourcesEnabled(true);

    state.play.playquiz = false;
    state.play.randomRunning = false;
    // Must run before the queue is cleared, because it copies the unplayed rest from the queue.
    keepReplayRemainder();
    sequencer.playQueue.clear();
    sequencer.leadingSilencePlayed = false;
    state.play.PlayText = false;

    // A busy device still reports its end through EndOfPlayback; stopped_ keeps that call from
    // starting a continuous standby.
    stopped_ = !sequencer.deviceIdle;
    if (sequencer.deviceIdle) {
        // Nothing sounds (a standby, or no sound card): nothing will report
        // the end, so it is run now.
        const bool afterReplay = state.play.replaytext;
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
    if (!state.play.replaytext || sequencer.playQueue.empty()) return;
    state.textResumeRemainder = sequencer.playQueue.playQueue;
    // Example: Stop while 'A' of a remaining 'ABC' sounds keeps 'BC'. If only the leading silence
    // before 'A' had played, 'ABC' is kept and the highlight steps back one.
    if (sequencer.deviceIdle || sequencer.leadingSilencePlayed) {
        // Nothing of the head has sounded yet: it is played again on Resume.
        state.replayHighlightLength = std::max(0, state.replayHighlightLength - 1);
        form_.textReplay->highlightPlayedPart();
    } else {
        state.textResumeRemainder.erase(0, 1);  // the character now sounding finishes
    }
    form_.textBox->ButtonReplayText->setText(TextReplay::resumeCaption());
}

void StopControl::EndOfPlayback() {
    MainState& state = form_.state;
    const bool wasStopped = std::exchange(stopped_, false);
    // The loop restarts only after a Replay Text that ended by itself with nothing left to resume;
    // otherwise textEnd runs.
    if (continuousReplay() && state.play.replaytext && state.textResumeRemainder.empty() && !wasStopped) {
        state.play.replaytext = false;
        form_.sequencer.playQueue.insideMaskedText = false;
        state.loopReplaysFile = false;
        TimerBoucle.start();  // Stop stays on screen during the standby
        return;
    }
    const bool afterReplay = state.play.replaytext;
    textEnd(afterReplay);
}

void StopControl::textEnd(bool afterReplay) {
    MainState& state = form_.state;
    TextBoxPanel& box = *form_.textBox;
    QPlainTextEdit& edit = *box.Editcaractere;

    box.ButtonReplayText->setChecked(false);
    form_.showQuitButton();
    edit.setEnabled(true);
    edit.setReadOnly(false);
    box.ButtonReplayText->setEnabled(!edit.document()->isEmpty());
    // A remainder left by a stop turns the button into Resume and highlights what played.
    // Otherwise it reads Replay, and after a replay the highlight is cleared and the cursor moved
    // to the end.
    if (!state.textResumeRemainder.empty()) {
        box.ButtonReplayText->setText(TextReplay::resumeCaption());
        edit.setFocus();
        form_.textReplay->highlightPlayedPart();
    } else {
        box.ButtonReplayText->setText(TextReplay::replayCaption());
        edit.setFocus();
        if (afterReplay) {
            form_.textReplay->clearHighlight();
            edit.moveCursor(QTextCursor::End);
        }
    }
    state.play.replaytext = false;
    state.play.PlayText = false;
    state.play.randomRunning = false;
    form_.setPlaySourcesEnabled(true);
    form_.sequencer.playQueue.insideMaskedText = false;
}

void StopControl::TimerBoucleTimer() {
    TimerBoucle.stop();
    if (form_.state.loopReplaysFile) return;  // the file player restarts the file (not built yet)
    form_.textReplay->ButtonReplayTextClick();
}

}  // namespace velumi
