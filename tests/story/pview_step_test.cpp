// What follows a step on the main view: links into other scenes and back, a scene that cannot
// be read, the structures the event points build (cell by cell), every gate and stepping
// stone's own bridge, the stone puzzle and its images, ambient sounds, flash-backs and their way
// back, and a movie that reaches the party.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "engine/coordrry.h"
#include "pc/ail.h"
#include "tests/support/capture.h"
#include "tests/support/picture.h"
#include "view_fixture.h"
#include "wayback.h"

namespace {

using namespace story;

class StepTest : public ViewTest {
protected:
    // Through a link built here, as a frame file would hold it.
    short goTo(const char* frame, short x, short y, uint8_t backLink = 0, short fromX = 54,
               short fromY = 84)
    {
        SCENE_LINK link{};
        link.x = fromX;
        link.y = fromY;
        link.toX = x;
        link.toY = y;
        std::snprintf(link.frame, sizeof link.frame, "%s", frame);
        link.facing = 1;
        link.backLink = backLink;
        const std::string roles = std::string(frame).substr(0, std::strlen(frame) - 4) + ".rle";
        std::snprintf(link.roleFile, sizeof link.roleFile, "%s", roles.c_str());
        return view_->changeScene(&link, fromX, fromY, 1);
    }
    // Into "town.frm" at (10, 10), with no role file, from where the leader stands.
    short intoTown()
    {
        SCENE_LINK link{};
        link.toX = 10;
        link.toY = 10;
        std::snprintf(link.frame, sizeof link.frame, "%s", "town.frm");
        std::snprintf(link.roleFile, sizeof link.roleFile, "%s", "none");
        return view_->changeScene(&link, leader().getX(), leader().getY(), 1);
    }
    using Cell = std::tuple<int, int, int, int>;  // x, y, image, walkable
    static std::vector<Cell> placed()
    {
        std::vector<Cell> out;
        for (int i = 0; i < pdState.placedCount; ++i) {
            const CELL_CHANGE& c = pdState.placedCells[i];
            out.emplace_back(c.x, c.y, c.image, c.walkable);
        }
        return out;
    }
    static void clearPlaced()
    {
        pdState.placedCount = 0;
        pdataObj().compactPlacedCells();
    }
    // The stone puzzle: the order of the stones that opens the bridge, and a step on a stone
    // (five to a row, three cells apart).
    static constexpr short kStoneOrder[PView::kStones] = {
        0, 1, 2, 6, 10, 11, 12, 12, 11, 10, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 3, 4, 5, 6, 2, 1, 0};
    void pressStone(short stone)
    {
        view_->eventPoint(short(301 + stone), short(8 + 3 * (stone % 5)),
                          short(8 + 3 * (stone / 5)));
    }
};

TEST_F(StepTest, AStepOnALinkLeadsIntoTheNextSceneAndItsLinkLeadsBack)
{
    // The start scene's link on its bottom edge leads to the town's top edge.
    leader().setPos(31, 95);
    view_->afterStep();
    EXPECT_EQ(pdState.sceneNumber, 0);
    EXPECT_EQ(pdState.previousScene, 1);
    EXPECT_STREQ(pdState.frameFile, "town.frm");
    EXPECT_STREQ(pdState.roleFile, "town.rle");
    EXPECT_EQ(leader().getX(), 25);
    EXPECT_EQ(leader().getY(), 1);
    EXPECT_EQ(script_.calls.front(), "onStep 1 31 95");
    EXPECT_EQ(script_.only("onSceneEnter").size(), 1u);
    EXPECT_EQ(view_->getPartyRole(0), &leader());

    leader().setPos(25, 0);
    view_->afterStep();
    EXPECT_EQ(pdState.sceneNumber, 1);
    EXPECT_EQ(leader().getX(), 31);
    EXPECT_EQ(leader().getY(), 94);
}

// A scene change counts the roles of the new scene. The steps of a change leave the count as
// the last scene had it; kept, a role file added later counts on from it and a save can carry
// a count past the 163 slots, so here the count departs from them and is the scene's own.
TEST_F(StepTest, ASceneChangeCountsTheNewScenesRoles)
{
    pdState.sceneRoleCount = 150;
    leader().setPos(31, 95);
    view_->afterStep();
    ASSERT_STREQ(pdState.frameFile, "town.frm");
    const auto active = std::count_if(sceneRoles(), sceneRoles() + kSceneSlots,
                                      [](const GRole& r) { return r.isActive(); });
    EXPECT_GT(active, 0);
    EXPECT_EQ(pdState.sceneRoleCount, active);
}

// A link taken by a step shows the new scene's caption at (0, 0), 200 x 40, for 150 ticks:
// scene 0 sentence 730, 1 731, 3 732, 301 733, 302 734, 2 735, 4 736, 5 737, 501 738, 6 739,
// 7 740, 8 741, 9 742, 10 743, 11 744, 12 745, 13 746, 14 747, 21 748, 22 749, 23 748; scenes
// 101 and 303 have none. The box is seen halfway through its time and compared with the box of
// the sentence shown alone; a scene without a caption takes no time beyond the change itself.
TEST_F(StepTest, EachSceneShowsItsOwnCaption)
{
    const std::string shot = (dir() / "caption.png").string();
    // Inside the box's frame, whose corners let the scene show through.
    auto box = [&] {
        const Picture p = readPng(shot);
        std::vector<uint8_t> px;
        for (int y = 6; y < 34; ++y)
            px.insert(px.end(), p.at(6, y), p.at(194, y));
        return px;
    };
    std::vector<uint8_t> alone[20];  // sentences 730..749
    for (int i = 0; i < 20; ++i) {
        script("wait 750; dump " + shot);
        view_->messageBox(0, 0, 200, 40, short(730 + i), nullptr, nullptr, 150);
        alone[i] = box();
    }
    for (int i = 0; i < 20; ++i)
        for (int j = i + 1; j < 20; ++j)
            ASSERT_NE(alone[i], alone[j]) << "sentences " << 730 + i << " and " << 730 + j;
    struct Case {
        const char* frame;
        short scene, sentence;  // 0: no caption
    };
    const Case cases[] = {
        {"town.frm", 0, 730},      {"god.frm", 1, 731},      {"cave.frm", 3, 732},
        {"bridges.frm", 301, 733}, {"fort.frm", 302, 734},   {"forest.frm", 2, 735},
        {"gates.frm", 4, 736},     {"lake.frm", 5, 737},     {"end.frm", 501, 738},
        {"temple.frm", 6, 739},    {"stones.frm", 7, 740},   {"hill.frm", 8, 741},
        {"pass.frm", 9, 742},      {"village.frm", 10, 743}, {"shrine.frm", 11, 744},
        {"ruins.frm", 12, 745},    {"camp.frm", 13, 746},    {"garden.frm", 14, 747},
        {"vesko.frm", 21, 748},    {"vesko2.frm", 22, 749},  {"marsh.frm", 23, 748},
        {"valley.frm", 101, 0},    {"tower.frm", 303, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // A link under the leader into the frame, and the link code 1 on its cell.
        SCENE_LINK link{};
        link.x = leader().getX();
        link.y = leader().getY();
        link.toX = 10;
        link.toY = 10;
        std::snprintf(link.frame, sizeof link.frame, "%s", c.frame);
        std::snprintf(link.roleFile, sizeof link.roleFile, "%s", "none");
        link.facing = 1;
        scene().setLink(&link);
        GCoordArray points;
        points.alloc(1);
        points.set(link.x, link.y, 1);
        gameData().getEvt()->swapEntries(points);
        std::filesystem::remove(shot);
        if (c.sentence)
            script("wait 750; dump " + shot);  // the wait starts as the change ends
        const uint64_t before = hl().nowMs();
        view_->afterStep();
        const uint64_t took = hl().nowMs() - before;
        ASSERT_EQ(pdState.sceneNumber, c.scene);
        if (c.sentence) {
            ASSERT_TRUE(std::filesystem::exists(shot)) << "seen during the caption";
            EXPECT_EQ(box(), alone[c.sentence - 730]);
            EXPECT_GE(took, 2000u);
        } else {
            EXPECT_LT(took, 2000u) << "no caption box waits";
        }
    }
}

TEST_F(StepTest, ALinkThatMakesAWayBackLeavesOnlyThatLink)
{
    ASSERT_EQ(goTo("town.frm", 20, 20, 1), 1);
    ASSERT_EQ(scene().getLinkCount(), 1);
    const SCENE_LINK& back = scene().getLinks()[0];
    EXPECT_EQ(back.x, 20);
    EXPECT_EQ(back.y, 20);
    EXPECT_EQ(back.toX, 54);
    EXPECT_EQ(back.toY, 84);
    EXPECT_STREQ(back.frame, "god.frm");
    EXPECT_EQ(back.isBack, 1);
    EXPECT_EQ(back.facing, 255);
    EXPECT_EQ(pdState.linkSaved, 1);
    EXPECT_EQ(view_->enterLink(1, 20, 20), 1);
    EXPECT_EQ(pdState.sceneNumber, 1);
    EXPECT_EQ(leader().getX(), 54);
    EXPECT_EQ(pdState.linkSaved, 0);
}

TEST_F(StepTest, LinksWhoseFlagIsNotSetAreNotTaken)
{
    ASSERT_EQ(goTo("town.frm", 20, 20), 1);
    SCENE_LINK shut = scene().getLinks()[0];
    shut.flag = 7;
    scene().setLink(&shut);
    EXPECT_EQ(view_->enterLink(1, shut.x, shut.y), 0);  // with the town's notice
    EXPECT_EQ(view_->enterLink(2, shut.x, shut.y), 0);
    EXPECT_EQ(pdState.sceneNumber, 0);
    pdState.flags[7] = 1;
    EXPECT_EQ(view_->enterLink(1, shut.x, shut.y), 1);
}

TEST_F(StepTest, ASceneThatCannotBeReadLeavesThePartyWhereItWas)
{
    EXPECT_EQ(goTo("nosuch.frm", 5, 5), 0);
    EXPECT_EQ(pdState.sceneNumber, 1);
    EXPECT_EQ(leader().getX(), 54);
    EXPECT_STREQ(pdState.frameFile, "god.frm");
    EXPECT_EQ(view_->update(), 1);  // the window still draws the scene it had
}

TEST_F(StepTest, StructuresLayTheirCellsOneByOne)
{
    struct Case {
        const char* name;
        std::function<void(PView&)> build;
        std::vector<Cell> cells;
    } cases[] = {
        {"across, odd",
         [](PView& v) { v.buildBridgeAcross(10, 5, 5); },
         {{10, 5, 295, 1},
          {10, 6, 301, 0},
          {11, 5, 296, 1},
          {11, 6, 302, 0},
          {12, 5, 297, 1},
          {12, 6, 303, 0},
          {13, 5, 298, 1},
          {13, 6, 304, 0},
          {14, 5, 300, 1},
          {14, 6, 306, 0}}},
        {"across, even",
         [](PView& v) { v.buildBridgeAcross(10, 5, 4); },
         {{10, 5, 295, 1},
          {10, 6, 301, 0},
          {11, 5, 296, 1},
          {11, 6, 302, 0},
          {12, 5, 299, 1},
          {12, 6, 305, 0},
          {13, 5, 300, 1},
          {13, 6, 306, 0}}},
        {"down, odd",
         [](PView& v) { v.buildBridgeDown(10, 5, 3); },
         {{9, 5, 310, 0},
          {10, 5, 311, 1},
          {11, 5, 312, 0},
          {9, 6, 313, 0},
          {10, 6, 314, 1},
          {11, 6, 315, 0},
          {9, 7, 316, 0},
          {10, 7, 317, 1},
          {11, 7, 318, 0}}},
        {"down, even",
         [](PView& v) { v.buildBridgeDown(10, 5, 4); },
         {{9, 5, 310, 0},
          {10, 5, 311, 1},
          {11, 5, 312, 0},
          {9, 6, 313, 0},
          {10, 6, 314, 1},
          {11, 6, 315, 0},
          {9, 7, 316, 0},
          {10, 7, 317, 1},
          {11, 7, 318, 0},
          {9, 8, 319, 0},
          {10, 8, 320, 1},
          {11, 8, 321, 0}}},
        {"row",
         [](PView& v) { v.buildRow(10, 5, 2); },
         {{9, 5, 344, 1},
          {10, 5, 345, 1},
          {10, 6, 347, 0},
          {11, 5, 345, 1},
          {11, 6, 347, 0},
          {12, 5, 346, 1}}},
        {"column",
         [](PView& v) { v.buildColumn(10, 5, 2); },
         {{10, 4, 348, 1}, {10, 5, 349, 1}, {10, 6, 349, 1}}},
        {"stone bridge",
         [](PView& v) { v.buildStoneBridge(30, 25, 5); },
         {{30, 25, 356, 1},
          {31, 25, 357, 1},
          {32, 25, 358, 1},
          {33, 25, 358, 1},
          {34, 25, 359, 1}}},
        {"short stone bridge",
         [](PView& v) { v.buildStoneBridge(30, 25, 2); },
         {{30, 25, 356, 1}, {31, 25, 357, 1}, {32, 25, 359, 1}}},
    };
    for (const Case& c : cases) {
        clearPlaced();
        c.build(*view_);
        EXPECT_EQ(placed(), c.cells) << c.name;
    }
    // A gate takes its cell off layer 2, then lays its walkway.
    clearPlaced();
    view_->openGate(202);
    EXPECT_EQ(pdataObj().findErasedCell(pdState.sceneNumber, 95, 3, 2), 0);
    EXPECT_EQ(placed().size(), 15u);
}

// Each gate key's code opens its own gate of scene 4: the gate's cell is taken off layer 2 and
// its walkway laid, a row (x - 1 .. x + n on row y) or a column (y - 1 .. y + n - 1 on column
// x). Gates (202, 95, 3), (208, 95, 43), (205, 95, 64), (204, 112, 22), (207, 112, 43), (209,
// 112, 64), (206, 129, 43), (210, 146, 64), (203, 146, 22), (201, 146, 3); walkways 201 row
// (133, 4, 10), 202 column (95, 8, 14), 203 column (146, 27, 14), 204 row (116, 23, 10), 205
// row (82, 65, 10), 206 row (116, 44, 10), 207 row (99, 44, 10), 208 row (82, 44, 10), 209 row
// (99, 65, 10), 210 row (133, 65, 10).
TEST_F(StepTest, EachGateCodeOpensItsOwnGateAndLaysItsOwnWalkway)
{
    struct Case {
        short code, gateX, gateY;
        bool row;
        short x, y, n;
    };
    const Case cases[] = {
        {201, 146, 3, true, 133, 4, 10},    {202, 95, 3, false, 95, 8, 14},
        {203, 146, 22, false, 146, 27, 14}, {204, 112, 22, true, 116, 23, 10},
        {205, 95, 64, true, 82, 65, 10},    {206, 129, 43, true, 116, 44, 10},
        {207, 112, 43, true, 99, 44, 10},   {208, 95, 43, true, 82, 44, 10},
        {209, 112, 64, true, 99, 65, 10},   {210, 146, 64, true, 133, 65, 10},
    };
    const short sc = pdState.sceneNumber;
    auto image = [sc](int x, int y) {
        const short at = pdataObj().findPlacedCell(sc, short(x), short(y), 0);
        return at < 0 ? -1 : int(pdState.placedCells[at].image);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clearPlaced();
        pdState.erasedCount = 0;
        view_->openGate(c.code);
        EXPECT_GE(pdataObj().findErasedCell(sc, c.gateX, c.gateY, 2), 0);
        if (c.row) {
            EXPECT_EQ(placed().size(), size_t(2 * c.n + 2));
            EXPECT_EQ(image(c.x - 1, c.y), 344);
            EXPECT_EQ(image(c.x, c.y), 345);
            EXPECT_EQ(image(c.x + c.n - 1, c.y), 345);
            EXPECT_EQ(image(c.x + c.n, c.y), 346);
        } else {
            EXPECT_EQ(placed().size(), size_t(c.n + 1));
            EXPECT_EQ(image(c.x, c.y - 1), 348);
            EXPECT_EQ(image(c.x, c.y), 349);
            EXPECT_EQ(image(c.x, c.y + c.n - 1), 349);
            EXPECT_EQ(image(c.x, c.y + c.n), -1);
        }
    }
}

// The stepping stones of scene 301, each on the cell before its bridge: a bridge down (x, y, n)
// lays rows y .. y + n - 1 on columns x - 1 .. x + 1, one across lays columns x .. x + n - 1 on
// rows y and y + 1; 101 down (92, 76, 7), 102 down (92, 15, 8), 103 down (92, 58, 7), 104 down
// (71, 55, 8), 105 down (71, 34, 10), 106 down (71, 15, 8), 107 down (71, 74, 10), 108 down
// (50, 55, 11), 109 across (56, 88, 10), 110 down (9, 74, 10), 113 across (56, 8, 10), 114
// down (9, 51, 12), 115 down (50, 15, 9), 116 down (9, 31, 9), 117 down (35, 13, 11), 118
// across (18, 6, 12); 111, 112 and 119 build nothing.
TEST_F(StepTest, EachSteppingStoneBuildsItsOwnBridge)
{
    ASSERT_EQ(goTo("bridges.frm", 10, 10), 1);
    ASSERT_EQ(pdState.sceneNumber, 301);
    struct Case {
        short code;
        bool down;
        short x, y, n;
    };
    const Case cases[] = {
        {101, true, 92, 76, 7},  {102, true, 92, 15, 8},  {103, true, 92, 58, 7},
        {104, true, 71, 55, 8},  {105, true, 71, 34, 10}, {106, true, 71, 15, 8},
        {107, true, 71, 74, 10}, {108, true, 50, 55, 11}, {109, false, 56, 88, 10},
        {110, true, 9, 74, 10},  {113, false, 56, 8, 10}, {114, true, 9, 51, 12},
        {115, true, 50, 15, 9},  {116, true, 9, 31, 9},   {117, true, 35, 13, 11},
        {118, false, 18, 6, 12},
    };
    auto image = [](int x, int y) {
        const short at = pdataObj().findPlacedCell(301, short(x), short(y), 0);
        return at < 0 ? -1 : int(pdState.placedCells[at].image);
    };
    // The stone of each code, wherever the scene has it.
    auto stoneOf = [](short code, short& x, short& y) {
        GCoordArray* evt = gameData().getEvt();
        return evt && evt->find(code, &x, &y) != 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clearPlaced();
        short sx = 0, sy = 0;
        ASSERT_TRUE(stoneOf(c.code, sx, sy));
        view_->eventPoint(c.code, sx, sy);
        EXPECT_EQ(image(sx, sy), 228) << "the stone pressed";
        if (c.down) {
            EXPECT_EQ(placed().size(), size_t(1 + 3 * c.n));
            EXPECT_EQ(image(c.x - 1, c.y), 310);
            EXPECT_EQ(image(c.x, c.y), 311);
            EXPECT_EQ(image(c.x + 1, c.y), 312);
            EXPECT_EQ(image(c.x, c.y + c.n - 1), c.n % 2 ? 317 : 320);
            EXPECT_EQ(image(c.x, c.y + c.n), -1);
        } else {
            EXPECT_EQ(placed().size(), size_t(1 + 2 * c.n));
            EXPECT_EQ(image(c.x, c.y), 295);
            EXPECT_EQ(image(c.x, c.y + 1), 301);
            EXPECT_EQ(image(c.x + c.n - 1, c.y), 300);
            EXPECT_EQ(image(c.x + c.n - 1, c.y + 1), 306);
            EXPECT_EQ(image(c.x + c.n, c.y), -1);
        }
    }
    for (short code : {111, 112, 119}) {
        SCOPED_TRACE(code);
        clearPlaced();
        short sx = 0, sy = 0;
        ASSERT_TRUE(stoneOf(code, sx, sy));
        view_->eventPoint(code, sx, sy);
        EXPECT_EQ(placed(), std::vector<Cell>{Cell(sx, sy, 228, 1)});
    }
}

TEST_F(StepTest, TheStonesOpenTheBridgeOnlyInTheirOrder)
{
    ASSERT_EQ(goTo("stones.frm", 14, 19), 1);
    ASSERT_EQ(pdState.sceneNumber, 7);
    // A wrong stone: the end stone does not open it, and clears what was entered.
    pressStone(3);
    EXPECT_EQ(PView::stoneCount(), 1);
    EXPECT_NE(view_->getStonePanel(), nullptr);
    view_->eventPoint(314, 14, 20);
    EXPECT_EQ(pdState.flags[58], 0);
    EXPECT_EQ(PView::stoneCount(), 0);
    EXPECT_EQ(view_->getStonePanel(), nullptr);
    pressStone(1);
    view_->eventPoint(315, 17, 20);
    EXPECT_EQ(PView::stoneCount(), 0);
    // The right 28, and a 29th that is not taken.
    for (short s : kStoneOrder)
        pressStone(s);
    pressStone(4);
    EXPECT_EQ(PView::stoneCount(), PView::kStones);
    view_->eventPoint(314, 14, 20);
    EXPECT_EQ(pdState.flags[58], 1);
    EXPECT_GE(pdataObj().findPlacedCell(7, 42, 25, 0), 0);  // the bridge's last cell
    // Solved: the stones do nothing more.
    pressStone(0);
    EXPECT_EQ(PView::stoneCount(), 0);
}

// A stone stepped on shows its pressed image, and every other stone its normal one: normal
// 380, 381, 382, 387, 388, 389, 383, 390, 391, 392, 384, 385, 386, 407, 408 and pressed
// 393..405, 409, 410, by stone (event code - 301). Pressed or not, a stone stays walkable.
TEST_F(StepTest, EachStoneShowsItsOwnImagesNormalAndPressed)
{
    ASSERT_EQ(goTo("stones.frm", 14, 19), 1);
    const short normal[15] = {380, 381, 382, 387, 388, 389, 383, 390,
                              391, 392, 384, 385, 386, 407, 408};
    const short pressed[15] = {393, 394, 395, 396, 397, 398, 399, 400,
                               401, 402, 403, 404, 405, 409, 410};
    short x[15], y[15];
    for (int k = 0; k < 15; ++k)
        ASSERT_NE(gameData().getEvt()->find(short(301 + k), &x[k], &y[k]), 0) << k;
    auto image = [](short cx, short cy) {
        const short at = pdataObj().findPlacedCell(7, cx, cy, 0);
        return at < 0 ? -1 : int(pdState.placedCells[at].image);
    };
    for (int k = 0; k < 15; ++k) {
        SCOPED_TRACE(k);
        view_->eventPoint(short(301 + k), x[k], y[k]);
        for (int j = 0; j < 15; ++j) {
            EXPECT_EQ(image(x[j], y[j]), j == k ? pressed[j] : normal[j]) << "stone " << j;
            const short at = pdataObj().findPlacedCell(7, x[j], y[j], 0);
            ASSERT_GE(at, 0) << "stone " << j;
            EXPECT_EQ(pdState.placedCells[at].walkable, 1) << "stone " << j;
        }
    }
}

TEST_F(StepTest, TheEndStoneComparesAllTwentyEightPlacesWhateverWasEntered)
{
    ASSERT_EQ(goTo("stones.frm", 14, 19), 1);
    auto clear = [this] { view_->eventPoint(315, 17, 20); };
    // Stone 3 in all 28 places, cleared: then the first 27 of the order leave a 3 in the last
    // place, which is not the order's 0.
    for (int i = 0; i < PView::kStones; ++i)
        pressStone(3);
    clear();
    for (int i = 0; i + 1 < PView::kStones; ++i)
        pressStone(kStoneOrder[i]);
    view_->eventPoint(314, 14, 20);
    EXPECT_EQ(pdState.flags[58], 0);
    // The whole order, cleared, then only its first three again: the other 25 places still
    // hold the order, so the end stone opens the bridge.
    for (short s : kStoneOrder)
        pressStone(s);
    clear();
    for (int i = 0; i < 3; ++i)
        pressStone(kStoneOrder[i]);
    ASSERT_EQ(PView::stoneCount(), 3);
    view_->eventPoint(314, 14, 20);
    EXPECT_EQ(pdState.flags[58], 1);
    EXPECT_GE(pdataObj().findPlacedCell(7, 42, 25, 0), 0);  // the bridge's last cell
}

TEST_F(StepTest, AmbientSoundsStartOnlyTheFirstTime)
{
    soundObj = new GSound(GSound::kStoryBuild);
    pc::ail::clearCalls();
    auto started = [] {
        const auto calls = pc::ail::calls();
        pc::ail::clearCalls();
        return std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.find("watfall") != std::string::npos;
        });
    };
    view_->eventPoint(1997, 40, 30);
    EXPECT_EQ(pdState.flags[332], 1);
    EXPECT_GT(started(), 0);
    view_->eventPoint(1997, 40, 30);
    EXPECT_EQ(started(), 0);
}

