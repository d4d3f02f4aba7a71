// The script engine's cut-scenes: what each leaves of the roles (hidden, shown, removed), the
// movies it plays and the steps of a flight, extra role files, and the clips at roles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

// Role 4's counsel: the leader turns left by the left arrow's key (scan 75), role 4 walks two
// cells right at 40 ms a cell and turns left to face the leader.
TEST_F(CutTest, TheCounselTurnsTheLeaderByTheLeftArrow)
{
    putRole(2, 4, 5, 5);  // facing down
    engine.recordWaits = true;
    engine.consultMovie();
    EXPECT_EQ(partyRoles()[0].getFacing(), 2);
    EXPECT_EQ(engine.log(), "key 75; wait 40; wait 40; wait 40; sound consult");
    EXPECT_EQ(sceneRoles()[2].getX(), 7);
    EXPECT_EQ(sceneRoles()[2].getFacing(), 2);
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
    // Another direction opens no movie, as a file that is not there: the attack's sound plays
    // all the same (the movies' places are held below).
    for (short d : {-1, 4, 7}) {
        SCOPED_TRACE(d);
        engine.calls.clear();
        engine.attackMovie(49, d);
        EXPECT_EQ(engine.log(), "sound consult");
        EXPECT_EQ(sceneRoles()[2].getFacing(), 2) << "a role keeps its facing for another";
    }
}

// Records every one-shot showing: the movies played together ("file x,y", joined by " + "),
// then "<ms>ms", then the sound and the frame it starts before, when there is one.
class PlaceStory : public scripttest::RecordingStory {
public:
    std::vector<std::string> shots;

protected:
    void playMovies(std::initializer_list<MovieShot> list, short ms, const char* sound,
                    short soundAt, const std::function<void()>&) override
    {
        std::string line;
        for (const MovieShot& m : list)
            line += (line.empty() ? "" : " + ") + std::string(m.file) + " " + std::to_string(m.x) +
                    "," + std::to_string(m.y);
        line += " " + std::to_string(ms) + "ms";
        if (sound)
            line += std::string(" ") + sound + (soundAt >= 0 ? "@" + std::to_string(soundAt) : "");
        shots.push_back(line);
    }
    short playClip(short x, short y, const char* path, short firstOnly) override
    {
        clips.push_back(std::string(path) + " " + std::to_string(x) + "," + std::to_string(y) +
                        (firstOnly != 0 ? " first frame only" : ""));
        return RecordingStory::playClip(x, y, path, firstOnly);
    }

public:
    std::vector<std::string> clips;  // "path x,y", screen pixels, all frames unless said
};

