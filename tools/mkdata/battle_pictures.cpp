// The strategy battle's pictures: the digits and unit markers ("sno.raw"), the confusion mark and
// the two flying bolts ("magic.raw"), the unit panel frame ("htit.raw"), the duel screen
// ("singlebk.raw"), the fifteen battlefields ("halwarbk.raw": five terrains, each as open
// field, as a city the player attacks and as a city he defends), the command panel and its
// eight icon pairs ("icon.raw"), the soldiers of every formation, rank and fit for both sides
// ("solder.raw") and one small portrait per officer ("mirsh.raw"). A person can tell the sides
// by colour, the formations by the number and the pattern of their men, the rank by the flags
// and the fit to the terrain by the colour of the ground under the men.
#include <cmath>
#include <string>
#include <vector>

#include "battle_pictures.h"
#include "canvas.h"
#include "digits.h"
#include "palette.h"

namespace mkdata {

namespace {

using namespace pal;

constexpr int kBattleOfficers = 249;

// A small noise from a position, for grass, waves and rocks.
int noise(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h ^ (h >> 16)) & 0xFF);
}

// "sno.raw": ten 7x7 digits (the battle recolours them), then two 11x11 markers.
std::vector<uint8_t> digitsAndMarkers()
{
    Bytes b;
    for (int d = 0; d < 10; ++d) {
        Canvas c(7, 7, 0);
        digit(c, 2, 1, d, kGrey + 15);
        b.raw(c.record());
    }
    for (int m = 0; m < 2; ++m) {
        Canvas c(11, 11, 0);
        for (int y = 0; y < 8; ++y)
            c.bar(y / 2 + 1, y + 1, 9 - y / 2, y + 1, m ? kAmber + 5 : kRed + 1);
        c.bar(5, 9, 5, 10, kGold + 2);
        b.raw(c.record());
    }
    return b.data();
}

// "magic.raw": the confusion mark (stars circling a head), the player's bolt, the enemy's.
std::vector<uint8_t> magicPictures()
{
    Bytes b;
    Canvas mark(60, 60, 0);
    for (int k = 0; k < 5; ++k) {
        double a = k * 2 * M_PI / 5;
        int x = 30 + int(20 * std::cos(a)), y = 12 + int(7 * std::sin(a));
        mark.line(x - 3, y, x + 3, y, kGold + 2);
        mark.line(x, y - 3, x, y + 3, kGold + 2);
        mark.dot(x, y, kWhite);
    }
    for (int t = 0; t < 40; ++t) {
        double a = t * 0.45, r = 2 + t * 0.25;
        mark.dot(30 + int(r * std::cos(a)), 12 + int(r * 0.4 * std::sin(a)), kPurple + 2);
    }
    b.raw(mark.record());
    for (int side = 0; side < 2; ++side) {
        Canvas bolt(45, 45, 0);
        const int base = side == 0 ? kCyan : kRed;
        bolt.ellipse(22, 22, 14, 14, base);
        bolt.ellipse(22, 22, 9, 9, base + 1);
        bolt.ellipse(20, 20, 4, 4, kWhite);
        for (int k = 0; k < 8; ++k) {
            double a = k * M_PI / 4;
            bolt.line(22 + int(15 * std::cos(a)), 22 + int(15 * std::sin(a)),
                      22 + int(21 * std::cos(a)), 22 + int(21 * std::sin(a)), base + 2);
        }
        b.raw(bolt.record());
    }
    return b.data();
}

// "htit.raw": the 75x98 panel frame; the battle draws the name at (15, 8), the portrait at
// (12, 28), the morale bar in (62..68, 27..79) and the troops at y 84.
std::vector<uint8_t> panelFrame()
{
    Canvas c(75, 98, kDeepRed + 11);
    for (int k = 0; k < 3; ++k)
        c.frame(k, k, 74 - k, 97 - k, k == 1 ? kGold + 2 : kGold + 8);
    c.bar(4, 4, 70, 22, kGrey + 3);      // name strip
    c.frame(11, 27, 56, 80, kGold + 6);  // portrait
    c.bar(61, 26, 69, 80, kGrey + 2);    // morale bar well
    c.frame(61, 26, 69, 80, kGold + 6);
    c.bar(9, 83, 73, 91, kGrey + 2);  // troops strip
    return c.record();
}

