/*
 * Tests CharacterPool: the default slot contents and the standard and local queries, then that
 * each PoolSelection takes its start and count from the layout, with the local range growing once
 * a local slot is filled.
 */
#include "morse/CharacterPool.h"

#include <gtest/gtest.h>

#include <string>

namespace velumi {
namespace {

TEST(CharacterPoolTest, StandardSlotsAndQueries) {
    CharacterPool pool;
    std::string standard;
    // The first 45 slots, read in order as characters.
    for (int i = 0; i < 45; ++i) standard += static_cast<char>(pool.at(i));
    EXPECT_EQ(standard, "abcdefghijklmnopqrstuvwxyz0123456789.,?/+'-=\"");
    // Slot 45 starts the local range and is empty until set; slot 150 lies past the last extra at
    // 149.
    EXPECT_EQ(pool.at(45), 0);
    EXPECT_EQ(pool.at(142), '!');
    EXPECT_EQ(pool.at(149), '@');
    EXPECT_EQ(pool.at(150), 0);

    EXPECT_TRUE(pool.isStandard('e'));
    EXPECT_TRUE(pool.isStandard('"'));
    EXPECT_FALSE(pool.isStandard('E'));  // upper-case forms are not standard
    EXPECT_FALSE(pool.isStandard('!'));  // an extra, not a standard character
    EXPECT_FALSE(pool.isLocal(0));

    pool.set(45, 0xE9);
    pool.set(46, '%');
    EXPECT_EQ(pool.localSlotOf('%'), 46);
    EXPECT_FALSE(pool.isLocal('a'));
    // Two slots set in the local range give a count of 2.
    EXPECT_EQ(pool.localCount(), 2);
}

TEST(CharacterPoolTest, SelectionsTakeTheirRangeFromTheLayout) {
    CharacterPool pool;
    EXPECT_EQ(pool.poolStart(), 0);
    EXPECT_EQ(pool.poolCount(), 45);
    // One local slot makes Local span 45..45 and All grow to 46.
    pool.set(45, 0xE9);
    const struct {
        PoolSelection selection;
        int start;
        int count;
    } cases[] = {
        {PoolSelection::Letters, 0, 26}, {PoolSelection::Figures, 26, 10},     {PoolSelection::Stops, 36, 9},
        {PoolSelection::Local, 45, 1},   {PoolSelection::LettersFigures, 0, 36}, {PoolSelection::All, 0, 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.selection));
        pool.select(c.selection);
        EXPECT_EQ(pool.poolStart(), c.start);
        EXPECT_EQ(pool.poolCount(), c.count);
    }
}

}  // namespace
}  // namespace velumi
