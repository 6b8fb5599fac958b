#pragma once
// The two ways out of Velumi.
//
// The Quit button asks "You quit ! Are you sure ?" first (unless it only has
// to close an open editing panel or stop the rabbit animation). The Tools
// menu's Quit, closing the window, and the quit signals (SIGTERM, SIGINT,
// SIGHUP) quit without a question. Both stop playback, release the sound
// output and the ports, write the settings and end the event loop.

#include <functional>

namespace velumi {

class MainWindow;

class QuitSequence {
public:
    static constexpr int kFatalStatus = 1;

    explicit QuitSequence(MainWindow& form) : form_(form) {}

    void quitWithConfirmation();
    void quitWithoutConfirmation();

    // Ends the program with `status`: the event loop (and any dialog's) ends.
    // Before the loop runs, the program entry sees terminated() instead.
    void terminate(int status);
    bool terminated() const { return terminated_; }
    int exitStatus() const { return status_; }

    // How the event loop is ended; tests replace it.
    std::function<void(int status)> endEventLoop;

private:
    bool rabbitAnimationRunning() const;
    void stopRabbitAnimation();
    bool closeOpenEditingPanel();
    void stopQuizTimer();
    void stopContinuousReplayTimer();
    void resetQuizPlayButton();
    void stopPlaying();
    void closeSoundDevices();
    void stopRecording();
    void releaseSerialPort();
    void parkLptPin();
    void disablePortDriver();
    void restoreMonitoringWindowSize();
    void writeSettings();
    bool endAfterSecondRequest();
    enum class BeepSwitch { AsItIs, On };
    void finish(BeepSwitch beep);

    MainWindow& form_;
    bool terminated_ = false;
    bool finishing_ = false;  // devices released, the settings being written
    int status_ = 0;
};

}  // namespace velumi
