// The script engine's battle runner: the orders block, the consequences by battle number and
// result, the end of the game after a lost battle, the money, and the background by scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/gsound.h"
#include "pc/ail.h"
#include "pc/pc.h"
#include "story/fight.h"
#include "story/pdata.h"
#include "story/story.h"
#include "story_script.h"

using namespace story;
using scripttest::ScriptTest;

namespace {

// Each test drives the script engine's battle runner against a recorded battle: fight() queues the
// outcome first and only then calls runBattle, so the battle run reads the result that was queued
// for it.
class BattleTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Waits are left out of engine.calls here, so the case tables compare only speeches and
        // vanishings; the walk test turns recording back on for itself.
        engine.recordWaits = false;
    }
    // Returns what runBattle returns. The default enemy of -1 stands for no enemy on the map, and
    // the consequence table below expects the returned value to equal the queued result.
    short fight(short number, short result, short enemy = -1)
    {
        battle.outcomes.push_back({result, 0});
        return engine.runBattle(number, enemy);
    }
    // A reference into the global roleStats table, so the lambdas of the case tables can set and
    // check a role's values without capturing anything.
    static ROLE_STATS& stats(short id) { return roleStats[id]; }
    // Finds the role's scene slot by its id and checks the cell it stands on. The ASSERT ends only
    // this helper when the role is not on the map; the caller's case carries on.
    static void standsAt(short id, short x, short y)
    {
        const short s = pdataObj().findSceneRole(id);
        ASSERT_GE(s, 0) << id;
        EXPECT_EQ(sceneRoles()[s].getX(), x) << id;
        EXPECT_EQ(sceneRoles()[s].getY(), y) << id;
    }
};

// Battle 23 won: role 51 walks six cells left at 40 ms a cell, with the view updated after its
// turn and after every cell; battle 28 won, whose consequence is a drawing alone, gives what
// every battle costs besides.
TEST_F(BattleTest, Role51WalksOffAfterBattle23At40MsACellUpdatingTheView)
{
    engine.recordWaits = true;
    // Battle 28's consequence is only a drawing, so its waits and view updates are what every
    // battle costs; they become the baseline for battle 23.
    fight(28, kWon);
    const int shows = engine.shows;
    std::vector<std::string> waits = engine.only("wait");
    engine.calls.clear();
    engine.shows = 0;
    putRole(3, 51, 10, 5);  // facing down: the walk left starts with a turn
    fight(23, kWon);
    // Seven waits of 40 ms: one for the turn and one for each of the six cells. They follow the
    // battle's own waits, so the baseline stays first in the expected list.
    for (int i = 0; i < 7; ++i)
        waits.push_back("wait 40");
    EXPECT_EQ(engine.only("wait"), waits);
    EXPECT_EQ(engine.shows, shows + 7);
}

