// The strategy game's pictures that follow its tables: the 249 portraits ("head.dat"), the
// world map of the world map dialog ("world.dat", 405x480) and the overview map ("smap.dat",
// 640x480). The city places come from the same text tables the program is built from.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../tabfile.h"
#include "canvas.h"
#include "mkdata.h"
#include "palette.h"
#include "portrait.h"
#include "strategy_world.h"

namespace mkdata {

namespace {

namespace fs = std::filesystem;

std::string tablePath(const char* file)
{
    return (fs::path(HAL_SOURCE_DIR) / "strategy" / "tables" / file).string();
}

struct Officer {
    int martial, intellect, politics, age, troopType;
};

std::vector<Officer> readOfficers()
{
    tabfile::File f(tablePath("officers.txt"));
    std::vector<Officer> out;
    for (const tabfile::Row& r : f.section("").rows)
        out.push_back({int(f.num(r, 1, 0, 255)), int(f.num(r, 2, 0, 255)), int(f.num(r, 3, 0, 255)),
                       int(f.num(r, 13, -35, 53)), int(f.num(r, 14, 1, 128))});
    return out;
}

// A head and shoulders of 88x104 on a coloured ground; looks follow the officer's record.
std::vector<uint8_t> portrait(int id, const Officer& o)
{
    const uint32_t h = hash(uint32_t(id), 77);
    Canvas c = portraitGround(
        88, 104, h, {pal::kBlue, pal::kGreen, pal::kPurple, pal::kCyan, pal::kOlive, pal::kDeepRed},
        26);
    // Clothes: warriors wear armour, thinkers robes. Older officers are paler, hair and beard
    // grow grey with the years.
    const bool warrior = o.martial >= o.intellect;
    const int oldAge = o.age + 20;
    const auto [cloth, skin, hair] = portraitColours(h, warrior, oldAge, 45, 60);
    c.ellipse(44, 104, 40, 26, cloth);
    if (warrior)
        for (int y = 84; y < 104; y += 5)
            c.line(10, y, 78, y, cloth + 3);
    else
        c.line(44, 80, 44, 103, cloth + 4);
    c.bar(37, 66, 51, 82, pal::kSkin + 7);  // neck
    c.ellipse(44, 50, 19, 24, skin);        // face
    c.ellipse(44, 32, 20, 11, hair);
    c.bar(25, 30, 28, 52, hair);
    c.bar(60, 30, 63, 52, hair);
    if ((h >> 3) % 3 == 0) {  // a cap
        c.bar(30, 16, 58, 27, cloth);
        c.bar(41, 10, 47, 16, cloth + 3);
    }
    c.bar(35, 45, 40, 47, pal::kBlack + 1);  // eyes and brows
    c.bar(48, 45, 53, 47, pal::kBlack + 1);
    c.line(33, 41 - int(o.martial > 200), 41, 41, hair);
    c.line(47, 41, 55, 41 - int(o.martial > 200), hair);
    c.line(44, 49, 43, 57, skin - 3);  // nose
    c.line(40, 62, 48, 62, pal::kRed + 4);
    if (oldAge > 35 && (h >> 5) % 4 != 0) {  // beard
        const int len = 6 + oldAge / 8;
        c.ellipse(44, 66 + len / 3.0, 12, len / 1.5, hair);
        c.line(40, 62, 48, 62, pal::kRed + 4);
    }
    c.bar(0, 0, 87, 1, pal::kGold + 2);  // frame
    c.bar(0, 102, 87, 103, pal::kGold + 2);
    c.bar(0, 0, 1, 103, pal::kGold + 2);
    c.bar(86, 0, 87, 103, pal::kGold + 2);
    return c.record();
}

struct City {
    int worldX, worldY;  // mark on the world map dialog
    int labelX, labelY;  // label on the overview map
};

std::vector<City> readCities()
{
    tabfile::File f(tablePath("places.txt"));
    std::vector<City> cities(45);
    for (const tabfile::Row& r : f.section("world").rows) {
        City& c = cities.at(size_t(f.num(r, 0, 0, 44)));
        c.worldX = int(f.num(r, 1, 0, 255));
        c.worldY = int(f.num(r, 2, 0, 255));
    }
    for (const tabfile::Row& r : f.section("label").rows) {
        City& c = cities.at(size_t(f.num(r, 0, 0, 44)));
        c.labelX = int(f.num(r, 1, 0, 639));
        c.labelY = int(f.num(r, 2, 0, 479));
    }
    return cities;
}

std::vector<int> readAreaTerrain()
{
    tabfile::File f(tablePath("places.txt"));
    std::vector<int> t;
    for (const tabfile::Row& r : f.section("areaterrain").rows)
        t.push_back(int(f.num(r, 1, 0, 104)));
    return t;
}

// The country: 6 x 5 world areas (area a at column (a - 1) mod 5 + 1, row (a - 1) / 5; area 26
// at column 0 of the last row). Colour of a point by its area's land; the rest is sea.
int landColour(const std::vector<int>& terrain, double u, double v, uint32_t seed)
{
    int col = int(u), row = int(v);
    int area = 0;
    if (col >= 1 && col <= 5 && row >= 0 && row <= 4)
        area = row * 5 + col;
    else if (col == 0 && row == 4)
        area = 26;
    if (area == 0)
        return pal::kWater + 2;
    const int code = terrain[size_t(area - 1)];
    const int shade = int(hash(uint32_t(u * 40), uint32_t(v * 40) + seed) % 3);
    switch (code) {
        case 100:
            return pal::kGreen + 9 + shade;  // plains
        case 101:
            return pal::kLeaf + 6 + shade;  // hills
        case 102:
            return pal::kOlive + 5 + shade;  // mountains
        case 103:
            return pal::kAmber + 10 + shade;  // highlands
        case 104:
            return pal::kCyan + 9 + shade;  // lakes and rivers
        default:
            return pal::kGold + 12 + shade;  // the northern frontier
    }
}

// The world map dialog's picture: a parchment with the country in its map frame (x 69..335,
// y 58..320) and a mark on every city; the panels below it stay plain for the dialog's text.
std::vector<uint8_t> worldPicture(const std::vector<City>& cities, const std::vector<int>& terrain)
{
    Canvas c(405, 480, uint8_t(pal::kGold + 12));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 405; ++x)
            if (hash(uint32_t(x), uint32_t(y)) % 11 == 0)
                c.dot(x, y, pal::kGold + 11);
    for (int y = 58; y <= 320; ++y)
        for (int x = 69; x <= 335; ++x) {
            // A city at country point (u, v) has its mark centred at 83 + 41u, 72 + 48v.
            double u = (x - 83) / 41.0, v = (y - 72) / 48.0;
            c.dot(x, y, landColour(terrain, std::max(0.0, u), std::max(0.0, v), 1));
        }
    for (int k = 0; k < 3; ++k) {  // frame of the map
        c.bar(66 - k, 55 - k, 338 + k, 55 - k, pal::kDeepRed + 11);
        c.bar(66 - k, 323 + k, 338 + k, 323 + k, pal::kDeepRed + 11);
        c.bar(66 - k, 55 - k, 66 - k, 323 + k, pal::kDeepRed + 11);
        c.bar(338 + k, 55 - k, 338 + k, 323 + k, pal::kDeepRed + 11);
    }
    for (const City& city : cities) {
        const int x = 69 + city.worldX + 8, y = 58 + city.worldY + 8;  // the crosshair's point
        c.ellipse(x, y, 4, 4, pal::kDeepRed + 11);
        c.ellipse(x, y, 2, 2, pal::kGold + 2);
    }
    // Title and panel boxes (the dialog writes into them).
    for (int i = 0; i < 3; ++i)
        c.bar(60 + 106 * i, 21, 134 + 106 * i, 39, pal::kDeepRed + 11);
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j)
            c.bar(73 + 111 * j, 338 + 35 * k, 137 + 111 * j, 355 + 35 * k, pal::kDeepRed + 11);
    return c.record();
}

