// The goods dialog: the cursor over cells and pages and its limits, battle use (only goods used
// up in battle leave the store, and the dialog closes after one choice), taking pieces off
// (refused, with the piece kept, when the store does not take it back) and putting them on, the
// refusal's box, the party's members offered outside a city, where the sheet draws its
// pictures, page number, names and cursor frame, and which store entries fill a cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dlgfixture.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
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
        short role, roleAfter;  // set after officer 7; one past the last officer keeps 7
    } cases[] = {
        {"a weapon stays", kCell4, 10, 10, 1, true, 7, 7},
        {"kind 5 is used", kCell5, 0, 0, 0, false, 0, 0},
        {"kind 6 stays", kCell6, 9, 9, 1, true, 248, 248},
        {"kind 7 is used", kCell7, 3, 3, 0, false, 249, 7},
        {"kind 10 is used", kCell8, 5, 5, 0, false, -1, 7},
        {"no command in battle", kCell2, -1, 10, 1, true, 7, 7},
    };
    for (const Case& c : cases) {
        storeHolds({10, 0, 9, 3, 5});
        view->said.clear();
        GoodDialog* d = open(c.keys);
        d->setBattleMode(1);
        d->setRole(7);
        d->setRole(c.role);
        slowScript("key Enter");
        d->modal();  // returns: the choice closed it
        EXPECT_EQ(d->chosenGoods(), c.chosen) << c.what;
        EXPECT_EQ(d->chosenRole(), c.roleAfter) << c.what;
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
        short chosen;  // a goods cell's id, kept even when the goods is not for use here
    } cases[] = {
        {"trinket off", 52, 11, {}, kCell2, -1, 11, {52}, false, -1},
        {"no trinket to take off", -1, 11, {9}, kCell2, -1, 11, {9}, true, -1},
        {"a piece the store cannot hold stays on", 200, 11, {}, kCell2, 200, 11, {}, true, -1},
        {"a weapon on, the old one back",
         -1,
         11,
         {9, 3, 5, 0, 10},
         kCell8,
         -1,
         10,
         {9, 3, 5, 0, 11},
         false,
         10},
        {"kind 6 is not for use here", -1, 11, {10, 0, 9}, kCell6, -1, 11, {10, 0, 9}, true, 9},
        {"nor kind 5", -1, 11, {10, 0, 9}, kCell5, -1, 11, {10, 0, 9}, true, 0},
    };
    for (const Case& c : cases) {
        o.trinket = c.trinket;
        o.weapon = c.weapon;
        storeHolds({});
        for (short g : c.store)
            sd.addGoods(g);
        view->said.clear();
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
        for (const RecordingView::Said& b : view->said) {
            EXPECT_EQ(b.x, 100) << c.what;
            EXPECT_EQ(b.y, 379) << c.what;
            EXPECT_EQ(b.w, 300) << c.what;
            EXPECT_EQ(b.h, 60) << c.what;
            EXPECT_EQ(b.ticks, 150) << c.what;
        }
        EXPECT_EQ(d->chosenGoods(), c.chosen) << c.what;
        d->destroy();
    }
    o.trinket = -1;
}

// While the lord stands in no city the officers offered are the party's active members, by
// value, largest first, and Enter on the list takes the first of them: the member of the
// greatest value, not the lord at the party's head; a slot emptied meanwhile offers nobody,
// however great the value of the officer it held.
TEST_F(GoodDialogTest, OutsideACityThePartysMembersAreOfferedByValue)
{
    ASSERT_GE(sdState.partyCount, 3) << "the lord leads others";
    officerTable[0].city = kCityNone;
    officerTable[0].value = 1;
    const short second = partyRoles[1].getId(), last = partyRoles[sdState.partyCount - 1].getId();
    ASSERT_NE(second, last);
    officerTable[second].value = 30000;
    officerTable[last].value = 29000;
    struct Case {
        const char* what;
        bool emptySecond;
        short chosen;
    } cases[] = {
        {"the greatest value first", false, second},
        {"an emptied slot offers nobody", true, last},
    };
    for (const Case& c : cases) {
        if (c.emptySecond)
            partyRoles[1].setup(nullptr, nullptr);
        GoodDialog* d = open(kCell2);
        slowScript("key Enter");
        d->key(0x1C, 13);
        EXPECT_EQ(d->chosenRole(), c.chosen) << c.what;
        d->destroy();
    }
}

