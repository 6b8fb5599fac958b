/*
 * Shows the alphabet list with arrow-key paging and right-click editing of its local-character and
 * shortcut rows. build fills all rows at once. Each refresh method works on a copy of the rows,
 * rebuilds its part and writes back only its own window of rows. Clicks resolve through
 * alphabetClickText on the stored row text, and right-releases emit an edit request carrying the
 * row's character.
 */
#include "training/lists/ui/AlphabetListView.h"

#include "morse/Cp1252.h"
#include "morse/Shortcuts.h"
#include "training/lists/ReferenceLists.h"

#include <QKeyEvent>
#include <QPalette>

namespace velumi {
namespace {

// The right-click window for local characters runs from row 96, just above the first local row 97,
// to row 122, the row before the page end.
constexpr int kLocalEditFirstRow = 96;
constexpr int kLocalEditLastRow = 122;

}  // namespace

AlphabetListView::AlphabetListView(QWidget* parent) : ReferenceListView(parent) {
    setObjectName(QStringLiteral("ListAlphabet"));
    setToolTip(tr("Click on the character to play"));
    setFont(referenceListFont(true));
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::blue);
    setPalette(colours);
    setVisibleRowCount(alphabet_list::kPageRows);
    // A shortcut row, " k = " and 36 characters, is the widest a row can get.
    setWidestRowChars(5 + static_cast<int>(ShortcutTable::kMaxTextLength));
}

void AlphabetListView::build(const ReferenceListTexts& texts, const LocalCharacters& locals,
                             const ShortcutTable& shortcuts) {
    setRows(buildAlphabetList(texts, locals, shortcuts));
}

void AlphabetListView::refreshLocalRows(const LocalCharacters& locals) {
    std::vector<std::string> updated = rows();
    // Does nothing until build has filled the full 154-row list.
    if (static_cast<int>(updated.size()) != alphabet_list::kRowCount) return;
    // Qualified because the unqualified name would find this member function.
    velumi::refreshLocalRows(updated, locals);
    for (int row = kLocalEditFirstRow; row <= kLocalEditLastRow; ++row)
        replaceRowText(row, updated[static_cast<std::size_t>(row)]);
}

void AlphabetListView::refreshShortcutRows(const ShortcutTable& shortcuts) {
    std::vector<std::string> updated = rows();
    if (static_cast<int>(updated.size()) != alphabet_list::kRowCount) return;
    velumi::refreshShortcutRows(updated, shortcuts);
    for (int row = alphabet_list::kFirstShortcutRow; row <= alphabet_list::kLastRow; ++row)
        replaceRowText(row, updated[static_cast<std::size_t>(row)]);
}

void AlphabetListView::pageRight() {
    // The target row must also exist in the widget, so a list shorter than kRowCount stops paging
    // early.
    if (const auto row = alphabetPageRight(currentRow()); row && *row < count()) selectRowAtTop(*row);
}

void AlphabetListView::pageLeft() {
    if (const auto row = alphabetPageLeft(currentRow()); row && *row < count()) selectRowAtTop(*row);
}

std::string AlphabetListView::clickText(int row) const {
    return alphabetClickText(row, rows().at(static_cast<std::size_t>(row)));
}

// The second character of a local-character or shortcut row is its
// character or key; a blank there means an unused row.
QString AlphabetListView::rowCharacter(int row) const {
    const std::string& text = rows().at(static_cast<std::size_t>(row));
    if (text.size() < 2 || text[1] == ' ') return {};
    // Converts the single Windows-1252 byte to UTF-8 so that a local character reaches the QString
    // intact.
    return QString::fromStdString(cp1252ToUtf8(text.substr(1, 1)));
}

void AlphabetListView::rightReleased(int row) {
    // Every row in either window emits, and rows without a character, such as unused ones, carry
    // an empty string.
    if (row >= kLocalEditFirstRow && row <= kLocalEditLastRow) emit editLocalCharacterRequested(rowCharacter(row));
    else if (row >= alphabet_list::kFirstShortcutRow && row <= alphabet_list::kLastRow)
        emit editShortcutRequested(rowCharacter(row));
}

void AlphabetListView::keyPressEvent(QKeyEvent* event) {
    // Left and Right move a whole page instead of the cursor; other keys keep the base behaviour.
    if (event->key() == Qt::Key_Right) pageRight();
    else if (event->key() == Qt::Key_Left) pageLeft();
    else ReferenceListView::keyPressEvent(event);
}

}  // namespace velumi
