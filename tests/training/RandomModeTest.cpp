// The Random mode in the real main window: what a series sounds and shows,
// quick generation, stop and continue, the start countdown, and saving the
// memo.

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/SoundClip.h"
#include "app/support/MainWindowFixture.h"
#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "support/WidgetActions.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "morse/MorseTables.h"
#include "training/random/ui/RandomMode.h"
#include "training/random/ui/RandomPanel.h"

namespace velumi {
namespace {

// Runs each test in the real main window with the Random mode chosen; output_ is the fixture's
// test sound output, whose queued calls the tests deliver and whose writes they complete one by
// one or all at once.
class RandomModeTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        form_ = &startShown();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        // The mode is chosen through the mode chooser as a user would choose it, and the Random
        // panel is then found as that mode's work area.
        named<ModeChooser>(*form_, "GroupBoxChoice")->choose(Mode::Random);
        panel_ = qobject_cast<RandomPanel*>(form_->workArea(Mode::Random));
        ASSERT_NE(panel_, nullptr);
        ASSERT_NE(panel_->mode, nullptr);
        // Calls made while the window opened and the mode switched are delivered and then cleared,
        // so writes() counts only what each test causes.
        output_.deliverQueued();
        output_.clearCalls();
    }

    // Dereferences panel_->mode, which SetUp has checked is not null.
    RandomMode& mode() { return *panel_->mode; }
    // Looks a menu action up by its object name.
    QAction& menu(const char* name) { return *form_->menus().action(QLatin1String(name)); }
    QString memoText() const { return panel_->memo->toPlainText(); }

    // The memo's characters without spaces and line ends.
    static std::string shownCharacters(const QString& text) {
        // Each non-space character is taken back to one Latin-1 byte.
        std::string characters;
        for (QChar c : text)
            if (!c.isSpace()) characters += static_cast<char>(c.toLatin1());
        return characters;
    }

    // Maps shown characters to the codes the table holds for them, lowering each first, so the
    // list compares directly with soundedCharacters() whatever case the memo shows.
    std::vector<std::string> elementsOf(const std::string& characters) const {
        std::vector<std::string> codes;
        for (char c : characters)
            codes.push_back(form_->state().table.code(static_cast<unsigned char>(QChar(c).toLower().toLatin1())));
        return codes;
    }

    // Counts only Write calls, so other calls made to the output do not count as sound.
    int writes() const {
        int count = 0;
        for (const auto& call : output_.calls()) count += call.op == TestSoundOutput::Op::Write ? 1 : 0;
        return count;
    }

    // Plays the character now sounding to its end and lets the mode go on.
    void soundOneCharacter() {
        output_.deliverQueued();
        // Completing the current write lets the mode go on to the next character, which the second
        // delivery passes to the output.
        output_.completeNext();
        output_.deliverQueued();
    }

    // Selects the letters pool from the menu and sets the series length on the panel's spin box.
    void startLetters(int count) {
        menu("MenuLetters").trigger();
        panel_->count->setValue(count);
    }

    MainWindow* form_ = nullptr;
    RandomPanel* panel_ = nullptr;
};

TEST_F(RandomModeTest, QuickGenerationFillsTheMemoAtOnceAndSoundsNothing) {
    startLetters(100);
    menu("MenuQuickRandom").trigger();
    // 100 characters are shown, in 20 groups of five, while the output never gets a write.
    EXPECT_EQ(shownCharacters(memoText()).size(), 100u) << memoText().toStdString();
    EXPECT_EQ(memoText().split(u' ', Qt::SkipEmptyParts).size(), 20) << "groups of five";
    output_.deliverQueued();
    EXPECT_EQ(writes(), 0) << output_.callNames();
    EXPECT_TRUE(output_.written().empty());
    // Quick generation leaves Play shown and usable, and no series running.
    EXPECT_TRUE(panel_->play->isVisible());
    EXPECT_TRUE(panel_->play->isEnabled());
    EXPECT_FALSE(mode().seriesRunning());
}

