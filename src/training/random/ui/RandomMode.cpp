/*
 * The Random mode's window side. It binds the panel's buttons, the menu actions and the settings
 * keys to RandomSeriesOptions, and drives a RandomGroupGenerator made from those options, the
 * program's character pool and one clock-seeded source. Play or Enter asks the generator to start,
 * continue or replay a series. startSeries then locks the other sources and either runs the
 * countdown timer or calls playNextCharacter, which queues one generated character. After each
 * character the shell calls takeOverEndOfPlayback, which chains the next one or ends the series,
 * and finishPlayback restores the panel. Characters reach the memo through WidgetMemo, or through
 * a TextMemo for quick series. An application-wide event filter handles Enter, Esc and the right
 * press on the case button.
 */
#include "training/random/ui/RandomMode.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "audio/CharacterRenderer.h"
#include "audio/playback/Sequencer.h"
#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "modes/ProgramState.h"
#include "modes/ui/CheckedSettings.h"
#include "modes/ui/EditingPanelRegistry.h"
#include "modes/ui/MainMenu.h"
#include "morse/Cp1252.h"
#include "morse/Timing.h"
#include "settings/SettingsOwners.h"
#include "training/random/PoolMenu.h"
#include "training/random/RandomMemo.h"
#include "training/random/Vocabulary.h"
#include "training/random/ui/RandomPanel.h"

namespace velumi {

// The memo as the generator sees it: characters go in at the end, one at a
// time, whatever the caret and the selection are.
class WidgetMemo final : public RandomMemo {
public:
    // Keeps a reference to the panel's edit widget, not a copy of its text.
    explicit WidgetMemo(QPlainTextEdit& edit) : edit_(edit) {}
    // An empty last block means either an empty memo or text ending in a line break. This is the
    // same rule TextMemo uses.
    bool lastLineEmpty() const override { return edit_.document()->lastBlock().text().isEmpty(); }
    void beginLine() override { insert(QStringLiteral("\n")); }
    void append(unsigned char c) override {
        // Each Windows-1252 byte is converted to UTF-8 on its own, because the widget holds
        // Unicode text.
        insert(QString::fromStdString(cp1252ToUtf8(std::string(1, static_cast<char>(c)))));
    }
    void clear() override { edit_.clear(); }

    // The whole text is converted back to Windows-1252 for replayTextFromMemo.
    std::string cp1252Text() const { return utf8ToCp1252(edit_.toPlainText().toStdString()); }
    std::string cp1252Selection() const {
        // selectedText puts U+2029 between paragraphs. Turning it into '\n' gives
        // replayTextFromMemo the line ends it expects to replace with spaces.
        return utf8ToCp1252(edit_.textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n').toStdString());
    }

private:
    void insert(const QString& text) {
        // A separate cursor placed at the end. Where the user's caret or selection is does not
        // decide where generated text goes.
        QTextCursor cursor(edit_.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        // Moving the widget's own cursor to the end keeps the newest text in view.
        edit_.moveCursor(QTextCursor::End);
    }
    QPlainTextEdit& edit_;
};

namespace {

const QString kNothingToClear = QStringLiteral("Nothing to clear !");
const QString kStopBeforeClearing = QStringLiteral("Stop random before clearing !");
const QString kNothingToRecord = QStringLiteral("Nothing to record !");
const QString kStopBeforeRecording = QStringLiteral("Stop random before recording !");
const QString kCannotOpenFile = QStringLiteral("Ne peut ouvrir le fichier");
const QString kChosenCharacters = QStringLiteral("Chosen characters");
const QString kSaveFilter =
    QStringLiteral("Text file / Fichier texte (.txt;.wri;.dez) (*.txt *.wri *.dez);;All / Tous (*)");

QString shown(std::string_view caption) { return QString::fromStdString(shownPoolName(caption)); }

// One clock-seeded source for the whole run.
std::uint64_t clockSeed() { return static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()); }

// Opens a secondary window of the main window by its objectName, when it exists.
void showWindowNamed(const char* name) {
    // Only top-level widgets are searched. When none carries the name, nothing happens.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name)) {
            widget->show();
            widget->raise();
            return;
        }
}

}  // namespace

// random_ is seeded from the clock once, here. The generator is built from the shared pool,
// options_ and that source. The memo adapter wraps the panel's edit widget.
RandomMode::RandomMode(ModeServices& services)
    : services_(services),
      random_(std::make_unique<SeededRandomSource>(clockSeed())),
      generator_(std::make_unique<RandomGroupGenerator>(services.state.pool, options_, *random_)),
      panel_(new RandomPanel(&services.workAreaParent)),
      memo_(std::make_unique<WidgetMemo>(*panel_->memo)) {
    // Gives the panel a way back to this mode.
    panel_->mode = this;
    // Each timeout of this timer is one countdownStep: one countdown image is hidden and the next
    // is shown.
    countdown_.setInterval(kCountdownStepMs);
    countdown_.setTimerType(Qt::PreciseTimer);  // a coarse timer may step up to 5 % early
    connect(&countdown_, &QTimer::timeout, this, &RandomMode::countdownStep);
    // The closing sound of a completed series: a soft chime of our own.
    playStopSound = [this] { services_.sequencer.oneShots.playClosing(); };
    chooseVocabularyFile = [this](const QString& startPath) {
        return QFileDialog::getOpenFileName(panel_, tr("Vocabulary"), startPath, QStringLiteral("Text file (*.txt)"));
    };
    chooseSaveFile = [this](const QString& startPath) {
        return QFileDialog::getSaveFileName(panel_, tr("Save MemoRandom as text file"), startPath, kSaveFilter);
    };
    // Each opener does nothing when no top-level window has that objectName.
    openNoiseSettings = [] { showWindowNamed("TFormNoise"); };
    openFadingSettings = [] { showWindowNamed("TFormQSB"); };
    openDriftSettings = [] { showWindowNamed("TFormDrift"); };
    connectPanel();
    connectMenus();
    // Registers the choice panel as an editing panel. cancelChoice is what the registry calls to
    // close it.
    services.panels.add(EditingPanel::ChosenCharacters, *panel_->choicePanel, [this] { cancelChoice(); });
    // The name shown until afterSettingsRead selects the stored pool.
    panel_->lessonName->setText(shown(poolMenuItem(PoolSelection::All)->caption));
    refreshStatusLine();
    refreshPlayHint();
}

// Removes the application-wide filter installed in connectPanel, so no event reaches a destroyed
// mode.
RandomMode::~RandomMode() { qApp->removeEventFilter(this); }

QAction* RandomMode::menuAction(const char* name) const { return services_.menus.action(QLatin1String(name)); }

QWidget* RandomMode::workArea(Mode mode) const { return mode == Mode::Random ? panel_ : nullptr; }

// --- wiring ---------------------------------------------------------------

void RandomMode::connectPanel() {
    RandomPanel& p = *panel_;
    // pressedWith carries the button and the modifiers, so a right press and Ctrl+left reach
    // playPressed with their meaning.
    connect(p.play, &PressButton::pressedWith, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) { playPressed(button, modifiers); });
    // clicked carries no button, so a keyboard activation is treated as a left press.
    connect(p.play, &QPushButton::clicked, this, [this] { playPressed(Qt::LeftButton); });  // keyboard
    connect(p.stop, &QPushButton::clicked, this, &RandomMode::stopFromPanel);
    connect(p.clear, &QToolButton::clicked, this, &RandomMode::clearMemo);
    // The same button hides and shows; setMemoHidden updates its caption.
    connect(p.hide, &QPushButton::clicked, this, [this] { setMemoHidden(!memoHidden_); });
    connect(p.caseButton, &QToolButton::toggled, this, [this](bool lower) { setLowercase(lower); });
    // Returns nullopt when the font dialog is cancelled, and the memo font then stays as it was.
    chooseFont = [this](const QFont& current) -> std::optional<QFont> {
        bool chosen = false;
        const QFont font = QFontDialog::getFont(&chosen, current, panel_, tr("Font"));
        if (!chosen) return std::nullopt;
        return font;
    };
    connect(p.count, &QSpinBox::valueChanged, this, [this](int value) {
        // The count goes straight into the options the generator reads. The hint is refreshed
        // because refreshPlayHint compares the remaining count with options_.count.
        options_.count = value;
        refreshPlayHint();
    });
    connect(p.noise, &ImpairmentButton::settingsRequested, this, [this] { openNoiseSettings(); });
    connect(p.fading, &ImpairmentButton::settingsRequested, this, [this] { openFadingSettings(); });
    connect(p.drift, &ImpairmentButton::settingsRequested, this, [this] { openDriftSettings(); });
    // In Vocabulary mode, Change asks for another word file; otherwise it opens the
    // chosen-characters panel.
    connect(p.changeLesson, &QPushButton::clicked, this, [this] {
        if (options_.vocabulary) chooseVocabulary(true);
        else openChoicePanel();
    });
    // A click on the lesson name acts exactly like Change.
    connect(p.lessonName, &QPushButton::clicked, p.changeLesson, &QPushButton::click);

