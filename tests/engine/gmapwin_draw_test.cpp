// The map window's drawing: composition of layers and roles into the buffer, what the layer
// hooks may rely on, inspection modes, marks and the grid, a sample scene, and redrawing what
// changed over a walk.
#include <gtest/gtest.h>

#include "gmapwin_fixture.h"

// ---------------------------------------------------------------------------------------------
// Composition and drawing.

TEST_F(MapWinTest, ComposesBothLayersOfTheVisiblePartIntoTheWindow)
{
    TestMap& m = makeMap(10, 20, 200, 150, 400, 300, [](int x, int y) -> uint8_t {
        return (x >= 100 && x < 140 && y >= 60 && y < 90 && (x + y) % 3) ? 250 : 0;
    });
    ASSERT_EQ(m.scrollTo(40, 30), 1);
    m.update();
    EXPECT_EQ(m.after0, 1);
    EXPECT_EQ(m.after1, 1);
    int16_t head[2];
    std::memcpy(head, buf_.data(), 4);
    EXPECT_EQ(head[0], 200);
    EXPECT_EQ(head[1], 150);
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            wrong += pixel(10 + x, 20 + y) != mapPixel(40 + x, 30 + y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixel(9, 20), 254);
    EXPECT_EQ(pixel(210, 20), 254);
    EXPECT_EQ(pixel(10, 170), 254);
}

TEST_F(MapWinTest, AViewLargerThanTheMapShowsTheMapAndClearsTheRest)
{
    TestMap& m = makeMap(0, 0, 640, 480, 400, 300);
    m.update();
    int wrong = 0;
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 640; x += 3)
            wrong += pixel(x, y) != ((x < 400 && y < 300) ? mapPixel(x, y) : 0);
    EXPECT_EQ(wrong, 0);
}

TEST_F(MapWinTest, CompositionStaysInsideABufferSmallerThanTheView)
{
    TestMap& m = makeMap(10, 20, 200, 150);
    std::vector<char> small(4 + 200 * 100 + kGuard, char(0xAB));
    m.setBuffer(small.data(), buf2_.data(), 200 * 100);
    m.update();
    for (size_t i = 4 + 200 * 100; i < small.size(); ++i)
        ASSERT_EQ(small[i], char(0xAB)) << i;
    EXPECT_EQ(pixel(10, 20 + 99), mapPixel(0, 99));
    EXPECT_EQ(pixel(10, 20 + 100), 254);
}

TEST_F(MapWinTest, RolesAreDrawnAtTheBufferPitchTheirTopSixtySixPixelsAboveTheCell)
{
    TestMap& m = makeMap(10, 20, 200, 150);
    m.setMode(GMapWin::kWalk);
    m.scrollTo(100, 60);
    GRole* r = role(17, 16, 2, 1);
    m.setPartyRole(r, 0);
    m.update();
    const uint8_t c = personColour(2, 1, 0);
    int x, y;
    picturePoint(r, 0, 0, 10, 20, &x, &y);
    ASSERT_GE(y, 20);
    int wrong = 0;
    for (int py = 0; py < kPicH && y + py < 170; ++py)
        for (int px = 0; px < kPicW; ++px) {
            const uint8_t want =
                px == kPicW - 1 ? mapPixel(x - 10 + m.sx() + px, y - 20 + m.sy() + py) : c;
            wrong += pixel(x + px, y + py) != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixel(x, y - 1), mapPixel(x - 10 + m.sx(), y - 21 + m.sy()));
}

TEST_F(MapWinTest, RolesAreDrawnInOrderOfCellYThenCellX)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);
    GRole* a = role(5, 3, 0, 1);
    GRole* b = role(2, 4, 1, 1);
    GRole* c = role(1, 3, 2, 1);
    m.setPartyRole(b, 0);
    m.setNpcRole(a, 0);
    m.setNpcRole(c, 7);
    m.update();
    EXPECT_EQ(m.getDrawRole(0), c);
    EXPECT_EQ(m.getDrawRole(1), a);
    EXPECT_EQ(m.getDrawRole(2), b);
    EXPECT_EQ(m.getDrawRole(3), nullptr);

    // Where two pictures overlap, the one further down the grid is in front.
    m.clearPartyRoles();
    m.clearNpcRoles();
    GRole* back = role(10, 10, 0, 1);
    GRole* front = role(11, 11, 1, 1);
    m.setPartyRole(front, 0);
    m.setNpcRole(back, 0);
    m.update();
    int x, y;
    picturePoint(back, 3, 0, 0, 0, &x, &y);
    ASSERT_EQ(pixel(x, 0), personColour(1, 1, 0));
}

