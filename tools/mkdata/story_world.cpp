// The role-playing mode's map world: one set of 40x40 tiles ("map\world.cel"), the scenes the
// game names by number as tile maps ("scen" with their "map " layers, "seq " layers, points and
// masks), their frame files with the links between them, role files, and the people files
// ("map\story.peo", "map\uk.peo", "map\boat.peo", magic "peop").
//
// Tile numbers the game itself draws with (bridges, walkways, the stone puzzle, the searched
// marker) are where the game expects them; the hidden finds of story/tables/finds.txt lie on
// cells that are kept walkable.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../tabfile.h"
#include "canvas.h"
#include "palette.h"
#include "story.h"
#include "world.h"

namespace mkdata {

namespace {

using story::kTileSize;
// Short name for the tile edge in pixels. It is the size of every tile canvas here and the unit
// that turns map cells into movie pixel positions.
constexpr int T = kTileSize;

// Mixes up to three integers into one 32-bit value, so the same arguments always give the same
// result. Every seemingly random choice in this file (pixel noise, flower patches, tree and rock
// scatter, tile variants) comes from here, so each run paints the same tiles and builds the same
// scenes. Unsigned arithmetic wraps modulo 2^32, so the multiplications cannot overflow into
// undefined behaviour.
uint32_t hash(uint32_t a, uint32_t b, uint32_t c = 0)
{
    // Each argument gets its own offset and multiplier, so (a, b) and (b, a) generally hash
    // differently. The default c = 0 lets two-value calls share the function.
    uint32_t h =
        a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x3C6EF372u) * 0xC2B2AE3Du;
    // The shift, multiply and shift finish spreads high bits into the low bits. That matters
    // because callers take the result modulo small numbers such as 2, 3, 8 or 100.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 13);
}

// Tile numbers of world.cel.
namespace tile {
// The ranges noted here are inclusive. paintTile and attributeOf both test these same bounds, so
// changing a range means changing both functions.
constexpr int kGrass = 0;    // 0..7
constexpr int kFlowers = 8;  // 8..11
constexpr int kPath = 12;    // 12..15
constexpr int kSand = 16;    // 16..19
constexpr int kFloor = 20;   // 20..23, stone flags
constexpr int kBoards = 24;  // 24..27
constexpr int kWater = 32;   // 32..39
constexpr int kWall = 48;    // 48..51, upper layer
constexpr int kFence = 52;   // 52..53
constexpr int kTrunk = 60;   // upper layer, behind roles
constexpr int kCanopy = 61;  // upper layer, over roles, walkable under
constexpr int kBush = 62;    // 62..63
constexpr int kRock = 64;    // 64..67
constexpr int kRoof = 70;    // 70..73
constexpr int kHouse = 74;   // 74..75, the front wall
constexpr int kDoor = 76;
constexpr int kGate = 240;          // gates of scene 4, layer 2
constexpr int kStep = 227;          // a stepping stone that builds a bridge; 228 pressed
constexpr int kBridgeAcross = 295;  // 295..306
constexpr int kBridgeDown = 310;    // 310..321
constexpr int kWalkway = 344;       // 344..349: rows and columns
constexpr int kStoneBridge = 356;   // 356..359
// The 31 numbers 380..410 are all painted as stones. paintTile's pressed test picks 15 of them,
// and kStoneNormal lists 15 unpressed ones.
constexpr int kStone = 380;         // 380..410: the puzzle's stones
}  // namespace tile

// Normal and pressed stone tiles of the puzzle, by stone.
constexpr int kStoneNormal[15] = {380, 381, 382, 387, 388, 389, 383, 390,
                                  391, 392, 384, 385, 386, 407, 408};

// ---------------------------------------------------------------------------------------------
// The tiles.

void noiseFill(Canvas& c, int tileNo, int base, int spread)
{
    // Gives each pixel one of the colours base..base+spread-1, chosen from the tile number and
    // position. Because the tile number is in the hash, variants of one range (grass 0..7, say)
    // get different speckle. spread must not be zero, since it is a modulus.
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x)
            c.dot(x, y,
                  base + int(hash(uint32_t(tileNo), uint32_t(x), uint32_t(y)) % uint32_t(spread)));
}

// Draws a bevel: light top and left edges, then dark bottom and right edges. The dark lines are
// drawn second, so the corners (x1, y0) and (x0, y1) end up dark.
void frameBox(Canvas& c, int x0, int y0, int x1, int y1, int light, int dark)
{
    c.bar(x0, y0, x1, y0, light);
    c.bar(x0, y0, x0, y1, light);
    c.bar(x0, y1, x1, y1, dark);
    c.bar(x1, y0, x1, y1, dark);
}

// Boards run in stripes along x when across is set, otherwise along y. Each coordinate k with k %
// 8 == 0 is a dark seam, and the boards between alternate shade. For example, k = 1..7 gets kSkin
// + 6, k = 8 is a seam, and k = 9..15 gets kSkin + 7.
void planks(Canvas& c, int x0, int y0, int x1, int y1, bool across)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int k = across ? x : y;
            c.dot(x, y, k % 8 == 0 ? pal::kSkin + 2 : pal::kSkin + 6 + (k / 8) % 2);
        }
}

// Stacks three layers: a grey noise base, a shadow ellipse two pixels lower, and the face. Pressed
// stones get a darker face, lose the highlight, and turn their dots gold.
void stone(Canvas& c, int i, bool pressed)
{
    noiseFill(c, i, pal::kGrey + 6, 2);
    const int face = pressed ? pal::kGrey + 5 : pal::kGrey + 11;
    c.ellipse(19.5, 21.5, 16, 14, pal::kGrey + 2);
    c.ellipse(19.5, 19.5, 15, 13, face);
    if (!pressed)
        c.ellipse(15, 15, 5, 4, pal::kGrey + 14);
    // The stone's number in dots, so the stones differ.
    const int k = i - tile::kStone;
    // Draws k % 5 + 1 dots, each 3 pixels wide, at a 5-pixel pitch. For example, tile 387 gives k
    // = 7, so three dots start at x = 10, 15 and 20; the count repeats every five stones.
    for (int d = 0; d <= k % 5; ++d)
        c.bar(10 + 5 * d, 25, 12 + 5 * d, 27, pressed ? pal::kGold + 2 : pal::kRed + 9);
}

