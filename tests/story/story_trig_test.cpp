// The script engine's triggers: the rows of the scene entry's three passes, the steps, the
// event points and the talks, each from a scene, flags and items to the flags and the calls
// it leaves; the rides and members left on the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pc/pc.h"
#include "story/fight.h"
#include "story/pdata.h"
#include "story/story.h"
#include "story_script.h"

using namespace story;
using scripttest::RecordingStory;
using scripttest::ScriptTest;

namespace {

class TriggerTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        engine.recordWaits = false;
        engine.recordActions = true;
    }
    static void flags(std::initializer_list<int> on)
    {
        for (int f : on)
            pdState.flags[f] = 1;
    }
    // Before the point of the five books: flags 93 and 89, items 61-65 and the five books (98-102),
    // and every grade of every book but grade 2 of book 4.
    static void holdTheBooksButOneGrade()
    {
        flags({93, 89});
        for (short i = 61; i <= 65; ++i)
            pdataObj().addItem(i);
        for (short i = 98; i <= 102; ++i)
            pdataObj().addItem(i);
        for (short b = 0; b < kBooks; ++b)
            for (short g = 0; g <= 2; ++g)
                if (!(b == 4 && g == 2))
                    pdataObj().addBookEntry(b, g);
    }
    // A carrier (id 501) in scene slot 0 at (30, 10), and role 40 joining the party from (5, 5).
    void boardAt30And10WithRole40()
    {
        ROLE_RECORD r = blankRoleRecord();
        r.x = 30;
        r.y = 10;
        r.id = 501;
        sceneRoles()[0].setup(&r, &objects().ukPeople);
        putRole(1, 40, 5, 5);
        engine.joinParty(40);
    }
    static std::string keys(const char* key, int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (s.empty() ? "" : "; ") + std::string("key ") + key;
        return s;
    }
};

