#pragma once
// Audio decoding as the monitoring mode runs it: the sound capture feeds the
// AudioDecoder block by block on the GUI thread, the decoder writes into the
// character output and the monitor view the mode gives it, and the start,
// stop, failures and a lost device are turned into what the panel shows.
//
// The mode decides when: start() when a channel is the monitoring source
// (and again after a playback), stop() before any sound plays, when a key
// source is chosen and at quit.

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

#include "audio/SoundDeviceChoice.h"
#include "audio/device/SoundCapture.h"
#include "monitor/AudioDecoder.h"

namespace velumi {

class CharacterOutput;
class MonitorView;

class AudioDecoding final : public QObject {
    Q_OBJECT
public:
    AudioDecoding(SoundCapture& capture, CharacterOutput& output, MonitorView& view, QObject* parent = nullptr);

    AudioDecoder& decoder() { return decoder_; }
    const AudioDecoder& decoder() const { return decoder_; }
    SoundCapture& capture() { return capture_; }

    // The chosen input device (ProgramState::soundDevices.input), found by
    // name in the capture's list at every start; when it is absent the
    // default serves and notice() tells so, once per choice.
    void setInputDevice(const StoredDevice& device);
    // The index the last start opened (-1: the system's default).
    int inputDevice() const { return inputDevice_; }
    // Called before capture opens: playback is not available while
    // capturing (the owner resets and closes the sound output).
    void setCloseOutput(std::function<void()> closeOutput) { closeOutput_ = std::move(closeOutput); }
    // The language's "Can't open the sound card !" text.
    void setCantOpenText(const QString& text) { cantOpenText_ = text; }

    // Starts (or restarts) decoding: the decoder's times reset (the learned
    // estimates stay), the output closes, capture reopens. False on failure:
    // the warning was emitted and the error panel is showing.
    bool start();
    // Closes capture; the decoder keeps what it learned.
    void stop();
    bool running() const { return capture_.isOpen() && decoder_.captureOpen(); }

    // Blocks decoded since construction (for tests and diagnostics).
    std::int64_t blocksDecoded() const { return blocks_; }

signals:
    // After each block: the two level meters, 0..100.
    void levelsChanged(int left, int right);
    void errorPanelChanged(bool shown);
    // A message for the message dialog ("Err 6 : Can't open the sound card !").
    void warning(const QString& text);
    // A one-line notice for the status line: the input was lost and capture
    // goes on from the system's default.
    void notice(const QString& text);

private:
    void takeBlocks();
    void onLost(const QString& why, bool reopenedOnDefault);
    void fail(int code, CaptureStep step);

    SoundCapture& capture_;
    AudioDecoder decoder_;
    std::function<void()> closeOutput_;
    QString cantOpenText_ = QStringLiteral("Can't open the sound card !");
    std::array<std::uint8_t, SoundCapture::kBlockBytes> block_{};
    StoredDevice storedInput_;
    bool fallbackTold_ = false;
    int inputDevice_ = -1;
    std::int64_t blocks_ = 0;
};

}  // namespace velumi