    connect(p.choiceOk, &QPushButton::clicked, this, &RandomMode::acceptChoice);
    connect(p.choiceCancel, &QPushButton::clicked, this, &RandomMode::cancelChoice);
    // Lower case while typing, no spaces; the caret stays where it was.
    connect(p.choiceBox, &QLineEdit::textEdited, this, [this](const QString& text) {
        QString cleaned = text.toLower();
        cleaned.remove(u' ');
        // Nothing is rewritten when the typing was already clean, so the caret and the undo
        // history stay untouched.
        if (cleaned == text) return;
        const int typedCaret = panel_->choiceBox->cursorPosition();
        // The caret moves back by the spaces removed before it. Typing a space into "ab" after 'a'
        // gives "a b" with the caret at 2; one space lies before the caret, so it goes to 1,
        // between 'a' and 'b' of "ab".
        const int caret = typedCaret - static_cast<int>(text.left(typedCaret).count(u' '));
        panel_->choiceBox->setText(cleaned);
        // Clamped so that it never exceeds the cleaned text's length.
        panel_->choiceBox->setCursorPosition(std::min(caret, static_cast<int>(cleaned.size())));
    });
    // A click copies the lesson's characters into the box; a double click accepts the box.
    connect(p.lessonList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { panel_->choiceBox->setText(item->text()); });
    connect(p.lessonList, &QListWidget::itemDoubleClicked, this, &RandomMode::acceptChoice);

    // Enter anywhere in the main window and Esc in the memo: the keys are
    // seen before the widget that has the focus (see eventFilter).
    // The right press on the case button (the font dialog) too.
    qApp->installEventFilter(this);
}

void RandomMode::connectMenus() {
    // Menu items that have no action in this window are skipped.
    for (const PoolMenuItem& item : kPoolMenuItems) {
        QAction* action = menuAction(item.objectName.data());
        if (!action) continue;
        const PoolSelection selection = item.selection;
        // selection and action are captured by value, one pair per menu item.
        connect(action, &QAction::triggered, this, [this, action, selection] {
            if (selection == PoolSelection::Chosen) {
                // Ticked by the panel's OK, not by the menu.
                action->setChecked(services_.state.pool.selection() == PoolSelection::Chosen && !options_.vocabulary);
                // The Chosen item only opens the panel; acceptChoice later sets its tick through
                // applyChosenText.
                openChoicePanel();
            } else {
                selectPool(selection);
            }
        });
    }
    if (QAction* vocabulary = menuAction("MenuListWords"))
        connect(vocabulary, &QAction::triggered, this, [this] { chooseVocabulary(false); });
    // Binds MenuFixedWords2 through MenuFixedWords8 to the group lengths of the same numbers.
    for (int length = RandomSeriesOptions::kMinGroupLength; length <= RandomSeriesOptions::kMaxGroupLength; ++length)
        if (QAction* action = menuAction(QStringLiteral("MenuFixedWords%1").arg(length).toLatin1().constData()))
            connect(action, &QAction::triggered, this, [this, length] { setGroupLength(length); });
    if (QAction* action = menuAction("MenuRandomWords"))
        connect(action, &QAction::triggered, this,
                [this] { setGroupLength(RandomSeriesOptions::kRandomGroupLength); });
    // Non-mixed and Callsigns exclude each other. Unticking either goes back to Mixed, and
    // setContent sets both ticks again to match.
    if (QAction* action = menuAction("MenuWordContent"))
        connect(action, &QAction::triggered, this,
                [this](bool on) { setContent(on ? GroupContent::NonMixed : GroupContent::Mixed); });
    if (QAction* action = menuAction("menuCallsigns"))
        connect(action, &QAction::triggered, this,
                [this](bool on) { setContent(on ? GroupContent::Callsigns : GroupContent::Mixed); });
    // Uses toggled rather than triggered, so a tick set from the VVVVV setting also reaches
    // options_.leadingV.
    if (QAction* action = menuAction("MenuAddV"))
        connect(action, &QAction::toggled, this, [this](bool on) {
            options_.leadingV = on;
            refreshStatusLine();
        });
    // The menu tick drives the case button, whose toggled handler calls setLowercase. setLowercase
    // only sets a widget that differs, which stops the two from looping.
    if (QAction* action = menuAction("menulowercase"))
        connect(action, &QAction::toggled, panel_->caseButton, &QToolButton::setChecked);
    // The Replay tick changes which hint texts Play shows.
    if (QAction* action = menuAction("MenuReplayRandom"))
        connect(action, &QAction::toggled, this, &RandomMode::refreshPlayHint);
    if (QAction* action = menuAction("MenuClearRandom"))
        connect(action, &QAction::triggered, this, &RandomMode::clearMemo);
    if (QAction* action = menuAction("MenuSaveRandom"))
        connect(action, &QAction::triggered, this, &RandomMode::saveMemo);
    connect(&services_.menus.command(Command::QuickRandom), &QAction::triggered, this, &RandomMode::quickGeneration);

    // The Hide button's popup holds the two "Always ..." options themselves.
    auto* hidePopup = new QMenu(panel_->hide);
    // The popup holds the menu's own actions, so a tick set here is the same tick the main menu
    // shows.
    if (QAction* action = menuAction("MenuHide")) hidePopup->addAction(action);
    if (QAction* action = menuAction("menuShow")) hidePopup->addAction(action);
    // The Hide button's context-menu request opens the popup at the point of the press.
    panel_->hide->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel_->hide, &QWidget::customContextMenuRequested, this,
            [this, hidePopup](const QPoint& at) { hidePopup->popup(panel_->hide->mapToGlobal(at)); });
}

