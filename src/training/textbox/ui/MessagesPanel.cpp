/*
 * Runs the local-messages dock: one row per message (a clickable "MSG#" label and an edit box),
 * kept in step with the shared LocalMessages model. User edits are filtered, converted from UTF-8
 * to Windows-1252 and stored, then announced through messageChanged; a left-button release on a
 * label asks for playback through the event filter. When the dock floats, its own title bar is
 * hidden and a 50 ms timer polls the mouse until the drag ends. Only then is the custom title bar
 * removed so the floating frame shows. Docking back puts the title bar in again on the next
 * event-loop turn.
 */
#include "training/textbox/ui/MessagesPanel.h"

#include "morse/Cp1252.h"
#include "morse/EditFields.h"
#include "morse/ui/PanelFields.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace velumi {
namespace {

// Polling period of the drop watch: after the button is released, the floating frame appears
// within about 50 ms.
constexpr int kDropWatchMs = 50;
// Messages are numbered 1..kCount in this file; edit(i), message(i) and the arrays all index i -
// 1.
constexpr int kCount = static_cast<int>(kMessageCount);

}  // namespace

// Order matters: reloadMessages() dereferences edits_, which stays all null until
// buildMessageRows() has filled it.
MessagesPanel::MessagesPanel(LocalMessages& messages, QWidget* parent) : QDockWidget(parent), messages_(messages) {
    setObjectName(QStringLiteral("PanelMsg"));
    setWindowTitle(tr("LOCAL MESSAGES"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    titleBar_ = buildTitleBar();
    setTitleBarWidget(titleBar_);
    setWidget(buildMessageRows());
    reloadMessages();

    dropWatch_.setInterval(kDropWatchMs);
    // The timer is only set up here; floatingChanged() starts and stops it.
    connect(&dropWatch_, &QTimer::timeout, this, &MessagesPanel::useFrameOnceDropped);
    connect(this, &QDockWidget::topLevelChanged, this, &MessagesPanel::floatingChanged);
}

QWidget* MessagesPanel::buildTitleBar() {
    auto* bar = new QWidget(this);
    title_ = new QLabel(tr("   LOCAL MESSAGES"), bar);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    buttonClose_ = new QToolButton(bar);
    buttonClose_->setObjectName(QStringLiteral("ButtonCloseMsg"));
    buttonClose_->setText(QStringLiteral("x"));
    // close() goes through closeEvent(), so this button also leads to closed().
    connect(buttonClose_, &QToolButton::clicked, this, &MessagesPanel::close);

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(title_, 1);
    row->addWidget(buttonClose_);
    return bar;
}

// Row i - 1 holds message i. Each label gets this panel as its event filter, which is how a click
// on it is detected.
QWidget* MessagesPanel::buildMessageRows() {
    auto* rows = new QWidget(this);
    auto* grid = new QGridLayout(rows);
    for (int i = 1; i <= kCount; ++i) {
        auto* label = new QLabel(tr("MSG#%1").arg(i), rows);
        label->setObjectName(QStringLiteral("StaticTextMsg%1").arg(i));
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        auto* edit = new QLineEdit(rows);
        edit->setObjectName(QStringLiteral("EditMsg%1").arg(i));
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
        // textEdited fires only on user edits, not on setText(), so reloadMessages() never writes
        // back into the model through messageEdited().
        connect(edit, &QLineEdit::textEdited, this, [this, i] { messageEdited(i); });
        grid->addWidget(label, i - 1, 0);
        grid->addWidget(edit, i - 1, 1);
        labels_[static_cast<std::size_t>(i - 1)] = label;
        edits_[static_cast<std::size_t>(i - 1)] = edit;
    }
    grid->setRowStretch(kCount, 1);  // docked beside a tall window, the rows stay together at the top
    return rows;
}

void MessagesPanel::open() {
    show();
    raise();
    edit(1).setFocus();
}

void MessagesPanel::reloadMessages() {
    for (int i = 1; i <= kCount; ++i) {
        const QString text = QString::fromStdString(cp1252ToUtf8(message(i)));
        edit(i).setText(text);
        emit messageChanged(i, text);
    }
}

// The filter runs before storing, so the model only gets the filtered text and matches the box. A
// true result from applyFieldFilter calls refuseInput on the field.
void MessagesPanel::messageEdited(int i) {
    QLineEdit& field = edit(i);
    // A message only holds what can be played and stored.
    if (applyFieldFilter(field, &keepUsable)) refuseInput(field);
    message(i) = utf8ToCp1252(toUtf8(field.text()));
    emit messageChanged(i, field.text());
}

// An empty message does nothing: no focus change and no signal.
void MessagesPanel::labelClicked(int i) {
    if (message(i).empty()) return;
    QLineEdit& field = edit(i);
    field.setFocus();
    field.selectAll();
    emit playMessageRequested(i);
}

// Only a left-button release inside the label counts. Pressing on a label and releasing outside it
// plays nothing. The event is consumed so the label does not also get it.
bool MessagesPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (int i = 1; i <= kCount; ++i) {
            QLabel* label = labels_[static_cast<std::size_t>(i - 1)];
            if (watched == label && mouse->button() == Qt::LeftButton &&
                label->rect().contains(mouse->position().toPoint())) {
                labelClicked(i);
                return true;
            }
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void MessagesPanel::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    // closed() is emitted only if the base class accepted the close.
    if (event->isAccepted()) emit closed();
}

// Dragging out starts: the panel's own title and "x" go. The floating
// window's frame (with its own title and close button) replaces them once
// the mouse is released; changing the frame during the drag would end it.
void MessagesPanel::floatingChanged(bool floating) {
    title_->setVisible(!floating);
    buttonClose_->setVisible(!floating);
    if (floating) {
        // The drag is still in progress, so the title bar stays installed until
        // useFrameOnceDropped() sees the mouse released.
        dropWatch_.start();
        return;
    }
    dropWatch_.stop();
    // Docking back happens inside the dock's own drop handling; the title bar
    // is put back once that is over.
    QTimer::singleShot(0, this, [this] {
        // The deferred check does nothing if the dock floated again in the meantime or already has
        // its title bar.
        if (isFloating() || titleBarWidget() == titleBar_) return;
        setTitleBarWidget(titleBar_);
        titleBar_->show();
    });
}

// Called every 50 ms while floating. If the dock was docked again in between, the watch simply
// ends.
void MessagesPanel::useFrameOnceDropped() {
    if (!isFloating()) {
        dropWatch_.stop();
        return;
    }
    // Any held button still counts as dragging, so the next tick tries again.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
    dropWatch_.stop();
    // Removing the title-bar widget leaves the dock with its default title bar, that is, the
    // floating window's frame.
    setTitleBarWidget(nullptr);
}

}  // namespace velumi
