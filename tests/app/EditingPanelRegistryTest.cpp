// The editing panels of every owner in the real main window: opening one
// closes the ones it replaces through their own buttons, Esc closes the open
// one in its order before it stops or quits, the quiz's PLAY waits for the
// character panels, and the quiz's "Change" chooses its characters in the
// chosen-characters panel.

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/support/MainWindowFixture.h"
#include "modes/ui/EditingPanelRegistry.h"
#include "modes/ui/ModeChooser.h"
#include "support/WidgetActions.h"
#include "training/file/ui/FileMode.h"
#include "training/file/ui/FilePanel.h"
#include "training/quiz/ui/QuizMode.h"
#include "training/quiz/ui/QuizPanel.h"

namespace velumi {
namespace {

using P = EditingPanel;

struct PanelUse {
    P panel;
    const char* objectName;
    const char* menu;  // the menu item that opens it
};

const std::vector<PanelUse> kPanels = {
    {P::ChosenCharacters, "PanelChoixRandom", "MenuChoixCaracteres"},
    {P::LocalCharacters, "PanelLocalCharacters", "MenuLocalCharacters"},
    {P::Shortcuts, "PanelLocalShortcut", "MenuLocalShortcuts"},
    {P::LessonSettings, "PanelLocalLesson", "MenuLocallesson"},
    {P::Spacing, "PanelEspace", "MenuSpaceCharacters"},
    {P::WavRecording, "PanelTextRecord", "MenuSaveTextWave"},
    {P::MaskedText, "PanelMaskedText", "MenuMaskedtext"},
    {P::Port, "PanelPort", "MenuPort"},
    {P::Messages, "PanelMsg", "MenuLocalMessages"},
    {P::SoundCard, "PanelCarteSon", "MenuSoundCard"},
    {P::LessonImport, "PanelImportLessons", "MenuImportLessons"},
};

const PanelUse& use(P panel) {
    for (const PanelUse& u : kPanels)
        if (u.panel == panel) return u;
    throw std::logic_error("panel missing from kPanels");
}

class EditingPanelRegistryTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        form_ = &startShown();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        box().setPlainText(QStringLiteral("paris"));  // something to record
    }

    QPlainTextEdit& box() { return *named<QPlainTextEdit>(*form_, "Editcaractere"); }
    QWidget& widget(P panel) { return *named<QWidget>(*form_, use(panel).objectName); }
    bool shown(P panel) { return widget(panel).isVisible(); }
    QPushButton& quizPlay() { return *named<QPushButton>(*form_, "ButtonQuizOK"); }
    QLineEdit& choiceBox() { return *named<QLineEdit>(*form_, "BoxCaracteresChoix"); }
    // The File mode asks for a file once chosen: its warning is read (not to
    // be shown again) and the dialog cancelled.
    void choose(Mode mode) {
        if (mode != Mode::File) {
            named<ModeChooser>(*form_, "GroupBoxChoice")->choose(mode);
            return;
        }
        FileMode& file = *qobject_cast<FilePanel*>(form_->workArea(Mode::File))->mode;
        fileDialogs_ = 0;
        file.chooseFile = [this](const QString&, const std::function<void(const QString&)>&) { ++fileDialogs_; };
        MessageDialog::setNextAnswers({MessageDialog::Scripted::OkWithCheckBoxTicked});
        named<ModeChooser>(*form_, "GroupBoxChoice")->choose(mode);
        ASSERT_TRUE(QTest::qWaitFor([this] { return fileDialogs_ > 0; }, 5000));
        MessageDialog::takeShownTexts();
        MessageDialog::setNextAnswers({});
    }

    void open(P panel) {
        QAction* item = form_->menus().action(QLatin1String(use(panel).menu));
        ASSERT_NE(item, nullptr) << use(panel).menu;
        item->trigger();
        ASSERT_TRUE(shown(panel)) << use(panel).objectName << " opens from " << use(panel).menu;
    }

    void closeAll() {
        EditingPanelRegistry& registry = form_->panelRegistry();
        for (const PanelUse& u : kPanels) registry.closeFirstOpen({u.panel});
        for (const PanelUse& u : kPanels) ASSERT_FALSE(shown(u.panel)) << u.objectName;
    }

    // Esc as the keyboard gives it: to the focused control, through the
    // window's shortcuts.
    void escapeIn(QWidget& target) {
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
        target.setFocus();
        QTest::keyClick(form_->windowHandle(), Qt::Key_Escape);
    }

    MainWindow* form_ = nullptr;
    int fileDialogs_ = 0;
};

