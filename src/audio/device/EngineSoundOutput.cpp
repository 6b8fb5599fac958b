#include "audio/device/EngineSoundOutput.h"

#include <QMetaObject>

namespace velumi {

EngineSoundOutput::EngineSoundOutput(QObject* parent) : SoundOutput(parent) {
    // Receivers may connect bufferDone() across threads.
    qRegisterMetaType<SoundBufferPtr>("velumi::SoundBufferPtr");
}

int EngineSoundOutput::reset() {
    if (!isOpen()) return kSoundInvalidHandle;
    engine_.dropAll();
    engine_.setPaused(false);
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
    if (tracker_.inUse(*buffer)) return kSoundStillPlaying;
    // Every request waiting in the engine's ring belongs to an unreleased
    // buffer, so this bound also keeps the ring from overflowing.
    if (tracker_.unreleasedCount() >= MixEngine::kMaxQueued) return kSoundNoMemory;
    const std::uint64_t id = tracker_.add(buffer);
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
        if (event.kind == MixEngine::Event::Kind::Due) {
            tracker_.markDue(event.id);
        } else {
            tracker_.markReleased(event.id);
        }
    }
    if (tracker_.reportReady()) scheduleDelivery();
}

void EngineSoundOutput::deliverReports() {
    deliveryScheduled_ = false;
    // One at a time: a receiver may write, reset or run a nested event loop.
    while (SoundBufferPtr buffer = tracker_.takeNextReport()) emit bufferDone(buffer);
}

void EngineSoundOutput::discardAfterStop() {
    engine_.discardAll();
    collectEvents();
    tracker_.releaseAll();
    if (tracker_.reportReady()) scheduleDelivery();
}

void EngineSoundOutput::announceOpened() {
    QMetaObject::invokeMethod(this, [this] { emit opened(); }, Qt::QueuedConnection);
}

void EngineSoundOutput::scheduleDelivery() {
    if (deliveryScheduled_) return;
    deliveryScheduled_ = true;
    QMetaObject::invokeMethod(this, &EngineSoundOutput::deliverReports, Qt::QueuedConnection);
}

}  // namespace velumi
