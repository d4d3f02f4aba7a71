// The game menu: its five 50 x 50 buttons in a cross and the arrows between them, where the
// lists and dialogs stand, the system menu's entries (music, effect volume, fast battle
// animations, saving and loading through the slot list, a save refused once
// its scene has loaded saying so and keeping the game and the menu, quitting, also when the view
// runs in a loop of its own or the game ends inside a nested list), the slot mark of "seq.dat",
// using the special items (each raising item's sentence, the items used without a role, each
// gate's own key), and learning with fixed seeds: the learning table, the chance by stone, grade
// and place, the sentence of each gain, and each rare result, given once.
#include "story/menudlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <numeric>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engine/coordrry.h"
#include "engine/gpicbttn.h"
#include "engine/gsound.h"
#include "lib/gnotifir.h"
#include "lib/gtimer.h"
#include "pc/ail.h"
#include "pc/pc.h"
#include "story/listbox.h"
#include "story/story.h"
#include "tests/support/golden.h"
#include "menu_fixture.h"

namespace {

using namespace story;
using B = PMenuDialog::Button;

// The game menu with what it says written down as "sentence role first,second at x,y wxh"
// (role -1 for none), each box still shown as the menu shows it.
class SayingMenu : public PMenuDialog {
public:
    using PMenuDialog::needsRole;
    using PMenuDialog::PMenuDialog;
    std::vector<std::string> said;

protected:
    void say(short sentence, short role, const int32_t* numbers, short w, short h, short x,
             short y) override
    {
        said.push_back(std::to_string(sentence) + " " + std::to_string(role) + " " +
                       (numbers ? std::to_string(numbers[0]) + "," + std::to_string(numbers[1])
                                : std::string("-")) +
                       " at " + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(w) + "x" + std::to_string(h));
        PMenuDialog::say(sentence, role, numbers, w, h, x, y);
    }
};

class MenuTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        gameEnded = 0;
        menu_ = new SayingMenu(231, 151, view_);
    }
    void TearDown() override
    {
        if (menu_)
            menu_->destroy();
        gameEnded = 0;
        gameOver = 0;
        MenuFixture::TearDown();
    }
    void run(const std::string& keys) { runWith(menu_, keys); }
    SayingMenu* menu_ = nullptr;
};

TEST_F(MenuTest, TheArrowsMoveTheSelectionAlongTheCross)
{
    // From each button: left, right, up, down (the button itself where the cross ends).
    const struct {
        B from;
        B to[4];
    } cases[] = {
        {B::kCentre, {B::kLeft, B::kRight, B::kTop, B::kBottom}},
        {B::kTop, {B::kLeft, B::kRight, B::kTop, B::kCentre}},
        {B::kBottom, {B::kLeft, B::kRight, B::kCentre, B::kBottom}},
        {B::kLeft, {B::kLeft, B::kCentre, B::kTop, B::kBottom}},
        {B::kRight, {B::kCentre, B::kRight, B::kTop, B::kBottom}},
    };
    const uint8_t scans[4] = {75, 77, 72, 80};
    EXPECT_EQ(menu_->selected(), B::kCentre);
    for (const auto& c : cases)
        for (int k = 0; k < 4; ++k) {
            // Reach the button first: the centre, then one arrow.
            menu_->key(scans[0], 0);
            menu_->key(scans[1], 0);
            menu_->key(scans[1], 0);
            menu_->key(scans[0], 0);
            ASSERT_EQ(menu_->selected(), B::kCentre);
            const int first = c.from == B::kLeft     ? 0
                              : c.from == B::kRight  ? 1
                              : c.from == B::kTop    ? 2
                              : c.from == B::kBottom ? 3
                                                     : -1;
            if (first >= 0)
                menu_->key(scans[first], 0);
            ASSERT_EQ(menu_->selected(), c.from);
            menu_->key(scans[k], 0);
            EXPECT_EQ(menu_->selected(), c.to[k]) << int(c.from) << " arrow " << k;
            int valid = 0;
            for (short b = 0; b < PMenuDialog::kButtons; ++b)
                valid += menu_->button(b)->valid();
            EXPECT_EQ(valid, 1);
        }
}

// The menu is 178 x 178; its buttons are 50 x 50: centre (65, 66), top (65, 16), left (14, 65),
// right (115, 66), bottom (64, 115) of the menu.
TEST_F(MenuTest, TheFiveButtonsStandInACrossOf50By50)
{
    short mx1, my1, mx2, my2;
    menu_->boundry(&mx1, &my1, &mx2, &my2);
    EXPECT_EQ(mx2 - mx1 + 1, 178);
    EXPECT_EQ(my2 - my1 + 1, 178);
    const struct {
        B button;
        short x, y;
    } places[] = {
        {B::kCentre, 65, 66}, {B::kTop, 65, 16},     {B::kLeft, 14, 65},
        {B::kRight, 115, 66}, {B::kBottom, 64, 115},
    };
    for (const auto& p : places) {
        short x1, y1, x2, y2;
        menu_->button(p.button)->boundry(&x1, &y1, &x2, &y2);
        EXPECT_EQ(x1, p.x) << int(p.button);
        EXPECT_EQ(y1, p.y) << int(p.button);
        EXPECT_EQ(x2 - x1 + 1, 50) << int(p.button);
        EXPECT_EQ(y2 - y1 + 1, 50) << int(p.button);
    }
}

// Each button's pictures are menu pictures: centre 1 and 2, top 3 and 4, left 5 and 6, bottom 7
// and 8, right 9 and 10, the second of the pair its normal look and the first its pressed and
// disabled looks.
TEST_F(MenuTest, EachButtonShowsItsOwnPairOfMenuPictures)
{
    // The button's pictures, read through the members it keeps them in.
    struct Looks : GPicButton {
        static char* GPicButton::*normal() { return &Looks::normalPicture; }
        static char* GPicButton::*pressed() { return &Looks::pressedPicture; }
        static char* GPicButton::*disabled() { return &Looks::disabledPicture; }
    };
    const struct {
        B button;
        short first, second;
    } pairs[] = {
        {B::kCentre, 1, 2}, {B::kTop, 3, 4},    {B::kLeft, 5, 6},
        {B::kBottom, 7, 8}, {B::kRight, 9, 10},
    };
    RImage* pictures = objects().menuPictures;
    for (const auto& p : pairs) {
        GPicButton* b = menu_->button(p.button);
        EXPECT_EQ(b->*Looks::normal(), pictures[p.second].gets()) << int(p.button);
        EXPECT_EQ(b->*Looks::pressed(), pictures[p.first].gets()) << int(p.button);
        EXPECT_EQ(b->*Looks::disabled(), pictures[p.first].gets()) << int(p.button);
    }
}

