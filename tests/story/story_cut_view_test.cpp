// The cut-scenes on the real main view over the mode's sample set: golden frames of a one-shot
// movie (an explosion), an FLC clip (a role going up in smoke) and a flight, a flight's steps
// copied to the screen alone, a role's place on cells that are not square, the frame of the
// flashed list, the rising picture over the attack on role 31, the made-up links (also with their
// way back held in memory), and the demo run through its places to a new game. HAL_UI_PREVIEW=dir
// keeps every screen there for the eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lib/gviewprt.h"
#include "story/gcellrry.h"
#include "story/gmovie.h"
#include "story/pdata.h"
#include "story/story.h"
#include "tests/support/bytes.h"
#include "tests/support/capture.h"
#include "tests/support/golden.h"
#include "tests/support/memstream.h"
#include "tests/support/picture.h"
#include "view_fixture.h"
#include "wayback.h"

using namespace story;

namespace {

// The engine of the sample set, writing the screen at its n-th wait, and noting where the party
// is whenever an action record starts.
class ShotStory : public Story {
public:
    using Story::Story;

    int dumpAt = -1;
    std::string dumpTo;
    struct Stop {
        short action, scene, leaderId, x, y;
    };
    std::vector<Stop> stops;
    std::function<void(short action)> onAction;

    short runAction(short id, short kind) override
    {
        const GRole& leader = partyRoles()[0];
        stops.push_back({id, pdState.sceneNumber, leader.getId(), leader.getX(), leader.getY()});
        if (onAction)
            onAction(id);
        return Story::runAction(id, kind);
    }

    std::function<void()> onDemoEnd;
    short runDemo() override
    {
        const short r = Story::runDemo();
        if (onDemoEnd)
            onDemoEnd();
        return r;
    }

    std::string clipDumpTo;
    struct Clip {
        short x, y;
        std::string path;
    };
    std::vector<Clip> clips;
    std::function<void(short ms)> onWait;  // sees the screen before each wait

    struct Placed {
        std::string file;
        short x, y;
    };
    std::vector<Placed> placed;  // every one-shot movie, where it was put

