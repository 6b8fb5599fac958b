/*
 * Keeps a whole number inside a range and shows it in an associated line edit. Arrow clicks,
 * Up/Down keys and the wheel all go through setPosition(), which clamps the value, skips a value
 * that has not moved, and redisplays it before it emits changed(). display() also greys the arrow
 * that points past a limit and keeps the validator's range in step. An event filter on the box
 * catches its keys, focus loss and wheel turns; wheelEvent() catches turns over the arrows.
 */
#include "common/ui/UpDown.h"

#include <QKeyEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace velumi {

UpDown::UpDown(QLineEdit* associate, Range range, int position, QWidget* parent)
    : QWidget(parent), associate_(associate), range_(range), position_(std::clamp(position, range.min, range.max)) {
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        // A held arrow repeats its click, and each repeat is one step.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(18, 12);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(down_, &QToolButton::clicked, this, &UpDown::stepDown);

    associate_->setReadOnly(true);
    associate_->setAlignment(Qt::AlignRight);
    // Without this filter the box's arrow keys and wheel turns would never reach eventFilter().
    associate_->installEventFilter(this);
    display(position_);
}

void UpDown::allowTyping() {
    associate_->setReadOnly(false);
    // Parented to the box, so it is deleted with it; display() refreshes its limits.
    validator_ = new QIntValidator(range_.min, range_.max, associate_);
    associate_->setValidator(validator_);
    connect(associate_, &QLineEdit::editingFinished, this, &UpDown::takeTypedValue);
}

// editingFinished comes only for text the validator accepts; leaving the
// box with a half-typed value shows the current one again.
void UpDown::takeTypedValue() {
    bool ok = false;
    const int typed = associate_->text().toInt(&ok);
    // Text that is not a number or lies outside the limits puts the current position back.
    if (ok && typed >= range_.min && typed <= range_.max)
        setPosition(typed);
    else
        display(position_);
}

void UpDown::setPosition(int position) {
    position = std::clamp(position, range_.min, range_.max);
    // An unchanged value redisplays nothing and emits nothing, so clicks held at a limit stay
    // silent.
    if (position == position_) return;
    position_ = position;
    display(position_);
    emit changed(position_);
}

void UpDown::setRange(Range range) {
    range_ = range;
    const int inside = std::clamp(position_, range_.min, range_.max);
    // Example: with 0..10 at 8, the new range 0..5 moves the position to 5 and emits changed(5);
    // otherwise only the arrows and the validator follow the new limits.
    if (inside != position_) {
        setPosition(inside);
        return;
    }
    display(position_);
}

void UpDown::display(int position) {
    if (validator_) validator_->setRange(range_.min, range_.max);
    associate_->setText(QString::number(position));
    up_->setEnabled(position < range_.max);
    down_->setEnabled(position > range_.min);
}

// One step per notch (120 eighths of a degree); finer wheels add up.
bool UpDown::wheel(QEvent* event) {
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta == 0) return false;
    wheelEighths_ += delta;
    // Integer division truncates toward zero. Example: deltas of 40, 40, 40 give 120 and one notch
    // with nothing left; -130 gives -1 notch and keeps -10.
    const int notches = wheelEighths_ / 120;
    wheelEighths_ -= notches * 120;
    if (notches != 0) setPosition(position_ + notches * range_.step);
    // A partial turn is still consumed.
    return true;
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    // While disabled, the box gets its events untouched.
    if (watched != associate_ || !isEnabled()) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The comma calls stepUp() and then returns true, so the box never sees the key.
        if (key == Qt::Key_Up) return stepUp(), true;
        if (key == Qt::Key_Down) return stepDown(), true;
    } else if (event->type() == QEvent::FocusOut && !associate_->isReadOnly()) {
        // Acceptable text is handled by editingFinished; anything else is replaced on leaving.
        if (!associate_->hasAcceptableInput()) display(position_);
    } else if (event->type() == QEvent::Wheel) {
        return wheel(event);
    }
    return QWidget::eventFilter(watched, event);
}

// The wheel over the arrows comes here: buttons leave it to their parent.
void UpDown::wheelEvent(QWheelEvent* event) {
    // An unconsumed wheel event goes on to the parent.
    if (isEnabled() && wheel(event)) event->accept();
    else QWidget::wheelEvent(event);
}

}  // namespace velumi
