#pragma once
// The Monitoring mode: the user keys Morse code and the program decodes it.
//
// Key inputs: the mouse on the key picture, the CTRL key in the "Enter
// text" box, the "T" and "P" buttons, joystick buttons and a serial port's
// CTS/DSR/CD lines. A straight key (Single key, CTRL) goes to the keying
// decoder and to the sidetone; paddles (Dual key normal / reverse) go to the
// keyer inside the sidetone, whose generated elements come back into the
// decoder. The panel also carries the keyer port with the serial keyer's
// DOT/DASH/POWER choices, the monitor, the echo and debug lines, the case,
// clear, help and children's-game buttons, and this mode's menu options and
// settings keys.
//
// With the left or right channel as the source the audio decoder listens
// instead: capture runs while monitoring is shown with a channel chosen and
// nothing plays (a playback takes the sound card; its end gives it back).
//
// Threads: everything here runs on the GUI thread. Key events are stamped
// with the monotonic clock when they arrive (the joystick and serial
// watchers stamp theirs on their own threads, as they see the change, and
// post it here). The decoder's character gap is one precise single-shot
// QTimer aimed at the decoder's next deadline; no decoder or widget state is
// touched from another thread.

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "modes/ui/ModeController.h"
#include "monitor/CharacterOutput.h"
#include "monitor/ComKeyerLines.h"
#include "monitor/JoystickInput.h"
#include "monitor/KeyedSidetone.h"
#include "monitor/KeyerDecoderLink.h"
#include "monitor/KeyingDecoder.h"
#include "transmit/OutputLines.h"

class QAction;
class QPlainTextEdit;

namespace velumi {

class AudioDecoding;
class AudioDecodingPanel;
class AudioFilterWindow;
class KidsDisplay;
class LineBackend;
class MonitoringPanel;
class SoundCapture;
class TransmitMode;

// A serial port's status-line changes while the keyer port is COM; ends
// when destroyed.
class StatusLineFeed {
public:
    virtual ~StatusLineFeed() = default;
};

class MonitoringMode final : public QObject, public ModeController {
public:
    // The keyer port (KEYER): item order of "KEYER port".
    enum class KeyerPort { Joystick = 0, Mouse = 1, Com = 2 };
    // The six monitoring sources (MONITOR_CHANNEL), in panel order.
    enum class Source { SingleKey, DualKeyNormal, DualKeyReverse, CtrlKey, LeftChannel, RightChannel };

    // Where the clock and the key devices come from: the system's by
    // default; tests put a manual clock and fakes here.
    struct InputAccess {
        std::function<KeyTimeUs()> clock;
        std::function<std::unique_ptr<JoystickInput>()> joystick;
        using LineChange = std::function<void(StatusLine line, bool on, KeyTimeUs at)>;
        // Watches the port's status lines and calls `change` on the GUI
        // thread; null when the port cannot report changes.
        std::function<std::unique_ptr<StatusLineFeed>(LineBackend& port, LineChange change)> statusLines;
        static InputAccess system();
    };
    // For every MonitoringMode made afterwards; empty functions take the system's.
    static void setInputAccess(InputAccess access);

    // The audio decoder's input and where its notices go (the status bar).
    struct AudioInput {
        SoundCapture& capture;
        std::function<void(const QString&)> showNotice;
    };

    // The mode owns the sidetone it sounds the key with.
    MonitoringMode(ModeServices& services, QPlainTextEdit& enterText, TransmitMode& transmit,
                   std::unique_ptr<KeyedSidetone> sidetone, AudioInput audio);
    ~MonitoringMode() override;

    MonitoringPanel& panel() const { return *panel_; }
    KeyedSidetone& sidetone() const { return sidetone_; }
    KeyingDecoder& decoder() { return decoder_; }
    AudioDecoding& audioDecoding() const { return *audio_; }
    AudioDecodingPanel& audioPanel() const { return *audioPanel_; }
    AudioFilterWindow& audioFilterWindow() const { return *filterWindow_; }
    KidsDisplay& kidsDisplay() const { return *kids_; }
    QTimer& characterGapTimer() { return gapTimer_; }
    // What the gap timer does when it fires: every decoder expiry due now.
    void characterGapDue();

    std::optional<Source> source() const { return source_; }
    KeyerPort keyerPort() const { return keyerPort_; }
    bool keyerPowerOn() const { return powerOn_; }
    bool monitoringShown() const;

