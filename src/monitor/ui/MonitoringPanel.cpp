/*
 * Builds the Monitoring group box and a drawn straight-key picture that reports mouse presses and
 * releases. MorseKeyPicture paints a side view of the key into a pixmap, redrawing only when its
 * look changes. It passes button changes and the cursor leaving through its buttonChanged and left
 * callbacks. The panel lays out a grid: a caption row, then three columns for sources, keyer port
 * with serial lines, and key picture with "T"/"P". Below come a button row, the enlarged monitor,
 * a read-only echo line and a hidden debug label. It keeps its grid and key column so that audio
 * controls and the kids display, made elsewhere, can be slotted in after construction.
 */
#include "monitor/ui/MonitoringPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velumi {

namespace {

// The coordinates in redraw are laid out for exactly this 200 by 120 size, which setFixedSize also
// pins the label to.
constexpr int kPictureWidth = 200, kPictureHeight = 120;  // px

// The key cursor: a small cross-hair with a dot, so that the picture under
// it stays visible.
QCursor keyCursor() {
    // The four arms stop at 12 and restart at 20, leaving an 8 px gap around the centre that the
    // radius-4 dot fills. The transparent fill lets the picture show between the arms.
    QPixmap shape(32, 32);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(16, 2, 16, 12);
    painter.drawLine(16, 20, 16, 30);
    painter.drawLine(2, 16, 12, 16);
    painter.drawLine(20, 16, 30, 16);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::red);
    painter.drawEllipse(QPointF(16, 16), 4, 4);
    // The hotspot at (16, 16) puts the click point on the red dot.
    return QCursor(shape, 16, 16);
}

QRadioButton* radio(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Buttons come out non-checkable; the case and ptt buttons are made checkable by their callers.
QToolButton* toolButton(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

// A radio group of the three status lines, DSR, CTS and CD (ids 0..2).
QGroupBox* lineGroup(const char* name, const QString& caption, const char* prefix, QButtonGroup*& choice,
                     QWidget* parent) {
    // The button group is parented to the group box, so it is destroyed with it. It is handed back
    // through `choice`, and its ids 0, 1, 2 follow DSR, CTS, CD. For example, prefix
    // "RadioButtonDot" names the first button "RadioButtonDotDSR".
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QLatin1String(name));
    choice = new QButtonGroup(group);
    auto* layout = new QHBoxLayout(group);
    const char* lines[] = {"DSR", "CTS", "CD"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QLatin1String(lines[i]), group);
        button->setObjectName(QLatin1String(prefix) + QLatin1String(lines[i]));
        choice->addButton(button, i);
        layout->addWidget(button);
    }
    return group;
}

}  // namespace

// --- key picture ----------------------------------------------------------

MorseKeyPicture::MorseKeyPicture(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("ImageKey"));
    setFixedSize(kPictureWidth, kPictureHeight);
    setCursor(keyCursor());
    setToolTip(QStringLiteral("MORSE KEY: left and right mouse buttons"));
    // Drawing here gives the label a pixmap before it is first shown; the setters only redraw on a
    // real change.
    redraw();
}

void MorseKeyPicture::setOpaque(bool opaque) {
    if (opaque_ == opaque) return;
    opaque_ = opaque;
    redraw();
}

void MorseKeyPicture::showKeyDown(bool down) {
    if (down_ == down) return;
    down_ = down;
    redraw();
}