// --- mode lifecycle ------------------------------------------------------

void RandomMode::modeChosen(Mode mode) {
    services_.restOtherModes(mode, *this);
    // Quick generation becomes available whenever this mode is chosen.
    services_.menus.command(Command::QuickRandom).setEnabled(true);
    refreshStatusLine();
    refreshPlayHint();
}

void RandomMode::putToRest(Mode) {
    // Leaving the mode closes an open choice panel as Cancel would, which restores the box's
    // earlier text.
    if (panel_->choicePanel->isVisible()) cancelChoice();
}

// As the panel's OK would, the chosen characters first; then the stored
// selection (Vocabulary without a file falls back on All).
void RandomMode::afterSettingsRead() {
    // Must be read first. applyChosenText, selectPool and chooseVocabulary all call
    // refreshCallsignsAvailability, which drops Callsigns to Mixed unless the pool is already
    // letters and figures.
    const GroupContent contentRead = options_.content;  // MIXED, before the selections below
    // The chosen characters are applied before anything else, so the pool holds them even when
    // another selection was stored.
    if (!chosenText_.isEmpty()) applyChosenText(chosenText_);
    // A stored Vocabulary choice is only restored when LISTW loaded a file.
    // chooseVocabulary(false) then asks for no file.
    if (storedPoolSetting_ == kVocabularyMenuItem.settingsValue && vocabulary_) {
        chooseVocabulary(false);
    } else if (storedPoolSetting_ != 7 || chosenText_.isEmpty()) {
        const PoolMenuItem* item = poolMenuItemForSetting(storedPoolSetting_);
        selectPool(item && item->selection != PoolSelection::Chosen ? item->selection : PoolSelection::All);
    }
    // Callsigns are restored only when all of their conditions hold again after the selections
    // above.
    if (contentRead == GroupContent::Callsigns && services_.state.pool.selection() == PoolSelection::LettersFigures &&
        options_.groupLength == 5 && !options_.vocabulary)
        setContent(GroupContent::Callsigns);
    refreshCallsignsAvailability();
    refreshStatusLine();
    refreshPlayHint();
}

void RandomMode::resetControls() {
    // Makes the memo editable again, as it was before any series.
    panel_->memo->setReadOnly(false);
    refreshStatusLine();
    refreshPlayHint();
}

void RandomMode::setSourcesEnabled(bool enabled) {
    // While a series or its countdown runs, the shell's enabling is ignored, so Play cannot
    // reappear in the middle of a series.
    if (running_ || countdownActive()) return;  // our own lock: Play is hidden, Stop stays usable
    panel_->play->setEnabled(enabled);
    services_.menus.command(Command::QuickRandom).setEnabled(enabled);
}

// The noise, fading and drift switches shape this mode's characters only,
// and the last character of a group is followed by a word gap.
void RandomMode::addRenderFlags(RenderFlags& flags) const {
    // The flags are left untouched when no series runs, so other modes' characters never get these
    // impairments.
    if (!running_) return;
    // closesGroup_ comes from the character just generated, so the word gap follows exactly the
    // last character of each group.
    flags.lastOfRandomGroup = closesGroup_;
    flags.noise = panel_->noise->isChecked();
    flags.fading = panel_->fading->isChecked();
    flags.drift = panel_->drift->isChecked();
}

void RandomMode::stop() {
    // Ends a running countdown even when no character has played yet, since running_ is still
    // false then.
    if (countdown_.isActive()) {  // a quit: the countdown ends with everything else
        countdown_.stop();
        for (QLabel* image : panel_->countdownImages) image->hide();
        // The generator's copy of the countdown flag must follow the timer, or countdownActive()
        // would keep Play locked.
        generator_->state().countdownActive = false;
    }
    if (!running_) return;
    running_ = false;
    closesGroup_ = false;
    generator_->stop();
}

// Returns true when this mode has queued the next character and playback goes on; false hands the
// end of playback back to the shell.
bool RandomMode::takeOverEndOfPlayback() {
    if (!running_) return false;
    switch (generator_->characterDone()) {
        case AfterCharacter::NextCharacter:
            refreshStatusLine();
            playNextCharacter();
            // Returns running_ rather than true, because playNextCharacter may have failed into
            // failToIdle, which clears it.
            return running_;
        case AfterCharacter::SeriesComplete: {
            running_ = false;
            closesGroup_ = false;
            // The bool from stop tells whether the series reached its count. It is stored for the
            // shell and decides the closing sound.
            const bool completed = generator_->stop();
            services_.state.seriesCompleted = completed;
            QAction* stopSound = menuAction("MenuSonFermeture");
            // The closing sound plays only after a completed series, with its menu item present
            // and ticked and the callable set.
            if (completed && stopSound && stopSound->isChecked() && playStopSound) playStopSound();
            return false;  // the shell's end of playback shows Quit; finishPlayback restores the panel
        }
        case AfterCharacter::Stopped:
            running_ = false;
            return false;
    }
    return false;
}

void RandomMode::finishPlayback() { restoreControls(); }