// Writes down where each list or dialog the menu opens stands, once it runs (its first tick inside
// its own loop).
class ListSpy : public TheObj {
public:
    ListSpy(GWindow* view, GWindow* skip) : view_(view), skip_(skip)
    {
        GTimer::add(this, objMethod(&ListSpy::look), 5);
    }
    ~ListSpy() override { GTimer::removeAll(this); }
    short look()
    {
        for (int i = 0; i < GWindow::kMaxChildren; ++i) {
            GWindow* list = view_->getChild(i);
            if (!list || list == skip_ || !list->isModal())
                continue;
            short x1, y1, x2, y2;
            list->absBoundry(&x1, &y1, &x2, &y2);
            places.insert({x1, y1});
        }
        return 1;
    }
    std::set<std::pair<short, short>> places;

private:
    GWindow* view_;
    GWindow* skip_;
};

// The system menu's list stands at (300, 300), the effect volume's at (300, 50), the slot list at
// (280, 100), the role list and the status sheet from the menu, the arrangement at (100, 10).
TEST_F(MenuTest, TheListsAndDialogsOfTheMenuStandAtTheirPlaces)
{
    const struct {
        const char* keys;
        std::set<std::pair<short, short>> places;
    } cases[] = {
        {"key Enter; wait 100; key Esc; wait 50; key Esc", {{300, 300}}},
        {"key Enter; wait 100; key Down; key Down; key Down; key Enter; wait 100; key Esc; "
         "wait 50; key Esc",
         {{300, 300}, {300, 50}}},
        {"key Enter; wait 100; key Down; key Enter; wait 100; key Esc; wait 50; key Esc",
         {{300, 300}, {280, 100}}},
        // The role list at (20, -100) and the status sheet at (-160, -145) from the menu at
        // (231, 151); the arrangement at (100, 10).
        {"key Up; key Enter; wait 100; key Enter; wait 100; key Esc; wait 50; key Esc",
         {{251, 51}, {71, 6}}},
        {"key Left; key Enter; wait 100; key Esc; wait 50; key Esc", {{100, 10}}},
    };
    for (const auto& c : cases) {
        ListSpy spy(view_, menu_);
        run(c.keys);
        EXPECT_EQ(spy.places, c.places) << c.keys;
    }
}

// Writes down the sentences of each list the menu opens, row by row, once it runs.
class SentenceSpy : public TheObj {
public:
    SentenceSpy(GWindow* view, GWindow* skip) : view_(view), skip_(skip)
    {
        GTimer::add(this, objMethod(&SentenceSpy::look), 5);
    }
    ~SentenceSpy() override { GTimer::removeAll(this); }
    short look()
    {
        struct Cells : StoryListBox {
            static auto table() { return &Cells::items; }
        };
        for (int i = 0; i < GWindow::kMaxChildren; ++i) {
            auto* list = dynamic_cast<StoryListBox*>(view_->getChild(i));
            if (!list || list == skip_ || !list->isModal())
                continue;
            std::vector<short> seen;
            for (short r = 0; r < list->rows(); ++r)
                seen.push_back((list->*Cells::table())[r][0]);
            lists.insert(seen);
        }
        return 1;
    }
    std::set<std::vector<short>> lists;

private:
    GWindow* view_;
    GWindow* skip_;
};

// The system menu lists the sentences 290, 291, 292, 293, 345 and 294; the effect volume the
// sentences 2626..2635; the slot list the sentences 2516..2525 (slots 1..10).
TEST_F(MenuTest, TheSystemMenuAndItsListsShowTheirSentences)
{
    const std::vector<short> system = {290, 291, 292, 293, 345, 294};
    std::vector<short> volume(10), slots(10);
    std::iota(volume.begin(), volume.end(), short(2626));
    std::iota(slots.begin(), slots.end(), short(2516));
    const struct {
        const char* keys;
        std::set<std::vector<short>> lists;
    } cases[] = {
        {"key Enter; wait 100; key Esc; wait 50; key Esc", {system}},
        {"key Enter; wait 100; key Down; key Down; key Down; key Enter; wait 100; key Esc; "
         "wait 50; key Esc",
         {system, volume}},
        {"key Enter; wait 100; key Down; key Enter; wait 100; key Esc; wait 50; key Esc",
         {system, slots}},
    };
    for (const auto& c : cases) {
        SentenceSpy spy(view_, menu_);
        run(c.keys);
        EXPECT_EQ(spy.lists, c.lists) << c.keys;
    }
}

TEST_F(MenuTest, MusicVolumeAndFastBattlesFromTheSystemMenu)
{
    pdState.musicOn = 1;
    pdState.fastBattle = 0;
    pdState.effectVolume = 9;
    // Music off, then the volume list (cursor on 9) up six to 3, then fast battles on.
    run("key Enter; key Down; key Down; key Enter; wait 1600; key Enter; key Down; key Down; "
        "key Down; key Enter; wait 1600; " +
        std::string("key Up; key Up; key Up; key Up; key Up; key Up; key Enter; ") +
        "key Enter; key Down; key Down; key Down; key Down; key Enter; wait 1600; key Esc");
    EXPECT_EQ(pdState.musicOn, 0);
    EXPECT_EQ(pdState.effectVolume, 3);
    EXPECT_EQ(pdState.fastBattle, 1);
}

// What the system menu's music and fast battle entries say, and what the sound manager is told:
// music off says 296 and stops the CD, music on says 295 and plays the scene's track; a volume
// step of 3 sets the samples to 3 x 12 = 36; fast battles on say 346, off 347.
TEST_F(MenuTest, TheSystemMenuSaysWhatItSwitchesAndTellsTheSound)
{
    soundObj = new GSound(GSound::kStoryBuild);
    // The view's own timer starts a stopped track again: only the menu speaks to the CD here.
    GTimer::remove(view_, objMethod(&PView::trackTimer));
    auto called = [](const std::string& call) {
        const auto calls = pc::ail::calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    auto calledStarting = [](const std::string& call) {
        const auto calls = pc::ail::calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind(call, 0) == 0; });
    };
    pdState.musicOn = 1;
    pdState.fastBattle = 0;
    pdState.effectVolume = 9;
    pdState.cdTrack = 7;
    pc::ail::clearCalls();
    run("key Enter; key Down; key Down; key Enter; wait 1600; key Esc");
    EXPECT_EQ(menu_->said, std::vector<std::string>{"296 -1 - at 100,379 380x60"});
    EXPECT_TRUE(calledStarting("AIL_redbook_stop"));
    EXPECT_FALSE(calledStarting("AIL_redbook_track_info"));

    menu_->said.clear();
    pc::ail::clearCalls();
    run("key Enter; key Down; key Down; key Enter; wait 1600; key Esc");
    EXPECT_EQ(pdState.musicOn, 1);
    EXPECT_EQ(menu_->said, std::vector<std::string>{"295 -1 - at 100,379 380x60"});
    EXPECT_TRUE(calledStarting("AIL_redbook_track_info(cd,7"));

    pc::ail::clearCalls();
    run("key Enter; key Down; key Down; key Down; key Enter; wait 100; key Up; key Up; key Up; "
        "key Up; key Up; key Up; key Enter; key Esc");
    EXPECT_EQ(pdState.effectVolume, 3);
    EXPECT_TRUE(called("AIL_set_preference(5,36)"));

    menu_->said.clear();
    run("key Enter; key Down; key Down; key Down; key Down; key Enter; wait 1600; key Esc");
    run("key Enter; key Down; key Down; key Down; key Down; key Enter; wait 1600; key Esc");
    EXPECT_EQ(pdState.fastBattle, 0);
    ASSERT_EQ(menu_->said.size(), 2u);
    EXPECT_EQ(menu_->said[0].substr(0, 4), "346 ");
    EXPECT_EQ(menu_->said[1].substr(0, 4), "347 ");
}

