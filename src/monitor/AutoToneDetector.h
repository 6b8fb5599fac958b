#pragma once
// The audio decoder's "Auto" front end: finds the Morse tone's frequency,
// detects it with a narrow filter matched to it and keys on and off at a
// level set between the tracked signal and noise levels. It only says when
// the tone started and ended; the classification rules do the rest.
//
// Pipeline, per sample of the chosen channel:
// 1. A 1024-sample delay line. Every 1024 samples a Hann-windowed FFT of the
//    line is added to a decaying power spectrum; its peak between 150 and
//    2500 Hz, when it stands well above the median, is the tone frequency.
//    Detection runs on the delayed samples, so the frequency is known before
//    the first tone reaches the detector (latency ~93 ms). While no peak
//    stands out (silence, noise alone, a long pause) nothing is keyed.
// 2. The delayed sample is mixed to 0 Hz with the tone frequency and
//    averaged over M samples (I and Q): the matched filter of a tone burst
//    M samples long, about 11025/M Hz wide. M follows half the learned dot,
//    3..30 ms.
// 3. The magnitude is compared with noise + 0.55 (signal - noise) to go on
//    and noise + 0.45 (signal - noise) to go off. The noise level follows the
//    magnitude while the tone is off, the signal level while it is on (fast
//    up, slower down, so fading is followed).
// 4. A change counts only when it lasts M/2 samples (at least 16); it is then
//    dated back to the crossing, so lengths are not shortened.
// No allocation after construction; no thread.

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace velumi {

class AutoToneDetector {
public:
    static constexpr int kAnalysisFrames = 1024;
    static constexpr double kMinToneHz = 150.0;
    static constexpr double kMaxToneHz = 2500.0;

    explicit AutoToneDetector(double sampleRate = 11025.0);

    void reset();

    // What one pushed sample gave. `time` is the last sample time at which
    // the key state is settled (it never decreases); -1 while the delay line
    // fills. When `edge` is set the key changed to `toneOn` at `edgeTime`
    // (<= time).
    struct Step {
        std::int64_t time = -1;
        bool edge = false;
        bool toneOn = false;
        std::int64_t edgeTime = -1;
    };
    // x: the sample as a fraction of full scale (-1..1).
    Step push(float x);

    // The learned dot length in samples (<= 0: not known); sets M.
    void setDotSamples(std::int64_t dotSamples);

    double toneHz() const { return toneHz_; }
    double signalLevel() const { return signal_; }
    double noiseLevel() const { return noise_; }
    int matchedLength() const { return matchedLength_; }
    bool toneOn() const { return toneOn_; }

private:
    void analyse();
    void setMatchedLength(int length);

    double sampleRate_;
    // Delay line and analysis.
    std::array<float, kAnalysisFrames> delay_{};
    int delayPos_ = 0;
    std::int64_t pushed_ = 0;
    std::vector<std::complex<double>> fft_;
    std::vector<double> window_;
    std::vector<double> spectrum_;  // decaying power per bin
    std::vector<double> sortScratch_;
    double toneHz_ = 0;
    // The window being detected holds a tone (its peak stands out); while
    // not, nothing is keyed: noise alone never keys.
    bool tonePresent_ = false;
    // Mixer: a unit phasor turned by the tone frequency each sample.
    std::complex<double> phasor_{1.0, 0.0};
    std::complex<double> phasorStep_{1.0, 0.0};
    // Matched filter: the last M mixed samples and their sum.
    static constexpr int kMaxMatched = 512;
    std::array<std::complex<double>, kMaxMatched> mixed_{};
    int mixedPos_ = 0;
    std::complex<double> mixedSum_{0.0, 0.0};
    int matchedLength_ = 88;
    int sinceResum_ = 0;
    // Levels and key state.
    double signal_ = 0;
    double noise_ = 0;
    bool toneOn_ = false;
    bool pending_ = false;
    std::int64_t pendingSince_ = 0;
};

}  // namespace velumi
