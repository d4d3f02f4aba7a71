// The role-playing mode's battle pictures: the battlefields ("warbk.raw", 23 of 640x320), two
// 40x80 pictures per role row ("warrole.raw": facing left as a party member, facing right as
// an enemy), the large and the shared enemies ("warspec.raw"), a small head per portrait number
// under the fighters ("warsh.raw", 45x45), the digits ("sno.raw", 7x7), the lamps of the
// status panels ("light.raw", 11x75: five element colours, four levels each), the blinking
// pointer, the target arrow and the asleep mark ("plpnt.raw") and the lower screen with the
// eight command buttons ("warmenu.raw").
//
// A person tells the fighters apart by shape and colour: the party's rows (0..20) are people in
// a coat of their own colour with a sword or a staff, the other rows soldiers, mages, brutes,
// beasts, birds, ghosts and snakes in colours of their row; every 40x80 picture carries its row
// number in small digits over the head. Colour 0 is clear in every picture but the
// battlefields and the lower screen, which use no colour 0 at all.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../tabfile.h"
#include "canvas.h"
#include "digits.h"
#include "palette.h"
#include "story.h"
#include "story_battle.h"

namespace mkdata {

namespace {

using namespace pal;

// A mixed value of a few integers, for textures and for picking looks.
uint32_t mix(uint32_t a, uint32_t b, uint32_t c = 0)
{
    uint32_t h = a * 0x27D4EB2Fu + b * 0x165667B1u + c * 0x9E3779B9u;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

Canvas mirrored(const Canvas& c)
{
    Canvas m(c.width(), c.height(), 0);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            m.dot(c.width() - 1 - x, y, c.get(x, y));
    return m;
}

void triangle(Canvas& c, int apexX, int apexY, int baseY, int halfWidth, int colour)
{
    const int h = baseY - apexY;
    for (int k = 0; k <= h; ++k) {
        const int w = h ? halfWidth * k / h : halfWidth;
        c.bar(apexX - w, apexY + k, apexX + w, apexY + k, colour);
    }
}

// ---- The battlefields ----------------------------------------------------------------------

enum Feature : unsigned {
    kHills = 1,
    kMountains = 2,
    kTrees = 4,
    kWater = 8,
    kWall = 16,
    kCave = 32,
    kPillars = 64,
    kStars = 128,
    kMoon = 256,
    kSun = 512,
    kClouds = 1024,
    kDunes = 2048,
};

struct Field {
    int sky, skyTop, skyLow;            // ramp and the shades at the top and at the horizon
    int ground, groundFar, groundNear;  // ramp and the shades at the horizon and at the bottom
    int horizon;
    unsigned features;
};

// Picture n of "warbk.raw". Backgrounds 0, 3, 4, 10, 11 and 17 have an opening animation.
constexpr Field kFields[23] = {
    {kBlue, 10, 14, kGreen, 6, 9, 170, kHills | kClouds},        // 0 the valley
    {kBlue, 9, 13, kLeaf, 9, 5, 160, kTrees},                    // 1 the forest
    {kCyan, 8, 13, kOlive, 5, 8, 165, kWall},                    // 2 the town
    {kBlue, 1, 4, kGreen, 3, 1, 170, kStars | kMoon | kHills},   // 3 a field at night
    {kCyan, 7, 13, kGrey, 6, 4, 175, kMountains},                // 4 the pass
    {kOrange, 7, 13, kOlive, 5, 2, 170, kSun | kHills},          // 5 dusk
    {kAmber, 12, 15, kSkin, 11, 8, 165, kSun | kDunes},          // 6 the desert
    {kGrey, 11, 14, kGrey, 14, 11, 170, kMountains | kClouds},   // 7 snow
    {kGrey, 1, 3, kGrey, 5, 2, 150, kCave},                      // 8 a cave
    {kPurple, 4, 9, kGrey, 9, 6, 160, kPillars},                 // 9 a temple
    {kBlue, 11, 15, kGreen, 8, 5, 150, kWater | kClouds},        // 10 the lake
    {kPurple, 10, 14, kOlive, 7, 4, 165, kTrees | kSun},         // 11 a marsh at dawn
    {kCyan, 9, 14, kLeaf, 9, 4, 155, kWater | kTrees},           // 12 the river bank
    {kGrey, 5, 9, kGreen, 4, 2, 170, kClouds | kHills},          // 13 a storm
    {kRed, 2, 7, kGrey, 3, 1, 175, kMountains},                  // 14 the fire mountain
    {kDeepRed, 12, 10, kGold, 10, 13, 150, kPillars},            // 15 a palace hall
    {kOlive, 13, 15, kLeaf, 8, 5, 165, kTrees},                  // 16 a bamboo grove
    {kCyan, 2, 6, kCyan, 12, 9, 150, kCave},                     // 17 the ice cave
    {kAmber, 14, 15, kOrange, 6, 3, 165, kTrees | kClouds},      // 18 autumn
    {kBlue, 9, 14, kSkin, 12, 9, 160, kWater | kSun},            // 19 the shore
    {kOlive, 10, 14, kGrey, 8, 5, 165, kPillars | kWall},        // 20 ruins
    {kPurple, 1, 4, kLeaf, 4, 1, 160, kTrees | kStars | kMoon},  // 21 a forest by moonlight
    {kPurple, 8, 13, kOlive, 6, 3, 170, kHills | kSun},          // 22 the plain at twilight
};

// A shade between a and b for row y of rows [y0, y1], dithered by the position.
int shadeAt(int a, int b, int y, int y0, int y1, int x)
{
    const int span = std::max(1, y1 - y0);
    const int scaled = (b - a) * (y - y0) * 16 / span + int(mix(uint32_t(x), uint32_t(y)) & 15);
    return a + (scaled >= 0 ? scaled / 16 : -((-scaled + 15) / 16));
}

Canvas battlefield(int n)
{
    const Field& f = kFields[n];
    Canvas c(640, 320, 0);
    std::vector<uint8_t> row(640);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 640; ++x) {
            int colour;
            if (y < f.horizon) {
                colour = f.sky + std::clamp(shadeAt(f.skyTop, f.skyLow, y, 0, f.horizon, x), 0, 15);
            } else {
                int s = shadeAt(f.groundFar, f.groundNear, y, f.horizon, 319, x);
                if ((mix(uint32_t(x / 3), uint32_t(y / 2), uint32_t(n)) & 31) == 0)
                    s += f.groundNear > f.groundFar ? 1 : -1;  // tufts and stones
                colour = f.ground + std::clamp(s, 0, 15);
            }
            c.dot(x, y, colour ? colour : 1);
        }
    const int hz = f.horizon;
    const int far = f.ground + std::clamp(f.groundFar + (f.groundFar > 7 ? -3 : 3), 0, 15);
    if (f.features & kStars)
        for (int k = 0; k < 90; ++k)
            c.dot(int(mix(uint32_t(k), 1) % 640), int(mix(uint32_t(k), 2) % uint32_t(hz - 10)),
                  k % 3 ? kGrey + 14 : kGold + 1);
    if (f.features & kMoon) {
        c.ellipse(520, 50, 22, 22, kGold + 1);
        c.ellipse(530, 44, 20, 20, f.sky + f.skyTop);
    }
    if (f.features & kSun) {
        c.ellipse(110, hz - 40, 30, 30, kAmber + 9);
        c.ellipse(110, hz - 40, 24, 24, kAmber + 13);
    }
    if (f.features & kClouds)
        for (int k = 0; k < 6; ++k) {
            const int cx = 60 + k * 105 + int(mix(uint32_t(k), 3) % 40),
                      cy = 25 + int(mix(uint32_t(k), 4) % 60);
            c.ellipse(cx, cy, 42, 12, kGrey + 13);
            c.ellipse(cx + 18, cy - 7, 24, 10, kGrey + 15);
        }
    if (f.features & kMountains)
        for (int k = 0; k < 7; ++k) {
            const int x = k * 100 + int(mix(uint32_t(k), 5) % 50), top = hz - 60 - k % 3 * 25;
            triangle(c, x, top, hz, (hz - top) * 6 / 5, kGrey + 5 + k % 2 * 2);
            triangle(c, x, top, top + 14, 16, kGrey + 15);
        }
    if (f.features & kHills)
        for (int x = 0; x < 640; ++x) {
            const int top = hz - 18 - int(14 * std::sin(x * 0.013 + n) + 8 * std::sin(x * 0.041));
            c.bar(x, top, x, hz, far);
        }
    if (f.features & kWater)
        for (int y = hz; y < hz + 28; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool crest = (x + 7 * y + (y % 4) * 13) % 37 < 5;
                c.dot(x, y, crest ? kCyan + 13 : kBlue + 8 + (y - hz) / 10);
            }
    if (f.features & kWall) {
        c.bar(0, hz - 50, 639, hz, kGrey + 8);
        for (int y = hz - 50; y < hz; y += 10)
            for (int x = (y / 10) % 2 * 12; x < 640; x += 24)
                c.bar(x, y, x, y + 9, kGrey + 6);
        for (int y = hz - 50; y <= hz; y += 10)
            c.bar(0, y, 639, y, kGrey + 6);
        for (int x = 0; x < 640; x += 32)
            c.bar(x, hz - 62, x + 15, hz - 51, kGrey + 8);
    }
    if (f.features & kTrees)
        for (int k = 0; k < 16; ++k) {
            const int x = k * 41 + int(mix(uint32_t(k), 6) % 20), base = hz + 4 + k % 2 * 6;
            c.bar(x - 3, base - 30, x + 3, base, kOrange + 3);
            const int leaves = f.ground == kOrange ? kRed + 8 : kLeaf + 6 + k % 3;
            c.ellipse(x, base - 48, 20, 26, leaves);
            c.ellipse(x - 6, base - 56, 9, 10, leaves + 2);
        }
    if (f.features & kCave) {
        const int rock = f.ground + std::clamp(f.groundNear - 1, 0, 15);
        c.bar(0, 0, 639, 40, rock);
        for (int k = 0; k < 24; ++k) {
            const int x = k * 27 + int(mix(uint32_t(k), 7) % 14);
            for (int d = 0; d < 30 + int(mix(uint32_t(k), 8) % 50); ++d)
                c.bar(x - (12 - std::min(12, d / 5)), 40 + d, x + (12 - std::min(12, d / 5)),
                      40 + d, rock);
        }
    }
    if (f.features & kPillars)
        for (int x = 40; x < 640; x += 140) {
            c.bar(x, 30, x + 30, hz + 10, kGrey + 11);
            c.bar(x + 4, 30, x + 6, hz + 10, kGrey + 13);
            c.bar(x - 6, 20, x + 36, 30, kGrey + 12);
            c.bar(x - 6, hz + 10, x + 36, hz + 18, kGrey + 9);
        }
    if (f.features & kDunes)
        for (int x = 0; x < 640; ++x) {
            const int top = hz + 30 + int(16 * std::sin(x * 0.02 + 1.3));
            for (int y = top; y < top + 3; ++y)
                c.dot(x, y, kSkin + 13);
        }
    return c;
}

// ---- The fighters --------------------------------------------------------------------------

enum class Kind { Hero, Soldier, Mage, Brute, Beast, Bird, Ghost, Snake, Skeleton, Empty };

struct Figure {
    Kind kind;
    int coat, trim;  // palette entries
    bool staff;      // a hero's weapon: staff (magic) or sword
    int number;      // drawn over the head; -1 none
};

// Coats of the party's 21 rows, each its own; the others pick from the same list.
constexpr int kCoats[21] = {
    kRed + 9,    kBlue + 9,    kGreen + 9,   kPurple + 9,  kOrange + 9, kCyan + 7, kGold + 4,
    kLeaf + 9,   kAmber + 2,   kOlive + 9,   kDeepRed + 6, kGrey + 13,  kRed + 13, kBlue + 13,
    kGreen + 13, kPurple + 13, kOrange + 13, kCyan + 12,   kOlive + 13, kGrey + 6, kSkin + 4,
};

// The seven groups of five rows that share one picture of "warspec.raw", in its order.
constexpr int kSharedFirst[7] = {90, 100, 115, 105, 110, 120, 95};

Figure sharedLook(int group)
{
    switch (kSharedFirst[group]) {
        case 90:
            return {Kind::Soldier, kRed + 4, kGrey + 10, false, 90};  // bandits
        case 100:
            return {Kind::Beast, kGrey + 8, kGrey + 12, false, 100};  // wolves
        case 115:
            return {Kind::Bird, kPurple + 6, kGold + 3, false, 115};  // bats
        case 105:
            return {Kind::Skeleton, kGrey + 14, kGrey + 9, false, 105};
        case 110:
            return {Kind::Ghost, kCyan + 11, kCyan + 14, false, 110};
        case 120:
            return {Kind::Brute, kOlive + 6, kOrange + 2, false, 120};  // ogres
        default:
            return {Kind::Snake, kOlive + 12, kRed + 5, false, 95};
    }
}

Figure lookOf(int row, const std::vector<StoryRole>& roles)
{
    const StoryRole s = row < int(roles.size()) ? roles[size_t(row)] : StoryRole{50, 50, 1, {}};
    const bool magical = s.magic > s.a1;
    const int coat = kCoats[row <= 20 ? row : mix(uint32_t(row), 9) % 21];
    const int trim = kCoats[(row + 7) % 21];
    if (row <= 20)
        return {Kind::Hero, coat, trim, magical, row};
    if (row == 162)
        return {Kind::Empty, 0, 0, false, -1};
    if (row >= 90 && row <= 124) {
        for (int g = 0; g < 7; ++g)
            if (row >= kSharedFirst[g] && row < kSharedFirst[g] + 5) {
                Figure l = sharedLook(g);
                l.number = row;
                return l;
            }
    }
    if (row == 49)  // the wolf near the start
        return {Kind::Beast, kGrey + 6, kGrey + 11, false, row};
    if (row >= 48 && row <= 63) {
        static constexpr Kind kCreatures[5] = {Kind::Beast, Kind::Bird, Kind::Snake, Kind::Brute,
                                               Kind::Ghost};
        return {kCreatures[row % 5], coat, trim, false, row};
    }
    if (row >= 64 && row <= 89 && row % 4 == 3)
        return {Kind::Brute, coat, trim, false, row};
    return {magical ? Kind::Mage : Kind::Soldier, coat, trim, false, row};
}

// A person facing left, feet at y 77.
void person(Canvas& c, const Figure& l)
{
    const int dark = kGrey + 3;
    const bool robe = l.kind == Kind::Mage || (l.kind == Kind::Hero && l.staff);
    if (l.kind == Kind::Hero)  // a cape behind
        for (int y = 24; y < 62; ++y)
            c.bar(25, y, 28 + (y - 24) / 6, y, l.trim);
    if (robe) {
        for (int y = 24; y < 76; ++y)
            c.bar(14 - (y - 24) / 8, y, 26 + (y - 24) / 8, y, l.coat);
        c.bar(12, 74, 18, 77, dark);
    } else {
        c.bar(14, 50, 18, 74, dark);  // legs
        c.bar(21, 50, 25, 74, dark);
        c.bar(11, 75, 18, 77, kGrey + 1);  // boots pointing left
        c.bar(18, 75, 25, 77, kGrey + 1);
        c.bar(13, 24, 27, 50, l.coat);
        c.bar(13, 44, 27, 46, l.trim);  // belt
    }
    if (l.kind == Kind::Soldier)
        for (int y = 28; y < 44; y += 5)
            c.bar(14, y, 26, y, l.coat + (l.coat % 16 > 7 ? -3 : 3));  // armour plates
    c.ellipse(20, 15, 7, 8, kSkin + 9);                                // head
    c.dot(15, 14, kBlack);                                             // the eye, on the left
    c.dot(16, 14, kBlack);
    switch (l.kind) {
        case Kind::Soldier:  // a helmet and a spear
            c.bar(12, 5, 28, 10, kGrey + 9);
            c.bar(19, 2, 21, 5, l.trim);
            c.line(6, 4, 6, 76, kOrange + 4);
            triangle(c, 6, 0, 7, 3, kGrey + 13);
            break;
        case Kind::Mage:  // a pointed hat and a staff with an orb
            triangle(c, 21, 0, 9, 10, l.trim);
            c.line(6, 10, 6, 76, kOrange + 4);
            c.ellipse(6, 8, 4, 4, kCyan + 11);
            break;
        default: {  // the hero: hair of his own, a sword or a staff
            const int hair = kGrey + 1 + (l.number * 5) % 9;
            c.ellipse(21, 9, 8, 4, hair);
            c.bar(23, 9, 28, 18, hair);
            if (l.staff) {
                c.line(6, 12, 6, 76, kOrange + 4);
                c.ellipse(6, 10, 4, 4, l.trim);
            } else {
                c.line(9, 36, 2, 14, kGrey + 14);
                c.line(10, 36, 3, 14, kGrey + 11);
                c.bar(6, 35, 13, 37, kGold + 4);
            }
            break;
        }
    }
    c.line(15, 27, 8, 38, kSkin + 8);  // the arm forward
    c.line(16, 27, 9, 38, kSkin + 8);
}

void creature(Canvas& c, const Figure& l)
{
    switch (l.kind) {
        case Kind::Brute:  // broad, small head, a club
            c.bar(8, 60, 16, 76, kGrey + 3);
            c.bar(24, 60, 32, 76, kGrey + 3);
            c.ellipse(20, 44, 15, 19, l.coat);
            c.ellipse(18, 20, 7, 7, kSkin + 6);
            c.dot(14, 19, kRed + 9);
            c.bar(12, 12, 14, 15, kGrey + 14);  // horns
            c.bar(22, 12, 24, 15, kGrey + 14);
            c.line(6, 44, 2, 20, kOrange + 2);
            c.ellipse(2, 20, 4, 6, kOrange + 2);
            c.bar(10, 50, 30, 53, l.trim);
            break;
        case Kind::Beast:  // a wolf sitting, muzzle to the left
            c.ellipse(24, 58, 13, 16, l.coat);
            c.bar(14, 62, 18, 77, l.coat);
            c.bar(28, 66, 32, 77, l.coat);
            c.ellipse(15, 38, 9, 8, l.coat);
            c.bar(3, 38, 10, 44, l.coat);  // muzzle
            c.dot(3, 38, kBlack);
            triangle(c, 13, 26, 32, 3, l.coat);  // ears
            triangle(c, 20, 26, 32, 3, l.coat);
            c.dot(11, 36, kGold + 1);
            c.line(36, 66, 39, 50, l.trim);  // tail
            c.ellipse(24, 54, 6, 8, l.trim);
            break;
        case Kind::Bird:  // wings raised, a hooked beak
            c.ellipse(20, 46, 8, 14, l.coat);
            for (int k = 0; k < 16; ++k) {
                c.line(20, 40, 2 + k / 4, 18 + k, l.coat + (k % 4 == 0));
                c.line(20, 40, 38 - k / 4, 18 + k, l.coat + (k % 4 == 0));
            }
            c.ellipse(18, 28, 5, 5, l.coat);
            c.bar(10, 28, 13, 30, l.trim);
            c.dot(16, 27, kWhite);
            c.bar(16, 60, 17, 70, l.trim);
            c.bar(22, 60, 23, 70, l.trim);
            break;
        case Kind::Ghost:  // a floating wisp with a wavy hem
            for (int y = 14; y < 70; ++y) {
                const int w = y < 30 ? (y - 14) * 12 / 16 + 2 : 14;
                const int wave = y > 60 ? int(3 * std::sin(y * 0.9)) : 0;
                c.bar(20 - w + wave, y, 20 + w + wave, y, y % 7 ? l.coat : l.trim);
            }
            c.ellipse(14, 30, 3, 4, kBlack);
            c.ellipse(24, 30, 3, 4, kBlack);
            c.ellipse(18, 42, 4, 3, kGrey + 2);
            break;
        case Kind::Snake:  // coils on the ground, the head raised
            for (int k = 0; k < 3; ++k)
                c.ellipse(22, 70 - k * 8, 14 - k * 3, 5, k % 2 ? l.trim : l.coat);
            c.bar(18, 30, 24, 58, l.coat);
            c.ellipse(14, 28, 9, 6, l.coat);
            c.dot(10, 26, kRed + 9);
            c.line(5, 30, 1, 28, kRed + 9);
            c.line(5, 30, 1, 32, kRed + 9);
            break;
        case Kind::Skeleton:  // bones and a grin
            c.ellipse(20, 14, 7, 8, l.coat);
            c.ellipse(16, 13, 2, 2, kBlack);
            c.bar(15, 19, 19, 20, kBlack);
            c.bar(19, 23, 21, 50, l.coat);
            for (int y = 26; y < 44; y += 4)
                c.bar(13, y, 27, y + 1, l.trim);
            c.line(20, 50, 13, 76, l.coat);
            c.line(20, 50, 27, 76, l.coat);
            c.line(14, 27, 6, 42, l.coat);
            c.line(6, 42, 2, 20, kGrey + 12);  // a rusty blade
            break;
        default:
            break;
    }
}

// The fighter facing left (`facingRight` false) or right, its number over the head.
Canvas fighter(const Figure& l, bool facingRight)
{
    Canvas c(40, 80, 0);
    if (l.kind == Kind::Empty)
        return c;
    if (l.kind == Kind::Hero || l.kind == Kind::Soldier || l.kind == Kind::Mage)
        person(c, l);
    else
        creature(c, l);
    if (facingRight)
        c = mirrored(c);
    if (l.number >= 0)
        number(c, facingRight ? 1 : 38 - 4 * int(std::to_string(l.number).size()), 1, l.number,
               kWhite);
    return c;
}

// "warspec.raw": role 67 (148x148), role 64 (200x200), role 153 (156x218), then the seven
// shared pictures; all facing right.
Canvas dragon()
{
    Canvas c(148, 148, 0);
    const int body = kLeaf + 7, belly = kOlive + 12;
    for (int k = 0; k < 30; ++k)  // the wing behind
        c.line(60, 60, 20 + k * 2, 8 + (k % 5) * 3, kLeaf + 4);
    c.ellipse(62, 95, 42, 30, body);
    c.ellipse(66, 104, 30, 16, belly);
    for (int x = 0; x < 30; ++x)  // the tail to the left
        c.ellipse(20 - x / 2, 110 + x, 8 - x / 5, 6, body);
    c.ellipse(112, 55, 16, 30, body);  // neck
    c.ellipse(128, 32, 18, 13, body);  // head, jaws to the right
    c.bar(128, 36, 147, 42, body);
    c.bar(136, 42, 147, 44, kRed + 9);
    c.ellipse(128, 26, 3, 3, kGold + 1);
    for (int k = 0; k < 3; ++k) {
        c.bar(40 + k * 30, 118, 50 + k * 30, 146, body);
        c.bar(40 + k * 30, 142, 54 + k * 30, 146, kGrey + 12);
    }
    for (int x = 30; x < 110; x += 10)  // spines
        triangle(c, x, 62 + (x - 70) * (x - 70) / 300, 72, 4, kGold + 5);
    number(c, 2, 2, 67, kWhite, 2);
    return c;
}

Canvas giant()
{
    Canvas c(200, 200, 0);
    const int skin = kPurple + 7;
    c.bar(60, 150, 88, 198, kGrey + 3);
    c.bar(112, 150, 140, 198, kGrey + 3);
    c.ellipse(100, 112, 56, 54, skin);
    c.bar(50, 140, 150, 152, kDeepRed + 12);
    c.ellipse(104, 44, 26, 26, skin);
    triangle(c, 84, 4, 26, 5, kGrey + 14);
    triangle(c, 124, 4, 26, 5, kGrey + 14);
    c.ellipse(114, 40, 5, 4, kAmber + 9);
    c.bar(104, 56, 126, 60, kBlack + 1);
    for (int k = 0; k < 5; ++k)  // teeth
        c.bar(106 + 4 * k, 56, 107 + 4 * k, 59, kWhite);
    c.line(150, 100, 186, 20, kOrange + 3);  // a great club raised
    c.ellipse(186, 22, 11, 18, kOrange + 2);
    c.ellipse(150, 100, 12, 12, skin);
    number(c, 2, 2, 64, kWhite, 2);
    return c;
}

Canvas general()
{
    Canvas c(156, 218, 0);
    const int armour = kRed + 7, gold = kGold + 4;
    for (int y = 60; y < 190; ++y)  // the cloak
        c.bar(30 - (y - 60) / 8, y, 70, y, kDeepRed + 10);
    c.bar(52, 150, 70, 214, kGrey + 4);
    c.bar(84, 150, 102, 214, kGrey + 4);
    c.bar(48, 208, 74, 216, kGrey + 1);
    c.bar(80, 208, 110, 216, kGrey + 1);
    c.bar(44, 62, 110, 152, armour);
    for (int y = 70; y < 150; y += 12)
        c.bar(46, y, 108, y + 2, gold);
    c.ellipse(78, 38, 20, 22, kSkin + 9);
    c.bar(56, 10, 100, 24, gold);  // helmet
    triangle(c, 78, 0, 10, 8, kRed + 9);
    c.bar(86, 34, 90, 37, kBlack);  // the eye, on the right
    c.line(110, 70, 130, 110, kSkin + 8);
    c.line(130, 10, 130, 214, kOrange + 3);  // the halberd
    triangle(c, 130, 0, 24, 7, kGrey + 14);
    c.ellipse(140, 30, 12, 8, kGrey + 13);
    number(c, 2, 2, 153, kWhite, 2);
    return c;
}

// ---- Heads, lamps, digits, pointers, the lower screen ---------------------------------------

// A small head of 45x45 facing left: the face of a portrait number's row, or a shared enemy.
Canvas smallHead(const Figure& l)
{
    Canvas c(45, 45, 0);
    c.ellipse(22, 22, 21, 21, l.kind == Kind::Empty ? kGrey + 4 : l.coat);
    c.ellipse(22, 22, 18, 18, kGrey + 2);
    switch (l.kind) {
        case Kind::Beast:
            c.ellipse(22, 24, 11, 10, l.coat);
            c.bar(6, 24, 14, 30, l.coat);
            triangle(c, 18, 8, 15, 3, l.coat);
            triangle(c, 28, 8, 15, 3, l.coat);
            c.dot(17, 21, kGold + 1);
            break;
        case Kind::Bird:
            c.ellipse(23, 22, 10, 10, l.coat);
            triangle(c, 9, 20, 26, 4, l.trim);
            c.dot(18, 19, kWhite);
            break;
        case Kind::Ghost:
            c.ellipse(22, 22, 12, 14, l.coat);
            c.ellipse(17, 20, 2, 3, kBlack);
            c.ellipse(26, 20, 2, 3, kBlack);
            break;
        case Kind::Snake:
            c.ellipse(22, 22, 12, 8, l.coat);
            c.dot(15, 20, kRed + 9);
            c.line(10, 24, 5, 22, kRed + 9);
            break;
        case Kind::Skeleton:
            c.ellipse(22, 22, 11, 12, l.coat);
            c.ellipse(17, 20, 3, 3, kBlack);
            c.bar(16, 28, 26, 29, kBlack);
            break;
        default:
            c.ellipse(22, 24, 11, 12, kSkin + 9);
            c.ellipse(23, 13, 12, 5, l.kind == Kind::Brute ? kSkin + 6 : kGrey + 2 + l.number % 7);
            c.bar(15, 22, 17, 23, kBlack);
            c.bar(18, 31, 22, 31, kRed + 5);
            c.bar(10, 38, 34, 44, l.coat);
            break;
    }
    return c;
}

// The shade of the element of lamp e (bits 1, 2, 4, 8, 16), as on the status sheet's buttons.
constexpr int kElementColour[5] = {kGrey + 13, kGreen + 9, kBlue + 9, kRed + 9, kOlive + 9};

Canvas lamp(int element, int level)
{
    Canvas c(11, 75, 0);
    c.bar(0, 0, 10, 74, kGrey + 8);
    c.bar(2, 2, 8, 72, kGrey + 2);
    const int lit = 71 * (level + 1) / 4;
    const int colour = kElementColour[element];
    c.bar(2, 73 - lit, 8, 72, colour);
    c.bar(3, 73 - lit, 3, 72, colour + (colour % 16 < 12 ? 3 : -3));  // a gleam
    for (int q = 1; q < 4; ++q)
        c.bar(1, 2 + 71 * q / 4, 9, 2 + 71 * q / 4, kGrey + 6);
    return c;
}

std::vector<uint8_t> digits()
{
    std::vector<Canvas> out;
    for (int d = 0; d < 10; ++d) {
        Canvas c(7, 7, 0);
        digit(c, 2, 1, d, kWhite);
        out.push_back(c);
    }
    return join(out);
}

// "plpnt.raw": eight frames of the bobbing pointer over the member to command, the target arrow,
// the asleep mark.
std::vector<uint8_t> pointers()
{
    std::vector<Canvas> out;
    for (int f = 0; f < 8; ++f) {
        Canvas c(40, 40, 0);
        const int dy = int(std::lround(5 * std::sin(f * M_PI / 4)));
        const int colour = kGold + (f < 4 ? f : 8 - f);
        c.bar(16, 6 + dy, 24, 20 + dy, colour);  // the stem, then the head pointing down
        for (int k = 0; k <= 14; ++k)
            c.bar(6 + k, 20 + dy + k, 34 - k, 20 + dy + k, colour);
        c.bar(18, 8 + dy, 19, 18 + dy, kWhite);
        out.push_back(c);
    }
    Canvas arrow(40, 60, 0);
    arrow.bar(13, 2, 26, 34, kRed + 9);
    for (int k = 0; k <= 22; ++k)
        arrow.bar(1 + k * 19 / 22, 34 + k, 38 - k * 19 / 22, 34 + k, kRed + 9);
    arrow.bar(16, 4, 18, 32, kRed + 13);
    arrow.frame(13, 2, 26, 3, kWhite);
    out.push_back(arrow);
    Canvas asleep(40, 40, 0);
    auto zed = [&](int x, int y, int s, int colour) {
        asleep.bar(x, y, x + s, y + 1, colour);
        asleep.line(x + s, y + 1, x, y + s, colour);
        asleep.line(x + s + 1, y + 1, x + 1, y + s, colour);
        asleep.bar(x, y + s, x + s, y + s + 1, colour);
    };
    // Each letter over a dark shadow, so that it shows on snow and sky as on grass.
    constexpr int kShade = kBlue + 2;
    for (int d : {1, 0}) {
        zed(2 + d, 22 + d, 12, d ? kShade : kCyan + 12);
        zed(18 + d, 10 + d, 9, d ? kShade : kCyan + 14);
        zed(30 + d, 2 + d, 6, d ? kShade : kWhite);
    }
    out.push_back(asleep);
    return join(out);
}

// A command button, 59x33: attack, item, skill, auto battle, defend, status, joint attack, flee.
Canvas button(int command, bool lit)
{
    Canvas c(59, 33, uint8_t(lit ? kAmber + 6 : kDeepRed + 10));
    for (int k = 0; k < 2; ++k) {
        c.bar(k, k, 58 - k, k, lit ? kWhite : kGold + 4);
        c.bar(k, k, k, 32 - k, lit ? kWhite : kGold + 4);
        c.bar(k, 32 - k, 58 - k, 32 - k, kDeepRed + 14);
        c.bar(58 - k, k, 58 - k, 32 - k, kDeepRed + 14);
    }
    const int ink = lit ? kRed + 4 : kGold + 2;
    const int cx = 29, cy = 16;
    switch (command) {
        case 0:  // a sword
            for (int w = 0; w < 2; ++w)
                c.line(cx - 12 + w, cy + 11, cx + 12 + w, cy - 11, ink);
            c.line(cx - 11, cy + 3, cx - 4, cy + 10, ink);
            break;
        case 1:  // a flask
            c.ellipse(cx, cy + 5, 9, 8, ink);
            c.bar(cx - 3, cy - 11, cx + 3, cy - 2, ink);
            c.bar(cx - 5, cy - 12, cx + 5, cy - 11, ink);
            c.ellipse(cx - 3, cy + 3, 2, 2, lit ? kWhite : kGold + 0);
            break;
        case 2:  // a star
            for (int k = 0; k < 5; ++k) {
                const double a = k * 4 * M_PI / 5 - M_PI / 2, e = (k + 1) * 4 * M_PI / 5 - M_PI / 2;
                for (int w = 0; w < 2; ++w)
                    c.line(cx + w + int(12 * std::cos(a)), cy + int(12 * std::sin(a)),
                           cx + w + int(12 * std::cos(e)), cy + int(12 * std::sin(e)), ink);
            }
            break;
        case 3:  // two arrows chasing each other round
            for (int t = 0; t < 100; ++t) {
                const double a = t * 0.063;
                if (t % 50 < 40)
                    c.bar(cx + int(11 * std::cos(a)), cy + int(11 * std::sin(a)),
                          cx + 1 + int(11 * std::cos(a)), cy + 1 + int(11 * std::sin(a)), ink);
            }
            triangle(c, cx + 11, cy - 4, cy + 2, 4, ink);
            triangle(c, cx - 11, cy - 4, cy + 2, 4, ink);
            break;
        case 4:  // a shield
            for (int y = cy - 12; y <= cy + 12; ++y) {
                const int w = y < cy + 2 ? 10 : 10 - (y - cy - 2);
                c.bar(cx - w, y, cx + w, y, ink);
            }
            c.bar(cx - 1, cy - 10, cx + 1, cy + 10, lit ? kWhite : kDeepRed + 12);
            break;
        case 5:  // a sheet of lines
            c.bar(cx - 9, cy - 12, cx + 9, cy + 12, ink);
            for (int y = cy - 8; y <= cy + 8; y += 4)
                c.bar(cx - 6, y, cx + 6, y, lit ? kWhite : kDeepRed + 12);
            break;
        case 6:  // two crossed swords
            for (int w = 0; w < 2; ++w) {
                c.line(cx - 13 + w, cy + 12, cx + 11 + w, cy - 12, ink);
                c.line(cx + 13 - w, cy + 12, cx - 11 - w, cy - 12, ink);
            }
            c.bar(cx - 14, cy + 6, cx - 8, cy + 7, ink);
            c.bar(cx + 8, cy + 6, cx + 14, cy + 7, ink);
            break;
        default:  // an arrow away to the right, with streaks
            c.bar(cx - 6, cy - 3, cx + 6, cy + 3, ink);
            for (int k = 0; k <= 9; ++k)
                c.bar(cx + 6 + k, cy - 9 + k, cx + 6 + k, cy + 9 - k, ink);
            for (int k = 0; k < 3; ++k)
                c.bar(cx - 20, cy - 6 + 6 * k, cx - 10, cy - 6 + 6 * k, ink);
            break;
    }
    return c;
}

// The lower screen (y 320..479): the heads' row, the status panels of both sides with their
// lamp and number wells, the frame round the command buttons.
Canvas lowerScreen()
{
    Canvas c(640, 160, 0);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 640; ++x)
            c.dot(x, y, kDeepRed + 11 + int((mix(uint32_t(x / 2), uint32_t(y)) & 7) == 0));
    c.bar(0, 0, 639, 2, kGold + 4);
    auto well = [&](int x0, int y0, int x1, int y1) {
        c.bar(x0, y0, x1, y1, kDeepRed + 13);
        c.bar(x0, y0, x1, y0, kDeepRed + 15);
        c.bar(x0, y0, x0, y1, kDeepRed + 15);
        c.bar(x0, y1, x1, y1, kGold + 6);
        c.bar(x1, y0, x1, y1, kGold + 6);
    };
    for (int i = 0; i < 5; ++i) {
        well(45 * i, 4, 45 * i + 44, 50);  // heads
        well(415 + 45 * i, 4, 415 + 45 * i + 44, 50);
        for (int x : {44 * i, 419 + 44 * i}) {  // status panels from y 373
            well(x, 53, x + 43, 159);
            c.bar(x + 20, 57, x + 41, 64, kDeepRed + 14);    // the life number
            c.bar(x + 27, 144, x + 41, 152, kDeepRed + 14);  // the spirit number
        }
    }
    well(256, 24, 381, 159);  // the command buttons (260.., 348..)
    c.frame(257, 25, 380, 158, kGold + 3);
    return c;
}

void expect(const std::vector<uint8_t>& bytes, size_t size, const char* name)
{
    if (bytes.size() != size)
        throw Error(std::string(name) + " is not " + std::to_string(size) + " bytes");
}

}  // namespace

