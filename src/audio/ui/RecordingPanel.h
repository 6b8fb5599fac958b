#pragma once
// The WAV recording panel of the main window (`PanelTextRecord`): the size
// estimate, the sampling rate, the sample format, the converter option and
// Yes/No. Widgets only: RecordingService drives it.

#include <QFrame>

#include <array>

#include "audio/WavRecording.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace velumi {

class RecordingPanel final : public QFrame {
    Q_OBJECT
public:
    explicit RecordingPanel(QWidget* parent);

    // The object that drives this panel, for whoever holds only the window.
    QObject* owner = nullptr;

    // The rate and format the controls show, and setting them without signals.
    RecordingFormat format() const;
    void showFormat(const RecordingFormat& format);

    QLabel* size;                 // LabelValeurTailleFichier: "83 320  bytes"
    QLabel* diagnostic;           // Label13: "FE=1  CA=2  BI=16"
    QComboBox* rate;              // ComboBoxFrequence: "11025", "22050"
    // RadioButtonMono8, RadioButtonMono16, RadioButtonStereo8,
    // RadioButtonStereo16: the MONOSTER values 1..4 in that order.
    std::array<QRadioButton*, 4> formats{};
    QCheckBox* converter;         // CheckBoxMP3
    QPushButton* yes;             // BitBtnYesRecord
    QPushButton* no;              // BitBtnNoRecord

signals:
    void formatChanged();
};

}  // namespace velumi
