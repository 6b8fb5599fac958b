#pragma once
// The audio decoder's band-pass filter: one biquad at the capture rate
// (11025 Hz), applied in place to the 8-bit samples of one channel.

#include <cstddef>
#include <cstdint>

namespace velumi {

// Ranges of the filter window's boxes and of the CTRL+arrow keys, in Hz.
struct AudioFilterLimits {
    static constexpr int kMinCenterHz = 500, kMaxCenterHz = 1500, kCenterStepHz = 10, kDefaultCenterHz = 800;
    static constexpr int kMinBandwidthHz = 50, kMaxBandwidthHz = 400, kBandwidthStepHz = 50,
                         kDefaultBandwidthHz = 100;
};

struct BiquadCoefficients {
    long double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Band-pass centred on `centerHz` with `bandwidthHz` between its -3 dB points
// (Q = centre / bandwidth), for `sampleRate` samples per second. Unity gain
// at the centre.
BiquadCoefficients bandPassCoefficients(double centerHz, double bandwidthHz, double sampleRate = 11025.0);

// One channel's filter memory: the last two inputs and outputs, as
// fractions of full scale.
struct BiquadState {
    long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Filters `frames` samples of unsigned 8-bit audio (128 = zero) in place,
// reading and writing every `stride`-th byte (2 for one channel of stereo).
// The output is truncated toward zero after the +1 offset, as the decoder's
// threshold was tuned on, and clamped to 0..255.
void filterUnsigned8(const BiquadCoefficients& c, BiquadState& state, std::uint8_t* samples, std::size_t frames,
                     std::size_t stride);

}  // namespace velumi