// Paints one tile by its number. Numbers in no range, and ranges left out, stay a blank canvas of
// colour 0. The branches are tested in order and the first match wins.
Canvas paintTile(int i)
{
    Canvas c(T, T, 0);
    // Grass gets 6 + i bright specks, so later variants are busier: tile 0 has 6 and tile 7 has
    // 13.
    if (i >= tile::kGrass && i < tile::kGrass + 8) {
        noiseFill(c, i, pal::kGreen + 6, 3);
        for (int k = 0; k < 6 + i; ++k)
            c.dot(int(hash(uint32_t(i), uint32_t(k)) % T),
                  int(hash(uint32_t(i), uint32_t(k), 1) % T), pal::kGreen + 10);
    } else if (i >= tile::kFlowers && i < tile::kFlowers + 4) {
        noiseFill(c, i, pal::kGreen + 6, 3);
        for (int k = 0; k < 5; ++k) {
            // Centres fall in 4..35, so the one-pixel arms of each five-pixel cross stay inside a
            // 40-pixel tile. Odd flower tiles are red and even ones gold.
            const int x = 4 + int(hash(uint32_t(i), uint32_t(k)) % 32),
                      y = 4 + int(hash(uint32_t(i), uint32_t(k), 2) % 32);
            c.bar(x - 1, y, x + 1, y, i % 2 ? pal::kRed + 11 : pal::kGold + 1);
            c.bar(x, y - 1, x, y + 1, i % 2 ? pal::kRed + 11 : pal::kGold + 1);
            c.dot(x, y, pal::kGold + 3);
        }
    } else if (i >= tile::kPath && i < tile::kPath + 4) {
        noiseFill(c, i, pal::kSkin + 9, 3);
    } else if (i >= tile::kSand && i < tile::kSand + 4) {
        noiseFill(c, i, pal::kGold, 3);
    } else if (i >= tile::kFloor && i < tile::kFloor + 4) {
        noiseFill(c, i, pal::kGrey + 9, 2);
        frameBox(c, 0, 0, T - 1, T - 1, pal::kGrey + 12, pal::kGrey + 5);
        c.bar(0, T / 2, T - 1, T / 2, pal::kGrey + 6);
    } else if (i >= tile::kBoards && i < tile::kBoards + 4) {
        planks(c, 0, 0, T - 1, T - 1, i % 2 == 0);
    } else if (i >= tile::kWater && i < tile::kWater + 8) {
        // Diagonal bands of the eight water colours. Adding i shifts the bands by one colour per
        // variant: pixel (0, 0) is kWater + 0 in tile 32 and kWater + 1 in tile 33.
        for (int y = 0; y < T; ++y)
            for (int x = 0; x < T; ++x)
                c.dot(x, y, pal::kWater + (x / 5 + y / 3 + i) % 8);
    } else if (i >= tile::kWall && i < tile::kWall + 4) {
        for (int y = 0; y < T; ++y)
            for (int x = 0; x < T; ++x) {
                // Bricks are 10 pixels high and 20 wide. Odd rows shift by 10 so the vertical
                // joints stagger from row to row.
                const int row = y / 10, off = row % 2 ? 10 : 0;
                const bool joint = y % 10 == 0 || (x + off) % 20 == 0;
                c.dot(x, y,
                      joint
                          ? pal::kGrey + 4
                          : pal::kGrey + 8 + int(hash(uint32_t(x), uint32_t(y), uint32_t(i)) % 2));
            }
    } else if (i >= tile::kFence && i < tile::kFence + 2) {
        // Posts start at x = 4, 16 and 28, each 4 pixels wide. Two rails cross them at rows 12..14
        // and 26..28.
        for (int x = 4; x < T; x += 12)
            c.bar(x, 6, x + 3, T - 4, pal::kSkin + 4);
        c.bar(0, 12, T - 1, 14, pal::kSkin + 6);
        c.bar(0, 26, T - 1, 28, pal::kSkin + 6);
    } else if (i == story::kSearchedMarker) {
        c.bar(8, 18, 31, 33, pal::kSkin + 5);  // an open chest, empty
        c.bar(10, 20, 29, 31, pal::kGrey + 1);
        c.bar(8, 8, 31, 17, pal::kSkin + 7);
        frameBox(c, 8, 8, 31, 33, pal::kGold + 2, pal::kSkin + 2);
    } else if (i == tile::kTrunk) {
        c.ellipse(20, 34, 12, 4, pal::kGrey + 2);
        c.bar(16, 0, 23, 33, pal::kSkin + 4);
        c.bar(16, 0, 17, 33, pal::kSkin + 2);
        // The trunk's top carries the lowest leaves so it joins the canopy tile that tree() puts
        // in the cell above.
        c.ellipse(20, 6, 17, 9, pal::kLeaf + 8);  // the lowest leaves
    } else if (i == tile::kCanopy) {
        // The crown is a circle of radius 19 centred at (20, 22). Speckles land anywhere in x
        // 2..37, y 4..39.
        c.ellipse(20, 22, 19, 19, pal::kLeaf + 6);
        for (int k = 0; k < 60; ++k)
            c.dot(2 + int(hash(61, uint32_t(k)) % 36), 4 + int(hash(61, uint32_t(k), 3) % 36),
                  c.get(0, 0) == 0 && k % 3 ? pal::kLeaf + 10 : pal::kLeaf + 4);
        // Clears every pixel outside the crown circle back to 0. Without it, speckles placed near
        // the corners would show outside the round crown.
        for (int y = 0; y < T; ++y)  // keep the leaves inside the crown
            for (int x = 0; x < T; ++x)
                if ((x - 20) * (x - 20) + (y - 22) * (y - 22) > 19 * 19)
                    c.dot(x, y, 0);
    } else if (i >= tile::kBush && i < tile::kBush + 2) {
        // The two bush variants differ only in body shade: 62 uses kLeaf + 5 and 63 uses kLeaf +
        // 7.
        c.ellipse(20, 24, 16, 12, pal::kLeaf + 5 + (i - tile::kBush) * 2);
        c.ellipse(14, 20, 6, 5, pal::kLeaf + 10);
    } else if (i >= tile::kRock && i < tile::kRock + 4) {
        c.ellipse(20, 26, 17, 11, pal::kGrey + 3);
        c.ellipse(19, 23, 15, 10, pal::kGrey + 8 + (i - tile::kRock));
        c.ellipse(14, 19, 5, 3, pal::kGrey + 12);
    } else if (i >= tile::kRoof && i < tile::kRoof + 4) {
        // Every sixth row is a dark ridge line. The rows between alternate shade by the variant's
        // parity.
        for (int y = 0; y < T; ++y)
            c.bar(0, y, T - 1, y,
                  y % 6 == 0 ? pal::kRed + 4 : pal::kRed + 7 + (i - tile::kRoof) % 2);
    } else if (i >= tile::kHouse && i < tile::kHouse + 2) {
        // The red band over rows 0..4 repeats on the door tile, so a front row of walls and a door
        // reads as one building under its roof.
        noiseFill(c, i, pal::kSkin + 11, 2);
        c.bar(0, 0, T - 1, 4, pal::kRed + 4);
        c.bar(10, 12, 17, 22, pal::kGrey + 2);  // a window
        c.bar(24, 12, 31, 22, pal::kGrey + 2);
    } else if (i == tile::kDoor) {
        noiseFill(c, i, pal::kSkin + 11, 2);
        c.bar(0, 0, T - 1, 4, pal::kRed + 4);
        c.bar(12, 10, 27, T - 1, pal::kSkin + 3);
        c.dot(24, 26, pal::kGold + 2);
    } else if (i == tile::kGate) {
        // Vertical bars start every 7 pixels from x = 3, with crossbars at rows 8..11 and 28..31.
        for (int x = 3; x < T; x += 7)
            c.bar(x, 0, x + 3, T - 1, pal::kGrey + 6);
        c.bar(0, 8, T - 1, 11, pal::kGrey + 9);
        c.bar(0, 28, T - 1, 31, pal::kGrey + 9);
    } else if (i == tile::kStep || i == tile::kStep + 1) {
        noiseFill(c, i, pal::kGreen + 6, 3);
        c.ellipse(19.5, 19.5, 13, 11, i == tile::kStep ? pal::kGrey + 12 : pal::kGrey + 6);
        c.ellipse(19.5, 19.5, 5, 4, i == tile::kStep ? pal::kGold + 2 : pal::kGrey + 3);
    } else if (i >= tile::kBridgeAcross && i <= tile::kBridgeAcross + 11) {
        const int k = i - tile::kBridgeAcross;  // 0..5 deck pieces, 6..11 their fronts
        if (k < 6) {
            planks(c, 0, 0, T - 1, T - 1, true);
            c.bar(0, 0, T - 1, 2, pal::kSkin + 2);
        } else {
            planks(c, 0, 0, T - 1, 14, true);
            // The post sits at x = 8 on even fronts and x = 28 on odd ones. For example, k = 6
            // gives 8 and k = 7 gives 28. The step of 40 leaves one post per tile.
            for (int x = (k % 2) * 20 + 8; x < T; x += 40)
                c.bar(x, 15, x + 4, T - 1, pal::kSkin + 3);  // posts into the water
        }
    } else if (i >= tile::kBridgeDown && i <= tile::kBridgeDown + 11) {
        // The twelve tiles come in threes by (number − 310) % 3. Column 0 is a rail on its right
        // 10 pixels (x 30..39), column 2 a rail on its left 10 (x 0..9), and column 1 a deck of
        // planks running down.
        const int col = (i - tile::kBridgeDown) % 3;  // left rail, deck, right rail
        if (col == 1)
            planks(c, 0, 0, T - 1, T - 1, false);
        else
            c.bar(col == 0 ? 30 : 0, 0, col == 0 ? T - 1 : 9, T - 1, pal::kSkin + 3);
    } else if (i >= tile::kWalkway && i <= tile::kWalkway + 5) {
        // All six walkway tiles share the framed stone face. Only 347 also gets a dark lower part
        // from row 20 down.
        noiseFill(c, i, pal::kGrey + 8, 3);
        frameBox(c, 0, 0, T - 1, T - 1, pal::kGrey + 12, pal::kGrey + 4);
        if (i == tile::kWalkway + 3)  // the front face of a row
            c.bar(0, 20, T - 1, T - 1, pal::kGrey + 4);
    } else if (i >= tile::kStoneBridge && i <= tile::kStoneBridge + 3) {
        noiseFill(c, i, pal::kGrey + 10, 2);
        c.bar(0, 0, T - 1, 4, pal::kGrey + 5);
        c.bar(0, T - 5, T - 1, T - 1, pal::kGrey + 5);
    } else if (i >= tile::kStone && i <= tile::kStone + 30) {
        // Pressed faces are 393..405 plus 409 and 410, which is 15 tiles. Every other number in
        // 380..410 is drawn unpressed.
        const bool pressed = (i >= 393 && i <= 405) || i == 409 || i == 410;
        stone(c, i, pressed);
    }
    return c;
}

