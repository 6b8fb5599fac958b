#include "audio/device/MixEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/Rounding.h"

namespace velumi {

namespace {

constexpr int kMaxChannelVolume = 0xFFFF;
// Per-frame step of a volume change, so that any change completes within
// one ramp.
constexpr int kVolumeStep = (kMaxChannelVolume + MixEngine::kRampFrames - 1) / MixEngine::kRampFrames;
constexpr std::size_t kBytesPerFrame = 2 * sizeof(std::int16_t);

int stepToward(int current, int target) {
    return current < target ? std::min(target, current + kVolumeStep) : std::max(target, current - kVolumeStep);
}

std::int64_t steadyNowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Frame n of a keyed tone `total` frames long: the table's value, falling
// linearly to 0 over the last 50 frames, exactly as a played element ends.
std::int16_t keyedSample(const std::int16_t* tone, int n, int total) {
    const int fromEnd = total - 1 - n;
    if (fromEnd >= MixEngine::kRampFrames) return tone[n];
    return static_cast<std::int16_t>(roundHalfEven(std::int64_t{tone[n]} * fromEnd, MixEngine::kRampFrames));
}

std::int16_t scaled(std::int16_t sample, float gain) {
    return static_cast<std::int16_t>(std::lrintf(static_cast<float>(sample) * gain));
}

}  // namespace

bool MixEngine::submit(const std::int16_t* samples, int frames, BufferRole role, std::uint64_t id) {
    Request request;
    request.samples = samples;
    request.frames = std::max(0, frames);
    request.role = role;
    request.id = id;
    // Only this thread changes the generations, so relaxed loads see its own
    // latest values; the ring's release/acquire carries them to mix().
    request.resetGeneration = resetGeneration_.load(std::memory_order_relaxed);
    request.roleGeneration = roleGeneration_[static_cast<int>(role)].load(std::memory_order_relaxed);
    return requests_.push(request);
}

void MixEngine::dropAll() { resetGeneration_.fetch_add(1, std::memory_order_release); }

void MixEngine::dropRole(BufferRole role) {
    roleGeneration_[static_cast<int>(role)].fetch_add(1, std::memory_order_release);
}

std::uint64_t MixEngine::forbidStartsUpTo(std::uint64_t lastId) {
    const std::uint64_t barrier = lastId & 0xFFFFFFFFu;
    std::uint64_t gate = startGate_.load(std::memory_order_acquire);
    while (!startGate_.compare_exchange_weak(gate, (std::max(barrier, gate >> 32) << 32) | (gate & 0xFFFFFFFFu),
                                             std::memory_order_acq_rel)) {
    }
    return gate & 0xFFFFFFFFu;
}

// Audio thread, just before the first frame of `id` is copied: one CAS, so
// that a barrier set at the same moment either sees this start or stops it.
bool MixEngine::claimStart(std::uint64_t id) {
    const std::uint64_t low = id & 0xFFFFFFFFu;
    std::uint64_t gate = startGate_.load(std::memory_order_acquire);
    do {
        if (low <= (gate >> 32)) return false;
    } while (!startGate_.compare_exchange_weak(gate, (gate & ~std::uint64_t{0xFFFFFFFFu}) | low,
                                               std::memory_order_acq_rel));
    return true;
}

void MixEngine::discardAll() {
    acceptRequests();
    while (count_ > 0) finishHead();
    pauseLevel_ = pauseRequested_ ? 0 : kRampFrames;
    keyedState_ = KeyedState::Silent;
    straightPending_ = false;
    pendingElement_ = {};
    // The device stopped: no release is owed, and no mix reads a detached
    // source any more.
    keyedSeen_ = nullptr;
    detachedTone_ = nullptr;
    releasingSource_.store(nullptr, std::memory_order_release);
    releaseEndFrame_.store(-1, std::memory_order_release);
    // The sound that was playing has ended with the device.
    clipRequestSeen_ = clipRequest_.load(std::memory_order_relaxed);
    clipPlaying_ = nullptr;
    clipFadeLeft_ = 0;
    clipLast_ = {};
    clipStartPending_ = false;
    clipEndOwed_ = false;
    clipEnded_.store(clipRequestSeen_, std::memory_order_release);
}

std::uint64_t MixEngine::playClip(const SoundClip* clip) {
    // Sequentially consistent, like setKeyedSource(): a mix that begins after
    // the count read here sees this request at its start, and from then on
    // never reads the previous clip (it fades from the last value given).
    clip_.store(clip, std::memory_order_seq_cst);
    const std::uint64_t generation = (clipRequest_.load(std::memory_order_relaxed) >> 1) + 1;
    clipRequest_.store(generation << 1 | 1, std::memory_order_seq_cst);
    return mixesBegun_.load(std::memory_order_seq_cst);
}

void MixEngine::stopClip() {
    const std::uint64_t request = clipRequest_.load(std::memory_order_relaxed);
    if ((request & 1) == 0) return;
    clipRequest_.store(((request >> 1) + 1) << 1, std::memory_order_seq_cst);
}

bool MixEngine::clipSounding() const {
    const std::uint64_t request = clipRequest_.load(std::memory_order_relaxed);  // written by this thread only
    return (request & 1) != 0 && clipEnded_.load(std::memory_order_acquire) != request;
}

std::uint64_t MixEngine::setKeyedSource(KeyedSource* source) {
    // Sequentially consistent with the mix's own count and load: a mix that
    // read the old source began before the count read here.
    keyedSource_.store(source, std::memory_order_seq_cst);
    return mixesBegun_.load(std::memory_order_seq_cst);
}

void MixEngine::mix(std::int16_t* out, int frames) {
    const std::int64_t startNs = steadyNowNs();
    const std::uint64_t mixNumber = mixesBegun_.fetch_add(1, std::memory_order_seq_cst) + 1;
    KeyedSource* const keyed = keyedSource_.load(std::memory_order_seq_cst);
    posted_ = false;
    mixed_ = 0;
    stats_.mixCalls.fetch_add(1, std::memory_order_relaxed);
    acceptRequests();
    pauseRequested_ = paused_.load(std::memory_order_acquire);
    const std::uint32_t volume = volume_.load(std::memory_order_acquire);
    targetVolume_ = {static_cast<int>(volume & 0xFFFF), static_cast<int>(volume >> 16)};
    applyDrops();
    if (count_ == 0 || voices_[0].position == 0) settleWhileIdle();

    int done = 0;
    while (done < frames && count_ > 0) {
        if (pauseRequested_ && pauseLevel_ == 0) break;  // held: position kept, silence out
        done += playHead(out + 2 * static_cast<std::size_t>(done), frames - done);
        mixed_ = done;
    }
    mixed_ = frames;
    // Empty buffers left at the head end here, even in a call for no frames.
    while (count_ > 0 && voices_[0].request.frames == 0) finishHead();
    if (done < frames) std::memset(out + 2 * static_cast<std::size_t>(done), 0, (frames - done) * kBytesPerFrame);
    if (count_ == 0) {
        settleWhileIdle();
        if (done < frames) ranDry_ = true;
    }
    mixKeyed(out, frames, keyed, startNs);
    mixClip(out, frames);

    checkLead();
    streamFrames_.store(streamFrames_.load(std::memory_order_relaxed) + frames, std::memory_order_release);
    mixed_ = 0;
    stats_.framesMixed.fetch_add(frames, std::memory_order_relaxed);
    if (posted_ && wake_ != nullptr) wake_(wakeContext_);
    stats_.mixNs.fetch_add(steadyNowNs() - startNs, std::memory_order_relaxed);
    mixesFinished_.store(mixNumber, std::memory_order_release);
}

// The keyed voice, frame by frame on top of what the buffers wrote. Key
// changes act at the first frame of the mix that sees them; the keyer is
// asked at the exact frame a space ends, so its elements and spaces keep
// their lengths to the frame whatever the period.
void MixEngine::mixKeyed(std::int16_t* out, int frames, KeyedSource* source, std::int64_t mixStartNs) {
    const std::int64_t first = streamFrames_.load(std::memory_order_relaxed);
    if (source != keyedSeen_) {
        releaseDetached(keyedSeen_);
        keyedSeen_ = source;
    }
    bool keyHeld = false;
    // Released and pressed again since the previous mix while the tone
    // sounds: that tone ends here and the new press starts its own, instead
    // of running on and leaving the press to sound after the final release.
    bool pressedAgain = false;
    const std::int16_t* tone = nullptr;
    if (source == nullptr) {
        // Nothing attached: key presses made meanwhile are not owed.
        straightPending_ = false;
        pendingElement_ = {};
        keyDownsSeen_ = keyDowns_.load(std::memory_order_acquire);
        if (keyedState_ != KeyedState::Detached) return;
    } else {
        const std::uint32_t downs = keyDowns_.load(std::memory_order_acquire);
        const std::uint32_t ups = keyUps_.load(std::memory_order_acquire);
        if (downs != keyDownsSeen_) {
            keyDownsSeen_ = downs;
            straightPending_ = true;
            pressedAgain = keyedState_ == KeyedState::Straight;
        }
        keyHeld = downs != ups;
        const KeyedElement polled = source->poll(first);
        if (polled.present()) pendingElement_ = polled;
        tone = source->tone();
    }
    for (int i = 0; i < frames; ++i) {
        const std::int64_t frame = first + i;
        if (keyedState_ == KeyedState::Silent) {
            if (source == nullptr) return;
            if (straightPending_) {
                straightPending_ = false;
                keyedState_ = KeyedState::Straight;
                keyedPosition_ = 0;
                post(Event::Kind::ToneOn, 0, frame);
            } else if (pendingElement_.present()) {
                startElement(pendingElement_, frame);
                pendingElement_ = {};
            } else {
                return;  // nothing to sound for the rest of this mix
            }
        }
        if (keyedState_ == KeyedState::Straight) {
            if (!keyHeld || pressedAgain || keyedPosition_ + kRampFrames >= kKeyedToneFrames) {
                // The release takes the next 50 frames, as at an element's end.
                pressedAgain = false;
                keyedState_ = KeyedState::Release;
                keyedTotal_ = std::min(keyedPosition_ + kRampFrames, kKeyedToneFrames);
            }
        }
        int value = 0;
        switch (keyedState_) {
        case KeyedState::Straight: value = tone[keyedPosition_++]; break;
        case KeyedState::Release:
        case KeyedState::Element:
            value = keyedSample(tone, keyedPosition_, keyedTotal_);
            if (++keyedPosition_ == keyedTotal_) {
                if (keyedState_ == KeyedState::Element) {
                    keyedState_ = KeyedState::Space;
                } else {
                    keyedState_ = KeyedState::Silent;
                    post(Event::Kind::ToneOff, 0, frame + 1);
                }
            }
            break;
        case KeyedState::Detached:
            value = keyedSample(detachedTone_, keyedPosition_, keyedTotal_);
            if (++keyedPosition_ == keyedTotal_) {
                // The detached source's tone is not read after this frame.
                keyedState_ = KeyedState::Silent;
                detachedTone_ = nullptr;
                releaseEndFrame_.store(frame + 1, std::memory_order_release);
                releasingSource_.store(nullptr, std::memory_order_release);
                if (detachedStraight_) post(Event::Kind::ToneOff, 0, frame + 1);
                post(Event::Kind::KeyedReleased, 0, frame + 1);
            }
            break;
        case KeyedState::Space:
            --keyedSpaceLeft_;
            break;
        case KeyedState::Silent: break;
        }
        if (value != 0) {
            for (int c = 0; c < 2; ++c) {
                const int sum = out[2 * i + c] + value;
                out[2 * i + c] = static_cast<std::int16_t>(std::clamp(sum, -32767, 32767));
            }
        }
        // The space ends after this frame: the paddles decide what follows.
        if (keyedState_ == KeyedState::Space && keyedSpaceLeft_ <= 0) {
            const KeyedElement next = source->elementDone(frame + 1);
            stats_.keyerDecisionNs.store(mixStartNs, std::memory_order_relaxed);
            stats_.keyerDecisionFrame.store(frame + 1, std::memory_order_release);
            if (next.present()) {
                startElement(next, frame + 1);
            } else {
                keyedState_ = KeyedState::Silent;
                post(Event::Kind::KeyerIdle, 0, frame + 1);
            }
        }
    }
}

// The source was swapped (or detached) since the previous mix. A tone or
// element it was sounding is not cut, which would click: it ends with the
// 50-frame release a key-up gives, read from `previous`'s tone (its owner
// keeps it alive until releasingSource_ lets go of it). An element's space
// and anything the old keyer had asked for are dropped.
void MixEngine::releaseDetached(KeyedSource* previous) {
    pendingElement_ = {};
    if (previous == nullptr) return;  // nothing can have sounded
    switch (keyedState_) {
    case KeyedState::Straight:
        detachedStraight_ = true;
        keyedTotal_ = std::min(keyedPosition_ + kRampFrames, kKeyedToneFrames);
        break;
    case KeyedState::Release:
        detachedStraight_ = true;
        break;
    case KeyedState::Element:
        detachedStraight_ = false;
        keyedTotal_ = std::min(keyedTotal_, keyedPosition_ + kRampFrames);
        break;
    case KeyedState::Space: keyedState_ = KeyedState::Silent; return;
    case KeyedState::Silent:
    case KeyedState::Detached: return;  // a release under way goes on with its own tone
    }
    keyedState_ = KeyedState::Detached;
    detachedTone_ = previous->tone();
    releasingSource_.store(previous, std::memory_order_release);
}

// The one-off sound, frame by frame on top of the rest. A change of request
// is taken at the first frame of the mix; what sounded then fades out from
// the value it gave last, without reading its samples again.
void MixEngine::mixClip(std::int16_t* out, int frames) {
    const std::uint64_t request = clipRequest_.load(std::memory_order_seq_cst);
    if (request != clipRequestSeen_) {
        clipRequestSeen_ = request;
        if (clipPlaying_ != nullptr && !clipStartPending_ && clipFadeLeft_ == 0) clipFadeLeft_ = kRampFrames;
        clipPlaying_ = (request & 1) != 0 ? clip_.load(std::memory_order_seq_cst) : nullptr;
        clipPosition_ = 0;
        clipStartPending_ = clipPlaying_ != nullptr;
        clipEndOwed_ = true;
    }
    for (int i = 0; i < frames; ++i) {
        std::array<int, 2> value{};
        if (clipFadeLeft_ > 0) {
            --clipFadeLeft_;
            for (int c = 0; c < 2; ++c) value[c] = clipLast_[c] * clipFadeLeft_ / kRampFrames;
            if (clipFadeLeft_ == 0) clipLast_ = {};
        } else if (clipPlaying_ != nullptr) {
            clipStartPending_ = false;
            const std::int16_t* frame = clipPlaying_->samples.data() + 2 * static_cast<std::size_t>(clipPosition_);
            // A file may start away from zero: the first frames rise.
            for (int c = 0; c < 2; ++c)
                value[c] = clipPosition_ < kRampFrames ? frame[c] * (clipPosition_ + 1) / kRampFrames : frame[c];
            clipLast_ = value;
            if (++clipPosition_ >= clipPlaying_->frames()) {
                // ... and may end away from it: the end fades like a stop.
                clipPlaying_ = nullptr;
                clipFadeLeft_ = kRampFrames;
            }
        } else {
            if (clipEndOwed_) {
                clipEndOwed_ = false;
                clipEnded_.store(clipRequestSeen_, std::memory_order_release);
                posted_ = true;  // wakes the GUI thread: the output may be idle now
            }
            return;
        }
        for (int c = 0; c < 2; ++c) {
            const int sum = out[2 * i + c] + value[c];
            out[2 * i + c] = static_cast<std::int16_t>(std::clamp(sum, -32767, 32767));
        }
    }
}

void MixEngine::startElement(const KeyedElement& element, std::int64_t frame) {
    keyedState_ = KeyedState::Element;
    keyedPosition_ = 0;
    keyedTotal_ = std::min(element.toneFrames, kKeyedToneFrames);
    keyedSpaceLeft_ = element.spaceFrames;
    post(Event::Kind::KeyerElement, static_cast<std::uint64_t>(static_cast<unsigned char>(element.sign)), frame);
}

int MixEngine::headRemainingFrames() {
    acceptRequests();
    pauseRequested_ = paused_.load(std::memory_order_acquire);
    applyDrops();
    if (count_ == 0) return -1;
    const Voice& head = voices_[0];
    return head.fading() ? head.fadeLeft : head.remaining();
}

void MixEngine::acceptRequests() {
    Request request;
    while (count_ < kMaxQueued && requests_.pop(request)) {
        voices_[count_] = Voice{};
        voices_[count_].request = request;
        ++count_;
    }
}

bool MixEngine::isStale(const Voice& voice, std::uint64_t reset, const std::uint64_t* roles) const {
    return voice.request.resetGeneration < reset ||
           voice.request.roleGeneration < roles[static_cast<int>(voice.request.role)];
}

void MixEngine::applyDrops() {
    const std::uint64_t reset = resetGeneration_.load(std::memory_order_acquire);
    std::uint64_t roles[kRoles];
    for (int r = 0; r < kRoles; ++r) roles[r] = roleGeneration_[r].load(std::memory_order_acquire);

    // Paused down to silence: nothing sounds, so nothing needs a fade.
    const bool heldSilent = pauseLevel_ == 0;
    int i = 0;
    while (i < count_) {
        Voice& voice = voices_[i];
        if (!isStale(voice, reset, roles)) {
            ++i;
            continue;
        }
        // Only the head can be sounding; cutting it would click, so it fades.
        if (i == 0 && voice.position > 0 && !heldSilent) {
            if (!voice.fading()) {
                voice.fadeScaled = voice.remaining() > kRampFrames;
                voice.fadeLeft = std::min(kRampFrames, voice.remaining());
            }
            ++i;
            continue;
        }
        if (!voice.dueSent) post(Event::Kind::Due, voice.request.id, framePosition());
        post(Event::Kind::Released, voice.request.id, voice.position > 0 ? framePosition() : -1);
        removeAt(i);
    }
}

int MixEngine::playHead(std::int16_t* out, int frames) {
    Voice& voice = voices_[0];
    if (voice.remaining() == 0 || voice.fadeLeft == 0) {
        finishHead();
        return 0;
    }
    if (voice.position == 0 && !claimStart(voice.request.id)) {
        finishHead();  // stopped before it started: never sounds
        return 0;
    }
    int n = std::min(frames, voice.remaining());
    if (voice.fading()) n = std::min(n, voice.fadeLeft);

    const std::int16_t* in = voice.request.samples + 2 * static_cast<std::size_t>(voice.position);
    int played = n;
    if (plainCopyPossible(voice)) {
        std::memcpy(out, in, n * kBytesPerFrame);
    } else {
        played = copyScaled(in, out, n, voice);
    }
    if (voice.position == 0 && played > 0) noteStart(voice.request.id);
    voice.position += played;
    if (voice.fading()) voice.fadeLeft -= played;
    mixed_ += played;
    if (voice.remaining() == 0 || voice.fadeLeft == 0) finishHead();
    mixed_ -= played;
    return played;
}

void MixEngine::noteStart(std::uint64_t id) {
    if (ranDry_) stats_.startsAfterSilence.fetch_add(1, std::memory_order_relaxed);
    ranDry_ = false;
    if (startEvents_) post(Event::Kind::Started, id, framePosition());
    stats_.lastStartedNs.store(steadyNowNs(), std::memory_order_relaxed);
    stats_.lastStartedId.store(id, std::memory_order_release);
}

bool MixEngine::plainCopyPossible(const Voice& voice) const {
    return !(voice.fading() && voice.fadeScaled) && !pauseRequested_ && pauseLevel_ == kRampFrames &&
           channelVolume_[0] == kMaxChannelVolume && channelVolume_[1] == kMaxChannelVolume &&
           targetVolume_[0] == kMaxChannelVolume && targetVolume_[1] == kMaxChannelVolume;
}

// Frame by frame, for the rare stretches with a ramp or a reduced volume.
// Stops early when a pause has faded to silence.
int MixEngine::copyScaled(const std::int16_t* in, std::int16_t* out, int frames, Voice& voice) {
    const bool fade = voice.fading() && voice.fadeScaled;
    for (int i = 0; i < frames; ++i) {
        if (pauseRequested_) {
            if (pauseLevel_ == 0) return i;
            --pauseLevel_;
        } else if (pauseLevel_ < kRampFrames) {
            ++pauseLevel_;
        }
        float gain = static_cast<float>(pauseLevel_) / kRampFrames;
        if (fade) gain *= static_cast<float>(voice.fadeLeft - i - 1) / kRampFrames;
        for (int c = 0; c < 2; ++c) {
            channelVolume_[c] = stepToward(channelVolume_[c], targetVolume_[c]);
            const float channelGain = gain * static_cast<float>(channelVolume_[c]) / kMaxChannelVolume;
            out[2 * i + c] = scaled(in[2 * i + c], channelGain);
        }
    }
    return frames;
}

// Nothing is sounding, so pause and volume take their new values at once.
void MixEngine::settleWhileIdle() {
    pauseLevel_ = pauseRequested_ ? 0 : kRampFrames;
    channelVolume_ = targetVolume_;
}

void MixEngine::finishHead() {
    const Voice& voice = voices_[0];
    const std::int64_t end = voice.position > 0 ? framePosition() : -1;
    if (!voice.dueSent) post(Event::Kind::Due, voice.request.id, framePosition());
    post(Event::Kind::Released, voice.request.id, end);
    removeAt(0);
}

void MixEngine::removeAt(int index) {
    for (int i = index + 1; i < count_; ++i) voices_[i - 1] = voices_[i];
    --count_;
}

// A buffer is due for its completion report once no more than the lead is
// left of it, so that the writer can answer before it runs out. One that is
// shorter than the lead is thus due as soon as it starts.
void MixEngine::checkLead() {
    if (count_ == 0) return;
    Voice& head = voices_[0];
    if (head.position > 0 && !head.dueSent && !head.fading() && head.remaining() <= leadFrames_) {
        head.dueSent = true;
        post(Event::Kind::Due, head.request.id, framePosition());
    }
}

void MixEngine::post(Event::Kind kind, std::uint64_t id, std::int64_t frame) {
    if (!events_.push(Event{kind, id, frame})) stats_.lostEvents.fetch_add(1, std::memory_order_relaxed);
    posted_ = true;
}

}  // namespace velumi