    struct Walk {
        short role, state;  // the walker, and the leader's state as the walk starts
    };
    std::vector<Walk> walks;  // every walk of the party's leader
    void moveRole(short role, short direction, short steps, short delayMs, short redraw) override
    {
        const GRole& leader = partyRoles()[0];
        if (leader.isActive() && leader.getId() == role)
            walks.push_back({role, leader.getState()});
        Story::moveRole(role, direction, steps, delayMs, redraw);
    }

protected:
    void playMovies(std::initializer_list<MovieShot> shots, short ms, const char* sound,
                    short soundAt, const std::function<void()>& afterFrame) override
    {
        for (const MovieShot& s : shots)
            placed.push_back({s.file, s.x, s.y});
        Story::playMovies(shots, ms, sound, soundAt, afterFrame);
    }
    short playClip(short x, short y, const char* path, short firstOnly) override
    {
        clips.push_back({x, y, path});
        const short played = Story::playClip(x, y, path, firstOnly);
        if (!clipDumpTo.empty()) {
            EXPECT_TRUE(pc::dumpPng(clipDumpTo));
        }
        return played;
    }
    void wait(short ms) override
    {
        if (onWait)
            onWait(ms);
        Story::wait(ms);
        if (++waits_ == dumpAt) {
            EXPECT_TRUE(pc::dumpPng(dumpTo));
        }
    }

private:
    int waits_ = 0;
};

// A cell file of one tile of w x h pixels.
std::string oneTileCells(int w, int h)
{
    Bytes b;
    b.raw("cels").i16(w).i16(h).zeros(4).i16(1).zeros(768);
    b.u8('C').i16(w).i16(h);
    b.s.append(size_t(w) * size_t(h), char(20));
    b.u8('M').u8(1);
    return b.s;
}

class CutScreen : public ViewTest {
protected:
    void TearDown() override
    {
        demoMode = 0;
        gameOver = 0;
        ViewTest::TearDown();
    }
    // A scene role `id` on (x, y) facing down, drawn by the view.
    void stand(short id, short x, short y)
    {
        ROLE_RECORD r = blankRoleRecord();
        r.x = x;
        r.y = y;
        r.id = id;
        r.person = id;
        r.facing = 1;
        const short slot = pdataObj().firstFreeSceneRole();
        ASSERT_GE(slot, 0);
        sceneRoles()[slot].setup(&r, currentPeople);
        pdState.sceneRoleCount = short(pdState.sceneRoleCount + 1);
        view_->registerRoles();
        view_->update();
    }
    // Gives the view the scene's own cells back when it goes.
    struct SceneCellsBack {
        PView* view;
        ~SceneCellsBack() { view->setupView(); }
    };
    // The view draws on `cells`, read from a file of one tile of w x h pixels.
    void drawOnOneTile(GCellArray& cells, int w, int h)
    {
        MemStream file(oneTileCells(w, h));
        ASSERT_EQ(cells.read(&file), 1);
        ASSERT_EQ(view_->setCellArray(&cells), 1);
    }
    std::string shot(const std::string& name) const { return (dir() / name).string(); }
    // The picture written as `name`, kept in HAL_UI_PREVIEW as well.
    Picture taken(const std::string& name) const
    {
        if (const char* keep = std::getenv("HAL_UI_PREVIEW"))
            std::filesystem::copy_file(shot(name), std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        return readPng(shot(name));
    }
};

TEST_F(CutScreen, AnExplosionPlaysOverTheCellItsRoleLeft)
{
    ShotStory engine(view_);
    stand(36, 52, 82);
    engine.dumpTo = shot("explosion.png");
    engine.dumpAt = 6;  // the fire ball at its fullest
    engine.explodeRole(36);
    EXPECT_LT(pdataObj().findSceneRole(36), 0);
    EXPECT_TRUE(matchesGoldenPicture("story/golden/cut_explosion.png", taken("explosion.png")));
}

TEST_F(CutScreen, ARoleRisesHoversAndFliesOffSpinning)
{
    ShotStory engine(view_);
    stand(30, 56, 83);
    engine.dumpTo = shot("flight.png");
    engine.dumpAt = 24;  // twenty steps of rising and hovering, the pause, three of the flight
    engine.flyAway(30, 320, 0, 1);
    const short s = pdataObj().findSceneRole(30);
    ASSERT_GE(s, 0);
    EXPECT_EQ(sceneRoles()[s].getState(), 0);  // hidden; the caller takes it away
    EXPECT_TRUE(matchesGoldenPicture("story/golden/cut_flight.png", taken("flight.png")));
}

// Each step of a flight is composed off the screen and only its rectangle is copied on: a mark
// on the screen away from the flight stays through every step, and goes with the last draw.
TEST_F(CutScreen, AFlightCopiesOnlyItsStepsToTheScreen)
{
    ShotStory engine(view_);
    stand(30, 56, 83);
    GViewPort::bar(0, 0, 9, 9, char(250));
    std::vector<int> marks;
    engine.onWait = [&](short) { marks.push_back(pixel(5, 5)); };
    engine.flyAway(30, 320, 0, 0);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks, std::vector<int>(marks.size(), 250));
    EXPECT_NE(pixel(5, 5), 250) << "the map drawn again at the end";
}

// A role's place on the screen counts its column in the cell width and its row in the cell
// height: a role vanishing on cells of 40 x 20 plays its clip at ((x - column) x 40 - 70,
// (y - row) x 20 - 120).
TEST_F(CutScreen, ARolesPlaceCountsRowsInTheCellHeight)
{
    ShotStory engine(view_);
    stand(30, 56, 83);
    GCellArray cells;
    // The scene's own cells go back to the view before these go, whatever happens below.
    SceneCellsBack back{view_};
    ASSERT_NO_FATAL_FAILURE(drawOnOneTile(cells, 40, 20));
    short column = 0, row = 0;
    view_->getStartPoint(&column, &row);
    engine.vanishRole(30);
    ASSERT_EQ(engine.clips.size(), 1u);
    EXPECT_EQ(engine.clips[0].x, (56 - column) * 40 - 70);
    EXPECT_EQ(engine.clips[0].y, (83 - row) * 20 - 120);
}

// One-shot movies stand at their role's cell in map pixels, the column in the cell width and the
// row in the cell height: on cells of 40 x 20 with the leader on (6, 9), "dm.mv" goes to
// (6 x 40 - 60, 9 x 20 - 60) = (180, 120).
TEST_F(CutScreen, OneShotMoviesCountRowsInTheCellHeight)
{
    ShotStory engine(view_);
    GCellArray cells;
    SceneCellsBack back{view_};
    ASSERT_NO_FATAL_FAILURE(drawOnOneTile(cells, 40, 20));
    leader().setPos(6, 9);
    const short id = leader().getId();
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<ShotStory::Placed> want;
    };
    const Case cases[] = {
        {"illness", [&] { engine.illMovie(1); }, {{"dm.mv", 180, 120}}},
        {"rising", [&] { engine.riseAt(1, 1); }, {{"up.mv", 180, 120}}},
        {"jump", [&] { engine.playJumpMovie(); }, {{"jump.mv", 240, 116}}},
        {"fingers", [&] { engine.fingerMovies(); }, {{"fing1.mv", 240, 68}, {"fing2.mv", 110, 28}}},
        {"attack to the left", [&] { engine.attackMovie(id, 2); }, {{"att2.mv", 160, 130}}},
        // By direction from (240, 180): 0 (-20, -140), 1 (-20, -40), 3 (+20, -50).
        {"attack up", [&] { engine.attackMovie(id, 0); }, {{"att0.mv", 220, 40}}},
        {"attack right", [&] { engine.attackMovie(id, 1); }, {{"att1.mv", 220, 140}}},
        {"attack down", [&] { engine.attackMovie(id, 3); }, {{"att3.mv", 260, 130}}},
        // Roles 31 on (2, 3), 32 on (4, 5), 33 on (8, 7): "att1.mv" at 31 (-20, -40),
        // "att2.mv" at 33 (-80, -50), "att0.mv" at 32 (-20, -140).
        {"three attacks",
         [&] {
             stand(31, 2, 3);
             stand(32, 4, 5);
             stand(33, 8, 7);
             engine.threeAttacks();
         },
         {{"att1.mv", 60, 20}, {"att2.mv", 240, 90}, {"att0.mv", 140, -40}}},
    };
    for (const Case& c : cases) {
        engine.placed.clear();
        c.run();
        ASSERT_EQ(engine.placed.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(engine.placed[i].file, c.want[i].file) << c.what;
            EXPECT_EQ(engine.placed[i].x, c.want[i].x) << c.what << " " << c.want[i].file;
            EXPECT_EQ(engine.placed[i].y, c.want[i].y) << c.what << " " << c.want[i].file;
        }
        leader().setPos(6, 9);
    }
}

