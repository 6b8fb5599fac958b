#pragma once
// Playing from the reference lists and from the messages panel. The text is
// appended to the play queue, so a click while something plays waits for
// what is already queued, and playback starts (the sequencer ignores the
// start while a buffer is playing). Q codes, abbreviations and messages lock
// the other ways of playing until the end of playback unlocks them.

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string_view>
#include <vector>

#include "modes/Modes.h"

class QAbstractButton;
class QWidget;

namespace velumi {

class AbbreviationListView;
class AlphabetListView;
class QCodeListView;
class Sequencer;

class ListPlayback final : public QObject {
    Q_OBJECT
public:
    using ModeButton = std::function<QAbstractButton&(Mode)>;
    ListPlayback(Sequencer& sequencer, ModeButton modeButton, QAbstractButton& replayText, QObject* parent = nullptr);

    // Each list's clicks play its rows: the alphabet locks nothing, the Q
    // codes and the abbreviations lock every mode but their own.
    void connectLists(AlphabetListView& alphabet, QCodeListView& qCodes, AbbreviationListView& abbreviations);

    // Which controls a playback disables until its end.
    enum class Lock { Nothing, OtherModes, AllModes };
    // Appends `cp1252` to the queue and starts playback. `ownMode` is the
    // mode button OtherModes leaves enabled.
    void play(std::string_view cp1252, Lock lock, QAbstractButton* ownMode = nullptr);
    // A message of the messages panel (Windows-1252), played without going
    // through the text box; nothing for an empty message.
    void playMessage(std::string_view cp1252);

    // End of playback and Stop: enables again what play() disabled (and
    // only that: a control that was already disabled stays so).
    void unlockControls();
    bool controlsLocked() const { return !locked_.empty(); }

    // Transmit keying, once it exists: switch the transmitter to transmit
    // when a port is configured for it, and tell whether the TX delay is
    // running (its expiry then starts playback instead).
    std::function<void()> startTransmitter;
    std::function<bool()> txDelayRunning;

private:
    void lockControls(Lock lock, QAbstractButton* ownMode);
    void disable(QWidget* control);
    std::vector<QWidget*> fileButtons() const;

    Sequencer& sequencer_;
    ModeButton modeButton_;
    QAbstractButton& replayText_;
    std::vector<QPointer<QWidget>> locked_;
};

}  // namespace velumi
