/*
 * Builds the Random mode's panel: a group box holding the lesson name row, a hidden
 * chosen-characters frame, a row of countdown pictures, the memo, a status label and the button
 * row. It also defines two button kinds. PressButton reports a press with its mouse button and
 * modifiers, and ImpairmentButton is a checkable tool button whose right press asks for settings.
 * Every widget gets an object name and is kept in a public member. The panel wires no signals of
 * its own, so the controller connects them. The Stop button, the countdown pictures and the choice
 * frame all start hidden.
 */
#include "training/random/ui/RandomPanel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "training/random/RandomSeriesState.h"
#include "training/ui/CountdownPicture.h"

namespace velumi {

namespace {

// Side length of each countdown picture, passed to countdownPicture for all five images.
constexpr int kCountdownImageSize = 96;  // px

// The returned button is not checkable, so a caller that wants toggling sets it, as the case
// button does. Passing the parent lets Qt delete the button with it.
QToolButton* toolButton(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

}  // namespace

// Checkable, so a left press turns noise, fading or drift on and off, while the right press is
// handled separately in mousePressEvent.
ImpairmentButton* ImpairmentButton::make(const char* name, const QString& caption, const QString& hint,
                                         QWidget* parent) {
    auto* button = new ImpairmentButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setCheckable(true);
    return button;
}

// The press itself starts (or opens the delay menu): no click follows it.
void PressButton::mousePressEvent(QMouseEvent* event) {
    // Any mouse button is reported together with its modifiers, so the controller can react
    // differently to left and right presses on Play. The event is accepted even when the button is
    // disabled, which keeps it from reaching the parent.
    event->accept();
    if (isEnabled()) emit pressedWith(event->button(), event->modifiers());
}

// A right press only emits settingsRequested and returns before the base handler runs, so the
// checked state stays unchanged. Every other press goes to QToolButton, which toggles the button
// as usual.
void ImpairmentButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit settingsRequested();
        return;
    }
    QToolButton::mousePressEvent(event);
}

RandomPanel::RandomPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("GroupBoxRandom"));
    setTitle(tr("Random"));

    // A flat, bold, left-aligned button that shows the pool name above the memo, with Change
    // placed next to it in the same row.
    lessonName = new QPushButton(this);
    lessonName->setObjectName(QStringLiteral("PanelRandomLesson"));
    lessonName->setFlat(true);
    lessonName->setStyleSheet(QStringLiteral("text-align: left; font-weight: bold;"));
    changeLesson = new QPushButton(tr("Change"), this);
    changeLesson->setObjectName(QStringLiteral("ButtonChangeLesson"));

    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("MemoRandom"));
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Starts from the widget's current font, then switches to a monospace typewriter style two
    // points larger, so the groups line up in columns.
    QFont memoFont = memo->font();
    memoFont.setFamily(QStringLiteral("Monospace"));
    memoFont.setStyleHint(QFont::TypeWriter);
    memoFont.setPointSize(memoFont.pointSize() + 2);
    memo->setFont(memoFont);

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("LabelWords"));
    status->setWordWrap(true);

    auto* countLabel = new QLabel(tr("Number of characters to play:"), this);
    count = new QSpinBox(this);
    count->setObjectName(QStringLiteral("SpinEditRandomNumber"));
    // The range and the starting value come from RandomSeriesOptions. A step of 5 means one arrow
    // press moves the count from the default value by 5.
    count->setRange(RandomSeriesOptions::kMinCount, RandomSeriesOptions::kMaxCount);
    count->setSingleStep(5);
    count->setValue(RandomSeriesOptions::kDefaultCount);
    countLabel->setBuddy(count);

    play = new PressButton(tr("Play"), this);
    play->setObjectName(QStringLiteral("BitBtnPlayRandom"));
    stop = new QPushButton(tr("Stop"), this);
    stop->setObjectName(QStringLiteral("BitBtnStopRandom"));
    // Only Play shows at start, and Stop stays hidden until the controller shows it.
    stop->hide();
    hide = new QPushButton(tr("Hide"), this);
    hide->setObjectName(QStringLiteral("ButtonHide"));
    caseButton = toolButton("SpeedButtonRandomCase", QStringLiteral("A/a"), QStringLiteral("A<=>a"), this);
    caseButton->setCheckable(true);
    clear = toolButton("SpeedButtonRAZrandom", tr("Clear"), tr("Clear MemoRandom"), this);

    noise = ImpairmentButton::make("SpeedButtonNoise", QStringLiteral("QRN"), tr("Add noise. Click right to set level"), this);
    fading = ImpairmentButton::make("SpeedButtonQSB", QStringLiteral("QSB"), tr("Add QSB. Click right to set level"), this);
    drift = ImpairmentButton::make("SpeedButtonDrift", QStringLiteral("QRH"),
                             tr("Add frequency drift. Click right to set level"), this);

    auto* countdownRow = new QHBoxLayout;
    countdownRow->addStretch();
    // The picture for N seconds is stored at index N-1, so countdownImages[0] is the one-second
    // picture. The five pictures match kMaxCountdownSeconds, and all of them stay hidden until a
    // countdown shows them.
    for (int seconds = 1; seconds <= 5; ++seconds) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("ImageChrono%1").arg(seconds));
        image->setPixmap(countdownPicture(seconds, kCountdownImageSize));
        image->hide();
        countdownImages[static_cast<std::size_t>(seconds - 1)] = image;
        countdownRow->addWidget(image);
    }
    countdownRow->addStretch();

    auto* lessonRow = new QHBoxLayout;
    lessonRow->addWidget(lessonName, 1);
    lessonRow->addWidget(changeLesson);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(countLabel);
    buttons->addWidget(count);
    buttons->addStretch();
    buttons->addWidget(noise);
    buttons->addWidget(fading);
    buttons->addWidget(drift);
    buttons->addSpacing(8);
    buttons->addWidget(caseButton);
    buttons->addWidget(clear);
    buttons->addWidget(hide);
    buttons->addSpacing(8);
    buttons->addWidget(play);
    buttons->addWidget(stop);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lessonRow);
    // The choice frame sits between the lesson row and the countdown. Because it is hidden, it
    // takes no room until shown, and the memo's stretch of 1 gives it all the spare height.
    layout->addWidget(buildChoicePanel());
    layout->addLayout(countdownRow);
    layout->addWidget(memo, 1);
    layout->addWidget(status);
    layout->addLayout(buttons);
}

