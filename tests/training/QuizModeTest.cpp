// The Quiz mode in the real main window, on the test sound output's virtual
// clock: a scripted quiz through the panel (answers right, wrong and late,
// keys during the waits), the timing of answers from what was heard, the
// report window's sorts and its save.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/support/MainWindowFixture.h"
#include "app/SoundControls.h"
#include "audio/support/ToneRuns.h"
#include "common/ui/UpDown.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "support/TempFolder.h"
#include "support/WidgetActions.h"
#include "training/quiz/ui/QuizMode.h"
#include "training/quiz/ui/QuizPanel.h"
#include "training/random/ui/RandomPanel.h"
#include "training/ui/QuizReportWindow.h"

namespace velumi {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kFramesPerSecond = SoundOutput::kSampleRate;

std::int64_t framesOf(std::chrono::milliseconds ms) { return ms.count() * kFramesPerSecond / 1000; }

class QuizModeTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        form_ = &startShown();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        named<ModeChooser>(*form_, "GroupBoxChoice")->choose(Mode::Quiz);
        panel_ = qobject_cast<QuizPanel*>(form_->workArea(Mode::Quiz));
        ASSERT_NE(panel_, nullptr);
        ASSERT_NE(panel_->mode, nullptr);
        report_ = named<QuizReportWindow>(*form_, "TFormReport");
        ASSERT_NE(report_, nullptr);
        menu("MenuLetters").trigger();  // letters only: every answer is one key
        output_.deliverQueued();
        output_.clearCalls();
        QObject::connect(&output_, &SoundOutput::bufferEnded, form_,
                         [this](const SoundBufferPtr& buffer, qint64 heardEndNs) {
                             if (buffer->role == BufferRole::Character && test::toneRuns(buffer->samples).size() > 1)
                                 heardEndNs_ = heardEndNs;
                         });
    }

    QuizMode& mode() { return *panel_->mode; }
    QuizSession& session() { return mode().session(); }
    QAction& menu(const char* name) { return *form_->menus().action(QLatin1String(name)); }

    // The character asked, as the hidden box holds it.
    char expected() const { return panel_->expected->text().toLatin1().at(0); }

    // Plays what is written until the character has been heard.
    void hearCharacter() {
        output_.deliverQueued();
        for (int i = 0; i < 100 && session().phase() == QuizPhase::Playing; ++i) {
            if (!output_.completeNext()) output_.advanceFrames(TestSoundOutput::kDefaultPeriodFrames);
            output_.deliverQueued();
        }
        ASSERT_NE(session().phase(), QuizPhase::Playing);
    }

    // Virtual time passes; the deadline timer fires when it is due.
    void wait(std::chrono::milliseconds ms) {
        output_.advanceFrames(framesOf(ms));
        output_.deliverQueued();
        mode().checkDeadlines();
        output_.deliverQueued();
    }

    void type(char c) { QTest::keyClick(panel_->answer, c); }

    // Silence after the last tone of the last character buffer written, in ms.
    double trailingSilenceMs() const {
        for (auto it = output_.written().rbegin(); it != output_.written().rend(); ++it) {
            const auto runs = test::toneRuns((*it)->samples);
            if (runs.size() < 2) continue;
            // The element's own edge frame after its last non-zero frame is
            // counted by toneRuns in the tone.
            return (runs.back().frames + 1) * 1000.0 / kFramesPerSecond;
        }
        return -1;
    }

    MainWindow* form_ = nullptr;
    QuizPanel* panel_ = nullptr;
    QuizReportWindow* report_ = nullptr;
    qint64 heardEndNs_ = 0;  // the last toned character buffer's end, as the output reported it
};

