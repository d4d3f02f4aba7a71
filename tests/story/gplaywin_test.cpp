// The tile-map play window: layers with drawn-on and erased cells, a map smaller than the window,
// roles in depth order between the layers, the leader turning and walking with the scroll that
// follows him, what blocks a step, wanderers with a fixed seed, the free-cell test, the cell
// cursor, and the start scene of the sample set with its movies (HAL_UI_PREVIEW=f.png writes it for
// the eye).
#include "story/gplaywin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gscene.h"
#include "lib/file.h"
#include "lib/gtimer.h"
#include "story/gamedata.h"
#include "story/gmovie.h"
#include "tests/engine/engine_files.h"
#include "tests/engine/role_record.h"
#include "tests/lib/event_fixture.h"
#include "tests/story/playfiles.h"
#include "tests/support/tempdir.h"

namespace {

using story::CELL_CHANGE;
using story::GCellArray;
using story::GPlayWin;

constexpr int kCell = 10;
// Tile i is colour 10 (i + 1) all over, except tile 5, which is colour 60 in its top-left
// quarter and transparent elsewhere. Tiles 0..3 may be walked on, 4 and up may not.
constexpr int kTiles = 8;
uint8_t tileColour(int i) { return uint8_t(10 * (i + 1)); }

std::string cellFile()
{
    return tileFile(
        kCell, kTiles,
        [](int i, int x, int y) { return i != 5 || (x < 5 && y < 5) ? tileColour(i) : 0; },
        [](int i) { return i < 4 ? 1 : 0; });
}

// People pictures 15 x 20 (two cells high, a cell and a half wide), one frame per facing;
// person p is colour 200 + p with its last row transparent.
constexpr int kPicW = 15, kPicH = 20;
std::string peopleFile(int persons)
{
    return personFile(kPicW, kPicH, persons,
                      [](int p, int, int y) { return y == kPicH - 1 ? 0 : 200 + p; });
}

class Hooks : public TheObj {
public:
    int steps = 0, scrolls = 0, asked = 0;
    short passAnswer = 0;
    short step() { return ++steps, 1; }
    short scrolled() { return ++scrolls, 1; }
    short pass() { return ++asked, passAnswer; }
};

// A window at (100, 50) of 80 x 60 (8 x 6 cells) over a map of 20 x 15 in two memory layers:
// layer 0 all tile 0, layer 1 empty (-1).
class PlayWinTest : public EventTest {
public:
    static constexpr int kX = 100, kY = 50, kMapW = 20, kMapH = 15;

    void SetUp() override
    {
        EventTest::SetUp();
        notifier().useMouse(0);
        pc::srand(1);
        dir_ = std::make_unique<TempDir>("gplaywin_test");
        pc::settings().dataDir = dir_->path().string();
        MemStream s(cellFile());
        ASSERT_EQ(cells_.read(&s), 1);
        dir_->write("p.peo", peopleFile(3));
        ASSERT_EQ(people_.load("p.peo"), 1);
        layers_[0].assign(kMapW * kMapH, 0);
        layers_[1].assign(kMapW * kMapH, -1);
        seq_.assign((kMapW * kMapH + 3) / 4, 0);
        mask_.assign((kMapW * kMapH + 7) / 8, 0);
        std::fill(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480, uint8_t(254));
        win_ = new GPlayWin(kX, kY, 80, 60, nullptr);
        setUpWindow(kMapW, kMapH);
    }
    void TearDown() override
    {
        win_->destroy();
        people_.unload();
        dir_.reset();
        pc::settings() = pc::Settings{};
        EventTest::TearDown();
    }
    void setUpWindow(short w, short h)
    {
        win_->reset();
        ASSERT_EQ(win_->setCellArray(&cells_), 1);
        win_->setLayerCount(2);
        win_->setMapSize(w, h);
        win_->setMemLayer(layers_[0].data(), 0, 7, 3);
        win_->setMemLayer(layers_[1].data(), 1, 7, 3);
        win_->setSeqLayer(seq_.data(), 1);
        win_->setMask(mask_.data());
        win_->setPlacedCells(placed_, 0);
        win_->setErasedCells(erased_, 0);
        win_->setOnStep(objMethod(&Hooks::step), &hooks_);
        win_->setPassCallback(objMethod(&Hooks::pass), &hooks_);
        win_->setOnScroll(objMethod(&Hooks::scrolled), &hooks_);
    }
    int16_t& cell(int layer, int x, int y) { return layers_[layer][size_t(y * kMapW + x)]; }
    void setSeq(int x, int y, int v)
    {
        const int i = y * kMapW + x;
        seq_[size_t(i / 4)] =
            uint8_t((seq_[size_t(i / 4)] & ~(3 << (2 * (i % 4)))) | (v << (2 * (i % 4))));
    }
    void block(int x, int y)
    {
        const int i = y * kMapW + x;
        mask_[size_t(i / 8)] = uint8_t(mask_[size_t(i / 8)] | (1 << (i % 8)));
    }
    GRole* role(int x, int y, int person, int facing, int id, int kind = 0)
    {
        ROLE_RECORD r = roleRecord(x, y, id, person, facing, kind);
        roles_.push_back(std::make_unique<GRole>());
        roles_.back()->setup(&r, &people_);
        roles_.back()->setState(1);
        return roles_.back().get();
    }
    // The screen pixel at pixel (px, py) of map cell (x, y), with the window's scroll.
    uint8_t at(int x, int y, int px = 5, int py = 5) const
    {
        short sx, sy;
        win_->getStartPoint(&sx, &sy);
        return pixel(kX + (x - sx) * kCell + px, kY + (y - sy) * kCell + py);
    }
    void press(uint8_t scan) { win_->key(scan, 0); }