void RandomMode::prepareQuit() {
    // Only the countdown is stopped and its images hidden; stop ends a running series.
    countdown_.stop();
    for (QLabel* image : panel_->countdownImages) image->hide();
}

// --- Play, the countdown and each character --------------------------------

void RandomMode::playPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Ignored during a series or a countdown, and whenever setSourcesEnabled or startSeries has
    // disabled or hidden Play.
    if (running_ || countdownActive() || !panel_->play->isVisible() || !panel_->play->isEnabled()) return;
    // Ctrl+left opens the start delay menu instead of playing. Its MenuDelayRandom ticks are what
    // countdownSeconds reads later.
    if (button == Qt::LeftButton && (modifiers & Qt::ControlModifier)) {
        QMenu popup(panel_->play);
        popup.setObjectName(QStringLiteral("PopRandom"));
        popup.setTitle(tr("Delay to start"));
        for (int seconds = 0; seconds <= kMaxCountdownSeconds; ++seconds)
            if (QAction* action = menuAction(QStringLiteral("MenuDelayRandom%1").arg(seconds).toLatin1().constData()))
                popup.addAction(action);
        // The popup runs modally and Play returns without starting anything.
        popup.exec(panel_->play->mapToGlobal(QPoint(0, panel_->play->height())));
        return;
    }
    // Right press with Replay ticked replays the selection or the last line, and does nothing on
    // an empty memo or when startReplay refuses. Without Replay, it starts a new series.
    if (button == Qt::RightButton) {
        QAction* replay = menuAction("MenuReplayRandom");
        if (replay && replay->isChecked()) {
            if (memoEmpty()) return;
            if (!generator_->startReplay(replayTextFromMemo(memo_->cp1252Text(), memo_->cp1252Selection()))) return;
        } else {
            generator_->rightPressNewSeries();
        }
    } else if (button == Qt::LeftButton) {
        generator_->leftPress();
    } else {
        // Any other mouse button does nothing.
        return;
    }
    startSeries();
}

void RandomMode::startSeries() {
    RandomPanel& p = *panel_;
    // Hiding Play is what later makes playPressed ignore presses; restoreControls shows it again.
    p.play->hide();
    p.stop->show();
    services_.lockPlaySources();
    services_.showStopButton();
    // The pool cannot be changed while a series runs; restoreControls enables these items again.
    for (const PoolMenuItem& item : kPoolMenuItems)
        if (QAction* action = menuAction(item.objectName.data())) action->setEnabled(false);
    p.memo->setReadOnly(true);
    QAction* alwaysHide = menuAction("MenuHide");
    if (alwaysHide && alwaysHide->isChecked()) setMemoHidden(true);
    // Each series starts the fading at a new random phase for the current speed.
    services_.sequencer.synth.fading.randomisePhase(services_.state.timing.wpm, services_.sequencer.synth.rng);

    const int seconds = countdownSeconds();
    // The countdown runs only when the generator says one is due and a delay of at least one
    // second is ticked.
    if (generator_->countdownDue() && seconds > 0) {
        // The window stays live: each second is a timer step, not a wait.
        generator_->state().countdownActive = true;
        countdownLeft_ = seconds;
        if (auto* generalStop = services_.workAreaParent.window()->findChild<QAbstractButton*>(QStringLiteral("ButtonStop")))
            generalStop->setEnabled(false);
        // The general Stop is disabled and the panel's Stop hidden, so only stop() can end a
        // countdown.
        p.stop->hide();
        // Image index is seconds - 1. With 3 seconds, image 2 shows first, then countdownStep
        // shows 1 and then 0.
        p.countdownImages[static_cast<std::size_t>(seconds - 1)]->show();
        countdown_.start();
        refreshStatusLine();
        return;
    }
    playNextCharacter();
    refreshStatusLine();
}

void RandomMode::countdownStep() {
    panel_->countdownImages[static_cast<std::size_t>(countdownLeft_ - 1)]->hide();
    // Trace with 3: at 3, image 2 is hidden and 1 shown; at 2, image 0 shown; at 1, image 0 hidden
    // and the count reaches 0, so endCountdown runs after the third timeout.
    if (--countdownLeft_ > 0) {
        panel_->countdownImages[static_cast<std::size_t>(countdownLeft_ - 1)]->show();
        return;
    }
    endCountdown();
}

void RandomMode::endCountdown() {
    countdown_.stop();
    // The countdown's locks are lifted in the reverse order startSeries set them, before the first
    // character is queued.
    generator_->state().countdownActive = false;
    if (auto* generalStop = services_.workAreaParent.window()->findChild<QAbstractButton*>(QStringLiteral("ButtonStop")))
        generalStop->setEnabled(true);
    panel_->stop->show();
    playNextCharacter();
}

void RandomMode::playNextCharacter() {
    // The generator writes into the memo and returns the character to sound. nullopt means there
    // is nothing to play.
    const std::optional<GeneratedCharacter> next = generator_->next(*memo_);
    if (!next) {
        failToIdle();
        return;
    }
    running_ = true;
    // The shell's copy of the running flag, set together with this mode's own.
    services_.state.play.randomRunning = true;
    closesGroup_ = next->closesGroup;
    PlayQueue& queue = services_.sequencer.playQueue;
    // The queue holds one character at a time. The next one is added only from
    // takeOverEndOfPlayback.
    queue.clear();
    // A replay position outside its text has nothing to sound: a space keeps the rhythm.
    queue.append(std::string(1, next->character ? static_cast<char>(next->character) : ' '));
    // Only the series' first character asks for the starting silence.
    if (next->firstOfSeries) queue.startSilencePending = true;
    // PTT and its TX delay before the first character; then at once.
    services_.state.beginPlayback([this] { services_.sequencer.startNext(); });
}

// Nothing to play: the warning, and everything back as before Play.
void RandomMode::failToIdle() {
    running_ = false;
    closesGroup_ = false;
    services_.state.play.randomRunning = false;
    services_.sequencer.playQueue.clear();
    // The warning shows first, then the general Stop ends the shell's playback state.
    MessageDialog::warn(QString::fromLatin1(RandomGroupGenerator::kNothingToPlay));
    if (auto* generalStop = services_.workAreaParent.window()->findChild<QAbstractButton*>(QStringLiteral("ButtonStop")))
        generalStop->click();  // Quit back, the other sources enabled
    // Runs after running_ is cleared, because restoreControls does nothing while it is set.
    restoreControls();
}

void RandomMode::stopFromPanel() {
    // Goes through the general Stop so that the shell ends everything. Does nothing while that
    // Stop is disabled, as it is during a countdown.
    if (auto* generalStop = services_.workAreaParent.window()->findChild<QAbstractButton*>(QStringLiteral("ButtonStop")))
        if (generalStop->isEnabled()) generalStop->click();
}

