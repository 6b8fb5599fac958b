/*
 * Builds the PORT panel. A title row with a close button comes first, then a grid holding the COM
 * group, the PTT and CW line checkboxes, the TX delay and LPT radio groups, the manual LPTx
 * address, the LPT pin choice with negative-logic boxes, and the two lamps. A word-wrapped access
 * label sits below. Each radio choice lives in a QButtonGroup whose ids are the index of the
 * choice, and the defaults are checked while building. setSerialPorts() can rebuild the COM
 * buttons at any time, and setLamp() switches a lamp between its lit and unlit styles.
 */
#include "transmit/ui/PortPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velumi {

namespace {

// A sunken panel label serving as a lamp; its colours come only from setLamp().
QLabel* makeLamp(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* lamp = new QLabel(caption, parent);
    lamp->setObjectName(QLatin1String(name));
    lamp->setToolTip(hint);
    lamp->setAlignment(Qt::AlignCenter);
    lamp->setMinimumSize(64, 22);
    lamp->setFrameShape(QFrame::Panel);
    lamp->setFrameShadow(QFrame::Sunken);
    return lamp;
}

}  // namespace

PortPanel::PortPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelPort"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("PORT"), this);
    title->setObjectName(QStringLiteral("LabelPort"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("ButtonClosePort"));
    closeButton->setText(QStringLiteral("x"));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    titleRow->addWidget(closeButton);
    layout->addLayout(titleRow);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    comGroup = new QGroupBox(QStringLiteral("COM"), this);
    comGroup->setObjectName(QStringLiteral("RadioGroupCOM"));
    comLayout_ = new QVBoxLayout(comGroup);
    // The stretch stays the last item of comLayout_, and setSerialPorts() inserts the buttons
    // before it.
    comLayout_->addStretch(1);  // the ports stay together at the top
    comChoice = new QButtonGroup(this);
    // Called with empty lists, after comChoice exists, so the group starts with only NONE,
    // checked.
    setSerialPorts({}, {});
    // Spans rows 0 and 1 in column 0, beside the PTT and CW groups.
    grid->addWidget(comGroup, 0, 0, 2, 1);

    auto* ptt = new QGroupBox(QStringLiteral("TX PTT/COM"), this);
    ptt->setObjectName(QStringLiteral("GroupBoxPTT"));
    auto* pttLayout = new QHBoxLayout(ptt);
    pttDtr = new QCheckBox(QStringLiteral("DTR"), ptt);
    pttDtr->setObjectName(QStringLiteral("CheckBoxPTTDTR"));
    pttRts = new QCheckBox(QStringLiteral("RTS"), ptt);
    pttRts->setObjectName(QStringLiteral("CheckBoxPTTRTS"));
    pttLayout->addWidget(pttDtr);
    pttLayout->addWidget(pttRts);
    grid->addWidget(ptt, 0, 1);

    auto* cw = new QGroupBox(QStringLiteral("TX CW/COM"), this);
    cw->setObjectName(QStringLiteral("GroupBoxCW"));
    auto* cwLayout = new QHBoxLayout(cw);
    cwDtr = new QCheckBox(QStringLiteral("DTR"), cw);
    cwDtr->setObjectName(QStringLiteral("CheckBoxCWDTR"));
    cwRts = new QCheckBox(QStringLiteral("RTS"), cw);
    cwRts->setObjectName(QStringLiteral("CheckBoxCWRTS"));
    cwLayout->addWidget(cwDtr);
    cwLayout->addWidget(cwRts);
    keyerPowerButton = new QToolButton(cw);
    keyerPowerButton->setObjectName(QStringLiteral("SpeedButtonOn"));
    keyerPowerButton->setText(QStringLiteral("on"));
    keyerPowerButton->setToolTip(QStringLiteral("Keyer power on DTR/RTS (monitoring)"));
    keyerPowerButton->setCheckable(true);
    // Checkable but disabled at build time; nothing in this file enables it.
    keyerPowerButton->setEnabled(false);
    cwLayout->addWidget(keyerPowerButton);
    grid->addWidget(cw, 1, 1);

    auto* delay = new QGroupBox(QStringLiteral("TX Delay"), this);
    delay->setObjectName(QStringLiteral("RadioGroupTXDelay"));
    // Two columns of delays and two columns of groups: the panel fits the
    // work area it lies over.
    auto* delayLayout = new QGridLayout(delay);
    txDelayChoice = new QButtonGroup(this);
    const char* delays[] = {"  50 ms", "100 ms", "150 ms", "200 ms", "250 ms"};
    // Buttons fill column 0, rows 0..2, then column 1: i % 3 gives the row and i / 3 the column.
    // For example, 200 ms (i = 3) sits at row 0, column 1. Ids 0..4 follow the listed delays.
    for (int i = 0; i < 5; ++i) {
        auto* button = new QRadioButton(QLatin1String(delays[i]), delay);
        button->setObjectName(QStringLiteral("RadioTXDelay%1").arg(i));
        txDelayChoice->addButton(button, i);
        delayLayout->addWidget(button, i % 3, i / 3);
    }
    // The default is id 1 (100 ms), the same as TransmitSettings' default txDelayMs.
    txDelayChoice->button(1)->setChecked(true);
    grid->addWidget(delay, 2, 0);

    auto* lpt = new QGroupBox(QStringLiteral("LPT"), this);
    lpt->setObjectName(QStringLiteral("RadioGroupLPT"));
    auto* lptLayout = new QGridLayout(lpt);
    lptChoice = new QButtonGroup(this);
    const char* lptNames[] = {"NONE", "LPT1", "LPT2", "LPT3"};
    for (int i = 0; i < 4; ++i) {
        lptButtons[static_cast<std::size_t>(i)] = new QRadioButton(QLatin1String(lptNames[i]), lpt);
        lptButtons[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("RadioLPT%1").arg(i));
        lptChoice->addButton(lptButtons[static_cast<std::size_t>(i)], i);
        lptLayout->addWidget(lptButtons[static_cast<std::size_t>(i)], i, 0);
        // NONE has no address label, so each label sits at index i - 1; LPT1 uses lptAddresses[0].
        // Each label starts as "[0000h]".
        if (i > 0) {
            auto* address = new QLabel(QStringLiteral("[0000h]"), lpt);
            address->setObjectName(QStringLiteral("LabelLPT%1Address").arg(i));
            lptAddresses[static_cast<std::size_t>(i - 1)] = address;
            lptLayout->addWidget(address, i, 1);
        }
    }
    // NONE is the default parallel port.
    lptButtons[0]->setChecked(true);
    lptGroup = lpt;
    grid->addWidget(lpt, 3, 0);

    // The manual address, outside the "LPT" group: that group is disabled
    // while the manual address is in use.
    auto* manual = new QWidget(this);
    manual->setObjectName(QStringLiteral("PanelLPTx"));
    auto* manualLayout = new QHBoxLayout(manual);
    manualLayout->setContentsMargins(0, 0, 0, 0);
    lptxUse = new QCheckBox(QStringLiteral("LPTx"), manual);
    lptxUse->setObjectName(QStringLiteral("CheckBoxLPTx"));
    lptxAddress = new QLineEdit(manual);
    lptxAddress->setObjectName(QStringLiteral("EditLPTx"));
    // At most four characters; the placeholder shows the four-digit form.
    lptxAddress->setMaxLength(4);
    lptxAddress->setToolTip(QStringLiteral("Enter a 4-digit hex value"));
    lptxAddress->setPlaceholderText(QStringLiteral("0378"));
    // The width of five W glyphs plus 8 pixels.
    lptxAddress->setFixedWidth(lptxAddress->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 8);
    auto* suffix = new QLabel(QStringLiteral("h (address)"), manual);
    suffix->setObjectName(QStringLiteral("LabelLPTx"));
    manualLayout->addWidget(lptxUse);
    manualLayout->addWidget(lptxAddress);
    manualLayout->addWidget(suffix);
    manualLayout->addStretch(1);
    grid->addWidget(manual, 4, 0, 1, 2);

    auto* pins = new QGroupBox(QStringLiteral("TX CW/LPT"), this);
    pins->setObjectName(QStringLiteral("RadioGroupPinLPT"));
    auto* pinLayout = new QGridLayout(pins);
    pinChoice = new QButtonGroup(this);
    const char* pinNames[] = {"Pin 1", "Pin 14", "Pin 16", "Pin 17"};
    const char* pinIds[] = {"1", "14", "16", "17"};
    // Each row pairs a pin radio (id i) with its box at negativeLogic[i]; ids 0..3 stand for pins
    // 1, 14, 16 and 17.
    for (int i = 0; i < 4; ++i) {
        auto* pin = new QRadioButton(QLatin1String(pinNames[i]), pins);
        pin->setObjectName(QStringLiteral("RadioPin%1").arg(QLatin1String(pinIds[i])));
        pinChoice->addButton(pin, i);
        auto* negative = new QCheckBox(QStringLiteral("Neg. logic"), pins);
        negative->setObjectName(QStringLiteral("CheckBoxNegLogicPin%1").arg(QLatin1String(pinIds[i])));
        negativeLogic[static_cast<std::size_t>(i)] = negative;
        pinLayout->addWidget(pin, i, 0);
        pinLayout->addWidget(negative, i, 1);
    }
    // Pin 1 is the default.
    pinChoice->button(0)->setChecked(true);
    grid->addWidget(pins, 3, 1);

    auto* lamps = new QWidget(this);
    auto* lampLayout = new QVBoxLayout(lamps);
    pttLamp = makeLamp("ShapePTT", QStringLiteral("On air"), QStringLiteral("PTT ON when lit"), lamps);
    cwLamp = makeLamp("ShapeCW", QStringLiteral("CW"), QStringLiteral("CW keyed when lit"), lamps);
    lampLayout->addWidget(pttLamp);
    lampLayout->addWidget(cwLamp);
    lampLayout->addStretch(1);
    // The lamps share column 1 with the line groups, at row 2 beside TX Delay.
    grid->addWidget(lamps, 2, 1);
    // Both lamps start unlit, with the unlit style applied.
    setLamp(*pttLamp, false);
    setLamp(*cwLamp, false);

    // Empty at start; it wraps once a text is set.
    portAccess = new QLabel(this);
    portAccess->setObjectName(QStringLiteral("LabelPortAccess"));
    portAccess->setWordWrap(true);
    layout->addWidget(portAccess);
    layout->addStretch(1);
}

