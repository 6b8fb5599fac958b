#pragma once
// The "PORT" panel: the serial port and its PTT and CW lines, the TX delay,
// the parallel port and its pin, and the two on-air lamps. Only widgets;
// TransmitMode gives them their meaning.

#include <QFrame>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace velumi {

class PortPanel final : public QFrame {
public:
    explicit PortPanel(QWidget* parent);

    // Radio buttons of the "COM" group after "NONE" (id 0): one per port
    // found, id 1.. in list order, showing the device name.
    void setSerialPorts(const std::vector<QString>& names, const std::vector<QString>& toolTips);
    int serialPortCount() const { return static_cast<int>(comButtons.size()) - 1; }

    // The PTT and CW lamps: lit while the line is keyed.
    void setLamp(QLabel& lamp, bool on);

    QToolButton* closeButton;
    QGroupBox* comGroup;
    QButtonGroup* comChoice;                 // id 0 "NONE", 1.. the ports
    std::vector<QRadioButton*> comButtons;
    QCheckBox* pttDtr;
    QCheckBox* pttRts;
    QCheckBox* cwDtr;
    QCheckBox* cwRts;
    QToolButton* keyerPowerButton;           // "on": keyer power, the twin of the monitoring panel's "ptt"
    QButtonGroup* txDelayChoice;             // id 0..4: 50..250 ms
    QGroupBox* lptGroup;
    QButtonGroup* lptChoice;                 // id 0 "NONE", 1..3 LPT1..LPT3
    std::array<QRadioButton*, 4> lptButtons{};
    std::array<QLabel*, 3> lptAddresses{};   // "[0378h]"
    QCheckBox* lptxUse;                      // the manual address "LPTx" in use
    QLineEdit* lptxAddress;                  // its four hex digits
    QButtonGroup* pinChoice;                 // id 0..3: pin 1, 14, 16, 17
    std::array<QCheckBox*, 4> negativeLogic{};
    QLabel* portAccess;                      // why the parallel ports cannot be used
    QLabel* pttLamp;
    QLabel* cwLamp;

private:
    QVBoxLayout* comLayout_;
};

}  // namespace velumi
