#pragma once
// The beacon as a service: its window and settings, the period timer (one
// single-shot QTimer set to the next send time on a fixed grid: minute
// resolution is all it needs, and nothing polls), and each round's text
// played through the text box like a message, with transmit keying allowed
// for it when "TX command only when sending the beacon" is checked.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>

#include "modes/ui/ModeController.h"
#include "transmit/BeaconText.h"

namespace velumi {

class BeaconWindow;
class TextBoxMode;
class TransmitMode;

class BeaconMode final : public QObject, public ModeController {
public:
    // Milliseconds on any steady clock; the local time of day for "QTR".
    using MsClock = std::function<std::int64_t()>;
    using LocalClock = std::function<LocalTimeOfDay()>;

    BeaconMode(ModeServices& services, TextBoxMode& textBox, TransmitMode& transmit);

    BeaconWindow& window() const { return *window_; }
    QTimer& periodTimer() { return periodTimer_; }
    // Tests fix the clocks.
    void setClocks(MsClock now, LocalClock local);

    // The period timer's expiry: sends (unless busy) and sets the next round.
    void periodElapsed();
    // Assembles and plays the text now; also the "TEST" button. Returns what
    // happened this round.
    BeaconRound sendBeacon();
    const std::string& lastText() const { return lastText_; }

    void ownSettings(SettingsStore& store) override;
    void afterSettingsRead() override;
    void setSourcesEnabled(bool enabled) override;
    void finishPlayback() override;
    void prepareQuit() override;

private:
    void beaconSwitched();
    void periodChosen(int position);
    void armTimer();
    void browse();
    int periodMinutes() const;
    BeaconContent content() const;

    ModeServices& services_;
    TextBoxMode& textBox_;
    TransmitMode& transmit_;
    BeaconWindow* window_;
    QTimer periodTimer_;
    MsClock now_;
    LocalClock localTime_;
    std::int64_t anchorMs_ = 0;  // when the beacon was switched on or its period changed
    bool sourcesEnabled_ = true;
    bool windowShown_ = false;
    std::string lastText_;
};

}  // namespace velumi
