// The battle screen on the sample data: the set-up screen (golden) and the order it is drawn
// in, the panels and soldiers the rules' reports redraw, the panels' morale bars, the records
// the soldier frames are read from, set-ups that fail on a missing or damaged picture, and the
// CD music kept going through a turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/rawpics.h"
#include "engine/gsound.h"
#include "pc/ail.h"
#include "screenfixture.h"

namespace {

TEST_F(Screen, SetUpDrawsTheBattlefieldTheMenAndTheirPanels)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    EXPECT_EQ(w.rules.count(true), 3);
    EXPECT_EQ(w.rules.count(false), 4);
    EXPECT_TRUE(matchesGoldenPicture("battle/golden/setup.png", screen()));

    // Morale bars: 200 of 255 fills 40 pixels (colour 153), 60 fills 12 (102).
    const int py = kPanelY[1];
    EXPECT_EQ(pixel(panelX(0) + 65, py + 79 - 39), 153);
    EXPECT_NE(pixel(panelX(0) + 65, py + 79 - 41), 153);
    EXPECT_EQ(pixel(panelX(2) + 65, py + 79 - 11), 102);
    EXPECT_NE(pixel(panelX(2) + 65, py + 79 - 13), 102);
    // The command panel lies over the middle of the field.
    EXPECT_EQ(pixel(kCommandPanelX + 1, kCommandPanelY + 1), uint8_t(w.iconPanel[4 + 336 + 1]));
}

// The battlefield fades in alone: while the palette still rises from black, the places of the
// panels, the soldiers and the command panel show the battlefield's picture; then they come.
TEST_F(Screen, TheFieldFadesInBeforeTheMenAndPanelsComeOnIt)
{
    struct Place {
        const char* what;
        int x, y, w, h;
    };
    const Place places[] = {
        {"enemy panel", panelX(3), kPanelY[0], 75, 98},
        {"player panel", panelX(0), kPanelY[1], 75, 98},
        {"enemy soldier", soldierX(1), kSoldierY[0], 60, 60},
        {"player soldier", soldierX(2), kSoldierY[1], 60, 60},
        {"command panel", kCommandPanelX, kCommandPanelY, 336, 94},
    };
    std::vector<std::vector<uint8_t>> whileDark;
    hl->onWait = [&](int, uint32_t) {
        if (!whileDark.empty())
            return;
        EXPECT_TRUE(std::all_of(std::begin(pc::card().dac), std::end(pc::card().dac),
                                [](uint8_t v) { return v == 0; }))
            << "the first wait of the set-up is the fade's";
        for (const Place& p : places)
            whileDark.push_back(area(p.x, p.y, p.w, p.h));
    };
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    hl->onWait = nullptr;
    ASSERT_EQ(whileDark.size(), std::size(places));

    rawpic::Image field;
    ASSERT_TRUE(rawpic::readPictures(
        "halwarbk.raw",
        uint32_t(w.rules.backgroundRecord()) * uint32_t(rawpic::recordBytes(640, 480)), 640, 480,
        &field, 1));
    for (size_t k = 0; k < std::size(places); ++k) {
        const Place& p = places[k];
        SCOPED_TRACE(p.what);
        std::vector<uint8_t> bare;
        for (int r = 0; r < p.h; ++r)
            for (int c = 0; c < p.w; ++c)
                bare.push_back(uint8_t(field[4 + size_t(p.y + r) * 640 + size_t(p.x + c)]));
        EXPECT_TRUE(whileDark[k] == bare) << "the field alone while it fades in";
        EXPECT_FALSE(area(p.x, p.y, p.w, p.h) == bare) << "drawn once it has";
    }
}

TEST_F(Screen, ReportsRedrawPanelsAndTakeFallenUnitsAway)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    std::vector<uint8_t> before = pc::visibleIndices();

    // The enemy's second unit falls: its soldier and panel are gone, the field shows again.
    officerTable[51].troops = 0;
    w.rules.leaveField(false, 1);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(pixel(soldierX(1) + x, kSoldierY[0] + y),
                      uint8_t(w.soldierBackgrounds[0][1][size_t(4 + y * 60 + x)]));
    EXPECT_EQ(pixel(panelX(1) + 1, kPanelY[0] + 1),
              uint8_t(w.panelBackgrounds[0][1][size_t(4 + 75 + 1)]));

    // The player's first unit loses troops: only its panel's troop number changes.
    officerTable[40].troops = 4321;
    WarEvent e;
    e.kind = WarEventKind::Panel;
    e.player = true;
    e.unit = 0;
    w.report(e);
    std::vector<uint8_t> after = pc::visibleIndices();
    int changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (before[size_t(y * 640 + x)] != after[size_t(y * 640 + x)]) {
                ++changed;
                const bool fallen = (x >= soldierX(1) && x < soldierX(1) + 60 &&
                                     y >= kSoldierY[0] && y < kSoldierY[0] + 60) ||
                                    (x >= panelX(1) && x < panelX(1) + 75 && y >= kPanelY[0] &&
                                     y < kPanelY[0] + 98);
                const bool troops = x >= panelX(0) + 10 && x <= panelX(0) + 72 &&
                                    y >= kPanelY[1] + 84 && y <= kPanelY[1] + 90;
                ASSERT_TRUE(fallen || troops) << x << "," << y;
            }
    EXPECT_GT(changed, 0);
}

