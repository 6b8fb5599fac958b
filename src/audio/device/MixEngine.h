#pragma once
// The audio-thread half of a sound output. It plays the buffers written to
// the output back to back, sample-contiguous, into the period buffer the
// sound system asks for, and tells the GUI thread when a buffer is due for
// its completion report and when it no longer reads it.
//
// Hand-off, all without locks or allocation:
//  - GUI -> audio: a ring of play requests (raw sample pointers; the GUI side
//    keeps the buffers alive), plus atomics for everything that must act at
//    once and may be asked any number of times: drop generations (reset and
//    drop by role), pause, volume. A request carries the generations current
//    when it was written, so a reset drops exactly what was written before it.
//  - audio -> GUI: a ring of events (Due, Released) and a wake-up hook, called
//    at most once per mix() and only when events were posted.
// The GUI side never has more than kMaxQueued buffers unreleased, so neither
// ring can overflow: each buffer yields at most one request and two events.
//
// Beside the buffers, a keyed voice sounds the user's keying (monitoring):
// the straight-key tone, gated by key-down and key-up counters the GUI
// thread bumps, and the elements of a paddle keyer (a KeyedSource) that the
// mix asks for the next element at the exact frame the previous space ends.
// It is added on top of the buffers (the output's pause and volume do not
// touch it: its own ramps keep it free of clicks), and reports its tone edges and the keyer's elements and idling as
// events on the same ring (room for kKeyedEvents beyond the buffers' share).
//
// A third voice plays one short sound at a time (a SoundClip: the children's
// success sound, the closing sound), also on top and untouched by pause,
// volume, reset and drops, so that it never disturbs the buffers or the
// keyed voice. A new sound or a stop fades what sounds out over kRampFrames,
// starting from the last value it gave, so that the old samples are not read
// again after the mix that sees the change began.

#include <array>
#include <atomic>
#include <cstdint>

#include "audio/KeyedSource.h"
#include "audio/SoundClip.h"
#include "audio/device/SoundBuffer.h"
#include "common/SpscRing.h"

namespace velumi {

class MixEngine {
public:
    static constexpr int kMaxQueued = 64;
    static constexpr int kRampFrames = 50;  // fade on drop, pause and volume changes: 2.3 ms
    static constexpr std::uint32_t kFullVolume = 0xFFFFFFFFu;
    // Ring room for the keyed voice's events: a second of the fastest keying
    // while the GUI thread is held up.
    static constexpr int kKeyedEvents = 256;

    // `frame` is a position in the stream of frames mix() has produced since
    // the engine was made (silence included): for Started the buffer's first
    // frame, for Released the frame after its last one (-1 when it was
    // dropped before it started). Due carries the frame it was posted at.
    // Keyed voice: ToneOn at the straight-key tone's first frame, ToneOff
    // after its last (released, or silent after 10 s); KeyerElement at an
    // element's first frame, its sign in `id`; KeyerIdle where the space of
    // the keyer's last element ends; KeyedReleased after the last frame of
    // the release a detached source was owed (its tone is no longer read).
    // (The end of a one-off sound posts no event; it only wakes the GUI
    // thread, whose output may then go idle.)
    struct Event {
        enum class Kind : std::uint8_t {
            Due,
            Released,
            Started,
            ToneOn,
            ToneOff,
            KeyerElement,
            KeyerIdle,
            KeyedReleased
        };
        Kind kind = Kind::Due;
        std::uint64_t id = 0;
        std::int64_t frame = -1;
    };
    using WakeFunction = void (*)(void* context);

    // Readable from any thread, for diagnostics and benchmarks.
    struct Stats {
        std::atomic<std::int64_t> framesMixed{0};
        std::atomic<std::int64_t> mixCalls{0};
        std::atomic<std::int64_t> mixNs{0};  // time spent in mix(), steady clock
        std::atomic<std::uint64_t> lastStartedId{0};
        std::atomic<std::int64_t> lastStartedNs{0};  // steady clock, when its first frame was mixed
        std::atomic<std::int64_t> lostEvents{0};     // must stay 0
        // Buffers that started after the output had run dry: 1 per playback
        // when the writer keeps up, more when a gap opened between buffers.
        std::atomic<std::int64_t> startsAfterSilence{0};
        // The keyer's last decision at the end of a space: the steady-clock
        // time of the mix that made it, and the frame it started.
        std::atomic<std::int64_t> keyerDecisionNs{0};
        std::atomic<std::int64_t> keyerDecisionFrame{-1};
    };

    explicit MixEngine(int leadFrames = 0) : leadFrames_(leadFrames) {}
    MixEngine(const MixEngine&) = delete;
    MixEngine& operator=(const MixEngine&) = delete;

