/*
 * Reads joystick buttons on a worker thread that makes every SDL joystick call, and hands changes
 * of the first two buttons to the GUI thread. rescan() starts the worker and waits up to two
 * seconds for its ready_ flag. run() initialises SDL, opens the pads, publishes initialised_ and
 * openPads_, then loops on SDL_WaitEvent until its registered wake event arrives. release() waits
 * for ready_, pushes that wake event when SDL started, joins the thread and clears the published
 * state.
 */
#include "monitor/device/SdlJoystick.h"

#include <SDL.h>

#include <chrono>
#include <map>
#include <thread>

#include "transmit/MonotonicClock.h"

namespace velumi {

namespace {
constexpr int kStartTimeoutMs = 2000;
}

SdlJoystick::SdlJoystick(QObject* parent) : QObject(parent) {}

SdlJoystick::~SdlJoystick() { release(); }

bool SdlJoystick::rescan() {
    // A running worker already opens and closes pads as they come and go, so a later rescan only
    // reports present().
    if (!thread_.joinable()) {
        ready_.store(false);
        thread_ = std::thread([this] { run(); });
        // After a timeout, the answer is whatever the worker has published so far.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
        while (!ready_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return present();
}

bool SdlJoystick::present() const {
    return initialised_.load(std::memory_order_acquire) && openPads_.load(std::memory_order_acquire) > 0;
}

void SdlJoystick::release() {
    if (!thread_.joinable()) return;
    // The worker may still be starting: wait until it listens for the wake.
    while (!ready_.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // When SDL failed to start, the worker has already returned, so no wake event is pushed.
    if (initialised_.load(std::memory_order_acquire)) {
        SDL_Event wake{};
        wake.type = wakeEvent_;
        SDL_PushEvent(&wake);
    }
    thread_.join();
    initialised_.store(false, std::memory_order_release);
    openPads_.store(0, std::memory_order_release);
}

void SdlJoystick::deliver(int button, bool pressed, KeyTimeUs at) {
    if (handler_) handler_(button, pressed, at);
}

// Worker thread. Every SDL joystick call is made here, so SDL's event pump
// and the pads stay on one thread.
void SdlJoystick::run() {
    // Stops SDL from installing its own signal handlers, and lets pad events arrive while the
    // program's window lacks focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        // ready_ without initialised_ stops waiters, and present() stays false.
        ready_.store(true, std::memory_order_release);
        return;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    SDL_JoystickEventState(SDL_ENABLE);
    std::map<SDL_JoystickID, SDL_Joystick*> pads;
    auto open = [&pads](int index) {
        if (SDL_Joystick* pad = SDL_JoystickOpen(index)) pads[SDL_JoystickInstanceID(pad)] = pad;
    };
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
    openPads_.store(static_cast<int>(pads.size()), std::memory_order_release);
    initialised_.store(true, std::memory_order_release);
    ready_.store(true, std::memory_order_release);

    SDL_Event event{};
    while (SDL_WaitEvent(&event) == 1) {
        // The wake event pushed by release() ends the loop before any pad handling.
        if (event.type == wakeEvent_) break;
        switch (event.type) {
            case SDL_JOYDEVICEADDED:
                open(event.jdevice.which);
                break;
            case SDL_JOYDEVICEREMOVED:
                if (auto found = pads.find(event.jdevice.which); found != pads.end()) {
                    SDL_JoystickClose(found->second);
                    pads.erase(found);
                }
                break;
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP: {
                // Only SDL buttons 0 and 1 are kept, and they are reported as 1 and 2.
                if (event.jbutton.button > 1) break;
                const int button = event.jbutton.button + 1;
                const bool pressed = event.jbutton.state == SDL_PRESSED;
                // The time is stamped in microseconds when the worker sees the event, not when the
                // GUI thread handles it.
                const KeyTimeUs at = monotonicNowNs() / 1000;
                // This object is the call's context: the call is dropped if it is gone.
                QMetaObject::invokeMethod(
                    this, [this, button, pressed, at] { deliver(button, pressed, at); }, Qt::QueuedConnection);
                break;
            }
            default:
                break;
        }
        // Updated after every event, so present() follows pads being plugged in and removed.
        openPads_.store(static_cast<int>(pads.size()), std::memory_order_release);
    }
    for (auto& [id, pad] : pads) SDL_JoystickClose(pad);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace velumi
