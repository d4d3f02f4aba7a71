// The battles' random numbers (0..32767): a generator fed by the hundredths of the DOS clock.
//
// Every call multiplies the seed by the hundredths of the current second, so calls within one
// hundredth repeat a narrow cycle, and a hundredth of 0 always gives 0. Callers that draw
// again until a condition holds must bound their retries.
#pragma once

#include <cstdint>

// seed = seed x 22695477 x hundredths + 102 (32-bit), then the run time's generator is seeded
// with it (so the strategy game's numbers move on too); the result is (seed >> 16) & 7FFFh.
short warRandom();

// The seed (13 when the program starts, never reset by the game), for tests and replays.
uint32_t warRandomSeed();
void setWarRandomSeed(uint32_t seed);

// Where a battle's random numbers (0..32767) come from: warRandom unless a test or a replay
// gives its own. Both battles take one.
class WarDice {
public:
    virtual ~WarDice() = default;
    virtual int next() = 0;
};
WarDice& warRandomDice();
