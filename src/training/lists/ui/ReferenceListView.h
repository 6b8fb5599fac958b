#pragma once
// Common part of the three reference lists (alphabet, Q codes,
// abbreviations): rows kept in Windows-1252 next to the items that show them,
// a fixed-pitch font so the columns line up, and the click handling. A left
// release on a row or Enter on the list asks for the row's text to be played;
// what a row plays is decided by the list (clickText).

#include <QByteArray>
#include <QListWidget>

#include <string>
#include <vector>

namespace velumi {

class ReferenceListView : public QListWidget {
    Q_OBJECT

public:
    explicit ReferenceListView(QWidget* parent = nullptr);

    // Replaces every row (Windows-1252), keeping the selected row when it
    // still exists.
    void setRows(std::vector<std::string> rows);
    const std::vector<std::string>& rows() const { return rows_; }

    // Helpers for the text box, which keeps the keyboard focus while a list
    // is shown: Down and Up move the selection by one row.
    void selectNext();
    void selectPrevious();
    // Enter in the text box: the selected row is clicked again with the
    // mouse button of the last click (left when there was none).
    void replayLastClick();

    QSize sizeHint() const override;
    // Never narrower than the widest row: a panel docked beside the list
    // widens the window rather than cutting the rows.
    QSize minimumSizeHint() const override;

signals:
    // Windows-1252 text to append to the play queue.
    void playRequested(QByteArray text);

protected:
    // The text a left click on `row` plays; empty: nothing.
    virtual std::string clickText(int row) const = 0;
    // A right-button release on `row` (the press already selected it).
    // Lists that do nothing with the right button leave the button of the
    // last click alone, so Enter in the text box still plays the row.
    virtual bool handlesRightButton() const { return false; }
    virtual void rightReleased(int row) { (void)row; }

    // How many rows the list shows without scrolling, and how many
    // characters its rows may grow to, for sizeHint().
    void setVisibleRowCount(int count) { visibleRowCount_ = count; }
    void setWidestRowChars(int chars) { widestRowChars_ = chars; }
    void selectRowAtTop(int row);
    void replaceRowText(int row, std::string text);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void click(int row, Qt::MouseButton button);

    std::vector<std::string> rows_;
    Qt::MouseButton lastButton_ = Qt::LeftButton;
    int visibleRowCount_ = 31;
    int widestRowChars_ = 0;
};

// The font every reference list uses: fixed pitch, so the code and spoken
// columns of the rows line up.
QFont referenceListFont(bool bold);

}  // namespace velumi
