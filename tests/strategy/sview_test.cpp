// The map view in the process: what setupScene registers, treasures that block and those that
// do not, the water colours coming round again, the typed words of the hidden command mode and
// its numbers, and the compaction of amounts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/text.h"
#include "pc/headless.h"
#include "sdfixture.h"
#include "strategy/sview.h"
#include "tests/lib/event_fixture.h"

namespace {

class SViewTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        notifier().useMouse(0);
        hardDiskInstall = 1;
        textObj = new TEXT(3000, 255);
        for (char*& b : screenBuffers) {
            b = new char[4 + 640 * 480];
            putImageSize(b, 640, 480);
        }
        std::memset(&sdState, 0, sizeof sdState);
        ASSERT_EQ(sd.newGameReset(), 1);
        ASSERT_EQ(sd.scenarioSetUp(), 1);
        ASSERT_EQ(sd.loadInterfacePictures(), 1);
        ASSERT_EQ(sd.enterScene(-1), 1);
        for (int i = 0; i < 24; ++i)
            gamePalette[24 + i] = uint8_t(i);
        view = new SView(nullptr);
        mapView = view;
        view->setupScene();
        SView::hiddenMode = 0;
        std::memset(SView::typedKeys, 0, sizeof SView::typedKeys);
    }
    void TearDown() override
    {
        view->destroy();
        mapView = nullptr;
        for (char*& b : screenBuffers) {
            delete[] b;
            b = nullptr;
        }
        delete textObj;
        textObj = nullptr;
        SView::hiddenMode = 0;
        EventTest::TearDown();
    }
    void type(const std::string& keys)
    {
        for (char c : keys)
            view->key(0, uint8_t(c));
    }
    ScratchData data;
    SData& sd = gameState();
    SView* view = nullptr;
};

TEST_F(SViewTest, SetUpShowsTheLeadAndAtMost96People)
{
    EXPECT_EQ(view->getPartyRole(0), &partyRoles[0]);
    EXPECT_EQ(view->getPartyRole(1), nullptr) << "only the lead walks on the map";
    // Every free scene slot takes a person; the map window shows the first 96.
    for (short i = 0; i < 120; ++i) {
        ROLE_RECORD r = blankRoleRecord();
        r.id = r.person = short(i % 200);
        r.x = short(1 + i % 50);
        r.y = 1;
        if (!sceneRoles[kSceneRoles - 1 - i].isActive()) {
            sceneRoles[kSceneRoles - 1 - i].setup(&r, sd.rolePeople());
            sceneRoles[kSceneRoles - 1 - i].setPos(r.x, r.y);
        }
    }
    view->setupScene();
    short first = -1;
    for (short i = 0; i < kSceneRoles && first < 0; ++i)
        if (sceneRoles[i].isActive())
            first = i;
    EXPECT_EQ(view->getNpcRole(0), &sceneRoles[first]);
    EXPECT_NE(view->getNpcRole(GMapWin::kNpcSlots - 1), nullptr);
    EXPECT_GT(sdState.sceneRoleCount, GMapWin::kNpcSlots);
}

TEST_F(SViewTest, OnlyATreasureStillThereWithSomethingInItBlocksItsCell)
{
    treasureTable[0] = TREASURE_RECORD{};
    treasureTable[0].place = sdState.place;
    treasureTable[0].x = 3;
    treasureTable[0].y = 4;
    struct Case {
        int16_t content, present;
        short blocks;
    } cases[] = {{12, 1, 1}, {kTreasureGold, 1, 1}, {kTreasureFood, 1, 1}, {12, 0, 0}, {-1, 1, 0}};
    for (const Case& c : cases) {
        treasureTable[0].content = c.content;
        treasureTable[0].present = c.present;
        EXPECT_EQ(view->isBlocked(3, 4), c.blocks) << c.content << " " << c.present;
        EXPECT_EQ(view->isBlocked(4, 3), 0);
        view->recompose();
        view->update();  // a marker is drawn for what blocks, and nothing asserts
    }
}

TEST_F(SViewTest, EightWaterStepsBringTheColoursRound)
{
    std::vector<uint8_t> start(view->getWaterColours(), view->getWaterColours() + 24);
    EXPECT_EQ(start[0], 0);
    view->cycleWater();
    EXPECT_EQ(view->getWaterColours()[0], 21) << "the last colour comes first";
    EXPECT_EQ(view->getWaterColours()[3], 0);
    EXPECT_EQ(pc::card().dac[8 * 3], 21) << "straight to the palette";
    for (int i = 1; i < 8; ++i)
        view->cycleWater();
    EXPECT_TRUE(std::equal(start.begin(), start.end(), view->getWaterColours()));
}

TEST_F(SViewTest, TypedWordsAndNumbersOfTheHiddenMode)
{
    type("12Y");
    EXPECT_NE(sdState.year, 12) << "not in hidden mode";
    type("xxFAZEL:ON");
    EXPECT_EQ(SView::hiddenMode, 1) << "any case";
    type("12Y");
    EXPECT_EQ(sdState.year, 12);
    type("13y");
    EXPECT_EQ(sdState.year, 12) << "only a capital Y";
    type("99999999999999M");
    EXPECT_EQ(sdState.month, 12) << "held to the months there are";
    type("0M");
    EXPECT_EQ(sdState.month, 1);
    type("Y");
    EXPECT_EQ(sdState.year, 12) << "no digits, nothing";

    const short before = sdState.store.count;
    type("100+");
    EXPECT_EQ(sdState.store.count, before) << "no such goods";
    type("12+");
    EXPECT_EQ(sdState.store.count, before + 1);

    type("win");
    for (const CITY_RECORD& c : cityTable)
        EXPECT_EQ(c.owner, 0);

    type("fazel:off");
    EXPECT_EQ(SView::hiddenMode, 0);
    type("fazel:o");
    view->key(0x48, 0);  // an arrow stores a 0 and breaks the word
    type("n");
    EXPECT_EQ(SView::hiddenMode, 0);
    type("5Y");
    EXPECT_EQ(sdState.year, 12);
}

TEST(SViewChoices, CompactChoicesMovesThePositiveAmountsToTheFront)
{
    struct Case {
        int32_t in[5];
        short n;
        int32_t out[5];
    } cases[] = {
        {{0, 500, 0, 200, 0}, 2, {500, 200}},
        {{0, 0, 0, 0, 0}, 1, {0}},
        {{-3, 1, 2, 3, 4}, 4, {1, 2, 3, 4}},
    };
    for (Case& c : cases) {
        EXPECT_EQ(SView::compactChoices(c.in), c.n);
        for (short i = 0; i < c.n; ++i)
            EXPECT_EQ(c.in[i], c.out[i]) << i;
    }
}

}  // namespace
