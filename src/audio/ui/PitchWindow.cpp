/*
 * Builds the pitch window: a slider whose position maps to a tone frequency through
 * pitchHzForSlider, a bold label showing that frequency, a harmonic-tone check box and a Test
 * button. Moving the slider updates the label, sets the synthesizer's pitch and emits pitchChanged
 * with the new frequency. Toggling the box rebuilds the synthesizer's tables. Test only forwards
 * its click as testRequested.
 */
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
    pitchSlider = new QSlider(Qt::Horizontal, this);
    pitchSlider->setObjectName(QStringLiteral("TrackBarNote"));
    pitchSlider->setRange(0, kPitchSliderMax);
    pitchSlider->setValue(kDefaultPitchSlider);
    pitchSlider->setTickPosition(QSlider::TicksBelow);
    pitchSlider->setTickInterval(10);
    // Page steps match the spacing of ten positions between ticks.
    pitchSlider->setPageStep(10);
    // Low notes on the left: position 140 (100 Hz) there.
    pitchSlider->setInvertedAppearance(true);
    pitchSlider->setInvertedControls(true);
    pitchSlider->setMinimumWidth(260);

    frequencyLabel = new QLabel(this);
    frequencyLabel->setObjectName(QStringLiteral("StaticTextNote"));
    frequencyLabel->setMinimumWidth(64);
    frequencyLabel->setAlignment(Qt::AlignCenter);
    QFont bold = frequencyLabel->font();
    bold.setBold(true);
    frequencyLabel->setFont(bold);

    harmonicToneBox = new QCheckBox(QStringLiteral("Harmonic Tone"), this);
    harmonicToneBox->setObjectName(QStringLiteral("CheckBoxTonExamen"));
    testButton = new QToolButton(this);
    testButton->setObjectName(QStringLiteral("SpeedButtonPlayV"));
    testButton->setText(QStringLiteral("Test"));
    testButton->setToolTip(QStringLiteral("Play a V with the current settings"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("%1 Hz").arg(kLowestPitchHz), this), 0, 0);
    grid->addWidget(pitchSlider, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("%1 Hz").arg(kHighestPitchHz), this), 0, 3);
    grid->addWidget(frequencyLabel, 1, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(harmonicToneBox, 2, 0, 1, 2);
    grid->addWidget(testButton, 2, 2, Qt::AlignRight);
    grid->addWidget(helpButton(), 2, 3, Qt::AlignRight);

    // These connects come after setValue above, so construction runs no applyPitch. The label is
    // filled by hand below instead.
    connect(pitchSlider, &QSlider::valueChanged, this, &PitchWindow::applyPitch);
    connect(harmonicToneBox, &QCheckBox::toggled, this, &PitchWindow::applyHarmonic);
    connect(testButton, &QToolButton::clicked, this, &PitchWindow::testRequested);
    frequencyLabel->setText(QStringLiteral("%1 Hz").arg(frequencyHz()));
}

int PitchWindow::sliderPosition() const { return pitchSlider->value(); }

void PitchWindow::setSliderPosition(int position) { pitchSlider->setValue(position); }

bool PitchWindow::harmonicTone() const { return harmonicToneBox->isChecked(); }

// setChecked fires toggled only when the state actually changes, so setting the same value again
// does not rebuild the tables.
void PitchWindow::setHarmonicTone(bool on) { harmonicToneBox->setChecked(on); }

// Every read of the pitch goes through this mapping of the current slider position, so the label,
// the synthesizer and the signal get the same value.
int PitchWindow::frequencyHz() const { return pitchHzForSlider(pitchSlider->value()); }

void PitchWindow::setFrenchCaption(bool french) {
    // Only the check box caption changes. The other texts of the window stay as they are.
    harmonicToneBox->setText(french ? QStringLiteral("Variante Examen") : QStringLiteral("Harmonic Tone"));
}

void PitchWindow::applyPitch() {
    const int f0 = frequencyHz();
    frequencyLabel->setText(QStringLiteral("%1 Hz").arg(f0));
    // The synthesizer receives the pitch before pitchChanged is emitted.
    synth_.setPitch(f0);
    emit pitchChanged(f0);
}

void PitchWindow::applyHarmonic() {
    synth_.params.harmonic = harmonicToneBox->isChecked();
    // The frequency is refreshed from the slider along with the flag before the tables are
    // rebuilt.
    synth_.params.frequency = frequencyHz();
    synth_.buildTables();
}

}  // namespace velumi
