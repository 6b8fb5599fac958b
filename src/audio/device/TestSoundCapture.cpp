/*
 * Test capture device that open() checks against the configured names, logs each successful open
 * and fails once after failNextOpen(). deliver() buffers bytes only while open and signals
 * blocksReady() when at least kBlockBytes wait. takeBlock() hands out whole blocks oldest first.
 */
#include "audio/device/TestSoundCapture.h"

#include <cstring>
#include <utility>

namespace velumi {

int TestSoundCapture::open(int index) {
    if (index < -1 || index >= names_.size()) return kSoundBadDevice;
    close();
    // std::exchange returns the injected code and resets it to kSoundOk, so only one open fails;
    // close() has already run, so the device ends up closed.
    if (nextOpenError_ != kSoundOk) return std::exchange(nextOpenError_, kSoundOk);
    open_ = true;
    opened_.push_back(index);
    return kSoundOk;
}

void TestSoundCapture::close() {
    if (!open_) return;
    open_ = false;
    waiting_.clear();
    ++closes_;
}

void TestSoundCapture::deliver(const std::uint8_t* frames, std::size_t frameCount) {
    if (!open_) return;
    // Frames are 8-bit, one byte per channel sample, so frameCount * kChannels bytes are appended.
    waiting_.append(reinterpret_cast<const char*>(frames), static_cast<qsizetype>(frameCount * kChannels));
    if (waiting_.size() >= kBlockBytes) emit blocksReady();
}

bool TestSoundCapture::takeBlock(std::uint8_t* block) {
    if (!open_ || waiting_.size() < kBlockBytes) return false;
    std::memcpy(block, waiting_.constData(), kBlockBytes);
    waiting_.remove(0, kBlockBytes);
    return true;
}

void TestSoundCapture::loseDevice(const QString& why, bool defaultOpens) {
    close();
    bool reopened = false;
    if (defaultOpens) {
        open_ = true;
        opened_.push_back(-1);
        reopened = true;
    }
    emit lost(why, reopened);
}

}  // namespace velumi
