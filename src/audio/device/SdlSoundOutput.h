#pragma once
// The sound output on SDL2 audio: callback mode, 22050 frames/s, stereo,
// 16-bit native order, on the default or a chosen output device.
//
// The SDL callback only runs MixEngine::mix(): it copies from the written
// buffers, never allocates, locks or frees. When it has news it writes an
// eventfd; a QSocketNotifier on the GUI thread then takes the news and emits
// bufferDone() in order. Nothing else wakes up: no timers, and while nothing
// is queued the callback only writes silence and posts nothing.

#include <atomic>
#include <climits>
#include <cstdint>

#include "audio/device/EngineSoundOutput.h"
#include "audio/device/SdlLibrary.h"
#include "audio/device/ThreadPriority.h"

#include <QByteArray>

class QSocketNotifier;
class QTimer;

namespace velumi {

class SdlSoundOutput final : public EngineSoundOutput {
    Q_OBJECT
public:
    // Frames per callback asked of SDL: 11.6 ms, short enough for a quick
    // sidetone start, long enough to keep the callback's cost negligible.
    static constexpr int kCallbackFrames = 256;
    // Time left to the GUI thread to render and write the next buffer after
    // a report, beyond the callback periods: 50 ms.
    static constexpr int kGuiMarginFrames = 1103;

    // Reported that many frames before a buffer's end: one period for the
    // callback that notices it, one for a callback that comes early (the
    // server asks in bursts), and the GUI margin.
    static constexpr int leadFramesFor(int callbackFrames) { return 2 * callbackFrames + kGuiMarginFrames; }

    explicit SdlSoundOutput(QObject* parent = nullptr);
    ~SdlSoundOutput() override;

    QStringList deviceNames() const override;
    // kSoundNoDriver when SDL has no working audio driver (no sound server),
    // kSoundBadDevice for an index outside deviceNames() (the open device
    // stays open), kSoundError when the device refuses to open. Reopening
    // closes the current device first.
    int open(int index) override;
    // Stops the device; everything written is released, and reported when
    // it was not yet. Waits at most kLibraryTimeoutMs for a stuck server
    // (then lost() follows and the device is abandoned).
    void close() override;
    bool isOpen() const override { return device_ != 0 || asleep_; }
    int write(const SoundBufferPtr& buffer) override;

    // Pauses the SDL device whenever nothing is in use, resuming it on the
    // next write. Off by default: SDL 2 keeps its audio thread feeding
    // silence to the server while paused, so this saves no wake-up and only
    // adds lock traffic; kept to measure exactly that.
    void setPauseWhenIdle(bool on) { pauseWhenIdle_ = on; }

    // After this long with nothing to play the SDL device is closed, so an
    // idle program costs nothing (SDL's audio thread wakes hundreds of times
    // a second even with nothing to play); the next write opens it again,
    // which takes a couple of milliseconds. 0 keeps the device open.
    static constexpr int kIdleSleepMs = 10000;
    void setIdleSleepMs(int ms);
    bool asleep() const { return asleep_; }

    // Frames per callback asked of SDL at the next open (a power of two,
    // 64..4096): shorter starts sounds sooner, longer rides out a busy
    // machine. The lead follows the period SDL grants.
    void setRequestedCallbackFrames(int frames);
    int requestedCallbackFrames() const { return requestedCallbackFrames_; }

    // Depth of the sound server's buffer for this stream, asked at the next
    // open: deeper rides out a busy machine, shallower lets a sound start
    // and a stop act sooner. 0 leaves it to SDL (one callback period, for a
    // future live sidetone). Played text uses kPlaybackBufferMs.
    static constexpr int kPlaybackBufferMs = 40;
    void setDeviceBufferMs(int ms) { deviceBufferMs_ = ms; }
    int deviceBufferMs() const { return deviceBufferMs_; }

    // Live keying (monitoring): while on and nothing written is playing, the
    // device runs with kLiveCallbackFrames periods and a kLiveBufferMs server
    // buffer, so a key press is heard within about ten milliseconds, and it
    // never goes to sleep. A written buffer brings the normal buffering back
    // first (a reopen of a few milliseconds); once played out, the live one
    // returns. See README for the measured figures.
    static constexpr int kLiveCallbackFrames = 128;
    static constexpr int kLiveBufferMs = 0;
    void setLiveKeying(bool on) override;
    // Wakes a sleeping or paused device first.
    int playClip(std::shared_ptr<const SoundClip> clip) override;
    // Other live buffering, for measurements; applies at the next reopen.
    void setLiveBuffering(int callbackFrames, int bufferMs) {
        liveCallbackFrames_ = callbackFrames;
        liveBufferMs_ = bufferMs;
    }
    bool liveKeying() const { return liveKeying_; }
    // The device is open with the live buffering now.
    bool liveBufferingActive() const { return device_ != 0 && openedLive_; }

