#pragma once
// The program's sound-capture interface, in place of the wave-in calls the
// audio decoder was designed around. Whatever the device delivers comes out
// as the decoder's format: 11025 frames/s, 2 channels, 8-bit unsigned
// (128 = zero), taken by the GUI thread in blocks of 1110 frames (~100.7 ms).
//
// Every method is called on the GUI thread; results are SoundError codes.
// blocksReady() and lost() come on the GUI thread too.
//
// Capture and playback never run together (the sidetone would be decoded
// with the signal): whoever starts a sound closes the capture first, and the
// owner of the capture reopens it when the sound has ended.

#include <QObject>
#include <QStringList>

#include <cstdint>

#include "audio/device/SoundOutput.h"

namespace velumi {

class SoundCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 11025;
    static constexpr int kChannels = 2;
    static constexpr int kBlockFrames = 1110;
    static constexpr int kBlockBytes = kBlockFrames * kChannels;

    using QObject::QObject;
    ~SoundCapture() override = default;

    // Names of the capture devices; the index in this list is the device index.
    virtual QStringList deviceNames() const = 0;
    // Opens device `index` (-1: the system's default) and starts capturing;
    // an open device is closed first.
    virtual int open(int index) = 0;
    // Stops capturing; blocks not yet taken are dropped.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Copies the next whole block (kBlockBytes bytes, interleaved L/R) into
    // `block`. False when no whole block is waiting.
    virtual bool takeBlock(std::uint8_t* block) = 0;

signals:
    // At least one whole block is waiting.
    void blocksReady();
    // The open device stopped delivering (unplugged, the server went away or
    // does not answer), reported once per loss. `why`: "sound device lost"
    // or "sound server not answering". `reopenedOnDefault`: capture goes on
    // from the system's default input; otherwise it is closed.
    void lost(const QString& why, bool reopenedOnDefault);
};

}  // namespace velumi
