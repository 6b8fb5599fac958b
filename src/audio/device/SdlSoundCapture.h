#pragma once
// Sound capture on SDL2 audio: callback mode, the device's own format.
//
// The SDL callback only copies the device's bytes into a CaptureRing and,
// about once per decoder block, writes an eventfd. A QSocketNotifier on the
// GUI thread then empties the ring into an SDL_AudioStream, which converts
// (format, channels, rate) to 11025 Hz 8-bit stereo; takeBlock() reads it
// in 1110-frame blocks. No timer polls for data.
//
// A watchdog (every 100 ms while open) declares the device lost when its
// callback has not run for 1 s or SDL reports it stopped; the capture is
// then reopened on the system's default input when that opens, and lost()
// tells once what happened. Every call into SDL that waits for the sound
// server is bounded (SdlLibrary.h).

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>

#include "audio/device/CaptureRing.h"
#include "audio/device/SdlLibrary.h"
#include "audio/device/SoundCapture.h"

class QSocketNotifier;
class QTimer;
struct _SDL_AudioStream;

namespace velumi {

class SdlSoundCapture final : public SoundCapture {
    Q_OBJECT
public:
    // Frames per callback asked of the device (at its own rate): ~11 ms at
    // 44.1 kHz, small enough that the last block is never held back long.
    static constexpr int kCallbackFrames = 512;
    static constexpr int kLostAfterMs = 1000;
    static constexpr int kWatchdogIntervalMs = 100;

    explicit SdlSoundCapture(QObject* parent = nullptr);
    ~SdlSoundCapture() override;

    QStringList deviceNames() const override;
    // kSoundNoDriver without a working audio driver (or a stuck library),
    // kSoundBadDevice for an index outside deviceNames(), kSoundError when
    // the device refuses to open, kSoundNoMemory without a converter.
    int open(int index) override;
    void close() override;
    bool isOpen() const override { return device_ != 0; }
    bool takeBlock(std::uint8_t* block) override;

    // The device's own format as SDL opened it (for tests and diagnostics).
    int deviceRate() const { return deviceRate_; }
    int deviceChannels() const { return deviceChannels_; }
    std::uint64_t droppedBytes() const { return ring_ ? ring_->droppedBytes() : 0; }

private:
    static void audioCallback(void* self, std::uint8_t* stream, int bytes);
    int openDevice(const QByteArray& name);
    void closeDevice();
    void onWakeUp();
    void drainRing();
    void checkDevice();

    std::uint32_t device_ = 0;
    _SDL_AudioStream* converter_ = nullptr;
    std::array<float, kBlockBytes> blockFloats_{};  // one block as SDL converted it
    // Replaced at every open, while no callback runs.
    std::unique_ptr<CaptureRing> ring_;
    int eventFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* watchdog_ = nullptr;
    std::int64_t callbacksSeen_ = -1;
    int silentChecks_ = 0;
    int deviceRate_ = 0;
    int deviceChannels_ = 0;
    mutable SdlAudioSubsystem audio_;  // let go after the destructor closed the device
    bool priorityTried_ = false;  // audio thread only
};

}  // namespace velumi
