/*
 * Holds the process-wide stuck flag and starts or opens SDL audio through runSdlCallWithin, so a
 * call that hangs leaves its worker thread behind and marks the library stuck. initSdlAudio and
 * the subsystem's destructor check the flag first.
 */
#include "audio/device/SdlLibrary.h"

#include <SDL.h>

#include <atomic>

namespace velumi {

namespace {
// Set once and never cleared in this file, so one time-out disables SDL audio for the rest of the
// process.
std::atomic<bool> libraryStuck{false};
}  // namespace

bool sdlAudioStuck() { return libraryStuck.load(); }
void markSdlAudioStuck() { libraryStuck = true; }

bool initSdlAudio() {
    if (sdlAudioStuck()) return false;
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Velumi");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Morse");
    // Starting the audio subsystem also starts SDL's events, which would
    // take SIGINT and SIGTERM from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Connecting waits for the server's answer: bounded.
    auto result = std::make_shared<std::atomic<int>>(-1);
    // The worker holds its own reference to result, so it can still store into it after a time-out
    // has returned from here.
    if (!runSdlCallWithin(kSdlLibraryTimeoutMs, [result] { result->store(SDL_InitSubSystem(SDL_INIT_AUDIO)); }))
        return false;
    return result->load() == 0;
}

SdlAudioSubsystem::~SdlAudioSubsystem() {
    if (started_ && !sdlAudioStuck()) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioSubsystem::ensureStarted() {
    // A failed start leaves started_ false, so the next call tries again.
    if (!started_) started_ = initSdlAudio();
    return started_;
}

bool openSdlAudioDeviceWithin(int waitMs, const QByteArray& name, bool capture, const SDL_AudioSpec& want,
                              int allowedChanges, std::uint32_t& device, SDL_AudioSpec& have) {
    struct Opening {
        std::atomic<SDL_AudioDeviceID> device{0};
        std::atomic<bool> abandoned{false};
        SDL_AudioSpec have{};
    };
    auto opening = std::make_shared<Opening>();
    const bool inTime = runSdlCallWithin(waitMs, [opening, name, capture, want, allowedChanges] {
        const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(name.isEmpty() ? nullptr : name.constData(),
                                                             capture ? 1 : 0, &want, &opening->have, allowedChanges);
        opening->device = opened;
        // If the GUI side gave up before the open finished, this thread closes the device itself,
        // as no one will use the ID.
        if (opened != 0 && opening->abandoned) SDL_CloseAudioDevice(opened);
    });
    if (!inTime) {
        opening->abandoned = true;
        return false;
    }
    device = opening->device;
    have = opening->have;
    return true;
}

QStringList sdlAudioDeviceNames(bool capture) {
    QStringList names;
    const int iscapture = capture ? 1 : 0;
    const int count = SDL_GetNumAudioDevices(iscapture);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, iscapture);
        names << QString::fromUtf8(name != nullptr ? name : "");
    }
    return names;
}

}  // namespace velumi