TEST_F(MapWinTest, SeqAndSseDecideWhetherARoleIsInFrontOfLayerOne)
{
    // Layer 1 is solid over the whole map, so only roles in front of it show.
    TestMap& m = makeMap(0, 0, 200, 150, 400, 300, [](int, int) -> uint8_t { return 240; });
    m.setMode(GMapWin::kWalk);
    GRole* r = role(9, 12, 3, 0);
    m.setPartyRole(r, 0);
    struct Case {
        int seq, sse;
        bool front;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true},
                 {1, 2, false}, {1, 3, true}, {0, 3, false}};
    int x, y;
    picturePoint(r, 2, 68, 0, 0, &x, &y);
    for (const Case& k : cases) {
        setBit(seq_, 9, 12, k.seq);
        setSse(9, 12, k.sse);
        useBits();
        m.update();
        EXPECT_EQ(m.roleLayer(r), k.front ? 1 : 0) << k.seq << " " << k.sse;
        EXPECT_EQ(pixel(x, y), k.front ? personColour(3, 0, 0) : 240) << k.seq << " " << k.sse;
    }
    // Without a SEQ map every role is behind layer 1.
    m.setSeqBits(nullptr);
    EXPECT_EQ(m.roleLayer(r), 0);
}

TEST_F(MapWinTest, OutsideTheWalkModesRolesAreNotDrawnAndTheListStays)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);
    GRole* r = role(10, 10, 0, 1);
    m.setPartyRole(r, 0);
    m.update();
    ASSERT_EQ(m.getDrawRole(0), r);
    m.setMode(GMapWin::kMapOnly);
    m.clearPartyRoles();
    m.update();
    EXPECT_EQ(m.getDrawRole(0), r);
    int x, y;
    picturePoint(r, 0, 0, 0, 0, &x, &y);
    EXPECT_EQ(pixel(x, 0), mapPixel(x, 0));
}

TEST_F(MapWinTest, ARoleWithoutAPictureIsLeftOut)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setMode(GMapWin::kWalk);
    GRole* r = role(10, 10, 9, 1);  // the people file holds persons 0..3
    ASSERT_EQ(r->image(), nullptr);
    m.setPartyRole(r, 0);
    m.update();
    EXPECT_EQ(pixel(190, 0), mapPixel(190, 0));
}

TEST_F(MapWinTest, ComposingOneLayerLaysItOverWhatTheBufferHeld)
{
    TestMap& m =
        makeMap(0, 0, 200, 150, 400, 300, [](int x, int) -> uint8_t { return x < 100 ? 0 : 230; });
    m.setCurrentLayer(1);
    std::fill(buf_.begin() + 4, buf_.begin() + 4 + 200 * 150, char(77));
    m.setComposeAll(0);  // redraws
    EXPECT_EQ(pixel(50, 50), 77);
    EXPECT_EQ(pixel(150, 50), 230);
    EXPECT_EQ(m.after0, 0);
}

TEST_F(MapWinTest, AViewScrolledPastTheMapComposesNothing)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    m.setScroll(400, 0);
    m.update();
    EXPECT_EQ(pixel(0, 0), 254);
    EXPECT_EQ(m.after0, 0);
    EXPECT_EQ(m.composeLayer(0), 1);
    m.setBuffer(nullptr, nullptr);
    EXPECT_EQ(m.composeLayer(0), 0);
}

