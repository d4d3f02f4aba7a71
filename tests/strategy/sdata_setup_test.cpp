// New-game reset and scenario set-up: experience, troops and food of the cities' officers,
// learning passes, repeated new games, promotion grades, the invariants of every scenario, and a
// reset without its people pictures.
#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "sdfixture.h"
#include "tests/support/capture.h"

namespace {

void newGame(int scenario, unsigned seed = 7)
{
    SData& sd = gameState();
    pc::srand(seed);
    sdState.scenario = int16_t(scenario);
    sd.newGameReset();
    sd.scenarioSetUp();
}

bool neighbours(short a, short b)
{
    for (int k = 0; k < CITY_ADJACENCY[a].count; ++k)
        if (CITY_ADJACENCY[a].neighbours[k] == b)
            return true;
    return false;
}

bool isLord(short o) { return sdata().kingIndex(o) >= 0; }

TEST(ScenarioSetUp, OfficerZeroStartsWithSixtyExperienceInTheFirstScenario)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        newGame(0, seed);
        EXPECT_EQ(officerTable[0].experience, 60);
        EXPECT_EQ(officerTable[1].experience, 60);
        EXPECT_EQ(officerTable[2].experience, 60);
        EXPECT_GE(officerTable[71].experience, 620);
        EXPECT_LT(officerTable[71].experience, 720);
    }
    newGame(1);
    EXPECT_NE(officerTable[0].experience, 60);
}

// Experience is 20 a year past 17. Above the scenario's cap (s x 120 + 180) it is the cap and a
// draw below 50; below 20 it is 20; above 700 it is 650 and a draw below 100. So in the first
// scenario (cap 180) 25 years give 160, 30 years 180..229; in the last (cap 780) 50 years give
// 660, 60 years 650..749.
TEST(ScenarioSetUp, ExperienceAndCapacityFollowAge)
{
    int aboveCap = 0, above700 = 0;
    for (int s = 0; s < kScenarios; ++s) {
        newGame(s);
        for (short i = 3; i < kOfficers; ++i) {
            const OFFICER_RECORD& o = officerTable[i];
            if (i == 71)
                continue;
            const int raw = (o.age - 17) * 20, cap = s * 120 + 180;
            int lo = raw, hi = raw;
            if (raw > cap) {
                lo = cap;
                hi = cap + 49;
                ++aboveCap;
            }
            lo = std::max(lo, 20);
            hi = std::max(hi, 20);
            if (hi > 700) {
                lo = std::min(lo, 650);
                hi = 749;
                ++above700;
            }
            EXPECT_GE(o.experience, lo) << "officer " << i << " scenario " << s;
            EXPECT_LE(o.experience, hi) << "officer " << i << " scenario " << s;
            EXPECT_EQ(o.maxTroops, (o.martial + o.intellect) * 20 + o.experience * 40);
        }
    }
    EXPECT_GT(aboveCap, 0) << "the built-in ages reach past a cap";
    EXPECT_GT(above700, 0) << "and past 700";
}

// Every city's officers take its garrison strongest first up to their capacity; those who got
// soldiers share the city's grain; the city keeps 1000 grain and no recruits. A city without
// officers keeps its grain and recruits.
TEST(ScenarioSetUp, GarrisonAndGrainAreHandedOutInListOrder)
{
    for (int s = 0; s < kScenarios; ++s) {
        newGame(s);
        for (short c = 0; c < kCities; ++c) {
            const CITY_RECORD& from = SCENARIO_CITIES[s].cities[c];
            short list[kOfficers];
            short n = sdata().cityOfficers(c, list);
            if (n == 0) {
                EXPECT_EQ(cityTable[c].grain, from.grain);
                EXPECT_EQ(cityTable[c].recruits, from.recruits);
                continue;
            }
            int32_t left = from.garrison;
            for (short k = 0; k < n; ++k) {
                const OFFICER_RECORD& o = officerTable[list[k]];
                int32_t want = std::min<int32_t>(left, o.maxTroops);
                EXPECT_EQ(o.troops, want) << "scenario " << s << " city " << c;
                left -= want;
                EXPECT_EQ(o.food, o.troops > 0 ? from.grain / n : 0);
            }
            EXPECT_EQ(cityTable[c].grain, 1000);
            EXPECT_EQ(cityTable[c].recruits, 0);
        }
    }
}

