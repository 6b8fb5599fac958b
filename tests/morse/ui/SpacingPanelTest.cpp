// PanelEspace driven as a user would: values typed or stepped in the spin
// boxes, checked on the timing and on what the panel shows.

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "morse/Timing.h"
#include "morse/ui/SpacingPanel.h"
#include "support/WidgetActions.h"

namespace velumi {
namespace {

using testing::control;

// The panel is built on a reference to timing, which is declared first so that it exists before
// the panel. Every accepted value is read back from that same TimingSettings.
class SpacingPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts with the panel opened on the character spacing box, the state the focus
        // test checks first.
        panel.openAtCharacterSpacing();
    }

    QSpinBox& box(const char* name) { return *control<QSpinBox>(panel, name); }
    QString realSpeed() { return control<QLabel>(panel, "LabelVitesseCorrigee")->text(); }

    // Select the box's text, type the value and press Enter.
    void type(const char* name, const QString& value) {
        QSpinBox& spin = box(name);
        spin.setFocus();
        spin.selectAll();
        QTest::keyClicks(&spin, value);
        QTest::keyClick(&spin, Qt::Key_Return);
    }

    TimingSettings timing;
    SpacingPanel panel{timing};
};

TEST_F(SpacingPanelTest, TypedSpacingChangesTimingAndRealSpeed) {
    QSignalSpy changed(&panel, &SpacingPanel::timingChanged);
    EXPECT_EQ(realSpeed(), QStringLiteral("Real speed (wpm) = 12.0"));
    type("SpinEditEspace", QStringLiteral("2"));
    EXPECT_EQ(timing.charSpacing, 2);
    // 12 × 49 / 64 ≈ 9.19, shown to one decimal.
    EXPECT_EQ(realSpeed(), QStringLiteral("Real speed (wpm) = 9.2"));  // D = 64
    EXPECT_EQ(changed.count(), 1);

    type("SpinEditEspaceMotsFin", QStringLiteral("3"));
    EXPECT_EQ(timing.fineWordSpacing, 3);
    QTest::keyClick(&box("SpinEditEspaceMots"), Qt::Key_Up);  // W changed: F back to 0
    EXPECT_EQ(timing.wordSpacing, 2);
    EXPECT_EQ(timing.fineWordSpacing, 0);
    // The fine box is brought back to 0 as well, not only the timing.
    EXPECT_EQ(box("SpinEditEspaceMotsFin").value(), 0);

    type("SpinEditLeadingSpace", QStringLiteral("1"));
    EXPECT_EQ(timing.leadingSpaces, 1);
    // The terms are 15V with V = 2, the fixed 27, 7W with W = 2 after the Up press, and 15L for
    // one leading space. F was reset to 0.
    EXPECT_EQ(spacingDivisor(timing), 15 * 2 + 27 + 14 + 15);
}

TEST_F(SpacingPanelTest, RealSpeedNeverFallsBelowOne) {
    applySpeed(timing, 5);
    // applySpeed changes only the timing; showTiming brings the boxes and the label up to date.
    panel.showTiming();
    type("SpinEditEspace", QStringLiteral("14"));  // D = 244
    EXPECT_EQ(timing.charSpacing, 14);
    // The refused step also leaves the box at 14, so the panel never shows a value the timing does
    // not hold.
    QTest::keyClick(&box("SpinEditEspace"), Qt::Key_Up);  // D would be 259 > 245
    EXPECT_EQ(timing.charSpacing, 14);
    EXPECT_EQ(box("SpinEditEspace").value(), 14);
    // 5 × 49 / 244 ≈ 1.004, shown as 1.0.
    EXPECT_EQ(realSpeed(), QStringLiteral("Real speed (wpm) = 1.0"));
}

TEST_F(SpacingPanelTest, StartSilenceTakesWholeCharacters) {
    struct Case {
        const char* typed;
        int dots;
    };
    // Typed values go to the nearest multiple of 3: 4 gives 3, and 5 and 8 give 6 and 9. The cases
    // are typed in turn into the same box, each one replacing the last.
    const Case cases[] = {{"6", 6}, {"0", 0}, {"4", 3}, {"5", 6}, {"9", 9}, {"8", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type("SpinEditSpaceBug", QString::fromLatin1(c.typed));
        EXPECT_EQ(timing.startSilence, c.dots);
        EXPECT_EQ(box("SpinEditSpaceBug").value(), c.dots);
    }
    type("SpinEditSpaceBug", QStringLiteral("3"));
    // The arrow steps by 3, here from 3 to 6.
    QTest::keyClick(&box("SpinEditSpaceBug"), Qt::Key_Up);
    EXPECT_EQ(timing.startSilence, 6);
}

TEST_F(SpacingPanelTest, OpensAtTheAskedSpacingAndExitCloses) {
    panel.show();
    // The focus checks need the window to be shown and active.
    QApplication::setActiveWindow(&panel);
    EXPECT_TRUE(box("SpinEditEspace").hasFocus());
    panel.openAtWordSpacing();
    EXPECT_TRUE(box("SpinEditEspaceMots").hasFocus());

    // Values set elsewhere (settings, a speed change) show without rules.
    timing.charSpacing = 3;
    panel.showTiming();
    EXPECT_EQ(box("SpinEditEspace").value(), 3);

    QSignalSpy closed(&panel, &SpacingPanel::closed);
    QSignalSpy help(&panel, &SpacingPanel::helpRequested);
    testing::click(panel, "SpeedButtonHelpEspace");
    ASSERT_EQ(help.count(), 1);
    // The help signal carries 19 as its single argument.
    EXPECT_EQ(help.at(0).at(0).toInt(), 19);
    testing::click(panel, "ButtonEspaceExit");
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace velumi