// Twenty characters with a wait of 1 s after each error: every fifth answer
// is wrong, the next one comes too late, the rest are right; a key typed
// during the wait after an error is not taken for the next character.
TEST_F(QuizModeTest, ATwentyCharacterQuizMarksFacesReviewAndReport) {
    int stopSounds = 0;
    mode().playStopSound = [&stopSounds] { ++stopSounds; };
    menu("MenuSonFermeture").setChecked(true);
    menu("MenuQuizResume1").setChecked(true);
    panel_->count->setValue(20);
    panel_->delayUpDown->setPosition(9);  // 1 s to answer
    ASSERT_EQ(panel_->delayEdit->text(), QStringLiteral("1"));
    EXPECT_TRUE(menu("MenuQuizReprise").isChecked()) << "ticked while a wait is chosen";

    panel_->play->click();
    EXPECT_FALSE(panel_->play->isVisible());
    EXPECT_TRUE(panel_->stop->isVisible());
    EXPECT_FALSE(panel_->count->isEnabled());
    EXPECT_FALSE(named<QAbstractButton>(*form_, "RadioButtonRandom")->isEnabled());

    std::string misses;
    int right = 0;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(session().phase(), QuizPhase::Playing);
        const char asked = expected();
        ASSERT_TRUE(asked >= 'a' && asked <= 'z') << asked;
        hearCharacter();
        ASSERT_EQ(session().phase(), QuizPhase::AnswerTime);
        EXPECT_TRUE(panel_->faceWaiting->isVisible());
        EXPECT_TRUE(panel_->answer->text().isEmpty());
        const double silenceMs = trailingSilenceMs();

        switch (i % 5) {
            case 0: {  // wrong
                wait(300ms);
                type(asked == 'e' ? 't' : 'e');
                EXPECT_EQ(panel_->answer->text().size(), 1);
                wait(700ms);
                break;
            }
            case 1:  // nothing typed within the second
                wait(1000ms);
                break;
            default: {  // right, typed 300 ms after the character was heard
                wait(300ms);
                const qint64 keyNs = output_.clockNs();
                type(static_cast<char>(QChar(asked).toUpper().toLatin1()));  // the box takes it in lower case
                EXPECT_EQ(panel_->answer->text(), QString(QChar(asked)));
                wait(700ms);
                ++right;
                ASSERT_TRUE(mode().answerTimes().back().has_value());
                EXPECT_NEAR(static_cast<double>(mode().answerTimes().back()->count()),
                            static_cast<double>(keyNs - heardEndNs_) / 1e6 + silenceMs, 1.0)
                    << "the answer time runs from the end of the last element as heard";
                break;
            }
        }
        if (i % 5 < 2) {
            misses += asked;
            EXPECT_TRUE(panel_->faceWrong->isVisible());
            EXPECT_FALSE(panel_->faceCorrect->isVisible());
            EXPECT_EQ(panel_->review->text().toStdString(), misses) << "shown at once, repeats included";
            ASSERT_EQ(session().phase(), QuizPhase::ResumeWait);
            const QString held = panel_->answer->text();
            type('q');  // during the wait: not an answer to anything
            EXPECT_EQ(panel_->answer->text(), held);
            EXPECT_EQ(session().answerBox().has_value(), !held.isEmpty());
            wait(1000ms);
        } else {
            EXPECT_TRUE(panel_->faceCorrect->isVisible());
            EXPECT_FALSE(panel_->faceWrong->isVisible());
        }
        const int asked_so_far = i + 1;
        const int marked = right;
        EXPECT_EQ(panel_->mark->text().toStdString(),
                  std::to_string(marked) + "/" + std::to_string(asked_so_far) + " = " +
                      std::to_string((marked * 100 + asked_so_far / 2) / asked_so_far) + "%");
    }
    EXPECT_EQ(session().phase(), QuizPhase::Ending);
    wait(500ms);

    EXPECT_FALSE(mode().quizRunning());
    EXPECT_TRUE(panel_->play->isVisible());
    EXPECT_FALSE(panel_->stop->isVisible());
    EXPECT_TRUE(panel_->count->isEnabled());
    EXPECT_TRUE(named<QAbstractButton>(*form_, "RadioButtonRandom")->isEnabled());
    EXPECT_TRUE(named<QAbstractButton>(*form_, "ButtonQuitter")->isVisible());
    EXPECT_EQ(stopSounds, 1) << "a completed quiz plays the stop sound";
    EXPECT_EQ(panel_->mark->text(), QStringLiteral("12/20 = 60%"));
    EXPECT_EQ(session().remaining(), 20) << "the next PLAY starts a new count";

    panel_->detailedReport->click();
    EXPECT_TRUE(report_->isVisible());
    int played = 0, errors = 0;
    for (int row = 0; row < report_->grid->rowCount(); ++row) {
        played += report_->grid->item(row, 2)->text().toInt();
        errors += report_->grid->item(row, 3)->text().toInt();
    }
    EXPECT_EQ(played, 20);
    EXPECT_EQ(errors, 8);
    EXPECT_TRUE(report_->answerSpeed->text().startsWith(QStringLiteral("You answer at a speed of about ")))
        << report_->answerSpeed->text().toStdString();
    EXPECT_EQ(report_->lessonName->text(), QStringLiteral(" Letters"));
    // Four wrong keys and four missing answers, each counted as what was typed instead.
    int wrongKeys = 0, noAnswers = 0;
    for (const QuizCharacterRow& row : session().statistics().rows())
        for (const QuizConfusion& confusion : row.confusions) (confusion.typed ? wrongKeys : noAnswers) += confusion.count;
    EXPECT_EQ(wrongKeys, 4);
    EXPECT_EQ(noAnswers, 4);
    EXPECT_TRUE(report_->confusions->toPlainText().contains(QStringLiteral(" \u2192 (no answer) ")))
        << report_->confusions->toPlainText().toStdString();
}

