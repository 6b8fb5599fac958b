#pragma once
// A pair of small arrow buttons that steps a whole number within limits and
// shows it in an associated read-only edit box. The arrow keys and the mouse
// wheel over the box step it too. Typing into the box is not offered, so the
// value can never be out of range.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace velumi {

class UpDown final : public QWidget {
    Q_OBJECT
public:
    struct Range {
        int min;
        int max;
        int step;
    };

    UpDown(QLineEdit* associate, Range range, int position, QWidget* parent = nullptr);

    int position() const { return position_; }
    Range range() const { return range_; }
    // Clamps into the range; emits changed() when the value moved.
    void setPosition(int position);
    // New limits; a position outside them is brought in (and reported).
    void setRange(Range range);
    void stepUp() { setPosition(position_ + range_.step); }
    void stepDown() { setPosition(position_ - range_.step); }

signals:
    void changed(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void display(int position);

    QLineEdit* associate_;
    QToolButton* up_;
    QToolButton* down_;
    Range range_;
    int position_;
};

}  // namespace velumi