// A panel's morale bar: h = morale x 52 / 255, and rows 79 - h to 79 of the panel are filled,
// in colour 102 for h up to 16, 66 up to 34, 153 above; no bar while h is 0. Each bound from
// both sides.
TEST_F(Screen, PanelMoraleBarsWarmAtSixteenAndThirtyFourPixels)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    struct Case {
        int16_t morale;
        int height, colour;  // h
    } cases[] = {
        {4, 0, 0},     {5, 1, 102},    {83, 16, 102},  {84, 17, 66},
        {171, 34, 66}, {172, 35, 153}, {255, 52, 153},
    };
    const int px = panelX(0), py = kPanelY[1];
    auto under = [&](int y) { return uint8_t(w.moraleBarBackground[4 + size_t(y - 27) * 7 + 3]); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.morale);
        officerTable[40].morale = c.morale;
        w.drawPanel(true, 0);
        for (int y = 27; y <= 79; ++y)
            ASSERT_EQ(pixel(px + 65, py + y),
                      c.height > 0 && y >= 79 - c.height ? c.colour : under(y))
                << y;
    }
}

// The timer's soldier step: frame 0 for all (the confused with their mark), then frame 1 for
// those who are not confused.
TEST_F(Screen, SoldiersStepBetweenTheirTwoFrames)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    w.rules.order(true, 1).state = 0;
    auto unchangedBy = [&](bool player, int i, int frameNo) {
        std::vector<uint8_t> before = pc::visibleIndices();
        w.drawSoldier(player, i, frameNo);
        return before == pc::visibleIndices();
    };
    w.animateSoldiers();  // frame 0
    EXPECT_EQ(w.soldierFrame, 0);
    EXPECT_TRUE(unchangedBy(true, 0, 0));
    EXPECT_TRUE(unchangedBy(true, 1, 0));
    EXPECT_TRUE(unchangedBy(false, 3, 0));
    w.animateSoldiers();  // frame 1, not for the confused unit
    EXPECT_EQ(w.soldierFrame, 1);
    EXPECT_TRUE(unchangedBy(true, 0, 1));
    EXPECT_TRUE(unchangedBy(false, 3, 1));
    EXPECT_TRUE(unchangedBy(true, 1, 0));
    EXPECT_FALSE(unchangedBy(true, 0, 0));  // the two frames differ
}

// A unit's two soldier frames are records r and r + 1 of "solder.raw" for an enemy and
// 234 + r and 235 + r for one of the player's, where r = formation x 18 + rank x 6 + fit x 2
// and a record is a 60 x 60 picture of 3604 bytes. Each record of this file carries its own
// number in its first two pixels.
TEST_F(Screen, SoldierFramesAreTheRecordsOfTheFormationRankAndFit)
{
    std::string men;
    for (int r = 0; r < 468; ++r) {
        std::string rec(3604, char(7));
        rec[0] = 60, rec[1] = 0, rec[2] = 60, rec[3] = 0;
        rec[4] = char(r & 0xFF);
        rec[5] = char(r >> 8);
        men += rec;
    }
    dir.write("solder.raw", men);
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    struct Case {
        const char* what;
        bool player;
        int unit;
        int16_t formation, rank, terrain;
        int record;  // of the first frame
    } cases[] = {
        // Formation 0 on terrain 0: s0 8 above 5 and 4, fit 0: 0 + 6 + 0.
        {"enemy, formation 0, rank 1, fit 0", false, 0, 0, 1, 0, 6},
        // Formation 6 on terrain 0: s0 5 between 7 and 1, fit 1: 108 + 0 + 2.
        {"enemy, formation 6, rank 0, fit 1", false, 2, 6, 0, 0, 110},
        {"player, formation 6, rank 0, fit 1", true, 1, 6, 0, 0, 234 + 110},
        // Formation 12 on water: s2 3 below 6 and 4, fit 2: 216 + 12 + 4.
        {"player, formation 12, rank 2, fit 2", true, 0, 12, 2, 4, 234 + 232},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OFFICER_RECORD& o = w.rules.officerOf(c.player, c.unit);
        o.formation = int16_t(1 << c.formation);
        o.rank = c.rank;
        w.rules.terrain = c.terrain;
        w.loadSoldierFrames(c.player, c.unit);
        for (int k = 0; k < 2; ++k) {
            const WarWindow::Image& frame = w.sprites[c.player][c.unit][k];
            EXPECT_EQ(frame.size(), 3604u) << "frame " << k;
            if (frame.size() == 3604u) {
                EXPECT_EQ(uint8_t(frame[4]) | uint8_t(frame[5]) << 8, c.record + k)
                    << "frame " << k;
            }
        }
    }
}

