/*
 * Connects the quiz session to the Qt panel, the menus, the sound output and the settings store.
 * User actions (PLAY, Stop, keys in the answer box, menu ticks) become session calls stamped with
 * the sound output's clock. After each call, afterSessionCall() rearms the single precise one-shot
 * timer from nextDeadline() and redraws the panel from the session's getters. The session's
 * requests come back through the QuizHost overrides: playing a character through the sequencer's
 * queue, moving the speed and delay controls, keeping answer times, and restoring the panel on a
 * stop. Each character's heard end is derived from bufferEnded and delivered once the sequencer
 * has handed over the end of playback.
 */
#include "training/quiz/ui/QuizMode.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <string>

#include "audio/playback/Sequencer.h"
#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "common/ui/UpDown.h"
#include "modes/ProgramState.h"
#include "modes/ui/CheckedSettings.h"
#include "modes/ui/EditingPanelRegistry.h"
#include "modes/ui/MainMenu.h"
#include "morse/Cp1252.h"
#include "settings/SettingsOwners.h"
#include "settings/SettingsStore.h"
#include "training/quiz/QuizAnswerDelay.h"
#include "training/quiz/QuizReport.h"
#include "training/quiz/ui/QuizPanel.h"
#include "training/random/PoolMenu.h"
#include "training/random/ui/RandomPanel.h"
#include "training/ui/QuizReportWindow.h"

namespace velumi {
namespace {

const QString kNothingToPlay = QStringLiteral("No morse characters to play !");
const QString kEqualOccurrence = QStringLiteral("(Equal occurrence)");
// One menu action per value is looked up: MenuQuizDelay0..3, MenuQuizResumeOff and
// MenuQuizResume1..3.
constexpr int kMaxStartDelaySeconds = 3;
constexpr int kMaxResumeDelaySeconds = 3;

// Milliseconds since the epoch seed the random source, so separate program starts draw different
// orders.
std::uint64_t clockSeed() { return static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()); }

QString labelOf(int position) {
    const std::string_view label = QuizAnswerDelay::label(position);
    // The label's bytes are read as Latin-1.
    return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

// Frames of silence after the last tone of a rendered character: its last
// element ended that long before the buffer's last frame. -1: no tone.
std::int64_t framesAfterLastTone(const SoundBuffer& buffer) {
    const std::vector<std::int16_t>& samples = buffer.samples;
    const std::int64_t frames = static_cast<std::int64_t>(samples.size() / SoundOutput::kChannels);
    // Scans back from the last frame, checking the first two samples of each frame. If 441 zero
    // frames follow the last non-zero frame, the result is 441.
    for (std::int64_t frame = frames - 1; frame >= 0; --frame) {
        const std::size_t at = static_cast<std::size_t>(frame) * SoundOutput::kChannels;
        if (samples[at] != 0 || samples[at + 1] != 0) return frames - 1 - frame;
    }
    return -1;
}

}  // namespace

QuizMode::QuizMode(ModeServices& services)
    : services_(services),
      random_(std::make_unique<SeededRandomSource>(clockSeed())),
      session_(std::make_unique<QuizSession>(services.state.pool, *random_, static_cast<QuizHost&>(*this))),
      panel_(new QuizPanel(&services.workAreaParent)) {
    panel_->mode = this;
    SoundOutput& output = services_.sequencer.output();
    // now() and the key stamps use output.clockNs(), so keys, deadlines and heard ends share one
    // time line.
    clockNs = [&output] { return output.clockNs(); };
    // The closing sound of a completed series: a soft chime of our own.
    playStopSound = [this] { services_.sequencer.oneShots.playClosing(); };
    deadlineTimer_.setSingleShot(true);
    deadlineTimer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early or late
    connect(&deadlineTimer_, &QTimer::timeout, this, &QuizMode::checkDeadlines);
    // Each finished buffer is examined for the end of the asked character's sound.
    connect(&output, &SoundOutput::bufferEnded, this, &QuizMode::onBufferEnded);
    connectPanel();
    connectMenus();
    refreshLessonName();
    refreshEqualOccurrence();
    // The window keeps a pointer to the session's live statistics, so it sees later records
    // without being reset.
    if (QuizReportWindow* window = reportWindow()) window->setReport(&session_->statistics(), &services_.state.table);
}

QuizMode::~QuizMode() = default;

QAction* QuizMode::menuAction(const char* name) const { return services_.menus.action(QLatin1String(name)); }

QuizReportWindow* QuizMode::reportWindow() const {
    // Searched on each call rather than stored. The first top-level QuizReportWindow whose parent
    // is the main window wins; the result is nullptr when there is none.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QuizReportWindow*>(widget)) {
            if (window->parentWidget() == services_.workAreaParent.window()) return window;
        }
    return nullptr;
}

