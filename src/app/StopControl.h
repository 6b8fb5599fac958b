#pragma once
// Stop, the end of playback and the continuous replay of the text box.
//
// Stop empties the queue but never cuts the sound: the character being
// sounded plays to its end, then the end of playback hands control back to
// the active mode. What a stopped Replay Text had left is kept for Resume.

#include <QObject>
#include <QTimer>

namespace velumi {

class MainWindow;

class StopControl final : public QObject {
    Q_OBJECT
public:
    static constexpr int kInitialStandbyMs = 5000;

    explicit StopControl(MainWindow& form);

    // The continuous-replay standby; restarts the replay when it expires.
    QTimer loopStandbyTimer;

    // Standby of continuous replay: 0 for "No", else the pause in ms.
    void chooseStandby(int milliseconds);
    bool continuousReplay() const;

public slots:
    // Runs on the press of the left mouse button and again on the click;
    // the second run finds nothing left to stop.
    void stopPressed();
    void stopClicked();
    void endOfPlayback();

private:
    void stopEverything();
    void keepReplayRemainder();
    void textEnd(bool afterReplay);
    void onLoopStandbyEnded();

    MainWindow& form_;
    bool closedPanelOnPress_ = false;
    // Stop pressed while a character still sounds: the end of playback that
    // follows must not start a new repetition.
    bool stopped_ = false;
};

}  // namespace velumi