// Nonzero: the leader may walk on the tile.
uint8_t attributeOf(int i)
{
    // Returns 0 for water, walls, fences, trunks, bushes, rocks, every tile from roof through door
    // (70..76, so house fronts and doors block too), the gate and the six bridge fronts 301..306.
    // Everything else gives 1, including canopies, decks, walkways, stepping stones and unpainted
    // numbers.
    if ((i >= tile::kWater && i < tile::kWater + 8) || (i >= tile::kWall && i < tile::kWall + 4) ||
        (i >= tile::kFence && i < tile::kFence + 2) || i == tile::kTrunk ||
        (i >= tile::kBush && i < tile::kBush + 2) || (i >= tile::kRock && i < tile::kRock + 4) ||
        (i >= tile::kRoof && i <= tile::kDoor) || i == tile::kGate ||
        (i >= tile::kBridgeAcross + 6 && i <= tile::kBridgeAcross + 11))
        return 0;
    return 1;
}

// Writes the tile set: magic "cels", tile width and height, four zero bytes, the tile count and
// the palette. After 'C' come the pixel records of tiles 0..kTiles-1 in order, and after 'M' one
// walk byte per tile in the same order. Both loops must cover the same count so a tile's picture
// and attribute share an index.
std::vector<uint8_t> cellFile()
{
    Bytes b;
    b.raw("cels", 4);
    b.i16(T);
    b.i16(T);
    b.zeros(4);
    b.i16(story::kTiles);
    const Palette pal = makePalette(false);
    b.raw(pal.data(), pal.size());
    b.u8('C');
    for (int i = 0; i < story::kTiles; ++i)
        b.raw(paintTile(i).record());
    b.u8('M');
    for (int i = 0; i < story::kTiles; ++i)
        b.u8(attributeOf(i));
    return b.data();
}

// ---------------------------------------------------------------------------------------------
// The scenes.

struct Link {
    // The cell in this scene whose event (code 1, added by linkScenes) leads away.
    int x, y;  // link cell
    int toX, toY;
    std::string to;  // target stem
    // linkScenes sets this to 1 on links that leave through a scene's bottom edge and 0 on those
    // at the top.
    int facing;
};

struct Person {
    // Fields in initializer order. Only kind 1 people get move points in writeMap, tagged with id.
    // A talk above 0 becomes the role's keyed entry {0, talk}.
    int x, y, id, person, facing, kind, talk;
};

// One scene under construction. l[0] is ground and always holds a tile; l[1] and l[2] use -1 for
// an empty cell. All grids are row-major w×h, indexed through at().
struct Map {
    // map becomes the frame's kind and number its city in writeMap; music defaults to 21.
    int number = 0, map = 0, music = 21;
    std::string stem;
    int w = 0, h = 0;
    // Starts at 2 and becomes 3 the first time set() writes layer 2. writeMap emits a third map
    // and seq file only for such scenes.
    int layers = 2;
    std::vector<int16_t> l[3];
    // Per-cell values written next to upper-layer tiles. Trunks, bushes, rocks, walls, houses and
    // gates get 2; canopies and anything set without a value get 0.
    std::vector<uint8_t> seq[3];  // for layers 1 and 2
    // Cells flagged by markKeep. keepWalkable later empties their upper layers and swaps blocking
    // ground for grass.
    std::vector<uint8_t> keep;    // cells that stay walkable
    // Move points and event points, each {number, x, y}. In evt the number is the event code (1
    // for links, bridge and gate codes, and so on).
    std::vector<world::Point> mvp, evt;
    std::vector<Link> links;
    std::vector<Person> people;

