#pragma once
// Holds tones detected in a recording against the timing model: every tone
// and silence within 1 ms, the whole span within 2 ms (no gap adds up).

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/ToneTables.h"
#include "audio/support/MorseTimingModel.h"
#include "audio/support/ToneEdges.h"
#include "morse/Timing.h"

namespace velumi::testing {

// Everything that does not match, one line each; empty when all matches.
inline std::vector<std::string> timingModelMismatches(const std::vector<ToneSpan>& tones,
                                                      const std::vector<ExpectedTone>& expected) {
    constexpr double kFramesPerMs = kFramesPerSecond / 1000.0;
    std::vector<std::string> mismatches;
    auto note = [&](const char* what, size_t i, double errorFrames) {
        char line[128];
        std::snprintf(line, sizeof line, "%s %zu off by %.3f ms", what, i, errorFrames / kFramesPerMs);
        mismatches.emplace_back(line);
    };
    if (tones.size() != expected.size() || tones.empty()) {
        mismatches.push_back(std::to_string(tones.size()) + " tones found, " + std::to_string(expected.size()) +
                             " expected");
        return mismatches;
    }
    // Half-amplitude points sit half a ramp inside each end of a tone.
    double worstTone = 0, worstSilence = 0;
    for (size_t i = 0; i < tones.size(); ++i) {
        const double toneError = tones[i].length() - (expected[i].toneFrames - kRampFrames);
        if (std::abs(toneError) > kFramesPerMs) note("tone", i, toneError);
        worstTone = std::max(worstTone, std::abs(toneError));
        if (i + 1 < tones.size()) {
            const double silence = tones[i + 1].start - tones[i].end;
            const double silenceError = silence - (expected[i].silenceAfterFrames + kRampFrames);
            if (std::abs(silenceError) > kFramesPerMs) note("silence after tone", i, silenceError);
            worstSilence = std::max(worstSilence, std::abs(silenceError));
        }
    }
    const double spanError = (tones.back().end - tones.front().start) -
                             (static_cast<double>(expectedSpan(expected)) - kRampFrames);
    if (std::abs(spanError) > 2 * kFramesPerMs) note("span (gaps added up) of tones", tones.size(), spanError);
    std::printf("%zu tones; worst tone error %.3f ms, worst silence error %.3f ms, span error %.3f ms\n",
                tones.size(), worstTone / kFramesPerMs, worstSilence / kFramesPerMs, spanError / kFramesPerMs);
    return mismatches;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

// A recording made on a shared machine can catch the sound server itself
// running late (an underrun between the server and its null sink, which no
// player can prevent). A gap the player makes shows up in every attempt; so
// an end-to-end check is tried a few times and fails only when no attempt
// matches the model.
constexpr int kEndToEndAttempts = 3;

}  // namespace velumi::testing
