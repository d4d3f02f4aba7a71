// The role-playing mode end to end through its starter, headless on the mode's sample set: a new
// game walked on the start scene to a talk and a find, a link into the town and back, the fire
// movie playing, and a game saved from the console and started again from its slot. The
// screens are written as PNG files (HAL_UI_PREVIEW=dir keeps them there for the eye).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/golden.h"
#include "tests/support/picture.h"
#include "tests/story/starter_fixture.h"

namespace {

namespace fs = std::filesystem;

class StoryRun : public StarterRun {
protected:
    std::string shot(const std::string& name) const { return (shots_ / name).string(); }
};

TEST_F(StoryRun, ANewGameWalksTheStartSceneTalksAndFinds)
{
    // From (54, 84) facing up: up three, then left four (a turn and four steps) to stand below
    // role 21 at (50, 80); a turn up (the role blocks the step) and Space talks.
    const Outcome talk =
        play("dump " + shot("start.png") + "; " + repeat("key Up", 3) + repeat("key Left", 5) +
             "key Up; key Space; wait 200; dump " + shot("talk.png") + "; key Enter; wait 100");
    EXPECT_EQ(talk.code, 0) << talk.err;
    EXPECT_TRUE(has(talk, "scene 1, leader at 54 84")) << talk.out;
    EXPECT_TRUE(has(talk, "step 1 50 81 1000 1")) << talk.out;
    EXPECT_TRUE(has(talk, "talk 21 1 0")) << talk.out;

    // The money hidden at (59, 90), searched from the cell above it.
    const Outcome find =
        play(repeat("key Right", 6) + repeat("key Down", 6) + "key Space; wait 300; dump " +
             shot("found.png") + "; wait 2000; key Down; wait 100");
    EXPECT_EQ(find.code, 0) << find.err;
    EXPECT_TRUE(has(find, "step 1 59 89 1000 1")) << find.out;
    const size_t found = find.out.find("step 1 59 90 ");
    ASSERT_NE(found, std::string::npos) << find.out;
    const long money = std::atol(find.out.c_str() + found + 13);
    EXPECT_GE(money, 1500);
    EXPECT_LT(money, 2500);

    const Picture start = readPng(shot("start.png")), said = readPng(shot("talk.png")),
                  foundShot = readPng(shot("found.png"));
    ASSERT_EQ(said.width, 640);
    EXPECT_FALSE(start == said);
    EXPECT_FALSE(said == foundShot);
}

// Played as a player plays it, the starter prints nothing of what happens: no start, no steps.
TEST_F(StoryRun, WithoutReportTheStarterTellsNothing)
{
    const Outcome quiet = play(repeat("key Up", 3) + "wait 100", "", false, false);
    EXPECT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "") << quiet.out;
    const Outcome told = play(repeat("key Up", 3) + "wait 100");
    EXPECT_TRUE(has(told, "scene 1, leader at 54 84")) << told.out;
    EXPECT_TRUE(has(told, "step 1 54 81 1000 1")) << told.out;
}

TEST_F(StoryRun, ASearchFindsAnItem)
{
    // The console's pass-through lets the leader straight up from (54, 84) to row 36, then
    // left to (18, 36); a turn up faces the item hidden at (18, 35), and Space finds it.
    const Outcome r = play(typed("vdq584:on") + repeat("key Up", 48) + repeat("key Left", 37) +
                           "key Up; key Space; wait 300; dump " + shot("item.png") +
                           "; wait 2000; key Down; key Down; wait 100");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r, "step 1 18 36 1000 1")) << r.out;
    EXPECT_TRUE(has(r, "step 1 18 37 1000 2")) << r.out;  // the first item and the find
    const Picture item = readPng(shot("item.png"));
    EXPECT_EQ(item.width, 640);
}

TEST_F(StoryRun, ALinkLeadsIntoTheTownAndBack)
{
    // Along row 84 and column 46 to the bottom row, then to the link at (31, 95); in the town
    // a turn and a step up take the link back.
    const Outcome r = play(repeat("key Left", 24) + repeat("key Down", 11) +
                           repeat("key Left", 16) + "key Down; key Down; wait 2500; dump " +
                           shot("town.png") + "; key Up; key Up; wait 2500");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r, "step 1 31 95 1000 1")) << r.out;
    EXPECT_TRUE(has(r, "entered town.frm")) << r.out;
    EXPECT_TRUE(has(r, "step 0 25 0 1000 1")) << r.out;
    EXPECT_TRUE(has(r, "entered god.frm")) << r.out;
    EXPECT_EQ(readPng(shot("town.png")).width, 640);
}

TEST_F(StoryRun, TheFireMoviePlaysAndAGameSavedFromTheConsoleStartsAgain)
{
    const Outcome first = play("dump " + shot("fire1.png") + "; wait 500; dump " +
                               shot("fire2.png") + "; key Up; " + typed("vdq584:onsave"));
    EXPECT_EQ(first.code, 0) << first.err;
    const Picture a = readPng(shot("fire1.png")), b = readPng(shot("fire2.png"));
    ASSERT_EQ(a.width, 640);
    // The fire burns at cell (50, 82): four cells left of the leader and two up.
    int changed = 0;
    for (int y = 160; y < 200; ++y)
        for (int x = 160; x < 200; ++x)
            changed += std::memcmp(a.at(x, y), b.at(x, y), 3) != 0;
    EXPECT_GT(changed, 20);
    ASSERT_TRUE(fs::exists(data_.path() / "SAVE" / "DATA.3"));

    const Outcome again = play("key Up", "3");
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(has(again, "scene 1, leader at 54 83")) << again.out;
    EXPECT_TRUE(has(again, "step 1 54 82 1000 1")) << again.out;
    const Outcome missing = play("", "0");  // the console saves slots 1..10 only
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(has(missing, "cannot start the game from slot 0")) << missing.out;
}

