/*
 * Drives the three reference list widgets as a user would: clicking rows with either mouse button,
 * pressing Enter and the arrow keys. QSignalSpy records the signals each action emits. The fixture
 * builds the alphabet view from the English reference lists plus a local-character table and a
 * shortcut table, so its row numbers follow the row layout checked in ReferenceListsTest. Each
 * test reads the text of the last play through played. The replay checks depend on the order of
 * clicks, right clicks and selection moves made before replayLastClick.
 */
#include "training/lists/ui/AbbreviationListView.h"
#include "training/lists/ui/AlphabetListView.h"
#include "training/lists/ui/QCodeListView.h"

#include "morse/LocalCharacters.h"
#include "morse/MorseTables.h"
#include "morse/Shortcuts.h"
#include "support/WidgetActions.h"
#include "morse/CharacterPool.h"
#include "training/lists/ReferenceLists.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velumi {
namespace {

using testing::clickRow;

// Gives the first argument of the most recent emission as bytes, or an empty array when nothing
// was emitted. An empty result therefore cannot tell an empty play from no play, so cases
// expecting nothing check count() instead.
QByteArray played(const QSignalSpy& spy) {
    return spy.isEmpty() ? QByteArray() : spy.last().at(0).toByteArray();
}

class AlphabetListViewTest : public ::testing::Test {
protected:
    // The two local characters (é with a comment, è without) and the '%' shortcut are created
    // before build, so the built rows already hold them. The view is shown so that clickRow can
    // hit rows at their on-screen positions.
    void SetUp() override {
        locals.create({0xE9, "..-..", "e acute"});  // é
        locals.create({0xE8, ".-..-", ""});         // è
        shortcuts.create('%', "CQ CQ");
        list.build(englishReferenceLists(), locals, shortcuts);
        list.resize(420, 500);
        list.show();
    }