    // Must run before any other member, since it sizes every grid to w*h. Ground starts as grass
    // tile 0, upper layers empty (-1), seq values 0 and nothing kept.
    void init(int n, const std::string& s, int width, int height, int mapNo)
    {
        number = n;
        stem = s;
        w = width;
        h = height;
        map = mapNo;
        l[0].assign(size_t(w * h), tile::kGrass);
        for (int k = 1; k < 3; ++k) {
            l[k].assign(size_t(w * h), -1);
            seq[k].assign(size_t(w * h), 0);
        }
        keep.assign(size_t(w * h), 0);
    }
    // Every writing helper checks this, so callers may pass cells just off the map: a crown at y −
    // 1, a house row at y0 + 2, a link neighbour.
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    // Row-major index with no bounds check. Callers must have checked in() first, as walkable's
    // callers do.
    size_t at(int x, int y) const { return size_t(y * w + x); }
    // Writes off the map are dropped without notice. The tile is narrowed to int16_t. A seq value
    // is stored only for layers 1 and 2.
    void set(int layer, int x, int y, int t, int s = 0)
    {
        if (!in(x, y))
            return;
        l[layer][at(x, y)] = int16_t(t);
        if (layer > 0)
            seq[layer][at(x, y)] = uint8_t(s);
        // Any write to layer 2 marks the scene three-layered, even one that stores -1.
        if (layer == 2)
            layers = 3;
    }
    // Fills an inclusive box, choosing each cell among first..first+variants-1 by the scene number
    // and cell. The same box therefore differs between scenes, and variants = 1 lays a single
    // tile.
    void ground(int x0, int y0, int x1, int y1, int first, int variants)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(0, x, y,
                    first +
                        int(hash(uint32_t(number), uint32_t(x), uint32_t(y)) % uint32_t(variants)));
    }
    // Puts water over the inclusive box and clears both upper layers there. Clearing a trunk
    // inside also clears its crown above, even on the row above the box.
    void water(int x0, int y0, int x1, int y1)
    {
        ground(x0, y0, x1, y1, tile::kWater, 8);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                clearUpper(x, y);
        // A trunk on the row just south of the water had its crown on the water's last row, which
        // the loop above already removed. This pass takes the crownless trunk away too.
        for (int x = x0; x <= x1; ++x)  // crowns standing over the water's north shore
            if (in(x, y1 + 1) && l[1][at(x, y1 + 1)] == tile::kTrunk)
                clearUpper(x, y1 + 1);
    }
    // Empties layers 1 and 2 at a cell. If layer 1 held a trunk, whatever layer 1 holds in the
    // cell above (normally its canopy) is emptied as well, so no crown is left floating.
    void clearUpper(int x, int y)
    {
        if (!in(x, y))
            return;
        // The crown check happens before the cell itself is cleared, because clearing first would
        // erase the trunk that triggers it.
        if (l[1][at(x, y)] == tile::kTrunk && in(x, y - 1))
            l[1][at(x, y - 1)] = -1;  // its crown goes with it
        l[1][at(x, y)] = -1;
        l[2][at(x, y)] = -1;
    }
    // A tree needs its cell and the one above on the map, both empty in layer 1; otherwise nothing
    // is placed. Trees therefore never overlap: after tree(4, 5), tree(4, 6) finds the trunk at
    // (4, 5) and does nothing.
    void tree(int x, int y)
    {
        if (!in(x, y) || !in(x, y - 1) || l[1][at(x, y)] != -1 || l[1][at(x, y - 1)] != -1)
            return;
        set(1, x, y, tile::kTrunk, 2);
        set(1, x, y - 1, tile::kCanopy, 0);
    }
    // Off-map cells are ignored, so callers can mark a neighbour without checking bounds.
    void markKeep(int x, int y)
    {
        if (in(x, y))
            keep[at(x, y)] = 1;
    }
    // A cell blocks when any layer holds a tile (not -1) whose attribute is 0. For example, a
    // canopy over grass is walkable, while a trunk or any water ground is not. There is no bounds
    // check; callers test in() first.
    bool walkable(int x, int y) const
    {
        for (int k = 0; k < 3; ++k) {
            const int t = l[k][at(x, y)];
            if (t >= 0 && !attributeOf(t))
                return false;
        }
        return true;
    }
};

// A scene of grass with paths, a pond, a border of trees and trees, bushes and rocks about.
void landscape(Map& m, bool pond, int density)
{
    // The seed comes only from the scene number, so a scene's layout is fixed by its number. Later
    // steps overwrite earlier ones in this order: grass, flower patches, a cross of paths, the
    // pond, border trees, then scattered trees, bushes and rocks.
    const uint32_t s = uint32_t(m.number) * 7919u + 13;
    m.ground(0, 0, m.w - 1, m.h - 1, tile::kGrass, 8);
    // The flower test hashes x/3 and y/3, so the decision is made per 3×3 block. About one block
    // in nine becomes flowers, with the flower variant still chosen per cell.
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (hash(s, uint32_t(x / 3), uint32_t(y / 3)) % 9 == 0)
                m.set(0, x, y, tile::kFlowers + int(hash(s, uint32_t(x), uint32_t(y)) % 4));
    const int mx = m.w / 2, my = m.h / 2;
    // Paths run along the middle row and middle column, painted over any flowers. The scatter loop
    // later leaves these lines free.
    m.ground(0, my, m.w - 1, my, tile::kPath, 4);
    m.ground(mx, 0, mx, m.h - 1, tile::kPath, 4);
    // Cells inside the ellipse centred at 72% of the width and 30% of the height become water, and
    // a ring up to d = 1.6 becomes sand. The radii never go below 2.5 by 2 cells, so small scenes
    // still get a pond.
    if (pond) {
        const double cx = m.w * 0.72, cy = m.h * 0.3, rx = std::max(2.5, m.w * 0.12),
                     ry = std::max(2.0, m.h * 0.1);
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                // d is the normalised ellipse distance: below 1 is inside the ellipse. For
                // example, a cell on the ellipse's edge gives d = 1 and turns to sand.
                const double d = (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry);
                if (d < 1.0)
                    m.set(0, x, y, tile::kWater + int(hash(s, uint32_t(x), uint32_t(y)) % 8));
                else if (d < 1.6)
                    m.set(0, x, y, tile::kSand + int(hash(s, uint32_t(x), uint32_t(y)) % 4));
            }
    }
    // Top border trunks go on row 1 with their crowns on row 0. Bottom trunks go on row h − 1 with
    // crowns on h − 2. Both use every second column.
    for (int x = 0; x < m.w; x += 2) {  // the border
        m.tree(x, 1);
        m.tree(x, m.h - 1);
    }
    // Side trees start at row 3 and step by two, so their crowns (one row up) never collide with
    // the trunks beside them.
    for (int y = 3; y < m.h - 1; y += 2) {
        m.tree(0, y);
        m.tree(m.w - 1, y);
    }
    // Scatter covers rows 3..h−3 and columns 2..w−3, inside the border.
    for (int y = 3; y < m.h - 2; ++y)
        for (int x = 2; x < m.w - 2; ++x) {
            // Path cells and water are skipped. Ground numbers at or above kWater can only be
            // water here, so sand and flowers can still take trees and rocks.
            if (x == mx || y == my || m.l[0][m.at(x, y)] >= tile::kWater)
                continue;
            // r is 0..99. Values below density plant a tree, the next two a bush and the next one
            // a rock. With density 9: r 0..8 plants a tree, r = 9 a bush 63, r = 10 a bush 62, and
            // r = 11 rock 67 (64 + 11 % 4).
            const uint32_t r = hash(s + 1, uint32_t(x), uint32_t(y)) % 100;
            if (r < uint32_t(density))
                m.tree(x, y);
            else if (r < uint32_t(density) + 2 && m.l[1][m.at(x, y)] == -1)
                m.set(1, x, y, tile::kBush + int(r % 2), 2);
            else if (r < uint32_t(density) + 3 && m.l[1][m.at(x, y)] == -1)
                m.set(1, x, y, tile::kRock + int(r % 4), 2);
        }
}

