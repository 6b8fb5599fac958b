/*
 * Relays the held device's signals as its own; replace() closes the old device, drops its
 * connections and wires the new one.
 */
#include "audio/device/ReplaceableSoundCapture.h"

#include <utility>

namespace velumi {

ReplaceableSoundCapture::ReplaceableSoundCapture(std::unique_ptr<SoundCapture> device, QObject* parent)
    : SoundCapture(parent), device_(std::move(device)) {
    attach();
}

ReplaceableSoundCapture::~ReplaceableSoundCapture() {
    if (device_) device_->close();
}

void ReplaceableSoundCapture::replace(std::unique_ptr<SoundCapture> device) {
    if (device_) {
        device_->close();
        disconnect(device_.get(), nullptr, this, nullptr);
    }
    device_ = std::move(device);
    attach();
}

void ReplaceableSoundCapture::attach() {
    // Signal-to-signal connection: every emission by the device is re-emitted by this object with
    // the same arguments.
    connect(device_.get(), &SoundCapture::blocksReady, this, &SoundCapture::blocksReady);
    connect(device_.get(), &SoundCapture::lost, this, &SoundCapture::lost);
}

}  // namespace velumi
