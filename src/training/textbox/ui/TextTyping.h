#pragma once
// Typing in the text box: every key the user types goes through
// typeCharacter, which queues what it stands for and starts playback, so
// each character sounds while the user types. The box keeps the keyboard
// while a reference list is shown: Enter plays the list's last clicked row
// again and the arrow keys move through the list instead of the caret.

#include <QObject>

#include <functional>
#include <utility>

class QKeyEvent;
class QPlainTextEdit;
class QPushButton;

namespace velumi {

class AlphabetListView;
class MorseTable;
class ReferenceListView;
class Sequencer;
class ShortcutLookup;
struct PlayFlags;

class TextTyping final : public QObject {
public:
    struct Parts {
        Sequencer& sequencer;
        const MorseTable& table;
        const ShortcutLookup& shortcuts;
        PlayFlags& play;
        QPlainTextEdit& box;
        QPushButton& replayButton;
    };

    // "Delayed Play" ticked: typing queues nothing, the text is played later.
    using Option = std::function<bool()>;

    TextTyping(Parts parts, Option delayedPlay);

    // The lists Enter and the arrow keys act on, whichever is shown.
    struct Lists {
        AlphabetListView* alphabet = nullptr;
        ReferenceListView* qCodes = nullptr;
        ReferenceListView* abbreviations = nullptr;
    };
    void setLists(Lists lists) { lists_ = lists; }
    // The play entry point's gate: raises PTT and runs `start` after the TX
    // delay (ProgramState::beginPlayback). Unset, playback starts at once.
    void setPlaybackGate(std::function<void(std::function<void()> start)> gate) { gate_ = std::move(gate); }

    static constexpr char32_t kEnter = U'\r';
    static constexpr char32_t kBackspace = U'\b';

    // One typed key (a character, kEnter or kBackspace). Returns true when
    // the box must not handle the key itself: Enter, and a shortcut key,
    // whose text this puts into the box in its place.
    bool typeCharacter(char32_t key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typeKeyEvent(const QKeyEvent& event);
    // Arrow and page keys; false for any other key.
    bool navigationKey(int key);
    ReferenceListView* shownList() const;
    void startPlayback();

    Parts parts_;
    Option delayedPlay_;
    std::function<void(std::function<void()> start)> gate_;
    Lists lists_;
};

}  // namespace velumi
