// Opening the strategy game's full-screen dialogs on the map view of a new game of the sample
// set, drawing them whole and closing them (the screen under them put back), against a memcpy
// of 640x480 bytes into video memory in the same run:
//   StatusDialog  the status sheet of the lord (portrait, equipment, formation buttons, chart);
//   GoodsDialog   the goods dialog over a store of nine kinds of goods.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "strategy/goodlg.h"
#include "strategy/statdlg.h"
#include "strategy/sview.h"
#include "tests/support/run.h"

namespace {

SView& view()
{
    static SView* v = [] {
        const std::string data = HAL_DATA_DIR;
        Program mkdata;
        mkdata.path = binProgram("mkdata");
        mkdata.args = {data};
        if (!std::filesystem::exists(data + "/bin/map/city0.sq2") && run(mkdata).code != 0)
            std::abort();
        pc::setFrontend(new pc::Headless);
        pc::resetMachine();
        pc::settings().dataDir = data;
        if (GViewPort::open("Svga256", 2) != 1)
            std::abort();
        notifier().useMouse(0);
        hardDiskInstall = 1;
        textObj = new TEXT(3000, 255);
        for (char*& b : screenBuffers) {
            b = new char[4 + 640 * 480];
            putImageSize(b, 640, 480);
        }
        SData& sd = sdata();
        std::memset(&sdState, 0, sizeof sdState);
        if (!sd.newGameReset() || !sd.scenarioSetUp() || !sd.loadInterfacePictures() ||
            sd.enterScene(-1) != 1)
            std::abort();
        SView::stepMonthsOff = 1;
        auto* s = new SView(nullptr);
        mapView = s;
        s->setupScene();
        s->update();
        return s;
    }();
    return *v;
}

void Memcpy(benchmark::State& state)
{
    view();
    std::vector<char> src(640 * 480, 9);
    uint8_t* dst = pc::card().vram.data();
    for (auto _ : state) {
        std::memcpy(dst, src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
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
