// The Random mode's generator, driven as the window and the playback engine
// drive it, with fixed seeds.

#include "training/random/RandomGroupGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "morse/Cp1252.h"
#include "training/random/PoolMenu.h"

namespace velumi {
namespace {

// Splits a memo text into its groups at any whitespace, so line ends separate groups just as
// spaces do, and runs of spaces give no empty groups.
std::vector<std::string> groupsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> groups;
    for (std::string g; in >> g;) groups.push_back(g);
    return groups;
}

// Counts the characters a series showed: everything except the spaces between groups and the line
// ends.
int nonSpaceCount(const std::string& s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return c != ' ' && c != '\n'; }));
}

// One generator with its pool, options, memo and seeded source.
struct Series {
    CharacterPool pool;
    RandomSeriesOptions options;
    // A fixed seed makes every run draw the same series, so the counts, shapes and statistics
    // checked below repeat exactly from run to run.
    SeededRandomSource random{20261212};
    // Built from references to the three members above, so it must stay declared after them, since
    // members are initialized in declaration order.
    RandomGroupGenerator generator{pool, options, random};
    // The text the series writes to; it is passed to each next() and generateQuickly() call.
    TextMemo memo;

    // What the engine sounded, character by character.
    std::string played;
    // One entry per played character, true where the generator marked that character as closing
    // its group.
    std::vector<bool> closedGroup;

    // Every series starts from the letters pool; a test that needs another pool selects it after
    // construction.
    Series() { pool.select(PoolSelection::Letters); }

    // Plays like the engine: each character is reported done at once until
    // the series completes; `stopAfter` characters done ends it with a Stop
    // while the next one sounds. Returns the characters generated.
    int play(int stopAfter = -1) {
        int generated = 0;
        auto g = generator.next(memo);
        while (g) {
            ++generated;
            played += static_cast<char>(g->character);
            closedGroup.push_back(g->closesGroup);
            // With the default of -1 the count only goes negative and never reaches zero, so the
            // series runs to completion; with stopAfter = 100 the 101st character is the one
            // stopped, and it still counts in the returned total.
            if (stopAfter == 0) {
                // A user Stop returns false from stop(), so no stop sound plays, and the character
                // then sounding reports Stopped instead of leading on.
                EXPECT_FALSE(generator.stop());
                EXPECT_EQ(generator.characterDone(), AfterCharacter::Stopped);
                return generated;
            }
            --stopAfter;
            const AfterCharacter after = generator.characterDone();
            if (after == AfterCharacter::SeriesComplete) {
                EXPECT_TRUE(generator.stop()) << "a completed series makes its stop sound";
                break;
            }
            // Any answer other than SeriesComplete must be NextCharacter before the next draw.
            EXPECT_EQ(after, AfterCharacter::NextCharacter);
            g = generator.next(memo);
        }
        return generated;
    }
};

// Puts three local characters into the pool's table at fixed slots, so the Local and All pools and
// chosen sets have characters beyond the plain ones to draw from.
void addLocalCharacters(CharacterPool& pool) {
    pool.set(45, 0xE9);  // é
    pool.set(46, 0xF1);  // ñ
    pool.set(47, 0xFC);  // ü
}

TEST(RandomGroupGenerator, CallsignGroupsHaveTheThreeShapes) {
    Series s;
    s.pool.select(PoolSelection::LettersFigures);
    s.options.content = GroupContent::Callsigns;
    // 50,000 characters make 10,000 groups of five.
    s.options.count = 50000;
    ASSERT_EQ(s.generator.generateQuickly(s.memo), 50000);
    const auto groups = groupsOf(s.memo.text());
    ASSERT_EQ(groups.size(), 10000u);
    // The three patterns differ in their first two characters (letter-letter, digit-letter,
    // letter-digit), so a group can match only one; a group matching none fails the assert below.
    const std::regex shapes[] = {std::regex("[A-Z]{2}[0-9][A-Z]{2}"), std::regex("[0-9][A-Z][0-9][A-Z]{2}"),
                                 std::regex("[A-Z][0-9][A-Z0-9][A-Z]{2}")};
    int seen[3] = {};
    for (const auto& g : groups) {
        int matched = 0;
        for (int k = 0; k < 3; ++k)
            if (std::regex_match(g, shapes[k])) ++seen[k], ++matched;
        ASSERT_EQ(matched, 1) << g;
    }
    for (int n : seen) EXPECT_GT(n, 500);  // every shape comes up, none is starved
}

