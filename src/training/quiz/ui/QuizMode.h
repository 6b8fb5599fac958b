#pragma once
// The Quiz mode: one character of the pool at a time, an answer typed into a
// one-character box, the face, the running mark and the review list, the
// options of the panel and the Options menu, the detailed report.
//
// QuizSession (training/quiz) decides everything; this controller feeds it
// what happens, each with its time on the sound output's clock, and shows
// what it says. All on the GUI thread.
//
// Times. The sound output's clock (clockNs(), CLOCK_MONOTONIC for the real
// output, the virtual clock for the test output) is the quiz's only clock:
// - a character is heard from the output's bufferEnded(buffer, heardEndNs):
//   the end of its last element is heardEndNs less the silence that follows
//   it in the buffer, found in the rendered samples themselves;
// - a key is stamped with the clock read when its event reaches the answer
//   box. QKeyEvent::timestamp() is not used: on X11 it counts milliseconds
//   on the X server's epoch and cannot be put on the monotonic clock;
// - every wait (countdown, answer time, the 250 ms early evaluation, the
//   wait after an error, the 500 ms before a completed quiz stops) is a
//   deadline of the session on that clock; one precise single-shot QTimer
//   is re-armed for the next deadline after every event. Nothing blocks.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "audio/device/SoundBuffer.h"
#include "modes/ui/ModeController.h"
#include "training/quiz/QuizSession.h"

class QAction;
class QKeyEvent;

namespace velumi {

class QuizPanel;
class QuizReportWindow;

class QuizMode final : public QObject, public ModeController, private QuizHost {
    Q_OBJECT
public:
    explicit QuizMode(ModeServices& services);
    ~QuizMode() override;

    QuizPanel& panel() const { return *panel_; }
    QuizSession& session() { return *session_; }
    const QuizSession& session() const { return *session_; }

    // Seams. The clock of key stamps and deadlines (the sound output's clock
    // unless a benchmark replaces it); the stop sound of a completed quiz.
    std::function<qint64()> clockNs;
    std::function<void()> playStopSound;
    // The chosen-characters panel ("Change" and a click on the pool name),
    // and the pool's name as the Random mode shows it; until they are set,
    // nothing opens and the name comes from the pool selection.
    std::function<void()> chooseCharacters;
    std::function<QString()> poolName;

    // What the user can do, for the panel, the menus and tests.
    void playPressed(Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    void quizStopPressed();
    void enterPressed();
    void clearReport();
    void showDetailedReport();
    void playMark();
    // The pool's name in EditCaractersQuiz (and the open report's heading).
    void showPoolName();
    // Works off every deadline due by the clock now; what the timer does when
    // it fires (tests on the virtual clock call it after advancing it).
    void checkDeadlines();
    const QTimer& deadlineTimer() const { return deadlineTimer_; }
    bool quizRunning() const { return running_; }
    // The time from the end of the character to the answer, of every
    // evaluation since the report was last cleared (empty: no key in time).
    const std::vector<std::optional<std::chrono::milliseconds>>& answerTimes() const { return answerTimes_; }

    // --- ModeController ---
    std::vector<Mode> modes() const override { return {Mode::Quiz}; }
    QWidget* workArea(Mode mode) const override;
    void modeChosen(Mode mode) override;
    void ownSettings(SettingsStore& store) override;
    void setSourcesEnabled(bool enabled) override;
    void stop() override;
    bool takeOverEndOfPlayback() override;
    void finishPlayback() override;
    void prepareQuit() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- QuizHost ---
    void playQuizCharacter(unsigned char c) override;
    int speedWpm() const override;
    void setSpeedWpm(int wpm) override;
    void answerDelayChanged(int position) override;
    void answerEvaluated(const QuizEvaluation& evaluation) override;
    void quizStopped(const QuizStopSummary& summary) override;

    QAction* menuAction(const char* name) const;
    QuizReportWindow* reportWindow() const;
    void connectPanel();
    void connectMenus();
    QuizTime now() const;
    void syncOptions();
    void startQuiz();
    void onBufferEnded(const SoundBufferPtr& buffer, qint64 heardEndNs);
    void deliverHeard();
    bool answerKey(QKeyEvent& key);
    void afterSessionCall();
    void showFaces();
    void showMark();
    void restoreControls();
    void generalStop();
    void refreshLessonName();
    void changeCharacters();
    // PLAY waits while an editing panel that locks it is open.
    void setPlayLockedByPanel(bool locked);
    bool playMayBeEnabled() const;
    void refreshEqualOccurrence();
    void setDelayPosition(int position);
    void setMarkHidden(bool hidden);
    int startDelaySeconds() const;
    int resumeDelaySeconds() const;
    void refreshResumeParent();

    ModeServices& services_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<QuizSession> session_;
    QuizPanel* panel_;
    QTimer deadlineTimer_;
    bool running_ = false;        // from PLAY until the quiz has stopped
    bool inGeneralStop_ = false;  // the shell's Stop is running: do not start it again
    bool faceCovered_ = false;
    bool markHidden_ = false;
    bool sourcesEnabled_ = true;  // no other source plays
    // The character being asked: the end of its last element at the sound
    // card once its buffer has ended, and whether the end of playback came.
    std::optional<qint64> heardElementEndNs_;
    bool endOfPlaybackClaimed_ = false;
    std::vector<std::optional<std::chrono::milliseconds>> answerTimes_;
    std::vector<std::string> resumeDelayAsRead_;  // RESUMEDELAY lines as read
    std::optional<int> resumeDelayRead_;
};

}  // namespace velumi
