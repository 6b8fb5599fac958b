#pragma once
// The sidetone and the dual-key keyer, as the monitoring mode drives them.
//
// Both sound inside the sound output's engine so that a key press is heard
// within a few milliseconds and the next paddle element is decided at the
// exact frame its predecessor's space ends (as heard), not when the output
// hands a buffer back early. The monitoring mode turns mouse buttons, CTRL,
// joystick buttons, serial status lines and the "T"/"P" buttons into the
// calls below; what the keyer generates comes back through the listener.
//
// Every call and every listener call is on the GUI thread. Times are
// microseconds on the monotonic clock (KeyTimeUs), the clock the sound
// output's heard times are kept on.

#include "monitor/KeyTime.h"
#include "monitor/PaddleKeyer.h"

namespace velumi {

class KeyedSidetoneListener {
public:
    virtual ~KeyedSidetoneListener() = default;
    // The keyer generated an element: its sign goes into the character being
    // keyed and the echo line. Told in the order the elements sound.
    virtual void elementQueued(PaddleElement /*element*/) {}
    // The keyer fell idle: the last generated element's space was heard to
    // end at `heardUs`; the silence that closes the character starts there.
    virtual void keyerIdle(KeyTimeUs /*heardUs*/) {}
    // The straight-key tone was heard to start (on) or to end (off).
    virtual void toneHeard(bool /*on*/, KeyTimeUs /*heardUs*/) {}
    // The sound output failed while monitoring (message for the user).
    virtual void sidetoneFailed(const char* /*why*/) {}
};

class KeyedSidetone {
public:
    virtual ~KeyedSidetone() = default;

    virtual void setListener(KeyedSidetoneListener* listener) = 0;

    // Monitoring with a key source begins or ends. While it runs the output
    // keeps its short device buffer; `pitchHz` and the element lengths come
    // from the current settings. Returns false when the output cannot open.
    virtual bool start(const PaddleTiming& timing, int pitchHz) = 0;
    virtual void stop() = 0;
    virtual void setTiming(const PaddleTiming& timing) = 0;

    // Straight key (Single key, CTRL): the tone starts at once and ends with
    // the 50-frame ramp; a key held longer than 10 s falls silent.
    virtual void keyDown(KeyTimeUs eventUs) = 0;
    virtual void keyUp(KeyTimeUs eventUs) = 0;

    // Paddle contacts (mouse, COM line, joystick) and the "T"/"P" buttons,
    // with the element rules of PaddleKeyer.
    virtual void paddlePressed(PaddleElement paddle, PaddleInput input, KeyTimeUs eventUs) = 0;
    virtual void paddleReleased(PaddleElement paddle, PaddleInput input) = 0;
    virtual void buttonPressed(PaddleElement button, KeyTimeUs eventUs) = 0;
    virtual void buttonReleased(PaddleElement button) = 0;
    // The mouse left the key picture or the source changed.
    virtual void clearPaddles() = 0;

    // An element is sounding or queued (a paddle press then only holds).
    virtual bool keyerBusy() const = 0;
    virtual bool toneOn() const = 0;
};

}  // namespace velumi
