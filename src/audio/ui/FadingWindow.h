#pragma once
// "VELUMI QSB": the fading depth slider and the fading speed. A new speed
// restarts the fading at a random point of its period.

#include <array>
#include <functional>

#include "audio/ui/ToolWindow.h"

class QGroupBox;
class QRadioButton;
class QSlider;

namespace velumi {

class Synthesizer;

class FadingWindow final : public ToolWindow {
    Q_OBJECT
public:
    // `currentWpm` gives the speed the fading period is measured against.
    FadingWindow(Synthesizer& synth, std::function<int()> currentWpm, QWidget* owner = nullptr);

    QSlider* depthSlider = nullptr;       // depth in dB, 0..20
    QGroupBox* speedGroup = nullptr;  // "QSB speed"
    // "Fast", "Medium", "Slow": RadioButtonQSB2, 6, 10
    std::array<QRadioButton*, 3> speedButtons{};

    int sliderPosition() const;
    void setSliderPosition(int position);
    // QSB_SPEED code of the chosen button: 2, 6 or 10.
    int speedCode() const;
    void setSpeedCode(int code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applySpeed();

    Synthesizer& synth_;
    std::function<int()> currentWpm_;
};

}  // namespace velumi
