#include "audio/device/SdlSoundOutput.h"

#include <SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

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

std::int64_t steadyNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr std::int64_t framesToNs(std::int64_t frames) { return frames * 1000000000LL / SoundOutput::kSampleRate; }

// Callbacks per block of the clock's running minimum: the estimate follows a
// shift of the device's pace (an underrun, a drifting sound card) within
// two blocks, about 1.5 s.
constexpr int kClockBlockCallbacks = 128;

// libpulse takes the server-side buffer of a new stream from this variable
// when it is set, in place of the one SDL asks for (one callback period).
constexpr const char* kPulseLatencyVariable = "PULSE_LATENCY_MSEC";
// We set the variable ourselves (a user's own value is never touched).
std::atomic<bool> ownLatencyVariable{false};

}  // namespace

bool SdlSoundOutput::soundLibraryStuck() { return sdlAudioStuck(); }

SdlSoundOutput::SdlSoundOutput(QObject* parent) : EngineSoundOutput(parent) {
    eventFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    engine().setLeadFrames(leadFramesFor(kCallbackFrames));
    idleTimer_ = new QTimer(this);
    idleTimer_->setSingleShot(true);
    connect(idleTimer_, &QTimer::timeout, this, &SdlSoundOutput::sleep);
    watchdog_ = new QTimer(this);
    watchdog_->setInterval(kWatchdogIntervalMs);
    connect(watchdog_, &QTimer::timeout, this, &SdlSoundOutput::checkDevice);
    // Played text has been heard to its end: live keying gets its short
    // buffer back, or, when monitoring ended while the text played, the
    // normal one (not from inside the report).
    connect(this, &SoundOutput::bufferEnded, this, [this] {
        if (openedLive_ != liveKeying_ && !sounding())
            QTimer::singleShot(0, this, &SdlSoundOutput::followBufferingWish);
    });
    releaseWaitTimer_ = new QTimer(this);
    releaseWaitTimer_->setSingleShot(true);
    releaseWaitTimer_->setInterval(kReleaseWaitStepMs);
    connect(releaseWaitTimer_, &QTimer::timeout, this, &SdlSoundOutput::followBufferingWish);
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
    delete notifier_;
    if (eventFd_ >= 0) ::close(eventFd_);
}

void SdlSoundOutput::setRequestedCallbackFrames(int frames) {
    int power = 64;
    while (power < frames && power < 4096) power *= 2;
    requestedCallbackFrames_ = power;
}

QStringList SdlSoundOutput::deviceNames() const {
    if (!audio_.ensureStarted()) return {};
    return sdlAudioDeviceNames(false);
}

int SdlSoundOutput::open(int index) {
    if (!listenForWakeUps()) return kSoundNoMemory;
    if (soundLibraryStuck()) return kSoundNoDriver;
    if (!audio_.ensureStarted()) return kSoundNoDriver;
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
    const bool live = wantLiveBuffering();
    const int periodFrames = live ? liveCallbackFrames_ : requestedCallbackFrames_;
    const int bufferMs = live ? liveBufferMs_ : deviceBufferMs_;
    SDL_AudioSpec want = wantedSpec(periodFrames, &SdlSoundOutput::audioCallback, this);
    SDL_AudioSpec have{};
    // One period's buffer, when ours is already set, is asked for by value.
    setServerBufferVariable(bufferMs > 0 ? bufferMs
                                         : static_cast<int>((std::int64_t{periodFrames} * 1000 + kSampleRate - 1) /
                                                            kSampleRate));
    // No allowed changes: SDL converts if the device wants another format.
    // Opening waits for the server: bounded.
    SDL_AudioDeviceID device = 0;
    if (!openSdlAudioDeviceWithin(kLibraryTimeoutMs, deviceName_, false, want, 0, device, have)) return kSoundNoDriver;
    if (device == 0) return kSoundError;
    // libpulse's own thread passes the server's requests for more data on to
    // SDL's audio thread: on a busy machine it must not wait behind ordinary
    // work any more than the audio thread itself.
    raiseThreadsNamed("threaded-ml");

    // The server asks for more once a quarter of its buffer (PulseAudio's
    // default request size) has been played, so at the pace a callback's
    // first frame has three quarters of the buffer ahead of it. Measured on
    // the null sink: within 0.3 ms of the recorded tone edges once the clock
    // has settled (see README).
    const std::int64_t serverBuffer = bufferMs > 0 ? std::int64_t{bufferMs} * 1000000 : framesToNs(have.samples);
    latencyNs_ = serverBuffer * 3 / 4;
    serverBufferNs_ = serverBuffer;
    lastCallbackNs_ = 0;
    blockMinNs_ = previousBlockMinNs_ = kNoAnchor;
    blockCallbacks_ = 0;
    anchorNs_.store(kNoAnchor, std::memory_order_relaxed);

    // SDL opens devices paused, so the callback does not run yet.
    device_ = device;
    openedLive_ = live;
    callbackFrames_ = have.samples;
    priorityTried_ = false;
    engine().setLeadFrames(leadFramesFor(callbackFrames_));
    engine().setWake(&SdlSoundOutput::wakeGuiThread, this);
    devicePaused_ = pauseWhenIdle_;
    if (!devicePaused_) SDL_PauseAudioDevice(device_, 0);
    mixCallsSeen_ = -1;
    watchdog_->start();
    return kSoundOk;
}

