#include <gtest/gtest.h>

#include "training/file/HeardHighlight.h"

namespace velumi {
namespace {

// Two buffers written ahead of the listener: each end shows only from the
// time its buffer is heard, never at the write, and a Stop forgets what was
// written but not started.
TEST(HeardHighlight, AnEndShowsWhenItsBufferIsHeardAndNotBefore) {
    HeardHighlight h;
    h.written(1);
    h.written(3);
    EXPECT_FALSE(h.due(1'000'000'000).has_value()) << "written is not heard";

    ASSERT_TRUE(h.started(100));
    ASSERT_TRUE(h.started(250));
    EXPECT_FALSE(h.due(99).has_value());
    EXPECT_EQ(h.nextHeardNs(), 100);
    EXPECT_EQ(h.due(100), 1u);
    EXPECT_EQ(h.nextHeardNs(), 250);
    EXPECT_FALSE(h.due(249).has_value());
    EXPECT_EQ(h.due(250), 3u);
    EXPECT_TRUE(h.idle());

    // Late: several ends due at once give the last one.
    h.written(5);
    h.written(6);
    ASSERT_TRUE(h.started(300));
    ASSERT_TRUE(h.started(310));
    EXPECT_EQ(h.due(400), 6u);

    // A start that is not ours (nothing written) is refused; a Stop forgets.
    EXPECT_FALSE(h.started(500));
    h.written(7);
    h.clear();
    EXPECT_FALSE(h.started(600));
    EXPECT_TRUE(h.idle());
}

}  // namespace
}  // namespace velumi
