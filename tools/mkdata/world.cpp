// Writers of the map world's formats: scene files with their layer images, point files and bit
// maps; frame files; role definition files; people pictures. The layers are painted from the
// cell description in the ramps of the sample palette.
#include "world.h"

#include <algorithm>
#include <cmath>

#include "palette.h"

namespace mkdata::world {

// Side length of the square cell grid: a map 640 wide and 480 high with 32×16 cells gives floor(20
// + 30) = 50 cells each way, many of them off the map.
int Grid::cells() const { return int(std::floor(double(mapW) / cellW + double(mapH) / cellH)); }
// Left corner of the cell's diamond, whose centre lies cellW / 2 to the right; raising cx moves
// the diamond right and down, raising cy moves it left and down.
int Grid::pixelX(int cx, int cy) const { return (mapW - cellW * (cy - cx + 1)) / 2; }
// Vertical middle of the diamond, where its side corners lie. With the numbers above, cell (0, 0)
// gets x 304 and y 16 * (0 + 0 - 20 + 1) / 2 = -152, above the map.
int Grid::pixelY(int cx, int cy) const { return cellH * (cx + cy - mapW / cellW + 1) / 2; }
// Inverse of pixelX and pixelY: a diamond's centre pixel gives cx + 0.5, which floors to cx; floor
// rather than truncation keeps pixels on the correct negative cells.
int Grid::cellX(int px, int py) const
{
    return int(std::floor(double(px) / cellW + double(py) / cellH));
}
int Grid::cellY(int px, int py) const
{
    return int(std::floor(double(mapW - px) / cellW + double(py) / cellH));
}

// Only the diamond's centre is tested against the margin, not the whole diamond.
bool Grid::inView(int cx, int cy, int margin) const
{
    const int x = pixelX(cx, cy) + cellW / 2, y = pixelY(cx, cy);
    return x >= margin && y >= margin && x < mapW - margin && y < mapH - margin;
}

// Sizes every cell table to cells() squared with grass, no things and zero flags, so writeScene's
// size check passes; it must run again after the grid changes.
void SceneSpec::init(const Grid& g)
{
    grid = g;
    const size_t n = size_t(g.cells()) * size_t(g.cells());
    ground.assign(n, Ground::Grass);
    thing.assign(n, Thing::None);
    open.assign(n, 0);
    front.assign(n, 0);
    closed.assign(n, 0);
    rise.assign(n, 0);
    sse.assign(n, 0);
    mvp.clear();
    evt.clear();
}

namespace {

// The pictures of people are this size; a role's picture stands 66 pixels above its cell.
constexpr int kRoleW = 32, kRoleH = 64, kRoleRise = 66;

// A deterministic hash of three values, giving per-pixel and per-cell variation; the same seed
// always paints the same scene.
uint32_t mix(uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t h =
        a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// A layer being painted, with the cell that painted each pixel of layer 1 (-1 none).
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    // Cell index of the last thing that painted each pixel; as things are painted back to front,
    // this is the nearest one.
    std::vector<int> owner;
    Canvas(int w_, int h_)
        : w(w_), h(h_), px(size_t(w_) * size_t(h_), 0), owner(size_t(w_) * size_t(h_), -1)
    {
    }
    void dot(int x, int y, int c, int who)
    {
        // A colour of 0 or below paints nothing, leaving both the pixel and its owner unchanged;
        // pixels off the canvas are dropped too.
        if (x < 0 || y < 0 || x >= w || y >= h || c <= 0)
            return;
        px[size_t(y) * size_t(w) + size_t(x)] = uint8_t(c);
        owner[size_t(y) * size_t(w) + size_t(x)] = who;
    }
    // A column from y0 to y1 inclusive.
    void column(int x, int y0, int y1, int c, int who)
    {
        for (int y = y0; y <= y1; ++y)
            dot(x, y, c, who);
    }
};

// The cell under the pixel picks the ground kind, off-grid pixels count as grass, h varies per
// pixel and cellNoise per cell.
int groundColour(const SceneSpec& s, int px, int py)
{
    const Grid& g = s.grid;
    const int cx = g.cellX(px, py), cy = g.cellY(px, py);
    const uint32_t h = mix(uint32_t(px), uint32_t(py), s.seed);
    Ground kind = Ground::Grass;
    if (g.onGrid(cx, cy))
        kind = s.ground[size_t(s.index(cx, cy))];
    // Distance from the diamond's centre: 0 there, 1 on its edge.
    const double lx = px - (g.pixelX(cx, cy) + g.cellW / 2.0), ly = py - g.pixelY(cx, cy);
    // Example: with 32×16 cells a pixel 8 right of and 2 below the centre has edge 8/16 + 2/8 =
    // 0.75.
    const double edge = std::fabs(lx) / (g.cellW / 2.0) + std::fabs(ly) / (g.cellH / 2.0);
    const uint32_t cellNoise = mix(uint32_t(cx), uint32_t(cy), s.seed + 7);
    switch (kind) {
        case Ground::Grass:
            // The tests run in order, so about 1 pixel in 29 takes kGreen + 5 before the rarer
            // 1-in-401 test is reached.
            if (h % 29 == 0)
                return pal::kGreen + 5;
            if (h % 401 == 0)
                return pal::kRed + 12;
            return pal::kGreen + 7 + int(h % 3) + int(cellNoise % 2);
        case Ground::Road:
            if (edge > 0.9)
                return pal::kOlive + 8;
            return pal::kOlive + 11 + int(h % 3);
        case Ground::Plaza:
            if (edge > 0.86)
                return pal::kGrey + 7;
            return pal::kGrey + 10 + int((cx + cy) & 1) + int(h % 7 == 0);
        case Ground::Water: {
            // Diagonal stripes 6 pixels apart cycle through 8 water shades, each 16×8 block
            // shifting its stripes by 0 or 1.
            const int wave =
                ((px + 2 * py) / 6 + int(mix(uint32_t(px / 16), uint32_t(py / 8), s.seed) % 2)) % 8;
            return pal::kWater + wave;
        }
        case Ground::Sand:
            return pal::kGold + int(h % 3);
        case Ground::Field:
            return ((px + 2 * py) / 5) % 2 ? pal::kOlive + 7 : pal::kGold + 5 + int(h % 2);
        case Ground::Dirt:
            return pal::kSkin + 4 + int(h % 3);
        case Ground::Floor:  // planks
            if ((px + 2 * py) % 24 == 0)
                return pal::kSkin + 3;
            return pal::kSkin + 6 + int(((px - 2 * py) / 12) & 1) + int(h % 11 == 0);
        case Ground::Carpet: {
            // A gold border where the carpet ends: the diamond's quarter says which neighbour
            // shares the nearest edge (x + 1 lower right, y + 1 lower left, x - 1, y - 1 above).
            const int nx = cx + (lx > 0 && ly >= 0) - (lx <= 0 && ly < 0),
                      ny = cy + (lx <= 0 && ly >= 0) - (lx > 0 && ly < 0);
            const bool end =
                !g.onGrid(nx, ny) || s.ground[size_t(s.index(nx, ny))] != Ground::Carpet;
            if (edge > 0.78 && end)
                return pal::kGold + 5;
            return ((px + 2 * py) / 8 + (px - 2 * py) / 8) % 4 == 0 ? pal::kRed + 10
                                                                    : pal::kRed + 8;
        }
    }
    // Reached only for a Ground value outside the listed kinds.
    return pal::kGreen + 8;
}

// A box standing on the cell's diamond: top face `h` pixels up, two side faces.
void box(Canvas& c, const Grid& g, int cx, int cy, int height, int top, int left, int right,
         int who, int stripe = 0)
{
    const int x = g.pixelX(cx, cy), y = g.pixelY(cx, cy), half = g.cellW / 2;
    for (int t = 0; t < g.cellW; ++t) {
        // k is the distance to the nearer side corner and dy the diamond's half-height in this
        // column: with cellW 32 and cellH 16, t = 8 gives dy 4 and t = 16 the full 8.
        const int k = t < half ? t : g.cellW - t;
        const int dy = k * g.cellH / g.cellW;
        const int side = t < half ? left : right;
        // The top face is the diamond lifted by height; the side below it reaches the diamond's
        // lower edge, left half in left's colour and right half in right's.
        c.column(x + t, y - height - dy, y - height + dy, top, who);
        for (int yy = y - height + dy + 1; yy <= y + dy; ++yy)
            c.dot(x + t, yy, (stripe && (yy - y) % stripe == 0) ? side - 2 : side, who);
    }
}

// A pyramid on the cell's diamond raised by `base`, its apex `height` above that.
void pyramid(Canvas& c, const Grid& g, int cx, int cy, int base, int height, int left, int right,
             int who)
{
    const int x = g.pixelX(cx, cy), y = g.pixelY(cx, cy) - base, half = g.cellW / 2;
    for (int t = 0; t < g.cellW; ++t) {
        const int k = t < half ? t : g.cellW - t;
        const int dy = k * g.cellH / g.cellW;
        // The apex line rises from the side corners (k = 0) to height above the base at the centre
        // column (k = half).
        const int apex = y - height * k / half;
        c.column(x + t, apex, y + dy, t < half ? left : right, who);
    }
}

void tree(Canvas& c, const SceneSpec& s, int cx, int cy, int who)
{
    const Grid& g = s.grid;
    const int x = g.pixelX(cx, cy) + g.cellW / 2, y = g.pixelY(cx, cy);
    for (int dx = -1; dx <= 1; ++dx)
        c.column(x + dx, y - 9, y + 1, pal::kSkin + 2 + (dx > 0), who);
    const int r = 8 + int(mix(uint32_t(cx), uint32_t(cy), s.seed + 3) % 4);
    const int ccy = y - 9 - r;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            if (dx * dx + dy * dy > r * r)
                continue;
            // The crown's radius is 8 to 11 per cell; light runs from 0 at the upper left to 5 at
            // the lower right, so the shade steps from kLeaf + 9 down to kLeaf + 4, one higher on
            // about every fifth pixel.
            const int light = std::clamp((dx + dy + r) * 5 / (2 * r + 1), 0, 5);
            const uint32_t h = mix(uint32_t(x + dx), uint32_t(ccy + dy), s.seed + 5);
            c.dot(x + dx, ccy + dy, pal::kLeaf + 9 - light + int(h % 5 == 0), who);
        }
}

void house(Canvas& c, const SceneSpec& s, int cx, int cy, int who)
{
    const Grid& g = s.grid;
    const uint32_t h = mix(uint32_t(cx), uint32_t(cy), s.seed + 11);
    const int wall = 10 + int(h % 6);
    box(c, g, cx, cy, wall, pal::kSkin + 12, pal::kSkin + 10, pal::kSkin + 13, who);
    // Windows on both faces.
    const int x = g.pixelX(cx, cy), y = g.pixelY(cx, cy);
    // Fixed column offsets that fit a diamond about 32 wide: two windows per face, each following
    // the face's slope at half the wall height.
    for (int t : {6, 7, 10, 11, 21, 22, 25, 26}) {
        const int k = t < g.cellW / 2 ? t : g.cellW - t;
        const int mid = y - wall / 2 + k * g.cellH / g.cellW;
        c.column(x + t, mid - 1, mid + 1, pal::kGrey + 3, who);
    }
    const int roofs[3][2] = {{pal::kRed + 7, pal::kRed + 10},
                             {pal::kBlue + 6, pal::kBlue + 9},
                             {pal::kOlive + 4, pal::kOlive + 7}};
    // The roof pair comes from the same cell hash as the wall height of 10 to 15, and the roof
    // starts on top of the walls.
    const auto& roof = roofs[h % 3];
    pyramid(c, g, cx, cy, wall, 12, roof[0], roof[1], who);
}

void rock(Canvas& c, const SceneSpec& s, int cx, int cy, int who)
{
    const Grid& g = s.grid;
    // Height 22 to 35; only heights 31 and above get the 6-row snow cap, one pixel wider on each
    // side per row down from the apex.
    const int height = 22 + int(mix(uint32_t(cx), uint32_t(cy), s.seed + 13) % 14);
    pyramid(c, g, cx, cy, 0, height, pal::kSkin + 3, pal::kSkin + 6, who);
    if (height > 30) {  // snow on the tall ones
        const int x = g.pixelX(cx, cy) + g.cellW / 2, y = g.pixelY(cx, cy) - height;
        for (int dy = 0; dy < 6; ++dy)
            for (int dx = -dy; dx <= dy; ++dx)
                c.dot(x + dx, y + dy, pal::kGrey + 15 - (dx > 0), who);
    }
}

// A hall's wall: pale faces with red columns under a red roof with gold eaves; neighbouring
// hall cells join into one building.
void hall(Canvas& c, const Grid& g, int cx, int cy, int rise, bool door, int who)
{
    const int height = 40 + rise;
    box(c, g, cx, cy, height, pal::kRed + 8, pal::kSkin + 12, pal::kSkin + 13, who);
    const int x = g.pixelX(cx, cy), y = g.pixelY(cx, cy);
    for (int t = 0; t < g.cellW; ++t) {
        const int k = t < g.cellW / 2 ? t : g.cellW - t;
        const int dy = k * g.cellH / g.cellW;
        // Red columns where t % 8 is 2 or 3 run from 3 below the top face to the ground; a 2-pixel
        // gold band fills the gap right under the top face.
        if (t % 8 == 2 || t % 8 == 3)
            c.column(x + t, y - height + dy + 3, y + dy, pal::kRed + 6, who);
        c.column(x + t, y - height + dy + 1, y - height + dy + 2, pal::kGold + 6, who);
        // With door set, the right face gets a door reaching 26 above the ground line, from cellW
        // / 2 + 3 to cellW - 5 (19 to 27 for cellW 32), its two end columns gold.
        if (door && t >= g.cellW / 2 + 3 && t <= g.cellW - 5)
            c.column(x + t, y + dy - 26, y + dy,
                     t == g.cellW / 2 + 3 || t == g.cellW - 5 ? pal::kGold + 5 : pal::kSkin + 1,
                     who);
    }
}

void pillar(Canvas& c, const Grid& g, int cx, int cy, int who)
{
    // Around the cell centre: a 12-wide base, an 8-wide red shaft 45 rows high, and a 12-wide gold
    // cap on top.
    const int x = g.pixelX(cx, cy) + g.cellW / 2, y = g.pixelY(cx, cy);
    for (int dx = -6; dx <= 5; ++dx)
        c.column(x + dx, y - 1, y + 3, pal::kGrey + 9 + (dx >= 0), who);
    for (int dx = -4; dx <= 3; ++dx)
        c.column(x + dx, y - 46, y - 2, dx < 0 ? pal::kRed + 6 : pal::kRed + 9, who);
    for (int dx = -6; dx <= 5; ++dx)
        c.column(x + dx, y - 51, y - 47, pal::kGold + 4 + (dx >= 0), who);
}

// A gold dais with a red-backed seat on it and a canopy over it.
void throne(Canvas& c, const Grid& g, int cx, int cy, int who)
{
    box(c, g, cx, cy, 10, pal::kGold + 3, pal::kGold + 7, pal::kGold + 9, who);
    // y is the dais top; the back panel spans 40 to 10 above it with 2 gold columns at each side,
    // the seat 9 to 3 above, and a 30-wide canopy in 3-pixel gold stripes.
    const int x = g.pixelX(cx, cy) + g.cellW / 2, y = g.pixelY(cx, cy) - 10;
    for (int dx = -12; dx <= 11; ++dx) {
        const bool rim = dx <= -11 || dx >= 10;
        c.column(x + dx, y - 40, y - 10, rim ? pal::kGold + 4 : pal::kRed + 8 + (dx > 0), who);
        if (std::abs(dx) <= 9)
            c.column(x + dx, y - 9, y - 3, pal::kGold + 6 + (dx > 0), who);
    }
    for (int dx = -15; dx <= 14; ++dx)
        c.column(x + dx, y - 46, y - 41, pal::kGold + 4 + ((dx + 15) / 3) % 2, who);
}

void paintThing(Canvas& c, const SceneSpec& s, int cx, int cy)
{
    // The cell index doubles as the owner stored in the canvas, which writeScene reads back.
    const int who = s.index(cx, cy);
    switch (s.thing[size_t(who)]) {
        case Thing::None:
            break;
        case Thing::Wall:
            box(c, s.grid, cx, cy, 18, pal::kGrey + 12, pal::kGrey + 7, pal::kGrey + 9, who, 5);
            break;
        case Thing::Tower:
            box(c, s.grid, cx, cy, 30, pal::kGrey + 12, pal::kGrey + 6, pal::kGrey + 9, who, 6);
            pyramid(c, s.grid, cx, cy, 30, 12, pal::kRed + 7, pal::kRed + 10, who);
            break;
        case Thing::House:
            house(c, s, cx, cy, who);
            break;
        case Thing::Tree:
            tree(c, s, cx, cy, who);
            break;
        case Thing::Rock:
            rock(c, s, cx, cy, who);
            break;
        case Thing::Hall:
        case Thing::HallDoor:
            // A scene without a rise table builds halls at the base height of 40.
            hall(c, s.grid, cx, cy, s.rise.empty() ? 0 : s.rise[size_t(who)],
                 s.thing[size_t(who)] == Thing::HallDoor, who);
            break;
        case Thing::Pillar:
            pillar(c, s.grid, cx, cy, who);
            break;
        case Thing::Throne:
            throne(c, s.grid, cx, cy, who);
            break;
    }
}

std::vector<uint8_t> layerFile(const Canvas& c)
{
    Bytes b;
    // A layer file is the width and height followed by the raw pixels row by row.
    b.i16(c.w);
    b.i16(c.h);
    b.raw(c.px);
    return b.data();
}

}  // namespace

