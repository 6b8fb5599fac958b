#pragma once
// The "Choice" group: one radio button per mode, exactly one selected. A
// click runs the mode's command; a right click asks for the mode's help.

#include <QGroupBox>

#include <array>

#include "modes/Modes.h"

class QRadioButton;

namespace velumi {

class ModeChooser final : public QGroupBox {
    Q_OBJECT
public:
    explicit ModeChooser(QWidget* parent = nullptr);

    QRadioButton* button(Mode mode) const;
    Mode selected() const;
    // Selects `mode` and runs its command, as a click would.
    void choose(Mode mode);

signals:
    // A mode's command: the button was clicked (by the user or by choose()).
    void modeChosen(velumi::Mode mode);
    void helpRequested(int topic);

private:
    std::array<QRadioButton*, kModeCount> buttons_{};
};

}  // namespace velumi
