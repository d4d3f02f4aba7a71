// The window's delay schedule on a made-up clock: overshoots taken back, work between delays
// counted, and a long stall not raced through afterwards.
#include "pc/sdl/pace.h"

#include <gtest/gtest.h>

#include <random>

using pc::sdl::DelaySchedule;

namespace {

// Runs delays of `ms` on a clock where each wait ends `overshoot(i)` late and the program
// works `workUs` between delays; the clock when the last one returned.
template <typename Overshoot>
uint64_t run(int count, uint32_t ms, uint64_t workUs, Overshoot overshoot)
{
    DelaySchedule s;
    uint64_t now = 1000000;
    for (int i = 0; i < count; ++i) {
        const uint64_t due = s.due(now, ms);
        if (due > now)
            now = due + overshoot(i);  // a wait never ends early; a due time passed is no wait
        s.ended(now);
        now += workUs;
    }
    return now - 1000000;
}

}  // namespace

TEST(DelaySchedule, AShowTakesTheSumOfItsDelaysAndItsWork)
{
    std::mt19937 rng(7);
    // A thousand 1 ms waits between key tests, each sleep up to 3 ms late and now and then
    // 20 ms late on a busy host; then captions typed at 150 ms a glyph.
    const uint64_t waits = run(1000, 1, 5, [&](int i) { return i % 97 ? rng() % 3000 : 20000; });
    EXPECT_NEAR(double(waits), 1000 * (1000 + 5), 20000);
    const uint64_t typing = run(100, 150, 200, [&](int) { return rng() % 3000; });
    EXPECT_NEAR(double(typing), 100 * (150000 + 200), 3000);
}

TEST(DelaySchedule, WorkBetweenDelaysCounts)
{
    EXPECT_EQ(run(2, 10, 50000, [](int) { return 0; }), 2 * (10000 + 50000u));
}

TEST(DelaySchedule, AStallIsNotRacedThroughAfterwards)
{
    // One wait ends ten seconds late (a suspended machine); the delays after it give back at
    // most a quarter of a second of it.
    const uint64_t total = run(200, 10, 0, [](int i) { return i == 5 ? 10000000 : 0; });
    EXPECT_GE(total, 200 * 10000 + 10000000 - DelaySchedule::kMaxDebtUs);
    EXPECT_LE(total, 200 * 10000 + 10000000u);
}

// A run of 1 ms delays between key tests sleeps a display's frame at a time, the delays after
// each sleep giving it back, and takes the sum of its delays and its work; a delay as long as
// that sleeps its own length.
TEST(DelaySchedule, ShortDelaysSleepAFrameAtATimeAndKeepTheirSum)
{
    DelaySchedule s;
    uint64_t now = 1000000;
    std::vector<uint64_t> sleeps;
    for (int i = 0; i < 300; ++i) {
        const uint64_t due = s.due(now, 1);
        if (due > now) {
            const uint64_t wake = s.wakeAt(now);
            sleeps.push_back(wake - now);
            now = wake;
        }
        s.ended(now);
        now += 5;
    }
    for (uint64_t us : sleeps)
        EXPECT_EQ(us, DelaySchedule::kMinSleepUs);
    EXPECT_NEAR(double(now - 1000000), 300 * (1000 + 5), double(DelaySchedule::kMinSleepUs));

    // A longer least sleep, as for a picture that stands still: 40 ms for a 1 ms delay, and
    // the next delay owes 39 ms, so it does not wait.
    DelaySchedule still;
    EXPECT_EQ(still.due(1000000, 1), 1001000u);
    EXPECT_EQ(still.wakeAt(1000000, 40000), 1040000u);
    still.ended(1040000);
    EXPECT_EQ(still.due(1040000, 1), 1002000u);
    EXPECT_EQ(still.wakeAt(1040000, 40000), 1002000u);

    // 20 ms: its own length.
    DelaySchedule t;
    EXPECT_EQ(t.due(5000000, 20), 5020000u);
    EXPECT_EQ(t.wakeAt(5000000), 5020000u);
}