// A map window whose hooks draw into the layer they are given (window pixels, right and bottom
// edges exclusive): afterLayer0 a bar, afterLayer1 a hole of colour 0 and a bar.
class HookMap : public TestMap {
public:
    HookMap(short x, short y, short w, short h) : TestMap(x, y, w, h, nullptr) {}
    struct Rect {
        int x0, y0, x1, y1;
        uint8_t colour;
        bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    Rect bar0{}, hole{}, bar1{};
    short afterLayer0() override
    {
        fill(bar0);
        return TestMap::afterLayer0();
    }
    short afterLayer1() override
    {
        fill(hole);
        fill(bar1);
        return TestMap::afterLayer1();
    }

private:
    void fill(const Rect& r)
    {
        const int w = imageWidth(buffer), h = imageHeight(buffer);
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, h); ++y)
            for (int x = std::max(r.x0, 0); x < std::min(r.x1, w); ++x)
                buffer[4 + y * w + x] = char(r.colour);
    }
};

// What a hook may rely on: colour 0 that afterLayer1 draws shows what lies below (layer 0 with
// what afterLayer0 drew, and the roles behind layer 1), and a redraw where nothing changed runs
// neither hook.
TEST_F(MapWinTest, AHooksColourZeroOnLayerOneShowsWhatLiesBelow)
{
    makeMap(0, 0, 200, 150, 400, 300, [](int, int) -> uint8_t { return 240; });
    map_->destroy();
    auto* hm = new HookMap(0, 0, 200, 150);
    map_ = hm;
    HookMap& m = *hm;
    m.setBuffer(buf_.data(), buf2_.data());
    GDiskArray* layers[2] = {arrays_[0].get(), arrays_[1].get()};
    m.setLayers(layers);
    m.setLayerCount(2);
    m.setMode(GMapWin::kWalk);
    m.bar0 = {100, 40, 180, 60, 77};
    m.hole = {140, 30, 170, 70, 0};
    m.bar1 = {20, 100, 60, 120, 250};
    // Behind layer 1 (no SEQ map): its picture's left edge at pixelX(12, 16) = 150, its top
    // at pixelY(12, 16) - 66 = 24.
    GRole* r = role(12, 16, 1, 1);
    m.setNpcRole(r, 0);
    auto expected = [&](int x, int y) -> uint8_t {
        if (m.bar1.holds(x, y))
            return 250;
        if (!m.hole.holds(x, y))
            return 240;
        const int px = x - m.pixelX(r->getX(), r->getY()),
                  py = y - (m.pixelY(r->getX(), r->getY()) - 66);
        if (px >= 0 && px < kPicW - 1 && py >= 0 && py < kPicH)
            return personColour(1, 1, r->getFrame());
        return m.bar0.holds(x, y) ? 77 : ground(x, y);
    };
    auto wrongPixels = [&] {
        int wrong = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                wrong += pixel(x, y) != expected(x, y);
        return wrong;
    };
    m.update();
    EXPECT_EQ(m.after0, 1);
    EXPECT_EQ(m.after1, 1);
    EXPECT_EQ(pixel(155, 50), personColour(1, 1, 0));  // the role, in the hole
    EXPECT_EQ(pixel(145, 50), 77);                     // the layer-0 hook's bar
    EXPECT_EQ(pixel(145, 65), ground(145, 65));        // the ground
    EXPECT_EQ(wrongPixels(), 0);

    // Nothing changed: neither hook runs, and the screen stays.
    const std::vector<uint8_t> before = screenShot();
    m.update();
    EXPECT_EQ(m.after0, 1);
    EXPECT_EQ(m.after1, 1);
    EXPECT_EQ(differences(screenShot(), before), 0);

    // The role moves to (13, 16): left edge 160, top 34. Both hooks run again.
    r->setPos(13, 16);
    m.update();
    EXPECT_EQ(m.after0, 2);
    EXPECT_EQ(m.after1, 2);
    EXPECT_EQ(pixel(155, 50), 77);
    EXPECT_EQ(pixel(165, 50), personColour(1, 1, 0));
    EXPECT_EQ(wrongPixels(), 0);
}

