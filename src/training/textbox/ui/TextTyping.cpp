#include "training/textbox/ui/TextTyping.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "audio/PlayFlags.h"
#include "audio/playback/Sequencer.h"
#include "morse/Cp1252.h"
#include "morse/PlayQueue.h"
#include "training/lists/ui/AlphabetListView.h"

namespace velumi {

TextTyping::TextTyping(Parts parts, Option delayedPlay)
    : QObject(&parts.box), parts_(parts), delayedPlay_(std::move(delayedPlay)) {
    parts_.box.installEventFilter(this);
}

bool TextTyping::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &parts_.box && event->type() == QEvent::KeyPress)
        return typeKeyEvent(static_cast<const QKeyEvent&>(*event));
    return QObject::eventFilter(watched, event);
}

bool TextTyping::typeKeyEvent(const QKeyEvent& event) {
    if (navigationKey(event.key())) return true;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return typeCharacter(kEnter);
    if (event.key() == Qt::Key_Backspace) return typeCharacter(kBackspace);
    // Commands (Ctrl+C, Alt+U...) are not typed characters.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    bool swallowed = false;
    for (char32_t key : event.text().toUcs4()) {
        if (key < U' ' || key == 0x7F) continue;
        swallowed = typeCharacter(key) || swallowed;
    }
    return swallowed;
}

bool TextTyping::typeCharacter(char32_t key) {
    if (parts_.box.isReadOnly() || parts_.play.textReplaying) return key == kEnter;
    if (key == kEnter) {
        // (In monitoring, Enter will start a new line of the decoded text.)
        if (ReferenceListView* list = shownList()) list->replayLastClick();
        return true;
    }
    PlayQueue& queue = parts_.sequencer.playQueue;
    if (key == kBackspace) {
        if (!queue.empty()) queue.removeLast();
        return false;  // the box deletes the character as usual
    }
    const TypedText typed = textForTypedKey(key, parts_.table, parts_.shortcuts);
    if (!typed.queue) return false;
    queue.append(typed.text);
    if (typed.shortcutExpanded) {
        // The box shows what is queued: the shortcut's text instead of its key.
        queue.shortcutJustExpanded = false;
        queue.expandedShortcutText = typed.text;
        parts_.box.insertPlainText(QString::fromStdString(cp1252ToUtf8(typed.text)));
    }
    if (delayedPlay_ && delayedPlay_()) {
        queue.clear();
    } else {
        startPlayback();
    }
    return typed.shortcutExpanded;
}

// The box never moves its caret with these keys: they belong to the list.
bool TextTyping::navigationKey(int key) {
    switch (key) {
        case Qt::Key_Down:
            if (ReferenceListView* list = shownList()) list->selectNext();
            return true;
        case Qt::Key_Up:
            if (ReferenceListView* list = shownList()) list->selectPrevious();
            return true;
        case Qt::Key_Right:
            if (lists_.alphabet && shownList() == lists_.alphabet) lists_.alphabet->pageRight();
            return true;
        case Qt::Key_Left:
            if (lists_.alphabet && shownList() == lists_.alphabet) lists_.alphabet->pageLeft();
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: return true;
        default: return false;
    }
}

// Shown once the window is: the box and the lists appear together.
ReferenceListView* TextTyping::shownList() const {
    for (ReferenceListView* list : {static_cast<ReferenceListView*>(lists_.alphabet), lists_.qCodes,
                                    lists_.abbreviations})
        if (list && list->isVisibleTo(parts_.box.window())) return list;
    return nullptr;
}

void TextTyping::startPlayback() {
    parts_.replayButton.setEnabled(false);
    parts_.sequencer.playQueue.startSilencePending = true;
    parts_.play.typedTextPlaying = true;
    // With a PTT line the first character waits for the TX delay; while it
    // runs, typed characters wait in the queue for the delay's expiry.
    if (gate_)
        gate_([this] { parts_.sequencer.startNext(); });
    else
        parts_.sequencer.startNext();
}

}  // namespace velumi
