// The main window as the user meets it: start-up state, command line, modes,
// typing that plays, Stop, the menus and their keys, help, and both ways out.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HelpWindow.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "app/QuitSequence.h"
#include "app/SoundControls.h"
#include "app/Startup.h"
#include "app/MainWindow.h"
#include "common/ui/MessageDialog.h"
#include "app/support/MainWindowFixture.h"
#include "training/textbox/ui/TextBoxPanel.h"
#include "support/WidgetActions.h"

namespace velumi {
namespace {

using MainWindowTest = test::MainWindowFixture;

// Start-up leaves no settings file in the fixture's home directory, so every value here is a
// built-in default. Each edit field is paired with the engine state it drives: the speed edit with
// timing.wpm and the level edit with the synth's levelDb. A field that shows one value while
// playback uses another fails here.
TEST_F(MainWindowTest, FirstRunWithoutSettingsFile) {
    MainWindow& form = startShown();
    EXPECT_FALSE(QFile::exists(home_.filePath(QStringLiteral("velumi.ini"))));
    EXPECT_EQ(form.currentLanguage(), 'E');
    EXPECT_EQ(form.currentMode(), Mode::Alphabet);
    EXPECT_EQ(visibleAreas(form), std::vector<QString>{QStringLiteral("ListAlphabet")});
    EXPECT_EQ(named<QLineEdit>(form, "EditVitesse")->text(), QStringLiteral("12"));
    EXPECT_EQ(form.state().timing.wpm, 12);
    EXPECT_EQ(named<QLineEdit>(form, "EditAmplitude")->text(), QStringLiteral("-12"));
    EXPECT_EQ(form.sequencer().synth.params.levelDb, -12);
    EXPECT_EQ(form.frameGeometry(), QRect(2, 2, 764, 597));
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(MainWindow::kTitle));
    EXPECT_TRUE(form.state().startupComplete);
    EXPECT_FALSE(form.state().firstShowPending);
    EXPECT_FALSE(form.state().soundUnavailable);
    // A first run opens the sound output during start-up. At rest only Quit is visible, because
    // Stop takes its place only while something plays.
    EXPECT_TRUE(output_.isOpen());
    EXPECT_TRUE(testing::control<QPushButton>(form, "ButtonQuitter")->isVisible());
    EXPECT_FALSE(testing::control<QPushButton>(form, "ButtonStop")->isVisible());
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty()) << "a first run warns about nothing";
}

// No sound card: one warning, then the window works on; playback is paced
// by the no-sound timer and ends as it would with a card.
TEST_F(MainWindowTest, WithoutASoundCardTheWindowWarnsOnceAndPlaybackStillEnds) {
    // setOpenFailure(2) makes opening the output fail with code 2, and the warning repeats that
    // code as "Err 2". The single scripted Ok answers that warning without showing a real dialog.
    output_.setOpenFailure(2);
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    MainWindow& form = startShown();
    EXPECT_TRUE(form.state().soundUnavailable);
    EXPECT_TRUE(form.state().startupComplete);
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("Err 2 : Can't open the sound card !")});

    QPlainTextEdit* box = named<QPlainTextEdit>(form, "Editcaractere");
    box->setFocus();
    // One typed character is enough to start playback. With no card, the no-sound timer paces it
    // instead of written buffers.
    QTest::keyClicks(box, QStringLiteral("e"));
    EXPECT_TRUE(named<QPushButton>(form, "ButtonStop")->isVisible());
    EXPECT_TRUE(form.sequencer().noSoundTimer.isActive());
    // Waits up to 5 s for playback to end, which shows as Quit coming back. No buffer is written
    // at any point, and no second warning is raised.
    QTRY_VERIFY_WITH_TIMEOUT(named<QPushButton>(form, "ButtonQuitter")->isVisible(), 5000);
    EXPECT_TRUE(output_.written().empty());
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());

    // Quitting stops the no-sound timer. The ending status is 0, the normal exit, unlike the fatal
    // status in the next test.
    form.menus().action(QStringLiteral("MenuQuit"))->trigger();
    EXPECT_EQ(endedWith_, 0);
    EXPECT_FALSE(form.sequencer().noSoundTimer.isActive());
}

