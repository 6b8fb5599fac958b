/*
 * Maps the 1-based position of the quiz answer delay control to its label and its delay in
 * milliseconds, and maps a stored label back to a position. A position is first pulled into
 * kMinPosition..kMaxPosition, then position p reads kSteps[p - 1].
 */
#include "training/QuizAnswerDelay.h"

#include <algorithm>
#include <array>

namespace velumi {
namespace {

struct Step {
    std::string_view label;
    int ms;
};

constexpr std::array<Step, 23> kSteps{{
    {"0.2", 200},  {"0.3", 300},  {"0.4", 400},  {"0.5", 500},  {"0.6", 600},  {"0.7", 700},
    {"0.8", 800},  {"0.9", 900},  {"1", 1000},   {"1.25", 1250}, {"1.5", 1500}, {"1.75", 1750},
    {"2", 2000},   {"2.25", 2250}, {"2.5", 2500}, {"2.75", 2750}, {"3", 3000},   {"4", 4000},
    {"5", 5000},   {"6", 6000},   {"7", 7000},   {"8", 8000},   {"9", 9000},
}};

}  // namespace

int QuizAnswerDelay::clamp(int position) { return std::clamp(position, kMinPosition, kMaxPosition); }

int QuizAnswerDelay::milliseconds(int position) { return kSteps[static_cast<std::size_t>(clamp(position) - 1)].ms; }

std::string_view QuizAnswerDelay::label(int position) {
    return kSteps[static_cast<std::size_t>(clamp(position) - 1)].label;
}

// The match is exact and the result is 1-based: "1" gives 9, and "1.0" gives std::nullopt.
std::optional<int> QuizAnswerDelay::positionForLabel(std::string_view label) {
    for (std::size_t i = 0; i < kSteps.size(); ++i)
        if (kSteps[i].label == label) return static_cast<int>(i) + 1;
    return std::nullopt;
}

}  // namespace velumi