QWidget* QuizMode::workArea(Mode mode) const { return mode == Mode::Quiz ? panel_ : nullptr; }

// The nanosecond count becomes a steady_clock time point directly, so it is only comparable with
// other values taken from clockNs().
QuizTime QuizMode::now() const { return QuizTime(std::chrono::nanoseconds(clockNs())); }

// --- wiring ---------------------------------------------------------------

void QuizMode::connectPanel() {
    QuizPanel& p = *panel_;
    // pressedWith carries the mouse button and modifiers; clicked also covers keyboard activation.
    // Both lead to playPressed(), which ignores calls while running.
    connect(p.play, &PressButton::pressedWith, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) { playPressed(button, modifiers); });
    connect(p.play, &QPushButton::clicked, this, [this] { playPressed(Qt::LeftButton); });  // keyboard
    connect(p.stop, &QPushButton::clicked, this, &QuizMode::quizStopPressed);
    connect(p.count, &QSpinBox::valueChanged, this, [this](int value) { session_->setQuestionCount(value); });
    connect(p.delayUpDown, &UpDown::changed, this, [this](int position) {
        session_->setAnswerDelayPosition(position);
        // The label is read back after the session clamps the position, so both show the same
        // value.
        panel_->delayEdit->setText(labelOf(session_->answerDelayPosition()));
    });
    connect(p.variableSpeed, &QCheckBox::toggled, this, [this](bool on) {
        // Variable delay can be ticked only while variable speed is; syncOptions() also treats it
        // as off without variable speed.
        panel_->variableDelay->setEnabled(on);
        syncOptions();
    });
    connect(p.shortenDelay, &QCheckBox::toggled, this, &QuizMode::syncOptions);
    connect(p.variableDelay, &QCheckBox::toggled, this, &QuizMode::syncOptions);
    connect(p.clearReport, &QPushButton::clicked, this, &QuizMode::clearReport);
    connect(p.detailedReport, &QPushButton::clicked, this, &QuizMode::showDetailedReport);
    connect(p.markButton, &QPushButton::clicked, this, &QuizMode::playMark);
    // The answer box holds what the session says; anything that changes it
    // other than a key (a paste, an input method) is put back.
    p.answer->setContextMenuPolicy(Qt::NoContextMenu);
    // textEdited fires for user edits and not for setText(), so putting back the held answer does
    // not signal again.
    connect(p.answer, &QLineEdit::textEdited, this, [this] {
        const auto held = session_->answerBox();
        panel_->answer->setText(held ? QString::fromStdString(cp1252ToUtf8(std::string(1, static_cast<char>(*held))))
                                     : QString());
    });
    connect(p.changeLesson, &QPushButton::clicked, this, &QuizMode::changeCharacters);
    p.lessonName->installEventFilter(this);  // a click on the pool name: "Change"
    // PLAY's enabled state follows the editing panels that lock it.
    connect(&services_.panels, &EditingPanelRegistry::quizPlayLockChanged, this, &QuizMode::setPlayLockedByPanel);
    // Key presses and clicks on these widgets reach eventFilter().
    for (QWidget* watched : {static_cast<QWidget*>(p.answer), static_cast<QWidget*>(p.play),
                             static_cast<QWidget*>(p.stop), static_cast<QWidget*>(p.mark),
                             static_cast<QWidget*>(p.faceWaiting), static_cast<QWidget*>(p.faceCorrect),
                             static_cast<QWidget*>(p.faceWrong), static_cast<QWidget*>(p.faceCover)})
        watched->installEventFilter(this);
}

void QuizMode::connectMenus() {
    // Choosing another pool from the menu renames the lesson at once.
    for (const PoolMenuItem& item : kPoolMenuItems)
        if (QAction* action = menuAction(item.objectName.data()))
            connect(action, &QAction::triggered, this, &QuizMode::refreshLessonName);
    for (int seconds = 0; seconds <= kMaxResumeDelaySeconds; ++seconds) {
        const QString name = seconds == 0 ? QStringLiteral("MenuQuizResumeOff") : QStringLiteral("MenuQuizResume%1").arg(seconds);
        if (QAction* action = services_.menus.action(name))
            connect(action, &QAction::toggled, this, [this] {
                refreshResumeParent();
                syncOptions();
            });
    }
    for (int seconds = 0; seconds <= kMaxStartDelaySeconds; ++seconds)
        if (QAction* action = services_.menus.action(QStringLiteral("MenuQuizDelay%1").arg(seconds)))
            connect(action, &QAction::toggled, this, &QuizMode::syncOptions);
    if (QAction* action = menuAction("MenuQuizErreur")) connect(action, &QAction::toggled, this, &QuizMode::syncOptions);
    if (QAction* action = menuAction("MenuQuizPseudorandom"))
        connect(action, &QAction::toggled, this, [this] {
            refreshEqualOccurrence();
            syncOptions();
        });
    if (QAction* action = menuAction("MenuMaskReport"))
        connect(action, &QAction::toggled, this, [this](bool on) {
            // Hiding applies only while a quiz runs, and startQuiz() hides the report again at the
            // next PLAY. Unticking shows the report at once.
            if (on && running_) panel_->report->hide();
            if (!on) panel_->report->show();
        });
}

