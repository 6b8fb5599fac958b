/*
 * Builds the File mode's widgets: a text view that paints the heard part as two extra selections
 * and turns mouse releases, Space, Enter and Esc into signals; a Resume button that reports which
 * mouse button was released over it; the masked-text delimiter dialog; and the work area that lays
 * them out. The widgets keep only their own display state. The played range, the hidden flag and
 * the button states are set from outside through showPlayed, setTextHidden and the public widget
 * pointers, and the signals carry the user's actions back.
 */
#include "training/file/ui/FilePanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "training/file/FileText.h"
#include "training/random/ui/RandomPanel.h"

namespace velumi {

// --- the view ---------------------------------------------------------------

FileView::FileView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("FileEdit"));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The selection stays visible when the view loses the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // The placeholder's bytes are read as Latin-1 with an explicit length, so the text needs no
    // terminating null.
    setPlainText(QString::fromLatin1(kFilePlaceholder.data(), static_cast<qsizetype>(kFilePlaceholder.size())));
}

void FileView::showPlayed(int start, int end) {
    // characterCount counts the closing paragraph separator, so last is the highest valid cursor
    // position. For "abc", characterCount is 4 and last is 3, so showPlayed(-5, 10) becomes [0,
    // 3).
    const int last = std::max(0, document()->characterCount() - 1);
    start = std::clamp(start, 0, last);
    end = std::clamp(end, start, last);
    // An unchanged range returns early, so a repeated call neither repaints nor scrolls.
    if (start == playedStart_ && end == playedEnd_) return;
    playedStart_ = start;
    playedEnd_ = end;
    repaintHighlight();
    // Scrolling happens only when the end's cursor rectangle leaves the viewport, and it moves the
    // caret there, so the caret follows the played end.
    if (followPlayed && end > start) {
        QTextCursor at(document());
        at.setPosition(end);
        if (!viewport()->rect().contains(cursorRect(at))) {
            setTextCursor(at);
            ensureCursorVisible();
        }
    }
}

void FileView::repaintHighlight() {
    if (hidden_ || playedEnd_ <= playedStart_) {
        // Clearing is skipped when nothing is set, so an idle view is not repainted on every call.
        if (!extraSelections().isEmpty()) setExtraSelections({});
        return;
    }
    // The lines before the current one, then the current line: only the
    // second changes while a line is played, and Qt repaints what changed.
    const int lineStart = std::max(playedStart_, document()->findBlock(playedEnd_ - 1).position());
    QTextEdit::ExtraSelection before, current;
    const QPalette& p = palette();
    for (QTextEdit::ExtraSelection* s : {&before, &current}) {
        // The Active brushes make the highlight look the same whether or not the view has the
        // focus.
        s->format.setBackground(p.brush(QPalette::Active, QPalette::Highlight));
        s->format.setForeground(p.brush(QPalette::Active, QPalette::HighlightedText));
        s->cursor = QTextCursor(document());
    }
    before.cursor.setPosition(playedStart_);
    before.cursor.setPosition(lineStart, QTextCursor::KeepAnchor);
    current.cursor.setPosition(lineStart);
    current.cursor.setPosition(playedEnd_, QTextCursor::KeepAnchor);
    setExtraSelections({before, current});
}

QString FileView::playedText() const {
    if (playedEnd_ <= playedStart_) return {};
    QTextCursor c(document());
    c.setPosition(playedStart_);
    c.setPosition(playedEnd_, QTextCursor::KeepAnchor);
    // selectedText returns U+2029 paragraph separators in place of line breaks, so they are turned
    // back into '\n'.
    return c.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void FileView::setTextHidden(bool hidden) {
    hidden_ = hidden;
    QPalette p = palette();
    // Hiding gives the base the text's own colour, so the text can't be read; showing restores the
    // default palette's base, not any earlier custom one.
    p.setColor(QPalette::Base, hidden ? p.color(QPalette::Text) : QPalette().color(QPalette::Base));
    setPalette(p);
    repaintHighlight();
}

void FileView::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    // Emitted after the base class has placed the caret, for any mouse button; after a drag it
    // carries the drag's end.
    emit clickedAt(textCursor().position());
}

// Esc is offered to the window's shortcuts first; in the view it is ours.
bool FileView::event(QEvent* event) {
    // Accepting the ShortcutOverride for a plain Esc keeps a window shortcut on Esc from firing
    // while the view has the focus, so the key reaches keyPressEvent; Esc with a modifier still
    // goes to the shortcuts.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void FileView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit escapeKey();
        return;
    }
    // Space, Return or Enter without Ctrl or Alt (Shift still counts) are offered to playKey; a
    // receiver sets swallowed through the reference during the emit, and if none does, the editor
    // handles the key as usual.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        bool swallowed = false;
        emit playKey(swallowed);
        if (swallowed) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

// --- Resume's button --------------------------------------------------------