std::vector<uint8_t> pointFile(const char* magic, const std::vector<Point>& points, size_t limit)
{
    // An empty list is allowed and gives just the magic and a count of 0.
    if (points.size() > limit)
        throw Error(std::string("too many points for a \"") + magic + "\" file");
    Bytes b;
    b.raw(magic, 4);
    b.i16(int(points.size()));
    for (const Point& p : points) {
        b.i16(p.id);
        b.i16(p.x);
        b.i16(p.y);
    }
    return b.data();
}

std::vector<uint8_t> bitFile(const char* magic, int w, int h, const std::vector<uint8_t>& cells,
                             int bits)
{
    Bytes b;
    b.raw(magic, 4);
    b.i16(w);
    b.i16(h);
    // Bits pack from the low end of each byte: with bits 2, cell 5 lands at bit offset 10, byte 1,
    // shift 2. Values are masked to bits, and cells must hold at least w * h entries.
    std::vector<uint8_t> packed(size_t((int64_t(w) * h * bits + 7) / 8), 0);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        const unsigned v = cells[i] & ((1u << bits) - 1);
        packed[i * size_t(bits) / 8] |= uint8_t(v << (i * size_t(bits) % 8));
    }
    b.raw(packed);
    return b.data();
}

SceneInfo writeScene(DataSet& set, const SceneSpec& s)
{
    const Grid& g = s.grid;
    const int n = g.cells();
    const size_t cells = size_t(n) * size_t(n);
    // Only the ground and thing tables are checked; open, front, closed and rise may be empty and
    // then count as all zero.
    if (s.ground.size() != cells || s.thing.size() != cells)
        throw Error("scene " + s.file + ": cell tables of the wrong size");

    Canvas ground(g.mapW, g.mapH), upper(g.mapW, g.mapH);
    for (int y = 0; y < g.mapH; ++y)
        for (int x = 0; x < g.mapW; ++x)
            ground.px[size_t(y) * size_t(g.mapW) + size_t(x)] = uint8_t(groundColour(s, x, y));
    // Things back to front, so nearer ones cover farther ones.
    for (int v = 0; v <= 2 * (n - 1); ++v)
        for (int cx = std::max(0, v - n + 1); cx <= std::min(v, n - 1); ++cx)
            paintThing(upper, s, cx, v - cx);

    SceneInfo info;
    info.blocked.assign(cells, 0);
    info.seq.assign(cells, 1);
    for (int cy = 0; cy < n; ++cy)
        for (int cx = 0; cx < n; ++cx) {
            const size_t i = size_t(s.index(cx, cy));
            const int x = g.pixelX(cx, cy), y = g.pixelY(cx, cy);
            // From weakest: a thing, or water when waterBlocks is set, blocks; open clears that;
            // closed blocks again; the edge test below blocks whatever the flags say.
            const bool isOpen = !s.open.empty() && s.open[i];
            bool blocked =
                (s.thing[i] != Thing::None) || (s.waterBlocks && s.ground[i] == Ground::Water);
            if (isOpen)
                blocked = false;
            if (!s.closed.empty() && s.closed[i])
                blocked = true;
            // Keep the party where its picture stays on the map.
            if (x + g.cellW / 2 < g.cellW || x + g.cellW / 2 >= g.mapW - g.cellW ||
                y < kRoleRise + 4 || y >= g.mapH - g.cellH)
                blocked = true;
            info.blocked[i] = blocked;
            // Behind layer 1 where a thing standing in front would cover the picture.
            if (!s.front.empty() && s.front[i])
                continue;
            // Scans the picture's rectangle, 32 wide from the left corner and rows y - 66 to y -
            // 3; seq drops to 0 on any pixel owned by another cell lying lower, and the loop
            // condition ends the outer scan after the inner break.
            for (int yy = std::max(0, y - kRoleRise);
                 yy < std::min(g.mapH, y - kRoleRise + kRoleH) && info.seq[i]; ++yy)
                for (int xx = std::max(0, x); xx < std::min(g.mapW, x + kRoleW); ++xx) {
                    const int who = upper.owner[size_t(yy) * size_t(g.mapW) + size_t(xx)];
                    // The owner index is split back into cell coordinates as who % n and who / n.
                    if (who >= 0 && size_t(who) != i && g.pixelY(who % n, who / n) > y) {
                        info.seq[i] = 0;
                        break;
                    }
                }
        }

    const std::string dir = "bin/map/";
    // Eight 40-byte name slots: slot 2 stays empty, and slot 7 is empty without an sse table, in
    // which case that file is not written.
    const std::string names[8] = {s.stem + "a.img",
                                  s.stem + "b.img",
                                  "",
                                  s.stem + ".mvp",
                                  s.stem + ".msk",
                                  s.stem + ".seq",
                                  s.stem + ".evt",
                                  s.sse.empty() ? "" : s.stem + ".sse"};
    Bytes head;
    head.raw("sce2", 4);
    head.i16(s.layerCount);
    head.i16(s.word1);
    head.i16(s.word2);
    head.i16(g.cellW);
    head.i16(g.cellH);
    for (const std::string& name : names)
        head.text(name, 40);
    // Header: "sce2", five 16-bit words, the eight names, then a '$' byte; the other files go to
    // the same directory.
    head.u8('$');
    set.write(dir + s.file, head.data());
    set.write(dir + names[0], layerFile(ground));
    set.write(dir + names[1], layerFile(upper));
    set.write(dir + names[3], pointFile("mvp:", s.mvp, 2048));
    set.write(dir + names[4], bitFile("mask", n, n, info.blocked, 1));
    set.write(dir + names[5], bitFile("seq2", n, n, info.seq, 1));
    set.write(dir + names[6], pointFile("evt:", s.evt, 1024));
    if (!s.sse.empty())
        set.write(dir + names[7], bitFile("sseq", n, n, s.sse, 2));
    return info;
}

