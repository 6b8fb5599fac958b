#pragma once
// The sound output the main-window tests drive: the sound layer's test
// output when it is part of the build, otherwise a small stand-in with the
// same calls. Both record every buffer written and report a buffer done only
// when the test says so: completeNext(), then deliverQueued().

#if __has_include("audio/device/TestSoundOutput.h")
#include "audio/device/TestSoundOutput.h"

namespace velumi::test {
using AppTestOutput = TestSoundOutput;
}  // namespace velumi::test

#else
#include <QCoreApplication>

#include <algorithm>
#include <deque>
#include <vector>

#include "audio/device/SoundOutput.h"

namespace velumi::test {

class AppTestOutput final : public SoundOutput {
public:
    AppTestOutput() { qRegisterMetaType<SoundBufferPtr>(); }

    QStringList deviceNames() const override { return {QStringLiteral("Test output")}; }
    int open(int) override {
        open_ = true;
        QMetaObject::invokeMethod(this, &SoundOutput::opened, Qt::QueuedConnection);
        return kSoundOk;
    }
    void close() override {
        reset();
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    int reset() override {
        while (!playing_.empty()) report(take(0));
        return kSoundOk;
    }
    int drop(BufferRole role) override {
        for (std::size_t i = 0; i < playing_.size();)
            if (playing_[i]->role == role)
                report(take(i));
            else
                ++i;
        return kSoundOk;
    }
    int prepare(SoundBuffer& buffer, int flags) override {
        buffer.prepared = true;
        buffer.headerFlags = flags;
        return kSoundOk;
    }
    int unprepare(SoundBuffer& buffer) override {
        buffer.prepared = false;
        return kSoundOk;
    }
    int write(const SoundBufferPtr& buffer) override {
        if (!open_) return kSoundInvalidHandle;
        playing_.push_back(buffer);
        written_.push_back(buffer);
        return kSoundOk;
    }
    int pause() override { return kSoundOk; }
    int restart() override { return kSoundOk; }
    int volume(quint32& value) const override {
        value = 0xFFFFFFFF;
        return kSoundOk;
    }
    int setVolume(quint32) override { return kSoundOk; }
    bool inUse(const SoundBuffer& buffer) const override {
        return std::any_of(playing_.begin(), playing_.end(), [&](const auto& b) { return b.get() == &buffer; });
    }
    int completionLeadFrames() const override { return 0; }

    // The oldest buffer still playing has played to its end.
    bool completeNext() {
        if (playing_.empty()) return false;
        report(take(0));
        return true;
    }
    void deliverQueued() { QCoreApplication::sendPostedEvents(); }
    const std::vector<SoundBufferPtr>& written() const { return written_; }

private:
    SoundBufferPtr take(std::size_t i) {
        SoundBufferPtr buffer = playing_[i];
        playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
        return buffer;
    }
    void report(const SoundBufferPtr& buffer) {
        QMetaObject::invokeMethod(this, [this, buffer] { emit bufferDone(buffer); }, Qt::QueuedConnection);
    }

    bool open_ = false;
    std::deque<SoundBufferPtr> playing_;
    std::vector<SoundBufferPtr> written_;
};

}  // namespace velumi::test
#endif