TEST_F(RandomModeTest, AShortSeriesSoundsWhatTheMemoShowsThenStopsWithTheStopSound) {
    int stopSounds = 0;
    // The stop sound hook is replaced by a counter, so the test sees each time the mode asks for
    // it.
    mode().playStopSound = [&stopSounds] { ++stopSounds; };
    // With MenuSonFermeture ticked, the end of a series calls the stop sound.
    menu("MenuSonFermeture").setChecked(true);
    startLetters(10);

    // While the series runs, Play gives way to Stop, the memo is read-only and the pool items are
    // disabled; all four return once the series ends.
    mode().playPressed(Qt::LeftButton);
    EXPECT_FALSE(panel_->play->isVisible());
    EXPECT_TRUE(panel_->stop->isVisible());
    EXPECT_TRUE(panel_->memo->isReadOnly());
    EXPECT_FALSE(menu("MenuLetters").isEnabled()) << "pool items are locked while a series runs";
    playAll();

    const std::string shown = shownCharacters(memoText());
    ASSERT_EQ(shown.size(), 10u) << memoText().toStdString();
    for (char c : shown) EXPECT_TRUE(c >= 'A' && c <= 'Z') << c;
    // The sounded codes must match the shown characters one for one and in order.
    EXPECT_EQ(soundedCharacters(*form_), elementsOf(shown));
    EXPECT_EQ(stopSounds, 1) << "the series reached its count";
    EXPECT_TRUE(panel_->play->isVisible());
    EXPECT_FALSE(panel_->stop->isVisible());
    EXPECT_FALSE(panel_->memo->isReadOnly());
    EXPECT_TRUE(menu("MenuLetters").isEnabled());
    EXPECT_FALSE(mode().seriesRunning());
}

// The program's own stop sound is the closing chime on the output's clip
// voice, not the warning beep.
TEST_F(RandomModeTest, TheStopSoundIsTheClosingChimeNotTheBeep) {
    menu("MenuSonFermeture").setChecked(true);
    startLetters(5);
    // Beeps are counted beforehand, so any beep the series causes would show in the count.
    const int beeps = beepCount();
    mode().playPressed(Qt::LeftButton);
    playAll();
    EXPECT_FALSE(mode().seriesRunning());
    EXPECT_TRUE(output_.clipSounding()) << "the chime plays";
    EXPECT_EQ(beepCount(), beeps);
    // Advancing past the chime's length, with 100 frames to spare, lets the clip end without a
    // stop call.
    output_.advanceFrames(closingChime().frames() + 100);
    EXPECT_FALSE(output_.clipSounding()) << "and ends by itself";
}

TEST_F(RandomModeTest, StopThenLeftPressContinuesTheSeriesToItsCount) {
    int stopSounds = 0;
    mode().playStopSound = [&stopSounds] { ++stopSounds; };
    menu("MenuSonFermeture").setChecked(true);
    startLetters(20);

    mode().playPressed(Qt::LeftButton);
    // Seven characters finish before Stop; playAll then lets the one still sounding end.
    for (int i = 0; i < 7; ++i) soundOneCharacter();
    panel_->stop->click();
    playAll();
    EXPECT_FALSE(mode().seriesRunning());
    EXPECT_EQ(stopSounds, 0) << "a Stop by the user is no completion";
    const std::size_t before = shownCharacters(memoText()).size();
    // Between 5 and 20 characters are shown after the stop, so the series neither lost its
    // characters nor ran on to its count.
    EXPECT_GT(before, 5u);
    EXPECT_LT(before, 20u);
    EXPECT_TRUE(panel_->status->text().contains(QStringLiteral("Characters remaining = ")))
        << panel_->status->text().toStdString();

    // A left press after the stop continues the same series up to 20 characters in all.
    mode().playPressed(Qt::LeftButton);
    playAll();
    const std::string shown = shownCharacters(memoText());
    EXPECT_EQ(shown.size(), 20u) << memoText().toStdString();
    EXPECT_EQ(soundedCharacters(*form_), elementsOf(shown)) << "every shown character sounded once";
    EXPECT_EQ(stopSounds, 1);
    EXPECT_FALSE(memoText().contains(u'\n')) << "a continued series stays on its line";
}

