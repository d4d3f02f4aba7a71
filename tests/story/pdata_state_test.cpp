// The data object's changes to the game: a new game and a refused load, scenes with their roles
// and movies, the inventory, the books, levels and derived values, portraits, the drawn-on and
// erased cell lists and the finds made available again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gscene.h"
#include "engine/gsound.h"
#include "pc/ail.h"

#include "story/pdata.h"
#include "tests/support/capture.h"
#include "view_fixture.h"

namespace {

using namespace story;

using StateTest = ViewTest;

TEST_F(StateTest, ANewGameStandsTheLeaderOnTheStartSceneWithTheFirstItem)
{
    EXPECT_EQ(leader().getX(), 54);
    EXPECT_EQ(leader().getY(), 84);
    EXPECT_EQ(leader().getFacing(), 0);
    EXPECT_EQ(pdState.partyCount, 1);
    EXPECT_EQ(pdState.itemCount, 1);
    EXPECT_EQ(pdState.items[0], 88);
    EXPECT_EQ(int(pdState.money), 1000);
    EXPECT_STREQ(pdState.frameFile, "god.frm");
    EXPECT_EQ(pdState.sceneNumber, 1);
    EXPECT_EQ(pdState.mapNumber, 99);
    EXPECT_EQ(pdState.cdTrack, 21);
    // The start scene's two movies, on the flag every game has set.
    EXPECT_EQ(pdState.movieCount, 2);
    EXPECT_TRUE(movies()[0].isOpen() && movies()[1].isOpen());
    // Its roles stand in the window, and each life follows the level.
    EXPECT_GT(pdState.sceneRoleCount, 0);
    EXPECT_EQ(view_->getSceneRole(0), &sceneRoles()[0]);
    EXPECT_EQ(roleStats[0].life, roleStats[0].maxLife);
}

TEST_F(StateTest, ALoadThatFailsKeepsTheRunningGame)
{
    pdState.money = 4321;
    leader().setPos(40, 40);
    // No such slot; then a file that is no save game.
    EXPECT_EQ(pdataObj().startGame(3), 0);
    std::filesystem::path bad = dir() / "SAVE" / "DATA.4";
    {
        std::FILE* f = std::fopen(bad.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("save but nothing more", f);
        std::fclose(f);
    }
    EXPECT_EQ(pdataObj().startGame(4), 0);
    EXPECT_EQ(int(pdState.money), 4321);
    EXPECT_EQ(leader().getX(), 40);
    EXPECT_EQ(pdState.partyCount, 1);

    // A good slot loads and puts the game where it was saved.
    ASSERT_EQ(pdataObj().saveGame(5), 1);
    pdState.money = 1;
    ASSERT_EQ(pdataObj().startGame(5), 1);
    EXPECT_EQ(int(pdState.money), 4321);
    EXPECT_EQ(partyRoles()[0].getX(), 40);
}

// Slot 0 is the debug console's save: it loads as any other; only -1 starts a new game.
TEST_F(StateTest, SlotZeroLoadsTheConsolesSave)
{
    pdState.money = 4321;
    leader().setPos(40, 41);
    ASSERT_EQ(pdataObj().saveGame(0), 1);
    pdState.money = 7;
    ASSERT_EQ(pdataObj().startGame(0), 1);
    EXPECT_EQ(int(pdState.money), 4321);
    EXPECT_EQ(leader().getX(), 40);
    EXPECT_EQ(leader().getY(), 41);
}

// Entering a game makes the scene's music (track 21 for god.frm) the CD track: a track that
// changed stops the CD, and the new one is played only with music on.
TEST_F(StateTest, EnteringAGamePlaysTheScenesTrackOnlyWithMusicOn)
{
    soundObj = new GSound(GSound::kStoryBuild);
    const struct {
        short musicOn, before;
        std::vector<std::string> calls;
    } cases[] = {
        {1, 3, {"stop", "play 21"}},
        {0, 3, {"stop"}},
        {1, 21, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.musicOn) + " " + std::to_string(c.before));
        pdState.musicOn = c.musicOn;
        ASSERT_EQ(pdataObj().saveGame(5), 1);
        pdState.cdTrack = c.before;
        pc::ail::clearCalls();
        ASSERT_EQ(pdataObj().startGame(5), 1);
        EXPECT_EQ(trackCalls(), c.calls);
        EXPECT_EQ(pdState.cdTrack, 21);
    }
}

TEST_F(StateTest, ASaveWhoseSceneDoesNotLoadGivesTheRunningGameBack)
{
    // A save that passes every check but names a frame file the data does not hold.
    std::strcpy(pdState.frameFile, "nowhere.frm");
    ASSERT_EQ(pdataObj().saveGame(6), 1);
    std::strcpy(pdState.frameFile, "god.frm");
    pdState.money = 4321;
    pdState.flags[700] = 1;
    leader().setPos(40, 40);
    const short roles = pdState.sceneRoleCount;
    ASSERT_EQ(pdataObj().canLoad(6), 1);

    EXPECT_EQ(pdataObj().startGame(6), 0);
    EXPECT_STREQ(pdState.frameFile, "god.frm");
    EXPECT_EQ(int(pdState.money), 4321);
    EXPECT_EQ(pdState.flags[700], 1);
    EXPECT_EQ(pdState.partyCount, 1);
    EXPECT_EQ(leader().getX(), 40);
    EXPECT_EQ(pdState.sceneRoleCount, roles);
    EXPECT_EQ(pdState.cdTrack, 21);
    // The game given back saves and loads as any other.
    ASSERT_EQ(pdataObj().saveGame(7), 1);
    pdState.money = 1;
    ASSERT_EQ(pdataObj().startGame(7), 1);
    EXPECT_EQ(int(pdState.money), 4321);
    EXPECT_EQ(leader().getX(), 40);
}

// A save that passes its own checks but does not fit the scene it names is refused once that
// scene has loaded, and the running game comes back: a leader off the map of god.frm (cells
// 0..w-1 across, 0..h-1 down), or a scene number that is not god.frm's (scene 1).
TEST_F(StateTest, ASaveThatDoesNotFitItsSceneGivesTheRunningGameBack)
{
    const short w = gameData().getMapWidth(), h = gameData().getMapHeight();
    ASSERT_GT(w, 1);
    ASSERT_GT(h, 1);
    const auto off = [](int x, int y) {
        return "SAVE\\DATA.6 holds a leader at " + std::to_string(x) + ", " + std::to_string(y) +
               ", outside the map of frame\\god.frm";
    };
    const struct {
        short x, y, scene;
        bool loads;
        std::string says;
    } cases[] = {
        {32767, -1000, 1, false, off(32767, -1000)},
        {w, 10, 1, false, off(w, 10)},
        {10, h, 1, false, off(10, h)},
        {-1, 10, 1, false, off(-1, 10)},
        {10, -1, 1, false, off(10, -1)},
        {54, 84, 9999, false, "SAVE\\DATA.6 holds scene 9999, and frame\\god.frm is scene 1."},
        {54, 84, 2, false, "SAVE\\DATA.6 holds scene 2, and frame\\god.frm is scene 1."},
        {short(w - 1), short(h - 1), 1, true, ""},
        {0, 0, 1, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " scene " +
                     std::to_string(c.scene));
        pdState.sceneNumber = c.scene;
        leader().setPos(c.x, c.y);
        ASSERT_EQ(pdataObj().saveGame(6), 1);
        // The running game, elsewhere and richer.
        pdState.sceneNumber = 1;
        pdState.money = 4321;
        leader().setPos(40, 41);
        captureStdout();
        const short r = pdataObj().startGame(6);
        const std::string out = capturedStdout();
        if (c.loads) {
            EXPECT_EQ(r, 1) << out;
            EXPECT_EQ(leader().getX(), c.x);
            EXPECT_EQ(leader().getY(), c.y);
            continue;
        }
        EXPECT_EQ(r, 0);
        EXPECT_NE(out.find("Invalid data fromat!\n" + c.says), std::string::npos) << out;
        EXPECT_STREQ(pdState.frameFile, "god.frm");
        EXPECT_EQ(pdState.sceneNumber, 1);
        EXPECT_EQ(int(pdState.money), 4321);
        EXPECT_EQ(leader().getX(), 40);
        EXPECT_EQ(leader().getY(), 41);
    }
}

TEST_F(StateTest, RolesSetUpBeforeThePeopleFileIsReadTakeItsFramesOnceItIs)
{
    ASSERT_EQ(pdataObj().saveGame(5), 1);
    StoryPeopleArray* people = gameData().getPeople();
    const short frames = people->getFrames();
    ASSERT_GT(frames, 1);
    // As at the program's start: no scene, and so no people file, read yet.
    for (short slot : {short(-1), short(5)}) {
        people->unload();
        ASSERT_EQ(pdataObj().startGame(slot), 1) << slot;
        EXPECT_EQ(leader().getFramesPerFacing(), frames) << slot;
        EXPECT_EQ(leader().getX(), 54) << slot;
        EXPECT_EQ(leader().getFacing(), 0) << slot;
        for (int i = 0; i < kSceneSlots; ++i)
            if (sceneRoles()[i].isActive() && sceneRoles()[i].getPeople() == people) {
                EXPECT_EQ(sceneRoles()[i].getFramesPerFacing(), frames) << slot << " " << i;
            }
    }
}

TEST_F(StateTest, ASceneThatCannotBeReadLeavesTheSceneThatWasLoaded)
{
    const char* sceneFile = gameData().getScenePath();
    const std::string before = sceneFile;
    EXPECT_EQ(pdataObj().loadScene("frame\\nosuch.frm", "none", 1), 0);
    EXPECT_EQ(before, gameData().getScenePath());
    EXPECT_STREQ(scene().getName(), "god.frm");
    // Loading the same scene twice replaces its roles rather than adding them again.
    const short roles = pdState.sceneRoleCount;
    ASSERT_EQ(pdataObj().loadScene("frame\\god.frm", "peo\\god.rle", 1), 1);
    ASSERT_EQ(pdataObj().loadScene("frame\\god.frm", "peo\\god.rle", 1), 1);
    EXPECT_EQ(pdState.sceneRoleCount, roles);
    EXPECT_EQ(pdataObj().firstFreeSceneRole(), roles);
}

TEST_F(StateTest, MoviesOpenByTheirEntrysFlagAndSeenOnesStayStopped)
{
    // Flag 0 set: both entries open; cleared: none.
    pdState.flags[0] = 0;
    EXPECT_EQ(pdataObj().loadMovies(), 0);
    EXPECT_EQ(pdState.movieCount, 0);
    pdState.flags[0] = 1;
    EXPECT_EQ(pdataObj().loadMovies(), 2);
    pdataObj().showMovies(view_);
    EXPECT_FALSE(movies()[0].isStopped());

    // A movie of an id in 501..1023 (the wolf, 501) whose flag of that number is set has been
    // seen and stays stopped; the fire's id, 1, lies below that range and its flag stops nothing.
    ASSERT_EQ(movies()[0].id(), 1);
    ASSERT_EQ(movies()[1].id(), 501);
    pdState.flags[1] = 1;
    pdState.flags[501] = 1;
    EXPECT_EQ(pdataObj().loadMovies(), 2);
    pdataObj().showMovies(view_);
    EXPECT_FALSE(movies()[0].isStopped());
    EXPECT_TRUE(movies()[1].isStopped());
    pdState.flags[501] = 0;
    EXPECT_EQ(pdataObj().loadMovies(), 2);
    pdataObj().showMovies(view_);
    EXPECT_FALSE(movies()[1].isStopped());
}

TEST_F(StateTest, TheInventoryStaysPackedAndHoldsSixtyFour)
{
    PData& pd = pdataObj();
    EXPECT_EQ(pd.addItem(5), 1);
    EXPECT_EQ(pd.addItem(7), 1);
    EXPECT_EQ(pd.addItem(5), 1);
    EXPECT_EQ(pd.findItem(5), 1);
    EXPECT_EQ(pd.removeItem(5), 1);  // the first of the two
    EXPECT_EQ(pdState.itemCount, 3);
    EXPECT_EQ(pdState.items[0], 88);
    EXPECT_EQ(pdState.items[1], 7);
    EXPECT_EQ(pdState.items[2], 5);
    EXPECT_EQ(pdState.items[3], -1);
    EXPECT_EQ(pd.removeItem(60), -1);
    while (pdState.itemCount < kInventory)
        ASSERT_EQ(pd.addItem(1), 1);
    EXPECT_EQ(pd.addItem(2), 0);
    EXPECT_EQ(pdState.itemCount, kInventory);
    EXPECT_EQ(pd.findItem(2), -1);
}

TEST_F(StateTest, BooksTakeEntriesOnlyWhileTheirItemIsHeld)
{
    PData& pd = pdataObj();
    EXPECT_EQ(pd.addBookEntry(0, 2), -1);  // item 98 not held
    EXPECT_EQ(pd.addLearnedArt(12), -1);
    pd.addItem(98);
    pd.addItem(99);
    struct Case {
        short art, book, grade;
    } cases[] = {{12, 0, 0}, {13, 0, 1}, {14, 0, 2}, {0, 1, 0}, {2, 1, 2}};
    for (const Case& c : cases) {
        const short before = pdState.bookCounts[c.book];
        EXPECT_EQ(pd.addLearnedArt(c.art), before + 1) << c.art;
        EXPECT_EQ(pdState.books[c.book][before], c.grade) << c.art;
    }
    EXPECT_EQ(pd.addLearnedArt(3), -1);  // book 2: item 100 not held
    while (pd.addBookEntry(0, 1) != -1) {
    }
    EXPECT_EQ(pdState.bookCounts[0], kBookEntries);
    EXPECT_EQ(pd.takeBookEntry(0, 1), 1);  // art 13's grade
    EXPECT_EQ(pdState.bookCounts[0], kBookEntries - 1);
    EXPECT_EQ(pdState.books[0][1], 2);  // packed
    EXPECT_EQ(pd.takeBookEntry(0, -1), 0);
    EXPECT_EQ(pdState.bookCounts[0], 0);
}

TEST_F(StateTest, LevelsAboveSixtyCountAsSixtyAndValuesAddTheirParts)
{
    PData& pd = pdataObj();
    ROLE_STATS& s = roleStats[5];
    s.attr1 = 30;
    s.attr2 = 30;
    s.attr3 = 30;  // base (90 + 66) / 6 = 26
    pd.setLevel(5, 75);
    EXPECT_EQ(s.level, 75);
    int32_t want = 0;
    for (int i = 0; i < 60; ++i)
        want += 11 * i + 5 * 26;
    EXPECT_EQ(int32_t(s.life), want);
    EXPECT_EQ(int32_t(s.maxLife), want);
    pd.setLevel(5, 60);
    EXPECT_EQ(int32_t(s.life), want);
    pd.setLevel(-1, 5);
    pd.setLevel(kRoles, 5);

    s.attack = 10;
    s.defence = 20;
    s.speed = 30;
    s.magic = 40;
    s.resistance = 50;
    s.weapon = 1;  // iron sword, 22
    s.armour = -1;
    s.accessory = -1;
    struct Case {
        short element, attack, defence, speed, magic, resist;
    } cases[] = {{1, 10 + 22 + 6, 20 + 18, 30 + 3, 40 + 6, 50 + 6},
                 {2, 10 + 22 + 18, 20 + 6, 30 + 1, 40 + 10, 50 + 3},
                 {4, 10 + 22 + 6, 20 + 6, 30 + 5, 40 + 15, 50 + 12},
                 {8, 10 + 22 + 10, 20 + 10, 30 + 2, 40 + 6, 50 + 18},
                 {16, 10 + 22 + 12, 20 + 12, 30 + 4, 40 + 8, 50 + 12}};
    for (const Case& c : cases) {
        s.element = c.element;
        EXPECT_EQ(pd.attackValue(5), c.attack) << c.element;
        EXPECT_EQ(pd.defenceValue(5), c.defence) << c.element;
        EXPECT_EQ(pd.speedValue(5), c.speed) << c.element;
        EXPECT_EQ(pd.magicValue(5), c.magic) << c.element;
        EXPECT_EQ(pd.resistValue(5), c.resist) << c.element;
    }
    // Item 0, the first weapon (power 15), is a weapon like any other.
    s.weapon = 0;
    s.element = 1;
    EXPECT_EQ(pd.attackValue(5), 10 + 15 + 6);
    EXPECT_EQ(pd.attackValue(-1), 0);
    EXPECT_EQ(pd.resistValue(kRoles), 0);
}

TEST_F(StateTest, PortraitsComeFromTheHeadFileByPerson)
{
    PData& pd = pdataObj();
    const char* zero = pd.getPortrait(0);
    EXPECT_GT(imageWidth(zero), 0);
    EXPECT_EQ(pd.cachedPortrait(), 0);
    // Role 1 in the party shows portrait 1 whoever it is drawn as.
    ROLE_RECORD r = blankRoleRecord();
    r.id = 1;
    r.person = 40;
    r.x = 54;
    r.y = 85;
    partyRoles()[1].setup(&r, currentPeople);
    pd.getPortrait(1);
    EXPECT_EQ(pd.cachedPortrait(), 1);
    EXPECT_EQ(imageWidth(pd.getPortrait(200)), 0);
    EXPECT_EQ(imageWidth(pd.getPortrait(-1)), 0);
}

TEST_F(StateTest, CellListsReplaceByPlaceAndDropEmptyDrawnOnCells)
{
    PData& pd = pdataObj();
    CELL_CHANGE a{99, 1, 5, 6, 200, 0, 1};
    EXPECT_EQ(pd.addPlacedCell(&a), 0);
    CELL_CHANGE b = a;
    b.layer = 1;
    EXPECT_EQ(pd.addPlacedCell(&b), 1);
    a.image = 201;
    EXPECT_EQ(pd.addPlacedCell(&a), 0);  // same scene, cell and layer: replaced
    EXPECT_EQ(pdState.placedCells[0].image, 201);
    EXPECT_EQ(pd.findPlacedCell(1, 5, 6, 1), 1);
    EXPECT_EQ(pd.findPlacedCell(2, 5, 6, 1), -1);
    pdState.placedCells[0].image = 0;
    EXPECT_EQ(pd.compactPlacedCells(), 1);
    EXPECT_EQ(pdState.placedCells[0].layer, 1);
    EXPECT_EQ(pd.removePlacedCell(1, 5, 6, 1), 0);
    EXPECT_EQ(pdState.placedCount, 0);

    CELL_CHANGE e{99, 1, 5, 6, -1, 2, 0};
    EXPECT_EQ(pd.addErasedCell(&e), 0);
    EXPECT_EQ(pd.addErasedCell(&e), 0);
    EXPECT_EQ(pdState.erasedCount, 1);
    for (short i = 1; i < kCellChanges; ++i) {
        e.x = short(1000 + i);
        ASSERT_EQ(pd.addErasedCell(&e), i);
    }
    e.x = 5;
    EXPECT_EQ(pd.addErasedCell(&e), 0);  // a full list still replaces
    e.x = -7;
    EXPECT_EQ(pd.addErasedCell(&e), -1);
}

// Entries past a list's count are none of its entries, whatever they hold (a save carries them
// as they were): a find does not see them, and adding the same place appends after the count.
TEST_F(StateTest, EntriesPastTheCountAreNoneOfTheList)
{
    PData& pd = pdataObj();
    pdState.erasedCells[0] = {99, 1, 5, 6, -1, 2, 0};
    pdState.erasedCells[1] = {99, 1, 7, 8, -1, 3, 0};
    pdState.erasedCount = 1;
    EXPECT_EQ(pd.findErasedCell(1, 5, 6, 2), 0);
    EXPECT_EQ(pd.findErasedCell(1, 7, 8, 3), -1);
    CELL_CHANGE e{99, 1, 7, 8, -1, 3, 0};
    EXPECT_EQ(pd.addErasedCell(&e), 1);
    EXPECT_EQ(pdState.erasedCount, 2);
    EXPECT_EQ(pd.findErasedCell(1, 7, 8, 3), 1);
}

TEST_F(StateTest, FindsOfAContentBecomeAvailableAgain)
{
    PData& pd = pdataObj();
    EXPECT_EQ(pd.enableSpots(2, 61), 1);
    for (const SEARCH_SPOT& s : searchSpots) {
        if (s.scene == 2 && s.content == 61) {
            EXPECT_EQ(s.available, 1);
        }
    }
    EXPECT_EQ(pd.enableSpots(2, 99), 0);
}

TEST_F(StateTest, MoviesStandInTheSlotOfTheirEntryAndOddFlagsOpenNothing)
{
    // A frame of the start scene whose first entry's flag is no condition flag, with the wolf
    // behind three empty entries.
    FRAME_HEADER h{};
    h.kind = 99;
    h.city = 1;
    h.linkCount = 0;
    std::snprintf(h.sceneFile, sizeof h.sceneFile, "%s", "god.scn");
    h.music = 21;
    h.entries[0].value = 2000;
    pdState.talkHeard[2000 - kFlags] = 1;  // what reading flag 2000 would find set
    std::snprintf(h.entries[0].name, sizeof h.entries[0].name, "%s", "fire.mv");
    h.entries[4].value = 0;
    std::snprintf(h.entries[4].name, sizeof h.entries[4].name, "%s", "wolf.mv");
    uint8_t bytes[sizeof(FRAME_HEADER)];
    encodeFrameHeader(h, bytes);
    data_->write("frame/odd.frm", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
    ASSERT_EQ(pdataObj().loadScene("frame\\odd.frm", "none", 0), 1);
    EXPECT_EQ(pdState.movieCount, 1);
    EXPECT_FALSE(movies()[0].isOpen());
    ASSERT_TRUE(movies()[4].isOpen());
    // The movie pass looks at every slot: the wolf by the leader is taken up.
    movies()[4].setPos(short(leader().getX() * 40), short(leader().getY() * 40));
    view_->afterStep();
    view_->moviePass(1);
    EXPECT_EQ(view_->pendingMovie(), 4);
}

}  // namespace