// A sound output that cannot be opened again when capture gives it back is
// fatal: the warning, then the program ends with the fatal status and
// nothing more is written.
TEST_F(MainWindowTest, AFatalSoundErrorEndsTheProgramWithItsStatus) {
    MainWindow& form = startShown();
    // Empties the record of shown texts so that only the warning raised below is checked.
    MessageDialog::takeShownTexts();
    form.sequencer().captureOpen = true;  // as audio monitoring leaves it
    // With captureOpen set, playing must reopen the output, and that reopen is the step that fails
    // with code 5.
    output_.setOpenFailure(5);
    // The program answers later warnings itself once it ends; the test does.
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok, MessageDialog::Scripted::Ok,
                                   MessageDialog::Scripted::Ok, MessageDialog::Scripted::Ok});
    // The written count is taken now to prove that the fatal path adds no buffer.
    const std::size_t writtenBefore = output_.written().size();
    // Queueing a character and calling startNext directly reaches the reopen without any typing.
    form.sequencer().playQueue.append("e");
    form.sequencer().startNext();
    // Only the first text is pinned; more warnings may follow while the program ends.
    const QStringList shown = MessageDialog::takeShownTexts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), QStringLiteral("Err 5 : Can't open the sound card !"));
    EXPECT_EQ(endedWith_, QuitSequence::kFatalStatus);
    EXPECT_TRUE(form.quitSequence().terminated());
    EXPECT_EQ(form.quitSequence().exitStatus(), QuitSequence::kFatalStatus);
    EXPECT_TRUE(form.state().programEnding);
    EXPECT_EQ(output_.written().size(), writtenBefore);
}

// Each case starts a program with its own parameters, and program_ is reset at the end so the next
// start is clean. Traced: /F selects language F. The unknown switch /X and the bare "=25" leave
// the defaults E and 12. S=99 comes out as 70 and S=2 as 5, so the speed is held between 5 and 70.
TEST_F(MainWindowTest, CommandLineChoosesLanguageAndSpeed) {
    struct Case {
        QStringList parameters;
        char language;
        int speed;
    };
    const std::vector<Case> cases{
        {{QStringLiteral("/F"), QStringLiteral("S=25")}, 'F', 25},
        {{QStringLiteral("/X")}, 'E', 12},
        {{QStringLiteral("=25")}, 'E', 12},
        {{QStringLiteral("S=99")}, 'E', 70},
        {{QStringLiteral("S=2")}, 'E', 5},
    };
    for (const Case& c : cases) {
        MainWindow& form = start(c.parameters);
        EXPECT_EQ(form.currentLanguage(), c.language) << c.parameters.join(' ').toStdString();
        EXPECT_EQ(named<QLineEdit>(form, "EditVitesse")->text(), QString::number(c.speed));
        EXPECT_EQ(form.state().timing.wpm, c.speed);
        program_.reset();
    }
}

TEST_F(MainWindowTest, ControlsAndSecondaryWindowsCarryTheirNames) {
    MainWindow& form = start();
    // Each control is looked up by object name and the result is thrown away, so the lookup itself
    // is the check.
    for (const char* name :
         {"Label1", "Editcaractere", "SpeedButtonRAZtext", "ButtonReplayText", "LabelMsg", "ButtonMsg1", "ButtonMsg6",
          "EditVitesse", "UpDownVitesse", "EditAmplitude", "UpDownAmplitude", "ButtonStop", "ButtonQuitter",
          "GroupBoxChoice", "RadioButtonAlphabet", "RadioButtonCodeQ", "RadioButtonAbrev", "RadioButtonRandom",
          "RadioButtonFile", "RadioButtonQuiz", "RadioButtonMonitor", "ListAlphabet", "ListCodeQ", "ListAbreviations",
          "GroupBoxRandom", "PanelFile", "QuizGroupBox", "GroupBoxMonitor", "SpeedButtonVolume"})
        named(form, name);

    // Every secondary window must be a child of the main window and still a window of its own, and
    // it must start hidden. Their object names must come out in exactly this creation order.
    std::vector<QString> created;
    for (QWidget* window : form.windows().inCreationOrder()) {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parentWidget(), &form);
        EXPECT_TRUE(window->isWindow());
        EXPECT_FALSE(window->isVisible());
        created.push_back(window->objectName());
    }
    const std::vector<QString> order{
        "TFormNote",  "TFormMorseJong", "TFormMemoryPairs", "TFormhelpChoixRandom", "TFormBalise",
        "TFormFilter", "TFormGames",    "TFormNoise",       "TFormQSB",             "TFormInstructor",
        "TFormDemo",  "TFormReport",    "TFormInfo",        "TFormPause",           "TFormSaisie",
        "TFormDrift", "TFormDriftBMP",  "TFormMonitorInfo", "TFormZoom"};
    EXPECT_EQ(created, order);
    EXPECT_TRUE(form.windows().reportExists);
}

