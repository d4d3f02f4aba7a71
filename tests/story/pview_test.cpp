// The main view: its set-up on the start scene, the hidden console's words, demo mode, palette
// cycling in the DAC, the CD track replayed when it stopped, throwing items away, message boxes,
// lists and FLC animations.
#include "story/pview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lib/gnotifir.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "pc/ail.h"
#include "pc/pc.h"
#include "tests/support/capture.h"
#include "tests/support/picture.h"
#include "tests/support/tempdir.h"
#include "tools/mkdata/flcenc.h"
#include "view_fixture.h"

namespace {

using namespace story;

using PViewTest = ViewTest;

TEST_F(PViewTest, TheViewStandsOnTheStartSceneAroundTheLeader)
{
    EXPECT_EQ(view_->getPartyRole(0), &leader());
    short w, h;
    view_->getCellSize(&w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(view_->visibleCols(), 16);
    EXPECT_EQ(view_->isBuffered(), 1);
    EXPECT_EQ(view_->update(), 1);
    EXPECT_EQ(playView, view_);
    // The first scene's caption over it (HAL_UI_PREVIEW=f.png writes the screen for the eye).
    if (const char* preview = std::getenv("HAL_UI_PREVIEW"))
        script(std::string("dump ") + preview);
    view_->messageBox(0, 0, 200, 40, 731, nullptr, nullptr, 150);
}

TEST_F(PViewTest, AMapSmallerThanTheViewIsDrawnFromItsTopLeftThroughItsOwnBuffer)
{
    // The view draws into an off-screen buffer of its own and copies it to the screen.
    ASSERT_NE(GViewPort::bufferAddress, nullptr);
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();  // the map alone
    view_->setMapSize(3, 2);
    view_->scrollTo(0, 0);
    std::fill(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480, uint8_t(251));
    ASSERT_EQ(view_->update(), 1);
    // The 3 x 2 cells of 40 pixels stand at the screen's corner, as they were drawn.
    const auto* drawn = reinterpret_cast<const uint8_t*>(GViewPort::bufferAddress);
    for (int y = 0; y < 80; ++y)
        ASSERT_EQ(std::memcmp(&pc::card().vram[size_t(y) * 640], drawn + size_t(y) * 640, 120), 0)
            << "row " << y;
    EXPECT_EQ(pixel(120, 0), 251);
    EXPECT_EQ(pixel(0, 80), 251);
    // Nothing where the map centred in the window would stand (from 260, 200).
    EXPECT_EQ(pixel(260, 200), 251);
    EXPECT_EQ(pixel(379, 279), 251);
}

TEST_F(PViewTest, TheDebugWordSwitchesTheConsoleWhateverCameBefore)
{
    type("hello-vdq584:o");
    view_->key(72, 0);  // a key without a character breaks the word
    type("n");
    EXPECT_EQ(PView::debugMode(), 0);
    type("xyzvdq584:on");
    EXPECT_EQ(PView::debugMode(), 1);
    type("vdq584:off");
    EXPECT_EQ(PView::debugMode(), 0);
    // Console words do nothing with the console off.
    type("12=");
    EXPECT_EQ(pdState.flags[12], 0);
}

TEST_F(PViewTest, ConsoleWordsChangeTheGame)
{
    type("vdq584:on");
    struct Case {
        const char* typed;
        std::function<bool()> holds;
    } cases[] = {
        {"12=", [] { return pdState.flags[12] == 1; }},
        {"12=", [] { return pdState.flags[12] == 0; }},
        {"x=", [] { return pdState.flags[0] == 1; }},     // no digits: nothing
        {"1024=", [] { return pdState.flags[0] == 1; }},  // no such flag
        {"5+",
         [this] { return script_.only("giveItem") == std::vector<std::string>{"giveItem 5"}; }},
        {"103+", [this] { return script_.only("giveItem").size() == 1; }},  // no such item
        {"7@", [] { return pdState.partyCount == 2 && partyRoles()[1].getId() == 7; }},
        {"163@", [] { return pdState.partyCount == 2; }},  // no such role
        {"1!", [] { return pdState.partyCount == 1; }},
        {"0!", [] { return pdState.partyCount == 1 && partyRoles()[0].isActive(); }},
        {"food", [] { return pdState.itemCount == 64 && pdState.items[63] == 5; }},
        {"33l", [] { return roleStats[0].level == 33; }},
        {"0l", [] { return roleStats[0].level == 33; }},
        {"over", [] { return gameFinished == 1; }},
        {"mov15",
         [this] { return script_.only("talk") == std::vector<std::string>{"talk 34 966 0"}; }},
        {"jmp", [this] { return script_.only("playJumpMovie").size() == 1; }},
        {"ins", [] { return leader().getX() == 126 && leader().getY() == 105; }},
    };
    pdState.talkHeard[5] = 1;
    for (const Case& c : cases) {
        type(c.typed);
        EXPECT_TRUE(c.holds()) << c.typed;
    }
    type("talk");
    EXPECT_EQ(pdState.talkHeard[5], 0);
    // The books fill up to 20 where their item is held.
    pdState.itemCount = 0;
    std::fill(std::begin(pdState.items), std::end(pdState.items), int16_t(-1));
    pdataObj().addItem(99);
    type("sol");
    EXPECT_EQ(pdState.bookCounts[1], kBookEntries);
    EXPECT_EQ(pdState.bookCounts[0], 0);
}

// Esc is scan code 1 with ASCII 27: the character alone, or the scan code alone, does not open
// the game menu; both together open it (closed here by the scripted Esc).
TEST_F(PViewTest, OnlyEscWithItsScanCodeAndItsCharacterOpensTheMenu)
{
    slowScript("key Esc");
    view_->key(0, 27);
    view_->key(1, 0);
    EXPECT_FALSE(hl().scriptSpent()) << "a menu opened";
    view_->key(1, 27);
    EXPECT_TRUE(hl().scriptSpent());
    EXPECT_EQ(view_->valid(), 1);
}

TEST_F(PViewTest, SavingFromTheConsoleWritesTheSlots)
{
    type("vdq584:onsave");
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(std::filesystem::exists(dir() / "SAVE" / ("DATA." + std::to_string(n)))) << n;
    EXPECT_FALSE(std::filesystem::exists(dir() / "SAVE" / "DATA.0"));
}

TEST_F(PViewTest, TheFlagSheetShowsEveryFlagAScreenAtATime)
{
    type("vdq584:on");
    pdState.flags[12] = 1;
    pdState.flags[517] = 1;
    pdState.flags[1000] = 1;
    // Each screen dumped while it waits for its key.
    std::vector<std::string> shots;
    std::string keys;
    for (const char* k : {"a", "b", "c"}) {
        shots.push_back((dir() / (std::string("flags-") + k + ".png")).string());
        keys += "dump " + shots.back() + "; key " + k + "; ";
    }
    slowScript(keys);
    type("state");
    EXPECT_EQ(pc::keysWaiting(), 0);
    ASSERT_EQ(shots.size(), 3u);

    // Flag i of a screen starting at `first` is written at ((i - first) / 47 * 60,
    // (i - first) % 47 * 10): 168 when set, 255 when not. What the cell of 60 x 10 shows:
    // 's' set, 'c' clear, ' ' nothing.
    const char* pal = pdataObj().palette();
    auto rgb = [pal](int c) {
        std::vector<uint8_t> v;
        for (int i = 0; i < 3; ++i) {
            const uint8_t six = uint8_t(pal[3 * c + i]);
            v.push_back(uint8_t(six << 2 | six >> 4));
        }
        return v;
    };
    const std::vector<uint8_t> set = rgb(168), clear = rgb(255);
    ASSERT_NE(set, clear);
    auto cell = [&](const Picture& p, int first, int i) {
        const int k = i - first, x0 = k / 47 * 60, y0 = k % 47 * 10;
        bool s = false, c = false;
        for (int y = y0; y < y0 + 10 && y < p.height; ++y)
            for (int x = x0; x < x0 + 60 && x < p.width; ++x) {
                const std::vector<uint8_t> px(p.at(x, y), p.at(x, y) + 3);
                s = s || px == set;
                c = c || px == clear;
            }
        return s && !c ? 's' : c && !s ? 'c' : !s && !c ? ' ' : '?';
    };
    const struct {
        int screen, flag;
        char shows;
    } cases[] = {
        {0, 0, 's'},    {0, 12, 's'},   {0, 13, 'c'},   {0, 46, 'c'},   {0, 47, 'c'},
        {0, 469, 'c'},  {1, 470, 'c'},  {1, 517, 's'},  {1, 939, 'c'},  {2, 940, 'c'},
        {2, 1000, 's'}, {2, 1023, 'c'}, {2, 1024, ' '}, {2, 1409, ' '},
    };
    std::vector<Picture> screens;
    for (const std::string& f : shots)
        screens.push_back(readPng(f));
    for (const auto& c : cases)
        EXPECT_EQ(cell(screens[size_t(c.screen)], 470 * c.screen, c.flag), c.shows)
            << "screen " << c.screen << " flag " << c.flag;
}

TEST_F(PViewTest, InDemoModeOnlyEscDoesAnythingAndItEndsTheLoop)
{
    demoMode = 1;
    slowScript("key 1; key 2; key =; wait 2500; key Esc");
    notifier().start();
    EXPECT_EQ(std::string(PView::typed()).find("12="), std::string::npos);
    EXPECT_FALSE(script_.only("runDemo").empty());
    demoMode = 0;
}

TEST_F(PViewTest, PaletteCyclingTurnsBothGroupsInTheDac)
{
    const char* pal = pdataObj().palette();
    view_->cycleTimer();
    const uint8_t* dac = pc::card().dac;
    for (int group : {80, 88})
        for (int k = 0; k < 8; ++k) {
            const int from = group + (k + 7) % 8;
            EXPECT_EQ(std::memcmp(dac + 3 * (group + k), pal + 3 * from, 3), 0) << group + k;
        }
    // Off: the DAC stays.
    view_->setCycling(0);
    uint8_t before[768];
    std::memcpy(before, dac, sizeof before);
    view_->cycleTimer();
    EXPECT_EQ(std::memcmp(before, dac, sizeof before), 0);
    // The flash-back's tint keeps blue within the DAC's six bits.
    uint8_t rgb[3] = {40, 10, 60};
    flashBackTint(rgb);
    EXPECT_EQ(rgb[0], 30);
    EXPECT_EQ(rgb[1], 10);
    EXPECT_EQ(rgb[2], 63);
}

TEST_F(PViewTest, AStoppedCdTrackStartsAgain)
{
    soundObj = new GSound(GSound::kStoryBuild);
    pc::ail::clearCalls();
    auto played = [] {
        const auto calls = pc::ail::calls();
        pc::ail::clearCalls();
        return std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.rfind("AIL_redbook_play", 0) == 0;
        });
    };
    view_->trackTimer();
    EXPECT_EQ(played(), 1);
    view_->trackTimer();  // playing
    EXPECT_EQ(played(), 0);
    soundObj->stopTrack();
    pdState.musicOn = 0;
    view_->trackTimer();
    EXPECT_EQ(played(), 0);
    pdState.musicOn = 1;
    pdState.cdTrack = -1;
    view_->trackTimer();
    EXPECT_EQ(played(), 0);
}

