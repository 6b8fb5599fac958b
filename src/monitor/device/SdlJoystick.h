#pragma once
// Joystick and game-pad buttons through SDL2's joystick events.
//
// A worker thread initialises SDL's joystick subsystem, opens every pad and
// blocks in SDL_WaitEvent; a button change of button 1 or 2 is stamped with
// the monotonic clock when the thread sees it and posted to the GUI thread
// as a queued call. Pads plugged in later arrive as SDL's device-added
// events and are opened there, so a pad is found when the keyer port is
// chosen again. The thread runs only while someone listens (between
// rescan() and release()): SDL wakes its event wait every millisecond when
// no video subsystem is up, which is not worth paying while the joystick is
// not the key.

#include <QObject>

#include <atomic>
#include <thread>

#include "monitor/JoystickInput.h"

namespace velumi {

class SdlJoystick final : public QObject, public JoystickInput {
public:
    explicit SdlJoystick(QObject* parent = nullptr);
    ~SdlJoystick() override;

    void setButtonHandler(ButtonHandler handler) override { handler_ = std::move(handler); }
    // Starts the worker when it is not running and waits (briefly) until it
    // has opened the pads there are.
    bool rescan() override;
    bool present() const override;
    // Stops the worker and closes the pads.
    void release();

private:
    void run();
    void deliver(int button, bool pressed, KeyTimeUs at);

    ButtonHandler handler_;
    std::thread thread_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> initialised_{false};
    std::atomic<int> openPads_{0};
    unsigned int wakeEvent_ = 0;
};

}  // namespace velumi