Canvas storyBattlefield(int n) { return battlefield(n); }

std::vector<StoryRole> storyRoles()
{
    tabfile::File f(
        (std::filesystem::path(HAL_SOURCE_DIR) / "story" / "tables" / "roles.txt").string());
    std::vector<StoryRole> out;
    for (const tabfile::Row& r : f.section("").rows) {
        StoryRole role{
            int(f.num(r, 1, 0, 100)), int(f.num(r, 17, 0, 100)), int(f.num(r, 14, 0, 60)), {}};
        for (size_t i = 21; i < r.fields.size(); ++i)
            role.skills.push_back(int(f.num(r, i, 0, 119)));
        out.push_back(role);
    }
    return out;
}

std::vector<StorySkill> storySkills()
{
    tabfile::File f(
        (std::filesystem::path(HAL_SOURCE_DIR) / "story" / "tables" / "skills.txt").string());
    std::vector<StorySkill> out;
    for (const tabfile::Row& r : f.section("").rows)
        out.push_back({int(f.num(r, 1, 1, 4)), int(f.num(r, 5, 1, 5))});
    return out;
}

void makeStoryBattlePictures(DataSet& set)
{
    Bytes fields;
    for (int n = 0; n < 23; ++n)
        fields.raw(battlefield(n).record());
    expect(fields.data(), 23 * 204804, "warbk.raw");
    set.write("warbk.raw", fields.data());

    const std::vector<StoryRole> stats = storyRoles();
    Bytes roles;
    std::vector<Figure> looks;
    for (int row = 0; row < 163; ++row) {
        looks.push_back(lookOf(row, stats));
        roles.raw(fighter(looks.back(), false).record());
        roles.raw(fighter(looks.back(), true).record());
    }
    expect(roles.data(), 163 * 6408, "warrole.raw");
    set.write("warrole.raw", roles.data());

    std::vector<Canvas> special{dragon(), giant(), general()};
    for (int g = 0; g < 7; ++g)
        special.push_back(fighter(sharedLook(g), true));
    const std::vector<uint8_t> spec = join(special);
    expect(spec, 118352, "warspec.raw");
    set.write("warspec.raw", spec);

    std::vector<Canvas> heads;
    for (int n = 0; n < 85; ++n)
        heads.push_back(smallHead(n < 78 ? looks[size_t(n)] : sharedLook(n - 78)));
    const std::vector<uint8_t> sh = join(heads);
    expect(sh, 85 * 2029, "warsh.raw");
    set.write("warsh.raw", sh);

    std::vector<Canvas> lamps;
    for (int e = 0; e < 5; ++e)
        for (int level = 0; level < 4; ++level)
            lamps.push_back(lamp(e, level));
    const std::vector<uint8_t> light = join(lamps);
    expect(light, 20 * 829, "light.raw");
    set.write("light.raw", light);

    const std::vector<uint8_t> sno = digits();
    expect(sno, 10 * 53, "sno.raw");
    set.write("sno.raw", sno);

    const std::vector<uint8_t> pnt = pointers();
    expect(pnt, 8 * 1604 + 2404 + 1604, "plpnt.raw");
    set.write("plpnt.raw", pnt);

    Bytes menu;
    menu.raw(lowerScreen().record());
    for (int k = 0; k < 8; ++k)
        for (bool lit : {false, true})
            menu.raw(button(k, lit).record());
    expect(menu.data(), 102404 + 16 * 1951, "warmenu.raw");
    set.write("warmenu.raw", menu.data());
}

}  // namespace mkdata
