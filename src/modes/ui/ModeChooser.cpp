/*
 * Builds the "Choice" group from modeTable(): one radio button per mode, set in a grid of four
 * rows per column, and kept by mode for lookup. A left click emits modeChosen and a right click
 * emits helpRequested with the mode's help topic.
 */
#include "modes/ui/ModeChooser.h"

#include <QGridLayout>
#include <QRadioButton>

namespace velumi {

ModeChooser::ModeChooser(QWidget* parent) : QGroupBox(QStringLiteral("Choice"), parent) {
    setObjectName(QStringLiteral("GroupBoxChoice"));
    auto* layout = new QGridLayout(this);
    layout->setVerticalSpacing(2);
    constexpr int kRows = 4;  // two columns keep the group short
    for (const ModeInfo& info : modeTable()) {
        // Modes are numbered from 1, so the slot is the mode minus one; for example, index 5 lands
        // in row 1, column 1.
        const int index = static_cast<int>(info.mode) - 1;
        auto* button = new QRadioButton(QString::fromUtf8(info.caption), this);
        button->setObjectName(QLatin1String(info.radioName));
        button->setToolTip(QString::fromUtf8(info.hint));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        const Mode mode = info.mode;
        const int topic = info.helpTopic;
        connect(button, &QRadioButton::clicked, this, [this, mode] { emit modeChosen(mode); });
        connect(button, &QRadioButton::customContextMenuRequested, this, [this, topic] { emit helpRequested(topic); });
        layout->addWidget(button, index % kRows, index / kRows);
        buttons_[static_cast<std::size_t>(index)] = button;
    }
    // setChecked emits no clicked, so the starting selection runs no mode's command.
    buttons_[0]->setChecked(true);
}

QRadioButton* ModeChooser::button(Mode mode) const { return buttons_[static_cast<std::size_t>(mode) - 1]; }

Mode ModeChooser::selected() const {
    for (const ModeInfo& info : modeTable())
        if (button(info.mode)->isChecked()) return info.mode;
    // Fallback for when no button is checked.
    return Mode::Alphabet;
}

// click() toggles the button and emits clicked, so modeChosen fires just as it does for a user's
// click.
void ModeChooser::choose(Mode mode) { button(mode)->click(); }

}  // namespace velumi
