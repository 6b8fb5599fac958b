#pragma once
// The dual-key (paddle) keyer: decides which element the program generates
// next, like an electronic keyer. A held paddle repeats its element; both
// paddles squeezed alternate, starting with the element opposite to the last
// one; the joystick never squeezes; the on-screen "T" and "P" buttons queue an
// element per click.
//
// The keyer owns no clock and no sound. Whoever sounds the elements (the
// sound engine, or a test clock) starts the element a call returns, plays it
// for toneFrames() followed by spaceFrames() of silence, and at the end of
// that space calls elementDone(). The paddle state read there is the state at
// that moment, so the engine should call it when the space is heard to end.
// No call allocates or blocks; the listener's calls are made from the same
// thread as the call that caused them.

#include <array>
#include <optional>

#include "monitor/KeyTime.h"
#include "morse/Timing.h"

namespace velumi {

enum class PaddleElement : unsigned char { Dot, Dash };

inline char signOf(PaddleElement e) { return e == PaddleElement::Dot ? '.' : '-'; }

// Where the paddle contacts come from: the joystick clears the other paddle
// on every press and both on any release, so it never squeezes.
enum class PaddleInput { Mouse, Com, Joystick };

// Lengths of generated elements in frames of 1/22050 s.
struct PaddleTiming {
    int dotFrames = 0;
    int dashFrames = 0;
    // The element space after every generated element, shortened by the
    // calibration factor k: unit * 3 / (3 + k * wpm / 2.5).
    int spaceFrames = 0;
    // The decoder's character-gap interval after the keyer's last element:
    // two normal element spaces, in ms.
    int charGapTimerMs = 0;

    static PaddleTiming from(const TimingSettings& t);
    int toneFrames(PaddleElement e) const { return e == PaddleElement::Dot ? dotFrames : dashFrames; }
};

// What the keyer tells the decoder side (KeyingDecoder through
// KeyerDecoderLink in the program).
class PaddleKeyerListener {
public:
    virtual ~PaddleKeyerListener() = default;
    // An element was queued: its sign goes into the character and the echo.
    virtual void elementQueued(PaddleElement /*element*/) {}
    // A paddle was pressed: the character is not finished yet.
    virtual void paddlePressed(KeyTimeUs /*now*/) {}
    // The last queued element and its space have been played: the silence
    // that closes the character starts now.
    virtual void queueEmpty(KeyTimeUs /*now*/) {}
};

class PaddleKeyer {
public:
    explicit PaddleKeyer(PaddleKeyerListener& listener) : listener_(listener) {}

    // A paddle contact closed or opened. press() returns the element to start
    // at once when nothing was playing; while an element plays it only sets
    // the held flag and the element comes at the next elementDone().
    std::optional<PaddleElement> press(PaddleElement paddle, PaddleInput input, KeyTimeUs now);
    void release(PaddleElement paddle, PaddleInput input);

    // The on-screen "T" (dash) and "P" (dot) buttons: each click queues one
    // element behind whatever is queued, and holding it repeats like a
    // paddle. Returns the element to start at once when nothing was playing.
    std::optional<PaddleElement> pressButton(PaddleElement button, KeyTimeUs now);
    void releaseButton(PaddleElement button);

    // The element started last and its space have been played. Returns the
    // next element to start now, or nothing when the keyer falls idle (the
    // listener then hears queueEmpty()).
    std::optional<PaddleElement> elementDone(KeyTimeUs now);

    // The mouse left the key picture, or the source changed: every paddle
    // flag is cleared (what is queued still plays).
    void clearPaddles();

    bool playing() const { return queued_ > 0; }
    std::optional<PaddleElement> current() const;
    int queuedCount() const { return queued_; }
    bool dashHeld() const { return dashHeld_; }
    bool dotHeld() const { return dotHeld_; }
    std::optional<PaddleElement> lastElement() const;

    // Enough for any clicking speed on "T" and "P": a click beyond it, while
    // this many elements wait, is dropped.
    static constexpr int kQueueCapacity = 32;

private:
    bool enqueue(PaddleElement e);
    void setHeld(PaddleElement paddle, bool held);
    void setLast(PaddleElement e);

    PaddleKeyerListener& listener_;
    bool dashHeld_ = false, dotHeld_ = false;
    bool lastWasDash_ = false, lastWasDot_ = false;
    // Ring of queued elements; the head is the one playing.
    std::array<PaddleElement, kQueueCapacity> queue_{};
    int head_ = 0, queued_ = 0;
};

// Which paddle a contact is, by how the user chose to hold the key.
// Mouse: left button = dash, right = dot ("Dual key normal"); swapped when
// reversed. Joystick: button 1 = dash, button 2 = dot; swapped when reversed.
PaddleElement mousePaddle(bool leftButton, bool reversed);
PaddleElement joystickPaddle(int button, bool reversed);

}  // namespace velumi