// A straight key seen from the side: base, lever, knob; the lever tilts down
// while the key is pressed.
void MorseKeyPicture::redraw() {
    QPixmap picture(kPictureWidth, kPictureHeight);
    // Opaque draws on a cream ground at full strength. Otherwise the ground is transparent and
    // every shape is painted at 35% opacity, so the key looks faded.
    picture.fill(opaque_ ? QColor(0xf4, 0xf0, 0xe6) : QColor(Qt::transparent));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opaque_ ? 1.0 : 0.35);
    painter.setPen(QPen(QColor(0x40, 0x30, 0x20), 2));
    painter.setBrush(QColor(0x8b, 0x5a, 0x2b));
    painter.drawRoundedRect(QRectF(20, 88, 160, 20), 4, 4);  // base
    painter.setBrush(QColor(0xb8, 0x86, 0x0b));
    painter.drawRect(QRectF(150, 64, 14, 24));  // pivot post
    // The lever runs from the pivot top (157, 64) to just above the knob. Moving the knob from y
    // 56 to y 70 tilts the lever end down by 14 px.
    const qreal knobY = down_ ? 70 : 56;
    painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa8), 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(157, 64), QPointF(52, knobY + 8));  // lever
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(44, knobY), 18, 10);  // knob
    painter.setPen(QColor(0x30, 0x30, 0x30));
    painter.drawText(QRectF(0, 2, kPictureWidth, 18), Qt::AlignCenter, QStringLiteral("MORSE KEY"));
    setPixmap(picture);
}

void MorseKeyPicture::mousePressEvent(QMouseEvent* event) {
    // The callback may be unset, and the event is accepted either way so it does not travel on to
    // the parent.
    if (buttonChanged) buttonChanged(event->button(), true);
    event->accept();
}

void MorseKeyPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (buttonChanged) buttonChanged(event->button(), false);
    event->accept();
}

// A fast second click arrives as a double click: it is a press like any other.
void MorseKeyPicture::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void MorseKeyPicture::leaveEvent(QEvent* event) {
    // The base class handler still runs after the callback, so QLabel's own leave handling is
    // kept.
    if (left) left();
    QLabel::leaveEvent(event);
}

// --- panel ----------------------------------------------------------------