// A picture the battle cannot be drawn without, missing or cut short, or with records of
// another size, fails the set-up; the screen is never drawn from what such a file says.
TEST_F(Screen, MissingOrDamagedPicturesFailTheSetUp)
{
    struct Case {
        std::string file;
        bool truncate;  // else: missing
        size_t keep;
    };
    const Case cases[] = {
        {"sno.raw", false, 0},
        {"sno.raw", true, 700},
        {"magic.raw", false, 0},
        {"magic.raw", true, 5000},
        {"htit.raw", false, 0},
        {"htit.raw", true, 100},
        {"singlebk.raw", false, 0},
        {"singlebk.raw", true, 307203},
        {"icon.raw", false, 0},
        {"icon.raw", true, 31587},
        {"icon.raw", true, 31588 + 15 * 1229},  // the last icon short
        {"solder.raw", false, 0},
        {"solder.raw", true, 3604 * 200},
    };
    const std::vector<OFFICER_RECORD> officers(officerTable, officerTable + kOfficers);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.truncate ? " cut to " + std::to_string(c.keep) : " missing"));
        std::string whole = readFile(std::string(HAL_DATA_DIR) + "/" + c.file);
        ASSERT_FALSE(whole.empty());
        if (c.truncate)
            dir.write(c.file, whole.substr(0, c.keep));
        else
            dir.remove(c.file);
        std::copy(officers.begin(), officers.end(), officerTable);
        // Made and destroyed as the war routine does: only what the set-up made is freed.
        WarWindow* w = new WarWindow(dice);
        EXPECT_EQ(w->init(params), 0);
        w->destroy();
        dir.linkData({c.file});
    }

    // A header that names another size counts as damage too.
    std::string sno = readFile(std::string(HAL_DATA_DIR) + "/sno.raw");
    sno[0] = 9;  // the first digit claims to be 9 pixels wide
    dir.write("sno.raw", sno);
    WarWindow w(dice);
    EXPECT_EQ(w.init(params), 0);
}

// The troop number is drawn over the panel's clean rows (px + 10, py + 84)-(px + 72, py + 90):
// where no digit lies, the frame's own picture shows. 7 troops are one digit, from px + 39 to
// px + 45; 40 are two, from px + 33 to px + 46. The frame has a colour of its own on every row
// (1 + the row), so a row out of place shows.
TEST_F(Screen, TheTroopNumberLiesOnTheFramesOwnRows)
{
    std::string frame = {75, 0, 98, 0};
    for (int y = 0; y < 98; ++y)
        frame += std::string(75, char(1 + y));
    dir.remove("htit.raw");
    dir.write("htit.raw", frame);
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    auto frameAt = [&](int x, int y) { return uint8_t(w.panelFrame[4 + size_t(y) * 75 + x]); };
    const struct {
        int32_t troops;
        int first, last;  // the digits' columns in the panel
    } cases[] = {{7, 39, 45}, {40, 33, 46}};
    const int px = panelX(1), py = kPanelY[1];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.troops);
        officerTable[41].troops = c.troops;
        w.drawPanel(true, 1);
        int digitPixels = 0;
        for (int y = 84; y <= 90; ++y)
            for (int x = 10; x <= 72; ++x) {
                const uint8_t v = pixel(px + x, py + y);
                if (x >= c.first && x <= c.last && v == 255)
                    ++digitPixels;
                else
                    ASSERT_EQ(v, frameAt(x, y)) << x << "," << y;
            }
        EXPECT_GT(digitPixels, 0);
    }
}

