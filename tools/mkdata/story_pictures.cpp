// The role-playing mode's pictures: the game menu (a board of 178x178 and ten 50x50 buttons,
// "menu.dat"), the dialogs' background tile ("baseimg.dat"), the six border pieces
// ("border.dat"), the equipment panel ("put1.dat", 147x202), the status sheet with its fifteen
// element buttons ("stat.dat"), the portraits ("head.dat", 125x150 each, record n at
// n x 18754), the equipment pictures of the status sheet ("plgood.dat", 37 of 75x75) and of the
// equipment dialog ("plgoods.dat", 37 of 49x49), and the world map picture ("plmap.raw").
// No picture holds text: every word on screen is a sentence of the fonts.
#include <cmath>
#include <string>
#include <vector>

#include "canvas.h"
#include "palette.h"
#include "portrait.h"
#include "story.h"

namespace mkdata {

namespace {

// The brown wood of the dialogs, with a grain.
void wood(Canvas& c, int x0, int y0, int x1, int y1, uint32_t seed)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double grain = std::sin((y + 3 * std::sin(x * 0.05 + seed)) * 0.9);
            c.dot(x, y,
                  pal::kDeepRed + 8 + (grain > 0.6) +
                      int(hash(uint32_t(x), uint32_t(y) + seed) % 7 == 0));
        }
}

// Icons of the menu buttons: 0 system, 1 status, 2 arrangement, 3 items, 4 learning.
void icon(Canvas& c, int kind, int colour)
{
    switch (kind) {
        case 0:  // a wheel
            c.ellipse(25, 25, 13, 13, colour);
            c.ellipse(25, 25, 5, 5, pal::kDeepRed + 9);
            for (int k = 0; k < 8; ++k)
                c.ellipse(25 + 14 * std::cos(k * 0.785), 25 + 14 * std::sin(k * 0.785), 3, 3,
                          colour);
            break;
        case 1:  // a figure
            c.ellipse(25, 16, 6, 6, colour);
            c.ellipse(25, 35, 11, 9, colour);
            break;
        case 2:  // three figures in a row
            for (int k = 0; k < 3; ++k) {
                c.ellipse(12 + 13 * k, 20, 4, 4, colour);
                c.ellipse(12 + 13 * k, 33, 6, 7, colour);
            }
            break;
        case 3:  // a bag
            c.ellipse(25, 31, 13, 11, colour);
            c.bar(20, 14, 30, 20, colour);
            c.bar(18, 20, 32, 21, pal::kGold + 2);
            break;
        default:  // a book
            c.bar(12, 13, 38, 37, colour);
            c.bar(24, 13, 25, 37, pal::kDeepRed + 9);
            for (int y = 18; y < 34; y += 4) {
                c.bar(15, y, 21, y, pal::kDeepRed + 9);
                c.bar(28, y, 35, y, pal::kDeepRed + 9);
            }
            break;
    }
}

std::vector<Canvas> menuPictures()
{
    std::vector<Canvas> out;
    Canvas board(178, 178, 0);
    board.ellipse(88.5, 88.5, 88, 88, pal::kDeepRed + 12);
    board.ellipse(88.5, 88.5, 84, 84, pal::kDeepRed + 9);
    board.ellipse(88.5, 88.5, 80, 80, pal::kGold + 5);
    board.ellipse(88.5, 88.5, 77, 77, pal::kDeepRed + 10);
    // Wells for the five buttons at (14, 65), (65, 16), (65, 66), (115, 66), (64, 115).
    for (auto [x, y] : {std::pair{14, 65}, {65, 16}, {65, 66}, {115, 66}, {64, 115}})
        board.bar(x - 2, y - 2, x + 51, y + 51, pal::kDeepRed + 13);
    out.push_back(board);
    // Centre, top, left, bottom, right: each its normal and its pressed picture.
    const int kinds[5] = {0, 1, 2, 3, 4};
    for (int kind : kinds)
        for (int pressed = 0; pressed < 2; ++pressed) {
            Canvas b(50, 50, uint8_t(pressed ? pal::kDeepRed + 6 : pal::kDeepRed + 9));
            bevel(b, 0, 0, 49, 49, 3, pressed ? pal::kDeepRed + 12 : pal::kGold + 4,
                  pressed ? pal::kGold + 4 : pal::kDeepRed + 12);
            icon(b, kind, pressed ? pal::kGold + 1 : pal::kGold + 5);
            out.push_back(b);
        }
    return out;
}

