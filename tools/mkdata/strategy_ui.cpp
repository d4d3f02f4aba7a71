// The strategy game's interface pictures: the command menu and its five buttons ("menu.dat"),
// the dialog background tile ("base.dat"), the six border pieces ("border.dat"), the treasure
// markers by goods kind ("sgood.dat"), the officer sheet ("stat.dat"), the goods dialog
// ("object.dat"), the formation buttons ("ary.dat"), the lords' colours ("cir.dat") and the
// goods pictures ("good.dat"). Each is drawn so it can be told from its neighbours: the buttons
// by their signs, the formations by their ranks of soldiers, the goods by kind, colour and
// number.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../tabfile.h"
#include "canvas.h"
#include "digits.h"
#include "mkdata.h"
#include "palette.h"
#include "strategy_world.h"

namespace mkdata {

namespace {

namespace fs = std::filesystem;
using namespace pal;

// A raised (or sunken) box: light top and left, dark bottom and right.
void bevel(Canvas& c, int x0, int y0, int x1, int y1, int face, int light, int dark, bool sunken)
{
    c.bar(x0, y0, x1, y1, face);
    mkdata::bevel(c, x0, y0, x1, y1, 2, sunken ? dark : light, sunken ? light : dark);
}

// A parchment ground with a faint grain.
void parchment(Canvas& c, int x0, int y0, int x1, int y1, uint32_t seed)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y + int(seed)) * 0x85EBCA77u;
            h ^= h >> 13;
            c.dot(x, y, kGold + 10 + int(h % 7 == 0) - int(h % 11 == 0));
        }
}

// ---- Signs, each drawn into a square of `s` pixels at (x, y).

void signChest(Canvas& c, int x, int y, int s, int ink)
{
    c.bar(x + s / 6, y + s / 3, x + s - s / 6, y + s - s / 5, ink);
    c.bar(x + s / 6, y + s / 3 + s / 8, x + s - s / 6, y + s / 3 + s / 8, kGold + 14);
    c.bar(x + s / 2 - 1, y + s / 3 + s / 8 - 1, x + s / 2 + 1, y + s / 2 + 1, kGold + 2);
    c.ellipse(x + s / 2.0, y + s / 3.0, s / 3.0, s / 7.0, ink);
}

void signPerson(Canvas& c, int x, int y, int s, int ink)
{
    c.ellipse(x + s / 2.0, y + s / 3.0, s / 6.0, s / 6.0, ink);
    c.ellipse(x + s / 2.0, y + s - s / 8.0, s / 2.8, s / 3.5, ink);
}

void signGate(Canvas& c, int x, int y, int s, int ink, int hole)
{
    c.bar(x + s / 6, y + s / 3, x + s - s / 6, y + s - s / 6, ink);
    for (int k = 0; k < 4; ++k) {
        const int bx = x + s / 6 + k * (s - s / 3) / 4;
        c.bar(bx, y + s / 5, bx + s / 12, y + s / 3, ink);
    }
    c.ellipse(x + s / 2.0, y + s - s / 4.0, s / 8.0, s / 5.0, hole);
    c.bar(x + s / 2 - s / 8, y + s - s / 4, x + s / 2 + s / 8, y + s - s / 6, hole);
}

void signChevrons(Canvas& c, int x, int y, int s, int ink)
{
    for (int k = 0; k < 3; ++k) {
        const int top = y + s / 5 + k * s / 5;
        for (int t = 0; t < 3; ++t) {
            c.line(x + s / 5, top + s / 5 + t, x + s / 2, top + t, ink);
            c.line(x + s / 2, top + t, x + s - s / 5, top + s / 5 + t, ink);
        }
    }
}

