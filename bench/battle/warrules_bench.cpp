// One turn of an unattended battle of five units a side (the computer orders both sides, every
// unit acts, nothing is drawn) against a memcpy of the 640x480 bytes of a screen. Compare
// BattleTurn with Memcpy: the rules must never be what a player waits for (goal: at most 5x).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "battle/warrules.h"
#include "bench/yardstick.h"
#include "pc/headless.h"
#include "pc/pc.h"

namespace {

// The battle's numbers from a seed (splitmix64), so every run plays the same turns.
class Dice : public WarDice {
public:
    int next() override
    {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        ++count;
        return int((z ^ (z >> 31)) >> 49);
    }
    int64_t count = 0;

private:
    uint64_t s_ = 12345;
};

void Memcpy(benchmark::State& state) { memcpyScreen(state); }

// Officers of the built-in tables with full armies, so that nobody falls within a turn and
// every unit acts; each iteration starts from the same records and orders.
void BattleTurn(benchmark::State& state)
{
    pc::setFrontend(new pc::Headless);
    const int16_t mine[5] = {3, 17, 33, 58, 91}, theirs[5] = {102, 130, 131, 162, 199};
    for (int i = 0; i < kOfficers; ++i)
        officerTable[i] = builtinOfficers[i];
    for (int i = 0; i < 5; ++i)
        for (int16_t id : {mine[i], theirs[i]}) {
            officerTable[id].maxTroops = kMaxTroops;
            officerTable[id].troops = kMaxTroops;
            officerTable[id].food = 100000;
        }
    WAR_PARAMS params{};
    params.myCount = params.antiCount = 5;
    for (int i = 0; i < 5; ++i) {
        params.myRoles[i] = mine[i];
        params.antiRoles[i] = theirs[i];
    }
    params.fieldA = 101;
    params.fieldB = 12;
    params.playerSide = 1;
    Dice dice;
    WarRules war(dice);
    if (!war.setUp(params))
        state.SkipWithError("set-up refused");
    OFFICER_RECORD saved[10];
    for (int i = 0; i < 5; ++i) {
        saved[i] = officerTable[mine[i]];
        saved[5 + i] = officerTable[theirs[i]];
    }
    WAR_ORDER orders[10];
    std::memcpy(orders, war.orders, sizeof orders);
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            officerTable[mine[i]] = saved[i];
            officerTable[theirs[i]] = saved[5 + i];
        }
        std::memcpy(war.orders, orders, sizeof orders);
        war.autoTurn();
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = double(dice.count) / double(state.iterations());
}

BENCHMARK(Memcpy);
BENCHMARK(BattleTurn);

}  // namespace

BENCHMARK_MAIN();