// SDL's close joins the audio thread, which never comes back while the
// server does not answer: bounded, and abandoned after the time-out.
bool SdlSoundOutput::closeDevice(int waitMs) {
    watchdog_->stop();
    const SDL_AudioDeviceID device = device_;
    device_ = 0;
    if (device == 0) return true;
    if (soundLibraryStuck()) return false;
    return runSdlCallWithin(waitMs, [device] { SDL_CloseAudioDevice(device); });
}

// GUI thread, every kWatchdogIntervalMs while a device is open: a device
// whose callback has not run for kLostAfterMs, or that SDL has given up,
// is lost. Everything written is released and reported, and lost() tells
// why; the next open() or write() tries again unless the library is stuck.
void SdlSoundOutput::checkDevice() {
    if (device_ == 0) return;
    const std::int64_t calls = engine().stats().mixCalls.load(std::memory_order_relaxed);
    const bool stopped = SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
    if (calls != mixCallsSeen_ || devicePaused_) {
        mixCallsSeen_ = calls;
        silentChecks_ = 0;
        if (!stopped) return;
    } else if (++silentChecks_ * kWatchdogIntervalMs < kLostAfterMs && !stopped) {
        return;
    }
    const QString why = stopped ? QStringLiteral("sound device lost") : QStringLiteral("sound server not answering");
    idleTimer_->stop();
    // Already known not to answer: no second wait of a full time-out.
    closeDevice(stopped ? kLibraryTimeoutMs : kAbandonWaitMs);
    callbackFrames_ = 0;
    asleep_ = false;
    clearWakeUp();
    discardAfterStop();
    emit lost(why);
}

// A user's own PULSE_LATENCY_MSEC is left as it is. Ours is set once and
// from then on only given new values, never taken away: unsetting moves the
// environment's entries while SDL's and libpulse's threads may read them (a
// crash seen in getenv); a new value of a variable that exists only swaps
// one pointer, and the C library keeps every string it ever set.
void SdlSoundOutput::setServerBufferVariable(int ms) const {
    if (ms <= 0) return;
    const bool ours = ownLatencyVariable.load();
    if (!ours && std::getenv(kPulseLatencyVariable) != nullptr) return;
    const std::string value = std::to_string(ms);
    const char* current = std::getenv(kPulseLatencyVariable);
    if (current != nullptr && value == current) return;
    setenv(kPulseLatencyVariable, value.c_str(), 1);
    ownLatencyVariable = true;
}

void SdlSoundOutput::setLiveKeying(bool on) {
    liveKeying_ = on;
    followBufferingWish();
    watchIdleness();
}

// Reopens the device when its buffering is not the one wanted now and
// nothing written would be cut; a sleeping device wakes for live keying.
void SdlSoundOutput::followBufferingWish() {
    if (soundLibraryStuck()) return;
    if (asleep_) {
        if (liveKeying_) wake();
        return;
    }
    if (device_ == 0 || !idle() || openedLive_ == wantLiveBuffering()) {
        releaseWaitStartNs_ = -1;
        return;
    }
    // Monitoring ended with a tone sounding: its release is heard before the
    // reopen would cut it. Asked again from a timer, never waited for here;
    // a device that has stopped calling back does not hold it up for long.
    if (keyedReleasePending()) {
        const std::int64_t now = clockNs();
        if (releaseWaitStartNs_ < 0) releaseWaitStartNs_ = now;
        if (now - releaseWaitStartNs_ < std::int64_t{kKeyedReleaseWaitMs} * 1000000) {
            releaseWaitTimer_->start();
            return;
        }
    }
    releaseWaitStartNs_ = -1;
    if (!closeDevice(kLibraryTimeoutMs)) {
        callbackFrames_ = 0;
        clearWakeUp();
        discardAfterStop();
        emit lost(QStringLiteral("sound server not answering"));
        return;
    }
    clearWakeUp();
    discardAfterStop();
    if (openDevice() != kSoundOk) asleep_ = true;  // tried again at the next write
}