QWidget* RandomPanel::buildChoicePanel() {
    choicePanel = new QFrame(this);
    choicePanel->setObjectName(QStringLiteral("PanelChoixRandom"));
    choicePanel->setFrameShape(QFrame::StyledPanel);
    choicePanel->hide();

    auto* prompt = new QLabel(tr("Type the characters to play, or choose a lesson:"), choicePanel);
    choiceBox = new QLineEdit(choicePanel);
    choiceBox->setObjectName(QStringLiteral("BoxCaracteresChoix"));
    // Typed choices are limited to 70 characters.
    choiceBox->setMaxLength(70);
    lessonList = new QListWidget(choicePanel);
    lessonList->setObjectName(QStringLiteral("ListBoxLessons"));
    lessonList->setMaximumHeight(80);
    // A fixed strip of twenty page numbers. Since the left arrow starts disabled and the right
    // arrow enabled, paging can only go forward at first.
    pageLabel = new QLabel(QStringLiteral("#01 #02 #03 #04 #05 #06 #07 #08 #09 #10 #11 #12 #13 #14 #15 #16 #17 #18 #19 #20"),
                           choicePanel);
    pageLabel->setObjectName(QStringLiteral("Label3"));
    pageDown = toolButton("SpeedButtonChoixMoins", QStringLiteral("<"), QString(), choicePanel);
    pageUp = toolButton("SpeedButtonChoixPlus", QStringLiteral(">"), QString(), choicePanel);
    pageDown->setEnabled(false);
    choiceOk = new QPushButton(tr("OK"), choicePanel);
    choiceOk->setObjectName(QStringLiteral("ButtonChoixCaractereOK"));
    choiceCancel = new QPushButton(tr("Cancel"), choicePanel);
    choiceCancel->setObjectName(QStringLiteral("ButtonCancelChoix"));
    setLessons = new QPushButton(tr("Set lessons"), choicePanel);
    setLessons->setObjectName(QStringLiteral("ButtonSetLesson"));

    // A four-column grid. The page label spans the two middle columns between the arrows, and in
    // the bottom row Set lessons sits on the left, column 1 is left empty, and Cancel and OK sit
    // on the right.
    auto* grid = new QGridLayout(choicePanel);
    grid->addWidget(prompt, 0, 0, 1, 4);
    grid->addWidget(choiceBox, 1, 0, 1, 4);
    grid->addWidget(pageDown, 2, 0);
    grid->addWidget(pageLabel, 2, 1, 1, 2);
    grid->addWidget(pageUp, 2, 3);
    grid->addWidget(lessonList, 3, 0, 1, 4);
    grid->addWidget(setLessons, 4, 0);
    grid->addWidget(choiceCancel, 4, 2);
    grid->addWidget(choiceOk, 4, 3);
    return choicePanel;
}

}  // namespace velumi