    // --- GUI thread, only while mix() cannot run (device closed) ---
    void setLeadFrames(int frames) { leadFrames_ = frames; }
    int leadFrames() const { return leadFrames_; }
    // Started events are posted only when asked for (the outputs do).
    void setStartEvents(bool on) { startEvents_ = on; }
    void setWake(WakeFunction wake, void* context) {
        wake_ = wake;
        wakeContext_ = context;
    }
    // Drops every request and voice at once (no fade: nothing is playing),
    // posting their events.
    void discardAll();

    // --- GUI thread, any time ---
    // False when kMaxQueued requests are already waiting.
    bool submit(const std::int16_t* samples, int frames, BufferRole role, std::uint64_t id);
    void dropAll();
    void dropRole(BufferRole role);
    // Forbids every buffer with an id up to `lastId` that has not started yet
    // to start: it is dropped when its turn comes, without a sound. Returns
    // the id of the last buffer that started before the barrier took hold
    // (0: none); everything after it up to `lastId` is certain never to
    // sound. Ids are compared on their low 32 bits.
    std::uint64_t forbidStartsUpTo(std::uint64_t lastId);
    void setPaused(bool paused) { paused_.store(paused, std::memory_order_release); }
    // Low word left, high word right, 0..0xFFFF each.
    void setVolume(std::uint32_t value) { volume_.store(value, std::memory_order_release); }
    bool takeEvent(Event& event) { return events_.pop(event); }

    // --- keyed voice, GUI thread, any time ---
    // The source the keyed voice plays from (nullptr: none). A tone or
    // element of the previous source that is sounding at the swap is not
    // cut: it ends with a 50-frame release read from that source's tone,
    // and what the new source asks for starts after it. Keep the previous
    // source alive until keyedSourceReleased(it, ticket) with the ticket
    // this returns.
    std::uint64_t setKeyedSource(KeyedSource* source);
    bool mixesFinishedSince(std::uint64_t ticket) const {
        return mixesFinished_.load(std::memory_order_acquire) >= ticket;
    }
    // True once no mix reads `source` (detached with `ticket`) any more: a
    // mix that began after the swap has finished, and the release it may
    // have begun is played. Stays false while no mix runs (device closed):
    // discardAll() then settles it, after which mixesFinishedSince(ticket)
    // is enough.
    bool keyedSourceReleased(const KeyedSource* source, std::uint64_t ticket) const {
        return mixesFinished_.load(std::memory_order_acquire) > ticket &&
               releasingSource_.load(std::memory_order_acquire) != source;
    }
    // The stream frame after the last release of a detached source (-1:
    // none yet); the output holds it against its clock to tell when the
    // release has been heard.
    std::int64_t keyedReleaseEndFrame() const { return releaseEndFrame_.load(std::memory_order_acquire); }
    // The straight key went down or up (strictly alternating, down first).
    // The next mix starts or releases the tone at its first frame; a press
    // and release both within one period still give a short blip.
    void keyDown() { keyDowns_.fetch_add(1, std::memory_order_release); }
    void keyUp() { keyUps_.fetch_add(1, std::memory_order_release); }

    // --- one-off sound, GUI thread, any time ---
    // Starts `clip` from its first frame (after the fade of one that still
    // sounds). The previous clip may still be read by a mix already running:
    // keep it alive until mixesFinishedSince(ticket) with the ticket this
    // returns. `clip` itself must stay alive while it is the current one.
    std::uint64_t playClip(const SoundClip* clip);
    // Fades the sounding clip out; nothing when none sounds.
    void stopClip();
    // A clip was asked to play and has not ended yet (played out or faded).
    bool clipSounding() const;

    // --- audio thread ---
    void mix(std::int16_t* out, int frames);
    // Frames mix() has produced so far (the stream position of its next frame).
    std::int64_t streamFrames() const { return streamFrames_.load(std::memory_order_acquire); }
    // Frames still to play of the buffer playing or next to play, -1 when
    // nothing is queued. Used by the virtual clock of the test output.
    int headRemainingFrames();

    const Stats& stats() const { return stats_; }

private:
    struct Request {
        const std::int16_t* samples = nullptr;
        int frames = 0;
        BufferRole role = BufferRole::Character;
        std::uint64_t id = 0;
        std::uint64_t resetGeneration = 0;
        std::uint64_t roleGeneration = 0;
    };
    struct Voice {
        Request request;
        int position = 0;
        int fadeLeft = -1;     // >= 0 once dropped while playing: frames still to play
        bool fadeScaled = false;  // false: too close to its end to fade, it plays out as written
        bool dueSent = false;
        int remaining() const { return request.frames - position; }
        bool fading() const { return fadeLeft >= 0; }
    };
    static constexpr int kRoles = 3;

