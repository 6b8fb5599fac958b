/*
 * Tests the modal message dialog: its question and warning layouts, the answer each way of closing
 * gives, dialogs raised while another waits, size and placement, focus return, scripted answers
 * and the static helpers. A UserScript polls every millisecond for a visible dialog that is
 * waiting and shows the expected text, then acts as the user would, so tests can call the blocking
 * Confirm and Message_Warning directly. DialogTest gives each test a shown main window, one dialog
 * parented to it and a watchdog that fails and unblocks a stuck test. Scripted answers and the
 * shown-text record are static, so SetUp clears both first.
 */
#include "common/ui/MessageDialog.h"
#include "common/Rounding.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using velumi::MessageDialog;

namespace {

template <class T = QWidget>
T* part(MessageDialog& dialog, const char* name) {
    // Finds a child of the dialog by object name. A missing one records a non-fatal failure, and
    // null is returned.
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    if (!widget) ADD_FAILURE() << "no control named " << name;
    return widget;
}

std::function<void(MessageDialog&)> click(const char* button) {
    // The captured button pointer must outlive the step; a string literal does.
    return [button](MessageDialog& dialog) { part<QPushButton>(dialog, button)->click(); };
}

MessageDialog* visibleDialog() {
    // Returns the first visible MessageDialog among all windows, parented ones included, or null
    // when none is visible.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<MessageDialog*>(window); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// Which layout the user sees, e.g. "question" or "warning+box+ticked";
// "mixed" when pictures and buttons disagree.
std::string layoutName(MessageDialog& dialog) {
    // isVisibleTo(&dialog) reads visibility relative to the dialog, so the layout can also be read
    // once the dialog is hidden, as the resting checks do.
    auto shown = [&](const char* name) { return part(dialog, name)->isVisibleTo(&dialog); };
    const bool question = shown("ImageQuestion") && shown("ButtonYes") && shown("ButtonNo") && !shown("ButtonOK") &&
                          !shown("ImageWarning");
    const bool warning = shown("ImageWarning") && shown("ButtonOK") && !shown("ButtonYes") && !shown("ButtonNo") &&
                         !shown("ImageQuestion");
    std::string name = question ? "question" : warning ? "warning" : "mixed";
    if (shown("CheckBoxWarningFile")) name += "+box";
    // The tick is read even when the box is hidden, so a resting dialog that kept its tick would
    // read "question+ticked".
    if (part<QCheckBox>(dialog, "CheckBoxWarningFile")->isChecked()) name += "+ticked";
    return name;
}

// Plays the user's part: waits until a dialog shows the next step's text and
// waits for an answer, then performs that step (look, tick, click...).
class UserScript {
public:
    struct Step {
        QString text;
        std::function<void(MessageDialog&)> act;
    };

    // The 1 ms timer only fires inside an event loop; the blocking dialog call under test provides
    // that loop.
    explicit UserScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(1);
    }
    bool done() const { return next_ == steps_.size(); }

private:
    void poll() {
        MessageDialog* dialog = visibleDialog();
        // A step is skipped until a dialog is visible, still waiting and showing that step's text,
        // so nested dialogs are met strictly in script order.
        if (done() || !dialog || dialog->dialogAnswer() != MessageDialog::Waiting) return;
        if (part<QLabel>(*dialog, "LabelDialog")->text() != steps_[next_].text) return;
        // next_ advances before act runs, so a nested poll during act moves on to the following
        // step instead of repeating this one.
        steps_[next_++].act(*dialog);
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears scripted answers and the shown-text record, both static, which an earlier test
        // may have left behind.
        MessageDialog::setNextAnswers({});
        MessageDialog::takeShownTexts();
        mainWindow.setGeometry(100, 100, 500, 400);
        mainWindow.show();
        // Held in a QPointer so that a test which deletes the dialog can check it became null.
        dialog = new MessageDialog(&mainWindow);
        // A test that waits for a step that never comes fails instead of
        // hanging: hiding a dialog from code releases whoever waits on it,
        // and if that does not help, every event loop is told to leave.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            // Each firing adds 5 s to the reported wait. From the second firing on, the running
            // event loop is also asked to exit with status 1.
            ADD_FAILURE() << "a caller was still waiting after " << 5 * ++watchdogFirings << " s";
            if (watchdogFirings > 1) QCoreApplication::exit(1);
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!qobject_cast<MessageDialog*>(window)) continue;
                // Showing before hiding gives each dialog a visible state to leave, so the hide
                // releases its waiter.
                window->show();
                window->hide();
            }
        });
        watchdog.start(5000);
    }

    QWidget mainWindow;
    QPointer<MessageDialog> dialog;
    QTimer watchdog;
    int watchdogFirings = 0;
};

