// Stop, the end of playback, Resume and continuous replay, in the real main
// window on the test sound output.

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/support/MainWindowFixture.h"
#include "app/EditingPanels.h"
#include "app/StopControl.h"
#include "training/textbox/ui/TextBoxPanel.h"
#include "training/textbox/ui/TextReplay.h"
#include "support/WidgetActions.h"

namespace velumi {
namespace {

class StopControlTest : public test::MainWindowFixture {
public:
    MainWindow& form() { return *form_; }
    void SetUp() override {
        MainWindowFixture::SetUp();
        form_ = &startShown();
    }

    QPlainTextEdit& box() { return *testing::control<QPlainTextEdit>(form(), "Editcaractere"); }
    QPushButton& replay() { return *testing::control<QPushButton>(form(), "ButtonReplayText"); }

    void typeText(const QString& text) {
        box().setFocus();
        QTest::keyClicks(&box(), text);
    }

    // Plays buffer after buffer until `done` holds (or nothing is left).
    template <class Done>
    bool playUntil(Done done) {
        output_.deliverQueued();
        for (int i = 0; i < 200; ++i) {
            if (done()) return true;
            if (!output_.completeNext()) return done();
            output_.deliverQueued();
        }
        return done();
    }

    QString selected() { return form().findChild<TextReplay*>()->highlightedText(); }
    std::string queue() { return form().sequencer().playQueue.playQueue; }

