// The map window moving: walking, scrolling, centring, wandering, scroll bars, mouse picks,
// and the headless walk program.
#include <gtest/gtest.h>

#include "gmapwin_fixture.h"

// ---------------------------------------------------------------------------------------------
// Walking.

TEST_F(MapWinTest, ADiagonalKeyTurnsTheLeaderFirstThenSteps)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);
    Counter cb;
    m.setOnStep(objMethod(&Counter::step), &cb);
    GRole* lead = role(10, 10, 0, 0);
    m.setPartyRole(lead, 0);
    struct Case {
        uint8_t scan;
        int facing, x, y;
    } cases[] = {{81, 3, 11, 10}, {71, 2, 10, 10}, {73, 0, 10, 9}, {79, 1, 10, 10}};
    for (const Case& k : cases) {
        const short x = lead->getX(), y = lead->getY();
        m.key(k.scan, 0);
        EXPECT_EQ(lead->getFacing(), k.facing);
        EXPECT_EQ(lead->getX(), x);
        EXPECT_EQ(lead->getY(), y);
        const int before = cb.steps;
        m.key(k.scan, 0);
        EXPECT_EQ(lead->getX(), k.x);
        EXPECT_EQ(lead->getY(), k.y);
        EXPECT_EQ(cb.steps, before + 1);
    }
    m.key(0x1C, 13);  // other keys do nothing
    EXPECT_EQ(lead->getFacing(), 1);
}

TEST_F(MapWinTest, TheLeaderStopsAtTheGridEdgeWithoutTurning)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);
    GRole* lead = role(34, 5, 0, 3);
    m.setPartyRole(lead, 0);
    m.key(81, 0);
    EXPECT_EQ(lead->getX(), 34);
    EXPECT_EQ(lead->getFacing(), 3);
    lead->setPos(0, 0);
    lead->setFacing(2);
    m.key(71, 0);
    m.key(73, 0);
    m.key(73, 0);
    EXPECT_EQ(lead->getX(), 0);
    EXPECT_EQ(lead->getY(), 0);
    EXPECT_EQ(lead->getFacing(), 0);
}

TEST_F(MapWinTest, MaskPeopleAndTheHookBlockTheWayButThePartyDoesNot)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);
    GRole* lead = role(10, 10, 0, 3);
    m.setPartyRole(lead, 0);
    setBit(msk_, 11, 10);
    useBits();
    m.key(81, 0);
    EXPECT_EQ(lead->getX(), 10);
    setBit(msk_, 11, 10, 0);

    GRole* npc = role(11, 10, 1, 1);
    m.setNpcRole(npc, 4);
    m.key(81, 0);
    EXPECT_EQ(lead->getX(), 10);
    m.clearNpcRoles();

    m.blocked = [](short x, short y) { return x == 11 && y == 10; };
    m.key(81, 0);
    EXPECT_EQ(lead->getX(), 10);
    m.blocked = nullptr;

    m.setPartyRole(role(11, 10, 1, 1), 5);
    m.key(81, 0);
    EXPECT_EQ(lead->getX(), 11);
}

TEST_F(MapWinTest, FollowersTakeThePlacesOfTheOnesBefore)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);
    GRole* lead = role(10, 10, 0, 3);
    GRole* f1 = role(9, 10, 1, 3);
    GRole* f2 = role(9, 11, 2, 0);
    GRole* lone = role(3, 3, 3, 1);  // slot 4 follows nobody: slot 3 is empty
    m.setPartyRole(lead, 0);
    m.setPartyRole(f1, 1);
    m.setPartyRole(f2, 2);
    m.setPartyRole(lone, 4);
    m.key(81, 0);
    EXPECT_EQ(lead->getX(), 11);
    EXPECT_EQ(lead->getFrame(), 1);
    EXPECT_EQ(f1->getX(), 10);
    EXPECT_EQ(f1->getY(), 10);
    EXPECT_EQ(f2->getX(), 9);
    EXPECT_EQ(f2->getY(), 10);
    EXPECT_EQ(f2->getFacing(), 3);
    EXPECT_EQ(f2->getFrame(), 1);
    EXPECT_EQ(lone->getX(), 3);
    EXPECT_EQ(lone->getFrame(), 0);
}