void PortPanel::setSerialPorts(const std::vector<QString>& names, const std::vector<QString>& toolTips) {
    // Each old button is taken out of the group before it is deleted, so the ids start again from
    // 0.
    for (QRadioButton* button : comButtons) {
        comChoice->removeButton(button);
        delete button;
    }
    comButtons.clear();
    auto add = [this](const QString& caption, const QString& tip) {
        auto* button = new QRadioButton(caption, comGroup);
        // The id is the count before push_back, so NONE gets 0 and names[i] gets i + 1. The same
        // number goes into the object name.
        const int id = static_cast<int>(comButtons.size());
        button->setObjectName(QStringLiteral("RadioCOM%1").arg(id));
        button->setToolTip(tip);
        comChoice->addButton(button, id);
        // count() - 1 is the stretch's index, so each button goes just above it, in call order.
        comLayout_->insertWidget(comLayout_->count() - 1, button);
        comButtons.push_back(button);
    };
    add(QStringLiteral("NONE"), QString());
    // A name without a matching tooltip gets an empty one; any extra tooltips are ignored.
    for (std::size_t i = 0; i < names.size(); ++i) add(names[i], i < toolTips.size() ? toolTips[i] : QString());
    // NONE is checked after every rebuild, so an earlier port choice is not kept.
    comButtons[0]->setChecked(true);
}

void PortPanel::setLamp(QLabel& lamp, bool on) {
    // The "lit" property records the state on the label, and the style sheet gives the colour:
    // bright red with bold white text when on, dark red when off.
    lamp.setProperty("lit", on);
    lamp.setStyleSheet(on ? QStringLiteral("background: #e02020; color: white; font-weight: bold;")
                          : QStringLiteral("background: #602020; color: #c0a0a0;"));
}

}  // namespace velumi
