// The play window of the role-playing mode drawn into its off-screen buffer: eight layers of
// 40x40 tiles over a 100x100 map (the upper layers partly behind, partly in front of the
// roles), 16 roles in sight, against a memcpy of 640x480 bytes in the same run:
//   RolesMove   every role steps one cell (and back the next time), the window is redrawn;
//   ScrollStep  the view scrolls by one cell (and back), the window is redrawn;
//   ScrollAhead the view scrolls by one cell on and on (36 cells one way, then back), so
//               that most steps paint cells the window has not kept: walking into new ground.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/sample_screen.h"
#include "bench/yardstick.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"
#include "story/gcellrry.h"
#include "story/gplaywin.h"
#include "story/gpeplrry.h"
#include "tests/story/playfiles.h"
#include "tests/support/memstream.h"

namespace {

constexpr int kCell = 40, kTiles = 64, kMap = 100, kLayers = 8, kRoles = 16;

std::string cellFile()
{
    return tileFile(
        kCell, kTiles,
        [](int i, int x, int y) {  // tiles above 31 have holes the layers show through
            return i >= 32 && (x + y) % 3 == 0 ? 0 : 1 + (i * 7 + x + y) % 250;
        },
        [](int) { return 1; });
}

std::string peopleFile()
{
    return personFile(32, 60, 4,
                      [](int p, int x, int y) { return (x + y) % 5 == 0 ? 0 : 200 + p; });
}

struct Scene {
    story::GCellArray cells;
    story::StoryPeopleArray people;
    std::vector<int16_t> layers[kLayers];
    std::vector<uint8_t> seq[kLayers];
    GRole roles[kRoles];
    std::vector<char> screen = std::vector<char>(size_t(640) * 480);
    story::GPlayWin* win = nullptr;
};

Scene& scene()
{
    static Scene* s = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("playwinbench." + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "bench.peo", std::ios::binary) << peopleFile();
        openScreen(dir.string());
        auto* sc = new Scene;
        MemStream cels(cellFile());
        if (!sc->cells.read(&cels) || !sc->people.load("bench.peo"))
            std::abort();
        std::filesystem::remove_all(dir);
        GViewPort::setBufferAddress(sc->screen.data(), 640, 480);
        auto* win = new story::GPlayWin(0, 0, 640, 480, nullptr);
        win->setCellArray(&sc->cells);
        win->setLayerCount(kLayers);
        win->setMapSize(kMap, kMap);
        for (int k = 0; k < kLayers; ++k) {
            auto& l = sc->layers[k];
            l.resize(size_t(kMap) * kMap);
            for (int i = 0; i < kMap * kMap; ++i)  // the upper layers hold a cell in three
                l[size_t(i)] = int16_t(k == 0                   ? i % 32
                                       : (i * (k + 3)) % 3 == 0 ? 32 + (i + k) % 32
                                                                : -1);
            win->setMemLayer(l.data(), short(k), 1, 1);
            if (k > 0) {
                sc->seq[k].assign(size_t(kMap) * kMap / 4 + 1, uint8_t(0x9C));  // 0, 3, 1, 2
                win->setSeqLayer(sc->seq[k].data(), short(k));
            }
        }
        for (int i = 0; i < kRoles; ++i) {
            ROLE_RECORD r = blankRoleRecord();
            r.id = short(100 + i);
            r.person = short(i % 4);
            r.x = short(42 + (i % 8) * 2);
            r.y = short(45 + (i / 8) * 4);
            r.facing = 1;
            sc->roles[i].setup(&r, &sc->people);
            win->setSceneRole(&sc->roles[i], short(i));
        }
        win->setBuffered(1);
        win->scrollTo(42, 42);
        win->update();
        sc->win = win;
        return sc;
    }();
    return *s;
}

void Memcpy(benchmark::State& state)
{
    scene();
    memcpyScreen(state, pc::card().vram.data());
}

void RolesMove(benchmark::State& state)
{
    Scene& s = scene();
    int64_t tick = 0;
    for (auto _ : state) {
        const short d = (tick++ & 1) ? short(-1) : short(1);
        for (GRole& r : s.roles)
            r.setPos(short(r.getX() + d), r.getY());
        s.win->update();
        benchmark::ClobberMemory();
    }
    if (!s.win->keepsLayers())
        state.SkipWithError("the window did not keep its picture of the layers");
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

void ScrollStep(benchmark::State& state)
{
    Scene& s = scene();
    int64_t tick = 0;
    for (auto _ : state) {
        const short d = (tick++ & 1) ? short(-1) : short(1);
        s.win->scroll(d, d);
        s.win->update();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

void ScrollAhead(benchmark::State& state)
{
    Scene& s = scene();
    int64_t tick = 0;
    for (auto _ : state) {
        const short d = (tick++ / 36) & 1 ? short(-1) : short(1);
        s.win->scroll(d, 0);
        s.win->update();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

BENCHMARK(Memcpy);
BENCHMARK(RolesMove);
BENCHMARK(ScrollStep);
BENCHMARK(ScrollAhead);

}  // namespace

BENCHMARK_MAIN();
