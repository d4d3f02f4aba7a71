// The battle's set-up (sides, troops, terrain, bad saved values), the player's orders, the
// turn: initiative, confusion, goods, charge, duel challenges and retreat; the end of a turn,
// automatic battle and the unattended battle.
#include <gtest/gtest.h>

#include "pc/pc.h"
#include "warfixture.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Set-up.

class BattleSetUp : public ::testing::Test {
protected:
    // Each test starts from two plain player officers, 100 and 101, against four plain enemies,
    // 110 to 113, on fieldA 101 and fieldB 5 with the player on side 1. The loops call SetUp()
    // again for each case, which resets the officers and `p` but not `dice` or `report`.
    void SetUp() override
    {
        quietWorld();
        // Officer 114 is made too, so the cases that raise antiCount to 5 can field antiRoles[4].
        for (int16_t id : {100, 101, 102, 103, 110, 111, 112, 113, 114})
            plainOfficer(id);
        p = WAR_PARAMS{};
        p.myCount = 2;
        p.myRoles[0] = 100;
        p.myRoles[1] = 101;
        p.antiCount = 4;
        for (int i = 0; i < 4; ++i)
            p.antiRoles[i] = int16_t(110 + i);
        p.fieldA = 101;
        p.fieldB = 5;
        p.playerSide = 1;
    }
    WAR_PARAMS p;
    ScriptedDice dice;
    RecordingReport report;
    // `war` keeps the dice and report it is given, so these two members must be declared before
    // it. That way both are built first.
    WarRules war{dice, &report};
};

