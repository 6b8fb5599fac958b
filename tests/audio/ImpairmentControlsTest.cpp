#include "audio/ImpairmentControls.h"

#include <gtest/gtest.h>

namespace velumi {
namespace {

TEST(ImpairmentControls, SettingsLinesGiveTheButtonsAndSliders) {
    EXPECT_EQ(noiseBandIndex(1), 0);
    EXPECT_EQ(noiseBandIndex(4), 2);
    EXPECT_EQ(noiseBandIndex(3), 3);  // NOISE_BW=3: the 1.3 kHz button
    EXPECT_EQ(fadingSpeedIndex(10), 2);
    EXPECT_EQ(fadingSpeedIndex(5), 1);  // QSB_SPEED=5: Medium

    EXPECT_EQ(impairmentSliderFromSetting("0"), 0);
    EXPECT_EQ(impairmentSliderFromSetting("20"), 20);
    EXPECT_EQ(impairmentSliderFromSetting("21"), std::nullopt);
    EXPECT_EQ(impairmentSliderFromSetting("-1"), std::nullopt);
    EXPECT_EQ(impairmentSliderFromSetting("x"), std::nullopt);

    EXPECT_EQ(pitchHzForSlider(0), 1500);
    EXPECT_EQ(pitchHzForSlider(70), 800);
    EXPECT_EQ(pitchHzForSlider(140), 100);
}

TEST(ImpairmentControls, DriftLimitsStayEitherSideOfThePitch) {
    struct Case {
        const char* value;
        int f0;
        DriftLimits expected;
    };
    const DriftLimits defaults{};
    const Case cases[] = {
        {"10,1300,300", 800, {10, 1300, 300}},
        {"25,1000,600", 800, {25, 1000, 600}},
        {"10,1300,300", 1400, {10, 1400, 300}},  // Fmax pulled up to a high pitch
        {"10,1300,300", 200, {10, 1300, 200}},   // Fmin pulled down to a low pitch
        {"10,700,900", 800, {10, 800, 800}},     // both on the wrong side
        {"80,2000,20", 800, {50, 1500, 100}},    // outside the up-downs
        {"-5,1300,300", 800, {0, 1300, 300}},
        {"x,1200,", 800, {defaults.step, 1200, defaults.fmin}},  // parts that do not parse stay
        {"", 800, defaults},
        {"10,1300,300", 5000, {10, 1500, 300}},  // a pitch beyond the slider counts as 1500
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(c.f0));
        EXPECT_EQ(driftLimitsFromSetting(c.value, defaults, c.f0), c.expected);
    }
}

}  // namespace
}  // namespace velumi