std::vector<uint8_t> frameBytes(const FrameSpec& f)
{
    // The link count is stored in one byte, hence 255; entries always fill 80 slots, padded with
    // id 0 and an empty name.
    if (f.links.size() > 255)
        throw Error("frame " + f.name + ": more than 255 links");
    if (f.entries.size() > 80)
        throw Error("frame " + f.name + ": more than 80 entries");
    Bytes b;
    b.i16(f.kind);
    b.i16(f.city);
    b.u8(uint32_t(f.links.size()));
    b.text(f.sceneFile, 13);
    b.i16(f.music);
    for (size_t i = 0; i < 80; ++i) {
        b.i16(i < f.entries.size() ? f.entries[i].first : 0);
        b.text(i < f.entries.size() ? f.entries[i].second : "", 13);
    }
    for (const LinkSpec& l : f.links) {
        b.i16(l.flag);
        b.i16(l.x);
        b.i16(l.y);
        b.i16(l.toX);
        b.i16(l.toY);
        b.text(l.frame, 13);
        b.u8(uint32_t(l.facing));
        b.u8(uint32_t(l.backLink));
        b.u8(uint32_t(l.isBack));
        b.text(l.roleFile, 13);
        b.i16(l.spare1);
        b.i16(l.spare2);
    }
    return b.data();
}

