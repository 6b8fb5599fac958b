#pragma once
// The quiz's answer time: 23 steps of the delay control, from 0.2 s to 9 s.
// Position 1 is the shortest; the settings file stores the step's label
// (key DELAY).

#include <optional>
#include <string_view>

namespace velumi {

struct QuizAnswerDelay {
    static constexpr int kMinPosition = 1;
    static constexpr int kMaxPosition = 23;
    static constexpr int kDefaultPosition = 17;  // 3 s

    // Milliseconds of the step; positions outside 1..23 are taken as the nearest end.
    static int milliseconds(int position);
    // "0.2" .. "9", as the read-only box shows it and the settings file keeps it.
    static std::string_view label(int position);
    // The step whose label is exactly `label`; empty when none is.
    static std::optional<int> positionForLabel(std::string_view label);
    static int clamp(int position);
};

}  // namespace velumi