TEST(ScenarioSetUp, AnOfficerOffTheMapGetsNoShopGoodsTroopsOrFood)
{
    newGame(0);
    int checked = 0;
    for (short i = 0; i < kOfficers; ++i) {
        if (builtinOfficers[i].starts[0].city != -1)
            continue;
        bool listed = false;
        for (const START_EQUIPMENT_ROW& r : START_EQUIPMENT)
            listed |= r.officer == i && r.scenarioPlus1 == 1;
        if (listed)
            continue;
        const OFFICER_RECORD& o = officerTable[i];
        EXPECT_EQ(o.city, -1);
        EXPECT_EQ(o.weapon, -1);
        EXPECT_EQ(o.armour, -1);
        EXPECT_EQ(o.troops, 0);
        EXPECT_EQ(o.food, 0);
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST(ScenarioSetUp, ShopGoodsAndStartEquipmentAreWorn)
{
    newGame(2);
    short shop[10];
    short n = sdata().cityShop(officerTable[5].city, shop);
    short lastWeapon = -1;
    for (short k = 0; k < n; ++k)
        if (goodsTable[shop[k]].kind == kWeapon)
            lastWeapon = shop[k];
    EXPECT_EQ(officerTable[5].weapon, lastWeapon);
    for (const START_EQUIPMENT_ROW& r : START_EQUIPMENT) {
        if (r.scenarioPlus1 != 3)
            continue;
        const OFFICER_RECORD& o = officerTable[r.officer];
        short slot[5] = {-1, o.weapon, o.armour, o.mount, o.trinket};
        EXPECT_EQ(slot[goodsTable[r.goods].kind], r.goods) << "officer " << r.officer;
    }
}

// Each pass teaches at most one skill of each set, so scenario s adds at most s + 1 bits. Bit 7
// of the second set could be drawn by a pass for anybody, but goes only to officers of
// intellect 236 or more: below that it stays as the built-in table has it.
TEST(ScenarioSetUp, LearningPassesGrowWithTheScenario)
{
    int learned[6] = {};  // skills added over all officers and seeds, by scenario
    for (int s : {0, 5}) {
        int most = 0;
        for (unsigned seed = 1; seed <= 4; ++seed) {
            newGame(s, seed);
            for (short i = 0; i < kOfficers; ++i) {
                int added = std::popcount(
                    unsigned(uint16_t(officerTable[i].skillsA & ~builtinOfficers[i].skillsA)));
                EXPECT_LE(added, s + 1) << "officer " << i;
                most = std::max(most, added);
                learned[s] += added;
                if (builtinOfficers[i].intellect < 236) {
                    EXPECT_EQ(officerTable[i].skillsB & 0x80, builtinOfficers[i].skillsB & 0x80);
                }
            }
        }
        EXPECT_GE(most, s == 0 ? 1 : 2) << "scenario " << s;
    }
    // One pass in the first scenario still teaches; six teach clearly more.
    EXPECT_GT(learned[0], 100);
    EXPECT_GT(learned[5], 2 * learned[0]);
}

TEST(ScenarioSetUp, ASecondNewGameStartsFromTheBuiltInTables)
{
    newGame(3, 11);
    officerTable[30].martial = 1;
    treasureTable[4].present = 0;
    sdState.talked[500] = 1;
    newGame(3, 12);
    for (short i = 0; i < kOfficers; ++i)
        ASSERT_EQ(officerTable[i].age, builtinOfficers[i].age + 201 - 184) << "officer " << i;
    EXPECT_EQ(officerTable[30].martial, builtinOfficers[30].martial);
    EXPECT_EQ(treasureTable[4].present, 1);
    EXPECT_EQ(sdState.talked[500], 0);
    // A set-up run twice (as before a load) does not age anybody twice either.
    sdata().scenarioSetUp();
    EXPECT_EQ(officerTable[0].age, builtinOfficers[0].age + 17);
}

// The reset clears the talks spent and the speeches kept as well, where a reset that keeps them
// would start a second game of the run with the first game's talks spent; the first and the
// last entries of both tables.
TEST(ScenarioSetUp, ResetForgetsTheTalksAndSpeechesOfTheGameBefore)
{
    SData& sd = gameState();
    sdState.scenario = 0;
    sdState.talked[1] = 1;
    sdState.talked[1999] = 1;
    sdState.officerNotes[0] = 196;
    sdState.officerNotes[kOfficers - 1] = 220;
    ASSERT_EQ(sd.newGameReset(), 1);
    EXPECT_EQ(sdState.talked[1], 0);
    EXPECT_EQ(sdState.talked[1999], 0);
    EXPECT_EQ(sdState.officerNotes[0], 0);
    EXPECT_EQ(sdState.officerNotes[kOfficers - 1], 0);
}

TEST(ScenarioSetUp, ResetClearsTheStateBlock)
{
    SData& sd = gameState();
    sdState.flags[101] = 1;
    sdState.onBoat = 1;
    sdState.store.count = 3;
    sdState.scenario = 4;
    pc::srand(3);
    sd.newGameReset();
    EXPECT_EQ(sdState.flags[0], 1);
    EXPECT_EQ(sdState.flags[101], 0);
    EXPECT_EQ(sdState.onBoat, 0);
    EXPECT_EQ(sdState.store.count, 0);
    EXPECT_EQ(sdState.store.entries[89].goods, -1);
    EXPECT_EQ(sdState.year, 208);
    EXPECT_EQ(sdState.month, 11);
    EXPECT_EQ(sdState.place, 2);
    EXPECT_EQ(sdState.sceneKind, 4);
    EXPECT_EQ(sdState.goodsToggle, 1);
    for (int16_t a : AMBUSH_COUNT) {
        EXPECT_GE(a, 3);
        EXPECT_LE(a, 5);
    }
}

// The scenario's lords are copied over 20 records that first become {-1, 0, 0, 0}, and its
// relations over 210 whose lords first become -1: what the last game left beyond the scenario's
// lords and pairs is gone.
TEST(ScenarioSetUp, TheRecordsBeyondTheScenariosLordsAreEmpty)
{
    for (int s : {0, 5}) {
        SCOPED_TRACE("scenario " + std::to_string(s));
        for (KING_RECORD& k : kingList.kings)
            k = {7, 8, 9, 10};
        for (RELATION_RECORD& r : relationTable)
            r = {7, 8, 9, 1};
        sdState.scenario = int16_t(s);
        ASSERT_EQ(sdata().copyScenarioLords(), 1);
        const int count = SCENARIO_LORDS[s].count;
        ASSERT_EQ(kingList.count, count);
        ASSERT_LT(count, kMaxLords);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(kingList.kings[i].role, SCENARIO_LORDS[s].kings[i].role) << i;
        for (int i = count; i < kMaxLords; ++i) {
            const KING_RECORD& k = kingList.kings[i];
            EXPECT_EQ(k.role, -1) << i;
            EXPECT_EQ(k.money, 0) << i;
            EXPECT_EQ(k.reputation, 0) << i;
            EXPECT_EQ(k.colour, 0) << i;
        }
        const int pairs = count * (count + 1) / 2;
        EXPECT_EQ(relationTable[0].lordA, SCENARIO_RELATIONS[s][0].lordA);
        EXPECT_EQ(relationTable[0].lordB, SCENARIO_RELATIONS[s][0].lordB);
        for (int i = pairs; i < kRelations; ++i) {
            EXPECT_EQ(relationTable[i].lordA, -1) << i;
            EXPECT_EQ(relationTable[i].lordB, -1) << i;
        }
    }
}

TEST(ScenarioSetUp, ExchangeTreasuresExistOnlyInTheEarlyScenarios)
{
    for (int s = 0; s < kScenarios; ++s) {
        newGame(s);
        int found = 0;
        for (const TREASURE_RECORD& t : treasureTable)
            if (t.content == 84 || t.content == 85) {
                EXPECT_EQ(t.present, s < 2 ? 1 : 0);
                ++found;
            }
        EXPECT_EQ(found, 2);
    }
}

// ---------------------------------------------------------------------------------------------
// Promotion grades.

class Promotion : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearWorld();
        cityTable[3].owner = 0;
        cityTable[3].facility = 2;
        cityTable[4].owner = 0;
        cityTable[4].facility = 3;
        cityTable[5].owner = 0;
        cityTable[5].facility = 5;
        cityTable[3].waterworks = 250;
        cityTable[3].order = 250;
        placeOfficer(8, 3, 100, 100);
        sdState.year = 220;
        sdState.month = 6;
    }
    short rankOf(short troopType, short experience, short trinket = -1)
    {
        officerTable[8].troopType = troopType;
        officerTable[8].experience = experience;
        officerTable[8].trinket = trinket;
        sdata().updateRank(8);
        return officerTable[8].rank;
    }
};

