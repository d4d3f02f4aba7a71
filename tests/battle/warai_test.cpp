// The computer side: random targets and the mount bias, the most hurt and weakest-minded
// units, the special it picks, and the orders of both sides.
#include <gtest/gtest.h>

#include "warfixture.h"

namespace {

class Computer : public ::testing::Test {
protected:
    void SetUp() override
    {
        quietWorld();
        for (int16_t id : {70, 71, 72, 80, 81, 82})
            plainOfficer(id);
        placeSides(war, params, {70, 71, 72}, {80, 81, 82});
    }
    ScriptedDice dice;
    RecordingReport report;
    WarRules war{dice, &report};
    WAR_PARAMS params;
};

TEST_F(Computer, RandomTargetDropsDrawsAndPrefersTheMount63Rider)
{
    struct Case {
        std::vector<int> draws;
        int32_t troops1;
        int16_t mount2;
        int16_t result;
        int drawn;
    };
    const Case cases[] = {
        // n 0: 2 dropped; r = 4 % 3 = 1
        {{0, 9, 9, 4}, 5000, -1, 1, 4},
        // n 13: 5 dropped; unit 1 without troops: drawn again, 5 % 3 = 2
        {{13, 0, 0, 0, 0, 0, 1, 5}, 0, -1, 2, 8},
        // unit 2 rides goods 63: r 0, then 3 % 3 = 0 gives the rider
        {{0, 0, 0, 0, 3}, 5000, 63, 2, 5},
        {{0, 0, 0, 0, 1}, 5000, 63, 0, 5},
        // r is the rider already: no further draw
        {{0, 0, 0, 2}, 5000, 63, 2, 4},
    };
    for (const Case& c : cases) {
        officerTable[71].troops = c.troops1;
        officerTable[72].mount = c.mount2;
        dice.set(c.draws, 0);
        dice.drawn = 0;
        EXPECT_EQ(war.randomTarget(true), c.result);
        EXPECT_EQ(dice.drawn, c.drawn);
    }
    // The only unit with troops rides goods 63: it is every target.
    officerTable[70].troops = 0;
    officerTable[71].troops = 0;
    for (int seed = 1; seed < 50; ++seed) {
        SeededDice s(seed);
        WarRules w{s};
        placeSides(w, params, {70, 71, 72}, {80});
        EXPECT_EQ(w.randomTarget(true), 2);
    }
    // Nobody: -1.
    officerTable[72].troops = 0;
    dice.set({}, 0);
    EXPECT_EQ(war.randomTarget(true), -1);
}

TEST_F(Computer, DrawAgainLoopsEndOnAStuckGenerator)
{
    // A generator that repeats one number (the battle's own does within a hundredth of a
    // second): unit 0 never has troops; the search gives up and takes the first with troops.
    officerTable[70].troops = 0;
    dice.set({}, 0);
    EXPECT_EQ(war.randomUnit(true), 1);
    EXPECT_EQ(war.randomTarget(true), 1);
}

TEST_F(Computer, MostHurtComparesTheShortfallAs16Bits)
{
    struct Case {
        int32_t max0, troops0, max1, troops1;
        int16_t result;
    };
    const Case cases[] = {
        {10000, 10000, 10000, 10000, -1},  // nobody hurt
        {9000, 6000, 10000, 6667, -1},     // both at two thirds or above
        {9000, 5999, 10000, 6666, 1},      // both below: 3001 against 3334
        {30000, 1000, 50000, 10000, 0},    // 29000 against 40000, which is negative as 16 bits
        {10000, 2000, 10000, 2000, 0},     // a tie: the first
        {10000, 0, 10000, 2000, 1},        // without troops: left out
    };
    officerTable[72].troops = officerTable[72].maxTroops;
    for (const Case& c : cases) {
        officerTable[70].maxTroops = c.max0;
        officerTable[70].troops = c.troops0;
        officerTable[71].maxTroops = c.max1;
        officerTable[71].troops = c.troops1;
        EXPECT_EQ(war.mostHurt(true), c.result) << c.troops0 << " " << c.troops1;
    }
}

TEST_F(Computer, SpecialChoice)
{
    OFFICER_RECORD& o = officerTable[80];
    // An own damage special asked for healing: without a learned healing row the own special.
    o.special = 3;
    o.morale = 200;
    o.skillsB = 0;
    dice.set({}, 0);
    EXPECT_EQ(war.chooseSpecialFor(o, kHeal), 3);
    // With group 5 (healing, row 35 at level 0) learned: the own special unless the last draw
    // is odd. Draws: g = 5 found at once, then the coin.
    o.skillsB = 1 << 5;
    dice.set({5, 0});
    EXPECT_EQ(war.chooseSpecialFor(o, kHeal), 3);
    dice.set({5, 1});
    EXPECT_EQ(war.chooseSpecialFor(o, kHeal), 35);
    // Kind 4 takes any damage kind: group 0 is magic (row 20).
    o.skillsB = 1;
    o.special = -1;
    dice.set({0, 0});
    EXPECT_EQ(war.chooseSpecialFor(o, kDamage), 20);
    // Too little morale for the own special and for the row: nothing.
    o.special = 3;
    o.morale = 20;
    dice.set({}, 0);
    dice.drawn = 0;
    EXPECT_EQ(war.chooseSpecialFor(o, kDamage), -1);
    EXPECT_EQ(dice.drawn, 101);  // 100 tries and the coin
}

TEST_F(Computer, WeakestMindAndFirstConfused)
{
    officerTable[70].intellect = 90;
    officerTable[71].intellect = 80;
    officerTable[72].intellect = 80;
    dice.set({}, 0);
    EXPECT_EQ(war.weakestMind(true), 1);
    war.order(true, 1).state = 0;  // confused: a random target instead
    dice.set({0, 0, 0, 2});
    EXPECT_EQ(war.weakestMind(true), 2);
    for (int16_t id : {70, 71, 72})
        officerTable[id].intellect = 255;  // nobody below 255
    dice.set({0, 0, 0, 0});
    EXPECT_EQ(war.weakestMind(true), 0);

    EXPECT_EQ(war.firstConfusedEnemy(), -1);
    war.order(false, 2).state = -1;
    war.order(false, 1).state = 0;
    officerTable[81].troops = 0;
    EXPECT_EQ(war.firstConfusedEnemy(), 2);
}

TEST_F(Computer, EnemyNeverHealsWhenNobodyIsHurt)
{
    // Every enemy officer owns a healing row (14, reach 5) and could pay for it; his orders
    // may name it, but the turn turns them into attacks while nobody is below two thirds.
    // The player's units are confused, so nobody on the enemy's side gets hurt.
    for (int16_t id : {80, 81, 82}) {
        officerTable[id].special = 14;
        officerTable[id].morale = 255;
        officerTable[id].troops = officerTable[id].maxTroops;
    }
    int healingOrders = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        for (int16_t id : {70, 71, 72})
            officerTable[id].troops = 5000;
        SeededDice s(seed);
        RecordingReport r;
        WarRules w{s, &r};
        placeSides(w, params, {70, 71, 72}, {80, 81, 82});
        for (int i = 0; i < 3; ++i)
            w.order(true, i).state = 0;
        w.autoBattle = 1;
        w.playTurn();
        for (int j = 0; j < 3; ++j)
            healingOrders += w.order(false, j).command == kHeal;
        EXPECT_EQ(r.findMessage(1424), nullptr) << seed;
        EXPECT_EQ(r.findMessage(1438), nullptr) << seed;
    }
    EXPECT_EQ(healingOrders, 0);
}

