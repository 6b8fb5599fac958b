#pragma once
// The quiz's per-character report: how often each character was asked and
// answered wrongly, its success rate, and what was typed instead of it.
//
// Rows are kept in the order the characters were first asked, like the report
// window's grid, until one of the three sorts reorders them. Characters are
// Windows-1252 bytes, lower case as the answer box holds them. Qt-free.

#include <optional>
#include <string>
#include <vector>

namespace velumi {

// One wrong answer given for a character, and how often: `typed` is the
// character typed instead, or empty when the answer time ran out with nothing
// typed.
struct QuizConfusion {
    std::optional<unsigned char> typed;
    int count = 0;
};

struct QuizCharacterRow {
    unsigned char character = 0;
    int played = 0;
    int errors = 0;
    // In the order first seen; confusionsByFrequency() gives them sorted.
    std::vector<QuizConfusion> confusions;

    // Nearest whole number to 100 - errors / played * 100, a half going to the
    // even number (1 error in 8 gives 88, 3 in 8 give 62); 0 when never played.
    int successPercent() const;
    // Most frequent first; equal counts in the alphabetical order of the
    // report (letters, figures, then the others), "no answer" last.
    std::vector<QuizConfusion> confusionsByFrequency() const;
};

// The A..Z order of the report: a..z first, then 0..9, then every other
// character by its code. Returns a key that sorts that way.
int alphabeticalRank(unsigned char c);

class QuizStatistics {
public:
    // One evaluated answer. `typed` is what the answer box held (empty when
    // nothing was typed); a wrong answer adds to the character's confusions.
    void record(unsigned char expected, std::optional<unsigned char> typed, bool correct);
    void clear() { rows_.clear(); }

    bool empty() const { return rows_.empty(); }
    const std::vector<QuizCharacterRow>& rows() const { return rows_; }
    const QuizCharacterRow* find(unsigned char c) const;

    // The report window's three sorts. The success sorts are stable: rows of
    // equal success keep the order they had (after the A..Z sort the window
    // applies on showing, that is alphabetical).
    void sortAlphabetical();
    void sortBySuccessAscending();
    void sortBySuccessDescending();

private:
    std::vector<QuizCharacterRow> rows_;
};

}  // namespace velumi
