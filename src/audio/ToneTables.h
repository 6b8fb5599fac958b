#pragma once
// The precomputed tone and noise from which every character is assembled.
// Left and right always carry the same signal, so the tables hold one value
// per frame.

#include <cstdint>
#include <vector>

#include "audio/Random.h"

namespace velumi {

constexpr int kToneTableFrames = 441000;   // 20 s
constexpr int kNoiseTableFrames = 30000;
constexpr int kRampFrames = 50;            // attack and release, 2.27 ms
constexpr int kHarmonicFundamentalHz = 830;

struct ToneParameters {
    long double frequency = 800;  // Hz; moves with drift
    int levelDb = -12;            // -15..0
    bool harmonic = false;
    int noiseAmplitude = 0;       // Q, peak to peak, 0..32768
    int noiseHoldPeriod = 8;      // P: 1, 2, 4 or 8 frames
};

// 10^(L/20)
double levelFactor(int levelDb);
// Q = N((20 - position) * 65536 / 40) for the noise slider position 0..20
int noiseAmplitudeForSlider(int position);
// P for the band codes 1, 2, 4, 8 (10 kHz .. 1.3 kHz); other codes give 8
int noiseHoldPeriodForBand(int band);

class ToneTables {
public:
    ToneTables();

    // Rebuilds both tables from the parameters; `rng` feeds the noise.
    void build(const ToneParameters& p, Random& rng);
    void buildTone(const ToneParameters& p);
    void buildNoise(const ToneParameters& p, Random& rng);

    const std::int16_t* tone() const { return tone_.data(); }
    const std::int16_t* noise() const { return noise_.data(); }
    double builtAmplitude() const { return builtAmplitude_; }

private:
    std::vector<std::int16_t> tone_;
    std::vector<std::int16_t> noise_;
    double builtAmplitude_ = 0;
};

// One fresh noise value R(Q) - N(Q/2).
int noiseValue(int amplitude, Random& rng);

}  // namespace velumi
