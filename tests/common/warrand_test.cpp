// The battles' random generator: its formula on the DOS clock's hundredths, the reseeding of
// the run time's generator, a hundredth of 0, and how it repeats itself on a clock that stands.
#include <gtest/gtest.h>

#include "common/warrand.h"
#include "pc/headless.h"
#include "pc/pc.h"

namespace {

uint32_t nextSeed(uint32_t seed, uint32_t h) { return seed * 22695477u * h + 102u; }
int runTimeRand(uint32_t state)
{
    state = state * 1103515245u + 12345u;
    return int((state / 65536u) % 32768u);
}

class WarRandom : public ::testing::Test {
protected:
    void SetUp() override
    {
        pc::setFrontend(headless = new pc::Headless);
        pc::resetMachine();
        setWarRandomSeed(13);
    }
    // The next DOS time read happens at `ms`: time moved, so that read does not move it again
    // (each read after it moves the clock by 1 ms first).
    void readAt(uint64_t ms) { headless->advance(ms - headless->nowMs()); }
    pc::Headless* headless = nullptr;
};

TEST_F(WarRandom, FollowsTheFormulaAndReseedsTheRunTime)
{
    readAt(12340);  // hundredths 34
    uint32_t seed = nextSeed(13, 34);
    EXPECT_EQ(warRandom(), short((seed >> 16) & 0x7FFF));
    EXPECT_EQ(warRandomSeed(), seed);
    EXPECT_EQ(pc::rand(), runTimeRand(seed));

    // Each call reads the clock again: the hundredths move on every ten calls.
    uint32_t s = seed;
    for (uint64_t ms = 12341; ms < 12400; ++ms) {
        s = nextSeed(s, uint32_t(ms / 10 % 100));
        ASSERT_EQ(warRandom(), short((s >> 16) & 0x7FFF)) << ms;
    }
}

TEST_F(WarRandom, AHundredthOfZeroGivesZero)
{
    setWarRandomSeed(0xDEADBEEF);
    readAt(5000);
    EXPECT_EQ(warRandom(), 0);
    EXPECT_EQ(warRandomSeed(), 102u);
    EXPECT_EQ(warRandom(), 0);  // 5001 ms: still hundredth 0
}

// A front end whose clock stands at an even hundredth (76).
class EvenClock : public pc::Headless {
public:
    uint64_t nowMs() override { return 7760; }  // hundredths 76
};

// Within one even hundredth every call multiplies the seed by an even number, so after 32
// calls it no longer moves: a loop that draws until it likes the number must be bounded.
TEST(WarRandomEvenClock, AnEvenHundredthSettlesOnOneNumber)
{
    pc::setFrontend(new EvenClock);
    setWarRandomSeed(0x12345678);
    for (int i = 0; i < 32; ++i)
        warRandom();
    short settled = warRandom();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(warRandom(), settled);
    pc::setFrontend(new pc::Headless);
}

}  // namespace