TEST(RandomGroupGenerator, NonMixedGroupsKeepToTheClassOfTheirFirstCharacter) {
    Series s;
    addLocalCharacters(s.pool);
    s.pool.select(PoolSelection::All);
    s.options.content = GroupContent::NonMixed;
    // Lower case so the memo's letters compare against the lower-case class below; é, ñ and ü are
    // already lower case.
    s.options.lowercase = true;
    s.options.count = 50000;
    ASSERT_EQ(s.generator.generateQuickly(s.memo), 50000);

    const std::string figures = "0123456789", letters = "abcdefghijklmnopqrstuvwxyz";
    // The stops and the three local characters form a single class.
    const std::string stopsAndLocal = ".,?/+'-=\"\xE9\xF1\xFC";
    struct Class {
        const char* name;
        const std::string& members;
    } classes[] = {{"figures", figures}, {"letters", letters}, {"stops and local characters", stopsAndLocal}};
    std::map<std::string, int> groupsByClass;
    int slashGroups = 0;
    for (const auto& g : groupsOf(s.memo.text())) {
        for (const auto& k : classes) {
            // The class is picked by the group's first character; every other character of the
            // group must then belong to that same class.
            if (k.members.find(g[0]) == std::string::npos) continue;
            ++groupsByClass[k.name];
            for (char c : g) ASSERT_NE(k.members.find(c), std::string::npos) << k.name << ": " << g;
        }
        slashGroups += g[0] == '/';
    }
    // Each of the three classes must open some group.
    EXPECT_EQ(groupsByClass.size(), 3u);
    // Groups opening with a slash are counted apart, and more than 100 of them must appear.
    EXPECT_GT(slashGroups, 100);
}

TEST(RandomGroupGenerator, LeadingVGroupCountsInTheSeries) {
    // Checked once with a fixed length of 5 and once with the random length setting.
    for (int length : {5, RandomSeriesOptions::kRandomGroupLength}) {
        SCOPED_TRACE(length);
        Series s;
        s.options.leadingV = true;
        s.options.groupLength = length;
        // The default count gives 250 characters, the five Vs among them.
        ASSERT_EQ(s.play(), 250);
        const auto groups = groupsOf(s.memo.text());
        ASSERT_FALSE(groups.empty());
        EXPECT_EQ(groups[0], "VVVVV");
        // The engine gets the Vs in lower case while the memo shows them in capitals.
        EXPECT_EQ(s.played.substr(0, 5), "vvvvv");
        EXPECT_EQ(nonSpaceCount(s.memo.text()), 250);
        if (length == 5) {
            EXPECT_EQ(groups.size(), 50u);  // VVVVV and 49 random groups
            for (const auto& g : groups) EXPECT_EQ(g.size(), 5u) << g;
            // With groups of five, each fifth character (index 4, 9, 14 and so on) closes its
            // group, the V group included.
            for (size_t i = 0; i < s.closedGroup.size(); ++i) EXPECT_EQ(s.closedGroup[i], i % 5 == 4) << i;
        } else {
            // With random length, each group has from 2 to 8 characters.
            for (const auto& g : groups) EXPECT_TRUE(g.size() >= 2 && g.size() <= 8) << g;
        }
    }
}

