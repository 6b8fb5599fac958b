#include "monitor/KeyingDecoder.h"

#include "monitor/CharacterOutput.h"
#include "monitor/MonitorText.h"

namespace velumi {

void KeyingDecoder::recomputeThresholds(int wpm, int weight) {
    thresholds_ = KeyingThresholds::forSpeed(wpm, weight);
    view_.showDebugLine(thresholdsDebugText(thresholds_));
}

void KeyingDecoder::dropCharacter() {
    elementString_.clear();
    lastSign_.clear();
    keyDownTime_.reset();
    keyUpTime_.reset();
}

void KeyingDecoder::keyDown(KeyTimeUs now) {
    poll(now);
    stopCharacterGapTimer();
    markActive_ = true;
    keyDownTime_ = now;
    if (keyUpTime_) {
        spaceLengthMs_ = elapsedMs(*keyUpTime_, now);
        // A gap this short is the contact bouncing: the character being keyed
        // and the element now starting are both dropped.
        if (spaceLengthMs_ < kBounceMs) dropCharacter();
    }
}

void KeyingDecoder::keyUp(KeyTimeUs now) {
    poll(now);
    lastSign_.clear();
    markActive_ = false;
    if (keyDownTime_) {
        keyUpTime_ = now;
        markLengthMs_ = elapsedMs(*keyDownTime_, now);
        if (markLengthMs_ < kBounceMs) {
            // Bounce: nothing of this character survives, and with the timer
            // stopped by the press nothing is closed either.
            dropCharacter();
        } else {
            lastSign_ = std::string(1, classifyMark(thresholds_, markLengthMs_, unlimitedDash_));
            elementString_ += lastSign_;
            charFlushed_ = false;
            charGapTimerMs_ = thresholds_.charGapMs;
            startCharacterGapTimer(now, charGapTimerMs_);
        }
    }
    if (!lastSign_.empty()) view_.appendEcho(lastSign_);
    view_.showDebugLine(releaseDebugText(thresholds_, markLengthMs_, spaceLengthMs_));
}

void KeyingDecoder::appendElement(char sign) {
    elementString_ += sign;
    view_.appendEcho(std::string(1, sign));
}

void KeyingDecoder::startCharacterGapTimer(KeyTimeUs now, int intervalMs) {
    deadline_ = now + msToKeyTime(intervalMs);
}

void KeyingDecoder::poll(KeyTimeUs now) {
    while (deadline_ && *deadline_ <= now) timerExpired(*deadline_);
}

void KeyingDecoder::timerExpired(KeyTimeUs at) {
    stopCharacterGapTimer();
    if (charFlushed_) {
        // Second expiry: the silence has become a word gap.
        view_.insertText(" ");
        return;
    }
    output_.outputCharacter(elementString_);
    elementString_.clear();
    lastSign_.clear();
    keyUpTime_.reset();
    charFlushed_ = true;
    // Measured from when the timer was due, not from when the owner got round
    // to polling, so a late poll does not stretch the word gap.
    if (charGapTimerMs_ != 0) startCharacterGapTimer(at, 2 * charGapTimerMs_);
}

void KeyingDecoder::resetKeyTimes() {
    keyDownTime_.reset();
    keyUpTime_.reset();
}

void KeyingDecoder::clearElements() {
    elementString_.clear();
    lastSign_.clear();
}

}  // namespace velumi
