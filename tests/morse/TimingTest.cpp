/*
 * Checks the Morse timing arithmetic: half-to-even rounding, element lengths in frames, the real
 * speed that spacing lowers, and the apply* recalculations that keep real speed at or above 1 wpm.
 * Each test sets a few TimingSettings fields and leaves the rest at the defaults of 12 wpm and
 * spacing 1. It then compares the free functions' results with hand-computed numbers.
 */
#include <gtest/gtest.h>

#include "common/Rounding.h"
#include "morse/Timing.h"

namespace velumi {
namespace {

// Exact halves go to the even neighbour: 5/2 = 2.5 gives 2 and 7/2 = 3.5 gives 4. Other fractions
// round normally, so 11/4 = 2.75 gives 3. Negatives mirror positives. 25000/16 is the 16 wpm unit
// used below.
TEST(Rounding, TiesGoToEven) {
    struct Case {
        long long num, den, expected;
    } cases[] = {{5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {-7, 2, -4}, {10, 4, 2}, {11, 4, 3}, {9, 4, 2}, {25000, 16, 1562}};
    for (const Case& k : cases) EXPECT_EQ(roundHalfEven(k.num, k.den), k.expected) << k.num << "/" << k.den;
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
}

// The cases agree with dash = 75000 / wpm, dot = 75000 / (wpm × weight) and unit = 25000 / wpm
// frames, each rounded half to even. So the unit ignores weight: at 12 wpm and weight 5 the dot is
// 75000 / 60 = 1250 while the unit stays 2083.
TEST(Timing, ElementLengthsInFrames) {
    struct Case {
        int wpm, weight, dash, dot, unit;
    } cases[] = {
        {12, 3, 6250, 2083, 2083},
        {12, 5, 6250, 1250, 2083},
        {12, 4, 6250, 1562, 2083},  // 1562.5 exactly: the tie goes to even
        {70, 3, 1071, 357, 357},
        {5, 3, 15000, 5000, 5000},
        {25, 3, 3000, 1000, 1000},
        {16, 3, 4688, 1562, 1562},  // 4687.5 -> 4688, 1562.5 -> 1562
    };
    for (const Case& k : cases) {
        TimingSettings t;
        t.wpm = k.wpm;
        t.weight = k.weight;
        const ElementLengths e = elementLengths(t);
        EXPECT_EQ(e.dash, k.dash) << k.wpm << " wpm weight " << k.weight;
        EXPECT_EQ(e.dot, k.dot) << k.wpm << " wpm weight " << k.weight;
        EXPECT_EQ(e.unit, k.unit) << k.wpm << " wpm weight " << k.weight;
    }
}

TEST(Timing, KeyerElementGapFollowsItsDefinition) {
    // 30000 / sd / (sd k + 3) with sd = S / 2.5, k = item / 5, checked against
    // the exact rational form the timing uses.
    for (int wpm : {5, 12, 25, 40, 70}) {
        for (int item = 0; item <= 5; ++item) {
            TimingSettings t;
            t.wpm = wpm;
            t.calibrationItem = item;
            const long double sd = wpm / 2.5L;
            // For 12 wpm and item 5, sd = 4.8 and 30000 / 4.8 / 7.8 ≈ 801.3, so the gap is 801
            // frames.
            const long double expected = 30000.0L / sd / (sd * (item / 5.0L) + 3.0L);
            EXPECT_EQ(elementLengths(t).keyerGap, roundHalfEven(static_cast<double>(expected))) << wpm << " " << item;
        }
    }
    TimingSettings t;
    t.calibrationItem = 0;
    // With item 0 the formula reduces to 10000 / sd = 25000 / wpm, which is the unit itself.
    EXPECT_EQ(elementLengths(t).keyerGap, elementLengths(t).unit);
}

// The divisor agrees with D = 15 × charSpacing + 27 + 7 × wordSpacing + fineWordSpacing + 15 ×
// leadingSpaces, and real speed is wpm × 49 / D. The defaults give D = 49 and 12.0. Spacing 2
// gives D = 64 and 12 × 49 / 64 ≈ 9.19.
TEST(Timing, RealSpeedAndSpacing) {
    TimingSettings t;
    EXPECT_EQ(spacingDivisor(t), 49);
    EXPECT_DOUBLE_EQ(realSpeed(t), 12.0);
    EXPECT_EQ(realSpeedText(t), "Real speed (wpm) = 12.0");
    EXPECT_EQ(speedHint(t), "");
    EXPECT_EQ(espacement(t.charSpacing), 2);
    EXPECT_EQ(wordGapUnits(t), 6);

    t.charSpacing = 2;
    EXPECT_EQ(spacingDivisor(t), 64);
    EXPECT_EQ(espacement(t.charSpacing), 5);  // 6 units after each character in all
    EXPECT_EQ(realSpeedText(t), "Real speed (wpm) = 9.2");
    EXPECT_EQ(speedHint(t), "Real speed (wpm) = 9.2");
}

// Real speed wpm × 49 / D stays at least 1 only while D <= 49 × wpm. A true return means the asked
// value broke that bound, and it was either refused or another field was lowered. A value outside
// the control's range is refused with false.
TEST(Timing, RecalculationKeepsRealSpeedAtLeastOne) {
    TimingSettings v;
    v.wpm = 5;  // D = 15V + 34 must stay <= 245: V <= 14
    EXPECT_FALSE(applyCharSpacing(v, 14));
    EXPECT_EQ(v.charSpacing, 14);
    EXPECT_TRUE(applyCharSpacing(v, 15));
    EXPECT_EQ(v.charSpacing, 14);
    EXPECT_FALSE(applyCharSpacing(v, 31));  // outside the control's range: refused
    EXPECT_EQ(v.charSpacing, 14);

    TimingSettings w;
    w.wpm = 5;
    w.charSpacing = 5;  // D = 102 + 7W + F: 7W + F <= 143
    w.fineWordSpacing = 4;
    EXPECT_FALSE(applyWordSpacing(w, 20));
    EXPECT_EQ(w.wordSpacing, 20);
    EXPECT_EQ(w.fineWordSpacing, 0);  // a new W resets F
    EXPECT_FALSE(applyFineWordSpacing(w, 3));
    // F = 4 would make D = 75 + 27 + 140 + 4 = 246. Instead W drops to 19 and F to 0, giving D =
    // 235.
    EXPECT_TRUE(applyFineWordSpacing(w, 4));
    EXPECT_EQ(w.wordSpacing, 19);
    EXPECT_EQ(w.fineWordSpacing, 0);

    TimingSettings s;
    s.wpm = 6;
    s.charSpacing = 14;
    s.wordSpacing = 2;  // D = 251: fine at 6 wpm, too slow at 5
    // At 5 wpm the bound becomes 245, so charSpacing drops from 14 to 13 and D becomes 236.
    EXPECT_TRUE(applySpeed(s, 5));
    EXPECT_EQ(s.wpm, 5);
    EXPECT_EQ(s.charSpacing, 13);

    TimingSettings l;
    l.wpm = 5;
    l.charSpacing = 3;  // D = 45 + 34 + 15L
    EXPECT_FALSE(applyLeadingSpaces(l, 10));
    EXPECT_EQ(l.charSpacing, 3);
    l.charSpacing = 5;
    // With V = 5, ten leading spaces would give D = 259, so V drops to 4 and D to 244. With V = 3,
    // D = 229 needed no change.
    EXPECT_TRUE(applyLeadingSpaces(l, 10));
    EXPECT_EQ(l.charSpacing, 4);
}

TEST(Timing, SpeedStepsAndMilliseconds) {
    // Steps stop at 50 going up and at 5 going down. Frames run at 22050 per second, so 6250
    // frames are 283.4 ms, rounded to 283.
    EXPECT_EQ(speedUpStep(49), 50);
    EXPECT_EQ(speedUpStep(50), 50);
    EXPECT_EQ(speedDownStep(6), 5);
    EXPECT_EQ(speedDownStep(5), 5);
    EXPECT_EQ(framesToMs(6250), 283);  // 283.4
    EXPECT_EQ(framesToMs(2083), 94);   // 94.47
    EXPECT_EQ(framesToMs(22050), 1000);
}

}  // namespace
}  // namespace velumi
