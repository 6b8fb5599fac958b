#pragma once
// The straight-key decoder's idea of a dot, a dash and a character gap, in
// whole milliseconds, derived from the speed box and the dash/dot weight. A
// decoder dot lasts 1200 / wpm ms.

#include <string>

namespace velumi {

struct KeyingThresholds {
    int dotMaxMs = 0;   // shorter is a dot (1.5 dots)
    int dashMinMs = 0;  // longer is a dash (1.98 dots); between the two is "?"
    int dashMaxMs = 0;  // this long or longer is "!" unless dashes are unlimited
    int charGapMs = 0;  // silence that closes a character (2.5 dots)

    static KeyingThresholds forSpeed(int wpm, int weight);
};

// Marks and gaps shorter than this are contact bounce.
constexpr int kBounceMs = 20;

// '.', '-', '?' (between the dot and dash ranges) or '!' (dash too long).
char classifyMark(const KeyingThresholds& t, long long markMs, bool unlimitedDash);

// " pmax:150  tmin:198  tmax:390  imax:250"
std::string thresholdsDebugText(const KeyingThresholds& t);
// The same followed by "  s:" mark "  i:" space, after a key release.
std::string releaseDebugText(const KeyingThresholds& t, long long markMs, long long spaceMs);

}  // namespace velumi
