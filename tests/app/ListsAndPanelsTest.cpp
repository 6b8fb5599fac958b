// The reference lists, the text-box keys that drive them, the local-character
// and shortcut panels and the messages panel, in the real main window: what
// the user hears after each click, and which controls stay usable.

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/EditingPanels.h"
#include "modes/ui/ModeChooser.h"
#include "app/QuitSequence.h"
#include "app/Startup.h"
#include "app/MainWindow.h"
#include "common/ui/MessageDialog.h"
#include "audio/device/TestSoundOutput.h"
#include "audio/support/ToneRuns.h"
#include "morse/ui/LocalCharacterPanel.h"
#include "morse/ui/ShortcutPanel.h"
#include "support/WidgetActions.h"
#include "training/lists/ui/AbbreviationListView.h"
#include "training/lists/ui/AlphabetListView.h"
#include "training/lists/ui/ListPlayback.h"
#include "training/textbox/ui/MessagesPanel.h"
#include "training/lists/ui/QCodeListView.h"
#include "training/textbox/ui/TextBoxPanel.h"

namespace velumi {
namespace {

using Sounds = std::vector<std::string>;
// Marker that playAll() pushes for a silent buffer exactly one word gap long, so a space shows up
// in the expected sounds between the letters of two words.
const std::string kWordGap = " ";

// Each test builds a fresh Program over a TestSoundOutput, with its home in a temporary folder,
// and drives the real main window; nothing is carried over from one test to the next.
class ListsAndPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // Set before the Program is built below, so the variable already points at this test's
        // empty folder when the window comes up.
        qputenv("VELUMI_HOME", home_.path().toUtf8());
        // Drops dialog texts left by earlier tests, so each takeShownTexts() in a test sees only
        // what that test showed.
        MessageDialog::takeShownTexts();
        program_ = std::make_unique<Program>(output_, QStringList{});
        form_ = &program_->mainWindow();
        // A quit sequence started by a test would otherwise end the test application's event loop;
        // here it does nothing.
        form_->quitSequence().endEventLoop = [](int) {};
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
    }

    void TearDown() override {
        // The window goes first, before home_ and output_ are destroyed. Scripted answers a test
        // did not use are cleared so they cannot answer the next test's dialogs.
        program_.reset();
        MessageDialog::setNextAnswers({});
    }

    MainWindow& form() { return *form_; }
    QPlainTextEdit& box() { return control<QPlainTextEdit>("Editcaractere"); }
    EditingPanels& panels() { return form_->editingPanels(); }

    template <class T = QWidget>
    T& control(const char* name) { return *testing::control<T>(*form_, name); }

    // Plays everything queued; returns what sounded since the last call:
    // each character's elements, and kWordGap for a space. Start silences
    // are left out.
    Sounds playAll() {
        output_.deliverQueued();
        // Each completed buffer may queue the next one, so delivery and completion alternate. The
        // cap of 400 keeps playback that never ends from hanging the test.
        for (int i = 0; i < 400 && output_.completeNext(); ++i) output_.deliverQueued();
        const ElementLengths lengths = elementLengths(form_->state().timing);
        // Word-gap length in frames, computed from the same timing the program plays with, so the
        // comparison below follows any speed the test sets.
        const int wordGapFrames = wordGapUnits(form_->state().timing) * lengths.unit;
        Sounds sounds;
        const std::vector<SoundBufferPtr>& written = output_.written();
        // heard_ survives between calls, so each call reports only the buffers written since the
        // previous one.
        for (; heard_ < written.size(); ++heard_) {
            const SoundBuffer& buffer = *written[heard_];
            std::string elements;
            for (const test::Run& run : test::toneRuns(buffer.samples))
                if (run.tone) elements += run.frames > (lengths.dot + lengths.dash) / 2 ? '-' : '.';
            if (!elements.empty()) sounds.push_back(elements);
            else if (static_cast<int>(buffer.samples.size() / 2) == wordGapFrames) sounds.push_back(kWordGap);
        }
        return sounds;
    }

    void typeInBox(const QString& text) {
        // The box needs the focus so the typed keys go through its own key handling, including
        // shortcut expansion and playback.
        box().setFocus();
        testing::typeText(box(), text);
    }

