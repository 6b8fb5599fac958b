#pragma once
// Transmit keying as a service of every mode: the "PORT" panel (menu
// "Po&rt") and its settings, the serial and parallel line backends, the
// keying thread, PTT with the TX delay at every play entry point, each
// character keyed in step with its sound, and the releases: at the end of
// playback, on Stop and a mode change, and at quit with every line down.
//
// Threads: everything here runs on the GUI thread except the keying thread,
// which drives the lines. Lamp changes come back from it through its ring;
// the keying thread only posts a queued call that drains the ring here, so
// no widget is ever touched from it.

#include <QObject>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modes/ui/ModeController.h"
#include "transmit/HeardKeyingQueue.h"
#include "transmit/KeyingThread.h"
#include "transmit/PortDiscovery.h"
#include "transmit/TransmitKeying.h"

namespace velumi {

class PortPanel;

class TransmitMode final : public QObject, public ModeController {
public:
    // Where the ports come from and how they open: the system by default.
    // Tests put a made-up port list and a recording backend here.
    struct PortAccess {
        std::function<std::vector<SerialPortInfo>()> serialPorts;
        std::function<std::vector<ParallelPortInfo>()> parallelPorts;
        std::function<bool()> parallelAccess;
        // The device to open for a stored name (a by-id link or a /dev path).
        std::function<std::string(const std::string& stored)> resolveSerial;
        std::function<std::unique_ptr<LineBackend>(const std::string& device, std::string& error)> openSerial;
        std::function<std::unique_ptr<LineBackend>(const std::string& device, OutputLine pin, bool negative,
                                                   std::string& error)>
            openParallel;
        // The manual "LPTx" address, through /dev/port.
        std::function<std::unique_ptr<LineBackend>(unsigned base, OutputLine pin, bool negative, std::string& error)>
            openIoPort;
        static PortAccess system();
    };
    // For every TransmitMode made afterwards; empty functions take the system's.
    static void setPortAccess(PortAccess access);

    explicit TransmitMode(ModeServices& services);
    ~TransmitMode() override;

    PortPanel& panel() const { return *panel_; }
    QTimer& pttDelayTimer() { return pttDelay_; }
    // Null while no port is open.
    TransmitKeying* keying() const { return keying_.get(); }
    KeyingThread* keyingThread() const { return thread_.get(); }

    // Play entry points: raises PTT when configured and runs `start` after
    // the TX delay (a one-shot timer), else at once.
    void startAfterPtt(std::function<void()> start);
    // The same for entry points that start playback themselves when there is
    // no delay: true when the TX delay runs and `afterDelay` will start it.
    bool raisePttThen(std::function<void()> afterDelay);
    // Each character is keyed from the sound output's report that its
    // buffer's first frame is heard (bufferStarted), at that time; these are
    // the keyed characters written to the output and not heard yet.
    std::size_t charactersAwaitingSound() const { return heard_.waiting(); }

    // The beacon window's "TX command only when sending the beacon", and
    // whether a beacon transmission is playing.
    void setOnlyForBeacon(bool only);
    void setBeaconSending(bool sending);
    bool beaconSending() const { return beaconSending_; }

    // The monitoring keyer on the open serial port. The lines are null while
    // no port is open; `serialPortChanging(false)` is called before the port
    // closes (a watcher of its status lines must stop first) and
    // `serialPortChanging(true)` after another one opened.
    LineBackend* serialLines() const { return serial_.get(); }
    std::function<void(bool opened)> serialPortChanging;
    // Keyer power: the lines of `mask` (bit 0 DTR, bit 1 RTS) held high and
    // left alone by the keying; 0 switches the power off and lowers both.
    // The PTT/CW boxes of a powered line are greyed.
    void setKeyerPower(int mask);
    int keyerPowerMask() const { return poweredMask_; }
    // A straight key holds the CW output down while pressed (monitoring),
    // from the press itself: the transmitter follows the key, not the
    // sidetone, which is heard a few milliseconds later.
    void keyStraightKey(bool down);
    // A dual key generates its elements: a straight key holding the output
    // lets it go.
    void dualKeyChosen();

