// The end of a battle: money, experience and learning, deaths and captures, the troops the
// officers keep, escape, the historical rule, and what WAR_PARAMS carries back.
#include <gtest/gtest.h>

#include "tests/strategy/scriptview.h"
#include "warfixture.h"

namespace {

class Results : public ::testing::Test {
protected:
    void SetUp() override
    {
        quietWorld();
        for (int16_t id : {90, 91, 92, 95, 96})
            plainOfficer(id);
        placeSides(war, params, {90, 91, 92}, {95, 96});
        params.moneyReward = 12345;
        params.goodsReward = 7;
        params.capturedCount = 3;
    }
    ScriptedDice dice;
    RecordingReport report;
    WarRules war{dice, &report};
    WAR_PARAMS params;

    // The player attacked city 6 (lord 7's) from a world area, and every neighbour of 6
    // belongs to another lord (9): the enemy cannot escape.
    void blockTheEscapeFromCity6()
    {
        params.fieldA = 101;
        params.fieldB = 6;
        cityTable[6].owner = 7;
        const CITY_ADJACENCY_ROW& row = CITY_ADJACENCY[6];
        for (int i = 0; i < row.count; ++i)
            cityTable[row.neighbours[i]].owner = 9;
    }
};

TEST_F(Results, MoneyOfAWonBattle)
{
    officerTable[90].experience = 100;
    officerTable[91].experience = 200;
    officerTable[92].experience = 300;
    for (int16_t id : {95, 96})
        officerTable[id].troops = 0;
    for (int d : {0, 29}) {
        officerTable[90].experience = 100;
        officerTable[91].experience = 200;
        officerTable[92].experience = 300;
        dice.set({d}, 1);
        war.winRewards();
        EXPECT_EQ(params.moneyReward, 206 + d);  // 600 / 3 + 3 x 2 + d
    }
    const auto* m = report.findMessage(1414);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->e.numbers[0], 206);
    EXPECT_EQ(m->e.ticks, 150);
    // The money has no colour of its own: the text's white.
    EXPECT_EQ(m->e.colours[0], 255);
    // An experience message names two colours: the name 66, the points 153; the rest white.
    const auto* x = report.findMessage(1437);
    ASSERT_NE(x, nullptr);
    const int16_t colours[5] = {66, 153, 255, 255, 255};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(x->e.colours[i], colours[i]) << i;
}

TEST_F(Results, LearningTypes)
{
    struct Case {
        int x, type;
    };
    const Case cases[] = {
        {0, 0},     {100, 0},   {101, 1},   {119, 1},   {120, 0},  {201, 2},   {229, 2},
        {230, 0},   {1629, 16}, {1701, 17}, {1709, 17}, {1710, 0}, {2909, 29}, {2910, 0},
        {3001, 30}, {3329, 33}, {3330, 0},  {3401, 0},  {7999, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WarRules::learningType(c.x), c.type) << c.x;
}

TEST_F(Results, LearningSkillsGroupsAndFormations)
{
    OFFICER_RECORD& o = officerTable[90];
    struct Case {
        int16_t type;
        int16_t skillsA, skillsB, formations;
        int sentence;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 1443},    {8, 128, 0, 0, 1450}, {9, 0, 1, 0, 1605},
        {16, 0, 128, 0, 1612}, {17, 0, 0, 1, 1613},
    };
    for (const Case& c : cases) {
        o.skillsA = 0;
        o.skillsB = 0;
        o.formations = 0;
        report.events.clear();
        dice.set({1}, 1);  // no own special
        war.learn(c.type, 90);
        EXPECT_EQ(o.skillsA, c.skillsA) << c.type;
        EXPECT_EQ(o.skillsB, c.skillsB) << c.type;
        EXPECT_EQ(o.formations, c.formations) << c.type;
        EXPECT_EQ(report.sentences(), std::vector<int>{c.sentence}) << c.type;
    }
    // Known already (a trinket counts): nothing, not even the draw for the own special.
    o.skillsA = 0;
    o.trinket = 54;  // gives skill 64, type 7
    report.events.clear();
    dice.set({}, 0);
    dice.drawn = 0;
    war.learn(7, 90);
    EXPECT_EQ(o.skillsA, 0);
    EXPECT_TRUE(report.events.empty());
    EXPECT_EQ(dice.drawn, 0);
    // Types 18..33 and 0 change nothing.
    for (int16_t t : {0, 18, 25, 31, 33}) {
        war.learn(t, 90);
        EXPECT_TRUE(report.events.empty()) << t;
    }
}

