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
    const DriftLimits start = driftLimitsAround({synth.drift.step, static_cast<int>(synth.drift.fmax),
                                                 static_cast<int>(synth.drift.fmin)},
                                                f0_);
    EditDrift = valueBox("EditDrift", this);
    UpDownDrift = new UpDown(EditDrift, {0, kMaxDriftStep, kDriftStepIncrement}, start.step, this);
    UpDownDrift->setObjectName(QStringLiteral("UpDownDrift"));
    EditFMax = valueBox("EditFMax", this);
    UpDownFMax = new UpDown(EditFMax, {f0_, kHighestPitchHz, kDriftLimitIncrement}, start.fmax, this);
    UpDownFMax->setObjectName(QStringLiteral("UpDownFMax"));
    EditFMin = valueBox("EditFMin", this);
    UpDownFMin = new UpDown(EditFMin, {kLowestPitchHz, f0_, kDriftLimitIncrement}, start.fmin, this);
    UpDownFMin->setObjectName(QStringLiteral("UpDownFMin"));
    LabelF0 = new QLabel(this);
    LabelF0->setObjectName(QStringLiteral("LabelF0"));
    LabelF0->setText(QStringLiteral("F0 = %1 Hz").arg(f0_));

    auto* grid = new QGridLayout(this);
    const auto row = [&](int r, const QString& caption, QLineEdit* box, UpDown* upDown, const QString& unit) {
        grid->addWidget(new QLabel(caption, this), r, 0, Qt::AlignRight);
        grid->addWidget(box, r, 1);
        grid->addWidget(upDown, r, 2);
        grid->addWidget(new QLabel(unit, this), r, 3);
    };
    row(0, QStringLiteral("dF ="), EditDrift, UpDownDrift, QStringLiteral("Hz/car"));
    row(1, QStringLiteral("Fmax = "), EditFMax, UpDownFMax, QStringLiteral("Hz"));
    grid->addWidget(LabelF0, 2, 0, 1, 4, Qt::AlignCenter);
    row(3, QStringLiteral("Fmin = "), EditFMin, UpDownFMin, QStringLiteral("Hz"));
    grid->addWidget(helpButton(), 4, 3, Qt::AlignRight);

    connect(UpDownDrift, &UpDown::changed, this, [this](int step) { synth_.drift.setStep(step); });
    connect(UpDownFMax, &UpDown::changed, this, [this](int hz) { synth_.drift.fmax = hz; });
    connect(UpDownFMin, &UpDown::changed, this, [this](int hz) { synth_.drift.fmin = hz; });
    synth_.drift.setStep(start.step);
    synth_.drift.fmax = start.fmax;
    synth_.drift.fmin = start.fmin;
}

DriftLimits DriftWindow::limits() const {
    return {UpDownDrift->position(), UpDownFMax->position(), UpDownFMin->position()};
}

void DriftWindow::setLimits(DriftLimits limits) {
    limits = driftLimitsAround(limits, f0_);
    UpDownDrift->setPosition(limits.step);
    UpDownFMax->setPosition(limits.fmax);
    UpDownFMin->setPosition(limits.fmin);
}

void DriftWindow::followPitch(int f0) {
    f0_ = std::clamp(f0, kLowestPitchHz, kHighestPitchHz);
    LabelF0->setText(QStringLiteral("F0 = %1 Hz").arg(f0_));
    applyRanges();
}

// Setting the ranges moves a position that falls outside, which reports
// the new limit to the synthesizer.
void DriftWindow::applyRanges() {
    UpDownFMax->setRange({f0_, kHighestPitchHz, kDriftLimitIncrement});
    UpDownFMin->setRange({kLowestPitchHz, f0_, kDriftLimitIncrement});
}

}  // namespace velumi