// Where each one-shot movie stands (map pixels, 40 a cell here), how long a frame lasts and its
// sound: the leader on (10, 12), role 49 on (3, 7), role 50 on (6, 4), roles 106..108 on
// (10..12, 10), roles 31, 33 and 32 on (2, 3), (4, 5) and (6, 7), role 21 on (5, 5), role 8 on
// (5, 6), and role 4 of the party on (8, 8) walking two cells right first.
TEST_F(CutTest, EachMovieStandsWhereItsRoleIsAndKeepsItsPace)
{
    PlaceStory e;
    partyRoles()[0].setPos(10, 12);
    putRole(1, 49, 3, 7);
    putRole(2, 50, 6, 4);
    for (short i = 0; i < 3; ++i)
        putRole(short(3 + i), short(106 + i), short(10 + i), 10);
    putRole(6, 31, 2, 3);
    putRole(7, 33, 4, 5);
    putRole(8, 32, 6, 7);
    putRole(9, 21, 5, 5);
    putRole(10, 8, 5, 6);
    putRole(11, 4, 8, 8);
    ASSERT_EQ(e.joinParty(4), 1);
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> shots;
    };
    const Case cases[] = {
        {"ill, type 1 and 2",
         [&] {
             e.illMovie(1);
             e.illMovie(2);
         },
         {"dm.mv 340,420 50ms ill", "dm2.mv 340,420 50ms ill"}},
        {"rising whole",
         [&] {
             e.riseAt(1, 1);
             e.riseAt(2, 1);
         },
         {"up.mv 340,420 50ms", "up2.mv 340,420 50ms"}},
        {"the jump, its sound before frame 12",
         [&] { e.playJumpMovie(); },
         {"jump.mv 400,416 50ms jump@12"}},
        {"the fingers",
         [&] { e.fingerMovies(); },
         {"fing1.mv 400,368 80ms", "fing2.mv 270,328 80ms g04"}},
        {"the big head", [&] { e.bigHeadMovie(); }, {"bighd.mv 0,0 50ms g01"}},
        {"the attacks by direction",
         [&] {
             for (short d = 0; d < 4; ++d)
                 e.attackMovie(8, d);
         },
         {"att0.mv 180,100 80ms consult", "att1.mv 180,200 80ms consult",
          "att2.mv 120,190 80ms consult", "att3.mv 220,190 80ms consult"}},
        {"an attack in another direction: no movie, the sound all the same",
         [&] {
             e.attackMovie(8, 4);
             e.attackMovie(8, -1);
         },
         {" 80ms consult", " 80ms consult"}},
        {"three attacks together",
         [&] { e.threeAttacks(); },
         {"att1.mv 60,80 + att2.mv 80,150 + att0.mv 220,140 80ms consult"}},
        {"the attack on role 31", [&] { e.attackAtRole31(); }, {"att1.mv 60,60 80ms consult"}},
        {"the arrow at role 49", [&] { e.arrowAtRole49(); }, {"arr2.mv 120,270 30ms arrow"}},
        {"the explosion of role 21", [&] { e.explodeRole(21); }, {"expl.mv 140,100 80ms bomb"}},
        {"the counsel of role 4", [&] { e.consultMovie(); }, {"att2.mv 320,270 80ms consult"}},
        {"the attack on all, then three explosions",
         [&] { e.attackAllMovie(); },
         {"attall.mv 0,80 80ms consult",
          "expl.mv 340,300 + expl.mv 380,300 + expl.mv 420,300 80ms bomb"}},
        {"the arrow and the flower",
         [&] { e.arrowAndFlower(); },
         {"arr.mv 230,60 30ms arrow", "flower.mv 840,200 30ms god"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.shots.clear();
        c.run();
        EXPECT_EQ(e.shots, c.shots);
    }
}

// Where each clip stands on the screen (the window's start point 0, 0 here, 40 a cell): role 34
// on (6, 6), role 10 on (7, 7), role 30 on (5, 5). Which of the five vanishing clips plays is
// the dice's; its place is not.
TEST_F(CutTest, EachClipStandsWhereItsRoleIs)
{
    PlaceStory e;
    putRole(1, 34, 6, 6);
    putRole(2, 10, 7, 7);
    putRole(3, 30, 5, 5);
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> clips;
    };
    const Case cases[] = {
        {"the paper at role 34", [&] { e.paperClip(); }, {"mov\\b01.flc -80,90"}},
        {"role 10's three parts",
         [&] {
             for (short part = 1; part <= 3; ++part)
                 e.role10Clip(part);
         },
         {"mov\\z0088.flc 220,186", "mov\\z0089.flc 220,186", "mov\\z0090.flc 220,186"}},
        {"the fight's two clips",
         [&] { e.fightSequence(); },
         {"mov\\b03.flc 200,0", "mov\\n0041.flc 82,-40"}},
        {"role 34 in smoke", [&] { e.vanishRole34(); }, {"mov\\b04.flc 80,90"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.clips.clear();
        c.run();
        EXPECT_EQ(e.clips, c.clips);
    }
    e.clips.clear();
    e.vanishRole(30);
    ASSERT_EQ(e.clips.size(), 1u);
    EXPECT_EQ(e.clips[0].substr(0, 7), "mov\\run");
    EXPECT_EQ(e.clips[0].substr(e.clips[0].size() - 7), " 130,80");
}

}  // namespace