TEST_F(BattleTest, ConsequencesFollowTheBattleNumberAndTheResult)
{
    // The before hook prepares the roles and flags, and the check hook looks at the state the
    // consequence left. The speeches string lists the say and vanish calls in the order they were
    // made.
    struct Case {
        const char* what;
        short battle, result;
        std::function<void()> before;
        bool over;             // the game ended
        std::string speeches;  // the speeches and vanishings, in order
        std::function<void()> check;
    };
    const Case cases[] = {
        {"4 won heals the party", 4, kWon, [] { stats(0).life = 1; }, false, "",
         [] { EXPECT_EQ(stats(0).life, stats(0).maxLife); }},
        {"4 lost ends the game", 4, kLost, nullptr, true, "", nullptr},
        {"a battle without consequences lost ends the game", 7, kLost, nullptr, true, "", nullptr},
        {"a battle without consequences ended without result", 7, kNoResult, nullptr, false, "",
         nullptr},
        {"fled runs no consequence at all", 4, kFled, nullptr, false, "", nullptr},
        {"6 won: role 21 vanishes", 6, kWon, [] { putRole(3, 21, 5, 5); }, false, "vanish 21",
         [] { EXPECT_EQ(pdataObj().findSceneRole(21), -1); }},
        {"9 won: 54 and 55 leave the map", 9, kWon,
         [] {
             putRole(3, 54, 5, 5);
             putRole(4, 55, 6, 5);
         },
         false, "", [] { EXPECT_EQ(pdState.sceneRoleCount, 0); }},
        {"15 won: two join", 15, kWon,
         [] {
             putRole(3, 15, 5, 5);
             putRole(4, 16, 6, 5);
         },
         false, "say 15:803; say 16:804; say 14:805; say 1:806; say 15:807",
         [] {
             EXPECT_EQ(pdState.partyCount, 3);
             EXPECT_EQ(pdState.flags[63], 1);
             EXPECT_EQ(pdState.flags[66], 1);
         }},
        {"15 lost costs two points of two attributes, never below 0", 15, kLost,
         [] {
             stats(0).attr1 = 1;
             stats(0).attr2 = 30;
         },
         false, "say 15:809; say 16:810",
         [] {
             EXPECT_EQ(stats(0).attr1, 0);
             EXPECT_EQ(stats(0).attr2, 28);
             EXPECT_EQ(pdState.flags[66], 1);
             EXPECT_EQ(pdState.flags[63], 0);
         }},
        {"16 lost counts as won, the first time with speeches", 16, kLost, nullptr, false,
         "say 1:775; say 6:776; say 1:777; say 6:778",
         [] {
             EXPECT_EQ(pdState.flags[61], 1);
             EXPECT_EQ(pdState.flags[62], 1);
         }},
        {"16 the tenth time: role 6 does not join yet", 16, kWon,
         [] {
             pdState.flags[62] = 9;
             putRole(3, 6, 5, 5);
         },
         false, "",
         [] {
             EXPECT_EQ(pdState.flags[62], 10);
             EXPECT_EQ(pdState.flags[64], 0);
             EXPECT_EQ(pdataObj().findPartyRole(6), -1);
         }},
        {"16 the eleventh time: role 6 joins", 16, kWon,
         [] {
             pdState.flags[62] = 10;
             putRole(3, 6, 5, 5);
         },
         false, "say 6:781",
         [] {
             EXPECT_EQ(pdState.flags[64], 1);
             EXPECT_GE(pdataObj().findPartyRole(6), 0);
             EXPECT_EQ(pdataObj().findSceneRole(6), -1);
         }},
        {"18 lost is survived", 18, kLost, nullptr, false, "say 1:835", nullptr},
        {"18 won", 18, kWon, nullptr, false, "say 27:837; say 1:838", nullptr},
        {"22 won without f69", 22, kWon, [] { putRole(3, 30, 5, 5); }, false,
         "say 30:962; vanish 30; say 1:964", [] { EXPECT_EQ(pdState.flags[71], 1); }},
        {"22 won with f69", 22, kWon,
         [] {
             pdState.flags[69] = 1;
             putRole(3, 30, 5, 5);
             pdState.items[1] = 51;
             pdState.itemCount = 2;
         },
         false, "say 30:958; say 8:959; say 30:960; vanish 30; say 1:964",
         [] {
             EXPECT_EQ(pdState.flags[69], 0);
             EXPECT_EQ(pdState.flags[71], 1);
             EXPECT_EQ(pdataObj().findItem(51), -1);
         }},
        {"42 won: the scene's role file is none", 42, kWon, [] { putRole(3, 47, 5, 5); }, false,
         "vanish 47", [] { EXPECT_STREQ(pdState.roleFile, "none"); }},
        {"44 lost is survived and 8 leaves", 44, kLost, [] { putRole(3, 8, 5, 5); }, false, "",
         [] { EXPECT_EQ(pdataObj().findSceneRole(8), -1); }},
        {"1005 won: five vanish", 1005, kWon,
         [] {
             for (short i = 0; i < 5; ++i)
                 putRole(short(3 + i), short(301 + i), short(5 + i), 5);
         },
         false, "vanish 301; vanish 302; vanish 303; vanish 304; vanish 305", nullptr},
        {"5 won heals and brings the battle's roles", 5, kWon, [] { stats(0).life = 1; }, false, "",
         [] { EXPECT_EQ(stats(0).life, stats(0).maxLife); }},
        {"12 won: role 20 vanishes", 12, kWon, [] { putRole(3, 20, 5, 5); }, false, "vanish 20",
         [] { EXPECT_EQ(pdataObj().findSceneRole(20), -1); }},
        {"19 won: three vanish", 19, kWon,
         [] {
             for (short i = 0; i < 3; ++i)
                 putRole(short(3 + i), short(31 + i), short(5 + i), 5);
         },
         false, "vanish 31; vanish 32; vanish 33", [] { EXPECT_EQ(pdState.sceneRoleCount, 0); }},
        {"20 won clears f68", 20, kWon, [] { pdState.flags[68] = 1; }, false, "",
         [] { EXPECT_EQ(pdState.flags[68], 0); }},
        {"23 won: role 51 walks six cells left", 23, kWon, [] { putRole(3, 51, 10, 5); }, false, "",
         [] { standsAt(51, 4, 5); }},
        {"24 won: five roles step six cells left", 24, kWon,
         [] {
             for (short i = 0; i < 5; ++i)
                 putRole(short(3 + i), short(21 + i), 10, short(5 + i));
         },
         false, "",
         [] {
             standsAt(21, 4, 5);
             standsAt(25, 4, 9);
         }},
        {"25 won: the ambush leaves", 25, kWon,
         [] {
             for (short i = 0; i < 5; ++i)
                 putRole(short(3 + i), short(200 + i), short(5 + i), 5);
         },
         false, "", [] { EXPECT_EQ(pdState.sceneRoleCount, 0); }},
        {"26 won: three leave, the rest walk ten cells right", 26, kWon,
         [] {
             short slot = 3;
             for (short id : {22, 23, 24, 30, 20, 43, 44, 45, 46}) {
                 putRole(slot, id, 5, slot);
                 ++slot;
             }
             stats(0).life = 1;
         },
         false, "",
         [] {
             EXPECT_EQ(pdataObj().findSceneRole(23), -1);
             standsAt(30, 15, 6);
             standsAt(20, 15, 7);
             standsAt(43, 15, 8);
             standsAt(44, 15, 9);
             standsAt(45, 15, 10);
             standsAt(46, 15, 11);
             EXPECT_EQ(stats(0).life, stats(0).maxLife);
         }},
        {"27 won: five leave and the party is healed", 27, kWon,
         [] {
             short slot = 3;
             for (short id : {20, 43, 44, 45, 46}) {
                 putRole(slot, id, 5, slot);
                 ++slot;
             }
             stats(0).life = 1;
         },
         false, "",
         [] {
             EXPECT_EQ(pdState.sceneRoleCount, 0);
             EXPECT_EQ(stats(0).life, stats(0).maxLife);
         }},
        {"30 won: role 34 goes up in smoke", 30, kWon, [] { putRole(3, 34, 5, 5); }, false, "",
         [] { EXPECT_EQ(pdataObj().findSceneRole(34), -1); }},
        {"32 won: role 8 flies off", 32, kWon, [] { putRole(3, 8, 5, 5); }, false, "",
         [] { EXPECT_EQ(pdataObj().findSceneRole(8), -1); }},
        {"37 won heals the party", 37, kWon, [] { stats(0).life = 1; }, false, "",
         [] { EXPECT_EQ(stats(0).life, stats(0).maxLife); }},
        {"43 won: role 40 vanishes", 43, kWon, [] { putRole(3, 40, 5, 5); }, false, "vanish 40",
         [] { EXPECT_EQ(pdataObj().findSceneRole(40), -1); }},
        {"43 lost ends the game", 43, kLost, [] { putRole(3, 40, 5, 5); }, true, "",
         [] { EXPECT_GE(pdataObj().findSceneRole(40), 0); }},
    };
    // Each case starts from resetGame. The three end flags are set to 0 by hand, so every case
    // checks them from the same start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGame();
        stopScript = gameEnded = gameOver = 0;
        engine.calls.clear();
        if (c.before)
            c.before();
        // The returned result is always the queued one, even for battle 16, which counts a loss as
        // a win: its consequences change, but the value passed back does not.
        EXPECT_EQ(fight(c.battle, c.result), c.result);
        EXPECT_EQ(gameEnded, c.over ? 1 : 0);
        // stopScript follows gameEnded in every case. gameOver stays 0 because the demo is off;
        // the demo test shows it taking the place of gameEnded.
        EXPECT_EQ(stopScript, c.over ? 1 : 0);
        EXPECT_EQ(gameOver, 0);
        std::string got;
        for (const std::string& s : engine.calls)
            if (s.rfind("say", 0) == 0 || s.rfind("vanish", 0) == 0)
                got += (got.empty() ? "" : "; ") + s;
        EXPECT_EQ(got, c.speeches);
        if (c.check)
            c.check();
    }
}