TEST_F(Results, OwnSpecialLearnedOneInTwoHundred)
{
    plainOfficer(24);  // owns row 12
    OFFICER_RECORD& o = officerTable[24];
    dice.set({1});
    war.learnOwnSpecial(24);
    EXPECT_EQ(o.special, -1);
    dice.set({400});
    war.learnOwnSpecial(24);
    EXPECT_EQ(o.special, 12);
    const auto* m = report.findMessage(1478);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->e.inserts[1], 258);
    EXPECT_EQ(report.files(WarEventKind::Sound), std::vector<std::string>{"sound\\learn.wav"});
    // An officer who owns no row learns nothing.
    dice.set({0});
    war.learnOwnSpecial(90);
    EXPECT_EQ(officerTable[90].special, -1);
    // The first row is owned too: officer 55 learns row 0, named by sentence 246.
    plainOfficer(55);
    report.events.clear();
    dice.set({0});
    war.learnOwnSpecial(55);
    EXPECT_EQ(officerTable[55].special, 0);
    const auto* first = report.findMessage(1478);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->e.inserts[1], 246);
}

TEST_F(Results, ExperienceGainAndItsCap)
{
    OFFICER_RECORD& o = officerTable[90];
    o.martial = 120;
    o.intellect = 120;
    o.experience = 990;
    dice.set({4});
    EXPECT_EQ(war.experienceGain(o), 10);  // 240 / 24 + 4 = 14, cut to 1000 - 990
    o.experience = 500;
    dice.set({4});
    EXPECT_EQ(war.experienceGain(o), 14);
    // Winners: message 1437, the maximum troops recomputed.
    for (int16_t id : {95, 96})
        officerTable[id].troops = 0;
    o.experience = 500;
    dice.set({0, 30, 1}, 1);  // money; gain 10 + 0; learning x 1 (nothing) ...
    war.winRewards();
    EXPECT_EQ(o.experience, 510);
    EXPECT_EQ(o.maxTroops, 240 * 20 + 510 * 40);
    EXPECT_NE(report.findMessage(1437), nullptr);
    // The enemy win a lost battle: 998 gains 200 / 24 + 2 = 10, cut to 1000 - 998.
    plainOfficer(95);
    officerTable[95].experience = 998;
    dice.set({2});
    war.lossEffects();
    EXPECT_EQ(officerTable[95].experience, 1000);
    // At 1000 a winner of a lost battle still draws, but his gain is 0: no message.
    report.events.clear();
    dice.set({2});
    war.lossEffects();
    EXPECT_EQ(officerTable[95].experience, 1000);
    EXPECT_EQ(report.findMessage(1437), nullptr);
}

