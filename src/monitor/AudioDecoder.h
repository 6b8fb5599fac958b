#pragma once
// The audio decoder: Morse tones in captured sound -> signs -> the character
// output. It is fed with blocks of 11025 Hz, 8-bit unsigned, stereo frames
// (1110 frames per block from the capture device, any count from a file) and
// does not know where they come from. It has no thread and no lock: the
// owner calls it from one thread (the GUI thread in the program, which also
// owns the CharacterOutput and the MonitorView it writes to).
//
// Two front ends turn sound into tone-on/tone-off:
// - the envelope (default): the chosen channel, optionally band-pass
//   filtered, its peak over the last 30 frames against the channel's
//   threshold slider 0..127;
// - Auto: finds the tone's frequency, detects it with a narrow filter matched
//   to it and keys at a level between the tracked signal and noise.
// Both feed the same classification rules (AudioKeyingRules), which learn the
// dot, dash and element-gap lengths from what they hear, with no speed setting.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "monitor/AudioBandPass.h"

namespace velumi {

class CharacterOutput;
class MonitorView;
class AutoToneDetector;

enum class AudioChannel { Left = 0, Right = 1 };

// Why starting capture failed, in the order the start sequence runs.
enum class CaptureStep {
    Open,           // opening the capture device
    PrepareBuffer1,
    AddBuffer1,
    Start,
    PrepareBuffer2,
    AddBuffer2,
    PrepareBuffer3,
    AddBuffer3,
};

// " : Prepare HdrIn1", " : Add buffer1", ... (fixed in every language); for
// Open, " : " + the language's "Can't open the sound card !" text.
std::string captureStepText(CaptureStep step, std::string_view cantOpenText = "Can't open the sound card !");
// "Err " + code + the step text: the warning the message dialog shows.
std::string captureErrorMessage(int code, CaptureStep step,
                                std::string_view cantOpenText = "Can't open the sound card !");
// A block could not be queued again while running: the program warns and
// ends. `bufferNumber` is 1..3.
std::string requeueErrorMessage(int code, int bufferNumber);
// The error panel shown over the audio controls after a failed start.
inline constexpr std::string_view kAudioDecodingUnavailableText =
    "Sound card error. Audio decoding unavailable. Check connections or other users then restart Velumi";

// The audio group's caption and the filter button's hint (English texts; the
// panel takes the caption's first words from the language table).
std::string audioGroupCaption(bool filterActive, int centerHz, int bandwidthHz,
                              std::string_view baseCaption = "Audio decoding");
std::string audioFilterHint(bool filterActive);

// Settings keys the decoder's controls own (values: slider 0..127, Hz, 0/1).
struct AudioDecoderKeys {
    static constexpr const char* kLeftThreshold = "LEFT_THRESHOLD";
    static constexpr const char* kRightThreshold = "RIGHT_THRESHOLD";
    static constexpr const char* kFilterCenter = "AFCENTER";
    static constexpr const char* kFilterBandwidth = "AFBW";
    static constexpr const char* kFilterActive = "AFACTIVE";
    static constexpr const char* kFilterWindowPosition = "FILTERPOS";
};

// The learned lengths in samples; -1 = nothing learned yet.
struct AudioEstimates {
    std::int64_t dot = -1;  // p
    std::int64_t dash = -1;  // t
    std::int64_t gap = -1;  // i, the element gap; -1 between characters
};

// The classification rules on tone starts and ends, with times as sample
// counts. Exposed for the Auto front end and the tests; AudioDecoder owns one.
class AudioKeyingRules {
public:
    static constexpr std::int64_t kMinMarkSamples = 165;  // ~15 ms: shorter tones and gaps are dropouts

    AudioKeyingRules(CharacterOutput& output, MonitorView& view) : output_(output), view_(view) {}

    // Start of decoding: times and the character in progress go, the learned
    // estimates stay. A tone present at the start is ignored until it ends.
    void restart();
    // A channel was chosen: the estimates go too.
    void forgetEstimates();

    // Tone rules at sample time n (never decreasing). toneEnded/toneStarted
    // must alternate as the key state does; a repeated call is ignored.
    void toneEnded(std::int64_t n);
    void toneStarted(std::int64_t n);
    // The silence rule, checked at every frame without a tone change.
    void silenceAt(std::int64_t n);

    // Off by default. On (the Auto front end): a character whose first
    // element is a dash takes the learned dot as its element gap, as one that
    // starts with a dot does. Half the dash, the default, puts a normal
    // 3-dot character gap exactly on the 2i boundary, so a character after
    // "T" or "M" is often run into it once the lengths are measured
    // precisely.
    void setGapFromDotAfterFirstDash(bool on) { gapFromDotAfterFirstDash_ = on; }

    bool markActive() const { return markActive_; }
    const AudioEstimates& estimates() const { return est_; }
    const std::string& elementString() const { return elements_; }
    std::int64_t markLength() const { return markLength_; }
    std::int64_t spaceLength() const { return spaceLength_; }

private:
    void dropout();
    void learnDash(std::int64_t s);
    void learnDot(std::int64_t s);
    void showDebug();
    void endCharacter();

