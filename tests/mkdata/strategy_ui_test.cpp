// The strategy game's interface pictures in the sample set: each file holds the pictures the
// game reads, at their sizes, and no two pictures a player must tell apart look the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "tests/mkdata/reference.h"

namespace {

using ref::Picture;

// The records back to back, with nothing after the last.
std::vector<Picture> pictures(const char* file)
{
    const std::vector<uint8_t> b = ref::readFile(ref::dataDir() / file);
    std::vector<Picture> out;
    size_t at = 0;
    while (at < b.size()) {
        Picture p{ref::le16(b, at), ref::le16(b, at + 2), {}};
        EXPECT_TRUE(p.w >= 1 && p.h >= 1 && p.w <= 640 && p.h <= 480) << file << " " << out.size();
        if (p.w < 1 || p.h < 1 || b.size() - at - 4 < size_t(p.w * p.h)) {
            ADD_FAILURE() << file << ": picture " << out.size() << " is cut short";
            break;
        }
        p.px.assign(b.begin() + long(at + 4), b.begin() + long(at + 4 + size_t(p.w * p.h)));
        at += 4 + size_t(p.w * p.h);
        out.push_back(std::move(p));
    }
    return out;
}

size_t distinct(const std::vector<Picture>& pics)
{
    return std::set<Picture>(pics.begin(), pics.end()).size();
}

size_t colours(const Picture& p) { return std::set<uint8_t>(p.px.begin(), p.px.end()).size(); }

TEST(StrategyInterface, EveryFileHoldsItsPicturesAtTheirSizes)
{
    struct File {
        const char* name;
        size_t count;
        int w, h;  // 0: any
    } files[] = {
        {"menu.dat", 11, 33, 33},    {"base.dat", 1, 0, 0},      {"border.dat", 6, 0, 0},
        {"sgood.dat", 11, 0, 0},     {"world.dat", 1, 405, 480}, {"stat.dat", 1, 640, 480},
        {"object.dat", 1, 640, 480}, {"ary.dat", 39, 30, 30},    {"cir.dat", 20, 0, 0},
    };
    for (const File& f : files) {
        const std::vector<Picture> pics = pictures(f.name);
        ASSERT_EQ(pics.size(), f.count) << f.name;
        for (size_t i = 0; i < pics.size(); ++i) {
            if (f.w == 0 || (i == 0 && std::string(f.name) == "menu.dat"))
                continue;
            EXPECT_EQ(pics[i].w, f.w) << f.name << " " << i;
            EXPECT_EQ(pics[i].h, f.h) << f.name << " " << i;
        }
        for (size_t i = 0; i < pics.size(); ++i)
            EXPECT_GE(colours(pics[i]), 2u) << f.name << " " << i << " shows nothing";
    }
    const std::vector<Picture> menu = pictures("menu.dat");
    EXPECT_EQ(menu[0].w, 156);
    EXPECT_EQ(menu[0].h, 156);
}

TEST(StrategyInterface, ButtonsFormationsGoodsAndColoursLookAlikeNowhere)
{
    // The command menu: ten button pictures, each button's normal one unlike its pressed one.
    const std::vector<Picture> menu = pictures("menu.dat");
    EXPECT_EQ(distinct(std::vector<Picture>(menu.begin() + 1, menu.end())), 10u);
    // The formations: normal, pressed and disabled of each, all different; and the normal ones
    // differ even in their shape (the pixels of their soldiers).
    const std::vector<Picture> ary = pictures("ary.dat");
    EXPECT_EQ(distinct(ary), 39u);
    std::set<std::vector<bool>> shapes;
    for (size_t k = 0; k < 13; ++k) {
        const Picture& p = ary[3 * k];
        const uint8_t face = p.at(3, 3);
        std::vector<bool> shape;
        for (uint8_t c : p.px)
            shape.push_back(c != face);
        shapes.insert(shape);
    }
    EXPECT_EQ(shapes.size(), 13u);
    EXPECT_EQ(distinct(pictures("sgood.dat")), 11u);
    EXPECT_EQ(distinct(pictures("cir.dat")), 20u);
    const std::vector<Picture> border = pictures("border.dat");
    EXPECT_EQ(distinct(border), 6u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(border[i].w, 16) << "corner " << i;
        EXPECT_EQ(border[i].h, 16) << "corner " << i;
    }
}

TEST(StrategyInterface, TransparentWhereTheGameDrawsOverTheMap)
{
    // Markers, lords' colours and border pieces are laid with colour 0 transparent: their
    // corners show what lies under them. The background tile and the sheets drawn opaque
    // hold no colour 0.
    for (const char* file : {"sgood.dat", "cir.dat", "border.dat"})
        for (const Picture& p : pictures(file))
            EXPECT_EQ(p.at(p.w - 1, p.h - 1), 0) << file;
    for (const char* file : {"base.dat", "stat.dat", "menu.dat", "ary.dat"})
        for (const Picture& p : pictures(file))
            EXPECT_EQ(std::count(p.px.begin(), p.px.end(), 0), 0) << file;
    // The goods dialog sits at x 120 and shows only its panel.
    const Picture object = pictures("object.dat").at(0);
    EXPECT_NE(object.at(10, 10), 0);
    EXPECT_EQ(object.at(500, 200), 0);
}

TEST(StrategyInterface, GoodsPicturesAreNinetyFixedRecordsEachItsOwn)
{
    const std::vector<uint8_t> b = ref::readFile(ref::dataDir() / "good.dat");
    ASSERT_EQ(b.size(), 90u * 5629u);
    std::vector<Picture> pics;
    for (size_t r = 0; r < 90; ++r) {
        const size_t at = r * 5629;
        Picture p{ref::le16(b, at), ref::le16(b, at + 2), {}};
        ASSERT_EQ(p.w * p.h, 5625) << r;
        p.px.assign(b.begin() + long(at + 4), b.begin() + long(at + 5629));
        EXPECT_EQ(std::count(p.px.begin(), p.px.end(), 0), 0) << "drawn opaque: " << r;
        pics.push_back(std::move(p));
    }
    EXPECT_EQ(distinct(pics), 90u);
}

}  // namespace
