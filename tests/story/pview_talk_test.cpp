// Space on the main view: a talk with the role in front (heard talks repeating the last
// sentence, the shop's talk, numbers that name no sentence) and a search of the cell in front
// (an emptied spot, money with its marker, finds that leave no marker, the stones' finds and
// the items they take, contents that are no item).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view_fixture.h"

namespace {

using namespace story;

class TalkTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // Role 21 stands at (50, 80) and says talk 1; the leader faces it from below.
        slot_ = pdataObj().findSceneRole(21);
        ASSERT_GE(slot_, 0);
        leader().setPos(50, 81);
        leader().setFacing(0);
    }
    GRole& role() { return sceneRoles()[slot_]; }
    void says(short talk) { role().getRecord()->entries[0].value = talk; }
    short slot_ = -1;
};

TEST_F(TalkTest, ATalkHeardBeforeRepeatsTheLastSentence)
{
    const short facing = role().getFacing();
    slowScript("key Enter");
    EXPECT_EQ(view_->talk(), 1);
    EXPECT_EQ(script_.only("talk"), std::vector<std::string>{"talk 21 1 " + std::to_string(slot_)});
    EXPECT_EQ(pdState.talkHeard[1], 1);
    EXPECT_EQ(pdState.lastSentence[21], 1);
    EXPECT_EQ(role().getFacing(), facing);  // turned back after the talk

    pdState.lastSentence[21] = 5;
    slowScript("key Enter");
    EXPECT_EQ(view_->talk(), 1);
    EXPECT_EQ(script_.only("talk").back(), "talk 21 5 " + std::to_string(slot_));
}

TEST_F(TalkTest, TheShopsTalkIsNeverMarkedHeard)
{
    says(13);
    slowScript("key Enter; key Esc");  // the speech, then the question left unanswered
    EXPECT_EQ(view_->talk(), 1);
    EXPECT_EQ(pdState.talkHeard[13], 0);
    EXPECT_TRUE(script_.only("talk").empty());
}

TEST_F(TalkTest, ATalkNumberThatNamesNoSentenceShowsNothing)
{
    says(2500);                   // 2500 + 799 lies past the sentences
    EXPECT_EQ(view_->talk(), 1);  // no box waits for a key
    leader().setFacing(1);
    EXPECT_EQ(view_->talk(), 0);  // nobody there
}

TEST_F(TalkTest, RolesTheWindowDoesNotShowCannotBeTalkedTo)
{
    view_->clearSceneRoles();
    EXPECT_EQ(view_->talk(), 0);
}

class SearchTest : public ViewTest {
protected:
    // The money find of the start scene at (59, 90), searched from above it.
    void SetUp() override
    {
        ViewTest::SetUp();
        leader().setPos(59, 89);
        leader().setFacing(1);
    }
    static SEARCH_SPOT* spotAt(short sceneNo, short x, short y)
    {
        for (SEARCH_SPOT& s : searchSpots)
            if (s.scene == sceneNo && s.x == x && s.y == y)
                return &s;
        return nullptr;
    }
};

TEST_F(SearchTest, MoneyIsFoundOnceAndTheSpotMarked)
{
    SEARCH_SPOT* spot = spotAt(1, 59, 90);
    ASSERT_NE(spot, nullptr);
    ASSERT_EQ(spot->content, kFindMoney);
    EXPECT_EQ(view_->search(), 1);
    EXPECT_GE(int(pdState.money), 1500);
    EXPECT_LT(int(pdState.money), 2500);
    EXPECT_EQ(spot->available, 0);
    const short top = short(gameData().getLayerCount() - 1);
    const short at = pdataObj().findPlacedCell(1, 59, 90, top);
    ASSERT_GE(at, 0);
    EXPECT_EQ(pdState.placedCells[at].image, 55);
    EXPECT_EQ(pdState.placedCells[at].walkable, 0);
    const int32_t money = pdState.money;
    EXPECT_EQ(view_->search(), 0);  // emptied: sentence 351
    EXPECT_EQ(int(pdState.money), int(money));
}

TEST_F(SearchTest, WhatAFindGivesAndWhetherItLeavesAMarker)
{
    SEARCH_SPOT* spot = spotAt(1, 59, 90);
    ASSERT_NE(spot, nullptr);
    struct Case {
        short content;
        std::vector<std::string> given;
        bool marked;
    } cases[] = {
        {16, {"giveItem 16"}, false},
        {40, {"giveItem 40"}, true},
        {38, {"giveItem 38", "runAction 479 1"}, true},
        {kFindBundle, {"giveItem 58", "giveItem 99", "giveItem 101"}, true},
        {-2, {}, false},  // no item: nothing found
        {102 + 1000, {}, false},
    };
    for (const Case& c : cases) {
        script_.calls.clear();
        pdState.placedCount = 0;
        pdataObj().compactPlacedCells();
        spot->content = c.content;
        spot->available = 1;
        const short found = view_->search();
        EXPECT_EQ(found, c.given.empty() ? 0 : 1) << c.content;
        std::vector<std::string> got = script_.only("giveItem");
        for (const std::string& a : script_.only("runAction"))
            got.push_back(a);
        EXPECT_EQ(got, c.given) << c.content;
        EXPECT_EQ(pdState.placedCount > 0, c.marked) << c.content;
        EXPECT_EQ(spot->available, found ? 0 : 1) << c.content;
    }
    // The stones the movies stand for take their item and set their flag.
    pdataObj().addItem(56);
    spot->content = 62;
    spot->available = 1;
    EXPECT_EQ(view_->search(), 1);
    EXPECT_EQ(pdState.flags[318], 1);
    EXPECT_EQ(pdataObj().findItem(56), -1);
}

// The finds 61..65 each take one item of 55, 56, 59, 57, 58 (in that order) and set one flag of
// 317..321; the others stay, the stone found is given and no marker is left.
TEST_F(SearchTest, EachStoneTakesItsOwnItemAndSetsItsOwnFlag)
{
    SEARCH_SPOT* spot = spotAt(1, 59, 90);
    ASSERT_NE(spot, nullptr);
    struct Case {
        short content, taken, flag;
    };
    const Case cases[] = {
        {61, 55, 317}, {62, 56, 318}, {63, 59, 319}, {64, 57, 320}, {65, 58, 321}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        for (short item = 55; item <= 59; ++item)
            while (pdataObj().findItem(item) >= 0)
                pdataObj().removeItem(item);
        for (short item = 55; item <= 59; ++item)
            pdataObj().addItem(item);
        for (short f = 317; f <= 321; ++f)
            pdState.flags[f] = 0;
        script_.calls.clear();
        pdState.placedCount = 0;
        pdataObj().compactPlacedCells();
        spot->content = c.content;
        spot->available = 1;
        EXPECT_EQ(view_->search(), 1);
        for (short item = 55; item <= 59; ++item)
            EXPECT_EQ(pdataObj().findItem(item) >= 0, item != c.taken) << "item " << item;
        for (short f = 317; f <= 321; ++f)
            EXPECT_EQ(pdState.flags[f], f == c.flag ? 1 : 0) << "flag " << f;
        EXPECT_EQ(script_.only("giveItem"),
                  std::vector<std::string>{"giveItem " + std::to_string(c.content)});
        EXPECT_EQ(pdState.placedCount, 0);
    }
}

}  // namespace
