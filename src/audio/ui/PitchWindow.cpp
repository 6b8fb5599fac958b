#include "audio/ui/PitchWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include "audio/ImpairmentControls.h"
#include "audio/Synthesizer.h"

namespace velumi {

PitchWindow::PitchWindow(Synthesizer& synth, QWidget* owner)
    : ToolWindow(owner, "TFormNote", QStringLiteral("VELUMI QRI")), synth_(synth) {
    TrackBarNote = new QSlider(Qt::Horizontal, this);
    TrackBarNote->setObjectName(QStringLiteral("TrackBarNote"));
    TrackBarNote->setRange(0, kPitchSliderMax);
    TrackBarNote->setValue(kDefaultPitchSlider);
    TrackBarNote->setTickPosition(QSlider::TicksBelow);
    TrackBarNote->setTickInterval(10);
    TrackBarNote->setPageStep(10);
    // Low notes on the left: position 140 (100 Hz) there.
    TrackBarNote->setInvertedAppearance(true);
    TrackBarNote->setInvertedControls(true);
    TrackBarNote->setMinimumWidth(260);

    StaticTextNote = new QLabel(this);
    StaticTextNote->setObjectName(QStringLiteral("StaticTextNote"));
    StaticTextNote->setMinimumWidth(64);
    StaticTextNote->setAlignment(Qt::AlignCenter);
    QFont bold = StaticTextNote->font();
    bold.setBold(true);
    StaticTextNote->setFont(bold);

    CheckBoxTonExamen = new QCheckBox(QStringLiteral("Harmonic Tone"), this);
    CheckBoxTonExamen->setObjectName(QStringLiteral("CheckBoxTonExamen"));
    SpeedButtonPlayV = new QToolButton(this);
    SpeedButtonPlayV->setObjectName(QStringLiteral("SpeedButtonPlayV"));
    SpeedButtonPlayV->setText(QStringLiteral("Test"));
    SpeedButtonPlayV->setToolTip(QStringLiteral("Play a V with the current settings"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("%1 Hz").arg(kLowestPitchHz), this), 0, 0);
    grid->addWidget(TrackBarNote, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("%1 Hz").arg(kHighestPitchHz), this), 0, 3);
    grid->addWidget(StaticTextNote, 1, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(CheckBoxTonExamen, 2, 0, 1, 2);
    grid->addWidget(SpeedButtonPlayV, 2, 2, Qt::AlignRight);
    grid->addWidget(helpButton(), 2, 3, Qt::AlignRight);

    connect(TrackBarNote, &QSlider::valueChanged, this, &PitchWindow::applyPitch);
    connect(CheckBoxTonExamen, &QCheckBox::toggled, this, &PitchWindow::applyHarmonic);
    connect(SpeedButtonPlayV, &QToolButton::clicked, this, &PitchWindow::testRequested);
    StaticTextNote->setText(QStringLiteral("%1 Hz").arg(frequencyHz()));
}

int PitchWindow::sliderPosition() const { return TrackBarNote->value(); }

void PitchWindow::setSliderPosition(int position) { TrackBarNote->setValue(position); }

bool PitchWindow::harmonicTone() const { return CheckBoxTonExamen->isChecked(); }

void PitchWindow::setHarmonicTone(bool on) { CheckBoxTonExamen->setChecked(on); }

int PitchWindow::frequencyHz() const { return pitchHzForSlider(TrackBarNote->value()); }

void PitchWindow::setFrenchCaption(bool french) {
    CheckBoxTonExamen->setText(french ? QStringLiteral("Variante Examen") : QStringLiteral("Harmonic Tone"));
}

void PitchWindow::applyPitch() {
    const int f0 = frequencyHz();
    StaticTextNote->setText(QStringLiteral("%1 Hz").arg(f0));
    synth_.setPitch(f0);
    emit pitchChanged(f0);
}

void PitchWindow::applyHarmonic() {
    synth_.params.harmonic = CheckBoxTonExamen->isChecked();
    synth_.params.frequency = frequencyHz();
    synth_.buildTables();
}

}  // namespace velumi