TEST_F(MapWinTest, InspectionModesMarkCellsAndTheGridFollowsTheWindow)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    GCoordArray points;
    ASSERT_EQ(points.alloc(4), 1);
    points.set(10, 12, 42);  // its centre (180, 30) is a sample point
    m.setMvp(&points);
    setBit(msk_, 10, 12);
    useBits();
    // Only the cell with the bit or the point is marked, around its sample point (180, 30): a
    // diamond about 10 across, or a 22 x 8 label box from (-7, -3) with the id "42" in 255.
    struct Case {
        short mode;
        uint8_t colour;
        int x1, y1, x2, y2;
    } cases[] = {{GMapWin::kShowBlocked, 246, 175, 25, 185, 35},
                 {GMapWin::kShowMvp, 245, 173, 27, 194, 34},
                 {GMapWin::kShowMarks, 246, 173, 27, 194, 34}};
    for (const Case& k : cases) {
        m.setMode(k.mode);
        m.setMarkCoords(k.mode == GMapWin::kShowMarks ? &points : nullptr);
        m.update();
        int x1 = 999, y1 = 999, x2 = -1, y2 = -1;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                if (pixel(x, y) == k.colour) {
                    x1 = std::min(x1, x), y1 = std::min(y1, y);
                    x2 = std::max(x2, x), y2 = std::max(y2, y);
                }
        EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({k.x1, k.y1, k.x2, k.y2}))
            << k.mode;
        if (k.mode == GMapWin::kShowBlocked) {
            EXPECT_EQ(pixel(180, 30 - 2), 245);  // the inner lines
            continue;
        }
        std::vector<uint8_t> label;
        for (int y = 27; y <= 34; ++y)
            for (int x = 173; x <= 194; ++x)
                label.push_back(pixel(x, y));
        GViewPort::bar(173, 27, 194, 34, char(k.colour));
        GViewPort::outTextXY(173, 27, "42", 255);
        size_t at = 0;
        for (int y = 27; y <= 34; ++y)
            for (int x = 173; x <= 194; ++x)
                EXPECT_EQ(label[at++], pixel(x, y)) << k.mode << " at " << x << "," << y;
    }
    // Without the mark source nothing is marked.
    m.setMode(GMapWin::kShowMarks);
    m.setMarkCoords(nullptr);
    m.update();
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_NE(pixel(x, y), 246) << x << "," << y;
    // Mode 6: no SEQ bit anywhere puts a "B" box on every cell.
    m.setMode(GMapWin::kShowDepth);
    m.update();
    EXPECT_EQ(pixel(10 + 3, 0), 245);

    m.setMode(GMapWin::kMapOnly);
    m.setGrid(1);
    m.setGridColour(222);
    m.update();
    int grid = 0;
    for (int x = 0; x < 200; ++x)
        grid += (pixel(x, 40) == 222) + (pixel(x, 41) == 222);
    EXPECT_GT(grid, 0);
    m.setMode(GMapWin::kWalk);
    m.update();
    grid = 0;
    for (int x = 0; x < 200; ++x)
        grid += (pixel(x, 40) == 222) + (pixel(x, 41) == 222);
    EXPECT_EQ(grid, 0);
}

// The marks sample 2 * ((bottom - top) / H + 1) half-rows and no more: in a window of 200 x 160
// with cells of 20 x 20 that is 2 * (159 / 20 + 1) = 16, the last (k = 15, odd) at dy = 150 with
// points at x = 20 j. Its point (180, 150) lies in cell (floor(9 + 7.5), floor(11 + 7.5)) =
// (16, 18) and is marked. Half-row 16 would sample (190, 160), the centre of cell (17, 18), just
// below the window: a mark there would reach up into rows 155..159.
TEST_F(MapWinTest, MarksStopAtTheLastHalfRowTheWindowHeightGives)
{
    TestMap& m = makeMap(0, 0, 200, 160);
    GCoordArray points;
    ASSERT_EQ(points.alloc(4), 1);
    points.set(16, 18, 42);
    points.set(17, 18, 43);
    m.setMvp(&points);
    setBit(msk_, 16, 18);
    setBit(msk_, 17, 18);
    useBits();
    struct Case {
        short mode;
        int x, y;  // a pixel of the mark on half-row 15
        uint8_t colour;
    } cases[] = {{GMapWin::kShowBlocked, 180, 145, 246},  // the diamond's top corner
                 {GMapWin::kShowMvp, 194, 150, 245}};      // the label box (173, 147)-(194, 154)
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        m.setMode(k.mode);
        m.update();
        EXPECT_EQ(pixel(k.x, k.y), k.colour);
        int marked = 0;
        for (int y = 155; y <= 159; ++y)
            for (int x = 186; x <= 199; ++x)
                marked += pixel(x, y) == 245 || pixel(x, y) == 246 || pixel(x, y) == 255;
        EXPECT_EQ(marked, 0);
    }
}

