/*
 * Keeps time for a queue of sound buffers without producing sound. A single-shot precise timer
 * runs for the length of the buffer at the head of the queue. When it fires, that buffer is
 * popped, the next one is timed and bufferDone is emitted. Buffers removed by reset or drop are
 * reported through queued calls, so bufferDone never arrives inside the caller's own reset or
 * drop. Pause stops the timer. Restart times the head again from its full length, so a paused
 * buffer plays its whole duration once more.
 */
#include "app/SilentSoundOutput.h"

#include <algorithm>

namespace velumi {

SilentSoundOutput::SilentSoundOutput(QObject* parent) : SoundOutput(parent) {
    qRegisterMetaType<SoundBufferPtr>();
    clock_.setSingleShot(true);
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, &SilentSoundOutput::headPlayed);
}

int SilentSoundOutput::open(int index) {
    // Only -1 and 0 are accepted, matching the single name in deviceNames().
    if (index < -1 || index > 0) return kSoundBadDevice;
    open_ = true;
    // Queued, so opened is delivered after open has returned and the caller has seen kSoundOk.
    QMetaObject::invokeMethod(this, &SoundOutput::opened, Qt::QueuedConnection);
    return kSoundOk;
}

void SilentSoundOutput::close() {
    reset();
    open_ = false;
}

int SilentSoundOutput::reset() {
    if (!open_) return kSoundInvalidHandle;
    clock_.stop();
    paused_ = false;
    // The queue is emptied before the reports are queued, so listeners find nothing left in use.
    reportDropped(std::exchange(queue_, {}));
    return kSoundOk;
}

int SilentSoundOutput::drop(BufferRole role) {
    if (!open_) return kSoundInvalidHandle;
    std::deque<SoundBufferPtr> dropped;
    // Checked before erasing because the timer is running for the current head; if that buffer
    // goes, the next head must be timed afresh, or the timer is stopped when nothing is left.
    const bool headDropped = !queue_.empty() && queue_.front()->role == role;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if ((*it)->role == role) {
            dropped.push_back(*it);
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    if (headDropped) playHead();
    reportDropped(std::move(dropped));
    return kSoundOk;
}

void SilentSoundOutput::reportDropped(std::deque<SoundBufferPtr> dropped) {
    for (const SoundBufferPtr& buffer : dropped)
        QMetaObject::invokeMethod(this, [this, buffer] { emit bufferDone(buffer); }, Qt::QueuedConnection);
}

int SilentSoundOutput::prepare(SoundBuffer& buffer, int headerFlags) {
    buffer.headerFlags = headerFlags;
    buffer.prepared = true;
    return kSoundOk;
}

int SilentSoundOutput::unprepare(SoundBuffer& buffer) {
    if (inUse(buffer)) return kSoundStillPlaying;
    buffer.prepared = false;
    return kSoundOk;
}

int SilentSoundOutput::write(const SoundBufferPtr& buffer) {
    if (!open_) return kSoundInvalidHandle;
    queue_.push_back(buffer);
    // A new head is timed only when the queue was empty; otherwise the running timer reaches this
    // buffer through headPlayed.
    if (queue_.size() == 1 && !paused_) playHead();
    return kSoundOk;
}

void SilentSoundOutput::playHead() {
    clock_.stop();
    if (queue_.empty() || paused_) return;
    // The product is taken in long long so that frames times 1000 cannot overflow int, and the
    // division truncates to whole milliseconds.
    clock_.start(static_cast<int>(static_cast<long long>(queue_.front()->frames()) * 1000 / kSampleRate));
}

void SilentSoundOutput::headPlayed() {
    if (queue_.empty()) return;
    const SoundBufferPtr done = queue_.front();
    queue_.pop_front();
    // The next buffer is timed before emitting, so a listener that writes a new buffer finds the
    // clock already running.
    playHead();
    emit bufferDone(done);
}

int SilentSoundOutput::pause() {
    paused_ = true;
    clock_.stop();
    return kSoundOk;
}

int SilentSoundOutput::restart() {
    paused_ = false;
    playHead();
    return kSoundOk;
}

int SilentSoundOutput::volume(quint32& value) const {
    value = volume_;
    return kSoundOk;
}

int SilentSoundOutput::setVolume(quint32 value) {
    volume_ = value;
    return kSoundOk;
}

bool SilentSoundOutput::inUse(const SoundBuffer& buffer) const {
    // Matches by address, not by content.
    return std::any_of(queue_.begin(), queue_.end(), [&](const SoundBufferPtr& b) { return b.get() == &buffer; });
}

}  // namespace velumi