    CharacterOutput& output_;
    MonitorView& view_;
    AudioEstimates est_;
    std::string elements_;
    std::string lastSign_;
    // Absolute sample times; -1 = none. (Counting from the start of decoding
    // instead of from the current buffer only changes the numbers, never a
    // difference between them.)
    std::int64_t toneStart_ = -1;
    std::int64_t toneEnd_ = -1;
    std::int64_t markLength_ = -1;
    std::int64_t spaceLength_ = -1;
    bool markActive_ = true;
    bool wordFlushed_ = false;
    bool gapFromDotAfterFirstDash_ = false;
};

struct AudioLevelMeters {
    int left = 0;   // 0..100
    int right = 0;  // 0..100
};

class AudioDecoder {
public:
    static constexpr int kSampleRate = 11025;
    static constexpr std::size_t kBlockFrames = 1110;  // one capture buffer, ~100.7 ms
    static constexpr std::size_t kEnvelopeFrames = 30;
    static constexpr int kMaxThreshold = 127;
    static constexpr int kDefaultThreshold = 64;

    AudioDecoder(CharacterOutput& output, MonitorView& view);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Reset when capture (re)starts: times, the character in progress, the
    // envelope windows and filter memories go; the learned estimates stay.
    void restart();

    // Choosing a channel: its slider becomes the threshold and the estimates
    // are forgotten.
    void chooseChannel(AudioChannel channel);
    AudioChannel channel() const { return channel_; }
    // Single key was chosen: the estimates go, the channel stays.
    void forgetEstimates() { rules_.forgetEstimates(); }
    // A slider moved (clamped to 0..127); it counts only for the chosen channel.
    void setThreshold(AudioChannel channel, int value);
    int threshold(AudioChannel channel) const { return thresholds_[static_cast<int>(channel)]; }
    int activeThreshold() const { return threshold(channel_); }

    // The band-pass filter on the chosen channel. Values are clamped to the
    // ranges of AudioFilterLimits; the coefficients follow every change.
    void setFilterActive(bool active) { filterActive_ = active; }
    bool filterActive() const { return filterActive_; }
    void setFilter(int centerHz, int bandwidthHz);
    // CTRL+Up/Down (+-1) and CTRL+Right/Left (+-1): one step of 10 Hz / 50 Hz.
    void stepFilter(int centerSteps, int bandwidthSteps);
    int filterCenterHz() const { return centerHz_; }
    int filterBandwidthHz() const { return bandwidthHz_; }
    const BiquadCoefficients& filterCoefficients() const { return coefficients_; }

    // The Auto front end (off by default). Switching resets the front end's
    // tracking, not the learned estimates.
    void setAutoFrontEnd(bool on);
    bool autoFrontEnd() const { return autoOn_; }
    // Auto's view of the signal (0 when off or nothing found yet).
    double autoToneHz() const;

    // Capture life cycle. Blocks are decoded only while capture is open and
    // no start failure is showing.
    void captureOpened() { captureOpen_ = true; }
    void captureClosed() { captureOpen_ = false; }
    bool captureOpen() const { return captureOpen_; }
    // A start step failed: the error panel is shown, capture counts as closed;
    // returns the warning for the message dialog.
    std::string captureFailed(int code, CaptureStep step,
                              std::string_view cantOpenText = "Can't open the sound card !");
    // A start succeeded: the panel is hidden.
    void captureStarted() { errorPanelShown_ = false; }
    bool errorPanelShown() const { return errorPanelShown_; }

    // A full capture buffer: interleaved left/right bytes, `frames` frames.
    // The chosen channel is filtered in place when the filter is on. Ignored
    // unless capture is open and the error panel is hidden.
    void onCaptureData(std::uint8_t* frames, std::size_t frameCount);
    // The same without the capture gate (files, tests, benchmarks).
    void decode(std::uint8_t* frames, std::size_t frameCount);
    // The input is over (a file): silence until the character in progress is
    // out, as the panel would show it after the sender stopped; at most
    // `maxSeconds` of it.
    void finishWithSilence(double maxSeconds = 10.0);

    // After each block: each channel's window peak as 0..100.
    AudioLevelMeters levelMeters() const { return meters_; }
    const AudioKeyingRules& rules() const { return rules_; }
    AudioEstimates estimates() const { return rules_.estimates(); }
    const std::string& elementString() const { return rules_.elementString(); }
    // Frames decoded since the start (the decoder's clock).
    std::int64_t samplesDecoded() const { return sampleCount_; }

private:
    void decodeEnvelope(const std::uint8_t* frames, std::size_t frameCount);
    void decodeAuto(const std::uint8_t* frames, std::size_t frameCount);

    AudioKeyingRules rules_;
    AudioChannel channel_ = AudioChannel::Left;
    std::array<int, 2> thresholds_{kDefaultThreshold, kDefaultThreshold};
    bool filterActive_ = false;
    int centerHz_ = AudioFilterLimits::kDefaultCenterHz;
    int bandwidthHz_ = AudioFilterLimits::kDefaultBandwidthHz;
    BiquadCoefficients coefficients_;
    std::array<BiquadState, 2> filterState_{};
    // Envelope windows: |sample - 128| of the last 30 frames per channel, in
    // a ring; the peak is searched over all 30.
    std::array<std::array<std::uint8_t, kEnvelopeFrames>, 2> window_{};
    std::size_t windowPos_ = 0;
    AudioLevelMeters meters_;
    std::int64_t sampleCount_ = 0;
    bool captureOpen_ = false;
    bool errorPanelShown_ = false;
    bool autoOn_ = false;
    std::unique_ptr<AutoToneDetector> auto_;
};

}  // namespace velumi
