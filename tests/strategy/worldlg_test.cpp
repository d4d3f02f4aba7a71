// The world map dialog: one crosshair column per distinct x of the city marks (and a row per
// y), the crosshair held inside them, also when a saved game says otherwise, the place written
// back, and the panel: empty away from the cities, the attributes only for the player's cities
// or in the hidden command mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <vector>

#include "dlgfixture.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "strategy/sdata.h"
#include "strategy/worldlg.h"

namespace {

constexpr short kLeft = 120;

class WorldDialogTest : public DialogTest {
protected:
    WorldDialog* open(int16_t col, int16_t row)
    {
        sdState.worldCursorX = col;
        sdState.worldCursorY = row;
        WorldDialog* d = new WorldDialog(kLeft, 0, view);
        d->update();
        return d;
    }
    // White (text) pixels in the panel: the three top boxes, or the grid of attributes.
    static int whiteIn(bool grid)
    {
        int n = 0;
        const int x1 = kLeft + (grid ? 75 : 62), x2 = kLeft + (grid ? 75 + 222 + 60 : 132 + 212);
        const int y1 = grid ? 340 : 23, y2 = grid ? 445 + 13 : 37;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= std::min(x2, 639); ++x)
                n += pixel(x, y) == 255;
        return n;
    }
    // The screen's pixels in (x1, y1)..(x2, y2), row by row.
    static std::vector<uint8_t> area(int x1, int y1, int x2, int y2)
    {
        std::vector<uint8_t> a;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                a.push_back(pixel(x, y));
        return a;
    }
    // The food the city's officers carry, which the panel adds to the city's grain.
    static long officersFood(short city)
    {
        short officers[kOfficers];
        const short n = sdata().cityOfficers(city, officers);
        long food = 0;
        for (short i = 0; i < n; ++i)
            food += officerTable[officers[i]].food;
        return food;
    }
    // The panel's box at (x, y) of the screen, w wide, cleared with colour 156 and written by
    // hand: the sentence, or the number when the sentence is -1.
    static std::vector<uint8_t> writtenByHand(int x, int y, int w, short sentence, long number)
    {
        {
            const ValidArea kept;
            GViewPort::setValidArea(0, 0, 639, 479);
            GViewPort::bar(short(x), short(y), short(x + w), short(y + 13), char(156));
            if (sentence >= 0)
                textObj->show_sentence(short(x), short(y), sentence, char(255), 50);
            else
                textObj->show_number(short(x), short(y), number, 255, 0);
        }
        return area(x, y, x + w, y + 13);
    }
    // The distinct x (columns) and y (rows) of the marks placed on the map.
    static void markColumnsAndRows(std::set<int>* xs, std::set<int>* ys)
    {
        for (const MAP_CELL& m : WORLD_POSITION.marks) {
            if (m.x > 0)
                xs->insert(m.x);
            if (m.y > 0)
                ys->insert(m.y);
        }
    }
    // The city whose mark the crosshair crosses with the cursor at column c and row r, or -1.
    short cityUnderCursor(short c, short r)
    {
        sdState.worldCursorX = c;
        sdState.worldCursorY = r;
        WorldDialog* d = new WorldDialog(kLeft, 0, view);
        const short k = d->cityAtCursor();
        d->destroy();
        return k;
    }
    // The first cursor place whose crosshair crosses a city mark, and that city.
    bool firstCity(short* city, short* col, short* row)
    {
        WorldDialog* probe = open(0, 0);
        const short cols = probe->getColumnCount(), rows = probe->getRowCount();
        probe->destroy();
        for (short c = 0; c < cols; ++c)
            for (short r = 0; r < rows; ++r) {
                const short k = cityUnderCursor(c, r);
                if (k >= 0) {
                    *city = k, *col = c, *row = r;
                    return true;
                }
            }
        return false;
    }
};

TEST_F(WorldDialogTest, OneColumnPerDistinctXAndTheCrosshairStaysInside)
{
    std::set<int> xs, ys;
    markColumnsAndRows(&xs, &ys);
    ASSERT_LT(xs.size(), size_t(kCities)) << "the sample shares columns";
    const short cols = short(xs.size()), rows = short(ys.size());
    struct Case {
        int16_t savedCol, savedRow;
        uint8_t key;
        short col, row;
    } cases[] = {
        {999, 999, kRightKey, short(cols - 1), short(rows - 1)},
        {999, 999, kDownKey, short(cols - 1), short(rows - 1)},
        {-5, -5, kLeftKey, 0, 0},
        {-5, -5, kUpKey, 0, 0},
        {0, 0, kRightKey, 1, 0},
        {3, 3, kUpKey, 3, 2},
    };
    for (const Case& c : cases) {
        WorldDialog* d = open(c.savedCol, c.savedRow);
        EXPECT_EQ(d->getColumnCount(), cols);
        EXPECT_EQ(d->getRowCount(), rows);
        d->key(c.key, 0);
        short col, row;
        d->getCursor(&col, &row);
        EXPECT_EQ(col, c.col) << c.savedCol;
        EXPECT_EQ(row, c.row) << c.savedRow;
        d->destroy();
        // A move is kept for the next time and the save; a move refused at the edge writes
        // nothing, so a place out of range that was saved stays as it was.
        const bool moved = c.savedCol >= 0 && c.savedCol < cols;
        EXPECT_EQ(sdState.worldCursorX, moved ? c.col : c.savedCol) << c.savedCol;
        EXPECT_EQ(sdState.worldCursorY, moved ? c.row : c.savedRow) << c.savedRow;
    }
}

