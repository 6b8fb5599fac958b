/*
 * Checks that each velumi::beep() call adds one to beepCount() only while beeping is enabled, that
 * it starts enabled, and that it can be switched back on.
 */
#include "common/ui/Beep.h"

#include <gtest/gtest.h>

namespace {

TEST(Beep, SoundsOnlyWhileVelumisSwitchIsOn) {
    ASSERT_TRUE(velumi::beepEnabled());  // on from the start
    const int before = velumi::beepCount();
    velumi::beep();
    EXPECT_EQ(velumi::beepCount(), before + 1);

    velumi::setBeepEnabled(false);
    velumi::beep();
    velumi::beep();
    EXPECT_EQ(velumi::beepCount(), before + 1);

    velumi::setBeepEnabled(true);
    velumi::beep();
    EXPECT_EQ(velumi::beepCount(), before + 2);
}

}  // namespace
