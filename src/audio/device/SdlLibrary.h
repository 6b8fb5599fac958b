#pragma once
// What the sound output and the sound capture share about SDL's audio
// library: one flag for a library that stopped answering, the bounded way
// of calling into it, and starting its audio subsystem.
//
// SDL's open, close and start wait for the sound server; while the server
// is stopped (kill -STOP) they never return. Every such call runs on a
// thread of its own and the GUI thread waits at most a time-out; after one
// time-out no further call into SDL audio is made in this process, by the
// output or the capture.

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// SDL's own, declared here so that users of this header need not find SDL.
struct SDL_AudioSpec;

namespace velumi {

// Longest wait for the sound library on the GUI thread.
inline constexpr int kSdlLibraryTimeoutMs = 1000;

bool sdlAudioStuck();
void markSdlAudioStuck();

// Runs `call` on a thread of its own and waits up to `ms` for it. On time
// out the thread is left to finish (or hang) on its own and the library
// counts as stuck; `call` must only use what it owns. True when it finished
// in time.
template <class Call>
bool runSdlCallWithin(int ms, Call call) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, call = std::move(call)]() mutable {
        call();
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->done = true;
        shared->finished.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (shared->finished.wait_for(lock, std::chrono::milliseconds(ms), [&] { return shared->done; })) return true;
    markSdlAudioStuck();
    return false;
}

// SDL_InitSubSystem(SDL_INIT_AUDIO) with the program's hints, bounded. Each
// successful call must be matched by SDL_QuitSubSystem(SDL_INIT_AUDIO)
// (skipped while the library is stuck: it would join the stuck threads).
bool initSdlAudio();

// The audio subsystem as one user (the output or the capture) holds it:
// started at the first need, a failure not kept (a sound server started
// later is found then), and let go when the user goes (not while the
// library is stuck: that would join the stuck threads).
class SdlAudioSubsystem {
public:
    SdlAudioSubsystem() = default;
    SdlAudioSubsystem(const SdlAudioSubsystem&) = delete;
    SdlAudioSubsystem& operator=(const SdlAudioSubsystem&) = delete;
    ~SdlAudioSubsystem();

    bool ensureStarted();

private:
    bool started_ = false;
};

// SDL_OpenAudioDevice for the device `name` (empty: the system's default),
// bounded by `waitMs`. False on time-out; a device that opens after it is
// closed by the same thread, as nobody wants it any more. Otherwise
// `device` is what SDL returned (0: refused) and `have` what it granted.
bool openSdlAudioDeviceWithin(int waitMs, const QByteArray& name, bool capture, const SDL_AudioSpec& want,
                              int allowedChanges, std::uint32_t& device, SDL_AudioSpec& have);

// The names SDL gives the output (or, with `capture`, the input) devices;
// a device's index in SDL is its place in the list. Needs initSdlAudio().
QStringList sdlAudioDeviceNames(bool capture);

}  // namespace velumi
