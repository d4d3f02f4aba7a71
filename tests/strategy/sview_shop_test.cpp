// The barracks and the shops of the lord's city: healing and its overflow, hiring and the
// amounts offered, rest, dismissal, buying and selling goods at 0.8, the grain shop with a
// cancelled amount and grain sold by officers without troops, the 999,999 cap on money, and a
// piece the full store refuses, which is not paid for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "talkfixture.h"

namespace {

using Sentences = std::vector<short>;
using Amounts = std::vector<int32_t>;

class ShopTest : public TalkTest {
protected:
    void SetUp() override
    {
        TalkTest::SetUp();
        ASSERT_EQ(city, 19);
        count = sd.cityOfficers(city, officers);
        ASSERT_GE(count, 3);
        // Every officer of the city full, fed, unhurt.
        for (short i = 0; i < count; ++i) {
            OFFICER_RECORD& o = officerTable[officers[i]];
            o.maxTroops = 1000;
            o.troops = 1000;
            o.wounded = 0;
            o.food = 100;
            o.morale = 100;
        }
        cityTable[city].recruits = 0;
        cityTable[city].grain = 0;
    }
    OFFICER_RECORD& first() { return officerTable[officers[0]]; }
    short officers[kOfficers];
    short count = 0;
};

TEST_F(ShopTest, HealingCostsTwoHundredAndSendsWhatOverfillsTheRanksToTheRecruits)
{
    struct Case {
        const char* what;
        int32_t money, troops, wounded;
        std::vector<short> answers;
        Sentences said;
        int32_t troopsAfter, woundedAfter, recruitsAfter, moneyAfter;
    } cases[] = {
        {"nobody hurt", 500, 1000, 0, {0}, {820, 1630}, 1000, 0, 0, 500},
        {"too little money", 150, 500, 100, {0, 0}, {820, 1114, 757}, 500, 100, 0, 150},
        {"declined", 500, 500, 100, {0, 1}, {820, 1114}, 500, 100, 0, 500},
        {"healed", 200, 500, 100, {0, 0}, {820, 1114, 1627}, 590, 0, 0, 0},
        {"overflow", 200, 900, 200, {0, 0}, {820, 1114, 1627}, 1000, 0, 80, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        money() = c.money;
        first().troops = c.troops;
        first().wounded = c.wounded;
        cityTable[city].recruits = 0;
        view->clear();
        view->answers.assign(c.answers.begin(), c.answers.end());
        view->openShop(0);
        EXPECT_EQ(view->sentences(), c.said);
        EXPECT_EQ(first().troops, c.troopsAfter);
        EXPECT_EQ(first().wounded, c.woundedAfter);
        EXPECT_EQ(cityTable[city].recruits, c.recruitsAfter);
        EXPECT_EQ(money(), c.moneyAfter);
    }
}

TEST_F(ShopTest, HiringOffersFifthsOfWhatTheMoneyPaysForAndFillsTheRanksOnly)
{
    struct Case {
        const char* what;
        int32_t recruits, money, room;
        short amount;  // the amount chosen; -1 cancels
        Amounts offered;
        Sentences said;
        int32_t hired, moneyAfter;
    } cases[] = {
        {"three coins buy fifteen", 1000, 3, 500, 4, {3, 6, 9, 12, 15}, {820, 1116, 1628}, 15, 0},
        {"all the recruits",
         1000,
         1000,
         1000,
         1,
         {200, 400, 600, 800, 1000},
         {820, 1116, 1628},
         400,
         920},
        {"no more than the ranks take",
         1000,
         1000,
         10,
         0,
         {200, 400, 600, 800, 1000},
         {820, 1116, 1628},
         10,
         998},
        {"too few recruits", 4, 1000, 500, 0, {}, {820, 758}, 0, 1000},
        {"cancelled", 1000, 1000, 500, -1, {200, 400, 600, 800, 1000}, {820, 1116}, 0, 1000},
        {"no money", 1000, 0, 500, 0, {0}, {820, 1116, 1631}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cityTable[city].recruits = c.recruits;
        money() = c.money;
        first().troops = 1000 - c.room;
        first().food = 100;
        view->clear();
        // Hire; the only officer below his ranks; the amount.
        view->answers = {1, 0, c.amount};
        view->openShop(0);
        EXPECT_EQ(view->sentences(), c.said);
        if (!c.offered.empty()) {
            ASSERT_EQ(view->lists.size(), 3u);
            EXPECT_EQ(view->lists[1], Amounts{320 + officers[0]}) << "the officers with room";
            EXPECT_EQ(view->lists[2], c.offered);
            EXPECT_EQ(view->listAt,
                      (std::vector<std::pair<short, short>>{{320, 300}, {0, 0}, {320, 300}}))
                << "the menu, the officer, the amount";
        }
        EXPECT_EQ(first().troops, 1000 - c.room + c.hired);
        EXPECT_EQ(first().food, 100 + c.hired);
        EXPECT_EQ(cityTable[city].recruits, c.recruits - c.hired);
        EXPECT_EQ(money(), c.moneyAfter);
    }
    // The soldiers' food comes whole with them, also past 999,999.
    cityTable[city].recruits = 1000;
    money() = 3;
    first().troops = 500;
    first().food = 999990;
    view->clear();
    view->answers = {1, 0, 4};
    view->openShop(0);
    EXPECT_EQ(first().troops, 515);
    EXPECT_EQ(first().food, 1000005);
    // Nobody below his ranks: said so, and the barracks close.
    first().troops = 1000;
    cityTable[city].recruits = 1000;
    view->clear();
    view->answers = {1};
    view->openShop(0);
    EXPECT_EQ(view->sentences(), (Sentences{820, 1631}));
}

TEST_F(ShopTest, RestCostsAHundredAnOfficerAndDismissalSendsTheSoldiersHome)
{
    money() = int32_t(count) * 100 - 1;
    view->answers = {2, 0};
    view->openShop(0);
    EXPECT_EQ(view->sentences(), (Sentences{820, 1118, 757}));
    EXPECT_EQ(view->said[1].numbers, Amounts{count * 100});
    EXPECT_EQ(first().morale, 100);
    money() = int32_t(count) * 100;
    view->clear();
    view->answers = {2, 0};
    view->openShop(0);
    EXPECT_EQ(view->sentences(), (Sentences{820, 1118, 1629}));
    EXPECT_EQ(money(), 0);
    for (short i = 0; i < count; ++i)
        EXPECT_EQ(officerTable[officers[i]].morale, 255);

    // Dismissal: a fifth of the wounded go home too; food back to the city as grain, a refund.
    first().troops = 1000;
    first().wounded = 50;
    first().food = 300;
    cityTable[city].grain = 999500;
    view->clear();
    view->answers = {3, 0};
    view->openShop(0);
    EXPECT_EQ(view->sentences(), (Sentences{820, 818}));
    using At = std::vector<std::pair<short, short>>;
    EXPECT_EQ(view->listAt, (At{{320, 300}, {0, 0}})) << "the menu, then the officers";
    EXPECT_EQ(view->said[1].subs, std::vector<int16_t>{int16_t(320 + officers[0])});
    EXPECT_EQ(view->said[1].w, 400);
    EXPECT_EQ(first().troops, 0);
    EXPECT_EQ(first().wounded, 0);
    EXPECT_EQ(first().food, 0);
    EXPECT_EQ(money(), 191) << "(1010 / 5) x 0.95";
    EXPECT_EQ(cityTable[city].recruits, 1010);
    EXPECT_EQ(cityTable[city].grain, 999999) << "959 more, held at 999,999";
    // Nobody with soldiers.
    for (short i = 0; i < count; ++i)
        officerTable[officers[i]].troops = 0;
    view->clear();
    view->answers = {3};
    view->openShop(0);
    EXPECT_EQ(view->sentences(), (Sentences{820, 829}));
}

TEST_F(ShopTest, ASaleGivesFourFifthsOfThePrice)
{
    struct Case {
        short goods;
        int32_t paid;
    } cases[] = {
        {10, 160}, {13, 480}, {4, 520}, {9, 800}, {42, int32_t(goodsTable[42].price * 4 / 5)}};
    for (const Case& c : cases)
        EXPECT_EQ(sshop::sellPrice(c.goods), c.paid) << c.goods;
}

TEST_F(ShopTest, EachShopBuysAndSellsItsOwnKindsOnly)
{
    // City 19 sells weapons 13 and 15, armour 42 and 45, and goods 64, 50, 0, 3, 4, 83.
    struct Case {
        const char* what;
        short shop;  // 1 weapons, 2 armour, 4 goods
        std::initializer_list<short> store;
        int32_t money;
        std::vector<short> answers;
        Sentences said;
        Amounts offered;
        int32_t moneyAfter;
        std::vector<std::pair<short, short>> piecesAfter;
    } cases[] = {
        {"a weapon bought", 1, {}, 1000, {0, 1}, {1134}, {15, 17}, 0, {{15, 1}}},
        {"too dear", 1, {}, 999, {0, 1}, {757}, {15, 17}, 999, {{15, 0}}},
        {"armour bought", 2, {}, 900, {0, 0}, {1134}, {44, 47}, 100, {{42, 1}}},
        {"goods offered in the row's order", 4, {}, 0, {0, -1}, {}, {66, 52, 2, 5, 6, 85}, 0, {}},
        {"a weapon sold", 1, {42, 13, 10}, 0, {1, 0}, {1135}, {15, 12}, 480, {{13, 0}, {10, 1}}},
        {"nothing of the kind to sell", 2, {13, 0}, 0, {1}, {761}, {}, 0, {{13, 1}}},
        {"goods sold, not weapons",
         4,
         {13, 0, 64},
         0,
         {1, 1},
         {1135},
         {2, 66},
         int32_t(goodsTable[64].price * 0.8),
         {{64, 0}, {13, 1}}},
        {"a sale held at 999,999", 1, {13}, 999900, {1, 0}, {1135}, {15}, 999999, {{13, 0}}},
        {"cancelled", 1, {}, 1000, {-1}, {}, {}, 1000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeHolds(c.store);
        money() = c.money;
        view->clear();
        view->answers.assign(c.answers.begin(), c.answers.end());
        view->openShop(c.shop);
        EXPECT_EQ(view->sentences(), c.said);
        if (!c.offered.empty()) {
            ASSERT_EQ(view->lists.size(), 2u);
            EXPECT_EQ(view->lists[1], c.offered);
        }
        EXPECT_EQ(money(), c.moneyAfter);
        for (const auto& [goods, n] : c.piecesAfter)
            EXPECT_EQ(pieces(goods), n) << goods;
    }
}

// A piece the full store refuses stays in the shop and is not paid for; the box says the store
// is full instead of naming the piece bought.
TEST_F(ShopTest, APieceTheFullStoreRefusesIsNotPaidFor)
{
    // Every one of the store's 90 slots taken (a save may hold a goods in several).
    sdState.store.count = kStoreSlots;
    for (int i = 0; i < kStoreSlots; ++i)
        sdState.store.entries[i] = {int16_t(50 + i % 30), 1};
    const GOODS_STORE store = sdState.store;
    money() = 1000;
    view->answers = {0, 1};  // buy weapon 15, of price 1000
    view->openShop(1);
    EXPECT_EQ(view->sentences(), (Sentences{663}));
    EXPECT_EQ(money(), 1000);
    EXPECT_EQ(std::memcmp(&sdState.store, &store, sizeof store), 0) << "the store as it was";
    // With a slot free the same choice buys it.
    sdState.store.count = kStoreSlots - 1;
    sdState.store.entries[kStoreSlots - 1] = {-1, 0};
    view->clear();
    view->answers = {0, 1};
    view->openShop(1);
    EXPECT_EQ(view->sentences(), (Sentences{1134}));
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(pieces(15), 1);
}

TEST_F(ShopTest, OffACityThereIsNoShop)
{
    officerTable[0].city = kCityNone;
    for (short kind = 0; kind < 5; ++kind)
        view->openShop(kind);
    EXPECT_TRUE(view->said.empty());
    EXPECT_TRUE(view->lists.empty());
}

TEST_F(ShopTest, TheGrainShop)
{
    struct Case {
        const char* what;
        int32_t grain, money;
        std::vector<short> answers;  // buy or sell, (the officer,) the amount
        bool troops;                 // the officers lead soldiers
        Sentences said;
        Amounts offered;
        int32_t grainAfter, moneyAfter, firstFood;
    } cases[] = {
        {"bought", 1000, 50, {0, 0, 4}, true, {826}, {100, 200, 300, 400, 500}, 500, 0, 600},
        {"as far as the grain goes",
         1000,
         5000,
         {0, 0, 0},
         true,
         {826},
         {200, 400, 600, 800, 1000},
         800,
         4980,
         300},
        {"amount cancelled",
         1000,
         50,
         {0, 0, -1},
         true,
         {826},
         {100, 200, 300, 400, 500},
         1000,
         50,
         100},
        {"officer cancelled", 1000, 50, {0, -1}, true, {826}, {}, 1000, 50, 100},
        {"no grain", 4, 50, {0}, true, {826, 759}, {}, 4, 50, 100},
        {"grain of 5 is for sale", 5, 50, {0, 0, -1}, true, {826}, {}, 5, 50, 100},
        {"sold", 0, 0, {1, 4}, true, {826}, {}, 0, 0, 0},
        {"sold in part", 0, 0, {1, 0}, true, {826}, {}, 0, 0, 0},
        {"sold by officers without soldiers", 0, 0, {1, 0}, false, {826}, {}, 0, 0, 0},
        {"a sale held at 999,999", 999000, 999990, {1, 4}, true, {826}, {}, 999999, 999999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cityTable[city].grain = c.grain;
        money() = c.money;
        for (short i = 0; i < count; ++i) {
            officerTable[officers[i]].food = 100;
            officerTable[officers[i]].troops = c.troops ? 1000 : 0;
        }
        const int32_t food = 100 * count;
        view->clear();
        view->answers.assign(c.answers.begin(), c.answers.end());
        view->openShop(3);
        EXPECT_EQ(view->sentences(), c.said);
        if (c.answers[0] == 1) {
            // Fifths of all the officers' food; what is not sold is shared out anew among those
            // who lead soldiers.
            const int32_t sold = c.answers[1] == 4 ? food : food / 5;
            ASSERT_EQ(view->lists.size(), 2u);
            EXPECT_EQ(view->lists[1],
                      (Amounts{food / 5, 2 * food / 5, 3 * food / 5, 4 * food / 5, food}));
            EXPECT_EQ(cityTable[city].grain, std::min(c.grain + sold, 999999));
            EXPECT_EQ(money(), std::min<int32_t>(c.money + int32_t(sold / 10 * 0.95), 999999));
            EXPECT_EQ(first().food, c.troops ? (food - sold) / count : 0);
            continue;
        }
        if (!c.offered.empty()) {
            ASSERT_EQ(view->lists.size(), 3u);
            EXPECT_EQ(view->lists[2], c.offered);
            EXPECT_EQ(view->listAt,
                      (std::vector<std::pair<short, short>>{{320, 300}, {0, 0}, {320, 300}}))
                << "buy or sell, the officer, the amount";
        }
        EXPECT_EQ(cityTable[city].grain, c.grainAfter);
        EXPECT_EQ(money(), c.moneyAfter);
        EXPECT_EQ(first().food, c.firstFood);
    }
}

// While a shop's list is open, the panels under it show the goods at the cursor (the list's item
// is the goods' name, sentence 2 + goods): its second name at (20, 450) and its price at
// (320, 450), both in colour 255. Item 1 names no goods and shows nothing; the first goods
// (item 2) shows as every other does.
TEST_F(ShopTest, ThePanelsShowTheGoodsAtTheCursorFromTheFirstGoodsOn)
{
    auto white = [](int x1, int x2) {
        int n = 0;
        for (int y = 450; y < 468; ++y)
            for (int x = x1; x <= x2; ++x)
                n += pixel(x, y) == 255;
        return n;
    };
    struct Case {
        int16_t item;
        bool shown;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        view->openShopPanels();
        slowScript("key Esc");
        view->SView::chooseItem(0, 0, &c.item, 1, view);
        // The list has gone; the panels and what they show stay until they close.
        EXPECT_EQ(white(20, 299) > 0, c.shown) << "the second name";
        EXPECT_EQ(white(320, 399) > 0, c.shown) << "the price";
        view->closeShopPanels();
    }
}

// Officers who carry no food have nothing to sell: the amounts are five zeros, offered as the
// single amount 0, and selling it changes neither the grain nor the money.
TEST_F(ShopTest, OfficersWithoutFoodSellNothing)
{
    for (short i = 0; i < count; ++i)
        officerTable[officers[i]].food = 0;
    cityTable[city].grain = 300;
    money() = 70;
    view->clear();
    view->answers.assign({1, 0});  // sell, the only amount
    view->openShop(3);
    EXPECT_EQ(view->sentences(), (Sentences{826}));
    ASSERT_EQ(view->lists.size(), 2u);
    EXPECT_EQ(view->lists[1], (Amounts{0}));
    EXPECT_EQ(cityTable[city].grain, 300);
    EXPECT_EQ(money(), 70);
    EXPECT_EQ(first().food, 0);
}

}  // namespace
