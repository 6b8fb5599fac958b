// The quiz report: rows, sorts, confusions, the file's text and saving it.

#include "training/quiz/QuizReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "training/quiz/QuizSession.h"

namespace velumi {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Joins each row's character in the current row order, so a sort can be checked by comparing one
// string.
std::string characters(const QuizStatistics& s) {
    std::string out;
    for (const auto& row : s.rows()) out.push_back(static_cast<char>(row.character));
    return out;
}

// Rows built from (character, played, errors).
QuizStatistics statisticsOf(const std::vector<std::tuple<char, int, int>>& rows) {
    // Each tuple adds `played` records with nothing typed; the first `errors` of them are wrong.
    // For example ('b', 2, 1) records one miss, then one right answer, which is 50%.
    QuizStatistics s;
    for (const auto& [c, played, errors] : rows)
        for (int i = 0; i < played; ++i) s.record(static_cast<unsigned char>(c), std::nullopt, i >= errors);
    return s;
}

// Each case has the exact half that shows the rounding. 7/8 is 87.5 and gives 88, 5/8 is 62.5 and
// gives 62, 199/200 is 99.5 and gives 100, and 39/40 is 97.5 and gives 98: a half goes to the even
// neighbour. 2/3 gives 67 and 5/6 gives 83.
TEST(QuizStatistics, SuccessRoundsHalvesToEven) {
    struct Case {
        int played, errors, success;
    };
    for (const Case& c : {Case{8, 1, 88}, Case{8, 3, 62}, Case{8, 0, 100}, Case{3, 3, 0}, Case{3, 1, 67}, Case{6, 1, 83},
                          Case{200, 1, 100}, Case{40, 1, 98}}) {
        // Aggregate order is character, played, errors; the last member is left empty.
        QuizCharacterRow row{'a', c.played, c.errors, {}};
        EXPECT_EQ(row.successPercent(), c.success) << c.errors << " in " << c.played;
    }
}

// A row is created the first time its character is recorded, and a later record of the same
// character updates that row. So '5', recorded twice, stays in second place.
TEST(QuizStatistics, RowsInTheOrderFirstAsked) {
    QuizStatistics s;
    s.record('?', '?', true);
    s.record('5', '5', true);
    s.record('e', 'i', false);
    s.record('5', std::nullopt, false);
    EXPECT_EQ(characters(s), "?5e");
    EXPECT_EQ(s.find('5')->played, 2);
    EXPECT_EQ(s.find('5')->errors, 1);
}

// One parameter set: the rows to build and the expected character string after each of the three
// sorts.
struct SortCase {
    const char* name;
    std::vector<std::tuple<char, int, int>> rows;  // in the order first asked
    std::string alphabetical, ascending, descending;
};

class QuizReportSorts : public ::testing::TestWithParam<SortCase> {};

// Alphabetical is applied again at the end to show that it does not depend on the order the rows
// had before.
TEST_P(QuizReportSorts, ThreeOrders) {
    const SortCase& c = GetParam();
    QuizStatistics s = statisticsOf(c.rows);
    s.sortAlphabetical();
    EXPECT_EQ(characters(s), c.alphabetical);
    // The window sorts A..Z when it opens; the success sorts then keep ties in that order.
    s.sortBySuccessAscending();
    EXPECT_EQ(characters(s), c.ascending);
    s.sortBySuccessDescending();
    EXPECT_EQ(characters(s), c.descending);
    s.sortAlphabetical();
    EXPECT_EQ(characters(s), c.alphabetical);
}

// Alphabetical puts letters first, then figures, then other signs by code (",", ".", "="). Ties
// keep their alphabetical order in both success sorts rather than being reversed. That is why
// descending gives "cab" (c 100, then a and b, each 50) and why the all-tied case never moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuizReportSorts,
    ::testing::Values(
        SortCase{"LettersFiguresOthers", {{'?', 1, 0}, {'5', 1, 0}, {'e', 1, 0}}, "e5?", "e5?", "e5?"},
        SortCase{"TiesAscendingAndDescending",
                 {{'b', 2, 1}, {'c', 1, 0}, {'a', 2, 1}},  // 50, 100, 50
                 "abc",
                 "abc",
                 "cab"},
        SortCase{"AllTied", {{'z', 4, 1}, {'0', 4, 1}, {'m', 4, 1}, {'/', 4, 1}}, "mz0/", "mz0/", "mz0/"},
        SortCase{"DistinctValues",
                 {{'k', 8, 3}, {'r', 8, 1}, {'s', 8, 0}, {'h', 8, 8}},  // 62, 88, 100, 0
                 "hkrs",
                 "hkrs",
                 "srkh"},
        SortCase{"OthersByCode", {{'=', 1, 0}, {',', 1, 0}, {'9', 1, 0}, {'.', 1, 0}, {'0', 1, 0}}, "09,.=", "09,.=",
                 "09,.="}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// A scripted quiz on a one-character pool: every answer is typed 300 ms
// after the character ended.
struct ScriptHost final : QuizHost {
    // Nothing is played; the script reports the character heard itself.
    void playQuizCharacter(unsigned char) override {}
    int speedWpm() const override { return 20; }
    // Speed changes are dropped, so adaptation cannot affect the script.
    void setSpeedWpm(int) override {}
};

// Plays one question per answer character; '_' stands for no key. The pool has one character, so
// the asked character is always the same.
QuizStatistics runScript(std::string_view pool, const std::string& answers) {
    CharacterPool characterPool;
    characterPool.setChosenCharacters(pool);
    SeededRandomSource random(1);
    ScriptHost host;
    QuizSession session(characterPool, random, host);
    QuizTime now{};
    // Large enough that the script never reaches the end of the quiz.
    session.setQuestionCount(1000);
    session.play(now);
    for (char a : answers) {
        // 400 ms of sound, then the character is reported heard; the key follows 300 ms after
        // that.
        now += 400ms;
        session.characterHeard(now);
        now += 300ms;
        if (a != '_') session.keyTyped(static_cast<unsigned char>(a), now);
        // Jumps straight to the deadline the session asked for; firing the timer there evaluates
        // the answer and asks the next character.
        now = *session.nextDeadline();
        session.timerExpired(now);
    }
    return session.statistics();
}

// The line names the asked character in upper case, then each typed character with its count, the
// most frequent first. So "5ss" still lists S before 5. A missing key shows as "(no answer)", and
// right answers add nothing.
TEST(QuizReport, ConfusionPairs) {
    struct Case {
        std::string answers;
        std::string line;
    };
    for (const Case& c : {Case{"hshs5", "H → S 2, 5 1"}, Case{"5ss", "H → S 2, 5 1"}, Case{"hhh", ""},
                          Case{"e_t_", "H → (no answer) 2, E 1, T 1"}, Case{"S", "H → S 1"}}) {
        const QuizStatistics s = runScript("h", c.answers);
        ASSERT_NE(s.find('h'), nullptr);
        EXPECT_EQ(quizConfusionLine(*s.find('h')), c.line) << c.answers;
    }
    // The same counts as a list, ordered by count from highest to lowest.
    const QuizStatistics s = runScript("h", "hshs5");
    const auto byFrequency = s.find('h')->confusionsByFrequency();
    ASSERT_EQ(byFrequency.size(), 2u);
    EXPECT_EQ(byFrequency[0].typed, 's');
    EXPECT_EQ(byFrequency[0].count, 2);
    EXPECT_EQ(byFrequency[1].typed, '5');
    EXPECT_EQ(byFrequency[1].count, 1);
}

TEST(QuizReport, CodeCellAndSpeedText) {
    // A dash is drawn as an underscore, with the spacing shown.
    EXPECT_EQ(quizReportCodeCell(".-"), " .  _  ");
    EXPECT_EQ(quizAnswerSpeedText(12.4), "You answer at a speed of about 12.4 wpm");
    // 2.25 gives 2.2, so a tie goes to the even digit rather than up.
    EXPECT_EQ(quizAnswerSpeedText(2.25), "You answer at a speed of about 2.2 wpm");
    EXPECT_EQ(quizAnswerSpeedText(0.0), "You answer at a speed of about 0.0 wpm");

    // The flag selects the equal-occurrence note, and the speed line appears only when a speed is
    // given.
    const QuizReportHeading running = quizReportHeading("Koch 12", true, std::nullopt);
    EXPECT_EQ(running.lessonName, "Koch 12");
    EXPECT_EQ(running.equalOccurrence, "(Equal occurrence)");
    EXPECT_EQ(running.answerSpeed, "");
    const QuizReportHeading stopped = quizReportHeading("Letters", false, 12.44);
    EXPECT_EQ(stopped.equalOccurrence, "");
    EXPECT_EQ(stopped.answerSpeed, "You answer at a speed of about 12.4 wpm");
}

// Binary mode keeps "\r\n" unchanged, so files compare byte for byte.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The rows are sorted alphabetically first, as the window does, because the text follows the row
// order.
TEST(QuizReport, SmallRunMatchesTheGoldenFile) {
    // p asked three times (one miss), 5 and ? once each, ? missed with nothing typed.
    CharacterPool pool;
    QuizStatistics s;
    s.record('?', std::nullopt, false);
    s.record('p', 'p', true);
    s.record('5', '5', true);
    s.record('p', 'w', false);
    s.record('p', 'p', true);
    s.sortAlphabetical();
    // The stamp fields are year, month, day, hour and minute, as the file name test confirms.
    const std::string text = quizReportText(s, MorseTable(), QuizReportStamp{2024, 3, 7, 9, 5});
    const std::string golden = readFile(fs::path(VELUMI_QUIZ_FIXTURES) / "quiz_report_small.txt");
    EXPECT_EQ(text, golden);
}

// No rows give no text at all, which the save then treats as nothing to write.
TEST(QuizReport, EmptyReportHasNoText) {
    EXPECT_EQ(quizReportText(QuizStatistics(), MorseTable(), QuizReportStamp{}), "");
}

class QuizReportSave : public ::testing::Test {
protected:
    // The folder is unique per process and test and does not exist when a test starts, so the save
    // has to create it.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("velumi-quiz-report-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
                  "Velumi";
        // Clears anything left by an earlier run with the same process id and test name.
        fs::remove_all(folder_.parent_path());
    }
    void TearDown() override { fs::remove_all(folder_.parent_path()); }

    // Sorted so the result does not depend on directory iteration order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path folder_;
    const QuizReportStamp stamp_{2024, 3, 7, 9, 5};
};

TEST_F(QuizReportSave, NamesCarryTheMinute) {
    // "QUIZ_" plus the minute as twelve digits; a number greater than one adds a "-n" suffix.
    EXPECT_EQ(quizReportFileName(stamp_), "QUIZ_202403070905.txt");
    EXPECT_EQ(quizReportFileName(stamp_, 3), "QUIZ_202403070905-3.txt");
    EXPECT_EQ(quizReportFileName(QuizReportStamp{2026, 12, 31, 23, 59}), "QUIZ_202612312359.txt");
}

TEST_F(QuizReportSave, ASecondSaveDoesNotOverwriteTheFirst) {
    const auto first = saveQuizReport(folder_, stamp_, "first\r\n");
    ASSERT_FALSE(first.error) << first.error.message();
    EXPECT_EQ(first.path, folder_ / "QUIZ_202403070905.txt");
    // The first free name after the plain one is "-2"; no "-1" is used.
    EXPECT_EQ(chooseQuizReportPath(folder_, stamp_), folder_ / "QUIZ_202403070905-2.txt");
    const auto second = saveQuizReport(folder_, stamp_, "second\r\n");
    ASSERT_FALSE(second.error) << second.error.message();
    EXPECT_EQ(second.path, folder_ / "QUIZ_202403070905-2.txt");
    // Later on the same day: its own name.
    const auto later = saveQuizReport(folder_, QuizReportStamp{2024, 3, 7, 9, 6}, "later\r\n");
    EXPECT_EQ(later.path, folder_ / "QUIZ_202403070906.txt");
    EXPECT_EQ(readFile(first.path), "first\r\n");
    EXPECT_EQ(readFile(second.path), "second\r\n");
    // '-' sorts before '.', so the "-2" name lists ahead of the plain one.
    EXPECT_EQ(names(), (std::vector<std::string>{"QUIZ_202403070905-2.txt", "QUIZ_202403070905.txt",
                                                 "QUIZ_202403070906.txt"}));
}

// An empty text reports neither an error nor a path and does not create the folder.
TEST_F(QuizReportSave, AnEmptyReportSavesNothing) {
    const auto saved = saveQuizReport(folder_, stamp_, quizReportText(QuizStatistics(), MorseTable(), stamp_));
    EXPECT_FALSE(saved.error);
    EXPECT_TRUE(saved.path.empty());
    EXPECT_FALSE(fs::exists(folder_));
}

// The first two names are already taken by a link to a file outside the folder and by a FIFO. The
// save must skip both, since writing through the link would change the outside file and opening a
// FIFO for writing blocks with no reader.
TEST_F(QuizReportSave, NeverWritesThroughALinkOrAFifo) {
    fs::create_directories(folder_);
    const fs::path elsewhere = folder_.parent_path() / "victim.txt";
    { std::ofstream(elsewhere) << "keep"; }
    fs::create_symlink(elsewhere, folder_ / "QUIZ_202403070905.txt");
    ASSERT_EQ(::mkfifo((folder_ / "QUIZ_202403070905-2.txt").c_str(), 0600), 0);
    const auto saved = saveQuizReport(folder_, stamp_, "report\r\n");
    ASSERT_FALSE(saved.error) << saved.error.message();
    EXPECT_EQ(saved.path, folder_ / "QUIZ_202403070905-3.txt");
    EXPECT_EQ(readFile(elsewhere), "keep");
    EXPECT_TRUE(fs::is_symlink(folder_ / "QUIZ_202403070905.txt"));
    EXPECT_TRUE(fs::is_fifo(folder_ / "QUIZ_202403070905-2.txt"));
    EXPECT_EQ(readFile(saved.path), "report\r\n");
}

TEST_F(QuizReportSave, FailureLeavesNoTemporaryFile) {
    // A regular file in place of the folder makes creating the folder fail.
    fs::create_directories(folder_.parent_path());
    { std::ofstream(folder_) << "a file where the folder should be"; }
    const auto saved = saveQuizReport(folder_, stamp_, "report\r\n");
    EXPECT_TRUE(saved.error);
    EXPECT_TRUE(saved.path.empty());

    fs::remove(folder_);
    fs::create_directories(folder_);
    // Read and search only, so creating a file inside should fail.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(folder_.c_str(), W_OK) != 0) {  // root may write anyway
        const auto refused = saveQuizReport(folder_, stamp_, "report\r\n");
        EXPECT_TRUE(refused.error);
    }
    // Write permission is restored so the listing and TearDown's removal work.
    fs::permissions(folder_, fs::perms::owner_all);
    // Neither failed save left a file of any kind in the folder.
    EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace velumi