void SdlSoundOutput::watchIdleness() {
    if (idleSleepMs_ > 0 && device_ != 0 && idle() && !liveKeying_)
        idleTimer_->start(idleSleepMs_);
    else
        idleTimer_->stop();
}

void SdlSoundOutput::sleep() {
    if (device_ == 0 || !idle()) return;
    const bool closed = closeDevice(kLibraryTimeoutMs);
    clearWakeUp();
    asleep_ = closed;
    if (!closed) {
        discardAfterStop();
        emit lost(QStringLiteral("sound server not answering"));
    }
}

int SdlSoundOutput::wake() {
    if (soundLibraryStuck()) return kSoundNoDriver;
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
    if (!closeDevice(kLibraryTimeoutMs)) emit lost(QStringLiteral("sound server not answering"));
    callbackFrames_ = 0;
    clearWakeUp();
    discardAfterStop();  // reports follow through the event loop
}

int SdlSoundOutput::write(const SoundBufferPtr& buffer) {
    if (asleep_) {
        const int woken = wake();
        if (woken != kSoundOk) return woken;
    }
    // Played text gets the normal buffer: it is about to stop being idle.
    // Not while the keyed voice's last release is still to be heard: the
    // text then plays on the live buffering, and the device is reopened
    // once it has been heard to its end.
    if (device_ != 0 && openedLive_ && idle() && !keyedReleasePending()) {
        liveKeying_ = false;
        followBufferingWish();
        liveKeying_ = true;
        if (device_ == 0) return kSoundInvalidHandle;
    }
    idleTimer_->stop();
    const int result = EngineSoundOutput::write(buffer);
    if (result == kSoundOk && devicePaused_) {
        devicePaused_ = false;
        SDL_PauseAudioDevice(device_, 0);
    }
    return result;
}

int SdlSoundOutput::playClip(std::shared_ptr<const SoundClip> clip) {
    if (asleep_) {
        const int woken = wake();
        if (woken != kSoundOk) return woken;
    }
    idleTimer_->stop();
    const int result = EngineSoundOutput::playClip(std::move(clip));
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
    output->followClock(bytes / kBytesPerFrame);
    output->engine().mix(reinterpret_cast<std::int16_t*>(stream), bytes / kBytesPerFrame);
}

// Audio thread, constant time. The device asks for a period as soon as its
// buffer has room for it, so a callback that is not late marks the pace:
// stream frame F leaves at (callback time - F / rate) + F / rate. Late
// callbacks (a busy machine) only raise that value, so the running minimum
// over the last one or two blocks of callbacks is the pace. Callbacks that
// come back to back are filling the buffer (after the open, after a late
// one) and say nothing about the pace: they are skipped.
void SdlSoundOutput::followClock(int frames) {
    const std::int64_t now = steadyNs();
    const std::int64_t previous = std::exchange(lastCallbackNs_, now);
    if (previous != 0 && now - previous > framesToNs(frames) + serverBufferNs_)
        lateCallbacks_.fetch_add(1, std::memory_order_relaxed);
    // The first callback starts the stream: the server waits for its buffer
    // to fill before it plays, so it marks no pace either.
    if (previous == 0 || now - previous < framesToNs(frames) / 2) return;
    const std::int64_t candidate = now - framesToNs(engine().streamFrames());
    blockMinNs_ = std::min(blockMinNs_, candidate);
    anchorNs_.store(std::min(blockMinNs_, previousBlockMinNs_), std::memory_order_release);
    if (++blockCallbacks_ == kClockBlockCallbacks) {
        previousBlockMinNs_ = blockMinNs_;
        blockMinNs_ = kNoAnchor;
        blockCallbacks_ = 0;
    }
}

bool SdlSoundOutput::heardNsOfFrame(std::int64_t frame, std::int64_t& ns) const {
    const std::int64_t anchor = anchorNs_.load(std::memory_order_acquire);
    if (anchor == kNoAnchor) return false;
    ns = anchor + framesToNs(frame) + latencyNs_;
    return true;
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