// The options as the panel and the menus show them; a change applies from
// the next step of the quiz.
void QuizMode::syncOptions() {
    QuizOptions& options = session_->options();
    options.startDelaySeconds = startDelaySeconds();
    options.resumeDelaySeconds = resumeDelaySeconds();
    options.shortenDelay = panel_->shortenDelay->isChecked();
    const QAction* again = menuAction("MenuQuizErreur");
    // A missing action reads as unticked.
    options.askWrongAgain = again && again->isChecked();
    const QAction* equal = menuAction("MenuQuizPseudorandom");
    options.equalOccurrence = equal && equal->isChecked();
    options.variableSpeed = panel_->variableSpeed->isChecked();
    // False whenever variable speed is off, whatever the variable delay box shows.
    options.variableDelay = options.variableSpeed && panel_->variableDelay->isChecked();
}

int QuizMode::startDelaySeconds() const {
    // The first ticked item among MenuQuizDelay1..3 wins; none ticked, or only MenuQuizDelay0,
    // gives 0.
    for (int seconds = 1; seconds <= kMaxStartDelaySeconds; ++seconds)
        if (const QAction* action = services_.menus.action(QStringLiteral("MenuQuizDelay%1").arg(seconds));
            action && action->isChecked())
            return seconds;
    return 0;
}

int QuizMode::resumeDelaySeconds() const {
    // The first ticked item among MenuQuizResume1..3 wins; otherwise 0.
    for (int seconds = 1; seconds <= kMaxResumeDelaySeconds; ++seconds)
        if (const QAction* action = services_.menus.action(QStringLiteral("MenuQuizResume%1").arg(seconds));
            action && action->isChecked())
            return seconds;
    return 0;
}

// The parent item is ticked while a wait after errors is chosen.
void QuizMode::refreshResumeParent() {
    if (QAction* parent = menuAction("MenuQuizReprise")) {
        // Made checkable on every call so that the tick can show.
        parent->setCheckable(true);
        parent->setChecked(resumeDelaySeconds() > 0);
    }
}

void QuizMode::refreshEqualOccurrence() {
    const QAction* equal = menuAction("MenuQuizPseudorandom");
    panel_->equalOccurrence->setText(equal && equal->isChecked() ? kEqualOccurrence : QString());
}

void QuizMode::refreshLessonName() {
    // A poolName callback, when set, supplies the name instead of the pool menu.
    if (poolName) {
        panel_->lessonName->setText(poolName());
        return;
    }
    const PoolSelection selection = services_.state.pool.selection();
    const PoolMenuItem* item = poolMenuItem(selection);
    // The Chosen selection, or one without a menu item, shows the fixed " Chosen characters"
    // caption.
    panel_->lessonName->setText(
        selection == PoolSelection::Chosen || !item
            ? QStringLiteral(" Chosen characters")
            : QString::fromStdString(shownPoolName(item->caption)));
}

void QuizMode::showPoolName() {
    refreshLessonName();
    QuizReportWindow* window = reportWindow();
    // The heading changes only while the report window is open.
    if (window && window->isVisible())
        window->setHeading(quizReportHeading(panel_->lessonName->text().toStdString(),
                                             session_->options().equalOccurrence, session_->answerSpeedWpm()));
}

// Opening the panel stops a running quiz (the panels' registry does it).
void QuizMode::changeCharacters() {
    if (chooseCharacters) chooseCharacters();
}

// PLAY needs the play sources enabled and no editing panel holding the quiz lock.
bool QuizMode::playMayBeEnabled() const { return sourcesEnabled_ && !services_.panels.quizPlayLocked(); }

void QuizMode::setPlayLockedByPanel(bool) {
    // While running, PLAY is hidden and left alone; restoreControls() sets it when the quiz ends.
    if (!running_) panel_->play->setEnabled(playMayBeEnabled());
}

