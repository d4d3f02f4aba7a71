// The shop: the shop row for the leader's level, buying with enough money, with exactly the
// price and with too little or a full inventory, selling at seven tenths of the price, the list's
// shape in each mode, and its panels on the screen.
#include "story/traddlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lib/gviewprt.h"
#include "story/listbox.h"
#include "tests/support/golden.h"
#include "menu_fixture.h"

namespace {

using namespace story;

using TradeTest = MenuFixture;

TEST_F(TradeTest, TheShopRowFollowsTheLeadersLevel)
{
    const struct {
        short level, row;
    } cases[] = {{0, 0},  {1, 0},  {5, 0},  {6, 1},  {12, 1}, {13, 2},
                 {47, 6}, {48, 7}, {54, 7}, {55, 8}, {60, 8}, {-3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PTradeDialog::shopRow(c.level), c.row) << c.level;
    short items[8] = {};
    EXPECT_EQ(PTradeDialog::shopItems(7, items), 7);
    EXPECT_EQ(items[0], 10);
    EXPECT_EQ(items[6], 35);
    EXPECT_EQ(PTradeDialog::shopItems(9, items), 0);
}

// Every row of the shop: its lowest level (the level that first gets it, the one below still
// getting the row before) and its seven items in their order.
TEST_F(TradeTest, EveryShopRowOffersItsSevenItems)
{
    const struct {
        short level;
        short items[7];
    } rows[9] = {
        {1, {1, 17, 28, 35, 80, 93, 50}},  {6, {2, 18, 29, 35, 81, 94, 50}},
        {13, {3, 19, 30, 35, 50, 82, 84}}, {20, {4, 20, 31, 35, 83, 50, 95}},
        {26, {5, 21, 32, 83, 35, 50, 96}}, {33, {6, 22, 32, 87, 94, 35, 50}},
        {40, {7, 23, 35, 32, 82, 87, 50}}, {48, {10, 25, 86, 93, 32, 50, 35}},
        {55, {11, 35, 50, 86, 93, 94, 95}},
    };
    for (short r = 0; r < 9; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(PTradeDialog::shopRow(rows[r].level), r);
        if (r > 0) {
            EXPECT_EQ(PTradeDialog::shopRow(short(rows[r].level - 1)), r - 1);
        }
        short items[8] = {};
        ASSERT_EQ(PTradeDialog::shopItems(r, items), 7);
        EXPECT_EQ(std::vector<short>(items, items + 7),
                  std::vector<short>(rows[r].items, rows[r].items + 7));
    }
}

// Seven tenths of the price, cut toward zero. Worked out in floating point as the shop's rule
// has it, 2700 x 0.7 comes to a hair under 1890 and is cut to 1889; the sale price departs from
// that and is the whole seven tenths, 1890.
TEST_F(TradeTest, SevenTenthsOfThePriceCutTowardZero)
{
    const struct {
        int32_t price, sale;
    } cases[] = {{5, 3},      {0, 0},     {1, 0},         {300, 210},
                 {1100, 770}, {150, 105}, {30000, 21000}, {2700, 1890}};
    for (const auto& c : cases)
        EXPECT_EQ(PTradeDialog::salePrice(c.price), c.sale) << c.price;
}

TEST_F(TradeTest, BuyingAboveAndBelowTheLeadersLevel)
{
    // Level 5 buys from row 0, level 6 from row 1: the same place holds another weapon.
    for (const auto& [level, weapon] : {std::pair<short, short>{5, 1}, {6, 2}}) {
        holdItems({88});
        pdState.money = 100000;
        PTradeDialog* shop = new PTradeDialog(0, 0, view_);
        shop->setShop(level);
        EXPECT_EQ(shop->rowCount(), 7);
        EXPECT_EQ(shop->columns(), 1);
        EXPECT_EQ(shop->rows(), 7);
        runWith(shop, "key Enter; key Down; key Enter; key Esc");
        shop->destroy();
        EXPECT_EQ(pdState.itemCount, 3) << level;
        EXPECT_EQ(pdState.items[1], weapon) << level;
        EXPECT_EQ(pdState.items[2], level < 6 ? 17 : 18) << level;
        EXPECT_EQ(pdState.money,
                  100000 - itemTable[pdState.items[1]].price - itemTable[pdState.items[2]].price);
    }
}

TEST_F(TradeTest, APurchaseNeedsTheMoneyAndAFreePlace)
{
    const int32_t price = itemTable[1].price;
    const struct {
        const char* what;
        int32_t money;
        int held;
        int32_t moneyAfter;
        int heldAfter;
    } cases[] = {
        {"exactly the price", price, 1, 0, 2},
        {"a coin short", price - 1, 1, price - 1, 1},
        {"a full inventory", price * 2, 64, price * 2, 64},
    };
    for (const auto& c : cases) {
        holdItems({});
        for (int i = 0; i < c.held; ++i)
            pdState.items[i] = 88;
        pdataObj().compactItems();
        pdState.money = c.money;
        PTradeDialog* shop = new PTradeDialog(0, 0, view_);
        shop->setShop(1);
        runWith(shop, "key Enter; wait 1200; key Esc");
        shop->destroy();
        EXPECT_EQ(pdState.money, c.moneyAfter) << c.what;
        EXPECT_EQ(pdState.itemCount, c.heldAfter) << c.what;
    }
}

TEST_F(TradeTest, SellingTakesTheItemOutForSevenTenths)
{
    // 88 and 36 may not be sold: the list holds 1 and 5 only.
    holdItems({88, 1, 36, 5});
    pdState.money = 0;
    PTradeDialog* shop = new PTradeDialog(0, 0, view_);
    shop->setShop(-1);
    EXPECT_EQ(shop->rowCount(), 2);
    EXPECT_EQ(shop->itemAt(0), 1);
    EXPECT_EQ(shop->itemAt(1), 5);
    runWith(shop, "key Down; key Enter; key Esc");
    EXPECT_EQ(shop->rowCount(), 1);
    // The list lets Esc cancel it, as a list does; the shop closes all the same.
    EXPECT_EQ(shop->getList()->isCancelled(), 1);
    shop->destroy();
    EXPECT_EQ(pdState.money, itemTable[5].price * 7 / 10);
    EXPECT_EQ(pdataObj().findItem(5), -1);
    EXPECT_EQ(pdState.itemCount, 3);
}

// The selling list takes the items that may be sold from the first place of the inventory on,
// item 0 among them: item 0 at place 0 and item 5 at place 2 (88 may not be sold). Selling the
// first row, item 0 (price 300), brings 210 and leaves item 5.
TEST_F(TradeTest, TheSellingListStartsAtTheFirstPlaceAndTakesItem0)
{
    holdItems({0, 88, 5});
    pdState.money = 0;
    PTradeDialog* shop = new PTradeDialog(0, 0, view_);
    shop->setShop(-1);
    EXPECT_EQ(shop->rowCount(), 2);
    EXPECT_EQ(shop->itemAt(0), 0);
    EXPECT_EQ(shop->itemAt(1), 5);
    EXPECT_EQ(shop->sell(), 1);  // the cursor stands on the first row
    shop->destroy();
    EXPECT_EQ(pdState.money, 210);
    EXPECT_EQ(pdataObj().findItem(0), -1);
    EXPECT_GE(pdataObj().findItem(5), 0);
    // With nothing to sell under the cursor the choice does nothing and still returns 1.
    holdItems({88});
    shop = new PTradeDialog(0, 0, view_);
    shop->setShop(-1);
    EXPECT_EQ(shop->sell(), 1);
    shop->destroy();
    EXPECT_EQ(pdState.money, 210);
}

TEST_F(TradeTest, TheSellingListsShapeIsKeptAfterASale)
{
    const struct {
        int sellable, columns, rows;
    } cases[] = {{0, 1, 0}, {11, 1, 11}, {12, 4, 3}, {13, 4, 4}, {40, 4, 10}};
    for (const auto& c : cases) {
        holdItems({88});
        for (int i = 0; i < c.sellable; ++i)
            pdState.items[1 + i] = 1;
        pdataObj().compactItems();
        PTradeDialog* shop = new PTradeDialog(0, 0, view_);
        shop->setShop(-1);
        EXPECT_EQ(shop->columns(), c.columns) << c.sellable;
        EXPECT_EQ(shop->rows(), c.rows) << c.sellable;
        if (c.sellable > 0) {
            runWith(shop, "key Enter; key Esc");
            EXPECT_EQ(shop->rowCount(), c.sellable - 1);
            EXPECT_EQ(shop->getList()->cols(), c.columns);
            EXPECT_EQ(shop->getList()->rows(), c.rows);
        }
        shop->destroy();
    }
}

TEST_F(TradeTest, SellingTheLastItemLeavesItsPanelsAsTheyWere)
{
    // Only the iron sword (1) may be sold. Once it is gone nothing is under the cursor: the
    // item's text (0, 400), its price (301, 400) and the mode (201, 440) stay on the screen;
    // only the money (0, 440) changes.
    holdItems({88, 1});
    pdState.money = 0;
    for (GMovie& m : objects().movies)
        m.stop();
    GViewPort::bar(0, 0, 639, 479, 0);
    PTradeDialog* shop = new PTradeDialog(0, 0, view_);
    shop->setShop(-1);
    const std::string before = (dir() / "before.png").string(),
                      after = (dir() / "after.png").string();
    runWith(shop,
            "wait 100; dump " + before + "; key Enter; wait 100; dump " + after + "; key Esc");
    EXPECT_EQ(shop->rowCount(), 0);
    shop->destroy();
    auto panels = [](const std::string& file) {
        const Picture shot = readPng(file);
        std::vector<uint8_t> out;
        for (int y = 400; y < 440; ++y)
            out.insert(out.end(), shot.at(0, y), shot.at(501, y));
        for (int y = 440; y < 480; ++y)
            out.insert(out.end(), shot.at(201, y), shot.at(301, y));
        return out;
    };
    auto money = [](const std::string& file) {
        const Picture shot = readPng(file);
        return std::vector<uint8_t>(shot.at(0, 460), shot.at(200, 460));
    };
    EXPECT_EQ(panels(after), panels(before));
    EXPECT_NE(money(after), money(before));
    EXPECT_EQ(pdState.money, itemTable[1].price * 7 / 10);
}

// The panels' texts are all in colour 255, 50 glyphs a line: the money (sentence 355) at
// (20, 450), the item's text (380 + item) at (20, 410), its price (356) at (320, 410) and the
// buying word (358) at (220, 450). Level 7 buys from row 1, whose first item is 2.
TEST_F(TradeTest, ThePanelsWriteTheirTextsInColour255)
{
    holdItems({88});
    pdState.money = 2345;
    for (GMovie& m : objects().movies)
        m.stop();
    GViewPort::bar(0, 0, 639, 479, 0);
    PTradeDialog* shop = new PTradeDialog(0, 0, view_);
    shop->setShop(7);
    ASSERT_EQ(shop->itemAt(0), 2);
    shop->update();
    const std::vector<uint8_t> drawn = screenBytes();
    shop->destroy();

    const short none[1] = {-1};
    const long money[1] = {2345}, price[1] = {long(itemTable[2].price)};
    const struct {
        const char* what;
        short x, y;
        std::function<void()> write;  // the text alone, in colour 255
    } texts[] = {
        {"the money", 20, 450,
         [&] { textObj->show_Msentence(20, 450, 355, char(255), 50, none, money); }},
        {"the item's text", 20, 410,
         [&] { textObj->show_sentence(20, 410, 382, char(255), 50); }},
        {"the price", 320, 410,
         [&] { textObj->show_Msentence(320, 410, 356, char(255), 50, none, price); }},
        {"the mode", 220, 450, [&] { textObj->show_sentence(220, 450, 358, char(255), 50); }},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.what);
        GViewPort::bar(0, 0, 639, 479, 0);
        t.write();
        int ink = 0, wrong = 0;
        for (int y = t.y; y < t.y + 30; ++y)
            for (int x = t.x; x < 640; ++x)
                if (pixel(x, y) == 255) {
                    ++ink;
                    wrong += drawn[size_t(y) * 640 + x] != 255;
                }
        EXPECT_GT(ink, 20);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TradeTest, GoldenShopScreens)
{
    holdItems({88, 1, 17, 80, 80});
    pdState.money = 2500;
    // The dialog alone on a black screen: no movie draws into it.
    for (GMovie& m : objects().movies)
        m.stop();
    GViewPort::bar(0, 0, 639, 479, 0);
    for (short level : {short(7), short(-1)}) {
        PTradeDialog* shop = new PTradeDialog(0, 0, view_);
        shop->setShop(level);
        const std::string name = level < 0 ? "shop-selling.png" : "shop-buying.png";
        slowScript("key Down; wait 100; dump " + (dir() / name).string() + "; key Esc");
        Invalidated off(view_);
        shop->modal();
        shop->destroy();
        const Picture shot = readPng(dir() / name);
        if (const char* keep = std::getenv("HAL_UI_PREVIEW"))
            writePng(std::filesystem::path(keep) / name, shot);
        EXPECT_TRUE(matchesGoldenPicture("story/golden/" + name, shot));
    }
}

}  // namespace
