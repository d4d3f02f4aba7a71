// Goods store and equipment: adding, removing and compacting, a full store, slots by kind,
// trinket bonuses and the development steps of a city.
#include <gtest/gtest.h>

#include <vector>

#include "sdfixture.h"
#include "tests/support/capture.h"

namespace {

class GoodsStore : public ::testing::Test {
protected:
    void SetUp() override { clearWorld(); }
    // Writes the given entries from slot 0 in order and sets count to how many there were; later
    // slots keep what clearWorld left, which the tests below read as goods -1.
    void fill(std::initializer_list<STORE_ENTRY> entries)
    {
        short n = 0;
        for (const STORE_ENTRY& e : entries)
            sdState.store.entries[n++] = e;
        sdState.store.count = n;
    }
    GOODS_STORE& store = sdState.store;
    SData& sd = sdata();
};

// Goods 9 sits at slot 3 with 2 pieces and becomes 3 while count stays 4; goods 50 is new, so it
// is appended at slot 4 with one piece, and findGoods returns that slot. Goods 0 with 4 pieces is
// a held entry like any other.
TEST_F(GoodsStore, AddingGoodsAlreadyHeldAddsAPiece)
{
    fill({{3, 1}, {61, 1}, {0, 4}, {9, 2}});
    EXPECT_EQ(sd.addGoods(9), 1);
    EXPECT_EQ(store.count, 4);
    EXPECT_EQ(store.entries[3].pieces, 3);
    EXPECT_EQ(sd.addGoods(50), 1);
    EXPECT_EQ(store.count, 5);
    EXPECT_EQ(store.entries[4].goods, 50);
    EXPECT_EQ(store.entries[4].pieces, 1);
    EXPECT_EQ(sd.findGoods(50), 4);
}

// removeGoods returns the slot it took from, or -1 when the goods is not held. Removing the only
// piece of goods 12 shifts 40 and 68 down and frees slot 2. Removing one of goods 40's two pieces
// leaves the entry in place.
TEST_F(GoodsStore, RemovingTheLastPieceClosesTheGap)
{
    fill({{12, 1}, {40, 2}, {68, 1}});
    EXPECT_EQ(sd.removeGoods(12), 0);
    EXPECT_EQ(store.count, 2);
    EXPECT_EQ(store.entries[0].goods, 40);
    EXPECT_EQ(store.entries[1].goods, 68);
    EXPECT_EQ(store.entries[2].goods, -1);
    EXPECT_EQ(sd.removeGoods(40), 0);
    EXPECT_EQ(store.entries[0].pieces, 1);
    EXPECT_EQ(sd.removeGoods(77), -1);
    EXPECT_EQ(store.count, 2);
}

// An entry with 0 pieces and an entry with goods -1 are both dropped, so only 7 and 8 survive, in
// their order. The freed slots are reset to goods -1 and 0 pieces.
TEST_F(GoodsStore, CompactionDropsEmptyEntriesAndKeepsOrder)
{
    fill({{5, 0}, {-1, 3}, {7, 2}, {-1, 0}, {8, 1}});
    EXPECT_EQ(sd.compactGoods(), 2);
    EXPECT_EQ(store.entries[0].goods, 7);
    EXPECT_EQ(store.entries[1].goods, 8);
    EXPECT_EQ(store.entries[2].goods, -1);
    EXPECT_EQ(store.entries[4].pieces, 0);
    EXPECT_EQ(sd.findGoods(5), -1);
}

// Every slot holds one piece of goods i % kGoods, so slot 5 holds goods 5. Even so, adding goods 5
// is refused rather than stacked. Removing goods 20 frees slot 20, and the same add then succeeds.
TEST_F(GoodsStore, AFullStoreRefusesEvenGoodsItHolds)
{
    for (short i = 0; i < kStoreSlots; ++i)
        store.entries[i] = {short(i % kGoods), 1};
    store.count = kStoreSlots;
    EXPECT_EQ(sd.addGoods(5), 0);
    EXPECT_EQ(store.entries[5].pieces, 1);
    EXPECT_EQ(sd.removeGoods(20), 20);
    EXPECT_EQ(sd.addGoods(5), 1);
}

TEST_F(GoodsStore, EquipTakesTheSlotOfTheGoodsKind)
{
    struct Case {
        short goods;
        // A pointer to member lets one loop check each of the four slots.
        le16 OFFICER_RECORD::*slot;
    } cases[] = {{10, &OFFICER_RECORD::weapon},
                 {39, &OFFICER_RECORD::armour},
                 {61, &OFFICER_RECORD::mount},
                 {50, &OFFICER_RECORD::trinket}};
    for (const Case& c : cases) {
        // The last argument 0 throws away whatever the slot held before.
        EXPECT_EQ(sd.equip(40, c.goods, 0), 1);
        EXPECT_EQ(officerTable[40].*c.slot, c.goods);
    }
    // The byte comparison proves that goods 9 changes no field of the record and puts nothing into
    // the store.
    OFFICER_RECORD before = officerTable[40];
    EXPECT_EQ(sd.equip(40, 9, 1), 1);  // other goods are not worn
    EXPECT_EQ(std::memcmp(&before, &officerTable[40], sizeof before), 0);
    EXPECT_EQ(store.count, 0);

    // With 1, the replaced weapon 10 goes into the store at slot 0. With 0, the replaced weapon 14
    // is not stored.
    EXPECT_EQ(sd.equip(40, 14, 1), 1);  // the old weapon goes back to the store
    EXPECT_EQ(officerTable[40].weapon, 14);
    EXPECT_EQ(sd.findGoods(10), 0);
    EXPECT_EQ(sd.equip(40, 15, 0), 1);  // or is thrown away
    EXPECT_EQ(sd.findGoods(14), -1);

    officerTable[40].weapon = 0;  // goods 0 is a goods id like any other, not an empty slot
    EXPECT_EQ(sd.equip(40, 14, 1), 1);
    // Goods 0 lands at slot 1, after weapon 10 from the earlier swap.
    EXPECT_EQ(sd.findGoods(0), 1);
}

// Equipping goods outside 0..85, or a trinket id outside them, stops the program: the goods
// table has no row to read.
TEST_F(GoodsStore, GoodsOutsideTheTableStopTheBonusesAndEquipping)
{
    // The threadsafe style runs each death test in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(sd.equip(40, 86, 0), "");
    officerTable[40].trinket = 86;
    EXPECT_DEATH(sd.intellectWithBonus(40), "");
    EXPECT_DEATH(sd.politicsWithBonus(40), "");
    // Trinket 85 is the last valid row, so both bonus calls must return without dying.
    officerTable[40].trinket = 85;
    sd.politicsWithBonus(40);
    sd.intellectWithBonus(40);
}

// Goods ids are 0..85; an id outside them adds nothing to the store.
TEST_F(GoodsStore, GoodsOutsideTheTableAreNotAdded)
{
    fill({{3, 1}});
    for (short goods : {-1, 86}) {
        // The rejected add may print, so its output is captured and discarded.
        captureStdout();
        EXPECT_EQ(sd.addGoods(goods), 0) << goods;
        capturedStdout();
        EXPECT_EQ(store.count, 1) << goods;
        EXPECT_EQ(store.entries[1].goods, -1) << goods;
    }
    EXPECT_EQ(sd.addGoods(85), 1);
    EXPECT_EQ(store.entries[1].goods, 85);
}

// Starting from intellect 200 and politics 100, trinkets 52, 56, 57 and 58 add 4, 3, 4 and 5
// intellect. Trinkets 50, 53 and 59 add 5, 4 and 3 politics. Trinkets -1, 51, 54, 55 and 60 add
// nothing.
TEST_F(GoodsStore, TrinketsAddToIntellectOrPolitics)
{
    officerTable[60].intellect = 200;
    officerTable[60].politics = 100;
    struct Case {
        short trinket, intellect, politics;
    } cases[] = {{-1, 200, 100}, {52, 204, 100}, {54, 200, 100}, {56, 203, 100},
                 {57, 204, 100}, {58, 205, 100}, {50, 200, 105}, {53, 200, 104},
                 {59, 200, 103}, {51, 200, 100}, {55, 200, 100}, {60, 200, 100}};
    for (const Case& c : cases) {
        officerTable[60].trinket = c.trinket;
        EXPECT_EQ(sd.intellectWithBonus(60), c.intellect) << c.trinket;
        EXPECT_EQ(sd.politicsWithBonus(60), c.politics) << c.trinket;
    }
}

TEST_F(GoodsStore, DevelopmentStepsFollowTheCitysOfficers)
{
    // Both outputs start at 9, so reading 0 proves that a city with no officers writes them.
    short p = 9, q = 9;
    sd.developmentSteps(20, &p, &q);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(q, 0);

    placeOfficer(70, 20, 100, 100);
    officerTable[70].politics = 148;
    officerTable[70].trinket = 50;
    sd.developmentSteps(20, &p, &q);
    EXPECT_EQ(p, 1);  // 153 / 150
    EXPECT_EQ(q, 1);  // at least 1
    officerTable[70].politics = 145;
    officerTable[70].trinket = -1;
    // Politics 145 / 150 is 0, raised to the minimum of 1.
    sd.developmentSteps(20, &p, &q);
    EXPECT_EQ(p, 1);

    // Officer 70 moves to city 21 along with six others. Politics 7 × 150 = 1050 gives 7, capped
    // at 5. Intellect 7 × 240 = 1680 / 180 gives 9, capped at 4.
    for (short i = 70; i < 77; ++i) {
        placeOfficer(i, 21, 100, 240);
        officerTable[i].politics = 150;
    }
    sd.developmentSteps(21, &p, &q);
    EXPECT_EQ(p, 5);
    EXPECT_EQ(q, 4);
}

// The steps are the city's politics / 150 (1..5) and its intellect / 180 (1..4), trinkets
// counted: sums on both sides of each step and cap, and sums that another divisor would
// round to another step (politics 320 is 2 by 150 and 1 by 180; intellect 359 is 1 by 180
// and 2 by 150).
TEST_F(GoodsStore, DevelopmentStepsDivideByTheirOwnNumbers)
{
    struct Officer {
        short politics, intellect, trinket;
    };
    struct Case {
        const char* what;
        std::vector<Officer> officers;
        short p, q;
    };
    const Case cases[] = {
        {"politics 299", {{150, 100, -1}, {149, 100, -1}}, 1, 1},
        {"politics 300", {{150, 100, -1}, {150, 100, -1}}, 2, 1},
        {"two of politics 160", {{160, 100, -1}, {160, 100, -1}}, 2, 1},
        {"politics 449", {{150, 100, -1}, {150, 100, -1}, {149, 100, -1}}, 2, 1},
        {"politics 450", {{150, 100, -1}, {150, 100, -1}, {150, 100, -1}}, 3, 1},
        {"politics 749",
         {{150, 50, -1}, {150, 50, -1}, {150, 50, -1}, {150, 50, -1}, {149, 50, -1}},
         4,
         1},
        {"politics 750",
         {{150, 50, -1}, {150, 50, -1}, {150, 50, -1}, {150, 50, -1}, {150, 50, -1}},
         5,
         1},
        {"politics 900",
         {{150, 50, -1}, {150, 50, -1}, {150, 50, -1}, {150, 50, -1}, {150, 50, -1}, {150, 50, -1}},
         5,
         1},
        {"intellect 359", {{50, 180, -1}, {50, 179, -1}}, 1, 1},
        {"intellect 360", {{50, 180, -1}, {50, 180, -1}}, 1, 2},
        {"intellect 539", {{50, 180, -1}, {50, 180, -1}, {50, 179, -1}}, 1, 2},
        {"intellect 540", {{50, 180, -1}, {50, 180, -1}, {50, 180, -1}}, 1, 3},
        {"intellect 719", {{50, 180, -1}, {50, 180, -1}, {50, 180, -1}, {50, 179, -1}}, 1, 3},
        {"intellect 720", {{50, 180, -1}, {50, 180, -1}, {50, 180, -1}, {50, 180, -1}}, 1, 4},
        {"intellect 900",
         {{50, 180, -1}, {50, 180, -1}, {50, 180, -1}, {50, 180, -1}, {50, 180, -1}},
         1,
         4},
        {"politics 149, intellect 179", {{149, 179, -1}}, 1, 1},
        // Goods 50 adds 5 politics (301, not 296) and goods 58 adds 5 intellect (361, not 356).
        {"trinkets", {{148, 178, 50}, {148, 178, 58}}, 2, 2},
    };
    // Each case uses a fresh city from 22 and fresh officer ids from 80, so no officer placed by
    // an earlier case is counted again.
    short city = 22, officer = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Officer& o : c.officers) {
            placeOfficer(officer, city, 100, o.intellect);
            officerTable[officer].politics = o.politics;
            officerTable[officer].trinket = o.trinket;
            ++officer;
        }
        short p = 9, q = 9;
        sd.developmentSteps(city, &p, &q);
        EXPECT_EQ(p, c.p);
        EXPECT_EQ(q, c.q);
        ++city;
    }
}

}  // namespace
