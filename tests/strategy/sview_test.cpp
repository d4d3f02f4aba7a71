// The map view in the process: what setupScene registers, treasures that block and those that
// do not, the water colours coming round again, the typed words of the hidden command mode and
// its numbers, the compaction of amounts; the step events (harbours, springs, the court,
// ambushes, the month after 200 steps), the scene change's boxes, fades and the game's end,
// animations refused for their size or depth, the troop panel of the officer list,
// and the critical-error handler.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/gsound.h"
#include "lib/gvideo.h"
#include "lib/text.h"
#include "pc/ail.h"
#include "pc/headless.h"
#include "pc/le.h"
#include "strategy/menudlg.h"
#include "strategy/sdata_view.h"
#include "strategy/smain.h"
#include "strategy/sview.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/picture.h"
#include "viewfixture.h"

namespace {

// The headless front end counting the program's waits: an animation waits once a frame.
int viewDelayPolls = 0;
class DelayCounter : public pc::Headless {
public:
    void poll(pc::Poll why) override
    {
        if (why == pc::Poll::Delay)
            ++viewDelayPolls;
        Headless::poll(why);
    }
};

// An animation the view played: its file and the frames it showed.
struct PlayedAnimation {
    std::string path;
    int frames;
};

// The view with its message boxes and speeches written down instead of shown, the officers of
// a war taken without the list, and its animations played and written down.
class BoxRecordingView : public SView {
public:
    BoxRecordingView() : SView(nullptr) {}
    void messageBox(short x, short y, short w, short h, short sentence, const int16_t*,
                    const int32_t* numbers, short ticks) override
    {
        boxes.push_back(sentence);
        Shown b{x, y, w, h, sentence, {}, ticks};
        if (numbers)
            b.numbers.assign(numbers, numbers + 5);
        shown.push_back(b);
    }
    short roleSays(short officer, short, short, const int16_t*, const int32_t*, short) override
    {
        speakers.push_back(officer);
        return 1;
    }
    short chooseOfficers(const int16_t*, short, int16_t*, short) override { return 0; }
    short playFlc(short x, short y, const char* path, short once, short direct) override
    {
        const int before = viewDelayPolls;
        const short played = SView::playFlc(x, y, path, once, direct);
        animations.push_back({path, viewDelayPolls - before});
        return played;
    }
    void setMenu(GDialog* menu) { menuDialog = menu; }
    std::vector<short> boxes, speakers;
    std::vector<PlayedAnimation> animations;
    // Each box with its place, size, numbers (all five, or none) and ticks.
    struct Shown {
        short x, y, w, h, sentence;
        std::vector<int32_t> numbers;
        short ticks;
    };
    std::vector<Shown> shown;
};

// The screen's pixels in a rectangle, row by row.
std::vector<uint8_t> screenRect(short x, short y, short w, short h)
{
    std::vector<uint8_t> out;
    const uint8_t* vram = pc::card().vram.data();
    for (short row = y; row < y + h; ++row)
        out.insert(out.end(), vram + row * 640 + x, vram + row * 640 + x + w);
    return out;
}

class SViewTest : public MapViewTest<SView> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MapViewTest::SetUp());
        SView::hiddenMode = 0;
        std::memset(SView::typedKeys, 0, sizeof SView::typedKeys);
    }
    SView* newView() override
    {
        // The water's colour entries told apart, for the turns of the water.
        for (int i = 0; i < 24; ++i)
            gamePalette[24 + i] = uint8_t(i);
        return recording ? new BoxRecordingView : new SView(nullptr);
    }
    void type(const std::string& keys)
    {
        for (char c : keys)
            view->key(0, uint8_t(c));
    }
    bool recording = false;
};

class SViewSteps : public SViewTest {
protected:
    void SetUp() override
    {
        recording = true;
        SViewTest::SetUp();
        SView::stepMonthsOff = 1;
    }
    void TearDown() override
    {
        SView::stepMonthsOff = 0;
        SViewTest::TearDown();
    }
    std::vector<short>& boxes() { return static_cast<BoxRecordingView*>(view)->boxes; }
    std::vector<short>& speakers() { return static_cast<BoxRecordingView*>(view)->speakers; }
    std::vector<BoxRecordingView::Shown>& shown()
    {
        return static_cast<BoxRecordingView*>(view)->shown;
    }
    // The box of this sentence stands at (x, y) in w x h for these ticks.
    void expectBox(short sentence, short x, short y, short w, short h, short ticks)
    {
        const auto b = std::find_if(shown().begin(), shown().end(),
                                    [&](const auto& s) { return s.sentence == sentence; });
        ASSERT_NE(b, shown().end()) << "no box " << sentence;
        EXPECT_EQ(b->x, x) << sentence;
        EXPECT_EQ(b->y, y) << sentence;
        EXPECT_EQ(b->w, w) << sentence;
        EXPECT_EQ(b->h, h) << sentence;
        EXPECT_EQ(b->ticks, ticks) << sentence;
    }
    // The first link of the current scene whose frame file starts so.
    static SCENE_LINK linkTo(const char* start)
    {
        GScene& scene = gameScene();
        for (short i = 0; i < scene.getLinkCount(); ++i)
            if (std::strncmp(scene.getLinks()[i].frame, start, std::strlen(start)) == 0)
                return scene.getLinks()[i];
        ADD_FAILURE() << "no link to " << start;
        return SCENE_LINK{};
    }
    // The party follows the link from its own cell.
    short follow(SCENE_LINK link)
    {
        boxes().clear();
        shown().clear();
        partyRoles[0].setPos(link.x, link.y);
        return view->changeScene(&link, link.x, link.y, 1);
    }
    // The lead on (x, y) facing f, as if he had just stepped there, with the event code there.
    void stepOn(short x, short y, short facing, short code)
    {
        GCoordArray* evt = gameData().getEvt();
        ASSERT_NE(evt, nullptr);
        ASSERT_EQ(evt->set(x, y, code), 1);
        partyRoles[0].setPos(x, y);
        partyRoles[0].setFacing(facing);
        sdState.steps = 0;
        boxes().clear();
        shown().clear();
        view->afterStep();
    }
};

TEST_F(SViewTest, SetUpShowsTheLeadAndAtMost96People)
{
    EXPECT_EQ(view->getPartyRole(0), &partyRoles[0]);
    EXPECT_EQ(view->getPartyRole(1), nullptr) << "only the lead walks on the map";
    // Every free scene slot takes a person; the map window shows the first 96.
    for (short i = 0; i < 120; ++i) {
        ROLE_RECORD r = blankRoleRecord();
        r.id = r.person = short(i % 200);
        r.x = short(1 + i % 50);
        r.y = 1;
        if (!sceneRoles[kSceneRoles - 1 - i].isActive()) {
            sceneRoles[kSceneRoles - 1 - i].setup(&r, sd.rolePeople());
            sceneRoles[kSceneRoles - 1 - i].setPos(r.x, r.y);
        }
    }
    view->setupScene();
    short first = -1;
    for (short i = 0; i < kSceneRoles && first < 0; ++i)
        if (sceneRoles[i].isActive())
            first = i;
    EXPECT_EQ(view->getNpcRole(0), &sceneRoles[first]);
    EXPECT_NE(view->getNpcRole(GMapWin::kNpcSlots - 1), nullptr);
    EXPECT_GT(sdState.sceneRoleCount, GMapWin::kNpcSlots);
}