TEST_F(WorldDialogTest, ThePanelShowsAttributesOfThePlayersCitiesOrAllInHiddenMode)
{
    // A crosshair away from every mark: the panel stays empty.
    short empty = -1, city = -1;
    short at[2] = {0, 0}, cityAt[2] = {0, 0};
    {
        WorldDialog* probe = open(0, 0);
        const short cols = probe->getColumnCount(), rows = probe->getRowCount();
        probe->destroy();
        for (short c = 0; c < cols && (empty < 0 || city < 0); ++c)
            for (short r = 0; r < rows; ++r) {
                const short k = cityUnderCursor(c, r);
                if (k < 0 && empty < 0) {
                    empty = 1;
                    at[0] = c, at[1] = r;
                } else if (k >= 0 && city < 0) {
                    city = k;
                    cityAt[0] = c, cityAt[1] = r;
                }
            }
    }
    ASSERT_EQ(empty, 1);
    ASSERT_GE(city, 0);
    WorldDialog* d = open(at[0], at[1]);
    EXPECT_EQ(whiteIn(false) + whiteIn(true), 0);
    d->destroy();

    struct Case {
        int16_t owner;
        short hidden;
        bool attributes;
    } cases[] = {{0, 0, true}, {5, 0, false}, {5, 1, true}, {-1, 0, false}, {-1, 1, true}};
    for (const Case& c : cases) {
        cityTable[city].owner = c.owner;
        SView::hiddenMode = c.hidden;
        EXPECT_EQ(WorldDialog::attributesShown(city), c.attributes) << c.owner << c.hidden;
        d = open(cityAt[0], cityAt[1]);
        EXPECT_GT(whiteIn(false), 0) << "the name and population";
        EXPECT_EQ(whiteIn(true) > 0, c.attributes) << c.owner << " " << c.hidden;
        d->destroy();
    }
}

// The panel's box at (x, y) relative to the dialog against the same box cleared with colour 156
// and written by hand.
TEST_F(WorldDialogTest, ThePanelWritesEachValueInItsBox)
{
    short city, col, row;
    ASSERT_TRUE(firstCity(&city, &col, &row));
    CITY_RECORD& c = cityTable[city];
    c.owner = 0;
    c.facility = 3;
    c.terrain = 2;
    // Values that differ from each other, so that a box showing its neighbour's value is seen.
    c.commerce = 1201;
    c.agriculture = 2302;
    c.floodControl = 3403;
    c.waterworks = 4504;
    c.defence = 5605;
    c.grade = 7;
    c.order = 806;
    c.loyalty = 907;
    const long garrison = sdata().sumGarrison(city), food = officersFood(city);
    struct Case {
        long grain, recruits;  // the sums F + grain and recruits + garrison
        short x, y, sentence;  // sentence -1: the number
        long number;
    } cases[] = {
        {999999, 20, 62, 23, short(270 + city), 0},
        {999999, 20, 168, 23, 320, 0},
        {999999, 20, 297, 375, 638, 0},
        {999999, 20, 297, 410, 644, 0},
        {999999, 20, 75, 445, -1, 999999},
        {999998, 20, 75, 445, -1, 999998},
        {1000000, 20, 75, 445, -1, 999999},
        {3000000, 20, 75, 445, -1, 999999},
        {20, 999999, 186, 445, -1, 999999},
        {20, 999998, 186, 445, -1, 999998},
        {20, 1000000, 186, 445, -1, 999999},
        {20, 3000000, 186, 445, -1, 999999},
        {20, 20, 75, 340, -1, 1201},
        {20, 20, 186, 340, -1, 2302},
        {20, 20, 297, 340, -1, 3403},
        {20, 20, 75, 375, -1, 4504},
        {20, 20, 186, 375, -1, 5605},
        {20, 20, 75, 410, -1, 7},
        {20, 20, 186, 410, -1, 806},
        {20, 20, 297, 445, -1, 907},
    };
    for (const Case& k : cases) {
        c.grain = int32_t(k.grain - food);
        c.recruits = int32_t(k.recruits - garrison);
        WorldDialog* d = open(col, row);
        const int x = kLeft + k.x, w = k.y == 23 ? 70 : 60;
        const std::vector<uint8_t> shown = area(x, k.y, x + w, k.y + 13);
        EXPECT_EQ(shown, writtenByHand(x, k.y, w, k.sentence, k.number))
            << "(" << k.x << ", " << k.y << ") " << k.grain << " " << k.recruits;
        d->destroy();
    }
}

