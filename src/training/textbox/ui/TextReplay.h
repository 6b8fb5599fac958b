#pragma once
// Replaying the text box: Replay Text plays the whole box (or, after a Stop,
// its unplayed rest), highlighting what has been played; Clear text; the
// six message buttons, which put a message into the box and replay it.

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace velumi {

class Sequencer;
class TextBoxPanel;
struct ProgramState;

class TextReplay final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> continuousReplay;      // "Continuous &Replay" ticked
        std::function<void()> lockPlaySources;       // lists, groups, mode and message buttons off
        std::function<void()> showStopButton;
    };

    TextReplay(TextBoxPanel& panel, Sequencer& sequencer, ProgramState& state, Hooks hooks, QObject* parent = nullptr);

    static QString replayCaption() { return QStringLiteral("Replay &Text"); }
    static QString resumeCaption() { return QStringLiteral("Resume &Text"); }

    // The box as queued text: one Windows-1252 byte per character of the box,
    // so that positions in the queue are positions in the box. A character
    // the code page lacks becomes a byte without a code: skipped when its
    // turn comes, but still counted by the highlight.
    static std::string boxQueueText(const QString& text);

    // The box without spaces, in lower case: what a child copies in the
    // monitoring text-control mode.
    const QString& childrenTargetText() const { return childrenTarget_; }

    // The played part of the box as it is highlighted now (empty when
    // nothing is). The highlight is painted over the text, not selected: a
    // key typed after a Stop adds to the box instead of replacing it.
    QString highlightedText() const;

public slots:
    void replayTextClicked();
    // The sequencer starts a character of the replayed text.
    void advanceHighlight();
    void highlightPlayedPart();
    void clearHighlight();
    void clearText();
    void playMessage(int index);  // 1..6
    // Puts `text` into the box and replays it, as a message button does.
    void playText(const QString& text);
    void textChanged();

private:
    QPlainTextEdit& box() const;
    QPushButton& replayButton() const;
    void setReplayButtonDown(bool down);

    TextBoxPanel& panel_;
    Sequencer& sequencer_;
    ProgramState& state_;
    Hooks hooks_;
    QString childrenTarget_;
};

}  // namespace velumi
