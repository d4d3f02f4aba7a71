// The goods dialog: the cursor over cells and pages and its limits, battle use (only goods used
// up in battle leave the store, and the dialog closes after one choice), taking pieces off
// (refused, with the piece kept, when the store does not take it back) and putting them on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlgfixture.h"
#include "strategy/goodlg.h"

namespace {

constexpr uint8_t kPgUpKey = 0x49, kPgDnKey = 0x51;

class GoodDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        view->setValid(0);  // as under the command menu: the keys are the dialog's
    }
    GoodDialog* open(const std::vector<uint8_t>& keys)
    {
        GoodDialog* d = new GoodDialog(120, 10, view);
        d->update();
        for (uint8_t k : keys)
            d->key(k, 0);
        return d;
    }
};

TEST_F(GoodDialogTest, TheCursorWalksCellsAndPagesWithinTheirLimits)
{
    struct Case {
        std::vector<uint8_t> keys;
        short page, col, row;
    } cases[] = {
        {{}, 0, 0, 0},
        {{kUpKey}, 0, 0, 0},
        {{kPgUpKey}, 0, 0, 0},
        {{kLeftKey}, 0, 0, 0},
        {{kRightKey, kRightKey, kRightKey}, 0, 2, 0},
        {{kDownKey, kDownKey, kDownKey}, 1, 0, 0},
        {{kDownKey, kDownKey, kDownKey, kUpKey}, 0, 0, 2},
        {{kRightKey, kPgDnKey}, 1, 1, 0},
        {std::vector<uint8_t>(10, kPgDnKey), 9, 0, 0},
        {{kPgDnKey, kPgDnKey, kPgDnKey, kPgDnKey, kPgDnKey, kPgDnKey, kPgDnKey, kPgDnKey, kPgDnKey,
          kDownKey, kDownKey, kDownKey},
         9,
         0,
         2},
    };
    for (const Case& c : cases) {
        GoodDialog* d = open(c.keys);
        short col, row;
        d->getCursor(&col, &row);
        EXPECT_EQ(d->getPage(), c.page) << c.keys.size();
        EXPECT_EQ(col, c.col) << c.keys.size();
        EXPECT_EQ(row, c.row) << c.keys.size();
        d->destroy();
    }
}

// The store's first five entries stand in cells 4..8 of the first page.
const std::vector<uint8_t> kCell2 = {kRightKey, kRightKey}, kCell4 = {kDownKey, kRightKey},
                           kCell5 = {kDownKey, kRightKey, kRightKey}, kCell6 = {kDownKey, kDownKey},
                           kCell7 = {kDownKey, kDownKey, kRightKey},
                           kCell8 = {kDownKey, kDownKey, kRightKey, kRightKey};

TEST_F(GoodDialogTest, BattleUseTakesOnlyGoodsUsedUpInBattleAndCloses)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> keys;
        short chosen, goods, piecesLeft;
        bool refused;
    } cases[] = {
        {"a weapon stays", kCell4, 10, 10, 1, true},
        {"kind 5 is used", kCell5, 0, 0, 0, false},
        {"kind 6 stays", kCell6, 9, 9, 1, true},
        {"kind 7 is used", kCell7, 3, 3, 0, false},
        {"kind 10 is used", kCell8, 5, 5, 0, false},
        {"no command in battle", kCell2, -1, 10, 1, true},
    };
    for (const Case& c : cases) {
        storeHolds({10, 0, 9, 3, 5});
        view->boxes.clear();
        GoodDialog* d = open(c.keys);
        d->setBattleMode(1);
        d->setRole(7);
        slowScript("key Enter");
        d->modal();  // returns: the choice closed it
        EXPECT_EQ(d->chosenGoods(), c.chosen) << c.what;
        EXPECT_EQ(d->chosenRole(), 7) << c.what;
        EXPECT_EQ(pieces(c.goods), c.piecesLeft) << c.what;
        EXPECT_EQ(view->sentences(), c.refused ? std::vector<short>{1106} : std::vector<short>{})
            << c.what;
        d->destroy();
    }
}

TEST_F(GoodDialogTest, PiecesComeOffIntoTheStoreAndGoOnFromIt)
{
    // The officer list is the lord's city's, by value: Enter takes the first.
    short officers[kOfficers];
    const short n = sd.cityOfficers(officerTable[0].city, officers);
    ASSERT_GT(n, 0);
    sortByValue(officers, n);
    OFFICER_RECORD& o = officerTable[officers[0]];
    struct Case {
        const char* what;
        int16_t trinket, weapon;
        std::vector<short> store;
        std::vector<uint8_t> keys;
        int16_t trinketAfter, weaponAfter;
        std::vector<short> storeAfter;
        bool refused;
    } cases[] = {
        {"trinket off", 52, 11, {}, kCell2, -1, 11, {52}, false},
        {"no trinket to take off", -1, 11, {9}, kCell2, -1, 11, {9}, true},
        {"a piece the store cannot hold stays on", 200, 11, {}, kCell2, 200, 11, {}, true},
        {"a weapon on, the old one back",
         -1,
         11,
         {9, 3, 5, 0, 10},
         kCell8,
         -1,
         10,
         {9, 3, 5, 0, 11},
         false},
        {"kind 6 is not for use here", -1, 11, {10, 0, 9}, kCell6, -1, 11, {10, 0, 9}, true},
        {"nor kind 5", -1, 11, {10, 0, 9}, kCell5, -1, 11, {10, 0, 9}, true},
    };
    for (const Case& c : cases) {
        o.trinket = c.trinket;
        o.weapon = c.weapon;
        storeHolds({});
        for (short g : c.store)
            sd.addGoods(g);
        view->boxes.clear();
        GoodDialog* d = open(c.keys);
        slowScript("key Enter");
        d->key(0x1C, 13);
        EXPECT_EQ(d->chosenRole(), officers[0]) << c.what;
        EXPECT_EQ(o.trinket, c.trinketAfter) << c.what;
        EXPECT_EQ(o.weapon, c.weaponAfter) << c.what;
        std::vector<short> store;
        for (short i = 0; i < sdState.store.count; ++i)
            store.push_back(sdState.store.entries[i].goods);
        EXPECT_EQ(store, c.storeAfter) << c.what;
        EXPECT_EQ(view->sentences(), c.refused ? std::vector<short>{1106} : std::vector<short>{})
            << c.what;
        d->destroy();
    }
    o.trinket = -1;
}

}  // namespace
