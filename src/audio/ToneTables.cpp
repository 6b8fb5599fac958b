/*
 * Builds the tone and noise tables the synthesizer reads. The tone is computed for one exact
 * period, copied through the table, scaled by the level and faded in over kRampFrames; each noise
 * value drawn from the Random source is held for 1, 2, 4 or 8 frames.
 */
#include "audio/ToneTables.h"

#include <cmath>
#include <numeric>

#include "common/Rounding.h"
#include "morse/Timing.h"

namespace velumi {
namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// For an integral frequency the tone repeats every 22050 / gcd(f, 22050)
// frames; one period is computed and copied, which keeps a rebuild well under
// a millisecond (drift rebuilds after every character).
int periodFrames(long double frequency) {
    const long double rounded = std::nearbyint(frequency);
    // Non-integral, non-positive or huge frequencies fill the whole table. At 800 Hz, gcd(800,
    // 22050) is 50, so the period is 441 frames.
    if (rounded != frequency || rounded <= 0 || rounded > 1e6) return kToneTableFrames;
    const int f = static_cast<int>(rounded);
    return kFramesPerSecond / std::gcd(f, kFramesPerSecond);
}

// sin(2 pi n f / 22050) with the phase reduced exactly when f is integral,
// so every period of the table gets identical values.
double phaseSine(long n, long double frequency) {
    const long double rounded = std::nearbyint(frequency);
    if (rounded == frequency) {
        // n*f is reduced modulo 22050 in integers, so frames n and n+period get identical values.
        const long long cycles = (static_cast<long long>(n) * static_cast<long long>(rounded)) % kFramesPerSecond;
        return std::sin(kTwoPi * static_cast<double>(cycles) / kFramesPerSecond);
    }
    return static_cast<double>(std::sin(2.0L * 3.14159265358979323846264338327950288L * n * frequency / kFramesPerSecond));
}

double pureSample(long n, long double f) { return 32767.0 * phaseSine(n, f); }

double harmonicSample(long n) {
    constexpr int f = kHarmonicFundamentalHz;
    return 32767.0 * (0.214 * phaseSine(n, f) + 0.557 * phaseSine(n, 2 * f) + 0.228 * phaseSine(n, 3 * f));
}

std::int16_t clampSample(std::int64_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<std::int16_t>(v);
}

}  // namespace

// Decibels to amplitude: 0 dB gives 1 and -20 dB gives 0.1.
double levelFactor(int levelDb) { return std::pow(10.0, levelDb / 20.0); }

int noiseAmplitudeForSlider(int position) {
    return static_cast<int>(roundHalfEven((20LL - position) * 65536, 40));
}

int noiseHoldPeriodForBand(int band) {
    switch (band) {
        // Only 1, 2, 4 and 8 are kept; any other band holds for 8.
        case 1: case 2: case 4: case 8: return band;
        default: return 8;
    }
}

int noiseValue(int amplitude, Random& rng) {
    // below gives 0..amplitude-1, and subtracting about half the amplitude centres the noise on
    // zero.
    return rng.below(amplitude) - static_cast<int>(roundHalfEven(amplitude, 2));
}

ToneTables::ToneTables() : tone_(kToneTableFrames, 0), noise_(kNoiseTableFrames, 0) {}

void ToneTables::build(const ToneParameters& p, Random& rng) {
    buildTone(p);
    buildNoise(p, rng);
}

void ToneTables::buildTone(const ToneParameters& p) {
    const double amplitude = levelFactor(p.levelDb);
    const int period = p.harmonic ? periodFrames(kHarmonicFundamentalHz) : periodFrames(p.frequency);
    for (int n = 0; n < period && n < kToneTableFrames; ++n) {
        const double v = p.harmonic ? harmonicSample(n) : pureSample(n, p.frequency);
        // A positive dB level can push samples past 16 bits; clampSample saturates them.
        tone_[n] = clampSample(roundHalfEven(v * amplitude));
    }
    for (int n = period; n < kToneTableFrames; ++n) tone_[n] = tone_[n - period];
    // The fade-in runs after the copy, so later periods come from unfaded values; frame n keeps
    // (n+1)/kRampFrames of its value.
    for (int n = 0; n < kRampFrames; ++n) tone_[n] = static_cast<std::int16_t>(roundHalfEven((n + 1) * std::int64_t{tone_[n]}, kRampFrames));
    builtAmplitude_ = amplitude;
}

void ToneTables::buildNoise(const ToneParameters& p, Random& rng) {
    const int P = p.noiseHoldPeriod;
    for (int n = 0; n < kNoiseTableFrames; ++n) {
        // New values come at multiples of P: with P 4, frames 1, 2 and 3 repeat frame 0; with P 1
        // every frame is drawn.
        const bool hold = n > 0 && ((P > 1 && n % 2 == 1) || (P > 2 && n % 4 == 2) || (P > 4 && n % 8 == 4));
        noise_[n] = hold ? noise_[n - 1] : static_cast<std::int16_t>(noiseValue(p.noiseAmplitude, rng));
    }
}

}  // namespace velumi