TEST_F(BattleTest, TheOrdersBlockNamesTheFightersTheEnemyAndTheBackground)
{
    putRole(3, 40, 5, 5);
    engine.joinParty(40);
    putRole(3, 41, 7, 5);
    battle.outcomes.push_back({kWon, 0});
    // Role 41 stands on the map, is given as the enemy and shows up as 141 in the orders. Since
    // the battle is won, it is then taken off the map.
    engine.runBattle(999, 41);  // the enemy on the map fights as its person
    ASSERT_EQ(battle.fought.size(), 1u);
    const FIGHT_PARAMS& f = battle.fought[0];
    // Battle 999 is past the battle table, so the orders carry no entry id (-1). The two fighters
    // are the leader (0) and role 40, who just joined.
    EXPECT_EQ(f.battleId, -1);
    EXPECT_EQ(f.enemy, 141);
    EXPECT_EQ(f.partyCount, 2);
    EXPECT_EQ(f.party[0], 0);
    EXPECT_EQ(f.party[1], 40);
    // Scene 1 gives background 11, the same row that backgroundFor's table holds for scene 1.
    EXPECT_EQ(f.background, 11);                  // scene 1
    EXPECT_EQ(pdataObj().findSceneRole(41), -1);  // won: the role passed in leaves the map

    // Numbers past the battle table fight without an entry; battle 3 has its own party; an
    // enemy that is not on the map is passed on as it is.
    engine.runBattle(45, 200);
    // Battle 3's four fighters come from its own entry, not from the current party, which holds
    // only roles 0 and 40.
    engine.runBattle(3, -1);
    engine.runBattle(1000, -1);
    ASSERT_EQ(battle.fought.size(), 4u);
    EXPECT_EQ(battle.fought[1].battleId, -1);
    EXPECT_EQ(battle.fought[1].enemy, 200);
    EXPECT_EQ(battle.fought[2].battleId, 3);
    EXPECT_EQ(battle.fought[2].partyCount, 4);
    EXPECT_EQ(battle.fought[2].party[0], 0);
    EXPECT_EQ(battle.fought[2].party[1], 34);
    EXPECT_EQ(battle.fought[2].party[2], 37);
    EXPECT_EQ(battle.fought[2].party[3], 40);
    EXPECT_EQ(battle.fought[3].battleId, -1);
}