TEST_F(RandomModeTest, ClearAndSaveRefuseWhileASeriesRuns) {
    startLetters(10);
    // The checks below run while the series is still sounding.
    mode().playPressed(Qt::LeftButton);
    MessageDialog::takeShownTexts();
    using A = MessageDialog::Scripted;
    // Four answers are queued for the four dialogs this test opens: two refusals while the series
    // runs and two once the memo is empty.
    MessageDialog::setNextAnswers({A::Ok, A::Ok, A::Ok, A::Ok});
    menu("MenuClearRandom").trigger();
    menu("MenuSaveRandom").trigger();
    EXPECT_EQ(MessageDialog::takeShownTexts(),
              (QStringList{QStringLiteral("Stop random before clearing !"), QStringLiteral("Stop random before recording !")}));
    EXPECT_FALSE(memoText().isEmpty());
    // The series ends here, and clearing then works.
    playAll();

    menu("MenuClearRandom").trigger();
    EXPECT_TRUE(memoText().isEmpty());
    // A second clear and a save both find the memo empty.
    menu("MenuClearRandom").trigger();
    menu("MenuSaveRandom").trigger();
    EXPECT_EQ(MessageDialog::takeShownTexts(),
              (QStringList{QStringLiteral("Nothing to clear !"), QStringLiteral("Nothing to record !")}));
}

TEST_F(RandomModeTest, TheCountdownShowsThreeImagesASecondEachIgnoresEnterAndKeepsTheWindowLive) {
    // With MenuDelayRandom3 ticked, a three-second countdown comes before the first character.
    menu("MenuDelayRandom3").setChecked(true);
    startLetters(5);
    // Builds a number from the visible countdown images, one digit per visible image, so one
    // visible image gives its own number, none gives 0, and two at once give two digits such as
    // 32.
    const auto shownImage = [this]() -> int {
        int shown = 0;
        for (int seconds = 1; seconds <= 5; ++seconds)
            if (panel_->countdownImages[static_cast<std::size_t>(seconds - 1)]->isVisible()) shown = shown * 10 + seconds;
        return shown;
    };

    QElapsedTimer clock;
    qint64 postedTimerFiredAt = -1;
    // A timer posted for 500 ms before the press can fire on time only if the event loop keeps
    // running during the countdown.
    QTimer::singleShot(500, [&] { postedTimerFiredAt = clock.elapsed(); });
    clock.start();
    mode().playPressed(Qt::LeftButton);
    EXPECT_EQ(shownImage(), 3);
    EXPECT_TRUE(mode().countdownActive());
    EXPECT_EQ(writes(), 0);

    // Enter during the countdown neither cancels it nor types into the memo.
    QTest::keyClick(panel_->memo, Qt::Key_Return);
    EXPECT_TRUE(mode().countdownActive()) << "Enter is ignored";
    EXPECT_TRUE(memoText().isEmpty());

    // Each image is sampled in the middle of its second.
    std::vector<int> images;
    // Samples at 1.5 and 2.5 seconds, in the middle of the second and third images' seconds.
    for (qint64 at : {1500, 2500}) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return clock.elapsed() >= at; }, 5000));
        images.push_back(shownImage());
    }
    EXPECT_EQ(images, (std::vector<int>{2, 1}));
    EXPECT_EQ(writes(), 0) << "nothing sounds before the third second";
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes() > 0; }, 5000));
    const qint64 firstWriteAt = clock.elapsed();
    // The first write may come at most 20 ms before the three seconds are up.
    EXPECT_GE(firstWriteAt, 3000 - 20);
    EXPECT_LT(firstWriteAt, 4500) << "a heavily loaded machine may be late, never early";
    EXPECT_GE(postedTimerFiredAt, 500 - 20);
    EXPECT_LT(postedTimerFiredAt, 1500) << "the event loop ran during the countdown";
    EXPECT_EQ(shownImage(), 0);
    EXPECT_FALSE(mode().countdownActive());
    // Once the first character sounds, the memo shows it.
    EXPECT_EQ(shownCharacters(memoText()).size(), 1u);
    playAll();
    EXPECT_EQ(shownCharacters(memoText()).size(), 5u);
}

