/*
 * Turns blocks of interleaved 8-bit stereo frames into Morse signs and characters. decode may
 * band-pass the chosen channel in place. Then either the envelope front end or the Auto detector
 * reports tone starts, tone ends and silence to AudioKeyingRules, and decode updates both level
 * meters. The rules learn the dot, dash and gap lengths from each mark and space. They send
 * finished characters to the CharacterOutput and echo signs and debug lines to the MonitorView.
 */
#include "monitor/AudioDecoder.h"

#include <algorithm>
#include <cmath>

#include "monitor/AutoToneDetector.h"
#include "monitor/CharacterOutput.h"
#include "monitor/MonitorText.h"

namespace velumi {

namespace {

// Rounding to the nearest whole number, halves to even (the default
// floating-point rounding mode).
std::int64_t roundEven(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

}  // namespace

std::string captureStepText(CaptureStep step, std::string_view cantOpenText) {
    switch (step) {
        // Only the Open step uses the caller's text, so a translated message can go there; every
        // other step text is fixed.
        case CaptureStep::Open: return " : " + std::string(cantOpenText);
        case CaptureStep::PrepareBuffer1: return " : Prepare HdrIn1";
        case CaptureStep::AddBuffer1: return " : Add buffer1";
        case CaptureStep::Start: return " : WaveInStart";
        case CaptureStep::PrepareBuffer2: return " : Prepare Hdr2";
        case CaptureStep::AddBuffer2: return " : Add buffer2";
        case CaptureStep::PrepareBuffer3: return " : Prepare Hdr3";
        case CaptureStep::AddBuffer3: return " : Add buffer3";
    }
    return {};
}

std::string captureErrorMessage(int code, CaptureStep step, std::string_view cantOpenText) {
    // For example, code 32 at AddBuffer2 gives "Err 32 : Add buffer2".
    return "Err " + std::to_string(code) + captureStepText(step, cantOpenText);
}

std::string requeueErrorMessage(int code, int bufferNumber) {
    return "Err " + std::to_string(code) + " : Add buffer" + std::to_string(bufferNumber);
}

std::string audioGroupCaption(bool filterActive, int centerHz, int bandwidthHz, std::string_view baseCaption) {
    std::string caption(baseCaption);
    if (filterActive)
        caption += " / fc=" + std::to_string(centerHz) + "Hz / bw=" + std::to_string(bandwidthHz) + "Hz";
    return caption;
}

std::string audioFilterHint(bool filterActive) {
    return filterActive ? "Audio Filter\r\nCtrl+Up to increase fc\r\nCtrl+Down to decrease fc\r\n"
                          "Ctrl+Right to increase bw\r\nCtrl+Left to decrease bw"
                        : "Audio Filter\r\nClick right for settings";
}

// ---------------------------------------------------------------------------
// Classification rules

void AudioKeyingRules::restart() {
    toneStart_ = toneEnd_ = -1;
    wordFlushed_ = false;
    // Starting in the mark state makes toneStarted ignore a tone that is already sounding, and its
    // end only clears that state.
    markActive_ = true;
    elements_.clear();
    lastSign_.clear();
    markLength_ = spaceLength_ = -1;
}

void AudioKeyingRules::forgetEstimates() {
    toneStart_ = toneEnd_ = -1;
    est_ = {};
}

void AudioKeyingRules::dropout() {
    elements_.clear();
    lastSign_.clear();
    toneStart_ = toneEnd_ = -1;
}

void AudioKeyingRules::learnDash(std::int64_t s) {
    // The first dash is taken as it is. Later dashes average with the estimate, halves to even,
    // and the dot is raised to at least a quarter of the dash. Example: dash 600 and s 680 give
    // 640, so the dot becomes at least 160.
    est_.dash = est_.dash == -1 ? s : roundEven(static_cast<double>(est_.dash + s) / 2.0);
    est_.dot = std::max(est_.dot, roundEven(static_cast<double>(est_.dash) / 4.0));
}

void AudioKeyingRules::learnDot(std::int64_t s) {
    // The mirror of learnDash: dot 200 and s 240 give 220, so the dash becomes at least 660.
    est_.dot = est_.dot == -1 ? s : roundEven(static_cast<double>(est_.dot + s) / 2.0);
    est_.dash = std::max(est_.dash, roundEven(3.0 * static_cast<double>(est_.dot)));
}

void AudioKeyingRules::showDebug() {
    view_.showDebugLine(" p=" + std::to_string(est_.dot) + "  t=" + std::to_string(est_.dash) +
                        "  i=" + std::to_string(est_.gap) + "  C=" + elements_);
}

void AudioKeyingRules::endCharacter() {
    output_.outputCharacter(elements_);
    elements_.clear();
    lastSign_.clear();
}

void AudioKeyingRules::toneEnded(std::int64_t n) {
    if (!markActive_) return;
    markActive_ = false;
    // A tone that was already on at restart has no start time, so its end only leaves the mark
    // state.
    if (toneStart_ == -1) return;
    toneEnd_ = n;
    const std::int64_t s = markLength_ = n - toneStart_;
    // A blip shorter than kMinMarkSamples loses the whole character in progress; the learned
    // lengths stay.
    if (s < kMinMarkSamples) {
        dropout();  // the character being heard is lost
        return;
    }
    char sign;
    if (est_.gap == -1) {
        // With nothing learned, the first tone is called a dot: 300 samples give dot 300, gap 300
        // and dash 900.
        if (est_.dot == -1) {
            est_.dot = s;
            est_.gap = s;
            est_.dash = 3 * s;
            sign = '.';
        } else if (s > 2 * est_.dot) {
            sign = '-';
            learnDash(s);
            est_.gap = gapFromDotAfterFirstDash_ ? est_.dot : roundEven(static_cast<double>(s) / 2.0);
        } else {
            sign = '.';
            learnDot(s);
            est_.gap = est_.dot;
        }
        wordFlushed_ = false;
    } else if (s > 2 * est_.dot) {
        sign = '-';
        learnDash(s);
    } else {
        sign = '.';
        learnDot(s);
    }
    elements_ += sign;
    lastSign_.assign(1, sign);
    showDebug();
    view_.appendEcho(lastSign_);
    lastSign_.clear();
}

void AudioKeyingRules::toneStarted(std::int64_t n) {
    if (markActive_) return;
    markActive_ = true;
    toneStart_ = n;
    // At a character's first tone there is no space to measure yet.
    if (toneEnd_ == -1 || est_.gap == -1) {
        showDebug();
        return;
    }
    const std::int64_t g = spaceLength_ = n - toneEnd_;
    // A space under kMinMarkSamples drops the character and unsets the gap, so the next tone is
    // taken as a first element.
    if (g < kMinMarkSamples) {
        dropout();
        est_.gap = -1;
        return;
    }
    // More than twice the element gap ends the character: with gap 300, a space of 601 samples
    // does and one of 600 does not.
    if (g > 2 * est_.gap) {
        // End of character; this tone starts the next one.
        wordFlushed_ = false;
        endCharacter();
        toneEnd_ = -1;
        est_.gap = -1;
    } else if (2 * g < est_.gap) {
        // The gap is far shorter than the first element: that element was a
        // dash heard before anything was learned, and so was every sign since.
        est_.dash = est_.dot;
        est_.gap = g;
        est_.dot = g;
        const std::size_t count = elements_.size();
        elements_.assign(count, '-');
        view_.replaceEchoTail(count, elements_);
    } else {
        // Otherwise the gap averages toward the space and never drops below the dot: gap 300 and
        // space 340 give 320.
        est_.gap = std::max(roundEven(static_cast<double>(est_.gap + g) / 2.0), est_.dot);
    }
    showDebug();
}

void AudioKeyingRules::silenceAt(std::int64_t n) {
    // The rule applies only in a space, after a tone of a character in progress, with a known gap
    // and no word space yet given.
    if (markActive_ || wordFlushed_ || elements_.empty() || toneEnd_ == -1 || est_.gap == -1) return;
    // n - toneEnd > 5.5 i, in whole numbers.
    if (2 * (n - toneEnd_) <= 11 * est_.gap) return;
    // Example: with gap 300 this runs once 1651 samples of silence have passed; the character goes
    // out, followed by one space.
    wordFlushed_ = true;
    endCharacter();
    view_.insertText(" ");
    toneStart_ = toneEnd_ = -1;
    est_.gap = -1;
}

// ---------------------------------------------------------------------------
// Decoder

AudioDecoder::AudioDecoder(CharacterOutput& output, MonitorView& view) : rules_(output, view) {
    coefficients_ = bandPassCoefficients(centerHz_, bandwidthHz_, kSampleRate);
}

AudioDecoder::~AudioDecoder() = default;

void AudioDecoder::restart() {
    rules_.restart();
    // The clock restarts at zero together with the rules' times, so both count from the same
    // origin.
    for (auto& w : window_) w.fill(0);
    windowPos_ = 0;
    filterState_ = {};
    sampleCount_ = 0;
    if (auto_) auto_->reset();
    // Entering monitoring recomputes the filter, as a change of fc or bw does.
    coefficients_ = bandPassCoefficients(centerHz_, bandwidthHz_, kSampleRate);
}

void AudioDecoder::chooseChannel(AudioChannel channel) {
    channel_ = channel;
    rules_.forgetEstimates();
}

void AudioDecoder::setThreshold(AudioChannel channel, int value) {
    thresholds_[static_cast<int>(channel)] = std::clamp(value, 0, kMaxThreshold);
}

void AudioDecoder::setFilter(int centerHz, int bandwidthHz) {
    centerHz_ = std::clamp(centerHz, AudioFilterLimits::kMinCenterHz, AudioFilterLimits::kMaxCenterHz);
    bandwidthHz_ = std::clamp(bandwidthHz, AudioFilterLimits::kMinBandwidthHz, AudioFilterLimits::kMaxBandwidthHz);
    coefficients_ = bandPassCoefficients(centerHz_, bandwidthHz_, kSampleRate);
}

void AudioDecoder::stepFilter(int centerSteps, int bandwidthSteps) {
    setFilter(centerHz_ + centerSteps * AudioFilterLimits::kCenterStepHz,
              bandwidthHz_ + bandwidthSteps * AudioFilterLimits::kBandwidthStepHz);
}

void AudioDecoder::setAutoFrontEnd(bool on) {
    if (on == autoOn_) return;
    autoOn_ = on;
    rules_.setGapFromDotAfterFirstDash(on);
    // The detector is made the first time Auto is switched on and is kept when it is switched off.
    if (on && !auto_) auto_ = std::make_unique<AutoToneDetector>(kSampleRate);
    if (auto_) auto_->reset();
    rules_.restart();
}

double AudioDecoder::autoToneHz() const { return autoOn_ && auto_ ? auto_->toneHz() : 0.0; }

std::string AudioDecoder::captureFailed(int code, CaptureStep step, std::string_view cantOpenText) {
    // Until captureStarted and captureOpened run again, onCaptureData drops every block.
    errorPanelShown_ = true;
    captureOpen_ = false;
    return captureErrorMessage(code, step, cantOpenText);
}

void AudioDecoder::onCaptureData(std::uint8_t* frames, std::size_t frameCount) {
    if (!captureOpen_ || errorPanelShown_) return;
    decode(frames, frameCount);
}

void AudioDecoder::decode(std::uint8_t* frames, std::size_t frameCount) {
    const int chosen = static_cast<int>(channel_);
    // Only the chosen channel's bytes are filtered, from its offset with stride 2, so the front
    // end and that channel's meter both see the filtered sound.
    if (filterActive_) filterUnsigned8(coefficients_, filterState_[chosen], frames + chosen, frameCount, 2);
    if (autoOn_)
        decodeAuto(frames, frameCount);
    else
        decodeEnvelope(frames, frameCount);

    // Level meters from each window's peak after the last frame.
    std::array<int, 2> peak{};
    // Deviations run 0..128, so a peak of 128 shows 100, and a peak of 16 gives 12.5, which rounds
    // to the even 12.
    for (int c = 0; c < 2; ++c) peak[c] = *std::max_element(window_[c].begin(), window_[c].end());
    meters_.left = static_cast<int>(roundEven(peak[0] / 128.0 * 100.0));
    meters_.right = static_cast<int>(roundEven(peak[1] / 128.0 * 100.0));
}

namespace {
std::uint8_t deviation(std::uint8_t sample) {
    return static_cast<std::uint8_t>(sample >= 128 ? sample - 128 : 128 - sample);
}
}  // namespace

void AudioDecoder::decodeEnvelope(const std::uint8_t* frames, std::size_t frameCount) {
    const int chosen = static_cast<int>(channel_);
    const int threshold = activeThreshold();
    for (std::size_t f = 0; f < frameCount; ++f) {
        window_[0][windowPos_] = deviation(frames[2 * f]);
        window_[1][windowPos_] = deviation(frames[2 * f + 1]);
        windowPos_ = (windowPos_ + 1) % kEnvelopeFrames;
        // Because the peak covers the whole window, a tone's end is seen only after its last loud
        // sample has left the 30 frames.
        const int envelope = *std::max_element(window_[chosen].begin(), window_[chosen].end());
        const std::int64_t n = sampleCount_++;
        if (rules_.markActive()) {
            if (envelope < threshold) {
                rules_.toneEnded(n);
                continue;
            }
        } else if (envelope >= threshold) {
            rules_.toneStarted(n);
            continue;
        }
        rules_.silenceAt(n);
    }
}

void AudioDecoder::decodeAuto(const std::uint8_t* frames, std::size_t frameCount) {
    const int chosen = static_cast<int>(channel_);
    // The detector gets the rules' current dot length once per block, which is -1 while nothing
    // has been learned.
    auto_->setDotSamples(rules_.estimates().dot);
    for (std::size_t f = 0; f < frameCount; ++f) {
        window_[0][windowPos_] = deviation(frames[2 * f]);
        window_[1][windowPos_] = deviation(frames[2 * f + 1]);
        windowPos_ = (windowPos_ + 1) % kEnvelopeFrames;
        ++sampleCount_;
        const float x = (static_cast<float>(frames[2 * f + chosen]) - 128.0f) / 128.0f;
        const AutoToneDetector::Step step = auto_->push(x);
        if (step.time < 0) continue;
        if (!step.edge && rules_.markActive() && !auto_->toneOn()) {
            // Decoding starts with the key up (the rules begin as if a tone
            // were present, to ignore one already running).
            rules_.toneEnded(step.time);
            continue;
        }
        if (step.edge) {
            if (step.toneOn)
                rules_.toneStarted(step.edgeTime);
            else
                rules_.toneEnded(step.edgeTime);
        } else {
            rules_.silenceAt(step.time);
        }
    }
}

void AudioDecoder::finishWithSilence(double maxSeconds) {
    std::array<std::uint8_t, 2 * kBlockFrames> silence;
    // Example: 10 s gives ceil(110250 / 1110) = 100 blocks.
    const auto blocks = static_cast<long>(std::ceil(maxSeconds * kSampleRate / kBlockFrames));
    // Auto keeps a delay line of its own to empty first.
    long minimumBlocks = autoOn_ ? (AutoToneDetector::kAnalysisFrames * 2) / static_cast<long>(kBlockFrames) + 1 : 0;
    for (long b = 0; b < blocks; ++b) {
        // Stops at the first block where no character is in progress, but not before Auto's
        // minimum; with the envelope it may stop before any silence is fed.
        if (b >= minimumBlocks && rules_.elementString().empty()) break;
        // The buffer is refilled every block because decode filters it in place.
        silence.fill(128);
        decode(silence.data(), kBlockFrames);
    }
}

}  // namespace velumi
