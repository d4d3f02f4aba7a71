// The treasure search that Space starts when nobody stands ahead: the cells one to three ahead
// of the lead, the first treasure there in table order, gold held at 999,999, grain shared
// among the members who lead soldiers, goods into the store or left where the full store
// refuses them, and the boxes that say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "talkfixture.h"

namespace {

using SearchSentences = std::vector<short>;

class TreasureSearchTest : public TalkTest {
protected:
    void SetUp() override
    {
        TalkTest::SetUp();
        for (GRole& r : sceneRoles)
            r.setup(nullptr, nullptr);
        view->setupScene();
        for (TREASURE_RECORD& t : treasureTable)
            t.present = 0;
        // The lord and two officers of his city: the first leads soldiers, the second none.
        short list[kOfficers];
        const short n = sd.cityOfficers(city, list);
        for (short i = 0; i < n && members.size() < 2; ++i)
            if (list[i] != 0)
                members.push_back(list[i]);
        ASSERT_EQ(members.size(), 2u);
        for (short i = 1; i < kPartyRoles; ++i)
            partyRoles[i].setup(nullptr, nullptr);
        GRole& lead = partyRoles[0];
        lead.setPos(40, 40);
        lead.setFacing(kFacingPlusY);
        for (short m : members)
            ASSERT_EQ(sd.addPartyMember(m, 40, 40), 1);
        ASSERT_EQ(sd.refreshParty(), 1);
        ASSERT_EQ(sdState.partyCount, 3);
    }
    // Treasure i of this place at (40 + dx, 40 + ahead): the lead faces along y from (40, 40).
    static void hide(int i, short ahead, int16_t content, int32_t amount, short dx = 0)
    {
        TREASURE_RECORD& t = treasureTable[i];
        t.place = sdState.place;
        t.x = short(40 + dx);
        t.y = short(40 + ahead);
        t.content = content;
        t.amount = amount;
        t.present = 1;
    }
    std::vector<short> members;
};

TEST_F(TreasureSearchTest, TheFirstTreasureOneToThreeCellsAheadIsFound)
{
    struct Case {
        const char* what;
        std::function<void()> hideThem;
        SearchSentences said;
        std::vector<int32_t> numbers;  // of the first box
        std::vector<int16_t> subs;     // of the first box
        int32_t moneyBefore, moneyAfter;
        std::vector<int16_t> presentAfter;  // of the records the case hid, in order
    } cases[] = {
        {"gold one cell ahead",
         [] { hide(0, 1, kTreasureGold, 1700); },
         {661},
         {1700},
         {},
         5000,
         6700,
         {0}},
        {"gold three cells ahead, the treasury held at 999,999",
         [] { hide(0, 3, kTreasureGold, 1700); },
         {661},
         {1700},
         {},
         999000,
         999999,
         {0}},
        {"four cells ahead is too far",
         [] { hide(0, 4, kTreasureGold, 1700); },
         {},
         {},
         {},
         5000,
         5000,
         {1}},
        {"beside the cells ahead",
         [] { hide(0, 2, kTreasureGold, 1700, 1); },
         {},
         {},
         {},
         5000,
         5000,
         {1}},
        {"under the lead", [] { hide(0, 0, kTreasureGold, 1700); }, {}, {}, {}, 5000, 5000, {1}},
        {"at another place",
         [] {
             hide(0, 1, kTreasureGold, 1700);
             treasureTable[0].place = int16_t(sdState.place + 1);
         },
         {},
         {},
         {},
         5000,
         5000,
         {1}},
        {"found before",
         [] {
             hide(0, 1, kTreasureGold, 1700);
             treasureTable[0].present = 0;
         },
         {},
         {},
         {},
         5000,
         5000,
         {0}},
        {"nothing in the first, gold in the next",
         [] {
             hide(0, 1, -1, 0);
             hide(1, 2, kTreasureGold, 300);
         },
         {661},
         {300},
         {},
         5000,
         5300,
         {1, 0}},
        {"two ahead: the first of the table, though farther",
         [] {
             hide(0, 3, kTreasureGold, 300);
             hide(1, 1, 12, 0);
         },
         {661},
         {300},
         {},
         5000,
         5300,
         {0, 1}},
        {"a weapon into the store", [] { hide(0, 2, 12, 0); }, {660}, {}, {14}, 5000, 5000, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (TREASURE_RECORD& t : treasureTable)
            t.present = 0;
        storeHolds({});
        money() = c.moneyBefore;
        sdState.treasureGold = 100;
        c.hideThem();
        view->clear();
        EXPECT_EQ(view->searchTreasure(), 1);
        EXPECT_EQ(view->sentences(), c.said);
        if (!c.said.empty()) {
            EXPECT_EQ(view->said[0].numbers, c.numbers);
            EXPECT_EQ(view->said[0].subs, c.subs);
        }
        EXPECT_EQ(money(), c.moneyAfter);
        const int32_t gold = c.said == SearchSentences{661} ? c.numbers[0] : 0;
        EXPECT_EQ(sdState.treasureGold, 100 + gold) << "the gold found in all";
        for (size_t i = 0; i < c.presentAfter.size(); ++i)
            EXPECT_EQ(treasureTable[i].present, c.presentAfter[i]) << "record " << i;
    }
    EXPECT_EQ(pieces(12), 1) << "the last case's weapon";
}

TEST_F(TreasureSearchTest, GoodsTheFullStoreRefusesStayWhereTheyLie)
{
    sdState.store.count = kStoreSlots;
    for (int i = 0; i < kStoreSlots; ++i)
        sdState.store.entries[i] = {int16_t(50 + i % 30), 1};
    const GOODS_STORE store = sdState.store;
    hide(0, 1, 12, 0);
    EXPECT_EQ(view->searchTreasure(), 1);
    EXPECT_EQ(view->sentences(), (SearchSentences{660, 663}));
    EXPECT_EQ(view->said[0].subs, std::vector<int16_t>{14}) << "the goods' name";
    EXPECT_EQ(treasureTable[0].present, 1) << "still there";
    EXPECT_EQ(std::memcmp(&sdState.store, &store, sizeof store), 0);
}

// Grain goes to the party's members who lead soldiers, each the amount divided by the number
// of members, held at 999,999; a member without soldiers gets nothing.
TEST_F(TreasureSearchTest, GrainIsSharedAmongTheMembersWithSoldiers)
{
    OFFICER_RECORD &lord = officerTable[0], &first = officerTable[members[0]],
                   &second = officerTable[members[1]];
    lord.troops = 100;
    lord.food = 10;
    first.troops = 100;
    first.food = 999900;
    second.troops = 0;
    second.food = 10;
    hide(0, 2, kTreasureFood, 1000);
    EXPECT_EQ(view->searchTreasure(), 1);
    EXPECT_EQ(view->sentences(), (SearchSentences{662}));
    EXPECT_EQ(view->said[0].numbers, std::vector<int32_t>{1000});
    EXPECT_EQ(lord.food, 10 + 333) << "1000 / 3 members";
    EXPECT_EQ(first.food, 999999);
    EXPECT_EQ(second.food, 10);
    EXPECT_EQ(treasureTable[0].present, 0);
}

}  // namespace
