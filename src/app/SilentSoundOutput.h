#pragma once
// A sound output that plays nothing but keeps time like a sound card: each
// buffer is reported done when it would have finished playing. The program
// uses it when it is built without a sound backend.

#include <QTimer>

#include <deque>

#include "audio/device/SoundOutput.h"

namespace velumi {

class SilentSoundOutput final : public SoundOutput {
    Q_OBJECT
public:
    explicit SilentSoundOutput(QObject* parent = nullptr);

    QStringList deviceNames() const override { return {QStringLiteral("Silent output")}; }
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
    bool inUse(const SoundBuffer& buffer) const override;
    int completionLeadFrames() const override { return 0; }

private:
    void playHead();
    void headPlayed();
    void reportDropped(std::deque<SoundBufferPtr> dropped);

    std::deque<SoundBufferPtr> queue_;
    QTimer clock_;
    bool open_ = false;
    bool paused_ = false;
    quint32 volume_ = 0xFFFFFFFF;
};

}  // namespace velumi