TEST(RandomGroupGenerator, VocabularyWordsAreSpelledToTheirEnd) {
    struct Case {
        int count;
        bool leadingV;
        std::vector<std::string> words;
        std::string expectedPlayed;
    } cases[] = {
        {5, false, {"telegraph"}, "telegraph"},                  // raised to the word's 9 letters
        {10, true, {"telegraph"}, "VVVVV telegraph"},            // the Vs count, the space does not
        {15, false, {"cq de"}, "cq de cq de cq de cq de"},        // phrases: letters counted, word gaps played
        {4, false, {"rig"}, "rig rig"},  // the 4th letter needs a second word, and it is finished
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedPlayed);
        Series s;
        std::string text;
        // Each word or phrase goes on a line of its own, the form Vocabulary::fromText reads.
        for (const auto& w : c.words) text += w + "\n";
        const Vocabulary vocabulary = Vocabulary::fromText(text);
        // The vocabulary is passed by address, so it must outlive the series played below.
        s.generator.setVocabulary(&vocabulary);
        s.options.vocabulary = true;
        s.options.count = c.count;
        s.options.leadingV = c.leadingV;
        s.play();
        EXPECT_EQ(s.played, c.expectedPlayed);
        // Memo and played text are compared after lowering both, so only the letters and gaps must
        // agree.
        EXPECT_EQ(cp1252Lowered(s.memo.text()), cp1252Lowered(c.expectedPlayed));
        // Vocabulary characters never close a group; the gaps between words are played as spaces
        // instead.
        EXPECT_TRUE(std::none_of(s.closedGroup.begin(), s.closedGroup.end(), [](bool b) { return b; }));
    }
}

TEST(RandomGroupGenerator, StopThenLeftPressContinuesRightPressStartsAfresh) {
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left press" : "right press");
        Series s;
        ASSERT_EQ(s.play(100), 101);  // 100 sounded, the 101st stopped while sounding
        // leftPress continues the stopped series, while rightPressNewSeries drops it and begins a
        // new series with the full count.
        if (left)
            s.generator.leftPress();
        else
            s.generator.rightPressNewSeries();
        const int more = s.play();
        if (left) {
            // 101 already counted plus 149 reaches the count of 250, so the stopped character
            // counts as shown.
            EXPECT_EQ(more, 149);
            // Same line, and the groups go on in the same place: 50 groups of 5.
            ASSERT_EQ(s.memo.lines().size(), 1u);
            const auto groups = groupsOf(s.memo.text());
            EXPECT_EQ(groups.size(), 50u);
            for (const auto& g : groups) EXPECT_EQ(g.size(), 5u) << g;
        } else {
            // A new series draws its full 250 characters and writes them on a second line.
            EXPECT_EQ(more, 250);
            const auto lines = s.memo.lines();
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(nonSpaceCount(lines[1]), 250);
        }
    }
}

TEST(RandomGroupGenerator, ReplayTextComesFromTheSelectionOrTheLastLine) {
    struct Case {
        const char* memo;
        const char* selection;
        const char* expected;
    } cases[] = {
        {"ABCDE FGHIJ \nKLMNO PQ ", "", "KLMNO PQ"},
        {"ABCDE FGHIJ \nKLMNO PQ \n", "", ""},  // the last line is empty
        {"ABCDE FGHIJ \nKLMNO PQ ", "FGHIJ \nKLM", "FGHIJ  KLM"},
        {"ABCDE     FGHIJ", "", "FGHIJ"},  // a run of five spaces cuts like a line end
        {"", "", ""},
        {"\n\n  \n", "", ""},
    };
    // replayTextFromMemo takes the selection if there is one, else the memo's last line; line ends
    // inside a selection become spaces, and the result loses its trailing spaces.
    for (const auto& c : cases) EXPECT_EQ(replayTextFromMemo(c.memo, c.selection), c.expected) << c.memo;
}