    bool modeEnabled(Mode mode) { return control<ModeChooser>("GroupBoxChoice").button(mode)->isEnabled(); }
    // Counts the enabled mode buttons over the whole mode table. The tests compare this count with
    // 7 when nothing is locked, 1 when only the current mode stays usable, and 0 when every mode
    // is locked.
    int enabledModeCount() {
        int count = 0;
        for (const ModeInfo& info : modeTable()) count += modeEnabled(info.mode) ? 1 : 0;
        return count;
    }

    static int rowOf(const ReferenceListView& list, const std::string& text) {
        for (std::size_t r = 0; r < list.rows().size(); ++r)
            if (list.rows()[r] == text) return static_cast<int>(r);
        // A missing row fails the test but still returns row 0, so the test goes on and reports
        // any further mismatches.
        ADD_FAILURE() << "no row " << text;
        return 0;
    }

    // Typing a character, code and comment into the local-character panel and
    // pressing Enter (Create ticks itself for a new character).
    void enterLocalCharacter(const QString& character, const QString& code) {
        testing::typeInto(control<QLineEdit>("EditLocalCharacter"), character);
        testing::typeInto(control<QLineEdit>("EditLocalCode"), code);
        // Enter is clicked as a button, so the panel's own handling runs, including any
        // confirmation it asks for.
        control<QPushButton>("ButtonLocalCaractereEnter").click();
    }

    // Declared before program_, so the temporary folder outlives the program when the fixture is
    // destroyed.
    QTemporaryDir home_;
    TestSoundOutput output_;
    std::unique_ptr<Program> program_;
    MainWindow* form_ = nullptr;
    std::size_t heard_ = 0;
};

// Each case picks a mode, clicks a row and checks what sounds. Error and separator rows play
// nothing. Q-code and abbreviation rows lock every other mode and Replay Text until playback ends,
// while alphabet rows lock nothing.
TEST_F(ListsAndPanelsTest, ListRowsPlayWhatTheyShowAndQCodesLockTheOtherModes) {
    struct Case {
        Mode mode;
        std::string row;
        Sounds sounds;
        bool locksOtherModes;
    };
    const std::vector<Case> cases{
        {Mode::Alphabet, " hh ........ Di di di di di di di dit", {"........"}, false},
        {Mode::Alphabet, "       (Error \"<\" )", {}, false},
        {Mode::Alphabet, "    =========", {}, false},
        {Mode::CodeQ, "QRS = to Send more slowly", {"--.-", ".-.", "..."}, true},
        {Mode::Abbreviations, " RPT AB : repeat all before", {".-.", ".--.", "-", kWordGap, ".-", "-..."}, true},
    };
    for (const Case& c : cases) {
        testing::control<ModeChooser>(form(), "GroupBoxChoice")->choose(c.mode);
        testing::control<QPlainTextEdit>(form(), "Editcaractere")->setPlainText(QStringLiteral("x"));  // Replay Text has something to play
        auto* list = qobject_cast<ReferenceListView*>(form().workArea(c.mode));
        ASSERT_NE(list, nullptr);
        testing::clickRow(*list, rowOf(*list, c.row), Qt::LeftButton);
        // The queue is read right after the click, before playAll() drains it, so a non-empty
        // queue means the click started playback.
        const bool playing = !form().sequencer().playQueue.empty();
        EXPECT_EQ(playing, !c.sounds.empty()) << c.row;
        if (playing) {
            // The locks are checked only while something is queued; a row that plays nothing locks
            // nothing.
            EXPECT_EQ(enabledModeCount(), c.locksOtherModes ? 1 : 7) << c.row;
            EXPECT_TRUE(modeEnabled(c.mode)) << c.row;
            EXPECT_EQ(testing::control<QPushButton>(form(), "ButtonReplayText")->isEnabled(), !c.locksOtherModes) << c.row;
        }
        EXPECT_EQ(playAll(), c.sounds) << c.row;
        // playAll() has delivered everything, so playback has ended and every mode must be usable
        // again.
        EXPECT_EQ(enabledModeCount(), 7) << "the end of playback unlocks " << c.row;
        EXPECT_TRUE(testing::control<QPushButton>(form(), "ButtonReplayText")->isEnabled()) << c.row;
    }
}