void RandomMode::restoreControls() {
    // Never restores while a series runs, so a late finishPlayback cannot reopen Play in the
    // middle of one.
    if (running_) return;
    RandomPanel& p = *panel_;
    p.stop->hide();
    p.play->show();
    p.play->setEnabled(true);
    for (const PoolMenuItem& item : kPoolMenuItems)
        if (QAction* action = menuAction(item.objectName.data())) action->setEnabled(true);
    p.memo->setReadOnly(false);
    QAction* alwaysShow = menuAction("menuShow");
    // With Always show ticked, a hidden memo becomes readable again at the end.
    if (alwaysShow && alwaysShow->isChecked() && memoHidden_) setMemoHidden(false);
    refreshStatusLine();
    refreshPlayHint();
}

// --- quick generation, clear, save ---------------------------------------

void RandomMode::quickGeneration() {
    // A running series is stopped first. If that did not take effect, as during a countdown when
    // the general Stop is disabled, nothing happens.
    if (running_ || countdownActive()) stopFromPanel();
    if (running_ || countdownActive()) return;
    TextMemo text;
    // Generates a whole series silently into an empty TextMemo.
    const std::optional<int> generated = generator_->generateQuickly(text);
    // One replacement of the whole text: inserting 1000 characters one at a
    // time costs a layout each.
    panel_->memo->setPlainText(QString::fromStdString(cp1252ToUtf8(text.text())));
    panel_->memo->moveCursor(QTextCursor::End);
    if (!generated) MessageDialog::warn(QString::fromLatin1(RandomGroupGenerator::kNothingToPlay));
    refreshStatusLine();
    refreshPlayHint();
}

bool RandomMode::memoEmpty() const {
    const QTextDocument* document = panel_->memo->document();
    // Empty means a single block with no text. A memo holding only a line break has two blocks and
    // is not empty.
    return document->firstBlock().text().isEmpty() && document->blockCount() < 2;
}

void RandomMode::clearMemo() {
    if (running_ || countdownActive()) {
        MessageDialog::warn(kStopBeforeClearing);
        return;
    }
    if (memoEmpty()) {
        MessageDialog::warn(kNothingToClear);
        return;
    }
    panel_->memo->clear();
    // Called together with clearing the memo, so the generator's series state matches the empty
    // text.
    generator_->clear();
    refreshStatusLine();
    refreshPlayHint();
}

QString RandomMode::saveFolder() const {
    // Order: the folder of the last successful save, then Documents, then the home folder.
    if (!lastSaveFolder_.isEmpty()) return lastSaveFolder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void RandomMode::saveMemo() {
    if (running_ || countdownActive()) {
        MessageDialog::warn(kStopBeforeRecording);
        return;
    }
    if (memoEmpty()) {
        MessageDialog::warn(kNothingToRecord);
        return;
    }
    // Random1.txt is only the dialog's starting name; an empty path means the dialog was
    // cancelled.
    QString path = chooseSaveFile(QDir(saveFolder()).filePath(QStringLiteral("Random1.txt")));
    if (path.isEmpty()) return;
    // ".txt" is added only when there is no suffix and no file of that name exists. "notes"
    // becomes "notes.txt", while an existing "notes" is written as typed.
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo::exists(path)) path += QStringLiteral(".txt");
    QString error;
    if (!writeMemoTo(path, error)) {
        MessageDialog::warn(tr("The random text could not be saved in %1: %2").arg(path, error));
        return;
    }
    // Remembered only after a successful save.
    lastSaveFolder_ = QFileInfo(path).absolutePath();
}

// The lines in Windows-1252, through a temporary file renamed into place:
// a failure leaves the old file (or none) and never half a file. Devices,
// FIFOs and symbolic links are never replaced.
bool RandomMode::writeMemoTo(const QString& path, QString& error) const {
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    // lstat does not follow links, so a symbolic link counts as not regular and is refused. A path
    // that does not exist yet passes.
    if (::lstat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = tr("it is not a regular file");
        return false;
    }
    std::string bytes;
    // Every line, the last included, gets a '\n'. "ab" is written as "ab\n"; "ab\n" splits into
    // "ab" and "" and is written as "ab\n\n".
    const QStringList lines = panel_->memo->toPlainText().split(u'\n');
    for (const QString& line : lines) {
        bytes += utf8ToCp1252(line.toStdString());
        bytes += '\n';
    }
    QSaveFile file(path);
    // Without the direct-write fallback, open fails instead of writing into the target when no
    // temporary file can be made beside it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        error = file.errorString();
        // Drops the temporary file, so the target stays as it was.
        file.cancelWriting();
        return false;
    }
    // commit is the rename into place; it can still fail, and then the target keeps its old
    // content.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// --- options --------------------------------------------------------------

void RandomMode::selectPool(PoolSelection selection) {
    services_.state.pool.select(selection);
    // Any pool menu choice leaves Vocabulary mode.
    options_.vocabulary = false;
    for (const PoolMenuItem& item : kPoolMenuItems)
        if (QAction* action = menuAction(item.objectName.data())) action->setChecked(item.selection == selection);
    if (QAction* vocabulary = menuAction("MenuListWords")) vocabulary->setChecked(false);
    // Group length applies again; chooseVocabulary disables it.
    if (QAction* wordOptions = menuAction("MenuWordslength")) wordOptions->setEnabled(true);
    afterSelectionChange(shown(poolMenuItem(selection)->caption));
}

void RandomMode::afterSelectionChange(const QString& shownName) {
    panel_->lessonName->setText(shownName);
    emit poolNameShown(shownName);
    refreshCallsignsAvailability();
    // A running series is told at once, so its next characters come from the new pool.
    if (running_) generator_->selectionChanged(*memo_);
    refreshStatusLine();
}