// In debug mode the CD timer writes the leader's x at (1, 1) and y at (30, 1) in colour 0 over
// a bar from (0, 0) to (60, 10) in colour 255.
TEST_F(PViewTest, TheConsoleShowsTheLeadersCellInTheCorner)
{
    type("vdq584:on");
    leader().setPos(47, 83);
    auto corner = [] {
        std::vector<uint8_t> px;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x)
                px.push_back(pixel(x, y));
        return px;
    };
    GViewPort::bar(0, 0, 79, 19, 7);
    view_->trackTimer();
    const std::vector<uint8_t> shown = corner();
    GViewPort::bar(0, 0, 79, 19, 7);
    GViewPort::bar(0, 0, 60, 10, char(255));
    GViewPort::outTextXY(1, 1, "47", 0);
    GViewPort::outTextXY(30, 1, "83", 0);
    EXPECT_EQ(shown, corner());
    EXPECT_EQ(shown[0], 255);
    EXPECT_EQ(shown[10 * 80 + 60], 255);
    EXPECT_EQ(shown[10 * 80 + 61], 7);
    EXPECT_EQ(shown[11 * 80 + 60], 7);
}

void holdItems(std::initializer_list<int16_t> items)
{
    std::fill(std::begin(pdState.items), std::end(pdState.items), int16_t(-1));
    int i = 0;
    for (int16_t item : items)
        pdState.items[i++] = item;
    pdataObj().compactItems();
}

