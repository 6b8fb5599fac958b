// The listening quiz driven as the panel drives it: scripted character-heard
// times, key presses with their own timestamps, and the deadlines the
// session asks for, on a test clock.

#include "training/quiz/QuizSession.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "training/quiz/QuizAnswerDelay.h"

namespace velumi {
namespace {

using namespace std::chrono_literals;

// Plays nothing; records what the session asked for.
struct RecordingHost final : QuizHost {
    // Every character the session asked to play, in order.
    std::string played;
    // Read and changed by the session when variable speed is on.
    int wpm = 20;
    // Each answer delay position the session reported, in order.
    std::vector<int> delayPositions;
    std::vector<QuizEvaluation> evaluations;
    std::vector<QuizStopSummary> stops;

    void playQuizCharacter(unsigned char c) override { played.push_back(static_cast<char>(c)); }
    int speedWpm() const override { return wpm; }
    void setSpeedWpm(int newWpm) override { wpm = newWpm; }
    void answerDelayChanged(int position) override { delayPositions.push_back(position); }
    void answerEvaluated(const QuizEvaluation& e) override { evaluations.push_back(e); }
    void quizStopped(const QuizStopSummary& s) override { stops.push_back(s); }
};

// One session with its pool, a seeded source and a test clock.
struct Quiz {
    CharacterPool pool;
    SeededRandomSource random{13};
    RecordingHost host;
    // Declared after pool, random and host, so those exist when the session is built from them.
    QuizSession session{pool, random, host};
    QuizTime now{};  // the test clock; only ever moves forward

    // Ten characters by default; the cycle tests rely on blocks of ten.
    explicit Quiz(std::string_view chosen = "abcdefghij") { pool.setChosenCharacters(chosen); }