void ReleaseButton::mousePressEvent(QMouseEvent* event) {
    // The pressed button is remembered so a release reports only when it matches. The base class
    // ignores a right press, so it is taken here and setDown shows the button pressed.
    pressed_ = event->button();
    if (event->button() == Qt::RightButton) {
        setDown(true);
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void ReleaseButton::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    const bool inside = rect().contains(event->position().toPoint());
    if (button == Qt::RightButton) {
        setDown(false);
        event->accept();
    } else {
        // No clicked() from the left button: the release below is the one report.
        blockSignals(true);
        QPushButton::mouseReleaseEvent(event);
        blockSignals(false);
    }
    // Reported only when the release lands inside, matches the press and the button is enabled;
    // resetting pressed_ makes a release without a prior press report nothing.
    if (inside && pressed_ == button && isEnabled()) emit releasedWith(button);
    pressed_ = Qt::NoButton;
}

// --- the masked-text panel ---------------------------------------------------

MaskedTextPanel::MaskedTextPanel(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("PanelMaskedText"));
    setWindowTitle(tr("MASKED TEXT DELIMITORS"));
    startField = new QLineEdit(this);
    startField->setObjectName(QStringLiteral("EditMaskStart"));
    endField = new QLineEdit(this);
    endField->setObjectName(QStringLiteral("EditMaskEnd"));
    for (QLineEdit* field : {startField, endField}) {
        // Each field holds at most one character; an empty field is still allowed.
        field->setMaxLength(1);
        field->setFixedWidth(40);
        field->setAlignment(Qt::AlignCenter);
    }
    // No signal of OK or Cancel is connected here; their effect is connected by whoever drives the
    // panel.
    ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ButtonMaskOK"));
    // As the default button, OK is pressed by Enter in either field.
    ok->setDefault(true);
    cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("ButtonMaskCancel"));

    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(tr("MASKED TEXT DELIMITORS"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(startField, 1, 0);
    grid->addWidget(new QLabel(tr("<=  Input starting character"), this), 1, 1);
    grid->addWidget(endField, 2, 0);
    grid->addWidget(new QLabel(tr("<=  Input ending character"), this), 2, 1);
    grid->addWidget(new QLabel(tr("Texts will be ignored between those two characters"), this), 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    grid->addLayout(buttons, 4, 0, 1, 2);
}

// --- the work area -------------------------------------------------------------

FilePanel::FilePanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("PanelFile"));
    setTitle(tr("File"));

    path = new QLabel(this);
    path->setObjectName(QStringLiteral("PanelPathFile"));
    path->setFrameShape(QFrame::StyledPanel);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setMinimumWidth(50);
    // The Ignored horizontal policy keeps a long path from widening the panel; the label may
    // shrink down to 50 pixels.
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    view = new FileView(this);
    QFont font = view->font();
    font.setFamily(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(font.pointSize() + 2);
    view->setFont(font);

    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("ProgressBarFile"));
    progress->setRange(0, 0);  // reading has no known end: a busy bar
    progress->setFormat(tr("Reading the file..."));
    progress->setTextVisible(true);
    progress->hide();

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("LabelwordsFile"));
    status->setWordWrap(true);

    play = new QPushButton(tr("Play F&ile"), this);
    play->setObjectName(QStringLiteral("ButtonPlayFile"));
    play->setToolTip(tr("to Play the displayed File"));
    play->setCheckable(true);  // held down while the file plays
    // Play stays disabled until it is enabled from outside.
    play->setEnabled(false);
    resume = new ReleaseButton(tr("Resume F&ile"), this);
    resume->setObjectName(QStringLiteral("ButtonContinueFile"));
    resume->setToolTip(tr("Left click to resume, click right to restart"));
    resume->setCheckable(true);
    // Resume starts hidden and appears only when shown from outside.
    resume->hide();
    hide = new QPushButton(tr("Hide"), this);
    hide->setObjectName(QStringLiteral("ButtonHideFile"));
    convert = new QToolButton(this);
    convert->setObjectName(QStringLiteral("SpeedButtonUFT8"));
    convert->setText(QStringLiteral("U>A"));
    convert->setToolTip(QStringLiteral("UFT8 => ANSI"));

    noise = ImpairmentButton::make("SpeedButtonNoiseFile", QStringLiteral("QRN"), tr("Add noise. Click right to set level"), this);
    fading = ImpairmentButton::make("SpeedButtonQSBFile", QStringLiteral("QSB"), tr("Add QSB. Click right to set level"), this);
    drift = ImpairmentButton::make("SpeedButtonDriftFile", QStringLiteral("QRH"),
                             tr("Add frequency drift. Click right to set level"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(noise);
    buttons->addWidget(fading);
    buttons->addWidget(drift);
    buttons->addSpacing(8);
    buttons->addWidget(convert);
    buttons->addStretch();
    buttons->addWidget(hide);
    buttons->addSpacing(8);
    buttons->addWidget(play);
    buttons->addWidget(resume);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(path);
    layout->addWidget(progress);
    // A stretch of 1 gives the view all the spare height.
    layout->addWidget(view, 1);
    layout->addWidget(status);
    layout->addLayout(buttons);
}

}  // namespace velumi