// `askForFile`: "Change" in Vocabulary mode, or no file set yet.
void RandomMode::chooseVocabulary(bool askForFile) {
    QAction* vocabularyItem = menuAction("MenuListWords");
    // Asks for a file when Change was pressed or no list is loaded yet.
    if (askForFile || !vocabulary_) {
        const QString start = vocabularyFolder_.isEmpty() ? QDir::homePath() : vocabularyFolder_;
        const QString file = chooseVocabularyFile ? chooseVocabularyFile(start) : QString();
        if (file.isEmpty()) {
            // Triggering the menu item flipped its tick, so on cancel the tick is set back to the
            // current mode.
            if (vocabularyItem) vocabularyItem->setChecked(options_.vocabulary);
            return;
        }
        // A failed load has already reset vocabulary_ inside loadVocabulary, so the next
        // chooseVocabulary(false) asks for a file again.
        if (!loadVocabulary(file)) {
            MessageDialog::warn(kCannotOpenFile);
            if (vocabularyItem) vocabularyItem->setChecked(false);
            options_.vocabulary = false;
            return;
        }
    }
    if (vocabularyItem) vocabularyItem->setChecked(true);
    options_.vocabulary = true;
    for (const PoolMenuItem& item : kPoolMenuItems)
        if (QAction* action = menuAction(item.objectName.data())) action->setChecked(false);
    // Vocabulary words are spelled whole, so the group length menu does not apply to them.
    if (QAction* wordOptions = menuAction("MenuWordslength")) wordOptions->setEnabled(false);
    // The leading space matches the other names shown, which applyChosenText also prefixes with a
    // space.
    afterSelectionChange(QStringLiteral(" Vocabulary"));
}

bool RandomMode::loadVocabulary(const QString& file) {
    std::string error;
    // The path is passed in the file system's local 8-bit encoding.
    std::optional<Vocabulary> words = Vocabulary::load(std::filesystem::path(QFile::encodeName(file).toStdString()), error);
    if (!words) {
        vocabulary_.reset();
        vocabularyFile_.clear();
        // The generator's pointer is cleared together with the list it pointed to.
        generator_->setVocabulary(nullptr);
        return false;
    }
    vocabulary_ = std::move(words);
    // The pointer refers into this object's optional. Both places that reset or replace it also
    // update the generator.
    generator_->setVocabulary(&*vocabulary_);
    vocabularyFile_ = file;
    vocabularyFolder_ = QFileInfo(file).absolutePath();
    return true;
}

void RandomMode::setGroupLength(int length) {
    // 0 selects a random length per group; the ticks below follow, the random-length item
    // included.
    options_.groupLength = length;
    for (int n = RandomSeriesOptions::kMinGroupLength; n <= RandomSeriesOptions::kMaxGroupLength; ++n)
        if (QAction* action = menuAction(QStringLiteral("MenuFixedWords%1").arg(n).toLatin1().constData()))
            action->setChecked(n == length);
    if (QAction* action = menuAction("MenuRandomWords"))
        action->setChecked(length == RandomSeriesOptions::kRandomGroupLength);
    // Callsigns depend on a group length of 5, so they are checked again.
    refreshCallsignsAvailability();
    refreshStatusLine();
}

void RandomMode::setContent(GroupContent content) {
    options_.content = content;
    // Both ticks are derived from one value, so at most one of them is set.
    if (QAction* action = menuAction("MenuWordContent")) action->setChecked(content == GroupContent::NonMixed);
    if (QAction* action = menuAction("menuCallsigns")) action->setChecked(content == GroupContent::Callsigns);
    refreshStatusLine();
}

// Callsigns need letters and figures in groups of five.
void RandomMode::refreshCallsignsAvailability() {
    const bool possible = !options_.vocabulary &&
                          services_.state.pool.selection() == PoolSelection::LettersFigures && options_.groupLength == 5;
    if (QAction* action = menuAction("menuCallsigns")) {
        action->setEnabled(possible);
        // An impossible Callsigns option is unticked as well as disabled.
        if (!possible) action->setChecked(false);
    }
    // The option falls back to Mixed with the tick, so the generator never sees Callsigns that the
    // menu cannot show.
    if (!possible && options_.content == GroupContent::Callsigns) options_.content = GroupContent::Mixed;
}

void RandomMode::setLowercase(bool lowercase) {
    // Each widget is set only when it differs, which ends the toggle loop between the menu item
    // and the case button.
    if (QAction* action = menuAction("menulowercase"); action && action->isChecked() != lowercase)
        action->setChecked(lowercase);
    if (panel_->caseButton->isChecked() != lowercase) panel_->caseButton->setChecked(lowercase);
    // Returning here when nothing changed avoids rewriting the memo text.
    if (options_.lowercase == lowercase) return;
    options_.lowercase = lowercase;
    QPlainTextEdit& memo = *panel_->memo;
    if (memo.document()->isEmpty()) return;
    const int caret = memo.textCursor().position();
    const QString text = memo.toPlainText();
    // The whole memo is re-cased in one replacement, because options_.lowercase affects only how
    // new characters are shown.
    memo.setPlainText(lowercase ? text.toLower() : text.toUpper());
    QTextCursor cursor = memo.textCursor();
    // characterCount counts the final paragraph separator, so subtracting 1 keeps the caret within
    // the new text.
    cursor.setPosition(std::min(caret, static_cast<int>(memo.document()->characterCount() - 1)));
    memo.setTextCursor(cursor);
}

// Hidden: the text is painted in the background's colour, so the series goes
// on being written but cannot be read.
void RandomMode::setMemoHidden(bool hidden) {
    memoHidden_ = hidden;
    QPalette palette = QApplication::palette(panel_->memo);
    // Base takes the text colour, so text and background match. Showing starts from a fresh
    // application palette, which restores both colours.
    if (hidden) palette.setColor(QPalette::Base, palette.color(QPalette::Text));
    panel_->memo->setPalette(palette);
    panel_->hide->setText(hidden ? tr("Show") : tr("Hide"));
}

// Returns the first ticked delay from 1 upward. 0 means that the 0 item or no item is ticked.
int RandomMode::countdownSeconds() const {
    for (int seconds = 1; seconds <= kMaxCountdownSeconds; ++seconds)
        if (QAction* action = menuAction(QStringLiteral("MenuDelayRandom%1").arg(seconds).toLatin1().constData());
            action && action->isChecked())
            return seconds;
    return 0;
}

void RandomMode::setCountdownSeconds(int seconds) {
    // A value with no action, such as one out of range, changes no tick.
    if (QAction* action = menuAction(QStringLiteral("MenuDelayRandom%1").arg(seconds).toLatin1().constData()))
        action->setChecked(true);
}

// --- the chosen-characters panel -------------------------------------------

QString RandomMode::poolName() const { return panel_->lessonName->text(); }

// The quiz opens the panel too: it lives in the row below the work areas,
// which every mode shows, with the other editing panels.
void RandomMode::placeChoicePanel() {
    auto* grid = qobject_cast<QGridLayout*>(services_.workAreaParent.layout());
    // indexOf keeps the panel from being added twice; it goes into row 1, column 0 of the work
    // areas' grid.
    if (grid && grid->indexOf(panel_->choicePanel) < 0) grid->addWidget(panel_->choicePanel, 1, 0);
}