TEST_F(MenuTest, SavingAndLoadingThroughTheSlotList)
{
    // Save into slot 3 (the list's third row): the slot and the mark in seq.dat.
    run("key Enter; key Down; key Enter; key Down; key Down; key Enter; key Esc");
    ASSERT_TRUE(std::filesystem::exists(dir() / "SAVE" / "DATA.3"));
    EXPECT_EQ(PMenuDialog::lastSlot(), 2);
    const short money = short(pdState.money);
    pdState.money = 7;
    leader().setPos(50, 80);
    // Load: the list's cursor starts on the slot saved last.
    run("key Enter; key Enter; key Enter");
    EXPECT_EQ(pdState.money, money);
    EXPECT_EQ(leader().getX(), 54);
    EXPECT_EQ(view_->getPartyRole(0), &leader());

    // An empty slot is refused and the game goes on as it was.
    pdState.money = 7;
    run("key Enter; key Enter; key Down; key Enter; wait 3100; key Esc");
    EXPECT_EQ(pdState.money, 7);
}

// Saves that pass every check of their own but not the scene they name are refused once the
// scene has loaded: a frame file the data does not hold, a leader off the map, a scene number
// that is not the frame's. The running game comes back, the box says the save cannot be loaded
// (a golden picture), and the menu stays open on the game as it was.
TEST_F(MenuTest, ALoadRefusedAfterItsSceneLoadedSaysSoAndKeepsTheGameAndTheMenu)
{
    const struct {
        const char* what;
        const char* frame;
        short x, y, scene;
    } cases[] = {
        {"a frame that does not load", "nowhere.frm", 54, 84, 1},
        {"a leader off the map", "god.frm", -1, 10, 1},
        {"another scene's number", "god.frm", 54, 84, 2},
    };
    Picture first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Saved last, so the slot list's cursor starts on it.
        std::strcpy(pdState.frameFile, c.frame);
        pdState.sceneNumber = c.scene;
        leader().setPos(c.x, c.y);
        ASSERT_EQ(pdataObj().saveGame(6), 1);
        std::strcpy(pdState.frameFile, "god.frm");
        pdState.sceneNumber = 1;
        pdState.money = 4321;
        leader().setPos(50, 80);
        menu_->destroy();
        menu_ = new SayingMenu(231, 151, view_);
        // Load: the system menu, its first entry, the slot under the cursor; the box, and
        // once it has closed itself (3 s) Right reaches the menu, still open.
        const std::string shot = (dir() / "refused.png").string();
        run("key Enter; key Enter; key Enter; wait 500; dump " + shot +
            "; wait 3000; key Right; key Esc");
        ASSERT_TRUE(std::filesystem::exists(shot)) << "the menu ended before the box";
        const Picture box = readPng(shot);
        if (first.rgb.empty()) {
            first = box;
            EXPECT_TRUE(matchesGoldenPicture("story/golden/load_refused.png", box));
        } else {
            // The same box over the same menu (the view's movies have moved on meanwhile).
            ASSERT_EQ(box.width, first.width);
            ASSERT_EQ(box.height, first.height);
            int differ = 0;
            for (int y = 151; y < 329; ++y)
                for (int x = 150; x < 490; ++x)
                    differ += std::memcmp(box.at(x, y), first.at(x, y), 3) != 0;
            EXPECT_EQ(differ, 0);
        }
        EXPECT_EQ(menu_->selected(), B::kRight);
        EXPECT_STREQ(pdState.frameFile, "god.frm");
        EXPECT_EQ(pdState.sceneNumber, 1);
        EXPECT_EQ(pdState.money, 4321);
        EXPECT_EQ(leader().getX(), 50);
        EXPECT_EQ(leader().getY(), 80);
        for (short i = 0; i < gameData().getLayerCount(); ++i)
            ASSERT_EQ(view_->getDiskLayer(i), gameData().getLayer(i)) << i;
        EXPECT_EQ(view_->getPartyRole(0), &leader());
        expectDrawnAsSetUpAfresh();
    }
}

// A slot saved whose mark could not be written says so (a golden picture of the box) instead of
// saying the game was not saved: the game is in the slot, the list still marks the slot before.
TEST_F(MenuTest, ASlotSavedWithoutItsMarkSaysSo)
{
    data_->write("SAVE/seq.dat", std::string("\x06\x00", 2));
    pc::failWriteStep(pc::WriteStep::Create, 2);  // the slot's file is made first, then the mark
    const std::string shot = (dir() / "unmarked.png").string();
    run("key Enter; key Down; key Enter; key Down; key Down; key Enter; wait 200; dump " + shot +
        "; key Esc; key Esc");
    pc::failWriteStep(pc::WriteStep::Any, 0);
    // The list opens on the slot marked (7): two rows down is slot 9.
    EXPECT_EQ(std::filesystem::file_size(dir() / "SAVE" / "DATA.9"), size_t(PData::kSaveSize));
    EXPECT_EQ(PMenuDialog::lastSlot(), 6);
    EXPECT_TRUE(matchesGoldenPicture("story/golden/save_unmarked.png", readPng(shot)));
}

TEST_F(MenuTest, TheSlotMarkTakesOnlyTheTenSlots)
{
    EXPECT_EQ(PMenuDialog::lastSlot(), -1);  // no seq.dat yet
    // The mark as read, and the slot an Enter at once saves into: the list's cursor starts on
    // the marked row, or on the first one when the mark is not one of the ten.
    const struct {
        std::string bytes;
        short slot;
        const char* saved;
    } cases[] = {
        {std::string("\x02\x00", 2), 2, "DATA.3"},  {std::string("\x09\x00", 2), 9, "DATA.10"},
        {std::string("\x0A\x00", 2), -1, "DATA.1"}, {std::string("\xFD\xFF", 2), -1, "DATA.1"},
        {std::string("\x39\x00", 2), -1, "DATA.1"}, {std::string("\x02", 1), -1, "DATA.1"},
    };
    for (const auto& c : cases) {
        data_->write("SAVE/seq.dat", c.bytes);
        EXPECT_EQ(PMenuDialog::lastSlot(), c.slot) << int(uint8_t(c.bytes[0]));
        for (int n = 1; n <= 10; ++n)
            std::filesystem::remove(dir() / "SAVE" / ("DATA." + std::to_string(n)));
        run("key Enter; key Down; key Enter; key Enter; key Esc");
        for (int n = 1; n <= 10; ++n) {
            const std::string name = "DATA." + std::to_string(n);
            EXPECT_EQ(std::filesystem::exists(dir() / "SAVE" / name), name == c.saved)
                << int(uint8_t(c.bytes[0])) << " " << name;
        }
    }
}

