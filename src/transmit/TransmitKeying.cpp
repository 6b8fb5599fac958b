/*
 * Carries out TransmitKeying's decisions through the KeyingThread. configure() releases the old
 * lines at once and resets the PTT and straight-key flags. Play start raises PTT and reports the
 * TX delay, and each heard character becomes a KeyingWalk. The release paths fall back to an
 * immediate release when a queued command is refused.
 */
#include "transmit/TransmitKeying.h"

#include <algorithm>

#include "transmit/KeyingWalk.h"

namespace velumi {

void TransmitKeying::configure(const TransmitSettings& settings) {
    settings_ = settings;
    // Out-of-range delays are pinned to 50..250 ms, so 400 becomes 250; a value between the steps
    // is kept as it is.
    settings_.txDelayMs = std::clamp(settings.txDelayMs, kMinTxDelayMs, kMaxTxDelayMs);
    thread_.releaseNow();
    thread_.setLines(settings_.lines);
    pttOn_ = false;
    straightKeyHeld_ = false;
}

int TransmitKeying::pttOnAtPlayStart() {
    // Returns 0, so playback starts without waiting, when keying is held back, no PTT line is
    // configured, or PTT is already up.
    if (!keyingAllowed() || pttOn_ || settings_.lines.effectivePtt().empty()) return 0;
    // If the thread refuses the raise, pttOn_ stays false and no delay is asked for.
    if (!thread_.raisePtt()) return 0;
    pttOn_ = true;
    return settings_.txDelayMs;
}

void TransmitKeying::keyCharacter(const KeyingSchedule& schedule, std::int64_t heardAtNs,
                                  const std::optional<ElementLengths>& frames) {
    if (!keyingAllowed() || !cwConfigured()) return;
    const KeyingWalk walk = frames ? walkFromSchedule(schedule, *frames) : walkFromSchedule(schedule);
    thread_.walkCharacter(walk, heardAtNs);
}

void TransmitKeying::straightKeyDown() {
    if (!keyingAllowed() || !cwConfigured()) return;
    // straightKeyHeld_ is set only when the hold was accepted, so after a refused hold
    // straightKeyUp() does nothing.
    if (thread_.holdCw()) straightKeyHeld_ = true;
}

void TransmitKeying::straightKeyUp() {
    if (!straightKeyHeld_) return;
    if (!thread_.releaseCw()) thread_.releaseNow();
    straightKeyHeld_ = false;
}

void TransmitKeying::releaseAtPlayEnd(std::int64_t atNs) {
    // A full command ring must not leave the transmitter keyed.
    if (!thread_.releaseAll(atNs)) thread_.releaseNow();
    pttOn_ = false;
}

void TransmitKeying::releaseOnModeChange() {
    thread_.releaseNow();
    pttOn_ = false;
    straightKeyHeld_ = false;
}

}  // namespace velumi