// "singlebk.raw": the duel ground, an arena under a dark sky, with the two officers' panels
// and the wells of their morale bars.
std::vector<uint8_t> duelScreen()
{
    Canvas c(640, 480, 0);
    for (int y = 0; y < 480; ++y) {
        const int shade = y < 200 ? kBlue + (y < 100 ? 0 : 1) : kOlive + (y < 340 ? 0 : 1);
        for (int x = 0; x < 640; ++x)
            c.dot(x, y, noise(x, y, 7) < 12 ? shade + 1 : shade);
    }
    c.ellipse(320, 300, 250, 70, kSkin);
    c.ellipse(320, 300, 240, 64, kSkin + 1);
    // The two officers' panels (the enemy's top left, the player's bottom right): the portrait
    // at (6, 6), the name and the duel strength at y 121.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{540, 335}}) {
        c.bar(x, y, x + 99, y + 144, kDeepRed + 11);
        for (int k = 0; k < 3; ++k)
            c.frame(x + k, y + k, x + 99 - k, y + 144 - k, k == 1 ? kGold + 2 : kGold + 8);
        c.frame(x + 5, y + 5, x + 94, y + 110, kGold + 6);
        c.bar(x + 6, y + 117, x + 93, y + 139, kGrey + 2);
    }
    // The morale bars' wells, the enemy's along the top, the player's along the bottom, and
    // the plates their numbers are drawn on.
    for (const auto& [x, y] : {std::pair{102, 4}, std::pair{312, 444}}) {
        c.bar(x - 2, y - 2, x + 227, y + 31, kGold + 6);
        c.bar(x, y, x + 225, y + 29, kBlack);
    }
    c.bar(340, 8, 399, 30, kDeepRed + 11);
    c.bar(243, 448, 302, 470, kDeepRed + 11);
    return c.record();
}

// One battlefield: terrain 0 grassland, 1 woods, 2 hills, 3 mountains, 4 water; variant 0 open
// field, 1 a city the player attacks (its wall behind the enemy), 2 a city he defends (the
// wall behind his own men).
std::vector<uint8_t> battlefield(int terrain, int variant)
{
    static const int ground[5][2] = {{kGreen + 1, kGreen + 2},
                                     {kLeaf, kLeaf + 1},
                                     {kOlive + 1, kOlive + 2},
                                     {kGrey + 6, kGrey + 8},
                                     {kBlue, kBlue + 1}};
    Canvas c(640, 480, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            int n = noise(x / 2, y / 2, terrain);
            c.dot(x, y, n < 40 ? ground[terrain][1] : ground[terrain][0]);
        }
    for (int k = 0; k < 40; ++k) {
        int x = noise(k, 1, terrain + 10) * 640 / 256,
            y = 20 + noise(k, 2, terrain + 10) * 440 / 256;
        if (y > 140 && y < 380)
            continue;  // the lines of men stand clear
        switch (terrain) {
            case 1:
                c.ellipse(x, y, 9, 12, kLeaf + 2);
                c.bar(x - 1, y + 10, x + 1, y + 16, kOrange);
                break;
            case 2:
                c.ellipse(x, y, 24, 10, kOlive + 2);
                break;
            case 3:
                for (int h = 0; h < 18; ++h)
                    c.bar(x - h, y + h, x + h, y + h, h < 5 ? kWhite : kGrey + 4);
                break;
            case 4:
                c.line(x - 8, y, x, y - 3, kCyan + 2);
                c.line(x, y - 3, x + 8, y, kCyan + 2);
                break;
            default:
                c.ellipse(x, y, 2, 2, kGold + 1);
                break;
        }
    }
    if (variant) {
        const int y0 = variant == 1 ? 0 : 462;
        c.bar(0, y0, 639, y0 + 17, kGrey + 9);
        for (int x = 0; x < 640; x += 16) {
            c.bar(x, y0, x, y0 + 17, kGrey + 5);
            if (variant == 1)
                c.bar(x + 4, y0 + 18, x + 11, y0 + 23, kGrey + 9);
            else
                c.bar(x + 4, y0 - 6, x + 11, y0 - 1, kGrey + 9);
        }
    }
    return c.record();
}

