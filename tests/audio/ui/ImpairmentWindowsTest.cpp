// The noise, fading, drift and pitch windows driven through their controls,
// checked on the synthesizer they set.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

#include "common/ui/UpDown.h"
#include "audio/Synthesizer.h"
#include "audio/ui/DriftPictureWindow.h"
#include "audio/ui/DriftWindow.h"
#include "audio/ui/FadingWindow.h"
#include "audio/ui/NoiseWindow.h"
#include "audio/ui/PitchWindow.h"
#include "support/WidgetActions.h"

namespace velumi {
namespace {

using testing::control;

// How many different values the first `frames` of the noise table hold in a
// row before changing: 1 for 10 kHz, 8 for 1.3 kHz.
int longestHold(const Synthesizer& synth, int frames) {
    // run counts equal neighbours ending at i; frames of 1 or less returns 1. The table must hold
    // at least `frames` entries.
    int longest = 1, run = 1;
    for (int i = 1; i < frames; ++i) {
        run = synth.tables.noise()[i] == synth.tables.noise()[i - 1] ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(NoiseWindow, SliderAndBandSetTheNoise) {
    Synthesizer synth;
    NoiseWindow window(synth);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("VELUMI QRN"));
    // Constructing the window already pushes its defaults into the synthesizer.
    EXPECT_EQ(synth.params.noiseAmplitude, 16384);  // the slider's 10 from the start
    EXPECT_EQ(synth.params.noiseHoldPeriod, 8);

    auto* slider = control<QSlider>(window, "TrackBarNoise");
    // The slider runs inverted: position 0 gives 32768, position 20 gives 0.
    slider->setValue(0);  // dragged to the "Max" end
    EXPECT_EQ(window.sliderPosition(), 0);
    EXPECT_EQ(synth.params.noiseAmplitude, 32768);
    slider->setValue(20);
    EXPECT_EQ(synth.params.noiseAmplitude, 0);  // no noise at all
    // Back to the start so the band checks run at the default level.
    slider->setValue(10);

    control<QRadioButton>(window, "RadioButtonBW1")->click();
    EXPECT_EQ(window.bandCode(), 1);
    EXPECT_EQ(synth.params.noiseHoldPeriod, 1);
    // Fewer than 4 equal neighbours in 2000 frames allows chance repeats with hold period 1.
    EXPECT_LT(longestHold(synth, 2000), 4);  // a fresh value (nearly) every frame
    control<QRadioButton>(window, "RadioButtonBW8")->click();
    EXPECT_EQ(synth.params.noiseHoldPeriod, 8);
    // Hold period 8 repeats each value, so some run reaches at least 8.
    EXPECT_GE(longestHold(synth, 2000), 8);

    // An unknown code falls back to the 8 band.
    window.setBandCode(3);  // not a band: the 1.3 kHz button
    EXPECT_EQ(window.bandCode(), 8);
    EXPECT_EQ(control<QGroupBox>(window, "GroupBoxBW")->title(), QStringLiteral("BW"));
}

TEST(FadingWindow, SliderSetsTheDepthAndSpeedRestartsThePhase) {
    Synthesizer synth;
    int wpm = 24;
    // The callback reads wpm when called, so changes to the local reach the window.
    FadingWindow window(synth, [&] { return wpm; });
    EXPECT_EQ(window.windowTitle(), QStringLiteral("VELUMI QSB"));
    EXPECT_EQ(synth.fading.depthDb, 10);
    EXPECT_EQ(synth.fading.speed, 6);

    control<QSlider>(window, "TrackBarQSB")->setValue(17);
    EXPECT_EQ(synth.fading.depthDb, 17);

    // Slow at 24 wpm: the phase is drawn within 2 × 10 × 24 / 12 = 40 characters.
    std::set<int> phases;
    // Alternating Fast and Slow makes every Slow click a change of speed; only phases after a Slow
    // click are kept.
    for (int i = 0; i < 40; ++i) {
        control<QRadioButton>(window, i % 2 ? "RadioButtonQSB10" : "RadioButtonQSB2")->click();
        if (i % 2) phases.insert(synth.fading.counter);
    }
    EXPECT_EQ(synth.fading.speed, 10);
    EXPECT_EQ(window.speedCode(), 10);
    // Twenty Slow clicks giving more than five phases shows a fresh draw each time, all below the
    // 40-character bound.
    EXPECT_GT(phases.size(), 5u);
    EXPECT_LT(*phases.rbegin(), 40);

    // An unknown code falls back to 6, Medium.
    window.setSpeedCode(5);  // not a speed: Medium
    EXPECT_EQ(window.speedCode(), 6);
    window.show();
    EXPECT_EQ(control<QGroupBox>(window, "GroupBoxQSBSpeed")->title(), QStringLiteral("Speed"));
    EXPECT_EQ(control<QRadioButton>(window, "RadioButtonQSB2")->text(), QStringLiteral("Fast"));
}

TEST(PitchWindow, SliderHarmonicBoxAndTest) {
    Synthesizer synth;
    PitchWindow window(synth);
    QSignalSpy pitch(&window, &PitchWindow::pitchChanged);
    QSignalSpy test(&window, &PitchWindow::testRequested);
    EXPECT_EQ(control<QLabel>(window, "StaticTextNote")->text(), QStringLiteral("800 Hz"));

    // Inverted again: position 0 is the top pitch, 1500 Hz, set as both frequency and drift base,
    // with one pitchChanged carrying it.
    control<QSlider>(window, "TrackBarNote")->setValue(0);
    EXPECT_EQ(control<QLabel>(window, "StaticTextNote")->text(), QStringLiteral("1500 Hz"));
    EXPECT_EQ(synth.params.frequency, 1500);
    EXPECT_EQ(synth.baseFrequency, 1500);
    ASSERT_EQ(pitch.count(), 1);
    EXPECT_EQ(pitch.at(0).at(0).toInt(), 1500);

    synth.params.frequency = 1520;  // drifted
    // Switching harmonic resets a drifted frequency to the slider's value.
    control<QCheckBox>(window, "CheckBoxTonExamen")->click();
    EXPECT_TRUE(synth.params.harmonic);
    EXPECT_EQ(synth.params.frequency, 1500);  // taken from the slider again
    EXPECT_EQ(control<QCheckBox>(window, "CheckBoxTonExamen")->text(), QStringLiteral("Harmonic Tone"));
    // Only the caption changes; the next click turns harmonic off.
    window.setFrenchCaption(true);
    EXPECT_EQ(control<QCheckBox>(window, "CheckBoxTonExamen")->text(), QStringLiteral("Variante Examen"));
    control<QCheckBox>(window, "CheckBoxTonExamen")->click();
    EXPECT_FALSE(synth.params.harmonic);

    control<QToolButton>(window, "SpeedButtonPlayV")->click();
    EXPECT_EQ(test.count(), 1);
    EXPECT_EQ(control<QToolButton>(window, "SpeedButtonPlayV")->text(), QStringLiteral("Test"));
}

TEST(DriftWindow, UpDownsSetTheDriftAndLimitsFollowThePitch) {
    Synthesizer synth;
    DriftWindow window(synth);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("VELUMI QRH"));
    EXPECT_EQ(control<QLabel>(window, "LabelF0")->text(), QStringLiteral("F0 = 800 Hz"));
    // Fields read as step, Fmax, Fmin, matching the checks on synth.drift below.
    EXPECT_EQ(window.limits(), (DriftLimits{10, 1300, 300}));

    synth.drift.increment = -10;  // drifting down
    auto* step = control<QLineEdit>(window, "EditDrift");
    step->setFocus();
    // The Up key on the focused edit steps by 5: 10 becomes 15.
    QTest::keyClick(step, Qt::Key_Up);
    EXPECT_EQ(step->text(), QStringLiteral("15"));
    EXPECT_EQ(synth.drift.step, 15);
    EXPECT_EQ(synth.drift.increment, -15);  // new size, same direction

    // The limit UpDowns move by 10: 1300 to 1290, 300 to 310.
    control<UpDown>(window, "UpDownFMax")->stepDown();
    EXPECT_EQ(synth.drift.fmax, 1290);
    control<UpDown>(window, "UpDownFMin")->stepUp();
    EXPECT_EQ(synth.drift.fmin, 310);

    // A pitch above Fmax raises Fmax to it, and caps the Fmin range at F0.
    window.followPitch(1400);
    EXPECT_EQ(control<QLabel>(window, "LabelF0")->text(), QStringLiteral("F0 = 1400 Hz"));
    EXPECT_EQ(control<QLineEdit>(window, "EditFMax")->text(), QStringLiteral("1400"));
    EXPECT_EQ(synth.drift.fmax, 1400);
    EXPECT_EQ(control<UpDown>(window, "UpDownFMin")->range().max, 1400);
    control<UpDown>(window, "UpDownFMax")->stepDown();  // F0 is the lowest Fmax
    EXPECT_EQ(synth.drift.fmax, 1400);

    // A pitch below Fmin pulls Fmin down; Fmax, already above, stays.
    window.followPitch(200);
    EXPECT_EQ(synth.drift.fmin, 200);
    EXPECT_EQ(synth.drift.fmax, 1400);  // already above
    window.setLimits({80, 100, 1500});
    // Out-of-range values are clamped: step 80 to 50, Fmax 100 up to 200, Fmin 1500 down to 200.
    EXPECT_EQ(window.limits(), (DriftLimits{50, 200, 200}));

    QSignalSpy picture(&window, &DriftWindow::pictureRequested);
    control<QToolButton>(window, "SpeedButtonHelp")->click();
    EXPECT_EQ(picture.count(), 1);
}

TEST(DriftPictureWindow, IsTheQrhHelp) {
    DriftPictureWindow picture;
    EXPECT_EQ(picture.windowTitle(), QStringLiteral("QRH ?"));
    EXPECT_EQ(picture.objectName(), QStringLiteral("TFormDriftBMP"));
    // grab renders the widget without showing it; a non-null image means it has a size to paint.
    const QImage image = picture.grab().toImage();
    EXPECT_FALSE(image.isNull());
}

}  // namespace
}  // namespace velumi