// The expected counts below show the rule. With fieldB 103 and three or more enemies, the count
// draw decides between one and two. Two enemies both fight whatever the draw, and nine still field
// only one. At city 5 the whole party fights, and a party of 0 still fields one.
TEST_F(BattleSetUp, AWorldMapBattleFieldsOneOrTwoOfALargerParty)
{
    struct Case {
        int16_t fieldB, antiCount;
        int draw;
        int16_t fielded;
    };
    // In each case the draws 0, 1 and 7 yield 1, 2 and 2 fielded for fieldB 103. Only fieldB and
    // antiCount change between cases.
    const Case cases[] = {
        {103, 4, 0, 1}, {103, 4, 1, 2}, {103, 3, 7, 2}, {103, 2, 0, 2},
        {5, 4, 0, 4},   {5, 5, 1, 5},   {103, 9, 0, 1}, {5, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        p.fieldB = c.fieldB;
        p.antiCount = c.antiCount;
        p.antiRoles[4] = 114;
        // The first draw chooses the song: 2 must give song 17 in every case.
        dice.set({2, c.draw}, 1);  // the song, then the count
        ASSERT_TRUE(war.setUp(p));
        EXPECT_EQ(war.song, 17);
        EXPECT_EQ(war.anti_peo_max, c.fielded) << c.fieldB << " " << c.antiCount;
    }
}

// The enemy's troops are raised to a floor of 4000 plus a draw, scaled by difficulty and capped at
// the maximum. A unit with too little food gets new food. Wounded are cleared only when the floor
// raised the troops.
TEST_F(BattleSetUp, EnemyTroopsFloorDifficultyAndFood)
{
    struct Case {
        int32_t troops, food;
        int16_t difficulty;
        std::vector<int> draws;  // after the song: floor, food, then the formation coin
        int32_t after, foodAfter, wounded;
    };
    // Worked numbers: 4099 x 1.2 = 4918.8 is kept as 4918, and 9000 x 1.2 = 10800 is cut to 10000.
    // With 1000 food, 4 x 1000 = 4000 is below 6000, so the food becomes 6000 / 4 + 1234 % 1000 =
    // 1734.
    const Case cases[] = {
        // 10% of 10000: raised to 4000 + 99, wounded cleared
        {1000, 100000, 0, {99, 0}, 4099, 100000, 0},
        // then 20% more on difficulty 2
        {1000, 100000, 2, {99, 0}, 4918, 100000, 0},
        // 90% on difficulty 2: at most the maximum
        {9000, 100000, 2, {0}, 10000, 100000, 300},
        // little food: troops / 4 + d % 1000
        {6000, 1000, 0, {1234, 0}, 6000, 1500 + 234, 300},
        // 4 x 1400 = 5600 is below 6000 (5 x 1400 would not be)
        {6000, 1400, 0, {1234, 0}, 6000, 1500 + 234, 300},
        // 4 x 1500 is exactly 6000, not below: the food stays and 7 is the formation coin
        {6000, 1500, 0, {7, 0}, 6000, 1500, 300},
    };
    for (const Case& c : cases) {
        SetUp();
        p.antiCount = 1;
        OFFICER_RECORD& o = officerTable[110];
        o.troops = c.troops;
        o.food = c.food;
        o.wounded = 300;
        sdState.difficulty = c.difficulty;
        // The leading 0 is the song draw that set-up always takes first, so each case lists only
        // the draws after it.
        std::vector<int> draws = {0};
        draws.insert(draws.end(), c.draws.begin(), c.draws.end());
        dice.set(draws, 0);
        ASSERT_TRUE(war.setUp(p));
        EXPECT_EQ(o.troops, c.after) << c.troops;
        // The start troops are recorded after the floor, not before, so the results screen
        // compares against the raised value.
        EXPECT_EQ(war.enemyStartTroops[0], c.after);
        EXPECT_EQ(o.food, c.foodAfter) << c.troops;
        EXPECT_EQ(o.wounded, c.wounded) << c.troops;
    }
}

// A player unit saved with 0 troops enters with 1. Its start troops record 1 while unit 0 keeps
// its 5000.
TEST_F(BattleSetUp, PlayerUnitsWithoutTroopsGetOne)
{
    officerTable[101].troops = 0;
    dice.set({}, 0);
    ASSERT_TRUE(war.setUp(p));
    EXPECT_EQ(officerTable[101].troops, 1);
    EXPECT_EQ(war.playerStartTroops[1], 1);
    EXPECT_EQ(war.playerStartTroops[0], 5000);
    // Every order slot in `war.orders`, used or not, leaves set-up in state 1.
    for (const WAR_ORDER& o : war.orders)
        EXPECT_EQ(o.state, 1);
}

// Cities 5 and 9 both get the case's terrain, so whichever one set-up reads, the terrain comes
// from the city. Areas 104 and 100 are not cities here.
TEST_F(BattleSetUp, TerrainAndBackground)
{
    struct Case {
        int16_t fieldA, fieldB, playerSide, cityTerrain;
        int16_t terrain, record;
    };
    // The background records follow the terrain in these cases: 2 gives 7, 3 gives 11, 1 gives 5,
    // 4 gives 12 and 0 gives 0.
    const Case cases[] = {
        {101, 5, 1, 2, 2, 7},     // a city of terrain 2 the player attacked
        {5, 9, 2, 3, 3, 11},      // the player defends: fieldB is the city read
        {5, 104, 2, 1, 1, 5},     // fieldB not a city: fieldA
        {104, 104, 2, 0, 4, 12},  // a world area of code 104
        {100, 100, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        p.fieldA = c.fieldA;
        p.fieldB = c.fieldB;
        p.playerSide = c.playerSide;
        cityTable[5].terrain = c.cityTerrain;
        cityTable[9].terrain = c.cityTerrain;
        dice.set({}, 0);
        ASSERT_TRUE(war.setUp(p));
        EXPECT_EQ(war.terrain, c.terrain) << c.fieldA << " " << c.fieldB;
        EXPECT_EQ(war.backgroundRecord(), c.record) << c.fieldA << " " << c.fieldB;
    }
}

// Age 40 is the threshold. The officer of 40 with intellect 235 takes formation 12, while the same
// intellect at 39 keeps formation 0.
TEST_F(BattleSetUp, OldWiseEnemiesTakeFormation12)
{
    OFFICER_RECORD& o = officerTable[110];
    o.intellect = 235;
    o.age = 40;
    officerTable[111].intellect = 235;
    officerTable[111].age = 39;
    dice.set({}, 0);
    ASSERT_TRUE(war.setUp(p));
    EXPECT_EQ(WarRules::formationOf(o), 12);
    EXPECT_EQ(WarRules::formationOf(officerTable[111]), 0);
}

// Set-up clamps saved officer values into range: a formation word with two bits falls back to one
// the officer owns (bit 4 here). Rank is limited to 0..2, experience to 1000 and morale to 255.
// Out-of-range special and weapon become -1, troops are cut to kMaxTroops and terrain 9 becomes 4.
TEST_F(BattleSetUp, SavedValuesOutOfRangeAreBroughtIntoRange)
{
    OFFICER_RECORD& o = officerTable[100];
    o.formation = 3;  // two formations at once
    o.formations = 1 << 4 | 1 << 7;
    o.rank = 5;
    o.experience = 1500;
    o.morale = 300;
    o.special = 60;
    o.weapon = 99;
    o.troops = 70000;
    OFFICER_RECORD& e = officerTable[110];
    e.formation = 0;
    e.formations = 0;
    e.rank = -1;
    cityTable[5].terrain = 9;
    dice.set({}, 0);
    ASSERT_TRUE(war.setUp(p));
    EXPECT_EQ(WarRules::formationOf(o), 4);
    EXPECT_EQ(o.rank, 2);
    EXPECT_EQ(o.experience, 1000);
    EXPECT_EQ(o.morale, 255);
    EXPECT_EQ(o.special, -1);
    EXPECT_EQ(o.weapon, -1);
    EXPECT_EQ(o.troops, kMaxTroops);
    // An enemy that owns no formation at all must still end with a valid one, 0 or above.
    EXPECT_GE(WarRules::formationOf(e), 0);
    EXPECT_EQ(e.rank, 0);
    EXPECT_EQ(war.terrain, 4);
    // The rules can run on what set-up left.
    war.autoTurn();
}

// Each refused block must leave the world as it was. Enemy 110's 10 troops stay below the floor,
// and no dice are drawn, so the check happens before any set-up step.
TEST_F(BattleSetUp, BlocksNamingNoOfficerOrNoBattlefieldAreRefused)
{
    const OFFICER_RECORD before = officerTable[110];
    struct Case {
        const char* name;
        int16_t myRole, antiRole, fieldA, fieldB;
    };
    const Case cases[] = {
        {"no such player officer", 249, 110, 101, 5},
        {"no such enemy officer", 100, -3, 101, 5},
        {"no such battlefield", 100, 110, 101, 60},
        {"negative battlefield", 100, 110, -1, 5},
    };
    for (const Case& c : cases) {
        SetUp();
        officerTable[110].troops = 10;  // set-up would raise it
        p.myRoles[0] = c.myRole;
        p.antiRoles[0] = c.antiRole;
        p.fieldA = c.fieldA;
        p.fieldB = c.fieldB;
        dice.set({}, 0);
        EXPECT_FALSE(war.setUp(p)) << c.name;
        EXPECT_EQ(officerTable[110].troops, 10) << c.name;
        EXPECT_EQ(dice.drawn, 0) << c.name;
        // SetUp() does not reset the dice, so the draw counter is cleared by hand before the next
        // case.
        dice.drawn = 0;
    }
    // `p` still holds the last case, battlefield -1, so the unattended battle refuses it as well.
    EXPECT_FALSE(fightUnattended(p, dice));
    (void)before;
}

// With events on, fielding officer 0 against officer 1 triggers the historical rule, which kills
// officer 1 with message 1598. His troops end at 0 rather than at the enemy floor, which shows the
// rule runs after the troops are raised.
TEST_F(BattleSetUp, HistoricalRuleRunsLast)
{
    sdState.eventsOn = 1;
    p.myRoles[0] = 0;
    plainOfficer(0);
    plainOfficer(1);
    p.antiRoles[1] = 1;
    dice.set({}, 0);
    ASSERT_TRUE(war.setUp(p));
    EXPECT_EQ(officerTable[1].troops, 0);
    EXPECT_EQ(officerTable[1].city, kCityDead);
    EXPECT_NE(report.findMessage(1598), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Turns.

class Turns : public ::testing::Test {
protected:
    // Three player units, 120 to 122, face three enemies, 130 to 132, each with 40000 of a
    // possible 50000 troops. Every player unit is ready (state 1) with an attack order on the
    // enemy of its own index.
    void SetUp() override
    {
        quietWorld();
        for (int16_t id : {120, 121, 122, 130, 131, 132}) {
            plainOfficer(id, 100, 100, 40000);
            officerTable[id].maxTroops = 50000;
        }
        placeSides(war, params, {120, 121, 122}, {130, 131, 132});
        for (int i = 0; i < 3; ++i)
            war.order(true, i) = {int16_t(i), kAttack, 0, 0, 1, 0, 0};
    }
    // Who acted, in order: (player side?, unit) of every walk and of every special's blink.
    std::vector<std::pair<bool, int>> actors() const
    {
        // Walks and special blinks are the events that mark a unit's action, so their order in the
        // report is the order of initiative.
        std::vector<std::pair<bool, int>> v;
        for (const auto& x : report.events)
            if (x.e.kind == WarEventKind::Walk || x.e.kind == WarEventKind::Blink)
                v.push_back({x.e.player, x.e.unit});
        return v;
    }
    // A fixed seed makes the dice of unscripted tests repeat from run to run.
    SeededDice dice{7};
    RecordingReport report;
    WarRules war{dice, &report};
    WAR_PARAMS params;
};

TEST_F(Turns, Speed)
{
    struct Case {
        const char* name;
        int16_t terrain, mount, trinket, troopType, home, target;
        int32_t food;
        int16_t speed;
    };
    // Formation 0: terrain values 8, 5, 4.
    const Case cases[] = {
        {"terrain 0 takes the second value", 0, -1, -1, 1, 0, 0, 100, 5},
        {"terrain 1 the first", 1, -1, -1, 1, 0, 0, 100, 8},
        {"terrain 4 the third", 4, -1, -1, 1, 0, 0, 100, 4},
        {"a mount's power", 0, 65, -1, 1, 0, 0, 100, 9},
        {"mount 67 on terrain 2", 2, 67, -1, 4, 0, 0, 100, 11},
        {"trinket 60 from home city 31", 0, -1, 60, 4, 31, 0, 100, 8},
        {"trinket 60 against city 41", 0, -1, 60, 4, 0, 41, 100, 8},
        {"trinket 60 elsewhere", 0, -1, 60, 4, 30, 40, 100, 5},
        {"troop type 1 on terrain 3", 3, -1, -1, 1, 0, 0, 100, 8},
        {"troop type 2 on terrain 0", 0, -1, -1, 2, 0, 0, 100, 8},
        {"troop type 8 on terrain 1", 1, -1, -1, 8, 0, 0, 100, 11},
        {"troop type 128 on water", 4, -1, -1, 128, 0, 0, 100, 7},
        {"no food", 2, 67, -1, 1, 0, 0, 0, 4},  // 3 + 5 + 3 + 3 = 14, x 0.3
        {"food below 0", 0, -1, -1, 1, 0, 0, -50, 1},
    };
    // The cases do not call SetUp(). Each one sets every value speed reads, so nothing carries
    // over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OFFICER_RECORD& o = officerTable[120];
        o.mount = c.mount;
        o.trinket = c.trinket;
        o.troopType = c.troopType;
        o.food = c.food;
        war.terrain = c.terrain;
        params.homeCity = c.home;
        params.targetCity = c.target;
        EXPECT_EQ(war.speed(o), c.speed);
        // Speed reads food but changes it only when it is negative, setting it to 0. Food -50 on
        // terrain 0 gives 5 x 0.3 = 1.5, kept as 1. The no-food case gives 14 x 0.3 = 4.2, kept as
        // 4.
        EXPECT_EQ(o.food, std::max(c.food, 0));
    }
}

// With autoBattle set, the player's units act without input. Equal speeds must then order the
// player's side first, then the lower index.
TEST_F(Turns, InitiativeTiesGoToThePlayerAndTheLowerIndex)
{
    war.autoBattle = 1;
    war.playTurn();
    std::vector<std::pair<bool, int>> who = actors();
    ASSERT_GE(who.size(), 3u);
    EXPECT_EQ(who[0], std::make_pair(true, 0));
    EXPECT_EQ(who[1], std::make_pair(true, 1));
    EXPECT_EQ(who[2], std::make_pair(true, 2));

    // A mount puts enemy unit 2 first, one of lower power player unit 1 next.
    SetUp();
    // Mount 66 puts enemy 2 ahead of everyone. The weaker mount 61 still puts player 1 ahead of
    // the unmounted player 0, the tie-break only settling the rest.
    officerTable[132].mount = 66;
    officerTable[121].mount = 61;
    report.events.clear();
    war.autoBattle = 1;
    war.playTurn();
    who = actors();
    ASSERT_GE(who.size(), 3u);
    EXPECT_EQ(who[0], std::make_pair(false, 2));
    EXPECT_EQ(who[1], std::make_pair(true, 1));
    EXPECT_EQ(who[2], std::make_pair(true, 0));
}

// A unit in state 0 announces its confusion with 1428, loses 5% (a fifth of a tenth) and never
// appears among the actors. It returns to state 1 with 1431 at the end of the turn.
TEST_F(Turns, ConfusedUnitsLoseAFifthOfATenthAndDoNotAct)
{
    war.order(true, 1).state = 0;
    war.autoBattle = 1;
    war.playTurn();
    EXPECT_NE(report.findMessage(1428), nullptr);
    for (auto a : actors())
        EXPECT_NE(a, std::make_pair(true, 1));
    // 40000 x 0.95, unless the enemy hit it too: compare with the wounded it got.
    EXPECT_LE(officerTable[121].troops, 38000);
    EXPECT_EQ(war.order(true, 1).state, 1);  // state 0 recovers at the end of the turn
    EXPECT_NE(report.findMessage(1431), nullptr);

    // One soldier confused: the 5% take it to 0 and it leaves the field.
    SetUp();
    // A single soldier less 5% rounds to 0, so the confusion loss alone removes the unit. Exactly
    // one LeaveField is expected for player unit 1. All enemies are set to state 0 so no attack
    // can take the troops first.
    officerTable[121].troops = 1;
    war.order(true, 1).state = -1;
    for (int16_t id : {130, 131, 132})
        war.order(false, id - 130).state = 0;  // the enemy does not act either
    report.events.clear();
    war.autoBattle = 1;
    war.playTurn();
    EXPECT_EQ(officerTable[121].troops, 0);
    int left = 0;
    for (const auto& x : report.events)
        left += x.e.kind == WarEventKind::LeaveField && x.e.player && x.e.unit == 1;
    EXPECT_EQ(left, 1);
}

// Each end of turn raises a negative state by one. The recovery message 1431 comes only on the
// step from 0 to 1.
TEST_F(Turns, ConfusionOfMinusTwoEndsAtTheThirdEndOfTurn)
{
    war.order(true, 0).state = -2;
    war.endOfTurn();
    EXPECT_EQ(war.order(true, 0).state, -1);
    war.endOfTurn();
    EXPECT_EQ(war.order(true, 0).state, 0);
    EXPECT_EQ(report.findMessage(1431), nullptr);
    war.endOfTurn();
    EXPECT_EQ(war.order(true, 0).state, 1);
    EXPECT_NE(report.findMessage(1431), nullptr);
}

// Self-recovery lifts state -3 straight to 1 with message 1478 in a single end of turn. Recovery
// returns a tenth of the wounded (1000) with message 1426.
TEST_F(Turns, EndOfTurnMoraleSkillsAndFood)
{
    ScriptedDice d;
    WarRules w{d, &report};
    placeSides(w, params, {120}, {130});
    OFFICER_RECORD& o = officerTable[120];
    o.martial = 130;
    o.morale = 250;
    o.skillsA = 1 | 16;  // recovery and self-recovery
    o.troops = 20000;
    o.wounded = 10000;
    w.order(true, 0).state = -3;
    officerTable[130].food = 0;
    officerTable[130].troops = 105;
    officerTable[130].martial = 10;
    officerTable[130].morale = 0;  // + 10 / 20 + 5, then x 0.9: 4
    // Morale: 250 + 130 / 20 + 5 = 261 is capped at 255, then the recovery's 6 + 2 + 4 is capped
    // again.
    d.set({0, 4, 0}, 1);           // recovery 1 in 5, morale + 6 + 2 + 4; self-recovery 1 in 8
    w.endOfTurn();
    EXPECT_EQ(o.troops, 21000);
    EXPECT_EQ(o.wounded, 9000);
    EXPECT_EQ(o.morale, 255);  // 250 + 11 capped, + 12 capped
    EXPECT_EQ(w.order(true, 0).state, 1);
    EXPECT_NE(report.findMessage(1426), nullptr);
    EXPECT_NE(report.findMessage(1478), nullptr);
    // Without food: 5% of the troops (below 100: none), a tenth of the morale (below 5: 0).
    EXPECT_EQ(officerTable[130].troops, 0);
    EXPECT_EQ(officerTable[130].morale, 0);
    EXPECT_NE(report.findMessage(1626), nullptr);
    EXPECT_EQ(report.countOf(WarEventKind::LeaveField), 1);
}

// The recovery skill raises morale by the formation's normal defence (s4) and special defence
// (s6) and a random 0..4; it works with no wounded at all (wounded 0 or more).
TEST_F(Turns, RecoveryAddsTheFormationsTwoDefencesToMorale)
{
    // The troops gain a tenth of the wounded rounded down, 1005 / 10 = 100. With no wounded the
    // recovery still fires and only morale changes.
    struct Case {
        const char* name;
        int32_t troops, wounded;
        int32_t troopsAfter, woundedAfter;
    };
    const Case cases[] = {
        {"a tenth of the wounded back", 8000, 1005, 8100, 904},
        {"no wounded", 8000, 0, 8000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDice d;
        report.events.clear();
        WarRules w{d, &report};
        placeSides(w, params, {120}, {130});
        OFFICER_RECORD& o = officerTable[120];
        o.formations = 1 << 3;
        o.formation = 1 << 3;  // s3 1, s4 4, s5 8, s6 6
        o.martial = 100;
        o.morale = 100;
        o.skillsA = 1;
        o.troops = c.troops;
        o.wounded = c.wounded;
        // Only one chance draw is taken here, because the unit has recovery but not self-recovery.
        d.set({0, 3}, 1);  // recovery 1 in 5, then the random 3
        w.endOfTurn();
        EXPECT_EQ(o.troops, c.troopsAfter);
        EXPECT_EQ(o.wounded, c.woundedAfter);
        // Worked: 100 + (100 / 20 + 5) + (4 + 6 + 3) = 123.
        EXPECT_EQ(o.morale, 100 + (100 / 20 + 5) + (4 + 6 + 3));
        EXPECT_NE(report.findMessage(1426), nullptr);
    }
}

// At the end of a turn morale rises by martial / 20 + 5. A hungry unit keeps 95% of its
// troops, none when that is below 100, and 90% of its morale, none when that is below 5: 100
// troops and 5 morale stay.
TEST_F(Turns, EndOfTurnMoraleGainAndTheFloorsOfHunger)
{
    // Officer 130 has food, so its martial 39 gives 39 / 20 + 5 = 6. The hungry unit's 106 x 0.95
    // = 100.7 and morale (1 + 5) x 0.9 = 5.4 both stay at their floors, so nobody leaves.
    ScriptedDice d;
    WarRules w{d, &report};
    placeSides(w, params, {120}, {130, 131});
    OFFICER_RECORD& fed = officerTable[120];
    fed.martial = 139;  // 6: 139 / 25 would give 5, 139 / 19 7
    fed.morale = 100;
    OFFICER_RECORD& hungry = officerTable[131];
    hungry.food = 0;
    hungry.troops = 106;  // 100.7
    hungry.martial = 0;
    hungry.morale = 1;  // 1 + 5, x 0.9: 5.4
    officerTable[130].martial = 39;
    officerTable[130].morale = 50;
    d.set({}, 1);
    w.endOfTurn();
    EXPECT_EQ(fed.morale, 100 + 6 + 5);
    EXPECT_EQ(officerTable[130].morale, 50 + 1 + 5);
    EXPECT_EQ(hungry.troops, 100);
    EXPECT_EQ(hungry.morale, 5);
    EXPECT_EQ(report.countOf(WarEventKind::LeaveField), 0);
}

// A charge ordered from unit 0 marks every player unit as charging and ends the player's orders
// (turnRequest 1). The turn then plays one group charge animation with message 1476, not one per
// unit, and clears every charging flag.
TEST_F(Turns, OnlyTheFirstChargeOfATurnIsCarriedOut)
{
    for (int16_t id : {120, 121, 122})
        officerTable[id].morale = 200;
    war.my_peo_no = 0;
    ASSERT_TRUE(war.orderCharge(0));
    EXPECT_EQ(war.turnRequest, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(war.order(true, i).command, kCharge);
        EXPECT_EQ(war.order(true, i).charging, 1);
    }
    war.autoBattle = 1;
    war.playTurn();
    EXPECT_EQ(report.findMessage(1476) != nullptr, true);
    int charges = 0;
    for (const auto& x : report.events)
        charges += x.e.kind == WarEventKind::Animation && x.file == "mov\\groupa.flc";
    EXPECT_EQ(charges, 1);
    EXPECT_EQ(officerTable[120].morale, 200 - 100 + 10);  // the lead pays, then + 10
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(war.order(true, i).charging, 0);
}

// The first refusal is ordered from unit 1 and gives only 1604. The second, from unit 0 with
// morale 200, gives 1436 because unit 2 is confused. Neither refusal may change any order.
TEST_F(Turns, ChargeRefused)
{
    war.my_peo_no = 1;
    EXPECT_FALSE(war.orderCharge(0));
    EXPECT_EQ(report.sentences(), std::vector<int>{1604});
    ASSERT_NE(report.findMessage(1604), nullptr);
    // Both refusals are expected to hold on screen for 250 ticks.
    EXPECT_EQ(report.findMessage(1604)->e.ticks, 250);  // both refusals show for 250 ticks
    war.my_peo_no = 0;
    officerTable[120].morale = 200;
    war.order(true, 2).state = 0;
    report.events.clear();
    EXPECT_FALSE(war.orderCharge(0));
    EXPECT_EQ(report.sentences(), std::vector<int>{1436});
    ASSERT_NE(report.findMessage(1436), nullptr);
    EXPECT_EQ(report.findMessage(1436)->e.ticks, 250);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(war.order(true, i).command, kAttack);
        EXPECT_EQ(war.order(true, i).charging, 0);
    }
}

// Enemy 0 acts first, then player 1 retreats and the turn stops. Only enemy 0 shows among the
// actors, and the battle is over with message 1440.
TEST_F(Turns, RetreatHappensAtItsPlaceAndEndsTheTurn)
{
    officerTable[130].mount = 66;  // enemy 0 first
    officerTable[121].mount = 64;  // then player 1, who retreats
    officerTable[122].martial = 250;
    for (int16_t id : {120, 121, 122})
        officerTable[id].morale = 100;
    war.order(true, 1) = {0, kRetreat, 0, 0, 1, 0, 0};
    war.playTurn();
    // With no end of turn after the retreat, morale keeps the x 0.8 loss without the usual gain.
    EXPECT_EQ(war.retreated, 1);
    EXPECT_TRUE(war.over());
    std::vector<std::pair<bool, int>> who = actors();
    ASSERT_EQ(who.size(), 1u);
    EXPECT_EQ(who[0], std::make_pair(false, 0));
    EXPECT_NE(report.findMessage(1440), nullptr);
    for (int16_t id : {120, 121, 122})  // x 0.8 and no end of turn after it
        EXPECT_LE(officerTable[id].morale, 80);
    war.finish();
    EXPECT_EQ(params.result, 0);
    EXPECT_EQ(params.moneyReward, -1);
}

// A retreat costs a fifth of the troops, or only a twentieth for martial above 200 (1000 to 950).
// It costs a fifth of the morale: 101 x 0.8 = 80.8, kept as 80.
TEST_F(Turns, RetreatLosses)
{
    officerTable[120].troops = 1000;
    officerTable[121].troops = 1000;
    officerTable[121].martial = 201;
    officerTable[120].morale = 101;
    // Martial 200 is not above 200: he loses a fifth like the weaker.
    officerTable[122].troops = 1000;
    // Martial 200 is not above 200, so unit 122 loses the full fifth.
    officerTable[122].martial = 200;
    war.retreat();
    EXPECT_EQ(officerTable[120].troops, 800);
    EXPECT_EQ(officerTable[121].troops, 950);
    EXPECT_EQ(officerTable[122].troops, 800);
    EXPECT_EQ(officerTable[120].morale, 80);
}

// Each case builds a fresh battle, dice and report, with unit 1 confused at state -1 and 20000
// troops. Unit 0 then uses goods on the case's target. Message 1423 carries 2 + goods as its
// second insert.
TEST_F(Turns, GoodsOrders)
{
    struct Case {
        int16_t goods, target, boost;
        int messageA, messageB;
    };
    const Case cases[] = {
        {7, 1, 0, 1423, 0},     // guard for a unit of the own side: 2 + d % 3
        {8, 1, 0, 1479, 1423},  // state: from -1 by 1 + (d & 1)
        {6, 1, 0, 1457, 0},     // cured at once
        {5, 0, 0, 1423, 1429},  // the status special of row 41, announced as goods 5
        {0, 0, 1, 1423, 1411},  // an attack with boost 1
        {3, 1, 0, 1423, 1424},  // healing by goods 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods);
        SetUp();
        ScriptedDice d;
        RecordingReport r;
        WarRules w{d, &r};
        placeSides(w, params, {120, 121, 122}, {130, 131, 132});
        w.order(true, 1).state = -1;
        w.order(true, 0) = {c.target, kUseGoods, c.goods, c.boost, 1, 0, 0};
        officerTable[121].troops = 20000;
        // With no script, the draws used here give 1. That makes the guard 2 + 1 % 3 = 3 and the
        // state -1 + 1 + (1 & 1) = 1.
        d.set({}, 1);
        bool charged = false;
        EXPECT_TRUE(w.actUnit(true, 0, charged));
        const auto* a = r.findMessage(c.messageA);
        ASSERT_NE(a, nullptr);
        if (c.messageA == 1423) {
            EXPECT_EQ(a->e.inserts[1], 2 + c.goods);
        }
        if (c.messageB) {
            EXPECT_NE(r.findMessage(c.messageB), nullptr);
        }
        switch (c.goods) {
            case 7:
                EXPECT_EQ(w.order(true, 1).guard, 3);
                break;
            case 8:
                EXPECT_EQ(w.order(true, 1).state, 1);
                break;
            case 6:
                EXPECT_EQ(w.order(true, 1).state, 1);
                break;
            case 5:
                EXPECT_EQ(w.order(true, 0).command, kStatus);
                EXPECT_EQ(w.order(true, 0).sub, 41);
                break;
            case 3:
                EXPECT_EQ(w.order(true, 0).command, kHeal);
                EXPECT_EQ(w.order(true, 0).sub, 1003);
                EXPECT_GT(officerTable[121].troops, 20000);
                break;
            default:
                break;
        }
    }
}

// Healing goods aimed at unit 1, who has left the field, are redirected by a draw (0 here) to unit
// 0. Unit 0's troops rise and unit 1 stays at 0.
TEST_F(Turns, HealingGoodsForAUnitThatLeftTheFieldGoElsewhere)
{
    ScriptedDice d;
    WarRules w{d, &report};
    placeSides(w, params, {120, 121}, {130});
    officerTable[121].troops = 0;
    officerTable[120].troops = 1000;
    w.order(true, 0) = {1, kUseGoods, 4, 0, 1, 0, 0};
    d.set({}, 0);  // the random unit: 0
    bool charged = false;
    EXPECT_TRUE(w.actUnit(true, 0, charged));
    EXPECT_EQ(w.order(true, 0).target, 0);
    EXPECT_GT(officerTable[120].troops, 1000);
    EXPECT_EQ(officerTable[121].troops, 0);
}

// Every enemy is at its 50000 maximum, so the heal has no one to help and is turned into an
// attack. The player's three units of 40000 must lose troops.
TEST_F(Turns, EnemyHealingNobodyNeedsBecomesAnAttack)
{
    for (int16_t id : {130, 131, 132})
        officerTable[id].troops = 50000;
    war.order(false, 0) = {0, kHeal, 36, 0, 1, 0, 0};
    bool charged = false;
    EXPECT_TRUE(war.actUnit(false, 0, charged));
    EXPECT_EQ(war.order(false, 0).command, kAttack);
    EXPECT_LT(officerTable[120].troops + officerTable[121].troops + officerTable[122].troops,
              120000);
}

// The refusing enemy loses 5%: 150 becomes 142.5, kept as 142, and the panel shows it next. 104
// becomes 98.8, kept as 98, which is below 100, so the unit leaves the field two events later.
// Insert 320 + 130 names the refusing officer.
TEST_F(Turns, PlayerChallengeRefused)
{
    // The enemy is far weaker and less bold: he refuses and loses 5%; below 100 troops he
    // leaves the field; the challenge becomes an attack.
    for (int32_t troops : {150, 104}) {
        SetUp();
        report.events.clear();
        officerTable[130].martial = 10;
        officerTable[130].morale = 10;
        officerTable[130].troops = troops;
        war.order(true, 0) = {0, kDuel, 0, 0, 1, 0, 0};
        bool charged = false;
        EXPECT_TRUE(war.actUnit(true, 0, charged));
        const auto* m = report.findMessage(1594);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->e.inserts[0], 320 + 130);
        EXPECT_EQ(report.countOf(WarEventKind::DuelScreen), 0);
        EXPECT_EQ(war.order(true, 0).command, kAttack);
        // Right after the refusal: the panel shows 142, or the unit of 98 leaves.
        size_t i = size_t(m - report.events.data());
        // The events right after the refusal are indexed from the refusal's own position in
        // `report.events`.
        ASSERT_LT(i + 2, report.events.size());
        if (troops == 104) {
            EXPECT_EQ(report.events[i + 2].e.kind, WarEventKind::LeaveField);
        } else {
            EXPECT_EQ(report.events[i + 1].e.kind, WarEventKind::Panel);
        }
    }
}

// Enemy 0 challenges player unit 1 with challenge kind 1 and asks the player through message 1603,
// naming both officers as 320 + id. Answer 1 refuses: the player's unit loses at least 5% and the
// enemy's order becomes an attack. Answer 0 opens one duel screen.
TEST_F(Turns, ThePlayerAnswersAChallenge)
{
    for (int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        SetUp();
        report.events.clear();
        report.answer = answer;
        officerTable[130].morale = 20;  // the player's officer would not be asked otherwise
        war.order(false, 0) = {1, kDuel, 1, 0, 1, 0, 0};
        bool charged = false;
        EXPECT_TRUE(war.actUnit(false, 0, charged));
        const auto* m = report.findMessage(1603);  // a challenge of kind 1
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->e.inserts[0], 320 + 121);
        EXPECT_EQ(m->e.inserts[1], 320 + 130);
        if (answer == 1) {
            EXPECT_NE(report.findMessage(1594), nullptr);
            EXPECT_EQ(report.countOf(WarEventKind::DuelScreen), 0);
            EXPECT_EQ(war.order(false, 0).command, kAttack);
            EXPECT_LE(officerTable[121].troops, 38000);
        } else {
            EXPECT_EQ(report.countOf(WarEventKind::DuelScreen), 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The player's orders.

TEST_F(Turns, NextUnitAndFirstReadyUnit)
{
    // nextUnit skips unit 1, which is in state 0, so from unit 0 it goes to unit 2 with
    // turnRequest -1. Past the last unit it sets turnRequest 1.
    war.order(true, 1).state = 0;
    war.my_peo_no = 0;
    war.nextUnit();
    EXPECT_EQ(war.my_peo_no, 2);
    EXPECT_EQ(war.turnRequest, -1);
    war.nextUnit();
    EXPECT_EQ(war.turnRequest, 1);
    war.order(true, 0).charging = 1;
    // firstReadyUnit skips charging and unready units and leaves my_peo_no alone. It returns -1
    // when none is left.
    EXPECT_EQ(war.firstReadyUnit(), 1);
    EXPECT_EQ(war.my_peo_no, 2);
    war.order(true, 2).state = -1;
    EXPECT_EQ(war.firstReadyUnit(), -1);
}

// The goods store is emptied first, so goods 4 can only be there if stepping back from unit 2 to
// unit 1 returned them. On unit 0 stepBack returns false and changes nothing.
TEST_F(Turns, StepBackReturnsGoodsAndClearsTheCharge)
{
    pc::settings().dataDir = HAL_DATA_DIR;
    SData& sd = sdata();
    sdState.store.count = 0;
    for (STORE_ENTRY& e : sdState.store.entries)
        e = {-1, 0};
    war.order(true, 1) = {0, kUseGoods, 4, 0, 1, 0, 0};
    war.my_peo_no = 2;
    EXPECT_TRUE(war.stepBack());
    EXPECT_EQ(war.my_peo_no, 1);
    EXPECT_EQ(sd.findGoods(4), 0);
    EXPECT_TRUE(war.stepBack());
    EXPECT_EQ(war.my_peo_no, 0);
    EXPECT_FALSE(war.stepBack());  // the first unit: nothing changes
    EXPECT_EQ(war.my_peo_no, 0);

    // Unit 1 cannot act: Esc on unit 2 goes back to unit 0.
    war.order(true, 1).state = 0;
    // stepBack skips unit 1 while it cannot act.
    war.my_peo_no = 2;
    EXPECT_TRUE(war.stepBack());
    EXPECT_EQ(war.my_peo_no, 0);

    // A charge: back to the first charging unit, and nobody charges any more.
    war.order(true, 1).state = 1;
    // During a charge, stepBack goes to the first charging unit and clears every unit's charging
    // flag.
    for (int i = 0; i < 3; ++i)
        war.order(true, i).charging = 1;
    war.my_peo_no = 2;
    EXPECT_TRUE(war.stepBack());
    EXPECT_EQ(war.my_peo_no, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(war.order(true, i).charging, 0);
}

// ---------------------------------------------------------------------------------------------
// Automatic battle.

TEST_F(Turns, AutomaticBattleTurnsOneAtATime)
{
    // Each autoTurn plays exactly one turn and switches automatic battle on.
    war.autoTurn();
    EXPECT_EQ(war.turns, 1);
    EXPECT_EQ(war.autoBattle, 1);
    war.autoTurn();
    EXPECT_EQ(war.turns, 2);
}

// All player units start at state -2, so endAutoBattle must keep playing turns until one can act:
// -2, -1, 0, then ready, at least 3 turns. It then leaves my_peo_no on a ready unit.
TEST_F(Turns, AfterAutomaticBattleTheCommandsGoToAUnitThatCanAct)
{
    for (int i = 0; i < 3; ++i)
        war.order(true, i).state = -2;
    war.autoBattle = 1;
    war.endAutoBattle();
    EXPECT_EQ(war.autoBattle, 0);
    EXPECT_GE(war.turns, 3);  // -2, -1, 0, then ready
    EXPECT_EQ(war.firstReadyUnit(), 1);
    EXPECT_TRUE(war.ready(war.my_peo_no));
}

// The player defends area 102 with two plain officers against one enemy of 800 troops. The
// unattended battle ends in a win, a money reward of 0 or more, no goods (-1) and at most 1 of the
// 4 captured kept.
TEST(Unattended, ABattleFillsWarParams)
{
    quietWorld();
    for (int16_t id : {140, 141, 150})
        plainOfficer(id);
    officerTable[150].troops = 800;
    officerTable[150].maxTroops = 800;
    WAR_PARAMS p{};
    p.myCount = 2;
    p.myRoles[0] = 140;
    p.myRoles[1] = 141;
    p.antiCount = 1;
    p.antiRoles[0] = 150;
    p.fieldA = p.fieldB = 102;
    p.playerSide = 2;
    p.capturedCount = 4;
    SeededDice dice(3);
    RecordingReport report;
    ASSERT_TRUE(fightUnattended(p, dice, &report));
    EXPECT_EQ(p.result, 1);
    EXPECT_GE(p.moneyReward, 0);
    EXPECT_EQ(p.goodsReward, -1);
    EXPECT_LE(p.capturedCount, 1);

    // Broken off after a number of turns: the player's side retreats.
    for (int16_t id : {140, 141, 150})
        plainOfficer(id);
    // The same `p` is reused against an enemy of 50000 troops. The extra argument 1 lets the
    // battle run only a limited number of turns, after which the player's side retreats: result 0,
    // no money and message 1440.
    officerTable[150].maxTroops = 50000;
    officerTable[150].troops = 50000;
    report.events.clear();
    ASSERT_TRUE(fightUnattended(p, dice, &report, 1));
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.moneyReward, -1);
    EXPECT_NE(report.findMessage(1440), nullptr);
}

}  // namespace
