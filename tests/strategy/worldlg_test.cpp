// The world map dialog: one crosshair column per distinct x of the city marks (and a row per
// y), the crosshair held inside them, also when a saved game says otherwise, the place written
// back, and the panel: empty away from the cities, the attributes only for the player's cities
// or in the hidden command mode.
#include <gtest/gtest.h>

#include <set>

#include "dlgfixture.h"
#include "strategy/worldlg.h"

namespace {

constexpr uint8_t kUpKey = 0x48, kDownKey = 0x50, kLeftKey = 0x4B, kRightKey = 0x4D;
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
};

TEST_F(WorldDialogTest, OneColumnPerDistinctXAndTheCrosshairStaysInside)
{
    std::set<int> xs, ys;
    for (const MAP_CELL& m : WORLD_POSITION.marks) {
        if (m.x > 0)
            xs.insert(m.x);
        if (m.y > 0)
            ys.insert(m.y);
    }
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
        // A move is kept for the next time and the save; a refused one writes nothing.
        const bool moved = c.savedCol >= 0 && c.savedCol < cols;
        if (moved) {
            EXPECT_EQ(sdState.worldCursorX, c.col);
            EXPECT_EQ(sdState.worldCursorY, c.row);
        }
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
                sdState.worldCursorX = c;
                sdState.worldCursorY = r;
                WorldDialog* d = new WorldDialog(kLeft, 0, view);
                const short k = d->cityAtCursor();
                d->destroy();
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

}  // namespace
