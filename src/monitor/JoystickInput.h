#pragma once
// A joystick or game pad as a Morse key: buttons 1 and 2, pressed or
// released. The program's implementation waits for the pad's events on a
// thread of its own and delivers them on the GUI thread; the tests use a
// fake that is driven by hand.

#include <functional>

#include "monitor/KeyTime.h"

namespace velumi {

class JoystickInput {
public:
    // Button 1 or 2, its new state, and when the change was seen.
    using ButtonHandler = std::function<void(int button, bool pressed, KeyTimeUs at)>;

    virtual ~JoystickInput() = default;

    // GUI thread. The handler is called on the GUI thread, one change at a
    // time, in the order the pad reported them.
    virtual void setButtonHandler(ButtonHandler handler) = 0;
    // Looks again for pads plugged in since the last look (hot-plug); true
    // when at least one can be used.
    virtual bool rescan() = 0;
    virtual bool present() const = 0;
};

}  // namespace velumi