TEST_F(Promotion, RanksByTroopTypeExperienceAndFacilities)
{
    struct Case {
        short troopType, experience, trinket, rank;
    } cases[] = {
        {1, 261, -1, 1},  {1, 260, -1, 0},  {1, 501, -1, 2},   {2, 551, -1, 2},
        {4, 301, -1, 1},  {8, 700, -1, 0},  // needs a city with facility 1
        {16, 700, -1, 2}, {32, 621, -1, 1}, {32, 621, 55, 2},  {64, 751, 57, 2},
        {64, 751, 58, 2}, {64, 751, 52, 1}, {128, 700, -1, 2}, {3, 900, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rankOf(c.troopType, c.experience, c.trinket), c.rank)
            << "troop type " << c.troopType << " experience " << c.experience;
}

// Every threshold on the city's waterworks and order, just passed and just missed, with every
// facility owned so that only the city's values decide.
TEST_F(Promotion, WaterworksAndOrderThresholds)
{
    cityTable[6].owner = 0;
    cityTable[6].facility = 1;
    cityTable[7].owner = 0;
    cityTable[7].facility = 4;
    struct Case {
        short troopType, experience, waterworks, order, trinket, rank;
    } cases[] = {
        {1, 501, 181, 0, -1, 2},   {1, 501, 180, 0, -1, 1},   {2, 551, 226, 0, -1, 2},
        {2, 551, 225, 0, -1, 1},   {4, 301, 161, 0, -1, 1},   {4, 301, 160, 0, -1, 0},
        {8, 321, 91, 0, -1, 1},    {8, 321, 90, 0, -1, 0},    {8, 621, 91, 0, -1, 2},
        {16, 351, 221, 0, -1, 1},  {16, 351, 220, 0, -1, 0},  {16, 661, 241, 0, -1, 2},
        {16, 661, 240, 0, -1, 1},  {32, 321, 0, 126, -1, 1},  {32, 321, 0, 125, -1, 0},
        {32, 621, 0, 201, 55, 2},  {32, 621, 0, 200, 55, 1},  {64, 326, 0, 141, -1, 1},
        {64, 326, 0, 140, -1, 0},  {64, 751, 0, 236, 57, 2},  {64, 751, 0, 235, 58, 1},
        {128, 361, 121, 0, -1, 1}, {128, 361, 120, 0, -1, 0}, {128, 661, 226, 0, -1, 2},
        {128, 661, 225, 0, -1, 1},
    };
    for (const Case& c : cases) {
        cityTable[3].waterworks = c.waterworks;
        cityTable[3].order = c.order;
        EXPECT_EQ(rankOf(c.troopType, c.experience, c.trinket), c.rank)
            << "troop type " << c.troopType << " experience " << c.experience << " waterworks "
            << c.waterworks << " order " << c.order;
    }
}

// Every experience threshold, at the number itself and one above: a grade needs more
// experience than the number. Every facility is owned, the city's waterworks and order are
// 250 and the date is past the archers' late promotion, so only experience decides.
TEST_F(Promotion, ExperienceThresholdsAreExceededNotReached)
{
    cityTable[6].owner = 0;
    cityTable[6].facility = 1;
    cityTable[7].owner = 0;
    cityTable[7].facility = 4;
    sdState.year = 236;
    struct Case {
        short troopType, experience, trinket, rank;
    } cases[] = {
        {1, 260, -1, 0},   {1, 261, -1, 1},   {1, 500, -1, 1},   {1, 501, -1, 2},
        {2, 280, -1, 0},   {2, 281, -1, 1},   {2, 550, -1, 1},   {2, 551, -1, 2},
        {4, 300, -1, 0},   {4, 301, -1, 1},   {4, 580, -1, 1},   {4, 581, -1, 2},
        {8, 320, -1, 0},   {8, 321, -1, 1},   {8, 620, -1, 1},   {8, 621, -1, 2},
        {16, 350, -1, 0},  {16, 351, -1, 1},  {16, 660, -1, 1},  {16, 661, -1, 2},
        {32, 320, 55, 0},  {32, 321, 55, 1},  {32, 620, 55, 1},  {32, 621, 55, 2},
        {64, 325, 57, 0},  {64, 326, 57, 1},  {64, 750, 57, 1},  {64, 751, 57, 2},
        {128, 360, -1, 0}, {128, 361, -1, 1}, {128, 660, -1, 1}, {128, 661, -1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rankOf(c.troopType, c.experience, c.trinket), c.rank)
            << "troop type " << c.troopType << " experience " << c.experience;
}

// Every facility a grade names, owned alone or left out: the city's waterworks and order are
// 250, the date is past the archers' late promotion and the city is the player's, so only the
// facilities of the lord's cities decide. The officer's own city holds none.
TEST_F(Promotion, EachGradeNeedsTheFacilitiesItNames)
{
    sdState.year = 236;
    struct Case {
        short troopType, experience;
        std::vector<int> facilities;
        short rank;
    } cases[] = {
        {1, 261, {2}, 1},          {1, 261, {1, 3, 4, 5}, 0}, {1, 501, {3}, 2},
        {1, 501, {1, 2, 4, 5}, 1}, {2, 281, {2}, 1},          {2, 281, {1, 3, 4, 5}, 0},
        {2, 551, {2, 3}, 2},       {2, 551, {1, 2, 4, 5}, 1}, {2, 551, {1, 3, 4, 5}, 0},
        {4, 301, {3}, 1},          {4, 301, {1, 2, 4, 5}, 0}, {4, 581, {2, 3, 5}, 2},
        {4, 581, {1, 3, 4, 5}, 1}, {4, 581, {1, 2, 3, 4}, 1}, {8, 321, {1, 2}, 1},
        {8, 321, {1, 3, 5}, 0},    {8, 321, {2, 3, 5}, 0},    {8, 621, {1}, 2},
        {8, 621, {4}, 2},          {8, 621, {2, 3, 5}, 0},    {16, 351, {2, 4}, 1},
        {16, 351, {1, 3, 4, 5}, 0}, {16, 351, {1, 2, 3, 5}, 0}, {16, 661, {4}, 2},
        {16, 661, {5}, 2},         {16, 661, {1, 2, 3}, 0},   {128, 361, {1, 4}, 1},
        {128, 361, {1, 2, 3, 5}, 0}, {128, 361, {2, 3, 4, 5}, 0}, {128, 661, {1}, 2},
        {128, 661, {4}, 2},        {128, 661, {5}, 2},        {128, 661, {2, 3}, 0},
    };
    for (const Case& c : cases) {
        for (short k = 0; k < kCities; ++k) {
            cityTable[k].owner = -1;
            cityTable[k].facility = 0;
        }
        cityTable[3].owner = 0;
        for (int f : c.facilities) {
            cityTable[10 + f].owner = 0;
            cityTable[10 + f].facility = int16_t(f);
        }
        std::string owned;
        for (int f : c.facilities)
            owned += std::to_string(f) + " ";
        EXPECT_EQ(rankOf(c.troopType, c.experience), c.rank)
            << "troop type " << c.troopType << " experience " << c.experience << " facilities "
            << owned;
    }
}

TEST_F(Promotion, LateArchersRankTwoFromTheSecondMonthOf235AsADate)
{
    struct Case {
        short year, month, rank;
    } cases[] = {{235, 1, 1}, {235, 2, 2}, {236, 1, 2}, {240, 12, 2}, {234, 12, 1}};
    for (const Case& c : cases) {
        sdState.year = c.year;
        sdState.month = c.month;
        EXPECT_EQ(rankOf(4, 600), c.rank) << c.year << "/" << c.month;
    }
    cityTable[3].owner = 76;  // only in the player's cities
    cityTable[4].owner = 76;
    cityTable[5].owner = 76;
    sdState.year = 236;
    EXPECT_EQ(rankOf(4, 600), 1);
}

TEST_F(Promotion, NoCityOrNoOwnerLeavesTheRank)
{
    officerTable[8].rank = 2;
    officerTable[8].city = kCityNone;
    EXPECT_EQ(sdata().updateRank(8), 0);
    officerTable[8].city = 9;  // nobody's
    EXPECT_EQ(sdata().updateRank(8), 0);
    EXPECT_EQ(officerTable[8].rank, 2);
}

// ---------------------------------------------------------------------------------------------
// What every scenario must hold after its set-up.

TEST(ScenarioWorld, OwnersAreLordsWhoStandInTheirCities)
{
    for (int s = 0; s < kScenarios; ++s) {
        newGame(s);
        SCOPED_TRACE("scenario " + std::to_string(s));
        for (short c = 0; c < kCities; ++c) {
            short owner = cityTable[c].owner;
            if (owner >= 0) {
                EXPECT_TRUE(isLord(owner) && officerTable[owner].city != kCityDead) << "city " << c;
            }
            short list[kOfficers];
            short n = sdata().cityOfficers(c, list);
            if (n > 0) {
                EXPECT_GE(owner, 0) << "serving officers in a city without owner " << c;
            }
        }
        std::set<short> lords;
        for (int k = 0; k < kingList.count; ++k) {
            const KING_RECORD& king = kingList.kings[k];
            EXPECT_TRUE(lords.insert(king.role).second);
            const OFFICER_RECORD& o = officerTable[king.role];
            ASSERT_GE(o.city, 0) << "lord " << king.role;
            EXPECT_EQ(cityTable[o.city].owner, king.role) << "lord " << king.role;
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(king.colour, k);
            for (short other : lords)
                if (other != king.role) {
                    EXPECT_NE(sdata().findRelation(king.role, other), nullptr)
                        << king.role << "-" << other;
                }
        }
        ASSERT_TRUE(isLord(0));
        EXPECT_GE(officerTable[0].city, 0);
        EXPECT_EQ(cityTable[officerTable[0].city].owner, 0);
        EXPECT_GE(kingList.kings[sdata().kingIndex(0)].reputation, 100);
    }
}

TEST(ScenarioWorld, AdjacencyIsSymmetric)
{
    for (short c = 0; c < kCities; ++c)
        for (int k = 0; k < CITY_ADJACENCY[c].count; ++k) {
            short n = CITY_ADJACENCY[c].neighbours[k];
            bool back = false;
            for (int j = 0; j < CITY_ADJACENCY[n].count; ++j)
                back |= CITY_ADJACENCY[n].neighbours[j] == c;
            EXPECT_TRUE(back) << c << " - " << n;
        }
}

// Every officer a rule of the game names, with what the rule relies on.
TEST(ScenarioWorld, NamedOfficersHaveTheirTraits)
{
    for (int row = 0; row < kOwnSpecials; ++row) {
        short owner = gofu_data[row].peoId;
        bool appears = false;
        for (int s = 0; s < kScenarios; ++s)
            appears |= builtinOfficers[owner].starts[s].city >= 0;
        EXPECT_TRUE(appears) << "owner of special " << row;
    }
    for (short t = 226; t <= 248; ++t)
        EXPECT_EQ(builtinOfficers[t].affinity, -1);
    for (short i = 0; i < 226; ++i)
        EXPECT_GE(builtinOfficers[i].affinity, 0);

    auto serves = [](short lord, short officer) {
        return sdata().isLordsOfficer(lord, officer) == 1;
    };
    auto owns = [](short lord, short city) { return cityTable[city].owner == lord; };
    newGame(0);
    EXPECT_TRUE(isLord(71) && isLord(220) && isLord(208));
    EXPECT_TRUE(serves(71, 72) && serves(71, 73));
    EXPECT_TRUE(owns(220, 10) && owns(220, 12));
    EXPECT_TRUE(officerTable[76].city >= 0 && isLord(54));
    newGame(1);
    EXPECT_TRUE(owns(54, 10) && owns(54, 12) && serves(54, 55));
    EXPECT_TRUE(isLord(125) && serves(125, 132) && isLord(76));
    EXPECT_TRUE(owns(214, 17) && neighbours(officerTable[0].city, 17));
    newGame(2);
    EXPECT_TRUE(isLord(44) && isLord(132) && serves(132, 126) && owns(76, 10) && serves(76, 91));
    EXPECT_TRUE(owns(55, 16));
    newGame(3);
    EXPECT_TRUE(owns(0, 22) && !serves(0, 20) && officerTable[20].city >= 0);
    EXPECT_TRUE(owns(76, 10) && owns(76, 6) && owns(76, 21) && serves(76, 93) && isLord(150) &&
                isLord(126));
    EXPECT_TRUE(serves(0, 22) && serves(164, 171));
    newGame(4);
    EXPECT_TRUE(serves(0, 25) && serves(0, 181) && serves(164, 171) && owns(126, 32) &&
                serves(126, 139));
    EXPECT_TRUE(serves(126, 144) && officerTable[126].city != 32);
    newGame(5);
    EXPECT_TRUE(owns(0, 26) && owns(0, 40) && owns(0, 38) && isLord(76) && isLord(126));
    EXPECT_TRUE(serves(76, 100) && serves(76, 99) && serves(76, 103) && serves(0, 25));
    EXPECT_TRUE(officerTable[1].city >= 0 && officerTable[4].city >= 0);
    EXPECT_FALSE(sdata().findRelation(0, 126)->allied);
    for (short t = 184; t <= 197; ++t)
        EXPECT_GE(builtinOfficers[t].martial, 200);
}

// Without its people pictures a game could not draw a role (and a failed read would leave the
// last game's pictures in place): the reset fails, and the start with it.
TEST(SdataReset, APeopleFileThatCannotBeReadFailsTheReset)
{
    SData& sd = gameState();
    ScratchData data;
    data.put("mirel2.peo", "peo2 but damaged");
    captureStdout();
    EXPECT_EQ(sd.newGameReset(), 0);
    EXPECT_NE(capturedStdout().find("mirel2.peo"), std::string::npos);
    data.remove("mirel2.peo");
    captureStdout();
    EXPECT_EQ(sd.newGameReset(), 0);
    capturedStdout();
}

}  // namespace