    // Estimated from the buffering asked for (SDL has no latency query for
    // most backends) and checked against recordings of the sound server.
    qint64 latencyNs() const override { return latencyNs_; }

    // Longest wait for the sound library on the GUI thread (open, close,
    // start): beyond it the server counts as not answering.
    static constexpr int kLibraryTimeoutMs = kSdlLibraryTimeoutMs;
    // The longest a reopen waits for the keyed voice's last release to be
    // heard (50 frames plus the live latency take a few milliseconds), and
    // how often it looks.
    static constexpr int kKeyedReleaseWaitMs = 100;
    static constexpr int kReleaseWaitStepMs = 2;
    // A device whose callback has not run for this long is lost.
    static constexpr int kLostAfterMs = 1000;
    static constexpr int kWatchdogIntervalMs = 100;
    // How long a device found not answering is given to close before it is
    // abandoned.
    static constexpr int kAbandonWaitMs = 100;
    // A call into the sound library has been abandoned: no more are made in
    // this process (they could hang), every open() fails with kSoundNoDriver.
    static bool soundLibraryStuck();

    // Diagnostics for benchmarks.
    int callbackFrames() const { return callbackFrames_; }
    // Callbacks that came later after the previous one than a period and
    // the whole server buffer: the server must have run dry before them.
    std::int64_t lateCallbacks() const { return lateCallbacks_.load(std::memory_order_relaxed); }
    const MixEngine::Stats& mixStats() const { return engine().stats(); }
    bool heardNsOfStreamFrame(std::int64_t frame, std::int64_t& ns) const { return heardNsOfFrame(frame, ns); }
    ThreadPriority audioThreadPriority() const {
        return static_cast<ThreadPriority>(audioThreadPriority_.load(std::memory_order_relaxed));
    }

protected:
    bool heardNsOfFrame(std::int64_t frame, std::int64_t& ns) const override;

private:
    void followClock(int frames);
    static void audioCallback(void* self, std::uint8_t* stream, int bytes);
    static void wakeGuiThread(void* self);
    int openDevice();
    bool closeDevice(int waitMs);
    void checkDevice();
    void sleep();
    int wake();
    void watchIdleness();
    bool listenForWakeUps();
    void clearWakeUp();
    void onWakeUp();
    bool wantLiveBuffering() const { return liveKeying_ && idle() && !sounding(); }
    void followBufferingWish();
    void setServerBufferVariable(int ms) const;

    std::uint32_t device_ = 0;
    int requestedCallbackFrames_ = kCallbackFrames;
    int callbackFrames_ = 0;
    int eventFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    mutable SdlAudioSubsystem audio_;  // let go after the destructor closed the device
    bool pauseWhenIdle_ = false;
    QByteArray deviceName_;  // empty: the system's default
    bool asleep_ = false;
    int idleSleepMs_ = kIdleSleepMs;
    QTimer* idleTimer_ = nullptr;
    QTimer* watchdog_ = nullptr;
    QTimer* releaseWaitTimer_ = nullptr;
    std::int64_t releaseWaitStartNs_ = -1;  // clockNs() when a reopen began to wait
    std::int64_t mixCallsSeen_ = -1;
    int silentChecks_ = 0;
    bool devicePaused_ = false;
    bool priorityTried_ = false;  // audio thread only
    int deviceBufferMs_ = kPlaybackBufferMs;
    bool liveKeying_ = false;
    int liveCallbackFrames_ = kLiveCallbackFrames;
    int liveBufferMs_ = kLiveBufferMs;
    bool openedLive_ = false;
    qint64 latencyNs_ = 0;
    // The playback clock (see followClock()): audio thread, then published.
    static constexpr std::int64_t kNoAnchor = INT64_MAX;
    std::int64_t lastCallbackNs_ = 0;
    std::int64_t serverBufferNs_ = 0;
    std::atomic<std::int64_t> lateCallbacks_{0};
    std::int64_t blockMinNs_ = kNoAnchor;
    std::int64_t previousBlockMinNs_ = kNoAnchor;
    int blockCallbacks_ = 0;
    std::atomic<std::int64_t> anchorNs_{kNoAnchor};
    std::atomic<int> audioThreadPriority_{static_cast<int>(ThreadPriority::Unchanged)};
};

}  // namespace velumi
