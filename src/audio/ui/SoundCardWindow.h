#pragma once
// The sound-card panel ("CHOOSE THE SOUND CARD"): let the system choose, or
// pick the recording input and the playback output from the devices
// present. The window only collects the choice; the main window applies it
// (leaving monitoring, reopening the output, keeping it in the settings).

#include <QMetaType>
#include <QStringList>

#include "audio/SoundDeviceChoice.h"
#include "common/ui/SecondaryWindow.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace velumi {

class SoundCardWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    explicit SoundCardWindow(QWidget* mainWindow);

    // Fills both lists (device-index order) and shows the current choice:
    // with a device chosen, each list shows its entry when it is present.
    void showChoice(const QStringList& inputs, const QStringList& outputs, const SoundDeviceSelection& current);

    // OK and "x": with "I choose my Sound card" and a list left empty, a
    // beep and the panel stays. Otherwise it hides, and chosen() follows
    // when the choice differs from the current one.
    void accept();

    QRadioButton& systemChoosesButton() { return *systemChooses_; }
    QRadioButton& userChoosesButton() { return *userChooses_; }
    QComboBox& inputList() { return *inputs_; }
    QComboBox& outputList() { return *outputs_; }

signals:
    void chosen(const velumi::SoundDeviceSelection& selection);
    void helpRequested();

private:
    QRadioButton* systemChooses_;
    QRadioButton* userChooses_;
    QComboBox* inputs_;
    QComboBox* outputs_;
    SoundDeviceSelection current_;
    int currentInputRow_ = -1;
    int currentOutputRow_ = -1;
};

}  // namespace velumi

Q_DECLARE_METATYPE(velumi::SoundDeviceSelection)
