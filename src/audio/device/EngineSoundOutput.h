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

protected:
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

private:
    void scheduleDelivery();

    MixEngine engine_;
    CompletionTracker tracker_;
    quint32 volume_ = MixEngine::kFullVolume;
    bool deliveryScheduled_ = false;
};

}  // namespace velumi
