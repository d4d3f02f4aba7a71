// Opening the strategy game's full-screen dialogs on the map view of a new game of the sample
// set, drawing them whole and closing them (the screen under them put back), against a memcpy
// of 640x480 bytes into video memory in the same run:
//   StatusDialog  the status sheet of the lord (portrait, equipment, formation buttons, chart);
//   GoodsDialog   the goods dialog over a store of nine kinds of goods.
#include <benchmark/benchmark.h>

#include "bench/strategy/sview_scene.h"
#include "bench/yardstick.h"
#include "pc/pc.h"
#include "strategy/goodlg.h"
#include "strategy/statdlg.h"
#include "strategy/sview.h"

namespace {

SView& view()
{
    static SView* v = [] {
        startSampleGame(HAL_DATA_DIR);
        return openMapView();
    }();
    return *v;
}

void Memcpy(benchmark::State& state)
{
    view();
    memcpyScreen(state, pc::card().vram.data());
}

void StatusDialog(benchmark::State& state)
{
    SView& v = view();
    for (auto _ : state) {
        StatDialog* d = new StatDialog(0, 0, &v);
        d->setRole(0, 1);
        d->update();
        d->destroy();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

void GoodsDialog(benchmark::State& state)
{
    SView& v = view();
    for (short g : {10, 52, 3, 3, 62, 41, 0, 9, 70})
        sdata().addGoods(g);
    for (auto _ : state) {
        GoodDialog* d = new GoodDialog(120, 10, &v);
        d->update();
        d->destroy();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

BENCHMARK(Memcpy);
BENCHMARK(StatusDialog);
BENCHMARK(GoodsDialog);

}  // namespace

BENCHMARK_MAIN();
