#pragma once
// The pitch window: the tone frequency slider (1500 Hz at 0 down to 100 Hz
// at 140), the harmonic examination tone, and "Test", which plays a V with
// the current settings.

#include "audio/ui/ToolWindow.h"

class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;

namespace velumi {

class Synthesizer;

class PitchWindow final : public ToolWindow {
    Q_OBJECT
public:
    explicit PitchWindow(Synthesizer& synth, QWidget* owner = nullptr);

    QSlider* pitchSlider = nullptr;
    QLabel* frequencyLabel = nullptr;  // "800 Hz"
    QCheckBox* harmonicToneBox = nullptr;
    QToolButton* testButton = nullptr;  // "Test"

    int sliderPosition() const;
    void setSliderPosition(int position);
    bool harmonicTone() const;
    void setHarmonicTone(bool on);
    int frequencyHz() const;
    // "Variante Examen" in French, "Harmonic Tone" otherwise.
    void setFrenchCaption(bool french);

signals:
    // The base pitch F0 changed (the drift window follows it).
    void pitchChanged(int f0);
    // "Test": the main window types a V when nothing is queued.
    void testRequested();

private:
    void applyPitch();
    void applyHarmonic();

    Synthesizer& synth_;
};

}  // namespace velumi
