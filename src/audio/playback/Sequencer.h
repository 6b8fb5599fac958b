#pragma once
// The playback sequencer: turns the play queue into sound one character at a
// time. Each character is rendered in full into one buffer and written to the
// sound output; when the output reports it done, the character leaves the
// queue and the next one starts. The output reports a buffer done a little
// before its end, so the next character is already written when the current
// one finishes and the sound card never waits between characters.
//
// Everything runs on the GUI thread; completions arrive as queued signals.

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "audio/CharacterRenderer.h"
#include "audio/playback/SequencerHost.h"
#include "audio/Synthesizer.h"
#include "audio/playback/OneShotSounds.h"
#include "audio/device/SoundOutput.h"
#include "morse/MorseTables.h"
#include "morse/PlayQueue.h"

namespace velumi {

class Sequencer : public QObject {
    Q_OBJECT
public:
    // The longest character buffer the controls can ask for is 1240000
    // frames; buffers are allocated for this once and grow only for values
    // typed into a settings file by hand.
    static constexpr int kCharacterBufferFrames = 1300000;
    static constexpr int kFillerFrames = 15000;
    static constexpr int kSidetoneFrames = 220500;  // 10 s
    static constexpr int kNoDeviceIntervalMs = 500;

    Sequencer(SoundOutput& output, MorseTable& table, SequencerHost& host, QObject* parent = nullptr);
    ~Sequencer() override;

    // Start-up: allocates the buffers ("Not enough memory !" and the end of
    // the program when that fails) and opens the output device.
    bool allocateBuffers();
    void openOutput(int deviceId);

    PlayQueue playQueue;
    Synthesizer synth;
    // The short sounds that are not Morse (success, closing), on the same output.
    OneShotSounds oneShots;

    // State flags, named as the rest of the program knows them.
    bool noSoundDevice = false;
    bool deviceIdle = true;
    bool forcedDone = false;
    bool leadingSilencePlayed = false;
    int headerFlagsWord = 0;
    int lastWaveResult = 0;
    bool captureOpen = false;
    bool quitting = false;
    bool sidetoneOn = false;
    bool clickFiltering = false;  // "Click filtering (wrt sound card)"
    std::string currentCode;
    KeyingSchedule keyingSchedule;
    int outputDeviceId = -1;

    QTimer noSoundTimer;  // drives playback when there is no sound card

public slots:
    void startNext();
    void onBufferDone(velumi::SoundBufferPtr buffer);
    void onOutputOpened();

public:
    void startSidetone();
    void stopSidetone();
    // Stop at what is heard: everything written that has not started
    // sounding is dropped, what sounds plays to its end. When the character
    // written last is among the dropped, nothing of the queue head has been
    // heard, and leadingSilencePlayed says so, as after a leading silence.
    void dropUnheard();
    void freeSoundBuffers();
    // Quit paths: drop everything, stop answering completions.
    void shutdown();

    SoundOutput& output() { return output_; }

private:
    enum class Written { Ok, Retry };
    Written writeCharacter(const SoundBufferPtr& buffer, bool keyed);
    Written writeFiller();
    bool prepareWithWorkaround(SoundBuffer& buffer);
    void takeOverFromCapture();
    SoundBufferPtr freeBuffer(std::vector<SoundBufferPtr>& pool, int frames);
    void warnCode(int code, const char* step);
    void startNoDeviceTimer();
    void onBufferEnded(const SoundBufferPtr& buffer);
    void onOutputLost(const QString& why);
    void reopenAfterLoss();

    SoundOutput& output_;
    MorseTable& table_;
    SequencerHost& host_;
    CharacterRenderer renderer_;
    std::vector<SoundBufferPtr> characterPool_;
    std::vector<SoundBufferPtr> fillerPool_;
    SoundBufferPtr characterHeader_;  // the buffer the character header points at
    std::vector<std::int16_t> scratch_;
    std::uint64_t serial_ = 0;
    // The end of playback waits until the last character written has been
    // heard to its end, not just handed over.
    const SoundBuffer* lastCharacterWritten_ = nullptr;
    bool lastCharacterEnded_ = true;
    bool endAwaitsHeard_ = false;
    // The device stopped working while the program ran: playback goes on in
    // silence, and each new character tries the device again.
    bool outputLost_ = false;
};

}  // namespace velumi