// The flashed list wears the frame of the view's lists: the top-left border piece at its corner.
TEST_F(CutScreen, AFlashedListIsFramed)
{
    ShotStory engine(view_);
    const char* corner = borderPictures()[0].gets();
    ASSERT_NE(corner, nullptr);
    const int w = imageWidth(corner), h = imageHeight(corner);
    int waits = 0, wrong = 0, checked = 0;
    engine.onWait = [&](short ms) {
        ++waits;
        EXPECT_EQ(ms, 100);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t p = uint8_t(corner[4 + y * w + x]);
                if (p == 0)
                    continue;  // clear
                ++checked;
                wrong += pixel(200 + x, 150 + y) != p;
            }
    };
    const int16_t sentences[3] = {327, 328, 329};
    engine.flashList(200, 150, sentences, 3, 1);
    EXPECT_EQ(waits, 1);
    ASSERT_NE(checked, 0) << "the corner piece has pixels";
    EXPECT_EQ(wrong, 0);
}

// A flashed list is one column of `count` rows of 100 x 18, and a list box is its cells and 24
// pixels more each way: three sentences at (200, 150) cover (200, 150) to (323, 227). Its
// cursor blinks: while it stands the list keeps a timer of its own, and none is left after.
TEST_F(CutScreen, AFlashedListIsOneColumnOfRowsOf100By18WithABlinkingCursor)
{
    ShotStory engine(view_);
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();  // the screen outside the list stays as it was
    view_->update();
    const std::vector<uint8_t> before = screenBytes();
    const int timers = GTimer::clientNum;
    std::vector<uint8_t> shown;
    int timersShown = -1;
    engine.onWait = [&](short) {
        shown = screenBytes();
        timersShown = GTimer::clientNum;
    };
    const int16_t sentences[3] = {327, 328, 329};
    engine.flashList(200, 150, sentences, 3, 0);
    ASSERT_EQ(shown.size(), before.size());
    EXPECT_EQ(changedRect(before, shown), (std::vector<int>{200, 150, 323, 227}));
    EXPECT_EQ(timersShown, timers + 1) << "the cursor's blink";
    EXPECT_EQ(GTimer::clientNum, timers);
    EXPECT_EQ(screenBytes(), before);  // gone again
}