void signGear(Canvas& c, int x, int y, int s, int ink, int hole)
{
    const double cx = x + s / 2.0, cy = y + s / 2.0;
    for (int k = 0; k < 8; ++k) {
        const double a = k * 3.14159265 / 4;
        c.ellipse(cx + std::cos(a) * s / 3.0, cy + std::sin(a) * s / 3.0, s / 10.0, s / 10.0, ink);
    }
    c.ellipse(cx, cy, s / 3.2, s / 3.2, ink);
    c.ellipse(cx, cy, s / 9.0, s / 9.0, hole);
}

// ---- menu.dat: the command menu and its buttons.

struct Button {
    int x, y;  // place in the menu
    int face;  // the button's own colour
    int sign;  // 0 chest (goods), 1 person (officers), 2 gate (affairs), 3 chevrons, 4 gear
};
// Up (goods), left (officers), right (affairs), centre (system), down (promotion): the
// order of their pictures in the file.
constexpr Button kButtons[5] = {
    {61, 26, kGreen + 8, 0},  {26, 61, kBlue + 8, 1},   {96, 61, kRed + 8, 2},
    {61, 61, kPurple + 8, 4}, {61, 96, kOrange + 8, 3},
};

void drawSign(Canvas& c, int sign, int x, int y, int s, int ink, int hole)
{
    switch (sign) {
        case 0:
            signChest(c, x, y, s, ink);
            break;
        case 1:
            signPerson(c, x, y, s, ink);
            break;
        case 2:
            signGate(c, x, y, s, ink, hole);
            break;
        case 3:
            signChevrons(c, x, y, s, ink);
            break;
        default:
            signGear(c, x, y, s, ink, hole);
            break;
    }
}

// The normal picture shows the button raised in its colour; the pressed one (also shown while
// it is not chosen) sunken and dim, its sign moved one pixel down and right.
std::vector<uint8_t> menuButton(const Button& b, bool pressed)
{
    Canvas c(33, 33, kGrey + 2);
    const int face = pressed ? b.face - 4 : b.face;
    bevel(c, 0, 0, 32, 32, face, pressed ? b.face - 6 : b.face + 5, kGrey + 1, pressed);
    const int d = pressed ? 1 : 0;
    drawSign(c, b.sign, 5 + d, 5 + d, 23, pressed ? kGrey + 9 : kGold + 1, face);
    return c.record();
}

std::vector<uint8_t> menuBackground()
{
    Canvas c(156, 156, kDeepRed + 12);
    parchment(c, 4, 4, 151, 151, 3);
    for (int k = 0; k < 4; ++k)
        c.frame(k, k, 155 - k, 155 - k, k % 2 ? kGold + 4 : kDeepRed + 11);
    // A cross of darker stone joins the five sockets.
    c.bar(59, 24, 96, 131, kGold + 12);
    c.bar(24, 59, 131, 96, kGold + 12);
    for (const Button& b : kButtons)
        bevel(c, b.x - 2, b.y - 2, b.x + 34, b.y + 34, kGrey + 3, kGrey + 1, kGold + 8, true);
    // Corner ornaments.
    for (int cx : {16, 139})
        for (int cy : {16, 139}) {
            c.ellipse(cx, cy, 8, 8, kDeepRed + 9);
            c.ellipse(cx, cy, 4, 4, kGold + 2);
        }
    return c.record();
}

// ---- base.dat and border.dat.

std::vector<uint8_t> baseTile()
{
    // A woven pattern that repeats on the tile's edges, so tiles join without a seam.
    Canvas c(32, 32, kDeepRed + 8);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int u = (x + y) % 16, v = (x - y + 32) % 16;
            if (u == 0 || v == 0)
                c.dot(x, y, kDeepRed + 10);
            else if (u == 8 && v == 8)
                c.dot(x, y, kDeepRed + 6);
        }
    return c.record();
}

