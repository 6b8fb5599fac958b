/*
 * Tests the messages dock panel inside a shown main window. Six edits, EditMsg1 to EditMsg6, write
 * into the LocalMessages store the panel gets at construction, and the six MSG# labels ask for a
 * message to be played. Spies count the play, change and close signals, and further tests cover
 * the close button and the floating title bar.
 */
#include "training/textbox/ui/MessagesPanel.h"

#include "common/ui/Beep.h"
#include "support/WidgetActions.h"

#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace velumi {
namespace {

using testing::control;

// Members are built in order: messages before the panel that takes it, and the spies after the
// panel they watch.
class MessagesPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.addDockWidget(Qt::LeftDockWidgetArea, &panel);
        window.resize(600, 400);
        window.show();
    }

    // Controls are found by object name and numbered from 1, as the panel numbers them.
    QLineEdit& edit(int i) { return *control<QLineEdit>(panel, qPrintable(QStringLiteral("EditMsg%1").arg(i))); }
    QLabel& label(int i) { return *control<QLabel>(panel, qPrintable(QStringLiteral("StaticTextMsg%1").arg(i))); }
    void clickLabel(int i) { QTest::mouseClick(&label(i), Qt::LeftButton); }

    LocalMessages messages = defaultLocalMessages();
    QMainWindow window;
    MessagesPanel panel{messages};
    QSignalSpy plays{&panel, &MessagesPanel::playMessageRequested};
    QSignalSpy changes{&panel, &MessagesPanel::messageChanged};
    QSignalSpy closes{&panel, &MessagesPanel::closed};
};

TEST_F(MessagesPanelTest, FirstStartShowsTheDefaultMessage) {
    EXPECT_EQ(panel.objectName(), QStringLiteral("PanelMsg"));
    EXPECT_EQ(edit(1).text(), QStringLiteral("73 de Q7XTR"));
    for (int i = 2; i <= 6; ++i) EXPECT_TRUE(edit(i).text().isEmpty());
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(label(i).text(), QStringLiteral("MSG#%1").arg(i));
}

// A label with text emits its 1-based number and selects the edit's text; an empty message emits
// nothing.
TEST_F(MessagesPanelTest, LabelClickPlaysANonEmptyMessage) {
    clickLabel(1);
    ASSERT_EQ(plays.count(), 1);
    EXPECT_EQ(plays.last().at(0).toInt(), 1);
    EXPECT_EQ(edit(1).selectedText(), QStringLiteral("73 de Q7XTR"));

    clickLabel(2);
    EXPECT_EQ(plays.count(), 1) << "message 2 is empty";
}

// The store holds CP1252 bytes while the change signal carries the Qt string.
TEST_F(MessagesPanelTest, EditingUpdatesTheMessageAndItsHint) {
    testing::typeInto(edit(3), QStringLiteral("CQ é"));
    EXPECT_EQ(messages[2], "CQ \xE9");
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(0).toInt(), 3);
    EXPECT_EQ(changes.last().at(1).toString(), QStringLiteral("CQ é"));
    clickLabel(3);
    EXPECT_EQ(plays.last().at(0).toInt(), 3);
}

// A character with no CP1252 byte is dropped from both the edit and the store, with exactly one
// beep.
TEST_F(MessagesPanelTest, CharacterOutsideWindows1252IsRefusedWithABeep) {
    const int beeps = beepCount();
    edit(2).setFocus();
    QTest::keyClicks(&edit(2), QStringLiteral("ab"));
    testing::typeText(edit(2), QStringLiteral("ł"));
    EXPECT_EQ(edit(2).text(), QStringLiteral("ab"));
    EXPECT_EQ(messages[1], "ab");
    EXPECT_EQ(beepCount(), beeps + 1);
}

TEST_F(MessagesPanelTest, CloseButtonHidesThePanel) {
    control<QToolButton>(panel, "ButtonCloseMsg")->click();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(closes.count(), 1);
    panel.open();
    EXPECT_TRUE(panel.isVisible());
}

// Floating hides the close button at once, but the title bar goes only after the mouse is
// released; docking again puts back the same title bar widget.
TEST_F(MessagesPanelTest, FloatingHidesTitleAndCloseButton) {
    QWidget* titleBar = panel.titleBarWidget();
    ASSERT_NE(titleBar, nullptr);
    auto* close = control<QToolButton>(panel, "ButtonCloseMsg");
    panel.setFloating(true);
    EXPECT_FALSE(close->isVisibleTo(&panel));
    // Once no mouse button is held the floating window takes its own frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.titleBarWidget() == nullptr; }, 2000));

    panel.setFloating(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.titleBarWidget() == titleBar; }, 2000));
    EXPECT_TRUE(close->isVisibleTo(&panel));
    EXPECT_TRUE(titleBar->isVisibleTo(&panel));
}

}  // namespace
}  // namespace velumi