// The overview map: the whole country on one screen, each area 640/6 x 96 pixels; the names
// are written over it by the game from (x - 20, y - 10) of their labels, three glyphs of 16 x 16.
// Each city is a dark plate with a frame under its name, so that the white and gold letters read
// on every land; nothing else of the picture lies under them.
std::vector<uint8_t> overviewPicture(const std::vector<City>& cities,
                                     const std::vector<int>& terrain)
{
    Canvas c(640, 480, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            c.dot(x, y, landColour(terrain, x * 6.0 / 640, y / 96.0, 2));
    for (int row = 0; row <= 5; ++row)  // faint area borders
        for (int x = 0; x < 640; x += 4)
            c.dot(x, row * 96, pal::kGrey + 8);
    for (int col = 0; col <= 6; ++col)
        for (int y = 0; y < 480; y += 4)
            c.dot(col * 640 / 6, y, pal::kGrey + 8);
    // The frames first: where two plates meet, neither frame runs under the other's letters.
    for (const City& city : cities) {
        const int x = city.labelX - 20, y = city.labelY - 10;  // the name's first glyph
        c.frame(x - 3, y - 3, x + 3 * 16 + 2, y + 16 + 2, pal::kDeepRed + 11);
    }
    for (const City& city : cities) {
        const int x = city.labelX - 20, y = city.labelY - 10;
        c.bar(x - 2, y - 2, x + 3 * 16 + 1, y + 16 + 1, pal::kGrey + 2);
    }
    return c.record();
}

}  // namespace

void makeStrategyPictures(DataSet& set)
{
    const std::vector<Officer> officers = readOfficers();
    if (officers.size() != 249)
        throw Error("officers.txt does not hold 249 officers");
    Bytes heads;
    for (size_t i = 0; i < officers.size(); ++i) {
        std::vector<uint8_t> p = portrait(int(i), officers[i]);
        if (p.size() != 9156)
            throw Error("a portrait is not 9156 bytes");
        heads.raw(p);
    }
    set.write("head.dat", heads.data());
    const std::vector<City> cities = readCities();
    const std::vector<int> terrain = readAreaTerrain();
    set.write("world.dat", worldPicture(cities, terrain));
    set.write("smap.dat", overviewPicture(cities, terrain));
}

}  // namespace mkdata