// Corners of 16 x 16 and edge tiles of 8 pixels across, gold double lines on the transparent
// colour 0. corner: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
std::vector<uint8_t> borderCorner(int corner)
{
    Canvas c(16, 16, 0);
    const bool right = corner == 1 || corner == 2, bottom = corner == 2 || corner == 3;
    auto at = [&](int x, int y, int colour) {
        c.dot(right ? 15 - x : x, bottom ? 15 - y : y, colour);
    };
    for (int i = 0; i < 16; ++i)
        for (int k : {1, 2, 5}) {
            at(i, k, k == 5 ? kGold + 6 : kGold + 2);
            at(k, i, k == 5 ? kGold + 6 : kGold + 2);
        }
    // A jewel in the corner, its colour telling the four apart.
    const int jewels[4] = {kRed + 9, kGreen + 9, kBlue + 9, kPurple + 9};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (std::abs(x - 3) + std::abs(y - 3) <= 3)
                at(x, y, std::abs(x - 3) + std::abs(y - 3) == 3 ? kGold + 8 : jewels[corner]);
    return c.record();
}

std::vector<uint8_t> borderEdge(bool vertical)
{
    const int w = vertical ? 8 : 16, h = vertical ? 16 : 8;
    Canvas c(w, h, 0);
    for (int i = 0; i < 16; ++i)
        for (int k : {1, 2, 5}) {
            const int colour = k == 5 ? kGold + 6 : kGold + 2;
            if (vertical)
                c.dot(k, i, colour);
            else
                c.dot(i, k, colour);
        }
    // A bead in the middle of each tile shows how the edge is tiled.
    if (vertical)
        c.bar(3, 7, 4, 8, kGold + 1);
    else
        c.bar(7, 3, 8, 4, kGold + 1);
    return c.record();
}

// ---- Goods: the small markers by kind and the large pictures.

struct Goods {
    int kind, power, price;
};

std::vector<Goods> readGoods()
{
    tabfile::File f((fs::path(HAL_SOURCE_DIR) / "strategy" / "tables" / "goods.txt").string());
    std::vector<Goods> out;
    for (const tabfile::Row& r : f.section("").rows)
        out.push_back(
            {int(f.num(r, 1, 0, 10)), int(f.num(r, 2, 0, 30000)), int(f.num(r, 3, 0, 100000))});
    return out;
}

