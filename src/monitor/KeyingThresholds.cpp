#include "monitor/KeyingThresholds.h"

#include "common/Rounding.h"

namespace velumi {

KeyingThresholds KeyingThresholds::forSpeed(int wpm, int weight) {
    KeyingThresholds t;
    // Exact integer forms of 1800 / wpm, 2376 / wpm, weight * 1200 * 1.3 / wpm
    // and 3000 / wpm, so that ties round to even and never by accident of
    // binary fractions.
    t.dotMaxMs = static_cast<int>(roundHalfEven(1800, wpm));
    t.dashMinMs = static_cast<int>(roundHalfEven(2376, wpm));
    t.dashMaxMs = static_cast<int>(roundHalfEven(1560LL * weight, wpm));
    t.charGapMs = static_cast<int>(roundHalfEven(3000, wpm));
    return t;
}

char classifyMark(const KeyingThresholds& t, long long markMs, bool unlimitedDash) {
    if (markMs < t.dotMaxMs) return '.';
    if (markMs <= t.dashMinMs) return '?';
    if (markMs < t.dashMaxMs) return '-';
    return unlimitedDash ? '-' : '!';
}

std::string thresholdsDebugText(const KeyingThresholds& t) {
    return " pmax:" + std::to_string(t.dotMaxMs) + "  tmin:" + std::to_string(t.dashMinMs) +
           "  tmax:" + std::to_string(t.dashMaxMs) + "  imax:" + std::to_string(t.charGapMs);
}

std::string releaseDebugText(const KeyingThresholds& t, long long markMs, long long spaceMs) {
    return thresholdsDebugText(t) + "  s:" + std::to_string(markMs) + "  i:" + std::to_string(spaceMs);
}

}  // namespace velumi