TEST_F(BattleTest, Battle38LetsThePlayerPickOneFighterFromTheSecondTimeOn)
{
    putRole(3, 40, 5, 5);
    engine.joinParty(40);
    // The first run of battle 38 asks nothing: the whole party of two fights.
    engine.runBattle(38, -1);
    EXPECT_EQ(battle.fought.back().partyCount, 2);  // the first time the party fights
    EXPECT_TRUE(engine.only("choose").empty());
    // Answer 1 picks the second party slot, role 40. The enemy 7 passed to this run is not carried
    // into the orders, which show -1.
    engine.choices.push_back(1);
    engine.runBattle(38, 7);
    EXPECT_EQ(battle.fought.back().partyCount, 1);
    EXPECT_EQ(battle.fought.back().party[0], 40);
    EXPECT_EQ(battle.fought.back().enemy, -1);
    // No answer is queued, which counts as Esc and picks slot 0.
    engine.runBattle(38, -1);  // Esc picks the first slot
    EXPECT_EQ(battle.fought.back().party[0], 0);
    // Flag 62 counts the runs of battle 38: it is 3 after three runs. The Esc test sets it to 1 so
    // that its first run already asks.
    EXPECT_EQ(pdState.flags[62], 3);
}

// Esc in the choice of battle 38 sends the member of the first party slot, whoever that is:
// here role 40, the leader having left.
TEST_F(BattleTest, Battle38WithEscSendsTheFirstSlotsMember)
{
    putRole(3, 40, 5, 5);
    engine.joinParty(40);
    // With the leader gone, slot 0 holds role 40, so Esc sends role 40, not role 0.
    engine.leaveParty(0);
    ASSERT_EQ(partyRoles()[0].getId(), 40);
    pdState.flags[62] = 1;
    engine.runBattle(38, -1);  // no answer left: Esc
    ASSERT_EQ(battle.fought.size(), 1u);
    EXPECT_EQ(battle.fought.back().partyCount, 1);
    EXPECT_EQ(battle.fought.back().party[0], 40);
}