void writeFrame(DataSet& set, const FrameSpec& f) { set.write("frame/" + f.name, frameBytes(f)); }

std::vector<uint8_t> roleBytes(const std::vector<RoleSpec>& roles)
{
    Bytes b;
    b.i16(int(roles.size()));
    for (const RoleSpec& r : roles) {
        // Each role always writes 15 keyed pairs; unused ones are written as (-1, 0).
        if (r.keyed.size() > 15)
            throw Error("a role record holds at most 15 keyed values");
        b.i16(r.x);
        b.i16(r.y);
        b.i16(r.id);
        b.i16(r.person);
        b.i16(r.facing);
        b.u8(uint32_t(r.kind));
        for (size_t i = 0; i < 15; ++i) {
            b.i16(i < r.keyed.size() ? r.keyed[i].first : -1);
            b.i16(i < r.keyed.size() ? r.keyed[i].second : 0);
        }
    }
    return b.data();
}

void writeRoles(DataSet& set, const std::string& name, const std::vector<RoleSpec>& roles)
{
    set.write("peo/" + name, roleBytes(roles));
}

std::vector<uint8_t> peopleBytes(int w, int h, int frames, int count, const DrawPerson& draw,
                                 const char* magic)
{
    Bytes b;
    b.raw(magic, 4);
    b.i16(w);
    b.i16(h);
    b.i16(frames);
    b.i16(count);
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    // Pictures go by person, then facing 0 to 3, then frame, so 2 people with 3 frames give 24;
    // each carries its own width and height.
    for (int p = 0; p < count; ++p)
        for (int facing = 0; facing < 4; ++facing)
            for (int frame = 0; frame < frames; ++frame) {
                // Clearing first means draw only sets the pixels it uses; the rest stay 0.
                std::fill(pixels.begin(), pixels.end(), uint8_t(0));
                draw(p, facing, frame, pixels.data());
                b.i16(w);
                b.i16(h);
                b.raw(pixels);
            }
    return b.data();
}

}  // namespace mkdata::world