// The sign of a goods kind in a square of s pixels at (x, y); `tint` shades it.
void kindSign(Canvas& c, int kind, int x, int y, int s, int tint, int ground)
{
    const double u = s / 24.0;
    auto X = [&](double v) { return x + int(v * u); };
    auto Y = [&](double v) { return y + int(v * u); };
    switch (kind) {
        case 1:  // weapon: a sword
            for (int t = -1; t <= 1; ++t)
                c.line(X(5) + t, Y(19), X(19) + t, Y(4), kGrey + 13 - (t != 0) * 3);
            c.line(X(3), Y(15), X(9), Y(21), tint);
            c.line(X(4), Y(15), X(10), Y(21), tint);
            c.bar(X(3), Y(20), X(5), Y(22), kGold + 4);
            break;
        case 2:  // armour: a shield
            c.ellipse(X(12), Y(9), 8 * u, 7 * u, kGold + 5);
            c.bar(X(4), Y(8), X(20), Y(12), kGold + 5);
            c.ellipse(X(12), Y(12), 7 * u, 10 * u, kGold + 5);
            c.ellipse(X(12), Y(11), 6 * u, 8.5 * u, tint);
            c.bar(X(11), Y(5), X(13), Y(19), kGold + 3);
            break;
        case 3:  // mount: a horse's head, the muzzle to the right
            c.ellipse(X(9), Y(15), 4.5 * u, 7.5 * u, tint);
            c.ellipse(X(14), Y(8), 7.5 * u, 4 * u, tint);
            c.ellipse(X(20), Y(9), 2.5 * u, 3 * u, tint - 1);
            for (int t = 0; t < 3; ++t) {
                c.line(X(8) + t, Y(5), X(9) + t, Y(1), tint);
                c.line(X(5) + t, Y(6), X(4) + t, Y(21), kGrey + 3);  // the mane
            }
            c.bar(X(14), Y(6), X(15), Y(7), kBlack + 1);
            c.bar(X(21), Y(9), X(21), Y(10), kBlack + 1);
            break;
        case 4:  // trinket: a ring with a jewel
            c.ellipse(X(12), Y(15), 7 * u, 7 * u, kGold + 4);
            c.ellipse(X(12), Y(15), 4.5 * u, 4.5 * u, ground);
            c.ellipse(X(12), Y(6), 4 * u, 4 * u, tint);
            break;
        case 6:  // other goods: a bound box
            c.bar(X(4), Y(8), X(20), Y(20), tint);
            c.bar(X(4), Y(8), X(20), Y(10), kGold + 6);
            c.bar(X(11), Y(8), X(13), Y(20), kGold + 6);
            break;
        case 5:  // used up in battle: a gourd of medicine
            c.ellipse(X(12), Y(15), 6 * u, 6 * u, tint);
            c.ellipse(X(12), Y(7), 3.5 * u, 3.5 * u, tint);
            c.bar(X(11), Y(1), X(13), Y(4), kOrange + 3);
            break;
        case 7:  // a scroll
            c.bar(X(6), Y(5), X(18), Y(19), tint);
            c.ellipse(X(6), Y(12), 2 * u, 8 * u, kAmber + 6);
            c.ellipse(X(18), Y(12), 2 * u, 8 * u, kAmber + 6);
            for (int k = 0; k < 4; ++k)
                c.line(X(9), Y(8 + 3 * k), X(15), Y(8 + 3 * k), kGrey + 3);
            break;
        case 8:  // gold: a pile of coins
            for (int k = 0; k < 4; ++k)
                c.ellipse(X(8 + (k % 2) * 8), Y(17 - (k / 2) * 6), 5 * u, 3 * u, kGold + 3 + k);
            break;
        case 9:  // grain: a tied sack
            c.ellipse(X(12), Y(15), 8 * u, 7 * u, tint);
            c.ellipse(X(12), Y(6), 4 * u, 3 * u, tint);
            c.bar(X(9), Y(8), X(15), Y(9), kOrange + 2);
            break;
        case 10:  // a healing herb
            c.ellipse(X(8), Y(10), 4 * u, 7 * u, tint);
            c.ellipse(X(16), Y(10), 4 * u, 7 * u, tint);
            c.line(X(12), Y(22), X(12), Y(6), kLeaf + 3);
            break;
        default:  // no kind: a plain token
            c.ellipse(X(12), Y(12), 8 * u, 8 * u, kGrey + 8);
            c.ellipse(X(12), Y(12), 4 * u, 4 * u, kGrey + 12);
            break;
    }
}

int kindTint(int kind)
{
    switch (kind) {
        case 1:
            return kDeepRed + 11;  // the grip
        case 2:
            return kBlue + 8;
        case 3:
            return kOrange + 4;
        case 4:
            return kPurple + 10;
        case 5:
            return kRed + 8;
        case 6:
            return kOrange + 3;
        case 7:
            return kAmber + 13;
        case 9:
            return kAmber + 6;
        case 10:
            return kLeaf + 9;
        default:
            return kGrey + 10;
    }
}

std::vector<uint8_t> smallGoods(int kind)
{
    Canvas c(24, 24, 0);
    kindSign(c, kind, 0, 0, 24, kindTint(kind), 0);
    return c.record();
}

