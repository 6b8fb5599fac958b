#pragma once
// "VELUMI QRH": the drift step dF and the two limits between which the pitch
// wanders, Fmax above and Fmin below the base pitch F0. The limits follow
// the pitch slider: Fmax can never be set below F0 nor Fmin above it.

#include "audio/ImpairmentControls.h"
#include "audio/ui/ToolWindow.h"

class QLabel;
class QLineEdit;

namespace velumi {

class Synthesizer;
class UpDown;

class DriftWindow final : public ToolWindow {
    Q_OBJECT
public:
    explicit DriftWindow(Synthesizer& synth, QWidget* owner = nullptr);

    QLineEdit* stepEdit = nullptr;
    UpDown* stepUpDown = nullptr;  // dF, Hz per character
    QLineEdit* fmaxEdit = nullptr;
    UpDown* fmaxUpDown = nullptr;
    QLineEdit* fminEdit = nullptr;
    UpDown* fminUpDown = nullptr;
    QLabel* baseFrequencyLabel = nullptr;  // "F0 = 800 Hz"

    DriftLimits limits() const;
    // Through the up-downs, brought into range around the current F0.
    void setLimits(DriftLimits limits);
    // The pitch slider moved: F0 is shown, becomes the lowest Fmax and the
    // highest Fmin, and pulls a limit that was on the wrong side.
    void followPitch(int f0);
    int baseFrequency() const { return f0_; }

signals:
    // The window's help shows the explanatory picture.
    void pictureRequested();

protected:
    void helpClicked() override { emit pictureRequested(); }

private:
    void applyRanges();

    Synthesizer& synth_;
    int f0_;
};

}  // namespace velumi
