// Coordinate arrays: allocation, setting points, lookups by cell and by id.
#include <gtest/gtest.h>

#include "engine/coordrry.h"

TEST(GCoordArray, AllocatesFreeEntriesOnceAndZeroWithoutMemory)
{
    GCoordArray a;
    EXPECT_EQ(a.alloc(0), 1);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.isAllocated(), 0);
    EXPECT_EQ(a.alloc(-1), 0);
    ASSERT_EQ(a.alloc(3), 1);
    EXPECT_EQ(a.count(), 3);
    for (short i = 0; i < 3; ++i)
        EXPECT_EQ(a.getId(i), -1);
    EXPECT_EQ(a.alloc(5), 0);  // entries exist: unchanged
    EXPECT_EQ(a.count(), 3);
    a.release();
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.alloc(5), 1);
}

TEST(GCoordArray, SetReplacesTheIdOfAnExistingPointAndFailsWhenFull)
{
    GCoordArray a;
    ASSERT_EQ(a.alloc(2), 1);
    EXPECT_EQ(a.set(1, 1, 5), 1);
    EXPECT_EQ(a.set(1, 1, 7), 1);  // same cell: no new entry
    EXPECT_EQ(a.idAt(1, 1), 7);
    EXPECT_EQ(a.getId(1), -1);
    EXPECT_EQ(a.set(2, 3, 8), 1);
    EXPECT_EQ(a.set(3, 3, 9), 0);
    EXPECT_EQ(a.idAt(3, 3), -1);
    EXPECT_EQ(a.set(2, 3, 4), 1);  // a full table still takes a known cell
    EXPECT_EQ(a.idAt(2, 3), 4);
    EXPECT_EQ(a.contains(4, 2, 3), 1);
    EXPECT_EQ(a.contains(8, 2, 3), 0);
}

TEST(GCoordArray, FindsTheNthPointOfAnIdAndLeavesTheLastMatchAfterAMiss)
{
    GCoordArray a;
    ASSERT_EQ(a.alloc(5), 1);
    a.set(1, 1, 4);
    a.set(5, 5, 6);
    a.set(2, 2, 4);
    short x = -9, y = -9;
    EXPECT_EQ(a.find(4, &x, &y), 1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(a.findNth(4, 1, &x, &y), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    x = y = -9;
    EXPECT_EQ(a.findNth(6, 1, &x, &y), 0);  // id 6 once: outputs at that entry
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    x = y = -9;
    EXPECT_EQ(a.findNth(7, 0, &x, &y), 0);
    EXPECT_EQ(a.find(7, &x, &y), 0);
    EXPECT_EQ(x, -9);
    EXPECT_EQ(y, -9);
}

TEST(GCoordArray, FieldsOutsideTheTableReadMinusOne)
{
    GCoordArray a;
    EXPECT_EQ(a.getX(0), -1);
    ASSERT_EQ(a.alloc(2), 1);
    a.set(3, 4, 5);
    EXPECT_EQ(a.getX(0), 3);
    EXPECT_EQ(a.getY(0), 4);
    EXPECT_EQ(a.getId(0), 5);
    for (short i : {-1, 2, 100}) {
        EXPECT_EQ(a.getX(i), -1);
        EXPECT_EQ(a.getY(i), -1);
        EXPECT_EQ(a.getId(i), -1);
    }
}

TEST(GCoordArray, SwapExchangesTheEntries)
{
    GCoordArray a, b;
    ASSERT_EQ(a.alloc(1), 1);
    a.set(1, 2, 3);
    b.swapEntries(a);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(b.count(), 1);
    EXPECT_EQ(b.idAt(1, 2), 3);
}

// Lookups by cell see every change made since the last lookup, and a cell held by several
// entries answers with the first of them in table order.
TEST(GCoordArray, LookupsByCellFollowEveryChange)
{
    GCoordArray a, b;
    ASSERT_EQ(a.alloc(4), 1);
    a.fill(6, 2, 2);  // four entries on one cell
    EXPECT_EQ(a.idAt(2, 2), 6);
    a.set(2, 2, 9);  // the first of them takes the id
    EXPECT_EQ(a.idAt(2, 2), 9);
    EXPECT_EQ(a.contains(9, 2, 2), 1);
    EXPECT_EQ(a.contains(6, 2, 2), 1);  // the other three still hold 6
    EXPECT_EQ(a.contains(6, 2, 3), 0);
    EXPECT_EQ(a.idAt(-1, -1), -1);
    ASSERT_EQ(b.alloc(1), 1);
    b.set(-1, -1, 4);
    EXPECT_EQ(b.idAt(-1, -1), 4);  // negative cells are cells like any other
    a.swapEntries(b);
    EXPECT_EQ(a.idAt(2, 2), -1);
    EXPECT_EQ(a.idAt(-1, -1), 4);
    EXPECT_EQ(b.idAt(2, 2), 9);
    b.release();
    EXPECT_EQ(b.idAt(2, 2), -1);
    EXPECT_EQ(b.contains(9, 2, 2), 0);
}
