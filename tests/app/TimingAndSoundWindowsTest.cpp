// The spacing panel, the weight menu and the sound settings windows in the
// real main window, reached through their menu commands and keys as a user
// would; Quit and Stop with a panel open; every menu command answers.

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/EditingPanels.h"
#include "modes/ui/MainMenu.h"
#include "app/StopControl.h"
#include "app/SoundControls.h"
#include "app/support/MainWindowFixture.h"
#include "audio/device/TestSoundCapture.h"
#include "audio/support/ToneRuns.h"
#include "morse/ui/LocalCharacterPanel.h"
#include "morse/ui/ShortcutPanel.h"
#include "morse/ui/SpacingPanel.h"
#include "training/textbox/ui/TextBoxPanel.h"

namespace velumi {
namespace {

class TimingAndSoundWindowsTest : public test::MainWindowFixture {
protected:
    MainWindow& shownAndActive() {
        MainWindow& form = startShown();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return form;
    }

    static void press(MainWindow& form, const QKeySequence& keys) {
        QTest::keySequence(form.windowHandle(), keys);
        QCoreApplication::processEvents();
    }

    // Tone runs of the buffers written from the `first` one on, in frames.
    std::vector<int> toneLengths(std::size_t first) const {
        std::vector<int> lengths;
        for (std::size_t i = first; i < output_.written().size(); ++i)
            for (const test::Run& run : test::toneRuns(output_.written()[i]->samples))
                if (run.tone) lengths.push_back(run.frames);
        return lengths;
    }
};

TEST_F(TimingAndSoundWindowsTest, SpacingPanelFromItsKeysChangesTheTiming) {
    MainWindow& form = shownAndActive();
    SpacingPanel& panel = *named<SpacingPanel>(form, "PanelEspace");
    EXPECT_FALSE(panel.isVisible());

    press(form, QKeySequence(QStringLiteral("Ctrl+F1")));
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(form.focusWidget(), named<QSpinBox>(form, "SpinEditEspace"));
    QTest::keyClick(named<QSpinBox>(form, "SpinEditEspace"), Qt::Key_Up);
    EXPECT_EQ(form.state().timing.charSpacing, 2);
    EXPECT_EQ(named<QLabel>(form, "LabelVitesseCorrigee")->text(), QStringLiteral("Real speed (wpm) = 9.2"));
    EXPECT_EQ(named<QLineEdit>(form, "EditVitesse")->toolTip(), QStringLiteral("Real speed (wpm) = 9.2"));

    press(form, QKeySequence(QStringLiteral("Ctrl+F2")));
    EXPECT_EQ(form.focusWidget(), named<QSpinBox>(form, "SpinEditEspaceMots"));

    // A lower speed that leaves the real speed below 1 gives back a
    // character space, and the panel shows it.
    auto* spacing = named<QSpinBox>(form, "SpinEditEspace");
    spacing->setFocus();
    spacing->selectAll();
    QTest::keyClicks(spacing, QStringLiteral("15"));
    QTest::keyClick(spacing, Qt::Key_Return);
    EXPECT_EQ(form.state().timing.charSpacing, 15);
    form.setSpeed(5);  // D = 259 > 245
    EXPECT_EQ(form.state().timing.charSpacing, 14);
    EXPECT_EQ(spacing->value(), 14);

    // Stop, then Quit, each only close the panel.
    form.stopControl().stopClicked();
    EXPECT_FALSE(panel.isVisible());
    press(form, QKeySequence(QStringLiteral("Ctrl+F1")));
    ASSERT_TRUE(panel.isVisible());
    named<QPushButton>(form, "ButtonQuitter")->click();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());
    EXPECT_FALSE(form.quitSequence().terminated());
}

TEST_F(TimingAndSoundWindowsTest, QuitWithALocalPanelOpenOnlyClosesIt) {
    MainWindow& form = shownAndActive();
    for (const char* command : {"MenuLocalCharacters", "MenuLocalShortcuts"}) {
        SCOPED_TRACE(command);
        form.menus().action(QLatin1String(command))->trigger();
        named<QPushButton>(form, "ButtonQuitter")->click();
        EXPECT_FALSE(form.editingPanels().localCharacterPanel->isVisible());
        EXPECT_FALSE(form.editingPanels().shortcutPanel->isVisible());
        EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());
    }
    MessageDialog::setNextAnswers({MessageDialog::Scripted::No});
    named<QPushButton>(form, "ButtonQuitter")->click();  // nothing open now: the question
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList{QStringLiteral("You quit ! Are you sure ?")});
}