// Losers with troops and experience below 1000 gain 4 + a draw mod 3, the maximum troops
// recomputed; at 1000 they gain nothing. The rule itself has no bound: 998 + 4 + 2 would be
// 1004. This departs from it: the record holds at most 1000, and a save with more is refused
// when it is loaded, so the gain stops at 1000.
TEST_F(Results, LosersGainFourToSixExperienceUpTo1000)
{
    struct Case {
        const char* name;
        int16_t before;
        int draw;
        int16_t after;
    };
    const Case cases[] = {
        {"draw 0 gives 4", 500, 0, 504},
        {"draw 5 gives 4 + 2", 500, 5, 506},
        {"994 + 6 reaches 1000", 994, 2, 1000},
        {"995 + 6: 1001 by the rule, 1000 kept (departs)", 995, 2, 1000},
        {"998 + 4: 1002 by the rule, 1000 kept (departs)", 998, 0, 1000},
        {"at 1000 nothing", 1000, 2, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player's first officer loses alone; the winners have no troops left to gain.
        plainOfficer(90);  // martial and intellect 100
        for (int16_t id : {91, 92, 95, 96})
            officerTable[id].troops = 0;
        officerTable[90].experience = c.before;
        officerTable[90].maxTroops = 1234;
        dice.set({c.draw}, 0);
        war.lossEffects();
        EXPECT_EQ(officerTable[90].experience, c.after);
        EXPECT_EQ(officerTable[90].maxTroops, c.before < 1000 ? 200 * 20 + c.after * 40 : 1234);
    }
}

TEST_F(Results, LossDeathsCapturesAndWhatTheOfficersKeep)
{
    for (int16_t id : {90, 91, 92}) {
        officerTable[id].troops = 0;
        officerTable[id].food = 1000;
    }
    officerTable[92].food = 99;
    war.playerStartTroops[2] = 3000;
    war.enemyStartTroops[0] = 5000;
    officerTable[95].troops = 100;
    officerTable[95].food = 200;
    officerTable[95].wounded = 9000;
    officerTable[96].food = 99;  // not above 99: nothing left
    // Enemies: promotion draws (none at rank 0 below 361), gains 0; players: r 0 dies, r 4 is
    // captured, r 5 keeps a third and gets morale 50 + d.
    dice.set({0, 0, 0, 4, 5, 7}, 0);
    officerTable[95].martial = officerTable[95].intellect = 0;
    officerTable[96].martial = officerTable[96].intellect = 0;
    war.results(true);
    EXPECT_EQ(params.moneyReward, -1);
    EXPECT_EQ(params.goodsReward, -1);
    EXPECT_EQ(officerTable[90].city, kCityDead);
    ASSERT_EQ(params.capturedCount, 1);
    EXPECT_EQ(params.captured[0], 91);
    EXPECT_EQ(officerTable[91].food, 1000);
    // A later unit's restore covers the whole side, the captured officer before it included.
    EXPECT_EQ(officerTable[91].troops, 5000 / 3);
    EXPECT_EQ(officerTable[92].morale, 57);
    EXPECT_EQ(officerTable[92].troops, 1000);  // a third of 3000
    EXPECT_EQ(officerTable[92].food, 0);
    EXPECT_EQ(officerTable[90].food, 500);  // halved
    // The enemy keeps three fifths; food x 0.95; wounded within the maximum.
    EXPECT_EQ(officerTable[95].troops, 3000);
    EXPECT_EQ(officerTable[95].wounded, 10000 - 3000);
    EXPECT_EQ(officerTable[95].food, 190);
    EXPECT_EQ(officerTable[96].food, 0);
    EXPECT_NE(report.findMessage(1597), nullptr);
    EXPECT_NE(report.findMessage(1596), nullptr);
}

TEST_F(Results, WinCapturesOnlyWhenEscapeIsBlocked)
{
    blockTheEscapeFromCity6();
    const CITY_ADJACENCY_ROW& row = CITY_ADJACENCY[6];
    ASSERT_TRUE(war.escapeBlocked());
    officerTable[95].troops = 0;
    officerTable[96].troops = 0;
    // r drawn first per enemy: 120 dies (0 mod 120), 3 is captured.
    dice.set({120, 3}, 0);
    war.results(false);
    EXPECT_EQ(officerTable[95].city, kCityDead);
    ASSERT_EQ(params.capturedCount, 1);
    EXPECT_EQ(params.captured[0], 96);
    EXPECT_EQ(params.moneyReward, 12345);  // a won battle keeps its reward

    // A friendly neighbour lets them escape: the same draw only restores the troops.
    cityTable[row.neighbours[0]].owner = 7;
    EXPECT_FALSE(war.escapeBlocked());
    officerTable[96].troops = 0;
    war.enemyStartTroops[1] = 1000;
    dice.set({5, 0, 3, 10}, 0);
    war.results(false);
    EXPECT_EQ(params.capturedCount, 0);
    EXPECT_EQ(officerTable[96].troops, 600);
    EXPECT_EQ(officerTable[96].morale, 210);
}

// With the escape blocked, a won battle captures an enemy officer whose draw leaves 1, 2 or 3
// over a multiple of 120; 4 over it leaves him free with his troops restored.
TEST_F(Results, AWinCapturesOnRemaindersOneToThreeOnly)
{
    blockTheEscapeFromCity6();
    ASSERT_TRUE(war.escapeBlocked());
    officerTable[96].troops = 0;
    war.enemyStartTroops[1] = 1000;
    dice.set({121, 4, 5}, 0);  // 95: 1 over 120; 96: 4, then his morale draw
    war.results(false);
    EXPECT_EQ(params.capturedCount, 1);
    EXPECT_EQ(params.captured[0], 95);
    EXPECT_EQ(officerTable[96].city, 3);
    EXPECT_EQ(officerTable[96].troops, 600);
    EXPECT_EQ(officerTable[96].morale, 205);
}

TEST_F(Results, EscapeBlocked)
{
    struct Case {
        int16_t fieldA, fieldB;
        bool ownerFree, neighbourOwnFriend, blocked;
    };
    const Case cases[] = {
        {101, 6, false, false, true},    {101, 6, true, false, false},  // a neighbour without owner
        {101, 6, false, true, false},     // a neighbour of the same lord
        {12, 6, false, false, false},     // the player came from a city
        {101, 104, false, false, false},  // not a city
    };
    for (const Case& c : cases) {
        quietWorld();
        params.fieldA = c.fieldA;
        params.fieldB = c.fieldB;
        cityTable[6].owner = 7;
        const CITY_ADJACENCY_ROW& row = CITY_ADJACENCY[6];
        for (int i = 0; i < row.count; ++i)
            cityTable[row.neighbours[i]].owner = 9;
        if (c.ownerFree)
            cityTable[row.neighbours[0]].owner = -1;
        if (c.neighbourOwnFriend)
            cityTable[row.neighbours[0]].owner = 7;
        EXPECT_EQ(war.escapeBlocked(), c.blocked) << c.fieldA << " " << c.ownerFree;
    }
}

TEST_F(Results, RestoreFloors)
{
    struct Case {
        bool player;
        int16_t targetCity;
        int32_t start, troops, wounded, after, woundedAfter;
    };
    const Case cases[] = {
        {true, 5, 3000, 0, 0, 1000, 0},
        {true, 5, 3000, 2000, 0, 2000, 0},      // above the floor: kept
        {false, 5, 5000, 0, 0, 3000, 0},        // three fifths
        {false, 100, 5000, 0, 0, 4750, 0},      // 95 in 100 when the city is 100
        {false, 5, 5000, 0, 9500, 3000, 7000},  // the wounded make room
    };
    for (const Case& c : cases) {
        params.targetCity = c.targetCity;
        OFFICER_RECORD& o = officerTable[c.player ? 90 : 95];
        o.troops = c.troops;
        o.wounded = c.wounded;
        (c.player ? war.playerStartTroops : war.enemyStartTroops)[0] = c.start;
        war.restoreTroops(c.player);
        EXPECT_EQ(o.troops, c.after);
        EXPECT_EQ(o.wounded, c.woundedAfter);
    }
}

TEST_F(Results, EnemyPromotion)
{
    struct Case {
        int16_t rank, experience;
        int draw;
        int16_t after;
    };
    const Case cases[] = {
        {0, 361, 0, 1}, {0, 360, 0, 0}, {0, 361, 1, 0},
        {1, 751, 3, 2}, {1, 750, 0, 1}, {2, 1000, 0, 2},
    };
    for (const Case& c : cases) {
        plainOfficer(95);
        plainOfficer(96, 100, 100, 0);
        officerTable[95].rank = c.rank;
        officerTable[95].experience = c.experience;
        // Won: r first, then the promotion draw; then enough zeros.
        dice.set({1, c.draw, 0, 0}, 1);
        war.results(false);
        EXPECT_EQ(officerTable[95].rank, c.after) << c.rank << " " << c.experience;
    }
}

TEST_F(Results, HistoricalRule)
{
    plainOfficer(0);
    plainOfficer(1);
    plainOfficer(2);
    sdState.eventsOn = 1;
    placeSides(war, params, {0, 90}, {1, 95, 2});
    war.historicalRule();
    EXPECT_EQ(officerTable[1].city, kCityDead);
    EXPECT_EQ(officerTable[2].city, kCityDead);
    EXPECT_EQ(officerTable[1].troops, 0);
    EXPECT_EQ(officerTable[2].morale, 0);
    EXPECT_GT(officerTable[95].troops, 0);
    EXPECT_EQ(report.countOf(WarEventKind::LeaveField), 2);
    // Without the lord, or outside the historical mode: nothing.
    plainOfficer(1);
    placeSides(war, params, {90}, {1});
    war.historicalRule();
    EXPECT_GT(officerTable[1].troops, 0);
    sdState.eventsOn = 0;
    placeSides(war, params, {0}, {1});
    war.historicalRule();
    EXPECT_GT(officerTable[1].troops, 0);
}

TEST_F(Results, FinishWritesTheResult)
{
    for (int16_t id : {95, 96})
        officerTable[id].troops = 0;
    dice.set({}, 1);
    war.finish();
    EXPECT_EQ(params.result, 1);
    EXPECT_GE(params.moneyReward, 0);
    EXPECT_EQ(params.goodsReward, -1);

    SetUp();
    for (int16_t id : {90, 91, 92})
        officerTable[id].troops = 0;
    war.finish();
    EXPECT_EQ(params.result, 0);
    EXPECT_EQ(params.moneyReward, -1);
    const auto* m = report.findMessage(1415);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->e.ticks, 300);
    // Its box: 350 x 120 at (150, 280).
    EXPECT_EQ(m->e.x, 150);
    EXPECT_EQ(m->e.y, 280);
    EXPECT_EQ(m->e.w, 350);
    EXPECT_EQ(m->e.h, 120);
}