// What opening the second panel of every pair does to the first.
TEST_F(EditingPanelRegistryTest, OpeningAPanelClosesThePanelsItReplaces) {
    // Only these pairs leave the first panel open: the WAV recording panel
    // stays beside the panels that edit characters, lessons and spacing, and
    // the lesson import replaces only the panels of characters, messages
    // and lessons.
    const auto staysOpen = [](P first, P second) {
        const bool editsWhatIsRecorded = second == P::ChosenCharacters || second == P::LocalCharacters ||
                                         second == P::Shortcuts || second == P::LessonSettings || second == P::Spacing;
        if (first == P::WavRecording && editsWhatIsRecorded) return true;
        if (second == P::LessonImport)
            return !(first == P::Shortcuts || first == P::Messages || first == P::LocalCharacters ||
                     first == P::ChosenCharacters || first == P::LessonSettings);
        return false;
    };
    for (const PanelUse& first : kPanels)
        for (const PanelUse& second : kPanels) {
            if (first.panel == second.panel) continue;
            SCOPED_TRACE(std::string(first.objectName) + " then " + second.objectName);
            open(first.panel);
            open(second.panel);
            EXPECT_EQ(shown(first.panel), staysOpen(first.panel, second.panel));
            EXPECT_TRUE(shown(second.panel));
            closeAll();
        }
}

// Closed through its own buttons: the chosen characters by Cancel (the
// text typed goes), the local characters by Exit (its fields are cleared).
TEST_F(EditingPanelRegistryTest, APanelReplacedClosesThroughItsOwnButton) {
    choiceBox().setText(QStringLiteral("abc"));
    open(P::ChosenCharacters);
    testing::typeInto(choiceBox(), QStringLiteral("xyz"));
    open(P::LocalCharacters);
    EXPECT_EQ(choiceBox().text(), QStringLiteral("abc")) << "Cancel put back the text";
    testing::typeInto(*named<QLineEdit>(*form_, "EditLocalCharacter"), QStringLiteral("q"));
    open(P::LessonSettings);
    EXPECT_TRUE(named<QLineEdit>(*form_, "EditLocalCharacter")->text().isEmpty()) << "Exit cleared the field";
}

// Two panels open at once (the recording panel stays beside the others):
// Esc closes them in its order, one per key, in the random memo, the file
// view and the text box alike; with none open it stops what plays, and
// with nothing playing the memo and the view ask to quit.
TEST_F(EditingPanelRegistryTest, EscClosesTheOpenPanelsInOrderThenStopsThenQuits) {
    struct Place {
        const char* name;
        Mode mode;
        const char* control;
        bool quitsWhenIdle;
    };
    const Place places[] = {{"random memo", Mode::Random, "MemoRandom", true},
                            {"file view", Mode::File, "FileEdit", true},
                            {"text box", Mode::Alphabet, "Editcaractere", false}};
    const std::vector<std::vector<P>> openings = {{P::WavRecording, P::Spacing, P::LocalCharacters},
                                                  {P::WavRecording, P::ChosenCharacters},
                                                  {P::WavRecording, P::LessonSettings}};
    for (const Place& place : places)
        for (const std::vector<P>& opened : openings) {
            SCOPED_TRACE(std::string(place.name) + ", last opened " + use(opened.back()).objectName);
            choose(place.mode);
            for (P panel : opened) open(panel);
            // Local characters replace spacing: only the last and the recording are open.
            ASSERT_TRUE(shown(opened.back()));
            ASSERT_TRUE(shown(P::WavRecording));
            QWidget& target = *named<QWidget>(*form_, place.control);
            escapeIn(target);
            EXPECT_FALSE(shown(opened.back()));
            EXPECT_TRUE(shown(P::WavRecording)) << "the recording panel comes last";
            escapeIn(target);
            EXPECT_FALSE(shown(P::WavRecording));
            EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty()) << "a panel closed, nothing else";
        }

    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        choose(place.mode);
        QWidget& target = *named<QWidget>(*form_, place.control);
        form_->sequencer().playQueue.append("eee");
        form_->state().beginPlayback([this] { form_->sequencer().startNext(); });
        output_.deliverQueued();
        ASSERT_TRUE(named<QPushButton>(*form_, "ButtonStop")->isVisible());
        escapeIn(target);
        EXPECT_TRUE(form_->sequencer().playQueue.empty()) << "Esc stopped";
        playAll();
        ASSERT_FALSE(named<QPushButton>(*form_, "ButtonStop")->isVisible());
        MessageDialog::setNextAnswers({MessageDialog::Scripted::No});
        escapeIn(target);
        const QStringList asked = MessageDialog::takeShownTexts();
        if (place.quitsWhenIdle)
            EXPECT_EQ(asked, QStringList{QStringLiteral("You quit ! Are you sure ?")});
        else
            EXPECT_TRUE(asked.isEmpty());
        MessageDialog::setNextAnswers({});
    }
}