TEST_F(RandomModeTest, SaveWritesTheLinesAtomicallyAndStartsInTheLastFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    startLetters(25);
    // The first line is filled at once by quick generation.
    menu("MenuQuickRandom").trigger();
    mode().playPressed(Qt::RightButton);  // a second line: right press begins a new series
    playAll();
    ASSERT_TRUE(memoText().contains(u'\n'));

    std::vector<QString> startPaths;
    QString answer = folder.filePath(QStringLiteral("series.txt"));
    // The file dialog is replaced by a hook that records the path it is offered and answers with
    // the path chosen by the test.
    mode().chooseSaveFile = [&](const QString& start) {
        startPaths.push_back(start);
        return answer;
    };
    // The documents folder is read before saving, to compare it with the first offered path.
    const QString documents = mode().saveFolder();
    menu("MenuSaveRandom").trigger();
    QFile saved(answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file holds the memo's text read as Latin-1, with a line end after the last line.
    EXPECT_EQ(QString::fromLatin1(saved.readAll()), memoText() + u'\n');
    saved.close();

    // A FIFO is never replaced; the failure is reported.
    answer = folder.filePath(QStringLiteral("pipe"));
    // Creates a named pipe, readable and writable by its owner, where the next save will go.
    ASSERT_EQ(::mkfifo(QFile::encodeName(answer).constData(), 0600), 0);
    MessageDialog::takeShownTexts();
    // Two answers are queued although only one warning is expected.
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok, MessageDialog::Scripted::Ok});
    menu("MenuSaveRandom").trigger();
    const QStringList warnings = MessageDialog::takeShownTexts();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(answer)) << warnings[0].toStdString();
    // lstat looks at the path itself, so the check sees the FIFO still in place and not replaced
    // by a regular file.
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(answer).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // A folder that cannot be written: reported, nothing left behind.
    answer = folder.filePath(QStringLiteral("missing/series.txt"));
    menu("MenuSaveRandom").trigger();
    EXPECT_EQ(MessageDialog::takeShownTexts().size(), 1);
    EXPECT_FALSE(QFile::exists(answer));

    // One offered path per save; the third is not checked.
    ASSERT_EQ(startPaths.size(), 3u);
    // The first save is offered Random1.txt in the documents folder, and the next one in the
    // folder saved in last.
    EXPECT_EQ(startPaths[0], QDir(documents).filePath(QStringLiteral("Random1.txt")));
    EXPECT_EQ(startPaths[1], QDir(folder.path()).filePath(QStringLiteral("Random1.txt"))) << "the last folder saved in";
}

TEST_F(RandomModeTest, ImpairmentSwitchesShapeOnlyThisModesCharacters) {
    panel_->noise->click();
    EXPECT_TRUE(panel_->noise->isChecked()) << "left click toggles";
    RenderFlags idle;
    // addRenderFlags sets flags only while the mode plays; when idle, the ticked noise leaves the
    // flags clear.
    mode().addRenderFlags(idle);
    EXPECT_FALSE(idle.noise) << "nothing of the Random mode plays";

    int opened = 0;
    // The fading settings hook is replaced by a counter.
    mode().openFadingSettings = [&opened] { ++opened; };
    QTest::mouseClick(panel_->fading, Qt::RightButton);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(panel_->fading->isChecked()) << "right click opens the settings, it does not toggle";

    startLetters(5);
    mode().playPressed(Qt::LeftButton);
    RenderFlags playing;
    mode().addRenderFlags(playing);
    // While the series plays, the ticked noise is applied and the unticked fading stays off.
    EXPECT_TRUE(playing.noise);
    EXPECT_FALSE(playing.fading);
    // Plays the series out to its end.
    playAll();
}

