/*
 * Implements the text box as a ModeController by wiring a TextBoxPanel to a TextReplay (whole-box
 * replay and message buttons) and a TextTyping (per-key playback). Both share ProgramState's play
 * flags, textResumeRemainder and replayHighlightLength with the sequencer's play queue. stop()
 * saves the unplayed rest of an interrupted replay. takeOverEndOfPlayback() either hands a
 * finished continuous replay to the standby or lets finishPlayback() restore the widgets and
 * captions.
 */
#include "training/textbox/ui/TextBoxMode.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

#include "audio/playback/Sequencer.h"
#include "modes/ProgramState.h"
#include "modes/ui/MainMenu.h"
#include "training/textbox/ui/TextBoxPanel.h"
#include "training/textbox/ui/TextReplay.h"
#include "training/textbox/ui/TextTyping.h"

namespace velumi {

// The panel is parented to services.textBoxParent, and the replay object to the panel, so it goes
// away with it.
TextBoxMode::TextBoxMode(ModeServices& services)
    : services_(services), panel_(new TextBoxPanel(&services.textBoxParent)) {
    TextReplay::Hooks hooks;
    hooks.continuousReplay = services.continuousReplay;
    hooks.lockPlaySources = services.lockPlaySources;
    hooks.showStopButton = services.showStopButton;
    replay_ = new TextReplay(*panel_, services.sequencer, services.state, std::move(hooks), panel_);
    QObject::connect(panel_->clearTextButton, &QToolButton::clicked, replay_, &TextReplay::clearText);
    // Button index i is zero-based, while playMessage() expects 1..6, so button 0 plays message 1.
    for (int i = 0; i < TextBoxPanel::kMessageCount; ++i)
        QObject::connect(panel_->messageButtons[static_cast<std::size_t>(i)], &QPushButton::clicked, replay_,
                         [this, i] { replay_->playMessage(i + 1); });
    // The lambda captures the menu action by reference, so the action must outlive the typing
    // object.
    QAction& delayedPlay = services.menus.command(Command::DelayedPlay);
    typing_ = new TextTyping({services.sequencer, services.state.table, services.state.shortcuts, services.state.play,
                              *panel_->textEdit, *panel_->replayTextButton},
                             [&delayedPlay] { return delayedPlay.isChecked(); });
    ProgramState& state = services.state;
    // Typed characters start through beginPlayback, as Replay Text does, so both paths wait the
    // same way before sounding.
    typing_->setPlaybackGate([&state](std::function<void()> start) { state.beginPlayback(std::move(start)); });
}

QPlainTextEdit& TextBoxMode::box() const { return *panel_->textEdit; }

QAbstractButton& TextBoxMode::replayButton() const { return *panel_->replayTextButton; }

// Only the message buttons are switched; the box and Replay Text keep their state.
void TextBoxMode::setSourcesEnabled(bool enabled) {
    for (QPushButton* button : panel_->messageButtons) button->setEnabled(enabled);
}

void TextBoxMode::characterStarting() { replay_->advanceHighlight(); }

// Replay Text is re-enabled only if the box holds text. keepReplayRemainder() runs while
// state.play.textReplaying and the queue still describe the interrupted replay.
void TextBoxMode::stop() {
    QPushButton& replayText = *panel_->replayTextButton;
    replayText.setEnabled(!box().document()->isEmpty());
    replayText.setChecked(false);
    box().setEnabled(true);
    box().setFocus();
    keepReplayRemainder();
    services_.state.play.typedTextPlaying = false;
}

// A stopped Replay Text keeps its unplayed rest for "Resume Text".
void TextBoxMode::keepReplayRemainder() {
    ProgramState& state = services_.state;
    Sequencer& sequencer = services_.sequencer;
    // There is nothing to resume when no replay ran or the queue is already empty.
    if (!state.play.textReplaying || sequencer.playQueue.empty()) return;
    state.textResumeRemainder = sequencer.playQueue.playQueue;
    // If the head character has not sounded, the highlight steps back one (never below 0) and the
    // character stays in the remainder. Otherwise it is dropped: remainder "ABC" becomes "BC", and
    // the highlight already covers A.
    if (sequencer.deviceIdle || sequencer.leadingSilencePlayed) {
        // Nothing of the head has sounded yet: it is played again on Resume.
        state.replayHighlightLength = std::max(0, state.replayHighlightLength - 1);
        replay_->highlightPlayedPart();
    } else {
        state.textResumeRemainder.erase(0, 1);  // the character now sounding finishes
    }
    panel_->replayTextButton->setText(TextReplay::resumeCaption());
}

// Continuous replay: the box plays again after the standby, Stop stays on
// screen meanwhile.
bool TextBoxMode::takeOverEndOfPlayback() {
    ProgramState& state = services_.state;
    if (!services_.continuousReplay() || !state.play.textReplaying || !state.textResumeRemainder.empty())
        return false;
    state.play.textReplaying = false;
    services_.sequencer.playQueue.insideMaskedText = false;
    state.loopReplaysFile = false;
    services_.startStandby(*this);
    return true;
}

void TextBoxMode::finishPlayback() {
    ProgramState& state = services_.state;
    // Read before the flags are cleared at the end of this method.
    const bool afterReplay = state.play.textReplaying;
    QPushButton& replayText = *panel_->replayTextButton;
    QPlainTextEdit& edit = box();

    replayText.setChecked(false);
    edit.setEnabled(true);
    edit.setReadOnly(false);
    replayText.setEnabled(!edit.document()->isEmpty());
    // A pending remainder keeps the played part highlighted under "Resume Text". Otherwise the
    // caption returns to "Replay Text", and only a finished replay clears its highlight and puts
    // the caret at the end.
    if (!state.textResumeRemainder.empty()) {
        replayText.setText(TextReplay::resumeCaption());
        edit.setFocus();
        replay_->highlightPlayedPart();
    } else {
        replayText.setText(TextReplay::replayCaption());
        edit.setFocus();
        if (afterReplay) {
            replay_->clearHighlight();
            edit.moveCursor(QTextCursor::End);
        }
    }
    state.play.textReplaying = false;
    state.play.typedTextPlaying = false;
}

// Takes the same path as a click on Replay Text.
void TextBoxMode::replayAgain() { replay_->replayTextClicked(); }

}  // namespace velumi