TEST_F(MapWinTest, WalkingScrollsHalfACellTowardTheLeader)
{
    // The view's centre cell is (17, 16) at scroll (100, 60). Facing 2 scrolls when
    // cx + 1 >= x, facing 3 when x >= cx, facing 0 when cy >= y, facing 1 when y >= cy: each
    // bound from both sides.
    struct Case {
        uint8_t scan;
        int facing, x, y;
        int dx, dy;
    } cases[] = {
        {81, 3, 17, 16, 10, 10},  {81, 3, 14, 16, 0, 0},    {71, 2, 17, 16, -10, -10},
        {71, 2, 19, 16, 0, 0},    {73, 0, 17, 16, 10, -10}, {73, 0, 17, 18, 0, 0},
        {79, 1, 17, 16, -10, 10}, {79, 1, 17, 14, 0, 0},    {71, 2, 18, 16, -10, -10},
        {81, 3, 16, 16, 0, 0},    {73, 0, 17, 17, 0, 0},    {79, 1, 17, 15, 0, 0},
    };
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);
    GRole* lead = role(0, 0, 0, 0);
    m.setPartyRole(lead, 0);
    for (const Case& k : cases) {
        m.scrollTo(100, 60);
        short cx, cy;
        m.centreCell(&cx, &cy);
        ASSERT_EQ(cx, 17);
        ASSERT_EQ(cy, 16);
        lead->setPos(short(k.x), short(k.y));
        lead->setFacing(short(k.facing));
        m.key(k.scan, 0);
        EXPECT_EQ(m.sx(), 100 + k.dx) << int(k.scan) << " " << k.x << "," << k.y;
        EXPECT_EQ(m.sy(), 60 + k.dy) << int(k.scan) << " " << k.x << "," << k.y;
        // Every row walks, the ones that do not scroll too: Home to x - 1, PgDn to x + 1,
        // PgUp to y - 1, End to y + 1.
        const int toX = k.x + (k.scan == 71 ? -1 : k.scan == 81 ? 1 : 0);
        const int toY = k.y + (k.scan == 73 ? -1 : k.scan == 79 ? 1 : 0);
        EXPECT_EQ(lead->getX(), toX) << int(k.scan) << " " << k.x << "," << k.y;
        EXPECT_EQ(lead->getY(), toY) << int(k.scan) << " " << k.x << "," << k.y;
    }
}

TEST_F(MapWinTest, EscEndsAModalWalkOnlyInModeTwo)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);
    GRole* lead = role(10, 10, 0, 0);
    m.setPartyRole(lead, 0);
    slowScript("key PgDn; key PgDn; key PgDn; key Esc");
    m.modal();
    EXPECT_EQ(lead->getX(), 12);
    EXPECT_EQ(lead->getFacing(), 3);
    EXPECT_TRUE(hl().scriptSpent());
}

// Inside a loop run from another one, a walk key moves the leader only while the loop is the
// map's own: under another window's loop the key does nothing.
TEST_F(MapWinTest, TheLeaderWalksInANestedLoopOnlyWhenItIsTheMapsOwn)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);
    GRole* lead = role(10, 10, 0, 3);
    m.setPartyRole(lead, 0);
    auto* outer = new KeyHook;
    auto* other = new KeyHook;
    // Each window acts on its own key: the outer one on "a" runs the inner loop and then ends
    // its own; the other window on "b" asks the map to walk (PgDn, facing 3) and ends its loop.
    // With the mouse off every window gets every key, the others' keys too, and lets them be.
    int innerLoops = 0, walks = 0;
    other->onKey = [&] {
        if (other->ascii != 'b')
            return;
        ++walks;
        m.walk(81, 0);
        other->endModal();
    };
    const struct {
        const char* name;
        GWindow* inner;
        const char* keys;  // the outer window's key, then the inner loop's
        int walks;         // the map asked to walk by the other window under its loop
        short x;
    } cases[] = {{"another window", other, "key a; key b", 1, 10},
                 {"the map", &m, "key a; key PgDn; key Esc", 0, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lead->setPos(10, 10);
        innerLoops = walks = 0;
        outer->onKey = [&] {
            if (outer->ascii != 'a')
                return;
            ++innerLoops;
            c.inner->modal();
            outer->endModal();
        };
        slowScript(c.keys);
        outer->modal();
        EXPECT_TRUE(hl().scriptSpent());
        EXPECT_EQ(innerLoops, 1);
        EXPECT_EQ(walks, c.walks);
        EXPECT_EQ(lead->getX(), c.x);
        EXPECT_EQ(lead->getFacing(), 3);
    }
    outer->destroy();
    other->destroy();
}

// ---------------------------------------------------------------------------------------------
// Scrolling.

TEST_F(MapWinTest, ScrollingOutsideTheWalkDoublesTheOneAxisThatMoved)
{
    struct Case {
        short mode;
        int fromX, fromY;
        uint8_t scan;
        int x, y;
    } cases[] = {
        {0, 0, 60, 71, 0, 20},  // left edge: only y moves, by two cells
        {0, 0, 30, 71, 0, 30},  // two cells up would leave the map: nothing
        {0, 100, 60, 81, 120, 80}, {0, 180, 60, 81, 180, 100},  // right edge: y runs on
        {1, 100, 0, 73, 140, 0},                                // top edge: x runs on
        {2, 0, 60, 71, 0, 40},                                  // the walk never doubles
        {0, 40, 40, 0x1C, 40, 40},
    };
    TestMap& m = makeMap(0, 0, 200, 150);
    Counter cb;
    m.setOnScroll(objMethod(&Counter::scrolled), &cb);
    for (const Case& k : cases) {
        m.setMode(k.mode);
        m.setScroll(short(k.fromX), short(k.fromY));
        const int before = cb.scrolls;
        m.keyScroll(k.scan);
        EXPECT_EQ(m.sx(), k.x) << int(k.scan) << " from " << k.fromX << "," << k.fromY;
        EXPECT_EQ(m.sy(), k.y) << int(k.scan) << " from " << k.fromX << "," << k.fromY;
        EXPECT_EQ(cb.scrolls, before + (k.x != k.fromX || k.y != k.fromY));
    }
    // A step along one axis alone moves that axis twice as far, or not at all when twice
    // leaves the map; the walk takes steps as they are.
    struct Step {
        short mode;
        int dx, dy, x, y;
    } steps[] = {
        {0, 20, 0, 80, 40},
        // twice is 160, still below 400 - 200; three times is not
        {0, 60, 0, 160, 40},
        {1, 0, -20, 40, 0},
        {0, 0, -30, 40, 40},
        {2, 20, 0, 60, 40},
    };
    for (const Step& k : steps) {
        m.setMode(k.mode);
        m.setScroll(40, 40);
        EXPECT_EQ(m.scroll(short(k.dx), short(k.dy)), k.x != 40 || k.y != 40)
            << k.dx << "," << k.dy;
        EXPECT_EQ(m.sx(), k.x) << k.dx << "," << k.dy;
        EXPECT_EQ(m.sy(), k.y) << k.dx << "," << k.dy;
    }
    // The last column is never reached by a step.
    m.setMode(GMapWin::kWalk);
    m.setScroll(0, 0);
    EXPECT_EQ(m.scroll(200, 0), 0);
    EXPECT_EQ(m.scroll(199, 0), 1);
}

