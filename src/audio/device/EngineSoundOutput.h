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
#include <vector>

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
    int playClip(std::shared_ptr<const SoundClip> clip) override;
    void stopClip() override { engine_.stopClip(); }
    bool clipSounding() const override { return engine_.clipSounding(); }

    // --- keyed voice (monitoring): the sidetone and paddle keyer that run
    // inside the audio callback (see MixEngine) ---
    // The source it plays from; nullptr detaches. A tone or element sounding
    // at the swap ends with its 50-frame release, not cut. The output keeps a
    // source alive until the audio thread can no longer be reading it.
    void setKeyedSource(std::shared_ptr<KeyedSource> source);
    // A detached source's release is still to be played or heard (false
    // once the device stopped). Whoever would stop or reopen the device
    // waits for it, briefly: it lasts 50 frames plus the output's latency.
    bool keyedReleasePending();
    // Straight key: the tone starts (ends, with its 50-frame release) at the
    // first frame of the next audio period.
    void keyDown() { engine_.keyDown(); }
    void keyUp() { engine_.keyUp(); }
    // While on, the output plays with the shortest buffer that keeps the
    // keyed voice's delay down (SdlSoundOutput); written buffers still get
    // the normal one. Does nothing here.
    virtual void setLiveKeying(bool /*on*/) {}

signals:
    // The straight-key tone was heard to start (on) or to end (off: released,
    // or silent after 10 s held) at `heardNs`; emitted no earlier than that.
    void keyedToneHeard(bool on, qint64 heardNs);
    // The keyer started an element, `sign` '.' or '-', first heard at
    // `heardNs`; emitted as soon as it is decided, in order with the others.
    void keyerElementStarted(char sign, qint64 heardNs);
    // The keyer fell idle: its last element's space was heard to end at
    // `heardNs`; emitted no earlier than that.
    void keyerIdleHeard(qint64 heardNs);

public:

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
    // No written buffer is in use and no clip sounds.
    bool idle() const { return tracker_.unreleasedCount() == 0 && !engine_.clipSounding(); }
    // The device has stopped and mix() no longer runs: everything written is
    // released, and what was not reported yet is reported.
    void discardAfterStop();
    // Sends opened() through the event loop.
    void announceOpened();

    void scheduleDelivery();

private:
    struct KeyedReport {
        MixEngine::Event::Kind kind = MixEngine::Event::Kind::ToneOn;
        char sign = 0;
        std::int64_t frame = 0;
    };
    // The keyed report at the front can go out now; when it waits for its
    // heard time, `waitNs` says until when (-1: the clock is not known yet).
    bool keyedReportReady(std::int64_t* waitNs = nullptr) const;
    void deliverKeyedReports();
    void releaseRetiredSources();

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
    std::deque<KeyedReport> keyed_;
    std::shared_ptr<KeyedSource> keyedSource_;
    struct RetiredSource {
        std::shared_ptr<KeyedSource> source;
        std::uint64_t ticket = 0;
        bool afterStop = false;  // the device stopped since: no release is owed
    };
    std::vector<RetiredSource> retiredSources_;
    // The clip playing (kept alive while the engine may read it) and the
    // ones replaced, until no mix can be reading them.
    std::shared_ptr<const SoundClip> clip_;
    struct RetiredClip {
        std::shared_ptr<const SoundClip> clip;
        std::uint64_t ticket = 0;
    };
    std::vector<RetiredClip> retiredClips_;
};

}  // namespace velumi