// 12 wpm: the dash stays 6250 frames, the dot is 2083, 1563 or 1250.
TEST_F(TimingAndSoundWindowsTest, WeightMenuShortensTheDot) {
    MainWindow& form = start();
    struct Case {
        const char* item;
        int dot;
    };
    for (const Case& c : {Case{"Poids51", 1250}, Case{"Poids41", 1563}, Case{"Poids31", 2083}}) {
        SCOPED_TRACE(c.item);
        const std::size_t first = output_.written().size();
        form.menus().action(QLatin1String(c.item))->trigger();
        EXPECT_TRUE(form.menus().action(QLatin1String(c.item))->isChecked());
        named<QPlainTextEdit>(form, "Editcaractere")->setFocus();
        QTest::keyClicks(named<QPlainTextEdit>(form, "Editcaractere"), QStringLiteral("a"));
        playAll();
        const std::vector<int> tones = toneLengths(first);
        ASSERT_EQ(tones.size(), 2u);
        EXPECT_NEAR(tones[0], c.dot, 2);  // edges of the soft attack and release
        EXPECT_NEAR(tones[1], 6250, 2);
    }
}

TEST_F(TimingAndSoundWindowsTest, SoundWindowsOpenFromTheirCommands) {
    MainWindow& form = start();
    const std::pair<const char*, const char*> windows[] = {{"MenuNoise", "TFormNoise"},
                                                           {"MenuQSB", "TFormQSB"},
                                                           {"MenuDrift", "TFormDrift"},
                                                           {"MenuNote", "TFormNote"}};
    for (const auto& [command, window] : windows) {
        form.menus().action(QLatin1String(command))->trigger();
        EXPECT_TRUE(named(form, window)->isVisible()) << window;
    }
    EXPECT_EQ(named(form, "TFormNoise")->windowTitle(), QStringLiteral("VELUMI QRN"));

    // The drift window's help is its picture; the others open help topic 3.
    QWidget* drift = named(form, "TFormDrift");
    drift->findChild<QToolButton*>(QStringLiteral("SpeedButtonHelp"))->click();
    EXPECT_TRUE(named(form, "TFormDriftBMP")->isVisible());

    // The pitch slider moves F0 in the drift window and the tone.
    named<QSlider>(form, "TrackBarNote")->setValue(10);  // 1400 Hz
    EXPECT_EQ(named<QLabel>(form, "LabelF0")->text(), QStringLiteral("F0 = 1400 Hz"));
    EXPECT_EQ(named<QLineEdit>(form, "EditFMax")->text(), QStringLiteral("1400"));
    EXPECT_EQ(form.sequencer().synth.params.frequency, 1400);
}

TEST_F(TimingAndSoundWindowsTest, PitchTestTypesAVWhenNothingIsQueued) {
    MainWindow& form = start();
    form.menus().action(QStringLiteral("MenuNote"))->trigger();
    auto* test = named<QToolButton>(form, "SpeedButtonPlayV");
    test->click();
    EXPECT_EQ(named<QPlainTextEdit>(form, "Editcaractere")->toPlainText(), QStringLiteral("v"));
    playAll();
    EXPECT_EQ(soundedCharacters(form), std::vector<std::string>{"...-"});

    form.sequencer().playQueue.append("e");  // something queued: Test does nothing
    test->click();
    EXPECT_EQ(named<QPlainTextEdit>(form, "Editcaractere")->toPlainText(), QStringLiteral("v"));
}

// QObject keeps receivers() for subclasses.
struct ReceiversPeek : QAction {
    using QObject::receivers;
};

// Connections to the command beyond the one of each menu that shows it.
int handlers(QAction* action) {
    const QList<QObject*> holders = action->associatedObjects();
    const auto menus = std::count_if(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenu*>(o); });
    return (action->*(&ReceiversPeek::receivers))(SIGNAL(triggered(bool))) - static_cast<int>(menus);
}