// A step is taken only while the view stays inside the map: the origin plus the view's size
// must stay below the map's size, on each axis alike. The map is 400 x 300 under a view of
// 200 x 150, so the origin runs to 199 across and 149 down, and the rows and columns a view
// at 200 or 150 would show lie past the map's picture.
TEST_F(MapWinTest, AStepStopsShortOfTheMapsLastRowAndColumn)
{
    struct Case {
        int fromX, fromY, dx, dy;
        int x, y;  // the origin after the step
    } cases[] = {
        {0, 0, 0, 149, 0, 149},       {0, 0, 0, 150, 0, 0},     // down, in one step
        {0, 140, 0, 9, 0, 149},       {0, 140, 0, 10, 0, 140},  // down, half a cell from 140
        {0, 140, 10, 10, 10, 140},                              // only x moves on
        {0, 0, 199, 0, 199, 0},       {0, 0, 200, 0, 0, 0},     // across
        {190, 0, 9, 0, 199, 0},       {190, 0, 10, 0, 190, 0},
        {190, 100, 10, 10, 190, 110},                          // only y moves on
        {0, 10, 0, -10, 0, 0},        {0, 10, 0, -11, 0, 10},  // the top edge
        {10, 0, -10, 0, 0, 0},        {10, 0, -11, 0, 10, 0},  // the left edge
    };
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);  // no doubling: each step as it is
    for (const Case& k : cases) {
        m.setScroll(short(k.fromX), short(k.fromY));
        EXPECT_EQ(m.scroll(short(k.dx), short(k.dy)), k.x != k.fromX || k.y != k.fromY)
            << k.fromX << "," << k.fromY << " by " << k.dx << "," << k.dy;
        EXPECT_EQ(m.sx(), k.x) << k.fromX << "," << k.fromY << " by " << k.dx << "," << k.dy;
        EXPECT_EQ(m.sy(), k.y) << k.fromX << "," << k.fromY << " by " << k.dx << "," << k.dy;
    }
}

TEST_F(MapWinTest, ScrollToClampsToWholeCellsAndCenterOnKeepsTheCellInView)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    EXPECT_EQ(m.scrollTo(1000, 1000), 1);
    EXPECT_EQ(m.sx(), 200);
    EXPECT_EQ(m.sy(), 140);
    EXPECT_EQ(m.scrollTo(1000, 1000), 0);
    EXPECT_EQ(m.scrollTo(-5, -5), 1);
    EXPECT_EQ(m.sx(), 0);
    EXPECT_EQ(m.sy(), 0);

    for (auto [cx, cy] : {std::pair{17, 16}, {20, 5}, {30, 30}, {0, 0}}) {
        m.centerOn(short(cx), short(cy));
        const int px = m.pixelX(short(cx), short(cy)) - m.sx(),
                  py = m.pixelY(short(cx), short(cy)) - m.sy();
        EXPECT_GE(m.sx(), 0);
        EXPECT_GE(m.sy(), 0);
        EXPECT_LT(m.sx() + 200, 400);
        EXPECT_LT(m.sy() + 150, 300);
        if (cx == 17) {
            EXPECT_NEAR(px, 100, 20);
            EXPECT_NEAR(py, 75, 20);
        }
    }
}

