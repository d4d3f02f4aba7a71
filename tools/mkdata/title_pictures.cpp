// The opening and ending shows' pictures: landscapes of sky, hills, river and a walled city,
// each a full 640x480 record (int16 width, int16 height, pixels) with no file header. The
// bottom of every picture is a dark bank, so the captions typed over it read well; the
// captions' colour (66) is never used in the pictures.
#include "title_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "canvas.h"
#include "palette.h"

namespace mkdata {

namespace {

// Both the canvas size and the length of the per-column ridge arrays; every loop over columns runs
// 0..kW-1.
constexpr int kW = 640, kH = 480;
// drawBank puts its edge at kBankTop - 6 plus a wobble of at most 8 either way, so the bank starts
// between rows 370 and 386.
constexpr int kBankTop = 384;  // the dark bank starts about here
// The land and river stop above this row and the wall's foot at four rows below it; since the
// bank's edge is at most row 386, the bank always covers where they end.
constexpr int kPlainBottom = 392;

enum class Sky { Dawn, Day, Dusk, Night };

// Filled positionally by the brace lists in makeTitlePictures, so the order of these fields is the
// order of every initializer there.
struct Scene {
    Sky sky;
    int sunX, sunY;             // sun or moon
    double phase;               // shapes of the hills and the river
    int wallX, wallW, wallTop;  // the city wall; wallW 0: none
    bool river;
    bool fields;  // tilled fields on the plain
    int flag;     // colour of the flags on the wall; 0: none
    bool smoke;   // columns of smoke rising (the troubled years)
};

// Skyline height at column x: three sines weighted 0.6, 0.3 and 0.1 sum to at most 1, so the
// result stays within base ± a; the far range (240, 70) lies in rows 170..310, the near hills
// (300, 32) in rows 268..332.
double ridge(int x, double base, double a, double f, double ph)
{
    return base - a * (0.6 * std::sin(x * f + ph) + 0.3 * std::sin(x * f * 2.7 + ph * 1.9) +
                       0.1 * std::sin(x * f * 7.3 + ph * 0.7));
}

// How much darker the land is under each sky, in steps of a ramp.
int dimming(Sky s) { return s == Sky::Day ? 0 : s == Sky::Dawn ? 1 : s == Sky::Dusk ? 2 : 4; }

// Paints each column only from row 0 down to the far ridge, so nothing here needs to be overdrawn
// by the hills.
void drawSky(Canvas& p, const Scene& s, const std::vector<int>& far)
{
    using namespace pal;
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < far[size_t(x)]; ++y) {
            const double t = double(y) / 260.0;
            switch (s.sky) {
                case Sky::Day:
                    p.shade(x, y, kBlue + 6, 10, 0.25 + 0.75 * t);
                    break;
                // Dawn and dusk use two ramps per column: dawn switches at t 0.45 (row 117), dusk
                // at t 0.35 (row 91), each ramp rescaled to start again from 0.
                case Sky::Dawn:
                    if (t < 0.45)
                        p.shade(x, y, kBlue + 2, 7, t / 0.45);
                    else
                        p.shade(x, y, kOrange + 8, 8, (t - 0.45) / 0.55);
                    break;
                case Sky::Dusk:
                    if (t < 0.35)
                        p.shade(x, y, kPurple + 1, 6, t / 0.35);
                    else
                        p.shade(x, y, kFire, 8, (t - 0.35) / 0.65);
                    break;
                case Sky::Night:
                    p.shade(x, y, kBlue, 5, t);
                    // Stars are the pixels whose hash is a multiple of 700; a second hash with
                    // swapped arguments picks one of four greys.
                    if (hash(uint32_t(x), uint32_t(y)) % 700 == 0)
                        p.dot(x, y, kGrey + 12 + int(hash(uint32_t(y), uint32_t(x)) % 4));
                    break;
            }
        }
    // The sun, or the moon at night, behind the hills.
    const double r = s.sky == Sky::Dusk ? 36 : 28;
    // The sun's bounding box is clipped to the picture, and pixels at or below the far ridge are
    // skipped, so the disc sets behind the hills.
    for (int y = std::max(0, int(s.sunY - r)); y <= s.sunY + r && y < kH; ++y)
        for (int x = std::max(0, int(s.sunX - r)); x <= s.sunX + r && x < kW; ++x) {
            if (y >= far[size_t(x)])
                continue;
            // Distance from the centre as a fraction of the radius: 0 at the centre, 1 at the rim.
            const double d = std::hypot(x - s.sunX, y - s.sunY) / r;
            if (d > 1)
                continue;
            switch (s.sky) {
                case Sky::Day:
                    p.shade(x, y, kAmber + 7, 9, 1 - d);
                    break;
                case Sky::Dawn:
                    p.shade(x, y, kOrange + 10, 6, 1 - d);
                    break;
                case Sky::Dusk:
                    p.shade(x, y, kRed + 8, 5, 0.8 - 0.6 * d);
                    break;
                case Sky::Night:
                    p.shade(x, y, kGrey + 11, 5, 1 - 0.5 * d);
                    // Two small circles offset from the centre are painted flat grey over the
                    // shaded moon as its marks.
                    if (std::hypot(x - s.sunX - 8, y - s.sunY + 6) < 6 ||
                        std::hypot(x - s.sunX + 10, y - s.sunY - 9) < 4)
                        p.dot(x, y, kGrey + 11);
                    break;
            }
        }
}

// Each column is split, from the far ridge down to kPlainBottom, into the far range (down to the
// near ridge), 26 rows of near hills, then the plain of fields or grass.
void drawLand(Canvas& p, const Scene& s, const std::vector<int>& far, const std::vector<int>& nearR)
{
    using namespace pal;
    const int dim = dimming(s.sky);
    const bool night = s.sky == Sky::Night;
    for (int x = 0; x < kW; ++x)
        for (int y = far[size_t(x)]; y < kPlainBottom; ++y) {
            if (y < nearR[size_t(x)]) {  // the far range, bluish, darker at its foot
                const double t = 1 - (y - far[size_t(x)]) / 160.0;
                if (s.sky == Sky::Day)
                    p.shade(x, y, kBlue + 3, 6, 0.2 + 0.8 * t);
                else if (s.sky == Sky::Night)
                    p.shade(x, y, kBlue + 1, 3, t);
                else
                    p.shade(x, y, kPurple + 1, 5, t * (s.sky == Sky::Dawn ? 1.0 : 0.6));
            } else if (y < nearR[size_t(x)] + 26) {  // the near hills
                const double t = 1 - (y - nearR[size_t(x)]) / 40.0;
                // The ramp shortens with the sky's dimming: 9 steps by day, 7 at dawn, 5 at dusk
                // and max(2, 1) = 2 at night.
                p.shade(x, y, night ? kLeaf : kLeaf + 1, std::max(2, 9 - dim * 2), t);
            } else if (s.fields && ((x + 3 * (y - 300)) / 23 + y / 17) % 3 == 0) {
                p.shade(x, y, night ? kOlive : kOlive + 4, std::max(2, 9 - dim * 2),
                        0.4 + 0.5 * std::sin(x * 0.02 + y * 0.1));
            } else {
                p.shade(x, y, night ? kGreen : kGreen + 3, std::max(2, 8 - dim * 2),
                        0.9 - (y - nearR[size_t(x)]) / 140.0);
            }
        }
    if (!s.river)
        return;
    // The river starts 10 rows below the near ridge; depth grows by 1 every 80 rows, widening it
    // (half width 4 + 30·depth, 34 pixels at 80 rows down) and swinging it wider around x 320.
    for (int y = 0; y < kPlainBottom; ++y)
        for (int x = 0; x < kW; ++x) {
            const int top = nearR[size_t(x)] + 10;
            if (y < top)
                continue;
            const double depth = (y - top) / 80.0;
            const double centre = 320 + 150 * std::sin(y * 0.035 + s.phase) * (0.4 + depth);
            const double half = 4 + 30 * depth;
            if (std::abs(x - centre) > half)
                continue;
            if (s.sky == Sky::Night)
                p.shade(x, y, kBlue + 1, 3, 0.5 + 0.5 * std::sin(x * 0.3 + y * 0.7));
            else
                p.dot(x, y, kWater + (x / 9 + y / 4) % 8);
        }
}

// Scenes with wallW 0 get no wall; the wall runs from wallTop to four rows below the plain, its
// foot later hidden by the bank.
void drawWall(Canvas& p, const Scene& s)
{
    using namespace pal;
    if (s.wallW <= 0)
        return;
    const int dim = dimming(s.sky);
    const int stone = kGrey + 9 - dim, mortar = kGrey + 5 - dim;
    const int x0 = s.wallX, x1 = s.wallX + s.wallW - 1, top = s.wallTop, bottom = kPlainBottom + 4;
    // Bricks in courses of 7 rows, joints offset every other course.
    for (int y = top; y <= bottom; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int course = (y - top) / 7;
            // Joints are the first row of each 7-row course and every 16th column, shifted by 8 on
            // odd courses; each brick takes one of three stone tones from a hash of its brick and
            // course.
            const bool joint = (y - top) % 7 == 0 || (x - x0 + (course % 2) * 8) % 16 == 0;
            p.dot(x, y,
                  joint ? mortar
                        : stone - int(hash(uint32_t(x / 16 + course * 97), uint32_t(course)) % 3));
        }
    // Battlements.
    for (int x = x0; x <= x1; x += 18)
        p.bar(x, top - 9, std::min(x + 9, x1), top - 1, stone);
    p.bar(x0, top, x1, top + 1, mortar);
    // The gate and its tower.
    const int gx = (x0 + x1) / 2, gw = std::min(22, s.wallW / 6),
              gh = std::min(48, (bottom - top) * 2 / 3);
    for (int y = bottom - gh; y <= bottom; ++y)
        for (int x = gx - gw; x <= gx + gw; ++x) {
            // The arch is a rectangle below archTop topped by a half circle of radius gw.
            const int archTop = bottom - gh + gw;
            if (y >= archTop || std::hypot(x - gx, y - archTop) <= gw)
                p.dot(x, y, kGrey + 1);
        }
    // The tower is 3·gw to each side of the gate, filled with palette index 104, with three
    // windows spaced evenly across it.
    const int tw = gw * 3, th = 26;
    p.bar(gx - tw, top - th, gx + tw, top - 10, 104);
    for (int i = 0; i < 3; ++i)
        p.bar(gx - tw + 8 + i * (2 * tw - 16) / 2 - 3, top - th + 6,
              gx - tw + 8 + i * (2 * tw - 16) / 2 + 3, top - 14, kGrey + 1);
    // Fourteen rows, each two pixels narrower on both sides than the row below, starting from a
    // half width of tw + 12 at the eaves.
    for (int k = 0; k < 14; ++k) {  // the roof, wider at its eaves
        const int half = tw + 12 - k * 2;
        p.bar(gx - half, top - th - k, gx + half, top - th - k,
              k == 0 ? kGrey + 6 - dim / 2 : kGrey + 3);
    }
    if (!s.flag)
        return;
    // A flag every 54 pixels, except near the gate where the tower stands; each flag column is
    // raised or lowered by the truncated sine, so the cloth ripples.
    for (int x = x0 + 4; x <= x1 - 4; x += 54) {
        if (std::abs(x - gx) < tw + 14)
            continue;
        p.bar(x, top - 34, x, top - 10, kGrey + 2);
        for (int fx = 1; fx <= 16; ++fx) {
            const int wave = int(2 * std::sin(fx * 0.5 + x));
            p.bar(x + fx, top - 34 + wave, x + fx, top - 25 + wave, s.flag);
        }
    }
}

// Three plumes near x 90, 320 and 550, moved up to 40 by the phase, rise from below the near ridge
// to row 41, leaning right and widening; a pixel is drawn when a hash percentage falls under the
// density, which fades toward the edges and with height.
void drawSmoke(Canvas& p, const Scene& s, const std::vector<int>& nearR)
{
    using namespace pal;
    if (!s.smoke)
        return;
    for (int col = 0; col < 3; ++col) {
        const int baseX = 90 + col * 230 + int(40 * std::sin(s.phase + col));
        // Clamped so a plume moved past the picture's edge still reads a valid ridge entry.
        const int baseY = nearR[size_t(std::clamp(baseX, 0, kW - 1))] + 8;
        for (int y = baseY; y > 40; --y) {
            const double rise = baseY - y;
            const double cx = baseX + rise * 0.35 + 10 * std::sin(rise * 0.05 + col);
            const double half = 5 + rise * 0.12;
            for (int x = int(cx - half); x <= int(cx + half); ++x) {
                const double density = 1 - std::abs(x - cx) / half - rise / 420.0;
                if (density > 0 && double(hash(uint32_t(x), uint32_t(y)) % 100) < density * 100)
                    p.dot(x, y, kGrey + 6 + int(hash(uint32_t(y), uint32_t(x + col)) % 4));
            }
        }
    }
}

// The dark bank in front, the ground under the captions.
void drawBank(Canvas& p, const Scene& s)
{
    using namespace pal;
    for (int x = 0; x < kW; ++x) {
        const int edge =
            kBankTop - 6 +
            int(5 * std::sin(x * 0.031 + s.phase) + 3 * std::sin(x * 0.11 + 2 * s.phase));
        for (int y = edge; y < kH; ++y)
            p.shade(x, y, kGrey, 3, 0.9 - (y - edge) / 60.0);
        if (hash(uint32_t(x), 7) % 5 == 0) {  // tufts of grass on the edge
            const int tall = 3 + int(hash(uint32_t(x), 11) % 7);
            p.bar(x, edge - tall, x, edge - 1, kLeaf + 1 + int(hash(uint32_t(x), 13) % 2));
        }
    }
}

// Both ridges are computed once per column and shared; the draw order makes later layers cover
// earlier ones: the wall over smoke and land, the bank over the wall's foot and the river's end.
Canvas paint(const Scene& s)
{
    std::vector<int> far(kW), nearR(kW);
    for (int x = 0; x < kW; ++x) {
        far[size_t(x)] = int(ridge(x, 240, 70, 0.010, s.phase));
        nearR[size_t(x)] = int(ridge(x, 300, 32, 0.017, s.phase * 1.7 + 3));
    }
    Canvas p(kW, kH, 0);
    drawSky(p, s, far);
    drawLand(p, s, far, nearR);
    drawSmoke(p, s, nearR);
    drawWall(p, s);
    drawBank(p, s);
    return p;
}

// Every scene paints a kW x kH canvas, so the records all have one length and are joined with no
// count or index.
std::vector<uint8_t> records(const std::vector<Scene>& scenes)
{
    Bytes b;
    for (const Scene& s : scenes)
        b.raw(paint(s).record());
    return b.data();
}

}  // namespace