    MainWindow* form_ = nullptr;
};

TEST_F(StopControlTest, StopDuringReplayLetsTheSoundingCharacterFinishAndResumePlaysTheRest) {
    box().setPlainText(QStringLiteral("CQ CQ"));
    replay().click();
    EXPECT_TRUE(replay().isChecked());
    EXPECT_TRUE(box().isReadOnly());
    EXPECT_TRUE(testing::control<QPushButton>(form(), "ButtonStop")->isVisible());
    // Play until the second C is the one sounding: handed over, and its
    // first period played.
    ASSERT_TRUE(playUntil([&] { return queue() == "CQ" && !form().sequencer().deviceIdle; }));
    output_.advanceFrames(TestSoundOutput::kDefaultPeriodFrames);
    output_.deliverQueued();
    EXPECT_EQ(selected(), QStringLiteral("CQ C"));

    testing::control<QPushButton>(form(), "ButtonStop")->click();
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(form().state().textResumeRemainder, "Q");
    playAll();  // the C finishes
    EXPECT_EQ(soundedCharacters(form()), (std::vector<std::string>{"-.-.", "--.-", "-.-."}));
    EXPECT_EQ(replay().text(), TextReplay::resumeCaption());
    EXPECT_EQ(selected(), QStringLiteral("CQ C"));  // the played part stays highlighted
    EXPECT_FALSE(box().isReadOnly());
    EXPECT_TRUE(testing::control<QPushButton>(form(), "ButtonQuitter")->isVisible());

    replay().click();  // Resume Text
    playAll();
    EXPECT_EQ(soundedCharacters(form()), (std::vector<std::string>{"-.-.", "--.-", "-.-.", "--.-"}));
    EXPECT_EQ(replay().text(), TextReplay::replayCaption());
    EXPECT_FALSE(form().state().play.textReplaying);
}

// Stop runs no pending event itself: a completion already waiting when Stop
// is pressed arrives after Stop has finished, through the event loop, and
// Stop never touches the device (the sounding character plays out).
TEST_F(StopControlTest, StopLeavesAWaitingCompletionToTheEventLoop) {
    box().setPlainText(QStringLiteral("EEE"));
    replay().click();
    ASSERT_TRUE(playUntil([&] { return queue() == "EEE" && !form().sequencer().leadingSilencePlayed; }));
    ASSERT_TRUE(output_.completeNext());  // the first E has sounded; its completion waits
    output_.clearCalls();
    testing::control<QPushButton>(form(), "ButtonStop")->click();
    EXPECT_EQ(output_.callNames(), "");
    EXPECT_EQ(form().state().textResumeRemainder, "EE");
    EXPECT_FALSE(form().sequencer().deviceIdle);

    output_.deliverQueued();
    EXPECT_TRUE(form().sequencer().deviceIdle);
    EXPECT_EQ(output_.written().size(), 2U) << "the start silence and one E, nothing after the Stop";
    EXPECT_EQ(replay().text(), TextReplay::resumeCaption());
    EXPECT_TRUE(testing::control<QPushButton>(form(), "ButtonQuitter")->isVisible());
}

// The next character is written while the gap after the current one is
// still heard; a Stop in that gap must not let it sound.
TEST_F(StopControlTest, StopInTheGapDropsTheCharacterAlreadyWrittenAndResumeStartsWithIt) {
    output_.setRecordOutput(true);
    box().setPlainText(QStringLiteral("CQ CQ"));
    replay().click();
    // The first Q handed over: the second C is written but not started.
    ASSERT_TRUE(playUntil([&] { return queue() == "CQ" && !form().sequencer().deviceIdle; }));
    const std::size_t writtenBefore = output_.written().size();
    testing::control<QPushButton>(form(), "ButtonStop")->click();
    EXPECT_EQ(form().state().textResumeRemainder, "CQ");
    playAll();
    EXPECT_EQ(output_.written().size(), writtenBefore) << "nothing more written after the Stop";
    // What was played: C and Q, and not the C written before the Stop.
    const ElementLengths lengths = elementLengths(form().state().timing);
    std::string played;
    for (const test::Run& run : test::toneRuns(output_.output()))
        if (run.tone) played += run.frames > (lengths.dot + lengths.dash) / 2 ? '-' : '.';
    EXPECT_EQ(played, "-.-.--.-");
    EXPECT_EQ(selected(), QStringLiteral("CQ "));
    EXPECT_TRUE(testing::control<QPushButton>(form(), "ButtonQuitter")->isVisible());

    replay().click();  // Resume Text: from the C that was not heard
    playAll();
    EXPECT_EQ(form().sequencer().playQueue.playQueue, "");
    played.clear();
    for (const test::Run& run : test::toneRuns(output_.output()))
        if (run.tone) played += run.frames > (lengths.dot + lengths.dash) / 2 ? '-' : '.';
    EXPECT_EQ(played, "-.-.--.--.-.--.-");
}

// The played part is painted, not selected: the next key adds to the box.
TEST_F(StopControlTest, TypingAfterAStopAddsToTheText) {
    box().setPlainText(QStringLiteral("CQ CQ"));
    replay().click();
    // The second C sounding: handed over, and its first period played.
    ASSERT_TRUE(playUntil([&] { return queue() == "CQ" && !form().sequencer().deviceIdle; }));
    output_.advanceFrames(TestSoundOutput::kDefaultPeriodFrames);
    output_.deliverQueued();
    testing::click(form(), "ButtonStop");
    playAll();
    EXPECT_EQ(selected(), QStringLiteral("CQ C"));
    EXPECT_FALSE(box().textCursor().hasSelection());
    typeText(QStringLiteral("k"));
    EXPECT_EQ(box().toPlainText(), QStringLiteral("CQ CQk"));
    EXPECT_EQ(selected(), QString());  // a new text: nothing played of it yet
    EXPECT_EQ(replay().text(), TextReplay::replayCaption());
}

// A letter and a shortcut key are both typed text: Replay Text is off while
// they play and back once they have.
TEST_F(StopControlTest, ReplayTextIsOffWhileTypedTextPlays) {
    form().state().shortcuts.create('%', "TT");
    for (const QString& typed : {QStringLiteral("e"), QStringLiteral("%")}) {
        SCOPED_TRACE(typed.toStdString());
        testing::click(form(), "SpeedButtonRAZtext");
        playAll();
        typeText(typed);
        EXPECT_FALSE(replay().isEnabled());
        playAll();
        EXPECT_TRUE(replay().isEnabled());
    }
}

TEST_F(StopControlTest, StopBeforeTheHeadSoundsResumesFromIt) {
    box().setPlainText(QStringLiteral("EE"));
    replay().click();  // the start silence is playing: nothing of "E" has sounded
    testing::control<QPushButton>(form(), "ButtonStop")->click();
    EXPECT_EQ(form().state().textResumeRemainder, "EE");
    playAll();
    EXPECT_TRUE(soundedCharacters(form()).empty());
    replay().click();
    playAll();
    EXPECT_EQ(soundedCharacters(form()), (std::vector<std::string>{".", "."}));
}

TEST_F(StopControlTest, StopWhileTypingKeepsTheSoundingCharacterOnly) {
    typeText(QStringLiteral("abc"));
    ASSERT_TRUE(playUntil([&] { return queue() == "abc" && !form().sequencer().leadingSilencePlayed; }));
    testing::control<QPushButton>(form(), "ButtonStop")->click();
    playAll();
    EXPECT_EQ(soundedCharacters(form()), std::vector<std::string>{".-"});
    EXPECT_EQ(box().toPlainText(), QStringLiteral("abc"));
    EXPECT_TRUE(testing::control<QPushButton>(form(), "ButtonQuitter")->isVisible());
    EXPECT_FALSE(form().state().play.typedTextPlaying);
}

TEST_F(StopControlTest, ContinuousReplayWaitsThePauseAndPlaysAgainUntilStop) {
    form().menus().action(QStringLiteral("MenuStanby1s"))->trigger();
    EXPECT_TRUE(form().menus().action(QStringLiteral("MenuContinuous"))->isChecked());
    box().setPlainText(QStringLiteral("E"));
    replay().click();
    EXPECT_EQ(queue(), "E ");  // a word gap before the next repetition
    playAll();
    StopControl& stop = form().stopControl();
    EXPECT_TRUE(stop.loopStandbyTimer.isActive());
    EXPECT_EQ(stop.loopStandbyTimer.interval(), 1000);
    EXPECT_TRUE(testing::control<QPushButton>(form(), "ButtonStop")->isVisible());  // Stop stays during the standby
    EXPECT_EQ(soundedCharacters(form()).size(), 1u);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue().empty(); }, 3000));
    playAll();
    EXPECT_EQ(soundedCharacters(form()).size(), 2u);
    EXPECT_TRUE(stop.loopStandbyTimer.isActive());

    testing::control<QPushButton>(form(), "ButtonStop")->click();  // during the standby
    EXPECT_FALSE(stop.loopStandbyTimer.isActive());
    QTest::qWait(1200);
    playAll();
    EXPECT_EQ(soundedCharacters(form()).size(), 2u);
    EXPECT_TRUE(testing::control<QPushButton>(form(), "ButtonQuitter")->isVisible());
    EXPECT_FALSE(box().isReadOnly());

    form().menus().action(QStringLiteral("MenuNoBoucle"))->trigger();
    EXPECT_FALSE(form().menus().action(QStringLiteral("MenuContinuous"))->isChecked());
}

