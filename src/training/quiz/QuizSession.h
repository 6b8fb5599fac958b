#pragma once
// The listening quiz as a state machine, without Qt, clocks or threads.
//
// The caller reports what happens, each with its own time on the monotonic
// clock, and the session says what to do next:
//
//   play(now)                 PLAY: countdown or the first character
//   characterHeard(t)         the last element of the asked character ended at
//                             the sound card at t (from the sound output's report);
//                             the answer time runs from t
//   keyTyped(c, t)            a key typed into the answer box, with the key
//                             event's own timestamp t; answerErased(t) for
//                             Backspace and Delete
//   timerExpired(now)         the caller's one-shot timer fired
//   stop(now, kind)           the quiz Stop, the general Stop
//   clearReport(), setQuestionCount(n), quizModeChosen(), options()
//
// After every call the caller arms one one-shot timer for nextDeadline() (or
// stops it when there is none) and calls timerExpired() when it fires. Every
// wait of the quiz is such a deadline: the countdown seconds, the answer time,
// the 250 ms before an early evaluation, the wait after an error and the 500 ms
// before a completed quiz stops. A late timer does no harm: timerExpired()
// handles every deadline up to `now`, and one that fires early does nothing.
//
// What the caller must do in return goes through QuizHost: play the asked
// character, change the speed, follow the delay control, finish a stop. The
// panel shows what the getters say (face, mark, review list, countdown image).
// Everything runs on one thread.

#include <chrono>
#include <optional>
#include <string>

#include "morse/CharacterPool.h"
#include "training/quiz/QuizCharacterBag.h"
#include "training/quiz/QuizStatistics.h"
#include "training/random/RandomSource.h"

namespace velumi {

using QuizClock = std::chrono::steady_clock;
using QuizTime = QuizClock::time_point;

// The options of the quiz panel and the Options menu. The caller may change
// them between calls; a change applies from the next step on.
struct QuizOptions {
    int startDelaySeconds = 0;   // before the first character of a run, 0..3
    int resumeDelaySeconds = 0;  // wait after a wrong answer, 0 (off)..3; also shows the errors at once
    bool shortenDelay = false;   // evaluate 250 ms after an answer instead of waiting the full time
    bool askWrongAgain = false;  // a wrongly answered character is asked next
    bool equalOccurrence = false;
    bool variableSpeed = false;
    bool variableDelay = false;  // only acts together with variableSpeed
};

enum class QuizPhase {
    Idle,             // PLAY visible
    Countdown,        // the start delay; countdownImage() says which image shows
    Playing,          // a character is sounding; characterHeard() ends it
    AnswerTime,       // the answer time runs from the end of the character
    EarlyEvaluation,  // an answer came with "Shorten delay": evaluation 250 ms later
    ResumeWait,       // after a wrong answer with a resume delay
    Ending,           // the count is reached: the quiz stops 500 ms later
};

enum class QuizFace { Waiting, Correct, Wrong };

enum class QuizStartResult {
    Started,
    NothingToPlay,   // empty selection: show "No morse characters to play !", stay idle
    AlreadyRunning,
};

enum class QuizKeyResult {
    Kept,                 // the answer box now holds it
    EvaluationScheduled,  // kept, and the early evaluation is due (see nextDeadline())
    Ignored,              // no character is waiting for an answer (idle, countdown, a wait,
                          // ending), or with "Shorten delay" the box already holds an answer
};

enum class QuizStopKind {
    QuizStop,     // the quiz's own Stop button: the adaptation counters start again
    GeneralStop,  // the main Stop (Escape, Enter-stop, another mode)
};

struct QuizEvaluation {
    unsigned char expected = 0;          // lower case
    std::optional<unsigned char> typed;  // empty: nothing typed in time
    bool correct = false;
    // From the end of the character to the last key kept; 0 when the key came
    // while the character was still sounding; empty without a key.
    std::optional<std::chrono::milliseconds> answerTime;
};

struct QuizStopSummary {
    bool completed = false;  // the whole count was asked: the stop sound is due (when ticked)
    std::optional<double> answerSpeedWpm;
};

class QuizHost {
public:
    virtual ~QuizHost() = default;
    // Queue `c` (Windows-1252) as the first character of a series, so that it
    // gets the start silence, followed by a gap of 2 units, and start playback.
    // The session then waits for characterHeard().
    virtual void playQuizCharacter(unsigned char c) = 0;
    // The playing speed, 5..70 wpm; the adaptation changes it one wpm at a
    // time through setSpeedWpm() (which applies the speed rules of the timing).
    virtual int speedWpm() const = 0;
    virtual void setSpeedWpm(int wpm) = 0;
    // The variable delay moved the delay control (1..23).
    virtual void answerDelayChanged(int /*position*/) {}
    virtual void answerEvaluated(const QuizEvaluation& /*evaluation*/) {}
    // The quiz has stopped, by stop() or on its own after the last character:
    // the panel shows PLAY again, the review list and the report box, and
    // plays the stop sound when `completed`.
    virtual void quizStopped(const QuizStopSummary& /*summary*/) {}
};

class QuizSession {
public:
    static constexpr std::chrono::milliseconds kEarlyEvaluationWait{250};
    static constexpr std::chrono::milliseconds kEndWait{500};
    static constexpr int kMinQuestionCount = 5, kMaxQuestionCount = 1000, kDefaultQuestionCount = 100;

