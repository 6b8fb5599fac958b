/*
 * Maps stored setting codes to button indices, falling back when a code is unknown. It also keeps
 * the drift limits around the base pitch. driftLimitsFromSetting overlays the parsed DRIFT parts
 * on the current limits and then passes the result through driftLimitsAround.
 */
#include "audio/ImpairmentControls.h"

#include <algorithm>

#include "settings/SettingsValues.h"

namespace velumi {

int noiseBandIndex(int code) {
    for (std::size_t i = 0; i < kNoiseBands.size(); ++i)
        if (kNoiseBands[i].code == code) return static_cast<int>(i);
    // Falls back to the last entry, the 1.3 kHz button with code 8.
    return static_cast<int>(kNoiseBands.size()) - 1;
}

int fadingSpeedIndex(int code) {
    for (std::size_t i = 0; i < kFadingSpeeds.size(); ++i)
        if (kFadingSpeeds[i].code == code) return static_cast<int>(i);
    // Falls back to index 1, Medium.
    return 1;
}

DriftLimits driftLimitsAround(DriftLimits limits, int f0) {
    // The pitch is clamped first, so the bounds used for Fmax and Fmin stay within 100..1500.
    // Example: f0 800, fmax 600 and fmin 900 give fmax 800 and fmin 800.
    f0 = std::clamp(f0, kLowestPitchHz, kHighestPitchHz);
    limits.step = std::clamp(limits.step, 0, kMaxDriftStep);
    limits.fmax = std::clamp(limits.fmax, f0, kHighestPitchHz);
    limits.fmin = std::clamp(limits.fmin, kLowestPitchHz, f0);
    return limits;
}

DriftLimits driftLimitsFromSetting(std::string_view value, DriftLimits current, int f0) {
    const auto parts = commaIntegers(value, 3);
    if (parts[0]) current.step = *parts[0];
    if (parts[1]) current.fmax = *parts[1];
    if (parts[2]) current.fmin = *parts[2];
    return driftLimitsAround(current, f0);
}

}  // namespace velumi
