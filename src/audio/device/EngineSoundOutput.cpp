/*
 * GUI-thread calls drive the MixEngine (submit, drops, pause, volume) and record each written
 * buffer both in tracker_ and in ends_. collectEvents() drains the engine's events: Due and
 * Released go to the tracker, Started fills starts_, Released stamps ends_, and keyed events fill
 * keyed_. deliverReports(), run once per queued invocation, emits heard starts, then bufferDone()
 * in write order, then heard ends and keyed reports; endTimer_ brings it back for reports whose
 * heard time on clockNs() is still ahead. Replaced keyed sources and clips stay alive, tagged with
 * the engine's ticket, until the engine says no mix can read them.
 */
#include "audio/device/EngineSoundOutput.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>

namespace velumi {

EngineSoundOutput::EngineSoundOutput(QObject* parent) : SoundOutput(parent) {
    // Receivers may connect bufferDone() across threads.
    qRegisterMetaType<SoundBufferPtr>("velumi::SoundBufferPtr");
    // Without start events no Started reaches collectEvents(), so no bufferStarted() would be
    // emitted.
    engine_.setStartEvents(true);
    endTimer_.setSingleShot(true);
    // Ends are due at heard times in nanoseconds; a coarse timer could fire several milliseconds
    // late.
    endTimer_.setTimerType(Qt::PreciseTimer);
    connect(&endTimer_, &QTimer::timeout, this, &EngineSoundOutput::deliverReports);
}

qint64 EngineSoundOutput::clockNs() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void EngineSoundOutput::wakeAt(std::int64_t ns) {
    // Rounds up to whole milliseconds so the wake never comes early: 1.2 ms ahead gives (1200000 +
    // 999999) / 1000000 = 2 ms; a time already past gives 0.
    const std::int64_t ms = std::max<std::int64_t>(0, (ns - clockNs() + 999999) / 1000000);
    // Only an earlier deadline rearms the timer, so a later request never postpones one already
    // armed.
    if (!endTimer_.isActive() || endTimer_.remainingTime() > ms) endTimer_.start(static_cast<int>(ms));
}

int EngineSoundOutput::dropNotStarted() {
    if (!isOpen()) return kSoundInvalidHandle;
    const std::uint64_t last = tracker_.lastId();
    // No buffer was ever written, so none can be marked.
    if (last == 0) return kSoundOk;
    // The engine returns the last id it let start; every unreleased buffer written after it is
    // reported at once as never starting.
    tracker_.markNeverStarts(engine_.forbidStartsUpTo(last));
    scheduleDelivery();
    return kSoundOk;
}

bool EngineSoundOutput::droppedBeforeStart(const SoundBuffer& buffer) const { return tracker_.neverStarts(buffer); }

EngineSoundOutput::PendingEnd* EngineSoundOutput::findEnd(std::uint64_t id) {
    const auto it = std::lower_bound(ends_.begin(), ends_.end(), id,
                                     [](const PendingEnd& e, std::uint64_t wanted) { return e.id < wanted; });
    return it != ends_.end() && it->id == id ? &*it : nullptr;
}

void EngineSoundOutput::setKeyedSource(std::shared_ptr<KeyedSource> source) {
    // The same source again: nothing to swap, only retired sources to check.
    if (source == keyedSource_) {
        releaseRetiredSources();
        return;
    }
    // The ticket marks the swap; releaseRetiredSources() compares later mixes against it before
    // letting the old source go.
    const std::uint64_t ticket = engine_.setKeyedSource(source.get());
    if (keyedSource_) retiredSources_.push_back(RetiredSource{std::move(keyedSource_), ticket});
    keyedSource_ = std::move(source);
    releaseRetiredSources();
}

// GUI thread: a source goes once no mix reads it: a mix that began after
// the swap has finished and the release of what it sounded has been played.
// Once the device has stopped (discardAfterStop), every mix that could have
// read it having finished is enough.
void EngineSoundOutput::releaseRetiredSources() {
    std::erase_if(retiredSources_, [this](const RetiredSource& r) {
        return r.afterStop ? engine_.mixesFinishedSince(r.ticket)
                           : engine_.keyedSourceReleased(r.source.get(), r.ticket);
    });
    std::erase_if(retiredClips_, [this](const RetiredClip& r) { return engine_.mixesFinishedSince(r.ticket); });
}

bool EngineSoundOutput::keyedReleasePending() {
    releaseRetiredSources();
    const auto owed = [](const RetiredSource& r) { return !r.afterStop; };
    if (std::any_of(retiredSources_.begin(), retiredSources_.end(), owed)) return true;
    const std::int64_t end = engine_.keyedReleaseEndFrame();
    std::int64_t ns = 0;
    // With no source owed, the last release is pending while it has been mixed (end at most
    // streamFrames()) but not yet heard; a negative end means none.
    return end >= 0 && end <= engine_.streamFrames() && heardNsOfFrame(end, ns) && clockNs() < ns;
}

int EngineSoundOutput::playClip(std::shared_ptr<const SoundClip> clip) {
    if (!isOpen()) return kSoundInvalidHandle;
    if (!clip || clip->frames() == 0) return kSoundInvalidParam;
    const std::uint64_t ticket = engine_.playClip(clip.get());
    // Replaying the same clip does not retire it; a different one is kept until mixes past the
    // ticket are done.
    if (clip_ && clip_ != clip) retiredClips_.push_back(RetiredClip{std::move(clip_), ticket});
    clip_ = std::move(clip);
    releaseRetiredSources();
    return kSoundOk;
}

bool EngineSoundOutput::keyedReportReady(std::int64_t* waitNs) const {
    if (keyed_.empty()) return false;
    const KeyedReport& front = keyed_.front();
    std::int64_t ns = 0;
    if (!heardNsOfFrame(front.frame, ns)) {
        // -1 tells the caller the clock is not known yet, so it retries 2 ms later.
        if (waitNs != nullptr) *waitNs = -1;
        return false;
    }
    // Keyer elements go out as soon as their heard time is known; every other kind waits until
    // clockNs() reaches it.
    if (front.kind == MixEngine::Event::Kind::KeyerElement || clockNs() >= ns) return true;
    if (waitNs != nullptr) *waitNs = ns;
    return false;
}

void EngineSoundOutput::deliverKeyedReports() {
    std::int64_t waitNs = 0;
    while (keyedReportReady(&waitNs)) {
        const KeyedReport report = keyed_.front();
        keyed_.pop_front();
        std::int64_t ns = 0;
        heardNsOfFrame(report.frame, ns);
        switch (report.kind) {
        case MixEngine::Event::Kind::ToneOn: emit keyedToneHeard(true, ns); break;
        case MixEngine::Event::Kind::ToneOff: emit keyedToneHeard(false, ns); break;
        case MixEngine::Event::Kind::KeyerElement: emit keyerElementStarted(report.sign, ns); break;
        default: emit keyerIdleHeard(ns); break;
        }
    }
    // Reports left behind the front one are picked up by the timer: at the front's heard time, or
    // in 2 ms when that is unknown.
    if (!keyed_.empty()) wakeAt(waitNs >= 0 ? waitNs : clockNs() + 2000000);
}

bool EngineSoundOutput::heardReportReady() const {
    // Any queued start counts as ready; deliverHeardStarts() rearms the timer itself if its heard
    // time is unknown.
    if (!starts_.empty() || keyedReportReady()) return true;
    if (ends_.empty() || !ends_.front().released) return false;
    std::int64_t ns = 0;
    // A frame below 0 means the buffer never started, so its end is reported without waiting.
    return ends_.front().frame < 0 || (heardNsOfFrame(ends_.front().frame, ns) && clockNs() >= ns);
}

int EngineSoundOutput::reset() {
    if (!isOpen()) return kSoundInvalidHandle;
    engine_.dropAll();
    engine_.setPaused(false);
    // Marked due at once: receivers get their reports without waiting for the audio side to
    // release the buffers.
    tracker_.markAllDue();
    scheduleDelivery();
    return kSoundOk;
}

int EngineSoundOutput::drop(BufferRole role) {
    if (!isOpen()) return kSoundInvalidHandle;
    engine_.dropRole(role);
    tracker_.markRoleDue(role);
    scheduleDelivery();
    return kSoundOk;
}

int EngineSoundOutput::prepare(SoundBuffer& buffer, int headerFlags) {
    if (!isOpen()) return kSoundInvalidHandle;
    buffer.headerFlags = headerFlags;
    buffer.prepared = true;
    return kSoundOk;
}

int EngineSoundOutput::unprepare(SoundBuffer& buffer) {
    if (!isOpen()) return kSoundInvalidHandle;
    buffer.prepared = false;
    return kSoundOk;
}

int EngineSoundOutput::write(const SoundBufferPtr& buffer) {
    if (!isOpen()) return kSoundInvalidHandle;
    if (!buffer) return kSoundInvalidParam;
    // A buffer the audio side still reads from cannot be queued a second time.
    if (tracker_.inUse(*buffer)) return kSoundStillPlaying;
    // Every request waiting in the engine's ring belongs to an unreleased
    // buffer, so this bound also keeps the ring from overflowing.
    if (tracker_.unreleasedCount() >= MixEngine::kMaxQueued) return kSoundNoMemory;
    const std::uint64_t id = tracker_.add(buffer);
    // ends_ gets ids in the same rising order as the tracker, which findEnd()'s binary search
    // depends on.
    ends_.push_back(PendingEnd{buffer, id});
    engine_.submit(buffer->samples.data(), buffer->frames(), buffer->role, id);
    return kSoundOk;
}

int EngineSoundOutput::pause() {
    if (!isOpen()) return kSoundInvalidHandle;
    engine_.setPaused(true);
    return kSoundOk;
}

int EngineSoundOutput::restart() {
    if (!isOpen()) return kSoundInvalidHandle;
    engine_.setPaused(false);
    return kSoundOk;
}

int EngineSoundOutput::volume(quint32& value) const {
    if (!isOpen()) return kSoundInvalidHandle;
    value = volume_;
    return kSoundOk;
}

int EngineSoundOutput::setVolume(quint32 value) {
    if (!isOpen()) return kSoundInvalidHandle;
    volume_ = value;
    engine_.setVolume(value);
    return kSoundOk;
}

bool EngineSoundOutput::inUse(const SoundBuffer& buffer) const { return tracker_.inUse(buffer); }

int EngineSoundOutput::completionLeadFrames() const { return engine_.leadFrames(); }

void EngineSoundOutput::collectEvents() {
    MixEngine::Event event;
    while (engine_.takeEvent(event)) {
        switch (event.kind) {
        case MixEngine::Event::Kind::Due: tracker_.markDue(event.id); break;
        case MixEngine::Event::Kind::Started:
            if (const PendingEnd* end = findEnd(event.id)) {
                // The weak pointer may have expired if the writer dropped the buffer; then no
                // start is queued.
                if (SoundBufferPtr buffer = end->buffer.lock()) starts_.push_back(PendingStart{buffer, event.frame});
            }
            break;
        case MixEngine::Event::Kind::Released:
            tracker_.markReleased(event.id);
            if (PendingEnd* end = findEnd(event.id)) {
                end->released = true;
                // The frame after its last one; deliverHeardEnds() waits until this frame is
                // heard.
                end->frame = event.frame;
            }
            break;
        case MixEngine::Event::Kind::ToneOn:
        case MixEngine::Event::Kind::ToneOff:
        case MixEngine::Event::Kind::KeyerElement:
        case MixEngine::Event::Kind::KeyerIdle:
            // For keyer events the engine's id field carries the element's sign.
            keyed_.push_back(KeyedReport{event.kind, static_cast<char>(event.id), event.frame});
            break;
        case MixEngine::Event::Kind::KeyedReleased: break;  // its source is let go of below
        }
    }
    releaseRetiredSources();
    if (tracker_.reportReady() || heardReportReady()) scheduleDelivery();
    deliverHeardEndsLater();
    std::int64_t waitNs = 0;
    // Keyed reports waiting for their heard time need a wake-up, since no further event may
    // arrive.
    if (!keyed_.empty() && !keyedReportReady(&waitNs)) wakeAt(waitNs >= 0 ? waitNs : clockNs() + 2000000);
}

void EngineSoundOutput::deliverReports() {
    // Cleared first, so a receiver that writes or resets during delivery can schedule another
    // pass.
    deliveryScheduled_ = false;
    // One at a time: a receiver may write, reset or run a nested event loop.
    deliverHeardStarts();
    while (SoundBufferPtr buffer = tracker_.takeNextReport()) emit bufferDone(buffer);
    deliverHeardEnds();
    deliverKeyedReports();
}

void EngineSoundOutput::deliverHeardStarts() {
    while (!starts_.empty()) {
        std::int64_t ns = 0;
        if (!heardNsOfFrame(starts_.front().frame, ns)) {
            wakeAt(clockNs() + 2000000);  // the clock is known within a few periods of the open
            return;
        }
        const SoundBufferPtr buffer = std::move(starts_.front().buffer);
        starts_.pop_front();
        emit bufferStarted(buffer, ns);
    }
}

void EngineSoundOutput::deliverHeardEnds() {
    // Starts go first: a buffer's end never overtakes its start.
    while (starts_.empty() && !ends_.empty() && ends_.front().released) {
        std::int64_t ns = kNeverHeard;
        if (ends_.front().frame >= 0) {
            // The heard time of this frame is not known yet; retry in 2 ms.
            if (!heardNsOfFrame(ends_.front().frame, ns)) {
                wakeAt(clockNs() + 2000000);
                return;
            }
            if (clockNs() < ns) {
                wakeAt(ns);
                return;
            }
        }
        // An expired buffer is still popped, so the ends behind it are not held up.
        const SoundBufferPtr buffer = ends_.front().buffer.lock();
        ends_.pop_front();
        if (buffer) emit bufferEnded(buffer, ns);
    }
}

void EngineSoundOutput::deliverHeardEndsLater() {
    // Arms the timer for a released front end whose heard time lies ahead, so it goes out even if
    // no further event comes.
    if (starts_.empty() && !ends_.empty() && ends_.front().released && ends_.front().frame >= 0) {
        std::int64_t ns = 0;
        if (heardNsOfFrame(ends_.front().frame, ns) && clockNs() < ns) wakeAt(ns);
    }
}

void EngineSoundOutput::discardAfterStop() {
    // Marking afterStop before collecting lets the retired sources go once their mixes finished,
    // with no release owed.
    engine_.discardAll();
    for (RetiredSource& retired : retiredSources_) retired.afterStop = true;
    collectEvents();
    releaseRetiredSources();
    tracker_.releaseAll();
    // What the stopped device had not played yet is never heard; what it had
    // is taken as heard now.
    for (PendingEnd& end : ends_) {
        end.released = true;
        // Clamps to what was mixed: an end at frame 9600 with 8000 frames streamed becomes 8000,
        // heard already.
        if (end.frame >= 0) end.frame = std::min(end.frame, engine_.streamFrames());
    }
    if (tracker_.reportReady() || heardReportReady()) scheduleDelivery();
}

void EngineSoundOutput::announceOpened() {
    // Queued, so receivers see opened() only once control is back in the event loop.
    QMetaObject::invokeMethod(this, [this] { emit opened(); }, Qt::QueuedConnection);
}

void EngineSoundOutput::scheduleDelivery() {
    // At most one queued deliverReports() at a time; further requests before it runs are absorbed.
    if (deliveryScheduled_) return;
    deliveryScheduled_ = true;
    QMetaObject::invokeMethod(this, &EngineSoundOutput::deliverReports, Qt::QueuedConnection);
}

}  // namespace velumi