// "drop" tells sentence 322 for 150 ticks, then the list stays until two items are gone.
TEST_F(PViewTest, TheDropWordThrowsTwoItemsAway)
{
    type("vdq584:on");
    holdItems({1, 5, 88});
    // Past the message: the first item and the first answer, twice.
    slowScript("wait 2000; key Enter; key Enter; key Enter; key Enter");
    type("drop");
    EXPECT_EQ(pdState.itemCount, 1);
    EXPECT_EQ(pdataObj().findItem(88), 0);  // 88 may not go
}

TEST_F(PViewTest, ItemsAreThrownAwayOnlyWhenThePlayerSaysSo)
{
    // 88 and 36 may not be thrown away. The cursor starts on the first cell (88), where Enter
    // does nothing. Right to 1: Enter asks, and the second answer keeps it. Right twice to 5,
    // then Esc closes the list, which opens again (nothing has gone yet) with the cursor back
    // on the first cell: Right to 1, and the first answer throws 1 away.
    holdItems({88, 1, 36, 5});
    slowScript(
        "key Enter; key Right; key Enter; key Down; key Enter; key Right; key Right; "
        "key Esc; key Right; key Enter; key Enter");
    EXPECT_EQ(view_->discardItems(1), 1);
    EXPECT_EQ(pdState.itemCount, 3);
    EXPECT_EQ(pdataObj().findItem(1), -1);
    EXPECT_EQ(pdataObj().findItem(88), 0);
    EXPECT_GE(pdataObj().findItem(5), 0);
    EXPECT_EQ(view_->valid(), 1);
}

