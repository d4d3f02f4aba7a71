// Unattended battles over random officers of the built-in tables: every battle ends, values
// stay in range, and a seed always gives the same battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/warrand.h"
#include "pc/headless.h"
#include "warfixture.h"

namespace {

int below(SeededDice& r, int n) { return r.next() % n; }

int16_t randomGoods(SeededDice& r, int kind)
{
    if (below(r, 3) == 0)
        return -1;
    int16_t list[kGoods];
    int n = 0;
    for (int g = 0; g < kGoods; ++g)
        if (goodsTable[g].kind == kind)
            list[n++] = int16_t(g);
    return n ? list[below(r, n)] : int16_t(-1);
}

void randomOfficer(SeededDice& r, int16_t id)
{
    OFFICER_RECORD& o = officerTable[id];
    o = builtinOfficers[id];
    int known = (uint16_t(o.formations) | (1 << below(r, kFormations))) & 0x1FFF;
    if (below(r, 4) == 0)
        known |= below(r, 0x2000);
    o.formations = int16_t(known);
    int pick[kFormations], n = 0;
    for (int k = 0; k < kFormations; ++k)
        if (known & (1 << k))
            pick[n++] = k;
    o.formation = int16_t(1 << pick[below(r, n)]);
    o.experience = int16_t(below(r, 1001));
    o.rank = int16_t(below(r, 3));
    o.morale = int16_t(below(r, 256));
    o.maxTroops = WarRules::maxTroopsOf(o);
    int32_t mt = o.maxTroops;
    o.troops = below(r, 8) == 0 ? 0 : 1 + (r.next() * 2 + r.next() % 2) % std::max(mt, 1);
    o.wounded = below(r, 2) ? 0 : r.next() % 5000;
    o.food = below(r, 10) == 0 ? 0 : r.next() * 3;
    o.weapon = randomGoods(r, kWeapon);
    o.armour = randomGoods(r, kArmour);
    o.trinket = randomGoods(r, kTrinket);
    o.mount = randomGoods(r, kMount);
    o.skillsA = int16_t(below(r, 2) ? r.next() & 0xFF : 0);
    o.skillsB = int16_t(below(r, 2) ? r.next() & 0xFF : 0);
    o.special = -1;
    for (int row = 0; row < kOwnSpecials; ++row)
        if (gofu_data[row].peoId == id && below(r, 2))
            o.special = int16_t(row);
}

// A random war: 1..5 officers a side, a city or a world area, a difficulty and a mode.
WAR_PARAMS randomWar(SeededDice& r)
{
    for (int i = 0; i < kOfficers; ++i)
        officerTable[i] = builtinOfficers[i];
    int scenario = below(r, kScenarios);
    for (int c = 0; c < kCities; ++c)
        cityTable[c] = SCENARIO_CITIES[scenario].cities[c];
    sdState.difficulty = int16_t(below(r, 3));
    sdState.eventsOn = int16_t(below(r, 2));

    WAR_PARAMS p{};
    int16_t used[10];
    int nUsed = 0;
    auto fresh = [&]() {
        for (;;) {
            int16_t id = int16_t(1 + below(r, kOfficers - 1));  // the lord only leads
            if (std::find(used, used + nUsed, id) == used + nUsed) {
                used[nUsed++] = id;
                randomOfficer(r, id);
                return id;
            }
        }
    };
    p.myCount = int16_t(1 + below(r, 5));
    p.antiCount = int16_t(1 + below(r, 5));
    bool lordLeads = below(r, 4) == 0;  // for the historical rule
    for (int i = 0; i < p.myCount; ++i) {
        if (i == 0 && lordLeads) {
            used[nUsed++] = 0;
            randomOfficer(r, 0);
            p.myRoles[0] = 0;
        } else {
            p.myRoles[i] = fresh();
        }
    }
    for (int i = 0; i < p.antiCount; ++i)
        p.antiRoles[i] = fresh();
    int16_t area = int16_t(100 + below(r, 5));
    switch (below(r, 3)) {
        case 0:  // the player attacks a city from a world area
            p.fieldA = area;
            p.fieldB = int16_t(below(r, kCities));
            p.playerSide = 1;
            break;
        case 1:  // the player defends a city
            p.fieldA = int16_t(below(r, kCities));
            p.fieldB = int16_t(below(r, kCities));
            p.playerSide = 2;
            break;
        default:  // an ambush on a world area
            p.fieldA = p.fieldB = area;
            p.playerSide = 2;
            break;
    }
    p.homeCity = int16_t(below(r, kCities));
    p.targetCity = below(r, 10) == 0 ? int16_t(100) : int16_t(below(r, kCities));
    return p;
}

// Bound on turns. No rule caps a battle: the computer's healing goods are free (at least
// 1000 soldiers for its most hurt unit, about one enemy unit in eight a turn) and healing
// specials come back with morale, so a side can be healed as fast as it is hit. The
// unattended battle is therefore broken off after kMaxUnattendedTurns (1000) turns: that is
// the bound. What makes battles end long before is the damage formula: every hit kills at
// least one soldier and takes at least 2 morale, and a blow grows with the attacker's troops
// (1.5 x troops in its numerator, troops / (target + 1) in M), so the side that falls behind
// deals less and less. Over 100,000 battles drawn as below the longest took 548 turns (one
// officer against one, both healing, the enemy's troop type 32 doubling his goods), and
// battles longer than t turns grew 4 to 10 times rarer per doubling of t beyond 32: a battle
// needs the cap about once in a million. Every battle of these seeds must end by a side
// falling, within:
constexpr int kTurnBound = kMaxUnattendedTurns;

// Every unit's troops and morale in range, checked after each turn.
void checkRanges(const WarRules& war, const int32_t startMax[2][kSideUnits])
{
    for (int side = 0; side < 2; ++side) {
        bool player = side == 1;
        for (int i = 0; i < war.count(player); ++i) {
            const OFFICER_RECORD& o = war.officerOf(player, i);
            int32_t troops = o.troops;
            int16_t morale = o.morale;
            ASSERT_GE(troops, 0);
            ASSERT_LE(troops, startMax[side][i]);
            ASSERT_GE(morale, 0);
            ASSERT_LE(morale, 255);
        }
    }
}

struct Outcome {
    int turns = 0;
    WAR_PARAMS params{};
    std::vector<uint8_t> officers;
    size_t events = 0;
    uint64_t eventHash = 0;
};

// A report that hashes what the screen would be told.
class HashingReport : public WarReport {
public:
    void report(const WarEvent& e) override
    {
        mix(uint64_t(e.kind));
        mix(uint64_t(e.player) << 8 | uint16_t(e.unit));
        mix(uint16_t(e.sentence));
        mix(uint32_t(e.number));
        for (int32_t n : e.numbers)
            mix(uint32_t(n));
        ++count;
    }
    void mix(uint64_t v) { hash = (hash ^ v) * 0x100000001B3ull; }
    uint64_t hash = 0xCBF29CE484222325ull;
    size_t count = 0;
};

Outcome fight(WarDice& dice, SeededDice& world)
{
    Outcome out;
    WAR_PARAMS p = randomWar(world);
    HashingReport report;
    WarRules war(dice, &report);
    EXPECT_TRUE(war.setUp(p));
    int32_t startMax[2][kSideUnits] = {};
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < war.count(side == 1); ++i) {
            const OFFICER_RECORD& o = war.officerOf(side == 1, i);
            startMax[side][i] = std::max<int32_t>(o.maxTroops, o.troops);
        }
    checkRanges(war, startMax);
    while (!war.enemyDefeated() && !war.playerDefeated() && war.turns < kMaxUnattendedTurns) {
        war.autoTurn();
        checkRanges(war, startMax);
        if (::testing::Test::HasFatalFailure())
            return out;
    }
    out.turns = war.turns;
    EXPECT_TRUE(war.enemyDefeated() || war.playerDefeated()) << "broken off";
    bool won = war.enemyDefeated();
    war.finish();
    checkRanges(war, startMax);