TEST_F(RandomModeTest, ChosenCharactersHideCaseAndTheStatusLine) {
    menu("MenuChoixCaracteres").trigger();
    ASSERT_TRUE(panel_->choicePanel->isVisible());
    const int beeps = beepCount();
    // An empty choice is refused with a beep when beeps are on, and the panel stays open.
    panel_->choiceOk->click();
    EXPECT_EQ(beepCount(), beeps + (beepEnabled() ? 1 : 0));
    EXPECT_TRUE(panel_->choicePanel->isVisible()) << "an empty choice is refused";
    // Typed upper case is lowered and spaces are dropped as the box takes them.
    testing::typeInto(*panel_->choiceBox, QStringLiteral("A a b"));
    EXPECT_EQ(panel_->choiceBox->text(), QStringLiteral("aab")) << "lower case, no spaces";
    // Enter accepts the choice, closes the panel and ticks the chosen-characters item in place of
    // All.
    QTest::keyClick(panel_->choiceBox, Qt::Key_Return);
    EXPECT_FALSE(panel_->choicePanel->isVisible());
    EXPECT_TRUE(menu("MenuChoixCaracteres").isChecked());
    EXPECT_FALSE(menu("MenuAll").isChecked());
    EXPECT_EQ(panel_->lessonName->text(), QStringLiteral(" Chosen characters"));
    // "aab" keeps all three entries, with a twice.
    EXPECT_EQ(form_->state().pool.poolCount(), 3);

    panel_->count->setValue(100);
    menu("MenuQuickRandom").trigger();
    // With lower case off, the memo shows the chosen characters in capitals.
    for (char c : shownCharacters(memoText())) EXPECT_TRUE(c == 'A' || c == 'B') << c;
    panel_->caseButton->click();
    // The case button's state shows in the menulowercase item, and the memo already shown is
    // turned to lower case.
    EXPECT_TRUE(menu("menulowercase").isChecked()) << "the button and the menu item mirror each other";
    EXPECT_EQ(memoText(), memoText().toLower());

    panel_->hide->click();
    EXPECT_EQ(panel_->hide->text(), QStringLiteral("Show"));
    // Hiding sets the memo's background to its text colour so the characters cannot be read; a
    // second click shows them again.
    EXPECT_EQ(panel_->memo->palette().color(QPalette::Base), panel_->memo->palette().color(QPalette::Text));
    panel_->hide->click();
    EXPECT_EQ(panel_->hide->text(), QStringLiteral("Hide"));

    // With MenuAddV ticked and letters chosen, the status line has two lines: the option summary
    // and the count left.
    menu("MenuAddV").setChecked(true);
    menu("MenuLetters").trigger();
    mode().playPressed(Qt::LeftButton);
    const QStringList status = panel_->status->text().split(u'\n');
    ASSERT_EQ(status.size(), 2) << panel_->status->text().toStdString();
    EXPECT_TRUE(status[0].startsWith(QStringLiteral("Word length= 5 / Leading Vs / Mixed Characters / Spacing between characters=")))
        << status[0].toStdString();
    // The count of 100 set earlier, less the first character shown at the press, leaves 99.
    EXPECT_EQ(status[1], QStringLiteral("Characters remaining = 99"));
    playAll();
}

