// The map window of a 640x480 walk-mode view on the sample city, against a memcpy of the
// 640x480 bytes into video memory in the same run:
//   RolesMove/R/P  a frame where only roles move, as on a wander tick: a quarter of R roles
//                  showing P persons step to a neighbouring cell (and back the next time) with
//                  their next frame, then the window is redrawn;
//   ScrollStep     a step that scrolls the view by half a cell (both layers composed again),
//                  16 roles of 10 persons;
//   FullRedraw/P   the whole composition again (as after a scene change), 16 roles.
// The people pictures keep 10 persons in their slots, so P above 10 makes the roles take
// slots from each other on every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/sample_screen.h"
#include "bench/yardstick.h"
#include "engine/gamedata.h"
#include "engine/gmapwin.h"
#include "engine/grole.h"
#include "lib/gnotifir.h"
#include "pc/pc.h"

namespace {

constexpr int kMaxRoles = GMapWin::kDrawSlots;

struct Scene {
    GameData data;
    GRole roles[kMaxRoles];
    short homeX[kMaxRoles] = {}, homeY[kMaxRoles] = {};
    std::vector<char> buffers[2] = {std::vector<char>(4 + 640 * 480),
                                    std::vector<char>(4 + 640 * 480)};
    GMapWin* map = nullptr;
    short startX = 0, startY = 0;
};

// The sample city in a 640x480 walk-mode window, centred on its market square. Made once; the
// sample data set is made when the build has none yet.
Scene& scene()
{
    static Scene* s = [] {
        makeSampleData(HAL_DATA_DIR, "bin/map/city0.sq2");
        openScreen(HAL_DATA_DIR);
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
        m->centerOn(70, 77);
        m->setMode(GMapWin::kWalkWander);
        m->getStartPoint(&sc->startX, &sc->startY);
        // Home cells: every other cell whose picture (and its neighbour's) lies inside the view,
        // nearest to the centre first.
        std::vector<std::pair<int, int>> cells;
        for (int r = 0; r < 40 && int(cells.size()) < kMaxRoles; ++r)
            for (int y = 77 - r; y <= 77 + r; ++y)
                for (int x = 70 - r; x <= 70 + r; ++x) {
                    if (std::max(std::abs(x - 70), std::abs(y - 77)) != r || (x + y) % 2)
                        continue;
                    const int px = m->pixelX(short(x), short(y)) - sc->startX;
                    const int py = m->pixelY(short(x), short(y)) - sc->startY - 66;
                    if (px >= 0 && px + 32 + w <= 640 && py >= 0 && py + 64 + h <= 480 &&
                        int(cells.size()) < kMaxRoles)
                        cells.push_back({x, y});
                }
        if (int(cells.size()) < kMaxRoles)
            std::abort();
        for (int i = 0; i < kMaxRoles; ++i) {
            ROLE_RECORD r = blankRoleRecord();
            r.id = r.person = int16_t(10 + i);
            r.x = sc->homeX[i] = short(cells[size_t(i)].first);
            r.y = sc->homeY[i] = short(cells[size_t(i)].second);
            r.facing = int16_t(i % 4);
            sc->roles[i].setup(&r, sc->data.getPeople());
        }
        return sc;
    }();
    return *s;
}

// The first `roles` roles on the map (3 in the party, or 20 when the people slots need it; the
// rest people), showing `persons`
// persons, each at home; the view where the scene started.
GMapWin& useRoles(Scene& s, int roles, int persons)
{
    GMapWin& m = *s.map;
    m.clearPartyRoles();
    m.clearNpcRoles();
    for (int i = 0; i < roles; ++i) {
        s.roles[i].setPerson(short(10 + i % persons));
        s.roles[i].setPos(s.homeX[i], s.homeY[i]);
        const int party = roles > 3 + GMapWin::kNpcSlots ? GMapWin::kPartySlots : 3;
        if (i < party)
            m.setPartyRole(&s.roles[i], short(i));
        else
            m.setNpcRole(&s.roles[i], short(i - party));
    }
    m.scrollTo(s.startX, s.startY);
    m.update();
    return m;
}

void Memcpy(benchmark::State& state)
{
    scene();
    memcpyScreen(state, pc::card().vram.data());
}

// Arguments: roles, persons.
void RolesMove(benchmark::State& state)
{
    Scene& s = scene();
    const int roles = int(state.range(0));
    GMapWin& m = useRoles(s, roles, int(state.range(1)));
    int64_t tick = 0;
    for (auto _ : state) {
        for (int i = int(tick % 4); i < roles; i += 4) {
            GRole& r = s.roles[i];
            const bool home = r.getX() == s.homeX[i];
            r.setPos(short(s.homeX[i] + (home ? 1 : 0)), s.homeY[i]);
            r.nextFrame();
        }
        ++tick;
        m.update();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

void ScrollStep(benchmark::State& state)
{
    Scene& s = scene();
    GMapWin& m = useRoles(s, 16, 10);
    short w, h;
    m.getCellSize(&w, &h);
    int64_t tick = 0;
    for (auto _ : state) {
        const short d = (tick++ & 1) ? short(-1) : short(1);
        m.scroll(short(d * (w / 2)), short(d * (h / 2)));
        m.update();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

// Argument: persons of the 16 roles.
void FullRedraw(benchmark::State& state)
{
    Scene& s = scene();
    GMapWin& m = useRoles(s, 16, int(state.range(0)));
    for (auto _ : state) {
        m.recompose();
        m.update();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

BENCHMARK(Memcpy);
BENCHMARK(RolesMove)->Args({16, 10})->Args({16, 16})->Args({116, 116});
BENCHMARK(ScrollStep);
BENCHMARK(FullRedraw)->Arg(10)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