// Typed text and clicked rows share one queue. The clicks are appended after "tm" and wait their
// turn, so the sounds come in the order t, m, HH, A.
TEST_F(ListsAndPanelsTest, ARowClickedWhilePlayingWaitsForWhatIsQueued) {
    typeInBox(QStringLiteral("tm"));
    const int hh = rowOf(*testing::control<AlphabetListView>(form(), "ListAlphabet"), " hh ........ Di di di di di di di dit");
    testing::clickRow(*testing::control<AlphabetListView>(form(), "ListAlphabet"), hh);
    testing::clickRow(*testing::control<AlphabetListView>(form(), "ListAlphabet"), 2);  // A
    EXPECT_EQ(form().sequencer().playQueue.playQueue, std::string("tm\x02") + "A") << "[HH] is code 2";
    EXPECT_EQ(playAll(), (Sounds{"-", "--", "........", ".-"}));
}

// In a list mode the text box's navigation and Enter keys act on the shown list, not on the text.
TEST_F(ListsAndPanelsTest, TextBoxKeysDriveTheShownList) {
    testing::control<ModeChooser>(form(), "GroupBoxChoice")->choose(Mode::CodeQ);
    // Row 12 is QRS. Enter below replays this click rather than the typed text.
    testing::clickRow(*testing::control<QCodeListView>(form(), "ListCodeQ"), 12);  // QRS
    EXPECT_EQ(playAll(), (Sounds{"--.-", ".-.", "..."}));

    typeInBox(QStringLiteral("ee"));
    // Drains the sounds of the typed "ee", so the next comparison sees only what Enter plays.
    playAll();
    QTest::keyClick(&box(), Qt::Key_Return);
    EXPECT_EQ(playAll(), (Sounds{"--.-", ".-.", "..."})) << "Enter plays the last click again";
    // Enter adds no line break to the box.
    EXPECT_EQ(box().toPlainText(), QStringLiteral("ee"));

    QTest::keyClick(&box(), Qt::Key_Down);
    EXPECT_EQ(testing::control<QCodeListView>(form(), "ListCodeQ")->currentRow(), 13);
    QTest::keyClick(&box(), Qt::Key_Return);
    EXPECT_EQ(playAll(), (Sounds{"--.-", ".-.", "-"})) << "QRT, the row Down selected";
    QTest::keyClick(&box(), Qt::Key_Up);
    EXPECT_EQ(testing::control<QCodeListView>(form(), "ListCodeQ")->currentRow(), 12);

    // The caret does not move: the keys belong to the list.
    const int caret = box().textCursor().position();
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QTest::keyClick(&box(), key);
        EXPECT_EQ(box().textCursor().position(), caret) << key;
    }

    testing::control<ModeChooser>(form(), "GroupBoxChoice")->choose(Mode::Alphabet);
    // The alphabet list pages forward and back: Right from row 5 goes to row 31, the first row of
    // the next page, and Left from there goes to row 0.
    testing::control<AlphabetListView>(form(), "ListAlphabet")->setCurrentRow(5);
    QTest::keyClick(&box(), Qt::Key_Right);
    EXPECT_EQ(testing::control<AlphabetListView>(form(), "ListAlphabet")->currentRow(), 31) << "first row of the next page";
    QTest::keyClick(&box(), Qt::Key_Left);
    EXPECT_EQ(testing::control<AlphabetListView>(form(), "ListAlphabet")->currentRow(), 0);
    // Only the shown list follows the keys; the Q-code list, now hidden, keeps row 12.
    EXPECT_EQ(testing::control<QCodeListView>(form(), "ListCodeQ")->currentRow(), 12) << "the hidden list stays where it was";
}

