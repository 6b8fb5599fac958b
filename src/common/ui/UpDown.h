#pragma once
// A pair of small arrow buttons that steps a whole number within limits and
// shows it in an associated edit box. The arrow keys and the mouse wheel
// over the box or the arrows step it too. The box is read-only unless
// typing is allowed; a typed value counts once Enter is pressed or the box
// loses the focus, and only inside the limits (anything else puts the
// current value back), so the value is never out of range.

#include <QWidget>

class QIntValidator;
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
    // Lets the user type a value into the box.
    void allowTyping();

signals:
    void changed(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void display(int position);
    void takeTypedValue();
    bool wheel(QEvent* event);

    QLineEdit* associate_;
    QIntValidator* validator_ = nullptr;  // only while typing is allowed
    int wheelEighths_ = 0;                // wheel turn not yet a whole notch
    QToolButton* up_;
    QToolButton* down_;
    Range range_;
    int position_;
};

}  // namespace velumi
