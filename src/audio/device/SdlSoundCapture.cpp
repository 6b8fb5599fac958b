#include "audio/device/SdlSoundCapture.h"

#include <SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include <atomic>

#include "audio/device/SdlConversion.h"
#include "audio/device/SdlLibrary.h"
#include "audio/device/ThreadPriority.h"

namespace velumi {

SdlSoundCapture::SdlSoundCapture(QObject* parent) : SoundCapture(parent) {
    eventFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    watchdog_ = new QTimer(this);
    watchdog_->setInterval(kWatchdogIntervalMs);
    connect(watchdog_, &QTimer::timeout, this, &SdlSoundCapture::checkDevice);
}

SdlSoundCapture::~SdlSoundCapture() {
    close();
    delete notifier_;
    if (eventFd_ >= 0) ::close(eventFd_);
}

QStringList SdlSoundCapture::deviceNames() const {
    if (!audio_.ensureStarted()) return {};
    return sdlAudioDeviceNames(true);
}

int SdlSoundCapture::open(int index) {
    if (eventFd_ < 0) return kSoundNoMemory;
    if (notifier_ == nullptr) {
        // Made at the first open, so a capture made before the application
        // object still gets its wake-ups.
        notifier_ = new QSocketNotifier(eventFd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SdlSoundCapture::onWakeUp);
    }
    if (sdlAudioStuck() || !audio_.ensureStarted()) return kSoundNoDriver;
    const int count = SDL_GetNumAudioDevices(1);
    if (index < -1 || index >= count) return kSoundBadDevice;
    close();
    const QByteArray name = index >= 0 ? QByteArray(SDL_GetAudioDeviceName(index, 1)) : QByteArray();
    const int result = openDevice(name);
    if (result != kSoundOk && count <= 0) return kSoundNoDriver;
    return result;
}

int SdlSoundCapture::openDevice(const QByteArray& name) {
    ring_ = std::make_unique<CaptureRing>();
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_U8;
    want.channels = kChannels;
    want.samples = kCallbackFrames;
    want.callback = &SdlSoundCapture::audioCallback;
    want.userdata = this;
    // Whatever the device likes: the conversion is done on the GUI thread,
    // so the callback never does more than copy.
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec have{};
    if (!openSdlAudioDeviceWithin(kSdlLibraryTimeoutMs, name, true, want, SDL_AUDIO_ALLOW_ANY_CHANGE, device, have))
        return kSoundNoDriver;
    if (device == 0) return kSoundError;
    // To float at the decoder's rate; the step to 8 bits is
    // captureSampleFromFloat's (zero stays at 128).
    converter_ = SDL_NewAudioStream(have.format, have.channels, have.freq, AUDIO_F32SYS, kChannels, kSampleRate);
    if (converter_ == nullptr) {
        runSdlCallWithin(kSdlLibraryTimeoutMs, [device] { SDL_CloseAudioDevice(device); });
        return kSoundNoMemory;
    }
    deviceRate_ = have.freq;
    deviceChannels_ = have.channels;
    const std::size_t deviceFrameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(have.format) / 8) * have.channels;
    ring_->setWakeBytes(static_cast<std::size_t>(kBlockFrames) * static_cast<std::size_t>(have.freq) / kSampleRate *
                        deviceFrameBytes);
    device_ = device;
    priorityTried_ = false;
    callbacksSeen_ = -1;
    silentChecks_ = 0;
    // SDL opens devices paused. Starting waits for the server too.
    if (!runSdlCallWithin(kSdlLibraryTimeoutMs, [device] { SDL_PauseAudioDevice(device, 0); })) {
        // Abandoned with the stuck library: its callback may yet run.
        device_ = 0;
        (void)ring_.release();
        SDL_FreeAudioStream(converter_);
        converter_ = nullptr;
        return kSoundNoDriver;
    }
    watchdog_->start();
    return kSoundOk;
}

void SdlSoundCapture::closeDevice() {
    watchdog_->stop();
    const SDL_AudioDeviceID device = device_;
    device_ = 0;
    // Abandoned when the server does not answer (the library then counts as
    // stuck); the ring stays alive, as the stuck callback might still run.
    if (device != 0 && !sdlAudioStuck()) {
        if (!runSdlCallWithin(kSdlLibraryTimeoutMs, [device] { SDL_CloseAudioDevice(device); }))
            (void)ring_.release();  // the callback may still write into it
    } else if (device != 0) {
        (void)ring_.release();
    }
    if (converter_ != nullptr) {
        SDL_FreeAudioStream(converter_);
        converter_ = nullptr;
    }
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(eventFd_, &count, sizeof count);
}

void SdlSoundCapture::close() { closeDevice(); }

// Audio thread: copies, and at most one non-blocking write.
void SdlSoundCapture::audioCallback(void* self, std::uint8_t* stream, int bytes) {
    auto* capture = static_cast<SdlSoundCapture*>(self);
    if (!capture->priorityTried_) {
        capture->priorityTried_ = true;
        raiseCurrentThreadPriority();
    }
    if (capture->ring_->produce(stream, static_cast<std::size_t>(bytes))) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(capture->eventFd_, &one, sizeof one);
    }
}

void SdlSoundCapture::drainRing() {
    if (device_ == 0 || converter_ == nullptr) return;
    ring_->consume([this](const std::uint8_t* bytes, std::size_t size) {
        SDL_AudioStreamPut(converter_, bytes, static_cast<int>(size));
    });
}

void SdlSoundCapture::onWakeUp() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(eventFd_, &count, sizeof count);
    drainRing();
    if (converter_ != nullptr && SDL_AudioStreamAvailable(converter_) >= kBlockBytes * static_cast<int>(sizeof(float)))
        emit blocksReady();
}

bool SdlSoundCapture::takeBlock(std::uint8_t* block) {
    if (converter_ == nullptr) return false;
    drainRing();
    constexpr int kBlockFloatBytes = kBlockBytes * static_cast<int>(sizeof(float));
    if (SDL_AudioStreamAvailable(converter_) < kBlockFloatBytes) return false;
    if (SDL_AudioStreamGet(converter_, blockFloats_.data(), kBlockFloatBytes) != kBlockFloatBytes) return false;
    for (int i = 0; i < kBlockBytes; ++i) block[i] = captureSampleFromFloat(blockFloats_[static_cast<std::size_t>(i)]);
    return true;
}

// GUI thread, every kWatchdogIntervalMs while open.
void SdlSoundCapture::checkDevice() {
    if (device_ == 0) return;
    const std::int64_t calls = ring_->callbacks();
    const bool stopped = SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
    if (calls != callbacksSeen_) {
        callbacksSeen_ = calls;
        silentChecks_ = 0;
        if (!stopped) return;
    } else if (++silentChecks_ * kWatchdogIntervalMs < kLostAfterMs && !stopped) {
        return;
    }
    const QString why = stopped ? QStringLiteral("sound device lost") : QStringLiteral("sound server not answering");
    closeDevice();
    // The default input, when there is one that answers now.
    const bool reopened = !sdlAudioStuck() && openDevice(QByteArray()) == kSoundOk;
    emit lost(why, reopened);
}

}  // namespace velumi