    // The serial device stored in the settings: the by-id name when there is
    // one, else the /dev path; empty with no port.
    std::string storedSerialDevice() const;

    void prepare() override;
    void ownSettings(SettingsStore& store) override;
    void afterSettingsRead() override;
    void windowShown() override;
    void addRenderFlags(RenderFlags& flags) const override;
    void keyedBufferWritten(const KeyingSchedule& schedule, const SoundBuffer& buffer) override;
    void startKeying(const KeyingSchedule& schedule, bool straightKey) override;
    void stop() override;
    void finishPlayback() override;
    void putToRest(Mode chosen) override;
    void prepareQuit() override;
    void releaseForQuit() override;

private:
    void fillPortLists();
    void chooseSerialPort(int id, bool showErrors);
    void chooseParallelPort(int id, bool showErrors);
    void lineBoxClicked(QObject* box, bool checked);
    void reopenParallelPin();
    void closeParallelOutput();
    // "LPTx" checked: the box's four hex digits name the port. False (and
    // the box unchecked) when it cannot be used; `showMessages` says why.
    bool useManualAddress(bool showMessages);
    // "LPTx" unchecked or its box edited: back to the "LPT" choice.
    void leaveManualAddress();
    QString manualAddressHelp() const;
    void rebuildKeying();
    void configureKeying();
    TransmitSettings keyingSettings() const;
    void cancelPendingStart();
    void forgetUnheardCharacters() { heard_.clear(); }
    std::int64_t outputTimeToMonotonic(std::int64_t outputNs) const;
    void postLampChanges();
    void drainLampChanges();
    void showLines();
    int serialIdForSetting() const;

    ModeServices& services_;
    PortAccess access_;
    PortPanel* panel_;
    QTimer pttDelay_;
    std::function<void()> pendingStart_;
    HeardKeyingQueue heard_;

    std::vector<SerialPortInfo> serialPorts_;
    std::vector<ParallelPortInfo> parallelPorts_;
    bool parallelAccess_ = false;

    // The choices, as the settings hold them.
    int serialId_ = 0;       // 0 none, 1.. the port list
    int pttMask_ = 0;        // bit 0 DTR, bit 1 RTS
    int cwMask_ = 0;
    int poweredMask_ = 0;    // keyer power lines, bit 0 DTR, bit 1 RTS
    int txDelayIndex_ = 1;   // 50 * (index + 1) ms
    int lptId_ = 0;          // 0 none, 1..3 (kept while LPTx is in use)
    bool lptxInUse_ = false; // the manual address drives the pin
    bool storedLptx_ = false;
    bool lptxTouched_ = false;  // the user used the LPTx box or its address
    bool lptxLineRead_ = false;
    int pinIndex_ = 0;       // pin 1, 14, 16, 17
    std::array<bool, 4> negativeLogic_{};
    bool onlyForBeacon_ = false;
    bool beaconSending_ = false;

    // Read from the settings, applied once every key is in.
    int storedCom_ = 0;
    std::string storedComDevice_;
    bool serialChoiceTouched_ = false;  // the user chose a port: the stored one is not kept
    QString startupSerialError_;  // the stored port did not open: "Error COM" once the window shows
    int storedLpt_ = 0;
    std::string storedLptAddress_;
    bool lptChoiceTouched_ = false;

    class SplitBackend;
    std::unique_ptr<LineBackend> serial_;
    std::unique_ptr<LineBackend> parallel_;
    std::unique_ptr<SplitBackend> split_;
    std::unique_ptr<KeyingThread> thread_;
    std::unique_ptr<TransmitKeying> keying_;
    std::atomic<bool> lampCallPosted_{false};
};

}  // namespace velumi
