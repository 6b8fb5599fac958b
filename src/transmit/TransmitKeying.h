#pragma once
// The transmitter's rules, on the control (GUI) thread: when PTT goes up and
// how long the sound waits for it, which characters key the CW output, the
// straight key, releases at the end of playback and on a mode change, and
// "TX command only when sending the beacon". The lines themselves are driven
// by a KeyingThread; this class only decides and hands over.
//
// Wiring: every play entry point calls pttOnAtPlayStart() and waits the
// returned delay before starting playback. The sound output's report "the
// first frame of this character's buffer is heard at T" calls
// keyCharacter(schedule, T). The end of playback calls releaseAtPlayEnd();
// choosing another mode or Stop calls releaseOnModeChange(); the straight
// key calls straightKeyDown()/straightKeyUp(). Lamps: drain
// KeyingThread::nextLampChange().

#include <cstdint>
#include <optional>

#include "audio/CharacterRenderer.h"
#include "morse/Timing.h"
#include "transmit/KeyingThread.h"

namespace velumi {

struct TransmitSettings {
    KeyingLines lines;
    int txDelayMs = 100;         // 50, 100, 150, 200 or 250
    bool onlyForBeacon = false;  // "TX command only when sending the beacon"
};

constexpr int kMinTxDelayMs = 50, kMaxTxDelayMs = 250;

class TransmitKeying {
public:
    explicit TransmitKeying(KeyingThread& thread) : thread_(thread) {}

    // Lowers the lines of the old settings and takes the new ones.
    void configure(const TransmitSettings& settings);
    const TransmitSettings& settings() const { return settings_; }

    // Set from the start of a beacon transmission to the end of its playback.
    void setBeaconSending(bool sending) { beaconSending_ = sending; }
    bool beaconSending() const { return beaconSending_; }

    // Whether the sequencer should fill the keying schedule at all.
    bool cwConfigured() const { return !settings_.lines.effectiveCw().empty(); }

    // Before a play entry point starts playback: raises PTT when configured
    // and not yet up. Returns the delay in ms to wait before the first sound
    // (the TX delay), or 0 to start at once.
    int pttOnAtPlayStart();

    // A character whose first frame is heard at `heardAtNs`. With `frames`,
    // the edges take the exact element lengths instead of whole ms.
    void keyCharacter(const KeyingSchedule& schedule, std::int64_t heardAtNs,
                      const std::optional<ElementLengths>& frames = std::nullopt);

    void straightKeyDown();
    void straightKeyUp();  // only when the straight key holds the output
    void dualKeyChosen() { straightKeyHeld_ = false; }

    // End of the text: after the walks queued before, not before `atNs` (the
    // end of the last sound; 0 for as soon as the walks are done).
    void releaseAtPlayEnd(std::int64_t atNs = 0);
    // Another mode, Stop, or a change of port or line roles: at once.
    void releaseOnModeChange();

    bool pttOn() const { return pttOn_; }
    bool straightKeyHeld() const { return straightKeyHeld_; }

private:
    bool keyingAllowed() const { return !settings_.onlyForBeacon || beaconSending_; }

    KeyingThread& thread_;
    TransmitSettings settings_;
    bool beaconSending_ = false;
    bool pttOn_ = false;
    bool straightKeyHeld_ = false;
};

}  // namespace velumi
