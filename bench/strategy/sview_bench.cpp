// The strategy map view on the sample start city of a new game (both layers, the lead, 16
// people of the scene, treasure markers in sight), against a memcpy of 640x480 bytes into
// video memory in the same run:
//   Step        the lead walks one cell (and back the next time), with the step's events and
//               the half-cell scroll that keeps him in the middle of the view: every pixel of
//               the screen changes, as in a scroll step;
//   EdgeStep    the same where the view cannot scroll (its bottom-right corner is the map's),
//               so only the lead's cells are drawn again;
//   WanderTick  the people's wander timer: a quarter of them step, the view is redrawn;
//   ScrollStep  the view scrolls by half a cell and is redrawn;
//   WaterCycle  the water colours turn one place: eight palette entries, nothing redrawn.
#include <benchmark/benchmark.h>

#include "bench/strategy/sview_scene.h"
#include "bench/yardstick.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"
#include "strategy/sview.h"

namespace {

SView& view()
{
    static SView* v = [] {
        startSampleGame(HAL_DATA_DIR);
        SData& sd = sdata();
        // Sixteen people in the scene, and three treasures in sight of the lead.
        const short lx = partyRoles[0].getX(), ly = partyRoles[0].getY();
        short people = 0;
        for (GRole& r : sceneRoles)
            if (r.isActive() && ++people > 16)
                r.setup(nullptr, nullptr);
        for (short i = 0; people < 16; ++i) {
            ROLE_RECORD r = blankRoleRecord();
            r.id = r.person = short(100 + i);
            r.kind = 1;
            for (GRole& g : sceneRoles)
                if (!g.isActive()) {
                    g.setup(&r, sd.rolePeople());
                    g.setPos(short(lx - 4 + i % 8), short(ly - 3 + 2 * (i / 8)));
                    break;
                }
            ++people;
        }
        for (short i = 0; i < 3; ++i) {
            TREASURE_RECORD& t = treasureTable[i];
            t.place = sdState.place;
            t.x = short(lx + 3 + i);
            t.y = short(ly - 3);
            t.content = short(i == 0 ? kTreasureGold : 10 + i);
            t.present = 1;
        }
        return openMapView();
    }();
    return *v;
}

void Memcpy(benchmark::State& state)
{
    view();
    memcpyScreen(state, pc::card().vram.data());
}

void Step(benchmark::State& state)
{
    SView& v = view();
    GRole& lead = partyRoles[0];
    int64_t tick = 0;
    for (auto _ : state) {
        // Facing the way already, so every key is a step: down the row and back.
        const bool out = (tick++ & 1) == 0;
        lead.setFacing(out ? 1 : 0);
        v.key(out ? 0x4B : 0x4D, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

void EdgeStep(benchmark::State& state)
{
    SView& v = view();
    GRole& lead = partyRoles[0];
    v.scrollTo(32767, 32767);  // the view against the map's bottom-right corner
    short cx, cy;
    v.centreCell(&cx, &cy);
    // A free cell right of the centre and the free cell after it, so that neither the step
    // out nor the step back scrolls.
    bool found = false;
    for (short x = short(cx + 2); x <= cx + 4 && !found; ++x)
        for (short y = short(cy - 2); y <= cy + 2 && !found; ++y) {
            auto free = [&](short a, short b) {
                return !v.mskBit(a, b) && !v.npcAt(a, b) && !v.isBlocked(a, b);
            };
            if (free(x, y) && free(short(x + 1), y)) {
                lead.setPos(x, y);
                found = true;
            }
        }
    if (!found) {
        state.SkipWithError("no free cells beside the centre");
        return;
    }
    v.update();
    const short home = lead.getX();
    int64_t tick = 0;
    for (auto _ : state) {
        const bool out = (tick++ & 1) == 0;
        lead.setFacing(out ? 3 : 2);
        v.key(out ? 0x50 : 0x48, 0);  // down and up: keypad 3 and 7, along the cell row
        benchmark::ClobberMemory();
    }
    short ax, ay;
    v.centreCell(&ax, &ay);
    if (ax != cx || ay != cy)
        state.SkipWithError("the view scrolled");
    if (lead.getX() != home + (tick & 1))
        state.SkipWithError("the lead did not walk");
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

void WanderTick(benchmark::State& state)
{
    SView& v = view();
    for (auto _ : state) {
        v.wanderTimer();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

void ScrollStep(benchmark::State& state)
{
    SView& v = view();
    short w, h;
    v.getCellSize(&w, &h);
    int64_t tick = 0;
    for (auto _ : state) {
        const short d = (tick++ & 1) ? short(-1) : short(1);
        v.scroll(short(d * (w / 2)), short(d * (h / 2)));
        v.update();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

void WaterCycle(benchmark::State& state)
{
    SView& v = view();
    const uint32_t drawn = GViewPort::drawings();
    for (auto _ : state) {
        v.cycleWater();
        benchmark::ClobberMemory();
    }
    if (GViewPort::drawings() != drawn)
        state.SkipWithError("the water cycle drew on the screen");
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

BENCHMARK(Memcpy);
BENCHMARK(Step);
BENCHMARK(WanderTick);
BENCHMARK(ScrollStep);
BENCHMARK(WaterCycle);
BENCHMARK(EdgeStep);  // last: it moves the lead and the view

}  // namespace

BENCHMARK_MAIN();