// Moving the cursor writes sentence 380 + the item's id at (20, 450), for an item that may not
// be thrown away as for one that may, also after Enter on one that may not, and on the second
// row of four (item 40 below 88).
TEST_F(PViewTest, TheCursorTellsWhatEachItemIs)
{
    holdItems({88, 1, 36, 5, 40});
    const std::filesystem::path onOne = dir() / "on1.png", onThirtySix = dir() / "on36.png",
                                onForty = dir() / "on40.png";
    slowScript("key Enter; key Right; dump " + onOne.string() + "; key Right; dump " +
               onThirtySix.string() + "; key Left; key Left; key Down; dump " + onForty.string() +
               "; key Up; key Right; key Right; key Right; key Enter; key Enter");
    ASSERT_EQ(view_->discardItems(1), 1);
    EXPECT_EQ(pdataObj().findItem(5), -1);
    const auto one = sentencePlaces(381, 20, 450), thirtySix = sentencePlaces(416, 20, 450),
               forty = sentencePlaces(420, 20, 450);
    ASSERT_FALSE(one.empty());
    ASSERT_NE(one, thirtySix);
    ASSERT_NE(one, forty);
    ASSERT_NE(thirtySix, forty);
    textObj->show_sentence(20, 450, 381, char(255), 16);
    const std::filesystem::path white = dir() / "white.png";
    ASSERT_TRUE(pc::dumpPng(white.string()));
    const Picture ref = readPng(white);
    const uint8_t* w = ref.at(one[0].first, one[0].second);
    const Picture a = readPng(onOne), b = readPng(onThirtySix), c = readPng(onForty);
    EXPECT_TRUE(showsAt(a, one, w));
    EXPECT_FALSE(showsAt(a, thirtySix, w));
    EXPECT_TRUE(showsAt(b, thirtySix, w));
    EXPECT_FALSE(showsAt(b, one, w));
    EXPECT_TRUE(showsAt(c, forty, w));
    EXPECT_FALSE(showsAt(c, one, w));
}

