/*
 * Sends each reference list's playRequested signal to play(). play() appends the text to the
 * sequencer's play queue, disables controls according to the Lock value, then calls the
 * transmitter hook and starts the sequencer. Every control it disables is remembered in locked_,
 * and unlockControls() re-enables just those still alive and empties the list.
 */
#include "training/lists/ui/ListPlayback.h"

#include <QAbstractButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

#include "audio/playback/Sequencer.h"
#include "training/lists/ui/AbbreviationListView.h"
#include "training/lists/ui/AlphabetListView.h"
#include "training/lists/ui/QCodeListView.h"

namespace velumi {

ListPlayback::ListPlayback(Sequencer& sequencer, ModeButton modeButton, QAbstractButton& replayText, QObject* parent)
    : QObject(parent), sequencer_(sequencer), modeButton_(std::move(modeButton)), replayText_(replayText) {}

void ListPlayback::connectLists(AlphabetListView& alphabet, QCodeListView& qCodes,
                                AbbreviationListView& abbreviations) {
    connect(&alphabet, &ReferenceListView::playRequested, this,
            [this](const QByteArray& text) { play(text.toStdString(), Lock::Nothing); });
    connect(&qCodes, &ReferenceListView::playRequested, this, [this](const QByteArray& text) {
        // modeButton_ is called at each click, not when connecting, to find the list's own mode
        // button.
        play(text.toStdString(), Lock::OtherModes, &modeButton_(Mode::CodeQ));
    });
    connect(&abbreviations, &ReferenceListView::playRequested, this, [this](const QByteArray& text) {
        play(text.toStdString(), Lock::OtherModes, &modeButton_(Mode::Abbreviations));
    });
}

void ListPlayback::play(std::string_view cp1252, Lock lock, QAbstractButton* ownMode) {
    // Empty text changes nothing: no queue entry, no lock and no start.
    if (cp1252.empty()) return;
    sequencer_.playQueue.append(cp1252);
    lockControls(lock, ownMode);
    if (startTransmitter) startTransmitter();
    if (txDelayRunning && txDelayRunning()) return;  // the delay's expiry starts playback
    sequencer_.playQueue.startSilencePending = true;
    sequencer_.startNext();
}

void ListPlayback::playMessage(std::string_view cp1252) { play(cp1252, Lock::AllModes); }

void ListPlayback::lockControls(Lock lock, QAbstractButton* ownMode) {
    if (lock == Lock::Nothing) return;
    for (const ModeInfo& info : modeTable()) {
        QAbstractButton* button = &modeButton_(info.mode);
        // With OtherModes only the button equal to ownMode stays enabled; a null ownMode matches
        // no button, so every mode button is disabled, as with AllModes.
        if (lock == Lock::AllModes || button != ownMode) disable(button);
    }
    disable(&replayText_);
    for (QWidget* button : fileButtons()) disable(button);
}

void ListPlayback::disable(QWidget* control) {
    if (!control || !control->isEnabled()) return;  // not ours to enable again
    control->setEnabled(false);
    // A QPointer, so unlockControls() skips a control deleted while it was locked.
    locked_.emplace_back(control);
}

void ListPlayback::unlockControls() {
    for (const QPointer<QWidget>& control : locked_)
        if (control) control->setEnabled(true);
    // Cleared, so controlsLocked() is false and a second unlock enables nothing.
    locked_.clear();
}

// Play File and Continue File come with the file player.
std::vector<QWidget*> ListPlayback::fileButtons() const { return {}; }

}  // namespace velumi