TEST(RandomGroupGenerator, ReplayPlaysTheLastLineAndResumesAfterAStop) {
    Series s;
    // Ten characters make two groups.
    s.options.count = 10;
    s.play();
    const std::string firstLine = s.memo.lines().back();
    const std::string text = replayTextFromMemo(s.memo.text(), "");
    ASSERT_EQ(text.size(), 11u) << text;  // two groups of five and the space between

    s.played.clear();
    s.closedGroup.clear();
    // Once started, the replay feeds the following next() calls from the text instead of the pool.
    ASSERT_TRUE(s.generator.startReplay(text));
    s.play(3);  // stopped on the fifth character
    // With stopAfter 3, three characters finish and the fourth is stopped while sounding, so the
    // first four were played.
    EXPECT_EQ(s.played, text.substr(0, 4));
    // The stop leaves the replay marked for resuming, which the left press below relies on.
    EXPECT_TRUE(s.generator.state().replayResume);
    s.generator.leftPress();
    s.play();
    EXPECT_EQ(s.played, text);  // on from the character after the stopped one
    EXPECT_TRUE(std::none_of(s.closedGroup.begin(), s.closedGroup.end(), [](bool b) { return b; }));
    // The replay begins a line of its own; the resumed part goes on on it.
    const auto lines = s.memo.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], firstLine);
    EXPECT_EQ(lines[1], text);

    // An empty text starts no replay.
    EXPECT_FALSE(s.generator.startReplay(""));
}

TEST(RandomGroupGenerator, QuickSeriesFillsTheMemoAtOnce) {
    Series s;
    s.options.leadingV = true;
    // A character is put in the memo before quick generation; the checks below find it gone, so
    // each quick series replaces the memo's text.
    s.memo.append('X');
    // A second round shows that another quick series also replaces the first rather than adding to
    // it.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(s.generator.generateQuickly(s.memo), 250);
        EXPECT_EQ(nonSpaceCount(s.memo.text()), 250);
        EXPECT_EQ(s.memo.lines().size(), 1u);
        EXPECT_EQ(s.memo.text().substr(0, 6), "VVVVV ");
        // Quick generation leaves neither flag set once it returns.
        EXPECT_FALSE(s.generator.state().randomRunning);
        EXPECT_FALSE(s.generator.state().silentGeneration);
    }
}