void makeTitlePictures(DataSet& set)
{
    using namespace pal;
    const int red = kRed + 9, cyan = kCyan + 9, gold = kAmber + 2, green = kGreen + 9;
    // The opening: troubled years, a young man's small town, his friends, the road ahead.
    const std::vector<Scene> opening = {
        {Sky::Dusk, 470, 170, 0.4, 80, 300, 318, false, false, 0, true},
        {Sky::Dawn, 150, 190, 1.3, 400, 200, 330, false, false, cyan, false},
        {Sky::Day, 500, 80, 2.1, 230, 180, 335, true, true, red, false},
        {Sky::Dusk, 120, 185, 2.9, 380, 220, 330, false, true, 0, true},
        {Sky::Night, 520, 90, 3.6, 40, 260, 322, true, false, red, false},
        {Sky::Day, 120, 70, 4.4, 140, 380, 300, false, true, red, false},
        {Sky::Dawn, 560, 200, 5.2, 0, 0, 0, true, false, 0, false},
        {Sky::Day, 330, 60, 6.0, 420, 160, 338, true, true, gold, false},
        {Sky::Dawn, 330, 215, 6.8, 120, 400, 305, true, false, red, false},
        {Sky::Day, 200, 75, 7.7, 60, 520, 290, false, true, red, false},
    };
    // The ending: the realm at peace, seasons and hours passing over its cities.
    std::vector<Scene> ending;
    // Picture i takes sky and flag i % 6, so pictures 0, 6 and 12 match, and the night pictures
    // carry no flags.
    const Sky skies[] = {Sky::Day, Sky::Dawn, Sky::Day, Sky::Dusk, Sky::Day, Sky::Night};
    const int flags[] = {red, gold, cyan, green, red, 0};
    for (int i = 0; i < 18; ++i) {
        const Sky sky = skies[i % 6];
        // Pictures 3, 7, 11 and 15 have no wall; others are 160..459 wide, and wallX keeps the
        // wall's right end at or before column 628 (i = 1: wallW 213, wallX 137 % 407 + 10 = 147);
        // max(1, …) keeps the modulus above zero.
        const int wallW = i % 4 == 3 ? 0 : 160 + (i * 53) % 300;
        const int wallX = (i * 137) % std::max(1, kW - wallW - 20) + 10;
        // Day and night put the sun or moon high (rows 60..119), dawn and dusk low near the hills
        // (rows 170..209).
        const int sunY =
            sky == Sky::Day || sky == Sky::Night ? 60 + (i * 17) % 60 : 170 + (i * 11) % 40;
        // A river in two pictures of three, fields on even pictures, smoke in none.
        ending.push_back({sky, 60 + (i * 211) % 520, sunY, 0.9 + i * 0.83, wallX, wallW,
                          296 + (i * 7) % 44, i % 3 != 1, i % 2 == 0, flags[i % 6], false});
    }
    set.write("haltit.raw", records(opening));
    set.write("halend.raw", records(ending));
}

}  // namespace mkdata