    // A fatal assertion here only returns from this helper, but the failure still fails the test.
    void advanceTo(QuizTime t) {
        ASSERT_GE(t, now);
        now = t;
    }
    // Lets the caller's timer run until `t`, firing at each deadline on time.
    void runTimersUntil(QuizTime t) {
        // The deadline is read again after each firing because handling one can set the next. A
        // deadline equal to `t` fires too.
        while (session.nextDeadline() && *session.nextDeadline() <= t) {
            advanceTo(*session.nextDeadline());
            session.timerExpired(now);
        }
        advanceTo(t);
    }
    void start() { ASSERT_EQ(session.play(now), QuizStartResult::Started); }
    // The asked character sounds for 400 ms.
    void hear() {
        ASSERT_EQ(session.phase(), QuizPhase::Playing);
        advanceTo(now + 400ms);
        // False means the session did not accept the report.
        ASSERT_TRUE(session.characterHeard(now));
    }
    // Hears the character, types `key` (0: nothing) 150 ms later (within the
    // shortest answer time), lets the answer time run out.
    void answer(char key) {
        hear();
        if (key != 0) {
            // 150 ms is below the shortest answer time of 200 ms, so the key always lands before
            // the evaluation.
            advanceTo(now + 150ms);
            session.keyTyped(static_cast<unsigned char>(key), now);
        }
        ASSERT_TRUE(session.nextDeadline());
        runTimersUntil(*session.nextDeadline());
    }
    char expected() const { return static_cast<char>(session.expectedCharacter()); }
    void answerRight() { answer(expected()); }
    // Any key other than the asked one; 'z' is used unless it is the asked character.
    void answerWrong() { answer(expected() == 'z' ? 'y' : 'z'); }
};

TEST(QuizSession, EmptySelectionDoesNotStart) {
    Quiz quiz;
    // A selection that yields no characters.
    quiz.pool.setSelection(PoolSelection::Chosen, CharacterPool::kFirstChosenSlot, 0);
    EXPECT_EQ(quiz.session.play(quiz.now), QuizStartResult::NothingToPlay);
    EXPECT_EQ(quiz.session.phase(), QuizPhase::Idle);
    EXPECT_TRUE(quiz.host.played.empty());
}

// Answers: '+' right, '-' wrong.
struct AdaptCase {
    // '+' is a right answer and '-' a wrong one. The last two fields are the expected speed and
    // delay position after all answers.
    const char* name;
    bool variableSpeed;
    bool variableDelay;
    int startWpm;
    int startPosition;
    std::string answers;
    int wpm;
    int position;
};

class QuizAdaptation : public ::testing::TestWithParam<AdaptCase> {};

TEST_P(QuizAdaptation, SpeedAndDelayFollowTheAnswers) {
    const AdaptCase& c = GetParam();
    Quiz quiz;
    // Large enough that no case runs into the end of the quiz.
    quiz.session.setQuestionCount(1000);
    quiz.session.options().variableSpeed = c.variableSpeed;
    quiz.session.options().variableDelay = c.variableDelay;
    quiz.host.wpm = c.startWpm;
    quiz.session.setAnswerDelayPosition(c.startPosition);
    quiz.start();
    for (char a : c.answers) {
        if (a == '+')
            quiz.answerRight();
        else
            quiz.answerWrong();
    }
    EXPECT_EQ(quiz.host.wpm, c.wpm);
    EXPECT_EQ(quiz.session.answerDelayPosition(), c.position);
    // When the delay moved, the last position reported to the host must match the final one.
    if (!quiz.host.delayPositions.empty()) {
        EXPECT_EQ(quiz.host.delayPositions.back(), c.position);
    }
}

// Each wrong answer slows by one and a run of five right answers speeds up by one, with the speed
// kept between 5 and 50. A wrong answer starts the run again. With variable delay, the first and
// the sixth slowdown lengthen the delay by a step. Every fifth speed-up shortens it, even when the
// speed is already at 50. Positions 1 and 23 are the ends. Without variable speed neither speed
// nor delay moves.
INSTANTIATE_TEST_SUITE_P(
    Rules, QuizAdaptation,
    ::testing::Values(
        AdaptCase{"ThreeWrongSlowByThree", true, false, 20, 17, "---", 17, 17},
        AdaptCase{"FiveRightSpeedUpByOne", true, false, 20, 17, "+++++", 21, 17},
        AdaptCase{"FourRightKeepTheSpeed", true, false, 20, 17, "++++", 20, 17},
        AdaptCase{"AWrongAnswerRestartsTheRun", true, false, 20, 17, "++++-+++++", 20, 17},
        AdaptCase{"TenRightTwoSpeedUps", true, false, 20, 17, "++++++++++", 22, 17},
        AdaptCase{"NeverAbove50", true, false, 50, 17, "+++++", 50, 17},
        AdaptCase{"FromBelow50To50", true, false, 49, 17, "++++++++++", 50, 17},
        AdaptCase{"NeverBelow5", true, false, 6, 17, "---", 5, 17},
        AdaptCase{"WithoutVariableSpeedNothingMoves", false, true, 20, 17, "---+++++", 20, 17},
        AdaptCase{"FirstWrongLengthensTheDelay", true, true, 20, 17, "-", 19, 18},
        AdaptCase{"SixthWrongLengthensAgain", true, true, 20, 17, "------", 14, 19},
        AdaptCase{"FiveWrongOnlyOneStep", true, true, 20, 17, "-----", 15, 18},
        AdaptCase{"LongestDelayStays", true, true, 20, 23, "-", 19, 23},
        AdaptCase{"FifthSpeedUpShortens", true, true, 20, 17, std::string(25, '+'), 25, 16},
        AdaptCase{"FourthSpeedUpDoesNot", true, true, 20, 17, std::string(20, '+'), 24, 17},
        AdaptCase{"ShortestDelayStays", true, true, 20, 1, std::string(25, '+'), 25, 1},
        AdaptCase{"SpeedUpsAt50StillCountForTheDelay", true, true, 50, 17, std::string(25, '+'), 50, 16}),
    [](const ::testing::TestParamInfo<AdaptCase>& info) { return std::string(info.param.name); });

TEST(QuizSession, TheQuizStopStartsTheAdaptationCountersAgain) {
    // Four right answers, a stop of the given kind, then one more. Only the quiz Stop resets the
    // run, so only the general stop reaches five and speeds up to 21.
    for (const QuizStopKind kind : {QuizStopKind::QuizStop, QuizStopKind::GeneralStop}) {
        Quiz quiz;
        quiz.session.options().variableSpeed = true;
        quiz.start();
        for (int i = 0; i < 4; ++i) quiz.answerRight();
        quiz.session.stop(quiz.now, kind);
        quiz.start();
        quiz.answerRight();
        // After the quiz Stop the fifth right answer is only the first of a new run.
        EXPECT_EQ(quiz.host.wpm, kind == QuizStopKind::QuizStop ? 20 : 21);
    }
}

// Fifty questions over ten characters: each block of ten asked in a row must hold every character
// once.
TEST(QuizSession, EqualOccurrenceAsksEveryCharacterOncePerCycle) {
    Quiz quiz;
    quiz.session.options().equalOccurrence = true;
    quiz.session.setQuestionCount(50);
    quiz.start();
    for (int i = 0; i < 50; ++i) quiz.answerRight();
    ASSERT_EQ(quiz.host.played.size(), 50u);
    for (std::size_t cycle = 0; cycle < 5; ++cycle) {
        std::string block = quiz.host.played.substr(cycle * 10, 10);
        std::sort(block.begin(), block.end());
        EXPECT_EQ(block, "abcdefghij") << "cycle " << cycle;
    }
}

// A missed character that is asked again must not count as a draw of its cycle.
TEST(QuizSession, ARetriedCharacterDoesNotBreakTheCycle) {
    Quiz quiz;
    quiz.session.options().equalOccurrence = true;
    quiz.session.options().askWrongAgain = true;
    quiz.session.setQuestionCount(200);
    quiz.start();
    // Every third drawn character is missed once and asked again.
    std::string drawn;
    int n = 0;
    bool nextIsRetry = false;
    // The 30th draw is a miss, so its repeat is also played: 30 draws plus 10 repeats give 40
    // plays.
    while (drawn.size() < 30) {
        const bool retry = nextIsRetry;
        quiz.hear();
        // Repeats are kept out of the drawn list.
        if (!retry) drawn.push_back(quiz.expected());
        // Only new draws advance the count, and a repeat is always answered right, so every third
        // draw is missed exactly once.
        const bool miss = !retry && (++n % 3 == 0);
        nextIsRetry = miss;
        quiz.advanceTo(quiz.now + 100ms);
        // '9' is outside the pool, so it is always wrong.
        quiz.session.keyTyped(static_cast<unsigned char>(miss ? '9' : quiz.expected()), quiz.now);
        quiz.runTimersUntil(*quiz.session.nextDeadline());
    }
    EXPECT_EQ(quiz.host.played.size(), 40u);
    for (std::size_t cycle = 0; cycle < 3; ++cycle) {
        std::string block = drawn.substr(cycle * 10, 10);
        std::sort(block.begin(), block.end());
        EXPECT_EQ(block, "abcdefghij") << "cycle " << cycle;
    }
}

TEST(QuizSession, WithoutEqualOccurrenceTheSelectionStaysFull) {
    Quiz quiz("ab");
    quiz.session.setQuestionCount(1000);
    quiz.start();
    for (int i = 0; i < 200; ++i) quiz.answerRight();
    // Drawing without equal occurrence never removes characters from the bag.
    EXPECT_EQ(quiz.session.bag().count(), 2);
    const auto as = std::count(quiz.host.played.begin(), quiz.host.played.end(), 'a');
    // Wide bounds around 100 of 200, so the check only catches a draw that ignores one character.
    EXPECT_GT(as, 60);
    EXPECT_LT(as, 140);
}

TEST(QuizSession, AWrongAnswerWithAskAgainAsksTheSameCharacterNext) {
    Quiz quiz;
    quiz.session.options().askWrongAgain = true;
    quiz.start();
    const char first = quiz.expected();
    quiz.answerWrong();
    EXPECT_EQ(quiz.expected(), first);
    // The repeat counts as a second question.
    EXPECT_EQ(quiz.session.asked(), 2);
    quiz.answerRight();
    const auto* row = quiz.session.statistics().find(static_cast<unsigned char>(first));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->played, 2);
    EXPECT_EQ(row->errors, 1);
    // Right answers over questions asked: 1 of 2.
    EXPECT_EQ(quiz.session.markText(), "1/2 = 50%");
    // A right answer asks no repeat; without the option a miss asks none either.
    quiz.session.options().askWrongAgain = false;
    quiz.answerWrong();
    EXPECT_FALSE(quiz.session.pendingRetry());
}

TEST(QuizSession, NothingTypedIsWrong) {
    Quiz quiz;
    quiz.start();
    // Zero types nothing, so the evaluation is wrong and has no typed character.
    quiz.answer(0);
    ASSERT_EQ(quiz.host.evaluations.size(), 1u);
    EXPECT_FALSE(quiz.host.evaluations[0].correct);
    EXPECT_FALSE(quiz.host.evaluations[0].typed);
    EXPECT_EQ(quiz.session.face(), QuizFace::Wrong);
}

// When the evaluation comes and what it finds. Times in ms after the end of the character.
struct AnswerTimeCase {
    // Key times are in ms from the end of the sound. The expected answer is '\0' when none should
    // be kept.
    const char* name;
    bool shorten;
    std::vector<std::pair<int, char>> keys;  // time (negative: while sounding), key ('\b' erases)
    int evaluatedAtMs;
    char typed;
};

class QuizAnswerTime : public ::testing::TestWithParam<AnswerTimeCase> {};

TEST_P(QuizAnswerTime, EvaluationTimeAndAnswer) {
    const AnswerTimeCase& c = GetParam();
    Quiz quiz("k");
    quiz.session.options().shortenDelay = c.shorten;
    // Position 17 is 3 s, the full answer time in these cases.
    quiz.session.setAnswerDelayPosition(17);  // 3 s
    quiz.start();
    // The character ends 1000 ms after the start, which leaves room for keys stamped while it
    // sounds.
    const QuizTime heard = quiz.now + 1000ms;
    std::size_t k = 0;
    const auto press = [&](std::pair<int, char> key) {
        const QuizTime at = heard + std::chrono::milliseconds(key.first);
        if (key.second == '\b')
            quiz.session.answerErased(at);
        else
            quiz.session.keyTyped(static_cast<unsigned char>(key.second), at);
    };
    // Keys with negative times are given before the character is reported heard.
    for (; k < c.keys.size() && c.keys[k].first < 0; ++k) press(c.keys[k]);
    quiz.advanceTo(heard);
    quiz.session.characterHeard(heard);
    for (; k < c.keys.size(); ++k) {
        // Timers run up to each key's time first, so an evaluation due earlier fires before that
        // key arrives.
        quiz.runTimersUntil(heard + std::chrono::milliseconds(c.keys[k].first));
        press(c.keys[k]);
    }
    // One ms before the expected time nothing must be evaluated, and at that time exactly once.
    quiz.runTimersUntil(heard + std::chrono::milliseconds(c.evaluatedAtMs) - 1ms);
    EXPECT_TRUE(quiz.host.evaluations.empty()) << "evaluated too early";
    quiz.runTimersUntil(heard + std::chrono::milliseconds(c.evaluatedAtMs));
    ASSERT_EQ(quiz.host.evaluations.size(), 1u);
    EXPECT_EQ(quiz.host.evaluations[0].typed.value_or(0), static_cast<unsigned char>(c.typed));
    // The next character is asked at once.
    EXPECT_EQ(quiz.host.played.size(), 2u);
}

// Without shorten the full 3 s runs and the last key counts. With shorten the first key counts and
// the evaluation comes 250 ms after it, or 250 ms after the end if the key came while sounding.
// Keys are lowered. An erase clears the answer, except after a shorten key has already set the
// evaluation time.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuizAnswerTime,
    ::testing::Values(
        AnswerTimeCase{"FullTimeWithoutShorten", false, {{300, 'k'}}, 3000, 'k'},
        AnswerTimeCase{"LastKeyCountsWithoutShorten", false, {{300, 'x'}, {2900, 'k'}}, 3000, 'k'},
        AnswerTimeCase{"KeyWhileSoundingKeptWithoutShorten", false, {{-200, 'k'}}, 3000, 'k'},
        AnswerTimeCase{"ShortenEvaluates250msAfterTheKey", true, {{300, 'k'}}, 550, 'k'},
        AnswerTimeCase{"ShortenKeepsTheFirstKey", true, {{300, 'x'}, {400, 'k'}}, 550, 'x'},
        AnswerTimeCase{"ShortenKeyWhileSounding", true, {{-200, 'k'}}, 250, 'k'},
        AnswerTimeCase{"ShortenWithoutKeyWaitsTheFullTime", true, {}, 3000, 0},
        AnswerTimeCase{"UpperCaseIsLowered", false, {{300, 'K'}}, 3000, 'k'},
        AnswerTimeCase{"ErasedAnswerIsNoAnswer", false, {{300, 'k'}, {400, '\b'}}, 3000, 0},
        AnswerTimeCase{"ShortenEraseWhileSoundingThenRetype", true, {{-300, 'x'}, {-200, '\b'}, {-100, 'k'}}, 250, 'k'},
        AnswerTimeCase{"ShortenNoEraseOnceEvaluationIsDue", true, {{300, 'k'}, {400, '\b'}}, 550, 'k'}),
    [](const ::testing::TestParamInfo<AnswerTimeCase>& info) { return std::string(info.param.name); });