TEST_F(PViewTest, ThrowingAwayEndsWhenNothingMayGo)
{
    holdItems({88, 36});
    EXPECT_EQ(view_->discardItems(2), 0);
    EXPECT_EQ(pdState.itemCount, 2);
    holdItems({88, 1, 36});
    slowScript("key Right; key Enter; key Enter");
    EXPECT_EQ(view_->discardItems(2), 1);
    EXPECT_EQ(pdState.itemCount, 2);
}

// A choice list is one column of rows of 100 x 18 at its place; the list box adds 24 each way,
// so two rows at (320, 300) cover (320, 300) to (443, 359).
TEST_F(PViewTest, AChoiceListIsOneColumnOfRowsOf100By18)
{
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();  // the screen outside the list stays as it was
    view_->update();
    const std::vector<uint8_t> before = ScreenGrab::screenShot();
    const int16_t answers[2] = {360, 361};
    ScreenGrab grab;
    slowScript("wait 300; key Esc");
    EXPECT_EQ(view_->chooseFromList(320, 300, answers, 2, view_), -1);
    ASSERT_FALSE(grab.shot.empty());
    EXPECT_EQ(changedRect(before, grab.shot), (std::vector<int>{320, 300, 443, 359}));
}

// The list of the items to throw away stands at (100, 10) in four columns of 100 x 18 and as
// many rows as the items need (and 24 more each way): four items take one row, 424 x 42, and
// five two, 424 x 60. The item panel lies below row 440: a dialog at (0, 440), 300 x 40, so
// from row 440 down the screen changes from (0, 440) to (299, 479).
TEST_F(PViewTest, TheThrowAwayListHasAsManyRowsAsItsItemsNeed)
{
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();
    struct Case {
        std::initializer_list<int16_t> items;
        int bottom;
    };
    const Case cases[] = {{{1, 5, 1, 5}, 51}, {{1, 5, 1, 5, 1}, 69}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.size());
        holdItems(c.items);
        view_->update();
        const std::vector<uint8_t> before = ScreenGrab::screenShot();
        ScreenGrab grab;
        slowScript("wait 300; key Enter; key Enter");
        EXPECT_EQ(view_->discardItems(1), 1);
        ASSERT_FALSE(grab.shot.empty());
        EXPECT_EQ(changedRect(before, grab.shot, 440), (std::vector<int>{100, 10, 523, c.bottom}));
        std::vector<uint8_t> panel = grab.shot;
        std::copy(before.begin(), before.begin() + 440 * 640, panel.begin());
        EXPECT_EQ(changedRect(before, panel), (std::vector<int>{0, 440, 299, 479}));
    }
}

// A cell taken off the map with the last argument 0 waits for the next redraw; with 1 the view
// shows it at once.
TEST_F(PViewTest, ACellTakenOffShowsAtOnceOnlyWhenAsked)
{
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();
    ASSERT_EQ(view_->scrollTo(20, 20), 1);
    view_->update();
    ASSERT_GE(view_->cellImage(0, 23, 23), 0);
    ASSERT_GE(view_->cellImage(0, 23, 24), 0);
    const std::vector<uint8_t> before = ScreenGrab::screenShot();
    view_->removeMapCell(23, 23, 0, 0);
    EXPECT_EQ(ScreenGrab::screenShot(), before);
    view_->removeMapCell(23, 24, 0, 1);
    EXPECT_NE(ScreenGrab::screenShot(), before);
}