// A goods picture of 75 x 75: its kind's sign on a ground of the kind's colour, in one of six
// colours by its number, with the number in a corner, so no two look alike.
std::vector<uint8_t> goodsPicture(int id, const Goods& g)
{
    const int grounds[11] = {kGrey + 6,    kDeepRed + 2, kBlue + 13,  kGreen + 12,
                             kPurple + 13, kRed + 13,    kOlive + 12, kAmber + 14,
                             kGold + 13,   kOlive + 10,  kLeaf + 12};
    const int ground = grounds[g.kind];
    Canvas c(75, 75, uint8_t(ground));
    c.frame(0, 0, 74, 74, kGold + 8);
    c.frame(1, 1, 73, 73, kGold + 3);
    // Stronger goods stand in a larger halo.
    const int halo = 16 + std::min(12, g.power / 3 + (g.kind >= 5 ? g.power / 40 : 0));
    c.ellipse(37, 33, halo, halo, kGold + 1);
    c.ellipse(37, 33, halo - 2, halo - 2, ground);
    const int tints[6] = {kRed + 8, kBlue + 8, kGreen + 8, kPurple + 9, kOrange + 8, kCyan + 7};
    const int tint = g.kind == 1 || g.kind == 6 || g.kind == 4 ? tints[id % 6] : kindTint(g.kind);
    kindSign(c, g.kind, 12, 6, 50, tint, ground);
    c.bar(48, 58, 72, 72, kGrey + 2);
    number(c, 50, 60, id, kGrey + 15, 2);
    return c.record();
}

// The four take-off commands: the sign of weapon, armour, trinket or mount with a red arrow
// leaving it.
std::vector<uint8_t> takeOffPicture(int slot)
{
    const int kinds[4] = {1, 2, 4, 3};
    Canvas c(75, 75, uint8_t(kGrey + 12));
    c.frame(0, 0, 74, 74, kGold + 8);
    c.frame(1, 1, 73, 73, kGold + 3);
    kindSign(c, kinds[slot], 6, 12, 48, kindTint(kinds[slot]), kGrey + 12);
    for (int t = 0; t < 3; ++t) {
        c.line(46, 56 + t, 68, 56 + t, kRed + 9);
        c.line(60, 48 + t, 68, 56 + t, kRed + 9);
        c.line(60, 65 - t, 68, 57 - t, kRed + 9);
    }
    return c.record();
}

// ---- ary.dat: the 13 formations, each its own rank of soldiers.

// Soldier places of each formation on a 5 x 5 grid: one row of bits per line.
constexpr uint8_t kFormationGrid[13][5] = {
    {0b00100, 0b01010, 0b10001, 0b00000, 0b00000},  // 0 a wedge
    {0b11111, 0b00000, 0b11111, 0b00000, 0b00000},  // 1 two lines
    {0b01110, 0b10001, 0b10001, 0b10001, 0b01110},  // 2 a ring
    {0b00100, 0b00100, 0b00100, 0b00100, 0b00100},  // 3 a column
    {0b10001, 0b01010, 0b00100, 0b00000, 0b00000},  // 4 a V
    {0b00100, 0b00100, 0b11111, 0b00100, 0b00100},  // 5 a cross
    {0b00100, 0b01010, 0b10001, 0b01010, 0b00100},  // 6 a diamond
    {0b11111, 0b11111, 0b00000, 0b00000, 0b00000},  // 7 a block
    {0b10001, 0b01010, 0b00100, 0b01010, 0b10001},  // 8 crossed lines
    {0b01110, 0b10000, 0b10000, 0b10000, 0b01110},  // 9 a crescent
    {0b10101, 0b00000, 0b10101, 0b00000, 0b10101},  // 10 scattered
    {0b11111, 0b10001, 0b10001, 0b10001, 0b11111},  // 11 a square
    {0b00000, 0b01110, 0b01110, 0b01110, 0b00000},  // 12 a close knot
};

// state 0 normal, 1 pressed (the current formation), 2 not learned.
std::vector<uint8_t> formationButton(int k, int state)
{
    Canvas c(30, 30, kGrey + 2);
    const int face = state == 2 ? kGrey + 7 : state == 1 ? kGreen + 5 : kGreen + 9;
    bevel(c, 0, 0, 29, 29, face, state == 2 ? kGrey + 10 : kGreen + 13, kGrey + 1, state == 1);
    const int soldier = state == 2 ? kGrey + 4 : state == 1 ? kGold + 2 : kGold + 1;
    const int d = state == 1 ? 1 : 0;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            if (kFormationGrid[k][row] & (16 >> col))
                c.bar(4 + col * 5 + d, 4 + row * 5 + d, 6 + col * 5 + d, 6 + row * 5 + d, soldier);
    return c.record();
}