TEST(QuizSession, AKeyStampedAfterTheDeadlineComesAfterTheEvaluation) {
    // The key event is handled before the late timer fires.
    Quiz quiz("k");
    quiz.start();
    quiz.hear();
    const QuizTime deadline = *quiz.session.nextDeadline();
    // The late key is accepted, but only after the overdue evaluation, which saw no answer; it
    // then belongs to the next character.
    EXPECT_EQ(quiz.session.keyTyped('k', deadline + 10ms), QuizKeyResult::Kept);
    ASSERT_EQ(quiz.host.evaluations.size(), 1u);
    EXPECT_FALSE(quiz.host.evaluations[0].typed);
    // It went to the next character, asked at the deadline.
    EXPECT_EQ(quiz.host.played, "kk");
    EXPECT_EQ(quiz.session.answerBox(), 'k');
}

TEST(QuizSession, AnswerTimeIsMeasuredFromTheEndOfTheCharacter) {
    Quiz quiz("k");
    quiz.session.options().shortenDelay = true;
    quiz.start();
    quiz.answerRight();  // key 150 ms after the end
    ASSERT_EQ(quiz.host.evaluations.size(), 1u);
    // 150 ms, counted from the end of the sound rather than from when it began 400 ms earlier.
    EXPECT_EQ(quiz.host.evaluations[0].answerTime, 150ms);
}

