#pragma once
// A sound output for tests: the same play queue, drops, ramps, lead and
// in-order reporting as the real output (it shares EngineSoundOutput), but
// time is a virtual clock the test advances, every call is logged, errors
// can be injected and the played samples can be recorded.
//
// Like the real output it emits bufferDone() and opened() through the event
// loop; deliverQueued() runs them without spinning a loop.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/device/EngineSoundOutput.h"

namespace velumi {

class TestSoundOutput final : public EngineSoundOutput {
    Q_OBJECT
public:
    enum class Op { Open, Close, Reset, Drop, Prepare, Unprepare, Write, Pause, Restart, Volume, SetVolume };
    static constexpr int kOpCount = 11;

    struct Call {
        Op op = Op::Open;
        int result = 0;
        long long argument = 0;    // open: index; drop: role; prepare: flags; setVolume: value
        std::uint64_t serial = 0;  // buffer calls: the buffer's serial
        int frames = 0;            // write: the buffer's frames
    };

    // Period of the virtual audio callback, as SdlSoundOutput asks of SDL.
    static constexpr int kDefaultPeriodFrames = 256;

    explicit TestSoundOutput(QObject* parent = nullptr);

    // --- set-up ---
    void setDeviceNames(const QStringList& names) { deviceNames_ = names; }
    // open() fails with `code` until this is set back to 0.
    void setOpenFailure(int code) { openFailure_ = code; }
    // The next call of `op` returns `code` and does nothing else.
    void failNext(Op op, int code) { injected_[static_cast<int>(op)] = code; }
    void setLeadFrames(int frames) { engine().setLeadFrames(frames); }
    void setPeriodFrames(int frames) { periodFrames_ = frames > 0 ? frames : 1; }
    void setRecordOutput(bool on) { recording_ = on; }
    // Frames between the virtual callback and the virtual listener (0 by
    // default: a frame is heard the moment it is mixed).
    void setLatencyFrames(int frames) { latencyFrames_ = frames; }

    // The virtual clock: clockFrames() in nanoseconds, rounded down.
    static std::int64_t framesToNs(std::int64_t frames) { return frames * 1000000000LL / kSampleRate; }
    qint64 clockNs() const override { return framesToNs(clockFrames_); }
    qint64 latencyNs() const override { return framesToNs(latencyFrames_); }

    // --- SoundOutput ---
    QStringList deviceNames() const override { return deviceNames_; }
    int open(int index) override;
    void close() override;
    bool isOpen() const override { return open_; }
    int reset() override;
    int drop(BufferRole role) override;
    int prepare(SoundBuffer& buffer, int headerFlags) override;
    int unprepare(SoundBuffer& buffer) override;
    int write(const SoundBufferPtr& buffer) override;
    int pause() override;
    int restart() override;
    int volume(quint32& value) const override;
    int setVolume(quint32 value) override;

    // --- virtual clock ---
    // Plays `frames` frames, period by period, as the audio callback would.
    void advanceFrames(std::int64_t frames);
    // Plays the buffer now sounding (or the next one) to its last frame.
    // False when nothing is queued or playback is paused.
    bool completeNext();
    void completeAll();
    // Runs the emissions waiting in the event loop (bufferDone, opened).
    void deliverQueued();

    // --- inspection ---
    const std::vector<Call>& calls() const { return calls_; }
    // The operations in order, space-separated: "open reset prepare write".
    std::string callNames() const;
    void clearCalls() { calls_.clear(); }
    // Every buffer write() accepted, in order.
    const std::vector<SoundBufferPtr>& written() const { return written_; }
    // What was played while recording: interleaved stereo.
    const std::vector<std::int16_t>& output() const { return output_; }
    std::int64_t clockFrames() const { return clockFrames_; }

    static const char* opName(Op op);

protected:
    bool heardNsOfFrame(std::int64_t frame, std::int64_t& ns) const override {
        ns = framesToNs(frame + closedFrames_ + latencyFrames_);
        return true;
    }
    void wakeAt(std::int64_t) override {}  // the test advances the clock

private:
    void mixPeriod(int frames);
    // const: volume() is const, and the log is bookkeeping, not state.
    int takeInjected(Op op) const;
    int log(Op op, int result, long long argument = 0, const SoundBuffer* buffer = nullptr) const;

    QStringList deviceNames_{QStringLiteral("Test output")};
    int openFailure_ = 0;
    mutable std::array<int, kOpCount> injected_{};
    bool open_ = false;
    bool paused_ = false;
    int periodFrames_ = kDefaultPeriodFrames;
    bool recording_ = false;
    mutable std::vector<Call> calls_;
    std::vector<SoundBufferPtr> written_;
    std::vector<std::int16_t> output_;
    std::vector<std::int16_t> period_;
    std::int64_t clockFrames_ = 0;
    std::int64_t closedFrames_ = 0;  // virtual time that passed with the output closed
    int latencyFrames_ = 0;
};

}  // namespace velumi