// The six border pieces in file order: top left, top right, bottom right, bottom left corners
// (12x12), the vertical edge (12x16) and the horizontal edge (16x12). Colour 0 is clear.
std::vector<Canvas> borderPictures()
{
    std::vector<Canvas> out;
    const int gold = pal::kGold + 4, dark = pal::kDeepRed + 13, lit = pal::kGold + 1;
    for (int corner = 0; corner < 4; ++corner) {
        Canvas c(12, 12, 0);
        c.bar(0, 0, 11, 11, gold);
        c.bar(3, 3, 8, 8, dark);
        c.bar(5, 5, 6, 6, lit);
        out.push_back(c);
    }
    Canvas v(12, 16, 0);
    v.bar(2, 0, 9, 15, gold);
    v.bar(5, 0, 6, 15, dark);
    out.push_back(v);
    Canvas h(16, 12, 0);
    h.bar(0, 2, 15, 9, gold);
    h.bar(0, 5, 15, 6, dark);
    out.push_back(h);
    return out;
}

Canvas baseTile()
{
    Canvas c(64, 64, 0);
    wood(c, 0, 0, 63, 63, 5);
    return c;
}

Canvas equipPanel()
{
    Canvas c(147, 202, 0);
    wood(c, 0, 0, 146, 201, 9);
    bevel(c, 0, 0, 146, 201, 3, pal::kGold + 3, pal::kDeepRed + 13);
    for (int k = 0; k < 3; ++k) {  // frames of the three pictures, 49x49 at (12, 39 + 51k)
        const int y = 39 + 51 * k;
        c.bar(11, y - 1, 61, y + 49, pal::kDeepRed + 13);
    }
    c.bar(8, 8, 138, 30, pal::kDeepRed + 12);  // the name's place
    return c;
}

// Elements of the five buttons, in their order: 16, 1, 2, 4, 8.
constexpr int kElementColour[5] = {pal::kOlive + 9, pal::kGrey + 13, pal::kGreen + 9,
                                   pal::kBlue + 9, pal::kRed + 9};

std::vector<Canvas> statPictures()
{
    std::vector<Canvas> out;
    Canvas sheet(530, 469, 0);
    wood(sheet, 0, 0, 529, 468, 3);
    bevel(sheet, 0, 0, 529, 468, 4, pal::kGold + 3, pal::kDeepRed + 13);
    auto panel = [&](int x0, int y0, int x1, int y1) {
        sheet.bar(x0, y0, x1, y1, pal::kDeepRed + 12);
        bevel(sheet, x0, y0, x1, y1, 1, pal::kDeepRed + 14, pal::kGold + 4);
    };
    panel(25, 35, 175, 215);    // status marks
    panel(25, 255, 175, 445);   // skills
    panel(180, 123, 315, 283);  // portrait (125x150 at 185, 128)
    panel(195, 50, 405, 120);   // name, element, element buttons
    panel(320, 170, 405, 270);  // level, experience
    panel(195, 288, 405, 445);  // attributes and life
    for (int k = 0; k < 3; ++k) {
        panel(422, 30 + 133 * k, 510, 150 + 133 * k);  // value, picture and name of a piece
        sheet.bar(427, 63 + 133 * k, 501, 137 + 133 * k, pal::kDeepRed + 13);
    }
    out.push_back(sheet);
    for (int e = 0; e < 5; ++e)
        for (int state = 0; state < 3; ++state) {  // normal, pressed, disabled
            Canvas b(27, 27, uint8_t(pal::kDeepRed + 10));
            const int colour = state == 2 ? pal::kGrey + 5 : kElementColour[e];
            bevel(b, 0, 0, 26, 26, 2, state == 1 ? pal::kDeepRed + 13 : pal::kGold + 3,
                  state == 1 ? pal::kGold + 3 : pal::kDeepRed + 13);
            b.ellipse(13, 13, state == 1 ? 6 : 8, state == 1 ? 6 : 8, colour);
            out.push_back(b);
        }
    return out;
}