// The slot list at (280, 100) marks the slot "seq.dat" names with the insert sentence 2615 in
// the insert colour 168: slot 3 (row 2, its cell at 292, 148) shows it, slot 2 above does not.
TEST_F(MenuTest, TheSlotListMarksTheLastSlotWithItsSentence)
{
    data_->write("SAVE/seq.dat", std::string("\x02\x00", 2));
    const std::filesystem::path shot = dir() / "slots.png";
    run("key Enter; key Down; key Enter; wait 100; dump " + shot.string() + "; key Esc; key Esc");
    // Where the mark's glyphs fall in row 2, written alone on a cleared strip.
    auto markAt = [](int x, int y) {
        GViewPort::bar(short(x), short(y), short(x + 279), short(y + 17), 0);
        const short subs[1] = {2615};
        const long numbers[1] = {2615};
        const short colours[5] = {168, 168, 168, 168, 168};
        textObj->show_MsentenceC(short(x), short(y), 2518, char(255), 50, subs, numbers, colours, 1,
                                 1, 5);
        std::vector<std::pair<int, int>> at;
        for (int py = y; py < y + 18; ++py)
            for (int px = x; px < x + 280; ++px)
                if (pixel(px, py) == 168)
                    at.emplace_back(px, py);
        return at;
    };
    const auto mark = markAt(292, 148);
    ASSERT_FALSE(mark.empty());
    const std::filesystem::path ref = dir() / "ref.png";
    ASSERT_TRUE(pc::dumpPng(ref.string()));
    const Picture alone = readPng(ref);
    const uint8_t* colour = alone.at(mark[0].first, mark[0].second);
    const Picture seen = readPng(shot);
    EXPECT_TRUE(showsAt(seen, mark, colour));
    std::vector<std::pair<int, int>> above;
    for (const auto& [x, y] : mark)
        above.emplace_back(x, y - 18);
    EXPECT_FALSE(showsAt(seen, above, colour));
}

TEST_F(MenuTest, QuitEndsTheLoopThatRunsTheView)
{
    // The view in a loop of its own, as a program carrying the mode runs it: quitting in the
    // menu's system list ends that loop too, not only the innermost one that stopping the event
    // loop ends (here every loop of the mode ends). The steps after the quit are never read.
    slowScript(
        "key Esc; key Enter; key Down; key Down; key Down; key Down; key Down; key Enter; "
        "wait 500; key Esc");
    menu_->destroy();
    menu_ = nullptr;
    view_->modal();
    EXPECT_EQ(gameOver, 1);
    EXPECT_FALSE(hl().scriptSpent());
}

TEST_F(MenuTest, AGameEndedInsideTheItemsListEndsTheMenuAndTheView)
{
    // Item 42 on scene 6 before role 9: the action it runs loses the game (as a lost battle
    // does), which stops only the innermost loop.
    holdItems({42});
    pdState.sceneNumber = 6;
    pdState.flags[73] = 1;
    pdState.flags[41] = 0;
    ROLE_RECORD r = blankRoleRecord();
    r.id = 9;
    r.x = leader().aheadX();
    r.y = leader().aheadY();
    sceneRoles()[0].setup(&r, currentPeople);
    script_.onAction = [] {
        gameEnded = 1;
        notifier().stop();
    };
    slowScript("key Esc; key Down; key Enter; key Enter; key Enter");
    menu_->destroy();
    menu_ = nullptr;
    view_->modal();
    EXPECT_EQ(script_.only("runAction"), (std::vector<std::string>{"runAction 629 1"}));
    EXPECT_EQ(pdataObj().findItem(42), 0);  // never used up
}

// ---------------------------------------------------------------------------------------------
// Items.

TEST_F(MenuTest, ItemsThatRaiseARoleOrThePartyAreUsedUp)
{
    join(3);
    const struct {
        short item, role;
        const char* what;
        std::function<void()> before;
        std::function<void()> check;
    } cases[] = {
        // Herb tea gives 2 to the gauge and 200 life, waking salts 20 to the gauge only.
        {80, 3, "herb tea: gauge and life",
         [] {
             roleStats[3].spirit = 40;
             roleStats[3].life = roleStats[3].maxLife - 500;
         },
         [] {
             EXPECT_EQ(roleStats[3].spirit, 42);
             EXPECT_EQ(roleStats[3].life, roleStats[3].maxLife - 300);
         }},
        {80, 3, "herb tea: gauge and life, capped",
         [] {
             roleStats[3].spirit = 99;
             roleStats[3].life = roleStats[3].maxLife - 50;
         },
         [] {
             EXPECT_EQ(roleStats[3].spirit, 100);
             EXPECT_EQ(roleStats[3].life, roleStats[3].maxLife);
         }},
        {84, 3, "waking salts: the gauge only",
         [] {
             roleStats[3].spirit = 40;
             roleStats[3].life = roleStats[3].maxLife - 500;
         },
         [] {
             EXPECT_EQ(roleStats[3].spirit, 60);
             EXPECT_EQ(roleStats[3].life, roleStats[3].maxLife - 500);
         }},
        {36, 3, "wind feather: speed", [] { roleStats[3].speed = 97; },
         [] { EXPECT_EQ(roleStats[3].speed, 100); }},
        {41, 3, "bear gall: second attribute", [] { roleStats[3].attr2 = 10; },
         [] { EXPECT_EQ(roleStats[3].attr2, 15); }},
        {66, 3, "tiger bone: first attribute", [] { roleStats[3].attr1 = 10; },
         [] { EXPECT_EQ(roleStats[3].attr1, 15); }},
        {97, 3, "star dew: magic", [] { roleStats[3].magic = 99; },
         [] { EXPECT_EQ(roleStats[3].magic, 100); }},
        {49, 3, "wisdom fruit: a level, at most 60", [] { pdataObj().setLevel(3, 60); },
         [] { EXPECT_EQ(roleStats[3].level, 60); }},
        {50, -1, "spring water: the whole party",
         [] {
             roleStats[0].life = 1;
             roleStats[3].spirit = 0;
         },
         [] {
             EXPECT_EQ(roleStats[0].life, roleStats[0].maxLife);
             EXPECT_EQ(roleStats[3].spirit, 100);
         }},
        {60, -1, "bitter root: both attributes of everyone down one, not below 0",
         [] {
             roleStats[0].attr1 = 0;
             roleStats[0].attr2 = 5;
             roleStats[3].attr1 = 7;
             pdState.flags[69] = 0;
         },
         [] {
             EXPECT_EQ(roleStats[0].attr1, 0);
             EXPECT_EQ(roleStats[0].attr2, 4);
             EXPECT_EQ(roleStats[3].attr1, 6);
             EXPECT_EQ(pdState.flags[69], 1);
         }},
        {60, -1, "bitter root: an attribute an event raised past 100 loses one, no more",
         [] {
             roleStats[0].attr1 = 105;
             roleStats[0].attr2 = 101;
             roleStats[3].attr2 = 100;
         },
         [] {
             EXPECT_EQ(roleStats[0].attr1, 104);
             EXPECT_EQ(roleStats[0].attr2, 100);
             EXPECT_EQ(roleStats[3].attr2, 99);
         }},
    };
    for (const auto& c : cases) {
        holdItems({88, c.item});
        c.before();
        menu_->useItem(c.item, c.role);
        c.check();
        EXPECT_EQ(pdataObj().findItem(c.item), -1) << c.what;
        EXPECT_EQ(pdataObj().findItem(88), 0) << c.what;
    }
}