// Typed while the character still sounds, with "Shorten delay": the answer
// is evaluated 250 ms after the character ends, not at the end of the time.
TEST_F(QuizModeTest, WithShortenDelayAnEarlyAnswerIsMarked250MsAfterTheCharacter) {
    named<SoundControls>(*form_, "PanelSpeedLevel")->setSpeed(25);  // a trailing silence well under 250 ms
    panel_->shortenDelay->setChecked(true);
    panel_->count->setValue(5);
    panel_->play->click();
    const char asked = expected();
    output_.deliverQueued();
    type(asked);
    type(asked == 'e' ? 't' : 'e');  // the box holds one answer: the second key is not taken
    EXPECT_EQ(panel_->answer->text(), QString(QChar(asked)));
    hearCharacter();
    EXPECT_EQ(session().phase(), QuizPhase::EarlyEvaluation);
    // The 250 ms run from the end of the last element, which the trailing
    // silence of the buffer followed.
    const auto silence = std::chrono::milliseconds(static_cast<int>(trailingSilenceMs()));
    ASSERT_LT(silence, 240ms);
    wait(240ms - silence);
    EXPECT_TRUE(panel_->faceWaiting->isVisible());
    wait(20ms);
    EXPECT_TRUE(panel_->faceCorrect->isVisible());
    EXPECT_EQ(panel_->mark->text(), QStringLiteral("1/1 = 100%"));
    ASSERT_TRUE(mode().answerTimes().back().has_value());
    EXPECT_EQ(mode().answerTimes().back()->count(), 0) << "answered before the end";
    EXPECT_EQ(session().phase(), QuizPhase::Playing) << "the next character follows at once";
}

// A stop while a character waits for its answer takes it back out of the
// count; the quiz's own Stop also restarts the adaptation; PLAY goes on with
// the rest of the count.
TEST_F(QuizModeTest, StoppingDuringTheAnswerTimeKeepsMarkAndReportConsistent) {
    panel_->count->setValue(10);
    panel_->play->click();
    hearCharacter();
    type(expected());
    wait(3000ms);
    ASSERT_EQ(panel_->mark->text(), QStringLiteral("1/1 = 100%"));
    hearCharacter();
    ASSERT_EQ(session().phase(), QuizPhase::AnswerTime);
    panel_->stop->click();
    output_.deliverQueued();
    EXPECT_FALSE(mode().quizRunning());
    EXPECT_EQ(session().asked(), 1);
    EXPECT_EQ(session().statistics().rows().size(), 1u);
    EXPECT_TRUE(panel_->play->isVisible());
    EXPECT_TRUE(panel_->faceWaiting->isVisible());
    EXPECT_EQ(session().remaining(), 9);

    type('x');  // no quiz: the box stays empty
    EXPECT_TRUE(panel_->answer->text().isEmpty());
    panel_->play->click();
    EXPECT_TRUE(mode().quizRunning());
    EXPECT_EQ(session().remaining(), 9) << "the stopped quiz goes on with its count";
}