TEST(QuizSession, CountdownThenTheFirstCharacter) {
    Quiz quiz;
    quiz.session.options().startDelaySeconds = 3;
    const QuizTime pressed = quiz.now;
    quiz.start();
    // The countdown shows 3, 2, 1 a second apart, keys are ignored during it, and the first
    // character sounds at 3 s.
    EXPECT_EQ(quiz.session.countdownImage(), 3);
    EXPECT_EQ(quiz.session.keyTyped('a', quiz.now + 100ms), QuizKeyResult::Ignored);
    quiz.runTimersUntil(pressed + 1s);
    EXPECT_EQ(quiz.session.countdownImage(), 2);
    quiz.runTimersUntil(pressed + 2s);
    EXPECT_EQ(quiz.session.countdownImage(), 1);
    EXPECT_TRUE(quiz.host.played.empty());
    quiz.runTimersUntil(pressed + 3s);
    EXPECT_EQ(quiz.session.countdownImage(), 0);
    EXPECT_EQ(quiz.host.played.size(), 1u);
    EXPECT_FALSE(quiz.session.answerBox());
}

TEST(QuizSession, ALateTimerCatchesUpOnEveryDeadline) {
    Quiz quiz;
    quiz.session.options().startDelaySeconds = 2;
    quiz.start();
    // One timer call 5 s late must handle both countdown deadlines and play the first character
    // only once.
    quiz.advanceTo(quiz.now + 5s);
    quiz.session.timerExpired(quiz.now);
    EXPECT_EQ(quiz.host.played.size(), 1u);
    EXPECT_EQ(quiz.session.phase(), QuizPhase::Playing);
}

