// The strategy game's world in the sample set: 26 world areas and 45 cities with their courts,
// their frame files, links both ways and role files, made from the game's text tables (city
// entries, court cells, area battlefields, shops, treasures) so the tables and the maps agree.
//
// Every city uses the sample city scene (city0.sq2) and every court one hall (court.sq2). The
// world areas share four area pictures by land (plains, hills, mountains, lakes), each with four
// city places, four exits, a square in the middle and a harbour and landing; each area has its
// own blocked-cell map, event points and move points on the shared pictures.
//
// Who stands where: role ids are officer numbers. The people of the towns are the non-officers
// 233..248 (shopkeepers and an elder stand, townsfolk walk their own move points), the seven
// teachers 226..232 stand each in one city; officers of the game never stand in a role file: the
// game places the free officers of a city on its move points of id 999, and the officers of a city
// on the court's seats when the party enters the court.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../tabfile.h"
#include "strategy_world.h"
#include "world.h"

namespace mkdata {

namespace {

namespace fs = std::filesystem;
using world::Grid;
using world::Ground;
using world::LinkSpec;
using world::Point;
using world::RoleSpec;
using world::SceneSpec;
using world::Thing;

constexpr int kAreas = 26, kCities = 45;
// Cells of an area map (1920x1440, cells of 32x16, 150 x 150).
constexpr int kSlotGate[4][2] = {{43, 70}, {70, 43}, {85, 113}, {113, 85}};  // the city gate
constexpr int kCentre = 75;
// Exits: north, east, south, west (screen directions); the cell of the exit link and where a
// party coming through the opposite exit of the neighbour arrives.
constexpr int kExit[4][2] = {{34, 34}, {103, 46}, {116, 116}, {46, 103}};
constexpr int kArrive[4][2] = {{37, 34}, {100, 46}, {113, 116}, {49, 103}};
constexpr int kArriveFacing[4] = {3, 2, 2, 3};  // facing along the road into the area
constexpr int kHarbour[2] = {75, 64}, kLanding[2] = {75, 86};

// Music numbers (the table's song list): city.xmi, pal.xmi.
constexpr int kCityMusic = 0, kCourtMusic = 11;
// Talk numbers of the role records.
constexpr int kTalkBarracks = 2, kTalkWeapons = 10, kTalkArmour = 14, kTalkGrain = 18,
              kTalkGoods = 22;
constexpr int kTalkExchange = 167, kTalkAdvice = 1000, kTalkChat = 1001;
// Flag 12: the party has left a city once.
constexpr int kFlagLeftCity = 12;
// The non-officers of the towns: the shop and barracks keepers, the trader of talk 167.
constexpr int kKeeperIds[5] = {240, 241, 242, 243, 244};  // barracks, weapons, armour, grain, goods
constexpr int kTraderId = 247;
constexpr int kElderId = 246;    // stands by the market giving advice where no trader stands
constexpr int kTraderCity = 14;  // beside the court that hides one half of the book he asks for

// The seven teachers: officer, talk number, the flag that ends the teaching, city.
struct Teacher {
    int officer, talk, flag, city;
};
// The teacher of intellect stands in the lord's start city of the first scenarios.
constexpr Teacher kTeachers[7] = {{226, 251, 200, 5},  {227, 256, 201, 18}, {228, 259, 202, 19},
                                  {229, 246, 203, 31}, {230, 264, 204, 38}, {231, 269, 205, 27},
                                  {232, 274, 206, 42}};

std::string tablePath(const char* file)
{
    return (fs::path(HAL_SOURCE_DIR) / "strategy" / "tables" / file).string();
}

uint32_t noise(int a, int b, uint32_t seed)
{
    uint32_t h = uint32_t(a) * 0x8DA6B343u ^ uint32_t(b) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

struct Tables {
    std::array<std::array<int, 3>, kCities> entry{};  // area, x, y
    std::array<std::array<int, 2>, kCities> court{};  // where the party stands in the court
    std::array<std::vector<int>, kCities> shopKinds;  // kinds of the goods on sale
    std::array<int, kAreas> terrain{};
    struct Treasure {
        int place, x, y;
    };
    std::vector<Treasure> treasures;
};

Tables readTables()
{
    Tables t;
    tabfile::File places(tablePath("places.txt"));
    for (const tabfile::Row& r : places.section("entry").rows) {
        auto c = size_t(places.num(r, 0, 0, 44));
        t.entry[c] = {int(places.num(r, 1, 1, 26)), int(places.num(r, 2, 0, 149)),
                      int(places.num(r, 3, 0, 149))};
    }
    for (const tabfile::Row& r : places.section("return").rows) {
        auto c = size_t(places.num(r, 0, 0, 44));
        t.court[c] = {int(places.num(r, 1, 0, 250)), int(places.num(r, 2, 0, 250))};
    }
    for (const tabfile::Row& r : places.section("areaterrain").rows)
        t.terrain[size_t(places.num(r, 0, 1, 26) - 1)] = int(places.num(r, 1, 0, 104));
    tabfile::File goods(tablePath("goods.txt"));
    std::vector<int> kindOf;
    for (const tabfile::Row& r : goods.section("").rows)
        kindOf.push_back(int(goods.num(r, 1, 1, 10)));
    for (const tabfile::Row& r : places.section("shop").rows) {
        auto c = size_t(places.num(r, 0, 0, 44));
        for (size_t i = 1; i < r.fields.size(); ++i)
            t.shopKinds[c].push_back(
                kindOf.at(size_t(places.num(r, i, 0, long(kindOf.size()) - 1))));
    }
    tabfile::File tr(tablePath("treasures.txt"));
    for (const tabfile::Row& r : tr.section("").rows)
        t.treasures.push_back(
            {int(tr.num(r, 0, 0, 3999)), int(tr.num(r, 1, 0, 255)), int(tr.num(r, 2, 0, 255))});
    return t;
}

// Column and row of an area on the country grid.
std::pair<int, int> areaCell(int area)
{
    if (area == 26)
        return {0, 4};
    return {(area - 1) % 5 + 1, (area - 1) / 5};
}

int areaAt(int col, int row)
{
    if (col == 0 && row == 4)
        return 26;
    if (col >= 1 && col <= 5 && row >= 0 && row <= 4)
        return row * 5 + col;
    return 0;
}

// The neighbour through exit d (0 north, 1 east, 2 south, 3 west), or 0.
int neighbour(int area, int d)
{
    auto [c, r] = areaCell(area);
    const int dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};
    return areaAt(c + dc[d], r + dr[d]);
}

enum Land { kPlains, kHills, kMountains, kLakes };

Land landOf(int terrain)
{
    switch (terrain) {
        case 101:
            return kHills;
        case 102:
        case 103:
            return kMountains;
        case 104:
            return kLakes;
        default:
            return kPlains;
    }
}

void road(SceneSpec& s, int x0, int y0, int x1, int y1)
{
    // Along x first, then along y: the paths a party walks.
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        for (int w = 0; w < 2; ++w) {
            size_t i = size_t(s.index(x, y0 + w));
            s.ground[i] = Ground::Road;
            s.thing[i] = Thing::None;
        }
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int w = 0; w < 2; ++w) {
            size_t i = size_t(s.index(x1 + w, y));
            s.ground[i] = Ground::Road;
            s.thing[i] = Thing::None;
        }
}

// One of the four area pictures with its scene files (stem "wland0".."wland3").
world::SceneInfo writeAreaPicture(DataSet& set, Land land)
{
    SceneSpec s;
    s.init(Grid{32, 16, 1920, 1440});
    s.stem = "wland" + std::to_string(int(land));
    s.file = s.stem + ".sq2";
    s.seed = 101 + uint32_t(land);
    s.waterBlocks = true;
    const int n = s.grid.cells();
    for (int cy = 0; cy < n; ++cy)
        for (int cx = 0; cx < n; ++cx) {
            size_t i = size_t(s.index(cx, cy));
            uint32_t h = noise(cx, cy, s.seed);
            switch (land) {
                case kPlains:
                    s.ground[i] = h % 7 == 0 ? Ground::Field : Ground::Grass;
                    if (h % 23 == 0)
                        s.thing[i] = Thing::Tree;
                    break;
                case kHills:
                    s.ground[i] = h % 5 == 0 ? Ground::Dirt : Ground::Grass;
                    if (h % 9 == 0)
                        s.thing[i] = Thing::Tree;
                    break;
                case kMountains:
                    s.ground[i] = h % 3 == 0 ? Ground::Sand : Ground::Dirt;
                    if (h % 6 == 0)
                        s.thing[i] = Thing::Rock;
                    break;
                case kLakes: {
                    s.ground[i] = Ground::Grass;
                    if (h % 19 == 0)
                        s.thing[i] = Thing::Tree;
                    int dx = cx - kCentre, dy = cy - kCentre;
                    if (dx * dx + dy * dy < 100) {
                        s.ground[i] = Ground::Water;
                        s.thing[i] = Thing::None;
                    } else if (dx * dx + dy * dy < 144) {
                        s.ground[i] = Ground::Sand;
                        s.thing[i] = Thing::None;
                    }
                    break;
                }
            }
        }
    // Roads from every exit and city place to the square in the middle.
    for (const auto& e : kExit)
        road(s, e[0], e[1], kCentre, kCentre);
    for (const auto& g : kSlotGate)
        road(s, g[0] + 1, g[1], kCentre, kCentre);
    for (int cy = kCentre - 3; cy <= kCentre + 3; ++cy)
        for (int cx = kCentre - 3; cx <= kCentre + 3; ++cx) {
            size_t i = size_t(s.index(cx, cy));
            s.thing[i] = Thing::None;
            s.ground[i] = land == kLakes ? Ground::Water : Ground::Plaza;
        }
    if (land == kLakes) {
        s.waterBlocks = false;  // boats cross the lake; harbour and landing stand on its shore
        for (const int* p : {kHarbour, kLanding}) {
            size_t i = size_t(s.index(p[0], p[1]));
            s.ground[i] = Ground::Plaza;
        }
    }
    // A walled town behind each city place: the gate cell stays open.
    for (const auto& g : kSlotGate)
        for (int dy = -7; dy <= -1; ++dy)
            for (int dx = -7; dx <= -1; ++dx) {
                size_t i = size_t(s.index(g[0] + dx, g[1] + dy));
                bool edge = dx == -7 || dy == -7 || dx == -1 || dy == -1;
                s.thing[i] = edge ? Thing::Wall : ((dx + dy) % 2 ? Thing::House : Thing::Tower);
                s.ground[i] = Ground::Dirt;
            }
    for (const auto& g : kSlotGate) {
        size_t i = size_t(s.index(g[0], g[1]));
        s.thing[i] = Thing::None;
        s.ground[i] = Ground::Road;
        s.open[i] = 1;
        // A party leaving the city comes out on the road before the gate: seen there whole, not
        // hidden behind the town's walls by a tree in front of it.
        s.front[i] = 1;
        s.front[size_t(s.index(g[0] + 1, g[1]))] = 1;
    }
    return world::writeScene(set, s);
}

// A scene file of an area: the land's pictures and behind-layer map, the area's own
// blocked cells, event points and move points.
void writeAreaScene(DataSet& set, int area, Land land, const std::vector<uint8_t>& blocked,
                    const std::vector<Point>& evt, const std::vector<Point>& mvp)
{
    const std::string land0 = "wland" + std::to_string(int(land));
    const std::string stem = "area" + std::to_string(area);
    const int n = 150;
    Bytes head;
    head.raw("sce2", 4);
    head.i16(2);
    head.i16(0);
    head.i16(0);
    head.i16(32);
    head.i16(16);
    for (const std::string& name : {land0 + "a.img", land0 + "b.img", std::string(), stem + ".mvp",
                                    stem + ".msk", land0 + ".seq", stem + ".evt", land0 + ".sse"})
        head.text(name, 40);
    head.u8('$');
    set.write("bin/map/" + stem + ".sq2", head.data());

    auto points = [](const char* magic, const std::vector<Point>& p) {
        Bytes b;
        b.raw(magic, 4);
        b.i16(int(p.size()));
        for (const Point& q : p) {
            b.i16(q.id);
            b.i16(q.x);
            b.i16(q.y);
        }
        return b.data();
    };
    set.write("bin/map/" + stem + ".mvp", points("mvp:", mvp));
    set.write("bin/map/" + stem + ".evt", points("evt:", evt));
    Bytes mask;
    mask.raw("mask", 4);
    mask.i16(n);
    mask.i16(n);
    std::vector<uint8_t> bits(size_t(n * n + 7) / 8, 0);
    for (size_t i = 0; i < blocked.size(); ++i)
        if (blocked[i])
            bits[i / 8] = uint8_t(bits[i / 8] | (1u << (i % 8)));
    mask.raw(bits);
    set.write("bin/map/" + stem + ".msk", mask.data());
}

int musicOf(Land land) { return 1 + int(land); }  // big1..big4

// The court: one hall for every city. The party stands at `seat` facing along x toward the
// throne; the officers of the city take two rows of seats facing each other across the aisle
// (x + 6.. x + 10 at y - 3 and y + 7); the door behind the party leads back to the city; the
// four inner corners of the hall are the hiding places of the court treasures.
struct Court {
    int x, y;
    world::Grid grid{32, 16, 800, 600};
    int doorX() const { return x - 4; }
    int doorY() const { return y; }
};

void writeCourt(DataSet& set, const Court& k)
{
    SceneSpec s;
    s.init(k.grid);
    s.file = "court.sq2";
    s.stem = "court";
    s.seed = 301;
    const int x0 = k.x - 4, x1 = k.x + 16, y0 = k.y - 7, y1 = k.y + 11;  // the walls
    if (!k.grid.inView(x0, y0, 80) || !k.grid.inView(x1, y1, 80) || !k.grid.inView(x0, y1, 80) ||
        !k.grid.inView(x1, y0, 80))
        throw Error("the court's hall does not fit its map");
    const int n = k.grid.cells();
    for (int cy = 0; cy < n; ++cy)
        for (int cx = 0; cx < n; ++cx) {
            const size_t i = size_t(s.index(cx, cy));
            const bool inside = cx > x0 && cx < x1 && cy > y0 && cy < y1;
            const bool wall = !inside && cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1;
            if (inside) {
                const bool carpet = cy >= k.y && cy <= k.y + 4;
                s.ground[i] = carpet ? Ground::Carpet : Ground::Floor;
            } else if (wall) {
                // The far walls stand tall, the near ones low so the hall stays in sight.
                s.thing[i] = (cx == x0 || cy == y0) ? Thing::Hall : Thing::Wall;
                s.ground[i] = Ground::Plaza;
            } else {
                s.ground[i] = Ground::Grass;
                if (noise(cx, cy, s.seed) % 4 == 0)
                    s.thing[i] = Thing::Tree;
                s.closed[i] = 1;  // the garden is not walked
            }
        }
    for (int px : {k.x - 2, k.x + 2, k.x + 13})  // clear of the seats
        for (int py : {k.y - 5, k.y + 9})
            s.thing[size_t(s.index(px, py))] = Thing::Pillar;
    for (int cy = k.y + 1; cy <= k.y + 3; ++cy)
        for (int cx = k.x + 13; cx <= k.x + 15; ++cx)
            s.ground[size_t(s.index(cx, cy))] = Ground::Plaza;  // the dais
    s.thing[size_t(s.index(k.x + 14, k.y + 2))] = Thing::Throne;
    const size_t door = size_t(s.index(k.doorX(), k.doorY()));
    s.thing[door] = Thing::None;
    s.ground[door] = Ground::Carpet;
    s.open[door] = 1;
    s.sse[door] = 1;  // in the doorway, in front of the wall
    s.evt.push_back({1, k.doorX(), k.doorY()});
    world::writeScene(set, s);
}

// The role file of a city: its shop and barracks keepers, townsfolk with talks that differ from
// city to city, the teacher who may stand there, and the trader or an elder.
std::vector<RoleSpec> cityRoles(const Tables& t, int c)
{
    const CityPlan& plan = cityPlan();
    std::vector<RoleSpec> roles;
    auto sells = [&](bool (*kind)(int)) {
        for (int k : t.shopKinds[size_t(c)])
            if (kind(k))
                return true;
        return false;
    };
    const bool shop[5] = {true, sells([](int k) { return k == 1; }),
                          sells([](int k) { return k == 2; }), true,
                          sells([](int k) { return k != 1 && k != 2; })};
    const int talks[5] = {kTalkBarracks, kTalkWeapons, kTalkArmour, kTalkGrain, kTalkGoods};
    for (int k = 0; k < 5; ++k) {
        if (!shop[k])
            continue;
        RoleSpec r;
        r.id = r.person = kKeeperIds[k];
        r.x = plan.keepers[k].x;
        r.y = plan.keepers[k].y;
        r.facing = 1;
        r.keyed = {{0, talks[k]}};
        roles.push_back(r);
    }
    // Between five and eight townsfolk, each on his own walking place; what they say: a
    // welcome (no talk), small talk, advice, small talk until the party has been out on the
    // road and advice after that, or a word said once and small talk after it.
    const size_t walkers = plan.walkers.size(), count = walkers - size_t(c % 4);
    for (size_t k = 0; k < count; ++k) {
        const CityPlan::Walker& w = plan.walkers[(size_t(c) * 3 + k) % walkers];
        RoleSpec r;
        r.id = r.person = w.id;
        r.kind = 1;
        r.facing = int(k % 4);
        if (k % 2 == 0) {  // the others are placed by the game on their first move point
            r.x = w.at.x;
            r.y = w.at.y;
        }
        switch ((size_t(c) + k) % 5) {
            case 0:
                break;
            case 1:
                r.keyed = {{0, kTalkChat}};
                break;
            case 2:
                r.keyed = {{0, kTalkAdvice}};
                break;
            case 3:
                r.keyed = {{0, kTalkChat}, {kFlagLeftCity, kTalkAdvice}};
                break;
            default:
                r.keyed = {{0, kTalkChat}, {0, 171 + (c + int(k)) % 24}};
                break;
        }
        roles.push_back(r);
    }
    for (const Teacher& teacher : kTeachers)
        if (teacher.city == c) {
            RoleSpec r;
            r.id = r.person = teacher.officer;
            r.x = plan.standing[0].x;
            r.y = plan.standing[0].y;
            r.facing = 1;
            r.keyed = {{0, teacher.talk}, {teacher.flag, kTalkChat}};  // the teaching is given once
            roles.push_back(r);
        }
    RoleSpec r;
    r.id = r.person = c == kTraderCity ? kTraderId : kElderId;
    r.x = plan.standing[1].x;
    r.y = plan.standing[1].y;
    r.facing = 2;
    r.keyed = {{0, c == kTraderCity ? kTalkExchange : kTalkAdvice}};
    roles.push_back(r);
    return roles;
}

// A city's frame (its gates out to its world area, the palace door into its court), its court's
// frame (the door back) and its role file.
void writeCity(DataSet& set, const Tables& t, const Court& court, int c)
{
    const CityPlan& plan = cityPlan();
    const std::string city = "city" + std::to_string(c),
                      area = "area" + std::to_string(t.entry[size_t(c)][0]);
    world::FrameSpec f;
    f.name = city + ".frm";
    f.kind = 4;
    f.city = c;
    f.music = kCityMusic;
    f.sceneFile = "city0.sq2";
    for (const CityPlan::Cell& g : plan.gates) {
        LinkSpec l;
        l.x = g.x;
        l.y = g.y;
        l.toX = t.entry[size_t(c)][1];
        l.toY = t.entry[size_t(c)][2];
        l.frame = area + ".frm";
        l.facing = 1;
        l.roleFile = area + ".rle";
        f.links.push_back(l);
    }
    // Into the court: the party comes in at its door (the game then puts it on the court cell
    // before the throne), and the court's door gets the way back to this door in place of the
    // court's own link.
    LinkSpec in;
    in.x = plan.door.x;
    in.y = plan.door.y;
    in.toX = court.doorX();
    in.toY = court.doorY();
    in.frame = "court" + std::to_string(c) + ".frm";
    in.facing = 3;
    in.backLink = 1;
    in.roleFile = "none";  // the game seats the city's officers itself
    f.links.push_back(in);
    world::writeFrame(set, f);

    world::FrameSpec k;
    k.name = in.frame;
    k.kind = 5;
    k.city = 3000 + c;
    k.music = kCourtMusic;
    k.sceneFile = "court.sq2";
    LinkSpec out;
    out.x = court.doorX();
    out.y = court.doorY();
    out.toX = plan.front.x;
    out.toY = plan.front.y;
    out.frame = f.name;
    out.facing = 3;
    out.roleFile = city + ".rle";
    k.links.push_back(out);
    world::writeFrame(set, k);

    world::writeRoles(set, city + ".rle", cityRoles(t, c));
}

}  // namespace