// Role 65's choice played without the player flashes the two answers, sentences 327 and 328, at
// (300, 200), the cursor on the first answer for the first choice and on the second for the
// second. Each flash is matched against that list flashed over the screen it stood on (the
// screen as the speech after it begins); the speeches and messages show nothing here.
TEST_F(CutScreen, RoleSixtyFivesChoicePlayedFlashesBothAnswersAt300200)
{
    class Watch : public ShotStory {
    public:
        using ShotStory::ShotStory;
        std::vector<std::vector<uint8_t>> flashes, under;
        short say(short, short, short, const int16_t*, const int32_t*, short) override
        {
            if (under.size() < flashes.size())
                under.push_back(ScreenGrab::screenShot());
            return 1;
        }
        void showMessage(short, short, short, short, short, const int16_t*, const int32_t*,
                         short) override
        {
        }
    };
    Watch engine(view_);
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();
    engine.onWait = [&](short ms) {
        if (ms == 100)
            engine.flashes.push_back(ScreenGrab::screenShot());
    };
    engine.runEvent(20001);
    ASSERT_EQ(engine.flashes.size(), 2u);
    ASSERT_EQ(engine.under.size(), 2u);
    auto flashed = [&](const std::vector<uint8_t>& screen, short x, short y, short highlight) {
        std::copy(screen.begin(), screen.end(), pc::card().vram.begin());
        std::vector<uint8_t> seen;
        engine.onWait = [&](short) { seen = ScreenGrab::screenShot(); };
        const int16_t answers[2] = {327, 328};
        engine.flashList(x, y, answers, 2, highlight);
        return seen;
    };
    for (short i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the first choice" : "the second choice");
        const std::vector<uint8_t>& got = engine.flashes[size_t(i)];
        const std::vector<uint8_t>& under = engine.under[size_t(i)];
        // One column of two rows of 100 x 18 and 24 pixels more: (300, 200) to (423, 259).
        EXPECT_EQ(changedRect(under, got), (std::vector<int>{300, 200, 423, 259}));
        EXPECT_TRUE(got == flashed(under, 300, 200, i)) << "the list of the two answers";
        EXPECT_FALSE(got == flashed(under, 300, 200, short(1 - i))) << "the cursor's row";
    }
}