// ---- Answers ----------------------------------------------------------------

struct AnswerCase {
    const char* name;
    std::function<void(MessageDialog&)> act;
    bool expected;
};

TEST_F(DialogTest, QuestionAnswersYesOnlyForTheYesButton) {
    // Only the Yes button yields true. Escape, the title-bar close and hiding from code all return
    // false, and dialogAnswer matches the returned value.
    const std::vector<AnswerCase> cases = {
        {"Yes button", click("ButtonYes"), true},
        {"No button", click("ButtonNo"), false},
        {"Escape key", [](MessageDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"title-bar close", [](MessageDialog& d) { d.windowHandle()->close(); }, false},
        {"hidden by code", [](MessageDialog& d) { d.hide(); }, false},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string layout;
        // The layout is captured while the dialog is open, since it returns to rest once it
        // closes.
        UserScript user({{"Stop the beacon?", [&](MessageDialog& d) {
                              layout = layoutName(d);
                              c.act(d);
                          }}});
        EXPECT_EQ(dialog->Confirm("Stop the beacon?"), c.expected);
        EXPECT_TRUE(user.done());
        EXPECT_EQ(layout, "question");
        EXPECT_EQ(dialog->dialogAnswer(), c.expected ? MessageDialog::Yes : MessageDialog::No);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(DialogTest, WarningShowsOkAloneThenReturnsToTheQuestionLayout) {
    std::string layout;
    QString title;
    Qt::WindowFlags frame;
    QSize minimum, maximum;
    UserScript user({{"Can't open the sound card !", [&](MessageDialog& d) {
                          layout = layoutName(d);
                          title = d.windowTitle();
                          frame = d.windowHandle()->flags();
                          minimum = d.minimumSize();
                          maximum = d.maximumSize();
                          QTest::mouseClick(part<QPushButton>(d, "ButtonOK"), Qt::LeftButton);
                      }}});
    dialog->Message_Warning("Can't open the sound card !");
    EXPECT_TRUE(user.done());
    EXPECT_EQ(layout, "warning");
    EXPECT_EQ(title, "VELUMI");
    // A title bar with a close button only: nothing to minimise or maximise.
    EXPECT_TRUE(frame.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(frame.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(frame.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(frame.testFlag(Qt::WindowStaysOnTopHint));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(minimum, maximum);
    // After OK the stored answer reads No, and the resting layout is the question, so a warning
    // leaves no trace for the next Confirm.
    EXPECT_EQ(dialog->dialogAnswer(), MessageDialog::No);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(layoutName(*dialog), "question");
}

TEST_F(DialogTest, TimersAndQueuedCallsKeepRunningWhileAWarningWaits) {
    // Message_Warning blocks its caller but runs an event loop. The queued call sees the dialog
    // visible, and the 1 ms ticker clicks OK on its fifth tick, which ends the wait.
    bool queuedCallRanWhileOpen = false;
    QMetaObject::invokeMethod(
        qApp, [&] { queuedCallRanWhileOpen = dialog->isVisible(); }, Qt::QueuedConnection);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 5) part<QPushButton>(*dialog, "ButtonOK")->click();
    });
    ticker.start(1);
    dialog->Message_Warning("Playing goes on");
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(queuedCallRanWhileOpen);
}

// ---- Re-entrancy --------------------------------------------------------------

TEST_F(DialogTest, WarningRaisedByATimerDuringAQuestionIsAnsweredFirstThenTheQuestionReturns) {
    // The zero-delay timer fires inside Confirm's loop and raises a warning over the question. The
    // warning returns first, then the same dialog shows the question again in its own layout. The
    // record lists texts in the order they were first shown.
    std::vector<std::string> returns;
    std::string layoutBack;
    UserScript user({
        {"Err 4 : WaveOutReset", click("ButtonOK")},
        {"Do you want to quit?", [&](MessageDialog& d) {
             layoutBack = layoutName(d);
             part<QPushButton>(d, "ButtonYes")->click();
         }},
    });
    QTimer::singleShot(0, [&] {
        dialog->Message_Warning("Err 4 : WaveOutReset");
        returns.push_back("warning");
    });
    returns.push_back(dialog->Confirm("Do you want to quit?") ? "question: yes" : "question: no");

    EXPECT_TRUE(user.done());
    EXPECT_EQ(returns, (std::vector<std::string>{"warning", "question: yes"}));
    EXPECT_EQ(layoutBack, "question");
    EXPECT_EQ(MessageDialog::takeShownTexts(), QStringList({"Do you want to quit?", "Err 4 : WaveOutReset"}));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DialogTest, NestedQuestionKeepsTheTickOfTheWarningBeneath) {
    // Tick the box, open a nested Confirm and answer No. The warning beneath comes back still
    // ticked, and OK then returns true.
    std::optional<bool> nestedAnswer;
    std::string layoutOfNested, layoutBack;
    UserScript user({
        {"This file is not ANSI", [&](MessageDialog& d) {
             part<QCheckBox>(d, "CheckBoxWarningFile")->click();
             QTimer::singleShot(0, [&] { nestedAnswer = dialog->Confirm("Stop the file?"); });
         }},
        {"Stop the file?", [&](MessageDialog& d) {
             layoutOfNested = layoutName(d);
             part<QPushButton>(d, "ButtonNo")->click();
         }},
        {"This file is not ANSI", [&](MessageDialog& d) {
             layoutBack = layoutName(d);
             part<QPushButton>(d, "ButtonOK")->click();
         }},
    });
    const bool ticked = dialog->Message_WarningWithCheckBox("This file is not ANSI");

    EXPECT_TRUE(user.done());
    EXPECT_TRUE(ticked);
    EXPECT_EQ(nestedAnswer, false);
    EXPECT_EQ(layoutOfNested, "question");
    EXPECT_EQ(layoutBack, "warning+box+ticked");
    EXPECT_EQ(layoutName(*dialog), "question");  // resting: box hidden and cleared
}

TEST_F(DialogTest, DeletingTheDialogReleasesEveryWaitingCallerWithNo) {
    // Deleting the dialog while two calls wait on it returns false to both, and the QPointer
    // becomes null.
    std::optional<bool> nestedAnswer;
    UserScript user({
        {"First?", [&](MessageDialog&) {
             QTimer::singleShot(0, [&] { nestedAnswer = dialog->Confirm("Second?"); });
         }},
        {"Second?", [](MessageDialog& d) { delete &d; }},
    });
    EXPECT_FALSE(dialog->Confirm("First?"));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(nestedAnswer, false);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(DialogTest, QuittingTheApplicationReleasesEveryWaitingCallerWithNo) {
    std::optional<bool> first, second;
    UserScript user({
        {"Keep waiting?", [&](MessageDialog&) {
             QTimer::singleShot(0, [&] { second = dialog->Confirm("And this one?"); });
         }},
        {"And this one?", [](MessageDialog&) { QCoreApplication::quit(); }},
    });
    // Confirm is started from a timer so that exec is the outer loop; quitting that loop releases
    // both waiting calls with false.
    QTimer::singleShot(0, [&] { first = dialog->Confirm("Keep waiting?"); });
    QCoreApplication::exec();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(first, false);
    EXPECT_EQ(second, false);
    EXPECT_FALSE(dialog->isVisible());
}

// ---- Size and place -----------------------------------------------------------

struct Geometry {
    // Frame, label, buttons, check box and picture rectangles as seen while the dialog is open.
    QRect window, label, yes, no, ok, checkBox, question, warning;
    // The height the label needs to show its text at its current width.
    int labelHeightNeeded = 0;
};

Geometry geometryOf(MessageDialog& d) {
    auto* label = part<QLabel>(d, "LabelDialog");
    return {d.frameGeometry(),
            label->geometry(),
            part(d, "ButtonYes")->geometry(),
            part(d, "ButtonNo")->geometry(),
            part(d, "ButtonOK")->geometry(),
            part(d, "CheckBoxWarningFile")->geometry(),
            part(d, "ImageQuestion")->geometry(),
            part(d, "ImageWarning")->geometry(),
            label->heightForWidth(label->width())};
}

class DialogGeometryTest : public DialogTest {
protected:
    Geometry geometryShowing(const QString& text) {
        Geometry seen;
        UserScript user({{text, [&](MessageDialog& d) {
                              seen = geometryOf(d);
                              part<QPushButton>(d, "ButtonNo")->click();
                          }}});
        dialog->Confirm(text);
        EXPECT_TRUE(user.done());
        return seen;
    }
    int lineHeight() { return part<QLabel>(*dialog, "LabelDialog")->fontMetrics().lineSpacing(); }
};

TEST_F(DialogGeometryTest, ThreeLinesGrowTheDialogByThreeLineHeightsAndMoveThePicturesHalfAsFar) {
    // Empty text gives the designed geometry. With 15 px lines, three lines grow the window and
    // label by 45. Buttons and check box move down 45, and pictures move 22, because 22.5 rounds
    // half to even.
    const Geometry designed = geometryShowing("");
    const Geometry three = geometryShowing("first line\nsecond line\nthird line");
    const int grow = 3 * lineHeight();
    const int half = static_cast<int>(velumi::roundHalfEven(grow, 2));

    EXPECT_EQ(three.window, designed.window.adjusted(0, 0, 0, grow));
    EXPECT_EQ(three.label, designed.label.adjusted(0, 0, 0, grow));
    EXPECT_EQ(three.yes, designed.yes.translated(0, grow));
    EXPECT_EQ(three.no, designed.no.translated(0, grow));
    EXPECT_EQ(three.ok, designed.ok.translated(0, grow));
    EXPECT_EQ(three.checkBox, designed.checkBox.translated(0, grow));
    EXPECT_EQ(three.question, designed.question.translated(0, half));
    EXPECT_EQ(three.warning, designed.warning.translated(0, half));
}

TEST_F(DialogGeometryTest, LongMessageWrapsAndTheLabelHoldsEveryLine) {
    // The sentence repeated four times must wrap to at least three lines. Height grows in whole
    // line steps only, and width stays at the designed size.
    const QString longText = QString("The serial port COM3 cannot be opened; check the cable. ").repeated(4);
    const Geometry designed = geometryShowing("");
    const Geometry wrapped = geometryShowing(longText);
    const int grow = wrapped.window.height() - designed.window.height();
    EXPECT_GE(grow, 3 * lineHeight());
    EXPECT_EQ(grow % lineHeight(), 0);
    EXPECT_GE(wrapped.label.height(), wrapped.labelHeightNeeded);
    EXPECT_EQ(wrapped.label.width(), designed.label.width());
}

TEST_F(DialogGeometryTest, SitsBelowTheMainWindowsCornerOrCentredWithoutOne) {
    const Geometry anchored = geometryShowing("Anchored");
    // With a main window, the frame sits 20 px right of and 200 px below the main window's frame
    // corner.
    EXPECT_EQ(anchored.window.topLeft(), mainWindow.frameGeometry().topLeft() + QPoint(20, 200));

    // Built without a parent, so there is no main window to anchor to.
    MessageDialog startup;  // before the main window exists
    Geometry alone;
    UserScript user({{"Priority failure", [&](MessageDialog& d) {
                          alone = geometryOf(d);
                          part<QPushButton>(d, "ButtonOK")->click();
                      }}});
    startup.Message_Warning("Priority failure");
    EXPECT_TRUE(user.done());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centred on the primary screen's available area within 2 px, to allow for rounding.
    EXPECT_LE((alone.window.center() - screenCentre).manhattanLength(), 2);
}

// ---- Activation ---------------------------------------------------------------

class ActivationCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // Counts activations and returns false so that every event still reaches the main window.
        if (event->type() == QEvent::WindowActivate) ++count;
        return false;
    }
};

TEST_F(DialogTest, ActivatingTheMainWindowGivesTheFocusBackToTheOpenQuestion) {
    ActivationCounter mainWindowActivations;
    mainWindow.installEventFilter(&mainWindowActivations);
    QTimer focusWatch;
    // No is clicked only once the main window was activated and the dialog is active again. A
    // dialog that never takes focus back leaves Confirm waiting until the watchdog fails the test.
    QObject::connect(&focusWatch, &QTimer::timeout, [&] {
        if (mainWindowActivations.count > 0 && QApplication::activeWindow() == dialog) {
            focusWatch.stop();
            part<QPushButton>(*dialog, "ButtonNo")->click();
        }
    });
    UserScript user({{"Erase the lesson?", [&](MessageDialog&) {
                          mainWindow.activateWindow();
                          focusWatch.start(1);
                      }}});
    EXPECT_FALSE(dialog->Confirm("Erase the lesson?"));
    EXPECT_TRUE(user.done());
    EXPECT_GT(mainWindowActivations.count, 0);
}

// ---- Scripted answers -----------------------------------------------------------

TEST_F(DialogTest, ScriptedAnswersAreUsedWithoutShowingOrWaitingThenTheRealDialogReturns) {
    // Scripted answers are used in order, one per call, without showing anything or running an
    // event loop, so the queued call never runs. OkWithCheckBoxTicked makes the checkbox warning
    // return true; Yes given to it returns false. Texts are still recorded, and taking them
    // empties the record.
    bool eventLoopRan = false;
    QMetaObject::invokeMethod(qApp, [&] { eventLoopRan = true; }, Qt::QueuedConnection);
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Yes, MessageDialog::Scripted::No,
                                 MessageDialog::Scripted::OkWithCheckBoxTicked, MessageDialog::Scripted::Ok,
                                 MessageDialog::Scripted::Yes});
    EXPECT_TRUE(dialog->Confirm("Quit?"));
    EXPECT_FALSE(MessageDialog::ask("Erase?"));
    EXPECT_TRUE(dialog->Message_WarningWithCheckBox("Not ANSI"));
    dialog->Message_Warning("Disk full");
    EXPECT_FALSE(dialog->Message_WarningWithCheckBox("Yes cannot tick the box"));
    EXPECT_FALSE(eventLoopRan);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(MessageDialog::scriptedAnswersLeft(), 0);
    EXPECT_EQ(MessageDialog::takeShownTexts(),
              QStringList({"Quit?", "Erase?", "Not ANSI", "Disk full", "Yes cannot tick the box"}));
    EXPECT_TRUE(MessageDialog::takeShownTexts().isEmpty());

    // With the script used up, the real dialog shows and waits again.
    UserScript user({{"Really?", click("ButtonYes")}});
    EXPECT_TRUE(dialog->Confirm("Really?"));
    EXPECT_TRUE(user.done());
}

TEST(DialogWithoutInstance, StaticHelpersUseATemporaryDialog) {
    // With no instance, warn and ask each use a temporary dialog that waits for the user.
    // Afterwards the instance is still null and no dialog remains visible.
    ASSERT_EQ(MessageDialog::instance(), nullptr);
    UserScript user({{"Not enough memory !", click("ButtonOK")}, {"Continue?", click("ButtonYes")}});
    MessageDialog::warn("Not enough memory !");
    EXPECT_TRUE(MessageDialog::ask("Continue?"));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(MessageDialog::instance(), nullptr);
    EXPECT_EQ(visibleDialog(), nullptr);
}

}  // namespace
