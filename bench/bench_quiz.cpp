// The quiz engine's share of the time from a key press to the mark shown:
// one whole answer (character heard, key typed, evaluation and the next
// character asked) with every option on, and the report text of a full grid
// of 45 characters. The panel's repaint comes on top of this.

#include <benchmark/benchmark.h>

#include <chrono>

#include "morse/MorseTables.h"
#include "training/quiz/QuizReport.h"
#include "training/quiz/QuizSession.h"

namespace {

using namespace velumi;
using namespace std::chrono_literals;

struct SilentHost final : QuizHost {
    int wpm = 20;
    void playQuizCharacter(unsigned char) override {}
    int speedWpm() const override { return wpm; }
    void setSpeedWpm(int w) override { wpm = w; }
};

void answerCycle(benchmark::State& state) {
    CharacterPool pool;  // all 45 standard characters
    SeededRandomSource random(7);
    SilentHost host;
    QuizSession session(pool, random, host);
    session.setQuestionCount(QuizSession::kMaxQuestionCount);
    auto& options = session.options();
    options.shortenDelay = options.askWrongAgain = options.equalOccurrence = true;
    options.variableSpeed = options.variableDelay = true;
    QuizTime now{};
    session.play(now);
    int i = 0;
    for (auto _ : state) {
        if (!session.running()) session.play(now);
        now += 400ms;
        session.characterHeard(now);
        now += 200ms;
        // Every seventh answer wrong, so the adaptation and the confusions work too.
        session.keyTyped(++i % 7 == 0 ? '#' : session.expectedCharacter(), now);
        now = *session.nextDeadline();
        session.timerExpired(now);
        while (session.nextDeadline()) {  // the end of a completed quiz
            now = *session.nextDeadline();
            session.timerExpired(now);
        }
        benchmark::DoNotOptimize(session.markText().data());
    }
}
BENCHMARK(answerCycle);

void reportText(benchmark::State& state) {
    QuizStatistics statistics;
    const CharacterPool pool;
    for (int round = 0; round < 20; ++round)
        for (int slot = 0; slot < pool.poolCount(); ++slot)
            statistics.record(pool.at(slot), round % 3 == 0 ? std::optional<unsigned char>('e') : pool.at(slot),
                              round % 3 != 0);
    const MorseTable table;
    for (auto _ : state) {
        statistics.sortAlphabetical();
        const std::string text = quizReportText(statistics, table, QuizReportStamp{2026, 12, 12, 23, 0});
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(reportText);

}  // namespace

BENCHMARK_MAIN();