// "icon.raw": the command panel (336x94) and the icons, normal and highlighted, of attack,
// duel, special, status, automatic battle, charge, goods and retreat.
std::vector<uint8_t> commandIcons()
{
    std::vector<Canvas> icons;
    for (int i = 0; i < 8; ++i)
        for (int lit = 0; lit < 2; ++lit) {
            Canvas c(35, 35, lit ? kAmber + 5 : kGrey + 3);
            c.frame(0, 0, 34, 34, lit ? kWhite : kGrey + 8);
            const int ink = lit ? kRed : kWhite;
            switch (i) {
                case 0:  // a sword
                    c.line(8, 26, 26, 8, ink);
                    c.line(9, 26, 27, 8, ink);
                    c.line(8, 20, 14, 26, ink);
                    break;
                case 1:  // two crossed swords
                    c.line(7, 27, 27, 7, ink);
                    c.line(7, 7, 27, 27, ink);
                    break;
                case 2:  // a star
                    for (int k = 0; k < 5; ++k) {
                        double a = k * 4 * M_PI / 5 - M_PI / 2,
                               e = (k + 1) * 4 * M_PI / 5 - M_PI / 2;
                        c.line(17 + int(11 * std::cos(a)), 17 + int(11 * std::sin(a)),
                               17 + int(11 * std::cos(e)), 17 + int(11 * std::sin(e)), ink);
                    }
                    break;
                case 3:  // a sheet of lines
                    c.bar(9, 6, 25, 28, kGrey + 14);
                    for (int y = 10; y < 27; y += 4)
                        c.bar(11, y, 23, y, ink == kWhite ? kGrey + 2 : ink);
                    break;
                case 4:  // a circle of arrows
                    for (int t = 0; t < 60; ++t)
                        c.dot(17 + int(10 * std::cos(t * 0.09)), 17 + int(10 * std::sin(t * 0.09)),
                              ink);
                    c.line(27, 17, 30, 13, ink);
                    c.line(27, 17, 23, 14, ink);
                    break;
                case 5:  // three arrow heads forward
                    for (int k = 0; k < 3; ++k) {
                        c.line(8 + 7 * k, 24, 12 + 7 * k, 10, ink);
                        c.line(12 + 7 * k, 10, 16 + 7 * k, 24, ink);
                    }
                    break;
                case 6:  // a bag
                    c.ellipse(17, 21, 9, 8, ink == kWhite ? kGold + 2 : ink);
                    c.bar(14, 8, 20, 13, ink == kWhite ? kGold + 2 : ink);
                    break;
                default:  // a flag turned back
                    c.bar(10, 6, 11, 29, ink);
                    c.bar(12, 7, 25, 15, kWhite);
                    c.line(25, 24, 15, 24, ink);
                    c.line(15, 24, 19, 20, ink);
                    break;
            }
            icons.push_back(c);
        }
    // The panel shows the eight icons in their places (the bar lights one at a time).
    Canvas panel(336, 94, kDeepRed + 11);
    for (int k = 0; k < 3; ++k)
        panel.frame(k, k, 335 - k, 93 - k, k == 1 ? kGold + 2 : kGold + 8);
    panel.frame(27, 29, 28 + 8 * 35, 65, kGold + 6);
    for (int i = 0; i < 8; ++i)
        for (int y = 0; y < 35; ++y)
            for (int x = 0; x < 35; ++x)
                panel.dot(29 + 35 * i + x, 31 + y, icons[size_t(2 * i)].get(x, y));
    Bytes b;
    b.raw(panel.record());
    for (const Canvas& c : icons)
        b.raw(c.record());
    return b.data();
}

// Where the men of a formation stand in a 5 x 4 grid: one bit per place, rows from the front.
constexpr uint32_t kFormationPlaces[13] = {
    0b11111'01110'00100'00000, 0b10001'11011'01110'00100, 0b01110'10001'10001'01110,
    0b00100'01110'11111'00000, 0b11111'10001'10001'11111, 0b10101'01010'10101'00000,
    0b00100'00100'11111'00100, 0b11011'11011'00000'00000, 0b01010'11111'01010'00000,
    0b11111'00000'11111'00000, 0b10000'01000'00100'00010, 0b11111'11111'00000'00000,
    0b01110'11111'11111'01110,
};

