#pragma once
// A capture device for tests: the frames it delivers are handed to it in the
// decoder's format (11025 Hz, 8-bit unsigned stereo), it keeps a log of the
// opens and closes, fails an open when told, and loses its device on demand.

#include <QByteArray>

#include <vector>

#include "audio/device/SoundCapture.h"

namespace velumi {

class TestSoundCapture final : public SoundCapture {
    Q_OBJECT
public:
    using SoundCapture::SoundCapture;

    QStringList deviceNames() const override { return names_; }
    int open(int index) override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool takeBlock(std::uint8_t* block) override;

    void setDeviceNames(const QStringList& names) { names_ = names; }
    // The next open() fails with `code` (once).
    void failNextOpen(int code) { nextOpenError_ = code; }
    // Delivers interleaved stereo frames while open (ignored while closed);
    // blocksReady() follows at once when a whole block is waiting.
    void deliver(const std::uint8_t* frames, std::size_t frameCount);
    void deliver(const std::vector<std::uint8_t>& frames) { deliver(frames.data(), frames.size() / 2); }
    // The device goes away: closed, then reopened on the default unless
    // `defaultOpens` is false; lost() tells.
    void loseDevice(const QString& why, bool defaultOpens);

    // -1 for the default; one entry per successful open.
    const std::vector<int>& openedIndices() const { return opened_; }
    int closeCount() const { return closes_; }

private:
    QStringList names_;
    QByteArray waiting_;
    std::vector<int> opened_;
    int closes_ = 0;
    int nextOpenError_ = kSoundOk;
    bool open_ = false;
};

}  // namespace velumi
