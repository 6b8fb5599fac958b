/*
 * Drives an AudioDecoder from a SoundCapture on the GUI thread. start() resets the decoder, closes
 * the output and any open capture, finds the stored input by name and opens capture, telling the
 * decoder each stage. takeBlocks() drains the blocks the capture reports and decodes them,
 * emitting the level meters after each batch. An open failure or a lost device closes capture and
 * output and shows the error panel. The exception is a lost device that was reopened on the
 * default, which restarts the decoder and only posts a notice.
 */
#include "monitor/ui/AudioDecoding.h"

#include <string>
#include <utility>
#include <vector>

namespace velumi {

AudioDecoding::AudioDecoding(SoundCapture& capture, CharacterOutput& output, MonitorView& view, QObject* parent)
    : QObject(parent), capture_(capture), decoder_(output, view) {
    connect(&capture_, &SoundCapture::blocksReady, this, &AudioDecoding::takeBlocks);
    connect(&capture_, &SoundCapture::lost, this, &AudioDecoding::onLost);
}

void AudioDecoding::setInputDevice(const StoredDevice& device) {
    // Setting the same device again keeps fallbackTold_, so its fallback notice is not repeated.
    if (device == storedInput_) return;
    storedInput_ = device;
    fallbackTold_ = false;
}

bool AudioDecoding::start() {
    decoder_.restart();
    if (closeOutput_) closeOutput_();
    if (capture_.isOpen()) capture_.close();
    decoder_.captureClosed();
    // SDL's open starts the device at once, so the prepare/add/start steps
    // of the classic sequence cannot fail on their own: only the open can.
    inputDevice_ = -1;
    if (!storedInput_.systemChooses()) {
        std::vector<std::string> names;
        for (const QString& name : capture_.deviceNames()) names.push_back(name.toStdString());
        const ResolvedDevice found = resolveStoredDevice(names, storedInput_);
        inputDevice_ = found.index;
        // std::exchange sets fallbackTold_ and returns its old value, so only the first fallback
        // for this choice emits a notice.
        if (found.fellBack && !std::exchange(fallbackTold_, true))
            emit notice(QString::fromStdString(deviceFallbackNotice("recording", storedInput_)));
    }
    const int result = capture_.open(inputDevice_);
    if (result != kSoundOk) {
        fail(result, CaptureStep::Open);
        return false;
    }
    decoder_.captureOpened();
    decoder_.captureStarted();
    emit errorPanelChanged(false);
    return true;
}

void AudioDecoding::stop() {
    capture_.close();
    decoder_.captureClosed();
}

void AudioDecoding::fail(int code, CaptureStep step) {
    const std::string message = decoder_.captureFailed(code, step, cantOpenText_.toStdString());
    capture_.close();
    if (closeOutput_) closeOutput_();
    emit errorPanelChanged(true);
    emit warning(QString::fromStdString(message));
}

void AudioDecoding::takeBlocks() {
    bool any = false;
    // Drains every waiting block. The meters are read once after the batch, and nothing is emitted
    // when no block was waiting.
    while (capture_.takeBlock(block_.data())) {
        decoder_.onCaptureData(block_.data(), SoundCapture::kBlockFrames);
        ++blocks_;
        any = true;
    }
    if (!any) return;
    const AudioLevelMeters meters = decoder_.levelMeters();
    emit levelsChanged(meters.left, meters.right);
}

void AudioDecoding::onLost(const QString& why, bool reopenedOnDefault) {
    if (reopenedOnDefault) {
        // A gap in the sound: the character being heard is not trusted.
        decoder_.restart();
        emit notice(QStringLiteral("Sound input lost (%1): decoding goes on from the system's default input")
                        .arg(why));
        return;
    }
    // A device lost with no reopen is reported like a failed open, with the generic sound error
    // code.
    fail(kSoundError, CaptureStep::Open);
    emit notice(QStringLiteral("Sound input lost (%1)").arg(why));
}

}  // namespace velumi
