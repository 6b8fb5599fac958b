#include "monitor/AutoToneDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velumi {

namespace {

// In-place radix-2 FFT of a power-of-two length.
void fftInPlace(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// How the levels move, per sample at 11025 Hz (scaled for other rates).
constexpr double kSignalRiseS = 0.005;        // while the tone is on
constexpr double kSignalFallS = 0.100;        // while on: follows fading
constexpr double kSignalRiseOffS = 0.010;     // while off: slower, so noise peaks lift it less
constexpr double kSignalForgetS = 1.0;        // while off: drifts to the noise
constexpr double kNoiseS = 0.050;             // while no tone stands out
constexpr double kNoiseRiseS = 0.300;         // between elements: a new tone must not count as noise
constexpr double kNoiseFallS = 0.010;
constexpr double kOnFraction = 0.55;
constexpr double kOffFraction = 0.45;
// The signal must stand this far above the noise before anything is keyed,
// and above the 8-bit quantisation.
constexpr double kMinSignalToNoise = 2.5;
constexpr double kMinSignal = 1.0 / 256.0;
// A spectral peak this far above the median is a tone.
constexpr double kPeakOverMedian = 15.0;
constexpr double kSpectrumKeep = 0.7;  // per analysis window

}  // namespace

AutoToneDetector::AutoToneDetector(double sampleRate)
    : sampleRate_(sampleRate),
      fft_(kAnalysisFrames),
      window_(kAnalysisFrames),
      spectrum_(kAnalysisFrames / 2 + 1),
      sortScratch_(kAnalysisFrames / 2 + 1) {
    for (int k = 0; k < kAnalysisFrames; ++k)
        window_[k] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * k / kAnalysisFrames);
    reset();
}

void AutoToneDetector::reset() {
    delay_.fill(0.0f);
    delayPos_ = 0;
    pushed_ = 0;
    std::fill(spectrum_.begin(), spectrum_.end(), 0.0);
    toneHz_ = 0;
    tonePresent_ = false;
    phasor_ = {1.0, 0.0};
    phasorStep_ = {1.0, 0.0};
    mixed_.fill({0.0, 0.0});
    mixedPos_ = 0;
    mixedSum_ = {0.0, 0.0};
    matchedLength_ = static_cast<int>(std::lround(0.008 * sampleRate_));
    sinceResum_ = 0;
    signal_ = noise_ = 0;
    toneOn_ = pending_ = false;
    pendingSince_ = 0;
}

void AutoToneDetector::setDotSamples(std::int64_t dotSamples) {
    if (dotSamples <= 0) return;
    const int wanted = static_cast<int>(
        std::clamp<std::int64_t>(dotSamples / 2, std::lround(0.003 * sampleRate_), std::lround(0.030 * sampleRate_)));
    // Small changes are not worth re-summing for.
    if (std::abs(wanted - matchedLength_) * 8 > matchedLength_) setMatchedLength(std::min(wanted, kMaxMatched));
}

void AutoToneDetector::setMatchedLength(int length) {
    matchedLength_ = std::clamp(length, 1, kMaxMatched);
    sinceResum_ = kAnalysisFrames;  // re-sum at the next sample
}

void AutoToneDetector::analyse() {
    for (int k = 0; k < kAnalysisFrames; ++k)
        fft_[k] = {window_[k] * delay_[(delayPos_ + k) % kAnalysisFrames], 0.0};
    fftInPlace(fft_);
    const double binHz = sampleRate_ / kAnalysisFrames;
    const int low = static_cast<int>(std::ceil(kMinToneHz / binHz));
    const int high = std::min(static_cast<int>(kMaxToneHz / binHz), kAnalysisFrames / 2 - 1);
    for (int k = 0; k <= kAnalysisFrames / 2; ++k) spectrum_[k] = kSpectrumKeep * spectrum_[k] + std::norm(fft_[k]);

    int peak = low;
    for (int k = low; k <= high; ++k)
        if (spectrum_[k] > spectrum_[peak]) peak = k;
    const auto first = sortScratch_.begin();
    const auto last = std::copy(spectrum_.begin() + low, spectrum_.begin() + high + 1, first);
    const auto middle = first + (last - first) / 2;
    std::nth_element(first, middle, last);
    const double median = *middle;
    tonePresent_ = spectrum_[peak] > kPeakOverMedian * median && spectrum_[peak] > 0.0;
    if (!tonePresent_) return;

    // The peak between bins: a parabola through the log powers around it.
    const double a = std::log(spectrum_[peak - 1] + 1e-30);
    const double b = std::log(spectrum_[peak] + 1e-30);
    const double c = std::log(spectrum_[peak + 1] + 1e-30);
    const double denominator = a - 2.0 * b + c;
    const double offset = denominator < 0.0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0.0;
    toneHz_ = (peak + offset) * binHz;
    const double turn = -2.0 * std::numbers::pi * toneHz_ / sampleRate_;
    phasorStep_ = {std::cos(turn), std::sin(turn)};
}