// A head and shoulders of 125x150; looks follow the role's attributes.
Canvas portrait(int id, int a1, int magic, int level)
{
    const uint32_t h = hash(uint32_t(id), 31);
    Canvas c = portraitGround(125, 150, h,
                              {pal::kBlue, pal::kGreen, pal::kPurple, pal::kCyan, pal::kOlive}, 38);
    const bool warrior = a1 >= magic;
    const auto [cloth, skin, hair] = portraitColours(h, warrior, level, 30, 45);
    c.ellipse(62, 150, 56, 36, cloth);
    if (warrior)
        for (int y = 122; y < 150; y += 6)
            c.line(14, y, 110, y, cloth + 3);
    c.bar(52, 96, 72, 118, pal::kSkin + 7);
    c.ellipse(62, 72, 26, 33, skin);
    c.ellipse(62, 46, 28, 15, hair);
    c.bar(35, 44, 39, 74, hair);
    c.bar(85, 44, 89, 74, hair);
    c.bar(49, 65, 56, 68, pal::kBlack + 1);
    c.bar(68, 65, 75, 68, pal::kBlack + 1);
    c.line(62, 71, 61, 82, skin - 3);
    c.line(56, 90, 68, 90, pal::kRed + 4);
    if (level > 20 && (h >> 5) % 3 == 0)
        c.ellipse(62, 97, 15, 10, hair);
    bevel(c, 0, 0, 124, 149, 2, pal::kGold + 2, pal::kGold + 6);
    return c;
}

// An equipment picture: a weapon, an armour or an accessory by item, or an empty slot.
Canvas piece(int item, int size)
{
    Canvas c(size, size, uint8_t(pal::kDeepRed + 12));
    bevel(c, 0, 0, size - 1, size - 1, 2, pal::kGold + 4, pal::kDeepRed + 14);
    const double s = size / 75.0;
    const int tone = pal::kGrey + 8 + int(hash(uint32_t(item), 5) % 6);
    if (item <= 16) {  // a blade
        c.line(int(15 * s), int(60 * s), int(58 * s), int(17 * s), tone);
        c.line(int(16 * s), int(60 * s), int(59 * s), int(17 * s), tone + 2);
        c.line(int(14 * s), int(50 * s), int(26 * s), int(62 * s), pal::kGold + 4);
    } else if (item <= 27) {  // a coat
        c.ellipse(37 * s, 44 * s, 20 * s, 22 * s, tone);
        c.bar(int(20 * s), int(22 * s), int(54 * s), int(30 * s), tone - 2);
    } else if (item <= 34) {  // a ring or boots
        c.ellipse(37 * s, 37 * s, 16 * s, 16 * s, pal::kGold + 3);
        c.ellipse(37 * s, 37 * s, 10 * s, 10 * s, pal::kDeepRed + 12);
    } else if (item == 36) {  // record 36: a question mark's place
        c.ellipse(37 * s, 37 * s, 12 * s, 12 * s, pal::kGrey + 6);
    }
    return c;
}

Canvas worldMap()
{
    Canvas c(344, 260, 0);
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 344; ++x) {
            const double land =
                std::sin(x * 0.021) + std::cos(y * 0.027) + 0.4 * std::sin((x + y) * 0.07);
            c.dot(x, y, land > 0.2 ? pal::kOlive + 6 + int(land * 2) % 3 : pal::kWater + 2);
        }
    bevel(c, 0, 0, 343, 259, 3, pal::kGold + 3, pal::kDeepRed + 13);
    return c;
}

}  // namespace

void makeStoryPictures(DataSet& set)
{
    set.write("menu.dat", join(menuPictures()));
    set.write("baseimg.dat", baseTile().record());
    set.write("border.dat", join(borderPictures()));
    set.write("put1.dat", equipPanel().record());
    set.write("stat.dat", join(statPictures()));
    const std::vector<StoryRole> roles = storyRoles();
    std::vector<Canvas> heads;
    for (size_t i = 0; i < roles.size(); ++i)
        heads.push_back(portrait(int(i), roles[i].a1, roles[i].magic, roles[i].level));
    set.write("head.dat", join(heads));
    std::vector<Canvas> big, small;
    for (int i = 0; i < 37; ++i) {
        big.push_back(piece(i, 75));
        small.push_back(piece(i, 49));
    }
    set.write("plgood.dat", join(big));
    set.write("plgoods.dat", join(small));
    set.write("plmap.raw", worldMap().record());
}

}  // namespace mkdata
