#pragma once
// The straight-key decoder: times key presses and releases, classifies each
// mark against the speed thresholds, and closes characters and words with a
// character-gap timer. Paddle elements skip the timing and arrive through
// appendElement().
//
// Not thread-safe, and needs no thread: the owner (the GUI thread in the
// program) passes the time of every event and runs one one-shot timer of its
// own for nextDeadline(), calling poll() when it expires. keyDown() and
// keyUp() run any expiry due before their own time first, so a timer that
// fires late never reorders a character gap after the next press.

#include <optional>
#include <string>

#include "monitor/KeyTime.h"
#include "monitor/KeyingThresholds.h"

namespace velumi {

class CharacterOutput;
class MonitorView;

class KeyingDecoder {
public:
    KeyingDecoder(CharacterOutput& output, MonitorView& view) : output_(output), view_(view) {}

    // At start, on every speed change, on entering monitoring, on choosing
    // Single key or CTRL and on clearing the monitor. Shows the thresholds on
    // the debug line.
    void recomputeThresholds(int wpm, int weight);
    const KeyingThresholds& thresholds() const { return thresholds_; }

    // "Unlimited dash duration if CTRL or single key" (MONDASH), on by default.
    void setUnlimitedDash(bool on) { unlimitedDash_ = on; }
    bool unlimitedDash() const { return unlimitedDash_; }

    // Straight key.
    void keyDown(KeyTimeUs now);
    void keyUp(KeyTimeUs now);

    // A paddle element ('.' or '-'): into the character being built and onto
    // the echo line.
    void appendElement(char sign);

    // The character-gap timer. The keyer stops it when a paddle is pressed and
    // starts it when its queue runs empty.
    void stopCharacterGapTimer() { deadline_.reset(); }
    void startCharacterGapTimer(KeyTimeUs now, int intervalMs);
    // When the timer is due, or nothing when it is stopped.
    std::optional<KeyTimeUs> nextDeadline() const { return deadline_; }
    // Runs every expiry due at `now`: the character, then the word space.
    void poll(KeyTimeUs now);

    // The interval the timer restarts with (doubled) after closing a
    // character. A key release sets it to charGapMs; the keyer sets its own.
    int charGapTimerMs() const { return charGapTimerMs_; }
    void setCharGapTimerMs(int ms) { charGapTimerMs_ = ms; }
    // The keyer's queue ran empty: its character is still to be closed.
    void clearCharFlushed() { charFlushed_ = false; }

    // Both key times forgotten: the next press starts a new character with no
    // bounce check.
    void resetKeyTimes();
    // Entering monitoring: the character being built is dropped.
    void clearElements();

    // State for the panel and the tests.
    const std::string& elementString() const { return elementString_; }
    bool markActive() const { return markActive_; }
    bool charFlushed() const { return charFlushed_; }
    long long markLengthMs() const { return markLengthMs_; }
    long long spaceLengthMs() const { return spaceLengthMs_; }

private:
    void timerExpired(KeyTimeUs at);
    void dropCharacter();

    CharacterOutput& output_;
    MonitorView& view_;
    KeyingThresholds thresholds_ = KeyingThresholds::forSpeed(12, 3);
    bool unlimitedDash_ = true;

    std::optional<KeyTimeUs> keyDownTime_, keyUpTime_;
    long long markLengthMs_ = 0, spaceLengthMs_ = 0;
    bool markActive_ = false;
    std::string elementString_;
    std::string lastSign_;
    bool charFlushed_ = false;
    int charGapTimerMs_ = 0;
    std::optional<KeyTimeUs> deadline_;
};

}  // namespace velumi