// ---- cir.dat: the 20 lords' colours.

std::vector<uint8_t> lordCircle(int i)
{
    const int colours[20] = {kRed + 9,    kBlue + 9,    kGreen + 9, kGold + 2,    kPurple + 9,
                             kCyan + 7,   kOrange + 9,  kSkin + 9,  kLeaf + 9,    kOlive + 9,
                             kAmber + 2,  kDeepRed + 6, kGrey + 14, kRed + 13,    kBlue + 13,
                             kGreen + 13, kPurple + 13, kCyan + 12, kOrange + 13, kGrey + 8};
    Canvas c(16, 16, 0);
    c.ellipse(7.5, 7.5, 7.6, 7.6, kBlack + 1);
    c.ellipse(7.5, 7.5, 6.2, 6.2, colours[i]);
    if (i >= 10)  // the second ten carry a dark dot, should two colours look alike
        c.bar(7, 7, 8, 8, kBlack + 1);
    return c.record();
}

// ---- stat.dat and object.dat: the two full-screen sheets.

// A dark field for white numbers or names.
void field(Canvas& c, int x, int y, int w, int h)
{
    bevel(c, x - 3, y - 3, x + w, y + h, kDeepRed + 13, kGold + 12, kGold + 6, true);
}

std::vector<uint8_t> statusSheet()
{
    Canvas c(640, 480, kGold + 12);
    parchment(c, 0, 0, 639, 479, 5);
    for (int k = 0; k < 4; ++k)
        c.frame(k, k, 639 - k, 479 - k, k % 2 ? kGold + 4 : kDeepRed + 11);
    // Name, place, and the lord's officers, cities and money along the top.
    field(c, 35, 13, 120, 20);
    for (int x : {173, 299, 424, 549})
        field(c, x, 15, x == 173 ? 100 : 70, 18);
    // The portrait's frame.
    bevel(c, 26, 37, 125, 153, kGrey + 3, kGold + 4, kGold + 8, true);
    // Abilities, age, experience, morale, food and the army, in three rows of four.
    const int colourTags[4] = {kRed + 8, kBlue + 8, kGreen + 8, kOrange + 8};
    const int columns[4] = {174, 299, 423, 548}, rows[3] = {51, 87, 122};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            const int x = columns[col], y = rows[row];
            field(c, x, y - 2, 80, 20);
            c.bar(x - 20, y, x - 9, y + 13, colourTags[col]);  // the column's colour
            c.bar(x - 18, y + 2 + row * 4, x - 11, y + 3 + row * 4, kGold + 1);
        }
    // Equipment: picture frames (75 x 75) and their names and powers.
    const int pics[4][2] = {{101, 187}, {25, 284}, {102, 379}, {177, 283}};
    for (const auto& p : pics)
        bevel(c, p[0] - 3, p[1] - 3, p[0] + 77, p[1] + 77, kGrey + 4, kGold + 8, kGold + 4, true);
    for (const auto& n : {std::pair{178, 193}, {30, 265}, {178, 382}, {180, 265}})
        field(c, n.first, n.second, 90, 18);
    // The walking figure stands on a round plate.
    c.ellipse(130, 345, 26, 8, kGold + 9);
    // The formation buttons' sockets, the names of the current and the framed formation and
    // the troop title.
    const int buttonRows[4] = {215, 257, 297, 337};
    for (int i = 0; i < 13; ++i) {
        const int x = 296 + 36 * (i % 4), y = buttonRows[i / 4];
        bevel(c, x - 3, y - 3, x + 32, y + 32, kGrey + 3, kGold + 8, kGold + 4, true);
    }
    field(c, 302, 181, 90, 18);
    field(c, 337, 343, 90, 18);
    field(c, 508, 181, 110, 18);
    // The formation chart: eight spokes and its web.
    bevel(c, 487, 226, 609, 348, kDeepRed + 12, kGold + 8, kGold + 4, true);
    for (int r = 14; r <= 56; r += 14)
        for (int k = 0; k < 8; ++k) {
            const double a0 = -3.14159265 / 2 + k * 3.14159265 / 4, a1 = a0 + 3.14159265 / 4;
            c.line(547 + int(std::lround(std::cos(a0) * r)),
                   287 + int(std::lround(std::sin(a0) * r)),
                   547 + int(std::lround(std::cos(a1) * r)),
                   287 + int(std::lround(std::sin(a1) * r)), kDeepRed + 9);
        }
    // Skills in four columns.
    bevel(c, 276, 383, 630, 470, kDeepRed + 13, kGold + 8, kGold + 4, true);
    for (int x : {282, 380, 467, 567})
        for (int k = 0; k < 4; ++k)
            c.bar(x - 5, 393 + 20 * k, x - 3, 395 + 20 * k, kGold + 6);
    return c.record();
}