AutoToneDetector::Step AutoToneDetector::push(float x) {
    Step step;
    const float delayed = delay_[delayPos_];
    delay_[delayPos_] = x;
    delayPos_ = (delayPos_ + 1) % kAnalysisFrames;
    ++pushed_;
    if (delayPos_ == 0) analyse();
    if (pushed_ <= kAnalysisFrames) return step;
    const std::int64_t now = pushed_ - 1 - kAnalysisFrames;

    // Mix to 0 Hz and average over the matched length.
    const std::complex<double> mixed = phasor_ * static_cast<double>(delayed);
    // Written out: std::complex's operator* guards against infinities with a
    // library call on every sample.
    phasor_ = {phasor_.real() * phasorStep_.real() - phasor_.imag() * phasorStep_.imag(),
               phasor_.real() * phasorStep_.imag() + phasor_.imag() * phasorStep_.real()};
    const int oldest = (mixedPos_ - matchedLength_ + kMaxMatched) % kMaxMatched;
    mixedSum_ += mixed - mixed_[oldest];
    mixed_[mixedPos_] = mixed;
    mixedPos_ = (mixedPos_ + 1) % kMaxMatched;
    if (++sinceResum_ >= kAnalysisFrames) {
        // Keep the phasor on the unit circle and the running sum exact.
        phasor_ /= std::abs(phasor_);
        mixedSum_ = {0.0, 0.0};
        for (int k = 1; k <= matchedLength_; ++k) mixedSum_ += mixed_[(mixedPos_ - k + kMaxMatched) % kMaxMatched];
        sinceResum_ = 0;
    }
    const double magnitude = std::sqrt(std::norm(mixedSum_)) / matchedLength_;

    const double perSecond = 1.0 / sampleRate_;
    if (!tonePresent_) {
        // No tone stands out of the noise in the window these samples came
        // from: nothing is keyed, and the magnitude is noise (white noise
        // looks the same at any frequency), so the noise level learns from it
        // before the first tone comes.
        noise_ += (magnitude - noise_) * perSecond / kNoiseS;
        signal_ += (noise_ - signal_) * perSecond / kSignalForgetS;
    } else if (toneOn_) {
        signal_ += (magnitude - signal_) * perSecond / (magnitude > signal_ ? kSignalRiseS : kSignalFallS);
    } else {
        if (magnitude > signal_)
            signal_ += (magnitude - signal_) * perSecond / kSignalRiseOffS;
        else
            signal_ += (noise_ - signal_) * perSecond / kSignalForgetS;
        // Falling faster than rising keeps the tail of a tone that has just
        // ended from lifting the noise level much.
        noise_ += (magnitude - noise_) * perSecond / (magnitude < noise_ ? kNoiseFallS : kNoiseRiseS);
    }

    const bool usable = tonePresent_ && signal_ > kMinSignal && signal_ > kMinSignalToNoise * noise_;
    const double span = signal_ - noise_;
    const bool above = usable && magnitude > noise_ + (toneOn_ ? kOffFraction : kOnFraction) * span;
    const int hold = std::max(16, matchedLength_ / 2);
    if (above != toneOn_) {
        if (!pending_) {
            pending_ = true;
            pendingSince_ = now;
        }
        if (now - pendingSince_ + 1 >= hold) {
            toneOn_ = above;
            pending_ = false;
            step.edge = true;
            step.toneOn = toneOn_;
            step.edgeTime = pendingSince_;
        }
    } else {
        pending_ = false;
    }
    step.time = pending_ ? pendingSince_ - 1 : now;
    return step;
}

}  // namespace velumi