// --- mode lifecycle ------------------------------------------------------

void QuizMode::modeChosen(Mode mode) {
    services_.restOtherModes(mode, *this);
    // Restarts the count still to ask.
    session_->quizModeChosen();
    setBeepEnabled(false);  // a refused key must not disturb the listener
    // The quiz asks single characters of the pool: no exam, no word list.
    services_.menus.command(Command::ExamMenu).setEnabled(false);
    services_.menus.command(Command::Vocabulary).setEnabled(false);
    refreshLessonName();
    refreshEqualOccurrence();
    refreshResumeParent();
    // The options are read from the controls before the panel is redrawn.
    syncOptions();
    restoreControls();
}

void QuizMode::setSourcesEnabled(bool enabled) {
    sourcesEnabled_ = enabled;
    if (running_) return;  // our own lock: PLAY is hidden, Stop stays usable
    panel_->play->setEnabled(playMayBeEnabled());
    // The Mark button follows the sources but, unlike PLAY, not the panel lock.
    panel_->markButton->setEnabled(enabled);
}

// The shell's Stop (its button, Escape, Enter, the quiz's own Stop).
void QuizMode::stop() {
    if (!running_) return;
    // The flag keeps quizStopped() from clicking the shell's Stop again through generalStop()
    // while that Stop is being handled.
    inGeneralStop_ = true;
    session_->stop(now(), QuizStopKind::GeneralStop);
    inGeneralStop_ = false;
    afterSessionCall();
}

bool QuizMode::takeOverEndOfPlayback() {
    // The end of playback is claimed only while a character is Playing.
    if (!running_ || session_->phase() != QuizPhase::Playing) return false;
    endOfPlaybackClaimed_ = true;
    // Without a sound card nothing reports a heard time: the end is now.
    if (heardElementEndNs_ || services_.sequencer.noSoundDevice) deliverHeard();
    return true;
}

void QuizMode::finishPlayback() { restoreControls(); }

void QuizMode::prepareQuit() { deadlineTimer_.stop(); }

// --- the heard end of each character -------------------------------------

// Arrives after the sequencer's own handler of the same report, which may
// already have claimed the end of playback; or before it, when the buffer
// was reported done only after its end was heard.
void QuizMode::onBufferEnded(const SoundBufferPtr& buffer, qint64 heardEndNs) {
    if (!running_ || session_->phase() != QuizPhase::Playing || !buffer) return;
    // Only a Character buffer that was actually heard counts.
    if (heardEndNs == SoundOutput::kNeverHeard || buffer->role != BufferRole::Character) return;
    const std::int64_t silentFrames = framesAfterLastTone(*buffer);
    if (silentFrames < 0) return;  // the start silence before the character
    // The last element ended before the buffer's heard end by the length of its trailing silence.
    // With 480 silent frames at 48000 frames per second, 480 * 1e9 / 48000 gives 10 ms earlier.
    heardElementEndNs_ = heardEndNs - silentFrames * 1000000000LL / SoundOutput::kSampleRate;
    // Delivered only once the end of playback is claimed; until then it is kept for
    // takeOverEndOfPlayback().
    if (endOfPlaybackClaimed_) deliverHeard();
}

void QuizMode::deliverHeard() {
    // Without a measured end, the clock's current time stands in for the heard end.
    const qint64 heardNs = heardElementEndNs_ ? *heardElementEndNs_ : clockNs();
    heardElementEndNs_.reset();
    // Both are cleared so that each character's end is delivered once.
    endOfPlaybackClaimed_ = false;
    session_->characterHeard(QuizTime(std::chrono::nanoseconds(heardNs)));
    afterSessionCall();
}

// --- PLAY, Stop, deadlines -------------------------------------------------

void QuizMode::playPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Ignored while running, or when PLAY is hidden or disabled.
    if (running_ || !panel_->play->isVisible() || !panel_->play->isEnabled()) return;
    // A Ctrl+left click opens the start delay menu instead of starting. The popup reuses the main
    // menu's actions, so a choice there ticks the same items.
    if (button == Qt::LeftButton && (modifiers & Qt::ControlModifier)) {
        QMenu popup(panel_->play);
        popup.setObjectName(QStringLiteral("PopQuizDelay"));
        popup.setTitle(tr("Delay to start"));
        for (int seconds = 0; seconds <= kMaxStartDelaySeconds; ++seconds)
            if (QAction* action = services_.menus.action(QStringLiteral("MenuQuizDelay%1").arg(seconds)))
                popup.addAction(action);
        popup.exec(panel_->play->mapToGlobal(QPoint(0, panel_->play->height())));
        return;
    }
    // Other mouse buttons do nothing.
    if (button != Qt::LeftButton) return;
    startQuiz();
}

