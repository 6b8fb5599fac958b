/*
 * Computes band-pass biquad coefficients and runs the filter in place over strided unsigned 8-bit
 * samples. Each channel's last inputs and outputs are kept in a BiquadState, so consecutive blocks
 * are filtered as one stream.
 */
#include "monitor/AudioBandPass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velumi {

BiquadCoefficients bandPassCoefficients(double centerHz, double bandwidthHz, double sampleRate) {
    const long double omega = 2.0L * std::numbers::pi_v<long double> * centerHz / sampleRate;
    const long double q = static_cast<long double>(centerHz) / bandwidthHz;
    // omega / q equals 2π · bandwidth / sampleRate, so the tangent is taken of half the bandwidth
    // in radians: 100 Hz at 11025 Hz gives about 0.0285.
    const long double tangent = std::tan(omega / (2.0L * q));
    const long double beta = 0.5L * (1.0L - tangent) / (1.0L + tangent);
    const long double gamma = (0.5L + beta) * std::cos(omega);
    BiquadCoefficients c;
    c.b0 = 0.5L - beta;
    c.b1 = 0;
    c.b2 = -(0.5L - beta);
    c.a1 = -2.0L * gamma;
    c.a2 = 2.0L * beta;
    return c;
}

void filterUnsigned8(const BiquadCoefficients& c, BiquadState& s, std::uint8_t* samples, std::size_t frames,
                     std::size_t stride) {
    for (std::size_t f = 0; f < frames; ++f) {
        std::uint8_t& sample = samples[f * stride];
        // Maps 128 to 0, 0 to -1 and 255 to about 0.992.
        const long double x = (static_cast<long double>(sample) - 128.0L) / 128.0L;
        const long double y = c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a1 * s.y1 - c.a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        // Trunc, then the byte range; a NaN cannot arise from finite input.
        const long double shifted = std::trunc((y + 1.0L) * 128.0L);
        // y = 0 gives 128 and y = -0.5 gives 64; results past full scale end up at 0 or 255.
        sample = static_cast<std::uint8_t>(std::clamp(shifted, 0.0L, 255.0L));
    }
}

}  // namespace velumi
