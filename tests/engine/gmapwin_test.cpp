// The isometric map window: cell geometry, bit maps, composition of layers and roles into the
// buffer, what the layer hooks may rely on, walking, scrolling, centring, wandering, mouse
// picks, inspection modes and the grid, a sample scene, and the headless walk program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine_files.h"
#include "engine/gamedata.h"
#include "engine/gmapwin.h"
#include "engine/grole.h"
#include "role_record.h"
#include "lib/file.h"
#include "lib/gscrllbr.h"
#include "lib/gtimer.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/run.h"

namespace {

// Layer 0 of the test maps: never 0, never a mark colour.
uint8_t ground(int x, int y) { return uint8_t(1 + (x * 3 + y * 7) % 97); }

// People pictures: 12 x 70, 2 frames; picture (person p, facing f, frame k) is colour
// 100 + 10p + 2f + k with its last column transparent.
constexpr int kPicW = 12, kPicH = 70;
uint8_t personColour(int p, int f, int k) { return uint8_t(100 + 10 * p + 2 * f + k); }

std::string mapPeopleFile(int count)
{
    Bytes b;
    b.raw("peo2").i16(kPicW).i16(kPicH).i16(2).i16(count);
    for (int p = 0; p < count; ++p)
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < 2; ++k) {
                b.i16(kPicW).i16(kPicH);
                for (int y = 0; y < kPicH; ++y)
                    for (int x = 0; x < kPicW; ++x)
                        b.u8(x == kPicW - 1 ? 0 : personColour(p, f, k));
            }
    return b.s;
}