// Each raising item tells its own sentence with the raised value: 36 speed 339, 41 second
// attribute 344, 66 first attribute 342, 97 magic 343; 49 the level 340; 50 the party 341.
TEST_F(MenuTest, EachRaisingItemTellsItsOwnSentence)
{
    join(3);
    const struct {
        short item, sentence;
        std::function<int()> value;  // the told value, read after the use
    } cases[] = {
        {36, 339, [] { return int(roleStats[3].speed); }},
        {41, 344, [] { return int(roleStats[3].attr2); }},
        {66, 342, [] { return int(roleStats[3].attr1); }},
        {97, 343, [] { return int(roleStats[3].magic); }},
        {49, 340, [] { return int(roleStats[3].level); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        holdItems({c.item});
        roleStats[3].speed = roleStats[3].attr1 = roleStats[3].attr2 = roleStats[3].magic = 10;
        pdataObj().setLevel(3, 10);
        menu_->said.clear();
        menu_->useItem(c.item, 3);
        EXPECT_EQ(menu_->said,
                  std::vector<std::string>{std::to_string(c.sentence) + " 3 " +
                                           std::to_string(c.value()) + ",0 at 100,379 380x60"});
    }
    holdItems({50});
    menu_->said.clear();
    menu_->useItem(50, -1);
    ASSERT_EQ(menu_->said.size(), 1u);
    EXPECT_EQ(menu_->said[0].substr(0, 4), "341 ");
}

// The items 35, 42, 50, 54, 60, 67..76, 79, 88 and 98..102 are used without asking for a role;
// every other item asks for one.
TEST_F(MenuTest, OnlyTheListedItemsAreUsedWithoutARole)
{
    const std::set<int> none = {35, 42, 50, 54, 60, 67, 68, 69, 70,  71,  72,
                                73, 74, 75, 76, 79, 88, 98, 99, 100, 101, 102};
    for (short item = 0; item < kItems; ++item)
        EXPECT_EQ(menu_->needsRole(item), none.count(item) == 0) << item;
}

// Each gate of scene 4 opens only for its own key: 201 item 70, 202 76, 203 72, 204 68, 205 67,
// 206 71, 207 74, 208 73, 209 69, 210 75. The key of the next gate is kept and says 326: the
// menu's steps give 326 at any other point, while its list of odd cases has nothing happen at
// another gate of scene 4; the two disagree and the steps are the reading kept.
TEST_F(MenuTest, EachGateOfScene4OpensForItsOwnKeyOnly)
{
    const struct {
        short code, item;
    } gates[] = {{201, 70}, {202, 76}, {203, 72}, {204, 68}, {205, 67},
                 {206, 71}, {207, 74}, {208, 73}, {209, 69}, {210, 75}};
    const size_t n = std::size(gates);
    pdState.sceneNumber = 4;
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(gates[i].code);
        const short other = gates[(i + 1) % n].item;
        GCoordArray points;
        points.alloc(1);
        points.set(leader().getX(), leader().getY(), gates[i].code);
        gameData().getEvt()->swapEntries(points);
        holdItems({other, gates[i].item});
        menu_->said.clear();
        menu_->useItem(other, -1);
        EXPECT_EQ(pdataObj().findItem(other), 0);
        EXPECT_EQ(menu_->said, std::vector<std::string>{"326 -1 - at 100,379 380x60"});
        menu_->said.clear();
        menu_->useItem(gates[i].item, -1);
        EXPECT_EQ(pdataObj().findItem(gates[i].item), -1);
        EXPECT_TRUE(menu_->said.empty());
        gameData().getEvt()->swapEntries(points);
    }
}

// In the inventory list, moving the cursor writes sentence 380 + the item's id at (20, 450),
// for an item that cannot be used there (1, a sword) as for one that can (36).
TEST_F(MenuTest, TheInventoryCursorTellsWhatEachItemIs)
{
    holdItems({88, 1, 36});
    const std::filesystem::path onOne = dir() / "on1.png", onThirtySix = dir() / "on36.png";
    run("key Down; key Enter; key Enter; key Right; dump " + onOne.string() + "; key Right; dump " +
        onThirtySix.string() + "; key Esc; key Esc; key Esc");
    const auto one = sentencePlaces(381, 20, 450), thirtySix = sentencePlaces(416, 20, 450);
    ASSERT_NE(one, thirtySix);
    textObj->show_sentence(20, 450, 381, char(255), 16);
    const std::filesystem::path white = dir() / "white.png";
    ASSERT_TRUE(pc::dumpPng(white.string()));
    const Picture ref = readPng(white);
    const uint8_t* w = ref.at(one[0].first, one[0].second);
    const Picture a = readPng(onOne), b = readPng(onThirtySix);
    EXPECT_TRUE(showsAt(a, one, w));
    EXPECT_FALSE(showsAt(a, thirtySix, w));
    EXPECT_TRUE(showsAt(b, thirtySix, w));
    EXPECT_FALSE(showsAt(b, one, w));
}

TEST_F(MenuTest, ItemsUsableOnlyInTheirPlaceStay)
{
    // The map shows on any scene from the menu's use but is never used up; gate keys, the seals
    // and the flute away from their places are kept. Only a gate key says it is of no use here
    // (in the place of the special items' messages); the seals and the flute say nothing.
    const struct {
        short item;
        std::vector<std::string> said;
    } cases[] = {
        {88, {}}, {67, {"326 -1 - at 100,379 380x60"}}, {54, {}}, {79, {}}, {42, {}},
    };
    for (const auto& c : cases) {
        holdItems({c.item});
        menu_->said.clear();
        slowScript("key Enter");  // the map picture waits for a key
        Invalidated offView(view_), offMenu(menu_);
        menu_->useItem(c.item, -1);
        EXPECT_EQ(pdataObj().findItem(c.item), 0) << c.item;
        EXPECT_EQ(menu_->said, c.said) << c.item;
    }
    EXPECT_TRUE(script_.only("runAction").empty());
    EXPECT_EQ(pdState.flags[89], 0);
}

TEST_F(MenuTest, HealingTellsTheNewGaugeAndTheNewLife)
{
    // Role 3 at gauge 40 and 500 below its maximum life: herb tea (2 and 200) says 364 and
    // waking salts (20, no life) 362, both with the new gauge, then the new life, 400 x 80 at
    // (100, 379).
    join(3);
    const int32_t top = roleStats[3].maxLife;
    const struct {
        short item;
        std::string said;
    } cases[] = {
        {80, "364 3 42," + std::to_string(top - 300) + " at 100,379 400x80"},
        {84, "362 3 60," + std::to_string(top - 500) + " at 100,379 400x80"},
    };
    for (const auto& c : cases) {
        holdItems({c.item});
        roleStats[3].spirit = 40;
        roleStats[3].life = top - 500;
        menu_->said.clear();
        menu_->useItem(c.item, 3);
        EXPECT_EQ(menu_->said, std::vector<std::string>{c.said}) << c.item;
    }
}

TEST_F(MenuTest, ABookReadFromTheItemsListsItsEntriesAndAnEmptyOneSaysNothing)
{
    // Book 98 with no entries: reading it shows no list and no message; learning from it says
    // 376 at (200, 350), 200 x 40.
    holdItems({98, 61});
    pdataObj().takeBookEntry(0, -1);
    {
        Invalidated offView(view_), offMenu(menu_);
        menu_->useItem(98, -1);
    }
    EXPECT_TRUE(menu_->said.empty());
    EXPECT_EQ(pdataObj().findItem(98), 0);
    // Learning: the first member, then the only book.
    slowScript("key Enter; key Enter");
    {
        Invalidated offView(view_);
        menu_->learn();
    }
    EXPECT_EQ(menu_->said, std::vector<std::string>{"376 -1 - at 200,350 200x40"});
}

TEST_F(MenuTest, AGateKeyOpensItsOwnGateOnly)
{
    // Gate 205 (item 67) under the leader on scene 4.
    GCoordArray points;
    points.alloc(1);
    points.set(leader().getX(), leader().getY(), 205);
    gameData().getEvt()->swapEntries(points);
    pdState.sceneNumber = 4;
    holdItems({68, 67});
    menu_->useItem(68, -1);  // another gate's key
    EXPECT_EQ(pdataObj().findItem(68), 0);
    const short placed = pdState.placedCount;
    menu_->useItem(67, -1);
    EXPECT_EQ(pdataObj().findItem(67), -1);
    EXPECT_GT(pdState.placedCount, placed);  // the way over the gate is built
    gameData().getEvt()->swapEntries(points);
}

// Seal 54 works on scene 303 with flag 302 clear, seal 79 on scene 302 with flag 305 clear:
// the flag is set and the seal used up; on the other's scene it is kept and the flag stays clear.
TEST_F(MenuTest, EachSealWorksOnItsOwnSceneOnly)
{
    const struct {
        short item, scene, flag;
        bool used;
    } cases[] = {
        {54, 302, 302, false},
        {54, 303, 302, true},
        {79, 303, 305, false},
        {79, 302, 305, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " on " + std::to_string(c.scene));
        holdItems({c.item});
        pdState.flags[302] = pdState.flags[305] = 0;
        pdState.sceneNumber = c.scene;
        menu_->useItem(c.item, -1);
        EXPECT_EQ(pdataObj().findItem(c.item), c.used ? -1 : 0);
        EXPECT_EQ(pdState.flags[c.flag], c.used ? 1 : 0);
    }
}

TEST_F(MenuTest, TheFluteAtItsPointTellsTheStoryOnce)
{
    GCoordArray points;
    points.alloc(1);
    points.set(leader().getX(), leader().getY(), 701);
    gameData().getEvt()->swapEntries(points);
    holdItems({42});
    pdState.flags[89] = 0;
    // Point 701 on the scenes either side of 14 is not the flute's place: nothing is told.
    for (short scene : {13, 15}) {
        pdState.sceneNumber = scene;
        Invalidated offView(view_), offMenu(menu_);
        menu_->useItem(42, -1);
        EXPECT_EQ(pdState.flags[89], 0) << scene;
    }
    pdState.sceneNumber = 14;
    std::string keys;
    for (int i = 0; i < 10; ++i)  // five pairs of speeches
        keys += "key Enter; wait 100; ";
    slowScript(keys);
    Invalidated offView(view_), offMenu(menu_);  // as inside the items list
    menu_->useItem(42, -1);
    EXPECT_EQ(pdState.flags[89], 1);
    EXPECT_EQ(pdataObj().findItem(42), 0);
    // Again: the flag is set, nothing more is told.
    menu_->useItem(42, -1);
    gameData().getEvt()->swapEntries(points);
}

TEST_F(MenuTest, TheGlueMergesTwoEntriesOfAGradeIntoOneBetter)
{
    const struct {
        std::vector<short> entries, after;
        short merged;
    } cases[] = {
        {{1, 1, 2}, {0, 2}, 1},
        {{1, 2, 2}, {1, 1}, 1},  // one of grade 1: the two of grade 2 make a second
        {{2, 1, 1, 1, 1}, {0, 1, 1, 2}, 1},
        {{2, 0}, {2, 0}, 0},
    };
    for (const auto& c : cases) {
        holdItems({35, 98});
        pdataObj().takeBookEntry(0, -1);
        for (short g : c.entries)
            pdataObj().addBookEntry(0, g);
        EXPECT_EQ(menu_->mergeBook(0), c.merged);
        std::vector<short> now;
        for (short i = 0; i < pdState.bookCounts[0]; ++i)
            now.push_back(pdState.books[0][i]);
        EXPECT_EQ(now, c.after);
    }
}

// The glue that mends nothing says so and stays: without a book, 377 at (200, 350), 200 x 40;
// with a book (the only one, chosen with Enter) of one entry of each grade, nothing to merge,
// 2614 where the special items speak, (100, 379), 380 x 60.
TEST_F(MenuTest, TheGlueThatMendsNothingSaysSoAndStays)
{
    const struct {
        const char* what;
        std::initializer_list<int16_t> held;
        std::vector<short> grades;  // the entries of book 0 (98), when held
        const char* keys;
        std::string said;
    } cases[] = {
        {"no book", {35, 61}, {}, "", "377 -1 - at 200,350 200x40"},
        {"nothing to merge", {35, 98}, {0, 1, 2}, "key Enter", "2614 -1 - at 100,379 380x60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        holdItems(c.held);
        pdataObj().takeBookEntry(0, -1);
        for (short g : c.grades)
            pdataObj().addBookEntry(0, g);
        menu_->said.clear();
        if (c.keys[0])
            slowScript(c.keys);
        {
            Invalidated offView(view_), offMenu(menu_);
            menu_->useItem(35, -1);
        }
        EXPECT_EQ(menu_->said, std::vector<std::string>{c.said});
        EXPECT_EQ(pdataObj().findItem(35), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Learning.

// The dice of one learning in the order the game casts them: the success, the attribute that
// rises (0 first, 1 second, 2 magic, 3 level, 4 resistance, -1 none: the first rises by one),
// and the rare result.
struct Dice {
    bool success = false;
    short gain = -1;
    bool rare = false;
};
Dice cast(unsigned seed, int base, int rareChance, short stone)
{
    pc::srand(seed);
    Dice d;
    d.success = base == 1 || pc::rand() % base == 0;
    if (!d.success)
        return d;
    for (short k : {0, 1, 2, 4, 3})
        if (pc::rand() % PMenuDialog::kLearning[stone - 61][k][0] == 0) {
            d.gain = k;
            break;
        }
    d.rare = rareChance > 0 && pc::rand() % rareChance == 0;
    return d;
}

class LearnTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        join(6);
        holdItems({102, 65, 61});
    }
    // Role 6 learns from the thunder book (4) with `stone`; the entry of `grade`.
    short learn(unsigned seed, short grade, short stone)
    {
        pdataObj().takeBookEntry(4, -1);
        pdataObj().addBookEntry(4, grade);
        pdataObj().addBookEntry(4, 2);
        pc::srand(seed);
        return menu_->learnFrom(6, 4, 0, stone);
    }
};

TEST_F(LearnTest, WithItsOwnStoneAFirstEntryAlwaysTeachesWhatTheDiceSay)
{
    pdState.flags[581] = 1;  // no rare result here
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const ROLE_STATS before = roleStats[6];
        const Dice d = cast(seed, 1, 0, 65);
        EXPECT_EQ(learn(seed, 0, 65), 0);
        EXPECT_EQ(pdState.bookCounts[4], 1);  // the entry is used up
        const ROLE_STATS& now = roleStats[6];
        const int gained[5] = {now.attr1 - before.attr1, now.attr2 - before.attr2,
                               now.magic - before.magic, now.level - before.level,
                               now.resistance - before.resistance};
        for (short k = 0; k < 5; ++k) {
            const int want = d.gain == k              ? PMenuDialog::kLearning[4][k][1]
                             : d.gain == -1 && k == 0 ? 1
                                                      : 0;
            EXPECT_EQ(gained[k], want) << "seed " << seed << " attribute " << k;
        }
    }
}

TEST_F(LearnTest, AFailedAttemptStillUsesTheEntry)
{
    // Another stone on a grade 2 entry: one chance in 24. The first seed the dice fail.
    unsigned seed = 1;
    while (cast(seed, 24, 0, 61).success)
        ++seed;
    const ROLE_STATS before = roleStats[6];
    EXPECT_EQ(learn(seed, 2, 61), 2);
    EXPECT_EQ(pdState.bookCounts[4], 1);
    EXPECT_EQ(roleStats[6].attr1, before.attr1);
    EXPECT_EQ(roleStats[6].level, before.level);
    EXPECT_EQ(menu_->rareResult(), -1);
}

TEST_F(LearnTest, ARareResultIsGivenOnce)
{
    // Role 6 with stone 65 and book 102, grade 0: one chance in 15, flag 581.
    pdState.flags[581] = 0;
    unsigned seed = 1;
    while (!cast(seed, 1, 15, 65).rare)
        ++seed;
    EXPECT_EQ(learn(seed, 0, 65), 0);
    EXPECT_EQ(menu_->rareResult(), 692);
    EXPECT_EQ(pdState.flags[581], 1);
    // The same dice again give it no more.
    EXPECT_EQ(learn(seed, 0, 65), 0);
    EXPECT_EQ(menu_->rareResult(), -1);
    // And dice without it never give it.
    pdState.flags[581] = 0;
    unsigned plain = 1;
    while (cast(plain, 1, 15, 65).rare)
        ++plain;
    learn(plain, 0, 65);
    EXPECT_EQ(menu_->rareResult(), -1);
    EXPECT_EQ(pdState.flags[581], 0);
}

// The learning table row by row, stone 61..65: {divisor, gain} of the first attribute, the
// second, magic, level and resistance.
TEST(MenuLearningTable, EachStonesDivisorsAndGains)
{
    const int16_t rows[5][5][2] = {
        {{4, 2}, {4, 2}, {4, 2}, {12, 1}, {5, 2}},  // 61
        {{3, 2}, {4, 1}, {5, 1}, {15, 1}, {6, 1}},  // 62
        {{3, 1}, {4, 2}, {6, 1}, {10, 1}, {7, 1}},  // 63
        {{6, 1}, {5, 1}, {3, 1}, {20, 1}, {4, 1}},  // 64
        {{5, 1}, {5, 1}, {4, 1}, {18, 1}, {4, 2}},  // 65
    };
    for (int stone = 0; stone < 5; ++stone)
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(PMenuDialog::kLearning[stone][k][0], rows[stone][k][0])
                << "stone " << 61 + stone << " pair " << k;
            EXPECT_EQ(PMenuDialog::kLearning[stone][k][1], rows[stone][k][1])
                << "stone " << 61 + stone << " pair " << k;
        }
}

// What a learning raised is told in its own sentence with the new value, after 370: the first
// attribute 371, the second 372, magic 373, resistance 375, the level 374, and with no gain
// drawn the first attribute, one up, 371. Seeds are tried until every outcome was seen.
TEST_F(LearnTest, EachGainIsToldInItsOwnSentence)
{
    pdState.flags[581] = 1;  // no rare result here
    const short sentences[5] = {371, 372, 373, 374, 375};
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 400 && seen.size() < 6; ++seed) {
        const Dice d = cast(seed, 1, 0, 65);
        pdataObj().setLevel(6, 10);
        roleStats[6].attr1 = roleStats[6].attr2 = roleStats[6].magic = 10;
        roleStats[6].resistance = 10;
        menu_->said.clear();
        learn(seed, 0, 65);
        const ROLE_STATS& s = roleStats[6];
        const int told[5] = {s.attr1, s.attr2, s.magic, s.level, s.resistance};
        const int k = d.gain < 0 ? 0 : d.gain;
        const std::vector<std::string> want = {
            "370 6 0,0 at 200,350 200x40", std::to_string(sentences[k]) + " 6 " +
                                               std::to_string(told[k]) + ",0 at 200,350 200x40"};
        EXPECT_EQ(menu_->said, want) << "seed " << seed;
        seen.insert(d.gain);
    }
    EXPECT_EQ(seen.size(), 6u) << "not every outcome was drawn";
}

