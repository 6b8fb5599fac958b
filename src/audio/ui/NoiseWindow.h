#pragma once
// "VELUMI QRN": the noise level slider and the noise band. Both take effect
// at once on the synthesizer, which rebuilds its noise table.

#include <array>

#include "audio/ui/ToolWindow.h"

class QGroupBox;
class QRadioButton;
class QSlider;

namespace velumi {

class Synthesizer;

class NoiseWindow final : public ToolWindow {
    Q_OBJECT
public:
    NoiseWindow(Synthesizer& synth, QWidget* owner = nullptr);

    QSlider* levelSlider = nullptr;  // 0 (most noise) .. 20 (none)
    QGroupBox* bandGroup = nullptr;   // "BW"
    // "10 kHz", "5 kHz", "2.5 kHz", "1.3 kHz": RadioButtonBW1, 2, 4, 8
    std::array<QRadioButton*, 4> bandButtons{};

    int sliderPosition() const;
    void setSliderPosition(int position);
    // NOISE_BW code of the chosen button: 1, 2, 4 or 8.
    int bandCode() const;
    void setBandCode(int code);

private:
    void applyLevel();
    void applyBand();

    Synthesizer& synth_;
};

}  // namespace velumi