std::string layerBytes(int w, int h, const std::function<uint8_t(int, int)>& f)
{
    Bytes b;
    b.i16(w).i16(h);
    b.s.reserve(4 + size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.s += char(f(x, y));
    return b.s;
}

// A window whose hooks can be watched and whose blocked cells are chosen by the test.
class TestMap : public GMapWin {
public:
    using GMapWin::GMapWin;
    std::function<bool(short, short)> blocked;
    int after0 = 0, after1 = 0, draws = 0;
    short isBlocked(short x, short y) override { return blocked && blocked(x, y) ? 1 : 0; }
    short sysDraw() override { return ++draws, GMapWin::sysDraw(); }
    short afterLayer0() override { return ++after0, 1; }
    short afterLayer1() override { return ++after1, 1; }
    void setScroll(short x, short y) { scrollX = x, scrollY = y; }
    short sx() const { return scrollX; }
    short sy() const { return scrollY; }
};

class Counter : public TheObj {
public:
    int steps = 0, clicks = 0, releases = 0, scrolls = 0;
    short step() { return ++steps, 1; }
    short click() { return ++clicks, 1; }
    short release() { return ++releases, 1; }
    short scrolled() { return ++scrolls, 1; }
};

// A window that runs a function on every key it gets.
class KeyHook : public GWindow {
public:
    KeyHook() : GWindow(600, 0, 10, 10, nullptr) {}
    std::function<void()> onKey;
    short key(uint8_t, uint8_t) override
    {
        if (onKey)
            onKey();
        return 1;
    }
};

class MapWinTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        notifier().useMouse(0);
        pc::srand(1);
        dir_ = std::make_unique<TempDir>("gmapwin_test");
        pc::settings().dataDir = dir_->path().string();
        dir_->write("p.peo", mapPeopleFile(4));
        ASSERT_EQ(people_.load("p.peo"), 1);
        buf_.assign(4 + 640 * 480 + kGuard, char(0xAB));
        buf2_.assign(4 + 640 * 480, 0);
        std::fill(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480, uint8_t(254));
    }
    void TearDown() override
    {
        if (map_)
            map_->destroy();
        people_.unload();
        dir_.reset();
        pc::settings() = pc::Settings{};
        EventTest::TearDown();
    }

    // A map window at (x, y) of w x h over a mapW x mapH map with 20 x 20 cells; layer 1 is
    // `top` (0 transparent).
    TestMap& makeMap(short x, short y, short w, short h, int mapW = 400, int mapH = 300,
                     std::function<uint8_t(int, int)> top = {})
    {
        top1_ = top ? top : [](int, int) -> uint8_t { return 0; };
        streams_[0] = std::make_unique<MemStream>(layerBytes(mapW, mapH, ground));
        streams_[1] = std::make_unique<MemStream>(layerBytes(mapW, mapH, top1_));
        for (int i = 0; i < 2; ++i)
            arrays_[i] =
                std::make_unique<GDiskArray>(streams_[i].get(), 4 + mapW * mapH, 4 + mapW * mapH);
        map_ = new TestMap(x, y, w, h, nullptr);
        map_->setBuffer(buf_.data(), buf2_.data());
        GDiskArray* layers[2] = {arrays_[0].get(), arrays_[1].get()};
        map_->setLayers(layers);
        map_->setLayerCount(2);
        n_ = map_->cellsAcross();
        msk_.assign(size_t(n_ * n_ + 7) / 8, 0);
        seq_.assign(size_t(n_ * n_ + 7) / 8, 0);
        sse_.assign(size_t(n_ * n_ + 3) / 4, 0);
        return *map_;
    }
    // `m` in wander mode with move points of id 7 on cells 0 to 34 of row y.
    static void wanderOnRow(TestMap& m, GCoordArray& points, short y)
    {
        m.setMode(GMapWin::kWalkWander);
        ASSERT_EQ(points.alloc(64), 1);
        for (int x = 0; x < 35; ++x)
            points.set(short(x), y, 7);
        m.setMvp(&points);
    }
    // What the map shows at map pixel (x, y) without roles.
    uint8_t mapPixel(int x, int y) const
    {
        const uint8_t t = top1_(x, y);
        return t ? t : ground(x, y);
    }
    void setBit(std::vector<char>& bits, int x, int y, int v = 1)
    {
        const int i = y * n_ + x;
        bits[size_t(i / 8)] = char((bits[size_t(i / 8)] & ~(1 << (i % 8))) | (v << (i % 8)));
    }
    void setSse(int x, int y, int v)
    {
        const int i = y * n_ + x;
        char& b = sse_[size_t(i / 4)];
        b = char((b & ~(3 << (2 * (i % 4)))) | (v << (2 * (i % 4))));
    }
    void useBits()
    {
        map_->setMskBits(msk_.data());
        map_->setSeqBits(seq_.data());
        map_->setSseBits(sse_.data());
    }
    GRole* role(int x, int y, int person, int facing, int id = 0, int kind = 0)
    {
        ROLE_RECORD r = roleRecord(x, y, id, person, facing, kind);
        roles_.push_back(std::make_unique<GRole>());
        roles_.back()->setup(&r, &people_);
        return roles_.back().get();
    }
    // Screen point of a role's picture pixel (px, py) in a window at (wx, wy).
    void picturePoint(const GRole* r, int px, int py, int wx, int wy, int* x, int* y) const
    {
        *x = wx + map_->pixelX(r->getX(), r->getY()) - map_->sx() + px;
        *y = wy + map_->pixelY(r->getX(), r->getY()) - map_->sy() - 66 + py;
    }

    static std::vector<uint8_t> screenShot()
    {
        const auto& v = pc::card().vram;
        return std::vector<uint8_t>(v.begin(), v.begin() + 640 * 480);
    }
    static void setScreen(const std::vector<uint8_t>& s)
    {
        std::copy(s.begin(), s.end(), pc::card().vram.begin());
    }
    // Pixels that differ between two screens.
    static int differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    }

    static constexpr size_t kGuard = 64;
    std::unique_ptr<TempDir> dir_;
    GPeopleArray people_;
    std::vector<char> buf_, buf2_;
    std::unique_ptr<MemStream> streams_[2];
    std::unique_ptr<GDiskArray> arrays_[2];
    std::function<uint8_t(int, int)> top1_;
    TestMap* map_ = nullptr;
    int n_ = 0;
    std::vector<char> msk_, seq_, sse_;
    std::vector<std::unique_ptr<GRole>> roles_;
};

}  // namespace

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
    // Each hook acts on its first key alone: a key handed on after a loop ends is not counted.
    bool otherDone = false, outerDone = false;
    const std::function<void()> walkThenEnd = [&] {
        if (otherDone)
            return;
        otherDone = true;
        m.walk(81, 0);  // PgDn, facing 3
        other->endModal();
    };
    const struct {
        const char* name;
        GWindow* inner;
        std::function<void()> otherKey;
        const char* keys;  // the outer window's key, then the inner loop's
        short x;
    } cases[] = {{"another window", other, walkThenEnd, "key a; key b", 10},
                 {"the map", &m, nullptr, "key a; key PgDn; key Esc", 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lead->setPos(10, 10);
        other->onKey = c.otherKey;
        otherDone = outerDone = false;
        outer->onKey = [&] {
            if (outerDone)
                return;
            outerDone = true;
            c.inner->modal();
            outer->endModal();
        };
        slowScript(c.keys);
        outer->modal();
        EXPECT_TRUE(hl().scriptSpent());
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
        {0, 60, 0, 160, 40},  // twice is 160, still below 400 - 200; three times is not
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
        bool done = false;
        outer->onKey = [&] {
            if (done)
                return;
            done = true;
            m.setMode(GMapWin::kWalkWander);
            c.inner->modal(1000);
            m.setMode(GMapWin::kWalk);
            outer->endModal();
        };
        script("key a");
        outer->modal();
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
        short cx, cy;  // the cell: floor((px + py) / 20), floor((410 - px + py) / 20)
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
