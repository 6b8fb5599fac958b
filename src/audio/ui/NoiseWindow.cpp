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
    TrackBarNoise = new QSlider(Qt::Horizontal, this);
    TrackBarNoise->setObjectName(QStringLiteral("TrackBarNoise"));
    TrackBarNoise->setRange(0, kImpairmentSliderMax);
    TrackBarNoise->setValue(kDefaultNoiseSlider);
    TrackBarNoise->setTickPosition(QSlider::TicksBelow);
    TrackBarNoise->setTickInterval(2);
    TrackBarNoise->setPageStep(2);
    // Position 0 is the loudest noise: "Min" sits on the left, at 20.
    TrackBarNoise->setInvertedAppearance(true);
    TrackBarNoise->setInvertedControls(true);
    TrackBarNoise->setMinimumWidth(200);

    GroupBoxBW = new QGroupBox(QStringLiteral("BW"), this);
    GroupBoxBW->setObjectName(QStringLiteral("GroupBoxBW"));
    auto* bands = new QHBoxLayout(GroupBoxBW);
    for (std::size_t i = 0; i < kNoiseBands.size(); ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kNoiseBands[i].caption.data(),
                                                          static_cast<qsizetype>(kNoiseBands[i].caption.size())),
                                        GroupBoxBW);
        button->setObjectName(QStringLiteral("RadioButtonBW%1").arg(kNoiseBands[i].code));
        bands->addWidget(button);
        bandButtons[i] = button;
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) applyBand();
        });
    }
    bandButtons.back()->setChecked(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Min"), this), 0, 0);
    grid->addWidget(TrackBarNoise, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Max"), this), 0, 2);
    grid->addWidget(GroupBoxBW, 1, 0, 1, 3);
    grid->addWidget(helpButton(), 2, 2, Qt::AlignRight);
    connect(TrackBarNoise, &QSlider::valueChanged, this, &NoiseWindow::applyLevel);
    // The noise follows what the controls show from the first start on.
    synth_.params.noiseAmplitude = noiseAmplitudeForSlider(TrackBarNoise->value());
    synth_.params.noiseHoldPeriod = noiseHoldPeriodForBand(bandCode());
}

int NoiseWindow::sliderPosition() const { return TrackBarNoise->value(); }

void NoiseWindow::setSliderPosition(int position) { TrackBarNoise->setValue(position); }

int NoiseWindow::bandCode() const {
    for (std::size_t i = 0; i < bandButtons.size(); ++i)
        if (bandButtons[i]->isChecked()) return kNoiseBands[i].code;
    return kNoiseBands.back().code;
}

void NoiseWindow::setBandCode(int code) { bandButtons[static_cast<std::size_t>(noiseBandIndex(code))]->setChecked(true); }

void NoiseWindow::applyLevel() {
    synth_.params.noiseAmplitude = noiseAmplitudeForSlider(TrackBarNoise->value());
    synth_.tables.buildNoise(synth_.params, synth_.rng);
}

void NoiseWindow::applyBand() {
    synth_.params.noiseHoldPeriod = noiseHoldPeriodForBand(bandCode());
    synth_.tables.buildNoise(synth_.params, synth_.rng);
}

}  // namespace velumi
