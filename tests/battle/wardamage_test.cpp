// Attacks: known values of the damage formula per kind and modifier, killed and wounded,
// boosts, charges, guard, evasion and resistance, the confusion attack, the attack and
// defence values, and what an attack shows.
#include <gtest/gtest.h>

#include "warfixture.h"

namespace {

enum Field {
    kId,
    kMartial,
    kIntellect,
    kTroops,
    kMaxTroops,
    kExperience,
    kFormation,
    kRank,
    kWeapon,
    kArmour,
    kTrinket,
    kTroopType,
    kFood
};
struct Set {
    Field field;
    int value;
};
struct World {
    int16_t terrain, difficulty, fieldA, fieldB, home, target;
    int16_t loyaltyCity, loyalty, defenceCity, defence;
};
struct DamageCase {
    const char* name;
    int16_t kind, row;
    bool attackerIsPlayer;
    std::vector<Set> attacker, target;
    World world;
    int32_t p, q;
};

// Open land, difficulty 0, no city: fieldA = fieldB = 100.
constexpr World kPlain = {0, 0, 100, 100, 0, 0, -1, 0, -1, 0};

// The attacker starts as officer 10 (martial 150, intellect 120, 6000 of 10000 troops,
// experience 200, formation 0), the target as officer 11 (100, 100, 4000 of 8000, 0,
// formation 1); both with food, no goods, rank 0, troop type 1.
const DamageCase kDamageCases[] = {
    {"normal attack", 0, 0, true, {}, {}, {0, 0, 100, 100, 0, 0, -1, 0, -1, 0}, 3044, 4},
    {"damage special of reach 1",
     4,
     1,
     true,
     {},
     {},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     5332,
     4},
    {"damage special of reach 5",
     4,
     0,
     true,
     {},
     {},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     4889,
     4},
    {"magic, intellect above 240",
     9,
     20,
     true,
     {{kIntellect, 250}},
     {},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     6488,
     4},
    {"magic row 23 on armour 41 by troop type 64",
     9,
     23,
     true,
     {{kTroopType, 64}},
     {{kArmour, 41}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     4094,
     4},
    {"morale attack", 10, 38, true, {}, {}, {0, 0, 100, 100, 0, 0, -1, 0, -1, 0}, 87, 87},
    {"morale attack capped at 200",
     10,
     40,
     true,
     {{kIntellect, 250}, {kFormation, 12}},
     {{kIntellect, 0}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     200,
     200},
    {"charge", 7, 1010, true, {}, {}, {0, 0, 100, 100, 0, 0, -1, 0, -1, 0}, 3347, 4},
    {"enemy attacks on difficulty 2",
     0,
     0,
     false,
     {},
     {},
     {0, 2, 100, 100, 0, 0, -1, 0, -1, 0},
     4260,
     4},
    {"player attacks on difficulty 2",
     0,
     0,
     true,
     {},
     {},
     {0, 2, 100, 100, 0, 0, -1, 0, -1, 0},
     2434,
     3},
    {"formation 0 against 5",
     0,
     0,
     true,
     {},
     {{kFormation, 5}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     3688,
     4},
    {"formation 5 against 0",
     0,
     0,
     true,
     {{kFormation, 5}},
     {{kFormation, 0}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     2806,
     4},
    {"formation 12 against another",
     0,
     0,
     true,
     {{kFormation, 12}},
     {},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     3551,
     4},
    {"open field, troop type 16",
     0,
     0,
     true,
     {{kTroopType, 16}},
     {},
     {0, 0, 100, 101, 0, 0, -1, 0, -1, 0},
     3652,
     4},
    {"water, troop type 128 attacks",
     0,
     0,
     true,
     {{kTroopType, 128}},
     {},
     {4, 0, 104, 104, 0, 0, -1, 0, -1, 0},
     4010,
     3},
    {"water, troop type 128 is hit",
     0,
     0,
     true,
     {},
     {{kTroopType, 128}},
     {4, 0, 104, 104, 0, 0, -1, 0, -1, 0},
     1782,
     3},
    {"ranks 2 against 1",
     0,
     0,
     true,
     {{kRank, 2}},
     {{kRank, 1}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     4197,
     4},
    {"officer 185 attacks",
     0,
     0,
     true,
     {{kId, 185}},
     {},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     9132,
     4},
    {"officer 190 hit by magic row 23",
     9,
     23,
     true,
     {},
     {{kId, 190}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     7739,
     4},
    {"officer 190 hit by a normal attack",
     0,
     0,
     true,
     {},
     {{kId, 190}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     1014,
     4},
    {"trinket 60 from home city 31",
     0,
     0,
     true,
     {{kTrinket, 60}},
     {},
     {0, 0, 100, 100, 31, 0, 31, 100, -1, 0},
     3834,
     4},
    {"enemy attacks city 12 of loyalty 200",
     0,
     0,
     false,
     {},
     {},
     {0, 0, 100, 100, 0, 12, 12, 200, -1, 0},
     4016,
     4},
    {"weapon 12 against armour 42",
     0,
     0,
     true,
     {{kWeapon, 12}},
     {{kArmour, 42}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     1972,
     4},
    {"shooter with weapon 19",
     0,
     0,
     true,
     {{kTroopType, 4}, {kWeapon, 19}},
     {},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     3433,
     4},
    {"attacker and target without food",
     0,
     0,
     true,
     {{kFood, 0}},
     {{kFood, 0}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     2682,
     4},
    {"enemy defends city 7 of defence 150",
     0,
     0,
     true,
     {},
     {},
     {0, 0, 7, 100, 0, 0, -1, 0, 7, 150},
     2750,
     4},
    {"terrain fit on water",
     0,
     0,
     true,
     {{kFormation, 3}},
     {{kFormation, 9}},
     {4, 0, 104, 104, 0, 0, -1, 0, -1, 0},
     1914,
     3},
    {"huge army against one soldier, officer 185",
     4,
     1,
     true,
     {{kId, 185}, {kTroops, 50000}, {kMaxTroops, 50000}},
     {{kTroops, 1}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     40000,
     4},
    {"beyond the integer range: magic row 5 by 185 on 190",
     9,
     5,
     false,
     {{kId, 185},
      {kMartial, 255},
      {kIntellect, 255},
      {kTroops, 50000},
      {kMaxTroops, 50000},
      {kFormation, 12},
      {kRank, 2},
      {kTrinket, 60},
      {kTroopType, 64}},
     {{kId, 190}, {kMartial, 0}, {kIntellect, 0}, {kTroops, 1}, {kFormation, 5}, {kArmour, 41}},
     {0, 2, 100, 100, 31, 0, -1, 0, -1, 0},
     40000,
     4},
    {"one soldier against a strong target",
     0,
     0,
     true,
     {{kTroops, 1}, {kMaxTroops, 50000}, {kExperience, 1000}, {kMartial, 0}, {kIntellect, 0}},
     {{kMartial, 255},
      {kTroops, 50000},
      {kMaxTroops, 50000},
      {kFormation, 9},
      {kRank, 2},
      {kArmour, 49}},
     {0, 0, 100, 100, 0, 0, -1, 0, -1, 0},
     3,
     4},
    {"floors: at least 1 soldier and 1 morale",
     0,
     0,
     true,
     {{kTroops, 1},
      {kMaxTroops, 50000},
      {kExperience, 1000},
      {kMartial, 0},
      {kIntellect, 0},
      {kFormation, 3}},
     {{kId, 190},
      {kMartial, 255},
      {kTroops, 50000},
      {kMaxTroops, 50000},
      {kFormation, 9},
      {kRank, 2},
      {kArmour, 85}},
     {4, 2, 104, 104, 0, 0, -1, 0, -1, 0},
     1,
     2},  // Magic grows by 2 % a point of intellect above 240, not at 240.
    {"magic, intellect 240", 9, 20, true, {{kIntellect, 240}}, {}, kPlain, 5268, 4},
    {"magic, intellect 241", 9, 20, true, {{kIntellect, 241}}, {}, kPlain, 5387, 4},
    // Rows 29..31 hit armour 45 harder (x 1.2), not armour 42; rows 20..22 armour 42. The
    // armour's power (45: 16, 42: 10) enters the defence, its number the last step.
    {"magic row 29 on armour 45", 9, 29, true, {}, {{kArmour, 45}}, kPlain, 2729, 4},
    {"magic row 29 on armour 42", 9, 29, true, {}, {{kArmour, 42}}, kPlain, 2404, 4},
    {"magic row 21 on armour 42", 9, 21, true, {}, {{kArmour, 42}}, kPlain, 3089, 4},
    {"magic row 20 on armour 42", 9, 20, true, {}, {{kArmour, 42}}, kPlain, 2578, 4},
    // Damage specials grow by 2 % a point of martial above 240.
    {"damage special, martial 240", 4, 1, true, {{kMartial, 240}}, {}, kPlain, 7475, 4},
    {"damage special, martial 241", 4, 1, true, {{kMartial, 241}}, {}, kPlain, 7652, 4},
    // The other formation pairs: (3, 7), (6, 1), (4, 8) and (2, 11) x 1.1; (1, 6), (8, 4) and
    // (7, 3) x 0.9.
    {"formation 3 against 7", 0, 0, true, {{kFormation, 3}}, {{kFormation, 7}}, kPlain, 4360, 4},
    {"formation 6 against 1", 0, 0, true, {{kFormation, 6}}, {{kFormation, 1}}, kPlain, 3195, 3},
    {"formation 4 against 8", 0, 0, true, {{kFormation, 4}}, {{kFormation, 8}}, kPlain, 3884, 4},
    {"formation 2 against 11", 0, 0, true, {{kFormation, 2}}, {{kFormation, 11}}, kPlain, 3489, 4},
    {"formation 1 against 6", 0, 0, true, {{kFormation, 1}}, {{kFormation, 6}}, kPlain, 3086, 4},
    {"formation 8 against 4", 0, 0, true, {{kFormation, 8}}, {{kFormation, 4}}, kPlain, 2175, 3},
    {"formation 7 against 3", 0, 0, true, {{kFormation, 7}}, {{kFormation, 3}}, kPlain, 2609, 3},
    // A pair's factor belongs to the pair: formation 7 on another and another on 3 strike full,
    // and so does the attacker of every other pair on formation 1 (the base case's 0 on 1
    // holds the pairs (0, 5) and (6, 1)).
    {"formation 7 against 2", 0, 0, true, {{kFormation, 7}}, {{kFormation, 2}}, kPlain, 2807, 3},
    {"formation 6 against 3", 0, 0, true, {{kFormation, 6}}, {{kFormation, 3}}, kPlain, 3004, 3},
    {"formation 5 against 1", 0, 0, true, {{kFormation, 5}}, {}, kPlain, 3228, 4},
    {"formation 1 against 1", 0, 0, true, {{kFormation, 1}}, {}, kPlain, 3228, 4},
    {"formation 8 against 1", 0, 0, true, {{kFormation, 8}}, {}, kPlain, 2787, 3},
    {"formation 11 against 1", 0, 0, true, {{kFormation, 11}}, {}, kPlain, 2672, 4},
    {"formation 4 against 1", 0, 0, true, {{kFormation, 4}}, {}, kPlain, 3418, 4},
    {"formation 2 against 1", 0, 0, true, {{kFormation, 2}}, {}, kPlain, 3418, 4},
    // (11, 2) x 0.9; a target in formation 12 takes x 0.9 from any other formation.
    {"formation 11 against 2", 0, 0, true, {{kFormation, 11}}, {{kFormation, 2}}, kPlain, 2404, 4},
    {"formation 0 against 12", 0, 0, true, {}, {{kFormation, 12}}, kPlain, 2643, 4},
    // Both in formation 12: neither factor.
    {"formation 12 against 12",
     0,
     0,
     true,
     {{kFormation, 12}},
     {{kFormation, 12}},
     kPlain,
     3091,
     4},
    // The enemy's troop type 16 gains in the open when fieldB is 100 and fieldA is not; the
    // other way round it does not (the enemy's 1.2 of difficulty 0 applies to both).
    {"enemy troop type 16, fieldA 5, fieldB 100",
     0,
     0,
     false,
     {{kTroopType, 16}},
     {},
     {0, 0, 5, 100, 0, 0, -1, 0, -1, 0},
     4382,
     4},
    {"enemy troop type 16, fieldA 100, fieldB 5",
     0,
     0,
     false,
     {{kTroopType, 16}},
     {},
     {0, 0, 100, 5, 0, 0, -1, 0, -1, 0},
     3652,
     4},
    {"player troop type 16, both fields 100", 0, 0, true, {{kTroopType, 16}}, {}, kPlain, 3044, 4},
    // Officers 184..197 strike three times as hard; 183 and 198 do not.
    {"officer 183 attacks", 0, 0, true, {{kId, 183}}, {}, kPlain, 3044, 4},
    {"officer 184 attacks", 0, 0, true, {{kId, 184}}, {}, kPlain, 9132, 4},
    {"officer 197 attacks", 0, 0, true, {{kId, 197}}, {}, kPlain, 9132, 4},
    {"officer 198 attacks", 0, 0, true, {{kId, 198}}, {}, kPlain, 3044, 4},
    // A target among 184..197 takes twice a magic row 5, 15, 23, 24 or 25; any other kind, a
    // damage special of row 5 too, a third.
    {"damage special row 5 on officer 190", 4, 5, true, {}, {{kId, 190}}, kPlain, 1761, 4},
    // The enemy fights better for a city 1..44 it defends, by its loyalty; 45 is no city.
    {"enemy attacks city 44 of loyalty 200",
     0,
     0,
     false,
     {},
     {},
     {0, 0, 100, 100, 0, 44, 44, 200, -1, 0},
     4016,
     4},
    {"enemy attacks 45", 0, 0, false, {}, {}, {0, 0, 100, 100, 0, 45, -1, 0, -1, 0}, 3652, 4},
    // Trinket 60 for a target city 41..44.
    {"trinket 60 against city 44",
     0,
     0,
     true,
     {{kTrinket, 60}},
     {},
     {0, 0, 100, 100, 0, 44, -1, 0, -1, 0},
     3652,
     4},
    {"trinket 60 against 45",
     0,
     0,
     true,
     {{kTrinket, 60}},
     {},
     {0, 0, 100, 100, 0, 45, -1, 0, -1, 0},
     3044,
     4},
    {"trinket 60 against city 40",
     0,
     0,
     true,
     {{kTrinket, 60}},
     {},
     {0, 0, 100, 100, 0, 40, -1, 0, -1, 0},
     3044,
     4},
};

int16_t build(int16_t id, const std::vector<Set>& sets, bool attacker)
{
    for (const Set& s : sets)
        if (s.field == kId)
            id = int16_t(s.value);
    if (attacker) {
        plainOfficer(id, 150, 120, 6000);
        officerTable[id].experience = 200;
    } else {
        plainOfficer(id, 100, 100, 4000);
        officerTable[id].maxTroops = 8000;
        officerTable[id].formation = 2;
    }
    officerTable[id].food = 1000;
    OFFICER_RECORD& o = officerTable[id];
    for (const Set& s : sets) {
        switch (s.field) {
            case kId:
                break;
            case kMartial:
                o.martial = s.value;
                break;
            case kIntellect:
                o.intellect = s.value;
                break;
            case kTroops:
                o.troops = s.value;
                break;
            case kMaxTroops:
                o.maxTroops = s.value;
                break;
            case kExperience:
                o.experience = s.value;
                break;
            case kFormation:
                o.formation = 1 << s.value;
                break;
            case kRank:
                o.rank = s.value;
                break;
            case kWeapon:
                o.weapon = s.value;
                break;
            case kArmour:
                o.armour = s.value;
                break;
            case kTrinket:
                o.trinket = s.value;
                break;
            case kTroopType:
                o.troopType = s.value;
                break;
            case kFood:
                o.food = s.value;
                break;
        }
    }
    return id;
}

class Attacks : public ::testing::Test {
protected:
    void SetUp() override { quietWorld(); }
    // Officer 10 of the player's side against officer 11 of the enemy's, on open land.
    void twoUnits(int16_t terrain = 0)
    {
        plainOfficer(10, 150, 120, 6000);
        officerTable[10].experience = 200;
        officerTable[10].food = 1000;
        plainOfficer(11, 100, 100, 4000);
        officerTable[11].maxTroops = 8000;
        officerTable[11].formation = 2;
        officerTable[11].food = 1000;
        placeSides(war, params, {10}, {11}, terrain);
    }
    ScriptedDice dice;
    RecordingReport report;
    WarRules war{dice, &report};
    WAR_PARAMS params;
};

TEST_F(Attacks, DamageFormulaKnownValues)
{
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        quietWorld();
        int16_t a = build(10, c.attacker, true);
        int16_t t = build(11, c.target, false);
        if (c.attackerIsPlayer)
            placeSides(war, params, {a}, {t}, c.world.terrain);
        else
            placeSides(war, params, {t}, {a}, c.world.terrain);
        params.fieldA = c.world.fieldA;
        params.fieldB = c.world.fieldB;
        params.homeCity = c.world.home;
        params.targetCity = c.world.target;
        sdState.difficulty = c.world.difficulty;
        if (c.world.loyaltyCity >= 0)
            cityTable[c.world.loyaltyCity].loyalty = c.world.loyalty;
        if (c.world.defenceCity >= 0)
            cityTable[c.world.defenceCity].defence = c.world.defence;
        WarRules::Damage d = war.computeDamage(c.attackerIsPlayer, a, t, c.kind, c.row);
        EXPECT_EQ(d.p, c.p);
        EXPECT_EQ(d.q, c.q);
    }
}

// The base case deals p 3044, q 4 (first row of the table); the target's formation 1 has
// normal defence 5 and special defence 3.
TEST_F(Attacks, KilledAndWoundedSplitAndTwiceTheMoraleDamage)
{
    struct Case {
        const char* name;
        int16_t troopType, kind, row, boost, units;
        int32_t shown, troops, wounded;
        int16_t morale;
        int32_t before = 4000;  // the target's troops
    };
    const Case cases[] = {
        // killed = p (1 - 5 x 0.08), wounded = (p - killed) x 0.6
        {"normal attack", 1, 0, 0, 0, 1, 1826, 4000 - 1826, 730, 200 - 8},
        // a shooter: killed = p (1 - 3 x 0.04), wounded = (p - killed) x 0.85
        {"shooter", 4, 0, 0, 0, 1, 2678, 4000 - 2678, 311, 200 - 8},
        {"shooter of type 8", 8, 0, 0, 0, 1, 2678, 4000 - 2678, 311, 200 - 8},
        // boost type 2: p 3957, q 5
        {"boost type 2", 1, 0, 0, 2, 1, 2374, 4000 - 2374, 949, 200 - 10},
        // boost type 1: p 3652, q 4; boost type 3: p 4566, q 6
        {"boost type 1", 1, 0, 0, 1, 1, 2191, 4000 - 2191, 876, 200 - 8},
        {"boost type 3", 1, 0, 0, 3, 1, 2739, 4000 - 2739, 1096, 200 - 12},
        // a charge (p 3347, q 4) by a side of 5: p 16735, q 20; more killed than the target
        // had: all of them shown, troops 0, the wounded within the maximum
        {"charge by five units", 1, 7, kChargeRow, 0, 5, 10041, 0, 4016, 200 - 40},
        // a morale attack: morale falls by p (87), troops stay
        {"morale attack", 1, 10, 38, 0, 1, 87, 4000, 0, 200 - 87},
        // against 1920 soldiers the blow is p 3199: 1919 killed, 768 wounded; one soldier is a
        // unit that stays, none leaves the field
        {"one soldier left", 1, 0, 0, 0, 1, 1919, 1, 768, 200 - 8, 1920},
        {"none left", 1, 0, 0, 0, 1, 1919, 0, 768, 200 - 8, 1919},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quietWorld();
        plainOfficer(10, 150, 120, 6000);
        officerTable[10].experience = 200;
        officerTable[10].food = 1000;
        officerTable[10].troopType = c.troopType;
        plainOfficer(11, 100, 100, c.before);
        officerTable[11].maxTroops = 8000;
        officerTable[11].formation = 2;
        officerTable[11].food = 1000;
        std::vector<int16_t> mine = {10};
        for (int16_t i = 1; i < c.units; ++i) {
            plainOfficer(int16_t(20 + i));
            mine.push_back(int16_t(20 + i));
        }
        placeSides(war, params, {10}, {11});
        war.my_peo_max = c.units;
        for (int i = 0; i < c.units; ++i)
            war.playerRoles[i] = mine[i];
        report.events.clear();
        dice.set({}, 1);
        war.applyDamage(true, 0, 0, c.row, c.kind, c.boost);
        const OFFICER_RECORD& t = officerTable[11];
        EXPECT_EQ(t.troops, c.troops);
        EXPECT_EQ(t.wounded, c.wounded);
        EXPECT_EQ(t.morale, c.morale);
        ASSERT_EQ(report.countOf(WarEventKind::RisingNumber), 1);
        for (const auto& x : report.events) {
            if (x.e.kind == WarEventKind::RisingNumber) {
                EXPECT_EQ(x.e.number, c.shown);
            }
        }
        EXPECT_EQ(report.countOf(WarEventKind::LeaveField), c.troops == 0 ? 1 : 0);
    }
}

// Boost types 1, 2, 3 multiply by 1.2, 1.3 and 1.5 and truncate: a round blow stays round.
TEST_F(Attacks, BoostsMultiplyExactly)
{
    const struct {
        int32_t v;
        int16_t boost;
        int32_t want;
    } cases[] = {
        {1290, 2, 1677}, {90, 2, 117},    {40000, 2, 52000}, {1291, 2, 1678}, {7, 2, 9},
        {1290, 1, 1548}, {3044, 1, 3652}, {1290, 3, 1935},   {4567, 3, 6850}, {1290, 0, 1290},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WarRules::boosted(c.v, c.boost), c.want) << c.v << " boost " << c.boost;
}

// A blow at the cap of 40000 on a unit of one soldier (formation 1: 0.6 of the blow killed,
// 0.6 of the rest wounded): 24000 killed and 9600 more wounded on 7000. The troops count as 0
// before the wounded are held to the maximum, so the unit keeps 8000 wounded, not 16600.
TEST_F(Attacks, AWipedOutUnitKeepsNoMoreWoundedThanItsMaximum)
{
    plainOfficer(10, 250, 120, 10000);
    plainOfficer(11, 100, 100, 1);
    officerTable[11].maxTroops = 8000;
    officerTable[11].formation = 2;
    officerTable[11].wounded = 7000;
    placeSides(war, params, {10}, {11});
    dice.set({}, 1);
    ASSERT_EQ(war.computeDamage(true, 10, 11, kAttack, 0).p, 40000);
    war.applyDamage(true, 0, 0, 0, kAttack, 0);
    const auto* m = report.findMessage(1410);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->e.numbers[0], 24000);
    EXPECT_EQ(officerTable[11].troops, 0);
    EXPECT_EQ(officerTable[11].wounded, 8000);
}

TEST_F(Attacks, DamageMessagesCarryNamesAndNumbers)
{
    twoUnits();
    dice.set({}, 1);
    war.applyDamage(true, 0, 0, 0, kAttack, 2);
    const auto* m = report.findMessage(1412);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->e.inserts[0], 330);
    EXPECT_EQ(m->e.inserts[1], 331);
    EXPECT_EQ(m->e.numbers[0], 2374);
    EXPECT_EQ(m->e.colours[0], 66);
    EXPECT_EQ(m->e.colours[1], 102);
    EXPECT_EQ(m->e.colours[2], 153);

    // A charge of one unit: p 3347 (the charge of the table above), killed 3347 x 0.6 = 2008,
    // wounded (3347 - 2008) x 0.6 = 803.
    twoUnits();
    report.events.clear();
    war.applyDamage(true, 0, 0, kChargeRow, kCharge, 0);
    m = report.findMessage(1435);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->e.inserts[0], 330);
    EXPECT_EQ(m->e.inserts[1], 331);
    EXPECT_EQ(m->e.numbers[0], 2008);
    EXPECT_EQ(m->e.numbers[1], 803);
    const int16_t chargeColours[4] = {66, 135, 153, 153};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m->e.colours[i], chargeColours[i]) << "colour " << i;

    // The guard's end names the target in 66.
    twoUnits();
    report.events.clear();
    war.order(false, 0).guard = 1;
    war.applyDamage(true, 0, 0, 0, kAttack, 0);
    m = report.findMessage(1463);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->e.inserts[0], 331);
    EXPECT_EQ(m->e.colours[0], 66);

    twoUnits();
    report.events.clear();
    war.applyDamage(true, 0, 0, 1, kDamage, 0);
    m = report.findMessage(1425);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->e.inserts[0], 330);
    EXPECT_EQ(m->e.inserts[1], 247);  // the special's name
    EXPECT_EQ(m->e.inserts[2], 331);
    EXPECT_GT(m->e.numbers[0], 0);
    EXPECT_GT(m->e.numbers[1], 0);  // the wounded
    const int16_t colours[5] = {66, 135, 102, 153, 153};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m->e.colours[i], colours[i]) << "colour " << i;
}

TEST_F(Attacks, GuardTurnsAwayTwoHitsAndEndsOnTheThird)
{
    twoUnits();
    dice.set({}, 1);  // no evasion draws come out as 0
    war.order(false, 0).guard = 3;
    for (int hit = 0; hit < 4; ++hit) {
        report.events.clear();
        war.applyDamage(true, 0, 0, 0, kAttack, 0);
        std::vector<int> said = report.sentences();
        if (hit < 2) {
            EXPECT_EQ(said, std::vector<int>{1461}) << hit;
            EXPECT_EQ(officerTable[11].troops, 4000);
        } else if (hit == 2) {
            EXPECT_EQ(said, std::vector<int>{1463});
            EXPECT_EQ(officerTable[11].troops, 4000);
        } else {
            EXPECT_EQ(said, std::vector<int>{1410});
            EXPECT_LT(officerTable[11].troops, 4000);
        }
    }
    EXPECT_EQ(war.order(false, 0).guard, 0);
}

TEST_F(Attacks, GuardDoesNotStopChargesMagicAndMoraleUntilItEnds)
{
    for (int16_t kind : {kCharge, kMagic, kMorale}) {
        SCOPED_TRACE(kind);
        twoUnits();
        dice.set({}, 1);
        war.order(false, 0).guard = 2;
        int16_t row = kind == kCharge ? kChargeRow : kind == kMagic ? int16_t(20) : int16_t(38);
        war.applyDamage(true, 0, 0, row, kind, 0);
        int32_t afterFirst = officerTable[11].troops;
        int16_t moraleFirst = officerTable[11].morale;
        EXPECT_TRUE(afterFirst < 4000 || moraleFirst < 200);
        report.events.clear();
        war.applyDamage(true, 0, 0, row, kind, 0);  // guard was 1: it ends, nothing else
        EXPECT_EQ(report.sentences(), std::vector<int>{1463});
        EXPECT_EQ(officerTable[11].troops, afterFirst);
        EXPECT_EQ(officerTable[11].morale, moraleFirst);
    }
}

TEST_F(Attacks, SkillsEvadeAndResistOneInFive)
{
    struct Case {
        int16_t kind, row;
        int skill, trinket;
        int sentence;
    };
    const Case cases[] = {
        {kAttack, 0, 2, -1, 1433},   {kDamage, 1, 2, -1, 1433},  {kCharge, kChargeRow, 8, -1, 1434},
        {kMagic, 20, 128, -1, 1427}, {kMagic, 20, 0, 57, 1427},  {kMorale, 38, 1, -1, 1464},
        {kStatus, 32, 64, -1, 1432}, {kStatus, 32, 0, 54, 1432},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        for (int drawn : {0, 5, 1}) {  // 0 and 5 are 0 mod 5: resisted; 1 is not
            twoUnits();
            officerTable[11].skillsA = c.skill;
            officerTable[11].trinket = c.trinket;
            dice.set({drawn}, 1);
            bool resisted =
                war.resists(false, c.kind == kAttack ? int16_t(kDamage) : c.kind, 0, 0, c.row);
            EXPECT_EQ(resisted, drawn % 5 == 0);
            EXPECT_EQ(report.findMessage(c.sentence) != nullptr, drawn % 5 == 0);
            report.events.clear();
        }
    }
    // Every other skill leaves the attack alone, whatever the draw.
    const struct {
        int16_t kind, row;
        int skills;
    } others[] = {
        {kDamage, 1, 0xFF & ~2},  {kCharge, kChargeRow, 0xFF & ~8}, {kMagic, 20, 0xFF & ~128},
        {kMorale, 38, 0xFF & ~1}, {kStatus, 32, 0xFF & ~64},
    };
    for (const auto& c : others) {
        twoUnits();
        officerTable[11].skillsA = int16_t(c.skills);
        dice.set({0}, 0);
        EXPECT_FALSE(war.resists(false, c.kind, 0, 0, c.row)) << c.kind;
        EXPECT_TRUE(report.sentences().empty()) << c.kind;
        report.events.clear();
    }
    // Without troops an officer has no skills at all.
    twoUnits();
    officerTable[11].skillsA = 2;
    officerTable[11].troops = 0;
    dice.set({0}, 0);
    EXPECT_FALSE(war.resists(false, kDamage, 0, 0, 0));
}

TEST_F(Attacks, ConfusionAttack)
{
    // statusPower: trinket power + s7 + intellect (formation 0 has s7 3, formation 1 s7 2),
    // 10 more from 256 on. Row 32 has power 60. Success when
    // a + 60 + d1 % 25 >= d2 % 30 + 2 b + 5.
    struct Case {
        int16_t attackerIntellect, targetIntellect;
        int d1, d2;
        bool confused;
    };
    const Case cases[] = {
        {146, 100, 0, 0, true},    // 149 + 60 = 209 against 209
        {146, 100, 0, 1, false},   // against 210
        {146, 100, 26, 1, true},   // 26 % 25 = 1
        {146, 100, 25, 1, false},  // 25 % 25 = 0
        {252, 156, 0, 0, false},   // a 255: 315 against 321
        {253, 156, 0, 0, true},    // a 256 counts as 266: 326 against 321
        {253, 156, 0, 5, true},    // 326 against 326: the 10 are whole
        {146, 100, 0, 29, false},  // 209 against 29 + 205
    };
    for (const Case& c : cases) {
        twoUnits();
        officerTable[10].intellect = c.attackerIntellect;
        officerTable[11].intellect = c.targetIntellect;
        dice.set({c.d1, c.d2}, 0);
        EXPECT_EQ(war.statusAttack(true, 0, 0, 32), c.confused)
            << c.attackerIntellect << " " << c.d1 << " " << c.d2;
    }
    // A stronger special (row 43, power 190) always confuses: the state becomes -(2 + d % 3),
    // a tenth of the troops is wounded, morale falls by a tenth.
    twoUnits();
    officerTable[11].wounded = 50;
    dice.set({0, 29, 2}, 0);
    report.events.clear();
    EXPECT_TRUE(war.statusAttack(true, 0, 0, 43));
    EXPECT_EQ(war.order(false, 0).state, -4);
    EXPECT_EQ(officerTable[11].troops, 3600);
    EXPECT_EQ(officerTable[11].wounded, 450);
    EXPECT_EQ(officerTable[11].morale, 180);
    const auto* confused = report.findMessage(1430);
    ASSERT_NE(confused, nullptr);
    EXPECT_EQ(confused->e.inserts[0], 331);  // the target's name in 66
    EXPECT_EQ(confused->e.colours[0], 66);
    // Confused again: one lower.
    dice.set({0, 0}, 0);
    EXPECT_TRUE(war.statusAttack(true, 0, 0, 43));
    EXPECT_EQ(war.order(false, 0).state, -5);
    // 3 is 0 mod 3: the state becomes -2.
    twoUnits();
    dice.set({0, 29, 3}, 0);
    EXPECT_TRUE(war.statusAttack(true, 0, 0, 43));
    EXPECT_EQ(war.order(false, 0).state, -2);

    // A target of 99 troops or fewer leaves the field; morale below 10 becomes 0.
    twoUnits();
    officerTable[11].troops = 50;
    dice.set({0, 0, 0}, 0);
    report.events.clear();
    EXPECT_TRUE(war.statusAttack(true, 0, 0, 43));
    EXPECT_EQ(officerTable[11].troops, 0);
    EXPECT_EQ(report.countOf(WarEventKind::LeaveField), 1);
    twoUnits();
    officerTable[11].morale = 10;
    dice.set({0, 0, 0}, 0);
    EXPECT_TRUE(war.statusAttack(true, 0, 0, 43));
    EXPECT_EQ(officerTable[11].morale, 0);
}

TEST_F(Attacks, ProtectionAgainstConfusionWearsOff)
{
    twoUnits();
    war.order(false, 0).state = 3;
    dice.set({}, 0);
    EXPECT_FALSE(war.statusAttack(true, 0, 0, 43));  // 3 -> 2, turned away
    EXPECT_EQ(report.sentences(), std::vector<int>{1459});
    EXPECT_EQ(war.order(false, 0).state, 2);
    report.events.clear();
    EXPECT_FALSE(war.statusAttack(true, 0, 0, 43));  // 2 -> 1: the protection ends
    EXPECT_EQ(report.sentences(), std::vector<int>{1460});
    EXPECT_EQ(war.order(false, 0).state, 1);
    const auto* ended = report.findMessage(1460);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->e.inserts[0], 331);  // the target's name in 66
    EXPECT_EQ(ended->e.colours[0], 66);
    EXPECT_TRUE(war.statusAttack(true, 0, 0, 43));
    EXPECT_LT(war.order(false, 0).state, 0);
}

TEST_F(Attacks, AttackAndDefenceValues)
{
    struct Case {
        const char* name;
        int16_t formation, terrain, weapon, armour, troopType, rank;
        int32_t food;
        int16_t fieldA;
        int32_t attack, defence;
    };
    // Martial 100. Formation 0: s3 7 counts as (1.4 - 5) x 7 = -25, s4 6. Formation 7: s3 8
    // counts as -27, s4 4. Formation 9: s3 4, s4 8 (-27). Formation 10: s3 8 (-27), s4 3.
    const Case cases[] = {
        {"formation 0", 0, 0, -1, -1, 1, 0, 1000, 100, 75, 106},
        {"formation 7", 7, 0, -1, -1, 1, 0, 1000, 100, 73, 104},
        {"formation 9", 9, 0, -1, -1, 1, 0, 1000, 100, 104, 73},
        {"weapon 13 and armour 44", 0, 0, 13, 44, 1, 0, 1000, 100, 83, 120},
        {"shooter doubles the term with weapon 20", 0, 0, 20, -1, 4, 0, 1000, 100, 62, 106},
        {"rank 2", 0, 0, -1, -1, 1, 2, 1000, 100, 150, 212},
        {"no food", 0, 0, -1, -1, 1, 0, 0, 100, 22, 31},
        {"water halves", 0, 4, -1, -1, 1, 0, 1000, 104, 37, 53},
        {"water doubles formation 10", 10, 4, -1, -1, 1, 0, 1000, 104, 146, 206},
        {"enemy in city 7 of defence 100", 0, 0, -1, -1, 1, 0, 1000, 7, 75, 137},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quietWorld();
        cityTable[7].defence = 100;
        plainOfficer(11, 100, 100, 4000);
        OFFICER_RECORD& o = officerTable[11];
        o.formation = 1 << c.formation;
        o.weapon = c.weapon;
        o.armour = c.armour;
        o.troopType = c.troopType;
        o.rank = c.rank;
        o.food = c.food;
        placeSides(war, params, {10}, {11}, c.terrain);
        params.fieldA = c.fieldA;
        EXPECT_EQ(war.attackValue(o), c.attack);
        EXPECT_EQ(war.defenceValue(false, o), c.defence);
        EXPECT_EQ(o.food, c.food < 0 ? 0 : c.food);
    }
}

TEST_F(Attacks, StatusPowerByDifficulty)
{
    twoUnits();
    OFFICER_RECORD& o = officerTable[11];
    o.trinket = 55;  // power 8; formation 1 has s7 2; intellect 100: 110
    for (int16_t d : {0, 1, 2}) {
        sdState.difficulty = d;
        EXPECT_EQ(war.statusPower(true, o), int32_t(110 * (1 - d * 0.1))) << d;
        EXPECT_EQ(war.statusPower(false, o), int32_t(110 * (1 + d * 0.1))) << d;
    }
}

TEST_F(Attacks, NormalAttackShowsItsBoost)
{
    twoUnits();
    war.order(true, 0).target = 0;
    war.order(true, 0).boost = 2;
    dice.set({}, 1);
    war.attack(kAttack, 0, true, 0, false);
    EXPECT_EQ(war.order(true, 0).boost, 0);  // used up
    EXPECT_EQ(report.files(WarEventKind::Sound)[0], "sound\\att05.wav");
    EXPECT_EQ(report.files(WarEventKind::Animation), std::vector<std::string>{"mov\\bomb2.flc"});
    for (const auto& x : report.events)
        if (x.e.kind == WarEventKind::Animation) {
            EXPECT_EQ(x.e.x, 69);  // 69 + 80 x the target's index, the enemy's row
            EXPECT_EQ(x.e.y, 108);
            EXPECT_TRUE(x.e.mirrored);
        }
    EXPECT_EQ(report.countOf(WarEventKind::Walk), 1);
    EXPECT_EQ(report.countOf(WarEventKind::HitFlash), 1);
    EXPECT_NE(report.findMessage(1412), nullptr);
    EXPECT_EQ(officerTable[11].troops, 4000 - 2374);

    // A shooter's blow flies; skill 32 turns a plain attack into a critical one 1 in 5.
    twoUnits();
    officerTable[10].troopType = 8;
    officerTable[10].skillsA = 32;
    report.events.clear();
    dice.set({0, 2}, 1);  // critical, boost type 1 + 2 % 3 = 3
    war.attack(kAttack, 0, true, 0, false);
    EXPECT_EQ(report.countOf(WarEventKind::Bolt), 1);
    EXPECT_EQ(report.files(WarEventKind::Animation), std::vector<std::string>{"mov\\bomb3.flc"});
    EXPECT_NE(report.findMessage(1413), nullptr);

    // 5 is 0 mod 5 too: critical, boost type 1 + 1 % 3 = 2; 6 is not: a plain blow (1410).
    for (int first : {5, 6}) {
        twoUnits();
        officerTable[10].skillsA = 32;
        report.events.clear();
        dice.set({first, 1}, 1);
        war.attack(kAttack, 0, true, 0, false);
        EXPECT_NE(report.findMessage(first == 5 ? 1412 : 1410), nullptr) << first;
    }
}

TEST_F(Attacks, SpecialsCostMoraleAndShowTheirAnimation)
{
    twoUnits();
    war.order(true, 0).target = 0;
    dice.set({}, 1);
    war.attack(kDamage, 3, true, 0, false);
    EXPECT_EQ(officerTable[10].morale, 100);  // row 3 costs 100
    EXPECT_EQ(report.files(WarEventKind::Animation), std::vector<std::string>{"mov\\halg3a.flc"});
    EXPECT_EQ(report.countOf(WarEventKind::Blink), 1);

    // A status special that confuses nobody says so.
    twoUnits();
    report.events.clear();
    officerTable[11].intellect = 255;
    dice.set({}, 1);
    war.attack(kStatus, 32, true, 0, false);
    const auto* casting = report.findMessage(1429);
    ASSERT_NE(casting, nullptr);
    EXPECT_EQ(casting->e.inserts[0], 330);  // the attacker's name in 66
    EXPECT_EQ(casting->e.colours[0], 66);
    EXPECT_NE(report.findMessage(1417), nullptr);
    EXPECT_EQ(report.countOf(WarEventKind::HitFlash), 0);

    // A charge costs the lead 100 morale.
    twoUnits();
    officerTable[10].morale = 150;
    report.events.clear();
    war.attack(kCharge, kChargeRow, true, 0, false);
    EXPECT_EQ(officerTable[10].morale, 50);
    EXPECT_EQ(report.files(WarEventKind::Animation), std::vector<std::string>{"mov\\groupa.flc"});
    // From 101 the lead keeps 1; from 100 none.
    for (int16_t before : {101, 100}) {
        twoUnits();
        officerTable[10].morale = before;
        war.attack(kCharge, kChargeRow, true, 0, false);
        EXPECT_EQ(officerTable[10].morale, before - 100);
    }
}

TEST_F(Attacks, TargetThatLeftTheFieldIsReplaced)
{
    plainOfficer(10);
    plainOfficer(11, 100, 100, 0);
    plainOfficer(12);
    placeSides(war, params, {10}, {11, 12});
    war.order(true, 0).target = 0;
    dice.set({0, 1}, 1);  // unit 0 has no troops, unit 1 has
    war.attack(kAttack, 0, true, 0, false);
    EXPECT_EQ(war.order(true, 0).target, 1);
    EXPECT_LT(officerTable[12].troops, 5000);
}

// A damage, magic or morale special of reach 5 strikes every unit of the other side that has
// troops; one of reach 1 and a normal attack (row 0, though its reach is 5) only the target.
TEST_F(Attacks, SpecialsOfReachFiveStrikeTheWholeOtherSide)
{
    struct Case {
        const char* what;
        int16_t kind, row;
        bool all;
    };
    const Case cases[] = {
        {"damage special row 0", kDamage, 0, true}, {"magic row 22", kMagic, 22, true},
        {"morale row 40", kMorale, 40, true},       {"magic row 21, reach 1", kMagic, 21, false},
        {"normal attack", kAttack, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quietWorld();
        plainOfficer(10, 150, 120, 6000);
        for (int16_t id : {11, 12, 13})
            plainOfficer(id, 100, 100, 4000);
        officerTable[12].troops = 0;
        placeSides(war, params, {10}, {11, 12, 13});
        war.order(true, 0).target = 0;
        report.events.clear();
        dice.set({}, 1);
        war.attack(c.kind, c.row, true, 0, false);
        const bool moraleOnly = c.kind == kMorale;
        auto struck = [&](int16_t id) {
            return moraleOnly ? officerTable[id].morale < 200 : officerTable[id].troops < 4000;
        };
        EXPECT_TRUE(struck(11));
        EXPECT_EQ(struck(13), c.all);
        EXPECT_EQ(officerTable[12].troops, 0);
        EXPECT_EQ(officerTable[12].morale, 200);
        int flashes[3] = {};
        for (const auto& x : report.events)
            if (x.e.kind == WarEventKind::HitFlash && x.e.unit >= 0 && x.e.unit < 3)
                ++flashes[x.e.unit];
        EXPECT_EQ(flashes[0], 1);
        EXPECT_EQ(flashes[1], 0);
        EXPECT_EQ(flashes[2], c.all ? 1 : 0);
    }
}

// Martial 100, formation 0 (s3 counts -25, s4 6). A shooter (troop type 4 or 8) doubles the
// formation term with weapons 19..22 only (powers: 18 22, 19 8, 22 20, 23 26). The city of the
// field strengthens a defender by 0.3 % a point of its defence: fieldA for the enemy's units,
// fieldB for the player's, cities 0..44.
TEST_F(Attacks, AttackAndDefenceValuesAtTheirEdges)
{
    struct AttackCase {
        int16_t weapon, troopType;
        int32_t attack;
    } attacks[] = {
        {22, 8, 20 - 50 + 100}, {19, 4, 8 - 50 + 100},  {23, 4, 26 - 25 + 100},
        {18, 4, 22 - 25 + 100}, {22, 2, 20 - 25 + 100},
    };
    for (const AttackCase& c : attacks) {
        quietWorld();
        plainOfficer(11, 100, 100, 4000);
        OFFICER_RECORD& o = officerTable[11];
        o.weapon = c.weapon;
        o.troopType = c.troopType;
        placeSides(war, params, {10}, {11});
        EXPECT_EQ(war.attackValue(o), c.attack) << c.weapon << " type " << c.troopType;
    }
    struct DefenceCase {
        const char* what;
        bool player;
        int16_t fieldA, fieldB;
        int32_t defence;
    } defences[] = {
        {"enemy in city 0", false, 0, 100, 137},   {"enemy in city 44", false, 44, 100, 137},
        {"enemy, fieldA 45", false, 45, 100, 106}, {"player in city 44", true, 100, 44, 137},
        {"player, fieldB 45", true, 100, 45, 106}, {"player, fieldA 7", true, 7, 100, 106},
        {"enemy, fieldB 7", false, 100, 7, 106},
    };
    for (const DefenceCase& c : defences) {
        SCOPED_TRACE(c.what);
        quietWorld();
        for (int city : {0, 7, 44})
            cityTable[city].defence = 100;
        plainOfficer(11, 100, 100, 4000);
        placeSides(war, params, {10}, {11});
        params.fieldA = c.fieldA;
        params.fieldB = c.fieldB;
        EXPECT_EQ(war.defenceValue(c.player, officerTable[11]), c.defence);
    }
}

}  // namespace