TEST_F(TriggerTest, SceneEntryRowsRunOnceByTheirFlags)
{
    struct Case {
        const char* what;
        short scene, previous;
        std::vector<int> on;
        std::string calls;  // say, event, action, battle calls and walks
        std::vector<int> setAfter, clearAfter;
    };
    const std::string up18 = keys("72", 18);
    const Case cases[] = {
        {"the first arrival at the hall",
         101,
         5,
         {},
         up18 + "; say 34:15; say 0:16; say 34:17",
         {5},
         {}},
        {"pass 1 runs only its first match",
         101,
         5,
         {20},
         up18 + "; say 34:15; say 0:16; say 34:17",
         {5},
         {21}},
        {"a row whose flag is set runs nothing", 101, 5, {5}, "", {}, {}},
        {"the hall after the talk with role 74",
         101,
         5,
         {5, 20},
         up18 + "; say 34:214; say 0:215; say 49:216; say 37:217; say 4:218; say 40:219; "
                "say 34:220; say 40:221; say 0:223; say 4:224; say 34:225; say 40:226; say 34:227",
         {21},
         {}},
        {"the hall after the vision", 101, 5, {5, 25}, up18 + "; say 37:287; say 40:288", {26}, {}},
        {"the council's hall reports", 101, 5, {5, 76}, up18 + "; action 1100 1", {77}, {}},
        {"the hall after battle 25", 101, 5, {5, 79}, up18 + "; action 1126 1", {}, {50}},
        {"the hall after the port", 101, 5, {5, 52}, up18 + "; action 1221 1", {}, {53}},
        {"the hall after f54", 101, 5, {5, 54}, up18 + "; action 1258 1", {}, {55}},
        {"the hall after battle 25, f50 set", 101, 5, {5, 79, 50}, "", {}, {}},
        {"the hall after the port, f53 set", 101, 5, {5, 52, 53}, "", {}, {}},
        {"the hall after f54, f55 set", 101, 5, {5, 54, 55}, "", {}, {}},
        {"the hall after the three joined",
         101,
         5,
         {5, 49},
         up18 + "; say 37:1074; say 40:1075; say 34:1076; say 34:1077",
         {73},
         {}},
        {"the world map after role 4's vision",
         0,
         3,
         {24},
         keys("77", 3) + "; say 4:273; say 0:274",
         {25},
         {}},
        {"the world map after town 6", 0, 6, {41}, "say 9:1083; say 1:1084", {74}, {}},
        {"the start scene's fight",
         1,
         0,
         {27},
         keys("80", 2) +
             "; say 49:302; say 0:303; say 40:304; say 49:305; say 34:307; say 34:309; "
             "message 1109; say 34:311; say 40:312; say 37:313; say 0:314; say 34:315; "
             "say 37:316; say 4:318; say 40:319; say 4:320; say 0:321; say 4:322; say 37:323; "
             "say 34:324; say 40:325; say 0:326; say 4:327",
         {28},
         {}},
        {"a plain speech on the world map", 0, 3, {18}, "say 0:171", {19}, {}},
        {"the second arrival at town 6 fights",
         6,
         0,
         {},
         keys("72", 3) +
             "; say 9:586; say 9:588; say 1:589; say 9:590; say 1:591; say 9:592; say 1:593; "
             "say 9:594",
         {38},
         {}},
        {"the last row of pass 1", 10, 0, {48}, "say 1:937", {323}, {}},
        {"pass 2: the spring heals",
         103,
         0,
         {},
         "fadeOut; " + keys("72", 5) + "; " + keys("75", 4) + "; " + keys("72", 8) +
             "; key 80; fadeIn; message 341",
         {},
         {}},
        {"pass 2: the end at scene 2",
         2,
         0,
         {308},
         keys("72", 6) + "; say 3:1692; event 105",
         {},
         {}},
        {"pass 2: role 17 leaves after town 10",
         0,
         10,
         {48},
         "say 1:941; say 17:942; say 17:943; say 17:944; say 1:945; say 17:946",
         {324},
         {}},
        {"pass 2 and 3 of scene 3 both run",
         3,
         0,
         {307},
         keys("72", 4) + "; " + keys("75", 2) + "; " + keys("72", 3) + "; key 72",
         {96},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGame();
        engine.calls.clear();
        pdState.sceneNumber = c.scene;
        pdState.previousScene = c.previous;
        for (int f : c.on)
            pdState.flags[f] = 1;
        engine.onSceneEnter();
        std::string got = calls({"say", "event", "action", "key", "fade", "message"});
        if (c.scene == 6) {
            got = calls({"say", "key"});
        }
        if (c.scene == 3) {
            got = calls({"key"});
        }
        if (c.scene == 1) {
            got = calls({"say", "key", "message"});  // the battle's own fades left out
        }
        EXPECT_EQ(got, c.calls);
        for (int f : c.setAfter)
            EXPECT_EQ(pdState.flags[f], 1) << f;
        for (int f : c.clearAfter)
            EXPECT_EQ(pdState.flags[f], 0) << f;
    }
}

TEST_F(TriggerTest, SceneEntryMirrorsTheInventoryInFlags100To202)
{
    pdState.items[1] = 5;
    pdState.itemCount = 2;
    pdState.flags[106] = 1;
    pdState.sceneNumber = 9;
    engine.onSceneEnter();
    EXPECT_EQ(pdState.flags[105], 1);
    EXPECT_EQ(pdState.flags[188], 1);  // item 88 of the new game
    EXPECT_EQ(pdState.flags[106], 0);
    // An item taken afterwards keeps its flag until the next scene change.
    pdataObj().removeItem(5);
    EXPECT_EQ(pdState.flags[105], 1);
}

TEST_F(TriggerTest, ExtraRoleFilesOfThirdPassAddToTheSceneAndAMissingOneKeepsTheCount)
{
    // Scene 1 always reads its empty file and hides role 77; here the file is missing.
    putRole(0, 77, 4, 4);
    putRole(1, 30, 5, 4);
    pdState.sceneNumber = 1;
    pdState.flags[28] = 1;
    engine.onSceneEnter();
    EXPECT_EQ(calls({"roles"}), "roles empty.rle; roles god5.rle");
    EXPECT_EQ(pdState.sceneRoleCount, 2);  // no file was read: the count stays
    EXPECT_EQ(sceneRoles()[0].getState(), 0);
    EXPECT_EQ(sceneRoles()[1].getState(), 1);
}

TEST_F(TriggerTest, TheFinaleShowsTheGroupsWhoseMembersAllCame)
{
    putRole(0, 3, 4, 4);
    putRole(1, 9, 5, 4);
    for (short id : {15, 16, 6, 12, 13}) {
        putRole(2, id, 6, 6);
        engine.joinParty(id);
    }
    pdState.sceneNumber = 14;
    pdState.previousScene = 0;
    flags({95, 63, 64, 65, 310});
    engine.onSceneEnter();
    EXPECT_EQ(pdataObj().findSceneRole(3), -1);
    EXPECT_EQ(pdataObj().findSceneRole(9), -1);
    EXPECT_EQ(calls({"roles"}),
              "roles final1.rle; roles final2.rle; roles fin15.rle; roles fin6.rle");
    EXPECT_EQ(pdState.flags[310], 1);
    EXPECT_EQ(pdState.flags[311], 1);
    EXPECT_EQ(pdState.flags[312], 0);  // role 14 did not come
}

TEST_F(TriggerTest, RandomEncountersComeOnTheFifthAndSixthStepOfEachSeven)
{
    // From a fresh count the counter reads 1, 2, 3, 4, 5, 6, 0, 1, ... step by step: the steps
    // where it reads 5 and 6 bring a battle when the number drawn is a multiple of 5, against
    // the role of a second number drawn (modulo 9). A battle does not start the count again.
    // Over 2100 steps that is 600 throws of the dice: what the seeded generator gives.
    const short roles[9] = {90, 95, 100, 105, 110, 115, 120, 68, 76};
    constexpr int kSteps = 7 * 300;
    constexpr unsigned kSeed = 7;
    using Fight = std::pair<int, short>;  // the step (from 1) and the enemy
    std::vector<Fight> expected;
    pc::srand(kSeed);
    for (int step = 1; step <= kSteps; ++step)
        if ((step % 7 == 5 || step % 7 == 6) && pc::rand() % 5 == 0)
            expected.emplace_back(step, roles[pc::rand() % 9]);

    ASSERT_EQ(engine.encounterSteps, 0);
    pc::srand(kSeed);
    std::vector<Fight> got;
    for (int step = 1; step <= kSteps; ++step) {
        const size_t before = battle.fought.size();
        engine.onStep(22, 5, 5);
        if (battle.fought.size() != before) {
            got.emplace_back(step, battle.fought.back().enemy);
            EXPECT_EQ(battle.fought.back().battleId, -1) << step;
        }
    }
    EXPECT_EQ(got, expected);
    // The fifth and the sixth step of one seven both fought somewhere in the run.
    EXPECT_NE(
        std::adjacent_find(got.begin(), got.end(),
                           [](const Fight& a, const Fight& b) { return b.first == a.first + 1; }),
        got.end());

    // Another scene counts nothing; a load of the action file starts the count again.
    const short counter = engine.encounterSteps;
    engine.onStep(21, 5, 5);
    EXPECT_EQ(engine.encounterSteps, counter);
    load({{kActionKind, 1, kOpFlag, 700}});
    EXPECT_EQ(engine.encounterSteps, 0);
}

TEST_F(TriggerTest, StepRows)
{
    pdState.flags[32] = 1;
    engine.onStep(5, 2, 13);
    EXPECT_EQ(calls({"say"}), "");
    engine.onStep(5, 2, 14);
    EXPECT_EQ(calls({"say"}), "say 1:492; say 1:493");
    EXPECT_EQ(pdState.flags[35], 1);
    engine.calls.clear();
    engine.onStep(5, 2, 14);
    EXPECT_EQ(calls({"say"}), "");

    // Scene 13's ambush: the speeches, the battle, the last speech only when won.
    engine.calls.clear();
    battle.outcomes.push_back({kNoResult, 0});
    engine.onStep(13, 19, 3);
    EXPECT_EQ(calls({"say"}), "");
    engine.onStep(13, 20, 3);
    EXPECT_EQ(calls({"say", "roles"}), "say 1:1120; roles ambush13.rle; say 58:1122");
    ASSERT_EQ(battle.fought.size(), 1u);
    EXPECT_EQ(battle.fought.back().battleId, 25);
    EXPECT_EQ(pdState.flags[79], 1);

    // Scene 3 with f21: only f22.
    engine.calls.clear();
    pdState.flags[21] = 1;
    engine.onStep(3, 1, 1);
    EXPECT_EQ(pdState.flags[22], 1);
}

// Scene 13's ambushers, roles 200 to 204, come four cells down before the fight, one cell
// each in turn, and are gone when it is won.
TEST_F(TriggerTest, TheAmbushersOfScene13ComeDownFourCellsBeforeTheFight)
{
    for (short i = 0; i < 5; ++i)
        putRole(i, short(200 + i), short(20 + i), 2).setFacing(0);
    battle.outcomes.push_back({kFled, 0});
    engine.onStep(13, 20, 8);
    ASSERT_EQ(battle.fought.size(), 1u);
    EXPECT_EQ(battle.fought.back().battleId, 25);
    for (short i = 0; i < 5; ++i) {
        const short s = pdataObj().findSceneRole(short(200 + i));
        ASSERT_GE(s, 0) << 200 + i;
        EXPECT_EQ(sceneRoles()[s].getX(), 20 + i) << 200 + i;
        EXPECT_EQ(sceneRoles()[s].getY(), 6) << 200 + i;
        EXPECT_EQ(sceneRoles()[s].getFacing(), 1) << 200 + i;
    }
    EXPECT_EQ(pdState.flags[79], 1);

    // Won: the five leave the map, and the last speech follows.
    resetGame();
    for (short i = 0; i < 5; ++i)
        putRole(i, short(200 + i), short(20 + i), 2);
    engine.calls.clear();
    engine.onStep(13, 20, 8);
    EXPECT_EQ(calls({"say"}), "say 1:1120; say 58:1122; say 1:1124");
    for (short id = 200; id <= 204; ++id)
        EXPECT_EQ(pdataObj().findSceneRole(id), -1) << id;
}

TEST_F(TriggerTest, EventPoints)
{
    EXPECT_EQ(engine.onEventPoint(-1, 302, 0, 0), 0);
    // The bandit of scene 302: won gives the token and sets f17, lost leaves both.
    battle.outcomes.push_back({kLost, 0});
    engine.calls.clear();
    engine.onEventPoint(120, 302, 5, 5);
    EXPECT_EQ(calls({"say"}), "say 0:156; say 67:157");
    EXPECT_EQ(pdState.flags[17], 0);
    EXPECT_EQ(pdataObj().findItem(47), -1);
    engine.calls.clear();
    engine.onEventPoint(120, 302, 5, 5);
    EXPECT_EQ(calls({"say"}), "say 0:156; say 67:157; say 0:159");
    EXPECT_EQ(pdState.flags[17], 1);
    EXPECT_GE(pdataObj().findItem(47), 0);
    ASSERT_EQ(battle.fought.size(), 2u);
    EXPECT_EQ(battle.fought.back().battleId, 1);
}

// The rooms of scenes 10 and 11 take a tenth of every member's life and spirit (the gauge of
// ROLE_STATS word 7), each truncated; a value of 1 stays.
TEST_F(TriggerTest, TheRoomsTakeATenthOfLifeAndSpirit)
{
    putRole(0, 30, 6, 6);
    engine.joinParty(30);
    roleStats[0].life = 1000;
    roleStats[0].spirit = 55;
    roleStats[0].full = 77;
    roleStats[30].life = 1;
    roleStats[30].spirit = 1;
    const struct {
        short point, scene;
        const char* calls;
        int32_t life0;
        int16_t spirit0;
    } visits[] = {
        {640, 10, "message 2612", 900, 49},
        {641, 11, "sound light; message 2611", 810, 44},
        {641, 10, "", 810, 44},  // on another scene nothing
        {640, 11, "", 810, 44},
    };
    for (const auto& v : visits) {
        SCOPED_TRACE(std::to_string(v.point) + " on scene " + std::to_string(v.scene));
        engine.calls.clear();
        engine.onEventPoint(v.point, v.scene, 1, 1);
        EXPECT_EQ(calls({"sound", "message"}), v.calls);
        EXPECT_EQ(roleStats[0].life, v.life0);
        EXPECT_EQ(roleStats[0].spirit, v.spirit0);
        EXPECT_EQ(roleStats[0].full, 77);
        EXPECT_EQ(roleStats[30].life, 1);
        EXPECT_EQ(roleStats[30].spirit, 1);
    }
}

// Every restore of the party sets each active member's life to its maximum and its spirit to
// 100, and leaves the word behind the maximum life alone: battles 4, 5, 26, 27, 35 and 37 won,
// the spring of scene 103, and the trial of event 104 after each duel.
TEST_F(TriggerTest, EveryRestoreFillsLifeAndSpirit)
{
    struct Case {
        const char* what;
        std::function<void(RecordingStory&)> run;
    };
    const Case cases[] = {
        {"battle 4", [](RecordingStory& e) { e.runBattle(4, -1); }},
        {"battle 5", [](RecordingStory& e) { e.runBattle(5, -1); }},
        {"battle 26", [](RecordingStory& e) { e.runBattle(26, -1); }},
        {"battle 27", [](RecordingStory& e) { e.runBattle(27, -1); }},
        {"battle 35", [](RecordingStory& e) { e.runBattle(35, -1); }},
        {"battle 37", [](RecordingStory& e) { e.runBattle(37, -1); }},
        {"the spring",
         [](RecordingStory& e) {
             pdState.sceneNumber = 103;
             e.onSceneEnter();
         }},
        {"the trial",
         [](RecordingStory& e) {
             e.recordEvents = false;
             e.runEvent(104);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGame();
        engine.recordEvents = true;
        putRole(0, 30, 6, 6);
        engine.joinParty(30);
        for (short id : {0, 30}) {
            roleStats[id].maxLife = 700 + id;
            roleStats[id].life = 3;
            roleStats[id].spirit = 7;
            roleStats[id].full = 55;
        }
        c.run(engine);
        for (short id : {0, 30}) {
            EXPECT_EQ(roleStats[id].life, 700 + id) << id;
            EXPECT_EQ(roleStats[id].spirit, 100) << id;
            EXPECT_EQ(roleStats[id].full, 55) << id;
        }
    }
}

TEST_F(TriggerTest, ThePointOfTheFiveBooksAsksForEveryItemAndEveryGrade)
{
    holdTheBooksButOneGrade();
    engine.onEventPoint(610, 0, 1, 1);
    EXPECT_EQ(calls({"say"}), "say 1:1825; say 1:1826");
    EXPECT_EQ(pdState.flags[307], 0);
    pdataObj().addBookEntry(4, 2);
    pdataObj().addBookEntry(0, 2);
    engine.calls.clear();
    engine.onEventPoint(610, 0, 1, 1);
    EXPECT_EQ(calls({"say", "message"}), "say 1:1825; message 2610");
    EXPECT_EQ(pdState.flags[307], 1);
    EXPECT_EQ(pdState.bookCounts[0], 1);  // one of each grade taken, the second 2 stays
    EXPECT_EQ(pdState.books[0][0], 2);
    EXPECT_EQ(pdState.bookCounts[4], 0);
}

TEST_F(TriggerTest, TalksRunTheirRecordOrTheirSequence)
{
    load({{kTalkKind, 7, kOpFlag, 600}});
    EXPECT_EQ(engine.talk(-1, 7, 0), 0);
    EXPECT_EQ(engine.talk(20, 7, 0), 1);
    EXPECT_EQ(pdState.flags[600], 1);
    EXPECT_EQ(engine.talkPartner, 20);
    EXPECT_EQ(engine.lastSpeaker, 20);
    EXPECT_EQ(engine.talk(20, 8, 0), 0);  // no such talk record

    // The council: after talking to all three, in any order, once.
    for (short role : {49, 37}) {
        engine.calls.clear();
        engine.talk(role, 8, 0);
        EXPECT_EQ(calls({"say"}), "");
    }
    engine.talk(40, 8, 0);
    EXPECT_EQ(calls({"say"}),
              "say 0:22; say 40:23; say 0:24; say 40:25; say 49:26; say 40:27; say 34:28; "
              "say 0:29; say 37:30; say 49:31; say 40:32; say 34:33; say 0:34");
    EXPECT_EQ(pdState.flags[1], 1);
    engine.calls.clear();
    engine.talk(40, 8, 0);
    EXPECT_TRUE(engine.only("say").empty());

    // Talk 131 fights; won, it clears the talker's slot, unless there is none, and leaves the
    // scene role count as it was.
    putRole(4, 60, 6, 6);
    const short roles = pdState.sceneRoleCount;
    engine.talk(60, 131, -1);
    ASSERT_EQ(battle.fought.size(), 1u);
    EXPECT_EQ(battle.fought.back().battleId, 0);
    EXPECT_EQ(pdState.flags[12], 1);
    EXPECT_TRUE(sceneRoles()[4].isActive());
    engine.talk(60, 131, 4);
    EXPECT_FALSE(sceneRoles()[4].isActive());
    EXPECT_EQ(pdState.sceneRoleCount, roles);

    // Talk 84 and 173 (the latter only with item 47).
    engine.calls.clear();
    engine.talk(7, 173, 0);
    EXPECT_EQ(calls({"say"}), "");
    engine.talk(7, 84, 0);
    EXPECT_EQ(calls({"say"}), "say 0:85; say 7:86");
    EXPECT_EQ(pdState.flags[8], 1);
}

// The talks the program answers itself, each with what it leaves: the flag it sets, its
// speeches (the first ones), the roles it brings or takes away.
TEST_F(TriggerTest, EveryTalkOfItsOwnRuns)
{
    struct Row {
        short talk;
        std::function<void()> before;
        const char* calls;  // the says, roles and messages it starts with
        std::vector<int> set;
        std::function<void()> check;
    };
    auto onMap = [](short id) { return pdataObj().findSceneRole(id) >= 0; };
    const Row rows[] = {
        {53, nullptr, "roles god2.rle", {6}, nullptr},
        {55,
         [] {
             putRole(1, 2, 54, 83);
             putRole(2, 51, 55, 83);
         },
         "say 0:56; say 2:57; say 0:58; say 2:59",
         {7},
         [&] {
             EXPECT_FALSE(onMap(2));
             EXPECT_FALSE(onMap(51));
         }},
        {61, nullptr, "say 16:62; say 15:63", {11}, nullptr},
        {81, nullptr, "say 16:82", {}, nullptr},
        {101,
         [] {
             putRole(1, 15, 30, 10);
             putRole(2, 16, 31, 10);
         },
         "say 0:102; say 15:103",
         {10},
         [] {
             // The two walk off down the road and turn to face the party.
             EXPECT_EQ(sceneRoles()[1].getY(), 19);
             EXPECT_EQ(sceneRoles()[1].getX(), 31);
             EXPECT_EQ(sceneRoles()[2].getFacing(), 2);
         }},
        {88,
         [] { putRole(1, 74, 20, 20); },
         "say 0:89; say 74:90",
         {9},
         [] {
             EXPECT_EQ(partyRoles()[0].getX(), 13);
             EXPECT_EQ(partyRoles()[0].getY(), 8);
             EXPECT_EQ(sceneRoles()[1].getY(), 24);  // from (13, 12), twelve cells down
         }},
        {122, nullptr, "say 0:123; say 74:124", {}, nullptr},
        {126, nullptr, "say 0:126; say 74:127", {}, nullptr},
        {177, nullptr, "", {}, [] { EXPECT_EQ(pdState.flags[20], 0); }},  // no item 47
        {177,
         [] {
             pdataObj().addItem(47);
             putRole(1, 74, 20, 20);
             putRole(2, 4, 22, 20);
             putRole(3, 7, 23, 20);
         },
         "say 0:178; say 74:180; roles vesko3.rle",
         {20},
         [] { EXPECT_GE(pdataObj().findPartyRole(4), 0); }},
        {136,
         [] { putRole(1, 28, 20, 20); },
         "say 0:137; say 28:138",
         {13},
         [] {
             EXPECT_GE(pdataObj().findItem(49), 0);
             EXPECT_EQ(sceneRoles()[1].getX(), 25);
             EXPECT_EQ(sceneRoles()[1].getY(), 9);
         }},
        {144, nullptr, "", {14}, nullptr},
        {161, nullptr, "say 0:0", {}, [] { EXPECT_EQ(pdState.flags[18], 0); }},
        {161,
         [] {
             pdState.flags[17] = 1;
             pdataObj().addItem(47);
         },
         "say 0:162; say 0:164",
         {18},
         nullptr},
        {146,
         [] { putRole(1, 67, 20, 20); },
         "say 0:147; say 67:148",
         {16},
         [&] { EXPECT_FALSE(onMap(67)); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.talk);
        resetGame();
        engine.calls.clear();
        if (r.before)
            r.before();
        EXPECT_EQ(engine.talk(30, r.talk, -1), 1);
        const std::string got = calls({"say", "roles", "message"});
        EXPECT_EQ(got.substr(0, std::string(r.calls).size()), r.calls) << got;
        for (int f : r.set)
            EXPECT_EQ(pdState.flags[f], 1) << f;
        if (r.check)
            r.check();
    }
}

// Every speech and message of the talks with sequences of their own, in order: alternating
// speakers take the numbers in turn, the first speaker the first number.
TEST_F(TriggerTest, EachTalksWholeSequenceInOrder)
{
    // "a:n b:n+1 a:n+2 ..." from `from` to `to`.
    auto alternate = [](short a, short b, int from, int to) {
        std::string s;
        for (int t = from; t <= to; ++t)
            s += (s.empty() ? "" : "; ") + std::string("say ") +
                 std::to_string((t - from) % 2 ? b : a) + ":" + std::to_string(t);
        return s;
    };
    struct Row {
        const char* what;
        short talk;
        std::function<void()> before;
        std::string calls;  // says and messages
    };
    const Row rows[] = {
        {"the pair's first talk", 61, nullptr,
         alternate(16, 15, 62, 69) + "; say 0:70; " + alternate(16, 15, 71, 78) + "; say 0:79"},
        {"the pair's third talk", 101,
         [] {
             putRole(1, 15, 30, 10);
             putRole(2, 16, 31, 10);
         },
         "say 0:102; " + alternate(15, 16, 103, 112) + "; " + alternate(16, 15, 113, 120) +
             "; say 16:121"},
        {"a short talk", 84, nullptr, "say 0:85; say 7:86"},
        {"the short talk with the token", 173, [] { pdataObj().addItem(47); },
         "say 0:174; say 7:175"},
        {"the short talk without it", 173, nullptr, ""},
        {"role 74's first talk", 88, [] { putRole(1, 74, 20, 20); },
         alternate(0, 74, 89, 98) + "; message 365; say 74:100"},
        {"role 74's fourth talk", 177,
         [] {
             pdataObj().addItem(47);
             putRole(1, 74, 20, 20);
             putRole(2, 4, 22, 20);
             putRole(3, 7, 23, 20);
         },
         "say 0:178; say 74:180; message 367; say 74:182; say 0:183; say 74:184; " +
             alternate(0, 4, 185, 190) +
             "; say 74:191; say 4:192; say 74:193; say 4:194; say 74:195; say 0:196; say 4:197; "
             "say 0:198; say 4:199; say 74:200; say 7:201"},
        {"role 28's first talk", 136, [] { putRole(1, 28, 20, 20); },
         alternate(0, 28, 137, 142) + "; message 350; message 366"},
        {"role 28's third talk", 161,
         [] {
             pdState.flags[17] = 1;
             pdataObj().addItem(47);
         },
         "say 0:162; say 0:164; say 28:165; say 0:166; say 28:167; say 0:168; say 28:169"},
        {"role 67's talk", 146, [] { putRole(1, 67, 20, 20); }, alternate(0, 67, 147, 154)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        resetGame();
        engine.calls.clear();
        if (r.before)
            r.before();
        EXPECT_EQ(engine.talk(30, r.talk, -1), 1);
        EXPECT_EQ(calls({"say", "message"}), r.calls);
    }
}

// The floor of scene 3 at (20, 29) lets the party sink through: each member slides down and
// is shown again; the ambient sounds of the start scene stop off their cells.
TEST_F(TriggerTest, TheSinkingFloorAndTheSilencedStart)
{
    engine.onStep(3, 20, 29);
    EXPECT_EQ(pdState.flags[15], 1);
    EXPECT_EQ(calls({"sound"}), "sound fly");
    EXPECT_EQ(partyRoles()[0].getState(), 1);
    engine.onStep(3, 20, 28);  // only that cell
    EXPECT_EQ(engine.only("sound fly").size(), 1u);

    pdState.flags[332] = pdState.flags[334] = 1;
    engine.onStep(2, 5, 5);  // another scene keeps them
    EXPECT_EQ(pdState.flags[332], 1);
    engine.onStep(1, 5, 5);
    EXPECT_EQ(pdState.flags[332], 0);
    EXPECT_EQ(pdState.flags[334], 0);
}

TEST_F(TriggerTest, AMemberDroppedOnTheMapNeedsAFreeSlot)
{
    putRole(0, 30, 6, 6);
    engine.joinParty(30);
    partyRoles()[1].setPos(8, 9);
    engine.dropMember(30);
    EXPECT_EQ(pdState.partyCount, 1);
    const short s = pdataObj().findSceneRole(30);
    ASSERT_GE(s, 0);
    EXPECT_EQ(sceneRoles()[s].getX(), 8);
    EXPECT_EQ(sceneRoles()[s].getKind(), 0);
    EXPECT_EQ(pdState.sceneRoleCount, 1);

    engine.joinParty(30);
    for (short i = 0; i < kSceneSlots; ++i)
        putRole(i, short(200 + i % 10), 1, 1);
    const short count = pdState.sceneRoleCount;
    engine.dropMember(30);  // no free slot: the member stays
    EXPECT_EQ(pdState.partyCount, 2);
    EXPECT_EQ(pdState.sceneRoleCount, count);
    engine.dropMember(99);  // not in the party
}

TEST_F(TriggerTest, ACarrierTakesTheLeaderAcrossAndComesBack)
{
    boardAt30And10WithRole40();
    // The members other than the leader are hidden while he rides, the leader is not.
    std::string states;
    engine.onKey = [&states] {
        states += std::to_string(partyRoles()[0].getState()) +
                  std::to_string(partyRoles()[1].getState()) + " ";
    };
    engine.onStep(4, 30, 10);
    engine.onKey = nullptr;
    EXPECT_EQ(calls({"key"}), keys("75", 12));  // carrier 501 goes left
    std::string hidden;
    for (int i = 0; i < 12; ++i)
        hidden += "10 ";
    EXPECT_EQ(states, hidden);
    EXPECT_EQ(sceneRoles()[0].getX(), 30);
    EXPECT_EQ(partyRoles()[1].getState(), 1);
    engine.calls.clear();
    engine.onStep(4, 31, 10);  // no carrier there
    EXPECT_EQ(calls({"key"}), "");
}

}  // namespace

namespace {

// Every row of the scene entry's passes, named by its scene, scene before and flags, with a
// call only it makes.
TEST_F(TriggerTest, EveryRowOfTheSceneEntryRuns)
{
    struct Row {
        short scene, previous;
        std::vector<int> on;
        const char* call;
    };
    const Row rows[] = {
        {101, 0, {}, "say 34:15"},
        {1, 0, {6}, "roles god2.rle"},
        {101, 0, {5, 20}, "say 34:214"},
        {101, 0, {5, 25}, "say 37:287"},
        {3, 0, {}, "sound fly"},
        {0, 3, {18}, "say 0:171"},
        {0, 3, {24}, "say 4:273"},
        {1, 0, {27}, "say 49:302"},
        {4, 0, {}, "roles uk.rle"},
        {6, 0, {}, "say 9:586"},
        {12, 0, {72}, "say 1:1020"},
        {101, 0, {5, 49}, "say 37:1074"},
        {0, 6, {41}, "say 9:1083"},
        {101, 0, {5, 76}, "action 1100 1"},
        {101, 0, {5, 79}, "action 1126 1"},
        {101, 0, {5, 52}, "action 1221 1"},
        {101, 0, {5, 54}, "action 1258 1"},
        {0, 12, {82}, "action 1287 1"},
        {10, 0, {85}, "action 1391 1"},
        {10, 0, {48}, "say 1:937"},
        {0, 10, {48}, "say 17:942"},
        {0, 9, {88}, "roles boat2.rle"},
        {0, 3, {88}, "roles boat.rle"},
        {0, 3, {10}, "roles big3.rle"},
        {103, 0, {}, "message 341"},
        {303, 0, {87}, "action 1490 1"},
        {6, 0, {38, 90}, "action 1563 1"},
        {2, 0, {308}, "event 105"},
        {2, 0, {9}, "roles vesko2.rle"},
        {14, 0, {95}, "roles final1.rle"},
        {3, 0, {307}, "sound inbody"},
        {1, 0, {}, "roles empty.rle"},
        {704, 0, {}, "roles empty2.rle"},
        {1, 0, {28, 29}, "roles god7.rle"},  // needs f37: checked below as absent
        {8, 0, {325}, "roles cave8.rle"},
        {4, 0, {52}, "roles port4.rle"},
        {6, 0, {38, 37}, "roles town6.rle"},
        {301, 3, {14}, "roles gate301.rle"},
        {1, 0, {37}, "roles god7.rle"},
        {1, 0, {37}, "roles god14.rle"},
        {1, 0, {42}, "roles god15.rle"},
        {7, 0, {65}, "roles ins.rle"},
        {1, 0, {303}, "roles god9.rle"},
        {1, 0, {46}, "roles god13.rle"},
        {1, 0, {53}, "roles god13.rle"},
        {3, 5, {83}, "roles hall3.rle"},
        {5, 0, {86}, "roles yard5.rle"},
        {3, 5, {92}, "roles hall3b.rle"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.scene) + " " + r.call);
        resetGame();
        engine.calls.clear();
        pdState.sceneNumber = r.scene;
        pdState.previousScene = r.previous;
        for (int f : r.on)
            pdState.flags[f] = 1;
        engine.onSceneEnter();
        const bool absent = r.on.size() == 2 && r.on[0] == 28 && r.on[1] == 29;
        EXPECT_EQ(engine.log().find(r.call) == std::string::npos, absent) << engine.log();
    }
}

TEST_F(TriggerTest, EveryEventPointRowRuns)
{
    putRole(0, 550, 10, 10);
    struct Row {
        short point, scene;
        std::vector<int> on;
        const char* call;
    };
    const Row rows[] = {
        {120, 302, {}, "say 67:157"},    {500, 8, {331}, "say 1:917"},
        {130, 4, {51}, "action 1189 1"}, {600, 0, {88}, "key 72"},
        {601, 0, {88}, "key 80"},        {610, 0, {93, 89}, "say 1:1826"},
        {640, 10, {}, "message 2612"},   {641, 11, {}, "message 2611"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.point);
        resetGame();
        putRole(0, 550, 10, 10);
        engine.calls.clear();
        for (int f : r.on)
            pdState.flags[f] = 1;
        EXPECT_EQ(engine.onEventPoint(r.point, r.scene, 5, 5), 1);
        EXPECT_NE(engine.log().find(r.call), std::string::npos) << engine.log();
    }
    // The special scene's point leaves the way back in slot 99; with no view to go through the
    // party does not go, and the point stays open (the view's own test holds the going).
    resetGame();
    pdState.flags[328] = 1;
    engine.onEventPoint(620, 0, 5, 5);
    EXPECT_TRUE(exists("SAVE/DATA.99"));
    EXPECT_EQ(pdState.flags[329], 0);
}

// Where the triggers' boxes stand and how long: the spring's note is 300 x 40 and the rooms'
// 300 x 60 at (100, 379), the notes of role 28's first talk 300 x 60 and 200 x 60 there, each
// for 150 ticks; the plain speeches have no portrait (layout 0), every other speech has one,
// and all of them wait for a key.
TEST_F(TriggerTest, TheTriggersBoxesStandWhereTheirRowsPutThem)
{
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"the spring of scene 103",
         [&] {
             pdState.sceneNumber = 103;
             engine.onSceneEnter();
         },
         {"message 341 at 100,379 300x40 ticks 150"}},
        {"the leader's word in the town, plain",
         [&] {
             pdState.sceneNumber = 0;
             flags({18});
             engine.onSceneEnter();
         },
         {"say 0:171 layout 0 ticks 0"}},
        {"the three met in scene 12: the first word plain",
         [&] {
             pdState.sceneNumber = 12;
             flags({72});
             engine.onSceneEnter();
         },
         {"say 1:1020 layout 0 ticks 0"}},
        {"the room of scene 10",
         [&] { engine.onEventPoint(640, 10, 5, 5); },
         {"message 2612 at 100,379 300x60 ticks 150"}},
        {"role 28's first talk",
         [&] {
             putRole(1, 28, 20, 9);
             engine.talk(28, 136, 1);
         },
         {"say 0:137 layout 1 ticks 0", "say 28:138 layout 1 ticks 0", "say 0:139 layout 1 ticks 0",
          "say 28:140 layout 1 ticks 0", "say 0:141 layout 1 ticks 0",
          "say 28:142 layout 1 ticks 0", "message 350 at 100,379 300x60 ticks 150",
          "message 366 at 100,379 200x60 ticks 150"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGame();
        engine.boxes.clear();
        c.run();
        EXPECT_EQ(engine.boxes, c.boxes);
    }
}

// An event point whose row has already run, or that stands on another scene, does nothing: its
// flag (or the missing one) keeps every call away and no battle is fought.
TEST_F(TriggerTest, AnEventPointWhoseRowRanOrIsElsewhereDoesNothing)
{
    struct Case {
        const char* what;
        short point, scene;
        std::vector<int> on;
    };
    const Case cases[] = {
        {"the bandit beaten (f17)", 120, 302, {17}},
        {"the bandit's point elsewhere", 120, 301, {}},
        {"the cave's clip seen (f68)", 500, 8, {331, 68}},
        {"the cave's roles come (f325)", 500, 8, {331, 325}},
        {"the cave without f331", 500, 8, {}},
        {"the port's search done (f52)", 130, 4, {51, 52}},
        {"the port's search before f51", 130, 4, {}},
        {"the boat without f88", 600, 0, {}},
        {"the boat's other point elsewhere", 601, 1, {88}},
        {"the books' point done (f307)", 610, 0, {93, 89, 307}},
        {"the books' point before f89", 610, 0, {93}},
        {"the special scene entered (f329)", 620, 0, {328, 329}},
        {"the room of 10 on scene 11", 640, 11, {}},
        {"the room of 11 on scene 10", 641, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGame();
        engine.calls.clear();
        battle.fought.clear();
        for (int f : c.on)
            pdState.flags[f] = 1;
        EXPECT_EQ(engine.onEventPoint(c.point, c.scene, 5, 5), 1);
        EXPECT_EQ(engine.log(), "");
        EXPECT_TRUE(battle.fought.empty());
    }
}

// In the hall after the talk with role 74, role 40 steps down, right, left and up (a cell each)
// around the treasure he hands over, and turns to face down: he ends where he began.
TEST_F(TriggerTest, Role40WalksRoundAndEndsWhereHeBegan)
{
    GRole& r = putRole(0, 40, 10, 10);
    r.setFacing(0);
    pdState.sceneNumber = 101;
    pdState.previousScene = 5;
    flags({5, 20});
    engine.recordWaits = true;
    engine.onSceneEnter();
    // 40 ms a turn and a cell of its walks down, right, left and up; 100 ms after the first
    // two, 50 ms after the last two.
    EXPECT_EQ(calls({"wait"}),
              "wait 40; wait 40; wait 40; wait 40; wait 100; wait 40; wait 40; "
              "wait 40; wait 40; wait 50");
    EXPECT_EQ(r.getX(), 10);
    EXPECT_EQ(r.getY(), 10);
    EXPECT_EQ(r.getFacing(), 1);
    EXPECT_GE(pdataObj().findItem(77), 0);
}

// A third-pass row whose own flag is set loads nothing, whatever flag brought it.
TEST_F(TriggerTest, AThirdPassRowWhoseFlagIsSetLoadsNothing)
{
    struct Row {
        short scene, previous;
        std::vector<int> on;
        const char* file;
    };
    const Row rows[] = {
        {1, 0, {28, 29}, "god5.rle"},      {8, 0, {325, 47}, "cave8.rle"},
        {4, 0, {52, 326}, "port4.rle"},    {6, 0, {38, 37, 75}, "town6.rle"},
        {301, 3, {14, 16}, "gate301.rle"}, {1, 0, {37, 315}, "god7.rle"},
        {1, 0, {37, 327}, "god14.rle"},    {1, 0, {42, 43}, "god15.rle"},
        {7, 0, {65, 63}, "ins.rle"},       {1, 0, {303, 71}, "god9.rle"},
        {1, 0, {46, 301}, "god13.rle"},    {3, 5, {83, 84}, "hall3.rle"},
        {5, 0, {86, 88}, "yard5.rle"},     {3, 5, {92, 95}, "hall3b.rle"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        resetGame();
        engine.calls.clear();
        pdState.sceneNumber = r.scene;
        pdState.previousScene = r.previous;
        for (int f : r.on)
            pdState.flags[f] = 1;
        engine.onSceneEnter();
        EXPECT_EQ(engine.log().find(std::string("roles ") + r.file), std::string::npos)
            << engine.log();
    }
}

// Every carrier of scene 4 (ids 501..540; k = id - 501) takes the leader its own way, one arrow
// key a step, and the leader faces the way he goes; a carrier that goes nowhere presses nothing.
TEST_F(TriggerTest, EachCarrierTakesTheLeaderItsOwnWay)
{
    auto way = [](int k) -> std::string {
        if (k == 0)
            return keys("75", 12);
        if (k == 1)
            return keys("77", 13);
        for (int w : {2, 4, 6, 12, 14, 16, 22, 28})
            if (k == w)
                return keys("75", 9);
        for (int e : {3, 5, 7, 13, 15, 17, 23, 29})
            if (k == e)
                return keys("77", 9);
        for (int s : {8, 10, 24, 36, 38})
            if (k == s)
                return keys("80", 13);
        for (int n : {9, 11, 25, 37, 39})
            if (k == n)
                return keys("72", 13);
        if (k == 34)
            return keys("75", 5) + "; " + keys("72", 6) + "; key 75";
        if (k == 35)
            return keys("80", 6) + "; " + keys("77", 5) + "; key 77";
        return "";
    };
    auto facing = [](const std::string& keyList) -> short {
        const size_t at = keyList.rfind("key ");
        if (at == std::string::npos)
            return 0;  // as he stood
        const std::string scan = keyList.substr(at + 4, 2);
        return scan == "72" ? 0 : scan == "80" ? 1 : scan == "75" ? 2 : 3;
    };
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        resetGame();
        partyRoles()[0].setFacing(0);
        ROLE_RECORD r = blankRoleRecord();
        r.x = 30;
        r.y = 10;
        r.id = short(501 + k);
        sceneRoles()[0].setup(&r, &objects().ukPeople);
        engine.calls.clear();
        engine.onStep(4, 30, 10);
        const std::string want = way(k);
        EXPECT_EQ(calls({"key"}), want);
        EXPECT_EQ(partyRoles()[0].getFacing(), facing(want));
        EXPECT_EQ(sceneRoles()[0].getX(), 30);
        EXPECT_EQ(sceneRoles()[0].getY(), 10);
    }
}

// The boat (role 550) takes the party across one way or back, a key a cell, and lands it on its
// shore facing inland; the boat ends facing down (there) or up (back).
TEST_F(TriggerTest, TheBoatCrossesEachWayAndLands)
{
    struct Case {
        short point;
        std::string keys;
        short x, y, facing, boatFacing;
    };
    const Case cases[] = {
        {600, keys("72", 48) + "; " + keys("75", 10) + "; " + keys("72", 10), 135, 51, 3, 1},
        {601, keys("80", 10) + "; " + keys("77", 10) + "; " + keys("80", 48), 142, 109, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        resetGame();
        pdState.flags[88] = 1;
        ROLE_RECORD r = blankRoleRecord();
        r.x = 60;
        r.y = 80;
        r.id = 550;
        sceneRoles()[0].setup(&r, &objects().boatPeople);
        engine.calls.clear();
        engine.onEventPoint(c.point, 0, 60, 80);
        EXPECT_EQ(calls({"key"}), c.keys);
        EXPECT_EQ(partyRoles()[0].getX(), c.x);
        EXPECT_EQ(partyRoles()[0].getY(), c.y);
        EXPECT_EQ(partyRoles()[0].getFacing(), c.facing);
        EXPECT_EQ(sceneRoles()[0].getFacing(), c.boatFacing);
    }
}

}  // namespace

namespace {

// The start scene's fight is battle 3. After it role 4 is placed six rows below the leader and
// walks four cells up (0), so it joins the party two rows below the leader, who stands on
// (54, 84), not below the second member.
TEST_F(TriggerTest, TheStartScenesFightIsBattle3AndRole4JoinsTwoRowsBelowTheLeader)
{
    putRole(1, 30, 5, 5);
    engine.joinParty(30);  // a second member elsewhere
    putRole(0, 4, 1, 1);
    pdState.sceneNumber = 1;
    flags({27});
    engine.onSceneEnter();
    ASSERT_FALSE(battle.fought.empty());
    EXPECT_EQ(battle.fought[0].battleId, 3);
    const short p = pdataObj().findPartyRole(4);
    ASSERT_GE(p, 0);
    EXPECT_EQ(partyRoles()[p].getX(), 54);
    EXPECT_EQ(partyRoles()[p].getY(), 86);
}

// The world map after town 12: roles 31, 32 and 33 are hidden, then each appears in turn.
TEST_F(TriggerTest, TheThreeOfTheWorldMapAppearInTurn)
{
    for (short r : {31, 32, 33})
        putRole(short(r - 30), r, short(r - 20), 5);
    pdState.sceneNumber = 0;
    pdState.previousScene = 12;
    flags({82});
    engine.onSceneEnter();
    EXPECT_EQ(calls({"vanish", "action"}), "vanish 31; vanish 32; vanish 33; action 1287 1");
    for (short s = 1; s <= 3; ++s)
        EXPECT_EQ(sceneRoles()[s].getState(), 1) << s;
}

// The finale on scene 14 comes from the world map with f98, or without f93 but with f95.
TEST_F(TriggerTest, TheFinaleComesWithF98OrWithF95WithoutF93)
{
    struct Case {
        std::vector<int> on;
        bool runs;
    };
    const Case cases[] = {
        {{98}, true},      {{98, 93}, true}, {{95}, true},
        {{95, 93}, false}, {{}, false},      {{98, 328}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.on));
        resetGame();
        engine.calls.clear();
        pdState.sceneNumber = 14;
        pdState.previousScene = 0;
        for (int f : c.on)
            pdState.flags[f] = 1;
        engine.onSceneEnter();
        EXPECT_EQ(engine.log().find("roles final1.rle") != std::string::npos, c.runs)
            << engine.log();
    }
}

// Only the entries a book holds count at the point of the five books: a grade left in the
// book's array past its count is not one of them.
TEST_F(TriggerTest, TheBooksPointCountsOnlyTheEntriesABookHolds)
{
    holdTheBooksButOneGrade();
    ASSERT_EQ(pdState.bookCounts[4], 2);
    pdState.books[4][2] = 2;  // past the count: not held
    engine.onEventPoint(610, 0, 1, 1);
    EXPECT_EQ(calls({"say", "message"}), "say 1:1825; say 1:1826");
    EXPECT_EQ(pdState.flags[307], 0);
}

}  // namespace

namespace {

// The pair's third talk: with the leader right below role 15, role 15 first sidesteps one cell
// left; then both walk nine cells down and one right, and face left.
TEST_F(TriggerTest, Role15SidestepsTheLeaderBeforeThePairWalksOff)
{
    struct Case {
        short leaderX, leaderY;
        short x15;  // where role 15 ends
    };
    const Case cases[] = {{30, 11, 30}, {31, 11, 31}, {30, 12, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.leaderX) + "," + std::to_string(c.leaderY));
        resetGame();
        putRole(1, 15, 30, 10);
        putRole(2, 16, 31, 10);
        partyRoles()[0].setPos(c.leaderX, c.leaderY);
        engine.talk(30, 101, -1);
        EXPECT_EQ(sceneRoles()[1].getX(), c.x15);
        EXPECT_EQ(sceneRoles()[1].getY(), 19);
        EXPECT_EQ(sceneRoles()[1].getFacing(), 2);
    }
}

// Role 74's fourth talk puts the leader on (24, 12) facing up, role 4 on (25, 11) and role 7 on
// (25, 12), role 74 facing down.
TEST_F(TriggerTest, Role74sFourthTalkPlacesEveryone)
{
    pdataObj().addItem(47);
    putRole(1, 74, 20, 20);
    putRole(2, 4, 22, 20);
    putRole(3, 7, 23, 20);
    engine.talk(30, 177, -1);
    EXPECT_EQ(partyRoles()[0].getX(), 24);
    EXPECT_EQ(partyRoles()[0].getY(), 12);
    EXPECT_EQ(partyRoles()[0].getFacing(), 0);
    const short four = pdataObj().findPartyRole(4);
    ASSERT_GE(four, 0);  // joined where it stood
    EXPECT_EQ(partyRoles()[four].getX(), 25);
    EXPECT_EQ(partyRoles()[four].getY(), 11);
    EXPECT_EQ(sceneRoles()[3].getX(), 25);
    EXPECT_EQ(sceneRoles()[3].getY(), 12);
    EXPECT_EQ(sceneRoles()[1].getFacing(), 1);
}

// An engine that notes where scene slot 1 stands at each update of the view.
class SlotWatch : public RecordingStory {
public:
    std::vector<std::string> seen;

protected:
    void showView() override
    {
        RecordingStory::showView();
        const GRole& r = sceneRoles()[1];
        seen.push_back(r.isActive() ? std::to_string(r.getX()) + "," + std::to_string(r.getY())
                                    : "gone");
    }
};

// Role 2 leads role 51 away: with the leader right below role 2 both first step once left, then
// walk seven cells down, the view updated after each step, and leave the map.
TEST_F(TriggerTest, Role2LeadsRole51AwayDownTheRoad)
{
    struct Case {
        short leaderX, leaderY;
        std::string seen;
    };
    const Case cases[] = {
        {54, 84, "53,83; 53,84; 53,85; 53,86; 53,87; 53,88; 53,89; 53,90; gone"},
        {55, 84, "54,84; 54,85; 54,86; 54,87; 54,88; 54,89; 54,90; gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaderX);
        resetGame();
        partyRoles()[0].setPos(c.leaderX, c.leaderY);
        putRole(1, 2, 54, 83);
        putRole(2, 51, 55, 83);
        SlotWatch w;
        w.recordEvents = false;
        w.recordWaits = false;
        w.talk(2, 55, 1);
        EXPECT_EQ(scripttest::join(w.seen), c.seen);
        EXPECT_EQ(pdataObj().findSceneRole(51), -1);
    }
}

}  // namespace

namespace {

// An engine that notes, at each key it gives the view, whether the leader and the member in
// party slot 1 are shown (1) or hidden (0).
class RideWatch : public RecordingStory {
public:
    std::vector<std::string> seen;

protected:
    void pressKey(uint8_t scan) override
    {
        seen.push_back(std::to_string(partyRoles()[0].getState()) +
                       std::to_string(partyRoles()[1].getState()));
        RecordingStory::pressKey(scan);
    }
};

// On a carrier the leader rides shown while the other members are hidden; afterwards they stand
// on his cell again, shown.
TEST_F(TriggerTest, OnACarrierOnlyTheLeaderIsSeen)
{
    boardAt30And10WithRole40();
    RideWatch w;
    w.recordWaits = false;
    w.onStep(4, 30, 10);
    EXPECT_EQ(w.seen, std::vector<std::string>(12, "10"));  // carrier 501: twelve keys left
    EXPECT_EQ(partyRoles()[1].getState(), 1);
    EXPECT_EQ(partyRoles()[1].getX(), partyRoles()[0].getX());
    EXPECT_EQ(partyRoles()[1].getY(), partyRoles()[0].getY());
}

}  // namespace