// One soldier record: formation k, rank 0..2 (flags), fit 0..2 (ground green, amber, red), a
// side (red enemy facing down, blue player facing up) and the frame (the men lift a foot).
std::vector<uint8_t> soldier(bool player, int k, int rank, int fit, int frameNo)
{
    Canvas c(60, 60, 0);
    static const int fitColour[3] = {kGreen + 2, kAmber + 3, kRed + 2};
    c.bar(2, player ? 55 : 1, 57, player ? 58 : 4, fitColour[fit]);
    const int coat = player ? kBlue + 1 : kRed + 1;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            if (!(kFormationPlaces[k] >> (19 - (row * 5 + col)) & 1))
                continue;
            const int x = 6 + col * 11, y = player ? 12 + row * 10 : 42 - row * 10;
            c.ellipse(x, y - 3, 2, 2, kSkin + 1);  // head
            c.bar(x - 2, y, x + 2, y + 4, coat);   // body
            const int lift = frameNo && (row + col) % 2 ? 1 : 0;
            c.bar(x - 2, y + 5, x - 1, y + 6 - lift, kGrey + 4);
            c.bar(x + 1, y + 5, x + 2, y + 6 - (1 - lift) * frameNo, kGrey + 4);
            c.line(x + 3, y - 4, x + 3, y + 4, kGrey + 12);  // spear
        }
    for (int f = 0; f <= rank; ++f) {  // flags of the rank
        const int x = 44 + 5 * f, y = player ? 44 : 8;
        c.bar(x, y, x, y + 8, kGrey + 12);
        c.bar(x + 1, y, x + 3, y + 3, kGold + 2);
    }
    number(c, 3, player ? 45 : 7, k, kWhite);
    return c.record();
}

std::vector<uint8_t> soldiers()
{
    Bytes b;
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 13; ++k)
            for (int rank = 0; rank < 3; ++rank)
                for (int fit = 0; fit < 3; ++fit)
                    for (int f = 0; f < 2; ++f)
                        b.raw(soldier(side == 1, k, rank, fit, f));
    return b.data();
}

// "mirsh.raw": 44x52 portraits, a face in the officer's colours with his number on the chest.
std::vector<uint8_t> portraits()
{
    Bytes b;
    static const int tints[6] = {kRed, kBlue, kGreen, kPurple, kOrange, kCyan};
    for (int id = 0; id < kBattleOfficers; ++id) {
        Canvas c(44, 52, kGrey + 2 + id % 3);
        const int tint = tints[id % 6];
        c.ellipse(22, 56, 20, 18, tint + 1);              // shoulders
        c.ellipse(22, 22, 11, 13, kSkin + 1);             // face
        c.bar(11, 7, 33, 12, id % 2 ? kGrey + 1 : tint);  // hair or helmet
        c.dot(18, 21, kBlack);
        c.dot(26, 21, kBlack);
        c.bar(19, 29, 25, 29, kRed);
        number(c, 22 - 2 * int(std::to_string(id).size()), 42, id, kWhite);
        b.raw(c.record());
    }
    return b.data();
}

void expect(const std::vector<uint8_t>& bytes, size_t size, const char* name)
{
    if (bytes.size() != size)
        throw Error(std::string(name) + " is not " + std::to_string(size) + " bytes");
}

}  // namespace

void makeBattlePictures(DataSet& set)
{
    std::vector<uint8_t> sno = digitsAndMarkers();
    expect(sno, 10 * 53 + 2 * 125, "sno.raw");
    set.write("sno.raw", sno);

    std::vector<uint8_t> magic = magicPictures();
    expect(magic, 3604 + 2 * 2029, "magic.raw");
    set.write("magic.raw", magic);

    std::vector<uint8_t> htit = panelFrame();
    expect(htit, 7354, "htit.raw");
    set.write("htit.raw", htit);

    std::vector<uint8_t> single = duelScreen();
    expect(single, 307204, "singlebk.raw");
    set.write("singlebk.raw", single);

    Bytes fields;
    for (int terrain = 0; terrain < 5; ++terrain)
        for (int variant = 0; variant < 3; ++variant)
            fields.raw(battlefield(terrain, variant));
    expect(fields.data(), 15 * 307204, "halwarbk.raw");
    set.write("halwarbk.raw", fields.data());

    std::vector<uint8_t> icons = commandIcons();
    expect(icons, 31588 + 16 * 1229, "icon.raw");
    set.write("icon.raw", icons);

    std::vector<uint8_t> men = soldiers();
    expect(men, 468 * 3604, "solder.raw");
    set.write("solder.raw", men);

    std::vector<uint8_t> faces = portraits();
    expect(faces, size_t(kBattleOfficers) * 2292, "mirsh.raw");
    set.write("mirsh.raw", faces);
}

}  // namespace mkdata