TEST_F(RandomModeTest, RightPressWithTheReplayOptionReplaysTheLastLine) {
    startLetters(10);
    menu("MenuQuickRandom").trigger();
    // The quick series sits on one line, taken without its trailing space.
    const QString series = memoText().trimmed();
    // With MenuReplayRandom ticked, a right press replays the last line instead of starting a new
    // series.
    menu("MenuReplayRandom").setChecked(true);
    mode().playPressed(Qt::RightButton);
    playAll();
    const QStringList lines = memoText().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << memoText().toStdString();
    // The replay is written on a second line and sounds the same characters.
    EXPECT_EQ(lines[1].trimmed(), series);
    EXPECT_EQ(soundedCharacters(*form_), elementsOf(shownCharacters(series)));
}

// Enter anywhere in the main window (here the text box, a mode button and
// the Hide button, which stays enabled while a series runs) starts a series
// when Play is shown, and stops it only when "The Enter key stops Random and
// Quiz" is ticked; outside the Random mode it is the focused widget's.
TEST_F(RandomModeTest, EnterAnywhereInTheWindowPlaysAndStopsAsTheOptionSays) {
    startLetters(50);
    auto* box = named<QPlainTextEdit>(*form_, "Editcaractere");
    QWidget* modeButton = named<ModeChooser>(*form_, "GroupBoxChoice")->button(Mode::Random);
    struct Case {
        const char* name;
        QWidget* target;
        bool enterStops;
        bool runningAfter;
    };
    // The cases run in order, each starting from the state the one before left: play, still
    // running, stopped, continued, stopped again.
    const Case cases[] = {
        {"Enter in the text box: Play", box, false, true},
        {"Enter again, option off: the series goes on", panel_->hide, false, true},
        {"Enter with the option ticked: Stop", panel_->hide, true, false},
        {"Enter on a mode button: Play (continue)", modeButton, false, true},
        {"Enter with the option ticked, once more: Stop", panel_->hide, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MenuDiversEnter sets whether Enter stops a running series.
        menu("MenuDiversEnter").setChecked(c.enterStops);
        QTest::keyClick(c.target, Qt::Key_Return);
        output_.deliverQueued();
        // After a Stop, the character then sounding plays to its end before the checks.
        if (!c.runningAfter) playAll();  // the character sounding plays to its end
        EXPECT_EQ(mode().seriesRunning(), c.runningAfter);
        EXPECT_EQ(panel_->play->isVisible(), !c.runningAfter);
    }
    // Enter is taken by the window in every case, so the box never got a line end.
    EXPECT_TRUE(box->toPlainText().isEmpty()) << "the key never reached the box";

    // In the Alphabet mode, an Enter in the box starts no series and writes no sound.
    named<ModeChooser>(*form_, "GroupBoxChoice")->choose(Mode::Alphabet);
    const int writesBefore = writes();
    QTest::keyClick(box, Qt::Key_Return);
    output_.deliverQueued();
    EXPECT_FALSE(mode().seriesRunning()) << "outside the Random mode Enter is not Random's";
    EXPECT_EQ(writes(), writesBefore);
}

// Esc in the memo: the chosen-characters panel closes first; else the
// general Stop acts while it is shown; else Quit asks its question.
TEST_F(RandomModeTest, EscapeInTheMemoClosesThePanelElseStopsElseQuits) {
    startLetters(50);
    menu("MenuChoixCaracteres").trigger();
    ASSERT_TRUE(panel_->choicePanel->isVisible());
    MessageDialog::takeShownTexts();
    // Esc with the chosen-characters panel open only closes the panel, with no dialog shown.
    QTest::keyClick(panel_->memo, Qt::Key_Escape);
    EXPECT_FALSE(panel_->choicePanel->isVisible());
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());

    mode().playPressed(Qt::LeftButton);
    ASSERT_TRUE(mode().seriesRunning());
    // Esc while a series runs stops it, again without a dialog.
    QTest::keyClick(panel_->memo, Qt::Key_Escape);
    output_.deliverQueued();
    EXPECT_FALSE(mode().seriesRunning()) << "Esc acts as the general Stop";
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());
    playAll();

    // The quit question is answered No, so the window is not closed.
    MessageDialog::setNextAnswers({MessageDialog::Scripted::No});
    QTest::keyClick(panel_->memo, Qt::Key_Escape);
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("You quit ! Are you sure ?")});
}