// Each key reaches one command: the commands met twice keep their key on the
// first holder only. The commands the code acts on are the ones named.
TEST_F(MainWindowTest, NoKeyIsTakenTwiceAndEveryCommandIsTheNamedOne) {
    MainWindow& form = start();
    // These four actions must carry no key at all.
    for (const char* name : {"MenuImportLessons", "MenuDelayedPlay", "MenuContinuous", "MenuMaskedtext"})
        EXPECT_TRUE(form.menus().action(QLatin1String(name))->shortcut().isEmpty()) << name;
    // Any key held by two menu actions fails the test, and the message names the key.
    QSet<QKeySequence> seen;
    for (QAction* action : form.menus().actions()) {
        if (action->shortcut().isEmpty()) continue;
        EXPECT_FALSE(seen.contains(action->shortcut())) << action->shortcut().toString().toStdString();
        seen.insert(action->shortcut());
    }
    // Command values 0 to kCommandCount-1 index kCommandNames, so the enum and the name table must
    // keep the same order.
    for (std::size_t i = 0; i < kCommandCount; ++i)
        EXPECT_EQ(form.command(static_cast<Command>(i)).objectName(), QLatin1String(kCommandNames[i]));
}

TEST_F(MainWindowTest, EachModeShowsOnlyItsAreaAndItsHelp) {
    // For each row of modeTable, clicking the radio button selects that row's mode. Only that
    // mode's area may then be visible, and the tooltip must be the row's hint.
    MainWindow& form = startShown();
    for (const ModeInfo& info : modeTable()) {
        QRadioButton* button = named<QRadioButton>(form, info.radioName);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));  // on the round
        EXPECT_EQ(form.currentMode(), info.mode) << info.radioName;
        EXPECT_EQ(visibleAreas(form), std::vector<QString>{QLatin1String(info.areaName)}) << info.radioName;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(info.hint));

        // A context-menu request sets help to the row's helpTopic. The Help command then sets it
        // to helpTopicForMode of the current mode.
        emit button->customContextMenuRequested({});
        EXPECT_EQ(form.helpWindow()->currentTopic(), info.helpTopic) << info.radioName;
        form.menus().action(QStringLiteral("MenuHelp"))->trigger();
        EXPECT_EQ(form.helpWindow()->currentTopic(), helpTopicForMode(info.mode)) << info.radioName;
    }
    // The help window opened by these requests is still shown after the last one.
    EXPECT_TRUE(form.helpWindow()->isVisible());
}

TEST_F(MainWindowTest, FirstShowRestoresTheLastMode) {
    // lastChoice is turned into a mode at first show: 1 gives Alphabet, 4 gives Random, 5 gives
    // File, and 7 also gives Alphabet.
    const std::map<int, Mode> cases{{1, Mode::Alphabet}, {4, Mode::Random}, {5, Mode::File}, {7, Mode::Alphabet}};
    for (const auto& [lastChoice, mode] : cases) {
        MainWindow& form = start();
        form.state().lastChoice = lastChoice;
        form.show();
        EXPECT_EQ(form.currentMode(), mode) << lastChoice;
        EXPECT_EQ(visibleAreas(form), std::vector<QString>{form.workArea(mode)->objectName()});
        // Only the first show restores it.
        form.hide();
        // Quiz is chosen from code while the window is hidden; showing again must keep Quiz rather
        // than restore lastChoice.
        testing::control<ModeChooser>(form, "GroupBoxChoice")->choose(Mode::Quiz);
        form.show();
        EXPECT_EQ(form.currentMode(), Mode::Quiz);
        program_.reset();
    }
}