TEST(QuizSession, WaitAfterAnErrorIgnoresKeysThenAsksTheNext) {
    Quiz quiz;
    quiz.session.options().resumeDelaySeconds = 2;
    quiz.start();
    quiz.answerWrong();
    EXPECT_EQ(quiz.session.phase(), QuizPhase::ResumeWait);
    const QuizTime evaluated = quiz.now;
    // Keys are dropped during the wait after a miss.
    EXPECT_EQ(quiz.session.keyTyped('a', quiz.now + 500ms), QuizKeyResult::Ignored);
    // The next character comes exactly 2 s after the evaluation, not a ms earlier.
    quiz.runTimersUntil(evaluated + 2s - 1ms);
    EXPECT_EQ(quiz.host.played.size(), 1u);
    quiz.runTimersUntil(evaluated + 2s);
    EXPECT_EQ(quiz.host.played.size(), 2u);
    EXPECT_FALSE(quiz.session.answerBox());
}

TEST(QuizSession, ReviewListSortedSetOrRunningList) {
    struct Case {
        int resumeDelay;
        std::string duringQuiz;
        std::string afterStop;
    };
    // With no wait, the list is the sorted set of missed characters, and a miss in the running
    // quiz shows only after the stop. With a wait, it lists every miss in order, repeats included,
    // at once.
    for (const Case& c : {Case{0, "k", "ak"}, Case{1, "kka", "kka"}}) {
        Quiz quiz("k");
        quiz.session.options().resumeDelaySeconds = c.resumeDelay;
        quiz.start();
        quiz.answerWrong();
        // Long enough for any wait after the miss to pass.
        quiz.runTimersUntil(quiz.now + 5s);
        quiz.answerRight();
        quiz.answerWrong();
        quiz.runTimersUntil(quiz.now + 5s);
        // The second run asks only 'a'.
        quiz.pool.setChosenCharacters("a");
        quiz.session.stop(quiz.now, QuizStopKind::QuizStop);
        quiz.start();
        quiz.answerWrong();
        EXPECT_EQ(quiz.session.reviewShown(), c.duringQuiz) << c.resumeDelay;
        quiz.session.stop(quiz.now, QuizStopKind::QuizStop);
        EXPECT_EQ(quiz.session.reviewShown(), c.afterStop) << c.resumeDelay;
        quiz.session.clearReport();
        EXPECT_EQ(quiz.session.reviewShown(), "");
    }
}