// Houses of w x 2 cells: a roof row over a front with a door.
void house(Map& m, int x0, int y0, int w)
{
    // Clears the two house rows and any trunk just below, whose crown stood on the front row. The
    // roof cycles 70..73, walls alternate 74/75, and the door goes in column x0 + w/2. For
    // example, x0 = 6, w = 6 puts the door at x = 9.
    for (int x = x0; x < x0 + w; ++x) {
        m.clearUpper(x, y0);
        m.clearUpper(x, y0 + 1);
        if (m.in(x, y0 + 2) && m.l[1][m.at(x, y0 + 2)] == tile::kTrunk)
            m.clearUpper(x, y0 + 2);
        m.set(1, x, y0, tile::kRoof + (x - x0) % 4, 2);
        m.set(1, x, y0 + 1, x == x0 + w / 2 ? tile::kDoor : tile::kHouse + (x - x0) % 2, 2);
    }
}

// A room of floor inside walls.
void room(Map& m, int floorTile)
{
    // Turns a landscaped scene into a room. The landscape's upper layers are wiped, the whole
    // ground becomes one floor tile, and walls fill the outer ring on layer 1. Filling layer 2
    // directly does not change the layer count.
    for (int k = 1; k < 3; ++k)
        std::fill(m.l[k].begin(), m.l[k].end(), int16_t(-1));
    m.ground(0, 0, m.w - 1, m.h - 1, floorTile, 1);
    for (int x = 0; x < m.w; ++x) {
        m.set(1, x, 0, tile::kWall + x % 4, 2);
        m.set(1, x, m.h - 1, tile::kWall + x % 4, 2);
    }
    for (int y = 0; y < m.h; ++y) {
        m.set(1, 0, y, tile::kWall + y % 4, 2);
        m.set(1, m.w - 1, y, tile::kWall + y % 4, 2);
    }
}

// Bridge footprints of scene 301, from the stepping stones' codes: {code, down?, x, y, n}.
struct BridgeSite {
    // The stepping stone's event code, which also names the stone in kBridges.
    int code;
    // When set, the bridge runs down from (x, y) for n cells; otherwise it runs across from x for
    // n cells.
    bool down;
    int x, y, n;
};
// Each entry puts a stepping stone and an event code into scene 301, with a water channel for the
// bridge to cross.
constexpr BridgeSite kBridges[] = {
    {101, true, 92, 76, 7},  {102, true, 92, 15, 8},  {103, true, 92, 58, 7},
    {104, true, 71, 55, 8},  {105, true, 71, 34, 10}, {106, true, 71, 15, 8},
    {107, true, 71, 74, 10}, {108, true, 50, 55, 11}, {109, false, 56, 88, 10},
    {110, true, 9, 74, 10},  {113, false, 56, 8, 10}, {114, true, 9, 51, 12},
    {115, true, 50, 15, 9},  {116, true, 9, 31, 9},   {117, true, 35, 13, 11},
    {118, false, 18, 6, 12},
};

// The gates of scene 4 and the walkways their keys build: {code, x, y, row?, wx, wy, n}.
struct GateSite {
    // A gate's event code and its cell in layer 2.
    int code, x, y;
    bool row;
    int wx, wy, n;
};
// For row entries, the water runs across from wx − 1 to wx + n on rows wy..wy + 1. Otherwise it
// runs down columns wx − 1..wx + 1 from wy − 1 to wy + n − 1.
constexpr GateSite kGates[] = {
    {202, 95, 3, false, 95, 8, 14},     {208, 95, 43, true, 82, 44, 10},
    {205, 95, 64, true, 82, 65, 10},    {204, 112, 22, true, 116, 23, 10},
    {207, 112, 43, true, 99, 44, 10},   {209, 112, 64, true, 99, 65, 10},
    {206, 129, 43, true, 116, 44, 10},  {210, 146, 64, true, 133, 65, 10},
    {203, 146, 22, false, 146, 27, 14}, {201, 146, 3, true, 133, 4, 10},
};