// The marker over the unit being ordered, at (142 + 80 x 1, 370) for the second: in phase 0
// it shows while the timer waits, in phase 1 the field under it does; the phase then turns.
TEST_F(Screen, TheMarkerShowsInItsFirstPhaseOnly)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    w.rules.my_peo_no = 1;
    const std::vector<uint8_t> clean = area(222, 370, 11, 11);
    std::vector<uint8_t> marked = clean;
    int markerPixels = 0;
    for (size_t i = 0; i < clean.size(); ++i)
        if (const uint8_t m = uint8_t(w.markers[0][4 + i])) {
            marked[i] = m;
            ++markerPixels;
        }
    ASSERT_GT(markerPixels, 0);
    ASSERT_FALSE(marked == clean);
    for (int16_t phase : {0, 1}) {
        SCOPED_TRACE(phase);
        w.markerPhase = phase;
        std::vector<uint8_t> shown;
        hl->onWait = [&](int, uint32_t) {
            if (shown.empty())
                shown = area(222, 370, 11, 11);
        };
        w.blinkMarker();
        hl->onWait = nullptr;
        EXPECT_TRUE(shown == (phase == 0 ? marked : clean));
        EXPECT_EQ(w.markerPhase, 1 - phase);
        EXPECT_TRUE(area(222, 370, 11, 11) == clean);
    }
}

// The choice list's frame lies where its style puts it: style 3 at (400, 250), 100 x 60;
// style 1 at (450, 150), 180 x 100; styles 0 and 2 at (320, 150), 300 x 100. The list itself
// is at (300, 200). Each edge is drawn on and the screen just outside it is not.
TEST_F(Screen, TheChoiceListsFrameAndListLieWhereTheirStyleSays)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    w.animationOn = 0;  // no soldier steps meanwhile
    const int16_t answers[2] = {1592, 1593};
    const struct {
        short style;
        int x, y, w, h;
    } cases[] = {{3, 400, 250, 100, 60}, {1, 450, 150, 180, 100}, {0, 320, 150, 300, 100},
                 {2, 320, 150, 300, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        const std::vector<uint8_t> before = pc::visibleIndices();
        std::vector<uint8_t> during;
        hl->onPoll = [&] { during = pc::visibleIndices(); };
        hl->addScript("wait 20; key Esc; ");
        EXPECT_EQ(w.chooseFromList(2, answers, c.style), -1);
        hl->onPoll = nullptr;
        ASSERT_EQ(during.size(), before.size());
        // Pixels changed on a row from x0 to x1, or on a column from y0 to y1.
        auto rowChanges = [&](int y, int x0, int x1) {
            int n = 0;
            for (int x = x0; x <= x1; ++x)
                n += during[size_t(y) * 640 + size_t(x)] != before[size_t(y) * 640 + size_t(x)];
            return n;
        };
        auto columnChanges = [&](int x, int y0, int y1) {
            int n = 0;
            for (int y = y0; y <= y1; ++y)
                n += during[size_t(y) * 640 + size_t(x)] != before[size_t(y) * 640 + size_t(x)];
            return n;
        };
        // The list, from (300, 200) about 106 x 64 for style 3 and 4 columns wide for style 1,
        // lies over part of the frame: the edges are looked at where it does not.
        const int right = c.x + c.w - 1, bottom = c.y + c.h - 1;
        const int x0 = c.style == 3 ? 410 : c.x;
        const int y0 = c.style == 3 ? 270 : c.y, y1 = c.style == 3 ? bottom : 199;
        EXPECT_EQ(rowChanges(c.y - 1, x0, right), 0);
        EXPECT_GT(rowChanges(c.y, x0, right), 0);
        EXPECT_GT(columnChanges(right, y0, y1), 0);
        EXPECT_EQ(columnChanges(right + 1, y0, y1), 0);
        if (c.style == 3) {
            EXPECT_GT(rowChanges(bottom, c.x, right), 0);
            EXPECT_EQ(rowChanges(bottom + 1, c.x, right), 0);
            EXPECT_GT(columnChanges(c.x, y0, y1), 0);
            EXPECT_EQ(columnChanges(c.x - 1, y0, y1), 0);
            // The list's own top-left corner.
            EXPECT_EQ(rowChanges(199, 300, 379), 0);
            EXPECT_GT(rowChanges(200, 300, 379), 0);
            EXPECT_EQ(columnChanges(299, 200, 239), 0);
            EXPECT_GT(columnChanges(300, 200, 239), 0);
        }
    }
}