// A message box writes its inserts in colour 255, as its text. Each row draws one box twice, once
// with an insert that shows more than the other: the amount 8888 in place of 1 in sentence 2619
// (at (100, 379), 300 x 60); in sentence 564 (at (20, 300), 600 x 100), whose five inserts are
// three sub-sentences then two numbers, each insert in turn given something to show (sentence
// 327 in place of none, 8888 in place of 1). The richer box sets more pixels of colour 255, and
// wherever the two differ one of them shows colour 255 (a glyph of one on the other's
// background); drawn in any other colour the insert would set none.
TEST_F(PViewTest, EachInsertOfAMessageIsWrittenInColour255)
{
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();
    struct Box {
        short x, y, w, h, sentence;
    };
    const Box amount{100, 379, 300, 60, 2619}, five{20, 300, 600, 100, 564};
    const struct {
        const char* what;
        Box box;
        int16_t subs[5];  // all -1: none given
        int32_t plain[5], rich[5];
        short richSub;  // the sub-sentence given in the rich box, at index richAt; -1 none
        int richAt;
    } cases[] = {
        {"2619's amount", amount, {-1, -1, -1, -1, -1}, {1, 0, 0, 0, 0}, {8888, 0, 0, 0, 0}, -1, 0},
        {"564's insert 0", five, {-1, -1, -1, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, 327, 0},
        {"564's insert 1", five, {-1, -1, -1, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, 327, 1},
        {"564's insert 2", five, {-1, -1, -1, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, 327, 2},
        {"564's insert 3", five, {-1, -1, -1, 0, 0}, {1, 1, 0, 0, 0}, {8888, 1, 0, 0, 0}, -1, 0},
        {"564's insert 4", five, {-1, -1, -1, 0, 0}, {1, 1, 0, 0, 0}, {1, 8888, 0, 0, 0}, -1, 0},
    };
    auto shown = [this](const Box& b, const int16_t* subs, const int32_t* numbers) {
        ScreenGrab grab;
        const bool none = std::all_of(subs, subs + 5, [](int16_t v) { return v == -1; });
        view_->messageBox(b.x, b.y, b.w, b.h, b.sentence, none ? nullptr : subs, numbers, 150);
        EXPECT_FALSE(grab.shot.empty());
        std::vector<uint8_t> px;
        for (int y = b.y; y < b.y + b.h && !grab.shot.empty(); ++y)
            px.insert(px.end(), grab.shot.begin() + y * 640 + b.x,
                      grab.shot.begin() + y * 640 + b.x + b.w);
        return px;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t richSubs[5];
        std::copy(c.subs, c.subs + 5, richSubs);
        if (c.richSub >= 0)
            richSubs[c.richAt] = c.richSub;
        const std::vector<uint8_t> plain = shown(c.box, c.subs, c.plain),
                                   rich = shown(c.box, richSubs, c.rich);
        ASSERT_EQ(plain.size(), rich.size());
        EXPECT_GT(std::count(rich.begin(), rich.end(), uint8_t(255)),
                  std::count(plain.begin(), plain.end(), uint8_t(255)));
        int differ = 0, neitherWhite = 0;
        for (size_t i = 0; i < rich.size(); ++i)
            if (rich[i] != plain[i]) {
                ++differ;
                neitherWhite += rich[i] != 255 && plain[i] != 255;
            }
        EXPECT_GT(differ, 0);
        EXPECT_EQ(neitherWhite, 0);
    }
}

TEST_F(PViewTest, AListGivesItsChoiceOrMinusOne)
{
    const int16_t answers[2] = {360, 361};
    slowScript("key Down; key Enter");
    EXPECT_EQ(view_->chooseFromList(320, 300, answers, 2, view_), 1);
    EXPECT_EQ(view_->valid(), 1);
    slowScript("key Esc");
    EXPECT_EQ(view_->chooseFromList(320, 300, answers, 2, nullptr), -1);
}

TEST_F(PViewTest, MapCellsTheGamePlacesAndErases)
{
    EXPECT_EQ(view_->placeMapCell(50, 80, 228, 1, 0), 0);
    EXPECT_EQ(pdState.placedCells[0].scene, pdState.sceneNumber);
    EXPECT_EQ(pdState.placedCells[0].map, pdState.mapNumber);
    EXPECT_EQ(view_->placeMapCell(50, 80, 229, 1, 0), 0);  // the same cell again
    EXPECT_EQ(pdState.placedCount, 1);
    view_->removeMapCell(50, 81, 0, 1);
    EXPECT_EQ(pdState.erasedCount, 1);
    EXPECT_EQ(pdState.erasedCells[0].image, -1);
    EXPECT_EQ(pdState.erasedCells[0].walkable, 0);
    EXPECT_EQ(view_->cellImage(0, 50, 81), -1);
}

// A role clip plays over the 200 x 200 area at (200, 140), which is saved first and put back
// after: the sample clips fill that area, and the whole screen is as it was afterwards.
TEST_F(PViewTest, TheSampleRoleClipsPlayAndLeaveTheViewAsItWas)
{
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();  // the screen outside the clip stays as it was
    view_->update();
    auto area = [] {
        std::vector<uint8_t> a;
        for (int y = 140; y < 340; ++y)
            for (int x = 200; x < 400; ++x)
                a.push_back(pixel(x, y));
        return a;
    };
    const std::vector<uint8_t> before = area();
    const std::vector<uint8_t> screen = ScreenGrab::screenShot();
    for (short n = 0; n < PView::kClipCount; ++n)
        for (short variant : {0, 1}) {
            EXPECT_EQ(view_->playRoleClip(n, variant), 1) << n << variant;
            EXPECT_EQ(area(), before) << n << variant;
            EXPECT_TRUE(ScreenGrab::screenShot() == screen) << n << variant;
        }
    // Their last frames: the light gone out, and grown to fill the window (white in the middle).
    EXPECT_EQ(view_->playFlc(200, 140, "mov\\clip3a.flc", 0, 1), 1);
    EXPECT_NE(pixel(300, 240), 255);
    EXPECT_EQ(view_->playFlc(200, 140, "mov\\clip1b.flc", 0, 1), 1);
    EXPECT_EQ(pixel(300, 240), 255);
    if (const char* preview = std::getenv("HAL_UI_PREVIEW")) {
        EXPECT_TRUE(pc::dumpPng(preview));
    }
}

TEST_F(PViewTest, AnimationsPlayOnlyWhatThePlayerOpens)
{
    captureStdout();
    EXPECT_EQ(view_->playFlc(0, 0, "mov\\nosuch.flc", 0, 1), 0);
    // Clips 0..4 only: not even a file under the names of 5 and -1 plays.
    const std::string one = readFile(dir() / "mov" / "clip1a.flc");
    ASSERT_FALSE(one.empty());
    data_->write("mov/clip6a.flc", one);
    data_->write("mov/clip0a.flc", one);
    EXPECT_EQ(view_->playRoleClip(5, 0), 0);
    EXPECT_EQ(view_->playRoleClip(-1, 0), 0);
    EXPECT_NE(capturedStdout().find("error loading file mov\\nosuch.flc"), std::string::npos);

    // A role clip: three frames of colour 7, 8, 9; the screen under it comes back.
    std::vector<flcenc::Pixels> frames;
    for (uint8_t c : {7, 8, 9})
        frames.emplace_back(size_t(20 * 10), c);
    std::vector<uint8_t> rgb(768, 0);
    const auto file = flcenc::encode(true, 20, 10, frames, 5, rgb.data());
    data_->write("mov/clip2b.flc", std::string(file.begin(), file.end()));
    GViewPort::bar(200, 140, 399, 339, 3);
    EXPECT_EQ(view_->playRoleClip(1, 1), 1);
    EXPECT_EQ(pixel(200, 140), 3);
    EXPECT_EQ(view_->playFlc(10, 10, "mov\\clip2b.flc", 1, 1), 1);
    EXPECT_EQ(pixel(10, 10), 7);  // the first frame only
}

}  // namespace