// "up.mv" is positioned at the leader's screen place, ((x - column) x cw - 60, (y - row) x ch -
// 60), and the movie, which takes its position for map pixels, draws it column x cw and row x
// ch further up and left. With the leader on (6, 6) and the view from (2, 2): placed at
// (100, 100), drawn at (20, 20). Without "att1.mv" that one drawing is all there is.
TEST_F(CutScreen, TheRisingPictureOverTheAttackOnRole31IsPlacedAtTheScreenPlace)
{
    ShotStory engine(view_);
    leader().setPos(6, 6);
    view_->scrollTo(2, 2);
    short column = 0, row = 0;
    view_->getStartPoint(&column, &row);
    ASSERT_EQ(column, 2);
    ASSERT_EQ(row, 2);
    stand(31, 12, 9);
    std::filesystem::remove(dir() / "mov" / "att1.mv");
    engine.attackAtRole31();
    GMovie up;
    up.setDir("mov");
    ASSERT_EQ(up.open("up.mv"), 1);
    const char* frame = up.nextFrame();
    ASSERT_NE(frame, nullptr);
    const int w = imageWidth(frame), h = imageHeight(frame);
    int checked = 0, wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t p = uint8_t(frame[4 + y * w + x]);
            if (p == 0 || 20 + x >= 640 || 20 + y >= 480)
                continue;
            ++checked;
            wrong += pixel(20 + x, 20 + y) != p;
        }
    ASSERT_NE(checked, 0) << "the first frame has pixels";
    EXPECT_EQ(wrong, 0);
}

TEST_F(CutScreen, RoleThirtyFourGoesUpInSmoke)
{
    ShotStory engine(view_);
    stand(34, 56, 83);
    // The clip's last frame stays on the screen until the routine draws the map again.
    engine.clipDumpTo = shot("smoke.png");
    engine.vanishRole34();
    EXPECT_LT(pdataObj().findSceneRole(34), 0);
    EXPECT_TRUE(matchesGoldenPicture("story/golden/cut_smoke.png", taken("smoke.png")));
}

// The made-up links: the big map crossed hidden, with the way back left in slot 99; the special
// scene, the leader arriving at (159, 111) facing left.
TEST_F(CutScreen, MadeUpLinksLeadToTheBigMapAndTheSpecialScene)
{
    ShotStory engine(view_);
    const short fromX = leader().getX(), fromY = leader().getY();
    engine.enterBigMap();
    EXPECT_EQ(pdState.sceneNumber, 700);
    // The link to the big map asks for a way back: a link on the arrival cell to the cell left.
    const SCENE_LINK* back = scene().findLink(101, 5);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->isBack, 1);
    EXPECT_EQ(back->toX, fromX);
    EXPECT_EQ(back->toY, fromY);
    EXPECT_STREQ(pdState.frameFile, "bigmap2.frm");
    EXPECT_EQ(leader().getX(), 101);
    EXPECT_EQ(leader().getY(), 5);
    EXPECT_EQ(leader().getState(), 0);
    // Only the party crosses hidden: the roles of big6.rle stand there to be seen.
    const short five = pdataObj().findSceneRole(5);
    ASSERT_GE(five, 0);
    EXPECT_EQ(sceneRoles()[five].getState(), 1);
    EXPECT_TRUE(std::filesystem::exists(dir() / "SAVE" / "DATA.99"));
    EXPECT_TRUE(pc::dumpPng(shot("bigmap.png")));
    taken("bigmap.png");

    EXPECT_EQ(engine.enterSpecialScene(), 1);
    EXPECT_EQ(pdState.sceneNumber, 706);
    EXPECT_STREQ(pdState.frameFile, "oldhome.frm");
    EXPECT_EQ(leader().getX(), 159);
    EXPECT_EQ(leader().getY(), 111);
    EXPECT_EQ(leader().getFacing(), 2);
    EXPECT_GE(pdataObj().findSceneRole(11), 0);  // oldhome.rle
    EXPECT_TRUE(pc::dumpPng(shot("oldhome.png")));
    taken("oldhome.png");
}

