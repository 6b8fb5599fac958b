/*
 * Builds the noise window: a level slider and one radio button per kNoiseBands entry. A slider
 * move turns the position into a noise amplitude, and a band choice turns its code into a noise
 * hold period. Either one then rebuilds the synthesizer's noise table from the parameters and the
 * synthesizer's random generator. The constructor also writes both parameters once from the
 * controls.
 */
#include "audio/ui/NoiseWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "audio/ImpairmentControls.h"
#include "audio/Synthesizer.h"

namespace velumi {

NoiseWindow::NoiseWindow(Synthesizer& synth, QWidget* owner)
    : ToolWindow(owner, "TFormNoise", QStringLiteral("VELUMI QRN")), synth_(synth) {
    levelSlider = new QSlider(Qt::Horizontal, this);
    levelSlider->setObjectName(QStringLiteral("TrackBarNoise"));
    levelSlider->setRange(0, kImpairmentSliderMax);
    levelSlider->setValue(kDefaultNoiseSlider);
    levelSlider->setTickPosition(QSlider::TicksBelow);
    levelSlider->setTickInterval(2);
    levelSlider->setPageStep(2);
    // Position 0 is the loudest noise: "Min" sits on the left, at 20.
    levelSlider->setInvertedAppearance(true);
    levelSlider->setInvertedControls(true);
    levelSlider->setMinimumWidth(200);

    bandGroup = new QGroupBox(QStringLiteral("BW"), this);
    bandGroup->setObjectName(QStringLiteral("GroupBoxBW"));
    auto* bands = new QHBoxLayout(bandGroup);
    for (std::size_t i = 0; i < kNoiseBands.size(); ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kNoiseBands[i].caption.data(),
                                                          static_cast<qsizetype>(kNoiseBands[i].caption.size())),
                                        bandGroup);
        button->setObjectName(QStringLiteral("RadioButtonBW%1").arg(kNoiseBands[i].code));
        bands->addWidget(button);
        bandButtons[i] = button;
        // The connect is made inside the loop, so every button is already connected when the last
        // one is checked below.
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) applyBand();
        });
    }
    // The last band is the default. Because the connects are in place, checking it already runs
    // applyBand during construction.
    bandButtons.back()->setChecked(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Min"), this), 0, 0);
    grid->addWidget(levelSlider, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Max"), this), 0, 2);
    grid->addWidget(bandGroup, 1, 0, 1, 3);
    grid->addWidget(helpButton(), 2, 2, Qt::AlignRight);
    // applyLevel takes no argument and reads the slider itself.
    connect(levelSlider, &QSlider::valueChanged, this, &NoiseWindow::applyLevel);
    // The noise follows what the controls show from the first start on.
    synth_.params.noiseAmplitude = noiseAmplitudeForSlider(levelSlider->value());
    // Both parameters are taken from what the controls show when construction ends.
    synth_.params.noiseHoldPeriod = noiseHoldPeriodForBand(bandCode());
}

int NoiseWindow::sliderPosition() const { return levelSlider->value(); }

void NoiseWindow::setSliderPosition(int position) { levelSlider->setValue(position); }

int NoiseWindow::bandCode() const {
    for (std::size_t i = 0; i < bandButtons.size(); ++i)
        if (bandButtons[i]->isChecked()) return kNoiseBands[i].code;
    // With no button checked, the last band is reported, which matches the default.
    return kNoiseBands.back().code;
}

// As with a click, a change of the checked button reaches applyBand through toggled.
void NoiseWindow::setBandCode(int code) { bandButtons[static_cast<std::size_t>(noiseBandIndex(code))]->setChecked(true); }

void NoiseWindow::applyLevel() {
    synth_.params.noiseAmplitude = noiseAmplitudeForSlider(levelSlider->value());
    // The table is rebuilt on every slider step, after the new amplitude is stored in params.
    synth_.tables.buildNoise(synth_.params, synth_.rng);
}

void NoiseWindow::applyBand() {
    synth_.params.noiseHoldPeriod = noiseHoldPeriodForBand(bandCode());
    // Same rebuild as for the level, with the band's hold period stored first.
    synth_.tables.buildNoise(synth_.params, synth_.rng);
}

}  // namespace velumi
