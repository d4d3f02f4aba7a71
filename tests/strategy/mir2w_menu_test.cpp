// The strategy program end to end through the command menu that Esc opens on the map view:
// every dialog opened and closed (the status sheet, the goods and the world map kept as golden
// pictures; HAL_RERECORD=1 re-records them), a weapon put on and taken off again, an officer
// promoted, and games saved, loaded and left through the system menu.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

#include "mir2wgame.h"
#include "saveparts.h"
#include "tests/support/golden.h"

namespace {

// Offsets in a save file (its block of settings first, after the 4-byte mark).
size_t officerField(int officer, size_t field)
{
    return kOfficersAt + 82 * size_t(officer) + field;
}

int16_t at(const std::string& save, size_t offset)
{
    return int16_t(le::get16(save.data() + offset));
}

// The menu's commands: Esc opens it on the centre button.
const std::string kMenu = "key Esc; wait 300; ";
const std::string kSystem = "key Enter; wait 300; ";
// In the system menu: the n-th of load, save, music, sound, news, development, quit.
std::string systemItem(int n) { return kSystem + walk("Down", n) + "key Enter; wait 300; "; }
// A save slot of the list (0 = slot 1).
std::string slot(int n) { return walk("Down", n) + "key Enter; wait 500; "; }
const std::string kQuitFromMenu = kMenu + systemItem(6);

// The number of officers wearing `goods` as weapon, and the store's pieces of it.
int wearing(const std::string& save, int16_t goods)
{
    int n = 0;
    for (int i = 0; i < kOfficers; ++i)
        n += at(save, officerField(i, offsetof(OFFICER_RECORD, weapon))) == goods;
    return n;
}

// The world map's keys from its first column and row to the crosshair on a city.
std::string toCity(int city)
{
    std::set<int> xs, ys;
    for (const MAP_CELL& m : WORLD_POSITION.marks) {
        xs.insert(m.x);
        ys.insert(m.y);
    }
    const MAP_CELL& c = WORLD_POSITION.marks[city];
    int col = 0, row = 0;
    for (int x : xs)
        col += x > 0 && x < c.x;
    for (int y : ys)
        row += y > 0 && y < c.y;
    return walk("Right", col) + walk("Down", row);
}

TEST(StrategyMenu, EveryDialogOpensFromTheMapViewAndCloses)
{
    Game g;
    // A few goods in the store, through the hidden commands.
    const std::string store = typed("fazel:on") + typed("10+") + typed("52+") + typed("3+") +
                              typed("3+") + typed("62+") + typed("fazel:off");
    const Outcome r =
        g.run(newGame() + store + kMenu + "dump menu.png; " +
              // Goods (up).
              "key Up; wait 100; key Enter; wait 300; dump goods.png; key Esc; wait 300; " +
              // The party's first officer's sheet (left, officers, party).
              "key Left; wait 100; dump left.png; key Enter; wait 300; key Enter; wait 300; "
              "key Enter; wait 300; "
              "key Enter; wait 300; dump status.png; key Esc; wait 300; key Esc; wait 300; "
              "dump back.png; " +
              // The world map (left, second item), the crosshair moved onto the player's city.
              "key Enter; wait 300; key Down; wait 100; key Enter; wait 300; " + toCity(19) +
              "dump world.png; key Esc; wait 300; " +
              // Affairs (right) and promotion (down): their lists, cancelled.
              "key Right; wait 100; key Right; wait 100; key Enter; wait 300; dump affairs.png; "
              "key Esc; wait 300; key Down; wait 100; key Enter; wait 300; dump promote.png; "
              "key Esc; wait 300; key Up; wait 100; " +
              // The system menu, cancelled, then the menu closed.
              kSystem + "dump system.png; key Esc; wait 300; key Esc; wait 300; dump closed.png; " +
              kQuitFromMenu);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(matchesGoldenPicture("strategy/golden/status.png", readPng(g / "status.png")));
    EXPECT_TRUE(matchesGoldenPicture("strategy/golden/goods.png", readPng(g / "goods.png")));
    EXPECT_TRUE(matchesGoldenPicture("strategy/golden/world.png", readPng(g / "world.png")));
    // Each list and dialog put the screen back as it found it.
    EXPECT_TRUE(readPng(g / "left.png") == readPng(g / "back.png"));
    for (const char* shot : {"affairs.png", "promote.png", "system.png"})
        EXPECT_FALSE(readPng(g / "menu.png") == readPng(g / shot)) << shot;
    EXPECT_FALSE(readPng(g / "closed.png") == readPng(g / "menu.png")) << "the menu is gone";
}

// A weapon from the store goes on the lord's first officer and comes off again; the game is
// saved through the system menu after each.
TEST(StrategyMenu, AWeaponGoesOnAndComesOffAgain)
{
    Game g;
    const std::string goods = "key Up; wait 100; key Enter; wait 300; ";
    const Outcome r =
        g.run(newGame() + typed("fazel:on") + typed("10+") + typed("fazel:off") + kMenu + goods +
              // Cell 4 (the store's first entry): on the first officer of the list.
              "key Down; wait 100; key Right; wait 100; key Enter; wait 300; key Enter; wait 500; "
              "dump equipped.png; key Esc; wait 300; key Down; wait 100; " +
              systemItem(1) + slot(0) +
              // Cell 0 takes the weapon off the same officer.
              "key Up; wait 100; key Up; wait 100; " + goods +
              "key Enter; wait 300; key Enter; wait 500; key Esc; wait 300; key Down; wait 100; " +
              systemItem(1) + slot(1) + "key Esc; wait 300; " + kQuitFromMenu);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string on = g.read("SAVE/DATA.1"), off = g.read("SAVE/DATA.2");
    ASSERT_EQ(on.size(), size_t(SData::kSaveSize));
    ASSERT_EQ(off.size(), size_t(SData::kSaveSize));
    EXPECT_EQ(stored(on, 10), 0);
    EXPECT_EQ(stored(off, 10), 1);
    EXPECT_EQ(wearing(on, 10), wearing(off, 10) + 1);
}

// Officer 0 with the experience for rank 1 and the token in the store is promoted; the game
// saved through the system menu holds the new rank and no token.
TEST(StrategyMenu, AnOfficerIsPromoted)
{
    Game g;
    ASSERT_EQ(g.run(newGame() + kSaveAndLeave + kQuit).code, 0);
    std::string save = g.read("SAVE/DATA.1");
    ASSERT_EQ(save.size(), size_t(SData::kSaveSize));
    ASSERT_EQ(at(save, officerField(0, 0)), 19) << "the lord stands in his city";
    auto put = [&](size_t offset, uint32_t v) { le::put16(save.data() + offset, v); };
    // The strongest of his city, so the first of its list; troop type 32 rises to rank 1
    // with experience over 320 in a city of order over 125.
    put(officerField(0, offsetof(OFFICER_RECORD, martial)), 250);
    put(officerField(0, offsetof(OFFICER_RECORD, intellect)), 250);
    put(officerField(0, offsetof(OFFICER_RECORD, troopType)), 32);
    put(officerField(0, offsetof(OFFICER_RECORD, rank)), 0);
    put(officerField(0, offsetof(OFFICER_RECORD, experience)), 400);
    put(kCitiesAt + 38 * 19 + offsetof(CITY_RECORD, order), 150);
    const size_t store = kStateAt + offsetof(SDATA_STATE, store);
    put(store, 1);
    put(store + 2, 78);
    put(store + 4, 1);
    g.write("SAVE/DATA.1", save);

    const Outcome r = g.run(
        "key Down; wait 300; key Enter; wait 300; key Enter; wait 2500; key Space; wait 300; " +
        kMenu +
        "key Down; wait 100; key Enter; wait 300; key Enter; wait 300; key Enter; wait 300; "
        "dump promoted.png; wait 2000; key Up; wait 100; " +
        systemItem(1) + slot(1) + "key Esc; wait 300; " + kQuitFromMenu);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string after = g.read("SAVE/DATA.2");
    ASSERT_EQ(after.size(), size_t(SData::kSaveSize));
    EXPECT_EQ(at(after, officerField(0, offsetof(OFFICER_RECORD, rank))), 1);
    EXPECT_EQ(stored(after, 78), 0);
}

// A game saved through the system menu comes back through it: the lead stands where he stood.
TEST(StrategyMenu, AGameSavedAndLoadedThroughTheSystemMenu)
{
    Game g;
    const Outcome r = g.run(newGame() + walk("Left", 4) + kMenu + systemItem(1) + slot(2) +
                            "key Esc; wait 300; " + walk("Down", 5) + kMenu + systemItem(0) +
                            slot(2) + "wait 1000; dump loaded.png; " + kMenu + systemItem(1) +
                            slot(3) + "key Esc; wait 300; " + kQuitFromMenu);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string saved = g.read("SAVE/DATA.3"), again = g.read("SAVE/DATA.4");
    ASSERT_EQ(saved.size(), size_t(SData::kSaveSize));
    ASSERT_EQ(again.size(), size_t(SData::kSaveSize));
    for (size_t f = 0; f < 6; f += 2)
        EXPECT_EQ(at(again, kPartyAt + f), at(saved, kPartyAt + f)) << "x, y, facing " << f;
    EXPECT_EQ(at(g.read("SAVE/seq.dat"), 0), 3) << "the last slot saved";
}

}  // namespace