MonitoringPanel::MonitoringPanel(QWidget* parent) : QGroupBox(QStringLiteral("Monitoring"), parent) {
    // The grid is kept in grid_ because placeKidsDisplay adds a fourth column and a seventh row to
    // it later.
    setObjectName(QStringLiteral("GroupBoxMonitor"));
    auto* layout = new QGridLayout(this);
    grid_ = layout;

    caption = new QLabel(QStringLiteral("Velumi is trying to decode your own Morse signals"), this);
    caption->setObjectName(QStringLiteral("LabelMonitor"));
    layout->addWidget(caption, 0, 0, 1, 3);

    // Sources.
    keySourceFrame = new QGroupBox(QStringLiteral("MOUSE / CTRL"), this);
    keySourceFrame->setObjectName(QStringLiteral("GroupBoxKeySource"));
    auto* sourceLayout = new QVBoxLayout(keySourceFrame);
    // The sources array is indexed by the source constants. The loop below relies on SingleKey
    // through CtrlKey being the first four, contiguous, and the ones that belong in this frame.
    sources[SingleKey] = radio("RadioButtonSimpleKey", QStringLiteral("Single key"), keySourceFrame);
    sources[DualKeyNormal] = radio("RadioButtonElKeyN", QStringLiteral("Dual key normal"), keySourceFrame);
    sources[DualKeyReverse] = radio("RadioButtonElKeyR", QStringLiteral("Dual key reverse"), keySourceFrame);
    sources[CtrlKey] = radio("RadioButtonCtrlKey", QStringLiteral("CTRL"), keySourceFrame);
    for (int i = SingleKey; i <= CtrlKey; ++i) sourceLayout->addWidget(sources[static_cast<std::size_t>(i)]);
    auto* channels = new QGroupBox(QStringLiteral("Audio"), this);
    channels->setObjectName(QStringLiteral("GroupBoxAudioChannel"));
    auto* channelLayout = new QVBoxLayout(channels);
    sources[LeftChannel] = radio("RadioButtonLeft", QStringLiteral("Left channel"), channels);
    sources[RightChannel] = radio("RadioButtonRight", QStringLiteral("Right channel"), channels);
    channelLayout->addWidget(sources[LeftChannel]);
    channelLayout->addWidget(sources[RightChannel]);
    // The six clear each other although they sit in two frames; the mode
    // handles that (an exclusive group could not show "none").
    for (QRadioButton* button : sources) button->setAutoExclusive(false);
    auto* sourceColumn = new QVBoxLayout;
    sourceColumn->addWidget(keySourceFrame);
    sourceColumn->addWidget(channels);
    layout->addLayout(sourceColumn, 1, 0);

    // Keyer port and the serial keyer.
    auto* portColumn = new QVBoxLayout;
    keyerPortGroup = new QGroupBox(QStringLiteral("KEYER port"), this);
    keyerPortGroup->setObjectName(QStringLiteral("RadioGroupKeyerPort"));
    // The ids 0, 1, 2 given below match the KeyerPort values Joystick, Mouse and Com, so a button
    // id converts straight to the port.
    keyerPortChoice = new QButtonGroup(keyerPortGroup);
    auto* portLayout = new QHBoxLayout(keyerPortGroup);
    const char* portNames[] = {"RadioButtonKeyerJoystick", "RadioButtonKeyerMouse", "RadioButtonKeyerCOM"};
    const char* portCaptions[] = {"Joystick", "Mouse", "COM"};
    for (int i = 0; i < 3; ++i) {
        auto* button = radio(portNames[i], QLatin1String(portCaptions[i]), keyerPortGroup);
        keyerPortChoice->addButton(button, i);
        portLayout->addWidget(button);
    }
    portColumn->addWidget(keyerPortGroup);
    dotGroup = lineGroup("RadioGroupDot", QStringLiteral("DOT"), "RadioButtonDot", dotChoice, this);
    dashGroup = lineGroup("RadioGroupDash", QStringLiteral("DASH / Straight key"), "RadioButtonDash", dashChoice, this);
    portColumn->addWidget(dotGroup);
    portColumn->addWidget(dashGroup);
    powerGroup = new QGroupBox(QStringLiteral("POWER (on button)"), this);
    powerGroup->setObjectName(QStringLiteral("GroupBoxPower"));
    auto* powerLayout = new QHBoxLayout(powerGroup);
    powerDtr = new QCheckBox(QStringLiteral("DTR"), powerGroup);
    powerDtr->setObjectName(QStringLiteral("CheckBoxPowerDTR"));
    powerRts = new QCheckBox(QStringLiteral("RTS"), powerGroup);
    powerRts->setObjectName(QStringLiteral("CheckBoxPowerRTS"));
    pttButton = toolButton("SpeedButtonPTT", QStringLiteral("ptt"), QStringLiteral("Keyer power on DTR/RTS"),
                           powerGroup);
    // Being checkable, the ptt button stays down while keyer power is on.
    pttButton->setCheckable(true);
    powerLayout->addWidget(powerDtr);
    powerLayout->addWidget(powerRts);
    powerLayout->addWidget(pttButton);
    portColumn->addWidget(powerGroup);
    auto* lineRow = new QHBoxLayout;
    // The labels use the same DSR, CTS, CD order as the ids in lineGroup, so one index serves
    // both.
    const char* lineNames[] = {"LabelDSR", "LabelCTS", "LabelDCD"};
    const char* lineCaptions[] = {"DSR", "CTS", "DCD"};
    for (std::size_t i = 0; i < 3; ++i) {
        lineLabels[i] = new QLabel(QLatin1String(lineCaptions[i]), this);
        lineLabels[i]->setObjectName(QLatin1String(lineNames[i]));
        lineLabels[i]->setAlignment(Qt::AlignCenter);
        // Grey until the line reports a change: its level is not known yet.
        lineLabels[i]->setStyleSheet(QStringLiteral("QLabel { background: #b0b0b0; color: white; padding: 2px; }"));
        lineRow->addWidget(lineLabels[i]);
    }
    portColumn->addLayout(lineRow);
    layout->addLayout(portColumn, 1, 1);

    // The key picture and "T" / "P".
    auto* keyColumn = new QVBoxLayout;
    // The key column is kept so placeAudioControls can insert above the stretch added last in this
    // column.
    keyColumn_ = keyColumn;
    keyPicture = new MorseKeyPicture(this);
    keyColumn->addWidget(keyPicture);
    auto* tpRow = new QHBoxLayout;
    dashButton = new QPushButton(QStringLiteral("T"), this);
    dashButton->setObjectName(QStringLiteral("ButtonT"));
    dashButton->setToolTip(QStringLiteral("Dash (dual key)"));
    dotButton = new QPushButton(QStringLiteral("P"), this);
    dotButton->setObjectName(QStringLiteral("ButtonP"));
    dotButton->setToolTip(QStringLiteral("Dot (dual key)"));
    for (QPushButton* b : {dashButton, dotButton}) {
        // With NoFocus, clicking T or P never takes the keyboard focus from the widget that had
        // it.
        b->setFocusPolicy(Qt::NoFocus);
        tpRow->addWidget(b);
    }
    keyColumn->addLayout(tpRow);
    keyColumn->addStretch();
    layout->addLayout(keyColumn, 1, 2);

    // The monitor, its buttons, the echo and debug lines.
    auto* buttonRow = new QHBoxLayout;
    caseButton = toolButton("SpeedButtonCase", QStringLiteral("A<=>a"), QStringLiteral("Upper / lower case"), this);
    caseButton->setCheckable(true);
    clearButton = toolButton("SpeedButtonClearMonitor", QStringLiteral("Clear"), QStringLiteral("Clear the monitor"),
                             this);
    helpButton = toolButton("SpeedButtonMonitorHelp", QStringLiteral("?"), QStringLiteral("How to monitor"), this);
    kidsButton = toolButton("SpeedButtonKids", QStringLiteral("for kids"), QStringLiteral("Text control for kids"),
                            this);
    // The hint starts hidden. Added with stretch factor 1, it takes the row's spare width once
    // shown.
    kidsHint = new QLabel(
        QStringLiteral("Enter or paste characters in the upper-left text box and try keying them"), this);
    kidsHint->setObjectName(QStringLiteral("LabelKidsHint"));
    kidsHint->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{caseButton, clearButton, helpButton, kidsButton})
        buttonRow->addWidget(w);
    buttonRow->addWidget(kidsHint, 1);
    layout->addLayout(buttonRow, 2, 0, 1, 3);

    monitor = new QPlainTextEdit(this);
    monitor->setObjectName(QStringLiteral("MemoMonitor"));
    QFont big = monitor->font();
    // The monitor font is four points larger than the default; a 10 pt font becomes 14 pt.
    big.setPointSize(big.pointSize() + 4);
    monitor->setFont(big);
    layout->addWidget(monitor, 3, 0, 1, 3);
    echoLine = new QLineEdit(this);
    echoLine->setObjectName(QStringLiteral("EditEcho"));
    echoLine->setReadOnly(true);
    echoLine->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(echoLine, 4, 0, 1, 3);
    debugLine = new QLabel(this);
    debugLine->setObjectName(QStringLiteral("LabelMonitorDebug"));
    debugLine->hide();
    layout->addWidget(debugLine, 5, 0, 1, 3);
    // Only row 3 stretches, so the monitor takes any extra height and the other rows keep their
    // natural size.
    layout->setRowStretch(3, 1);
}

void MonitoringPanel::placeAudioControls(QWidget* controls) {
    // The column holds picture, T/P row and stretch, so count() is 3 and insertion at index 2
    // lands between the T/P row and the stretch. A second call would go below the first.
    keyColumn_->insertWidget(keyColumn_->count() - 1, controls);  // above the closing stretch
}

void MonitoringPanel::placeKidsDisplay(QWidget* side, QWidget* bottom) {
    // The side widget spans rows 0 to 5 in a new column 3. The bottom widget takes a new row 6
    // across all four columns.
    grid_->addWidget(side, 0, 3, 6, 1);
    grid_->addWidget(bottom, 6, 0, 1, 4);
}

void MonitoringPanel::setLineLabel(QLabel& label, bool on) {
    // Green means the line is on and red means off, replacing the initial grey. The lineOn
    // property keeps the level readable from the label itself.
    label.setStyleSheet(on ? QStringLiteral("QLabel { background: #20b020; color: white; padding: 2px; }")
                           : QStringLiteral("QLabel { background: #d02020; color: white; padding: 2px; }"));
    label.setProperty("lineOn", on);
}

}  // namespace velumi
