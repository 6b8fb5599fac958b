#include "audio/support/ToneEdges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velumi::testing {

std::vector<double> leftChannel(const std::vector<std::int16_t>& interleaved) {
    std::vector<double> left(interleaved.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) left[i] = interleaved[2 * i];
    return left;
}

std::vector<double> toneEnvelope(const std::vector<double>& signal, double toneHz, int sampleRate) {
    const double omega = 2 * std::numbers::pi * toneHz / sampleRate;
    const size_t n = signal.size();
    // Mixed down to 0 Hz, the tone is a slowly varying phasor; the products
    // also carry a component at twice the tone frequency, which the window
    // removes.
    std::vector<double> inPhase(n), quadrature(n);
    for (size_t k = 0; k < n; ++k) {
        inPhase[k] = signal[k] * std::cos(omega * static_cast<double>(k));
        quadrature[k] = signal[k] * std::sin(omega * static_cast<double>(k));
    }
    // A centred Hann window four tone periods long: symmetric, so every edge
    // is delayed alike, and its side lobes leave nothing of the double
    // frequency whatever the ratio of tone to sample rate.
    const int window = std::max(3, static_cast<int>(std::lround(4.0 * sampleRate / toneHz)) | 1);
    const int half = window / 2;
    std::vector<double> weights(static_cast<size_t>(window));
    double weightSum = 0;
    for (int j = 0; j < window; ++j) {
        weights[static_cast<size_t>(j)] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (j + 1) / (window + 1));
        weightSum += weights[static_cast<size_t>(j)];
    }
    std::vector<double> envelope(n, 0);
    for (size_t k = 0; k < n; ++k) {
        double i = 0, q = 0;
        for (int j = -half; j <= half; ++j) {
            const auto at = static_cast<std::ptrdiff_t>(k) + j;
            if (at < 0 || at >= static_cast<std::ptrdiff_t>(n)) continue;
            const double w = weights[static_cast<size_t>(j + half)];
            i += w * inPhase[static_cast<size_t>(at)];
            q += w * quadrature[static_cast<size_t>(at)];
        }
        envelope[k] = 2 * std::hypot(i, q) / weightSum;
    }
    return envelope;
}

namespace {

// Where the envelope crosses `level` between frames k-1 and k.
double crossing(const std::vector<double>& envelope, size_t k, double level) {
    const double a = envelope[k - 1], b = envelope[k];
    return static_cast<double>(k - 1) + (b == a ? 0.5 : (level - a) / (b - a));
}

}  // namespace

std::vector<ToneSpan> detectTones(const std::vector<std::int16_t>& interleavedStereo, double toneHz, int sampleRate,
                                  double minFrames) {
    const std::vector<double> envelope = toneEnvelope(leftChannel(interleavedStereo), toneHz, sampleRate);
    std::vector<ToneSpan> spans;
    if (envelope.empty()) return spans;
    const double level = 0.5 * *std::max_element(envelope.begin(), envelope.end());
    if (level <= 0) return spans;

    bool on = envelope[0] >= level;
    ToneSpan current;
    for (size_t k = 1; k < envelope.size(); ++k) {
        const bool nowOn = envelope[k] >= level;
        if (nowOn == on) continue;
        on = nowOn;
        if (on) {
            current.start = crossing(envelope, k, level);
        } else {
            current.end = crossing(envelope, k, level);
            if (current.length() >= minFrames) spans.push_back(current);
        }
    }
    return spans;
}

}  // namespace velumi::testing
