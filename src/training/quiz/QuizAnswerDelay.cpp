#include "training/quiz/QuizAnswerDelay.h"

#include <algorithm>

#include "settings/SettingsValues.h"

namespace velumi {

// The steps are the DELAY key's list of values, so the control and the
// settings file cannot disagree.

int QuizAnswerDelay::clamp(int position) { return std::clamp(position, kMinPosition, kMaxPosition); }

std::string_view QuizAnswerDelay::label(int position) {
    return quizDelayTexts()[static_cast<std::size_t>(clamp(position) - 1)];
}

int QuizAnswerDelay::milliseconds(int position) { return quizDelayFromSetting(label(position))->milliseconds; }

std::optional<int> QuizAnswerDelay::positionForLabel(std::string_view label) {
    const auto delay = quizDelayFromSetting(label);
    if (!delay) return std::nullopt;
    return delay->index;
}

}  // namespace velumi
