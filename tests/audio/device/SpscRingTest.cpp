/*
 * Checks a four-slot single-producer single-consumer ring: pop fails when empty, push fails when
 * full, and values come out in push order while the indices wrap.
 */
#include "common/SpscRing.h"

#include <gtest/gtest.h>

namespace velumi {
namespace {

TEST(SpscRing, KeepsOrderAcrossWrapAroundAndRefusesWhenFullOrEmpty) {
    SpscRing<int, 4> ring;
    int value = 0;
    EXPECT_FALSE(ring.pop(value));

    int next = 0, expected = 0;
    // Each round fills the ring to four, pops three and pushes one, leaving two for the next
    // round.
    for (int round = 0; round < 5; ++round) {  // the indices wrap several times
        while (ring.push(next)) ++next;
        EXPECT_EQ(ring.size(), 4u);
        EXPECT_FALSE(ring.push(-1));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(ring.pop(value));
            EXPECT_EQ(value, expected++);
        }
        EXPECT_TRUE(ring.push(next++));
    }
    while (ring.pop(value)) EXPECT_EQ(value, expected++);
    EXPECT_EQ(expected, next);
    EXPECT_TRUE(ring.empty());
}

}  // namespace
}  // namespace velumi