// The battlefield and the portraits may be missing: the men are drawn on black, the panels
// without faces.
TEST_F(Screen, WithoutBattlefieldOrPortraitsTheBattleStillShows)
{
    dir.remove("halwarbk.raw");
    dir.remove("mirsh.raw");
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    EXPECT_EQ(pixel(5, 5), 0);
    EXPECT_TRUE(w.portraits[1][0].empty());

    // Every panel is there with its frame and morale bar; where the face would be, the frame's
    // own picture shows.
    auto frameAt = [&](int x, int y) { return uint8_t(w.panelFrame[4 + size_t(y) * 75 + x]); };
    for (int side : {0, 1})
        for (int i = 0; i < w.rules.count(side == 1); ++i) {
            SCOPED_TRACE((side ? "player unit " : "enemy unit ") + std::to_string(i));
            const int px = panelX(i), py = kPanelY[side];
            ASSERT_NE(frameAt(1, 1), 0);
            EXPECT_EQ(pixel(px + 1, py + 1), frameAt(1, 1));
            for (int y = 28; y < 28 + 52; ++y)
                for (int x = 12; x < 12 + 44; ++x)
                    ASSERT_EQ(pixel(px + x, py + y), frameAt(x, y)) << x << "," << y;
            const int morale = w.rules.officerOf(side == 1, i).morale;
            const int h = morale * 52 / 255;
            EXPECT_EQ(pixel(px + 65, py + 79), h <= 16 ? 102 : h <= 34 ? 66 : 153);
        }
}

// The battle's CD music on a hard-disk install: the animation timer sleeps through a turn, so
// at each unit's place in the turn a track that has stopped plays again (CD track song + 2).
class TurnMusic : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        pc::ail::config() = pc::ail::Config{};
        soundObj = new GSound;
    }
    void TearDown() override
    {
        delete soundObj;
        soundObj = nullptr;
        hardDiskInstall = 0;
        sdState.musicOn = 0;
        Screen::TearDown();
    }
    // The calls of the sound library that played the battle's track.
    static bool playedTrack(short track)
    {
        const std::string play = "AIL_redbook_play(cd," +
                                 std::to_string(soundObj->trackStart(track)) + "," +
                                 std::to_string(soundObj->trackEnd(track)) + ")";
        const auto& calls = pc::ail::calls();
        return std::find(calls.begin(), calls.end(), play) != calls.end();
    }
};

TEST_F(TurnMusic, AStoppedTrackPlaysAgainInTheTurn)
{
    const struct {
        const char* what;
        short hardDisk, musicOn;
        bool restarts;
    } cases[] = {
        {"hard-disk install, music on", 1, 1, true},
        {"music off", 1, 0, false},
        {"played from the CD", 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int16_t id : {40, 41, 42, 50, 51, 52, 53})
            plainOfficer(id);
        hardDiskInstall = c.hardDisk;
        sdState.musicOn = c.musicOn;
        WarWindow w(dice);
        ASSERT_EQ(w.init(params), 1);
        const short track = short(w.rules.song + 2);
        ASSERT_GE(track, 17);
        ASSERT_LE(track, 19);
        // The track runs out while the player thinks.
        pc::delay(uint32_t(soundObj->trackEnd(track) - soundObj->trackStart(track)) + 1000);
        ASSERT_EQ(soundObj->trackStatus(), 3);

        pc::ail::clearCalls();
        for (int i = 0; i < 3; ++i)
            w.rules.setPlayerOrder(0, int16_t(i), kAttack, 0, 0);
        w.rules.playTurn();
        EXPECT_EQ(w.rules.turns, 1);
        EXPECT_EQ(playedTrack(track), c.restarts);
        soundObj->stopTrack();
    }
}

// Without the CD (no hard-disk install) the battle's song plays from its file under "sound\",
// looping; each song stops the one before. With music off nothing plays.
TEST_F(TurnMusic, WithoutTheCDTheSongPlaysFromItsFileOverAndOver)
{
    hardDiskInstall = 0;
    sdState.musicOn = 1;
    WarWindow w(dice);
    const struct {
        int16_t song;
        const char* file;
    } cases[] = {{15, "sound\\war1.xmi"}, {16, "sound\\war2.xmi"}, {17, "sound\\war3.xmi"},
                 {15, "sound\\war1.xmi"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        pc::ail::clearCalls();
        w.rules.song = c.song;
        w.playMusic();
        EXPECT_STREQ(soundObj->getMusicName(), c.file);
        const auto& calls = pc::ail::calls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& k) {
            return k.rfind("AIL_start_sequence(", 0) == 0;
        }));
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& k) {
            return k.rfind("AIL_set_sequence_loop_count(", 0) == 0 &&
                   k.find(",0)") != std::string::npos;
        })) << "loops for ever";
    }
    sdState.musicOn = 0;
    pc::ail::clearCalls();
    w.rules.song = 16;
    w.playMusic();
    EXPECT_STREQ(soundObj->getMusicName(), "sound\\war1.xmi");
    EXPECT_TRUE(pc::ail::calls().empty());
}

}  // namespace
