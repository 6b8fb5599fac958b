#pragma once
// The two ways out of Velumi.
//
// The Quit button asks "You quit ! Are you sure ?" first (unless it only has
// to close an open editing panel or end something a mode runs, such as the
// rabbit animation). The Tools menu's Quit, closing the window, and the quit
// signals (SIGTERM, SIGINT, SIGHUP) quit without a question. Both stop
// playback, release the sound output and what every mode holds (ports,
// capture), write the settings and end the event loop.

#include <functional>
#include <utility>

namespace velumi {

class ModeRegistry;
class Sequencer;
struct MainState;

class QuitSequence {
public:
    static constexpr int kFatalStatus = 1;

    struct Parts {
        Sequencer& sequencer;
        MainState& state;
        const ModeRegistry& modes;
        std::function<bool()> closeOpenEditingPanel;
        std::function<void()> stopContinuousReplay;
        // Writes velumi.ini; false when it could not be written.
        std::function<bool()> writeSettings;
    };

    explicit QuitSequence(Parts parts) : parts_(std::move(parts)) {}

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
    void stopPlaying();
    void closeSoundDevices();
    void writeSettings();
    bool endAfterSecondRequest();
    enum class BeepSwitch { AsItIs, On };
    void finish(BeepSwitch beep);

    Parts parts_;
    bool terminated_ = false;
    bool finishing_ = false;  // devices released, the settings being written
    int status_ = 0;
};

}  // namespace velumi