// centerOn in half cells, hx = W / 2 and hy = H / 2: x = hx * (pixelX / hx - (200 / hx) / 2)
// and y = hy * (pixelY / hy - (150 / hy) / 2), over a map of 410 x 310 seen through 200 x 150.
// With cells of 20 x 20, pixelX(cx, cy) = (410 - 20 * (cy - cx + 1)) / 2 and pixelY(cx, cy)
// = 10 * (cx + cy - 19); with 15 x 15, 410 / 15 = 27.
TEST_F(MapWinTest, CenterOnRoundsToHalfCellsAndKeepsTheViewInsideTheMap)
{
    TestMap& m = makeMap(0, 0, 200, 150, 410, 310);
    struct Case {
        int cell, cx, cy, x, y;
    } cases[] = {
        // pixelX 195, pixelY 150: 10 * (19 - 10) = 90 and 10 * (15 - 7) = 80 (not 95 and 75).
        {20, 17, 17, 90, 80},
        // pixelX 205, pixelY 160: 10 * (20 - 10) = 100 and 10 * (16 - 7) = 90.
        {20, 18, 17, 100, 90},
        // pixelY -190: 10 * (-19 - 7) is negative and becomes 0.
        {20, 0, 0, 90, 0},
        // pixelX -155: 10 * (-15 - 10) becomes 0.
        {20, 0, 35, 0, 90},
        // pixelX 545: 440 + 200 >= 410, so 20 * ((410 - 200 - 1) / 20) = 200.
        {20, 35, 0, 200, 90},
        // pixelY 510: 440 + 150 >= 310, so 20 * ((310 - 150 - 1) / 20) = 140 (not 160).
        {20, 35, 35, 90, 140},
        // hx = hy = 7; pixelX (410 - 15) / 2 = 197, pixelY 15 * (40 - 27 + 1) / 2 = 105:
        // 7 * (28 - 28 / 2) = 98 and 7 * (15 - 21 / 2) = 35 (not 97 and 30).
        {15, 20, 20, 98, 35},
    };
    for (const Case& k : cases) {
        m.setCellSize(short(k.cell), short(k.cell));
        m.setScroll(1, 1);
        m.centerOn(short(k.cx), short(k.cy));
        EXPECT_EQ(m.sx(), k.x) << k.cell << ": " << k.cx << "," << k.cy;
        EXPECT_EQ(m.sy(), k.y) << k.cell << ": " << k.cx << "," << k.cy;
    }
}

TEST_F(MapWinTest, CellsOfOnePixelNeitherDivideByZeroNorLeaveTheMap)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setCellSize(1, 1);
    EXPECT_EQ(m.cellsAcross(), 700);
    m.centerOn(350, 350);
    EXPECT_GE(m.sx(), 0);
    EXPECT_LE(m.sx() + 200, 400);
    EXPECT_LE(m.sy() + 150, 300);
    m.setMode(GMapWin::kWalk);
    GRole* lead = role(350, 350, 0, 3);
    m.setPartyRole(lead, 0);
    m.key(81, 0);
    EXPECT_EQ(lead->getX(), 351);
    // Cells of one pixel are a cell size set: clicks and releases are taken.
    Counter cb;
    m.setOnClick(objMethod(&Counter::click), &cb);
    m.setOnRelease(objMethod(&Counter::release), &cb);
    m.rmouseDn(5, 5);
    m.rmouseUp(5, 5);
    EXPECT_EQ(cb.clicks, 1);
    EXPECT_EQ(cb.releases, 1);
}

// ---------------------------------------------------------------------------------------------
// Wandering.

// The grid of the 400 x 300 map with 20 x 20 cells is 35 cells each way: the leader walks up
// to cell 34 and down to cell 0 on each axis and no further; each key is held by its own
// axis alone.
TEST_F(MapWinTest, TheLeaderWalksToTheLastCellOfEachAxis)
{
    struct Case {
        uint8_t scan;
        short facing, x, y;
        short toX, toY;
    } cases[] = {
        {81, 3, 33, 5, 34, 5}, {81, 3, 34, 5, 34, 5}, {81, 3, 5, 34, 6, 34},  // PgDn: x + 1
        {79, 1, 5, 33, 5, 34}, {79, 1, 5, 34, 5, 34}, {79, 1, 34, 5, 34, 6},  // End: y + 1
        {71, 2, 1, 5, 0, 5},   {71, 2, 0, 5, 0, 5},   {71, 2, 5, 0, 4, 0},    // Home: x - 1
        {73, 0, 5, 1, 5, 0},   {73, 0, 5, 0, 5, 0},   {73, 0, 0, 5, 0, 4},    // PgUp: y - 1
    };
    TestMap& m = makeMap(0, 0, 200, 150);
    ASSERT_EQ(m.cellsAcross(), 35);
    ASSERT_EQ(m.cellsDown(), 35);
    m.setMode(GMapWin::kWalk);
    GRole* lead = role(0, 0, 0, 0);
    m.setPartyRole(lead, 0);
    for (const Case& k : cases) {
        lead->setPos(k.x, k.y);
        lead->setFacing(k.facing);
        m.key(k.scan, 0);
        EXPECT_EQ(lead->getX(), k.toX) << int(k.scan) << " at " << k.x << "," << k.y;
        EXPECT_EQ(lead->getY(), k.toY) << int(k.scan) << " at " << k.x << "," << k.y;
        EXPECT_EQ(lead->getFacing(), k.facing) << int(k.scan) << " at " << k.x << "," << k.y;
    }
}

TEST_F(MapWinTest, WanderersStepOnTheirMovePointsAtOneChanceInFour)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    GCoordArray points;
    ASSERT_NO_FATAL_FAILURE(wanderOnRow(m, points, 10));
    GRole* w = role(2, 10, 0, 3, 7, 1);
    GRole* still = role(5, 5, 1, 3, 7, 0);  // kind 0 never wanders
    m.setNpcRole(w, 0);
    m.setNpcRole(still, 1);

    pc::srand(1234);
    int expected = 0;
    for (int i = 0; i < 40; ++i)
        expected += pc::rand() % 4 == 0;
    ASSERT_GT(expected, 0);
    pc::srand(1234);
    for (int i = 0; i < 40; ++i)
        m.wanderTimer();
    EXPECT_EQ(w->getX(), 2 + expected);
    EXPECT_EQ(w->getY(), 10);
    EXPECT_EQ(still->getX(), 5);
    EXPECT_EQ(still->getFacing(), 3);

    // Only mode 3 wanders, and only a valid window.
    for (short mode : {GMapWin::kWalk, GMapWin::kMapOnly}) {
        m.setMode(mode);
        for (int i = 0; i < 40; ++i)
            m.wanderTimer();
        EXPECT_EQ(w->getX(), 2 + expected);
    }
    m.setMode(GMapWin::kWalkWander);
    m.setValid(0);
    for (int i = 0; i < 40; ++i)
        m.wanderTimer();
    EXPECT_EQ(w->getX(), 2 + expected);
}