TEST_F(MainWindowTest, TypingPlaysEachCharacterThroughTheSequencer) {
    // Each keystroke is queued and played at once. typedTextPlaying stays set, and Stop replaces
    // Quit, until the queue drains.
    MainWindow& form = startShown();
    QPlainTextEdit* box = testing::control<QPlainTextEdit>(form, "Editcaractere");
    QTest::keyClicks(box, QStringLiteral("ab"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("ab"));
    EXPECT_TRUE(form.state().play.typedTextPlaying);
    EXPECT_TRUE(testing::control<QPushButton>(form, "ButtonStop")->isVisible()) << "Stop stands in for Quit while playing";
    EXPECT_FALSE(testing::control<QPushButton>(form, "ButtonQuitter")->isVisible());
    ASSERT_FALSE(output_.written().empty());
    EXPECT_EQ(test::peakOf(output_.written().front()->samples), 0) << "playback starts with a silence";

    // playAll lets everything queued sound. soundedCharacters gives each played character's Morse,
    // so "ab" must come out as ".-" then "-...", and the queue must end empty with Quit back in
    // view.
    playAll();
    EXPECT_EQ(soundedCharacters(form), (std::vector<std::string>{".-", "-..."}));
    EXPECT_TRUE(form.sequencer().playQueue.empty());
    EXPECT_FALSE(form.state().play.typedTextPlaying);
    EXPECT_TRUE(testing::control<QPushButton>(form, "ButtonQuitter")->isVisible());
    EXPECT_FALSE(testing::control<QPushButton>(form, "ButtonStop")->isVisible());
}

TEST_F(MainWindowTest, TypingEdges) {
    MainWindow& form = startShown();
    QPlainTextEdit* box = testing::control<QPlainTextEdit>(form, "Editcaractere");
    // queue refers to the sequencer's own string, so each check reads its contents at that moment.
    const std::string& queue = form.sequencer().playQueue.playQueue;

    // Backspace takes back the last character not yet sounded.
    QTest::keyClicks(box, QStringLiteral("abc"));
    // "c" has not sounded yet, so Backspace removes it from both the box and the queue.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(queue, "ab");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("ab"));
    // Enter is swallowed: no new line, nothing queued.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(queue, "ab");
    playAll();
    EXPECT_EQ(soundedCharacters(form), (std::vector<std::string>{".-", "-..."}));

    // A shortcut key without a code shows and queues its text.
    box->clear();
    // The box is cleared first so that the expected text is the expansion alone. create must
    // report success before '%' is typed.
    ASSERT_TRUE(form.state().shortcuts.create('%', "CQ DE"));
    QTest::keyClicks(box, QStringLiteral("%"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("CQ DE"));
    EXPECT_EQ(queue, "CQ DE");
    playAll();

    // "Delayed Play": typing is silent.
    form.menus().action(QStringLiteral("MenuDelayedPlay"))->setChecked(true);
    // The written count taken here is compared after deliverQueued has pushed out anything
    // pending. An unchanged count proves that delayed play sounded nothing, though the box still
    // shows the e.
    const std::size_t writtenBefore = output_.written().size();
    QTest::keyClicks(box, QStringLiteral("e"));
    EXPECT_TRUE(queue.empty());
    output_.deliverQueued();
    EXPECT_EQ(output_.written().size(), writtenBefore);
    EXPECT_TRUE(box->toPlainText().endsWith(QLatin1Char('e')));
}

TEST_F(MainWindowTest, StopEndsWhatStartPlays) {
    MainWindow& form = startShown();
    // The window must be active for the Esc key clicks below to reach it.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Esc does nothing while Stop is not shown.
    form.sequencer().playQueue.append("ee");
    // Esc acts only while Stop is visible; before playback starts the queue keeps both characters.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.sequencer().playQueue.playQueue, "ee");

    // Start plays what is queued; Esc (Stop) empties the queue and playback ends.
    form.sequencer().startNext();
    ASSERT_TRUE(testing::control<QPushButton>(form, "ButtonStop")->isVisible());
    // Esc empties the queue at once. playAll then lets the sound already started finish, after
    // which Quit returns.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.sequencer().playQueue.empty());
    playAll();
    EXPECT_TRUE(testing::control<QPushButton>(form, "ButtonQuitter")->isVisible());
    EXPECT_FALSE(testing::control<QPushButton>(form, "ButtonStop")->isVisible());
}

TEST_F(MainWindowTest, HiddenSpeedAndLevelCommands) {
    struct Case {
        const char* command;
        int from;
        int to;
    };
    // Speed steps by 1: 12 gives 13 and 6 gives 5. It does not fall below 5, and it does not rise
    // from 50 or 70.
    const std::vector<Case> speed{{"MenuSpeedUp", 12, 13}, {"MenuSpeedUp", 50, 50}, {"MenuSpeedDown", 6, 5},
                                  {"MenuSpeedDown", 5, 5}, {"MenuSpeedUp", 70, 70}};
    // Level steps by 3 dB between -15 and 0: -12 gives -9 going up and -15 going down, and 0 gives
    // -3 going down. It does not rise above 0 or fall below -15.
    const std::vector<Case> level{{"MenuVolumeUp", -12, -9}, {"MenuVolumeUp", 0, 0},   {"MenuVolumeDown", -12, -15},
                                  {"MenuVolumeDown", -15, -15}, {"MenuVolumeDown", 0, -3}};
    MainWindow& form = start();
    // Each case sets the starting value, fires the command, then checks both the speed and level
    // panel and the engine value it feeds.
    for (const Case& c : speed) {
        form.setSpeed(c.from);
        form.menus().action(QLatin1String(c.command))->trigger();
        EXPECT_EQ(testing::control<SoundControls>(form, "PanelSpeedLevel")->speed(), c.to) << c.command << " from " << c.from;
        EXPECT_EQ(form.state().timing.wpm, c.to);
    }
    for (const Case& c : level) {
        form.setLevel(c.from);
        form.menus().action(QLatin1String(c.command))->trigger();
        EXPECT_EQ(testing::control<SoundControls>(form, "PanelSpeedLevel")->level(), c.to) << c.command << " from " << c.from;
        EXPECT_EQ(form.sequencer().synth.params.levelDb, c.to);
    }
}

TEST_F(MainWindowTest, QuitButtonAsksAndNoLeavesEverythingRunning) {
    MainWindow& form = startShown();
    // Answering No leaves everything as it was: no exit status, output still open, window shown
    // and typing still playing.
    MessageDialog::setNextAnswers({MessageDialog::Scripted::No});
    testing::control<QPushButton>(form, "ButtonQuitter")->click();
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("You quit ! Are you sure ?")});
    EXPECT_FALSE(form.quitSequence().terminated());
    EXPECT_FALSE(endedWith_.has_value());
    EXPECT_FALSE(form.state().programEnding);
    EXPECT_TRUE(output_.isOpen());
    EXPECT_TRUE(form.isVisible());
    // Still playing what is typed.
    QTest::keyClicks(testing::control<QPlainTextEdit>(form, "Editcaractere"), QStringLiteral("t"));
    playAll();
    EXPECT_EQ(soundedCharacters(form), std::vector<std::string>{"-"});

    // Answering Yes ends with status 0, marks the sequencer as quitting and closes the output.
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Yes});
    testing::control<QPushButton>(form, "ButtonQuitter")->click();
    EXPECT_EQ(endedWith_, 0);
    EXPECT_TRUE(form.state().programEnding);
    EXPECT_TRUE(form.sequencer().quitting);
    EXPECT_FALSE(output_.isOpen());
}