// The sample story from a new game to its end, its duels fought on the battle screen. Role 3
// joins from the console with a healing herb. 許雪 in the valley sends the leader to her
// master's trial: role 3 fights the first duel with the status sheet, the joint attack (he has
// no partner), a flight (none from a duel), the herb, defending and a skill, which wins; the
// leader alone loses the second in an auto battle, so a third duel follows, which role 3 wins
// with an attack. She gives him a sword and shows the way; through the town into the forest,
// where 石磊 and the keeper of the forest end the journey and the game. Speech boxes are closed
// with Enter; battle messages close by themselves.
TEST_F(StoryRun, TheSampleStoryPlaysFromANewGameToItsEnd)
{
    const std::string setup =
        typed("vdq584:on3@80+") + "wait 300; " + typed("vdq584:off") + "wait 300; ";
    // To 許雪 and through her talk and the master's speeches to the choice of a fighter.
    const std::string toTrial = repeat("key Up", 3) + repeat("key Left", 5) +
                                "key Up; key Space; wait 200; " + repeat("key Enter; wait 200", 3) +
                                "dump " + shot("trial.png") + "; " +
                                repeat("key Enter; wait 200", 6);
    // The menu opens on the attack (column 0, row 0); a turn of one fighter each side and its
    // messages pass in well under 30 s.
    const std::string firstDuel =
        "key Down; wait 100; key Enter; wait 3000; dump " + shot("duel1.png") +
        "; key Right; key Down; key Enter; wait 200; key Enter; wait 300; dump " +
        shot("duel1-status.png") + "; key Esc; wait 200; key Esc; wait 300; " +
        "key Right; key Down; key Down; key Enter; wait 3000; " +  // joint: refused
        "key Right; key Up; key Enter; wait 30000; " +             // flee: fails
        "key Down; key Enter; wait 200; key Enter; wait 200; key Enter; wait 30000; " +  // herb
        "key Right; key Enter; wait 30000; " +                                           // defend
        "key Down; key Down; key Enter; wait 300; dump " + shot("duel1-skills.png") +
        "; key Enter; wait 200; key Enter; wait 60000; ";  // a skill wins
    const std::string secondDuel =
        "key Enter; wait 200; key Enter; wait 200; key Enter; wait 3000; dump " +
        shot("duel2.png") + "; key Up; key Enter; wait 90000; ";  // auto battle, lost
    const std::string thirdDuel =
        "key Enter; wait 300; key Down; wait 100; key Enter; wait 3000; " +
        std::string("key Enter; wait 200; key Enter; wait 60000; ");
    // From the talk's cell to the town link, then from the town's arrival to the forest link
    // (the party arrives facing down; a new direction first turns the leader).
    const std::string toTown =
        repeat("key Down", 14) + repeat("key Left", 20) + repeat("key Down", 2) + "wait 2500; ";
    const std::string toForest =
        repeat("key Down", 37) + repeat("key Left", 3) + repeat("key Down", 2) + "wait 2500; ";
    const Outcome r =
        play(setup + toTrial + firstDuel + secondDuel + thirdDuel +
             repeat("key Enter; wait 200", 2) + "wait 300; dump " + shot("sword.png") + "; " +
             toTown + toForest + "dump " + shot("keeper.png") + "; " +
             repeat("key Enter; wait 300", 3) + "wait 50; dump " + shot("end.png") + "; wait 3000");
    EXPECT_EQ(r.code, 0) << r.err;
    for (const char* line :
         {"talk 21 1 0", "action 1 0", "story event 104", "fight 39 0 1", "fight 40 0 1",
          "fought 0 0 -1", "fight 41 0 1", "item 12", "entered town.frm", "entered forest.frm",
          "story event 105", "the game has ended"})
        EXPECT_TRUE(has(r, line)) << line << "\n" << r.out;
    // Both won duels pay, and the battle runner adds their money to the party's.
    long paid = 0;
    int won = 0;
    for (size_t at = r.out.find("fought 1 "); at != std::string::npos;
         at = r.out.find("fought 1 ", at + 1), ++won)
        paid += std::atol(r.out.c_str() + at + 9);
    EXPECT_EQ(won, 2) << r.out;
    EXPECT_GT(paid, 0);
    EXPECT_NE(r.out.find("step 0 25 2 " + std::to_string(1000 + paid) + " "), std::string::npos)
        << "the town's first step shows the money won\n"
        << r.out;
    for (const char* name : {"trial", "keeper", "end"})
        EXPECT_TRUE(matchesGoldenPicture(std::string("story/golden/story_") + name + ".png",
                                         readPng(shot(std::string(name) + ".png"))));
}

}  // namespace