std::vector<uint8_t> goodsSheet()
{
    // Drawn at x 120 with colour 0 transparent: the panel covers its left part only.
    Canvas c(640, 480, 0);
    parchment(c, 0, 0, 351, 455, 7);
    for (int k = 0; k < 4; ++k)
        c.frame(k, k, 351 - k, 455 - k, k % 2 ? kGold + 4 : kDeepRed + 11);
    field(c, 22, 22, 310, 20);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            const int x = 40 + 96 * k, y = 70 + 125 * r;
            bevel(c, x - 6, y - 6, x + 80, y + 80, kGold + 9, kGold + 5, kGold + 13, true);
            field(c, x + 6, y + 85, 60, 15);
        }
    field(c, 150, 423, 120, 15);
    return c.record();
}

void append(Bytes& b, const std::vector<uint8_t>& record) { b.raw(record); }

}  // namespace

void makeStrategyInterface(DataSet& set)
{
    Bytes menu;
    append(menu, menuBackground());
    for (const Button& b : kButtons) {
        append(menu, menuButton(b, true));
        append(menu, menuButton(b, false));
    }
    set.write("menu.dat", menu.data());
    set.write("base.dat", baseTile());

    Bytes border;
    for (int corner = 0; corner < 4; ++corner)
        append(border, borderCorner(corner));
    append(border, borderEdge(true));
    append(border, borderEdge(false));
    set.write("border.dat", border.data());

    Bytes sgood;
    for (int kind = 0; kind <= 10; ++kind)
        append(sgood, smallGoods(kind));
    set.write("sgood.dat", sgood.data());

    set.write("stat.dat", statusSheet());
    set.write("object.dat", goodsSheet());

    Bytes ary;
    for (int k = 0; k < 13; ++k)
        for (int state = 0; state < 3; ++state)
            append(ary, formationButton(k, state));
    set.write("ary.dat", ary.data());

    Bytes cir;
    for (int i = 0; i < 20; ++i)
        append(cir, lordCircle(i));
    set.write("cir.dat", cir.data());

    const std::vector<Goods> goods = readGoods();
    if (goods.size() != 86)
        throw Error("goods.txt does not hold 86 goods");
    Bytes good;
    for (int slot = 0; slot < 4; ++slot)
        append(good, takeOffPicture(slot));
    for (size_t g = 0; g < goods.size(); ++g)
        append(good, goodsPicture(int(g), goods[g]));
    if (good.size() != 90 * 5629)
        throw Error("good.dat is not 90 records of 5629 bytes");
    set.write("good.dat", good.data());
}

}  // namespace mkdata
