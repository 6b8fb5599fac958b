/*
 * Builds the drift window: three up-downs for dF, Fmax and Fmin, each bound to an edit box, and a
 * label for F0. The changed signal of each up-down writes its value straight into the
 * synthesizer's drift settings, so the synthesizer follows what is shown. F0 starts as a rounded
 * copy of the synthesizer's base pitch and is later changed only by followPitch, which rebuilds
 * the Fmax and Fmin ranges around it.
 */
#include "audio/ui/DriftWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

#include "common/ui/UpDown.h"
#include "audio/Synthesizer.h"

namespace velumi {
namespace {

// Makes a 48-pixel-wide edit box with an object name, so it can be found by name, owned by parent.
QLineEdit* valueBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(48);
    return box;
}

}  // namespace

DriftWindow::DriftWindow(Synthesizer& synth, QWidget* owner)
    : ToolWindow(owner, "TFormDrift", QStringLiteral("VELUMI QRH")),
      synth_(synth),
      f0_(static_cast<int>(std::lround(static_cast<double>(synth.baseFrequency)))) {
    // The synthesizer's current drift values, passed through driftLimitsAround with F0, give the
    // first positions of all three up-downs.
    const DriftLimits start = driftLimitsAround({synth.drift.step, static_cast<int>(synth.drift.fmax),
                                                 static_cast<int>(synth.drift.fmin)},
                                                f0_);
    stepEdit = valueBox("EditDrift", this);
    stepUpDown = new UpDown(stepEdit, {0, kMaxDriftStep, kDriftStepIncrement}, start.step, this);
    stepUpDown->setObjectName(QStringLiteral("UpDownDrift"));
    fmaxEdit = valueBox("EditFMax", this);
    fmaxUpDown = new UpDown(fmaxEdit, {f0_, kHighestPitchHz, kDriftLimitIncrement}, start.fmax, this);
    fmaxUpDown->setObjectName(QStringLiteral("UpDownFMax"));
    fminEdit = valueBox("EditFMin", this);
    fminUpDown = new UpDown(fminEdit, {kLowestPitchHz, f0_, kDriftLimitIncrement}, start.fmin, this);
    fminUpDown->setObjectName(QStringLiteral("UpDownFMin"));
    baseFrequencyLabel = new QLabel(this);
    baseFrequencyLabel->setObjectName(QStringLiteral("LabelF0"));
    baseFrequencyLabel->setText(QStringLiteral("F0 = %1 Hz").arg(f0_));

    auto* grid = new QGridLayout(this);
    // Each row puts caption, edit box, up-down and unit in columns 0 to 3. The F0 label spans all
    // four columns in row 2, between the Fmax and Fmin rows.
    const auto row = [&](int r, const QString& caption, QLineEdit* box, UpDown* upDown, const QString& unit) {
        grid->addWidget(new QLabel(caption, this), r, 0, Qt::AlignRight);
        grid->addWidget(box, r, 1);
        grid->addWidget(upDown, r, 2);
        grid->addWidget(new QLabel(unit, this), r, 3);
    };
    row(0, QStringLiteral("dF ="), stepEdit, stepUpDown, QStringLiteral("Hz/car"));
    row(1, QStringLiteral("Fmax = "), fmaxEdit, fmaxUpDown, QStringLiteral("Hz"));
    grid->addWidget(baseFrequencyLabel, 2, 0, 1, 4, Qt::AlignCenter);
    row(3, QStringLiteral("Fmin = "), fminEdit, fminUpDown, QStringLiteral("Hz"));
    grid->addWidget(helpButton(), 4, 3, Qt::AlignRight);

    connect(stepUpDown, &UpDown::changed, this, [this](int step) { synth_.drift.setStep(step); });
    connect(fmaxUpDown, &UpDown::changed, this, [this](int hz) { synth_.drift.fmax = hz; });
    connect(fminUpDown, &UpDown::changed, this, [this](int hz) { synth_.drift.fmin = hz; });
    // The connects above are made after the up-downs received their first positions, so those
    // positions never reached the synthesizer through changed. These three writes hand them over
    // directly.
    synth_.drift.setStep(start.step);
    synth_.drift.fmax = start.fmax;
    synth_.drift.fmin = start.fmin;
}

// Reads the up-downs, not the synthesizer, so it returns what the window shows.
DriftLimits DriftWindow::limits() const {
    return {stepUpDown->position(), fmaxUpDown->position(), fminUpDown->position()};
}

void DriftWindow::setLimits(DriftLimits limits) {
    // Outside values are first brought around the current F0, and only then are the positions set,
    // one per up-down.
    limits = driftLimitsAround(limits, f0_);
    stepUpDown->setPosition(limits.step);
    fmaxUpDown->setPosition(limits.fmax);
    fminUpDown->setPosition(limits.fmin);
}

void DriftWindow::followPitch(int f0) {
    // F0 is clamped to the pitch range and stored before applyRanges runs, because both ranges are
    // built from f0_.
    f0_ = std::clamp(f0, kLowestPitchHz, kHighestPitchHz);
    baseFrequencyLabel->setText(QStringLiteral("F0 = %1 Hz").arg(f0_));
    applyRanges();
}

// Setting the ranges moves a position that falls outside, which reports
// the new limit to the synthesizer.
void DriftWindow::applyRanges() {
    fmaxUpDown->setRange({f0_, kHighestPitchHz, kDriftLimitIncrement});
    fminUpDown->setRange({kLowestPitchHz, f0_, kDriftLimitIncrement});
}

}  // namespace velumi