// A link taken on scene 11 plays the sound "send" before the change; on scene 10 it does not.
TEST_F(StepTest, LeavingScene11SoundsTheSending)
{
    soundObj = new GSound(GSound::kStoryBuild);
    for (short from : {11, 10}) {
        SCOPED_TRACE(from);
        pdState.sceneNumber = from;
        pc::ail::clearCalls();
        ASSERT_EQ(intoTown(), 1);
        const auto calls = pc::ail::calls();
        const bool sent = std::any_of(calls.begin(), calls.end(), [](const std::string& c) {
            return c.find("send") != std::string::npos;
        });
        EXPECT_EQ(sent, from == 11);
    }
}

// With music on, a scene whose music number is not -1 and not the track playing becomes the
// track: the CD is stopped and the new track played. Music off, the same number, or -1 change
// nothing.
TEST_F(StepTest, ALinkChangesTheMusicToTheNewScenes)
{
    soundObj = new GSound(GSound::kStoryBuild);
    struct Case {
        const char* what;
        short music, musicOn, track;
        std::vector<std::string> calls;
        short trackAfter;
    };
    const Case cases[] = {
        {"another track", 5, 1, 3, {"stop", "play 5"}, 5},
        {"music off", 5, 0, 3, {}, 3},
        {"the track playing", 5, 1, 5, {}, 5},
        {"no music", -1, 1, 3, {}, 3},
    };
    namespace fs = std::filesystem;
    const fs::path frame = dir() / "frame" / "town.frm";
    std::string bytes;
    {
        std::ifstream in(frame, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 20u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bytes[18] = char(c.music & 0xFF);
        bytes[19] = char((c.music >> 8) & 0xFF);
        fs::remove(frame);
        std::ofstream(frame, std::ios::binary) << bytes;
        pdState.musicOn = c.musicOn;
        pdState.cdTrack = c.track;
        pc::ail::clearCalls();
        ASSERT_EQ(intoTown(), 1);
        EXPECT_EQ(trackCalls(), c.calls);
        EXPECT_EQ(pdState.cdTrack, c.trackAfter);
    }
}

// A frame's city field becomes the scene number, except -1, which keeps the scene the party came
// from; the scene left becomes the previous scene either way, and the frame's kind field (its
// first two bytes) the map number.
TEST_F(StepTest, AFrameWithoutACityKeepsTheSceneNumber)
{
    namespace fs = std::filesystem;
    const fs::path frame = dir() / "frame" / "town.frm";
    std::string bytes;
    {
        std::ifstream in(frame, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 4u);
    const short kind = short(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8);
    struct Case {
        short city, scene;
    };
    const Case cases[] = {{-1, 6}, {5, 5}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.city);
        bytes[2] = char(c.city & 0xFF);
        bytes[3] = char((c.city >> 8) & 0xFF);
        fs::remove(frame);
        std::ofstream(frame, std::ios::binary) << bytes;
        pdState.sceneNumber = 6;
        pdState.mapNumber = short(kind + 1);
        ASSERT_EQ(intoTown(), 1);
        EXPECT_EQ(pdState.sceneNumber, c.scene);
        EXPECT_EQ(pdState.previousScene, 6);
        EXPECT_EQ(pdState.mapNumber, kind);
    }
}

TEST_F(StepTest, AFlashBackPlaysInThePastAndComesBackThroughSlot99)
{
    soundObj = new GSound(GSound::kStoryBuild);
    const short present = pdState.cdTrack;
    ASSERT_NE(present, 22);
    // The past's scene names a music of its own (track 5, at byte 18 of its frame file): the
    // flash-back plays 22 over it.
    {
        namespace fs = std::filesystem;
        const fs::path frame = dir() / "frame" / "vesko.frm";
        std::ifstream in(frame, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        in.close();
        ASSERT_GT(bytes.size(), 20u);
        bytes[18] = 5;
        bytes[19] = 0;
        fs::remove(frame);
        std::ofstream(frame, std::ios::binary) << bytes;
    }
    uint8_t palette[768];
    std::memcpy(palette, pc::card().dac, sizeof palette);
    std::string during;
    short trackDuring = 0;
    std::vector<std::string> tracksDuring;
    std::vector<uint8_t> dacDuring;
    script_.onAction = [&] {
        during = pdState.frameFile;
        trackDuring = pdState.cdTrack;
        tracksDuring = trackCalls();
        dacDuring.assign(pc::card().dac, pc::card().dac + 768);
    };
    pc::ail::clearCalls();
    leader().setPos(50, 84);
    EXPECT_EQ(view_->showFlashback(0), 1);
    EXPECT_EQ(script_.only("runAction"), std::vector<std::string>{"runAction 2552 1"});
    EXPECT_EQ(during, "vesko.frm");
    // The past plays track 22, the scene's track while it lasts.
    EXPECT_EQ(trackDuring, 22);
    ASSERT_GE(tracksDuring.size(), 2u);
    EXPECT_EQ(tracksDuring[tracksDuring.size() - 2], "stop");
    EXPECT_EQ(tracksDuring.back(), "play 22");
    // The past is tinted: red and green above 16 lose 10, blue gains 13 (kept within the DAC's
    // six bits); entry 255 stays.
    ASSERT_EQ(dacDuring.size(), 768u);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* was = palette + 3 * i;
        const uint8_t want[3] = {
            uint8_t(i < 255 && was[0] > 16 ? was[0] - 10 : was[0]),
            uint8_t(i < 255 && was[1] > 16 ? was[1] - 10 : was[1]),
            uint8_t(i < 255 ? std::min(was[2] + 13, 63) : was[2]),
        };
        EXPECT_EQ(std::memcmp(&dacDuring[size_t(3 * i)], want, 3), 0) << i;
    }
    // Back in the present: its track is stopped and played again, its colours come back.
    EXPECT_EQ(pdState.cdTrack, present);
    EXPECT_EQ(trackCalls(), (std::vector<std::string>{"stop", "play " + std::to_string(present)}));
    EXPECT_EQ(std::memcmp(pc::card().dac, palette, sizeof palette), 0);
    EXPECT_TRUE(std::filesystem::exists(dir() / "SAVE" / "DATA.99"));
    EXPECT_STREQ(pdState.frameFile, "god.frm");
    EXPECT_EQ(leader().getX(), 50);
    EXPECT_EQ(leader().getState(), 1);
    EXPECT_EQ(pdState.flags[335], 1);
    EXPECT_EQ(view_->inFlashBack(), 0);
    EXPECT_EQ(view_->showFlashback(3), 0);
}

// A flash-back while slot 99 cannot be written (no SAVE folder) plays all the same, with its way
// back to the present held in memory (said once): the party comes back to the cell it left.
TEST_F(StepTest, AFlashBackWhoseWayBackCannotBeWrittenComesBackFromMemory)
{
    std::filesystem::remove_all(dir() / "SAVE");
    std::string during;
    script_.onAction = [&] { during = pdState.frameFile; };
    leader().setPos(50, 84);
    captureStdout();
    EXPECT_EQ(view_->showFlashback(0), 1);
    const std::string printed = capturedStdout();
    EXPECT_EQ(timesSaid(printed, kWayBackKeptLine), 1) << printed;
    EXPECT_EQ(script_.only("runAction"), std::vector<std::string>{"runAction 2552 1"});
    EXPECT_EQ(during, "vesko.frm");
    EXPECT_FALSE(std::filesystem::exists(dir() / "SAVE" / "DATA.99"));
    EXPECT_STREQ(pdState.frameFile, "god.frm");
    EXPECT_EQ(leader().getX(), 50);
    EXPECT_EQ(leader().getY(), 84);
    EXPECT_EQ(leader().getState(), 1);
    EXPECT_EQ(pdState.flags[335], 1);
    EXPECT_EQ(view_->inFlashBack(), 0);
}

// Which of a scene's movies the movie pass draws: scene 2's movie 5 while flag 23 is not 1,
// flag 10 is set and nobody of the party stands at (19, 19) (or the cell below it); scene 302's
// 6 while flag 17 is not 1, its 5 with flag 305 set, 306 not 1 and nobody at (96, 98); scene
// 303's 5 with flag 302 set, 303 not 1 and nobody at (10, 3). The movies of things to fetch
// (scene 2 movie 30, item 55, flag 317, finds 61, cell (5, 4); 101/31/56/318/62/(3, 17);
// 6/32/59/319/63/(28, 5); 3/33/57/320/64/(30, 17); 5/34/58/321/65/(3, 20)) show while the item
// is held and the flag is not 1, then open the scene's finds of their content again, and hide
// while the party stands at their cell. Any other movie is always drawn.
TEST_F(StepTest, EachMovieShowsOnlyWhileItsStoryAllows)
{
    // A still movie of 3 frames of 4 x 3 with the id asked for: a draw moves it one frame on.
    auto movieFile = [](short id) {
        std::string b = "movc";
        auto i16 = [&b](int v) {
            b += char(v & 0xFF);
            b += char((v >> 8) & 0xFF);
        };
        i16(id);
        i16(0);
        i16(4);
        i16(3);
        b += char(8);
        for (int v : {3, 0, 0, 0, 0, 1, 3})
            i16(v);
        for (int k = 0; k < 16; ++k)
            i16(0);
        for (int v : {10, 0, 0, 0, 400, 400, -1000, -1000, 1000, 1000})
            i16(v);
        std::string name = "t.mg";
        name.resize(40, '\0');
        return b + name;
    };
    std::string frames;
    for (int k = 0; k < 3; ++k) {
        frames += std::string(6, '\0');
        frames += std::string(12, char(k + 1));
    }
    data_->write("mov/t.mg", frames);
    struct Case {
        const char* what;
        short scene, id;
        std::vector<short> flags;  // set to 1
        std::vector<short> items;  // held
        short partyX, partyY;      // the leader's cell
        bool drawn;
        short finds;  // content whose finds of the scene open again, 0 none
    };
    const Case cases[] = {
        {"2/5 shown", 2, 5, {10}, {}, 40, 40, true, 0},
        {"2/5 flag 23", 2, 5, {10, 23}, {}, 40, 40, false, 0},
        {"2/5 without flag 10", 2, 5, {}, {}, 40, 40, false, 0},
        {"2/5 party on the cell", 2, 5, {10}, {}, 19, 19, false, 0},
        {"2/5 party below the cell", 2, 5, {10}, {}, 19, 20, false, 0},
        {"2/5 party beside the cell", 2, 5, {10}, {}, 20, 19, true, 0},
        {"302/6 shown", 302, 6, {}, {}, 40, 40, true, 0},
        {"302/6 flag 17", 302, 6, {17}, {}, 40, 40, false, 0},
        {"302/5 shown", 302, 5, {305}, {}, 40, 40, true, 0},
        {"302/5 flag 306", 302, 5, {305, 306}, {}, 40, 40, false, 0},
        {"302/5 without 305", 302, 5, {}, {}, 40, 40, false, 0},
        {"302/5 party", 302, 5, {305}, {}, 96, 98, false, 0},
        {"302/5 party above the cell", 302, 5, {305}, {}, 96, 97, true, 0},
        {"303/5 shown", 303, 5, {302}, {}, 40, 40, true, 0},
        {"303/5 flag 303", 303, 5, {302, 303}, {}, 40, 40, false, 0},
        {"303/5 party", 303, 5, {302}, {}, 10, 3, false, 0},
        {"2/30 shown", 2, 30, {}, {55}, 40, 40, true, 61},
        {"2/30 without 55", 2, 30, {}, {56}, 40, 40, false, 0},
        {"2/30 flag 317", 2, 30, {317}, {55}, 40, 40, false, 0},
        {"2/30 party", 2, 30, {}, {55}, 5, 4, false, 61},
        {"101/31 shown", 101, 31, {}, {56}, 40, 40, true, 62},
        {"101/31 flag 318", 101, 31, {318}, {56}, 40, 40, false, 0},
        {"101/31 party", 101, 31, {}, {56}, 3, 17, false, 62},
        {"6/32 shown", 6, 32, {}, {59}, 40, 40, true, 63},
        {"6/32 without 59", 6, 32, {}, {57}, 40, 40, false, 0},
        {"6/32 party", 6, 32, {}, {59}, 28, 5, false, 63},
        {"3/33 shown", 3, 33, {}, {57}, 40, 40, true, 64},
        {"3/33 party", 3, 33, {}, {57}, 30, 17, false, 64},
        {"5/34 shown", 5, 34, {}, {58}, 40, 40, true, 65},
        {"5/34 flag 321", 5, 34, {321}, {58}, 40, 40, false, 0},
        {"5/34 party", 5, 34, {}, {58}, 3, 20, false, 65},
        {"another movie of scene 2", 2, 6, {23}, {}, 19, 19, true, 0},
        {"movie 30 on scene 3", 3, 30, {317}, {}, 5, 4, true, 0},
    };
    GMovie& m = movies()[kMovies - 1];
    m.setDir("mov");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data_->write("mov/t.mv", movieFile(c.id));
        ASSERT_EQ(m.open("t.mv"), 1);
        ASSERT_EQ(m.start(view_), 1);
        pdState.sceneNumber = c.scene;
        for (short f : {10, 17, 23, 302, 303, 305, 306, 317, 318, 319, 320, 321})
            pdState.flags[f] = 0;
        for (short f : c.flags)
            pdState.flags[f] = 1;
        for (short item = 55; item <= 59; ++item)
            while (pdataObj().findItem(item) >= 0)
                pdataObj().removeItem(item);
        for (short item : c.items)
            pdataObj().addItem(item);
        for (SEARCH_SPOT& s : searchSpots)
            if (s.content >= 61 && s.content <= 65)
                s.available = 0;
        leader().setPos(c.partyX, c.partyY);
        const short frame = m.currentFrame();
        view_->moviePass(0);
        EXPECT_EQ(m.currentFrame() != frame, c.drawn);
        for (const SEARCH_SPOT& s : searchSpots) {
            if (s.content >= 61 && s.content <= 65) {
                EXPECT_EQ(s.available, s.scene == c.scene && s.content == c.finds ? 1 : 0)
                    << s.scene << " " << s.content;
            }
        }
        m.stop();
        m.close();
    }
}

TEST_F(StepTest, AMovieThatReachesThePartyStartsItsBattle)
{
    GMovie& wolf = movies()[1];
    ASSERT_EQ(wolf.id(), 501);
    for (short answer : {3, 1}) {
        script_.battleAnswer = answer;
        wolf.setPos(short(leader().getX() * 40), short(leader().getY() * 40));
        view_->afterStep();
        view_->moviePass(1);
        EXPECT_EQ(view_->pendingMovie(), 1);
        view_->movieTimer();
        // A battle that did not happen leaves the wolf; one that did puts it away for good.
        EXPECT_EQ(wolf.isStopped(), answer != 3);
        EXPECT_EQ(pdState.flags[501], answer != 3);
    }
    EXPECT_EQ(script_.only("runBattle"), (std::vector<std::string>{"runBattle 3", "runBattle 3"}));
    // Seen movies stay stopped when the scene's movies are shown again.
    pdataObj().loadMovies();
    pdataObj().showMovies(view_);
    EXPECT_TRUE(movies()[1].isStopped());
    EXPECT_FALSE(movies()[0].isStopped());
}

}  // namespace