// The grid over a window at (10, 20) of 105 x 68 (right 114, bottom 87) with cells of 20 x 12:
// cols = (104 + 19) / 20 = 6 and rows = (67 + 11) / 12 = 6. Each family of lines is worked out
// from its formula, drawn dotted in the grid colour and clipped at the window.
TEST_F(MapWinTest, TheGridDrawsEachOfItsFourFamiliesOfLines)
{
    TestMap& m = makeMap(10, 20, 105, 68);
    m.setCellSize(20, 12);
    m.setGridColour(222);
    m.update();
    const std::vector<uint8_t> plain = screenShot();
    struct Line {
        int family, x1, y1, x2, y2;
    };
    const Line lines[] = {
        // (1) From (left + (cols - 1 - i) * W, top) to (right, top + 12 * (104 - 5 * 20) / 20 +
        // i * H): 48 / 20 = 2.
        {1, 110, 20, 114, 22},
        {1, 90, 20, 114, 34},
        {1, 70, 20, 114, 46},
        {1, 50, 20, 114, 58},
        {1, 30, 20, 114, 70},
        {1, 10, 20, 114, 82},
        // (2) From (left, top + (j + 1) * H) to (left + 67 * 20 / 12 - W - j * W, bottom):
        // 1340 / 12 = 111.
        {2, 10, 32, 101, 87},
        {2, 10, 44, 81, 87},
        {2, 10, 56, 61, 87},
        {2, 10, 68, 41, 87},
        {2, 10, 80, 21, 87},
        // (3) From (left, top + (j + 1) * H) to (left + (j + 1) * W, top).
        {3, 10, 32, 30, 20},
        {3, 10, 44, 50, 20},
        {3, 10, 56, 70, 20},
        {3, 10, 68, 90, 20},
        {3, 10, 80, 110, 20},
        // (4) xr = 10 + 6 * 20 = 130, yb = 20 + 6 * 12 = 92, y0 = 92 - 12 * 120 / 20 = 20: from
        // (left + i * W, yb) to (xr, y0 + i * H).
        {4, 10, 92, 130, 20},
        {4, 30, 92, 130, 32},
        {4, 50, 92, 130, 44},
        {4, 70, 92, 130, 56},
        {4, 90, 92, 130, 68},
    };
    // The pixels each family's lines set, and the whole grid.
    auto draw = [&](int family) {
        ValidArea keep;
        GViewPort::setValidArea(10, 20, 114, 87);
        for (const Line& k : lines)
            if (family == 0 || k.family == family)
                GViewPort::line(short(k.x1), short(k.y1), short(k.x2), short(k.y2), char(222), 1);
    };
    std::vector<size_t> familyPixels[5];
    for (int family = 1; family <= 4; ++family) {
        setScreen(plain);
        draw(family);
        const std::vector<uint8_t> drawn = screenShot();
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i] != plain[i])
                familyPixels[family].push_back(i);
        EXPECT_GT(familyPixels[family].size(), 20u) << family;
    }
    setScreen(plain);
    draw(0);
    const std::vector<uint8_t> expected = screenShot();

    setScreen(plain);
    m.setGrid(1);
    m.update();
    const std::vector<uint8_t> got = screenShot();
    for (int family = 1; family <= 4; ++family) {
        int missing = 0;
        for (size_t i : familyPixels[family])
            missing += got[i] != 222;
        EXPECT_EQ(missing, 0) << "family " << family;
    }
    EXPECT_EQ(differences(got, expected), 0);
}