TEST_F(StopControlTest, StopWhileTheLastCharacterSoundsEndsTheLoop) {
    form().menus().action(QStringLiteral("MenuStanby1s"))->trigger();
    box().setPlainText(QStringLiteral("E"));
    replay().click();
    ASSERT_TRUE(playUntil([&] { return queue() == "E " && !form().sequencer().leadingSilencePlayed; }));
    ASSERT_TRUE(playUntil([&] { return queue() == " "; }));
    testing::control<QPushButton>(form(), "ButtonStop")->click();
    playAll();
    EXPECT_FALSE(form().stopControl().loopStandbyTimer.isActive());
    EXPECT_TRUE(testing::control<QPushButton>(form(), "ButtonQuitter")->isVisible());
}

TEST_F(StopControlTest, MessageButtonWhileTypingReplacesTheQueueWithTheMessage) {
    form().state().messages[1] = "EE";
    typeText(QStringLiteral("ttt"));
    ASSERT_TRUE(playUntil([&] { return queue() == "ttt" && !form().sequencer().leadingSilencePlayed; }));
    testing::control<QPushButton>(form(), "ButtonMsg2")->click();
    EXPECT_EQ(box().toPlainText(), QStringLiteral("EE"));
    EXPECT_TRUE(form().state().play.textReplaying);
    playAll();
    // The "t" that was sounding finishes, then the whole message.
    EXPECT_EQ(soundedCharacters(form()), (std::vector<std::string>{"-", ".", "."}));
}

TEST_F(StopControlTest, ClearTextEmptiesTheQueueOfTypedText) {
    typeText(QStringLiteral("ttt"));
    ASSERT_TRUE(playUntil([&] { return !form().sequencer().leadingSilencePlayed; }));
    testing::control<QToolButton>(form(), "SpeedButtonRAZtext")->click();
    EXPECT_TRUE(box().toPlainText().isEmpty());
    EXPECT_FALSE(replay().isEnabled());
    playAll();
    EXPECT_EQ(soundedCharacters(form()), std::vector<std::string>{"-"});
}

TEST_F(StopControlTest, ShortcutKeyStaysHighlightedWhileItsTextSounds) {
    form().state().shortcuts.create('%', "TT");
    box().setPlainText(QStringLiteral("e%e"));
    replay().click();
    std::vector<QString> highlights;
    for (int i = 0; i < 20 && output_.completeNext(); ++i) {
        output_.deliverQueued();
        if (!form().sequencer().leadingSilencePlayed) highlights.push_back(selected());
    }
    // At the end the caret goes to the end of the box, nothing selected.
    EXPECT_EQ(highlights, (std::vector<QString>{"e", "e%", "e%", "e%e", ""}));
    EXPECT_EQ(soundedCharacters(form()), (std::vector<std::string>{".", "-", "-", "."}));
}

TEST_F(StopControlTest, StopWithAnEditingPanelOpenOnlyClosesThePanel) {
    typeText(QStringLiteral("ttt"));
    form().editingPanels().openLocalCharacters(QString());
    QWidget* panel = form().findChild<QWidget*>(QStringLiteral("PanelLocalCharacters"));
    ASSERT_TRUE(panel && panel->isVisible());
    // Esc, and a mouse press and release on Stop: each only closes the panel.
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    QTest::keyClick(form().windowHandle(), Qt::Key_Escape);  // through the window, as a real key
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(queue(), "ttt");
    form().editingPanels().openLocalCharacters(QString());
    QTest::mouseClick(testing::control<QPushButton>(form(), "ButtonStop"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(queue(), "ttt");
    QTest::mouseClick(testing::control<QPushButton>(form(), "ButtonStop"), Qt::LeftButton);  // now it stops
    EXPECT_TRUE(queue().empty());
}

TEST_F(StopControlTest, ReplayRefusedWhileSomethingElsePlaysOrTheBoxIsEmpty) {
    replay().setEnabled(true);
    replay().click();  // empty box
    EXPECT_FALSE(replay().isEnabled());
    EXPECT_FALSE(form().state().play.textReplaying);

    typeText(QStringLiteral("tt"));
    replay().click();  // the typed text still plays
    EXPECT_FALSE(replay().isChecked());
    EXPECT_FALSE(form().state().play.textReplaying);
    EXPECT_EQ(queue(), "tt");
}

}  // namespace
}  // namespace velumi