// PLAY of the quiz waits while a panel that edits characters or lessons is
// open, and comes back however that panel closes; the other panels leave
// it alone.
TEST_F(EditingPanelRegistryTest, QuizPlayWaitsForTheCharacterPanels) {
    choose(Mode::Quiz);
    for (const PanelUse& u : kPanels) {
        SCOPED_TRACE(u.objectName);
        const bool locks = u.panel == P::ChosenCharacters || u.panel == P::LocalCharacters ||
                           u.panel == P::Shortcuts || u.panel == P::LessonSettings || u.panel == P::MaskedText;
        ASSERT_TRUE(quizPlay().isEnabled());
        open(u.panel);
        EXPECT_EQ(quizPlay().isEnabled(), !locks);
        closeAll();
        EXPECT_TRUE(quizPlay().isEnabled());
    }
    // A panel replaced by another that also locks PLAY: still locked.
    open(P::LocalCharacters);
    open(P::LessonSettings);
    EXPECT_FALSE(quizPlay().isEnabled());
    testing::click(*form_, "ButtonLocalLessonExit");
    EXPECT_TRUE(quizPlay().isEnabled());
    // Closed while another source plays, PLAY stays off until it ends.
    open(P::Shortcuts);
    box().setPlainText(QStringLiteral("ee"));
    testing::click(*form_, "ButtonShortcutExit");
    testing::click(*form_, "ButtonReplayText");
    ASSERT_TRUE(form_->state().play.textReplaying);
    EXPECT_FALSE(quizPlay().isEnabled());
}

// "Change" and a click on the pool name open the chosen-characters panel
// in the quiz (stopping a quiz that runs); OK fills the pool and names it,
// Cancel leaves the pool and the name as they were.
TEST_F(EditingPanelRegistryTest, QuizChangeChoosesTheCharactersInTheChosenPanel) {
    choose(Mode::Quiz);
    auto& quiz = *qobject_cast<QuizPanel*>(form_->workArea(Mode::Quiz));
    QLineEdit& poolName = *named<QLineEdit>(*form_, "EditCaractersQuiz");
    form_->menus().action(QStringLiteral("MenuLetters"))->trigger();
    ASSERT_EQ(poolName.text(), QStringLiteral(" Letters"));

    testing::click(*form_, "ButtonQuizOK");
    ASSERT_TRUE(quiz.mode->quizRunning());
    testing::click(*form_, "ButtonChangeLessonQuiz");
    EXPECT_FALSE(quiz.mode->quizRunning()) << "the quiz stopped";
    ASSERT_TRUE(shown(P::ChosenCharacters));
    EXPECT_FALSE(quizPlay().isEnabled());
    choiceBox().clear();
    testing::typeInto(choiceBox(), QStringLiteral("AAb"));
    testing::click(*form_, "ButtonChoixCaractereOK");
    EXPECT_FALSE(shown(P::ChosenCharacters));
    EXPECT_TRUE(quizPlay().isEnabled());
    const CharacterPool& pool = form_->state().pool;
    EXPECT_EQ(pool.selection(), PoolSelection::Chosen);
    std::string chosen;
    for (int i = 0; i < pool.poolCount(); ++i) chosen += static_cast<char>(pool.at(pool.poolStart() + i));
    EXPECT_EQ(chosen, "aab");
    EXPECT_EQ(poolName.text(), QStringLiteral(" Chosen characters"));

    // A click on the pool name; a lesson of the list names the pool after it.
    QTest::mouseClick(&poolName, Qt::LeftButton);
    ASSERT_TRUE(shown(P::ChosenCharacters));
    auto& lessons = *named<QListWidget>(*form_, "ListBoxLessons");
    ASSERT_GT(lessons.count(), 2);
    testing::clickRow(lessons, 2);
    testing::click(*form_, "ButtonChoixCaractereOK");
    EXPECT_TRUE(poolName.text().startsWith(QStringLiteral(" Lesson #3 ("))) << poolName.text().toStdString();
    const QString lessonName = poolName.text();
    const int lessonCount = pool.poolCount();

    testing::click(*form_, "ButtonChangeLessonQuiz");
    testing::typeInto(choiceBox(), QStringLiteral("xyz"));
    testing::click(*form_, "ButtonCancelChoix");
    EXPECT_FALSE(shown(P::ChosenCharacters));
    EXPECT_TRUE(quizPlay().isEnabled());
    EXPECT_EQ(poolName.text(), lessonName);
    EXPECT_EQ(pool.poolCount(), lessonCount);
    EXPECT_EQ(lessons.currentRow(), 2);
}

}  // namespace
}  // namespace velumi