// The player said yes to an attack out of his city 5 on lord 220's city 6: the battle is fought
// before city 6's gate (world area 13, ground 101), as his party's attack would be. The enemy's
// officer 110 (martial 100, no armour, formation 0 of normal defence 6) defends with 106: no
// city's walls, where the field of the player's own city 5 (defence 200) would have given him
// 106 x 1.6 = 169. The player's officer 100, of the same values, is reckoned with the city
// fought over (defence 100): 106 x 1.3 = 137. Every neighbour of city 6 is the player's, so its
// beaten defenders cannot get away: a roll of 1 (1 of 120) takes officer 110 prisoner, and the
// war leaves him in city 6.
TEST_F(Results, AnAttackOutOfThePlayersCityIsFoughtBeforeTheGateOfTheCityAttacked)
{
    WithScriptView screen;
    emptyWorld();
    makeLord(0, 44);
    addToParty(0, 0);
    makeLord(220, 6);
    officerTable[220].city = kCityNone;
    giveCity(5, 0);
    giveCity(6, 220);
    cityTable[5].defence = 200;
    for (short n : {3, 8, 9, 10, 18})
        giveCity(n, 0);
    for (short o : {100, 110}) {
        station(o, o == 100 ? 5 : 6, 5000, 100, 50);
        officerTable[o].food = 100000;
        officerTable[o].formation = officerTable[o].formations = 1;
        officerTable[o].rank = 0;
    }
    int32_t enemyDefence = -1, playerDefence = -1;
    bool blocked = false;
    screen.view.battle = [&](WAR_PARAMS& w) {
        ScriptedDice d;
        WarRules rules{d};
        EXPECT_TRUE(rules.setUp(w));
        enemyDefence = rules.defenceValue(false, officerTable[110]);
        playerDefence = rules.defenceValue(true, officerTable[100]);
        blocked = rules.escapeBlocked();
        d.set({1}, 5);
        rules.results(false);
        w.result = 1;
        return short(1);
    };
    EXPECT_EQ(sdata().war(5, 6, 0), 1);
    EXPECT_EQ(warParams.fieldA, 101);
    EXPECT_EQ(warParams.fieldB, 6);
    EXPECT_EQ(enemyDefence, 106);
    EXPECT_EQ(playerDefence, 137);
    EXPECT_TRUE(blocked);
    ASSERT_EQ(warParams.capturedCount, 1);
    EXPECT_EQ(warParams.captured[0], 110);
    EXPECT_EQ(officerTable[110].city, 6);
    EXPECT_EQ(cityTable[6].owner, 0);
}

}  // namespace
