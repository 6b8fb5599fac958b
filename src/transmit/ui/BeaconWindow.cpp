/*
 * Builds the beacon window's widgets from top to bottom in one vertical layout: the two switches,
 * the period row, a group box gridding the parts of the text, and the TEST button. Each widget
 * gets a fixed object name and is stored in a public member that BeaconMode connects to and reads.
 * Nothing here reacts to input.
 */
#include "transmit/ui/BeaconWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/UpDown.h"
#include "transmit/BeaconText.h"

namespace velumi {

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and
// assigned in one expression.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

BeaconWindow::BeaconWindow(QWidget* mainWindow)
    : SecondaryWindow(mainWindow, "TFormBalise", QStringLiteral("Beacon"), {420, 360}) {
    auto* layout = new QVBoxLayout(this);

    beaconOn = named(new QCheckBox(QStringLiteral("Check to start the beacon"), this), "CheckBoxBeacon");
    keyOnlyBeacon = named(new QCheckBox(QStringLiteral("TX command only when sending the beacon"), this),
                          "CheckBoxBeaconKey");
    layout->addWidget(beaconOn);
    layout->addWidget(keyOnlyBeacon);

    auto* periodRow = new QHBoxLayout;
    periodBox = named(new QLineEdit(this), "EditBeaconPeriod");
    periodBox->setReadOnly(true);
    periodBox->setFixedWidth(40);
    periodBox->setAlignment(Qt::AlignRight);
    // Dereferenced without a check, so kDefaultBeaconPeriodMinutes must be one of the entries in
    // kBeaconPeriodsMinutes.
    const int defaultIndex = *beaconPeriodIndex(kDefaultBeaconPeriodMinutes);
    // The UpDown gets the range {0, size-1, 1} over table positions and drives periodBox. The box
    // text is set by hand below, because no change has fired yet.
    period = named(new UpDown(periodBox, {0, static_cast<int>(kBeaconPeriodsMinutes.size()) - 1, 1}, defaultIndex,
                              this),
                   "UpDownBeaconPeriod");
    periodBox->setText(QString::number(kBeaconPeriodsMinutes[static_cast<std::size_t>(defaultIndex)]));
    periodRow->addWidget(new QLabel(QStringLiteral("Beacon period: "), this));
    periodRow->addWidget(periodBox);
    periodRow->addWidget(period);
    periodRow->addWidget(new QLabel(QStringLiteral("Minutes"), this));
    periodRow->addStretch(1);
    layout->addLayout(periodRow);

    auto* text = new QGroupBox(this);
    auto* grid = new QGridLayout(text);
    grid->addWidget(new QLabel(QStringLiteral("Header"), text), 0, 0);
    header = named(new QLineEdit(text), "EditBeaconHeader");
    grid->addWidget(header, 0, 1, 1, 3);
    time = named(new QCheckBox(QStringLiteral("Check to play the current time (= QTR hh:mm)"), text),
                 "CheckBoxBeaconTime");
    grid->addWidget(time, 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Check boxes below to add preset messages"), text), 2, 0, 1, 4);
    // Six boxes in two rows of three: i / 3 picks grid row 3 or 4, and i % 3 the column. For
    // example, MSG5 (i = 4) lands at row 4, column 1.
    for (int i = 0; i < 6; ++i) {
        auto* box = new QCheckBox(QStringLiteral("= MSG%1").arg(i + 1), text);
        box->setObjectName(QStringLiteral("CheckBoxBeaconMsg%1").arg(i + 1));
        messages[static_cast<std::size_t>(i)] = box;
        grid->addWidget(box, 3 + i / 3, i % 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("Pathname of the text file to play"), text), 5, 0, 1, 4);
    filePath = named(new QLineEdit(text), "EditBeaconFile");
    browse = named(new QPushButton(QStringLiteral("Browse"), text), "ButtonBeaconBrowse");
    // The path spans three columns, and Browse takes the fourth.
    grid->addWidget(filePath, 6, 0, 1, 3);
    grid->addWidget(browse, 6, 3);
    fileError = named(new QLabel(text), "LabelBeaconFileError");
    fileError->setStyleSheet(QStringLiteral("color: #c00000;"));
    // The error label spans the full width below the path and starts empty.
    grid->addWidget(fileError, 7, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("End of Message"), text), 8, 0);
    endMessage = named(new QLineEdit(text), "EditBeaconEnd");
    grid->addWidget(endMessage, 8, 1, 1, 3);
    layout->addWidget(text);

    auto* bottom = new QHBoxLayout;
    test = named(new QPushButton(QStringLiteral("TEST"), this), "ButtonBeaconTest");
    bottom->addStretch(1);
    bottom->addWidget(test);
    layout->addLayout(bottom);
}

}  // namespace velumi