TEST_F(Computer, EnemyOrdersStopWhenThePlayerSideIsGone)
{
    for (int16_t id : {70, 71, 72})
        officerTable[id].troops = 0;
    for (WAR_ORDER& o : war.orders)
        o.command = 99;
    dice.set({}, 0);
    war.enemyOrders();
    EXPECT_EQ(dice.drawn, 0);
    EXPECT_EQ(war.order(false, 0).command, 99);
}

TEST_F(Computer, EnemyOrdersRethinkTheFormationOfAWeakenedUnit)
{
    OFFICER_RECORD& o = officerTable[80];
    o.formations = 1 | 1 << 9;
    o.troops = 4999;  // below half of 10000: by normal defence
    dice.set({}, 0);
    war.enemyOrders();
    EXPECT_EQ(WarRules::formationOf(o), 9);
    EXPECT_EQ(report.countOf(WarEventKind::Frames), 1);
}

// A side charges when its lead has troops and morale 100 or more and every other unit has
// troops, is not confused and shares the lead's formation; one unit alone cannot.
TEST_F(Computer, ChargeCondition)
{
    officerTable[80].morale = 100;
    EXPECT_TRUE(war.chargeCondition(false));
    officerTable[81].formation = 2;
    EXPECT_FALSE(war.chargeCondition(false));
    officerTable[81].formation = 1;
    war.order(false, 2).state = 0;
    EXPECT_FALSE(war.chargeCondition(false));
    war.order(false, 2).state = 1;
    officerTable[80].morale = 99;
    EXPECT_FALSE(war.chargeCondition(false));
    officerTable[80].morale = 100;
    officerTable[82].troops = 0;
    EXPECT_FALSE(war.chargeCondition(false));
    officerTable[82].troops = 5000;
    placeSides(war, params, {70}, {80});
    EXPECT_FALSE(war.chargeCondition(false));  // one unit cannot charge
}

TEST_F(Computer, AutomaticOrdersForThePlayer)
{
    // Unit 0 can heal (row 35, group 5) and unit 1 is hurt: with an odd coin it heals unit 1.
    OFFICER_RECORD& o = officerTable[70];
    o.skillsB = 1 << 5;
    o.morale = 100;
    officerTable[71].troops = 1000;
    // randomTarget (n 0, 2 dropped, r 0), chooseSpecialFor (g 5, coin 0), then the coin 1.
    dice.set({0, 0, 0, 0, 5, 0, 1}, 0);
    war.autoPlayerOrders();
    EXPECT_EQ(war.order(true, 0).command, kHeal);
    EXPECT_EQ(war.order(true, 0).sub, 35);
    EXPECT_EQ(war.order(true, 0).target, 1);
}

}  // namespace
