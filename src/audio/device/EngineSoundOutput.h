#pragma once
// The part of a sound output that does not depend on the sound system: the
// play queue, drops, pause and volume run on a MixEngine (the audio-thread
// half), completions are kept in order by a CompletionTracker (the GUI-thread
// half), and every report reaches the receivers through the Qt event loop.
//
// Subclasses bring the device: they open it, run engine().mix() from its
// audio callback, and call collectEvents() on the GUI thread when the engine
// has news (SdlSoundOutput), or drive the engine on a virtual clock
// (TestSoundOutput).

#include <QTimer>

#include <deque>
#include <memory>

#include "audio/device/CompletionTracker.h"
#include "audio/device/MixEngine.h"
#include "audio/device/SoundOutput.h"

namespace velumi {

class EngineSoundOutput : public SoundOutput {
    Q_OBJECT
public:
    explicit EngineSoundOutput(QObject* parent = nullptr);

    // Also lifts a pause: what is written after a reset plays.
    int reset() override;
    int drop(BufferRole role) override;
    // Always accepted: they only mark the buffer. Unprepare does not refuse a
    // buffer still in use, because its report comes before its end by design.
    int prepare(SoundBuffer& buffer, int headerFlags) override;
    int unprepare(SoundBuffer& buffer) override;
    // Refuses a buffer already in use (kSoundStillPlaying) and more than
    // MixEngine::kMaxQueued buffers in use at once (kSoundNoMemory).
    int write(const SoundBufferPtr& buffer) override;
    int pause() override;
    int restart() override;
    int volume(quint32& value) const override;
    int setVolume(quint32 value) override;
    bool inUse(const SoundBuffer& buffer) const override;
    int completionLeadFrames() const override;
    qint64 clockNs() const override;
    int dropNotStarted() override;
    bool droppedBeforeStart(const SoundBuffer& buffer) const override;
    bool sounding() const override { return !ends_.empty(); }

protected:
    // The time stream frame `frame` (MixEngine::streamFrames()) is heard, on
    // clockNs(); false while the output cannot tell yet (just opened).
    virtual bool heardNsOfFrame(std::int64_t frame, std::int64_t& ns) const = 0;
    // Arms a wake-up for a bufferEnded() due at `ns`; the real output uses a
    // timer, the test output its virtual clock.
    virtual void wakeAt(std::int64_t ns);
    // A bufferStarted() or bufferEnded() can be emitted now.
    bool heardReportReady() const;

    MixEngine& engine() { return engine_; }
    const MixEngine& engine() const { return engine_; }

    // Takes the engine's news; reports that became ready are delivered
    // through the event loop.
    void collectEvents();
    // Emits every ready report, in write order. Runs from the event loop.
    void deliverReports();
    bool deliveryScheduled() const { return deliveryScheduled_; }
    // No written buffer is in use.
    bool idle() const { return tracker_.unreleasedCount() == 0; }
    // The device has stopped and mix() no longer runs: everything written is
    // released, and what was not reported yet is reported.
    void discardAfterStop();
    // Sends opened() through the event loop.
    void announceOpened();

    void scheduleDelivery();

private:
    void deliverHeardStarts();
    void deliverHeardEnds();
    void deliverHeardEndsLater();

    struct PendingStart {
        SoundBufferPtr buffer;
        std::int64_t frame = 0;
    };
    // One per written buffer, in write order, until its bufferEnded(). Weak:
    // a writer that looks at use_count() to find a free buffer must not see
    // these.
    struct PendingEnd {
        std::weak_ptr<SoundBuffer> buffer;
        std::uint64_t id = 0;
        bool released = false;
        std::int64_t frame = -1;  // after its last frame; -1: never started
    };
    PendingEnd* findEnd(std::uint64_t id);

    MixEngine engine_;
    std::deque<PendingStart> starts_;
    std::deque<PendingEnd> ends_;
    QTimer endTimer_;
    CompletionTracker tracker_;
    quint32 volume_ = MixEngine::kFullVolume;
    bool deliveryScheduled_ = false;
};

}  // namespace velumi
