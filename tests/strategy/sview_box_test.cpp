// The map view's boxes and lists: the title menu's slot list and its saving mode, the view
// stepping aside for a battle, lists of nothing and lists of more than twenty, animations refused
// for their size or depth, the troop panel of the officer list, message boxes drawn only and
// their border's corners, speeches with and without a portrait, and the compaction of amounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "lib/gvideo.h"
#include "lib/text.h"
#include "pc/headless.h"
#include "pc/le.h"
#include "strategy/sdata_view.h"
#include "strategy/sview.h"
#include "sviewfixture.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/picture.h"

namespace {

// Esc does not leave the title menu's list of save slots: the list stays until a slot is
// chosen (Enter loads the slot under the cursor, the first). A slot that cannot be loaded
// leads back with 0, the game as it was.
TEST_F(SViewTest, TheTitleMenusSlotListIsNotLeftWithEsc)
{
    captureStdout();
    const short saved = sd.saveGame(1);
    const std::string said = capturedStdout();
    ASSERT_EQ(saved, 1) << said;
    const int16_t year = sdState.year;
    sdState.year = 250;  // the game that runs is not the one saved
    script("key Esc; wait 100; key Esc; wait 100; key Enter; wait 100; key Enter");
    captureStdout();
    EXPECT_EQ(view->loadList(1), 1) << "the Esc keys left the list open for the Enter";
    EXPECT_EQ(sdState.year, year) << "slot 1 loaded";
    sdState.year = 250;
    // The screen is cleared whole, (0, 0)-(639, 479) in colour 0, before the slot is read: a
    // slot that cannot be loaded leaves it so, up to its last row and column.
    GViewPort::bar(0, 0, 639, 479, 7);
    script("key Down; wait 100; key Enter; wait 100; key Esc");
    EXPECT_EQ(view->loadList(1), 0) << "slot 2 holds nothing";
    capturedStdout();
    EXPECT_EQ(sdState.year, 250);
    const uint8_t* vram = pc::card().vram.data();
    EXPECT_EQ(std::count(vram, vram + 640 * 480, uint8_t(0)), 640 * 480);
}

// The slot list's other mode saves into the slot chosen: 1 when the game is saved, and 0, not
// success, when the slot cannot be written.
TEST_F(SViewTest, TheSlotListSavesIntoTheSlotChosenAndSaysWhetherItDid)
{
    std::filesystem::create_directories(data.path() / "SAVE" / "DATA.1");  // no file there
    captureStdout();
    script("key Enter");
    EXPECT_EQ(view->loadList(0), 0) << "slot 1 cannot be written";
    script("key Down; wait 100; key Enter");
    EXPECT_EQ(view->loadList(0), 1) << "slot 2";
    capturedStdout();
    EXPECT_TRUE(data.exists("SAVE/DATA.2"));
}

// What the map view was while a battle ran: its valid flag and its sleep.
short validInBattle = -1, asleepInBattle = -1;
short battleLookingAtTheView()
{
    validInBattle = mapView->valid();
    asleepInBattle = mapView->sleep();
    return 1;
}

// For a battle the view steps aside: not valid and asleep while it runs, valid and awake after;
// it fades out and back in 4 steps of the 64 at a time.
TEST_F(SViewTest, TheViewStepsAsideForABattle)
{
    showEveryLevel();
    const std::vector<uint8_t> colours(pc::card().dac, pc::card().dac + 768);
    auto* rec = new PaletteRecorder;
    pc::setFrontend(rec);
    const BattleScreen before = battleScreenHook();
    setBattleScreen(&battleLookingAtTheView);
    EXPECT_EQ(view->battleScreen(), 1);
    setBattleScreen(before);
    EXPECT_EQ(validInBattle, 0);
    EXPECT_NE(asleepInBattle, 0);
    EXPECT_EQ(view->valid(), 1);
    EXPECT_EQ(view->sleep(), 0);
    const auto& loads = rec->loads;
    ASSERT_GT(loads.size(), 2u);
    EXPECT_EQ(loads[1], darker(colours, 4)) << "the first step out";
    const size_t stepIn = rec->afterLastBlack();
    ASSERT_LT(stepIn, loads.size());
    EXPECT_EQ(loads[stepIn], darker(colours, 59)) << "the first step in after the black";
}

// A list of nothing is no list: -1, as when a list is cancelled.
TEST_F(SViewTest, AListOfNothingAnswersMinusOne)
{
    const int16_t items[1] = {585};
    const int32_t numbers[1] = {5};
    EXPECT_EQ(view->chooseItem(0, 0, items, 0), -1);
    EXPECT_EQ(view->chooseNumber(0, 0, numbers, 0, view), -1);
}

// Only 8-bit animations that fit the screen are played; the others are refused with a message
// and leave the screen as it was.
TEST_F(SViewTest, AnimationsOfAnotherDepthOrLargerThanTheScreenAreRefused)
{
    const std::string flc = data.read("mov/man2.flc");
    ASSERT_GT(flc.size(), 128u);
    auto patched = [&](int at, int16_t value) {
        std::string b = flc;
        b[size_t(at)] = char(value & 0xFF);
        b[size_t(at) + 1] = char((value >> 8) & 0xFF);
        return b;
    };
    data.put("mov/deep.flc", patched(12, 16));
    data.put("mov/wide.flc", patched(8, 641));
    data.put("mov/high.flc", patched(10, 481));
    struct Case {
        const char* path;
        short played;
    } cases[] = {
        {"mov\\man2.flc", 1}, {"mov\\deep.flc", 0}, {"mov\\wide.flc", 0},
        {"mov\\high.flc", 0}, {"mov\\none.flc", 0},
    };
    for (const Case& c : cases) {
        GViewPort::bar(0, 0, 639, 479, char(7));
        captureStdout();
        EXPECT_EQ(view->playFlc(10, 10, c.path, 1, 1), c.played) << c.path;
        const std::string out = capturedStdout();
        const uint8_t* vram = pc::card().vram.data();
        const bool drawn = std::any_of(vram, vram + 640 * 480, [](uint8_t p) { return p != 7; });
        EXPECT_EQ(drawn, c.played == 1) << c.path;
        EXPECT_EQ(out.find("error loading file") != std::string::npos, c.played == 0)
            << c.path << ": " << out;
    }
}

// In the war's choice of officers the panel below the list names the officer under the cursor
// and his troops, and goes with the list.
TEST_F(SViewTest, TheOfficerListShowsTheTroopsOfTheOfficerUnderTheCursor)
{
    officerTable[5].troops = 4321;
    officerTable[6].troops = 1234;
    const int16_t names[2] = {325, 326};
    int16_t chosen[5];
    char ramp[768];  // every colour index its own colour in the dumps
    for (int i = 0; i < 256; ++i) {
        ramp[3 * i] = char(i % 64);
        ramp[3 * i + 1] = char(i / 64 * 20);
        ramp[3 * i + 2] = 0;
    }
    GVIDEO::setPalette(ramp);
    GViewPort::bar(0, 0, 639, 479, 0);
    const std::string first = (data.path() / "first.png").string();
    const std::string second = (data.path() / "second.png").string();
    hl().addScript("wait 100; dump " + first + "; key Down; wait 100; dump " + second +
                   "; key Esc;");
    view->chooseOfficers(names, 2, chosen, 5);
    const Picture a = readPng(first), b = readPng(second);
    auto lit = [](const Picture& p, int x0, int x1) {
        int n = 0;  // pixels of the panel's text colour in the columns x0..x1 of its line
        for (int y = 450; y < 470; ++y)
            for (int x = x0; x < x1; ++x)
                n += !std::equal(p.at(x, y), p.at(x, y) + 3, p.at(299, 479));
        return n;
    };
    EXPECT_GT(lit(a, 20, 280), 0) << "the first officer's line";
    EXPECT_NE(a, b) << "another officer, other troops";
    const uint8_t* vram = pc::card().vram.data();
    EXPECT_TRUE(std::all_of(vram + 440 * 640, vram + 480 * 640, [](uint8_t p) { return p == 0; }))
        << "the panel took itself away";
    // The first officer's line as its words give it: sentence 1188 at (20, 450) in colour 66,
    // 50 glyphs a line, his name (325) and troops (4321) inserted. Every pixel it inks shows
    // on the panel as it stood.
    const int16_t subs[5] = {325, -1, -1, -1, -1};
    const long troops[5] = {4321, 0, 0, 0, 0};
    textObj->show_Msentence(20, 450, 1188, char(66), 50, subs, troops);
    const std::string drawn = (data.path() / "drawn.png").string();
    ASSERT_TRUE(pc::dumpPng(drawn));
    const Picture want = readPng(drawn);
    int ink = 0, amiss = 0;
    for (int y = 440; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!std::equal(want.at(x, y), want.at(x, y) + 3, want.at(0, 440))) {
                ++ink;
                amiss += !std::equal(want.at(x, y), want.at(x, y) + 3, a.at(x, y));
            }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(amiss, 0);
}

// A message box of ticks -1 is drawn and left on the screen: nothing is put back under it. One
// that waits (here 150 ticks) puts back what it covered.
TEST_F(SViewTest, AMessageBoxOnlyDrawnStaysOnTheScreen)
{
    const int32_t numbers[5] = {208, 11, 0, 0, 0};
    for (short ticks : {short(-1), short(150)}) {
        GViewPort::bar(0, 0, 639, 479, 7);
        view->messageBox(100, 379, 300, 60, 650, nullptr, numbers, ticks);
        const std::vector<uint8_t> box = screenRect(100, 379, 300, 60);
        const bool drawn = std::any_of(box.begin(), box.end(), [](uint8_t p) { return p != 7; });
        EXPECT_EQ(drawn, ticks == -1) << ticks;
        EXPECT_EQ(pixel(99, 378), 7) << ticks;
    }
}

// A message box is framed by the six border pictures in their file's order: top-left,
// top-right, bottom-right and bottom-left corner, each at its corner of the box (the right
// corners start at the right edge less the top-right picture's width, the bottom ones at the
// bottom edge less the bottom-left picture's height), colour 0 showing what lies under it.
TEST_F(SViewTest, AMessageBoxHasTheBorderFilesCornersAtItsCorners)
{
    const int32_t numbers[5] = {208, 11, 0, 0, 0};
    GViewPort::bar(0, 0, 639, 479, 7);
    view->messageBox(100, 379, 300, 60, 650, nullptr, numbers, -1);
    SPictures& p = pictures();
    const auto width = [&](int k) { return int(le::get16(p.borderPictures[k].gets())); };
    const auto height = [&](int k) { return int(le::get16(p.borderPictures[k].gets() + 2)); };
    const int left = 100, top = 379, right = 399, bottom = 438;
    const int cornerX = right - width(1) + 1, cornerY = bottom - height(3) + 1;
    const struct {
        int picture, x, y;
    } corners[] = {{0, left, top}, {1, cornerX, top}, {2, cornerX, cornerY}, {3, left, cornerY}};
    for (const auto& c : corners) {
        const uint8_t* pixels =
            reinterpret_cast<const uint8_t*>(p.borderPictures[c.picture].gets()) + 4;
        int shown = 0, other = 0;
        for (int y = 0; y < height(c.picture); ++y)
            for (int x = 0; x < width(c.picture); ++x) {
                const uint8_t want = pixels[y * width(c.picture) + x];
                if (want == 0)
                    continue;
                (pixel(c.x + x, c.y + y) == want ? shown : other)++;
            }
        EXPECT_GT(shown, 0) << "picture " << c.picture;
        EXPECT_EQ(other, 0) << "picture " << c.picture;
    }
}

// The headless front end, looking at one point of the screen before each wait.
class WaitWatch : public pc::Headless {
public:
    void sleepMs(uint32_t ms) override
    {
        seen.push_back(pc::card().vram[130 * 640 + 430]);
        pc::Headless::sleepMs(ms);
    }
    std::vector<uint8_t> seen;
};

// Someone outside the party speaks from the top left corner, with his portrait in a box of
// 480 x 170, without it in one of 400 x 100. Officer 248 and those after him never show a
// portrait. The point (430, 130) lies in the larger box only; a speech of ticks -1 is drawn and
// stays a second.
TEST_F(SViewTest, FromOfficer248OnASpeechShowsNoPortrait)
{
    auto* watch = new WaitWatch;
    pc::setFrontend(watch);  // the machine owns it from here
    struct Case {
        short officer, portrait;
        bool large;
    } cases[] = {{100, 1, true}, {247, 1, true}, {248, 1, false}, {247, 0, false}};
    for (const Case& c : cases) {
        ASSERT_FALSE(sd.isInParty(c.officer));
        GViewPort::bar(0, 0, 639, 479, 7);
        watch->seen.clear();
        view->SView::roleSays(c.officer, 1, c.portrait, nullptr, nullptr, -1);
        ASSERT_FALSE(watch->seen.empty());
        EXPECT_EQ(watch->seen.front() != 7, c.large) << c.officer << " " << c.portrait;
    }
}

// The headless front end that, a while into a list's wait for a key, notes three points of the
// screen and presses Esc.
class ListPointsWatch : public pc::Headless {
public:
    void poll(pc::Poll why) override
    {
        if (why == pc::Poll::KeyPeek && armed && ++peeks == 10) {
            for (const auto& [x, y] : points)
                seen.push_back(pc::card().vram[size_t(y) * 640 + x] != 7);
            armed = false;
            pc::pushKey(0x011B);
        }
        pc::Headless::poll(why);
    }
    static constexpr std::pair<int, int> points[3] = {{300, 50}, {50, 300}, {50, 420}};
    bool armed = false;
    int peeks = 0;
    std::vector<bool> seen;
};

// A list of up to 20 sentences is one column of that many rows; from 21 on, five columns of
// (count + 4) / 5 rows, at most 20 rows, each cell 100 x 18 in a frame 24 larger: 20 items
// take 124 x 384, 21 take 524 x 114, 249 take 524 x 384 a page. Seen at (300, 50), inside the
// five columns only, (50, 300), inside 16 rows or more, and (50, 420), inside 22 rows or more.
TEST_F(SViewTest, ListsOfMoreThanTwentyTakeFiveColumnsOfTwentyRowsAtMost)
{
    auto* watch = new ListPointsWatch;
    pc::setFrontend(watch);  // the machine owns it from here
    struct Case {
        short count;
        std::vector<bool> seen;
    } cases[] = {
        {20, {false, true, false}},
        {21, {true, false, false}},
        {80, {true, true, false}},
        {249, {true, true, false}},
    };
    int16_t items[249];
    for (short i = 0; i < 249; ++i)
        items[i] = short(320 + i);
    for (const Case& c : cases) {
        GViewPort::bar(0, 0, 639, 479, 7);
        watch->seen.clear();
        watch->peeks = 0;
        watch->armed = true;
        EXPECT_EQ(view->chooseItem(0, 0, items, c.count), -1) << c.count;
        EXPECT_EQ(watch->seen, c.seen) << c.count;
    }
}

TEST(SViewChoices, CompactChoicesMovesThePositiveAmountsToTheFront)
{
    struct Case {
        int32_t in[5];
        short n;
        int32_t out[5];
    } cases[] = {
        {{0, 500, 0, 200, 0}, 2, {500, 200}},
        {{0, 0, 0, 0, 0}, 1, {0}},
        {{-3, 1, 2, 3, 4}, 4, {1, 2, 3, 4}},
    };
    for (Case& c : cases) {
        EXPECT_EQ(SView::compactChoices(c.in), c.n);
        for (short i = 0; i < c.n; ++i)
            EXPECT_EQ(c.in[i], c.out[i]) << i;
    }
}

}  // namespace
