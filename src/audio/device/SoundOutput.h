#pragma once
// The program's own sound-output interface, in place of the wave-out calls
// the sequencer was designed around. Format: 22050 frames/s, 2 channels,
// 16-bit signed.
//
// Every method is called on the GUI thread. Results are 0 for success or an
// error number shown to the user as "Err " + number + step text; the numbers
// follow the classic multimedia codes (see SoundError).
//
// Completion: bufferDone() is emitted on the GUI thread, once per written
// buffer, in the order the buffers were written. It is emitted a little
// before the buffer's last frame reaches the speaker (completionLeadFrames()),
// so that the next buffer can be written while this one still plays and no
// gap opens between characters. A buffer stays in use by the output until
// it has really been played or dropped; the writer must not modify a buffer
// it wrote until the output has released it (inUse() turns false).
//
// Heard time: beside that early hand-over report, every written buffer gets
// bufferStarted() (when it begins to sound; not for a buffer dropped before
// it started) and bufferEnded() (once its last frame has been heard, or at
// once for a buffer that never sounded), each in write order. Their times
// are on clockNs(): CLOCK_MONOTONIC in nanoseconds for the real output (the
// clock of std::chrono::steady_clock and QElapsedTimer), the virtual clock
// for the test output.

#include <QObject>
#include <QStringList>

#include <memory>

#include "audio/SoundClip.h"
#include "audio/device/SoundBuffer.h"

namespace velumi {

enum SoundError : int {
    kSoundOk = 0,
    kSoundError = 1,           // unspecified failure
    kSoundBadDevice = 2,       // no such device index
    kSoundAllocated = 4,       // device already in use
    kSoundInvalidHandle = 5,   // device not open
    kSoundNoDriver = 6,        // no sound system at all
    kSoundNoMemory = 7,
    kSoundInvalidParam = 11,   // e.g. a buffer that cannot be prepared
    kSoundBadFormat = 32,      // format refused by the device
    kSoundStillPlaying = 33,   // buffer still queued
};

class SoundOutput : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 22050;
    static constexpr int kChannels = 2;

    using QObject::QObject;
    ~SoundOutput() override = default;

    // Names of the output devices; the index in this list is the device index.
    virtual QStringList deviceNames() const = 0;

    // Opens device `index` (-1: the system's default). opened() follows,
    // queued, when it succeeds.
    virtual int open(int index) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Drops everything written and stops at once (with a ramp of a couple of
    // milliseconds so that it does not click). Each dropped buffer whose
    // bufferDone() has not been emitted yet gets it, queued, in order.
    virtual int reset() = 0;
    // Drops the buffers of one role (the filler noise) that are queued or
    // playing, leaving the others; their bufferDone() follows as for reset().
    virtual int drop(BufferRole role) = 0;

    // Header preparation, kept from the original design so that its error
    // paths stay visible; the real backends accept every buffer.
    virtual int prepare(SoundBuffer& buffer, int headerFlags) = 0;
    virtual int unprepare(SoundBuffer& buffer) = 0;

    // Appends a prepared buffer to the play queue.
    virtual int write(const SoundBufferPtr& buffer) = 0;

    virtual int pause() = 0;
    virtual int restart() = 0;

    // Volume as the classic 32-bit value: low word left, high word right,
    // 0..0xFFFF each.
    virtual int volume(quint32& value) const = 0;
    virtual int setVolume(quint32 value) = 0;

    // True while the output still reads from `buffer` or holds it queued.
    virtual bool inUse(const SoundBuffer& buffer) const = 0;

    // How many frames before its end a buffer is reported done.
    virtual int completionLeadFrames() const = 0;

    // --- heard time ---
    static constexpr qint64 kNeverHeard = -1;
    // Now, on the clock of bufferStarted() and bufferEnded().
    virtual qint64 clockNs() const = 0;
    // Time from a frame's leaving the output to its being heard, as far as
    // the output knows it (0 for the test output unless set).
    virtual qint64 latencyNs() const = 0;
    // Stop at what is heard: every written buffer that has not started yet
    // is dropped without a sound (bufferDone() follows at once, in order);
    // the buffer already sounding plays to its end. A buffer counts as
    // started once its first frame has gone to the device, which is at most
    // latencyNs() before it is heard.
    virtual int dropNotStarted() = 0;
    // True for a buffer still held by the output that dropNotStarted() has
    // taken off: it will never sound.
    virtual bool droppedBeforeStart(const SoundBuffer& buffer) const = 0;
    // Some written buffer has not had its bufferEnded() yet.
    virtual bool sounding() const = 0;

    // --- one-off sounds (the children's success sound, the closing sound) ---
    // Plays `clip` once, on top of whatever else sounds and untouched by
    // reset(), drop(), pause and volume, so that it never disturbs the
    // characters or the sidetone; a clip still sounding fades out first.
    // Returns at once. An output without this facility plays nothing.
    virtual int playClip(std::shared_ptr<const SoundClip> /*clip*/) { return kSoundError; }
    // Fades the sounding clip out (2 ms); nothing when none sounds.
    virtual void stopClip() {}
    // A clip was played and has not ended or been stopped yet.
    virtual bool clipSounding() const { return false; }

signals:
    void opened();
    // The device stopped working (the server went away or does not answer);
    // everything written has been released and reported. `why`: "sound
    // server not answering" or "sound device lost".
    void lost(const QString& why);
    // Early hand-over report (see above): write the next buffer now.
    void bufferDone(velumi::SoundBufferPtr buffer);
    // `buffer`'s first frame is heard at `heardNs` (clockNs()); emitted when
    // it has gone to the device, so usually up to latencyNs() ahead of it.
    void bufferStarted(velumi::SoundBufferPtr buffer, qint64 heardNs);
    // `buffer`'s last frame was heard at `heardEndNs`; emitted no earlier
    // than that. kNeverHeard for a buffer dropped before it started.
    void bufferEnded(velumi::SoundBufferPtr buffer, qint64 heardEndNs);
};

}  // namespace velumi

Q_DECLARE_METATYPE(velumi::SoundBufferPtr)