void QuizMode::startQuiz() {
    // Options and the lesson name are refreshed before the pool is checked, so the session starts
    // with what the controls show.
    syncOptions();
    refreshLessonName();
    QuizPanel& p = *panel_;
    // An empty pool is refused before any control changes: the play queue is emptied and the idle
    // panel put back.
    if (services_.state.pool.poolCount() <= 0) {
        services_.sequencer.playQueue.clear();
        MessageDialog::warn(kNothingToPlay);
        restoreControls();
        return;
    }
    // From here the other play sources are locked and the idle controls disabled until
    // quizStopped() or restoreControls().
    services_.panels.closeForQuizStart();
    running_ = true;
    services_.state.play.quizPlaying = true;
    services_.showStopButton();
    services_.lockPlaySources();
    p.play->hide();
    p.play->setEnabled(false);
    p.stop->show();
    p.stop->setEnabled(true);
    p.count->setEnabled(false);
    p.detailedReport->setEnabled(false);
    p.clearReport->setEnabled(false);
    if (QAction* equal = menuAction("MenuQuizPseudorandom")) equal->setEnabled(false);
    for (const PoolMenuItem& item : kPoolMenuItems)
        if (QAction* action = menuAction(item.objectName.data())) action->setEnabled(false);
    // The report window is hidden during the quiz, and its heading shows no speed yet.
    if (QuizReportWindow* window = reportWindow()) {
        window->hide();
        window->setHeading(quizReportHeading(p.lessonName->text().toStdString(),
                                             session_->options().equalOccurrence, std::nullopt));
    }
    const QAction* mask = menuAction("MenuMaskReport");
    if (mask && mask->isChecked()) p.report->hide();

    // If the session refuses, running_ is cleared first so that the shell's Stop, clicked by
    // generalStop(), finds no quiz to stop here.
    const QuizStartResult started = session_->play(now());
    if (started == QuizStartResult::NothingToPlay) {
        running_ = false;
        services_.state.play.quizPlaying = false;
        MessageDialog::warn(kNothingToPlay);
        generalStop();
        restoreControls();
        return;
    }
    afterSessionCall();
}

void QuizMode::quizStopPressed() {
    if (!running_ || session_->phase() == QuizPhase::Countdown) return;  // the countdown runs to its end
    // The QuizStop kind also resets the streak and the delay counter.
    session_->stop(now(), QuizStopKind::QuizStop);
    afterSessionCall();
}

void QuizMode::checkDeadlines() {
    // A timeout after the quiz has stopped is dropped.
    if (!running_) return;
    session_->timerExpired(now());
    afterSessionCall();
}

// The general Stop: Quit comes back, the other sources are enabled again.
void QuizMode::generalStop() {
    // Skipped while handling the shell's own Stop, which would otherwise be clicked again.
    if (inGeneralStop_) return;
    auto* button = services_.workAreaParent.window()->findChild<QAbstractButton*>(QStringLiteral("ButtonStop"));
    if (button) {
        // Enabled first, because afterSessionCall() disables the button during the countdown and
        // click() does nothing on a disabled button.
        button->setEnabled(true);
        button->click();
    }
}

void QuizMode::enterPressed() {
    // Only while the quiz panel shows: Enter stops a running quiz (not during the countdown) or
    // presses PLAY.
    if (!panel_->isVisible()) return;
    if (running_)
        quizStopPressed();
    else
        playPressed(Qt::LeftButton);
}

// --- QuizHost ---------------------------------------------------------------

void QuizMode::playQuizCharacter(unsigned char c) {
    // The previous character's heard end is cleared, so it cannot be delivered for this one.
    heardElementEndNs_.reset();
    endOfPlaybackClaimed_ = false;
    panel_->answer->clear();
    panel_->answer->setFocus();
    panel_->expected->setText(QString::fromStdString(cp1252ToUtf8(std::string(1, static_cast<char>(cp1252ToLower(c))))));
    services_.state.play.quizPlaying = true;
    PlayQueue& queue = services_.sequencer.playQueue;
    // The queue holds just this character; startSilencePending gives it the start silence the host
    // contract asks for.
    queue.clear();
    queue.append(std::string(1, static_cast<char>(c)));
    queue.startSilencePending = true;
    services_.sequencer.startNext();
}

int QuizMode::speedWpm() const { return services_.state.timing.wpm; }