TEST_F(MapWinTest, AWandererAtTheEndOfItsPointsTurnsWhereItCanGo)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalkWander);
    GCoordArray points;
    ASSERT_EQ(points.alloc(8), 1);
    points.set(10, 10, 7);
    points.set(10, 11, 7);  // right of facing 3 (the left turn leads to y - 1, off the points)
    m.setMvp(&points);
    GRole* w = role(10, 10, 0, 3, 7, 1);
    m.setNpcRole(w, 0);
    EXPECT_EQ(m.chooseFacing(w), 1);
    EXPECT_EQ(w->getFacing(), 3);
    for (int i = 0; i < 40 && w->getFacing() == 3; ++i)
        m.wanderTimer();
    EXPECT_EQ(w->getFacing(), 1);
    EXPECT_EQ(w->getX(), 10);
    EXPECT_EQ(w->getY(), 10);
}

// A wanderer that cannot go on tries a left turn, then a right turn, then turning back, and
// takes the first whose cell ahead is one of its move points. The turns of facing 3 (toward
// x + 1): left 0 toward (10, 9), right 1 toward (10, 11), back 2 toward (9, 10); of facing 0:
// left 2, right 3, back 1; of facing 2: left 1, right 0, back 3.
TEST_F(MapWinTest, AWandererThatCannotGoOnTurnsLeftThenRightThenBack)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalkWander);
    struct Point {
        short x, y, id;
    };
    struct Case {
        const char* name;
        short facing;
        std::vector<Point> points;
        short want;
    };
    const Case cases[] = {
        {"facing 3, all three", 3, {{10, 9, 7}, {10, 11, 7}, {9, 10, 7}}, 0},
        {"facing 3, right and back", 3, {{10, 11, 7}, {9, 10, 7}}, 1},
        {"facing 3, left of another id", 3, {{10, 9, 8}, {10, 11, 7}, {9, 10, 7}}, 1},
        {"facing 3, back", 3, {{9, 10, 7}}, 2},
        {"facing 0, all three", 0, {{9, 10, 7}, {11, 10, 7}, {10, 11, 7}}, 2},
        {"facing 0, right and back", 0, {{11, 10, 7}, {10, 11, 7}}, 3},
        {"facing 2, all three", 2, {{10, 11, 7}, {10, 9, 7}, {11, 10, 7}}, 1},
        {"facing 2, right and back", 2, {{10, 9, 7}, {11, 10, 7}}, 0},
    };
    for (const Case& k : cases) {
        GCoordArray points;
        ASSERT_EQ(points.alloc(8), 1);
        for (const Point& p : k.points)
            points.set(p.x, p.y, p.id);
        m.setMvp(&points);
        GRole* w = role(10, 10, 0, k.facing, 7, 1);
        EXPECT_EQ(m.chooseFacing(w), k.want) << k.name;
        EXPECT_EQ(w->getFacing(), k.facing) << k.name;
        m.setMvp(nullptr);
    }
    // None of the three: a random facing, the generator's next number modulo 4.
    GCoordArray none;
    ASSERT_EQ(none.alloc(8), 1);
    none.set(11, 10, 7);  // ahead only
    m.setMvp(&none);
    GRole* w = role(10, 10, 0, 3, 7, 1);
    for (unsigned seed : {5u, 6u, 7u, 8u}) {
        pc::srand(seed);
        const short want = short(pc::rand() % 4);
        pc::srand(seed);
        EXPECT_EQ(m.chooseFacing(w), want) << seed;
    }

    // The timer turns a wanderer whose way ahead is not a move point the same way.
    GCoordArray both;
    ASSERT_EQ(both.alloc(8), 1);
    both.set(10, 9, 7);
    both.set(10, 11, 7);
    m.setMvp(&both);
    m.setNpcRole(w, 0);
    for (int i = 0; i < 40 && w->getFacing() == 3; ++i)
        m.wanderTimer();
    EXPECT_EQ(w->getFacing(), 0);
    EXPECT_EQ(w->getX(), 10);
    EXPECT_EQ(w->getY(), 10);
    m.setMvp(nullptr);
}

