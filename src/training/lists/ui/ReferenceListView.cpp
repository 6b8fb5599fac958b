/*
 * Keeps each row's Windows-1252 text in rows_ beside a list item that shows its UTF-8 conversion.
 * Mouse releases and Enter go through click(), which hands a right click to rightReleased or emits
 * playRequested with the subclass's clickText. The button of the last click is kept so
 * replayLastClick can repeat it on the current row.
 */
#include "training/lists/ui/ReferenceListView.h"

#include "morse/Cp1252.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace velumi {
namespace {

QString displayed(const std::string& cp1252Row) { return QString::fromStdString(cp1252ToUtf8(cp1252Row)); }

}  // namespace

QFont referenceListFont(bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    font.setBold(bold);
    return font;
}

ReferenceListView::ReferenceListView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFont(referenceListFont(false));
}

void ReferenceListView::setRows(std::vector<std::string> rows) {
    // Read before clear() drops the selection, and restored only if the new row count still
    // reaches it.
    const int selected = currentRow();
    rows_ = std::move(rows);
    clear();
    for (const std::string& row : rows_) addItem(displayed(row));
    if (selected >= 0 && selected < count()) setCurrentRow(selected);
    updateGeometry();
}

void ReferenceListView::replaceRowText(int row, std::string text) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // An unchanged row returns before the item or the geometry is touched.
    if (rows_[static_cast<std::size_t>(row)] == text) return;
    item(row)->setText(displayed(text));
    rows_[static_cast<std::size_t>(row)] = std::move(text);
    updateGeometry();
}

void ReferenceListView::selectNext() {
    if (count() == 0) return;
    // With no selection currentRow() is -1, so Down selects row 0; on the last row it stays there.
    setCurrentRow(std::min(currentRow() + 1, count() - 1));
}

void ReferenceListView::selectPrevious() {
    // Unlike Down, Up with no selection does nothing.
    if (count() == 0 || currentRow() < 0) return;
    setCurrentRow(std::max(currentRow() - 1, 0));
}

void ReferenceListView::selectRowAtTop(int row) {
    setCurrentRow(row);
    scrollToItem(item(row), QAbstractItemView::PositionAtTop);
}

void ReferenceListView::replayLastClick() { click(currentRow(), lastButton_); }

void ReferenceListView::click(int row, Qt::MouseButton button) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    if (button == Qt::RightButton) {
        rightReleased(row);
        return;
    }
    const std::string text = clickText(row);
    if (!text.empty()) emit playRequested(QByteArray::fromStdString(text));
}

void ReferenceListView::mousePressEvent(QMouseEvent* event) {
    // Every button selects the row under the mouse, so a right click shows
    // which row it acts on.
    QListWidget::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton && index.isValid()) setCurrentRow(index.row());
}

void ReferenceListView::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && !(button == Qt::RightButton && handlesRightButton())) return;
    // Releasing below the last row (or after dragging out of the list) acts
    // on no row at all.
    const QModelIndex index = indexAt(event->position().toPoint());
    // Press on row 3, drag and release on row 5: row 5 is not current, so nothing plays.
    if (!index.isValid() || index.row() != currentRow()) return;
    // Set only for releases that reach a row; a right release on a list without right-button
    // handling returned above and keeps the earlier button.
    lastButton_ = button;
    click(index.row(), button);
}

void ReferenceListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        lastButton_ = Qt::LeftButton;
        click(currentRow(), Qt::LeftButton);
        return;
    }
    QListWidget::keyPressEvent(event);
}

QSize ReferenceListView::sizeHint() const {
    const QFontMetrics metrics(font());
    // Starts from widestRowChars_ 'M' glyphs, so room for rows that may grow is kept before they
    // do; each real row can only widen it.
    int widest = metrics.horizontalAdvance(QString(widestRowChars_, QLatin1Char('M')));
    for (const std::string& row : rows_) widest = std::max(widest, metrics.horizontalAdvance(displayed(row)));
    const int frame = 2 * frameWidth();
    // Example: 200 px of text, a 1 px frame and a 15 px scroll bar give 200 + 2 + 15 + 8 = 225.
    const int width = widest + frame + verticalScrollBar()->sizeHint().width() + 8;
    const int rowHeight = count() > 0 ? sizeHintForRow(0) : metrics.height();
    return {width, visibleRowCount_ * rowHeight + frame};
}

QSize ReferenceListView::minimumSizeHint() const {
    return {sizeHint().width(), QListWidget::minimumSizeHint().height()};
}

}  // namespace velumi
