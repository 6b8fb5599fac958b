/*
 * Drives Replay Text. replayTextClicked() turns the box, or the rest left by a Stop, into one
 * queue byte per box character, locks the box and starts the sequencer through beginPlayback. The
 * sequencer's per-character callback reaches advanceHighlight(), which grows
 * ProgramState.replayHighlightLength, and highlightPlayedPart() paints that prefix as an extra
 * selection. A message button goes through playText(), which replaces the box and replays it. Any
 * change to the box resets the highlight, the resume rest and the caption.
 */
#include "training/textbox/ui/TextReplay.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

#include "modes/ProgramState.h"
#include "audio/playback/Sequencer.h"
#include "morse/Cp1252.h"
#include "training/textbox/ui/TextBoxPanel.h"

namespace velumi {
namespace {

// Stands in for any character without a Windows-1252 byte, keeping one queue byte per box
// position.
constexpr char kNoCodeByte = 0x7F;

}  // namespace

TextReplay::TextReplay(TextBoxPanel& panel, Sequencer& sequencer, ProgramState& state, Hooks hooks, QObject* parent)
    : QObject(parent), panel_(panel), sequencer_(sequencer), state_(state), hooks_(std::move(hooks)) {
    replayButton().setCheckable(true);  // it stays down while the text plays
    connect(&replayButton(), &QPushButton::clicked, this, &TextReplay::replayTextClicked);
    connect(&box(), &QPlainTextEdit::textChanged, this, &TextReplay::textChanged);
}

QPlainTextEdit& TextReplay::box() const { return *panel_.textEdit; }

QPushButton& TextReplay::replayButton() const { return *panel_.replayTextButton; }

void TextReplay::setReplayButtonDown(bool down) { replayButton().setChecked(down); }

// The loop walks UTF-16 units, so each surrogate half gets its own byte. The queue length thus
// always equals text.size(), even for characters outside the Basic Multilingual Plane.
std::string TextReplay::boxQueueText(const QString& text) {
    std::string queued;
    queued.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        const auto byte = ch.isSurrogate() ? std::nullopt : codePointToCp1252(ch.unicode());
        queued += byte ? static_cast<char>(*byte) : kNoCodeByte;
    }
    return queued;
}

// The button is checkable, so a click has already toggled it. Each early return first re-sets its
// state: down while a replay runs, up when other playback is busy or the box is empty.
void TextReplay::replayTextClicked() {
    PlayQueue& queue = sequencer_.playQueue;
    if (state_.play.textReplaying) {
        setReplayButtonDown(true);
        return;
    }
    if (!queue.empty()) {  // something else plays
        setReplayButtonDown(false);
        return;
    }
    if (box().document()->isEmpty()) {
        setReplayButtonDown(false);
        replayButton().setEnabled(false);
        box().setFocus();
        return;
    }
    std::string text;
    // A resume takes the remainder (swap leaves it empty) and keeps the highlight length, so
    // highlighting continues where it stopped. A fresh replay starts the highlight at 0.
    if (!state_.textResumeRemainder.empty()) {
        text.swap(state_.textResumeRemainder);
    } else {
        text = boxQueueText(box().toPlainText());
        state_.replayHighlightLength = 0;
    }
    // The space is added after a resumed rest too: "CQ" is queued as "CQ ".
    if (hooks_.continuousReplay && hooks_.continuousReplay()) text += ' ';
    queue.append(text);

    box().setFocus();
    highlightPlayedPart();
    // While read-only, TextTyping plays no typed keys.
    box().setReadOnly(true);
    if (hooks_.lockPlaySources) hooks_.lockPlaySources();
    if (hooks_.showStopButton) hooks_.showStopButton();
    queue.startSilencePending = true;
    state_.play.textReplaying = true;
    queue.expansionCharsPending = 0;
    setReplayButtonDown(true);
    // PTT first, when a transmitter is keyed: the sound waits the TX delay.
    state_.beginPlayback([this] { sequencer_.startNext(); });
}

void TextReplay::advanceHighlight() {
    if (!state_.play.textReplaying) return;
    PlayQueue& queue = sequencer_.playQueue;
    // Characters of an expanded shortcut use up this count without moving the highlight.
    if (queue.expansionCharsPending > 0) {
        --queue.expansionCharsPending;  // a shortcut's text: its key stays highlighted
    } else {
        // characterCount() includes the final paragraph separator, so the cap equals the text
        // length: for "CQ", 3 - 1 = 2.
        state_.replayHighlightLength = std::min(state_.replayHighlightLength + 1, box().document()->characterCount() - 1);
    }
    highlightPlayedPart();
}

void TextReplay::highlightPlayedPart() {
    QTextCursor cursor(box().document());
    cursor.setPosition(0);
    const int end = std::clamp(state_.replayHighlightLength, 0, box().document()->characterCount() - 1);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection played;
    played.cursor = cursor;
    played.format.setBackground(box().palette().brush(QPalette::Active, QPalette::Highlight));
    played.format.setForeground(box().palette().brush(QPalette::Active, QPalette::HighlightedText));
    // Painted as an extra selection rather than a real one, so typing cannot replace the played
    // part.
    box().setExtraSelections({played});
    // The caret waits after the text, with nothing selected.
    QTextCursor caret(box().document());
    caret.movePosition(QTextCursor::End);
    box().setTextCursor(caret);
}

void TextReplay::clearHighlight() { box().setExtraSelections({}); }

QString TextReplay::highlightedText() const {
    const QList<QTextEdit::ExtraSelection> selections = box().extraSelections();
    return selections.isEmpty() ? QString() : selections.front().cursor.selectedText();
}

// clear() fires textChanged(), which also drops any resume rest. The queue is cleared only when
// box text is playing, so other playback is not cut.
void TextReplay::clearText() {
    box().clear();
    // Only the character being sounded finishes.
    if (state_.play.typedTextPlaying || state_.play.textReplaying) sequencer_.playQueue.clear();
}

// An index outside the stored messages, or an empty message, plays nothing. Messages are stored as
// Windows-1252 and converted for the box.
void TextReplay::playMessage(int index) {
    if (index < 1 || index > static_cast<int>(state_.messages.size())) return;
    const std::string& message = state_.messages[static_cast<size_t>(index - 1)];
    if (message.empty()) return;
    playText(QString::fromStdString(cp1252ToUtf8(message)));
}

// clearText() runs first so box playback stops before the text is replaced. Replay Text is enabled
// after setPlainText(), because textChanged() may have disabled it.
void TextReplay::playText(const QString& text) {
    clearText();
    box().setPlainText(text);
    box().moveCursor(QTextCursor::End);
    box().setFocus();
    replayButton().setEnabled(true);
    replayTextClicked();
}

void TextReplay::textChanged() {
    const QString text = box().toPlainText();
    // Programmatic changes fire this too, including the clear and setPlainText in playText().
    clearHighlight();  // an edited box starts a new text
    // Typed characters that are playing keep Replay Text off, whether the
    // box changed before or after the typing started them; the end of
    // playback gives it back.
    replayButton().setEnabled(!text.isEmpty() && !state_.play.typedTextPlaying);
    // For example "CQ de F5" is kept as "cqdef5".
    childrenTarget_ = text;
    childrenTarget_.remove(QLatin1Char(' '));
    childrenTarget_ = childrenTarget_.toLower();
    // Changed text can no longer be resumed, so the remainder and the "Resume" caption are
    // dropped.
    state_.textResumeRemainder.clear();
    replayButton().setText(replayCaption());
}

}  // namespace velumi
