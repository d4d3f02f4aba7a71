// One full redraw of a 640x480 map window on the sample city (both layers composed, 16 roles
// drawn in depth order, the buffer blitted to the screen) against a memcpy of the 640x480
// bytes into video memory. Compare MapView/10 with Memcpy. The roles show 10 persons, as many
// as the people pictures keep in memory; MapView/16 gives each its own person, so pictures
// are read from the file again on every redraw.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gamedata.h"
#include "engine/gmapwin.h"
#include "lib/gnotifir.h"
#include "engine/grole.h"
#include "lib/gviewprt.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "tests/support/run.h"

namespace {

constexpr int kRoles = 16;

struct Scene {
    GameData data;
    GRole roles[kRoles];
    std::vector<char> buffers[2] = {std::vector<char>(4 + 640 * 480),
                                    std::vector<char>(4 + 640 * 480)};
    GMapWin* map = nullptr;
};

// The sample city in a 640x480 walk-mode window, centred on its market square with 16 people
// around it. Made once; the sample data set is made when the build has none yet.
Scene& scene()
{
    static Scene* s = [] {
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
        auto* sc = new Scene;
        sc->data.setDataDir("bin\\map");
        if (!sc->data.loadScene("city0.sq2") || !sc->data.loadRoleFile("mirel2.peo"))
            std::abort();
        GMapWin* m = sc->map = new GMapWin(0, 0, 640, 480, nullptr);
        short w, h;
        sc->data.getCellSize(&w, &h);
        m->setBuffer(sc->buffers[0].data(), sc->buffers[1].data());
        m->setCellSize(w, h);
        m->setLayers(sc->data.getLayers());
        m->setLayerCount(sc->data.getLayerCount());
        const GameData& d = sc->data;
        m->setMskBits(reinterpret_cast<char*>(sc->data.getMskBits()), d.getMsk().width,
                      d.getMsk().height);
        m->setSeqBits(reinterpret_cast<char*>(sc->data.getSeqBits()), d.getSeq().width,
                      d.getSeq().height);
        m->setSseBits(reinterpret_cast<char*>(sc->data.getSseBits()), d.getSse().width,
                      d.getSse().height);
        m->setMvp(sc->data.getMvp());
        for (int i = 0; i < kRoles; ++i) {
            ROLE_RECORD r = blankRoleRecord();
            r.id = r.person = int16_t(10 + i);
            r.x = int16_t(64 + (i % 4) * 4);
            r.y = int16_t(71 + (i / 4) * 4);
            r.facing = int16_t(i % 4);
            sc->roles[i].setup(&r, sc->data.getPeople());
            if (i < 3)
                m->setPartyRole(&sc->roles[i], short(i));
            else
                m->setNpcRole(&sc->roles[i], short(i - 3));
        }
        m->centerOn(70, 77);
        m->setMode(GMapWin::kWalkWander);
        return sc;
    }();
    return *s;
}

void Memcpy(benchmark::State& state)
{
    scene();
    std::vector<char> src(640 * 480, 9);
    uint8_t* dst = pc::card().vram.data();
    for (auto _ : state) {
        std::memcpy(dst, src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

// Argument: the number of persons the 16 roles show.
void MapView(benchmark::State& state)
{
    Scene& s = scene();
    for (int i = 0; i < kRoles; ++i)
        s.roles[i].setPerson(short(10 + i % state.range(0)));
    GMapWin& m = *s.map;
    for (auto _ : state) {
        m.update();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

BENCHMARK(Memcpy);
BENCHMARK(MapView)->Arg(10)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