void makeStrategyWorld(DataSet& set)
{
    const Tables t = readTables();
    std::array<world::SceneInfo, 4> pictures;
    for (int land = 0; land < 4; ++land)
        pictures[size_t(land)] = writeAreaPicture(set, Land(land));

    std::map<int, std::vector<int>> citiesOf;  // area -> cities in city order
    for (int c = 0; c < kCities; ++c)
        citiesOf[t.entry[size_t(c)][0]].push_back(c);

    // The eleven springs, one per area in these areas.
    const int springAreas[11] = {4, 5, 8, 9, 12, 13, 14, 18, 19, 20, 26};

    for (int area = 1; area <= kAreas; ++area) {
        const Land land = landOf(t.terrain[size_t(area - 1)]);
        std::vector<uint8_t> blocked = pictures[size_t(land)].blocked;
        auto open = [&](int x, int y) { blocked[size_t(y * 150 + x)] = 0; };
        std::vector<Point> evt, mvp;
        world::FrameSpec f;
        f.name = "area" + std::to_string(area) + ".frm";
        f.kind = 0;
        f.city = 2000 + area;
        f.music = musicOf(land);
        f.sceneFile = "area" + std::to_string(area) + ".sq2";
        // Into the cities first.
        for (int c : citiesOf[area]) {
            const int ex = t.entry[size_t(c)][1], ey = t.entry[size_t(c)][2];
            int slot = -1;
            for (int k = 0; k < 4; ++k)
                if (kSlotGate[k][0] + 1 == ex && kSlotGate[k][1] == ey)
                    slot = k;
            if (slot < 0)
                throw Error("city " + std::to_string(c) +
                            ": its entry is no city place of an area");
            // The city keeps its own links (the gates out and the palace door), so the link
            // asks for no way back in their place.
            LinkSpec l;
            l.x = kSlotGate[slot][0];
            l.y = kSlotGate[slot][1];
            l.toX = cityPlan().arrive.x;
            l.toY = cityPlan().arrive.y;
            l.frame = "city" + std::to_string(c) + ".frm";
            l.facing = 0;
            l.roleFile = "city" + std::to_string(c) + ".rle";
            f.links.push_back(l);
            evt.push_back({1, l.x, l.y});
            open(ex, ey);
        }
        for (int d = 0; d < 4; ++d) {
            const int next = neighbour(area, d);
            if (!next)
                continue;
            LinkSpec l;
            l.x = kExit[d][0];
            l.y = kExit[d][1];
            const int back = (d + 2) % 4;
            l.toX = kArrive[back][0];
            l.toY = kArrive[back][1];
            l.frame = "area" + std::to_string(next) + ".frm";
            l.facing = kArriveFacing[back];
            l.roleFile = "area" + std::to_string(next) + ".rle";
            f.links.push_back(l);
            evt.push_back({1, l.x, l.y});
        }
        for (int k = 0; k < 11; ++k)
            if (springAreas[k] == area)
                evt.push_back({20 + k, kCentre, kCentre});
        if (land == kLakes) {
            evt.push_back({3, kHarbour[0], kHarbour[1]});
            evt.push_back({4, kLanding[0], kLanding[1]});
        }
        for (const Tables::Treasure& tr : t.treasures)
            if (tr.place == 2000 + area)
                open(tr.x, tr.y);
        // Two travellers walk the roads near the square.
        for (int id : {233, 234})
            for (int k = -12; k <= 12; ++k) {
                int x = id == 233 ? kCentre + k : kCentre - 6,
                    y = id == 233 ? kCentre - 6 : kCentre + k;
                if (!blocked[size_t(y * 150 + x)])
                    mvp.push_back({id, x, y});
            }
        writeAreaScene(set, area, land, blocked, evt, mvp);
        world::writeFrame(set, f);

        std::vector<RoleSpec> roles;
        for (int id : {233, 234}) {
            RoleSpec r;
            r.id = id;
            r.person = id;
            r.kind = 1;
            r.keyed = {{0, 1001}};
            roles.push_back(r);
        }
        world::writeRoles(set, "area" + std::to_string(area) + ".rle", roles);
    }

    // Every city's court is the same hall, so every city has the same court cell.
    const Court court{t.court[0][0], t.court[0][1]};
    writeCourt(set, court);
    for (int c = 0; c < kCities; ++c) {
        if (t.court[size_t(c)] != t.court[0])
            throw Error("city " + std::to_string(c) +
                        ": its court cell differs from the other cities'");
        writeCity(set, t, court, c);
    }
}

}  // namespace mkdata