// Every command of every menu does something or says it is not available.
TEST_F(TimingAndSoundWindowsTest, EveryMenuCommandAnswers) {
    MainWindow& form = start();
    std::vector<QAction*> commands;
    std::vector<QMenu*> menus;
    for (QAction* top : form.menuBar()->actions())
        if (top->menu()) menus.push_back(top->menu());
    while (!menus.empty()) {
        QMenu* menu = menus.back();
        menus.pop_back();
        for (QAction* action : menu->actions()) {
            if (action->menu()) menus.push_back(action->menu());
            else if (!action->isSeparator() && !action->isCheckable()) commands.push_back(action);
        }
    }
    EXPECT_GT(commands.size(), 20u);
    for (QAction* action : commands)
        EXPECT_GE(handlers(action), 1) << action->objectName().toStdString();

    // A command of a feature not built yet says so (any such command does).
    MessageDialog::takeShownTexts();
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    form.menus().action(QStringLiteral("MenuInstructor"))->trigger();
    EXPECT_EQ(MessageDialog::takeShownTexts(),
              (QStringList{QStringLiteral("Instructor limitations is not available yet.")}));
}

// Tools > Sound card: refused while something plays, else the panel with
// the capture and output devices.
TEST_F(TimingAndSoundWindowsTest, SoundCardCommandShowsThePanelUnlessSomethingPlays) {
    MainWindow& form = start();
    auto capture = std::make_unique<TestSoundCapture>();
    capture->setDeviceNames({QStringLiteral("Mic"), QStringLiteral("USB In")});
    form.setSoundCapture(std::move(capture));
    QWidget* panel = named<QWidget>(form, "PanelCarteSon");

    form.sequencer().playQueue.append("e");
    MessageDialog::takeShownTexts();
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    form.menus().action(QStringLiteral("MenuSoundCard"))->trigger();
    EXPECT_EQ(MessageDialog::takeShownTexts(),
              (QStringList{QStringLiteral("Stop playing before changing sound card !")}));
    EXPECT_FALSE(panel->isVisible());

    form.sequencer().playQueue.clear();
    form.menus().action(QStringLiteral("MenuSoundCard"))->trigger();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(named<QComboBox>(form, "ComboBoxChoixIn")->itemText(1), QStringLiteral("USB In"));
    EXPECT_EQ(named<QComboBox>(form, "ComboBoxChoixOut")->count(), form.sequencer().output().deviceNames().size());
    EXPECT_TRUE(named<QRadioButton>(form, "RadioButtonCarteWin")->isChecked());
}

// OK with other devices: monitoring gives way to the Alphabet, capture
// closes, the output reopens on the chosen one, and both are kept by name.
TEST_F(TimingAndSoundWindowsTest, ChoosingOtherDevicesReopensTheOutputOnTheChosenOne) {
    output_.setDeviceNames({QStringLiteral("Speakers"), QStringLiteral("Headset")});
    MainWindow& form = start();
    auto owned = std::make_unique<TestSoundCapture>();
    TestSoundCapture& capture = *owned;
    capture.setDeviceNames({QStringLiteral("Mic"), QStringLiteral("USB In")});
    form.setSoundCapture(std::move(owned));
    ASSERT_EQ(capture.open(0), kSoundOk);
    form.modeCommand(Mode::Monitoring);

    form.menus().action(QStringLiteral("MenuSoundCard"))->trigger();
    named<QRadioButton>(form, "RadioButtonCarteMoi")->setChecked(true);
    named<QComboBox>(form, "ComboBoxChoixIn")->setCurrentIndex(1);
    named<QComboBox>(form, "ComboBoxChoixOut")->setCurrentIndex(1);
    output_.clearCalls();
    named<QPushButton>(form, "BitBtnOKCarteSon")->click();

    EXPECT_EQ(form.currentMode(), Mode::Alphabet);
    EXPECT_FALSE(capture.isOpen());
    const auto opens = std::count_if(output_.calls().begin(), output_.calls().end(),
                                     [](const auto& call) { return call.op == TestSoundOutput::Op::Open; });
    EXPECT_EQ(opens, 1);
    const auto open = std::find_if(output_.calls().begin(), output_.calls().end(),
                                   [](const auto& call) { return call.op == TestSoundOutput::Op::Open; });
    ASSERT_NE(open, output_.calls().end());
    EXPECT_EQ(open->argument, 1);
    EXPECT_EQ(form.state().soundDevices, (SoundDeviceSelection{{1, "USB In"}, {1, "Headset"}}));

    // The same choice again reopens nothing.
    output_.clearCalls();
    form.menus().action(QStringLiteral("MenuSoundCard"))->trigger();
    named<QPushButton>(form, "BitBtnOKCarteSon")->click();
    EXPECT_TRUE(output_.calls().empty());
}

}  // namespace
}  // namespace velumi