TEST(QuizSession, StoppingDuringTheAnswerTimeDoesNotCountTheCharacter) {
    Quiz quiz;
    quiz.start();
    quiz.answerRight();
    quiz.answerWrong();
    // A character whose answer time is running when the quiz stops is not asked, scored or added
    // to any row.
    quiz.hear();  // third character, answer time running
    quiz.session.stop(quiz.now, QuizStopKind::QuizStop);
    EXPECT_EQ(quiz.session.asked(), 2);
    EXPECT_EQ(quiz.session.markText(), "1/2 = 50%");
    int played = 0;
    for (const auto& row : quiz.session.statistics().rows()) played += row.played;
    EXPECT_EQ(played, 2);
    EXPECT_EQ(quiz.session.face(), QuizFace::Waiting);
    EXPECT_EQ(quiz.session.markToPlay(), "1/2");
}

TEST(QuizSession, StoppingWhileACharacterSoundsDoesNotCountIt) {
    for (int evaluatedBefore : {0, 1}) {
        Quiz quiz;
        quiz.start();
        for (int i = 0; i < evaluatedBefore; ++i) quiz.answerRight();
        ASSERT_EQ(quiz.session.phase(), QuizPhase::Playing);
        quiz.session.stop(quiz.now, QuizStopKind::GeneralStop);
        EXPECT_EQ(quiz.session.asked(), evaluatedBefore);
        // Once stopped, a late report that the character was heard is refused.
        EXPECT_FALSE(quiz.session.characterHeard(quiz.now)) << "the heard report after a stop is stale";
    }
}

