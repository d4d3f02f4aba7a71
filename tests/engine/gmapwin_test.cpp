// The isometric map window's set-up: cells and pixels both ways, the setters, the three cell
// bit maps, and the wander timer the window registers and removes.
#include <gtest/gtest.h>

#include "gmapwin_fixture.h"

// ---------------------------------------------------------------------------------------------
// Geometry and set-up.

TEST_F(MapWinTest, CellsAndPixelsConvertBothWays)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    short w, h;
    m.getMapSize(&w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(m.pixelX(0, 0), 190);
    EXPECT_EQ(m.pixelY(0, 0), -190);
    EXPECT_EQ(m.cellX(200, 0), 10);
    EXPECT_EQ(m.cellY(200, 0), 10);
    EXPECT_EQ(m.cellsAcross(), 35);
    EXPECT_EQ(m.cellsDown(), 35);
    // Quotients are floored, not truncated, left of the map.
    EXPECT_EQ(m.cellX(-1, 0), -1);
    // The centre of every cell lies in that cell.
    for (int cy = 0; cy < 35; cy += 3)
        for (int cx = 0; cx < 35; cx += 4) {
            const short px = short(m.pixelX(short(cx), short(cy)) + 10),
                        py = m.pixelY(short(cx), short(cy));
            EXPECT_EQ(m.cellX(px, py), cx) << cx << "," << cy;
            EXPECT_EQ(m.cellY(px, py), cy) << cx << "," << cy;
        }
}

TEST_F(MapWinTest, SettersRefuseWhatTheyCannotTake)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    EXPECT_EQ(m.setLayerCount(0), 0);
    EXPECT_EQ(m.setLayerCount(8), 0);
    EXPECT_EQ(m.getLayerCount(), 2);
    EXPECT_EQ(m.setLayerCount(7), 1);

    m.setCellSize(0, 16);
    m.setCellSize(32, -1);
    short w, h;
    m.getCellSize(&w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 20);

    GRole* a = role(1, 1, 0, 1);
    EXPECT_EQ(m.setNpcRole(a, 5), 1);
    EXPECT_EQ(m.setNpcRole(nullptr, 5), 0);
    EXPECT_EQ(m.getNpcRole(5), a);
    EXPECT_EQ(m.setPartyRole(a, 3), 1);
    EXPECT_EQ(m.setPartyRole(nullptr, 3), 1);
    EXPECT_EQ(m.getPartyRole(3), nullptr);
    // Slots outside both ends are refused.
    for (short i : {-1, -32768})
        EXPECT_EQ(m.setPartyRole(a, i), 0);
    EXPECT_EQ(m.setPartyRole(a, 20), 0);
    EXPECT_EQ(m.setNpcRole(a, -1), 0);
    EXPECT_EQ(m.setNpcRole(a, 96), 0);

    m.setLayerCount(2);
    EXPECT_EQ(m.setCurrentLayer(2), 0);
    EXPECT_EQ(m.setCurrentLayer(-1), 0);
    EXPECT_EQ(m.setCurrentLayer(1), 1);
    EXPECT_EQ(m.getCurrentLayer(), 1);
}

TEST_F(MapWinTest, BitMapsPackCellsLeastSignificantFirst)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    EXPECT_EQ(m.mskBit(3, 4), 0);  // no bit map: 0 everywhere
    setBit(msk_, 3, 4);
    setBit(msk_, 0, 5);
    setBit(seq_, 34, 34);
    setSse(7, 2, 1);
    setSse(8, 2, 2);
    setSse(9, 2, 3);
    useBits();
    // Byte and bit of the index cy * N + cx.
    EXPECT_EQ(uint8_t(msk_[(4 * 35 + 3) / 8]), 1 << ((4 * 35 + 3) % 8));
    EXPECT_EQ(m.mskBit(3, 4), 1);
    EXPECT_EQ(m.mskBit(4, 3), 0);
    EXPECT_EQ(m.mskBit(0, 5), 1);  // the first column is on the grid
    setBit(msk_, 6, 0);
    EXPECT_EQ(m.mskBit(6, 0), 1);  // and the first row
    EXPECT_EQ(m.seqBit(34, 34), 1);
    EXPECT_EQ(m.sseValue(7, 2), 1);
    EXPECT_EQ(m.sseValue(8, 2), 2);
    EXPECT_EQ(m.sseValue(9, 2), 3);
    EXPECT_EQ(m.sseValue(10, 2), 0);
    // Off the grid reads 0.
    EXPECT_EQ(m.mskBit(-1, 4), 0);
    EXPECT_EQ(m.mskBit(35, 0), 0);

    // A bit map of its own, smaller size is read with its own rows and never past its end.
    std::vector<char> small(2, 0);
    small[0] = char(1 << 5);  // cell (1, 1) of a 4 x 4 map
    m.setMskBits(small.data(), 4, 4);
    EXPECT_EQ(m.mskBit(1, 1), 1);
    EXPECT_EQ(m.mskBit(5, 0), 0);
    EXPECT_EQ(m.mskBit(30, 30), 0);
}

TEST_F(MapWinTest, TheConstructorRegistersTheWanderTimerAndTheDestructorRemovesIt)
{
    auto rowOf = [](TheObj* w) {
        for (int i = 0; i < GTimer::kRows; ++i)
            if (GTimer::clients[i] == w)
                return i;
        return -1;
    };
    GMapWin* w = new GMapWin(0, 0, 100, 100, nullptr);
    const int row = rowOf(w);
    ASSERT_GE(row, 0);
    EXPECT_EQ(GTimer::counts_bk[row], 30);
    EXPECT_EQ(GTimer::methods[row], objMethod(&GMapWin::wanderTimer));
    w->destroy();
    EXPECT_EQ(rowOf(w), -1);
}
