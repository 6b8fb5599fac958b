#include "audio/device/SdlSoundOutput.h"

#include <SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

namespace velumi {

namespace {

constexpr int kBytesPerFrame = 4;

SDL_AudioSpec wantedSpec(int frames, SDL_AudioCallback callback, void* userdata) {
    SDL_AudioSpec wanted{};
    wanted.freq = SoundOutput::kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = SoundOutput::kChannels;
    wanted.samples = static_cast<Uint16>(frames);
    wanted.callback = callback;
    wanted.userdata = userdata;
    return wanted;
}

}  // namespace

SdlSoundOutput::SdlSoundOutput(QObject* parent) : EngineSoundOutput(parent) {
    eventFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    engine().setLeadFrames(leadFramesFor(kCallbackFrames));
    idleTimer_ = new QTimer(this);
    idleTimer_->setSingleShot(true);
    connect(idleTimer_, &QTimer::timeout, this, &SdlSoundOutput::sleep);
}

void SdlSoundOutput::setIdleSleepMs(int ms) {
    idleSleepMs_ = ms;
    watchIdleness();
}

// Made at the first open rather than at construction, so that an output
// created before the application object still gets its wake-ups.
bool SdlSoundOutput::listenForWakeUps() {
    if (notifier_ != nullptr) return true;
    if (eventFd_ < 0) return false;
    notifier_ = new QSocketNotifier(eventFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SdlSoundOutput::onWakeUp);
    return true;
}

SdlSoundOutput::~SdlSoundOutput() {
    close();
    if (audioInitialized_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete notifier_;
    if (eventFd_ >= 0) ::close(eventFd_);
}

void SdlSoundOutput::setRequestedCallbackFrames(int frames) {
    int power = 64;
    while (power < frames && power < 4096) power *= 2;
    requestedCallbackFrames_ = power;
}

bool SdlSoundOutput::initAudioSubsystem() const {
    if (audioInitialized_) return true;
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Velumi");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Morse");
    // A failure is not kept: a sound server started later is found then.
    audioInitialized_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return audioInitialized_;
}

QStringList SdlSoundOutput::deviceNames() const {
    QStringList names;
    if (!initAudioSubsystem()) return names;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        names << QString::fromUtf8(name != nullptr ? name : "");
    }
    return names;
}

int SdlSoundOutput::open(int index) {
    if (!listenForWakeUps()) return kSoundNoMemory;
    if (!initAudioSubsystem()) return kSoundNoDriver;
    const int count = SDL_GetNumAudioDevices(0);
    if (index < -1 || (index >= 0 && index >= count)) return kSoundBadDevice;
    close();
    deviceName_ = index >= 0 ? QByteArray(SDL_GetAudioDeviceName(index, 0)) : QByteArray();
    const int result = openDevice();
    if (result != kSoundOk) return count > 0 ? result : kSoundNoDriver;
    announceOpened();
    watchIdleness();
    return kSoundOk;
}

int SdlSoundOutput::openDevice() {
    SDL_AudioSpec want = wantedSpec(requestedCallbackFrames_, &SdlSoundOutput::audioCallback, this);
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts if the device wants another format.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(deviceName_.isEmpty() ? nullptr : deviceName_.constData(), 0, &want, &have, 0);
    if (device == 0) return kSoundError;

    // SDL opens devices paused, so the callback does not run yet.
    device_ = device;
    callbackFrames_ = have.samples;
    priorityTried_ = false;
    engine().setLeadFrames(leadFramesFor(callbackFrames_));
    engine().setWake(&SdlSoundOutput::wakeGuiThread, this);
    devicePaused_ = pauseWhenIdle_;
    if (!devicePaused_) SDL_PauseAudioDevice(device_, 0);
    return kSoundOk;
}

void SdlSoundOutput::watchIdleness() {
    if (idleSleepMs_ > 0 && device_ != 0 && idle())
        idleTimer_->start(idleSleepMs_);
    else
        idleTimer_->stop();
}

void SdlSoundOutput::sleep() {
    if (device_ == 0 || !idle()) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    clearWakeUp();
    asleep_ = true;
}

int SdlSoundOutput::wake() {
    asleep_ = false;
    const int result = openDevice();
    if (result != kSoundOk) asleep_ = true;  // tried again at the next write
    return result;
}

void SdlSoundOutput::close() {
    idleTimer_->stop();
    if (asleep_) {
        asleep_ = false;
        discardAfterStop();
        return;
    }
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // joins the audio thread
    device_ = 0;
    callbackFrames_ = 0;
    clearWakeUp();
    discardAfterStop();  // reports follow through the event loop
}

int SdlSoundOutput::write(const SoundBufferPtr& buffer) {
    if (asleep_) {
        const int woken = wake();
        if (woken != kSoundOk) return woken;
    }
    idleTimer_->stop();
    const int result = EngineSoundOutput::write(buffer);
    if (result == kSoundOk && devicePaused_) {
        devicePaused_ = false;
        SDL_PauseAudioDevice(device_, 0);
    }
    return result;
}

void SdlSoundOutput::audioCallback(void* self, std::uint8_t* stream, int bytes) {
    auto* output = static_cast<SdlSoundOutput*>(self);
    if (!output->priorityTried_) {
        output->priorityTried_ = true;
        output->audioThreadPriority_.store(static_cast<int>(raiseCurrentThreadPriority()),
                                           std::memory_order_relaxed);
    }
    output->engine().mix(reinterpret_cast<std::int16_t*>(stream), bytes / kBytesPerFrame);
}

// Audio thread: one non-blocking write, no allocation.
void SdlSoundOutput::wakeGuiThread(void* self) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(static_cast<SdlSoundOutput*>(self)->eventFd_, &one, sizeof one);
}

void SdlSoundOutput::clearWakeUp() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(eventFd_, &count, sizeof count);
}

void SdlSoundOutput::onWakeUp() {
    clearWakeUp();
    collectEvents();
    if (pauseWhenIdle_ && device_ != 0 && !devicePaused_ && idle()) {
        devicePaused_ = true;
        SDL_PauseAudioDevice(device_, 1);
    }
    deliverReports();
    watchIdleness();
}

}  // namespace velumi