// A wanderer's step is drawn when the timer finds no key waiting; with a key waiting it is
// left for a later redraw.
TEST_F(MapWinTest, WanderersRedrawTheMapOnlyWhenNoKeyIsWaiting)
{
    TestMap& m = makeMap(0, 0, 400, 300);
    GCoordArray points;
    ASSERT_NO_FATAL_FAILURE(wanderOnRow(m, points, 16));
    m.setMode(GMapWin::kWalk);  // no wandering from the event loop's own timer passes
    GRole* w = role(8, 16, 0, 3, 7, 1);
    m.setNpcRole(w, 0);
    m.update();
    int x, y;
    picturePoint(w, 0, 60, 0, 0, &x, &y);
    ASSERT_EQ(pixel(x, y), personColour(0, 3, 0));

    // The key handler runs in the pass that found the key waiting.
    auto* hook = new KeyHook;
    short waiting = -1;
    int drawsBefore = -1, drawsAfter = -1;
    hook->onKey = [&] {
        waiting = notifier().keyIsPress();
        m.setMode(GMapWin::kWalkWander);
        drawsBefore = m.draws;
        for (int i = 0; i < 40 && w->getX() == 8; ++i)
            m.wanderTimer();
        drawsAfter = m.draws;
        m.setMode(GMapWin::kWalk);
        hook->endModal();
    };
    script("key a");
    hook->modal();
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(w->getX(), 9);
    EXPECT_EQ(drawsAfter, drawsBefore);
    EXPECT_EQ(pixel(x, y), personColour(0, 3, 0));  // still where it was

    // A pass that found no key leaves none waiting: the next step is drawn at once.
    hook->onKey = nullptr;
    hook->modal(5);
    ASSERT_EQ(notifier().keyIsPress(), 0);
    m.setMode(GMapWin::kWalkWander);
    const int before = m.draws;
    for (int i = 0; i < 40 && w->getX() == 9; ++i)
        m.wanderTimer();
    EXPECT_EQ(w->getX(), 10);
    EXPECT_EQ(m.draws, before + 1);
    picturePoint(w, 0, 60, 0, 0, &x, &y);
    EXPECT_EQ(pixel(x, y), personColour(0, 3, w->getFrame()));
    hook->destroy();
}

TEST_F(MapWinTest, AWandererFacingThePartyNeitherMovesNorTurns)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalkWander);
    GCoordArray points;
    ASSERT_EQ(points.alloc(8), 1);
    points.set(10, 10, 7);
    points.set(11, 10, 7);
    m.setMvp(&points);
    GRole* w = role(10, 10, 0, 3, 7, 1);
    m.setNpcRole(w, 0);
    m.setPartyRole(role(11, 10, 1, 1), 0);
    for (int i = 0; i < 60; ++i)
        m.wanderTimer();
    EXPECT_EQ(w->getX(), 10);
    EXPECT_EQ(w->getFacing(), 3);
}

TEST_F(MapWinTest, WanderingWithoutMovePointsOnlyTurns)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalkWander);
    GRole* w = role(10, 10, 0, 3, 7, 1);
    m.setNpcRole(w, 0);
    std::vector<int> facings;
    for (int i = 0; i < 60; ++i) {
        m.wanderTimer();
        facings.push_back(w->getFacing());
    }
    EXPECT_EQ(w->getX(), 10);
    EXPECT_EQ(w->getY(), 10);
    EXPECT_NE(std::count(facings.begin(), facings.end(), 3), 60);
    GCoordArray empty;
    m.setMvp(&empty);
    m.wanderTimer();
    EXPECT_EQ(w->getX(), 10);
}

TEST_F(MapWinTest, TheEventLoopRunsTheWanderTimer)
{
    TestMap& m = makeMap(0, 0, 400, 300);
    GCoordArray points;
    ASSERT_NO_FATAL_FAILURE(wanderOnRow(m, points, 16));
    GRole* w = role(8, 16, 0, 3, 7, 1);
    m.setNpcRole(w, 0);
    m.modal(1000);  // ten seconds: about 33 runs
    EXPECT_GT(w->getX(), 8);
    int x, y;
    picturePoint(w, 0, 60, 0, 0, &x, &y);
    EXPECT_EQ(pixel(x, y), personColour(0, 3, w->getFrame()));
}

// Inside a loop run from another one, people wander only while the loop is the map's own: a
// loop of another window holds them. Ten seconds of each, about 33 runs of the timer.
TEST_F(MapWinTest, PeopleWanderInANestedLoopOnlyWhenItIsTheMapsOwn)
{
    TestMap& m = makeMap(0, 0, 400, 300);
    GCoordArray points;
    ASSERT_NO_FATAL_FAILURE(wanderOnRow(m, points, 16));
    m.setMode(GMapWin::kWalk);  // no wandering in the outer loop's passes
    GRole* w = role(8, 16, 0, 3, 7, 1);
    m.setNpcRole(w, 0);
    auto* outer = new KeyHook;
    auto* other = new KeyHook;
    const struct {
        const char* name;
        GWindow* inner;
        bool moves;
    } cases[] = {{"another window", other, false}, {"the map", &m, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const short x0 = w->getX();
        int innerLoops = 0;
        outer->onKey = [&] {
            ++innerLoops;
            m.setMode(GMapWin::kWalkWander);
            c.inner->modal(1000);
            m.setMode(GMapWin::kWalk);
            outer->endModal();
        };
        script("key a");
        outer->modal();
        EXPECT_EQ(innerLoops, 1);  // the one key reaches the outer window once
        EXPECT_EQ(w->getX() > x0, c.moves);
    }
    outer->destroy();
    other->destroy();
}

// A run of the wander timer started while one is under way (here from the hook asked about
// each step) does nothing: the people take the steps of the outer run alone.
TEST_F(MapWinTest, AWanderRunInsideAnotherDoesNothing)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    GCoordArray points;
    ASSERT_NO_FATAL_FAILURE(wanderOnRow(m, points, 10));
    GRole* a = role(2, 10, 0, 3, 7, 1);
    GRole* b = role(12, 10, 1, 3, 7, 1);
    m.setNpcRole(a, 0);
    m.setNpcRole(b, 1);
    // Slot 0 draws first, then slot 1: a role steps on a draw of 0 modulo 4.
    pc::srand(99);
    int stepsA = 0, stepsB = 0;
    for (int i = 0; i < 12; ++i) {
        stepsA += pc::rand() % 4 == 0;
        stepsB += pc::rand() % 4 == 0;
    }
    ASSERT_GT(stepsA + stepsB, 0);
    int asked = 0, busy = 0;
    m.blocked = [&](short, short) {
        ++asked;
        busy += m.isWandering();
        m.wanderTimer();
        return false;
    };
    pc::srand(99);
    for (int i = 0; i < 12; ++i)
        m.wanderTimer();
    EXPECT_EQ(asked, stepsA + stepsB);
    EXPECT_EQ(busy, asked);
    EXPECT_EQ(a->getX(), 2 + stepsA);
    EXPECT_EQ(b->getX(), 12 + stepsB);
    EXPECT_EQ(m.isWandering(), 0);
}