// A value below 0 leaves its box blank (colour 156 only), the population's and an attribute's
// alike, and one whose sum is below 0; 0 shows as the digit 0, as written by hand.
TEST_F(WorldDialogTest, ANegativeValueLeavesItsBoxBlankAndZeroShowsAsZero)
{
    short city, col, row;
    ASSERT_TRUE(firstCity(&city, &col, &row));
    CITY_RECORD& c = cityTable[city];
    c.owner = 0;
    const long garrison = sdata().sumGarrison(city), food = officersFood(city);
    struct Case {
        const char* what;
        short x, y;
        std::function<void(long)> set;
    } boxes[] = {
        {"population", 274, 23, [&](long v) { c.population = int32_t(v); }},
        {"commerce", 75, 340, [&](long v) { c.commerce = int16_t(v); }},
        {"loyalty", 297, 445, [&](long v) { c.loyalty = int16_t(v); }},
        {"food and grain", 75, 445, [&](long v) { c.grain = int32_t(v - food); }},
        {"recruits and garrison", 186, 445, [&](long v) { c.recruits = int32_t(v - garrison); }},
    };
    for (const Case& b : boxes)
        for (long v : {-1L, -300L, 0L}) {
            b.set(v);
            WorldDialog* d = open(col, row);
            const int x = kLeft + b.x, w = b.y == 23 ? 70 : 60;
            const std::vector<uint8_t> shown = area(x, b.y, x + w, b.y + 13);
            d->destroy();
            if (v < 0) {
                EXPECT_EQ(std::count(shown.begin(), shown.end(), uint8_t(156)),
                          std::ptrdiff_t(shown.size()))
                    << b.what << " " << v;
                continue;
            }
            const std::vector<uint8_t> zero = writtenByHand(x, b.y, w, -1, 0);
            EXPECT_GT(std::count(zero.begin(), zero.end(), uint8_t(255)), 0);
            EXPECT_EQ(shown, zero) << b.what;
        }
}

// The map is 405 x 480 at (120, 0) of the view, reaching the screen's last row.
TEST_F(WorldDialogTest, TheMapIs405By480)
{
    WorldDialog* d = open(0, 0);
    short left, top, right, bottom;
    d->absBoundry(&left, &top, &right, &bottom);
    EXPECT_EQ(left, kLeft);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, kLeft + 405 - 1);
    EXPECT_EQ(bottom, 480 - 1);
    d->destroy();
}

// The crosshair crosses at (77 + x, 66 + y) of the marks' columns and rows: the vertical line
// from y 64 to 315, the horizontal from x 75 to 328, both in colour 255; a move puts back what
// lay under the old lines.
TEST_F(WorldDialogTest, TheCrosshairStandsOnItsColumnAndRowAndAMovePutsTheScreenBack)
{
    std::set<int> xset, yset;
    markColumnsAndRows(&xset, &yset);
    const std::vector<int> xs(xset.begin(), xset.end()), ys(yset.begin(), yset.end());
    ASSERT_GE(xs.size(), 4u);
    ASSERT_GE(ys.size(), 4u);
    const short col = 1, row = 2;
    const int vx = kLeft + 77 + xs[col], hy = 66 + ys[row];

    WorldDialog* d = open(short(col + 1), short(row + 1));
    const std::vector<uint8_t> underV = area(vx, 60, vx, 320),
                               underH = area(kLeft + 70, hy, kLeft + 333, hy);
    d->destroy();

    d = open(col, row);
    for (int y = 64; y <= 315; ++y)
        EXPECT_EQ(pixel(vx, y), 255) << y;
    for (int x = kLeft + 75; x <= kLeft + 328; ++x)
        EXPECT_EQ(pixel(x, hy), 255) << x - kLeft;
    struct Outside {
        int x, y;
    } outside[] = {{vx, 63}, {vx, 316}, {kLeft + 74, hy}, {kLeft + 329, hy}};
    for (const Outside& o : outside)
        EXPECT_NE(pixel(o.x, o.y), 255) << o.x - kLeft << " " << o.y;
    d->key(kRightKey, 0);
    d->key(kDownKey, 0);
    EXPECT_EQ(area(vx, 60, vx, 320), underV);
    EXPECT_EQ(area(kLeft + 70, hy, kLeft + 333, hy), underH);
    d->destroy();
}

}  // namespace