// Mode 6 labels the sample point of each cell: "B" on 245 where the SEQ bit is 0, then, where
// the SSE value is not 0, a box of 246 with "T" for 1, "B" for 2, "X" for 3. The labels are
// 22 x 8 boxes from 7 left and 3 above the point, their text in 255 at the box's corner.
TEST_F(MapWinTest, ModeSixLabelsTheSeqAndSseOfEachCell)
{
    TestMap& m = makeMap(0, 0, 200, 150);
    std::fill(seq_.begin(), seq_.end(), char(0xFF));  // in front everywhere: no label
    struct Case {
        int cx, cy, seq, sse;
        int x, y;  // the cell's centre, its sample point
        std::vector<std::pair<uint8_t, const char*>> labels;
    };
    const Case cases[] = {
        {10, 12, 0, 0, 180, 30, {{245, "B"}}},
        {6, 16, 1, 1, 100, 30, {{246, "T"}}},
        {9, 15, 1, 2, 140, 50, {{246, "B"}}},
        {6, 20, 1, 3, 60, 70, {{246, "X"}}},
        {9, 18, 1, 0, 110, 80, {}},
        {12, 17, 0, 1, 150, 100, {{245, "B"}, {246, "T"}}},  // the second box over the first
    };
    for (const Case& k : cases) {
        ASSERT_EQ(m.pixelX(short(k.cx), short(k.cy)) + 10, k.x) << k.cx << "," << k.cy;
        ASSERT_EQ(m.pixelY(short(k.cx), short(k.cy)), k.y) << k.cx << "," << k.cy;
        setBit(seq_, k.cx, k.cy, k.seq);
        setSse(k.cx, k.cy, k.sse);
    }
    useBits();
    m.update();
    std::vector<uint8_t> expected = screenShot();
    {
        ValidArea keep;
        GViewPort::setValidArea(0, 0, 199, 149);
        for (const Case& k : cases)
            for (const auto& [colour, text] : k.labels) {
                GViewPort::bar(short(k.x - 7), short(k.y - 3), short(k.x - 7 + 21),
                               short(k.y - 3 + 7), char(colour));
                GViewPort::outTextXY(short(k.x - 7), short(k.y - 3), text, 255);
            }
        expected = screenShot();
    }
    m.setMode(GMapWin::kShowDepth);
    m.update();
    const std::vector<uint8_t> got = screenShot();
    for (const Case& k : cases) {
        int wrong = 0;
        for (int y = k.y - 3; y <= k.y + 4; ++y)
            for (int x = k.x - 7; x <= k.x + 14; ++x)
                wrong += got[size_t(y) * 640 + x] != expected[size_t(y) * 640 + x];
        EXPECT_EQ(wrong, 0) << "cell " << k.cx << "," << k.cy;
    }
    EXPECT_EQ(differences(got, expected), 0);
}

// ---------------------------------------------------------------------------------------------
// A sample scene.