// A wrong answer lowers the speed control by one, five right answers in a
// row raise it by one; with "Variable delay" the first wrong answer from a
// fresh start lengthens the answer time by one step and the next speed-up
// shortens it again.
TEST_F(QuizModeTest, VariableSpeedAndDelayMoveTheControls) {
    auto* speed = named<SoundControls>(*form_, "PanelSpeedLevel");
    speed->setSpeed(20);
    EXPECT_FALSE(panel_->variableDelay->isEnabled());
    panel_->variableSpeed->setChecked(true);
    EXPECT_TRUE(panel_->variableDelay->isEnabled());
    panel_->variableDelay->setChecked(true);
    panel_->count->setValue(10);
    panel_->play->click();
    hearCharacter();
    wait(3000ms);  // no answer
    EXPECT_EQ(speed->speed(), 19);
    EXPECT_EQ(form_->state().timing.wpm, 19);
    EXPECT_EQ(panel_->delayEdit->text(), QStringLiteral("4")) << "3 s became 4 s";
    EXPECT_EQ(session().answerDelayMs(), 4000);
    for (int i = 0; i < 5; ++i) {
        hearCharacter();
        type(expected());
        wait(4000ms);
    }
    EXPECT_EQ(speed->speed(), 20);
    EXPECT_EQ(panel_->delayEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(panel_->streak->text(), QStringLiteral("0")) << "the run of five starts again";
}

// The start delay shows its pictures and keeps every key out; the general
// Stop cannot cut it short.
TEST_F(QuizModeTest, TheStartCountdownShowsItsPicturesThenAsks) {
    menu("MenuQuizDelay2").setChecked(true);
    panel_->count->setValue(5);
    panel_->play->click();
    EXPECT_TRUE(panel_->countdownImages[1]->isVisible());
    EXPECT_FALSE(panel_->stop->isVisible());
    EXPECT_FALSE(named<QAbstractButton>(*form_, "ButtonStop")->isEnabled());
    type('a');
    EXPECT_TRUE(panel_->answer->text().isEmpty());
    wait(1000ms);
    EXPECT_TRUE(panel_->countdownImages[0]->isVisible());
    EXPECT_FALSE(panel_->countdownImages[1]->isVisible());
    EXPECT_TRUE(output_.written().empty());
    wait(1000ms);
    EXPECT_FALSE(panel_->countdownImages[0]->isVisible());
    EXPECT_TRUE(panel_->stop->isVisible());
    EXPECT_TRUE(named<QAbstractButton>(*form_, "ButtonStop")->isEnabled());
    EXPECT_EQ(session().phase(), QuizPhase::Playing);
    output_.deliverQueued();
    EXPECT_FALSE(output_.written().empty());
}

// The cover hides the faces until it is clicked; a click on the mark hides
// its text.
TEST_F(QuizModeTest, FacesAndMarkCanBeHiddenFromTheLearner) {
    QTest::mouseClick(panel_->faceWaiting, Qt::LeftButton);
    EXPECT_TRUE(panel_->faceCover->isVisible());
    EXPECT_FALSE(panel_->faceWaiting->isVisible());
    QTest::mouseClick(panel_->faceCover, Qt::LeftButton);
    EXPECT_FALSE(panel_->faceCover->isVisible());
    EXPECT_TRUE(panel_->faceWaiting->isVisible());

    const QColor shown = panel_->mark->palette().color(QPalette::Text);
    QTest::mouseClick(panel_->mark, Qt::LeftButton);
    EXPECT_EQ(panel_->mark->palette().color(QPalette::Text), panel_->mark->palette().color(QPalette::Base));
    QTest::mouseClick(panel_->mark, Qt::LeftButton);
    EXPECT_EQ(panel_->mark->palette().color(QPalette::Text), shown);
}

class QuizReportWindowTest : public QuizModeTest {
protected:
    // Answers recorded straight into the quiz's statistics.
    void record(char expected, std::optional<char> typed) {
        session().statistics().record(static_cast<unsigned char>(expected),
                                      typed ? std::optional<unsigned char>(static_cast<unsigned char>(*typed))
                                            : std::nullopt,
                                      typed == expected);
    }
    std::vector<std::string> column(int c) const {
        std::vector<std::string> cells;
        for (int row = 0; row < report_->grid->rowCount(); ++row)
            cells.push_back(report_->grid->item(row, c)->text().toStdString());
        return cells;
    }
};

TEST_F(QuizReportWindowTest, SortsReorderWholeRowsAndTiesStayAlphabetical) {
    // Asked in the order ?, 5, e, k: successes 50, 100, 50, 100.
    record('?', '?');
    record('?', 'e');
    record('5', '5');
    record('e', 'i');
    record('e', 'e');
    record('k', 'k');
    panel_->detailedReport->click();
    EXPECT_EQ(column(0), (std::vector<std::string>{"e", "k", "5", "?"})) << "letters, figures, then the others";
    EXPECT_EQ(column(1)[0], " .  ");
    EXPECT_EQ(column(4), (std::vector<std::string>{"50", "100", "100", "50"}));

    report_->sortAscendingButton->click();
    EXPECT_EQ(column(0), (std::vector<std::string>{"e", "?", "k", "5"}));
    report_->sortDescendingButton->click();
    EXPECT_EQ(column(0), (std::vector<std::string>{"k", "5", "e", "?"}));
    EXPECT_EQ(column(2), (std::vector<std::string>{"1", "1", "2", "2"})) << "whole rows move";
    report_->sortAlphabeticalButton->click();
    EXPECT_EQ(column(0), (std::vector<std::string>{"e", "k", "5", "?"}));
    EXPECT_EQ(report_->confusions->toPlainText(), QStringLiteral("E \u2192 I 1\n? \u2192 E 1"));
}

TEST_F(QuizReportWindowTest, SavesGoToTheReportFolderUnderAFreeNameAndSayWhere) {
    test::TempFolder folder("velumi-quiz-report");
    const std::filesystem::path reports = folder.path / "Documents" / "Velumi";
    report_->reportFolder = [&reports] { return QString::fromStdString(reports.string()); };
    report_->currentTime = [] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5)); };

    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok, MessageDialog::Scripted::Ok});
    panel_->detailedReport->click();
    MessageDialog::takeShownTexts();
    report_->saveButton->click();
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty()) << "an empty report saves nothing and says nothing";
    EXPECT_FALSE(std::filesystem::exists(reports));

    record('h', 's');
    record('h', 's');
    record('h', '5');
    record('e', 'e');
    report_->refresh();
    report_->saveButton->click();
    const std::filesystem::path first = reports / "QUIZ_202403070905.txt";
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(report_->savedAs->text(), QStringLiteral("Saved as ") + QString::fromStdString(first.string()));
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{report_->savedAs->text()});
    const std::string bytes = test::readFileBytes(first);
    EXPECT_TRUE(bytes.starts_with("VELUMI QUIZ 2024/03/07 09:05\r\nCharacters\tCode\tPlayed\tErrors\tSuccess (%)\r\n"))
        << bytes;
    EXPECT_NE(bytes.find("H \u2192 S 2, 5 1\r\n"), std::string::npos) << bytes;

    record('e', 'i');
    report_->saveButton->click();
    const std::filesystem::path second = reports / "QUIZ_202403070905-2.txt";
    ASSERT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(test::readFileBytes(first), bytes) << "the first report is never replaced";
    EXPECT_NE(test::readFileBytes(second), bytes);
    EXPECT_EQ(report_->lastSavedPath(), QString::fromStdString(second.string()));
}