// A treasure still there with something in it blocks the cell ahead of the lead: the map
// window's question is answered from that cell, whichever cell it asks about, so while the lead
// faces such a treasure no step is let onto any cell, a wanderer's neither; facing away, the
// treasure's own cell is free.
TEST_F(SViewTest, OnlyATreasureStillThereAheadOfTheLeadBlocks)
{
    treasureTable[0] = TREASURE_RECORD{};
    treasureTable[0].place = sdState.place;
    treasureTable[0].x = 3;
    treasureTable[0].y = 4;
    partyRoles[0].setPos(3, 5);
    struct Case {
        int16_t content, present;
        short facing;  // 0 faces (3, 4), 1 faces (3, 6), 3 faces (4, 5)
        short blocks;
    } cases[] = {
        {12, 1, 0, 1},
        {kTreasureGold, 1, 0, 1},
        {kTreasureFood, 1, 0, 1},
        {12, 0, 0, 0},
        {-1, 1, 0, 0},
        {12, 1, 1, 0},
        {kTreasureGold, 1, 3, 0},
    };
    for (const Case& c : cases) {
        treasureTable[0].content = c.content;
        treasureTable[0].present = c.present;
        partyRoles[0].setFacing(c.facing);
        EXPECT_EQ(view->isBlocked(3, 4), c.blocks)
            << c.content << " " << c.present << " " << c.facing;
        EXPECT_EQ(view->isBlocked(9, 2), c.blocks) << "another cell asked about";
        view->recompose();
        view->update();  // a marker is drawn for what blocks, and nothing asserts
    }
}

// Space or Enter with nobody ahead to talk to searches: gold two cells ahead is found. Another
// key searches nothing.
TEST_F(SViewTest, SpaceOrEnterWithNobodyAheadSearches)
{
    view->clearNpcRoles();
    const short x = partyRoles[0].getX(), y = partyRoles[0].getY();
    partyRoles[0].setFacing(1);  // toward y + 1
    struct Case {
        uint8_t scan, ascii;
        bool found;
    } cases[] = {{0x39, 32, true}, {0x1C, 13, true}, {0x1E, 'a', false}};
    for (const Case& c : cases) {
        treasureTable[0] = TREASURE_RECORD{};
        treasureTable[0].place = sdState.place;
        treasureTable[0].x = x;
        treasureTable[0].y = short(y + 2);
        treasureTable[0].content = kTreasureGold;
        treasureTable[0].amount = 5;
        treasureTable[0].present = 1;
        view->key(c.scan, c.ascii);
        EXPECT_EQ(treasureTable[0].present, c.found ? 0 : 1) << int(c.ascii);
        EXPECT_EQ(partyRoles[0].getX(), x);
        EXPECT_EQ(partyRoles[0].getY(), y);
    }
}

TEST_F(SViewTest, EightWaterStepsBringTheColoursRound)
{
    std::vector<uint8_t> start(view->getWaterColours(), view->getWaterColours() + 24);
    EXPECT_EQ(start[0], 0);
    view->cycleWater();
    EXPECT_EQ(view->getWaterColours()[0], 21) << "the last colour comes first";
    EXPECT_EQ(view->getWaterColours()[3], 0);
    EXPECT_EQ(pc::card().dac[8 * 3], 21) << "straight to the palette";
    EXPECT_EQ(pc::card().dac[15 * 3 + 2], 20) << "all eight entries, to 15";
    for (int i = 1; i < 8; ++i)
        view->cycleWater();
    EXPECT_TRUE(std::equal(start.begin(), start.end(), view->getWaterColours()));
}

TEST_F(SViewTest, TypedWordsAndNumbersOfTheHiddenMode)
{
    type("12Y");
    EXPECT_NE(sdState.year, 12) << "not in hidden mode";
    type("xxFAZEL:ON");
    EXPECT_EQ(SView::hiddenMode, 1) << "any case";
    type("12Y");
    EXPECT_EQ(sdState.year, 12);
    type("13y");
    EXPECT_EQ(sdState.year, 12) << "only a capital Y";
    type("99999999999999M");
    EXPECT_EQ(sdState.month, 12) << "held to the months there are";
    type("0M");
    EXPECT_EQ(sdState.month, 1);
    type("Y");
    EXPECT_EQ(sdState.year, 12) << "no digits, nothing";

    const short before = sdState.store.count;
    type("100+");
    EXPECT_EQ(sdState.store.count, before) << "no such goods";
    type("12+");
    EXPECT_EQ(sdState.store.count, before + 1);
    type("0+");
    EXPECT_EQ(sdState.store.count, before + 2) << "goods 0 is goods too";
    EXPECT_GE(sd.findGoods(0), 0);

    // "save" writes the eleven slots 0 to 10.
    EXPECT_FALSE(data.exists("SAVE/DATA.0"));
    testing::internal::CaptureStdout();
    type("save");
    testing::internal::GetCapturedStdout();
    for (int slot : {0, 1, 10})
        EXPECT_TRUE(data.exists("SAVE/DATA." + std::to_string(slot))) << slot;
    EXPECT_FALSE(data.exists("SAVE/DATA.11"));

    type("win");
    for (const CITY_RECORD& c : cityTable)
        EXPECT_EQ(c.owner, 0);

    type("fazel:off");
    EXPECT_EQ(SView::hiddenMode, 0);
    type("fazel:o");
    view->key(0x48, 0);  // an arrow stores a 0 and breaks the word
    type("n");
    EXPECT_EQ(SView::hiddenMode, 0);
    type("5Y");
    EXPECT_EQ(sdState.year, 12);
}

// The automatic months of the hidden word "run" come only while the view has the keys.
TEST_F(SViewTest, AutomaticMonthsWaitWhileADialogHasTheKeys)
{
    const int before = sdState.year * 12 + sdState.month;
    SView::autoMonths = 1;
    view->setValid(0);  // as while the command menu runs
    view->secondTick();
    EXPECT_EQ(sdState.year * 12 + sdState.month, before);
    view->setValid(1);
    view->secondTick();
    EXPECT_EQ(sdState.year * 12 + sdState.month, before + 1);
    // A box that stays three seconds: its loop serves the timers, and no month passes in it.
    view->messageBox(100, 379, 300, 60, 650, nullptr, nullptr, 300);
    SView::autoMonths = 0;
    EXPECT_EQ(sdState.year * 12 + sdState.month, before + 1);
}

