/*
 * Keeps one row per asked character in the order first asked, found by linear search, with counts
 * of plays and errors and a list of what was typed instead. The three sorts reorder the rows in
 * place. Because they are stable, rows with equal keys keep their previous order, so a success
 * sort applied after the alphabetical one leaves ties alphabetical.
 */
#include "training/quiz/QuizStatistics.h"

#include <algorithm>

#include "common/Rounding.h"

namespace velumi {

int QuizCharacterRow::successPercent() const {
    // Never played gives 0, which also keeps the division from being by zero.
    if (played <= 0) return 0;
    // Correct answers over plays. For example, 2 errors in 3 plays gives 100 / 3 = 33.33, rounded
    // to 33.
    return static_cast<int>(roundHalfEven(static_cast<std::int64_t>(played - errors) * 100, played));
}

// Letters rank 0..25, digits 26..35, and any other byte 36 plus its code: 'z' is 25, '0' is 26 and
// '!' (33) is 69. Upper-case letters fall in the last group. The highest rank, 36 + 255 = 291,
// stays below the 1000 used for "no answer".
int alphabeticalRank(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= '0' && c <= '9') return 26 + (c - '0');
    return 36 + c;
}

std::vector<QuizConfusion> QuizCharacterRow::confusionsByFrequency() const {
    std::vector<QuizConfusion> sorted = confusions;
    const auto rank = [](const QuizConfusion& c) { return c.typed ? alphabeticalRank(*c.typed) : 1000; };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QuizConfusion& a, const QuizConfusion& b) {
        // Higher counts first; only equal counts fall back to the rank.
        if (a.count != b.count) return a.count > b.count;
        return rank(a) < rank(b);
    });
    return sorted;
}

void QuizStatistics::record(unsigned char expected, std::optional<unsigned char> typed, bool correct) {
    // Linear search over rows_, in first-asked order.
    auto row = std::find_if(rows_.begin(), rows_.end(), [&](const QuizCharacterRow& r) { return r.character == expected; });
    if (row == rows_.end()) {
        // A new character gets a row at the end, so the order is that of the first question.
        rows_.push_back(QuizCharacterRow{expected, 0, 0, {}});
        row = rows_.end() - 1;
    }
    row->played += 1;
    // A correct answer only adds to played.
    if (correct) return;
    row->errors += 1;
    auto confusion = std::find_if(row->confusions.begin(), row->confusions.end(),
                                  [&](const QuizConfusion& c) { return c.typed == typed; });
    if (confusion == row->confusions.end())
        row->confusions.push_back(QuizConfusion{typed, 1});
    else
        confusion->count += 1;
}

const QuizCharacterRow* QuizStatistics::find(unsigned char c) const {
    auto row = std::find_if(rows_.begin(), rows_.end(), [&](const QuizCharacterRow& r) { return r.character == c; });
    // The pointer points into rows_, so the next record() that adds a row, or any sort, can
    // invalidate it or change what it points to.
    return row == rows_.end() ? nullptr : &*row;
}

void QuizStatistics::sortAlphabetical() {
    std::stable_sort(rows_.begin(), rows_.end(), [](const QuizCharacterRow& a, const QuizCharacterRow& b) {
        return alphabeticalRank(a.character) < alphabeticalRank(b.character);
    });
}

void QuizStatistics::sortBySuccessAscending() {
    std::stable_sort(rows_.begin(), rows_.end(), [](const QuizCharacterRow& a, const QuizCharacterRow& b) {
        // Ties keep their current order because the sort is stable.
        return a.successPercent() < b.successPercent();
    });
}

void QuizStatistics::sortBySuccessDescending() {
    std::stable_sort(rows_.begin(), rows_.end(), [](const QuizCharacterRow& a, const QuizCharacterRow& b) {
        return a.successPercent() > b.successPercent();
    });
}

}  // namespace velumi
