#pragma once
// The main window's capture device as audio decoding holds it: one object
// for the program's lifetime that forwards to the device behind it, so that
// the device can be exchanged (a test's own) while the decoding keeps its
// reference. The device's blocksReady() and lost() come out of this object.

#include <memory>

#include "audio/device/SoundCapture.h"

namespace velumi {

class ReplaceableSoundCapture final : public SoundCapture {
public:
    explicit ReplaceableSoundCapture(std::unique_ptr<SoundCapture> device, QObject* parent = nullptr);
    ~ReplaceableSoundCapture() override;

    // The previous device is closed and destroyed; `device` serves from now
    // on (closed: whoever captures opens it again).
    void replace(std::unique_ptr<SoundCapture> device);
    SoundCapture& device() { return *device_; }

    QStringList deviceNames() const override { return device_->deviceNames(); }
    int open(int index) override { return device_->open(index); }
    void close() override { device_->close(); }
    bool isOpen() const override { return device_->isOpen(); }
    bool takeBlock(std::uint8_t* block) override { return device_->takeBlock(block); }

private:
    void attach();

    std::unique_ptr<SoundCapture> device_;
};

}  // namespace velumi