using QuizSettingsTest = test::MainWindowFixture;

// The quiz's keys reach its panel and menus at start, and a changed option is
// what the next quit writes.
TEST_F(QuizSettingsTest, QuizSettingsReachTheControlsAndComeBack) {
    const std::string ini = (std::filesystem::path(home_.path().toStdString()) / "velumi.ini").string();
    {
        std::ofstream file(ini, std::ios::binary);
        file << "[VELUMI V5.2.9 DX]\r\nDELAY=1.25\r\nQUIZ_COUNT=150\r\nSPEED_ADJUST=ON\r\nDELAY_ADJUST=ON\r\n"
                "ABORTDELAY=1\r\nRESUMEDELAY=1\r\nRESUMEDELAY=3\r\nQUIZERROR=1\r\nQUIZPSEUDO=1\r\nQUIZOKDELAY=20\r\n"
                "QUIZMASK=1\r\n";
    }
    MainWindow& form = startShown();
    auto* panel = qobject_cast<QuizPanel*>(form.workArea(Mode::Quiz));
    ASSERT_NE(panel, nullptr);
    const auto checked = [&form](const char* name) { return form.menus().action(QLatin1String(name))->isChecked(); };
    EXPECT_EQ(panel->count->value(), 150);
    EXPECT_EQ(panel->delayEdit->text(), QStringLiteral("1.25"));
    EXPECT_EQ(panel->delayUpDown->position(), 10);
    EXPECT_TRUE(panel->variableSpeed->isChecked());
    EXPECT_TRUE(panel->variableDelay->isChecked());
    EXPECT_TRUE(panel->variableDelay->isEnabled());
    EXPECT_TRUE(panel->shortenDelay->isChecked());
    EXPECT_TRUE(checked("MenuQuizResume3")) << "the last value read wins";
    EXPECT_TRUE(checked("MenuQuizReprise"));
    EXPECT_TRUE(checked("MenuQuizErreur"));
    EXPECT_TRUE(checked("MenuQuizPseudorandom"));
    EXPECT_EQ(panel->equalOccurrence->text(), QStringLiteral("(Equal occurrence)"));
    EXPECT_TRUE(checked("MenuQuizDelay2"));
    EXPECT_TRUE(checked("MenuMaskReport"));

    form.menus().action(QStringLiteral("MenuQuizResume2"))->setChecked(true);
    panel->variableSpeed->setChecked(false);
    form.menus().action(QStringLiteral("MenuQuit"))->trigger();
    const std::string written = test::readFileBytes(ini);
    EXPECT_NE(written.find("\r\nRESUMEDELAY=2\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("RESUMEDELAY=3"), std::string::npos) << written;
    EXPECT_EQ(written.find("SPEED_ADJUST"), std::string::npos) << "written only when ticked";
    EXPECT_NE(written.find("\r\nDELAY=1.25\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nQUIZ_COUNT=150\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nQUIZOKDELAY=20\r\n"), std::string::npos) << written;
}

// Without a sound card nothing reports what was heard: the end of the
// no-sound pacing counts as the end of the character, and the quiz goes on.
TEST_F(QuizSettingsTest, WithoutASoundCardTheQuizStillAsksAndMarks) {
    output_.setOpenFailure(2);
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    MainWindow& form = startShown();
    ASSERT_TRUE(form.state().soundUnavailable);
    named<ModeChooser>(form, "GroupBoxChoice")->choose(Mode::Quiz);
    form.menus().action(QStringLiteral("MenuLetters"))->trigger();
    auto* panel = qobject_cast<QuizPanel*>(form.workArea(Mode::Quiz));
    ASSERT_NE(panel, nullptr);
    QuizMode& mode = *panel->mode;
    // The test output's clock stands still; this run goes by the real clock.
    mode.clockNs = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    panel->shortenDelay->setChecked(true);
    panel->count->setValue(5);
    panel->play->click();
    QTRY_COMPARE_WITH_TIMEOUT(mode.session().phase(), QuizPhase::AnswerTime, 3000);
    QTest::keyClick(panel->answer, panel->expected->text().toLatin1().at(0));
    QTRY_VERIFY_WITH_TIMEOUT(panel->faceCorrect->isVisible(), 3000);
    EXPECT_EQ(panel->mark->text(), QStringLiteral("1/1 = 100%"));
    EXPECT_TRUE(output_.written().empty());
    panel->stop->click();
    EXPECT_FALSE(mode.quizRunning());
    EXPECT_TRUE(named<QAbstractButton>(form, "ButtonQuitter")->isVisible());
}

}  // namespace
}  // namespace velumi
