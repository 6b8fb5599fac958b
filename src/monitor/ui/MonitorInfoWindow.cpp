/*
 * Builds the monitoring guidance window: six word-wrapped labels from the static line table,
 * stacked above a right-aligned row holding "More help" and "OK". "More help" calls whatever
 * callback the owner has put in moreHelp, and "OK" only hides the window, so its widgets stay
 * intact for the next time it is shown.
 */
#include "monitor/ui/MonitorInfoWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velumi {

const char* const MonitorInfoWindow::kLines[6] = {
    "1. Choose the keyer port (Joystick, Mouse or COM) in the Port menu.",
    "2. With the mouse: choose \"Single key\" or \"Dual key\", then put the cursor on the MORSE KEY picture "
    "and press the left/right buttons.",
    "3. With CTRL: keep the keyboard focus in the \"Enter text\" box.",
    "4. With a COM keyer: choose \"Single key\" or \"Dual key\"; press \"ptt\" to put DTR/RTS at +12 V if "
    "your keyer needs power.",
    "5. Adjust the speed: compare your own dot with the \"E\" played from the keyboard.",
    "6. \"?\" marks an element between a dot and a dash, \"!\" a dash that is too long.",
};

MonitorInfoWindow::MonitorInfoWindow(QWidget* mainWindow)
    : SecondaryWindow(mainWindow, "TFormMonitorInfo", QStringLiteral("Monitoring"), {420, 260}) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 6; ++i) {
        auto* line = new QLabel(QString::fromUtf8(kLines[i]), this);
        // Object names run LabelInfo1 to LabelInfo6, one-based while the table index is
        // zero-based.
        line->setObjectName(QStringLiteral("LabelInfo%1").arg(i + 1));
        line->setWordWrap(true);
        layout->addWidget(line);
    }
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    auto* more = new QPushButton(QStringLiteral("More help"), this);
    more->setObjectName(QStringLiteral("ButtonMoreHelp"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    buttons->addStretch(1);
    buttons->addWidget(more);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The callback is read at click time, so the owner may set it after construction; while it is
    // empty the click does nothing.
    connect(more, &QPushButton::clicked, this, [this] {
        if (moreHelp) moreHelp();
    });
    // Hiding rather than closing keeps the window and its labels for the next toggle.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

}  // namespace velumi