// Before each click, the state a list mode must undo is set up: the Random mode, the quick-random
// item on, the word-list item off, the focus elsewhere, and the sidetone with its leading silence
// started.
TEST_F(ListsAndPanelsTest, ChoosingAListModeStopsTheSidetoneAndGivesTheTextBoxTheKeyboard) {
    QAction& quickRandom = *form().menus().action(QStringLiteral("MenuQuickRandom"));
    for (Mode mode : {Mode::Alphabet, Mode::CodeQ, Mode::Abbreviations}) {
        testing::control<ModeChooser>(form(), "GroupBoxChoice")->choose(Mode::Random);
        quickRandom.setEnabled(true);
        form().menus().action(QStringLiteral("MenuListWords"))->setEnabled(false);
        control("EditVitesse").setFocus();
        form().sequencer().startSidetone();
        form().sequencer().leadingSilencePlayed = true;

        // A real mouse click on the mode's radio button rather than choose(), so the path a user
        // takes is the one tested.
        QTest::mouseClick(testing::control<ModeChooser>(form(), "GroupBoxChoice")->button(mode), Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_FALSE(form().sequencer().sidetoneOn) << modeInfo(mode).radioName;
        EXPECT_FALSE(form().sequencer().leadingSilencePlayed);
        EXPECT_FALSE(quickRandom.isEnabled());
        EXPECT_TRUE(form().menus().action(QStringLiteral("MenuListWords"))->isEnabled());
        EXPECT_EQ(form().focusWidget(), &box());
        EXPECT_TRUE(form().workArea(mode)->isVisible());
    }
    // Other modes are their own business (the Random mode also gives the
    // text box the keyboard; the file player has its own text).
    control("EditVitesse").setFocus();
    // The File mode is chosen with the focus away from the box, and the focus does not move to the
    // box.
    testing::control<ModeChooser>(form(), "GroupBoxChoice")->choose(Mode::File);
    EXPECT_NE(form().focusWidget(), &box());
}

// A local character made in the panel gets a row in the alphabet list, sounds for both its lower
// and upper case, and falls silent once it is deleted from the same panel.
TEST_F(ListsAndPanelsTest, LocalCharacterCreatedInThePanelSoundsInBothCasesUntilDeleted) {
    form().menus().action(QStringLiteral("MenuLocalCharacters"))->trigger();
    ASSERT_TRUE(panels().localCharacterPanel->isVisible());
    EXPECT_EQ(form().focusWidget(), &control<QLineEdit>("EditLocalCharacter"));
    enterLocalCharacter(QStringLiteral("é"), QStringLiteral("..-.."));
    // Row 97 is where the first local character is listed.
    EXPECT_EQ(testing::control<AlphabetListView>(form(), "ListAlphabet")->item(97)->text(), QStringLiteral(" é  ..-..  "));
    control<QPushButton>("ButtonLocalCaractereExit").click();
    EXPECT_FALSE(panels().localCharacterPanel->isVisible());
    EXPECT_EQ(form().focusWidget(), &box()) << "nothing plays: the text box gets the keyboard back";

    // É is typed as well as é, and both give the same code.
    typeInBox(QStringLiteral("éÉ"));
    EXPECT_EQ(playAll(), (Sounds{"..-..", "..-.."}));

    // A right click on the row opens the panel with its character.
    testing::clickRow(*testing::control<AlphabetListView>(form(), "ListAlphabet"), 97, Qt::RightButton);
    ASSERT_TRUE(panels().localCharacterPanel->isVisible());
    EXPECT_EQ(control<QLineEdit>("EditLocalCharacter").text(), QStringLiteral("é"));
    control<QRadioButton>("RadioButtonLocalDelete").setChecked(true);
    control<QPushButton>("ButtonLocalCaractereEnter").click();
    // After the delete, the local-character row is left empty.
    EXPECT_EQ(testing::control<AlphabetListView>(form(), "ListAlphabet")->item(97)->text(), QString());

    typeInBox(QStringLiteral("éÉe"));
    // A character with no code makes no sound, so only the e is heard.
    EXPECT_EQ(playAll(), (Sounds{"."})) << "only the e has a code now";
}

// Answering No to the built-in-code question creates nothing: the count of locals stays at 0, the
// built-in code for '(' is kept, the local row stays empty and the field is cleared.
TEST_F(ListsAndPanelsTest, BuiltInCharacterAsLocalNeedsAYes) {
    form().menus().action(QStringLiteral("MenuLocalCharacters"))->trigger();
    // The answer is scripted before the click, because the question is asked during the Enter
    // click.
    MessageDialog::setNextAnswers({MessageDialog::Scripted::No});
    enterLocalCharacter(QStringLiteral("("), QStringLiteral(".."));
    EXPECT_EQ(MessageDialog::takeShownTexts(),
              QStringList{QStringLiteral(
                  "This character has already a built-in Morse code. Do you confirm its creation as local ?")});
    EXPECT_EQ(form().state().locals.count(), 0);
    EXPECT_EQ(form().state().table.code('('), "-.--.");
    EXPECT_EQ(testing::control<AlphabetListView>(form(), "ListAlphabet")->item(97)->text(), QString());
    EXPECT_TRUE(control<QLineEdit>("EditLocalCharacter").text().isEmpty());

    typeInBox(QStringLiteral("("));
    EXPECT_EQ(playAll(), (Sounds{"-.--."}));
}

// A shortcut made in the panel is listed at row 128. It is replaced by its text when typed in the
// box, and its row plays that text.
TEST_F(ListsAndPanelsTest, ShortcutCreatedInThePanelExpandsInTheBox) {
    form().menus().action(QStringLiteral("MenuLocalShortcuts"))->trigger();
    ASSERT_TRUE(panels().shortcutPanel->isVisible());
    testing::typeInto(control<QLineEdit>("EditShortcut"), QStringLiteral("%"));
    testing::typeInto(control<QLineEdit>("EditShortcutText"), QStringLiteral("CQ CQ"));
    control<QPushButton>("ButtonShortcutEnter").click();
    EXPECT_EQ(testing::control<AlphabetListView>(form(), "ListAlphabet")->item(128)->text(), QStringLiteral(" % = CQ CQ"));
    control<QPushButton>("ButtonShortcutExit").click();
    EXPECT_FALSE(panels().shortcutPanel->isVisible());

    typeInBox(QStringLiteral("%"));
    // The typed % is replaced in the box by the shortcut's text, and the text is what plays.
    EXPECT_EQ(box().toPlainText(), QStringLiteral("CQ CQ"));
    EXPECT_EQ(playAll(), (Sounds{"-.-.", "--.-", kWordGap, "-.-.", "--.-"}));

    // The shortcut's row plays its text; a right click edits it.
    testing::clickRow(*testing::control<AlphabetListView>(form(), "ListAlphabet"), 128);
    EXPECT_EQ(playAll(), (Sounds{"-.-.", "--.-", kWordGap, "-.-.", "--.-"}));
    // A right click on the shortcut's row opens the panel filled with that shortcut's text.
    testing::clickRow(*testing::control<AlphabetListView>(form(), "ListAlphabet"), 128, Qt::RightButton);
    ASSERT_TRUE(panels().shortcutPanel->isVisible());
    EXPECT_EQ(control<QLineEdit>("EditShortcutText").text(), QStringLiteral("CQ CQ"));
}

TEST_F(ListsAndPanelsTest, OneEditingPanelAtATimeAndStopClosesTheOpenOne) {
    // The size before any panel opens, compared later to check that the messages panel gives its
    // room back.
    const QSize windowSize = form().size();
    form().menus().action(QStringLiteral("MenuLocalCharacters"))->trigger();
    testing::typeInto(control<QLineEdit>("EditLocalCharacter"), QStringLiteral("ü"));
    // Opening the shortcut panel closes the local-character panel through its Exit, so the
    // half-typed ü is cleared.
    form().menus().action(QStringLiteral("MenuLocalShortcuts"))->trigger();
    EXPECT_FALSE(panels().localCharacterPanel->isVisible());
    EXPECT_TRUE(control<QLineEdit>("EditLocalCharacter").text().isEmpty()) << "closed through its Exit";
    EXPECT_TRUE(panels().shortcutPanel->isVisible());

    form().menus().action(QStringLiteral("MenuLocalMessages"))->trigger();
    EXPECT_FALSE(panels().shortcutPanel->isVisible());
    EXPECT_TRUE(panels().messagesPanel->isVisible());
    EXPECT_GE(testing::control<AlphabetListView>(form(), "ListAlphabet")->width(), testing::control<AlphabetListView>(form(), "ListAlphabet")->sizeHint().width()) << "the rows are not cut";
    // closeOpenEditingPanel() returns false and leaves the messages panel open.
    EXPECT_FALSE(panels().closeOpenEditingPanel()) << "Stop leaves the messages panel alone";
    EXPECT_TRUE(panels().messagesPanel->isVisible());

    form().menus().action(QStringLiteral("MenuLocalCharacters"))->trigger();
    EXPECT_FALSE(panels().messagesPanel->isVisible());
    EXPECT_EQ(form().size(), windowSize) << "the room taken by the messages panel is given back";
    // The local-character panel closes and returns true; the second call, with no panel open,
    // returns false.
    EXPECT_TRUE(panels().closeOpenEditingPanel());
    EXPECT_FALSE(panels().localCharacterPanel->isVisible());
    EXPECT_EQ(form().focusWidget(), &box());
    EXPECT_FALSE(panels().closeOpenEditingPanel());
}

TEST_F(ListsAndPanelsTest, MessagesPanelOpensFromAMessageButtonAndPlaysWithoutTheBox) {
    const QSize windowSize = form().size();
    // Each message button's tooltip shows its message text. Message 1 shows "73 de Q7XTR" here.
    EXPECT_EQ(testing::control<QPushButton>(form(), "ButtonMsg1")->toolTip(), QStringLiteral("73 de Q7XTR"));
    EXPECT_FALSE(panels().messagesPanel->isVisible());

    QPushButton& button3 = control<QPushButton>("ButtonMsg3");
    // A context-menu event sent straight to the third message button, as a right click would give
    // it, opens the panel docked on the right.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(4, 4), button3.mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(&button3, &rightClick);
    ASSERT_TRUE(panels().messagesPanel->isVisible());
    EXPECT_EQ(form().dockWidgetArea(panels().messagesPanel), Qt::RightDockWidgetArea);
    EXPECT_EQ(form().focusWidget(), &control<QLineEdit>("EditMsg1"));
    // At the window's default width nothing of the panel is cut off.
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
    // Each listed part must lie inside the window and inside the panel, and must be at least as
    // wide as its minimum size hint.
    for (const char* name : {"EditMsg1", "EditMsg6", "StaticTextMsg6", "ButtonCloseMsg"}) {
        QWidget& part = control<QWidget>(name);
        const QRect inWindow(part.mapTo(&form(), QPoint(0, 0)), part.size());
        EXPECT_TRUE(form().rect().contains(inWindow)) << name;
        EXPECT_TRUE(panels().messagesPanel->rect().contains(QRect(part.mapTo(panels().messagesPanel, QPoint(0, 0)), part.size())))
            << name;
        EXPECT_GE(part.width(), part.minimumSizeHint().width()) << name;
    }
    EXPECT_GE(control<QLineEdit>("EditMsg1").width(), 150);

    testing::typeInto(control<QLineEdit>("EditMsg2"), QStringLiteral("EE"));
    // Editing a message updates its button's tooltip straight away.
    EXPECT_EQ(testing::control<QPushButton>(form(), "ButtonMsg2")->toolTip(), QStringLiteral("EE"));
    typeInBox(QStringLiteral("t"));
    // The box now holds text whose sound has already been consumed, so the next playAll() hears
    // only the message.
    playAll();

    testing::control<QPushButton>(form(), "ButtonReplayText")->setEnabled(true);  // as with text in the box
    // A click on the message's label plays "EE" as two dots without touching the box. While it
    // plays, every mode and Replay Text are locked.
    QTest::mouseClick(&control<QLabel>("StaticTextMsg2"), Qt::LeftButton);
    EXPECT_EQ(enabledModeCount(), 0);
    EXPECT_FALSE(testing::control<QPushButton>(form(), "ButtonReplayText")->isEnabled());
    EXPECT_EQ(playAll(), (Sounds{".", "."}));
    EXPECT_EQ(box().toPlainText(), QStringLiteral("t")) << "the box is left alone";
    EXPECT_EQ(enabledModeCount(), 7);
    EXPECT_TRUE(testing::control<QPushButton>(form(), "ButtonReplayText")->isEnabled());

    // The window makes room for the widest list beside the panel, and
    // narrows again once the panel is closed.
    testing::control<ModeChooser>(form(), "GroupBoxChoice")->choose(Mode::CodeQ);
    // The window widens to give the Q-code list its full size hint beside the open panel.
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();  // one layout level per pass
    EXPECT_GE(testing::control<QCodeListView>(form(), "ListCodeQ")->width(), testing::control<QCodeListView>(form(), "ListCodeQ")->sizeHint().width()) << "the rows are not cut";
    // The close button holds the focus when it is clicked. Closing the panel still hands the
    // keyboard back to the text box and restores the window's original size.
    control<QWidget>("ButtonCloseMsg").setFocus();
    QTest::mouseClick(&control<QWidget>("ButtonCloseMsg"), Qt::LeftButton);
    EXPECT_FALSE(panels().messagesPanel->isVisible());
    EXPECT_EQ(form().focusWidget(), &box());
    EXPECT_EQ(form().size(), windowSize);
}

}  // namespace
}  // namespace velumi
