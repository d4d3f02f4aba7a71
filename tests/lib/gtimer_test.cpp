// Timer table: periods counted from the end of the last run, once per tick, sleeping and
// destroyed targets, a full table, re-entry through nested loops.
#include "lib/gtimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "event_fixture.h"

namespace {

class Ticker : public TheObj {
public:
    std::vector<int32_t> runs;  // clock at the start of each run
    std::function<void()> work;
    short tick()
    {
        runs.push_back(pc::clock());
        if (work)
            work();
        return 1;
    }
    short other() { return 1; }
};

const TheObjMethod kTick = objMethod(&Ticker::tick);
const TheObjMethod kOther = objMethod(&Ticker::other);

class GTimerTest : public EventTest {
protected:
    void TearDown() override
    {
        for (int i = 0; i < GTimer::kRows; ++i)
            if (GTimer::clients[i])
                GTimer::remove(GTimer::clients[i], GTimer::methods[i]);
        EXPECT_EQ(GTimer::installed, 0);
        EventTest::TearDown();
    }
    // One handler service at clock `tick`.
    void serveAt(int32_t tick)
    {
        clockTo(tick);
        GTimer::handler();
    }
};

TEST_F(GTimerTest, PeriodCountsFromTheEndOfTheLastRun)
{
    clockTo(1000);
    Ticker t;
    // Each run takes 5 ticks; the next wait starts when it ends.
    t.work = [this] { hl().advance(50); };
    ASSERT_EQ(GTimer::add(&t, kTick, 20), 1);
    serveAt(1019);
    EXPECT_TRUE(t.runs.empty());
    serveAt(1020);
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_EQ(t.runs[0], 1020);
    serveAt(1044);
    EXPECT_EQ(t.runs.size(), 1u);
    serveAt(1045);
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_EQ(t.runs[1], 1045);
}

// Departs from reading the clock again for a row that did not run: the time another row's
// method took in the pass still counts toward its wait. Read again, a row checked after a
// method that takes a tick at every other pass would count at half speed (first run at 1010).
TEST_F(GTimerTest, ARowCheckedAfterASlowMethodStillCountsItsTime)
{
    clockTo(1000);
    Ticker slow, later;
    slow.work = [this] { hl().advance(10); };  // a tick
    ASSERT_EQ(GTimer::add(&slow, kTick, 0), 1);
    ASSERT_EQ(GTimer::add(&later, kTick, 5), 1);
    serveAt(1001);  // slow runs until 1002; later has 5 - 1 = 4 ticks left
    EXPECT_EQ(GTimer::counts[1], 4);
    EXPECT_EQ(GTimer::clocks[1], 1001);
    for (int32_t t = 1002; t <= 1020; ++t)
        serveAt(t);
    // slow runs at every other pass (the pass at the tick its run ended finds no time gone).
    EXPECT_EQ(slow.runs.size(), 10u);
    // later's fifth tick is the pass at 1005, where it runs after slow (at 1006); 5 ticks
    // after that run ended is the pass at 1011 (run at 1012), then the one at 1017.
    ASSERT_EQ(later.runs.size(), 3u);
    EXPECT_EQ(later.runs[0], 1006);
    EXPECT_EQ(later.runs[1], 1012);
    EXPECT_EQ(later.runs[2], 1018);
}

// The tick an event loop may sleep until: the earliest row's due tick, never the tick served
// already; rows of sleeping targets do not count, and an empty table has none.
TEST_F(GTimerTest, NextDueIsTheEarliestRowsTick)
{
    clockTo(1000);
    EXPECT_EQ(GTimer::nextDue(), -1);
    Ticker a, b, c;
    GTimer::add(&a, kTick, 20);  // due at 1020
    clockTo(1005);
    GTimer::add(&b, kTick, 10);  // due at 1015
    EXPECT_EQ(GTimer::nextDue(), 1015);
    serveAt(1012);  // counts down to 3 and 8 from 1012
    EXPECT_EQ(GTimer::nextDue(), 1015);
    serveAt(1015);  // b runs: next at 1025; a stays at 1020
    ASSERT_EQ(b.runs.size(), 1u);
    EXPECT_EQ(GTimer::nextDue(), 1020);
    b.sleep(1);
    a.sleep(1);
    EXPECT_EQ(GTimer::nextDue(), -1);
    a.sleep(0);
    EXPECT_EQ(GTimer::nextDue(), 1020);
    // A row of period 0 runs at every tick: due at the next one, not at the one served.
    GTimer::add(&c, kTick, 0);
    EXPECT_EQ(GTimer::nextDue(), 1016);
}

TEST_F(GTimerTest, ServedAtMostOncePerTick)
{
    clockTo(500);
    Ticker t;
    GTimer::add(&t, kTick, 0);  // period 0: every tick
    serveAt(501);
    EXPECT_EQ(t.runs.size(), 1u);
    GTimer::handler();  // still tick 501
    EXPECT_EQ(t.runs.size(), 1u);
    serveAt(502);
    EXPECT_EQ(t.runs.size(), 2u);
}

TEST_F(GTimerTest, ClockJumpsRunEveryRowAtOnce)
{
    clockTo(100);
    Ticker back, ahead, idle;
    GTimer::add(&back, kTick, 1000);
    GTimer::add(&ahead, kTick, 1000);
    GTimer::add(&idle, kTick, 1000);
    GTimer::clocks[0] = 200;          // the clock went back
    GTimer::clocks[1] = 100 - 40000;  // more than 32767 ticks passed
    serveAt(101);
    EXPECT_EQ(back.runs.size(), 1u);
    EXPECT_EQ(ahead.runs.size(), 1u);
    EXPECT_TRUE(idle.runs.empty());
}

TEST_F(GTimerTest, FullTableRefusesAndUnknownRowsChangeNothing)
{
    clockTo(10);
    std::vector<Ticker> many(GTimer::kRows + 1);
    for (int i = 0; i < GTimer::kRows; ++i)
        ASSERT_EQ(GTimer::add(&many[size_t(i)], kTick, 5), 1);
    // The 129th timer is refused with 0, not taken with a 1 that says it will run.
    EXPECT_EQ(GTimer::add(&many.back(), kTick, 5), 0);
    EXPECT_EQ(GTimer::clientNum, GTimer::kRows);
    serveAt(20);
    EXPECT_TRUE(many.back().runs.empty());
    EXPECT_EQ(many[0].runs.size(), 1u);

    GTimer::remove(&many[0], kOther);
    EXPECT_EQ(GTimer::clientNum, GTimer::kRows);
    EXPECT_EQ(GTimer::setPeriod(&many[0], kOther, 7), 0);
    EXPECT_EQ(GTimer::setPeriod(&many[0], kTick, 7), 1);
    const GTIMER_CLIENT row = GTimer::row(0);
    EXPECT_EQ(row.client, &many[0]);
    EXPECT_EQ(row.method, kTick);
    EXPECT_EQ(row.count_bk, 7);
    EXPECT_EQ(row.count, 7);
    EXPECT_EQ(GTimer::row(GTimer::kRows).client, nullptr);
}

TEST_F(GTimerTest, SleepingTargetIsSkippedAndRunsOnceAfterWaking)
{
    clockTo(1000);
    Ticker t;
    GTimer::add(&t, kTick, 100);
    t.sleep(1);
    for (int tick = 1001; tick <= 1500; tick += 7)
        serveAt(tick);
    EXPECT_TRUE(t.runs.empty());
    t.sleep(0);
    serveAt(1501);
    serveAt(1502);
    EXPECT_EQ(t.runs.size(), 1u);
}

TEST_F(GTimerTest, DestroyedTargetLeavesTheTable)
{
    clockTo(10);
    auto* t = new Ticker;
    Ticker keep;
    GTimer::add(t, kTick, 1);
    GTimer::add(&keep, kTick, 1);
    delete t;
    EXPECT_EQ(GTimer::clientNum, 1);
    EXPECT_EQ(GTimer::clients[0], nullptr);
    serveAt(20);
    EXPECT_EQ(keep.runs.size(), 1u);
}

TEST_F(GTimerTest, RowIsNotReenteredThroughANestedService)
{
    clockTo(10);
    Ticker outer, inner;
    int nested = 0;
    outer.work = [&] {
        // A nested event loop serves the table while this row's method runs.
        for (int i = 0; i < 3; ++i) {
            hl().advance(10);
            GTimer::handler();
            ++nested;
        }
    };
    GTimer::add(&outer, kTick, 1);
    GTimer::add(&inner, kTick, 1);
    serveAt(12);
    EXPECT_EQ(nested, 3);
    EXPECT_EQ(outer.runs.size(), 1u);
    EXPECT_GE(inner.runs.size(), 3u);
}

TEST_F(GTimerTest, MethodMayRemoveItsOwnRow)
{
    clockTo(10);
    Ticker t;
    t.work = [&t] { GTimer::remove(&t, kTick); };
    GTimer::add(&t, kTick, 1);
    serveAt(12);
    serveAt(14);
    EXPECT_EQ(t.runs.size(), 1u);
    EXPECT_EQ(GTimer::installed, 0);
}

}  // namespace
