#pragma once
// The beacon window (Tools > Beacon): what the beacon sends and when. Only
// widgets; BeaconMode gives them their meaning.

#include <array>

#include "common/ui/SecondaryWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velumi {

class UpDown;

class BeaconWindow final : public SecondaryWindow {
public:
    explicit BeaconWindow(QWidget* mainWindow);

    QCheckBox* beaconOn;        // "Check to start the beacon"
    QCheckBox* keyOnlyBeacon;   // "TX command only when sending the beacon"
    QLineEdit* periodBox;       // minutes, read-only
    UpDown* period;             // position 0..6 in kBeaconPeriodsMinutes
    QLineEdit* header;
    QCheckBox* time;            // "Check to play the current time (= QTR hh:mm)"
    std::array<QCheckBox*, 6> messages{};
    QLineEdit* filePath;
    QPushButton* browse;
    QLabel* fileError;
    QLineEdit* endMessage;
    QPushButton* test;          // "TEST": sends now
};

}  // namespace velumi
