/*
 * Keeps the paddle keyer's ring queue and its element rules. press returns an element to start
 * only when the ring was empty. pressButton queues unless the ring is full. The sound side calls
 * elementDone at each space's end. elementDone reads the held and last-element flags to queue the
 * next element and pops the finished one. When the ring empties, it clears every flag and reports
 * queueEmpty.
 */
#include "monitor/PaddleKeyer.h"

namespace velumi {

PaddleTiming PaddleTiming::from(const TimingSettings& t) {
    const ElementLengths e = elementLengths(t);
    PaddleTiming p;
    p.dotFrames = e.dot;
    p.dashFrames = e.dash;
    p.spaceFrames = e.keyerGap;
    // The interval is two keyer units in ms; e.g. a unit of 100 ms gives 200.
    p.charGapTimerMs = 2 * framesToMs(e.unit);
    return p;
}

std::optional<PaddleElement> PaddleKeyer::current() const {
    if (queued_ == 0) return std::nullopt;
    return queue_[head_];
}

std::optional<PaddleElement> PaddleKeyer::lastElement() const {
    if (lastWasDash_) return PaddleElement::Dash;
    if (lastWasDot_) return PaddleElement::Dot;
    return std::nullopt;
}

bool PaddleKeyer::enqueue(PaddleElement e) {
    // A full ring drops the element without telling the listener, so neither the echo line nor the
    // decoder sees it.
    if (queued_ == kQueueCapacity) return false;
    // The tail slot is head plus count, wrapped; e.g. head 30 with 3 queued writes slot 1.
    queue_[(head_ + queued_) % kQueueCapacity] = e;
    ++queued_;
    listener_.elementQueued(e);
    return true;
}

void PaddleKeyer::setHeld(PaddleElement paddle, bool held) {
    (paddle == PaddleElement::Dash ? dashHeld_ : dotHeld_) = held;
}

void PaddleKeyer::setLast(PaddleElement e) {
    lastWasDash_ = e == PaddleElement::Dash;
    lastWasDot_ = e == PaddleElement::Dot;
}

std::optional<PaddleElement> PaddleKeyer::press(PaddleElement paddle, PaddleInput input, KeyTimeUs now) {
    if (input == PaddleInput::Joystick) {
        // One button at a time: the newest press wins.
        dashHeld_ = dotHeld_ = false;
    }
    setHeld(paddle, true);
    listener_.paddlePressed(now);
    if (playing()) return std::nullopt;
    setLast(paddle);
    enqueue(paddle);
    return paddle;
}

void PaddleKeyer::release(PaddleElement paddle, PaddleInput input) {
    if (input == PaddleInput::Joystick) {
        dashHeld_ = dotHeld_ = false;
        return;
    }
    setHeld(paddle, false);
}

std::optional<PaddleElement> PaddleKeyer::pressButton(PaddleElement button, KeyTimeUs /*now*/) {
    // Unlike a paddle, the button neither touches the last-element flags nor
    // the decoder's gap timer: it queues behind whatever is there.
    const bool wasIdle = !playing();
    dashHeld_ = button == PaddleElement::Dash;
    dotHeld_ = button == PaddleElement::Dot;
    if (!enqueue(button)) return std::nullopt;
    return wasIdle ? std::optional<PaddleElement>(button) : std::nullopt;
}

void PaddleKeyer::releaseButton(PaddleElement button) { setHeld(button, false); }

std::optional<PaddleElement> PaddleKeyer::elementDone(KeyTimeUs now) {
    if (!playing()) return std::nullopt;
    // The paddle state at the end of the element's space decides the next
    // element: one paddle repeats, a squeeze alternates.
    if (dashHeld_ && !dotHeld_) {
        setLast(PaddleElement::Dash);
        enqueue(PaddleElement::Dash);
    } else if (dotHeld_ && !dashHeld_) {
        setLast(PaddleElement::Dot);
        enqueue(PaddleElement::Dot);
    } else if (dashHeld_ && dotHeld_ && lastWasDot_) {
        setLast(PaddleElement::Dash);
        enqueue(PaddleElement::Dash);
    } else if (dashHeld_ && dotHeld_ && lastWasDash_) {
        setLast(PaddleElement::Dot);
        enqueue(PaddleElement::Dot);
    } else if (!dashHeld_ && !dotHeld_) {
        lastWasDash_ = lastWasDot_ = false;
    }
    // The finished head is popped only after the next element is chosen. That new element
    // therefore sits behind any button clicks already queued.
    head_ = (head_ + 1) % kQueueCapacity;
    --queued_;
    if (playing()) return queue_[head_];
    // The character is over.
    clearPaddles();
    listener_.queueEmpty(now);
    return std::nullopt;
}

void PaddleKeyer::clearPaddles() { dashHeld_ = dotHeld_ = lastWasDash_ = lastWasDot_ = false; }

PaddleElement mousePaddle(bool leftButton, bool reversed) {
    // This compares two booleans: left with reversed off, or right with reversed on, gives the
    // dash.
    return leftButton != reversed ? PaddleElement::Dash : PaddleElement::Dot;
}

PaddleElement joystickPaddle(int button, bool reversed) {
    return (button == 1) != reversed ? PaddleElement::Dash : PaddleElement::Dot;
}

}  // namespace velumi
