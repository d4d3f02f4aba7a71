// One month of the whole world (every lord's diplomacy, every city's actions and economy, the
// armies, the events) against a memcpy of 640x480 bytes. Compare Month/n with Memcpy: n months
// of scenario 0 were played before the one measured. Each iteration puts the world of scenario 0
// back as it stood (a copy of about 45 KB, a small part of the cost) and runs the month with the
// same random numbers; wars are fought by duels and every question is answered no, as with no
// screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/sample_screen.h"
#include "bench/yardstick.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "strategy/sdata.h"

namespace {

struct World {
    OFFICER_RECORD officers[kOfficers];
    CITY_RECORD cities[kCities];
    KING_LIST kings;
    RELATION_RECORD relations[kRelations];
    SDATA_STATE state;
    int16_t ambush[kCities];

    void take()
    {
        std::memcpy(officers, officerTable, sizeof officers);
        std::memcpy(cities, cityTable, sizeof cities);
        kings = kingList;
        std::memcpy(relations, relationTable, sizeof relations);
        state = sdState;
        std::memcpy(ambush, AMBUSH_COUNT, sizeof ambush);
    }
    void put() const
    {
        std::memcpy(officerTable, officers, sizeof officers);
        std::memcpy(cityTable, cities, sizeof cities);
        kingList = kings;
        std::memcpy(relationTable, relations, sizeof relations);
        sdState = state;
        std::memcpy(AMBUSH_COUNT, ambush, sizeof ambush);
    }
};

// Scenario 0 set up, then `played` months run on it.
const World& worldAfter(int played)
{
    static std::map<int, World*> worlds;
    World*& w = worlds[played];
    if (!w) {
        static bool ready = [] {
            makeSampleData(HAL_DATA_DIR, "mirel2.peo");
            pc::setFrontend(new pc::Headless);
            pc::resetMachine();
            pc::settings().dataDir = HAL_DATA_DIR;
            return true;
        }();
        (void)ready;
        SData& sd = sdata();
        sdState.scenario = 0;
        pc::srand(1);
        sd.newGameReset();
        sd.scenarioSetUp();
        sdState.homeCity = officerTable[0].city;
        sdState.place = officerTable[0].city;
        for (int i = 0; i < played; ++i)
            sd.nextMonth();
        w = new World;
        w->take();
    }
    return *w;
}

void Memcpy(benchmark::State& state) { memcpyScreen(state); }

void Month(benchmark::State& state)
{
    const World& world = worldAfter(int(state.range(0)));
    SData& sd = sdata();
    for (auto _ : state) {
        world.put();
        pc::srand(7);
        sd.nextMonth();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(Memcpy);
// The first month (February), the first July (harvest, taxes, recruits), the next January
// (taxes, growth), and a July twenty years on, when the lords are rich enough for diplomacy.
BENCHMARK(Month)->Arg(0)->Arg(5)->Arg(11)->Arg(245);

}  // namespace

BENCHMARK_MAIN();