// Scroll bars: the bar's position goes down to whole cells of 20; a position whose view leaves
// the 400 x 300 map (200 x 160 shown) sets the bar back to the origin, any other becomes the
// origin, the bar is set to it and the window redrawn, also when the origin does not change.
TEST_F(MapWinTest, ScrollBarsMoveTheViewByWholeCellsInsideTheMap)
{
    TestMap& m = makeMap(10, 20, 200, 160);
    auto* hor = new GScrollBar(0, 10, 300, 200, 16, nullptr);
    auto* ver = new GScrollBar(1, 300, 20, 16, 160, nullptr);
    m.setScrollBar(hor, ver);
    GDiskArray* layers[2] = {arrays_[0].get(), arrays_[1].get()};
    m.setLayers(layers);  // the bars' ranges: 0..399 and 0..299
    struct Move {
        const char* name;
        bool vertical;
        long to;
        short origin;  // scrollX or scrollY after it
        int bar;
        int draws;  // the window's redraws
    };
    const Move moves[] = {
        {"right to 47", false, 47, 40, 40, 1},
        {"right to 219", false, 219, 200, 200, 1},  // 200 + 200 = 400: the last column shown
        {"right to 205, origin unchanged", false, 205, 200, 200, 1},
        {"right to 220", false, 220, 200, 200, 0},  // 220 + 200 = 420: past the map
        {"right to 399", false, 399, 200, 200, 0},
        {"left to 19", false, 19, 0, 0, 1},
        {"down to 159", true, 159, 140, 140, 1},  // 140 + 160 = 300: the last row shown
        {"down to 160", true, 160, 140, 140, 0},  // 160 + 160 = 320: past the map
        {"up to 21", true, 21, 20, 20, 1},
    };
    for (const Move& k : moves) {
        SCOPED_TRACE(k.name);
        GScrollBar* bar = k.vertical ? ver : hor;
        const int draws = m.draws;
        *bar = k.to;
        EXPECT_EQ(k.vertical ? m.sy() : m.sx(), k.origin);
        EXPECT_EQ(int(*bar), k.bar);
        EXPECT_EQ(m.draws - draws, k.draws);
    }
    EXPECT_EQ(m.sx(), 0);
    m.setScrollBar(nullptr, nullptr);
    hor->destroy();
    ver->destroy();
}

// ---------------------------------------------------------------------------------------------
// Mouse.

TEST_F(MapWinTest, ClicksAndDragsReportCellsOnTheGrid)
{
    TestMap& m = makeMap(10, 20, 200, 150, 410, 300);
    Counter cb;
    m.setOnClick(objMethod(&Counter::click), &cb);
    m.setOnRelease(objMethod(&Counter::release), &cb);
    m.sysRmouseDn(10 + 95, 20 + 60);  // map point (95, 60), the centre of cell (7, 18)
    EXPECT_EQ(cb.clicks, 1);
    short x, y;
    m.getClick(&x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 18);
    EXPECT_EQ(m.getClickIndex(), 18 * 35 + 7);

    m.mouseMove(10 + 97, 20 + 61);  // same cell: nothing new
    EXPECT_EQ(cb.clicks, 1);
    m.mouseMove(10 + 135, 20 + 60);
    EXPECT_EQ(cb.clicks, 2);
    m.getPrevClick(&x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 18);
    m.sysRmouseUp(10 + 135, 20 + 60);
    EXPECT_EQ(cb.releases, 1);

    m.rmouseDn(5, 5);  // outside the window
    m.rmouseUp(5, 5);
    EXPECT_EQ(cb.clicks, 2);
    EXPECT_EQ(cb.releases, 1);

    // The window's last row is 20 + 150 - 1: map point (95, 149), cell (12, 23). The row below
    // is outside.
    m.rmouseDn(10 + 95, 169);
    m.rmouseUp(10 + 95, 169);
    EXPECT_EQ(cb.clicks, 3);
    EXPECT_EQ(cb.releases, 2);
    m.getClick(&x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 23);
    m.rmouseDn(10 + 95, 170);
    m.rmouseUp(10 + 95, 170);
    EXPECT_EQ(cb.clicks, 3);
    EXPECT_EQ(cb.releases, 2);
    // Its last column is 10 + 200 - 1: map point (199, 80), cell (13, 14).
    m.rmouseDn(209, 20 + 80);
    m.rmouseUp(209, 20 + 80);
    EXPECT_EQ(cb.clicks, 4);
    EXPECT_EQ(cb.releases, 3);
    m.getClick(&x, &y);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 14);
    m.rmouseDn(210, 20 + 80);
    m.rmouseUp(210, 20 + 80);
    EXPECT_EQ(cb.clicks, 4);
    EXPECT_EQ(cb.releases, 3);
}

