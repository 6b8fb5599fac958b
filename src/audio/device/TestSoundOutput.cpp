/*
 * Runs the shared EngineSoundOutput on a virtual clock and logs every SoundOutput call. Each
 * override first consumes any error injected for its Op; otherwise it forwards to the engine,
 * updates open_ or paused_ on success, and logs the op, result, argument and buffer through log().
 * advanceFrames() splits time into periods that mixPeriod() mixes, records and reports.
 * completeNext() and completeAll() advance exactly to buffer ends, and deliverQueued() runs the
 * queued emissions.
 */
#include "audio/device/TestSoundOutput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include "audio/device/SdlSoundOutput.h"

namespace velumi {

TestSoundOutput::TestSoundOutput(QObject* parent) : EngineSoundOutput(parent) {
    // The engine starts with the lead the SDL output would use for the default period;
    // setLeadFrames() can override it later.
    engine().setLeadFrames(SdlSoundOutput::leadFramesFor(kDefaultPeriodFrames));
}

const char* TestSoundOutput::opName(Op op) {
    // Indexed by the Op value, so the names must stay in enum order: Op::Write, the seventh value,
    // gives "write".
    static constexpr const char* kNames[kOpCount] = {"open",  "close",   "reset", "drop",    "prepare",  "unprepare",
                                                     "write", "pause", "restart", "volume", "setVolume"};
    return kNames[static_cast<int>(op)];
}

int TestSoundOutput::takeInjected(Op op) const {
    // Reading clears the slot, so failNext() affects only one call; 0 means nothing is injected,
    // which is why callers test the result with if (const int code = ...).
    int& code = injected_[static_cast<int>(op)];
    const int result = code;
    code = 0;
    return result;
}

// Returns result unchanged, so each override can log and return in one expression; serial and
// frames are filled only when a buffer is given.
int TestSoundOutput::log(Op op, int result, long long argument, const SoundBuffer* buffer) const {
    Call call;
    call.op = op;
    call.result = result;
    call.argument = argument;
    if (buffer != nullptr) {
        call.serial = buffer->serial;
        call.frames = buffer->frames();
    }
    calls_.push_back(call);
    return result;
}

std::string TestSoundOutput::callNames() const {
    std::string names;
    for (const Call& call : calls_) {
        if (!names.empty()) names += ' ';
        names += opName(call.op);
    }
    return names;
}

int TestSoundOutput::open(int index) {
    // An injected error takes precedence over the lasting openFailure_; neither changes the
    // current open state.
    if (const int code = takeInjected(Op::Open)) return log(Op::Open, code, index);
    if (openFailure_ != 0) return log(Op::Open, openFailure_, index);
    // -1 selects the default device and valid indices run from 0 to deviceNames_.size() - 1;
    // reopening closes first, which logs its own "close" before the "open".
    if (index < -1 || index >= deviceNames_.size()) return log(Op::Open, kSoundBadDevice, index);
    if (open_) close();
    open_ = true;
    paused_ = false;
    announceOpened();
    return log(Op::Open, kSoundOk, index);
}

void TestSoundOutput::close() {
    // Logged even when already closed, so a close on a closed output still appears in callNames().
    log(Op::Close, kSoundOk);
    if (!open_) return;
    open_ = false;
    discardAfterStop();
}

int TestSoundOutput::reset() {
    if (const int code = takeInjected(Op::Reset)) return log(Op::Reset, code);
    const int result = EngineSoundOutput::reset();
    if (result == kSoundOk) paused_ = false;
    return log(Op::Reset, result);
}

int TestSoundOutput::drop(BufferRole role) {
    if (const int code = takeInjected(Op::Drop)) return log(Op::Drop, code, static_cast<int>(role));
    return log(Op::Drop, EngineSoundOutput::drop(role), static_cast<int>(role));
}

int TestSoundOutput::prepare(SoundBuffer& buffer, int headerFlags) {
    if (const int code = takeInjected(Op::Prepare)) return log(Op::Prepare, code, headerFlags, &buffer);
    return log(Op::Prepare, EngineSoundOutput::prepare(buffer, headerFlags), headerFlags, &buffer);
}

int TestSoundOutput::unprepare(SoundBuffer& buffer) {
    if (const int code = takeInjected(Op::Unprepare)) return log(Op::Unprepare, code, 0, &buffer);
    return log(Op::Unprepare, EngineSoundOutput::unprepare(buffer), 0, &buffer);
}

int TestSoundOutput::write(const SoundBufferPtr& buffer) {
    if (const int code = takeInjected(Op::Write)) return log(Op::Write, code, 0, buffer.get());
    const int result = EngineSoundOutput::write(buffer);
    // Only accepted buffers enter written_, and holding the pointer keeps them alive for
    // inspection.
    if (result == kSoundOk) written_.push_back(buffer);
    return log(Op::Write, result, 0, buffer.get());
}

int TestSoundOutput::pause() {
    if (const int code = takeInjected(Op::Pause)) return log(Op::Pause, code);
    const int result = EngineSoundOutput::pause();
    if (result == kSoundOk) paused_ = true;
    return log(Op::Pause, result);
}

int TestSoundOutput::restart() {
    if (const int code = takeInjected(Op::Restart)) return log(Op::Restart, code);
    const int result = EngineSoundOutput::restart();
    if (result == kSoundOk) paused_ = false;
    return log(Op::Restart, result);
}

int TestSoundOutput::volume(quint32& value) const {
    if (const int code = takeInjected(Op::Volume)) return log(Op::Volume, code);
    return log(Op::Volume, EngineSoundOutput::volume(value));
}

int TestSoundOutput::setVolume(quint32 value) {
    if (const int code = takeInjected(Op::SetVolume)) return log(Op::SetVolume, code, value);
    return log(Op::SetVolume, EngineSoundOutput::setVolume(value), value);
}

void TestSoundOutput::advanceFrames(std::int64_t frames) {
    while (frames > 0) {
        // Each chunk is at most one period: advanceFrames(600) with 256-frame periods mixes 256,
        // 256 and then 88. setPeriodFrames() keeps the period at least 1, so the loop always ends.
        const int chunk = static_cast<int>(std::min<std::int64_t>(frames, periodFrames_));
        mixPeriod(chunk);
        frames -= chunk;
    }
}

void TestSoundOutput::mixPeriod(int frames) {
    // The clock runs even while closed, but mix() is then skipped; closedFrames_ is added in
    // heardNsOfFrame() to keep heard times on the clock.
    clockFrames_ += frames;
    if (!open_) {
        closedFrames_ += frames;
        return;
    }
    // Two interleaved samples per frame.
    period_.resize(2 * static_cast<std::size_t>(frames));
    engine().mix(period_.data(), frames);
    if (recording_) output_.insert(output_.end(), period_.begin(), period_.end());
    collectEvents();
    // Ends that came due on the virtual clock go out like every other report.
    if (heardReportReady()) scheduleDelivery();
}

bool TestSoundOutput::completeNext() {
    if (!open_ || paused_) return false;
    // A negative value means nothing is queued, and 0 means a buffer that ends without taking
    // time.
    const int remaining = engine().headRemainingFrames();
    collectEvents();  // buffers dropped meanwhile
    if (remaining < 0) return false;
    if (remaining == 0) {
        mixPeriod(0);  // an empty buffer ends without taking time
    } else {
        advanceFrames(remaining);
    }
    return true;
}

void TestSoundOutput::completeAll() {
    // Stops as soon as the output is closed or paused or nothing is queued.
    while (completeNext()) {
    }
}

void TestSoundOutput::deliverQueued() {
    do {
        // Posted MetaCall events carry the queued signal emissions. Handling them can schedule
        // another delivery, so the loop repeats until none is pending.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    } while (deliveryScheduled());
}

}  // namespace velumi