    void acceptRequests();
    void applyDrops();
    bool isStale(const Voice& voice, std::uint64_t reset, const std::uint64_t* roles) const;
    int playHead(std::int16_t* out, int frames);
    int copyScaled(const std::int16_t* in, std::int16_t* out, int frames, Voice& voice);
    bool plainCopyPossible(const Voice& voice) const;
    bool claimStart(std::uint64_t id);
    void noteStart(std::uint64_t id);
    void settleWhileIdle();
    void finishHead();
    void removeAt(int index);
    void checkLead();
    void post(Event::Kind kind, std::uint64_t id, std::int64_t frame = -1);
    void mixKeyed(std::int16_t* out, int frames, KeyedSource* source, std::int64_t mixStartNs);
    void startElement(const KeyedElement& element, std::int64_t frame);
    void releaseDetached(KeyedSource* previous);
    void mixClip(std::int16_t* out, int frames);
    std::int64_t framePosition() const { return streamFrames_.load(std::memory_order_relaxed) + mixed_; }

    // Shared with the GUI thread.
    SpscRing<Request, kMaxQueued> requests_;
    SpscRing<Event, 4 * kMaxQueued + kKeyedEvents> events_;
    // Low 32 bits: id of the last buffer started; high 32 bits: ids up to
    // this one may no longer start.
    std::atomic<std::uint64_t> startGate_{0};
    std::atomic<std::int64_t> streamFrames_{0};
    std::atomic<std::uint64_t> resetGeneration_{0};
    std::array<std::atomic<std::uint64_t>, kRoles> roleGeneration_{};
    std::atomic<bool> paused_{false};
    std::atomic<std::uint32_t> volume_{kFullVolume};
    std::atomic<KeyedSource*> keyedSource_{nullptr};
    std::atomic<std::uint64_t> mixesBegun_{0};
    std::atomic<std::uint64_t> mixesFinished_{0};
    std::atomic<std::uint32_t> keyDowns_{0};
    std::atomic<std::uint32_t> keyUps_{0};
    // The detached source whose tone the release is read from (nullptr:
    // none), and the frame after the last release ended.
    std::atomic<const KeyedSource*> releasingSource_{nullptr};
    std::atomic<std::int64_t> releaseEndFrame_{-1};
    // One-off sound: the clip to play, and the request, (generation << 1) |
    // 1 to play, | 0 to stop; written by the GUI thread only. The audio
    // thread stores in clipEnded_ the request whose sound has ended.
    std::atomic<const SoundClip*> clip_{nullptr};
    std::atomic<std::uint64_t> clipRequest_{0};
    std::atomic<std::uint64_t> clipEnded_{0};
    Stats stats_;

    // Set while stopped.
    int leadFrames_ = 0;
    bool startEvents_ = false;
    WakeFunction wake_ = nullptr;
    void* wakeContext_ = nullptr;

    // Audio thread only.
    std::array<Voice, kMaxQueued> voices_{};
    int count_ = 0;
    bool pauseRequested_ = false;
    int pauseLevel_ = kRampFrames;  // kRampFrames: full sound, 0: held silent
    std::array<int, 2> channelVolume_{0xFFFF, 0xFFFF};
    std::array<int, 2> targetVolume_{0xFFFF, 0xFFFF};
    bool posted_ = false;
    int mixed_ = 0;  // frames already produced by the running mix()
    bool ranDry_ = true;  // silence went out since the last buffer ended

    // Keyed voice, audio thread only.
    // Detached: the release of what sounded when the source was swapped,
    // read from the detached source's tone.
    enum class KeyedState : std::uint8_t { Silent, Straight, Release, Element, Space, Detached };
    KeyedState keyedState_ = KeyedState::Silent;
    int keyedPosition_ = 0;  // frames into the tone
    int keyedTotal_ = 0;     // frames of the element, or of the released straight tone
    int keyedSpaceLeft_ = 0;
    std::uint32_t keyDownsSeen_ = 0;
    bool straightPending_ = false;  // a key-down not sounded yet
    KeyedElement pendingElement_{};  // returned while the straight tone sounded
    KeyedSource* keyedSeen_ = nullptr;  // the source of the previous mix
    const std::int16_t* detachedTone_ = nullptr;
    bool detachedStraight_ = false;  // the release ends a straight-key tone: ToneOff follows

    // One-off sound, audio thread only. `clipPlaying_` is read only in a mix
    // that saw the request it belongs to (see playClip()).
    std::uint64_t clipRequestSeen_ = 0;
    const SoundClip* clipPlaying_ = nullptr;
    int clipPosition_ = 0;
    std::array<int, 2> clipLast_{};  // the last value given per channel, for the fade
    int clipFadeLeft_ = 0;           // frames of fade still to give
    bool clipStartPending_ = false;  // clipPlaying_ starts once the fade is over
    bool clipEndOwed_ = false;       // the request seen asked for a sound that has not ended
};

}  // namespace velumi