TEST_F(BattleTest, OnlyAWonBattlePaysAndALostOneDoesNotPayTheLastWinAgain)
{
    const int32_t start = pdState.money;
    battle.outcomes.push_back({kWon, 150});
    // A won battle adds the outcome's 150 to the money. The lost battle 16 then pays nothing,
    // although its consequences treat it as won, and fleeing pays nothing either.
    engine.runBattle(28, -1);
    EXPECT_EQ(pdState.money, start + 150);
    battle.outcomes.push_back({kLost, 0});
    engine.runBattle(16, -1);
    EXPECT_EQ(pdState.money, start + 150);
    battle.outcomes.push_back({kFled, 0});
    engine.runBattle(28, -1);
    EXPECT_EQ(pdState.money, start + 150);
    EXPECT_EQ(fightParams.learnedArt, -1);
}

// After the battle the scene's music comes back: with music on and a scene track set, the CD is
// stopped and the scene's track played again; with music off, or no track (-1), the CD is left
// alone.
TEST_F(BattleTest, TheScenesMusicComesBackAfterTheBattle)
{
    // The test builds its own sound object, so the CD calls reach the recorded AIL layer. It is
    // deleted at the end, after the failed EXPECTs too, since those do not leave the test.
    soundObj = new GSound(GSound::kStoryBuild);
    struct Case {
        short musicOn, track;
        long stops, plays;
    };
    for (const Case c : {Case{1, 5, 1, 1}, Case{0, 5, 0, 0}, Case{1, -1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.musicOn) + " " + std::to_string(c.track));
        pdState.musicOn = c.musicOn;
        pdState.cdTrack = c.track;
        pc::ail::clearCalls();
        fight(28, kWon);
        const auto calls = pc::ail::calls();
        // Counts the recorded AIL calls whose names begin with the prefix. The case {1, 5, 1, 1}
        // expects exactly one stop followed by one play of track 5.
        auto count = [&calls](const char* prefix) {
            return std::count_if(calls.begin(), calls.end(), [prefix](const std::string& s) {
                return s.rfind(prefix, 0) == 0;
            });
        };
        EXPECT_EQ(count("AIL_redbook_stop"), c.stops);
        EXPECT_EQ(count("AIL_redbook_play"), c.plays);
    }
    delete soundObj;
    soundObj = nullptr;
}

TEST_F(BattleTest, WithoutABattleScreenABattleEndsWithoutResult)
{
    // Without a battle screen the run returns kNoResult and the game does not end, just as a
    // battle without consequences ended without a result.
    storyBattle = nullptr;
    EXPECT_EQ(engine.runBattle(4, -1), kNoResult);
    EXPECT_EQ(gameEnded, 0);
}

TEST_F(BattleTest, InTheDemoALostBattleEndsNothingAndANewGameForgetsIt)
{
    // In the demo a lost battle sets gameOver instead of gameEnded.
    demoMode = 1;
    fight(4, kLost);
    EXPECT_EQ(gameEnded, 0);
    EXPECT_EQ(gameOver, 1);
    demoMode = 0;
    const std::string was = pc::settings().dataDir;
    // startGame needs the real story data, so the data directory is swapped in only for that call
    // and restored right after it, before anything is asserted.
    pc::settings().dataDir = HAL_STORY_DATA_DIR;
    const short started = pdataObj().startGame(-1);
    pc::settings().dataDir = was;
    ASSERT_EQ(started, 1);
    EXPECT_EQ(gameOver, 0);
    // After the new game, gameOver is back to 0, and a won battle leaves the game running.
    fight(28, kWon);
    EXPECT_EQ(gameEnded, 0);
}