void RandomMode::openChoicePanel() {
    services_.panels.opening(EditingPanel::ChosenCharacters);
    choicePanelOpening();
    // Kept for cancelChoice, which puts this text back.
    savedChoiceText_ = panel_->choiceBox->text();
    placeChoicePanel();
    panel_->choicePanel->show();
    panel_->choiceBox->setFocus();
    // Callsigns are off while the panel is open; cancelChoice's refreshCallsignsAvailability
    // enables them again when they are possible.
    if (QAction* callsigns = menuAction("menuCallsigns")) {
        callsigns->setChecked(false);
        callsigns->setEnabled(false);
    }
    if (options_.content == GroupContent::Callsigns) options_.content = GroupContent::Mixed;
    refreshStatusLine();
}

void RandomMode::acceptChoice() {
    const QString text = panel_->choiceBox->text();
    // An empty box or a single space is refused with a beep and the panel stays open.
    if (text.isEmpty() || text == QStringLiteral(" ")) {
        beep();
        return;
    }
    panel_->choicePanel->hide();
    applyChosenText(text);
}

void RandomMode::applyChosenText(const QString& text) {
    // Kept for the CHOSEN_CHAR setting and for afterSettingsRead.
    chosenText_ = text;
    panel_->choiceBox->setText(text);
    // The pool receives the characters in Windows-1252.
    services_.state.pool.setChosenCharacters(utf8ToCp1252(text.toStdString()));
    options_.vocabulary = false;
    for (const PoolMenuItem& item : kPoolMenuItems)
        if (QAction* action = menuAction(item.objectName.data()))
            action->setChecked(item.selection == PoolSelection::Chosen);
    if (QAction* vocabulary = menuAction("MenuListWords")) vocabulary->setChecked(false);
    if (QAction* wordOptions = menuAction("MenuWordslength")) wordOptions->setEnabled(true);
    // A lesson of the list is named after it.
    const QString lesson = lessonNameFor(text);
    // Uses the lesson's name when the text matches a lesson, otherwise "Chosen characters", with
    // the same leading space as other names.
    afterSelectionChange(QStringLiteral(" ") + (lesson.isEmpty() ? kChosenCharacters : lesson));
}

void RandomMode::cancelChoice() {
    panel_->choicePanel->hide();
    // Typing in the box is undone, back to the text saved when the panel opened.
    panel_->choiceBox->setText(savedChoiceText_);
    choicePanelCancelled();
    refreshCallsignsAvailability();
}

// --- keys -----------------------------------------------------------------

void RandomMode::enterPressed() {
    // Enter's order: the open choice panel accepts first, then Play starts, then a running series
    // stops if EnterStops is ticked.
    if (panel_->choicePanel->isVisible()) {
        acceptChoice();
        return;
    }
    // Nothing happens outside this mode or during a countdown.
    if (!panel_->isVisible() || countdownActive()) return;
    if (panel_->play->isVisible()) {
        playPressed(Qt::LeftButton);
        return;
    }
    if (services_.menus.command(Command::EnterStops).isChecked()) stopFromPanel();
}

// Esc in the memo: the open panel closes (in Esc's order), else the general
// Stop acts when it is shown, else Quit.
void RandomMode::escapeInMemo() {
    // An open editing panel takes Esc first; closeForEscape is true when it closed one.
    if (services_.panels.closeForEscape()) return;
    QWidget* window = panel_->window();
    auto* stop = window->findChild<QAbstractButton*>(QStringLiteral("ButtonStop"));
    // A visible but disabled Stop, as during a countdown, makes Esc do nothing.
    if (stop && stop->isVisible()) {
        if (stop->isEnabled()) stop->click();
        return;
    }
    if (auto* quit = window->findChild<QAbstractButton*>(QStringLiteral("ButtonQuitter"))) quit->click();
}

// A right press on the case button: the memo's font. Another size of the
// whole window (enlargement) would resize the chosen font again, so it is
// only offered at 100 %.
void RandomMode::chooseMemoFont() {
    const MessageDialog* dialog = MessageDialog::instance();
    if (dialog && dialog->enlargePercent() != 100) {
        MessageDialog::warn(QStringLiteral("To change the font, please set Enlarge to 100%"));
        return;
    }
    if (!chooseFont) return;
    if (const std::optional<QFont> font = chooseFont(panel_->memo->font())) panel_->memo->setFont(*font);
}