// Through the speed control, as the user would: the timing rules follow.
void QuizMode::setSpeedWpm(int wpm) {
    // Nothing happens when the control is not found.
    if (auto* speed = services_.workAreaParent.window()->findChild<UpDown*>(QStringLiteral("UpDownVitesse")))
        speed->setPosition(wpm);
}

void QuizMode::answerDelayChanged(int position) { setDelayPosition(position); }

void QuizMode::setDelayPosition(int position) {
    // The up-down clamps first, and the session takes the control's resulting position, so
    // control, session and label agree.
    panel_->delayUpDown->setPosition(position);
    session_->setAnswerDelayPosition(panel_->delayUpDown->position());
    panel_->delayEdit->setText(labelOf(session_->answerDelayPosition()));
}

// One entry per evaluation in order, including empty ones when no key was kept.
void QuizMode::answerEvaluated(const QuizEvaluation& evaluation) { answerTimes_.push_back(evaluation.answerTime); }

void QuizMode::quizStopped(const QuizStopSummary& summary) {
    running_ = false;
    deadlineTimer_.stop();
    services_.state.play.quizPlaying = false;
    services_.state.seriesCompleted = summary.completed;
    QAction* stopSound = menuAction("MenuSonFermeture");
    // The stop sound needs a completed series, the MenuSonFermeture tick and a playStopSound
    // callback.
    if (summary.completed && stopSound && stopSound->isChecked() && playStopSound) playStopSound();
    QuizPanel& p = *panel_;
    p.report->show();
    p.detailedReport->setEnabled(true);
    p.clearReport->setEnabled(true);
    if (QAction* equal = menuAction("MenuQuizPseudorandom")) equal->setEnabled(true);
    if (QuizReportWindow* window = reportWindow())
        window->setHeading(quizReportHeading(p.lessonName->text().toStdString(), session_->options().equalOccurrence,
                                             session_->answerSpeedWpm()));
    // The shell's Stop unlocks the other sources (skipped when this stop came from it), then the
    // panel returns to PLAY.
    generalStop();
    restoreControls();
}

// --- what the panel shows ---------------------------------------------------

void QuizMode::afterSessionCall() {
    QuizPanel& p = *panel_;
    // The timer is armed only while running; when the quiz has stopped, any deadline is ignored
    // and the timer stopped.
    if (const auto deadline = session_->nextDeadline(); deadline && running_) {
        const auto left = *deadline - now();
        // Whole milliseconds, rounded up: a timer that fires early does nothing.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        // Clamped to 0 ms up to one day, so a past deadline fires at once and the int cannot
        // overflow. For example, 249.2 ms left becomes 250.
        deadlineTimer_.start(static_cast<int>(std::clamp<std::int64_t>(ms, 0, 24 * 3600 * 1000)));
    } else {
        deadlineTimer_.stop();
    }
    const int image = session_->countdownImage();
    // countdownImages[i] shows for countdown value i + 1, so value 2 shows the second image; value
    // 0 shows none.
    for (std::size_t i = 0; i < p.countdownImages.size(); ++i)
        p.countdownImages[i]->setVisible(static_cast<int>(i) + 1 == image);
    if (running_) {
        const bool countdown = session_->phase() == QuizPhase::Countdown;
        p.stop->setVisible(!countdown);
        if (auto* generalStop = services_.workAreaParent.window()->findChild<QAbstractButton*>(QStringLiteral("ButtonStop")))
            generalStop->setEnabled(!countdown);  // the countdown runs to its end
    }
    const auto held = session_->answerBox();
    const QString answer =
        held ? QString::fromStdString(cp1252ToUtf8(std::string(1, static_cast<char>(*held)))) : QString();
    // Set only on a change, so an unchanged box keeps its cursor.
    if (p.answer->text() != answer) p.answer->setText(answer);
    // Without "Shorten delay" the answer stays selected: the next key replaces it.
    if (held && !session_->options().shortenDelay) p.answer->selectAll();
    showFaces();
    showMark();
    p.review->setText(QString::fromStdString(cp1252ToUtf8(session_->reviewShown())));
    // The cursor moves to the end so that the latest misses stay in view.
    p.review->setCursorPosition(static_cast<int>(p.review->text().size()));
    p.streak->setText(QString::number(session_->consecutiveCorrect()));
}

void QuizMode::showFaces() {
    QuizPanel& p = *panel_;
    const QuizFace face = session_->face();
    // A click on any face toggles the cover; see eventFilter().
    p.faceCover->setVisible(faceCovered_);
    p.faceWaiting->setVisible(!faceCovered_ && face == QuizFace::Waiting);
    p.faceCorrect->setVisible(!faceCovered_ && face == QuizFace::Correct);
    p.faceWrong->setVisible(!faceCovered_ && face == QuizFace::Wrong);
}

