/*
 * Runs the listening quiz as a clock-free state machine. play() starts either a countdown or the
 * first question, characterHeard() starts the answer time, keyTyped() and answerErased() change
 * the held answer, and timerExpired() passes each due deadline to handleDeadline(). Every wait
 * lives in the single deadline_, so each step sets or clears it before returning, and the caller
 * rearms its timer from nextDeadline(). evaluate() scores the answer, adapts speed and delay
 * through the host, and records statistics and the review list. continueAfterEvaluation() then
 * asks the next or retried character, or enters Ending, and stop() adds the run's time to elapsed_
 * and computes the answer speed before telling the host.
 */
#include "training/quiz/QuizSession.h"

#include <algorithm>

#include "morse/Cp1252.h"
#include "common/Rounding.h"
#include "morse/Timing.h"
#include "training/quiz/QuizAnswerDelay.h"

namespace velumi {
namespace {

// Speed-ups (five correct in a row) and slow-downs counted together; every
// fifth step either way moves the delay control one step.
constexpr int kCorrectInARowForSpeedUp = 5;
constexpr int kDelayStepEvery = 5;

// Gives a remainder in 0..divisor-1 even for negative values, where % keeps the sign:
// positiveRemainder(-1, 5) is ((-1 % 5) + 5) % 5 = 4 % 5 = 4.
int positiveRemainder(int value, int divisor) { return ((value % divisor) + divisor) % divisor; }

}  // namespace

// Keeps references only. The delay starts at QuizAnswerDelay::kDefaultPosition, and this
// initialiser takes precedence over the in-class default of delayPosition_.
QuizSession::QuizSession(const CharacterPool& pool, RandomSource& random, QuizHost& host)
    : pool_(pool), random_(random), host_(host), delayPosition_(QuizAnswerDelay::kDefaultPosition) {}

void QuizSession::setQuestionCount(int count) {
    // Clamped rather than rejected: 3 becomes 5 and 2000 becomes 1000. The count still to ask
    // restarts at the new value.
    questionCount_ = std::clamp(count, kMinQuestionCount, kMaxQuestionCount);
    remaining_ = questionCount_;
}

// The clamped position gives the answer time from the next characterHeard() on, since that is
// where answerDelayMs() is read.
void QuizSession::setAnswerDelayPosition(int position) { delayPosition_ = QuizAnswerDelay::clamp(position); }

int QuizSession::answerDelayMs() const { return QuizAnswerDelay::milliseconds(delayPosition_); }

QuizStartResult QuizSession::play(QuizTime now) {
    // Only from Idle; PLAY during any other phase changes nothing.
    if (phase_ != QuizPhase::Idle) return QuizStartResult::AlreadyRunning;
    // An empty pool leaves the session Idle with no deadline.
    if (pool_.poolCount() <= 0) return QuizStartResult::NothingToPlay;
    bag_.fill(pool_);  // each PLAY starts a fresh equal-occurrence cycle
    // With 2 seconds, image 2 shows now and image 1 a second later, and the run begins at the
    // second deadline, 2 s after now.
    const int countdown = std::clamp(options_.startDelaySeconds, 0, 3);
    if (countdown > 0) {
        phase_ = QuizPhase::Countdown;
        countdownImage_ = countdown;
        deadline_ = now + std::chrono::seconds(1);
        return QuizStartResult::Started;
    }
    // No start delay: the first character is asked at once.
    beginRun(now);
    return QuizStartResult::Started;
}

void QuizSession::beginRun(QuizTime now) {
    // elapsed_ sums the runs since the report was cleared; it restarts only while nothing has been
    // asked.
    if (asked_ == 0) elapsed_ = {};
    runStart_ = now;
    // Stays empty until the next stop computes it.
    answerSpeed_.reset();
    askCharacter(now);
}

void QuizSession::askCharacter(QuizTime now) {
    unsigned char c = 0;
    // A retry set by continueAfterEvaluation takes precedence over the bag and is consumed here,
    // so it is asked once.
    if (pendingRetry_) {
        c = *pendingRetry_;
        pendingRetry_.reset();
    } else {
        c = bag_.draw(options_.equalOccurrence, random_, pool_);
    }
    if (c == 0) {  // a selection of unused slots only: nothing to sound
        stop(now, QuizStopKind::GeneralStop);
        return;
    }
    // Expected and typed characters both pass through cp1252ToLower, so evaluate() compares them
    // under the same mapping.
    expected_ = cp1252ToLower(c);
    // Clears the previous character's answer and timestamps so that evaluate() cannot use them for
    // this one.
    answer_.reset();
    answerAt_.reset();
    heardAt_.reset();
    // Counted when asked; stop() takes it back if it is never evaluated.
    asked_ += 1;
    characterPending_ = true;
    phase_ = QuizPhase::Playing;
    // No deadline while the character sounds: only characterHeard() leaves Playing.
    deadline_.reset();
    // The host gets the byte as drawn, not the lower-cased one.
    host_.playQuizCharacter(c);
}

bool QuizSession::characterHeard(QuizTime heardAt) {
    // Reports outside Playing are dropped, for example one arriving after a stop.
    if (phase_ != QuizPhase::Playing) return false;
    face_ = QuizFace::Waiting;
    heardAt_ = heardAt;
    // A key kept during Playing with Shorten delay moves evaluation to 250 ms after the heard end,
    // instead of after the full answer time.
    if (options_.shortenDelay && answer_) {
        // Answered while the character was still sounding.
        phase_ = QuizPhase::EarlyEvaluation;
        deadline_ = heardAt + kEarlyEvaluationWait;
    } else {
        phase_ = QuizPhase::AnswerTime;
        deadline_ = heardAt + std::chrono::milliseconds(answerDelayMs());
    }
    return true;
}

QuizKeyResult QuizSession::keyTyped(unsigned char c, QuizTime at) {
    // A key stamped after a deadline comes after what that deadline does,
    // even when the timer has not fired yet.
    if (deadline_ && *deadline_ <= at) timerExpired(at);
    if (phase_ != QuizPhase::Playing && phase_ != QuizPhase::AnswerTime) return QuizKeyResult::Ignored;
    if (options_.shortenDelay && answer_) return QuizKeyResult::Ignored;  // one character, not selected
    // Without "Shorten delay" the typed character stays selected, so the next
    // key replaces it until the time is up.
    answer_ = cp1252ToLower(c);
    // Each kept key replaces the stamp, so evaluate() measures to the last key.
    answerAt_ = at;
    // During Playing the key is only kept, and characterHeard() schedules the early evaluation.
    // During AnswerTime it is scheduled from the key's own time.
    if (options_.shortenDelay && phase_ == QuizPhase::AnswerTime) {
        phase_ = QuizPhase::EarlyEvaluation;
        deadline_ = at + kEarlyEvaluationWait;
        return QuizKeyResult::EvaluationScheduled;
    }
    return QuizKeyResult::Kept;
}

bool QuizSession::answerErased(QuizTime at) {
    // Same catch-up as keyTyped(): a due deadline acts before the erase.
    if (deadline_ && *deadline_ <= at) timerExpired(at);
    // Refused from EarlyEvaluation on, as well as in Idle, the countdown and the waits.
    if (phase_ != QuizPhase::Playing && phase_ != QuizPhase::AnswerTime) return false;
    answer_.reset();
    answerAt_.reset();
    return true;
}

void QuizSession::timerExpired(QuizTime now) {
    // Several deadlines may be due when the timer fired late.
    while (deadline_ && *deadline_ <= now) handleDeadline(now);
}

void QuizSession::handleDeadline(QuizTime now) {
    // The deadline is cleared before the phase acts, so each case sets its own next one.
    // timerExpired()'s loop ends when none is due.
    const QuizTime due = *deadline_;
    deadline_.reset();
    switch (phase_) {
        case QuizPhase::Countdown:
            countdownImage_ -= 1;
            if (countdownImage_ > 0)
                deadline_ = due + std::chrono::seconds(1);
            else
                beginRun(due);
            break;
        case QuizPhase::AnswerTime:
        case QuizPhase::EarlyEvaluation:
            evaluate(due);
            break;
        case QuizPhase::ResumeWait:
            continueAfterEvaluation(due);
            break;
        case QuizPhase::Ending:
            // Ending gives a completed stop of the QuizStop kind, which also resets the adaptation
            // counters.
            stop(now, QuizStopKind::QuizStop);
            break;
        // These phases never have a deadline.
        case QuizPhase::Idle:
        case QuizPhase::Playing:
            break;
    }
}

void QuizSession::evaluate(QuizTime now) {
    // No answer at all counts as wrong.
    const bool correct = answer_ && *answer_ == expected_;
    characterPending_ = false;
    // Read by continueAfterEvaluation() to choose a retry.
    lastWrong_ = !correct;
    if (correct) {
        face_ = QuizFace::Correct;
        mark_ += 1;
        adaptAfterCorrect();
    } else {
        face_ = QuizFace::Wrong;
        adaptAfterWrong();
        addToReview(expected_);
    }
    statistics_.record(expected_, answer_, correct);
    // The guard keeps the division from being by zero. For example, 45 correct of 50 asked gives
    // 4500 / 50 = 90, so the text reads "45/50 = 90%"; a half rounds to the even number.
    if (asked_ > 0) {
        const auto percent = roundHalfEven(static_cast<std::int64_t>(mark_) * 100, asked_);
        markText_ = std::to_string(mark_) + "/" + std::to_string(asked_) + " = " + std::to_string(percent) + "%";
    }

    QuizEvaluation evaluation;
    evaluation.expected = expected_;
    evaluation.typed = answer_;
    evaluation.correct = correct;
    // Given only when both a key stamp and the heard end exist. A key typed before the end gives a
    // negative difference, which is shown as 0.
    if (answerAt_ && heardAt_)
        evaluation.answerTime =
            std::max(std::chrono::milliseconds(0),
                     std::chrono::duration_cast<std::chrono::milliseconds>(*answerAt_ - *heardAt_));
    host_.answerEvaluated(evaluation);

    // Only a wrong answer waits, for 0..3 s. A correct one, or a zero resume delay, goes straight
    // on.
    const int resume = std::clamp(options_.resumeDelaySeconds, 0, 3);
    if (!correct && resume > 0) {
        phase_ = QuizPhase::ResumeWait;
        deadline_ = now + std::chrono::seconds(resume);
        return;
    }
    continueAfterEvaluation(now);
}

void QuizSession::adaptAfterCorrect() {
    if (!options_.variableSpeed) return;
    // A streak that is not positive restarts at 1.
    consecutiveCorrect_ = consecutiveCorrect_ <= 0 ? 1 : consecutiveCorrect_ + 1;
    // Every fifth correct answer in a row raises the speed, and the streak then restarts from 0.
    if (consecutiveCorrect_ < kCorrectInARowForSpeedUp) return;
    consecutiveCorrect_ = 0;
    const int wpm = host_.speedWpm();
    const int faster = speedUpStep(wpm);
    // The host is called only when the step changes the speed.
    if (faster != wpm) host_.setSpeedWpm(faster);
    if (!options_.variableDelay) return;
    delayAdjustCounter_ += 1;
    // The counter goes up with each speed-up and down with each slow-down. The control moves one
    // step down when the counter lands on a multiple of 5, for example 4 to 5.
    if (positiveRemainder(delayAdjustCounter_, kDelayStepEvery) == 0) moveDelay(-1);
}

void QuizSession::adaptAfterWrong() {
    if (!options_.variableSpeed) return;
    // The streak is reset only when variable speed is on.
    consecutiveCorrect_ = 0;
    const int wpm = host_.speedWpm();
    const int slower = speedDownStep(wpm);
    if (slower != wpm) host_.setSpeedWpm(slower);
    if (!options_.variableDelay) return;
    delayAdjustCounter_ -= 1;
    // The control moves one step up when a slow-down lands on remainder 4, for example 5 to 4 or 0
    // to -1. A speed-up and a slow-down at the same boundary therefore move it back and forth.
    if (positiveRemainder(delayAdjustCounter_, kDelayStepEvery) == kDelayStepEvery - 1) moveDelay(+1);
}

void QuizSession::moveDelay(int step) {
    // Clamped at both ends; the host hears of a move only when the position actually changed.
    const int moved = QuizAnswerDelay::clamp(delayPosition_ + step);
    if (moved == delayPosition_) return;
    delayPosition_ = moved;
    host_.answerDelayChanged(delayPosition_);
}

void QuizSession::addToReview(unsigned char c) {
    const char ch = static_cast<char>(c);
    if (options_.resumeDelaySeconds > 0) {
        // With the errors shown during the quiz, every miss is listed as it happens.
        review_.push_back(ch);
        // The review box follows at once, so each miss shows during the quiz.
        reviewShown_ = review_;
        return;
    }
    // Otherwise each character is listed once and inserted before the first higher byte, so the
    // list stays in byte order: adding 'c' to "abd" gives "abcd".
    if (review_.find(ch) != std::string::npos) return;
    const auto at = std::find_if(review_.begin(), review_.end(),
                                 [&](char other) { return static_cast<unsigned char>(other) > c; });
    review_.insert(at, ch);
}

void QuizSession::continueAfterEvaluation(QuizTime now) {
    // remaining_ includes the character just evaluated. With a count of 5 it goes 5, 4, 3, 2, 1
    // over the five questions, and the fifth evaluation ends the quiz 500 ms later. The count is
    // reloaded for the next PLAY and any retry is dropped.
    if (remaining_ < 2) {
        remaining_ = questionCount_;
        pendingRetry_.reset();
        phase_ = QuizPhase::Ending;
        deadline_ = now + kEndWait;
        return;
    }
    remaining_ -= 1;
    // A wrong answer with the option set is asked again, in place of a draw from the bag.
    if (lastWrong_ && options_.askWrongAgain)
        pendingRetry_ = expected_;
    else
        pendingRetry_.reset();
    askCharacter(now);
}

void QuizSession::stop(QuizTime now, QuizStopKind kind) {
    // A second stop does nothing, and the host is not told again.
    if (phase_ == QuizPhase::Idle) return;
    // Completed only when stopping from Ending, that is, from handleDeadline() after the last
    // evaluation.
    const bool completed = phase_ == QuizPhase::Ending;
    if (kind == QuizStopKind::QuizStop) {
        consecutiveCorrect_ = 0;
        delayAdjustCounter_ = 0;
    }
    // A character asked but not evaluated is not counted, wherever the stop
    // came: the mark stays consistent with the report rows.
    if (characterPending_) {
        asked_ -= 1;
        characterPending_ = false;
    }
    // From this stop on, the review box shows the whole list.
    reviewShown_ = review_;
    // runStart_ exists only after beginRun(); a stop during the countdown adds no time.
    if (runStart_) {
        elapsed_ += now - *runStart_;
        runStart_.reset();
        const auto elapsedMs = std::chrono::duration_cast<std::chrono::duration<double, std::milli>>(elapsed_).count();
        // Correct answers per minute, in words of five characters.
        answerSpeed_ = elapsedMs > 0 ? mark_ * 60000.0 / elapsedMs / 5.0 : 0.0;
    }
    face_ = QuizFace::Waiting;
    phase_ = QuizPhase::Idle;
    deadline_.reset();
    countdownImage_ = 0;
    answer_.reset();
    QuizStopSummary summary;
    summary.completed = completed;
    summary.answerSpeedWpm = answerSpeed_;
    host_.quizStopped(summary);
}

void QuizSession::clearReport() {
    mark_ = 0;
    remaining_ = questionCount_;
    // A character still awaiting evaluation stays counted as 1, so the mark agrees once it is
    // evaluated.
    asked_ = characterPending_ ? 1 : 0;
    statistics_.clear();
    markText_.clear();
    review_.clear();
    reviewShown_.clear();
    answer_.reset();
    answerAt_.reset();
    elapsed_ = {};
    answerSpeed_.reset();
}

// Without the percentage; asked_ includes a character still pending.
std::string QuizSession::markToPlay() const { return std::to_string(mark_) + "/" + std::to_string(asked_); }

}  // namespace velumi
