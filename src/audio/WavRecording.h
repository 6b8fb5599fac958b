#pragma once
// Recording the text box or the random memo as a WAV file, without Qt.
//
// A recording is the clean Morse of the text: no noise, fading, drift,
// leading or start silence. Every element is cut from the tone table as it
// stands (its attack included), at 11025 Hz every other frame, and its last
// 50 output frames fade out. The size of the sample data is known before a
// byte is written (recordingDataBytes), so the panel's estimate and the
// header always equal what is written.
//
// Writing is atomic: the samples go to a temporary file in the destination's
// folder which is renamed over the destination only when complete. A failure
// (disk full, file-size limit, a folder removed meanwhile) leaves an earlier
// file untouched and no temporary file behind. A destination that is a
// device, a FIFO, a socket or a folder is refused; a symbolic link to a
// regular file keeps the link and has its target replaced.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "audio/WavFile.h"
#include "morse/MorseTables.h"
#include "morse/Timing.h"

namespace velumi {

// The format group, in the order of the MONOSTER values 1..4.
enum class RecordingSampleFormat { Mono8 = 1, Mono16 = 2, Stereo8 = 3, Stereo16 = 4 };

struct RecordingFormat {
    int sampleRate = 22050;  // 22050 or 11025
    RecordingSampleFormat sampleFormat = RecordingSampleFormat::Stereo16;

    int channels() const;       // C: 1 or 2
    int bitsPerSample() const;  // B: 8 or 16
    // FEfactor: source frames per output frame, 1 at 22050 Hz, 2 at 11025 Hz.
    int rateFactor() const { return sampleRate == 11025 ? 2 : 1; }
    WavFormat wavFormat() const { return {sampleRate, channels(), bitsPerSample()}; }
};

// "mono8", "mono16", "stereo8", "stereo16" (the command line's names).
std::optional<RecordingSampleFormat> sampleFormatFromName(std::string_view name);

// Element lengths in output samples (C samples per output frame).
struct RecordingLengths {
    std::int64_t dash = 0;
    std::int64_t dot = 0;
    std::int64_t unit = 0;
};
RecordingLengths recordingLengths(const TimingSettings& t, const RecordingFormat& f);

// The text a recording sounds: a space, then the source (Windows-1252).
std::string recordingText(std::string_view cp1252Source);

// Bytes of sample data the recording of `recordedText` (already holding its
// leading space) will have: a space adds the word gap, a character with a
// code its elements, element gaps and trailing silence, anything else
// nothing. This is the panel's estimate and the header's data size.
std::uint64_t recordingDataBytes(const MorseTable& table, std::string_view recordedText, const TimingSettings& t,
                                 const RecordingFormat& f);

// "83 320  bytes": the estimate as the panel shows it.
std::string recordingEstimateText(std::uint64_t dataBytes);
// "FE=1  CA=2  BI=16": the panel's diagnostic label.
std::string recordingFormatText(const RecordingFormat& f);

// Renders the samples of a recording, character by character, into bytes
// ready for the file. `tone` is the tone table (kToneTableFrames frames, one
// value per frame), which must outlive the renderer.
class RecordingRenderer {
public:
    RecordingRenderer(const MorseTable& table, const std::int16_t* tone, const TimingSettings& t,
                      const RecordingFormat& f);

    // Appends the samples of one character of the recorded text to `out`
    // (a space: its word gap, at most a few megabytes at the slowest speed
    // and widest spacing).
    void appendCharacter(unsigned char c, std::string& out) const;

private:
    void appendTone(std::int64_t samples, std::string& out) const;
    void appendSilence(std::int64_t samples, std::string& out) const;

    const MorseTable& table_;
    const std::int16_t* tone_;
    TimingSettings timing_;
    RecordingFormat format_;
    RecordingLengths lengths_;
};

// Why the panel refuses to open or to record; nullopt when it may.
enum class RecordingSource { TextBox, RandomMemo };
struct RecordingConditions {
    RecordingSource source = RecordingSource::TextBox;
    bool textBoxEmpty = false;
    bool replayTextRunning = false;
    bool playQueueBusy = false;      // the play queue is not empty
    bool quizPlaying = false;
    bool randomSeriesRunning = false;
    bool memoFirstLineEmpty = false;
    bool somethingPlaying = false;   // any playback for the memo source
};
inline constexpr std::string_view kNothingToRecordMessage = "Nothing to record !";
inline constexpr std::string_view kStopPlayingBeforeRecordingMessage = "Stop playing before recording !";
inline constexpr std::string_view kStopRandomBeforeRecordingMessage = "Stop random before recording !";
std::optional<std::string_view> recordingRefusal(const RecordingConditions& c);

struct RecordingOutcome {
    bool written = false;
    int errorCode = 0;    // errno of the failure, 0 when written
    std::string message;  // "Err 28 : Write error"; empty when written
    std::string detail;   // the failing step and path, for logs and the command line
    std::uint64_t dataBytes = 0;
};
inline constexpr std::string_view kFileErrorText = "File error";
inline constexpr std::string_view kWriteErrorText = "Write error";

// Writes the recording of `recordedText` (with its leading space) to `path`.
// The destination check comes first ("File error"), then the temporary file
// and the samples ("Write error"); on any failure the destination is as it
// was. Blocks the calling thread for as long as the writing takes.
RecordingOutcome writeRecording(const std::string& path, const MorseTable& table, const std::int16_t* tone,
                                std::string_view recordedText, const TimingSettings& t, const RecordingFormat& f);

}  // namespace velumi
