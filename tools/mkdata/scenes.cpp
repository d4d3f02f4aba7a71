// The sample city: city 0, a walled city, with its frame file (its gates lead out to world area 1)
// and a role file with people who stand and people who wander. The world areas around it are
// the strategy world's (strategy_world.cpp), which gives every city this scene.
#include <cmath>
#include <functional>

#include "world.h"

namespace mkdata {

namespace {

using world::Ground;
using world::Grid;
using world::LinkSpec;
using world::RoleSpec;
using world::SceneSpec;
using world::Thing;

uint32_t noise(int a, int b, uint32_t seed) {
    uint32_t h = uint32_t(a) * 0x8DA6B343u ^ uint32_t(b) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// Cells of the party: where HERO_START + 2 puts it in each scenario, kept free in the city.
constexpr int kHeroCells[6][2] = {{39, 55}, {53, 96}, {88, 48}, {101, 92}, {64, 78}, {62, 81}};

// Area 1: the cell in front of city 0's gate.
constexpr int kEntranceX = 60, kEntranceY = 65;

bool walkable(const SceneSpec& s, int cx, int cy) {
    if (!s.grid.onGrid(cx, cy) || !s.grid.inView(cx, cy, 40)) return false;
    const size_t i = size_t(s.index(cx, cy));
    if (!s.closed.empty() && s.closed[i]) return false;
    if (!s.open.empty() && s.open[i]) return true;
    return s.thing[i] == Thing::None && !(s.waterBlocks && s.ground[i] == Ground::Water);
}

// The walkable cells around (x, y) become move points of `id`.
void wanderArea(SceneSpec& s, int id, int x, int y, int radius) {
    for (int cy = y - radius; cy <= y + radius; ++cy)
        for (int cx = x - radius; cx <= x + radius; ++cx)
            if (walkable(s, cx, cy)) s.mvp.push_back({id, cx, cy});
}

void forEachCell(const SceneSpec& s, const std::function<void(int cx, int cy, int u, int v)>& f) {
    const int n = s.grid.cells();
    for (int cy = 0; cy < n; ++cy)
        for (int cx = 0; cx < n; ++cx) f(cx, cy, cx - cy, cx + cy);
}

// Screen position of a cell's centre.
double centreX(const Grid& g, int cx, int cy) { return g.pixelX(cx, cy) + g.cellW / 2.0; }
double centreY(const Grid& g, int cx, int cy) { return g.pixelY(cx, cy); }

void makeCity(DataSet& set) {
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
            if (h % 3 == 0) s.thing[i] = Thing::Tree;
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

    // Two gates: three cells in the bottom wall, four in the left one, each flanked by towers
    // and with a road leading in.
    std::vector<std::pair<int, int>> gates;
    forEachCell(s, [&](int cx, int cy, int u, int v) {
        const size_t i = at(cx, cy);
        const bool bottomGate = (v == 195 || v == 196) && std::abs(u) <= 1;
        const bool leftGate = (u == -46 || u == -47) && v >= 126 && v <= 129;
        if (bottomGate || leftGate) {
            s.thing[i] = Thing::None;
            s.ground[i] = Ground::Road;
            s.open[i] = 1;
            s.sse[i] = 1;  // figures in the gateway stay in front of the towers
            gates.push_back({cx, cy});
        } else if (((v == 195 || v == 196) && (std::abs(u) == 2 || std::abs(u) == 3)) ||
                   ((u == -46 || u == -47) && (v == 124 || v == 125 || v == 130 || v == 131))) {
            s.thing[i] = Thing::Tower;
        } else if ((std::abs(u) <= 1 && v >= 176 && v <= 194) || (v >= 126 && v <= 129 && u >= -45 && u <= -30)) {
            s.thing[i] = Thing::None;
            s.ground[i] = Ground::Road;
        }
    });

    // Move points: the people who wander, and the places of free officers (id 999).
    const int walkers[8][2] = {{70, 60}, {58, 76}, {82, 76}, {70, 90}, {46, 50}, {94, 70}, {60, 100}, {100, 86}};
    for (int k = 0; k < 8; ++k) wanderArea(s, 200 + k, walkers[k][0], walkers[k][1], 4);
    for (int cx = 65; cx <= 76; ++cx) s.mvp.push_back({999, cx, 72});
    for (const auto& [cx, cy] : gates) s.evt.push_back({1, cx, cy});
    world::writeScene(set, s);

    world::FrameSpec f;
    f.name = "city0.frm";
    f.kind = 4;
    f.city = 0;
    f.music = 2;
    f.sceneFile = s.file;
    for (const auto& [cx, cy] : gates) {
        LinkSpec l;
        l.x = cx;
        l.y = cy;
        l.toX = kEntranceX;
        l.toY = kEntranceY;
        l.frame = "area1.frm";
        l.facing = 1;
        l.roleFile = "area1.rle";
        f.links.push_back(l);
    }
    world::writeFrame(set, f);

    std::vector<RoleSpec> roles;
    const int talks[4][2] = {{0, 1001}, {0, 1000}, {0, 0}, {0, 1001}};
    for (int k = 0; k < 8; ++k) {
        RoleSpec r;
        r.id = r.person = 200 + k;
        r.kind = 1;
        r.facing = k % 4;
        if (k % 2 == 0) {  // the others are placed by the game on their first move point
            r.x = walkers[k][0];
            r.y = walkers[k][1];
        }
        r.keyed = {{talks[k % 4][0], talks[k % 4][1]}};
        if (k == 0) r.keyed.push_back({0, 1000});  // alternates small talk and advice
        roles.push_back(r);
    }
    // Shopkeepers and the barracks keeper stand around the square.
    const int keepers[5][3] = {{65, 71, 10}, {76, 71, 14}, {65, 82, 18}, {76, 82, 22}, {70, 83, 2}};
    for (int k = 0; k < 5; ++k) {
        RoleSpec r;
        r.id = r.person = 210 + k;
        r.x = keepers[k][0];
        r.y = keepers[k][1];
        r.facing = 1;
        r.keyed = {{0, keepers[k][2]}};
        roles.push_back(r);
    }
    world::writeRoles(set, "city0.rle", roles);
}

}  // namespace

void makeScenes(DataSet& set) { makeCity(set); }

}  // namespace mkdata