    // What the war routine reads back.
    const WAR_PARAMS& r = war.params[0];
    EXPECT_EQ(r.result, won ? 1 : 0);
    EXPECT_EQ(r.goodsReward, -1);
    if (r.result == 0)
        EXPECT_EQ(r.moneyReward, -1);
    else
        EXPECT_GE(r.moneyReward, 0);
    EXPECT_GE(r.capturedCount, 0);
    EXPECT_LE(r.capturedCount, r.result ? war.anti_peo_max : war.my_peo_max);
    for (int i = 0; i < r.capturedCount; ++i) {
        bool loser = false;
        for (int j = 0; j < war.count(r.result == 0); ++j)
            loser |= war.roleOf(r.result == 0, j) == r.captured[i];
        EXPECT_TRUE(loser);
    }
    for (int side = 0; side < 2; ++side)
        for (int j = 0; j < war.count(side == 1); ++j) {
            const OFFICER_RECORD& o = war.officerOf(side == 1, j);
            EXPECT_LE(o.experience, 1000);
            EXPECT_LE(o.maxTroops, kMaxTroops);
            EXPECT_LE(o.rank, 2);
        }

    out.params = r;
    out.officers.assign(reinterpret_cast<const uint8_t*>(officerTable),
                        reinterpret_cast<const uint8_t*>(officerTable) + sizeof officerTable);
    out.events = report.count;
    out.eventHash = report.hash;
    return out;
}

TEST(UnattendedBattle, EveryBattleEndsInRangeWithinTheBound)
{
    int longest = 0;
    for (uint64_t base : {1ull, 1000003ull, 77777777ull, 0xC0FFEEull}) {
        for (uint64_t n = 0; n < 1000; ++n) {
            SeededDice world(base + n);
            SeededDice dice((base + n) * 31 + 7);
            Outcome o = fight(dice, world);
            ASSERT_FALSE(::testing::Test::HasFailure()) << "seed " << base + n;
            ASSERT_LE(o.turns, kTurnBound) << "seed " << base + n;
            longest = std::max(longest, o.turns);
        }
    }
    std::printf("longest battle: %d turns\n", longest);
}

TEST(UnattendedBattle, TheSameSeedGivesTheSameBattle)
{
    for (uint64_t seed : {5ull, 123456ull, 98765431ull}) {
        SeededDice w1(seed), d1(seed + 1), w2(seed), d2(seed + 1);
        Outcome a = fight(d1, w1);
        Outcome b = fight(d2, w2);
        EXPECT_EQ(a.turns, b.turns);
        EXPECT_EQ(a.events, b.events);
        EXPECT_EQ(a.eventHash, b.eventHash);
        EXPECT_EQ(std::memcmp(&a.params, &b.params, sizeof a.params), 0);
        EXPECT_EQ(a.officers, b.officers);
        EXPECT_GT(a.events, 0u);
    }
}

// The battle's own generator on the headless clock, which repeats itself within a hundredth
// of a second: every draw-again search must give up in time, and battles still end.
TEST(UnattendedBattle, TheBattlesOwnGeneratorNeverHangs)
{
    pc::setFrontend(new pc::Headless);
    for (uint64_t n = 0; n < 200; ++n) {
        SeededDice world(4242 + n);
        Outcome o = fight(warRandomDice(), world);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "battle " << n;
        ASSERT_LE(o.turns, kMaxUnattendedTurns);
    }
}

}  // namespace
