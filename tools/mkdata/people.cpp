// People pictures: "mirel2.peo" with a figure for every role number of the strategy game, and
// "boat.peo" with the boat the party sails in. Four facings of four walking frames each.
#include <algorithm>
#include <array>

#include "palette.h"
#include "world.h"

namespace mkdata {

namespace {

constexpr int kW = world::kFigureW, kH = world::kFigureH, kFrames = 4;
constexpr int kPersons = 249;  // role numbers 0..248

struct Sprite {
    uint8_t* px;
    bool mirror = false;
    void dot(int x, int y, int c)
    {
        if (mirror)
            x = kW - 1 - x;
        if (x >= 0 && y >= 0 && x < kW && y < kH)
            px[y * kW + x] = uint8_t(c);
    }
    void bar(int x0, int y0, int x1, int y1, int c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                dot(x, y, c);
    }
    void blob(int cx, int cy, int rx, int ry, int c, int fromY = -1000, int toY = 1000)
    {
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                const double dx = double(x - cx) / (rx + 0.5), dy = double(y - cy) / (ry + 0.5);
                if (dx * dx + dy * dy <= 1 && y >= fromY && y <= toY)
                    dot(x, y, c);
            }
    }
};

// A dark line round everything drawn, so figures read on any ground.
void outline(uint8_t* px)
{
    std::array<uint8_t, kW * kH> old;
    std::copy(px, px + kW * kH, old.begin());
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (old[size_t(y * kW + x)])
                continue;
            const bool edge = (x > 0 && old[size_t(y * kW + x - 1)]) ||
                              (x + 1 < kW && old[size_t(y * kW + x + 1)]) ||
                              (y > 0 && old[size_t((y - 1) * kW + x)]) ||
                              (y + 1 < kH && old[size_t((y + 1) * kW + x)]);
            if (edge)
                px[y * kW + x] = uint8_t(pal::kGrey + 1);
        }
}

}  // namespace

void world::drawFigure(int p, int facing, int frame, uint8_t* px)
{
    const int cloths[8] = {pal::kRed + 9,  pal::kBlue + 9,  pal::kGreen + 9, pal::kPurple + 9,
                           pal::kCyan + 7, pal::kAmber + 4, pal::kOlive + 9, pal::kOrange + 9};
    const int hairs[3] = {pal::kGrey + 2, pal::kSkin + 2, pal::kGrey + 9};
    const int cloth = cloths[p % 8], clothDark = cloth - 3;
    const int legs = cloths[(p / 8 + 3) % 8] - 4;
    const int hair = hairs[(p / 5) % 3];
    const int headgear = (p / 3) % 4;
    const int skin = pal::kSkin + 10, skinDark = pal::kSkin + 8;
    const bool front = facing == 1 || facing == 3;
    Sprite s{px, facing == 0 || facing == 3};  // drawn facing left, mirrored for the right
    const int lift = (frame == 1 || frame == 3) ? 1 : 0;
    const int stride = frame == 1 ? 2 : frame == 3 ? -2 : 0;

    // Legs and feet; in a stride one leg reaches forward (left) and the other back.
    s.bar(12 - stride, 50, 14 - stride, 59, legs);
    s.bar(17 + stride, 50, 19 + stride, 59 - (stride != 0), legs);
    s.bar(11 - stride, 60, 14 - stride, 61, pal::kGrey + 3);
    s.bar(17 + stride, 60 - (stride != 0), 20 + stride, 61 - (stride != 0), pal::kGrey + 3);
    // Robe, flaring toward the hem, with a belt.
    for (int y = 33 - lift; y <= 51 - lift; ++y) {
        const int half = y < 44 ? 6 : 6 + (y - 43) / 3;
        s.bar(16 - half, y, 15 + half, y, y > 44 && (y & 1) ? clothDark : cloth);
    }
    s.bar(10, 44 - lift, 21, 45 - lift, pal::kGold + 6);
    // Arms swing against the legs.
    s.bar(7, 34 - lift + stride / 2, 9, 45 - lift + stride / 2, clothDark);
    s.bar(22, 34 - lift - stride / 2, 24, 45 - lift - stride / 2, clothDark);
    s.bar(7, 46 - lift + stride / 2, 9, 47 - lift + stride / 2, skin);
    s.bar(22, 46 - lift - stride / 2, 24, 47 - lift - stride / 2, skin);
    // Head: a face from the front, hair from behind.
    const int hx = 15, hy = 26 - lift;
    s.bar(14, 31 - lift, 17, 33 - lift, skinDark);
    s.blob(hx, hy, 5, 6, front ? skin : hair);
    if (front) {
        s.blob(hx, hy, 5, 6, hair, -1000, hy - 3);
        s.dot(hx - 2, hy, pal::kGrey + 2);
        s.dot(hx + 1, hy, pal::kGrey + 2);
        s.dot(hx - 1, hy + 3, skinDark);
    }
    switch (headgear) {
        case 1:  // topknot
            s.blob(hx + 1, hy - 7, 2, 2, hair);
            break;
        case 2:  // helmet with a plume
            s.blob(hx, hy - 2, 6, 5, pal::kGrey + 11, -1000, hy - 2);
            s.bar(hx - 6, hy - 2, hx + 6, hy - 1, pal::kGrey + 8);
            s.bar(hx, hy - 11, hx + 1, hy - 7, pal::kRed + 9);
            break;
        case 3:  // straw hat
            s.bar(hx - 8, hy - 4, hx + 8, hy - 3, pal::kGold + 3);
            s.blob(hx, hy - 6, 4, 3, pal::kGold + 1, -1000, hy - 4);
            break;
        default:
            break;
    }
    outline(px);
}

void world::drawBoat(int facing, int frame, uint8_t* px)
{
    Sprite s{px, facing == 0 || facing == 3};
    const bool front = facing == 1 || facing == 3;
    const int bob = frame == 1 ? 1 : frame == 3 ? -1 : 0;
    // Hull: a long shape whose bow points left.
    for (int y = 48; y <= 58; ++y) {
        const int t = y - 48;
        const int x0 = 2 + t * 2 / 3 + (y < 51 ? 3 - t : 0), x1 = 29 - t / 2;
        s.bar(x0, y + bob, x1, y + bob, y == 50 ? pal::kSkin + 6 : pal::kSkin + 3 + (t & 1));
    }
    // Mast and sail; the sail shows its lit side from the front.
    s.bar(16, 14 + bob, 17, 48 + bob, pal::kSkin + 1);
    for (int y = 17; y <= 44; ++y) {
        const int half = 3 + (y - 17) / 3;
        s.bar(17 - half, y + bob, 16 + half, y + bob,
              front ? pal::kGrey + 14 - (y % 7 == 0) : pal::kGrey + 11);
    }
    s.bar(13, 12 + bob, 14, 15 + bob, pal::kRed + 9);  // pennant
    outline(px);
    // Ripples in the water colours, so they move with the sea.
    for (int x = 4; x <= 28; x += 3)
        s.dot(x, 61, pal::kWater + (x / 3 + frame) % 8);
}

void makePeople(DataSet& set)
{
    set.write("mirel2.peo", world::peopleBytes(kW, kH, kFrames, kPersons, world::drawFigure));
    set.write("boat.peo",
              world::peopleBytes(kW, kH, kFrames, 1, [](int, int facing, int frame, uint8_t* px) {
                  world::drawBoat(facing, frame, px);
              }));
}

}  // namespace mkdata