// Every second the view starts the scene's CD track (song + 2) again when it has stopped:
// only with a sound manager, music on and a hard-disk install (whose music is the CD's), and
// only a stopped track, not one that plays or is paused.
TEST_F(SViewTest, TheOneSecondTimerStartsAStoppedCdTrackAgain)
{
    pc::ail::config() = pc::ail::Config{};
    struct Manager {
        Manager() { soundObj = new GSound; }
        ~Manager()
        {
            delete soundObj;
            soundObj = nullptr;
        }
    } manager;
    sdState.song = 7;
    auto restarted = [] {
        const std::vector<std::string> calls = pc::ail::calls();
        pc::ail::clearCalls();
        const bool asked =
            std::find(calls.begin(), calls.end(), "AIL_redbook_track_info(cd,9)") != calls.end();
        const bool played = std::any_of(calls.begin(), calls.end(), [](const std::string& c) {
            return c.rfind("AIL_redbook_play(", 0) == 0;
        });
        return asked && played;
    };
    struct Case {
        const char* what;
        bool sound;
        short musicOn, hardDisk;
        short track;  // 1 playing, 2 paused, 3 stopped
        bool again;
    } cases[] = {
        {"stopped", true, 1, 1, 3, true},           {"playing", true, 1, 1, 1, false},
        {"paused", true, 1, 1, 2, false},           {"music off", true, 0, 1, 3, false},
        {"music from files", true, 1, 0, 3, false}, {"no sound manager", false, 1, 1, 3, false},
    };
    for (const Case& c : cases) {
        soundObj->playTrack(4);
        if (c.track == 2)
            soundObj->pauseTrack();
        if (c.track == 3)
            soundObj->stopTrack();
        ASSERT_EQ(soundObj->trackStatus(), c.track) << c.what;
        sdState.musicOn = c.musicOn;
        hardDiskInstall = c.hardDisk;
        GSound* sound = soundObj;
        if (!c.sound)
            soundObj = nullptr;
        pc::ail::clearCalls();
        view->secondTick();
        soundObj = sound;
        EXPECT_EQ(restarted(), c.again) << c.what;
    }
    // The timer itself, every second: a box that stays a second and a half lets it run.
    sdState.musicOn = 1;
    hardDiskInstall = 1;
    soundObj->stopTrack();
    pc::ail::clearCalls();
    view->messageBox(100, 379, 300, 60, 650, nullptr, nullptr, 150);
    EXPECT_TRUE(restarted()) << "within the box's second and a half";
}

// The overview map's marker, a 7 x 7 square: on the label point of the lord's city, or, off the
// cities, where the party's last cell of a world area lies on the country. Areas 1 to 25 lie
// five to a row, each 640 x 480 of the country's 3840 x 2400, area 26 at (0, 1920); the area
// map's 1920 x 1440 shrink to 106 x 96. Each product is divided on its own: area 7, cell
// (80, 60) of an area map of 1920 across in cells of 32 x 16, has its corner at (1264, 648),
// so x = 1280 x 640 / 3840 + 1264 x 106 / 1920 = 213 + 69 and y = 480 x 480 / 2400 +
// 648 x 96 / 1440 = 96 + 43.
TEST_F(SViewTest, TheOverviewMapMarksTheCityOrTheCellOfTheArea)
{
    testing::internal::CaptureStdout();
    const short opened = sd.openScene("frame\\area7.frm", nullptr, 0);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(opened, 1) << said;
    short w, h;
    view->getMapSize(&w, &h);
    ASSERT_EQ(w, 1920);
    view->getCellSize(&w, &h);
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 16);
    // Where the screen holds colour c, all else keeping colour 7: "" or the first pixel amiss.
    auto onlySquare = [](int x, int y, uint8_t c) -> std::string {
        const uint8_t* vram = pc::card().vram.data();
        for (int py = 0; py < 480; ++py)
            for (int px = 0; px < 640; ++px) {
                const bool in = std::abs(px - x) <= 3 && std::abs(py - y) <= 3;
                if (vram[py * 640 + px] != (in ? c : 7))
                    return std::to_string(px) + ", " + std::to_string(py);
            }
        return "";
    };
    const OVERVIEW_LABEL_ROW& label = OVERVIEW_LABEL.labels[19];
    struct Case {
        const char* what;
        short city, area, cellX, cellY;
        int x, y;
    } cases[] = {
        {"in city 19", 19, 7, 80, 60, label.x, label.y},
        {"area 7", kCityNone, 7, 80, 60, 282, 139},
        {"area 1", kCityNone, 1, 80, 60, 106 + 69, 0 + 43},
        {"area 26", kCityNone, 26, 100, 40, 0 + 105, 384 + 43},
    };
    for (const Case& c : cases) {
        officerTable[0].city = c.city;
        sdState.worldArea = c.area;
        sdState.worldX = c.cellX;
        sdState.worldY = c.cellY;
        GViewPort::bar(0, 0, 639, 479, char(7));
        SmapDialog* map = new SmapDialog(view);
        map->blink();
        EXPECT_EQ(onlySquare(c.x, c.y, 255), "") << c.what << ": first in 255";
        map->blink();
        EXPECT_EQ(onlySquare(c.x, c.y, 103), "") << c.what << ": then 103";
        map->blink();
        EXPECT_EQ(onlySquare(c.x, c.y, 255), "") << c.what;
        map->destroy();
    }
}

// The marker first shows a second after the overview map opens, in 255, then every second in
// the other colour; Esc closes the map.
TEST_F(SViewTest, TheOverviewMapsMarkerBlinksOnceASecond)
{
    officerTable[0].city = 19;
    const OVERVIEW_LABEL_ROW& label = OVERVIEW_LABEL.labels[19];
    struct Case {
        const char* keys;
        uint8_t shown;
    } cases[] = {
        {"wait 900; key Esc", 7},
        {"wait 1100; key Esc", 255},
        {"wait 2100; key Esc", 103},
        {"wait 3100; key Esc", 255},
    };
    for (const Case& c : cases) {
        GViewPort::bar(0, 0, 639, 479, char(7));
        SmapDialog* map = new SmapDialog(view);
        script(c.keys);
        view->setValid(0);  // as while its F1 key runs: the Esc is the map's alone
        map->modal();
        view->setValid(1);
        EXPECT_EQ(pixel(label.x, label.y), c.shown) << c.keys;
        EXPECT_EQ(pixel(label.x + 3, label.y - 3), c.shown) << c.keys;
        EXPECT_EQ(pixel(label.x + 4, label.y), 7) << c.keys;
        map->destroy();
    }
}