TEST(RandomGroupGenerator, NothingToDrawLeavesTheGeneratorIdle) {
    struct Case {
        const char* name;
        PoolSelection selection;
        bool vocabularyTicked;
    } cases[] = {
        {"local pool without local characters", PoolSelection::Local, false},
        {"vocabulary without a file", PoolSelection::Letters, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Series s;
        s.pool.select(c.selection);
        s.options.vocabulary = c.vocabularyTicked;
        // With nothing to draw, next() returns nothing, no series starts, quick generation reports
        // no characters and the memo stays empty.
        EXPECT_FALSE(s.generator.next(s.memo));
        EXPECT_FALSE(s.generator.state().randomRunning);
        EXPECT_FALSE(s.generator.generateQuickly(s.memo));
        EXPECT_TRUE(s.memo.text().empty());
    }
}

TEST(RandomGroupGenerator, ChosenSetKeepsWhatCanBePlayed) {
    CharacterPool pool;
    addLocalCharacters(pool);
    // Upper case is folded to lower, so "aA" gives two a's, and eight characters remain in all.
    EXPECT_EQ(pool.setChosenCharacters("aAb1\xE9\xC0!x y~"), 8);  // À, space and ~ dropped
    EXPECT_EQ(pool.selection(), PoolSelection::Chosen);
    // The chosen set sits from slot 72 of the pool's table, with one slot per kept character.
    EXPECT_EQ(pool.poolStart(), 72);
    EXPECT_EQ(pool.poolCount(), 8);
    std::string chosen;
    for (int i = 0; i < pool.poolCount(); ++i) chosen += static_cast<char>(pool.at(72 + i));
    EXPECT_EQ(chosen, "aab1\xE9!xy");
    // A hundred characters are cut to 70.
    EXPECT_EQ(pool.setChosenCharacters(std::string(100, 'e')), 70);
    // A choice with nothing playable empties the pool.
    EXPECT_EQ(pool.setChosenCharacters("~"), 0);
    EXPECT_EQ(pool.poolCount(), 0);
}

// Chi-square of the characters of a 100,000-character series against the
// pool's share of each character; the critical values are those of p = 0.001.
TEST(RandomGroupGenerator, DrawsAreUniformOverEachPool) {
    struct Case {
        const char* name;
        PoolSelection selection;
        const char* chosen;
    } cases[] = {
        {"letters", PoolSelection::Letters, nullptr},
        {"figures", PoolSelection::Figures, nullptr},
        {"stops", PoolSelection::Stops, nullptr},
        {"local", PoolSelection::Local, nullptr},
        {"letters and figures", PoolSelection::LettersFigures, nullptr},
        {"all", PoolSelection::All, nullptr},
        {"chosen, a twice", PoolSelection::Chosen, "aab1"},
    };
    // Keyed by degrees of freedom: 26 letters give 25, 10 figures give 9, 9 stops give 8, 3 local
    // characters give 2, 36 letters and figures give 35, all 48 give 47, and "aab1" has three
    // distinct characters and so 2.
    const std::map<int, double> critical = {{2, 13.816}, {8, 26.124},  {9, 27.877},
                                            {25, 52.620}, {35, 66.619}, {47, 82.720}};
    constexpr int kDraws = 100000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Series s;
        addLocalCharacters(s.pool);
        if (c.chosen)
            s.pool.setChosenCharacters(c.chosen);
        else
            s.pool.select(c.selection);
        std::map<unsigned char, double> share;
        // A character listed twice gets twice the share: for "aab1", a expects 0.5 while b and 1
        // expect 0.25 each.
        for (int i = 0; i < s.pool.poolCount(); ++i) share[s.pool.at(s.pool.poolStart() + i)] += 1.0 / s.pool.poolCount();
        s.options.lowercase = true;
        s.options.count = kDraws;
        ASSERT_EQ(s.generator.generateQuickly(s.memo), kDraws);

        std::map<unsigned char, int> seen;
        for (char ch : s.memo.text())
            if (ch != ' ') ++seen[static_cast<unsigned char>(ch)];
        double chiSquare = 0;
        for (const auto& [character, p] : share) {
            const double expected = p * kDraws;
            const double d = seen[character] - expected;
            // Pearson's statistic sums the squared difference over the expectation; a share of
            // 0.25 expects 25,000 of the 100,000 draws.
            chiSquare += d * d / expected;
        }
        // The loop above inserts a zero for any pool character never drawn, so a larger map can
        // only come from a character outside the pool.
        EXPECT_EQ(seen.size(), share.size()) << "a character outside the pool";
        const int freedom = static_cast<int>(share.size()) - 1;
        ASSERT_TRUE(critical.count(freedom)) << freedom;
        EXPECT_LT(chiSquare, critical.at(freedom));
    }
}

TEST(RandomGroupGenerator, PoolMenuNamesAndSettingsValues) {
    std::set<int> values;
    std::set<std::string_view> keys;
    for (const auto& item : kPoolMenuItems) {
        // Each item is found again both from its settings value and from its selection.
        EXPECT_EQ(poolMenuItemForSetting(item.settingsValue), &item);
        EXPECT_EQ(poolMenuItem(item.selection), &item);
        values.insert(item.settingsValue);
        keys.insert(item.key);
    }
    // Settings values and keys are each unique across the table.
    EXPECT_EQ(values.size(), kPoolMenuItems.size());
    EXPECT_EQ(keys.size(), kPoolMenuItems.size());
    // The vocabulary item's settings value belongs to no pool item.
    EXPECT_EQ(poolMenuItemForSetting(kVocabularyMenuItem.settingsValue), nullptr);
    // The shown name begins with a space.
    EXPECT_EQ(shownPoolName(poolMenuItem(PoolSelection::LettersFigures)->caption), " Letters + Figures");
    EXPECT_EQ(shownPoolName(kVocabularyMenuItem.caption), " Vocabulary");
}

TEST(RandomGroupGenerator, StatusLineCountsWhatIsLeft) {
    Series s;
    s.options.count = 250;
    s.play(150);  // 151 shown, stopped on the 151st
    // 250 minus the 151 characters shown leaves 99, with the stopped character counted as shown.
    ASSERT_EQ(s.generator.charactersRemainingShown(), 99);
}

}  // namespace
}  // namespace velumi