    std::unique_ptr<TempDir> dir_;
    GCellArray cells_;
    story::StoryPeopleArray people_;
    std::vector<int16_t> layers_[2];
    std::vector<uint8_t> seq_, mask_;
    CELL_CHANGE placed_[8] = {}, erased_[8] = {};
    std::vector<std::unique_ptr<GRole>> roles_;
    Hooks hooks_;
    GPlayWin* win_ = nullptr;
};

constexpr uint8_t kUp = 72, kLeft = 75, kRight = 77;

// ---------------------------------------------------------------------------------------------
// Drawing.

TEST_F(PlayWinTest, LayersDrawWithTheGamesCellChangesOnEachLayer)
{
    cell(0, 1, 1) = -1;  // no cell: colour 0
    cell(0, 6, 1) = 99;  // no such tile: colour 0 too
    cell(1, 2, 2) = 5;   // a transparent tile over layer 0
    // Drawn-on cells of this scene, on both layers of one cell too; another scene's entry and
    // what follows the first entry without an image count for nothing.
    placed_[0] = {7, 3, 3, 3, 2, 1, 0};
    placed_[1] = {7, 3, 5, 1, 1, 0, 0};
    placed_[2] = {7, 3, 5, 1, 5, 1, 0};
    placed_[3] = {7, 4, 6, 2, 3, 0, 0};
    placed_[4] = {7, 3, 7, 2, -1, 0, 0};
    placed_[5] = {7, 3, 7, 3, 3, 0, 0};
    win_->setPlacedCells(placed_, 6);
    erased_[0] = {7, 3, 4, 4, 0, 0, 0};  // layer 0 erased: colour 0
    erased_[1] = {7, 3, 2, 2, 0, 1, 0};  // layer 1 erased: layer 0 shows
    win_->setErasedCells(erased_, 2);
    ASSERT_EQ(win_->update(), 1);

    const struct {
        int x, y, px, py;
        uint8_t colour;
    } cases[] = {
        {0, 0, 5, 5, tileColour(0)},
        {1, 1, 5, 5, 0},
        {6, 1, 0, 0, 0},
        {2, 2, 1, 1, tileColour(0)},
        {3, 3, 9, 9, tileColour(2)},
        {5, 1, 1, 1, tileColour(5)},
        {5, 1, 8, 8, tileColour(1)},  // both layers' changes
        {6, 2, 5, 5, tileColour(0)},
        {7, 3, 5, 5, tileColour(0)},
        {4, 4, 5, 5, 0},
        {7, 5, 9, 9, tileColour(0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(c.x, c.y, c.px, c.py), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(pixel(kX + 80, kY), 254);  // nothing right of or below the window
    EXPECT_EQ(pixel(kX, kY + 60), 254);

    // Without the erased entry the transparent tile shows over layer 0.
    win_->setErasedCells(erased_, 1);
    win_->update();
    EXPECT_EQ(at(2, 2, 1, 1), tileColour(5));
    EXPECT_EQ(at(2, 2, 8, 8), tileColour(0));
    EXPECT_EQ(win_->layerBits(2, 2), 0b11);
    EXPECT_EQ(win_->layerBits(0, 0), 0b10);
    EXPECT_EQ(win_->layerBits(1, 1), 0b00);
    EXPECT_EQ(win_->layerBits(4, 4), 0b00);
}

// The erased list counts only its first `count` entries: none for a count of 0 or below, none
// without a list.
TEST_F(PlayWinTest, AnErasedListOfNoEntriesErasesNothing)
{
    erased_[0] = {7, 3, 4, 4, 0, 0, 0};  // layer 0 of (4, 4) erased: colour 0
    const struct {
        CELL_CHANGE* list;
        short count;
        short image;
        uint8_t colour;
    } cases[] = {
        {erased_, 1, -1, 0},
        {erased_, 0, 0, tileColour(0)},
        {erased_, -2, 0, tileColour(0)},
        {nullptr, 1, 0, tileColour(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        win_->setErasedCells(c.list, c.count);
        ASSERT_EQ(win_->update(), 1);
        EXPECT_EQ(win_->cellImage(0, 4, 4), c.image);
        EXPECT_EQ(at(4, 4), c.colour);
    }
}

// A cell array without tiles (never read, or none at all) has no cell size: the window takes
// no cells, counts no visible cells and draws nothing, until a real cell array comes.
TEST_F(PlayWinTest, ACellArrayWithoutTilesIsRefused)
{
    GCellArray unread;
    for (GCellArray* cells : {&unread, static_cast<GCellArray*>(nullptr)}) {
        SCOPED_TRACE(cells ? "unread" : "none");
        win_->reset();
        EXPECT_EQ(win_->setCellArray(cells), 0);
        short w = -1, h = -1;
        win_->getCellSize(&w, &h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(win_->visibleCols(), 0);
        EXPECT_EQ(win_->visibleRows(), 0);
        win_->setMapSize(kMapW, kMapH);
        win_->setMemLayer(layers_[0].data(), 0, 7, 3);
        EXPECT_EQ(win_->draw(), 0);
        EXPECT_EQ(pixel(kX + 5, kY + 5), 254);  // the screen as it was
    }
    setUpWindow(kMapW, kMapH);
    EXPECT_EQ(win_->visibleCols(), 8);
    EXPECT_EQ(win_->visibleRows(), 6);
    ASSERT_EQ(win_->update(), 1);
    EXPECT_EQ(at(0, 0), tileColour(0));
}

// A seq layer belongs to a layer above the ground, 1 to the layer count less one: layer 0 and
// the layers past the count take none.
TEST_F(PlayWinTest, SeqLayersGoOnlyToTheLayersAboveTheGround)
{
    std::vector<uint8_t> bits(seq_.size(), 0);
    const struct {
        short count, layer, taken;
    } cases[] = {{2, 0, 0}, {2, 1, 1}, {2, 2, 0}, {3, 2, 1}, {3, 3, 0}, {8, 7, 1}, {2, -1, 0}};
    for (const auto& c : cases) {
        win_->setLayerCount(c.count);
        EXPECT_EQ(win_->setSeqLayer(bits.data(), c.layer), c.taken)
            << c.count << " layers, layer " << c.layer;
    }
}

TEST_F(PlayWinTest, TheKeptPictureOfTheLayersFollowsChangesAndScrolls)
{
    std::vector<char> buffer(size_t(640) * 480);
    GViewPort::setBufferAddress(buffer.data(), 640, 480);
    win_->setBuffered(1);
    for (int i = 0; i < kMapW * kMapH; ++i)
        layers_[0][size_t(i)] = int16_t(i % 4);
    cell(1, 4, 3) = 5;  // a transparent tile over the ground
    win_->recompose();
    ASSERT_EQ(win_->update(), 1);
    EXPECT_EQ(win_->keepsLayers(), 1);
    // A drawn-on cell shows, also when the game changes the entry in place.
    placed_[0] = {7, 3, 1, 1, 2, 0, 0};
    win_->setPlacedCells(placed_, 1);
    win_->update();
    EXPECT_EQ(at(1, 1), tileColour(2));
    placed_[0].image = 3;
    win_->update();
    EXPECT_EQ(at(1, 1), tileColour(3));
    // Scrolled by a cell each way, the window shows what a picture painted afresh shows.
    auto screen = [] {
        std::vector<uint8_t> s;
        for (int y = kY; y < kY + 60; ++y)
            for (int x = kX; x < kX + 80; ++x)
                s.push_back(pixel(x, y));
        return s;
    };
    for (const auto& d : {std::pair{1, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
        win_->scroll(short(d.first), short(d.second));
        win_->update();
        const std::vector<uint8_t> moved = screen();
        win_->recompose();
        win_->update();
        EXPECT_EQ(moved, screen()) << d.first << "," << d.second;
    }
    GViewPort::setBufferAddress(nullptr, 0, 0);
}

// Draws over the window's picture after the layers, as the movies do: a bar, named to the
// window or not.
class Overlay : public TheObj {
public:
    GPlayWin* win = nullptr;
    short x = -1, y = 0;  // the bar's top-left on the screen; -1 none
    bool named = true;
    short draw()
    {
        if (x < 0)
            return 1;
        GViewPort::bar(x, y, short(x + 6), short(y + 4), char(77));
        if (named)
            win->drewOver(x, y, short(x + 6), short(y + 4));
        return 1;
    }
};

TEST_F(PlayWinTest, DrawingOnlyWhatChangedShowsWhatAWholeDrawShows)
{
    std::vector<char> buffer(size_t(640) * 480);
    GViewPort::setBufferAddress(buffer.data(), 640, 480);
    // Three layers: the ground, layer 1 in front of roles or behind them, and layer 2 behind
    // roles over a front cell (whose front then hides more than the ground shows).
    std::vector<int16_t> top(size_t(kMapW) * kMapH, -1);
    std::vector<uint8_t> topSeq(seq_.size(), 0xAA);  // 2 everywhere
    for (int i = 0; i < kMapW * kMapH; ++i)
        layers_[0][size_t(i)] = int16_t(i % 4);
    for (int x = 0; x < kMapW; x += 2)
        for (int y = 0; y < kMapH; ++y) {
            cell(1, x, y) = 5;
            setSeq(x, y, (x + y) % 4 == 0 ? 2 : 0);
        }
    for (int y = 0; y < kMapH; ++y)
        top[size_t(y * kMapW + 4)] = 4;
    // A cell whose front (layer 1) is hidden in the ground by a cell behind roles (layer 2):
    // a role standing over it shows the front over the whole cell.
    cell(1, 6, 2) = 6;
    setSeq(6, 2, 0);
    top[size_t(2 * kMapW + 6)] = 7;
    win_->setLayerCount(3);
    win_->setMemLayer(top.data(), 2, 7, 3);
    win_->setSeqLayer(topSeq.data(), 2);
    Overlay overlay;
    overlay.win = win_;
    win_->setAfterLayers(objMethod(&Overlay::draw), &overlay);
    GRole* a = role(1, 3, 0, 1, 10);
    GRole* b = role(3, 3, 1, 1, 20);
    GRole* c = role(4, 5, 2, 2, 30);
    win_->setSceneRole(a, 0);
    win_->setSceneRole(b, 1);
    win_->setSceneRole(c, 2);
    win_->setPlacedCells(placed_, 1);
    win_->setBuffered(1);
    ASSERT_EQ(win_->update(), 1);
    auto screen = [] {
        std::vector<uint8_t> s;
        for (int y = kY; y < kY + 60; ++y)
            for (int x = kX; x < kX + 80; ++x)
                s.push_back(pixel(x, y));
        return s;
    };
    // The same picture painted afresh, and painted through the view port straight on the
    // screen, cell by cell, as a draw without the kept pictures does.
    auto whole = [&] {
        win_->setBuffered(0);
        win_->update();
        const std::vector<uint8_t> direct = screen();
        win_->setBuffered(1);
        win_->recompose();
        win_->update();
        EXPECT_EQ(direct, screen());
        return direct;
    };

    GRole* twin = role(2, 3, 2, 1, 20);  // b's id: only the slots order the two
    struct Step {
        const char* what;
        std::function<void()> change;
        bool inPart;
    };
    const std::vector<std::vector<Step>> runs = {
        {{"a steps right", [&] { a->setPos(2, 3); }, true},
         {"b turns", [&] { b->setFacing(0); }, true},
         {"c steps up, behind a and b", [&] { c->setPos(2, 2); }, true},
         {"nothing", [] {}, true}},
        {{"a and b on one cell: the lower id over", [&] { b->setPos(2, 3); }, true},
         {"a leaves", [&] { a->setState(0); }, true},
         {"b's twin on b's cell", [&] { win_->setSceneRole(twin, 3); }, true},
         {"the twins trade slots", [&] { win_->setSceneRole(twin, 1), win_->setSceneRole(b, 3); },
          true}},
        {{"a named bar", [&] { overlay.x = kX + 31, overlay.y = kY + 12; }, true},
         {"the bar is seen", [&] { EXPECT_EQ(pixel(kX + 33, kY + 14), 77); }, true},
         {"the bar goes", [&] { overlay.x = -1; }, true}},
        {{"a bar drawn unnamed", [&] { overlay.named = false, overlay.x = kX + 3; }, true},
         {"the bar goes", [&] { overlay.x = -1, overlay.named = true; }, false},
         {"the view scrolls", [&] { win_->scroll(1, 1); }, false},
         {"b steps out of view", [&] { b->setPos(0, 3); }, true}},
        {{"a drawn-on cell", [&] { placed_[0] = {7, 3, 3, 4, 2, 0, 0}; }, false},
         {"the view scrolls back", [&] { win_->scroll(-1, -1); }, false},
         {"c steps down the map", [&] { c->setPos(2, 6); }, true},
         {"every role moves", [&] { a->setState(1), b->setPos(5, 2), c->setPos(6, 4); }, true}},
    };
    for (const auto& run : runs) {
        for (const Step& step : run) {
            step.change();
            win_->update();
            EXPECT_EQ(win_->drewInPart(), step.inPart ? 1 : 0) << step.what;
        }
        const std::vector<uint8_t> drawn = screen();
        EXPECT_EQ(drawn, whole()) << run.back().what;
    }
    EXPECT_EQ(at(6, 2, 7, 7), tileColour(6));  // the front over b's cell beside his picture
    // b steps away to the left: all of that cell shows the ground again, not only where his
    // picture was.
    b->setPos(3, 2);
    win_->update();
    EXPECT_EQ(win_->drewInPart(), 1);
    EXPECT_EQ(at(6, 2, 7, 7), tileColour(7));
    EXPECT_EQ(screen(), whole());

    // Only the cells that changed go to the screen: a pixel put on the screen behind the view
    // port's back stays where nothing changed.
    win_->update();
    pc::card().vram[size_t(kY + 55) * 640 + kX + 75] = 3;
    pc::card().vram[size_t(kY + 21) * 640 + kX + 21] = 3;
    a->setPos(1, 3);
    win_->update();
    EXPECT_EQ(win_->drewInPart(), 1);
    EXPECT_EQ(pixel(kX + 75, kY + 55), 3);
    EXPECT_NE(pixel(kX + 21, kY + 21), 3);
    GViewPort::setBufferAddress(nullptr, 0, 0);
}

TEST_F(PlayWinTest, AMapSmallerThanTheWindowIsDrawnFromItsTopLeftBufferedOrNot)
{
    // Unbuffered, buffered, and buffered into an off-screen buffer of the whole screen, as the
    // main view draws.
    std::vector<char> offScreen(size_t(640) * 480, 0);
    const struct {
        short buffered;
        bool offScreen;
    } cases[] = {{0, false}, {1, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.buffered) + (c.offScreen ? " with a buffer" : ""));
        std::fill(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480, uint8_t(254));
        if (c.offScreen)
            GViewPort::setBufferAddress(offScreen.data(), 640, 480);
        setUpWindow(3, 2);
        win_->setBuffered(c.buffered);
        ASSERT_EQ(win_->update(), 1);
        // The 3 x 2 cells of 10 pixels from the window's corner, nothing beyond them.
        EXPECT_EQ(pixel(kX, kY), tileColour(0));
        EXPECT_EQ(pixel(kX + 29, kY + 19), tileColour(0));
        EXPECT_EQ(pixel(kX + 30, kY), 254);
        EXPECT_EQ(pixel(kX, kY + 20), 254);
        EXPECT_EQ(pixel(kX + 25 + 29, kY + 20 + 19), 254);  // where the centred map would end
        // The centring offsets: half of the 5 columns and 4 rows the map leaves free.
        EXPECT_EQ(win_->getOffsetX(), c.buffered ? 25 : 0);
        EXPECT_EQ(win_->getOffsetY(), c.buffered ? 20 : 0);
        EXPECT_EQ(GViewPort::isInBufferMode(), 0);
        GViewPort::setBufferAddress(nullptr, 0, 0);
    }
}

// The centring offsets are half the pixels of the columns and the rows the map leaves free in
// the window, each way on its own, and 0 where the map fills the window that way.
TEST_F(PlayWinTest, TheCentringOffsetsHalveWhatTheMapLeavesFreeEachWay)
{
    const struct {
        short w, h;
        short offsetX, offsetY;
    } cases[] = {
        {20, 15, 0, 0},  // larger than the window both ways
        {8, 3, 0, 15},   // as wide as the window: 3 rows free
        {5, 6, 15, 0},   // as high as the window: 3 columns free
    };
    for (const auto& c : cases) {
        setUpWindow(c.w, c.h);
        win_->setBuffered(1);
        ASSERT_EQ(win_->update(), 1);
        EXPECT_EQ(win_->getOffsetX(), c.offsetX) << c.w << " x " << c.h;
        EXPECT_EQ(win_->getOffsetY(), c.offsetY) << c.w << " x " << c.h;
    }
}

// With a disk layer 0 the layers come from disk, memory layers set beside it count for nothing:
// layer 1, without a disk array, draws nothing.
TEST_F(PlayWinTest, ADiskLayerZeroTakesTheLayersFromDisk)
{
    Bytes b;
    for (int i = 0; i < kMapW * kMapH; ++i)
        b.i16(1);
    MemStream s(b.s);
    story::StoryDiskArray disk(&s, 2 * kMapW * kMapH, 2 * kMapW * kMapH);
    cell(1, 3, 2) = 2;
    win_->setDiskLayer(&disk, 0, 7, 3);
    ASSERT_EQ(win_->update(), 1);
    EXPECT_EQ(at(1, 1), tileColour(1));
    EXPECT_EQ(at(3, 2), tileColour(1));
}

// A role's picture shows where it hangs past a map narrower than the window, buffered or not:
// one on the last of 3 columns shows its right third past the map (colour 200). One on the top
// row (colour 201) is cut at the window's edge either way.
TEST_F(PlayWinTest, ARolesPictureHangsPastASmallMapBufferedOrNot)
{
    std::vector<char> offScreen(size_t(640) * 480, 0);
    const struct {
        short buffered;
        bool offScreen;
    } cases[] = {{0, false}, {1, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.buffered) + (c.offScreen ? " with a buffer" : ""));
        std::fill(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480, uint8_t(254));
        if (c.offScreen)
            GViewPort::setBufferAddress(offScreen.data(), 640, 480);
        setUpWindow(3, 2);
        win_->setBuffered(c.buffered);
        win_->setSceneRole(role(2, 1, 0, 0, 40), 0);
        win_->setSceneRole(role(0, 0, 1, 0, 41), 1);
        ASSERT_EQ(win_->update(), 1);
        EXPECT_EQ(pixel(kX + 25, kY + 10), 200);  // on the map
        EXPECT_EQ(pixel(kX + 32, kY + 10), 200);  // past its right edge
        EXPECT_EQ(pixel(kX + 35, kY + 10), 254);  // past the picture
        EXPECT_EQ(pixel(kX + 5, kY + 5), 201);
        EXPECT_EQ(pixel(kX + 5, kY - 5), 254);  // above the window
        GViewPort::setBufferAddress(nullptr, 0, 0);
    }
}

TEST_F(PlayWinTest, RolesStandInDepthOrderBetweenTheLayers)
{
    // Two roles on one row: the higher id is drawn first, the lower one over it where they
    // overlap (the left half of cell 3).
    GRole* low = role(2, 4, 0, 1, 10);
    GRole* high = role(3, 4, 1, 1, 20);
    win_->setSceneRole(high, 0);
    win_->setSceneRole(low, 1);
    // A role further down stands over both; cells of layer 1 in front (seq 0) cover a role,
    // cells behind (seq 2) do not.
    GRole* front = role(2, 5, 2, 1, 5);
    win_->setSceneRole(front, 2);
    cell(1, 2, 3) = 1;
    setSeq(2, 3, 2);
    cell(1, 4, 3) = 1;
    setSeq(4, 3, 0);
    ASSERT_EQ(win_->update(), 1);

    // Row 3 holds the upper halves of low and high; row 4 their lower halves, with front's
    // upper half over them.
    EXPECT_EQ(at(2, 3, 2, 2), 200);            // low, in front of layer 1's cell behind roles
    EXPECT_EQ(at(3, 3, 2, 2), 200);            // the overlap: low over high
    EXPECT_EQ(at(3, 3, 7, 2), 201);            // high alone
    EXPECT_EQ(at(4, 3, 2, 2), tileColour(1));  // layer 1's cell in front of high
    EXPECT_EQ(at(4, 4, 2, 2), 201);
    EXPECT_EQ(at(4, 4, 7, 2), tileColour(0));  // past high's picture
    EXPECT_EQ(at(2, 4, 2, 2), 202);            // front over low
    EXPECT_EQ(at(3, 4, 2, 2), 202);
    EXPECT_EQ(at(3, 4, 7, 2), 201);
    EXPECT_EQ(at(2, 5, 2, 2), 202);
    EXPECT_EQ(at(2, 5, 2, 9), tileColour(0));  // the transparent last row
    EXPECT_EQ(at(2, 4, 2, 9), 202);

    // A role without a state, on no visible cell, or whose person the file lacks is not drawn.
    front->setState(0);
    low->setState(0);
    GRole* away = role(15, 12, 0, 1, 30);
    GRole* nobody = role(6, 1, 7, 1, 31);
    win_->setSceneRole(away, 3);
    win_->setSceneRole(nobody, 4);
    win_->update();
    EXPECT_EQ(at(2, 5, 2, 2), tileColour(0));
    EXPECT_EQ(at(2, 4, 2, 2), tileColour(0));
    EXPECT_EQ(at(3, 4, 2, 2), 201);
    EXPECT_EQ(at(6, 1, 2, 2), tileColour(0));
    EXPECT_EQ(at(6, 0, 2, 2), tileColour(0));
}

// ---------------------------------------------------------------------------------------------
// Walking.

TEST_F(PlayWinTest, AnArrowTurnsTheLeaderFirstAndWalksOnTheSecondPress)
{
    GRole* leader = role(3, 3, 0, 1, 0);
    GRole* second = role(3, 2, 1, 1, 1);
    GRole* third = role(3, 1, 1, 1, 2);
    win_->setPartyRole(leader, 0);
    win_->setPartyRole(second, 1);
    win_->setPartyRole(third, 2);
    win_->update();

    press(kRight);
    EXPECT_EQ(leader->getFacing(), 3);
    EXPECT_EQ(leader->getX(), 3);
    EXPECT_EQ(hooks_.steps, 0);
    press(kRight);
    EXPECT_EQ(leader->getX(), 4);
    EXPECT_EQ(hooks_.steps, 1);
    // The party follows in a line, each taking the cell and facing of the one before.
    EXPECT_EQ(second->getX(), 3);
    EXPECT_EQ(second->getY(), 3);
    EXPECT_EQ(second->getFacing(), 3);
    EXPECT_EQ(third->getY(), 2);
    EXPECT_EQ(third->getFacing(), 1);
    EXPECT_EQ(at(4, 3, 2, 2), 200);  // drawn where he stands now

    // Keys with a character do not walk; at the map's edge the leader only turns.
    win_->key(kRight, 'x');
    EXPECT_EQ(leader->getX(), 4);
    GRole* edge = role(0, 0, 0, 1, 0);
    win_->setPartyRole(edge, 0);
    win_->setPartyRole(nullptr, 1);
    win_->setPartyRole(nullptr, 2);
    press(kUp);
    EXPECT_EQ(edge->getFacing(), 0);
    press(kUp);
    EXPECT_EQ(edge->getY(), 0);
    press(kLeft);
    press(kLeft);
    EXPECT_EQ(edge->getX(), 0);
    EXPECT_EQ(hooks_.steps, 1);
}

// While another window's loop runs inside a loop, an arrow does nothing to the play window;
// with no loop around it walks the leader again.
TEST_F(PlayWinTest, ArrowsWaitWhileAnotherWindowRunsModally)
{
    GRole* leader = role(3, 3, 0, 3, 0);
    win_->setPartyRole(leader, 0);
    win_->update();
    Recorder* outer = new Recorder("outer", 0, 0, 50, 50);
    Recorder* inner = new Recorder("inner", 300, 0, 50, 50);
    short inside = -1;
    outer->onKey = [&](uint8_t c) {
        if (c == 'i')
            inner->modal();
        else if (c == 'y')
            outer->endModal();
    };
    inner->onKey = [&](uint8_t c) {
        if (c != 'x')
            return;
        press(kRight);
        inside = leader->getX();
        inner->endModal();
    };
    inner->setValid(1);
    script("key i; key x; key y");
    outer->modal();
    outer->destroy();
    inner->destroy();
    EXPECT_EQ(inside, 3);
    EXPECT_EQ(hooks_.steps, 0);
    press(kRight);
    EXPECT_EQ(leader->getX(), 4);
}

TEST_F(PlayWinTest, WhatStandsOnTheNextCellDecidesTheStep)
{
    const struct {
        const char* what;
        std::function<void(PlayWinTest&)> put;
        short passAnswer;
        bool steps;
        int asked;
    } cases[] = {
        {"an open cell", [](PlayWinTest&) {}, 0, true, 0},
        {"a blocked cell", [](PlayWinTest& t) { t.block(4, 3); }, 0, false, 1},
        {"a blocked cell the callback lets pass", [](PlayWinTest& t) { t.block(4, 3); }, 1, true,
         1},
        {"a cell of a tile not to be walked", [](PlayWinTest& t) { t.cell(1, 4, 3) = 4; }, 0, false,
         1},
        {"a drawn-on cell that may be walked",
         [](PlayWinTest& t) {
             t.cell(1, 4, 3) = 4;
             t.placed_[0] = {7, 3, 4, 3, 6, 1, 1};
             t.win_->setPlacedCells(t.placed_, 1);
         },
         0, true, 0},
        {"an erased cell of a tile not to be walked",
         [](PlayWinTest& t) {
             t.cell(1, 4, 3) = 4;
             t.erased_[0] = {7, 3, 4, 3, 0, 1, 0};
             t.win_->setErasedCells(t.erased_, 1);
         },
         0, true, 0},
        {"a person of the scene",
         [](PlayWinTest& t) { t.win_->setSceneRole(t.role(4, 3, 1, 1, 40), 0); }, 0, false, 0},
        {"one of the game's own people (id 700)",
         [](PlayWinTest& t) { t.win_->setSceneRole(t.role(4, 3, 1, 1, 700), 0); }, 0, true, 0},
        {"a person past the blocking limit",
         [](PlayWinTest& t) {
             t.win_->setSceneRole(t.role(4, 3, 1, 1, 40), 5);
             t.win_->setSceneRoleLimit(5);
         },
         0, true, 0},
        {"a party member", [](PlayWinTest& t) { t.win_->setPartyRole(t.role(4, 3, 1, 1, 3), 1); },
         0, true, 0},
        // The game's own people are the ids 500 to 999, both ends included.
        {"id 499", [](PlayWinTest& t) { t.win_->setSceneRole(t.role(4, 3, 1, 1, 499), 0); }, 0,
         false, 0},
        {"id 500", [](PlayWinTest& t) { t.win_->setSceneRole(t.role(4, 3, 1, 1, 500), 0); }, 0,
         true, 0},
        {"id 999", [](PlayWinTest& t) { t.win_->setSceneRole(t.role(4, 3, 1, 1, 999), 0); }, 0,
         true, 0},
        {"id 1000", [](PlayWinTest& t) { t.win_->setSceneRole(t.role(4, 3, 1, 1, 1000), 0); }, 0,
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layers_[1].assign(kMapW * kMapH, -1);
        mask_.assign(mask_.size(), 0);
        setUpWindow(kMapW, kMapH);
        hooks_ = Hooks{};
        hooks_.passAnswer = c.passAnswer;
        GRole* leader = role(3, 3, 0, 3, 0);
        win_->setPartyRole(leader, 0);
        c.put(*this);
        win_->update();
        press(kRight);
        EXPECT_EQ(leader->getX(), c.steps ? 4 : 3);
        EXPECT_EQ(hooks_.steps, c.steps ? 1 : 0);
        EXPECT_EQ(hooks_.asked, c.asked);
    }
}

TEST_F(PlayWinTest, TheViewFollowsAStepAndABlockedStepLeavesItWhereItWas)
{
    GRole* leader = role(6, 5, 0, 3, 0);
    win_->setPartyRole(leader, 0);
    win_->scrollTo(2, 2);
    win_->update();
    short sx, sy;

    press(kRight);  // past the middle of the view: one cell along
    EXPECT_EQ(leader->getX(), 7);
    win_->getStartPoint(&sx, &sy);
    EXPECT_EQ(sx, 3);
    EXPECT_EQ(at(7, 5, 2, 2), 200);

    block(8, 5);
    const int scrolls = hooks_.scrolls;
    press(kRight);
    EXPECT_EQ(leader->getX(), 7);
    win_->getStartPoint(&sx, &sy);
    EXPECT_EQ(sx, 3);
    EXPECT_EQ(hooks_.scrolls, scrolls + 2);  // there and back
    EXPECT_EQ(at(7, 5, 2, 2), 200);          // and drawn again

    // Turning does not scroll either.
    press(kUp);
    win_->getStartPoint(&sx, &sy);
    EXPECT_EQ(sy, 2);
    press(kUp);
    win_->getStartPoint(&sx, &sy);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(leader->getY(), 4);
}

// The view of 8 x 6 cells over the map of 20 x 15 moves one cell with a step: left while its
// origin is above 0 and the leader stands at x 16 (20 - 8 / 2) or less, right while the origin is
// below 12 (20 - 8) and the leader at x 4 or more, up while above 0 and the leader at y 12
// (15 - 6 / 2) or less, down while below 9 (15 - 6) and the leader at y 3 or more; each only
// along its own axis.
TEST_F(PlayWinTest, TheViewFollowsEachWayFromItsOwnBound)
{
    constexpr uint8_t kDown = 80;
    const struct {
        const char* what;
        uint8_t scan;
        short facing, x, y, fromX, fromY, toX, toY;
    } cases[] = {
        {"left at x 16", kLeft, 2, 16, 3, 12, 2, 11, 2},
        {"left at x 17", kLeft, 2, 17, 3, 12, 2, 12, 2},
        {"right at x 4", kRight, 3, 4, 3, 0, 2, 1, 2},
        {"right at x 3", kRight, 3, 3, 3, 0, 2, 0, 2},
        {"up at y 12", kUp, 0, 5, 12, 2, 9, 2, 8},
        {"up at y 13", kUp, 0, 5, 13, 2, 9, 2, 9},
        {"down at y 3", kDown, 1, 5, 3, 2, 0, 2, 1},
        {"down at y 2", kDown, 1, 5, 2, 2, 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setUpWindow(kMapW, kMapH);
        GRole* leader = role(c.x, c.y, 0, c.facing, 0);
        win_->setPartyRole(leader, 0);
        win_->scrollTo(c.fromX, c.fromY);
        win_->update();
        hooks_ = Hooks{};
        press(c.scan);
        EXPECT_EQ(hooks_.steps, 1);
        EXPECT_EQ(leader->getFacing(), c.facing);
        EXPECT_EQ(leader->getX(), c.x + (c.facing == 2 ? -1 : c.facing == 3 ? 1 : 0));
        EXPECT_EQ(leader->getY(), c.y + (c.facing == 0 ? -1 : c.facing == 1 ? 1 : 0));
        short sx, sy;
        win_->getStartPoint(&sx, &sy);
        EXPECT_EQ(sx, c.toX);
        EXPECT_EQ(sy, c.toY);
    }
}

TEST_F(PlayWinTest, ScrollingStaysInsideTheMap)
{
    const struct {
        short toX, toY, x, y, moved;
    } cases[] = {{5, 4, 5, 4, 1}, {-3, -1, 0, 0, 1}, {0, 0, 0, 0, 0}, {50, 50, 12, 9, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(win_->scrollTo(c.toX, c.toY), c.moved) << c.toX;
        short sx, sy;
        win_->getStartPoint(&sx, &sy);
        EXPECT_EQ(sx, c.x);
        EXPECT_EQ(sy, c.y);
    }
    EXPECT_EQ(win_->scroll(1, 1), 0);
    EXPECT_EQ(win_->scroll(-1, 0), 1);
    setUpWindow(3, 2);  // smaller than the window: no scrolling at all
    EXPECT_EQ(win_->scrollTo(1, 1), 0);
}

// ---------------------------------------------------------------------------------------------
// Wandering and free cells.

TEST_F(PlayWinTest, FreeCellsAreVisibleOpenAndEmpty)
{
    EXPECT_EQ(win_->isFreeCell(1, 1), 0);  // before the first draw
    win_->setPartyRole(role(2, 2, 0, 1, 0), 0);
    win_->setSceneRole(role(3, 2, 0, 1, 40), 10);
    block(4, 2);
    cell(1, 5, 2) = 4;
    cell(1, 6, 2) = 4;
    placed_[0] = {7, 3, 6, 2, 6, 1, 1};
    win_->setPlacedCells(placed_, 1);
    win_->update();
    const struct {
        short x, y, free;
    } cases[] = {{1, 1, 1}, {2, 2, 0}, {3, 2, 0},  {4, 2, 0}, {5, 2, 0},
                 {6, 2, 1}, {8, 1, 0}, {-1, 0, 0}, {1, 15, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(win_->isFreeCell(c.x, c.y), c.free) << c.x << "," << c.y;
    hooks_.passAnswer = 1;
    EXPECT_EQ(win_->isFreeCell(5, 2), 1);
    EXPECT_EQ(win_->isFreeCell(4, 2), 0);  // the mask is not asked about
}

TEST_F(PlayWinTest, WanderersStepOnlyOntoTheirMovePoints)
{
    GCoordArray points;
    // Role 40 may walk the cells of row 2 from x = 1 to x = 5.
    ASSERT_EQ(points.alloc(5), 1);
    for (short x = 1; x <= 5; ++x)
        ASSERT_EQ(points.set(x, 2, 40), 1);
    win_->setMvp(&points);
    GRole* walker = role(3, 2, 0, 3, 40, 1);
    GRole* stander = role(3, 4, 0, 3, 40, 0);
    win_->setSceneRole(walker, 0);
    win_->setSceneRole(stander, 1);
    win_->update();
    int moves = 0;
    short lastX = walker->getX();
    for (int i = 0; i < 60; ++i) {
        win_->wanderTimer();
        EXPECT_EQ(walker->getY(), 2);
        EXPECT_GE(walker->getX(), 1);
        EXPECT_LE(walker->getX(), 5);
        moves += walker->getX() != lastX;
        lastX = walker->getX();
    }
    EXPECT_GT(moves, 3);
    EXPECT_EQ(stander->getX(), 3);
    EXPECT_EQ(stander->getY(), 4);

    // Not while another window runs modally, nor while the window is not valid.
    win_->setValid(0);
    const short x = walker->getX(), f = walker->getFacing();
    for (int i = 0; i < 20; ++i)
        win_->wanderTimer();
    EXPECT_EQ(walker->getX(), x);
    EXPECT_EQ(walker->getFacing(), f);
}

// A wanderer that does not step turns, also one off the view: the turn is read as the other
// side of the whole test (both cells on the view, the cell free, a move point), so the role that
// draws 0 of rand() mod 3 turns to the next rand() mod 4 even where nobody sees it.
TEST_F(PlayWinTest, AWandererOffTheViewTurnsWhereItStands)
{
    GCoordArray points;
    ASSERT_EQ(points.alloc(4), 1);
    ASSERT_EQ(points.set(14, 10, 40), 1);
    ASSERT_EQ(points.set(16, 10, 40), 1);
    ASSERT_EQ(points.set(15, 9, 40), 1);
    ASSERT_EQ(points.set(15, 11, 40), 1);
    win_->setMvp(&points);
    GRole* walker = role(15, 10, 0, 0, 40, 1);  // the view shows cells 0..7 x 0..5
    win_->setSceneRole(walker, 0);
    win_->update();
    bool turned = false;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        walker->setPos(15, 10);
        walker->setFacing(0);
        pc::srand(seed);
        const int acts = pc::rand() % 3, facing = pc::rand() % 4;
        pc::srand(seed);
        win_->wanderTimer();
        EXPECT_EQ(walker->getX(), 15);
        EXPECT_EQ(walker->getY(), 10);
        EXPECT_EQ(walker->getFacing(), acts == 0 ? facing : 0);
        turned = turned || (acts == 0 && facing != 0);
    }
    ASSERT_TRUE(turned) << "no seed here makes the wanderer turn";
}

TEST_F(PlayWinTest, TheCellCursorFramesACellAndGoesAwayAgain)
{
    win_->update();
    const std::vector<uint8_t> before(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480);
    win_->setCursorCell(kX + 23, kY + 14);  // cell (2, 1) of the window
    win_->drawCursor();
    EXPECT_EQ(pixel(kX + 22, kY + 12), 255);
    EXPECT_EQ(pixel(kX + 28, kY + 18), 255);
    EXPECT_EQ(pixel(kX + 25, kY + 15), tileColour(0));
    EXPECT_EQ(pixel(kX + 21, kY + 12), tileColour(0));
    EXPECT_EQ(pixel(kX + 29, kY + 19), tileColour(0));
    win_->eraseCursor();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pc::card().vram.begin()));

    // After a redraw the saved strips are stale and are not put back.
    win_->drawCursor();
    cell(0, 2, 1) = 2;
    win_->update();
    win_->eraseCursor();
    EXPECT_EQ(pixel(kX + 22, kY + 12), tileColour(2));
}

// ---------------------------------------------------------------------------------------------
// The start scene of the sample set.

class PlayWinSample : public EventTest {
protected:
    void TearDown() override
    {
        pc::settings() = pc::Settings{};
        EventTest::TearDown();
    }
};

TEST_F(PlayWinSample, TheStartSceneAroundTheLeader)
{
    pc::settings().dataDir = HAL_STORY_DATA_DIR;
    GScene scene;
    File frame("frame\\god.frm");
    ASSERT_EQ(frame.open(File::kRead), 1);
    ASSERT_EQ(scene.read(&frame), 1);
    story::StoryGameData data;
    data.setDataDir("map");
    ASSERT_EQ(data.load(scene.getSceneFile(), "story.peo"), 1);
    GVIDEO::setPalette(reinterpret_cast<const char*>(data.getPalette()));

    auto* win = new GPlayWin(0, 0, 640, 480, nullptr);
    ASSERT_EQ(win->setCellArray(data.getCells()), 1);
    EXPECT_EQ(win->visibleCols(), 16);
    EXPECT_EQ(win->visibleRows(), 12);
    win->setLayerCount(data.getLayerCount());
    win->setMapSize(data.getMapWidth(), data.getMapHeight());
    for (short k = 0; k < data.getLayerCount(); ++k) {
        win->setDiskLayer(data.getLayer(k), k, 1, 1);
        if (k > 0)
            win->setSeqLayer(data.getSeqLayer(k), k);
    }
    win->setMask(data.getMask());
    win->setMvp(data.getMvp());
    ROLE_RECORD r = roleRecord(54, 84, 0, 0, 1);
    GRole leader;
    leader.setup(&r, data.getPeople());
    leader.setState(1);
    win->setPartyRole(&leader, 0);
    win->scrollTo(54 - 8, 84 - 6);
    ASSERT_EQ(win->update(), 1);
    // The start scene's two movies, a fire and a wolf, drawn where they start.
    story::GMovie movies[2];
    for (int i = 0; i < 2; ++i) {
        movies[i].setDir("mov");
        ASSERT_EQ(movies[i].open(i == 0 ? "fire.mv" : "wolf.mv"), 1);
        ASSERT_EQ(movies[i].start(win), 1);
        EXPECT_EQ(movies[i].draw(win, 0), 1);
    }
    if (const char* preview = std::getenv("HAL_UI_PREVIEW")) {
        EXPECT_TRUE(pc::dumpPng(preview));
    }
    // The leader stands in the middle of the screen, on his cell's bottom.
    const char* img = leader.image();
    ASSERT_NE(img, nullptr);
    int leaderPixels = 0;
    for (int y = 6 * 40 + 40 - imageHeight(img); y < 7 * 40; ++y)
        for (int x = 8 * 40; x < 8 * 40 + imageWidth(img); ++x) {
            const uint8_t want =
                uint8_t(img[4 + (y - (7 * 40 - imageHeight(img))) * imageWidth(img) + x - 320]);
            leaderPixels += want != 0 && pc::card().vram[size_t(y) * 640 + x] == want;
        }
    EXPECT_GT(leaderPixels, 200);
    win->destroy();
}

}  // namespace