// The city names of the overview map: sentence 1655 + the city at its label's point less
// (20, 10), in the label's colour, 10 glyphs a line. Without "smap.dat" the names stand alone.
TEST_F(SViewTest, TheOverviewMapWritesEachCitysNameAtItsLabel)
{
    ASSERT_NE(textObj, nullptr);
    data.remove("smap.dat");
    GViewPort::bar(0, 0, 639, 479, char(7));
    const std::vector<uint8_t> blank = screenRect(0, 0, 640, 480);
    for (short c = 0; c < kCities; ++c) {
        const OVERVIEW_LABEL_ROW& l = OVERVIEW_LABEL.labels[c];
        textObj->show_sentence(short(l.x - 20), short(l.y - 10), short(1655 + c), char(l.colour),
                               10);
    }
    const std::vector<uint8_t> byHand = screenRect(0, 0, 640, 480);
    ASSERT_NE(byHand, blank) << "names that show";
    GViewPort::bar(0, 0, 639, 479, char(7));
    SmapDialog* map = new SmapDialog(view);
    testing::internal::CaptureStdout();
    map->open();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to open smap.dat\n");
    EXPECT_TRUE(screenRect(0, 0, 640, 480) == byHand);
    map->destroy();
}

// The view's keys answer 1, the words that turn the hidden mode on and off too, and so does
// its drawing.
TEST_F(SViewTest, KeysAndDrawingAnswerOne)
{
    type("fazel:o");
    EXPECT_EQ(view->key(0, uint8_t('n')), 1);
    EXPECT_EQ(SView::hiddenMode, 1);
    type("fazel:of");
    EXPECT_EQ(view->key(0, uint8_t('f')), 1);
    EXPECT_EQ(SView::hiddenMode, 0);
    EXPECT_EQ(view->key(0, uint8_t('x')), 1);
    EXPECT_EQ(view->sysDraw(), 1);
    EXPECT_EQ(view->getDrawBusy(), 0);
}

// Esc does not leave the title menu's list of save slots: the list stays until a slot is
// chosen (Enter loads the slot under the cursor, the first). A slot that cannot be loaded
// leads back with 0, the game as it was.
TEST_F(SViewTest, TheTitleMenusSlotListIsNotLeftWithEsc)
{
    testing::internal::CaptureStdout();
    const short saved = sd.saveGame(1);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(saved, 1) << said;
    const int16_t year = sdState.year;
    sdState.year = 250;  // the game that runs is not the one saved
    script("key Esc; wait 100; key Esc; wait 100; key Enter; wait 100; key Enter");
    testing::internal::CaptureStdout();
    EXPECT_EQ(view->loadList(1), 1) << "the Esc keys left the list open for the Enter";
    EXPECT_EQ(sdState.year, year) << "slot 1 loaded";
    sdState.year = 250;
    // The screen is cleared whole, (0, 0)-(639, 479) in colour 0, before the slot is read: a
    // slot that cannot be loaded leaves it so, up to its last row and column.
    GViewPort::bar(0, 0, 639, 479, 7);
    script("key Down; wait 100; key Enter; wait 100; key Esc");
    EXPECT_EQ(view->loadList(1), 0) << "slot 2 holds nothing";
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sdState.year, 250);
    const uint8_t* vram = pc::card().vram.data();
    EXPECT_EQ(std::count(vram, vram + 640 * 480, uint8_t(0)), 640 * 480);
}

