// The battles' random generator, on the DOS clock's hundredths.
#include "warrand.h"

#include "pc/pc.h"

namespace {

uint32_t seed = 13;

class WarRandomDice : public WarDice {
public:
    int next() override { return warRandom(); }
};

}  // namespace

short warRandom()
{
    uint32_t h = pc::dosTime().hundredths;
    // Unsigned, so the product wraps modulo 2^32; with h = 0 the seed becomes 102, whose top half
    // gives 0.
    seed = seed * 22695477u * h + 102u;
    pc::srand(seed);
    return short((seed >> 16) & 0x7FFF);
}

uint32_t warRandomSeed() { return seed; }
void setWarRandomSeed(uint32_t s) { seed = s; }

WarDice& warRandomDice()
{
    // It has no state of its own, so every user shares the one seed.
    static WarRandomDice dice;
    return dice;
}