    std::vector<Mode> modes() const override { return {Mode::Monitoring}; }
    QWidget* workArea(Mode mode) const override;
    void modeChosen(Mode mode) override;
    void putToRest(Mode chosen) override;
    void ownSettings(SettingsStore& store) override;
    void afterCommandLine() override;
    void prepareQuit() override;
    void releaseForQuit() override;
    void closeCapture() override;
    void finishPlayback() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PanelView;
    class SidetoneEvents;

    // Choices, as the user makes them.
    void chooseSource(Source source);
    void chooseKeyerPort(KeyerPort port);
    void fallBackToMouse(const QString& message);
    void showKeyerPort();
    void selectSourceButton(std::optional<Source> source);
    void chooseDotLine(ComStatusLine line);
    void chooseDashLine(ComStatusLine line);
    void powerButtonClicked(bool down);
    void switchPowerOn();
    void switchPowerOff();
    void powerBoxClicked(bool dtr, bool checked);
    void applyPowerLines();
    void setPowerButtons(bool down);
    void chooseCalibration(int item);

    // Key events.
    void keyPictureButton(Qt::MouseButton button, bool pressed);
    void straightKeyPress(KeyTimeUs at);
    void straightKeyRelease(KeyTimeUs at);
    void paddlePress(PaddleElement paddle, PaddleInput input, KeyTimeUs at);
    void paddleRelease(PaddleElement paddle, PaddleInput input);
    void tpButton(PaddleElement element, bool pressed);
    void joystickButton(int button, bool pressed, KeyTimeUs at);
    void statusLineChanged(StatusLine line, bool on, KeyTimeUs at);
    void clearPaddles();

    // Audio decoding: capture on the chosen channel, or none.
    bool channelChosen() const;
    void startAudio();
    void stopAudio();
    void showChannel();

    // Decoder and sidetone.
    void followSettings();
    void armGapTimer();
    void startSidetone();
    void clearMonitor();
    void setCase(bool lower);
    void setSpecialOption(bool ansi, bool checked);
    void setKids(bool on);
    int scalePercent() const;
    void updateKeyDevices();
    void serialPortChanging(bool opened);
    KeyTimeUs now() const { return access_.clock(); }
    bool dualKey() const;
    QAction* menuAction(const char* name) const;

    ModeServices& services_;
    QPlainTextEdit& enterText_;
    TransmitMode& transmit_;
    std::unique_ptr<KeyedSidetone> sidetoneOwned_;
    KeyedSidetone& sidetone_;
    InputAccess access_;
    MonitoringPanel* panel_;
    KidsDisplay* kids_;  // a child of the panel
    std::unique_ptr<PanelView> view_;
    CharacterOutput output_;
    KeyingDecoder decoder_;
    KeyerDecoderLink link_;
    std::unique_ptr<SidetoneEvents> sidetoneEvents_;
    QTimer gapTimer_;
    QAction* debugCommand_ = nullptr;
    std::function<void(const QString&)> showNotice_;
    std::unique_ptr<AudioDecoding> audio_;
    AudioFilterWindow* filterWindow_;
    AudioDecodingPanel* audioPanel_;

    std::optional<Source> source_;
    Source audioChannel_ = Source::LeftChannel;
    KeyerPort keyerPort_ = KeyerPort::Mouse;
    ComStatusLine dotLine_ = ComStatusLine::Dsr;
    ComStatusLine dashLine_ = ComStatusLine::Cts;
    int powerMask_ = 3;  // bit 0 DTR, bit 1 RTS
    bool powerOn_ = false;
    bool sidetoneRunning_ = false;
    bool ctrlDown_ = false;
    bool mouseKeyDown_ = false;
    std::array<bool, 3> lineHandlerBusy_{};  // per status line: a change arriving meanwhile is dropped

    std::unique_ptr<JoystickInput> joystick_;
    std::unique_ptr<StatusLineFeed> statusFeed_;

    // Followed at each key event: the thresholds and element lengths.
    int wpmSeen_ = 0, weightSeen_ = 0, calibrationSeen_ = -1;

    // Read from the settings, applied once the serial port is open.
    KeyerPort storedKeyerPort_ = KeyerPort::Mouse;
    bool storedPower_ = false;
    bool storedKids_ = false;
};

}  // namespace velumi