// The slot list's other mode saves into the slot chosen: 1 when the game is saved, and 0, not
// success, when the slot cannot be written.
TEST_F(SViewTest, TheSlotListSavesIntoTheSlotChosenAndSaysWhetherItDid)
{
    std::filesystem::create_directories(data.path() / "SAVE" / "DATA.1");  // no file there
    testing::internal::CaptureStdout();
    script("key Enter");
    EXPECT_EQ(view->loadList(0), 0) << "slot 1 cannot be written";
    script("key Down; wait 100; key Enter");
    EXPECT_EQ(view->loadList(0), 1) << "slot 2";
    testing::internal::GetCapturedStdout();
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

// A treasure still there with nothing the map can mark is left out of the drawing and said
// once, however often its scene is drawn; the others keep their markers.
TEST_F(SViewTest, ATreasureWithNothingToMarkIsLeftOutAndSaidOnce)
{
    for (TREASURE_RECORD& t : treasureTable)
        t.present = 0;
    auto drawn = [&] {
        view->recompose();
        view->update();
        const uint8_t* vram = pc::card().vram.data();
        return std::vector<uint8_t>(vram, vram + 640 * 480);
    };
    const short x = partyRoles[0].getX(), y = partyRoles[0].getY();
    const std::vector<uint8_t> bare = drawn();
    TREASURE_RECORD& marked = treasureTable[3];
    marked = TREASURE_RECORD{};
    marked.place = sdState.place;
    marked.x = short(x + 1);
    marked.y = y;
    marked.content = kTreasureGold;
    marked.present = 1;
    const std::vector<uint8_t> withMarker = drawn();
    ASSERT_FALSE(withMarker == bare) << "the gold's marker";
    TREASURE_RECORD& empty = treasureTable[7];
    empty = marked;
    empty.x = x;
    empty.y = short(y + 1);
    empty.content = -1;
    testing::internal::CaptureStdout();
    const std::vector<uint8_t> first = drawn(), second = drawn();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(first == withMarker && second == withMarker) << "nothing drawn for it";
    EXPECT_EQ(out, "Treasure 7 at place " + std::to_string(sdState.place) +
                       " holds -1, which has no marker: not drawn.\n");
}

// Every party member travels with the lead, but only the lead is on the map and walks; the
// others keep the cell where the party last arrived.
TEST_F(SViewTest, OnlyTheLeadOfAPartyWalksOnTheMap)
{
    const short x = partyRoles[0].getX(), y = partyRoles[0].getY();
    short joined = 0;
    for (short o = 1; o < kOfficers && joined < 2; ++o)
        joined = short(joined + sd.addPartyMember(o, x, y));
    ASSERT_EQ(joined, 2);
    view->setupScene();
    for (short i = 1; i < GMapWin::kPartySlots; ++i)
        EXPECT_EQ(view->getPartyRole(i), nullptr) << i;
    partyRoles[0].setFacing(1);
    view->key(0x4B, 0);  // left arrow: one cell along y
    EXPECT_EQ(partyRoles[0].getY(), y + 1);
    for (short i = 1; i < 3; ++i) {
        EXPECT_EQ(partyRoles[i].getX(), x) << i;
        EXPECT_EQ(partyRoles[i].getY(), y) << i;
    }
}

// A scene the game state loads is the one the view draws next, whoever loaded it and whether or
// not he binds the view himself; a load that fails leaves the scene and its picture as they
// were. The view hands its hooks back when it goes.
TEST_F(SViewTest, TheViewDrawsEverySceneTheGameLoadsAndKeepsItsOwnOnAFailedLoad)
{
    auto screen = [] {
        const uint8_t* vram = pc::card().vram.data();
        return std::vector<uint8_t>(vram, vram + 640 * 480);
    };
    // What a view bound to the scene by hand shows.
    auto boundByHand = [&] {
        view->setupScene();
        view->update();
        return screen();
    };
    view->update();
    ASSERT_TRUE(boundByHand() == screen());
    testing::internal::CaptureStdout();
    const short saved = sd.saveGame(2);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(saved, 1) << said;
    data.put("SAVE/DATA.3", "save");  // cut short

    // Each load from the scene the one before left: the city, an area, the city again.
    struct Case {
        const char* what;
        std::function<short()> load;
        short result;
    } cases[] = {
        {"an area opened", [&] { return sd.openScene("frame\\area3.frm", nullptr, 0); }, 1},
        {"a damaged save", [&] { return sd.enterScene(3); }, 0},
        {"the save of the city", [&] { return sd.enterScene(2); }, 1},
        {"a missing frame", [&] { return sd.openScene("frame\\none.frm", nullptr, 0); }, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> before = screen();
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.load(), c.result) << c.what;
        testing::internal::GetCapturedStdout();
        view->update();
        const std::vector<uint8_t> drawn = screen();
        EXPECT_EQ(drawn == before, c.result != 1) << c.what << ": a new scene, or the old one";
        EXPECT_TRUE(boundByHand() == drawn) << c.what;
    }

    EXPECT_NE(sd.onSceneLoaded, nullptr);
    EXPECT_NE(sd.onPartyRebuilt, nullptr);
    view->destroy();
    EXPECT_EQ(sd.onSceneLoaded, nullptr) << "no hook calls into a view that is gone";
    EXPECT_EQ(sd.onPartyRebuilt, nullptr);
    view = new SView(nullptr);
    mapView = view;
    view->setupScene();
}

// A harbour puts the party on a boat when the player holds a port; otherwise it says so and
// walks the lead two cells back the way he came, as far as the ground lets him, facing as
// before. On a boat a harbour does nothing.
TEST_F(SViewSteps, Harbours)
{
    // From the start cell the party can walk along y: (39, 56) and (39, 55) are free ground.
    struct Case {
        const char* what;
        bool port, onBoat, treasureBehind;
        short y;
        short boat, endY;
        bool says;
    } cases[] = {
        {"no port", false, false, false, 57, 0, 55, true},
        {"no port, a treasure behind", false, false, true, 57, 0, 57, true},
        {"no port, the map's edge behind", false, false, false, 0, 0, 0, true},
        {"a port", true, false, false, 57, 1, 57, false},
        {"on a boat", false, true, false, 57, 1, 57, false},
    };
    for (const Case& c : cases) {
        for (CITY_RECORD& city : cityTable)
            city.owner = -1;
        if (c.port) {
            cityTable[3].owner = 0;
            cityTable[3].terrain = 4;
        }
        sd.setBoat(c.onBoat ? 1 : 0);
        treasureTable[0] = TREASURE_RECORD{};
        treasureTable[0].place = sdState.place;
        treasureTable[0].x = 39;
        treasureTable[0].y = 56;
        treasureTable[0].content = kTreasureGold;
        treasureTable[0].present = c.treasureBehind ? 1 : 0;
        stepOn(39, c.y, 1, 3);
        EXPECT_EQ(sdState.onBoat, c.boat) << c.what;
        EXPECT_EQ(partyRoles[0].getX(), 39) << c.what;
        EXPECT_EQ(partyRoles[0].getY(), c.endY) << c.what;
        EXPECT_EQ(partyRoles[0].getFacing(), 1) << c.what;
        EXPECT_EQ(boxes() == std::vector<short>{830}, c.says) << c.what;
        if (c.says)
            expectBox(830, 100, 379, 300, 60, 150);
        gameData().getEvt()->set(39, c.y, -1);
    }
}

// A spring heals the whole party once a game: every member's troops back to the most he may
// lead, nobody wounded.
TEST_F(SViewSteps, SpringsHealThePartyOnce)
{
    const short x = partyRoles[0].getX(), y = partyRoles[0].getY();
    ASSERT_EQ(sd.addPartyMember(7, x, y), 1);
    for (short code : {20, 30}) {
        for (short o : {0, 7}) {
            officerTable[o].maxTroops = 900;
            officerTable[o].troops = 100;
            officerTable[o].wounded = 40;
        }
        sdState.flags[code] = 0;
        stepOn(short(x + 1), y, 3, code);
        EXPECT_EQ(boxes(), std::vector<short>{1334}) << code;
        expectBox(1334, 100, 379, 300, 60, 150);
        EXPECT_EQ(sdState.flags[code], 1) << code;
        for (short o : {0, 7}) {
            EXPECT_EQ(officerTable[o].troops, 900) << code << " " << o;
            EXPECT_EQ(officerTable[o].wounded, 0) << code << " " << o;
            officerTable[o].troops = 100;
        }
        stepOn(short(x + 1), y, 3, code);
        EXPECT_TRUE(boxes().empty()) << "used already: " << code;
        EXPECT_EQ(officerTable[7].troops, 100) << code;
        gameData().getEvt()->set(short(x + 1), y, -1);
    }
}

// The step after the court resets every person of the scene, once: the flag is cleared with
// it, so the next step leaves the scene's people as they are.
TEST_F(SViewSteps, TheStepAfterTheCourtResetsTheScenesPeopleOnce)
{
    const short x = partyRoles[0].getX(), y = partyRoles[0].getY();
    ROLE_RECORD r = blankRoleRecord();
    r.id = r.person = 100;
    r.x = short(x + 5);
    r.y = y;
    view->addSceneRole(&r);
    const short i = sd.findSceneRole(100);
    ASSERT_GE(i, 0);
    sdState.refreshRoles = 1;
    stepOn(x, y, 1, 0);
    EXPECT_EQ(sdState.refreshRoles, 0);
    EXPECT_FALSE(sceneRoles[i].isActive());
    view->addSceneRole(&r);
    const short j = sd.findSceneRole(100);
    ASSERT_GE(j, 0);
    stepOn(x, y, 1, 0);
    EXPECT_TRUE(sceneRoles[j].isActive()) << "the next step keeps him";
}

// The view composes the scene in the two screen buffers, the first one first.
TEST_F(SViewSteps, TheSceneIsComposedInTheTwoScreenBuffersInTheirOrder)
{
    ASSERT_NE(screenBuffers[0], screenBuffers[1]);
    view->setupScene();
    EXPECT_EQ(view->getBuffer(), screenBuffers[0]);
    EXPECT_EQ(view->getBuffer2(), screenBuffers[1]);
}

// Through the palace door the party comes to the court: the lord on the city's court cell
// facing his officers, who stand in two rows facing each other, one pair a column.
TEST_F(SViewSteps, TheCourtSeatsTheCitysOfficers)
{
    const short city = sdState.place;
    ASSERT_TRUE(city >= 0 && city < kCities);
    short list[kOfficers];
    const short count = sd.cityOfficers(city, list);
    ASSERT_GT(count, 2) << "the start city has officers to seat";
    GScene& scene = gameScene();
    const SCENE_LINK* door = nullptr;
    for (short i = 0; i < scene.getLinkCount(); ++i)
        if (std::strncmp(scene.getLinks()[i].frame, "court", 5) == 0)
            door = &scene.getLinks()[i];
    ASSERT_NE(door, nullptr);
    const short dx = door->x, dy = door->y;
    sdState.flags[door->flag] = 1;
    partyRoles[0].setPos(dx, dy);
    view->enterLink(1, dx, dy);
    EXPECT_EQ(sdState.sceneKind, 5);
    EXPECT_EQ(sdState.flags[13], 1);
    EXPECT_EQ(sdState.previousPlace, city);
    const short cx = CITY_RETURN[city].x, cy = CITY_RETURN[city].y;
    EXPECT_EQ(partyRoles[0].getX(), cx);
    EXPECT_EQ(partyRoles[0].getY(), cy);
    EXPECT_EQ(partyRoles[0].getFacing(), 3);
    short placed = 0, odd = 0;
    std::vector<short> seated;
    for (short i = 0; i < count && i < 10; ++i) {
        if (list[i] == 0)
            continue;
        seated.push_back(list[i]);
        const short k = sd.findSceneRole(list[i]);
        ASSERT_GE(k, 0) << list[i];
        const GRole& r = sceneRoles[k];
        const bool even = placed % 2 == 0;
        EXPECT_EQ(r.getX(), cx + 6 + odd) << list[i];
        EXPECT_EQ(r.getY(), even ? cy - 3 : cy + 7) << list[i];
        EXPECT_EQ(r.getFacing(), even ? 1 : 0) << list[i];
        EXPECT_EQ(r.getKind(), 0) << "they stand still";
        odd = short(odd + (even ? 0 : 1));
        ++placed;
    }
    EXPECT_GT(placed, 1);
    EXPECT_EQ(speakers(), seated) << "each officer seated reports, in his order";
}

// A link into a city claims it for the player, with its name in a box, only when the party
// comes from a world area, even a city that belonged to nobody: back from the court, or into
// the court, the city stays as it was.
TEST_F(SViewSteps, ACityIsClaimedOnlyWhenEnteredFromAWorldArea)
{
    const short city = sdState.place;
    ASSERT_TRUE(city >= 0 && city < kCities);
    const int16_t name = int16_t(270 + city);
    cityTable[city].owner = -1;
    const std::string frame = "city" + std::to_string(city) + ".";
    const SCENE_LINK door = linkTo("court");
    ASSERT_EQ(door.backLink, 1) << "the court's only way out is the way back";
    ASSERT_EQ(follow(door), 1);
    ASSERT_EQ(sdState.sceneKind, 5);
    EXPECT_EQ(sdState.linkValid, 1);
    ASSERT_EQ(gameScene().getLinkCount(), 1);
    EXPECT_EQ(gameScene().getLinks()[0].toX, door.x);
    EXPECT_EQ(gameScene().getLinks()[0].toY, door.y);
    ASSERT_EQ(follow(linkTo(frame.c_str())), 1);
    ASSERT_EQ(sdState.sceneKind, 4);
    ASSERT_EQ(sdState.place, city);
    EXPECT_EQ(cityTable[city].owner, -1) << "back from the court";
    EXPECT_EQ(std::count(boxes().begin(), boxes().end(), name), 0);

    // Nobody but the lord stands in the city: he sets out alone, without a word or a list.
    for (OFFICER_RECORD& o : officerTable)
        if (&o != &officerTable[0] && o.city == city)
            o.city = kCityNone;
    ASSERT_EQ(follow(linkTo("area")), 1);
    ASSERT_EQ(sdState.sceneKind, 0);
    EXPECT_EQ(cityTable[city].owner, -1) << "left for the world";
    EXPECT_EQ(std::count(boxes().begin(), boxes().end(), 708), 0) << "nobody to choose";
    EXPECT_EQ(sdState.flags[12], 1) << "the party has left a city";
    const SCENE_LINK gate = linkTo(frame.c_str());
    const std::string area(sdState.frameFile), areaRoles(sdState.roleFile);
    partyRoles[0].setFacing(2);  // the way back arrives facing 3
    sdState.homeCity = 0;
    ASSERT_EQ(follow(gate), 1);
    EXPECT_EQ(sdState.linkValid, gate.backLink == 1 ? 1 : 0);
    ASSERT_EQ(sdState.place, city);
    EXPECT_EQ(cityTable[city].owner, 0) << "entered from the world";
    EXPECT_EQ(std::count(boxes().begin(), boxes().end(), name), 1);

    // The way back kept as the last link into a city: on the gate's arrival cell, leading to
    // the cell the lead left and the scene he left, facing about.
    const SCENE_LINK& back = sdState.lastLink;
    EXPECT_EQ(back.flag, 0);
    EXPECT_EQ(back.x, gate.toX);
    EXPECT_EQ(back.y, gate.toY);
    EXPECT_EQ(back.toX, gate.x);
    EXPECT_EQ(back.toY, gate.y);
    EXPECT_EQ(std::string(back.frame), area);
    EXPECT_EQ(back.facing, 3);
    EXPECT_EQ(back.backLink, 0);
    EXPECT_EQ(back.isBack, 1);
    EXPECT_EQ(std::string(back.roleFile), areaRoles);
    EXPECT_EQ(sdState.homeCity, city);
}

// The 45th city the player claims ends the game: the ending's box with the year and month, the
// game won, the loop stopped. While one city is still another's, the game goes on. Every scene
// change first flashes its box, and the city entered shows its name.
TEST_F(SViewSteps, TheLastCityClaimedEndsTheGame)
{
    const short city = sdState.place;
    ASSERT_TRUE(city >= 0 && city < kCities);
    const std::string frame = "city" + std::to_string(city) + ".";
    for (OFFICER_RECORD& o : officerTable)
        if (&o != &officerTable[0] && o.city == city)
            o.city = kCityNone;
    sdState.year = 196;
    sdState.month = 7;
    struct Case {
        const char* what;
        short other;  // the owner of the city after this one
        bool won;
    } cases[] = {
        {"one city still a lord's", 1, false},
        {"one city still nobody's", -1, false},
        {"every city the player's", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameWon = 0;
        ASSERT_EQ(follow(linkTo("area")), 1);
        ASSERT_EQ(sdState.sceneKind, 0);
        expectBox(822, 0, 0, 300, 40, -1);
        EXPECT_EQ(shown()[0].sentence, 822) << "the first box of the change";
        for (CITY_RECORD& k : cityTable)
            k.owner = 0;
        cityTable[city].owner = -1;
        cityTable[(city + 1) % kCities].owner = c.other;
        ASSERT_EQ(follow(linkTo(frame.c_str())), 1);
        ASSERT_EQ(sdState.place, city);
        EXPECT_EQ(cityTable[city].owner, 0);
        expectBox(short(270 + city), 0, 0, 100, 40, 150);
        EXPECT_EQ(std::count(boxes().begin(), boxes().end(), 707), c.won ? 1 : 0);
        EXPECT_EQ(gameWon, c.won ? 1 : 0);
        if (c.won) {
            expectBox(707, 170, 220, 300, 40, 0);
            const auto b = std::find_if(shown().begin(), shown().end(),
                                        [](const auto& s) { return s.sentence == 707; });
            EXPECT_EQ(b->numbers, (std::vector<int32_t>{196, 7, 0, 0, 0}));
        }
    }
    gameWon = 0;
}

// A hostile city held by a lord allied with the player is not entered from a world area while it
// has defenders: the box says so until a key, and the entry is refused.
TEST_F(SViewSteps, AnAlliesCityWithDefendersIsNotEntered)
{
    short city = -1;
    for (short c = 0; c < kCities && city < 0; ++c) {
        short five[5];
        if (cityTable[c].owner > 0 && sd.bestFive(c, five) > 0)
            city = c;
    }
    ASSERT_GE(city, 0) << "a lord's city with officers";
    const short owner = cityTable[city].owner;
    for (RELATION_RECORD& r : relationTable)
        if ((r.lordA == 0 && r.lordB == owner) || (r.lordA == owner && r.lordB == 0))
            r.allied = 1;
    ASSERT_EQ(sd.isAllied(0, owner), 1);
    SCENE_LINK gate{};
    const std::string name = "city" + std::to_string(city) + ".frm";
    std::memcpy(gate.frame, name.c_str(), name.size());
    sdState.sceneKind = 0;
    shown().clear();
    EXPECT_EQ(view->captureCheck(&gate), 1);
    EXPECT_EQ(boxes(), std::vector<short>{1632});
    expectBox(1632, 100, 379, 300, 60, 0);
    EXPECT_EQ(cityTable[city].owner, owner);
}

// A step on a world area keeps the lead's cell and the area (the place less 2000) for the save.
TEST_F(SViewSteps, AStepOnAWorldAreaKeepsTheCellAndTheArea)
{
    sdState.sceneKind = 0;
    sdState.place = 2007;
    sdState.onBoat = 1;  // no ambush on a boat
    const short x = partyRoles[0].getX(), y = partyRoles[0].getY();
    stepOn(short(x + 1), short(y + 2), 1, 0);
    EXPECT_EQ(sdState.worldArea, 7);
    EXPECT_EQ(sdState.worldX, x + 1);
    EXPECT_EQ(sdState.worldY, y + 2);
}

// A scene change fades the old scene out and the new one in, 4 steps of the 64 at a time: the
// first load of the fade is the old palette less 4, and the load after the black the new
// palette less 63 - 4.
TEST_F(SViewSteps, ASceneChangeFadesOutAndInByFours)
{
    showEveryLevel();
    const std::vector<uint8_t> before(pc::card().dac, pc::card().dac + 768);
    ASSERT_GT(*std::max_element(before.begin(), before.end()), 8) << "a palette that shows a step";
    auto* rec = new PaletteRecorder;
    pc::setFrontend(rec);
    ASSERT_EQ(follow(linkTo("court")), 1);
    const std::vector<uint8_t> after(pc::card().dac, pc::card().dac + 768);
    ASSERT_GT(*std::max_element(after.begin(), after.end()), 59) << "a palette that shows a step";
    const auto& loads = rec->loads;
    ASSERT_GT(loads.size(), 2u);
    EXPECT_EQ(loads[0], before);
    EXPECT_EQ(loads[1], darker(before, 4)) << "the first step out";
    const size_t stepIn = rec->afterLastBlack();
    ASSERT_LT(stepIn, loads.size());
    EXPECT_EQ(loads[stepIn], darker(after, 59)) << "the first step in after the black";
}

// The step that brings the count of steps to 201 brings the month, which counts again from 1;
// the step to 200 does not. With the steps' months turned off the count goes on past 200.
TEST_F(SViewSteps, TheStepThatBringsTheStepsTo201BringsTheMonth)
{
    ASSERT_NE(sdState.sceneKind, 0) << "no ambush in a city";
    struct Case {
        short before, monthsOff;
        short after, months;
    } cases[] = {
        {199, 0, 200, 0},
        {200, 0, 1, 1},
        {200, 1, 201, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        SView::stepMonthsOff = c.monthsOff;
        sdState.month = 3;
        sdState.steps = c.before;
        view->afterStep();
        EXPECT_EQ(sdState.steps, c.after);
        EXPECT_EQ(sdState.month, 3 + c.months);
    }
}

// A scene change while the command menu is open (a month of its waiting commands can put the
// party out of a city) leaves the menu shown over the new scene, and what the menu puts back
// when it closes is the new scene, not the one left.
TEST_F(SViewSteps, TheCommandMenuKeepsTheNewSceneUnderIt)
{
    GScene& scene = gameScene();
    SCENE_LINK door{};
    bool found = false;
    for (short i = 0; i < scene.getLinkCount() && !found; ++i)
        if (std::strncmp(scene.getLinks()[i].frame, "court", 5) == 0) {
            door = scene.getLinks()[i];
            found = true;
        }
    ASSERT_TRUE(found);
    constexpr short kX = 240, kY = 140, kSide = 156;
    view->update();
    const std::vector<uint8_t> oldScene = screenRect(kX, kY, kSide, kSide);
    MenuDialog* menu = new MenuDialog(kX, kY, view);
    static_cast<BoxRecordingView*>(view)->setMenu(menu);
    partyRoles[0].setPos(door.x, door.y);
    ASSERT_EQ(view->changeScene(&door, door.x, door.y, 1), 1);
    EXPECT_EQ(menu->isVisible(), 1);
    const std::vector<uint8_t> shown = screenRect(kX, kY, kSide, kSide);
    static_cast<BoxRecordingView*>(view)->setMenu(nullptr);
    menu->destroy();
    const std::vector<uint8_t> putBack = screenRect(kX, kY, kSide, kSide);
    view->update();
    const std::vector<uint8_t> newScene = screenRect(kX, kY, kSide, kSide);
    ASSERT_NE(oldScene, newScene) << "the two scenes differ where the menu stands";
    EXPECT_NE(shown, newScene) << "the menu is drawn over the new scene";
    EXPECT_EQ(putBack, newScene);
}

// A hostile city near the party on a world area may send its soldiers out: only when its
// garrison is at least half the party's troops, it has officers, and it has not done so lately.
TEST_F(SViewSteps, Ambushes)
{
    short city = -1, owner = -1;
    for (short c = 0; c < kCities && city < 0; ++c)
        if (cityTable[c].owner > 0 && !sd.isAllied(0, cityTable[c].owner)) {
            short five[5];
            if (sd.bestFive(c, five) > 0) {
                city = c;
                owner = cityTable[c].owner;
            }
        }
    ASSERT_GE(city, 0) << "a lord's city with officers";
    struct Case {
        const char* what;
        short sceneKind, onBoat, owner, wait;
        int32_t partyTroops;
        bool allied;
        short result;
    } cases[] = {
        {"ambush", 0, 0, owner, 0, 0, false, 1},
        {"not on a world area", 4, 0, owner, 0, 0, false, 0},
        {"on a boat", 0, 1, owner, 0, 0, false, 0},
        {"the player's city", 0, 0, 0, 0, 0, false, 0},
        // Where the city's owner is nobody the ambush would go on to a war without a lord:
        // here no ambush is laid at all.
        {"nobody's city", 0, 0, -1, 0, 0, false, 0},
        {"an ally's city", 0, 0, owner, 0, 0, true, 0},
        {"waiting still", 0, 0, owner, 1, 0, false, 0},
        {"a party too strong", 0, 0, owner, 0, 2000000, false, 0},
    };
    const short area = CITY_ENTRY[city].area;
    for (const Case& c : cases) {
        sdState.sceneKind = c.sceneKind;
        sdState.place = short(2000 + area);
        sdState.onBoat = c.onBoat;
        cityTable[city].owner = c.owner;
        AMBUSH_COUNT[city] = c.wait;
        officerTable[0].city = kCityNone;
        officerTable[0].troops = c.partyTroops;
        for (RELATION_RECORD& r : relationTable)
            if ((r.lordA == 0 && r.lordB == owner) || (r.lordA == owner && r.lordB == 0))
                r.allied = c.allied ? 1 : 0;
        ASSERT_EQ(sd.isAllied(0, owner), c.allied ? 1 : 0) << c.what;
        partyRoles[0].setPos(CITY_ENTRY[city].x, CITY_ENTRY[city].y);
        cityTable[city].garrison = 7;
        EXPECT_EQ(view->tryAmbush(), c.result) << c.what;
        EXPECT_EQ(AMBUSH_COUNT[city], c.result ? 2 : c.wait) << c.what;
        // Past the owner, the garrison is counted again, a waiting city's too.
        if (c.sceneKind == 0 && c.onBoat == 0 && c.owner > 0 && !c.allied && c.result == 0) {
            int32_t garrison = 0;
            for (const OFFICER_RECORD& o : officerTable)
                if (o.city == city && o.status > 0)
                    garrison += o.troops;
            EXPECT_EQ(cityTable[city].garrison, garrison) << c.what;
            EXPECT_NE(garrison, 7);
        } else if (c.result == 0) {
            EXPECT_EQ(cityTable[city].garrison, 7) << c.what;
        }
    }
}

// The soldiers of an ambush rise from hiding in "mov\man2.flc", played once through: every
// frame of the file shows.
TEST_F(SViewSteps, AnAmbushPlaysItsAnimationThroughEveryFrame)
{
    const std::string flc = data.read("mov/man2.flc");
    ASSERT_GT(flc.size(), 8u);
    const int frames = le::get16(reinterpret_cast<const uint8_t*>(flc.data()) + 6);
    ASSERT_GT(frames, 1) << "a file of several frames tells one frame from all";
    short city = -1;
    for (short c = 0; c < kCities && city < 0; ++c) {
        short five[5];
        if (cityTable[c].owner > 0 && !sd.isAllied(0, cityTable[c].owner) &&
            sd.bestFive(c, five) > 0)
            city = c;
    }
    ASSERT_GE(city, 0) << "a lord's city with officers";
    sdState.sceneKind = 0;
    sdState.place = short(2000 + CITY_ENTRY[city].area);
    sdState.onBoat = 0;
    AMBUSH_COUNT[city] = 0;
    officerTable[0].city = kCityNone;
    officerTable[0].troops = 0;
    partyRoles[0].setPos(CITY_ENTRY[city].x, CITY_ENTRY[city].y);
    pc::setFrontend(new DelayCounter);
    auto& played = static_cast<BoxRecordingView*>(view)->animations;
    ASSERT_EQ(view->tryAmbush(), 1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, "mov\\man2.flc");
    EXPECT_EQ(played[0].frames, frames);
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
        testing::internal::CaptureStdout();
        EXPECT_EQ(view->playFlc(10, 10, c.path, 1, 1), c.played) << c.path;
        const std::string out = testing::internal::GetCapturedStdout();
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

// The headless front end telling, when the program reads a key, what the screen shows then.
class KeyWatch : public pc::Headless {
public:
    void poll(pc::Poll why) override
    {
        if (why == pc::Poll::KeyRead)
            std::fprintf(stderr, "[%s, %s]\n", pc::card().graphics ? "graphics" : "text",
                         pc::card().vram[300 * 640 + 460] == 103 ? "box" : "no box");
        Headless::poll(why);
    }
};

// The critical-error handler names the drive on the console before and after waiting for a
// key, in a box on the screen too while the map view is up, and ends the program with 1.
TEST_F(SViewTest, TheCriticalErrorHandlerNamesTheDriveAndEndsWithOne)
{
    struct Case {
        unsigned deviceError;
        bool view;
        const char* says;
    } cases[] = {
        {0x0003, true,
         "ERROR: Failed to read data from driver D:!!!\n\\[graphics, box\\]\n"
         "ERROR: Failed to read data from driver D:!!!\n$"},
        {0x8000, false,
         "ERROR: Failed to read data from driver A:!!!\n\\[graphics, no box\\]\n"
         "ERROR: Failed to read data from driver A:!!!\n$"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                if (!c.view) {
                    view->destroy();
                    view = nullptr;
                }
                GViewPort::bar(0, 0, 639, 479, 0);
                pc::setFrontend(new KeyWatch);
                pc::setCriticalErrorHandler(criticalError);
                dup2(2, 1);
                pc::pushKey(0x1C0D);
                pc::raiseCriticalError(c.deviceError, 2);
            },
            testing::ExitedWithCode(1), c.says);
    }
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
class ListWatch : public pc::Headless {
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
    auto* watch = new ListWatch;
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
