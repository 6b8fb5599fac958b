#pragma once
// Stop, the end of playback and the continuous-replay standby, for every
// mode.
//
// Stop empties the queue but never cuts the sound: the character being
// sounded plays to its end, then the end of playback hands control back to
// the modes. Each step calls every mode controller in registration order.

#include <QObject>
#include <QTimer>

#include <functional>

class QAction;

namespace velumi {

class ModeController;
class ModeRegistry;
class Sequencer;
struct ProgramState;

class StopControl final : public QObject {
    Q_OBJECT
public:
    static constexpr int kInitialStandbyMs = 5000;

    struct Parts {
        Sequencer& sequencer;
        ProgramState& state;
        const ModeRegistry& modes;
        QAction& continuousReplay;  // "Continuous Replay": ticked while a standby is chosen
        // Stop's first step: closes an open editing panel; true when one was.
        std::function<bool()> closeOpenEditingPanel;
        std::function<void()> showQuitButton;
        std::function<void(bool enabled)> setPlaySourcesEnabled;
    };

    StopControl(Parts parts, QObject* parent);

    // The continuous-replay standby; the mode that started it plays again
    // when it expires.
    QTimer loopStandbyTimer;

    // Standby of continuous replay: 0 for "No", else the pause in ms.
    void chooseStandby(int milliseconds);
    bool continuousReplay() const;
    void startStandby(ModeController& who);
    void stopStandby() { loopStandbyTimer.stop(); }

public slots:
    // Runs on the press of the left mouse button and again on the click;
    // the second run finds nothing left to stop.
    void stopPressed();
    void stopClicked();
    void endOfPlayback();

private:
    void stopEverything();
    // The shell's and every mode's end steps: controls back, sources enabled.
    void finishPlayback();
    void onLoopStandbyEnded();

    Parts parts_;
    ModeController* standbyOwner_ = nullptr;
    bool closedPanelOnPress_ = false;
    // Stop pressed while a character still sounds: the end of playback that
    // follows must not start a new repetition.
    bool stopped_ = false;
};

}  // namespace velumi