TEST(QuizSession, AStoppedQuizContinuesItsCount) {
    Quiz quiz;
    quiz.session.setQuestionCount(100);
    quiz.start();
    // 40 of 100 asked before the stop; the next run asks the remaining 60.
    for (int i = 0; i < 40; ++i) quiz.answerRight();
    quiz.session.stop(quiz.now, QuizStopKind::QuizStop);
    quiz.start();
    int more = 0;
    while (quiz.session.phase() == QuizPhase::Playing) {
        quiz.answerRight();
        ++more;
    }
    EXPECT_EQ(more, 60);
    EXPECT_EQ(quiz.session.phase(), QuizPhase::Ending);
    // While Ending, only the quiz Stop has been reported; the completed stop comes after kEndWait.
    ASSERT_TRUE(quiz.host.stops.size() == 1u);
    quiz.runTimersUntil(quiz.now + QuizSession::kEndWait);
    EXPECT_EQ(quiz.session.phase(), QuizPhase::Idle);
    ASSERT_EQ(quiz.host.stops.size(), 2u);
    EXPECT_FALSE(quiz.host.stops[0].completed);
    EXPECT_TRUE(quiz.host.stops[1].completed);
    EXPECT_EQ(quiz.session.asked(), 100);
    // After completion the count shows the full 100 again.
    EXPECT_EQ(quiz.session.remaining(), 100);
    EXPECT_EQ(quiz.session.markText(), "100/100 = 100%");
}

TEST(QuizSession, AnswerSpeedOverTheRunsSinceTheReportWasCleared) {
    Quiz quiz;
    quiz.session.setQuestionCount(1000);
    const QuizTime first = quiz.now;
    quiz.start();
    // 8 right and 2 wrong; each answer takes 400 ms of sound and 3 s of answer time.
    for (int i = 0; i < 10; ++i) {
        // Misses at the fifth and tenth answers: 8 right, 2 wrong.
        if (i % 5 == 4)
            quiz.answerWrong();
        else
            quiz.answerRight();
    }
    // No speed is available while the quiz runs.
    EXPECT_FALSE(quiz.session.answerSpeedWpm());
    // Runs the clock to exactly 40 s after the start, so the run lasts 40 s.
    quiz.runTimersUntil(first + 40s);
    quiz.session.stop(quiz.now, QuizStopKind::QuizStop);
    // 8 right in 40 s: 12 per minute, 2.4 words of five.
    ASSERT_TRUE(quiz.session.answerSpeedWpm());
    EXPECT_DOUBLE_EQ(*quiz.session.answerSpeedWpm(), 2.4);
    EXPECT_DOUBLE_EQ(*quiz.host.stops.back().answerSpeedWpm, 2.4);

    // An hour's pause does not count; a second run of 35 s with 8 right.
    quiz.advanceTo(quiz.now + 1h);
    const QuizTime second = quiz.now;
    quiz.start();
    EXPECT_FALSE(quiz.session.answerSpeedWpm());
    for (int i = 0; i < 8; ++i) quiz.answerRight();
    quiz.runTimersUntil(second + 35s);
    quiz.session.stop(quiz.now, QuizStopKind::QuizStop);
    // The hour between runs is left out: 8 + 8 right in 40 + 35 s, about 2.56 wpm.
    EXPECT_NEAR(*quiz.session.answerSpeedWpm(), 16.0 / 75 * 60 / 5, 1e-9);  // 16 right in 75 s

    quiz.session.clearReport();
    EXPECT_FALSE(quiz.session.answerSpeedWpm());
    quiz.start();
    quiz.session.stop(quiz.now, QuizStopKind::QuizStop);  // no time at all
    // A run with no time gives 0.0 rather than no value.
    EXPECT_DOUBLE_EQ(*quiz.session.answerSpeedWpm(), 0.0);
}