TEST_F(MainWindowTest, ClosingTheWindowQuitsWithoutQuestion) {
    MainWindow& form = startShown();
    QTest::keyClicks(testing::control<QPlainTextEdit>(form, "Editcaractere"), QStringLiteral("abc"));
    // close() returns false because the close request is refused and turned into Quit, which asks
    // no question even while typed text is queued.
    EXPECT_FALSE(form.close()) << "the close request becomes the Quit command";
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());
    EXPECT_EQ(endedWith_, 0);
    EXPECT_TRUE(form.sequencer().playQueue.empty());
    EXPECT_FALSE(output_.isOpen());
    // A second request (a signal arriving late) changes nothing.
    form.quitSequence().quitWithoutConfirmation();
    testing::control<QPushButton>(form, "ButtonQuitter")->click();
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());
}

TEST(HelpPage, HasASectionForEveryTopicTheProgramOpens) {
    // The help page built into the resources must hold an anchor named topic-N for each listed
    // number.
    QFile page(QStringLiteral(":/help/velumi_en.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (int topic : {1, 3, 5, 6, 9, 12, 13, 14, 15, 16, 17, 19, 22, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35})
        EXPECT_TRUE(html.contains(QStringLiteral("name=\"topic-%1\"").arg(topic))) << topic;
}

}  // namespace
}  // namespace velumi
