// The strategy program end to end through the command menu that Esc opens on the map view:
// every dialog opened and closed (the status sheet, the goods and the world map kept as golden
// pictures; HAL_RERECORD=1 re-records them; the lists of the affairs, of promotion and of the
// system menu found at their places with their sentences), a weapon put on and taken off again,
// an officer promoted, and games saved, loaded and left through the system menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lib/gviewprt.h"
#include "lib/text.h"
#include "mir2wgame.h"
#include "pc/headless.h"
#include "pc/pc.h"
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

// The rectangle of the pixels where two screens differ, as "x0 y0 x1 y1", or "" when none.
std::string changedBox(const Picture& a, const Picture& b)
{
    int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return "";
    return std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
           std::to_string(y1);
}

// A list box of rows x cols cells of w x h at (x, y) takes cols x w + 24 by rows x h + 24.
std::string listBox(int x, int y, int rows, int cols, int w, int h)
{
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + cols * w + 23) +
           " " + std::to_string(y + rows * h + 23);
}

// A sentence as the text renderer draws it: which pixels of its w x h it sets.
struct Glyphs {
    int w = 0, h = 0;
    std::vector<bool> on;
};

// The sentences drawn by the renderer of this process on the sample set's fonts.
std::map<short, Glyphs> glyphsOf(std::initializer_list<short> sentences)
{
    pc::setFrontend(new pc::Headless);
    pc::resetMachine();
    pc::settings().dataDir = HAL_DATA_DIR;
    std::map<short, Glyphs> all;
    if (GViewPort::open("Svga256", 2) != 1)
        return all;
    TEXT text(3000, 255);
    for (short n : sentences) {
        GViewPort::bar(0, 0, 639, 479, 0);
        text.show_sentence(0, 0, n, char(255), 50);
        const uint8_t* vram = pc::card().vram.data();
        Glyphs& g = all[n];
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 600; ++x)
                if (vram[y * 640 + x] != 0) {
                    g.w = std::max(g.w, x + 1);
                    g.h = std::max(g.h, y + 1);
                }
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                g.on.push_back(vram[y * 640 + x] != 0);
    }
    GViewPort::close();
    return all;
}

// The top of the first place in the rectangle (x0, y0)..(x1, y1) of the picture where the
// sentence stands: its pixels in one colour that no other pixel of its box has. -1 for none.
int sentenceAt(const Picture& p, int x0, int y0, int x1, int y1, const Glyphs& g)
{
    if (g.on.empty())
        return -1;
    for (int y = y0; y + g.h - 1 <= y1; ++y)
        for (int x = x0; x + g.w - 1 <= x1; ++x) {
            const uint8_t* colour = nullptr;
            bool fits = true;
            for (int i = 0; i < g.h * g.w && fits; ++i)
                if (g.on[size_t(i)]) {
                    const uint8_t* c = p.at(x + i % g.w, y + i / g.w);
                    if (!colour)
                        colour = c;
                    fits = std::equal(c, c + 3, colour);
                }
            for (int i = 0; i < g.h * g.w && fits; ++i)
                if (!g.on[size_t(i)]) {
                    const uint8_t* c = p.at(x + i % g.w, y + i / g.w);
                    fits = !std::equal(c, c + 3, colour);
                }
            if (fits)
                return y;
        }
    return -1;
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
              "key Right; wait 100; key Right; wait 100; dump right.png; key Enter; wait 300; "
              "dump affairs.png; key Esc; wait 300; dump right2.png; key Down; wait 100; "
              "dump down.png; key Enter; wait 300; dump promote.png; key Esc; wait 300; "
              "dump down2.png; key Up; wait 100; dump centre.png; " +
              // The system menu, cancelled, then the menu closed.
              kSystem +
              "dump system.png; key Esc; wait 300; dump centre2.png; key Esc; "
              "wait 300; dump closed.png; " +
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
    // The three lists where they belong, and nothing else drawn: the affairs' four sentences in
    // one column of 100 x 18 at (320, 300), the name of the player's one city (scenario 0 gives
    // him city 19 alone) at (0, 0) for promotion, and the system menu's seven sentences in rows
    // of 65 x 18 at (250, 200). Each list shows its sentences in order, a row apart, and puts
    // the screen back.
    struct Shown {
        const char* before;
        const char* list;
        const char* after;
        int x, y, rows, w;
        std::vector<short> sentences;
    } lists[] = {
        {"right.png", "affairs.png", "right2.png", 320, 300, 4, 100, {764, 765, 766, 767}},
        {"down.png", "promote.png", "down2.png", 0, 0, 1, 100, {270 + 19}},
        {"centre.png",
         "system.png",
         "centre2.png",
         250,
         200,
         7,
         65,
         {664, 665, 666, 667, 678, 831, 668}},
    };
    const std::map<short, Glyphs> glyphs =
        glyphsOf({764, 765, 766, 767, 270 + 19, 664, 665, 666, 667, 678, 831, 668});
    for (const Shown& s : lists) {
        const Picture before = readPng(g / s.before), shown = readPng(g / s.list);
        EXPECT_EQ(changedBox(before, shown), listBox(s.x, s.y, s.rows, 1, s.w, 18)) << s.list;
        EXPECT_TRUE(readPng(g / s.after) == before) << s.list << " put the screen back";
        int row = -1;
        for (size_t i = 0; i < s.sentences.size(); ++i) {
            const short n = s.sentences[i];
            const int at =
                sentenceAt(shown, s.x, s.y, s.x + s.w + 23, s.y + s.rows * 18 + 23, glyphs.at(n));
            EXPECT_NE(at, -1) << s.list << ": sentence " << n;
            if (i > 0 && at >= 0 && row >= 0) {
                EXPECT_EQ(at - row, 18) << s.list << ": sentence " << n << " a row lower";
            }
            row = at;
        }
    }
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

// A slot saved whose mark could not be written ("save\seq.dat" is a folder here) says so, in a
// box over the map view (a golden picture), instead of saying the game was not saved.
TEST(StrategyMenu, ASlotSavedWithoutItsMarkSaysSo)
{
    Game g;
    std::filesystem::create_directory(g / "SAVE" / "seq.dat");
    const Outcome r =
        g.run(newGame() + kMenu + systemItem(1) + slot(2) +
              "dump unmarked.png; key Esc; wait 300; key Esc; wait 300; " + kQuitFromMenu);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(g.read("SAVE/DATA.3").size(), size_t(SData::kSaveSize));
    EXPECT_NE(r.out.find("; the game is saved in SAVE\\DATA.3.\n"), std::string::npos) << r.out;
    EXPECT_TRUE(
        matchesGoldenPicture("strategy/golden/save_unmarked.png", readPng(g / "unmarked.png")));
}

}  // namespace