// A right press on the case button opens the font dialog with the memo's
// font; the font chosen goes to the memo, a cancelled dialog changes nothing.
TEST_F(RandomModeTest, RightPressOnTheCaseButtonChoosesTheMemosFont) {
    QFont offered;
    std::optional<QFont> answer;
    // The font dialog is replaced by a hook that records the font it is offered and returns
    // answer, where an empty answer stands for a cancelled dialog.
    mode().chooseFont = [&](const QFont& current) {
        offered = current;
        return answer;
    };
    const QFont before = panel_->memo->font();
    QTest::mouseClick(panel_->caseButton, Qt::RightButton);
    EXPECT_EQ(offered, before);
    EXPECT_EQ(panel_->memo->font(), before) << "cancelled";
    EXPECT_FALSE(panel_->caseButton->isChecked()) << "a right press is not a case change";

    // Serif at 21 points is chosen.
    QFont chosen(QStringLiteral("Serif"), 21);
    answer = chosen;
    QTest::mouseClick(panel_->caseButton, Qt::RightButton);
    // The memo takes both the chosen size and the chosen family.
    EXPECT_EQ(panel_->memo->font().pointSize(), 21);
    EXPECT_EQ(panel_->memo->font().family(), chosen.family());
}

// Vocabulary: the words of a file, spelled whole and shown as they play;
// the status line names the file; a file that cannot be read is refused.
TEST_F(RandomModeTest, VocabularyPlaysWholeWordsFromTheChosenFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("words.txt"));
    {
        QFile words(file);
        ASSERT_TRUE(words.open(QIODevice::WriteOnly));
        // The file mixes a CRLF line end, an empty line and a line of spaces with plain lines;
        // only QTH, RIG, ANTENNA and WX may be played.
        words.write("QTH\r\nRIG\n\n  \nANTENNA\nWX\n");
    }
    // The first answer names a file that does not exist.
    QString answer = folder.filePath(QStringLiteral("missing.txt"));
    mode().chooseVocabularyFile = [&](const QString&) { return answer; };
    MessageDialog::takeShownTexts();
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    menu("MenuListWords").trigger();
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("Ne peut ouvrir le fichier")});
    // The item stays unticked after a refused file.
    EXPECT_FALSE(menu("MenuListWords").isChecked());

    answer = file;
    menu("MenuListWords").trigger();
    EXPECT_TRUE(menu("MenuListWords").isChecked());
    EXPECT_EQ(panel_->lessonName->text(), QStringLiteral(" Vocabulary"));
    // The status line shows the file's path.
    EXPECT_EQ(panel_->status->text(), file);
    panel_->count->setValue(12);

    mode().playPressed(Qt::LeftButton);
    playAll();
    EXPECT_FALSE(mode().seriesRunning());
    // Words are read back from the memo at any whitespace, line ends included.
    const QStringList shownWords = memoText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_FALSE(shownWords.isEmpty()) << memoText().toStdString();
    std::size_t letters = 0;
    for (const QString& word : shownWords) {
        EXPECT_TRUE(QStringList({"QTH", "RIG", "ANTENNA", "WX"}).contains(word)) << word.toStdString();
        letters += static_cast<std::size_t>(word.size());
    }
    // The series ends once 12 letters are reached, finishing its word: the last word starts after
    // at most 11 letters and adds at most the 7 of ANTENNA, so the total stays below 19.
    EXPECT_GE(letters, 12u) << "the count is reached, the last word spelled to its end: "
                            << memoText().toStdString();
    EXPECT_LT(letters, 12u + 7u);
    // Every shown letter was sounded, in order.
    EXPECT_EQ(soundedCharacters(*form_), elementsOf(shownCharacters(memoText())));

}

}  // namespace
}  // namespace velumi