// After any battle role 5 leaves the party when the run time's next number modulo 15 is 0 (a
// speech first), and stays for any other: 15 k + 5 (a multiple of 5) and 15 k + 3 (of 3) keep it.
TEST_F(BattleTest, Role5SometimesLeavesAfterABattle)
{
    struct Case {
        const char* what;
        unsigned remainder;  // of the first number, modulo 15
        bool leaves;
    };
    const Case cases[] = {
        {"a multiple of 15 sends it away", 0, true},
        {"15 k + 5 keeps it", 5, false},
        {"15 k + 3 keeps it", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGame();
        engine.calls.clear();
        putRole(3, 5, 5, 5);
        ASSERT_EQ(engine.joinParty(5), 1);
        // The seed whose first number has that remainder.
        unsigned seed = 1;
        for (;; ++seed) {
            pc::srand(seed);
            if (unsigned(pc::rand()) % 15 == c.remainder)
                break;
        }
        pc::srand(seed);
        fight(28, kWon);
        const std::vector<std::string> says = engine.only("say");
        // When role 5 leaves, its speech 767 is the last say of the battle. A remainder of 5 or 3
        // keeps it, so neither the speech nor the leaving happens.
        EXPECT_EQ(!says.empty() && says.back() == "say 5:767", c.leaves);
        EXPECT_EQ(pdataObj().findPartyRole(5) == -1, c.leaves);
    }
}

// backgroundFor is static and needs no fixture. Scene 0 is the world map, where the cell decides:
// (57, 23) is inside the first place and gives 15, while (58, 23) is one column past it and gives
// 2. Scene -1 gives 2 as well.
TEST(BattleBackground, ComesFromTheSceneAndOnTheWorldMapFromTheCell)
{
    struct Case {
        short scene, x, y, background;
    };
    const Case cases[] = {{0, 57, 23, 15}, {0, 58, 23, 2},  {0, 93, 30, 14}, {0, 148, 31, 2},
                          {0, 40, 100, 6}, {0, 40, 150, 2}, {1, 0, 0, 11},   {14, 0, 0, 21},
                          {23, 0, 0, 19},  {302, 0, 0, 19}, {301, 0, 0, 0},  {501, 0, 0, 3},
                          {702, 0, 0, 7},  {12, 0, 0, 2},   {-1, 0, 0, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Story::backgroundFor(c.scene, c.x, c.y), c.background)
            << c.scene << " " << c.x << " " << c.y;
}

// Every scene of the table, and each bound of the world map's three places from both sides:
// x <= 57 and y <= 23: 15; 93 <= x <= 148 and y <= 30: 14; x <= 40 and 100 <= y <= 149: 6.
TEST(BattleBackground, EveryRowOfTheSceneTableAndEachBoundOfTheWorldMap)
{
    struct Case {
        short scene, x, y, background;
    };
    // Each bound is checked on both sides: (0, 23) gives 15 but (0, 24) gives 2, (92, 0) gives 2
    // but (93, 0) gives 14, and (40, 149) gives 6 but (0, 150) gives 2. So every bound is
    // inclusive.
    const Case cases[] = {
        {1, 5, 5, 11},  {2, 5, 5, 1},     {3, 5, 5, 13},   {4, 5, 5, 10},   {5, 5, 5, 22},
        {6, 5, 5, 12},  {7, 5, 5, 8},     {8, 5, 5, 16},   {9, 5, 5, 5},    {10, 5, 5, 17},
        {11, 5, 5, 4},  {12, 5, 5, 2},    {13, 5, 5, 18},  {14, 5, 5, 21},  {15, 5, 5, 2},
        {21, 5, 5, 19}, {22, 5, 5, 19},   {23, 5, 5, 19},  {24, 5, 5, 2},   {101, 5, 5, 2},
        {301, 5, 5, 0}, {302, 5, 5, 19},  {303, 5, 5, 2},  {501, 5, 5, 3},  {702, 5, 5, 7},
        {0, 0, 0, 15},  {0, 57, 0, 15},   {0, 0, 23, 15},  {0, 0, 24, 2},   {0, 92, 0, 2},
        {0, 93, 0, 14}, {0, 148, 30, 14}, {0, 149, 0, 2},  {0, 120, 31, 2}, {0, 41, 120, 2},
        {0, 0, 99, 2},  {0, 0, 100, 6},   {0, 40, 149, 6}, {0, 0, 150, 2},  {0, 60, 60, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Story::backgroundFor(c.scene, c.x, c.y), c.background)
            << c.scene << " " << c.x << " " << c.y;
}

}  // namespace