// Builds every scene from scratch on each call. Since all choices come from hash, scenes() and
// makeStoryWorld see identical numbers, stems and sizes.
std::vector<Map> buildScenes()
{
    std::vector<Map> all;
    // add initialises and landscapes a scene, then appends it. The returned reference points into
    // all and is used only before the next add, because a later push_back may move the elements.
    auto add = [&](int n, const char* stem, int w, int h, int mapNo, int music, bool pond,
                   int density) -> Map& {
        Map m;
        m.init(n, stem, w, h, mapNo);
        m.music = music;
        landscape(m, pond, density);
        all.push_back(m);
        return all.back();
    };
    {  // the start: the leader stands at (54, 84); three places of ambient sound
        // Person fields are {x, y, id, person, facing, kind, talk}. Here the second person (kind
        // 1) wanders and gets move points.
        Map& m = add(1, "god", 64, 96, 99, 21, true, 9);
        m.markKeep(54, 84);
        m.evt.push_back({1997, 40, 30});
        m.evt.push_back({1998, 20, 60});
        m.evt.push_back({1999, 50, 70});
        m.people = {{50, 80, 21, 21, 1, 0, 1}, {58, 86, 22, 22, 2, 1, 2}};
    }
    {
        // Eight houses 6 cells wide at x = 6, 16, 26 and 36, with fronts on rows 7 and 29. Density
        // 2 keeps the town mostly open.
        Map& m = add(0, "town", 48, 40, 0, 23, false, 2);
        for (int k = 0; k < 4; ++k) {
            house(m, 6 + 10 * k, 6, 6);
            house(m, 6 + 10 * k, 28, 6);
        }
        m.markKeep(39, 4);  // the learning place
        m.people = {{12, 10, 23, 23, 1, 0, 3},
                    {30, 24, 24, 24, 1, 0, 13},
                    {20, 14, 500, 0, 1, 1, 4},
                    {34, 16, 501, 1, 1, 1, 5},
                    {16, 22, 25, 25, 0, 0, 6}};
    }
    {
        Map& m = add(2, "forest", 40, 40, 2, 24, false, 14);
        m.people = {{10, 12, 26, 26, 1, 0, 7}};
        for (int y = 5; y <= 9; ++y)
            m.markKeep(23, y);  // the keeper's way up at the end of the story
    }
    add(3, "cave", 40, 32, 3, 25, false, 6);
    add(4, "gates", 152, 70, 4, 26, false, 3);
    add(5, "lake", 40, 30, 5, 24, true, 4).people = {{20, 26, 550, 0, 2, 0, 0}};
    add(6, "temple", 40, 30, 6, 27, false, 4).people = {{20, 10, 27, 27, 1, 0, 8}};
    add(7, "stones", 48, 40, 7, 27, false, 3);
    add(8, "hill", 40, 30, 8, 24, false, 8);
    // Scenes 9..13 share one size. Only the even-numbered ones, 10 and 12, get a pond.
    for (int n = 9; n <= 13; ++n) {
        static const char* const stems[] = {"pass", "village", "shrine", "ruins", "camp"};
        add(n, stems[n - 9], 32, 24, n, 24, n % 2 == 0, 6);
    }
    // evt entries are {code, x, y}; here event 701 is placed in the garden.
    add(14, "garden", 40, 30, 14, 23, true, 5).evt.push_back({701, 20, 15});
    add(21, "vesko", 30, 24, 21, 22, false, 0);
    add(22, "vesko2", 24, 20, 22, 22, false, 0);
    add(23, "marsh", 32, 24, 23, 24, true, 4);
    add(101, "valley", 40, 30, 101, 24, false, 6);
    add(301, "bridges", 100, 90, 301, 25, false, 2);
    add(302, "fort", 110, 100, 302, 26, false, 3);
    add(303, "tower", 32, 24, 303, 26, false, 2);
    add(501, "end", 24, 20, 501, 21, false, 0);

    // Special scenes are reshaped after all are landscaped. A scene's landscape is overwritten
    // where these steps touch it.
    for (Map& m : all) {
        if (m.stem == "vesko" || m.stem == "vesko2") {
            room(m, tile::kBoards);
            // The same three cells are kept in both rooms, so they stay free of walls and blocking
            // ground.
            m.markKeep(13, 11);
            m.markKeep(9, 9);
            m.markKeep(7, 9);
            // The one person stands at x = w/2 + 3: 18 in vesko and 15 in vesko2.
            m.people = {{m.w / 2 + 3, 6, 28, 28, 1, 0, 9}};
        } else if (m.stem == "end" || m.stem == "tower") {
            room(m, tile::kFloor);
        } else if (m.stem == "stones") {
            // The river fills columns 31..41 at full height and clears any trees in it.
            m.water(31, 0, 41, m.h - 1);  // the river the stone bridge crosses at row 25
            for (int k = 0; k < 15; ++k) {
                // Fifteen stones in a 5×3 grid at x 8..20 and y 8..14, each with event code 301 +
                // k. For example, k = 7 sits at (14, 11) with code 308 and tile 390.
                const int x = 8 + 3 * (k % 5), y = 8 + 3 * (k / 5);
                m.clearUpper(x, y);
                m.set(0, x, y, kStoneNormal[k]);
                m.evt.push_back({301 + k, x, y});
            }
            // Codes 314 and 315 are also given to the floor cells at (14, 20) and (17, 20), so
            // each appears twice in this scene's events.
            m.evt.push_back({314, 14, 20});
            m.evt.push_back({315, 17, 20});
            m.ground(14, 20, 14, 20, tile::kFloor, 1);
            m.ground(17, 20, 17, 20, tile::kFloor, 1);
            // Cells just west (29) and east (43) of the river on row 25.
            m.markKeep(29, 25);
            m.markKeep(43, 25);
        } else if (m.stem == "bridges") {
            // All water is dug before any stone is placed, so no later channel can paint over a
            // stepping stone. Across channels are clamped at the last row: bridge 109 gets rows
            // 87..89 in this 90-row scene.
            for (const BridgeSite& b : kBridges)
                if (b.down)
                    m.water(b.x - 2, b.y, b.x + 2, b.y + b.n - 1);
                else
                    m.water(b.x, b.y - 1, b.x + b.n - 1, std::min(m.h - 1, b.y + 2));
            for (const BridgeSite& b : kBridges) {
                // The stone sits just before the bridge's first cell: above it for down bridges,
                // left of it for across ones. For example, 101 is at (92, 75) and 109 at (55, 88).
                const int sx = b.down ? b.x : b.x - 1, sy = b.down ? b.y - 1 : b.y;
                m.clearUpper(sx, sy);
                m.set(0, sx, sy, tile::kStep);
                m.evt.push_back({b.code, sx, sy});
            }
            // The extra stones sit on row 45 at x = 30, 36 and 54.
            for (int code : {111, 112, 119}) {  // stones that build nothing
                const int x = 30 + 3 * (code - 111), y = 45;
                m.clearUpper(x, y);
                m.set(0, x, y, tile::kStep);
                m.evt.push_back({code, x, y});
            }
        } else if (m.stem == "gates") {
            // Each gate goes into layer 2, making this scene three-layered. Its event and kept
            // cell lie one row south. For example, gate 202 at (95, 3) has its event at (95, 4),
            // and its water fills columns 94..96, rows 7..21.
            for (const GateSite& g : kGates) {
                if (g.row)
                    m.water(g.wx - 1, g.wy, g.wx + g.n, std::min(m.h - 1, g.wy + 1));
                else
                    m.water(g.wx - 1, g.wy - 1, g.wx + 1, g.wy + g.n - 1);
                m.clearUpper(g.x, g.y);
                m.set(2, g.x, g.y, tile::kGate, 2);
                m.evt.push_back({g.code, g.x, g.y + 1});
                m.markKeep(g.x, g.y + 1);
            }
        }
    }
    return all;
}

// The scenes in link pairs: the first gets a link on its bottom edge, the second on its top.
constexpr int kPairs[][2] = {
    {1, 0},     {0, 2},   {0, 7},    {0, 4},   {2, 3},   {2, 5},   {2, 6},   {7, 8},
    {8, 9},     {9, 10},  {10, 11},  {11, 12}, {12, 13}, {13, 14}, {4, 301}, {301, 302},
    {302, 303}, {14, 23}, {23, 501}, {5, 101}, {6, 21},  {21, 22},
};

// Pointers into all stay valid because all is not resized here. byNumber.at throws if a pair names
// a scene that was never built.
void linkScenes(std::vector<Map>& all)
{
    std::map<int, Map*> byNumber;
    for (Map& m : all)
        byNumber[m.number] = &m;
    // Counts how many links each scene already has on each edge. Every further link on the same
    // edge moves 3 cells right.
    std::map<int, int> bottomUsed, topUsed;
    for (const auto& p : kPairs) {
        Map& a = *byNumber.at(p[0]);
        Map& b = *byNumber.at(p[1]);
        // Bottom links start at w/2 − 1 and top links at w/2 + 1. For example, town (w 48) gets
        // bottom links at x 23, 26 and 29 for its three pairs, and its top link from scene 1 at x
        // 25.
        const int ax = a.w / 2 + 3 * bottomUsed[a.number]++ - 1, ay = a.h - 1;
        const int bx = b.w / 2 + 3 * topUsed[b.number]++ + 1, by = 0;
        // The story's end walks the party six cells up from where it comes into the forest
        // from the town: it arrives deeper in, so that walk stays inside the map.
        const int depth = p[0] == 0 && p[1] == 2 ? 8 : 1;
        // Keeps the column from the top link down to the arrival cell. For the town-to-forest pair
        // that is (21, 1..8) in the forest.
        for (int y = by + 1; y <= by + depth; ++y)
            b.markKeep(bx, y);
        // Going down lands one step below the target's top link (or depth cells for the forest).
        // Going up lands one row above the source's bottom link, so no one arrives standing on a
        // link cell.
        a.links.push_back({ax, ay, bx, by + depth, b.stem, 1});
        b.links.push_back({bx, by, ax, ay - 1, a.stem, 0});
    }
    // Every link cell gets event code 1, the link tile kPath + 1, and is kept together with its
    // inward neighbour. This keeps the way onto and off the link walkable.
    for (Map& m : all)
        for (const Link& l : m.links) {
            m.evt.push_back({1, l.x, l.y});
            m.markKeep(l.x, l.y);
            m.markKeep(l.x, l.y + (l.y == 0 ? 1 : -1));
            m.set(0, l.x, l.y, tile::kPath + 1);
        }
}

