#include "training/quiz/QuizCharacterBag.h"

#include <algorithm>

namespace velumi {

void QuizCharacterBag::fill(const CharacterPool& pool) {
    full_.clear();
    for (int i = 0; i < pool.poolCount(); ++i) full_.push_back(pool.at(pool.poolStart() + i));
    bag_ = full_;
}

unsigned char QuizCharacterBag::draw(bool equalOccurrence, RandomSource& random, const CharacterPool& pool) {
    if (!equalOccurrence) {
        if (full_.empty()) return 0;
        return full_[static_cast<std::size_t>(random.below(static_cast<int>(full_.size())))];
    }
    if (bag_.empty()) fill(pool);
    if (bag_.empty()) return 0;
    const auto i = static_cast<std::size_t>(random.below(count()));
    const unsigned char c = bag_[i];
    bag_.erase(bag_.begin() + static_cast<std::ptrdiff_t>(i));
    // An empty slot among those left (a selection holding an unused local
    // slot) would be drawn as "nothing": start a fresh cycle instead.
    if (bag_.empty() || std::find(bag_.begin(), bag_.end(), 0) != bag_.end()) fill(pool);
    return c;
}

}  // namespace velumi