bool RandomMode::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A right press on the case button is consumed, so it opens the font dialog without toggling
    // the case.
    if (type == QEvent::MouseButtonPress && watched == panel_->caseButton &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        chooseMemoFont();
        return true;
    }
    // Only key presses and shortcut overrides are examined; everything else passes on.
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys for this main window: dialogs and menus keep theirs.
    if (!widget || widget->window() != panel_->window()) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    if (!enter && !escape) return false;
    // ShortcutOverride comes before KeyPress. Accepting it for Esc in the memo keeps the window's
    // Stop shortcut from firing, so the KeyPress follows.
    if (type == QEvent::ShortcutOverride) {
        // Esc in the memo is the memo's, not the window's Stop shortcut.
        if (escape && watched == panel_->memo) {
            event->accept();
            return true;
        }
        return false;
    }
    if (watched == panel_->memo && escape) {
        escapeInMemo();
        return true;
    }
    // In the choice box, Enter accepts and Esc cancels. Space is swallowed, so spaces never enter
    // the box from the keyboard.
    if (watched == panel_->choiceBox) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            acceptChoice();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cancelChoice();
            return true;
        }
        if (key->key() == Qt::Key_Space) return true;
        return false;
    }
    if (enter) {
        // Outside the Random mode, Enter is the focused widget's.
        if (!panel_->isVisible() && !panel_->choicePanel->isVisible()) return false;
        enterPressed();
        return true;
    }
    // Esc on the panel's Stop button stops through the general Stop like a click would.
    if (escape && watched == panel_->stop) {
        stopFromPanel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- status line and hint -------------------------------------------------

void RandomMode::refreshStatusLine() {
    QString line;
    if (options_.vocabulary) {
        // In Vocabulary mode the status line shows only the file name, plus the remaining count
        // below.
        line = vocabularyFile_;
    } else {
        line = QStringLiteral("Word length= ") +
               (options_.randomLength() ? QStringLiteral("Random") : QString::number(options_.groupLength)) +
               QStringLiteral(" / ") + (options_.leadingV ? QStringLiteral("Leading Vs") : QStringLiteral("No leading Vs")) +
               QStringLiteral(" / ");
        switch (options_.content) {
            case GroupContent::NonMixed: line += QStringLiteral("Non-mixed characters"); break;
            case GroupContent::Callsigns: line += QStringLiteral("Callsigns"); break;
            case GroupContent::Mixed: line += QStringLiteral("Mixed Characters"); break;
        }
        const TimingSettings& timing = services_.state.timing;
        line += QStringLiteral(" / Spacing between characters=") + QString::number(espacement(timing.charSpacing)) +
                QStringLiteral(" / ") + QString::fromStdString(realSpeedText(timing));
    }
    // The remaining count is added only when the generator gives one.
    if (const std::optional<int> left = generator_->charactersRemainingShown())
        line += QStringLiteral("\nCharacters remaining = ") + QString::number(*left);
    panel_->status->setText(line);
}

void RandomMode::refreshPlayHint() {
    const RandomSeriesState& state = generator_->state();
    // A series counts as new or complete when fewer than 2 characters remain, or none has been
    // generated yet. With a count of 250, a remaining 250 is new and 1 is complete.
    const bool newOrComplete = state.remaining < 2 || state.remaining == options_.count;
    QAction* replay = menuAction("MenuReplayRandom");
    QString hint;
    if (memoEmpty())
        hint = QStringLiteral("Left click to start a new series");
    else if (replay && replay->isChecked())
        hint = newOrComplete ? QStringLiteral("Left click left to start a new series\nRight click right to replay the "
                                              "previous series")
                             : QStringLiteral("Click left to continue the current series\nClick right to replay the "
                                              "current series\nClear and click left to start a new series");
    else
        hint = newOrComplete ? QStringLiteral("Left click to start a new series")
                             : QStringLiteral("Left click left to continue the current series\nRight click to start a "
                                              "new series");
    panel_->play->setToolTip(hint);
}

// --- settings -------------------------------------------------------------

void RandomMode::ownSettings(SettingsStore& store) {
    // Each key pairs a function that applies a read value with one that gives the value to write.
    ownInteger(
        store, "RANDOM_COUNT", [this](int value) { panel_->count->setValue(value); },
        [this] { return std::optional<int>(panel_->count->value()); });
    // WORDS goes through setGroupLength, so the ticks and the Callsigns check follow the read
    // value.
    ownInteger(
        store, "WORDS", [this](int value) { setGroupLength(value); },
        [this] { return std::optional<int>(options_.groupLength); });
    ownText(
        store, "MIXED",
        [this](std::string_view value) {
            // Any value other than "ON" or "CALL" reads as Mixed.
            setContent(value == "ON" ? GroupContent::NonMixed
                                     : value == "CALL" ? GroupContent::Callsigns : GroupContent::Mixed);
        },
        [this] {
            return std::optional<std::string>(options_.content == GroupContent::NonMixed    ? "ON"
                                              : options_.content == GroupContent::Callsigns ? "CALL"
                                                                                            : "OFF");
        });
    ownText(
        store, "VVVVV",
        [this](std::string_view value) {
            // Goes through the menu tick; its toggled handler sets options_.leadingV.
            if (QAction* action = menuAction("MenuAddV")) action->setChecked(value == "ON");
        },
        [this] { return std::optional<std::string>(options_.leadingV ? "ON" : "OFF"); });
    ownText(
        store, "RANDOM",
        [this](std::string_view value) {
            // Applied once CHOSEN_CHAR and LISTW, read later, are known.
            storedPoolSetting_ = value.empty() ? 6 : value.front() - '0';
        },
        [this]() -> std::optional<std::string> {
            // Vocabulary mode is written with the vocabulary item's own value, whatever pool is
            // selected.
            if (options_.vocabulary) return std::to_string(kVocabularyMenuItem.settingsValue);
            const PoolMenuItem* item = poolMenuItem(services_.state.pool.selection());
            return std::to_string(item ? item->settingsValue : 6);
        });
    ownText(
        store, "CHOSEN_CHAR",
        [this](std::string_view value) {
            const QString text = QString::fromStdString(cp1252ToUtf8(value));
            panel_->choiceBox->setText(text);
            // Only stored here; afterSettingsRead applies it to the pool.
            chosenText_ = text;
        },
        [this]() -> std::optional<std::string> {
            // Empty text, or text starting with a space, is not written.
            if (chosenText_.isEmpty() || chosenText_.startsWith(u' ')) return std::nullopt;
            return utf8ToCp1252(chosenText_.toStdString());
        });
    ownFlag(
        store, "LCASE", [this](bool on) { setLowercase(on); }, [this] { return std::optional<bool>(options_.lowercase); });
    ownInteger(
        store, "DELAY_RANDOM", [this](int seconds) { setCountdownSeconds(seconds); },
        [this]() -> std::optional<int> {
            const int seconds = countdownSeconds();
            // No delay is not written.
            return seconds > 0 ? std::optional<int>(seconds) : std::nullopt;
        });
    ownText(
        store, "LISTW",
        [this](std::string_view value) {
            // A file missing now (an unmounted drive) is not used, but its
            // name is kept for the next run.
            listAsRead_ = std::string(value);
            const QString file = QString::fromStdString(cp1252ToUtf8(value));
            // Only an existing regular file is loaded; otherwise the list stays unloaded.
            if (QFileInfo(file).isFile()) loadVocabulary(file);
        },
        [this]() -> std::optional<std::string> {
            // The loaded file is written first; otherwise the name as it was read, so a file
            // missing this run is kept.
            if (!vocabularyFile_.isEmpty()) return utf8ToCp1252(vocabularyFile_.toStdString());
            if (!listAsRead_.empty()) return listAsRead_;
            return std::nullopt;
        });
    ownText(
        store, "DIRLASTLIST",
        [this](std::string_view value) { vocabularyFolder_ = QString::fromStdString(cp1252ToUtf8(value)); },
        [this]() -> std::optional<std::string> {
            if (vocabularyFolder_.isEmpty()) return std::nullopt;
            return utf8ToCp1252(vocabularyFolder_.toStdString());
        });
    ownMenuTick(store, "REPLAYRANDOM", services_.menus, "MenuReplayRandom", false);
    ownMenuTick(store, "MENUHIDE", services_.menus, "MenuHide");
    ownMenuTick(store, "MENUSHOW", services_.menus, "menuShow");
    ownMenuTick(store, "STOPSOUND", services_.menus, "MenuSonFermeture", false);
    // The three impairment buttons' states are saved and restored under these keys.
    ownButtonState(store, "BR_NOISE", panel_->noise);
    ownButtonState(store, "BR_QSB", panel_->fading);
    ownButtonState(store, "BR_DRIFT", panel_->drift);
}

}  // namespace velumi
