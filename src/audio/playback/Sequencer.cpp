/*
 * Plays the queue one character at a time through the sound output. startNext() renders the queue
 * head into a buffer, writes it (plus filler noise when enabled) and waits. onBufferDone(), fed by
 * the output or by the no-device timer, releases the current buffer, removes the sounded head, and
 * starts the next one or ends playback. onBufferEnded() delivers that end later when the last
 * character is still audible. After a lost output, playback runs on the timer until a reopen at
 * the next startNext() succeeds.
 */
#include "audio/playback/Sequencer.h"


#include <algorithm>
#include <new>
#include <utility>

namespace velumi {
namespace {

// Step texts of the device errors; they stay the same in every language.
constexpr const char* kStepReset = " : WaveOutReset";
constexpr const char* kStepPrepare = " : Pr\xC3\xA9paration Header Startclick";
constexpr const char* kStepWrite = " : Ecriture Carte Son StartClick";
constexpr const char* kStepUnprepare = " : Unprepare Header Wom_Done";
// The prepare error that makes prepareWithWorkaround() switch the flags word.
constexpr int kInvalidParameter = 11;
constexpr int kWorkaroundFlags = 2;

}  // namespace

Sequencer::Sequencer(SoundOutput& output, MorseTable& table, SequencerHost& host, QObject* parent)
    : QObject(parent), oneShots(output), output_(output), table_(table), host_(host), renderer_(synth) {
    // Registered so SoundBufferPtr can travel through queued signal connections.
    qRegisterMetaType<SoundBufferPtr>();
    noSoundTimer.setInterval(kNoDeviceIntervalMs);
    // Without a device, each timeout stands in for a completion report that carries no buffer.
    connect(&noSoundTimer, &QTimer::timeout, this, [this] { onBufferDone(nullptr); });
    connect(&output_, &SoundOutput::bufferDone, this, &Sequencer::onBufferDone);
    connect(&output_, &SoundOutput::opened, this, &Sequencer::onOutputOpened);
    connect(&output_, &SoundOutput::lost, this, &Sequencer::onOutputLost);
    connect(&output_, &SoundOutput::bufferEnded, this,
            [this](const SoundBufferPtr& buffer, qint64) { onBufferEnded(buffer); });
    synth.buildTables();  // also needed without a sound card (recording)
}

Sequencer::~Sequencer() = default;

bool Sequencer::allocateBuffers() {
    try {
        // Three character buffers and two filler buffers, each reserved to its pool's frame count,
        // so that freeBuffer()'s resize can usually reuse the storage.
        for (int i = 0; i < 3; ++i) {
            auto b = std::make_shared<SoundBuffer>();
            b->samples.reserve(2 * static_cast<size_t>(kCharacterBufferFrames));
            characterPool_.push_back(std::move(b));
        }
        for (int i = 0; i < 2; ++i) {
            auto b = std::make_shared<SoundBuffer>();
            b->samples.reserve(2 * static_cast<size_t>(kFillerFrames));
            b->role = BufferRole::Filler;
            fillerPool_.push_back(std::move(b));
        }
    } catch (const std::bad_alloc&) {
        // A partial allocation is released before the fatal report.
        freeSoundBuffers();
        host_.fatal("Not enough memory !");
        return false;
    }
    return true;
}

void Sequencer::openOutput(int deviceId) {
    outputDeviceId = deviceId;
    deviceIdle = true;
    noSoundDevice = false;
    // A failed open leaves playback in no-device mode, paced by noSoundTimer instead of
    // completions.
    const int rc = output_.open(deviceId);
    if (rc != kSoundOk) {
        noSoundDevice = true;
        lastWaveResult = 0;
        host_.warning("Err " + std::to_string(rc) + " : " + host_.cannotOpenSoundCardText());
        return;
    }
    lastWaveResult = output_.reset();
    if (lastWaveResult != kSoundOk) warnCode(lastWaveResult, kStepReset);
}

void Sequencer::onOutputOpened() {
    captureOpen = false;
    synth.buildTables();
}

void Sequencer::warnCode(int code, const char* step) { host_.warning("Err " + std::to_string(code) + step); }

SoundBufferPtr Sequencer::freeBuffer(std::vector<SoundBufferPtr>& pool, int frames) {
    for (const auto& b : pool) {
        // Free means not the current character, no longer held by the output, and shared by no one
        // but the pool (use_count 1).
        if (b != characterHeader_ && !output_.inUse(*b) && b.use_count() == 1) {
            b->samples.resize(2 * static_cast<size_t>(frames));
            return b;
        }
    }
    // Every buffer is still with the sound card: one more (rare; only when
    // completions are late).
    auto b = std::make_shared<SoundBuffer>();
    // The new buffer takes the pool's role, and startNext() and writeFiller() set the role again
    // anyway.
    b->role = pool.empty() ? BufferRole::Character : pool.front()->role;
    b->samples.resize(2 * static_cast<size_t>(frames));
    pool.push_back(b);
    return b;
}

void Sequencer::startNext() {
    // A lost output is retried only while no buffer is outstanding.
    if (outputLost_ && deviceIdle) reopenAfterLoss();
    while (deviceIdle) {
        if (playQueue.empty()) {
            // An empty queue ends playback through the normal completion path; forcedDone lets
            // onBufferDone() past its current-buffer check.
            forcedDone = true;
            onBufferDone(nullptr);
            return;
        }
        if (!host_.paddleHeld()) host_.showStopButton();
        host_.suspendFileRedraw();
        if (!leadingSilencePlayed) host_.advanceHighlight();
        // Only a Sound step renders a buffer; for any other step the loop examines the head again.
        if (playQueue.headStep(table_, host_.shortcuts(), host_.filePlayback()) != PlayQueue::Step::Sound) {
            host_.resumeFileRedraw();
            continue;
        }
        const unsigned char c = playQueue.head();
        // A space renders with an empty code.
        currentCode = c == ' ' ? std::string() : table_.code(c);
        if (host_.silentGeneration()) {
            playQueue.markHeadSounding();  // counts as sounded: it leaves the queue
            onBufferDone(nullptr);
            host_.resumeFileRedraw();
            return;
        }
        host_.showZoom(c, currentCode);

        const TimingSettings timing = host_.timing();
        RenderFlags flags = host_.renderFlags();
        // nextBufferKind() may change both silence flags, so they are copied back.
        SilenceState silence{playQueue.startSilencePending, leadingSilencePlayed};
        const BufferKind kind = nextBufferKind(c, silence, timing, host_.quizPlaying());
        playQueue.startSilencePending = silence.startSilencePending;
        leadingSilencePlayed = silence.leadingSilencePlayed;
        const bool character = kind == BufferKind::Character;
        // Fading and drift apply only to character buffers.
        if (!character) flags.fading = flags.drift = false;

        SoundBufferPtr buffer = freeBuffer(characterPool_, bufferFrames(kind, currentCode, timing, flags));
        buffer->role = BufferRole::Character;
        const RenderResult result = renderer_.render(kind, currentCode, timing, flags, buffer->samples);
        keyingSchedule = result.schedule;
        // Marking here and removal in onBufferDone() both require leadingSilencePlayed to be
        // false; while it is true, the head is neither marked nor removed.
        if (!leadingSilencePlayed) playQueue.markHeadSounding();

        // The capture device is closed and the output reopened before anything is written.
        if (captureOpen) takeOverFromCapture();
        deviceIdle = false;
        if (noSoundDevice) {
            // Kept as current so that freeBuffer() does not hand it out again; the timer then
            // reports it done.
            characterHeader_ = buffer;
            startNoDeviceTimer();
        } else {
            // Retry means the flags word just switched away from 0, so the same buffer is prepared
            // again; a second Retry cannot follow, because the switch happens only from 0.
            while (writeCharacter(buffer, character && flags.keyingConfigured) == Written::Retry) {
            }
            if (flags.noise) {
                while (writeFiller() == Written::Retry) {
                }
            }
        }
        // The tables are rebuilt after the write, so only later buffers use the new frequency.
        if (result.frequencyChanged) synth.buildTables();
        host_.resumeFileRedraw();
        host_.refreshDemonstration();
    }
}

Sequencer::Written Sequencer::writeCharacter(const SoundBufferPtr& buffer, bool keyed) {
    buffer->headerFlags = headerFlagsWord;
    deviceIdle = false;
    // Only the filler noise of the previous character is cut: a full reset
    // would also cut the end of the character that is still sounding.
    lastWaveResult = output_.drop(BufferRole::Filler);
    if (lastWaveResult != kSoundOk) warnCode(lastWaveResult, kStepReset);

    if (!prepareWithWorkaround(*buffer)) return Written::Retry;

    characterHeader_ = buffer;
    // A new character is current, so any end-of-playback wait for the previous one is dropped.
    endAwaitsHeard_ = false;
    lastWaveResult = output_.write(buffer);
    if (lastWaveResult == kSoundOk) {
        // The raw pointer is used only for identity in onBufferEnded() and is never dereferenced.
        lastCharacterWritten_ = buffer.get();
        lastCharacterEnded_ = false;
        // The output reports the start through the event loop, after this.
        if (keyed) host_.keyedBufferWritten(keyingSchedule, *buffer);
    }
    if (lastWaveResult != kSoundOk) {
        warnCode(lastWaveResult, kStepWrite);
        // Nothing will ever report this buffer done: report it ourselves so
        // that playback goes on instead of stopping for good.
        QMetaObject::invokeMethod(this, [this, buffer] { onBufferDone(buffer); }, Qt::QueuedConnection);
    }
    // Ok even after a failed write, since the queued report keeps playback moving.
    return Written::Ok;
}

Sequencer::Written Sequencer::writeFiller() {
    SoundBufferPtr filler = freeBuffer(fillerPool_, kFillerFrames);
    filler->role = BufferRole::Filler;
    const std::int16_t* noise = synth.tables.noise();
    // Both channels get the same noise sample.
    for (int n = 0; n < kFillerFrames; ++n) filler->samples[2 * n] = filler->samples[2 * n + 1] = noise[n];
    if (!prepareWithWorkaround(*filler)) return Written::Retry;
    lastWaveResult = output_.write(filler);
    if (lastWaveResult != kSoundOk) warnCode(lastWaveResult, kStepWrite);
    return Written::Ok;
}

// Some devices refuse a header prepared with a plain flags word (error 11):
// the flags word then changes for the rest of the run and the caller starts
// over. Any other failure is reported and the write is still attempted.
bool Sequencer::prepareWithWorkaround(SoundBuffer& buffer) {
    lastWaveResult = output_.prepare(buffer, headerFlagsWord);
    // Only flags word 0 triggers the switch; once it is switched, a repeated kInvalidParameter is
    // just reported and the write goes ahead.
    if (lastWaveResult == kInvalidParameter && headerFlagsWord == 0) {
        // The refused header is unprepared before the caller prepares it again.
        output_.unprepare(buffer);
        headerFlagsWord = kWorkaroundFlags;
        return false;
    }
    if (lastWaveResult != kSoundOk) warnCode(lastWaveResult, kStepPrepare);
    return true;
}

void Sequencer::startNoDeviceTimer() {
    if (!noSoundTimer.isActive()) noSoundTimer.start();
}

void Sequencer::takeOverFromCapture() {
    captureOpen = false;
    // Here a failed reopen is fatal and frees the buffers, whereas openOutput() only falls back to
    // no-device mode.
    host_.closeCapture();
    output_.close();
    lastWaveResult = output_.open(outputDeviceId);
    if (lastWaveResult != kSoundOk) {
        freeSoundBuffers();
        host_.fatal("Err " + std::to_string(lastWaveResult) + " : " + host_.cannotOpenSoundCardText());
        return;
    }
    lastWaveResult = output_.reset();
    if (lastWaveResult != kSoundOk) warnCode(lastWaveResult, kStepReset);
}

void Sequencer::onBufferDone(SoundBufferPtr buffer) {
    if (!host_.silentGeneration()) {
        host_.stopKeyingTimer();
        // forcedDone lets exactly one report through, then clears itself.
        if (forcedDone) {
            forcedDone = false;
        } else if (!noSoundDevice && (!buffer || buffer != characterHeader_)) {
            return;  // the filler noise, or a buffer that is no longer current
        }
        if (!noSoundDevice && characterHeader_ && characterHeader_->prepared) {
            const int rc = output_.unprepare(*characterHeader_);
            if (rc != kSoundOk && !quitting) warnCode(rc, kStepUnprepare);
        }
    }
    deviceIdle = true;
    if (quitting || host_.programEnding()) return;
    if (host_.monitoringDualKey()) host_.onElementDone();
    host_.clearZoom();
    // Removes the head only if this character marked it as sounding.
    if (!leadingSilencePlayed && playQueue.headSounding()) playQueue.removeHead();
    if (!playQueue.empty()) {
        startNext();
    } else {
        noSoundTimer.stop();
        // With a device, the end of playback waits for onBufferEnded() until the last character
        // has been heard; without one, it comes at once.
        if (!noSoundDevice && !lastCharacterEnded_) {
            endAwaitsHeard_ = true;  // the last character still sounds
            return;
        }
        host_.endOfPlayback();
    }
}

void Sequencer::onBufferEnded(const SoundBufferPtr& buffer) {
    // Only the last character written counts; fillers and older characters are ignored.
    if (buffer.get() != lastCharacterWritten_) return;
    lastCharacterEnded_ = true;
    // std::exchange reads and clears the wait, so the end is reported once. If onBufferDone() has
    // not yet asked, lastCharacterEnded_ lets it end playback at once later.
    if (!std::exchange(endAwaitsHeard_, false)) return;
    // A newly started character or newly queued text since then cancels the report.
    if (quitting || host_.programEnding() || !deviceIdle || !playQueue.empty()) return;
    host_.endOfPlayback();
}

// One message, then the silent mode of a program without a sound card; the
// reports of what was written arrive on their own and carry playback on.
void Sequencer::onOutputLost(const QString& why) {
    if (noSoundDevice) return;
    noSoundDevice = true;
    outputLost_ = true;
    // Set so that onBufferDone() does not wait for an end that the lost device will never report.
    lastCharacterEnded_ = true;
    if (!quitting && !host_.programEnding()) host_.warning(why.toStdString());
}

void Sequencer::reopenAfterLoss() {
    // On failure the sequencer stays in no-device mode and tries again at the next startNext().
    if (output_.open(outputDeviceId) != kSoundOk) return;
    outputLost_ = false;
    noSoundDevice = false;
    noSoundTimer.stop();
    lastWaveResult = output_.reset();
    if (lastWaveResult != kSoundOk) warnCode(lastWaveResult, kStepReset);
}

void Sequencer::dropUnheard() {
    // There is nothing to drop without a device, while idle, or before any character.
    if (noSoundDevice || deviceIdle || !characterHeader_) return;
    lastWaveResult = output_.dropNotStarted();
    if (lastWaveResult != kSoundOk) {
        warnCode(lastWaveResult, kStepReset);
        return;
    }
    // Setting leadingSilencePlayed stops onBufferDone() from removing the queue head for the
    // dropped character.
    if (output_.droppedBeforeStart(*characterHeader_)) leadingSilencePlayed = true;
}

void Sequencer::startSidetone() {
    if (captureOpen) takeOverFromCapture();
    sidetoneOn = true;
    if (noSoundDevice) return;  // no sound card: nothing to sound, nothing will complete

    SoundBufferPtr tone = freeBuffer(characterPool_, kSidetoneFrames);
    tone->role = BufferRole::Sidetone;
    const std::int16_t* table = synth.tables.tone();
    // kSidetoneFrames samples are read from the tone table and duplicated onto both channels.
    for (int n = 0; n < kSidetoneFrames; ++n) tone->samples[2 * n] = tone->samples[2 * n + 1] = table[n];
    tone->headerFlags = headerFlagsWord;
    deviceIdle = false;
    if (host_.renderFlags().noise) {
        // With filler noise enabled, a reset first clears any noise still queued.
        lastWaveResult = output_.reset();
        if (lastWaveResult != kSoundOk) warnCode(lastWaveResult, kStepReset);
    }
    // A refused prepare is followed by a reset and exactly one more prepare with the switched
    // flags word.
    if (!prepareWithWorkaround(*tone)) {
        output_.reset();
        prepareWithWorkaround(*tone);
    }
    // Keying starts before the write.
    if (host_.renderFlags().keyingConfigured) host_.startKeying(keyingSchedule, true);
    characterHeader_ = tone;
    lastWaveResult = output_.write(tone);
    if (lastWaveResult != kSoundOk) warnCode(lastWaveResult, kStepWrite);
    host_.showKeyPressed();
}

void Sequencer::stopSidetone() {
    if (!noSoundDevice) {
        // With click filtering, playback is paused and then reset; otherwise the volume is muted
        // around the reset and then restored.
        if (clickFiltering) {
            output_.pause();
            output_.reset();
        } else {
            quint32 volume = 0;
            output_.volume(volume);
            // No event is processed in between: a completion run here would
            // start the next character muted, and the reset would drop it.
            // The reset's own fade keeps the cut free of clicks.
            output_.setVolume(0);
            output_.reset();
            output_.setVolume(volume);
        }
    }
    sidetoneOn = false;
}

void Sequencer::freeSoundBuffers() {
    // characterHeader_ is cleared too, so no reference to a pool buffer survives.
    characterHeader_.reset();
    characterPool_.clear();
    fillerPool_.clear();
}

void Sequencer::shutdown() {
    // Set first so that reports arriving during the reset end playback nowhere and raise no
    // unprepare warnings.
    quitting = true;
    noSoundTimer.stop();
    playQueue.clear();
    if (!noSoundDevice) {
        output_.reset();
        output_.close();
    }
}

}  // namespace velumi
