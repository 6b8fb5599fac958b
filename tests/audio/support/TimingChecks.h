#pragma once
// Holds tones detected in a recording against the timing model: every tone
// and silence within 1 ms, the whole span within 2 ms (no gap adds up).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/ToneTables.h"
#include "audio/support/MorseTimingModel.h"
#include "audio/support/ToneEdges.h"
#include "morse/Timing.h"

namespace velumi::testing {

inline void expectTimingModel(const std::vector<ToneSpan>& tones, const std::vector<ExpectedTone>& expected) {
    constexpr double kFramesPerMs = kFramesPerSecond / 1000.0;
    ASSERT_EQ(tones.size(), expected.size());
    ASSERT_FALSE(tones.empty());
    // Half-amplitude points sit half a ramp inside each end of a tone.
    double worstTone = 0, worstSilence = 0;
    for (size_t i = 0; i < tones.size(); ++i) {
        const double toneError = tones[i].length() - (expected[i].toneFrames - kRampFrames);
        EXPECT_LE(std::abs(toneError), kFramesPerMs) << "tone " << i;
        worstTone = std::max(worstTone, std::abs(toneError));
        if (i + 1 < tones.size()) {
            const double silence = tones[i + 1].start - tones[i].end;
            const double silenceError = silence - (expected[i].silenceAfterFrames + kRampFrames);
            EXPECT_LE(std::abs(silenceError), kFramesPerMs) << "silence after tone " << i;
            worstSilence = std::max(worstSilence, std::abs(silenceError));
        }
    }
    const double spanError = (tones.back().end - tones.front().start) -
                             (static_cast<double>(expectedSpan(expected)) - kRampFrames);
    EXPECT_LE(std::abs(spanError), 2 * kFramesPerMs) << "gaps added up";
    std::printf("%zu tones; worst tone error %.3f ms, worst silence error %.3f ms, span error %.3f ms\n",
                tones.size(), worstTone / kFramesPerMs, worstSilence / kFramesPerMs, spanError / kFramesPerMs);
}

}  // namespace velumi::testing