TEST(QuizSession, ClearReportDuringAQuizKeepsTheCharacterInProgress) {
    Quiz quiz;
    quiz.start();
    quiz.answerRight();
    quiz.answerWrong();
    // The character already asked stays counted as asked, but the mark and the rows are cleared.
    quiz.session.clearReport();
    EXPECT_EQ(quiz.session.asked(), 1);
    EXPECT_EQ(quiz.session.markText(), "");
    EXPECT_TRUE(quiz.session.statistics().empty());
    quiz.answerRight();
    // Only the answer given after the clear is scored.
    EXPECT_EQ(quiz.session.markText(), "1/1 = 100%");
}

TEST(QuizSession, FacesFollowTheAnswers) {
    Quiz quiz;
    quiz.start();
    EXPECT_EQ(quiz.session.face(), QuizFace::Waiting);
    quiz.answerRight();
    EXPECT_EQ(quiz.session.face(), QuizFace::Correct);  // until the next character has sounded
    quiz.hear();
    EXPECT_EQ(quiz.session.face(), QuizFace::Waiting);
    quiz.runTimersUntil(*quiz.session.nextDeadline());
    // The next character got no key, so its deadline gives the wrong face.
    EXPECT_EQ(quiz.session.face(), QuizFace::Wrong);
}

TEST(QuizSession, KeysWithNoCharacterAskedAreIgnored) {
    Quiz quiz;
    // Idle, with nothing asked.
    EXPECT_EQ(quiz.session.keyTyped('a', quiz.now), QuizKeyResult::Ignored);
    quiz.session.setQuestionCount(5);
    quiz.start();
    for (int i = 0; i < 5; ++i) quiz.answerRight();
    EXPECT_EQ(quiz.session.phase(), QuizPhase::Ending);
    // After the last question, while the quiz ends.
    EXPECT_EQ(quiz.session.keyTyped('a', quiz.now + 10ms), QuizKeyResult::Ignored);
}

TEST(QuizAnswerDelay, TableEndsAndLabels) {
    EXPECT_EQ(QuizAnswerDelay::milliseconds(1), 200);
    EXPECT_EQ(QuizAnswerDelay::milliseconds(10), 1250);
    EXPECT_EQ(QuizAnswerDelay::milliseconds(23), 9000);
    // Position 0 is held at the same 200 ms as position 1.
    EXPECT_EQ(QuizAnswerDelay::milliseconds(0), 200);
    EXPECT_EQ(QuizAnswerDelay::label(17), "3");
    EXPECT_EQ(QuizAnswerDelay::positionForLabel("1.75"), 12);
    // Only an exact label matches, so "3.0" is not "3".
    EXPECT_EQ(QuizAnswerDelay::positionForLabel("3.0"), std::nullopt);
}

}  // namespace
}  // namespace velumi
