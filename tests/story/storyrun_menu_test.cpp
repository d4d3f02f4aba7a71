// The game menu end to end through the starter, headless on the mode's sample set: members
// joined and items given from the console, then every button of the menu by keys (a member's
// status with his element changed, the party's order, equipping, throwing away, the inventory,
// learning), the game saved through the slot list and checked in the file, loaded again through
// the menu and left with quit; and the shop of the town, buying and selling. The screens are
// written as PNG files (HAL_UI_PREVIEW=dir keeps them there for the eye).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/picture.h"
#include "tests/story/starter_fixture.h"

namespace {

namespace fs = std::filesystem;

class StoryMenuRun : public StarterRun {
protected:
    std::string dump(const std::string& name) const
    {
        return "dump " + (shots_ / name).string() + "; ";
    }
    Picture shot(const std::string& name) const { return readPng(shots_ / name); }
    std::vector<uint8_t> save(int slot) const
    {
        std::ifstream f(data_.path() / "SAVE" / ("DATA." + std::to_string(slot)), std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    static int word(const std::vector<uint8_t>& b, size_t at)
    {
        return at + 1 < b.size() ? int16_t(b[at] | b[at + 1] << 8) : -9999;
    }
};

// Where the save game keeps what the menu changes.
constexpr size_t kState = 4, kRoleStats = 35448, kParty = 49739;
constexpr size_t kItems = kState + 6392, kItemCount = kState + 6520, kBookCounts = kState + 6726;
size_t element(int role) { return kRoleStats + size_t(role) * 56 + 20; }
size_t weapon(int role) { return kRoleStats + size_t(role) * 56 + 40; }
size_t partyId(int slot) { return kParty + size_t(slot) * 81 + 10 + 4; }

TEST_F(StoryMenuRun, EveryButtonOfTheMenuThenSaveLoadAndQuit)
{
    // Roles 6 and 3 join; a sword, a coat, the thunder book and its stone are given; the books
    // held are filled with middle entries.
    const std::string setup = typed("vdq584:on6@3@1+") + "wait 300; " + typed("17+") +
                              "wait 300; " + typed("102+") + "wait 300; " + typed("65+") +
                              "wait 300; " + typed("solvdq584:off") + "wait 300; ";
    // Top: role 6's status, element 2 by the key 3.
    const std::string status =
        "key Esc; wait 100; key Up; key Enter; wait 50; key Down; "
        "key Enter; wait 100; key 3; wait 50; " +
        dump("menu-status.png") + "key Esc; wait 50; ";
    // Left: the third member (3) leads.
    const std::string arrange = "key Left; key Enter; wait 50; key Down; key Down; key Enter; " +
                                dump("menu-arrange.png") + "key Esc; wait 50; ";
    // Bottom: equip the new leader with the sword and the coat; throw away the sword he wore
    // (the first that may go after the map, the book and the stone), look at the inventory.
    const std::string items =
        "key Down; key Enter; wait 50; key Down; key Enter; wait 50; key Enter; wait 100; "
        "key Right; key Enter; key Enter; wait 50; " +
        dump("menu-equip.png") + "key Esc; wait 50; key Down; key Enter; wait 50; " +
        repeat("key Right", 3) + "key Enter; wait 50; " + dump("menu-throw.png") +
        "key Enter; wait 50; key Esc; wait 50; key Up; key Up; key Enter; wait 50; " +
        dump("menu-use.png") + "key Esc; wait 50; key Esc; wait 50; ";
    // Right: role 3 learns the book's first entry with its own stone.
    const std::string learn =
        "key Right; key Enter; wait 50; key Enter; wait 50; key Enter; "
        "wait 50; key Enter; wait 50; key Enter; wait 300; " +
        dump("menu-learn.png") + "wait 6000; ";
    // Centre: save into slot 2.
    const std::string saving =
        "key Left; key Enter; wait 50; key Down; key Enter; wait 50; key Down; key Enter; "
        "wait 100; key Esc; wait 100; ";
    const Outcome r = play(setup + status + arrange + items + learn + saving);
    EXPECT_EQ(r.code, 0) << r.err;
    const std::vector<uint8_t> b = save(2);
    ASSERT_EQ(b.size(), 64157u) << r.out;
    EXPECT_EQ(word(b, element(6)), 2);
    EXPECT_EQ(word(b, partyId(0)), 3);
    EXPECT_EQ(word(b, partyId(1)), 0);
    EXPECT_EQ(word(b, partyId(2)), 6);
    EXPECT_EQ(word(b, weapon(3)), 1);
    EXPECT_EQ(word(b, weapon(3) + 2), 17);
    EXPECT_EQ(word(b, kBookCounts + 2 * 4), 19);  // the entry learned from is gone
    // Role 3's sword and mail came back; the sword was thrown away.
    EXPECT_EQ(word(b, kItemCount), 4);
    const int left[4] = {88, 102, 65, 25};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(word(b, kItems + 2 * size_t(i)), left[i]) << i;
    for (const char* name : {"menu-status.png", "menu-arrange.png", "menu-equip.png",
                             "menu-throw.png", "menu-use.png", "menu-learn.png"})
        EXPECT_EQ(shot(name).width, 640) << name;

    // A new game loads slot 2 through the menu (its cursor on the slot saved last), walks a
    // step with the loaded party, and quits from the system menu.
    const Outcome again = play(
        "key Esc; wait 100; key Enter; wait 50; key Enter; wait 50; " + dump("menu-slots.png") +
        "key Enter; wait 300; " + repeat("key Up; wait 100", 3) +
        "key Esc; wait 100; key Enter; wait 50; " + repeat("key Down", 5) + "key Enter; wait 100");
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(has(again, "step 1 54 83 1000 4")) << again.out;
    EXPECT_TRUE(has(again, "the game has ended")) << again.out;
}

TEST_F(StoryMenuRun, TheTownShopSellsAndBuys)
{
    // Into the town, down and right to its shopkeeper (role 24 at 30, 24), who asks.
    const std::string toShop = repeat("key Left", 24) + repeat("key Down", 11) +
                               repeat("key Left", 16) + "key Down; key Down; wait 2500; " +
                               repeat("key Down", 23) + repeat("key Right", 6) +
                               "key Space; wait 300; key Enter; wait 200; ";
    // Buy the first offer (600), sell it again (420), close the shop and the question, step.
    const Outcome r =
        play(toShop + "key Enter; wait 200; key Enter; wait 100; " + dump("shop-bought.png") +
             "key Esc; wait 100; key Down; key Enter; "
             "wait 200; key Right; key Enter; wait 100; " +
             dump("shop-sold.png") +
             "key Esc; wait 100; key Esc; wait 100; key Left; key Left; wait 100");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r, "step 0 29 24 1000 1")) << r.out;
    EXPECT_TRUE(has(r, "step 0 28 24 820 1")) << r.out;
    EXPECT_FALSE(shot("shop-bought.png") == shot("shop-sold.png"));
}

}  // namespace