// Event 42 while slot 99 cannot be written (no SAVE folder): the party still crosses the big map
// hidden, with its way back held in memory (said once), and the return (event 101) brings it
// back to the cell it left, with what it gained meanwhile.
TEST_F(CutScreen, TheBigMapIsCrossedWithItsWayBackInMemoryWhenSlot99CannotBeWritten)
{
    ShotStory engine(view_);
    leader().setPos(50, 84);
    const short sceneNo = pdState.sceneNumber;
    std::filesystem::remove_all(dir() / "SAVE");
    captureStdout();
    engine.runEvent(42);
    const std::string printed = capturedStdout();
    EXPECT_EQ(timesSaid(printed, kWayBackKeptLine), 1) << printed;
    EXPECT_STREQ(pdState.frameFile, "bigmap2.frm");
    EXPECT_EQ(pdState.sceneNumber, 700);
    EXPECT_EQ(leader().getX(), 101);
    EXPECT_EQ(leader().getY(), 5);
    EXPECT_EQ(leader().getState(), 0);
    const SCENE_LINK* back = scene().findLink(101, 5);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toX, 50);
    EXPECT_EQ(back->toY, 84);
    EXPECT_FALSE(std::filesystem::exists(dir() / "SAVE" / "DATA.99"));

    pdState.money = 4321;
    pdState.flags[640] = 1;
    engine.runEvent(101);
    EXPECT_STREQ(pdState.frameFile, "god.frm");
    EXPECT_EQ(pdState.sceneNumber, sceneNo);
    EXPECT_EQ(leader().getX(), 50);
    EXPECT_EQ(leader().getY(), 84);
    EXPECT_EQ(leader().getState(), 1);
    EXPECT_EQ(pdState.money, 4321);
    EXPECT_EQ(pdState.flags[640], 1);
}

// The special scene's event point (620, open with flag 328 until flag 329): a scene that does not
// load leaves the party where it stands and the point open; once it loads the point takes the
// party in and is spent, also while slot 99 cannot be written (the way back is held in memory,
// said once); the return (event 46) brings the party back to where it stood.
TEST_F(CutScreen, TheSpecialScenesPointIsSpentOnlyWhenThePartyWent)
{
    namespace fs = std::filesystem;
    ShotStory engine(view_);
    leader().setPos(50, 84);
    const short sceneNo = pdState.sceneNumber;
    const short x = leader().getX(), y = leader().getY();
    pdState.flags[328] = 1;
    fs::remove_all(dir() / "SAVE");
    fs::rename(dir() / "frame" / "oldhome.frm", dir() / "frame" / "oldhome.away");
    EXPECT_EQ(engine.onEventPoint(620, sceneNo, x, y), 1);
    EXPECT_EQ(pdState.sceneNumber, sceneNo);
    EXPECT_EQ(leader().getX(), x);
    EXPECT_EQ(leader().getY(), y);
    EXPECT_EQ(pdState.flags[329], 0) << "the point stays open";

    fs::rename(dir() / "frame" / "oldhome.away", dir() / "frame" / "oldhome.frm");
    captureStdout();
    EXPECT_EQ(engine.onEventPoint(620, sceneNo, x, y), 1);
    const std::string printed = capturedStdout();
    EXPECT_EQ(timesSaid(printed, kWayBackKeptLine), 1) << printed;
    EXPECT_EQ(pdState.sceneNumber, 706);
    EXPECT_STREQ(pdState.frameFile, "oldhome.frm");
    EXPECT_EQ(leader().getX(), 159);
    EXPECT_EQ(leader().getY(), 111);
    EXPECT_EQ(pdState.flags[329], 1);
    EXPECT_FALSE(fs::exists(dir() / "SAVE" / "DATA.99"));

    // Spent: stepping on it again takes the party nowhere.
    leader().setPos(150, 100);
    EXPECT_EQ(engine.onEventPoint(620, 706, 150, 100), 1);
    EXPECT_EQ(leader().getX(), 150);
    EXPECT_EQ(leader().getY(), 100);

    pdState.money = 4321;
    engine.runEvent(46);
    EXPECT_STREQ(pdState.frameFile, "god.frm");
    EXPECT_EQ(pdState.sceneNumber, sceneNo);
    EXPECT_EQ(leader().getX(), x);
    EXPECT_EQ(leader().getY(), y);
    EXPECT_EQ(pdState.flags[329], 1) << "still spent";
    EXPECT_EQ(pdState.money, 4321);
}