// Cells the finds, the people and the points stand on stay walkable.
void keepWalkable(std::vector<Map>& all)
{
    // Reads the finds table from the source tree. Each row gives scene, x and y. Rows for scene
    // numbers with no built scene match nothing and are skipped.
    tabfile::File f(
        (std::filesystem::path(HAL_SOURCE_DIR) / "story" / "tables" / "finds.txt").string());
    for (const tabfile::Row& r : f.section("").rows) {
        const int scene = int(f.num(r, 0, 0, 9999)), x = int(f.num(r, 1, 0, 32767)),
                  y = int(f.num(r, 2, 0, 32767));
        for (Map& m : all)
            if (m.number == scene) {
                // A find outside its scene stops the build with an error instead of being dropped.
                if (!m.in(x, y))
                    throw Error("finds.txt: a find lies outside sample scene " + m.stem);
                m.markKeep(x, y);
                m.markKeep(x, y + 1);  // where the leader stands to search it
            }
    }
    // Must run after linkScenes and after all people and events exist, since every point and
    // person cell is kept here.
    for (Map& m : all) {
        for (const Person& p : m.people)
            m.markKeep(p.x, p.y);
        for (const world::Point& p : m.evt)
            m.markKeep(p.x, p.y);
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                if (!m.keep[m.at(x, y)])
                    continue;
                // Gate cells keep their layer-2 gate; clearing it would remove the gate.
                if (m.l[2][m.at(x, y)] == tile::kGate)
                    continue;
                // Kept cells lose their upper layers (and a trunk's crown above). Blocking ground,
                // in practice water, becomes grass tile 0.
                m.clearUpper(x, y);
                const int t = m.l[0][m.at(x, y)];
                if (t >= 0 && !attributeOf(t))
                    m.set(0, x, y, tile::kGrass);
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Movies: a ".mv" descriptor (79-byte header, then the 40-byte frame file name) and its ".mg"
// frame file, sequences of frames {int16 kind 0, dx, dy, pixels}.

struct MovieSpec {
    // Written as mov/<name>.mv and mov/<name>.mg, and the .mg name is stored inside the .mv.
    std::string name;  // under mov/, without its extension
    // Both go straight into the header after the magic. The wolf's touch is 3, which its comment
    // ties to battle 3.
    int id, touch;
    int w, h;
    int mode;  // 0 still, 1 wanders, 2 wanders and turns toward the party
    int sequences, frames;
    // Written into the header after the step tables.
    int period;
    // The start is in map pixels, so callers multiply cells by T.
    int x, y;                      // start, map pixels
    int left, top, right, bottom;  // area
    std::function<void(Canvas&, int sequence, int frame)> draw;
};

// The header is written field by field and checked to be exactly 79 bytes, so a field added or
// removed stops the build instead of writing a file the game misreads.
void writeMovie(DataSet& set, const MovieSpec& m)
{
    Bytes d;
    d.raw("movc", 4);
    d.i16(m.id);
    d.i16(m.touch);
    d.u16(uint32_t(m.w));
    d.u16(uint32_t(m.h));
    d.u8(8);
    // The header's frame total is sequences × frames: 6 for the fire and 16 for the wolf.
    d.i16(m.sequences * m.frames);  // a scripted showing plays every frame once
    d.i16(0);
    d.i16(m.mode);
    d.i16(m.mode == 2 ? 0 : 1);
    d.i16(0);
    d.i16(m.sequences);
    d.i16(m.frames);
    // Moving movies step 2 pixels per move in the first four directions: up, down, left, right.
    // The wolf's four sequences are drawn facing the same order. Still movies get all zeros.
    const int stepX[4] = {0, 0, -2, 2}, stepY[4] = {-2, 2, 0, 0};
    for (int k = 0; k < 8; ++k)
        d.i16(m.mode && k < 4 ? stepX[k] : 0);
    for (int k = 0; k < 8; ++k)
        d.i16(m.mode && k < 4 ? stepY[k] : 0);
    d.i16(m.period);
    d.i16(0);
    d.i16(0);
    d.i16(0);  // first sequence
    d.i16(m.x);
    d.i16(m.y);
    d.i16(m.left);
    d.i16(m.top);
    d.i16(m.right);
    d.i16(m.bottom);
    if (d.size() != 79)
        throw Error("movie " + m.name + ": the descriptor header is not 79 bytes");
    // The frame file's name follows the header in a 40-byte text field.
    d.text(m.name + ".mg", 40);
    set.write("mov/" + m.name + ".mv", d.data());

    Bytes g;
    // Frames are written sequence by sequence. Each is three zero int16 values (kind 0, dx, dy)
    // followed by the w×h canvas pixels.
    for (int q = 0; q < m.sequences; ++q)
        for (int f = 0; f < m.frames; ++f) {
            Canvas c(m.w, m.h, 0);
            m.draw(c, q, f);
            g.i16(0);
            g.i16(0);
            g.i16(0);
            g.raw(c.pixels());
        }
    set.write("mov/" + m.name + ".mg", g.data());
}

// The fire is id 1, still, one sequence of 6 frames at period 12. It stands at cell (50, 82), near
// the leader's start at (54, 84), with a zero area.
void makeStoryMovies(DataSet& set)
{
    // A fire by the start: still, its flames flicker in the cycling colours.
    writeMovie(
        set,
        {"fire", 1, 0, 40, 40, 0, 1, 6, 12, 50 * T, 82 * T, 0, 0, 0, 0, [](Canvas& c, int, int f) {
             c.bar(8, 32, 31, 36, pal::kSkin + 3);
             for (int k = 0; k < 5; ++k) {
                 // Flame heights cycle through 12..20 by (k·7 + f·3) % 9, and colours step through
                 // 16 fire shades by (k + f), so each frame differs. For example, k = 0, f = 0
                 // gives a 12-pixel flame centred at y = 24.
                 const double x = 10 + 5 * k, h = 12 + ((k * 7 + f * 3) % 9);
                 c.ellipse(x, 30 - h / 2, 3 + (k % 2), h / 2, pal::kFire + (k + f) % 16);
             }
         }});
    // A wolf roaming north of the start; near the party it starts battle 3.
    writeMovie(set, {"wolf", 501, 3, 40, 40, 2, 4, 4, 8, 46 * T, 70 * T, 40 * T, 64 * T, 62 * T,
                     80 * T, [](Canvas& c, int q, int f) {
                         // Sequences 2 and 3 are side views with the head at left or right.
                         // Sequences 0 and 1 face up or down with the head at the top or bottom.
                         // Odd frames lift the body a pixel.
                         const bool side = q >= 2;
                         const int lift = f % 2;
                         if (side) {
                             c.ellipse(20, 22 - lift, 13, 6, pal::kGrey + 6);
                             c.ellipse(q == 2 ? 7 : 32, 17 - lift, 5, 4, pal::kGrey + 8);
                             for (int k : {10, 16, 24, 30})
                                 c.bar(k, 27 - lift, k + 1, 33 - (k + f) % 3, pal::kGrey + 4);
                         } else {
                             c.ellipse(20, 20, 7, 13, pal::kGrey + 6);
                             c.ellipse(20, q == 0 ? 8 : 32, 5, 5, pal::kGrey + 8);
                             for (int k : {13, 26})
                                 c.bar(k, 14 + 2 * lift, k + 1, 27 - 2 * lift, pal::kGrey + 4);
                         }
                     }});
}

// Writes magic "map ", width and height, then one int16 per cell in row-major order, with -1 for
// an empty upper cell.
std::vector<uint8_t> layerFile(const Map& m, int k)
{
    Bytes b;
    b.raw("map ", 4);
    b.i16(m.w);
    b.i16(m.h);
    // Upper-layer files keep -1 for empty cells, so the game can tell no tile from tile 0.
    for (int16_t v : m.l[k])
        b.i16(v);
    return b.data();
}

// Runs after keepWalkable, so move points and the mask see the final layers. Each kind 1 person
// gets a move point, tagged with their id, on every walkable cell in the 7×7 square around where
// they stand, their own cell included.
void writeMap(DataSet& set, Map& m)
{
    // Move points: each wandering person walks the walkable cells around where it stands.
    for (const Person& p : m.people)
        if (p.kind == 1)
            for (int y = p.y - 3; y <= p.y + 3; ++y)
                for (int x = p.x - 3; x <= p.x + 3; ++x)
                    if (m.in(x, y) && m.walkable(x, y))
                        m.mvp.push_back({p.id, x, y});
    // The mask stores the opposite of attributeOf: 1 for a blocked cell, 0 for a walkable one.
    std::vector<uint8_t> blocked(size_t(m.w * m.h));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            blocked[m.at(x, y)] = !m.walkable(x, y);

    const std::string dir = "map/";
    Bytes head;
    // The .scn header holds the layer count, size and tile file name. Then come one map name per
    // layer, one seq name per upper layer, an empty field, the mvp, evt and msk names, and '$'.
    // Its length depends on the layer count.
    head.raw("scen", 4);
    head.i16(m.layers);
    head.i16(m.w);
    head.i16(m.h);
    head.text("world.cel", 40);
    // Files are named stem plus layer number. For example, god gets god0.map and god1.map, and
    // god1.seq from the next loop.
    for (int k = 0; k < m.layers; ++k) {
        head.text(m.stem + std::to_string(k) + ".map", 40);
        set.write(dir + m.stem + std::to_string(k) + ".map", layerFile(m, k));
    }
    for (int k = 1; k < m.layers; ++k) {
        head.text(m.stem + std::to_string(k) + ".seq", 40);
        set.write(dir + m.stem + std::to_string(k) + ".seq",
                  world::bitFile("seq ", m.w, m.h, m.seq[k], 2));
    }
    head.text("", 40);
    head.text(m.stem + ".mvp", 40);
    head.text(m.stem + ".evt", 40);
    head.text(m.stem + ".msk", 40);
    head.u8('$');
    set.write(dir + m.stem + ".scn", head.data());
    set.write(dir + m.stem + ".mvp", world::pointFile("mvp:", m.mvp, 32767));
    set.write(dir + m.stem + ".evt", world::pointFile("evt:", m.evt, 32767));
    set.write(dir + m.stem + ".msk", world::bitFile("mask", m.w, m.h, blocked, 1));

    // The frame ties the scene to its map kind, city number, music and .scn. Each link points to
    // the target's .frm and .rle.
    world::FrameSpec f;
    f.name = m.stem + ".frm";
    f.kind = m.map;
    f.city = m.number;
    f.music = m.music;
    f.sceneFile = m.stem + ".scn";
    if (m.stem == "god")  // movie slots 0 and 1, shown while condition flag 0 is set: always
        f.entries = {{0, "fire.mv"}, {0, "wolf.mv"}};
    for (const Link& l : m.links)
        f.links.push_back({.x = l.x,
                           .y = l.y,
                           .toX = l.toX,
                           .toY = l.toY,
                           .frame = l.to + ".frm",
                           .facing = l.facing,
                           .roleFile = l.to + ".rle"});
    world::writeFrame(set, f);

    // Role entries copy each person's fields unchanged.
    std::vector<world::RoleSpec> roles;
    for (const Person& p : m.people) {
        roles.push_back({.x = p.x,
                         .y = p.y,
                         .id = p.id,
                         .person = p.person,
                         .facing = p.facing,
                         .kind = p.kind,
                         .keyed = {}});
        // People with talk 0, such as the boat in lake, get no keyed entry.
        if (p.talk > 0)
            roles.back().keyed = {{0, p.talk}};
    }
    world::writeRoles(set, m.stem + ".rle", roles);
}

}  // namespace

// Built once on first use by the static initializer. Only number, stem and size are kept, and
// linkScenes and keepWalkable change none of these, so the list matches the written scenes.
const std::vector<story::SceneInfo>& story::scenes()
{
    static const std::vector<SceneInfo> list = [] {
        std::vector<SceneInfo> v;
        for (const Map& m : buildScenes())
            v.push_back({m.number, m.stem, m.w, m.h});
        return v;
    }();
    return list;
}

// Writes the tile set, then each scene. Links must come before keepWalkable, which keeps link
// cells by their events, and both before writeMap, which reads the final layers.
void makeStoryWorld(DataSet& set)
{
    set.write("map/world.cel", cellFile());
    std::vector<Map> all = buildScenes();
    linkScenes(all);
    keepWalkable(all);
    for (Map& m : all)
        writeMap(set, m);
    makeStoryMovies(set);
    // The flash-backs' role files.
    world::writeRoles(set, "mem1.rle", {{13, 8, 1, 1, 1, 0, {{0, 10}}}});
    world::writeRoles(set, "mem3.rle", {{9, 6, 3, 3, 1, 0, {{0, 9}}}});
    // The end of the sample story in the forest: the keeper of the forest and 石磊.
    world::writeRoles(set, "vesko13.rle", {{23, 9, 72, 72, 0, 0, {}}, {22, 2, 3, 3, 2, 0, {}}});

    // People: the mode's fixed set (a figure for every role number and more), the people of
    // roles 500..549 and the boat of role 550.
    set.write("map/story.peo", world::peopleBytes(world::kFigureW, world::kFigureH, 4, 170,
                                                  world::drawFigure, "peop"));
    // uk.peo holds 50 figures drawn as figures 200..249, so its figure 0 is drawFigure's 200.
    set.write("map/uk.peo", world::peopleBytes(
                                world::kFigureW, world::kFigureH, 4, 50,
                                [](int p, int facing, int frame, uint8_t* px) {
                                    world::drawFigure(200 + p, facing, frame, px);
                                },
                                "peop"));
    // One person entry whose frames come from drawBoat.
    set.write("map/boat.peo", world::peopleBytes(
                                  world::kFigureW, world::kFigureH, 4, 1,
                                  [](int, int facing, int frame, uint8_t* px) {
                                      world::drawBoat(facing, frame, px);
                                  },
                                  "peop"));
}

}  // namespace mkdata
