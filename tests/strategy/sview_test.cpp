// The map view itself: what setupScene registers, treasures that block and those that do not,
// their markers, the water colours coming round again, the typed words of the hidden command
// mode and its numbers, the one-second timer's months and CD track, the overview map, and the
// scenes the game loads drawn by the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/gsound.h"
#include "lib/text.h"
#include "pc/ail.h"
#include "pc/headless.h"
#include "strategy/sview.h"
#include "sviewfixture.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/capture.h"

namespace {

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

// A treasure still there blocks the cell ahead of the lead, whatever it holds, also what the map
// has no marker for (-1, 500); one taken does not. The map window's question is answered from
// the cell ahead, whichever cell it asks about, so while the lead faces such a treasure no step
// is let onto any cell, a wanderer's neither; facing away, the treasure's own cell is free.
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
        {-1, 1, 0, 1},
        {500, 1, 0, 1},
        {-1, 0, 0, 0},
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
        captureStdout();
        view->recompose();
        view->update();  // drawn with its marker or without one, and nothing asserts
        capturedStdout();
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
    captureStdout();
    type("save");
    capturedStdout();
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
    captureStdout();
    const short opened = sd.openScene("frame\\area7.frm", nullptr, 0);
    const std::string said = capturedStdout();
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
        view->setValid(0);  // as F1 runs the map: the Esc is the map's alone
        map->modal();
        view->setValid(1);
        EXPECT_EQ(pixel(label.x, label.y), c.shown) << c.keys;
        EXPECT_EQ(pixel(label.x + 3, label.y - 3), c.shown) << c.keys;
        EXPECT_EQ(pixel(label.x + 4, label.y), 7) << c.keys;
        map->destroy();
    }
}

// The fixture's view made one of another kind, bound to the scene as the game binds it.
template <class View>
View* viewOfKind(SView*& view)
{
    view->destroy();
    auto* v = new View;
    view = v;
    mapView = v;
    v->setupScene();
    return v;
}

// The view counting the command menus its Esc opens, instead of opening them.
class MenuCountingView : public SView {
public:
    MenuCountingView() : SView(nullptr) {}
    int menus = 0;

protected:
    void commandMenu() override { ++menus; }
};

// F1 runs the overview map with the view out of the key flow, as the view runs every dialog:
// the Esc that closes the map is the map's alone and opens no command menu. Afterwards the view
// takes its keys again, and an Esc opens the menu.
TEST_F(SViewTest, TheEscThatClosesTheOverviewMapOpensNoMenu)
{
    MenuCountingView* v = viewOfKind<MenuCountingView>(view);
    script("wait 300; key Esc");
    v->key(0x3B, 0);
    EXPECT_EQ(v->menus, 0);
    EXPECT_EQ(v->valid(), 1);
    v->key(1, 27);
    EXPECT_EQ(v->menus, 1);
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
    captureStdout();
    map->open();
    EXPECT_EQ(capturedStdout(), "Failed to open smap.dat\n");
    EXPECT_TRUE(screenRect(0, 0, 640, 480) == byHand);
    map->destroy();
}

// The view counting the compositions of its two layers, which may draw itself again from
// within its drawing, once, as a redraw of a nested loop would.
class LayerCountingView : public SView {
public:
    LayerCountingView() : SView(nullptr) {}
    short afterLayer0() override
    {
        ++layer0;
        if (drawAgain) {
            drawAgain = false;
            sysDraw();
        }
        return SView::afterLayer0();
    }
    short afterLayer1() override
    {
        ++layer1;
        return SView::afterLayer1();
    }
    int layer0 = 0, layer1 = 0;
    bool drawAgain = false;
};

// A draw within the view's drawing is refused: the scene is composed once, not again inside
// itself; and the next draw composes it as before.
TEST_F(SViewTest, ADrawWithinTheDrawingComposesTheSceneOnce)
{
    LayerCountingView* v = viewOfKind<LayerCountingView>(view);
    v->recompose();
    v->drawAgain = true;
    v->update();
    EXPECT_FALSE(v->drawAgain) << "the drawing tried to draw again";
    EXPECT_EQ(v->layer0, 1);
    v->layer0 = 0;
    v->recompose();
    v->update();
    EXPECT_EQ(v->layer0, 1) << "the next draw";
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
    captureStdout();
    const std::vector<uint8_t> first = drawn(), second = drawn();
    const std::string out = capturedStdout();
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
    captureStdout();
    const short saved = sd.saveGame(2);
    const std::string said = capturedStdout();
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
        captureStdout();
        EXPECT_EQ(c.load(), c.result) << c.what;
        capturedStdout();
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

// The view hands the map window both screen buffers: layer 1 is composed over layer 0 only
// while the second one is set; without it the scene is layer 0 alone.
TEST_F(SViewTest, Layer1IsComposedOnlyWithTheSecondScreenBufferSet)
{
    LayerCountingView* v = viewOfKind<LayerCountingView>(view);
    ASSERT_NE(screenBuffers[0], screenBuffers[1]);
    ASSERT_GE(v->getLayerCount(), 2);
    struct Case {
        const char* what;
        bool second;
        int layer1;
    } cases[] = {{"as the view sets them", true, 1}, {"the second taken away", false, 0}};
    for (const Case& c : cases) {
        v->setupScene();
        if (!c.second)
            v->setBuffer(screenBuffers[0], nullptr);
        v->layer0 = v->layer1 = 0;
        v->recompose();
        v->update();
        EXPECT_EQ(v->layer0, 1) << c.what;
        EXPECT_EQ(v->layer1, c.layer1) << c.what;
    }
}

}  // namespace