TEST_F(MapWinTest, ASampleSceneComposesItsLayersAndItsPeople)
{
    pc::settings().dataDir = HAL_DATA_DIR;
    GameData data;
    ASSERT_EQ(data.setDataDir("bin\\map"), 1);
    ASSERT_EQ(data.loadScene("city0.sq2"), 1);
    ASSERT_EQ(data.loadRoleFile("mirel2.peo"), 1);
    map_ = new TestMap(0, 0, 640, 480, nullptr);
    GMapWin& m = *map_;
    m.setBuffer(buf_.data(), buf2_.data());
    short w, h;
    data.getCellSize(&w, &h);
    m.setCellSize(w, h);
    m.setLayers(data.getLayers());
    m.setLayerCount(data.getLayerCount());
    m.setMskBits(reinterpret_cast<char*>(data.getMskBits()), data.getMsk().width,
                 data.getMsk().height);
    m.setSeqBits(reinterpret_cast<char*>(data.getSeqBits()), data.getSeq().width,
                 data.getSeq().height);
    m.setSseBits(reinterpret_cast<char*>(data.getSseBits()), data.getSse().width,
                 data.getSse().height);
    m.setMvp(data.getMvp());
    ROLE_RECORD rec = roleRecord(64, 78, 5, 5, 1);
    GRole lead;
    ASSERT_EQ(lead.setup(&rec, data.getPeople()), 1);
    m.setPartyRole(&lead, 0);
    m.centerOn(64, 78);
    m.setMode(GMapWin::kWalkWander);
    m.update();

    auto readLayer = [](const char* name) {
        std::ifstream f(std::string(HAL_DATA_DIR).append("/bin/map/").append(name),
                        std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(f)),
                                 std::istreambuf_iterator<char>());
    };
    const std::vector<char> a = readLayer("city0a.img"), b = readLayer("city0b.img");
    short mw, mh;
    m.getMapSize(&mw, &mh);
    ASSERT_EQ(a.size(), 4 + size_t(mw) * mh);
    short sx, sy;
    m.getStartPoint(&sx, &sy);
    // Away from the leader every pixel is the upper layer where it is set, else the ground.
    const int lx = m.pixelX(64, 78) - sx, ly = m.pixelY(64, 78) - sy - 66;
    int wrong = 0, checked = 0;
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5) {
            if (x >= lx - 2 && x < lx + 34 && y >= ly - 2 && y < ly + 70)
                continue;
            const size_t i = 4 + size_t(sy + y) * mw + size_t(sx + x);
            const uint8_t want = b[i] ? uint8_t(b[i]) : uint8_t(a[i]);
            wrong += pixel(x, y) != want;
            ++checked;
        }
    EXPECT_GT(checked, 8000);
    EXPECT_EQ(wrong, 0);
    // The leader's picture stands on its cell.
    const char* img = lead.image();
    ASSERT_NE(img, nullptr);
    int shown = 0, opaque = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t p = uint8_t(img[4 + y * 32 + x]);
            if (!p)
                continue;
            // Behind the upper layer the picture shows only where that layer is clear.
            const size_t i = 4 + size_t(sy + ly + y) * mw + size_t(sx + lx + x);
            const uint8_t want = (m.roleLayer(&lead) == 1 || b[i] == 0) ? p : uint8_t(b[i]);
            ++opaque;
            shown += pixel(lx + x, ly + y) == want;
        }
    EXPECT_GT(opaque, 200);
    EXPECT_EQ(shown, opaque);
}

// A map window whose hooks draw markers into the layers as a game does: a picture on layer 0
// at a few cells, a bar on layer 1 at one.
class MarkedMap : public GMapWin {
public:
    using GMapWin::GMapWin;
    std::vector<char> marker = std::vector<char>(4 + 10 * 12);
    MarkedMap(short x, short y, short w, short h) : GMapWin(x, y, w, h, nullptr)
    {
        const int16_t head[2] = {10, 12};
        std::memcpy(marker.data(), head, 4);
        for (int i = 0; i < 10 * 12; ++i)
            marker[size_t(4 + i)] = char(i % 10 == 4 ? 0 : 240 + i % 5);
    }
    short afterLayer0() override
    {
        for (short c : {60, 64, 68, 72})
            GViewPort::putRaw1(buffer + 4, short(pixelX(c, 80) - scrollX),
                               short(pixelY(c, 80) - scrollY - 20), marker.data(), 639, 479, 0, 0);
        return 1;
    }
    void setScroll(short x, short y) { scrollX = x, scrollY = y; }
    short afterLayer1() override
    {
        const int x = pixelX(66, 76) - scrollX, y = pixelY(66, 76) - scrollY;
        for (int yy = std::max(y, 0); yy < std::min(y + 6, 480); ++yy)
            for (int xx = std::max(x, 0); xx < std::min(x + 30, 640); ++xx)
                buffer[4 + yy * 640 + xx] = char(250);
        return 1;
    }
};