    // The pool, random source and host are the caller's and must outlive the session.
    QuizSession(const CharacterPool& pool, RandomSource& random, QuizHost& host);

    QuizOptions& options() { return options_; }
    const QuizOptions& options() const { return options_; }

    // The spinner's value (5..1000); also the characters still to ask.
    void setQuestionCount(int count);
    int questionCount() const { return questionCount_; }
    // Choosing the Quiz mode starts the count again.
    void quizModeChosen() { remaining_ = questionCount_; }

    // The delay control's position (1..23); the answer time of the next character.
    void setAnswerDelayPosition(int position);
    int answerDelayPosition() const { return delayPosition_; }
    int answerDelayMs() const;

    // --- events ---
    QuizStartResult play(QuizTime now);
    // Ignored (false) unless a character is sounding.
    bool characterHeard(QuizTime heardAt);
    QuizKeyResult keyTyped(unsigned char c, QuizTime at);
    // Backspace or Delete in the answer box: the answer is taken back while a
    // character is sounding or its answer time runs (not once an early
    // evaluation is due). False when ignored.
    bool answerErased(QuizTime at);
    void timerExpired(QuizTime now);
    void stop(QuizTime now, QuizStopKind kind);
    // "Clear report": mark, counts, report rows, review list and elapsed time start again.
    void clearReport();

    std::optional<QuizTime> nextDeadline() const { return deadline_; }

    // --- what the panel shows ---
    QuizPhase phase() const { return phase_; }
    bool running() const { return phase_ != QuizPhase::Idle; }
    QuizFace face() const { return face_; }
    int countdownImage() const { return phase_ == QuizPhase::Countdown ? countdownImage_ : 0; }
    std::optional<unsigned char> answerBox() const { return answer_; }
    // The character being asked, lower case; 0 before the first.
    unsigned char expectedCharacter() const { return expected_; }
    int mark() const { return mark_; }
    // Characters asked since the report was cleared (the one being asked included).
    int asked() const { return asked_; }
    int remaining() const { return remaining_; }
    int consecutiveCorrect() const { return consecutiveCorrect_; }
    int delayAdjustCounter() const { return delayAdjustCounter_; }
    std::optional<unsigned char> pendingRetry() const { return pendingRetry_; }
    // "45/50 = 90%", as of the last evaluation; empty after "Clear report".
    const std::string& markText() const { return markText_; }
    // "45/50", what the Mark button plays.
    std::string markToPlay() const;
    // The characters to review; reviewShown() is what the review box shows
    // (at once with a resume delay, else from the next stop).
    const std::string& reviewText() const { return review_; }
    const std::string& reviewShown() const { return reviewShown_; }
    // Correct answers per minute divided by 5, over the runs since the report
    // was cleared; set by a stop, empty from PLAY until then.
    std::optional<double> answerSpeedWpm() const { return answerSpeed_; }
    const QuizStatistics& statistics() const { return statistics_; }
    QuizStatistics& statistics() { return statistics_; }
    const QuizCharacterBag& bag() const { return bag_; }

private:
    void beginRun(QuizTime now);
    void askCharacter(QuizTime now);
    void evaluate(QuizTime now);
    void adaptAfterCorrect();
    void adaptAfterWrong();
    void addToReview(unsigned char c);
    void continueAfterEvaluation(QuizTime now);
    void handleDeadline(QuizTime now);
    void moveDelay(int step);

    const CharacterPool& pool_;
    RandomSource& random_;
    QuizHost& host_;
    QuizOptions options_;
    QuizCharacterBag bag_;
    QuizStatistics statistics_;

    int questionCount_ = kDefaultQuestionCount;
    int remaining_ = kDefaultQuestionCount;
    int delayPosition_ = 17;

    QuizPhase phase_ = QuizPhase::Idle;
    std::optional<QuizTime> deadline_;
    QuizFace face_ = QuizFace::Waiting;
    int countdownImage_ = 0;

    unsigned char expected_ = 0;
    bool characterPending_ = false;  // asked and not evaluated yet
    std::optional<unsigned char> answer_;
    std::optional<QuizTime> answerAt_;
    std::optional<QuizTime> heardAt_;
    bool lastWrong_ = false;

    int mark_ = 0;
    int asked_ = 0;
    int consecutiveCorrect_ = 0;
    int delayAdjustCounter_ = 0;
    std::optional<unsigned char> pendingRetry_;
    std::string markText_;
    std::string review_;
    std::string reviewShown_;

    std::optional<QuizTime> runStart_;
    QuizClock::duration elapsed_{};
    std::optional<double> answerSpeed_;
};

}  // namespace velumi