    MorseTable table;
    CharacterPool pool;
    ShortcutTable shortcuts;
    // Declared after table and pool because members are initialised in declaration order and
    // locals is constructed from both.
    LocalCharacters locals{table, pool};
    AlphabetListView list;
    // The spies come after list in declaration order, so they connect to an already constructed
    // widget and live as long as the fixture.
    QSignalSpy plays{&list, &AlphabetListView::playRequested};
    QSignalSpy localEdits{&list, &AlphabetListView::editLocalCharacterRequested};
    QSignalSpy shortcutEdits{&list, &AlphabetListView::editShortcutRequested};
};

// Each case clears the spy, clicks, and then checks two things: the click selected the row, and
// exactly the expected text was played. Headings, underlines, comment rows, blanks and unused
// table slots must emit no signal at all, not an empty text.
TEST_F(AlphabetListViewTest, LeftClickPlaysTheRowOrNothing) {
    const struct {
        int row;
        QByteArray expected;  // empty: nothing is played
    } cases[] = {
        {2, "A"},
        {6, "E"},
        {33, "0"},
        {56, "\""},
        {68, "\x02"},   // hh: the error prosign
        {69, ""},       // its comment row
        {64, "\x03"},   // kn
        {76, "\x07"},   // bk
        {0, ""},        // header
        {1, ""},        // underline
        {28, ""},       // empty
        {30, ""},       // "to be cont'd on next page"
        {97, "\xE9"},   // local character é, Windows-1252
        {99, ""},       // unused local row
        {125, ""},      // "    =========" under SHORTCUTS
        {128, "CQ CQ"}, // shortcut row " % = CQ CQ"
        {129, ""},      // unused shortcut row " "
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        plays.clear();
        clickRow(list, c.row);
        EXPECT_EQ(list.currentRow(), c.row);
        if (c.expected.isEmpty()) EXPECT_EQ(plays.count(), 0);
        else EXPECT_EQ(played(plays), c.expected);
    }
}

// Return and Enter both count. Enter on row 69, the comment row under hh, adds no second emission,
// so the count stays at 1.
TEST_F(AlphabetListViewTest, EnterOnTheListActsAsALeftClick) {
    list.setCurrentRow(68);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(played(plays), QByteArray("\x02"));
    list.setCurrentRow(69);
    QTest::keyClick(&list, Qt::Key_Enter);
    EXPECT_EQ(plays.count(), 1);
}

// A right click asks for a local-character edit anywhere in rows 96 to 122, including the empty
// row 96 just before the entries. It asks for a shortcut edit in rows 128 to 153. The request
// carries the row's character, or an empty string for an unused slot. Other rows are only
// selected, and no right click plays anything.
TEST_F(AlphabetListViewTest, RightClickAsksToEditLocalCharactersAndShortcuts) {
    const struct {
        int row;
        int localEdits;
        int shortcutEdits;
        QString value;
    } cases[] = {
        {97, 1, 0, QStringLiteral("é")},
        {96, 1, 0, QString()},       // the empty row before the local characters
        {122, 1, 0, QString()},      // last, unused local row
        {128, 0, 1, QStringLiteral("%")},
        {153, 0, 1, QString()},      // unused shortcut row
        {2, 0, 0, QString()},        // a letter: right click only selects
        {125, 0, 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        localEdits.clear();
        shortcutEdits.clear();
        // Moving to row 0 first makes the currentRow check prove that the press itself moved the
        // selection.
        list.setCurrentRow(0);
        clickRow(list, c.row, Qt::RightButton);
        EXPECT_EQ(list.currentRow(), c.row) << "the press selects the row under the mouse";
        ASSERT_EQ(localEdits.count(), c.localEdits);
        ASSERT_EQ(shortcutEdits.count(), c.shortcutEdits);
        // When both expected counts are zero, either spy is empty, so the value check below is
        // skipped.
        const QSignalSpy& spy = c.localEdits ? localEdits : shortcutEdits;
        if (!spy.isEmpty()) {
            EXPECT_EQ(spy.last().at(0).toString(), c.value);
        }
        EXPECT_EQ(plays.count(), 0);
    }
}

// A replayed left click plays the same row again, so the count reaches 2. A replayed right click
// repeats the edit request and plays nothing. After selectNext moves the selection, replay uses
// the row now selected with the remembered button: clicking row 4 and moving down replays row 5,
// which plays "D".
TEST_F(AlphabetListViewTest, ReplayRepeatsTheLastClickWithItsButton) {
    clickRow(list, 3);
    list.replayLastClick();
    ASSERT_EQ(plays.count(), 2);
    EXPECT_EQ(played(plays), QByteArray("B"));

    clickRow(list, 97, Qt::RightButton);
    list.replayLastClick();
    EXPECT_EQ(localEdits.count(), 2);
    EXPECT_EQ(plays.count(), 2);

    list.selectNext();  // the text box moved the selection with Down
    clickRow(list, 4);
    list.selectNext();
    list.replayLastClick();
    EXPECT_EQ(played(plays), QByteArray("D")) << "Enter plays the row now selected";
}

// selectPrevious and selectNext stop at the ends. With no selection, Previous leaves -1 while Next
// goes to row 0; the last row, 153, stays put. Pages start at rows 0, 31, 62, 93 and 124.
// pageRight jumps to the next page start. pageLeft jumps to the previous page's start rather than
// the current one's, so from row 100 it lands on 62.
TEST_F(AlphabetListViewTest, ArrowHelpersMoveTheSelection) {
    list.setCurrentRow(-1);
    list.selectPrevious();
    EXPECT_EQ(list.currentRow(), -1);
    list.selectNext();
    EXPECT_EQ(list.currentRow(), 0);
    list.selectPrevious();
    EXPECT_EQ(list.currentRow(), 0);
    list.setCurrentRow(153);
    list.selectNext();
    EXPECT_EQ(list.currentRow(), 153);

    const struct {
        int from;
        int right;  // -1: stays
        int left;
    } pages[] = {
        {0, 31, -1}, {30, 31, -1}, {31, 62, 0}, {61, 62, 0}, {62, 93, 31},
        {100, 124, 62}, {123, 124, 62}, {124, -1, 93}, {153, -1, 93},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.from);
        list.setCurrentRow(p.from);
        list.pageRight();
        EXPECT_EQ(list.currentRow(), p.right < 0 ? p.from : p.right);
        list.setCurrentRow(p.from);
        list.pageLeft();
        EXPECT_EQ(list.currentRow(), p.left < 0 ? p.from : p.left);
    }
    list.setCurrentRow(5);
    // The arrow keys take the same paging path. Row 31 must also be the row at the top of the
    // viewport, so the new page is scrolled to its start and not merely into view.
    QTest::keyClick(&list, Qt::Key_Right);
    EXPECT_EQ(list.currentRow(), 31);
    EXPECT_EQ(list.indexAt(QPoint(5, 2)).row(), 31) << "the new page is shown from its top";
    QTest::keyClick(&list, Qt::Key_Left);
    EXPECT_EQ(list.currentRow(), 0);
}

// After é is removed, è moves up to row 97 and row 98 is left empty. The new '#' shortcut takes
// row 129, after the existing '%' at 128. The clicks then play the refreshed texts, so click
// handling reads the rows as they are now.
TEST_F(AlphabetListViewTest, RefreshShowsEditedLocalRowsAndShortcuts) {
    locals.remove(0xE9);
    shortcuts.create('#', "73");
    list.refreshLocalRows(locals);
    list.refreshShortcutRows(shortcuts);
    EXPECT_EQ(list.item(97)->text(), QStringLiteral(" è  .-..-  "));
    EXPECT_EQ(list.item(98)->text(), QString());
    EXPECT_EQ(list.item(129)->text(), QStringLiteral(" # = 73"));
    clickRow(list, 97);
    EXPECT_EQ(played(plays), QByteArray("\xE8"));
    clickRow(list, 129);
    EXPECT_EQ(played(plays), QByteArray("73"));
}

// Each glyph's width is compared with W's, because a proportional font would break the column
// alignment the row texts depend on. The failure message names the family Qt actually chose.
TEST_F(AlphabetListViewTest, FixedPitchBoldBlue) {
    // Every character the rows use takes the same width, so columns line up.
    const QFontMetrics metrics(list.font());
    for (const QString& glyph : {QStringLiteral("i"), QStringLiteral("."), QStringLiteral(" "), QStringLiteral("é"),
                                QStringLiteral("-"), QStringLiteral("\"")})
        EXPECT_EQ(metrics.horizontalAdvance(glyph), metrics.horizontalAdvance(QStringLiteral("W")))
            << glyph.toStdString() << " in " << QFontInfo(list.font()).family().toStdString();
    EXPECT_TRUE(list.font().bold());
    EXPECT_EQ(list.palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(list.toolTip(), QStringLiteral("Click on the character to play"));
    EXPECT_EQ(list.objectName(), QStringLiteral("ListAlphabet"));
}

// The Q-code list needs no tables and builds its own 30 rows. A right click on row 5 followed by
// replayLastClick still plays row 5, "QRK". The final count of 3 shows that the right click itself
// emitted nothing.
TEST(QCodeListViewTest, ClickOrEnterPlaysTheCode) {
    QCodeListView list;
    list.resize(420, 500);
    list.show();
    QSignalSpy plays(&list, &QCodeListView::playRequested);
    EXPECT_EQ(list.objectName(), QStringLiteral("ListCodeQ"));
    ASSERT_EQ(list.count(), 30);

    clickRow(list, 0);
    EXPECT_EQ(played(plays), QByteArray("QRA"));
    list.setCurrentRow(29);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(played(plays), QByteArray("QTR"));
    // The text box's Enter repeats the selected code; a right click before
    // it does not turn that into a right click.
    clickRow(list, 5, Qt::RightButton);
    list.replayLastClick();
    EXPECT_EQ(played(plays), QByteArray("QRK"));
    EXPECT_EQ(plays.count(), 3);
}

// Rows are found by their exact text, so the checks do not depend on where each section falls.
// Only the abbreviation before " : " is played; the section heading, the blank separator and the
// title at row 0 emit nothing.
TEST(AbbreviationListViewTest, ClickPlaysTheAbbreviationOnly) {
    AbbreviationListView list;
    list.resize(420, 500);
    list.show();
    QSignalSpy plays(&list, &AbbreviationListView::playRequested);
    EXPECT_EQ(list.objectName(), QStringLiteral("ListAbreviations"));
    ASSERT_EQ(list.count(), 64);

    // Returns -1 when no row matches exactly, which the ASSERT_GE below turns into a failure
    // traced with the text.
    auto rowOf = [&](const QString& text) {
        const auto found = list.findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? -1 : list.row(found.first());
    };
    const struct {
        QString row;
        QByteArray expected;
    } cases[] = {
        {QStringLiteral(" RPT AB : repeat all before"), "RPT AB"},
        {QStringLiteral(" CQ : seek you, call"), "CQ"},
        {QStringLiteral(" 5NN : 599"), "5NN"},
        {QStringLiteral(" SVP : s'il vous plaît (please)"), "SVP"},
        {QStringLiteral("    English"), ""},
        {QStringLiteral(" "), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        plays.clear();
        const int row = rowOf(c.row);
        ASSERT_GE(row, 0);
        clickRow(list, row);
        if (c.expected.isEmpty()) EXPECT_EQ(plays.count(), 0);
        else EXPECT_EQ(played(plays), c.expected);
    }
    clickRow(list, 0);  // the centred title
    EXPECT_EQ(plays.count(), 0);
}

}  // namespace
}  // namespace velumi