// The party walks the sample city among its wandering people. After every redraw the window
// that composed only what changed shows, and holds in its buffer, what a second window over
// the same roles composes as a whole.
TEST_F(MapWinTest, RedrawingWhatChangedShowsWhatAWholeCompositionShowsOverAWalk)
{
    pc::settings().dataDir = HAL_DATA_DIR;
    GameData data;
    ASSERT_EQ(data.setDataDir("bin\\map"), 1);
    ASSERT_EQ(data.loadScene("city0.sq2"), 1);
    ASSERT_EQ(data.loadRoleFile("mirel2.peo"), 1);
    std::vector<GRole> people(GMapWin::kNpcSlots);
    File roleFile("peo\\city0.rle");
    ASSERT_EQ(roleFile.open(File::kRead), 1);
    int count = 0;
    for (ROLE_RECORD r : readRoleFile(roleFile, GMapWin::kNpcSlots)) {
        short x, y;
        if ((r.x == -1 || r.y == -1) && data.getMvp()->find(r.id, &x, &y))
            r.x = x, r.y = y;
        if (r.x != -1 && r.y != -1 && people[size_t(count)].setup(&r, data.getPeople()))
            ++count;
    }
    ASSERT_GT(count, 10);
    GRole party[3];
    for (int i = 0; i < 3; ++i) {
        ROLE_RECORD r = roleRecord(64, 78 - i, 1 + i, 1 + i, 1);
        party[i].setup(&r, data.getPeople());
    }
    std::vector<char> buffers[2][2];
    MarkedMap* maps[2];
    for (int k = 0; k < 2; ++k) {
        buffers[k][0].assign(4 + 640 * 480, 0);
        buffers[k][1].assign(4 + 640 * 480, 0);
        MarkedMap* m = maps[k] = new MarkedMap(0, 0, 640, 480);
        short w, h;
        data.getCellSize(&w, &h);
        m->setBuffer(buffers[k][0].data(), buffers[k][1].data());
        m->setCellSize(w, h);
        m->setLayers(data.getLayers());
        m->setLayerCount(data.getLayerCount());
        m->setMskBits(reinterpret_cast<char*>(data.getMskBits()), data.getMsk().width,
                      data.getMsk().height);
        m->setSeqBits(reinterpret_cast<char*>(data.getSeqBits()), data.getSeq().width,
                      data.getSeq().height);
        m->setSseBits(reinterpret_cast<char*>(data.getSseBits()), data.getSse().width,
                      data.getSse().height);
        m->setMvp(data.getMvp());
        for (short i = 0; i < 3; ++i)
            m->setPartyRole(&party[i], i);
        for (short i = 0; i < count; ++i)
            m->setNpcRole(&people[size_t(i)], i);
        m->centerOn(64, 78);
        m->setMode(GMapWin::kWalkWander);
    }
    MarkedMap& walking = *maps[0];
    MarkedMap& whole = *maps[1];
    auto screen = [] {
        const auto& v = pc::card().vram;
        return std::vector<uint8_t>(v.begin(), v.begin() + 640 * 480);
    };
    int frames = 0, inPart = 0;
    // The window that composes as a whole draws the same screen area, so the one under test is
    // given its screen back as it left it, and the view port's count of drawings too.
    auto check = [&](const std::string& what) {
        const std::vector<uint8_t> shown = screen();
        const uint32_t drawings = GViewPort::drawCount;
        short sx, sy;
        walking.getStartPoint(&sx, &sy);
        whole.setScroll(sx, sy);
        whole.recompose();
        whole.update();
        ++frames;
        inPart += walking.composedInPart();
        EXPECT_TRUE(screen() == shown) << what;
        EXPECT_TRUE(std::equal(buffers[0][0].begin(), buffers[0][0].begin() + 4 + 640 * 480,
                               buffers[1][0].begin()))
            << what;
        std::copy(shown.begin(), shown.end(), pc::card().vram.begin());
        GViewPort::drawCount = drawings;
    };
    walking.update();
    check("first");
    pc::srand(7);
    const uint8_t keys[] = {81, 81, 81, 81, 79, 79, 79, 71, 71, 73, 73, 73, 81, 79, 79, 71, 71, 71};
    for (size_t i = 0; i < std::size(keys); ++i) {
        walking.key(keys[i], 0);
        check("key " + std::to_string(i));
        for (int tick = 0; tick < 3; ++tick) {
            walking.wanderTimer();
            check("wander after key " + std::to_string(i));
        }
        if (i == 8) {
            // Something else draws over the map; the next redraw shows the whole map again.
            GViewPort::bar(100, 100, 300, 200, 7);
            walking.wanderTimer();
            walking.update();
            check("after a bar");
        }
        if (i == 12) {
            // A person turns on the spot and another changes clothes.
            people[0].setFacing(short((people[0].getFacing() + 1) % 4));
            people[1].setPerson(short(people[1].getPerson() + 1));
            walking.update();
            check("turned");
        }
    }
    EXPECT_GT(inPart, frames * 3 / 4);
    for (MarkedMap* m : maps)
        m->destroy();
}