void QuizMode::showMark() {
    panel_->mark->setText(QString::fromStdString(session_->markText()));
    setMarkHidden(markHidden_);
}

// Hidden: painted in the background's colour, so it cannot be read.
void QuizMode::setMarkHidden(bool hidden) {
    markHidden_ = hidden;
    QPalette palette = QApplication::palette(panel_->mark);
    // The text is drawn in the Base colour.
    if (hidden) palette.setColor(QPalette::Text, palette.color(QPalette::Base));
    panel_->mark->setPalette(palette);
}

void QuizMode::restoreControls() {
    // Nothing while running; otherwise the idle panel is put back.
    if (running_) return;
    QuizPanel& p = *panel_;
    deadlineTimer_.stop();
    for (QLabel* image : p.countdownImages) image->hide();
    p.stop->hide();
    p.stop->setEnabled(false);
    p.play->show();
    // Here PLAY follows only the panel lock, not sourcesEnabled_.
    p.play->setEnabled(!services_.panels.quizPlayLocked());
    p.count->setEnabled(true);
    p.detailedReport->setEnabled(true);
    p.clearReport->setEnabled(true);
    if (QAction* equal = menuAction("MenuQuizPseudorandom")) equal->setEnabled(true);
    for (const PoolMenuItem& item : kPoolMenuItems)
        if (QAction* action = menuAction(item.objectName.data())) action->setEnabled(true);
    afterSessionCall();
}

// --- report ------------------------------------------------------------------

void QuizMode::clearReport() {
    session_->clearReport();
    // The kept answer times go with the report.
    answerTimes_.clear();
    if (QuizReportWindow* window = reportWindow()) {
        window->hide();
        window->setHeading(quizReportHeading(panel_->lessonName->text().toStdString(),
                                             session_->options().equalOccurrence, std::nullopt));
        // The hidden window is refreshed so that it shows the emptied statistics when next opened.
        window->refresh();
    }
    panel_->answer->clear();
    afterSessionCall();
    // Focus goes to the text box only when no quiz runs, so keys keep reaching the answer box
    // during a quiz.
    if (!running_)
        if (auto* text = services_.textBoxParent.findChild<QWidget*>(QStringLiteral("Editcaractere"))) text->setFocus();
}

void QuizMode::showDetailedReport() {
    QuizReportWindow* window = reportWindow();
    // Nothing happens when no report window exists.
    if (!window) return;
    window->setReport(&session_->statistics(), &services_.state.table);
    window->setHeading(quizReportHeading(panel_->lessonName->text().toStdString(),
                                         session_->options().equalOccurrence, session_->answerSpeedWpm()));
    window->showReport();
}

// "45/50" played, when the quiz panel is shown and no quiz runs.
void QuizMode::playMark() {
    // Refused while any playback runs, as well as during a quiz or when the panel is hidden.
    if (running_ || !panel_->isVisible() || services_.state.play.any()) return;
    services_.sequencer.playQueue.append(session_->markToPlay());
    services_.state.beginPlayback([this] { services_.sequencer.startNext(); });
}

// --- keys and clicks -----------------------------------------------------------

// A key for the answer box, stamped on arrival. True when it was the quiz's.
bool QuizMode::answerKey(QKeyEvent& key) {
    // Stamped before anything else, so the time is the key's arrival and not the end of
    // processing.
    const qint64 arrivedNs = clockNs();
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        // Swallowed; with "The Enter key stops Random and Quiz" it stops or starts.
        if (services_.menus.command(Command::EnterStops).isChecked()) enterPressed();
        // Enter never reaches the box.
        return true;
    }
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) {
        // The erase goes to the session only while running, but the box is redrawn from the
        // session either way.
        if (running_) session_->answerErased(QuizTime(std::chrono::nanoseconds(arrivedNs)));
        afterSessionCall();
        return true;
    }
    // Keys with these modifiers pass on to their normal handlers.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const std::string typed = utf8ToCp1252(key.text().toStdString());
    // Only a single printable Windows-1252 byte is an answer; control bytes and DEL are passed on.
    if (typed.size() != 1 || static_cast<unsigned char>(typed[0]) < 0x20 || typed[0] == 0x7f) return false;
    if (!running_) {
        panel_->answer->clear();  // no quiz runs: the box stays empty
        return true;
    }
    // The result is not needed here: afterSessionCall() redraws the box from the session in every
    // case.
    session_->keyTyped(static_cast<unsigned char>(typed[0]), QuizTime(std::chrono::nanoseconds(arrivedNs)));
    afterSessionCall();
    return true;
}

