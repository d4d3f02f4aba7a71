// The sample city scene: a walled city with a palace, a market square, a lake and two gates.
// Every city of the strategy world uses it (strategy_world.cpp writes their frames, courts and
// role files from the plan below).
#include <algorithm>
#include <cmath>
#include <functional>

#include "world.h"

namespace mkdata {

namespace {

using world::Grid;
using world::Ground;
using world::SceneSpec;
using world::Thing;

uint32_t noise(int a, int b, uint32_t seed)
{
    uint32_t h = uint32_t(a) * 0x8DA6B343u ^ uint32_t(b) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// Cells of the party: where HERO_START + 2 puts it in each scenario, kept free in the city.
constexpr int kHeroCells[6][2] = {{39, 55}, {53, 96}, {88, 48}, {101, 92}, {64, 78}, {62, 81}};

// The townsfolk's walking places: their id (the id of their move points) and the middle of
// the place.
constexpr int kWalkers[8][3] = {{233, 70, 60}, {234, 58, 76}, {235, 82, 76},  {236, 70, 90},
                                {237, 46, 50}, {238, 94, 70}, {239, 60, 100}, {245, 100, 86}};

// The palace stands at the top of the city on cells 33..42 x 33..42, in a paved yard of cells
// 30..46 x 30..46; its door is in the middle of its lower right face.
constexpr int kPalace0 = 33, kPalace1 = 42, kYard0 = 30, kYard1 = 46;
constexpr int kDoorX = kPalace1 + 1, kDoorY = (kPalace0 + kPalace1 + 1) / 2;

// Three gate cells in the bottom wall, four in the left one.
bool isGate(int u, int v)
{
    return ((v == 195 || v == 196) && std::abs(u) <= 1) ||
           ((u == -46 || u == -47) && v >= 126 && v <= 129);
}

CityPlan makePlan()
{
    CityPlan p;
    const Grid g;
    for (int cy = 0; cy < g.cells(); ++cy)
        for (int cx = 0; cx < g.cells(); ++cx)
            if (isGate(cx - cy, cx + cy))
                p.gates.push_back({cx, cy});
    p.arrive = {97, 97};  // just inside the bottom gate
    p.door = {kDoorX, kDoorY};
    p.front = {kDoorX + 1, kDoorY};
    // Shopkeepers and the barracks keeper stand around the market square.
    p.keepers[0] = {70, 83};
    p.keepers[1] = {65, 71};
    p.keepers[2] = {76, 71};
    p.keepers[3] = {65, 82};
    p.keepers[4] = {76, 82};
    for (const auto& w : kWalkers)
        p.walkers.push_back({w[0], {w[1], w[2]}});
    p.standing = {{77, 77}, {77, 80}};
    return p;
}

bool walkable(const SceneSpec& s, int cx, int cy)
{
    if (!s.grid.onGrid(cx, cy) || !s.grid.inView(cx, cy, 40))
        return false;
    const size_t i = size_t(s.index(cx, cy));
    if (!s.closed.empty() && s.closed[i])
        return false;
    if (!s.open.empty() && s.open[i])
        return true;
    return s.thing[i] == Thing::None && !(s.waterBlocks && s.ground[i] == Ground::Water);
}

// The walkable cells around (x, y) become move points of `id`.
void wanderArea(SceneSpec& s, int id, int x, int y, int radius)
{
    for (int cy = y - radius; cy <= y + radius; ++cy)
        for (int cx = x - radius; cx <= x + radius; ++cx)
            if (walkable(s, cx, cy))
                s.mvp.push_back({id, cx, cy});
}

void forEachCell(const SceneSpec& s, const std::function<void(int cx, int cy, int u, int v)>& f)
{
    const int n = s.grid.cells();
    for (int cy = 0; cy < n; ++cy)
        for (int cx = 0; cx < n; ++cx)
            f(cx, cy, cx - cy, cx + cy);
}

// Screen position of a cell's centre.
double centreX(const Grid& g, int cx, int cy) { return g.pixelX(cx, cy) + g.cellW / 2.0; }
double centreY(const Grid& g, int cx, int cy) { return g.pixelY(cx, cy); }

void makeCity(DataSet& set)
{
    const CityPlan& plan = cityPlan();
    SceneSpec s;
    s.init(Grid{});
    s.file = "city0.sq2";
    s.stem = "city0";
    s.seed = 17;
    const Grid& g = s.grid;
    auto at = [&](int cx, int cy) { return size_t(s.index(cx, cy)); };

    forEachCell(s, [&](int cx, int cy, int u, int v) {
        const size_t i = at(cx, cy);
        const uint32_t h = noise(cx, cy, s.seed);
        const bool wall = ((v == 60 || v == 61 || v == 195 || v == 196) && std::abs(u) <= 47) ||
                          ((std::abs(u) == 46 || std::abs(u) == 47) && v >= 60 && v <= 196);
        if (wall) {
            s.thing[i] = Thing::Wall;
            s.ground[i] = Ground::Dirt;
            return;
        }
        if (v < 60 || v > 196 || std::abs(u) > 47) {  // outside the walls
            if (h % 3 == 0)
                s.thing[i] = Thing::Tree;
            return;
        }
        const bool road = (cx % 12 == 10 || cx % 12 == 11 || cy % 12 == 10 || cy % 12 == 11);
        if (road) {
            s.ground[i] = Ground::Road;
        } else if (cx % 3 == 0 || cy % 3 == 0) {
            s.ground[i] = Ground::Dirt;  // alleys between the houses
        } else if (h % 10 < 8) {
            s.thing[i] = Thing::House;
            s.ground[i] = Ground::Dirt;
        } else if (h % 10 == 8) {
            s.thing[i] = Thing::Tree;
        }
    });

    // A lake in the north-east quarter with a sandy shore.
    forEachCell(s, [&](int cx, int cy, int, int) {
        const double dx = (centreX(g, cx, cy) - 1230) / 170, dy = (centreY(g, cx, cy) - 330) / 100;
        const double d = dx * dx + dy * dy;
        if (d < 1.35) {
            s.thing[at(cx, cy)] = Thing::None;
            s.ground[at(cx, cy)] = d < 1 ? Ground::Water : Ground::Sand;
        }
    });

    // The market square with a pool in its middle.
    for (int cy = 70; cy <= 83; ++cy)
        for (int cx = 64; cx <= 77; ++cx) {
            s.thing[at(cx, cy)] = Thing::None;
            const bool pool = cx >= 69 && cx <= 72 && cy >= 75 && cy <= 78;
            s.ground[at(cx, cy)] = pool ? Ground::Water : Ground::Plaza;
        }
    // Where the party stands at the start of each scenario.
    for (const auto& c : kHeroCells)
        for (int cy = c[1] - 2; cy <= c[1] + 2; ++cy)
            for (int cx = c[0] - 2; cx <= c[0] + 2; ++cx) {
                s.thing[at(cx, cy)] = Thing::None;
                s.ground[at(cx, cy)] = Ground::Plaza;
            }

    // The palace: one hall of roofs in tiers, its door in the middle of its lower right face,
    // in a paved yard with trees at the corners.
    for (int cy = kYard0; cy <= kYard1; ++cy)
        for (int cx = kYard0; cx <= kYard1; ++cx) {
            const size_t i = at(cx, cy);
            s.ground[i] = Ground::Plaza;
            s.thing[i] = Thing::None;
            const int ring = std::min({cx - kPalace0, kPalace1 - cx, cy - kPalace0, kPalace1 - cy});
            if (ring >= 0) {
                s.thing[i] = Thing::Hall;
                s.rise[i] = uint8_t(6 * ring);
            } else if ((cx == kYard0 || cx == kYard1) && (cy == kYard0 || cy == kYard1)) {
                s.thing[i] = Thing::Tree;
            }
        }
    s.sse[at(plan.door.x, plan.door.y)] = 1;  // in the doorway, in front of the hall
    s.ground[at(plan.door.x, plan.door.y)] = Ground::Carpet;
    s.thing[at(plan.door.x - 1, plan.door.y)] = Thing::HallDoor;
    for (int k = -1; k <= 1; k += 2)  // lanterns beside the door
        s.thing[at(plan.door.x, plan.door.y + 2 * k)] = Thing::Pillar;

    // Two gates: three cells in the bottom wall, four in the left one, each flanked by towers
    // and with a road leading in.
    forEachCell(s, [&](int cx, int cy, int u, int v) {
        const size_t i = at(cx, cy);
        if (isGate(u, v)) {
            s.thing[i] = Thing::None;
            s.ground[i] = Ground::Road;
            s.open[i] = 1;
            s.sse[i] = 1;  // figures in the gateway stay in front of the towers
        } else if (((v == 195 || v == 196) && (std::abs(u) == 2 || std::abs(u) == 3)) ||
                   ((u == -46 || u == -47) && (v == 124 || v == 125 || v == 130 || v == 131))) {
            s.thing[i] = Thing::Tower;
        } else if ((std::abs(u) <= 1 && v >= 176 && v <= 194) ||
                   (v >= 126 && v <= 129 && u >= -45 && u <= -30)) {
            s.thing[i] = Thing::None;
            s.ground[i] = Ground::Road;
        }
    });

    // Move points: the townsfolk who wander, and the places of free officers (id 999). The
    // cells where people stand or start to walk are kept free.
    for (const CityPlan::Cell& c : plan.keepers)
        s.thing[at(c.x, c.y)] = Thing::None;
    for (const CityPlan::Cell& c : plan.standing)
        s.thing[at(c.x, c.y)] = Thing::None;
    for (const CityPlan::Walker& w : plan.walkers)
        s.thing[at(w.at.x, w.at.y)] = Thing::None;
    for (const CityPlan::Walker& w : plan.walkers)
        wanderArea(s, w.id, w.at.x, w.at.y, 4);
    for (int cx = 65; cx <= 76; ++cx)
        s.mvp.push_back({999, cx, 72});
    for (const CityPlan::Cell& c : plan.gates)
        s.evt.push_back({1, c.x, c.y});
    s.evt.push_back({1, plan.door.x, plan.door.y});
    world::writeScene(set, s);
}

}  // namespace

const CityPlan& cityPlan()
{
    static const CityPlan plan = makePlan();
    return plan;
}

void makeScenes(DataSet& set) { makeCity(set); }

}  // namespace mkdata