// The sheet drawn at (120, 10) with the store's first five entries and the cursor on cell 4:
// each goods picture at (40 + 96 column, 70 + 125 row), opaque; sentence 675 with the page
// number at (150, 422) and the goods' two names at (22, 22) and (112, 22), all in colour 255
// (writing the same text again over them changes nothing); the cursor frame's inner box in
// colour 215 from (x - 2, y - 2) to (x + 76, y + 76), its outer box in 210 one pixel further out.
TEST_F(GoodDialogTest, TheSheetShowsPicturesNumbersNamesAndFrameInTheirPlaces)
{
    storeHolds({10, 0, 9, 3, 5});
    GoodDialog* d = open(kCell4);
    const auto rect = [](int x, int y, int w, int h) {
        std::vector<uint8_t> v;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                v.push_back(pixel(x + c, y + r));
        return v;
    };
    // Goods 9 in cell 6 (row 2, column 0) and goods 5 in cell 8 (row 2, column 2).
    struct Picture {
        short goods, col, row;
    } pictures[] = {{9, 0, 2}, {5, 2, 2}, {10, 1, 1}};
    for (const Picture& p : pictures) {
        const char* img = sd.goodsPicture(short(p.goods + 4));
        ASSERT_NE(img, nullptr) << p.goods;
        const int w = std::min<int>(imageWidth(img), 76), h = std::min<int>(imageHeight(img), 76);
        const int x = 120 + 40 + 96 * p.col, y = 10 + 70 + 125 * p.row;
        std::vector<uint8_t> expected;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                expected.push_back(uint8_t(img[4 + r * imageWidth(img) + c]));
        EXPECT_TRUE(rect(x, y, w, h) == expected) << "goods " << p.goods;
    }
    struct Text {
        const char* what;
        short x, y, sentence;
        long number;  // -1: a plain sentence
    } texts[] = {
        {"page number", 150, 422, 675, 1},
        {"name", 22, 22, 12, -1},
        {"second name", 112, 22, 110, -1},
    };
    for (const Text& t : texts) {
        const int x = 120 + t.x, y = 10 + t.y;
        const std::vector<uint8_t> shown = rect(x, y, 200, 20);
        EXPECT_NE(std::count(shown.begin(), shown.end(), 255), 0) << t.what;
        if (t.number >= 0) {
            const short subs[1] = {-1};
            const long numbers[1] = {t.number};
            textObj->show_Msentence(short(x), short(y), t.sentence, char(255), 20, subs, numbers);
        } else {
            textObj->show_sentence(short(x), short(y), t.sentence, char(255), 20);
        }
        EXPECT_TRUE(rect(x, y, 200, 20) == shown) << t.what;
    }
    // Cell 4 stands at x = 120 + 40 + 96 = 256, y = 10 + 70 + 125 = 205.
    struct Line {
        const char* what;
        int x, y;
        uint8_t colour;
    } lines[] = {
        {"outer left", 253, 240, 210},   {"inner left", 254, 240, 215},
        {"inner right", 332, 240, 215},  {"outer right", 333, 240, 210},
        {"outer top", 290, 202, 210},    {"inner top", 290, 203, 215},
        {"inner bottom", 290, 281, 215}, {"outer bottom", 290, 282, 210},
    };
    for (const Line& l : lines)
        EXPECT_EQ(pixel(l.x, l.y), l.colour) << l.what << " after a cursor move";
    d->key(kPgDnKey, 0);  // the next page is drawn whole, with the cursor where it was
    for (const Line& l : lines)
        EXPECT_EQ(pixel(l.x, l.y), l.colour) << l.what << " after a page change";
    d->destroy();
}

// Only ids of the goods table (0..85) with pieces in the store fill a cell.
TEST_F(GoodDialogTest, OnlyGoodsOfTheTableFillACell)
{
    storeHolds({});
    sdState.store.entries[0] = {85, 1};
    sdState.store.entries[1] = {86, 1};
    sdState.store.entries[2] = {4, 0};
    sdState.store.count = 3;
    EXPECT_EQ(GoodDialog::cellGoods(4), 85);
    EXPECT_EQ(GoodDialog::cellGoods(5), -1);
    EXPECT_EQ(GoodDialog::cellGoods(6), -1);
    EXPECT_EQ(GoodDialog::cellGoods(3), -1);
}

}  // namespace