bool QuizMode::eventFilter(QObject* watched, QEvent* event) {
    QuizPanel& p = *panel_;
    if (event->type() == QEvent::MouseButtonPress) {
        // A click on the mark toggles its hidden state and gives focus back to the answer box.
        if (watched == p.mark) {
            setMarkHidden(!markHidden_);
            p.answer->setFocus();
            return true;
        }
        if (watched == p.lessonName) {
            changeCharacters();
            return true;
        }
        if (watched == p.faceWaiting || watched == p.faceCorrect || watched == p.faceWrong || watched == p.faceCover) {
            // Clicking a face covers the faces; clicking the cover uncovers them.
            faceCovered_ = watched != p.faceCover;
            showFaces();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys for the answer box go through answerKey(). On the other watched widgets, Enter calls
    // enterPressed() whether or not the EnterStops command is ticked.
    if (watched == p.answer) return answerKey(*key);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        enterPressed();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- settings -------------------------------------------------------------

void QuizMode::ownSettings(SettingsStore& store) {
    // QUIZ_COUNT goes through the spinner, whose valueChanged then sets the session's count.
    ownInteger(
        store, "QUIZ_COUNT", [this](int value) { panel_->count->setValue(value); },
        [this] { return std::optional<int>(panel_->count->value()); });
    ownText(
        store, "DELAY",
        [this](std::string_view value) {
            // An unknown label leaves the delay as it is.
            if (const auto position = QuizAnswerDelay::positionForLabel(value)) setDelayPosition(*position);
        },
        [this] { return std::optional<std::string>(QuizAnswerDelay::label(session_->answerDelayPosition())); });
    ownFlag(
        store, "ABORTDELAY", [this](bool on) { panel_->shortenDelay->setChecked(on); },
        [this] { return std::optional<bool>(panel_->shortenDelay->isChecked()); });
    // Read as ticked only for exactly "ON"; the writer gives "ON" when ticked and no value
    // otherwise.
    const auto onWhenTicked = [this, &store](const char* key, QCheckBox* box) {
        ownText(
            store, key, [box](std::string_view value) { box->setChecked(value == "ON"); },
            [box]() -> std::optional<std::string> {
                if (!box->isChecked()) return std::nullopt;
                return std::string("ON");
            });
    };
    onWhenTicked("SPEED_ADJUST", panel_->variableSpeed);
    onWhenTicked("DELAY_ADJUST", panel_->variableDelay);
    ownText(
        store, "QUIZOKDELAY",
        [this](std::string_view value) {
            // Only two characters are accepted, a digit 0..3 followed by '0': "20" ticks
            // MenuQuizDelay2, and anything else is ignored. The writer produces the same form from
            // the ticked item.
            if (value.size() == 2 && value[1] == '0' && value[0] >= '0' && value[0] <= '3')
                if (QAction* action = services_.menus.action(QStringLiteral("MenuQuizDelay%1").arg(value[0] - '0')))
                    action->setChecked(true);
        },
        [this] { return std::optional<std::string>(std::to_string(startDelaySeconds()) + "0"); });
    // A repeated key: every value read is applied in turn, the last one wins.
    // What was read is written back as it was until the user changes it.
    store.own(
        "RESUMEDELAY",
        [this](std::string_view value, std::size_t) {
            // Only a single digit 0..3 is accepted.
            if (value.size() != 1 || value[0] < '0' || value[0] > '3') return;
            const int seconds = value[0] - '0';
            const QString name =
                seconds == 0 ? QStringLiteral("MenuQuizResumeOff") : QStringLiteral("MenuQuizResume%1").arg(seconds);
            if (QAction* action = services_.menus.action(name)) action->setChecked(true);
            resumeDelayAsRead_.emplace_back(value);
            resumeDelayRead_ = seconds;
            refreshResumeParent();
        },
        [this]() -> std::vector<std::string> {
            const int seconds = resumeDelaySeconds();
            // The values as read are written back while the ticked delay still equals the last one
            // read. For example, after reading 1 and then 2, with 2 still ticked, both 1 and 2 are
            // written again.
            if (resumeDelayRead_ == seconds && !resumeDelayAsRead_.empty()) return resumeDelayAsRead_;
            return {std::to_string(seconds)};
        });
    ownMenuTick(store, "QUIZERROR", services_.menus, "MenuQuizErreur");
    ownMenuTick(store, "QUIZPSEUDO", services_.menus, "MenuQuizPseudorandom");
    ownMenuTick(store, "QUIZMASK", services_.menus, "MenuMaskReport", false);
}

}  // namespace velumi
