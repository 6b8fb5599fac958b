/*
 * Builds the fading window: a depth slider whose value is written unchanged into the synthesizer's
 * fading depth, and one radio button per kFadingSpeeds entry to choose the speed code. Checking a
 * speed button runs applySpeed, which stores the code and restarts the fading phase at the current
 * words-per-minute. Both settings are also written once at the end of the constructor, and
 * showEvent resets the captions each time the window is shown.
 */
#include "audio/ui/FadingWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "audio/ImpairmentControls.h"
#include "audio/Synthesizer.h"

namespace velumi {
namespace {

// A string_view need not end in a null character, so its length is passed explicitly.
QString caption(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

FadingWindow::FadingWindow(Synthesizer& synth, std::function<int()> currentWpm, QWidget* owner)
    : ToolWindow(owner, "TFormQSB", QStringLiteral("VELUMI QSB")), synth_(synth), currentWpm_(std::move(currentWpm)) {
    depthSlider = new QSlider(Qt::Horizontal, this);
    depthSlider->setObjectName(QStringLiteral("TrackBarQSB"));
    depthSlider->setRange(0, kImpairmentSliderMax);
    depthSlider->setValue(kDefaultFadingSlider);
    depthSlider->setTickPosition(QSlider::TicksBelow);
    depthSlider->setTickInterval(2);
    // A page step equal to the tick interval moves the slider from one tick to the next.
    depthSlider->setPageStep(2);
    // The deepest fading on the left, under "-20 dB".
    depthSlider->setInvertedAppearance(true);
    depthSlider->setInvertedControls(true);
    depthSlider->setMinimumWidth(200);

    speedGroup = new QGroupBox(QStringLiteral("QSB speed"), this);
    speedGroup->setObjectName(QStringLiteral("GroupBoxQSBSpeed"));
    auto* speeds = new QHBoxLayout(speedGroup);
    for (std::size_t i = 0; i < kFadingSpeeds.size(); ++i) {
        auto* button = new QRadioButton(caption(kFadingSpeeds[i].caption), speedGroup);
        button->setObjectName(QStringLiteral("RadioButtonQSB%1").arg(kFadingSpeeds[i].code));
        speeds->addWidget(button);
        speedButtons[i] = button;
    }
    // Index 1 is the default speed. This check runs before the toggled connects below, so it
    // starts no applySpeed.
    speedButtons[1]->setChecked(true);
    for (QRadioButton* button : speedButtons)
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for the button turning off as well as for the one turning on. Only the
            // one turning on applies the speed, so each change runs applySpeed once.
            if (on) applySpeed();
        });

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("-20 dB"), this), 0, 0);
    grid->addWidget(depthSlider, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("O dB"), this), 0, 2);
    grid->addWidget(speedGroup, 1, 0, 1, 3);
    grid->addWidget(helpButton(), 2, 2, Qt::AlignRight);
    connect(depthSlider, &QSlider::valueChanged, this, [this](int depthDb) { synth_.fading.depthDb = depthDb; });
    // The depth follows what the slider shows from the first start on.
    synth_.fading.depthDb = depthSlider->value();
    // Set directly, without the phase randomising that applySpeed does.
    synth_.fading.speed = speedCode();
}

int FadingWindow::sliderPosition() const { return depthSlider->value(); }

void FadingWindow::setSliderPosition(int position) { depthSlider->setValue(position); }

int FadingWindow::speedCode() const {
    for (std::size_t i = 0; i < speedButtons.size(); ++i)
        if (speedButtons[i]->isChecked()) return kFadingSpeeds[i].code;
    // With no button checked, the default speed at index 1 is reported.
    return kFadingSpeeds[1].code;
}

void FadingWindow::setSpeedCode(int code) {
    // Checking a button unchecks the others in its group and, when the state changes, runs
    // applySpeed through toggled.
    speedButtons[static_cast<std::size_t>(fadingSpeedIndex(code))]->setChecked(true);
}

void FadingWindow::applySpeed() {
    synth_.fading.speed = speedCode();
    // Without a speed source, the fading period is measured against 12 words per minute.
    synth_.fading.randomisePhase(currentWpm_ ? currentWpm_() : 12, synth_.rng);
}

// The captions in the current language (English until the language tables
// exist).
void FadingWindow::showEvent(QShowEvent* event) {
    // Replaces the "QSB speed" title set in the constructor on each show, and rewrites each button
    // caption from kFadingSpeeds.
    speedGroup->setTitle(QStringLiteral("Speed"));
    for (std::size_t i = 0; i < speedButtons.size(); ++i) speedButtons[i]->setText(caption(kFadingSpeeds[i].caption));
    ToolWindow::showEvent(event);
}

}  // namespace velumi