// A click makes its cell the clicked cell (the one before it the previous), and a cell whose
// index cy * N + cx lies below N * N is stored and reported, also past a row's end. A cell left
// of the grid (cx below 0) is not reported, unlike the plain rule: no cell of the map has it.
// Map 410 x 300 with cells of 20 x 20: N = floor(410 / 20 + 300 / 20) = 35, N * N = 1225.
TEST_F(MapWinTest, AClickOnACellWhoseIndexLiesBelowNTimesNIsReported)
{
    TestMap& m = makeMap(10, 20, 200, 150, 410, 300);
    Counter cb;
    m.setOnClick(objMethod(&Counter::click), &cb);
    m.sysRmouseDn(10 + 95, 20 + 60);  // map point (95, 60): cell (7, 18)
    ASSERT_EQ(cb.clicks, 1);
    ASSERT_EQ(m.getClickIndex(), 18 * 35 + 7);
    struct Step {
        const char* name;
        short scrollX, scrollY;  // set as they are, past the map's left edge too
        short x, y;              // window point
        short cx, cy;            // the cell: floor((px + py) / 20), floor((410 - px + py) / 20)
        short prevX, prevY;
        int clicks, index;
    };
    const Step steps[] = {
        // Map point (405, 297): (35, 15), past the row's end; its index 15 * 35 + 35 = 560
        // is below 1225.
        {"past a row's end", 209, 149, 196, 148, 35, 15, 7, 18, 2, 560},
        // Map point (3, 295): (14, 35), below the last row: index 35 * 35 + 14 = 1239.
        {"below the last row", 0, 149, 3, 146, 14, 35, 35, 15, 2, 560},
        // Map point (395, 295): (34, 15), index 559.
        {"the last column", 209, 149, 186, 146, 34, 15, 14, 35, 3, 559},
        // Map point (-100, 0): (-5, 25), left of the grid; its index 25 * 35 - 5 = 870.
        {"left of the grid", -100, 0, 0, 0, -5, 25, 34, 15, 3, 559},
        // Map point (105, 200): (15, 25), on the grid again.
        {"back on the grid", 0, 149, 105, 51, 15, 25, -5, 25, 4, 25 * 35 + 15},
        // Map point (5, 5): (0, 20), the first column; index 20 * 35 = 700.
        {"the first column", 0, 0, 5, 5, 0, 20, 15, 25, 5, 700},
        // Map point (450, 10): past the map's width, though not its height: ignored.
        {"past the width", 300, 0, 150, 10, 0, 20, 15, 25, 5, 700},
        // Map point (400, 5): (20, 0), the first row; index 20.
        {"the first row", 209, 0, 191, 5, 20, 0, 0, 20, 6, 20},
    };
    bool first = true;
    for (const Step& k : steps) {
        m.setScroll(k.scrollX, k.scrollY);
        // The first by a click, the others by dragging with the button held.
        if (first)
            m.sysRmouseDn(short(10 + k.x), short(20 + k.y));
        else
            m.mouseMove(short(10 + k.x), short(20 + k.y));
        first = false;
        short x, y;
        m.getClick(&x, &y);
        EXPECT_EQ(x, k.cx) << k.name;
        EXPECT_EQ(y, k.cy) << k.name;
        m.getPrevClick(&x, &y);
        EXPECT_EQ(x, k.prevX) << k.name;
        EXPECT_EQ(y, k.prevY) << k.name;
        EXPECT_EQ(cb.clicks, k.clicks) << k.name;
        EXPECT_EQ(m.getClickIndex(), k.index) << k.name;
    }
}

// ---------------------------------------------------------------------------------------------
// The headless walk program.

TEST(MapWalkProgram, APartyWalksTheSampleCityOnAScriptAndStopsAtThePool)
{
    const TempDir shots("mapwalk");
    const std::string dir = shots.path().string();
    // From (64, 78) facing 1: a turn and four steps east, then the pool at x = 69 stops the
    // party; a turn and two steps south.
    Program walk;
    walk.path = testProgram("mapwalk");
    walk.dir = HAL_DATA_DIR;
    walk.script = "dump " + dir +
                  "/before.png; key PgDn; key PgDn; key PgDn; key PgDn; key PgDn; key PgDn; "
                  "key End; key End; key End; dump " +
                  dir + "/after.png; end 0";
    const Outcome r = run(walk);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "scene city0, 14 people, leader at 64 78\n"
              "step 65 78 3\nstep 66 78 3\nstep 67 78 3\nstep 68 78 3\n"
              "step 68 79 1\nstep 68 80 1\n");
    const std::string before = shots.read("before.png"), after = shots.read("after.png");
    EXPECT_GT(before.size(), 1000u);
    EXPECT_GT(after.size(), 1000u);
    EXPECT_NE(before, after);
}
