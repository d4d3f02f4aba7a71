// The script engine's cut-scenes: what each leaves of the roles (hidden, shown, removed), the
// movies it plays and the steps of a flight, extra role files, and the clips at roles.
#include <gtest/gtest.h>

#include <string>

#include "story/pdata.h"
#include "story/story.h"
#include "story_script.h"

using namespace story;
using scripttest::ScriptTest;

namespace {

class CutTest : public ScriptTest {
public:
    void SetUp() override
    {
        ScriptTest::SetUp();
        engine.recordWaits = false;
    }
};

TEST_F(CutTest, RisingLeavesTheLeaderHiddenUntilItIsPlayedWhole)
{
    GRole& leader = partyRoles()[0];
    engine.riseAt(1, 0);
    EXPECT_EQ(leader.getState(), 0);
    EXPECT_EQ(engine.moviesPlayed, 1);
    engine.riseAt(2, 1);
    EXPECT_EQ(leader.getState(), 1);
    engine.illMovie(1);
    engine.playJumpMovie();
    EXPECT_EQ(leader.getState(), 1);
    // The jump's sound comes with its thirteenth frame; without the movie there is none.
    EXPECT_EQ(engine.log(), "sound ill");
    EXPECT_EQ(engine.moviesPlayed, 4);
}

TEST_F(CutTest, AFlightEndsAtTheScreensEdgeBeforeItsDistance)
{
    struct Case {
        short y, x, direction, steps;
    };
    // 20 steps of rising and hovering, then the flight: up from row 2 three steps (the last
    // drawn above the screen), down from row 5 until the picture passes row 320, left from
    // column 2 until it is off the screen; direction 3 does not fly.
    const Case cases[] = {{2, 5, 0, 23}, {5, 5, 1, 33}, {5, 2, 2, 33}, {5, 5, 3, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        resetGame();
        putRole(3, 8, c.x, c.y);
        engine.flySteps = 0;
        engine.flyAway(8, 320, c.direction, 0);
        EXPECT_EQ(engine.flySteps, c.steps);
        EXPECT_EQ(sceneRoles()[3].getState(), 0);  // hidden; the caller removes it
        EXPECT_TRUE(sceneRoles()[3].isActive());
    }
    const int before = engine.flySteps;
    engine.flyAway(99, 320, 0, 0);  // on neither list: nothing
    EXPECT_EQ(engine.flySteps, before);
}

TEST_F(CutTest, VanishingHidesTheRoleWhereverItStands)
{
    putRole(2, 30, 5, 5);
    engine.vanishRole(30);
    EXPECT_EQ(sceneRoles()[2].getState(), 0);
    EXPECT_TRUE(sceneRoles()[2].isActive());
    // A role of the party only: its party slot is hidden.
    putRole(3, 31, 6, 5);
    engine.joinParty(31);
    engine.vanishRole(31);
    EXPECT_EQ(partyRoles()[pdataObj().findPartyRole(31)].getState(), 0);
    EXPECT_EQ(engine.only("clip").size(), 2u);
    EXPECT_EQ(engine.only("sound appear").size(), 2u);
    engine.vanishRole(99);
    EXPECT_EQ(engine.only("clip").size(), 2u);
    // Appearing plays the same clip and shows the role again.
    engine.appear(30);
    EXPECT_EQ(sceneRoles()[2].getState(), 1);
}

TEST_F(CutTest, AnExplosionRemovesTheRoleBeforeItPlays)
{
    putRole(2, 21, 5, 5);
    engine.explodeRole(21);
    EXPECT_FALSE(sceneRoles()[2].isActive());
    EXPECT_EQ(engine.log(), "sound bomb");
    EXPECT_EQ(engine.moviesPlayed, 1);
    // The sequence of the fight: two clips, then four explosions.
    for (short r : {49, 36, 39, 41})
        putRole(short(r), r, 5, 5);
    engine.calls.clear();
    engine.fightSequence();
    EXPECT_EQ(engine.log(),
              "sound fight2; clip mov\\b03.flc; clip mov\\n0041.flc; sound bomb; "
              "sound bomb; sound bomb; sound bomb");
    EXPECT_EQ(pdState.sceneRoleCount, 0);
}

TEST_F(CutTest, ClipsOfRole10ByPart)
{
    putRole(2, 10, 5, 5);
    engine.role10Clip(0);
    engine.role10Clip(4);
    EXPECT_EQ(engine.log(), "");
    EXPECT_EQ(engine.draws, 0);
    engine.role10Clip(1);
    engine.role10Clip(2);
    engine.role10Clip(3);
    EXPECT_EQ(engine.log(),
              "clip mov\\z0088.flc; sound tou; clip mov\\z0089.flc; sound don; "
              "clip mov\\z0090.flc");
}

TEST_F(CutTest, AttacksByDirection)
{
    putRole(2, 49, 5, 5);
    for (short r : {106, 107, 108})
        putRole(short(r - 100), r, 6, 6);
    engine.attackAllMovie();
    EXPECT_EQ(pdState.sceneRoleCount, 1);  // the three exploded
    EXPECT_EQ(engine.moviesPlayed, 2);
    engine.attackMovie(49, 2);
    EXPECT_EQ(sceneRoles()[2].getFacing(), 2);
    EXPECT_EQ(engine.moviesPlayed, 3);
    engine.attackMovie(49, 7);  // no movie for that direction
    EXPECT_EQ(engine.moviesPlayed, 3);
}

}  // namespace
