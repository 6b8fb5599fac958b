#pragma once
// What the noise, fading, pitch and drift windows show and what their
// settings lines mean: the values behind each control, and the rules that
// keep the drift limits on either side of the base pitch. No Qt here.

#include <array>
#include <optional>
#include <string_view>

#include "settings/SettingsValues.h"

namespace velumi {

// Noise band buttons, left to right, with their NOISE_BW codes (the noise
// value is held for `code` frames).
struct NoiseBandButton {
    int code;
    std::string_view caption;
};
inline constexpr std::array<NoiseBandButton, 4> kNoiseBands{{
    {1, "10 kHz"}, {2, "5 kHz"}, {4, "2.5 kHz"}, {8, "1.3 kHz"}}};
// Index in kNoiseBands of a code; unknown codes give the 1.3 kHz button.
int noiseBandIndex(int code);

// Fading speed buttons with their QSB_SPEED codes (period in characters at
// 12 wpm is twice the code).
struct FadingSpeedButton {
    int code;
    std::string_view caption;
};
inline constexpr std::array<FadingSpeedButton, 3> kFadingSpeeds{{{2, "Fast"}, {6, "Medium"}, {10, "Slow"}}};
// Unknown codes give Medium.
int fadingSpeedIndex(int code);

// The noise and fading sliders both run 0..kImpairmentSliderMax (the
// settings reader knows the range: impairmentSliderFromSetting).
inline constexpr int kDefaultNoiseSlider = 10;
inline constexpr int kDefaultFadingSlider = 10;

// Pitch slider: 0 at 1500 Hz .. 140 at 100 Hz, 10 Hz a step.
inline constexpr int kPitchSliderMax = 140;
inline constexpr int kDefaultPitchSlider = 70;
inline constexpr int kHighestPitchHz = 1500;
inline constexpr int kLowestPitchHz = 100;
constexpr int pitchHzForSlider(int position) { return kHighestPitchHz - 10 * position; }

// The drift window's three up-downs.
struct DriftLimits {
    int step = 10;    // dF, Hz per character, 0..50 by 5
    int fmax = 1300;  // F0..1500 by 10
    int fmin = 300;   // 100..F0 by 10
    bool operator==(const DriftLimits&) const = default;
};
inline constexpr int kMaxDriftStep = 50;
inline constexpr int kDriftStepIncrement = 5;
inline constexpr int kDriftLimitIncrement = 10;

// The limits with the base pitch `f0` between them: Fmax is raised to F0
// when below it, Fmin lowered to F0 when above it, and every value kept in
// its up-down's range.
DriftLimits driftLimitsAround(DriftLimits limits, int f0);
// DRIFT=step,fmax,fmin: each part that parses replaces the current one; the
// result is then brought into range around `f0`.
DriftLimits driftLimitsFromSetting(std::string_view value, DriftLimits current, int f0);

}  // namespace velumi