// The first die of a learning, which decides success unless the chance is certain.
int learningRoll(unsigned seed)
{
    pc::srand(seed);
    return pc::rand();
}

// The chance of a learning by stone and grade: with the book's own stone rand() mod 1, 6 or 18
// is 0 for grades 0, 1, 2; with another stone mod 2, 8, 24; halved (h = 2) on scene 0 at (39,
// 4) with flag 89 set. Each is tried with a die that divides its number and no larger value of
// the rule, one that does not divide it, and dice that divide a smaller value but not it.
TEST_F(LearnTest, TheChanceOfALearningByStoneGradeAndPlace)
{
    pdState.flags[581] = 1;
    const int values[] = {1, 2, 6, 8, 12, 18, 24};
    struct Case {
        const char* what;
        short grade, stone;
        bool place;  // scene 0 at (39, 4) with flag 89
        int chance;
    };
    const Case cases[] = {
        {"own stone, grade 1", 1, 65, false, 6},      {"own stone, grade 2", 2, 65, false, 18},
        {"another stone, grade 0", 0, 61, false, 2},  {"another stone, grade 1", 1, 61, false, 8},
        {"another stone, grade 2", 2, 61, false, 24}, {"grade 2 at the place", 2, 61, true, 12},
        {"own grade 2 at the place", 2, 65, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pdState.sceneNumber = c.place ? 0 : 1;
        pdState.flags[89] = c.place ? 1 : 0;
        leader().setPos(c.place ? 39 : 40, 4);
        auto outcome = [&](unsigned seed) {
            menu_->said.clear();
            learn(seed, c.grade, c.stone);
            return menu_->said.empty() ? std::string() : menu_->said[0].substr(0, 3);
        };
        // A die that divides the chance and no larger value.
        unsigned seed = 1;
        auto fits = [&](int r) {
            if (r % c.chance != 0)
                return false;
            for (int v : values)
                if (v > c.chance && r % v == 0)
                    return false;
            return true;
        };
        while (!fits(learningRoll(seed)))
            ++seed;
        EXPECT_EQ(outcome(seed), "370") << "seed " << seed;
        seed = 1;
        while (learningRoll(seed) % c.chance == 0)
            ++seed;
        EXPECT_EQ(outcome(seed), "369") << "seed " << seed;
        // Dice that divide each smaller value of the rule but not the chance.
        for (int v : values) {
            if (v >= c.chance || v == 1)
                continue;
            seed = 1;
            while (!(learningRoll(seed) % v == 0 && learningRoll(seed) % c.chance != 0))
                ++seed;
            EXPECT_EQ(outcome(seed), "369") << "seed " << seed << " divides " << v;
        }
    }
}

// The die of the rare result when the book's own stone teaches a first entry (no die for the
// success): after the dice of the gains, tried in the order first attribute, second, magic,
// resistance, level with the stone's divisors 4 4 4 5 12, 3 4 5 6 15, 3 4 6 7 10, 6 5 3 4 20,
// 5 5 4 4 18 (stones 61..65, in that order of trial).
int rareLearningRoll(unsigned seed, short stone)
{
    const int divisors[5][5] = {
        {4, 4, 4, 5, 12}, {3, 4, 5, 6, 15}, {3, 4, 6, 7, 10}, {6, 5, 3, 4, 20}, {5, 5, 4, 4, 18}};
    pc::srand(seed);
    for (int d : divisors[stone - 61])
        if (pc::rand() % d == 0)
            break;
    return pc::rand();
}

// The rare results row by row: learner, stone and book, the chance of a first entry (15 x 2,
// 15 or 20), the flag that gives it once and its sentence. Each is tried with a die that
// divides the chance but not twice it, and with dice that divide a neighbouring chance (15, 20,
// 30, 40) but not its own.
TEST_F(LearnTest, EachRareResultByLearnerStoneBookAndChance)
{
    struct Row {
        short learner, stone, book;
        int chance;
        short flag, sentence;
    };
    const Row rows[] = {
        {1, 61, 98, 30, 583, 723},   {3, 61, 98, 30, 584, 723},   {6, 65, 102, 15, 581, 692},
        {12, 62, 99, 15, 586, 724},  {13, 65, 102, 20, 588, 627}, {14, 63, 100, 20, 587, 624},
        {15, 65, 102, 20, 589, 692}, {16, 65, 102, 20, 590, 638},
    };
    const int neighbours[] = {15, 20, 30, 40};
    holdItems({98, 99, 100, 101, 102, 61, 62, 63, 64, 65});  // a book's entries need the book
    for (const Row& r : rows) {
        SCOPED_TRACE(r.learner);
        auto attempt = [&](unsigned seed) {
            for (const Row& o : rows)
                pdState.flags[o.flag] = 0;
            const short book = short(r.book - 98);
            pdataObj().takeBookEntry(book, -1);
            pdataObj().addBookEntry(book, 0);
            pc::srand(seed);
            EXPECT_EQ(menu_->learnFrom(r.learner, book, 0, r.stone), 0);
        };
        unsigned seed = 1;
        while (!(rareLearningRoll(seed, r.stone) % r.chance == 0 &&
                 rareLearningRoll(seed, r.stone) % (2 * r.chance) != 0))
            ++seed;
        attempt(seed);
        EXPECT_EQ(menu_->rareResult(), r.sentence) << "seed " << seed;
        for (const Row& o : rows)
            EXPECT_EQ(pdState.flags[o.flag], o.flag == r.flag ? 1 : 0) << o.flag;
        for (int n : neighbours) {
            if (n % r.chance == 0)
                continue;
            seed = 1;
            while (!(rareLearningRoll(seed, r.stone) % n == 0 &&
                     rareLearningRoll(seed, r.stone) % r.chance != 0))
                ++seed;
            attempt(seed);
            EXPECT_EQ(menu_->rareResult(), -1) << "seed " << seed << " divides " << n;
            EXPECT_EQ(pdState.flags[r.flag], 0);
        }
    }
}

TEST_F(LearnTest, WithoutBooksOrWithoutStonesNothingIsLearned)
{
    for (std::initializer_list<int16_t> held :
         {std::initializer_list<int16_t>{65}, std::initializer_list<int16_t>{102}}) {
        holdItems(held);
        pdataObj().takeBookEntry(4, -1);
        const ROLE_STATS before = roleStats[6];
        menu_->said.clear();
        menu_->learn();
        EXPECT_EQ(roleStats[6].attr1, before.attr1);
        EXPECT_EQ(menu_->isBusy(), 0);
        EXPECT_EQ(menu_->said, std::vector<std::string>{"368 -1 - at 200,350 200x40"});
    }
}

}  // namespace