TEST_F(CutScreen, TheDemoWalksItsPlacesAndEndsInANewGame)
{
    ShotStory engine(view_);
    storyObj = &engine;
    demoMode = 1;
    std::vector<int> flag92;   // condition flag 92 as each action record starts
    std::vector<int> members;  // the party's count then
    engine.onAction = [&](short action) {
        flag92.push_back(pdState.flags[92]);
        members.push_back(pdState.partyCount);
        const std::string name = "demo" + std::to_string(action - 20000) + ".png";
        EXPECT_TRUE(pc::dumpPng(shot(name)));
    };
    // As the program runs it: the view's demo timer starts the run while the demo flag is set.
    engine.onDemoEnd = [] {
        demoMode = 0;
        notifier().stop();
    };
    // The demo breaks into a game whose party is three: roles 4 and 7 walk with the leader.
    for (short slot : {1, 2}) {
        ROLE_RECORD r = blankRoleRecord();
        r.x = leader().getX();
        r.y = leader().getY();
        r.id = r.person = short(slot == 1 ? 4 : 7);
        partyRoles()[slot].setup(&r, currentPeople);
    }
    pdataObj().compactParty();
    ASSERT_EQ(pdState.partyCount, 3);
    notifier().start();
    storyObj = &script_;

    // Each place's walk ends where its action record starts: the village green, the hall, its
    // garden behind (a second walk there), the inner hall and the room of the house.
    struct Stop {
        short action, scene, leaderId, x, y;
    };
    const Stop expected[] = {{20001, 801, 1, 20, 22},
                             {20002, 803, 1, 8, 8},
                             {20003, 804, 1, 8, 5},
                             {20004, 705, 1, 72, 41},
                             {20005, 21, 1, 24, 13}};
    ASSERT_EQ(engine.stops.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].action);
        EXPECT_EQ(engine.stops[i].action, expected[i].action);
        EXPECT_EQ(engine.stops[i].scene, expected[i].scene);
        EXPECT_EQ(engine.stops[i].leaderId, expected[i].leaderId);
        EXPECT_EQ(engine.stops[i].x, expected[i].x);
        EXPECT_EQ(engine.stops[i].y, expected[i].y);
    }
    // The first two places are entered with the party shown (state 1): role 1 walks the first,
    // role 0 the second.
    ASSERT_FALSE(engine.walks.empty());
    EXPECT_EQ(engine.walks[0].role, 1);
    EXPECT_EQ(engine.walks[0].state, 1);
    int role0Walks = 0;
    for (const ShotStory::Walk& w : engine.walks)
        if (w.role == 0) {
            ++role0Walks;
            EXPECT_EQ(w.state, 1) << "role 0's walk";
        }
    EXPECT_EQ(role0Walks, 1);
    // The demo runs with flag 92 set.
    EXPECT_EQ(flag92, std::vector<int>(std::size(expected), 1));
    // Its party is its own: role 1 alone at the first place, whatever the game's party was, and
    // roles 1 and 8 from the third place on.
    EXPECT_EQ(members, (std::vector<int>{1, 2, 2, 2, 2}));
    // Whatever the demo did is gone: a new game on the start scene.
    EXPECT_EQ(pdState.sceneNumber, 1);
    EXPECT_STREQ(pdState.frameFile, "god.frm");
    EXPECT_EQ(pdState.partyCount, 1);
    EXPECT_EQ(pdState.flags[92], 0);
    EXPECT_EQ(leader().getX(), 54);
    EXPECT_EQ(leader().getY(), 84);
    for (int n = 1; n <= 5; ++n)
        taken("demo" + std::to_string(n) + ".png");
    EXPECT_TRUE(matchesGoldenPicture("story/golden/cut_demo_hall.png", taken("demo4.png")));
}

}  // namespace
