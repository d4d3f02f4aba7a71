// The month: harvests, taxes and their cap, recruits, growth, troop capacities, disasters only
// in their months, development and drought each on its own draw, the lord's death ending the
// month, ageing, the armies' food, and the hand-outs of soldiers and food.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scriptview.h"

namespace {

class Month : public ::testing::Test {
protected:
    WithScriptView screen;
    ScriptView& view = screen.view;
};

// The player holds city 44 with his lord in it; lord 71 holds city `city` with officer 100.
// Nothing else can happen there: no money to spend, no floods, droughts or revolts, nobody
// hungry, nobody to fight.
void quietPair(short city, short month, int32_t money = 500)
{
    emptyWorld(200, month);
    makeLord(0, 44, money);
    giveCity(44, 0);
    makeLord(71, city, money);
    giveCity(city, 71);
    station(100, city);
    officerTable[71].status = 1;
    for (short c : {short(44), city}) {
        CITY_RECORD& r = cityTable[c];
        r.floodControl = r.waterworks = r.order = 255;
        r.grain = 0;
    }
}

// Whether a city met a disaster this month (the news names it).
bool struck(const ScriptView& v, short city)
{
    for (const ShownBox& b : v.boxes)
        if (b.sentence >= 716 && b.sentence <= 721 && !b.subs.empty() && b.subs[0] == 270 + city)
            return true;
    return false;
}

TEST_F(Month, HarvestsFollowPeopleFieldsLoyaltyAndDifficulty)
{
    struct Case {
        const char* name;
        short city;
        short month;
        bool player;
        short difficulty;
        int32_t population;
        short agriculture, loyalty;
        int32_t grain;  // harvested
    } cases[] = {
        {"north in month 7", 5, 7, false, 0, 400000, 100, 100, 50596},
        {"north not in month 4", 5, 4, false, 0, 400000, 100, 100, 0},
        {"south in month 4", 30, 4, false, 0, 400000, 100, 100, 37947},
        {"south in month 7", 30, 7, false, 0, 123456, 37, 201, 18180},
        {"south not in month 1", 30, 1, false, 0, 400000, 100, 100, 0},
        {"the player's at difficulty 2", 5, 7, true, 2, 400000, 100, 100, 42332},
        {"the player's south at difficulty 1", 30, 4, true, 1, 400000, 100, 100, 34985},
        {"impossible people count as x = 1", 5, 7, false, 0, -10000, 100, 100, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quietPair(c.city, c.month);
        view.boxes.clear();
        sdState.difficulty = c.difficulty;
        if (c.player) {
            cityTable[c.city].owner = 0;
            officerTable[100].city = 44;
            officerTable[0].city = c.city;
        }
        CITY_RECORD& r = cityTable[c.city];
        r.population = c.population;
        r.agriculture = c.agriculture;
        r.loyalty = c.loyalty;
        sdata().monthlySimulation();
        ASSERT_FALSE(struck(view, c.city)) << "pick another seed";
        EXPECT_EQ(r.grain, c.grain);
    }
}

TEST_F(Month, TaxesInJanuaryAndJulyCappedAtTheTreasurysLimit)
{
    struct Case {
        const char* name;
        short month;
        bool player;
        int32_t money, expected;
    } cases[] = {
        // 500,000 people less 2,800 recruits: 49 x 100 x 100 gives sqrt 700.
        {"computer, January", 1, false, 500, 500 + 66500},
        {"player, January", 1, true, 500, 500 + 59500},
        // July's growth of 1% first: 50 x 100 x 100, sqrt 707.1.
        {"computer, July", 7, false, 500, 500 + 35355},
        {"player, July", 7, true, 500, 500 + 31819},
        {"none in April", 4, false, 500, 500},
        {"none in October", 10, true, 500, 500},
        {"a full treasury stays full", 1, false, 990000, 999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quietPair(5, c.month, c.money);
        view.boxes.clear();
        CITY_RECORD& r = cityTable[5];
        r.population = 500000;
        r.agriculture = 0;
        if (c.player) {
            r.owner = 0;
            kingList.kings[0].money = c.money;
            officerTable[100].city = 44;
            officerTable[0].city = 5;
            cityTable[44].owner = 71;
        }
        // A full treasury buys no development here, and its arms find the armies fed.
        if (c.money > 2000) {
            r.agriculture = r.floodControl = r.commerce = r.waterworks = r.defence = r.order = 254;
            officerTable[71].food = officerTable[100].food = 100000;
        }
        r.commerce = 100;
        sdata().monthlySimulation();
        ASSERT_FALSE(struck(view, 5)) << "pick another seed";
        const KING_RECORD& k = kingList.kings[sdata().kingIndex(c.player ? 0 : 71)];
        EXPECT_EQ(k.money, c.expected);
    }
}

TEST_F(Month, PeopleGrowInJanuaryByFieldsAndInJulyByTrade)
{
    struct Case {
        short month;
        int32_t population, expected, recruits;
    } cases[] = {
        {1, 500000, 517088, 2800},    // 497,200 x 1.04
        {4, 500000, 497200, 2800},    // recruits only
        {7, 500000, 502172, 2800},    // 497,200 x 1.01
        {10, 500000, 497200, 2800},   // recruits only
        {1, 1100000, 1097000, 3000},  // a million people grow no more
        {1, 1003000, 1000000, 3000},  // exactly a million after the recruits: no growth
        {1, 1002999, 1039998, 3000},  // 999,999 x 1.04 = 1,039,998.96, cut
        {2, 500000, 500000, 0},       // no recruits either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        quietPair(5, c.month);
        view.boxes.clear();
        CITY_RECORD& r = cityTable[5];
        r.population = c.population;
        r.agriculture = r.commerce = 100;
        sdata().monthlySimulation();
        ASSERT_FALSE(struck(view, 5)) << "pick another seed";
        EXPECT_EQ(r.population, c.expected);
        EXPECT_EQ(r.recruits, c.recruits);
    }
}

// A city of more than 60,000 people raises recruits by its size: 3,000 above 500,000, 2,800
// above 300,000, 2,500 above 200,000, 2,100 above 100,000, else 1,800; the player's city
// fewer by 0.15 a grade of difficulty. Each bound from both sides.
TEST_F(Month, RecruitsFollowTheCitysSize)
{
    struct Case {
        int32_t population;
        bool player;
        int32_t recruits;
    } cases[] = {
        {500001, false, 3000}, {500000, false, 2800}, {300001, false, 2800}, {300000, false, 2500},
        {200001, false, 2500}, {200000, false, 2100}, {100001, false, 2100}, {100000, false, 1800},
        {60001, false, 1800},  {60000, false, 0},     {250000, true, 2125},  {150000, true, 1785},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.population) + (c.player ? " the player's" : ""));
        quietPair(5, 4);
        view.boxes.clear();
        sdState.difficulty = 1;
        if (c.player) {
            cityTable[5].owner = 0;
            officerTable[100].city = 44;
            officerTable[0].city = 5;
        }
        CITY_RECORD& r = cityTable[5];
        r.population = c.population;
        sdata().monthlySimulation();
        ASSERT_FALSE(struck(view, 5)) << "pick another seed";
        EXPECT_EQ(r.recruits, c.recruits);
        EXPECT_EQ(r.population, c.population - c.recruits);
    }
}

// Every month each officer's capacity is (martial + intellect) x 20 + experience x 40, at
// most 50,000.
TEST_F(Month, TroopCapacityFollowsAbilitiesAndExperience)
{
    struct Case {
        short officer, martial, intellect, experience;
        int32_t capacity;
    } cases[] = {
        {120, 50, 70, 37, 120 * 20 + 37 * 40},    // 3,880
        {121, 90, 10, 0, 100 * 20},               // experience counts nothing at 0
        {122, 249, 250, 1000, 499 * 20 + 40000},  // 49,980 under the cap
        {123, 255, 255, 1000, 50000},             // 50,200 capped
    };
    quietPair(5, 3);
    for (const Case& c : cases) {
        station(c.officer, 44, 0, c.martial, c.intellect);
        officerTable[c.officer].experience = c.experience;
        officerTable[c.officer].maxTroops = 7;
    }
    sdata().monthlySimulation();
    for (const Case& c : cases)
        EXPECT_EQ(officerTable[c.officer].maxTroops, c.capacity) << c.officer;
}

TEST_F(Month, DisastersStrikeOnlyInTheirMonths)
{
    // Lord 71 holds 44 defenceless cities; the player keeps the last one.
    const std::map<short, std::set<int>> allowed = {
        {717, {5, 6, 7}},                                // flood
        {718, {8, 9, 10}},                               // drought
        {719, {2, 3, 4}},                                // locusts
        {720, {6, 12}},                                  // revolt
        {721, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},  // epidemic
        {716, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},  // fire
    };
    std::map<short, std::set<int>> seen;
    for (short month = 1; month <= 12; ++month)
        for (unsigned round = 0; round < 20; ++round) {
            emptyWorld(200, month, 1000 + round);
            makeLord(0, 44);
            giveCity(44, 0);
            cityTable[44].floodControl = cityTable[44].waterworks = cityTable[44].order = 255;
            makeLord(71, 0, 500);
            for (short c = 0; c < 44; ++c) {
                giveCity(c, 71);
                CITY_RECORD& r = cityTable[c];
                r.floodControl = r.waterworks = r.order = r.loyalty = 0;
                station(short(100 + c), c);
            }
            officerTable[71].city = 0;
            view.boxes.clear();
            sdata().monthlySimulation();
            for (const ShownBox& b : view.boxes)
                if (allowed.count(b.sentence))
                    seen[b.sentence].insert(month);
        }
    for (const auto& [sentence, months] : allowed) {
        SCOPED_TRACE(sentence);
        for (int m : seen[sentence])
            EXPECT_TRUE(months.count(m)) << "month " << m;
        if (months.size() < 12)
            EXPECT_EQ(seen[sentence], months);
        else
            EXPECT_GE(seen[sentence].size(), 3u);
    }
}

// The epidemic strikes a city on a roll below 1000 that is below 5: its troops and people
// shrink to 0.8, its lord loses 20 reputation. In November, with nobody to pay, hire or fight,
// the month draws five numbers before city 5's roll: one for each of the three officers standing
// in a city, one for each of the two cities' reinforcement. The roll is the sixth number, the
// fire's the seventh; the seeds are found for the roll's raw value.
TEST_F(Month, TheEpidemicStrikesOnFiveInAThousand)
{
    struct Case {
        int raw;
        bool struck;
    } cases[] = {{4, true}, {5, false}, {999, false}, {1000, true}, {1005, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        unsigned seed = 0;
        for (unsigned s = 1; s < 20000000 && seed == 0; ++s) {
            pc::srand(s);
            for (int i = 0; i < 5; ++i)
                pc::rand();
            if (pc::rand() == c.raw && pc::rand() % 1000 >= 4)
                seed = s;
        }
        ASSERT_NE(seed, 0u);
        quietPair(5, 11);
        officerTable[100].troops = 1000;
        view.boxes.clear();
        pc::srand(seed);
        sdata().monthlySimulation();
        EXPECT_EQ(struck(view, 5), c.struck);
        EXPECT_EQ(view.count(721), c.struck ? 1 : 0);
        EXPECT_EQ(cityTable[5].population, c.struck ? 160000 : 200000);
        EXPECT_EQ(officerTable[100].troops, c.struck ? 800 : 1000);
        EXPECT_EQ(kingList.kings[sdata().kingIndex(71)].reputation, c.struck ? 50 : 70);
    }
}

TEST_F(Month, TheLordsDeathEndsTheMonthAtOnce)
{
    quietPair(5, 3);
    officerTable[0].age = 200;
    officerTable[7].age = 200;  // later in id order: not reached
    AMBUSH_COUNT[5] = 2;
    sdState.steps = 150;
    sdata().nextMonth();
    // The calendar has moved on before the deaths: the steps count from 1 again, the date is
    // shown.
    EXPECT_EQ(sdState.steps, 1);
    EXPECT_EQ(sdState.month, 4);
    EXPECT_EQ(view.count(650), 1);
    EXPECT_EQ(officerTable[0].city, kCityDead);
    EXPECT_NE(officerTable[7].city, kCityDead);
    EXPECT_EQ(view.stops, 1);
    const ShownBox* b = view.find(733);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ticks, 0);
    EXPECT_EQ(b->subs, std::vector<int16_t>{320});
    EXPECT_EQ(AMBUSH_COUNT[5], 2);  // no month of the world
}

TEST_F(Month, TheOldDieWhereverTheyStandAndDeadLordsAreSucceeded)
{
    quietPair(5, 3);
    officerTable[71].age = 200;
    station(72, 5, 0, 50, 90);
    station(73, 5, 0, 50, 120);
    officerTable[180].age = 200;  // off the map
    sdata().nextMonth();
    EXPECT_EQ(officerTable[71].city, kCityDead);
    EXPECT_EQ(officerTable[180].city, kCityDead);
    EXPECT_EQ(sdata().kingIndex(71), -1);
    EXPECT_EQ(sdata().kingIndex(73), 1);
    EXPECT_EQ(cityTable[5].owner, 73);
    EXPECT_EQ(view.count(710), 1);
    EXPECT_EQ(view.count(650), 1);  // the date box
    EXPECT_EQ(view.stops, 0);
}

// A lord who dies of old age is succeeded by the officer of his cities with the highest
// intellect above 0; without one his realm ends: his cities nobody's, his officers standing.
TEST_F(Month, ADeadLordsRealmPassesToHisWisestOfficerOrEnds)
{
    struct Case {
        const char* name;
        short intellect72, intellect73;  // -1: not in his city
        short heir;
        short sentence;
    } cases[] = {
        {"two officers, the wiser succeeds", 90, 120, 73, 710},
        {"equal intellect, the earlier city's officer", 90, 90, 72, 710},
        {"officers of no intellect", 0, 0, -1, 746},
        {"alone", -1, -1, -1, 746},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quietPair(5, 3);
        view.boxes.clear();
        officerTable[100].city = kCityNone;
        giveCity(6, 71);
        officerTable[71].age = 200;
        if (c.intellect72 >= 0)
            station(72, 5, 0, 60, c.intellect72);
        if (c.intellect73 >= 0)
            station(73, 6, 0, 50, c.intellect73);
        sdata().nextMonth();
        EXPECT_EQ(officerTable[71].city, kCityDead);
        EXPECT_EQ(sdata().kingIndex(71), -1);
        EXPECT_EQ(cityTable[5].owner, c.heir);
        EXPECT_EQ(cityTable[6].owner, c.heir);
        if (c.heir >= 0) {
            EXPECT_EQ(sdata().kingIndex(c.heir), 1);
            EXPECT_EQ(sdata().hostility(0, c.heir), 50) << "the relations are his";
        }
        for (const RELATION_RECORD& r : relationTable)
            EXPECT_TRUE(r.lordA != 71 && r.lordB != 71);
        const ShownBox* b = view.find(c.sentence);
        ASSERT_NE(b, nullptr);
        const std::vector<int16_t> names = c.heir >= 0
                                               ? std::vector<int16_t>{short(320 + c.heir), 391}
                                               : std::vector<int16_t>{391};
        EXPECT_EQ(b->subs, names);
        if (c.intellect72 >= 0) {
            EXPECT_EQ(officerTable[72].city, 5) << "his officers stay";
            EXPECT_EQ(officerTable[72].status, 1);
        }
        EXPECT_EQ(view.stops, 0) << "the month goes on";
    }
}

TEST_F(Month, ANewYearAgesEveryoneAndTheOldLoseStrength)
{
    quietPair(5, 12);
    struct Case {
        short officer, age, martial, martialAfter;
    } cases[] = {{110, 49, 100, 98}, {111, 59, 100, 96}, {112, 54, 100, 100}, {113, 69, 3, 0}};
    for (const Case& c : cases) {
        officerTable[c.officer].age = c.age;
        officerTable[c.officer].martial = c.martial;
    }
    sdata().nextMonth();
    EXPECT_EQ(sdState.year, 201);
    EXPECT_EQ(sdState.month, 1);
    for (const Case& c : cases) {
        EXPECT_EQ(officerTable[c.officer].age, c.age + 1) << c.officer;
        EXPECT_EQ(officerTable[c.officer].martial, c.martialAfter) << c.officer;
    }
}

// The year turns when the month passes 12: November goes to December of the same year with
// nobody older, December to January of the next, everybody a year older. Only at 50 and every
// tenth year after does a birthday cost strength; 30 and 40 cost nothing.
TEST_F(Month, TheYearTurnsAfterDecemberOnlyAndAgeCostsFromFifty)
{
    struct Case {
        short month;
        short year, monthAfter;
        short ageAfter[4], martialAfter[4];
    } cases[] = {
        {11, 200, 12, {29, 39, 49, 99}, {100, 100, 100, 100}},
        {12, 201, 1, {30, 40, 50, 100}, {100, 100, 98, 88}},
    };
    const short ages[4] = {29, 39, 49, 99};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        quietPair(5, c.month);
        for (short i = 0; i < 4; ++i) {
            officerTable[110 + i].age = ages[i];
            officerTable[110 + i].martial = 100;
        }
        sdata().nextMonth();
        EXPECT_EQ(sdState.year, c.year);
        EXPECT_EQ(sdState.month, c.monthAfter);
        for (short i = 0; i < 4; ++i) {
            EXPECT_EQ(officerTable[110 + i].age, c.ageAfter[i]) << ages[i];
            EXPECT_EQ(officerTable[110 + i].martial, c.martialAfter[i]) << ages[i];
        }
    }
}

// Old age kills above 80 plus a random number below 20: never at 80, always past 99.
TEST_F(Month, NobodyDiesOfAgeAtEightyAndNobodyLivesPastNinetyNine)
{
    quietPair(5, 3);
    for (short o = 110; o < 230; ++o)
        officerTable[o].age = 80;
    for (short o = 230; o < kOfficers; ++o)
        officerTable[o].age = 100;
    sdata().nextMonth();
    for (short o = 110; o < 230; ++o)
        EXPECT_NE(officerTable[o].city, kCityDead) << o;
    for (short o = 230; o < kOfficers; ++o)
        EXPECT_EQ(officerTable[o].city, kCityDead) << o;
}

TEST_F(Month, ACityWithoutOfficersNeitherHarvestsNorPaysTaxes)
{
    quietPair(5, 7);
    officerTable[100].city = officerTable[71].city = kCityNone;
    CITY_RECORD& r = cityTable[5];
    r.population = 500000;
    sdata().monthlySimulation();
    EXPECT_EQ(r.grain, 0);
    EXPECT_EQ(r.recruits, 0);
    EXPECT_EQ(r.population, 500000);
    EXPECT_EQ(kingList.kings[1].money, 500);
}

TEST_F(Month, APartyMemberWithoutFoodLosesATenthAndEatsNothing)
{
    quietPair(5, 3);
    officerTable[0].city = 44;
    station(7, 44, 1000);
    station(8, 5, 1000);  // not in the party: he starves quietly
    officerTable[7].morale = officerTable[8].morale = 200;
    officerTable[9] = officerTable[7];
    officerTable[9].food = 800;
    addToParty(0, 0);
    addToParty(1, 7);
    addToParty(2, 9);
    sdata().monthlySimulation();
    ASSERT_FALSE(struck(view, 44) || struck(view, 5)) << "pick another seed";
    EXPECT_EQ(officerTable[7].troops, 900);
    EXPECT_EQ(officerTable[7].morale, 180 + 25);
    EXPECT_EQ(officerTable[7].food, 0);
    EXPECT_EQ(officerTable[8].troops, 1000);
    EXPECT_EQ(officerTable[8].food, 0);
    EXPECT_EQ(officerTable[9].food, 800 - 1000 / 40);
    const ShownBox* b = view.find(1626);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->subs, std::vector<int16_t>{327});
    EXPECT_EQ(view.count(1626), 1);
}

// An army eats a fortieth of its troops and wounded together each month, cut to a whole
// number, and never below nothing; an officer with only wounded still feeds them.
TEST_F(Month, ArmiesEatAFortiethOfTroopsAndWoundedTogether)
{
    struct Case {
        short officer;
        int32_t troops, wounded, food, left;
    } cases[] = {
        {120, 1010, 30, 800, 800 - 1040 / 40},  // 26: either part alone gives 25
        {121, 0, 400, 100, 100 - 10},           // the wounded alone
        {122, 2000, 0, 100, 100 - 50},          // the troops alone
        {123, 1000, 1000, 30, 0},               // 50 eaten from 30
    };
    quietPair(5, 3);
    for (const Case& c : cases) {
        station(c.officer, 44, c.troops);
        OFFICER_RECORD& o = officerTable[c.officer];
        o.wounded = c.wounded;
        o.food = c.food;
    }
    sdata().monthlySimulation();
    ASSERT_FALSE(struck(view, 44)) << "pick another seed";
    for (const Case& c : cases) {
        EXPECT_EQ(officerTable[c.officer].food, c.left) << c.officer;
        EXPECT_EQ(officerTable[c.officer].troops, c.troops) << c.officer;
    }
}

TEST_F(Month, TheGameIsLostWhenThePlayerHoldsNoCity)
{
    quietPair(5, 3);
    cityTable[44].owner = 71;
    AMBUSH_COUNT[5] = 2;
    sdata().monthlySimulation();
    EXPECT_EQ(view.stops, 1);
    EXPECT_EQ(view.count(816), 1);
    EXPECT_EQ(AMBUSH_COUNT[5], 2);
}

// The strongest weapon and armour there are: no shop sells better, so a city's equipping
// spends nothing of its lord's money.
void bestGear(short officer)
{
    short best[3] = {-1, -1, -1};
    for (short g = 0; g < kGoods; ++g) {
        const short kind = goodsTable[g].kind;
        if ((kind == 1 || kind == 2) &&
            (best[kind] < 0 || goodsTable[g].power > goodsTable[best[kind]].power))
            best[kind] = g;
    }
    officerTable[officer].weapon = best[1];
    officerTable[officer].armour = best[2];
}

// Whether any disaster struck any city this month.
bool anyDisaster(const ScriptView& v)
{
    for (const ShownBox& b : v.boxes)
        if (b.sentence >= 716 && b.sentence <= 721)
            return true;
    return false;
}

short reputationOf(short lord) { return short(kingList.kings[sdata().kingIndex(lord)].reputation); }

// Diplomacy. A computer lord whose own city holds 20,000 grain and who has 10,000 in money
// offers an alliance to a neighbour more than half again as strong as he is; one more than
// five times weaker than he is loses his alliance with him. Accepted: the price paid (the
// hostility x 30 + a number below 100 + 500), hostility 50 lower, both lords 40 more
// reputation, message 654 naming the two. Broken: hostility 100 higher, both 50 less
// reputation, message 656. The player hears it in a box of his own, other lords' affairs are
// news; each closes after 150 ticks at (100, 379).
TEST_F(Month, ComputerLordsSeekStrongNeighboursAndDropWeakAllies)
{
    struct Case {
        const char* name;
        short other;  // the neighbour: lord 220 in city 6, or the player in city 4
        int32_t ownTroops, otherTroops;
        bool allied;           // before
        int32_t grain, money;  // of lord 71 and his city 5
        short answer;          // the player's answer to an offer
        short sentence;        // 654, 656 or 0 (nothing)
    } cases[] = {
        {"offer taken by a lord", 220, 1000, 30000, false, 20000, 10000, -1, 654},
        {"offer taken by the player", 0, 1000, 30000, false, 20000, 10000, 0, 654},
        {"offer refused by the player", 0, 1000, 30000, false, 20000, 10000, 1, 0},
        {"grain 19,999: no offer", 220, 1000, 30000, false, 19999, 10000, -1, 0},
        {"money 9,999: no offer", 220, 1000, 30000, false, 20000, 9999, -1, 0},
        {"an ally already", 220, 1000, 30000, true, 20000, 10000, -1, 0},
        {"a weak ally dropped", 220, 30000, 100, true, 20000, 10000, -1, 656},
        {"a weak ally of the player dropped", 0, 30000, 100, true, 20000, 10000, -1, 656},
        {"a weak lord not allied", 220, 30000, 100, false, 20000, 10000, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool quiet = false;
        for (unsigned seed = 1; seed <= 20 && !quiet; ++seed) {
            emptyWorld(200, 11, seed);
            sdState.homeCity = c.other == 0 ? 4 : 44;
            makeLord(0, c.other == 0 ? 4 : 44);
            giveCity(c.other == 0 ? 4 : 44, 0);
            makeLord(71, 5, c.money);
            giveCity(5, 71);
            if (c.other != 0) {
                makeLord(220, 6);
                giveCity(6, 220);
            }
            for (short k : {4, 5, 6, 44}) {
                CITY_RECORD& r = cityTable[k];
                r.agriculture = r.floodControl = r.commerce = r.waterworks = r.defence = r.order =
                    255;
                r.grain = 0;
            }
            cityTable[5].grain = c.grain;
            for (short o : {short(0), short(71), c.other}) {
                officerTable[o].martial = officerTable[o].intellect = 100;
                officerTable[o].food = 999999;
                bestGear(o);
            }
            officerTable[71].troops = c.ownTroops;
            officerTable[c.other].troops = c.otherTroops;
            sdata().setRelation(71, c.other, c.allied ? 1 : 0, 50);
            for (short k : {4, 5, 6, 44})
                sdata().sumGarrison(k);
            view.boxes.clear();
            view.answers.assign(1, c.answer);
            sdata().monthlySimulation();
            quiet = !anyDisaster(view);
        }
        ASSERT_TRUE(quiet);
        const int32_t money = kingList.kings[sdata().kingIndex(71)].money;
        if (c.sentence == 654) {
            EXPECT_EQ(sdata().isAllied(71, c.other), 1);
            EXPECT_EQ(sdata().hostility(71, c.other), 0);
            EXPECT_LE(money, c.money - (50 * 30 + 500));
            EXPECT_GE(money, c.money - (50 * 30 + 99 + 500));
            EXPECT_EQ(reputationOf(71), 110);
            EXPECT_EQ(reputationOf(c.other), 110);
        } else if (c.sentence == 656) {
            EXPECT_EQ(sdata().isAllied(71, c.other), 0);
            EXPECT_EQ(sdata().hostility(71, c.other), 150);
            EXPECT_EQ(money, c.money);
            EXPECT_EQ(reputationOf(71), 20);
            EXPECT_EQ(reputationOf(c.other), 20);
        } else {
            EXPECT_EQ(sdata().isAllied(71, c.other), c.allied ? 1 : 0);
            EXPECT_EQ(sdata().hostility(71, c.other), 50);
            EXPECT_EQ(money, c.money);
            EXPECT_EQ(reputationOf(71), 70);
        }
        EXPECT_EQ(view.count(654), c.sentence == 654 ? 1 : 0);
        EXPECT_EQ(view.count(656), c.sentence == 656 ? 1 : 0);
        if (c.sentence != 0) {
            const ShownBox* b = view.find(c.sentence);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->subs, (std::vector<int16_t>{320 + 71, int16_t(320 + c.other)}));
            EXPECT_EQ(b->ticks, 150);
            EXPECT_EQ(b->news, c.other != 0);
            EXPECT_EQ(b->x, 100);
            EXPECT_EQ(b->y, 379);
        }
        // The player is asked only when the offer is his to take.
        EXPECT_EQ(view.count(732),
                  c.other == 0 && c.ownTroops < c.otherTroops && !c.allied ? 1 : 0);
    }
}

// Each disaster's effect on the city it strikes, with agriculture 200, flood control 50,
// commerce 150, waterworks 20, defence 100, order 0, loyalty 60, 100,000 people and an
// officer of 1,000 troops: a flood takes a tenth of the six attributes and 30 more flood
// control (reputation - 10); a drought a tenth of the people and the troops (- 15); locusts
// half the agriculture and a tenth of the people (- 5); an epidemic a fifth of the troops and
// the people (- 20); a fire a fifth of the six attributes and a tenth of the people (- 20); a
// revolt 30 defence, four tenths of the troops, a tenth of the people and 30 loyalty (- 50).
TEST_F(Month, EachDisasterStrikesItsCityAsItShould)
{
    struct After {
        short agriculture, floodControl, commerce, waterworks, defence, loyalty;
        int32_t population, troops;
        int reputation;
    };
    const std::map<short, After> effects = {
        {717, {180, 15, 135, 18, 90, 60, 100000, 1000, 10}},
        {718, {200, 50, 150, 20, 100, 60, 90000, 900, 15}},
        {719, {100, 50, 150, 20, 100, 60, 90000, 1000, 5}},
        {721, {200, 50, 150, 20, 100, 60, 80000, 800, 20}},
        {716, {160, 40, 120, 16, 80, 60, 90000, 1000, 20}},
        {720, {200, 50, 150, 20, 70, 30, 90000, 600, 50}},
    };
    const After untouched{200, 50, 150, 20, 100, 60, 100000, 1000, 0};
    std::set<short> seen;
    for (short month : {2, 6, 8, 11})
        for (unsigned round = 0; round < 40; ++round) {
            emptyWorld(200, month, 500 + round);
            makeLord(0, 44);
            giveCity(44, 0);
            makeLord(71, 0, 500, 999);
            officerTable[71].city = kCityNone;
            for (short k = 0; k < 44; ++k) {
                giveCity(k, 71, 100000);
                CITY_RECORD& r = cityTable[k];
                r.agriculture = 200;
                r.floodControl = 50;
                r.commerce = 150;
                r.waterworks = 20;
                r.defence = 100;
                r.order = 0;
                r.loyalty = 60;
                station(short(100 + k), k, 1000);
            }
            view.boxes.clear();
            sdata().monthlySimulation();
            std::map<short, std::vector<short>> hits;  // city: sentences
            int lost = 0;
            for (const ShownBox& b : view.boxes)
                if (effects.count(b.sentence) && !b.subs.empty() && b.subs[0] != 270 + 44) {
                    hits[short(b.subs[0] - 270)].push_back(b.sentence);
                    lost += effects.at(b.sentence).reputation;
                }
            EXPECT_EQ(reputationOf(71), 999 - lost);
            for (short k = 0; k < 44; ++k) {
                if (hits.count(k) && hits[k].size() > 1)
                    continue;
                const short sentence = hits.count(k) ? hits[k][0] : short(0);
                SCOPED_TRACE(testing::Message()
                             << "month " << month << " city " << k << " sentence " << sentence);
                seen.insert(sentence);
                const After& a = sentence ? effects.at(sentence) : untouched;
                const CITY_RECORD& r = cityTable[k];
                EXPECT_EQ(r.agriculture, a.agriculture);
                EXPECT_EQ(r.floodControl, a.floodControl);
                EXPECT_EQ(r.commerce, a.commerce);
                EXPECT_EQ(r.waterworks, a.waterworks);
                EXPECT_EQ(r.defence, a.defence);
                EXPECT_EQ(r.order, 0);
                EXPECT_EQ(r.loyalty, a.loyalty);
                EXPECT_EQ(r.population, a.population);
                EXPECT_EQ(officerTable[100 + k].troops, a.troops);
                EXPECT_EQ(r.garrison, a.troops);
            }
        }
    for (const auto& [sentence, a] : effects)
        EXPECT_EQ(seen.count(sentence), 1u) << "never struck alone: " << sentence;
}

// The first `n` numbers the generator draws after `seed`.
std::vector<int> drawsAfter(unsigned seed, int n)
{
    pc::srand(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(pc::rand());
    return out;
}

// Where one draw of the month decides an event: the place in the sequence of numbers drawn
// after the seed whose value, through `happens`, says for every seed tried whether the event
// came; -1 when no place does. The month draws the same numbers before it in every run of the
// same world, so one place holds for all seeds.
int decidingDraw(const std::map<unsigned, bool>& came, bool (*happens)(int value))
{
    constexpr int kPlaces = 400;
    std::map<unsigned, std::vector<int>> draws;
    for (const auto& [seed, c] : came)
        draws[seed] = drawsAfter(seed, kPlaces);
    for (int at = 0; at < kPlaces; ++at) {
        bool all = true;
        for (const auto& [seed, c] : came)
            all = all && happens(draws[seed][size_t(at)]) == c;
        if (all)
            return at;
    }
    return -1;
}

// A city develops on a draw below 5 that comes out 0 (one in five), and dries in August to
// October on a draw below 100 under (255 - waterworks) x 3 / 255: with no waterworks, under 3.
// Lord 71 holds city 5 with 5,000 in his treasury; the player, with 500, draws for no
// development. Over 300 seeds one draw of the month says every time whether city 5 developed
// in November or dried in August: taken below 5 and found 0, or taken below 100 and found under
// 3, and not taken below 4 or below 99 instead.
TEST_F(Month, DevelopmentAndDroughtEachComeOnTheirOwnDraw)
{
    std::map<unsigned, bool> developed, dried;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        quietPair(5, 11);
        kingList.kings[sdata().kingIndex(71)].money = 5000;
        const short before = cityTable[5].agriculture;
        pc::srand(seed);
        view.boxes.clear();
        sdata().monthlySimulation();
        if (anyDisaster(view))
            continue;
        developed[seed] = cityTable[5].agriculture != before;

        quietPair(5, 8);
        cityTable[5].waterworks = 0;
        pc::srand(seed);
        view.boxes.clear();
        sdata().monthlySimulation();
        dried[seed] = false;
        for (const ShownBox& b : view.boxes)
            dried[seed] = dried[seed] || (b.sentence == 718 && !b.subs.empty() && b.subs[0] == 275);
    }
    ASSERT_GT(developed.size(), 250u);
    const auto count = [](const std::map<unsigned, bool>& m) {
        int n = 0;
        for (const auto& [seed, c] : m)
            n += c;
        return n;
    };
    EXPECT_GT(count(developed), 0);
    EXPECT_GT(count(dried), 0);
    EXPECT_GE(decidingDraw(developed, [](int v) { return v % 5 == 0; }), 0);
    EXPECT_EQ(decidingDraw(developed, [](int v) { return v % 4 == 0; }), -1);
    EXPECT_GE(decidingDraw(dried, [](int v) { return v % 100 < 3; }), 0);
    EXPECT_EQ(decidingDraw(dried, [](int v) { return v % 99 < 3; }), -1);
}

// Development: a city whose lord has more than 2,000, on a chance of one in five, while its
// six attributes sum to less than 1,524 and (for the player) while he lets his cities be
// developed, costs its lord 100 and gains p in agriculture, flood control, commerce, defence
// and order and q in waterworks, by the abilities of its officers.
TEST_F(Month, CitiesDevelopByTheirOfficersAbilitiesAtTheirLordsCost)
{
    int developed = 0;
    bool nearlyFull = false;
    for (unsigned seed = 1; seed <= 80; ++seed) {
        emptyWorld(200, 11, seed);
        sdState.autoDevelop = 0;
        sdState.homeCity = 44;
        makeLord(0, 44, 100000);
        giveCity(44, 0);
        makeLord(71, 0, 100000);
        for (short k = 0; k < 10; ++k) {
            giveCity(k, 71);
            station(short(100 + k), k, 0, 50, 400);
            officerTable[100 + k].politics = 450;
            bestGear(short(100 + k));
            cityTable[k].grain = 0;
        }
        bestGear(71);
        // City 8 sums to 1,524 and never develops; city 9 to 1,523.
        for (short k : {8, 9}) {
            CITY_RECORD& r = cityTable[k];
            r.agriculture = r.floodControl = r.commerce = r.waterworks = r.defence = r.order = 254;
        }
        cityTable[9].order = 253;
        CITY_RECORD before[kCities];
        std::memcpy(before, cityTable, sizeof before);
        short p[kCities], q[kCities];
        for (short k = 0; k < 10; ++k)
            sdata().developmentSteps(k, &p[k], &q[k]);
        view.boxes.clear();
        sdata().monthlySimulation();
        if (anyDisaster(view))
            continue;
        int n = 0;
        for (short k = 0; k < 10; ++k) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " city " << k);
            const CITY_RECORD& b = before[k];
            const CITY_RECORD& r = cityTable[k];
            const bool grew = r.agriculture != b.agriculture;
            ASSERT_NE(p[k], q[k]);
            const short dp = grew ? p[k] : short(0), dq = grew ? q[k] : short(0);
            EXPECT_EQ(r.agriculture, std::min(255, b.agriculture + dp));
            EXPECT_EQ(r.floodControl, std::min(255, b.floodControl + dp));
            EXPECT_EQ(r.commerce, std::min(255, b.commerce + dp));
            EXPECT_EQ(r.defence, std::min(255, b.defence + dp));
            EXPECT_EQ(r.order, std::min(255, b.order + dp));
            EXPECT_EQ(r.waterworks, std::min(255, b.waterworks + dq));
            EXPECT_EQ(r.loyalty, b.loyalty);
            n += grew;
            if (k == 8) {
                EXPECT_FALSE(grew);
            }
            if (k == 9 && grew)
                nearlyFull = true;
        }
        developed += n;
        EXPECT_EQ(kingList.kings[sdata().kingIndex(71)].money, 100000 - 100 * n);
        // The player's city is left alone while he does not let it be developed.
        EXPECT_EQ(std::memcmp(&before[44], &cityTable[44], sizeof before[44]), 0);
        EXPECT_EQ(kingList.kings[0].money, 100000);
    }
    EXPECT_GT(developed, 0);
    EXPECT_TRUE(nearlyFull);
}

// Arming, in months 1, 4, 7 and 10, then the grain for hungry armies. City 5 of 400,000
// people raises 2,800 recruits (fewer by 0.15 a grade of difficulty in the player's). The
// budget is money / (3 x the lord's cities + 2) x 5, at most the recruits; it costs a fifth of
// itself and goes to the city's two officers (its lord and officer 100, neither elite) with as
// much food, shared equally on top of what they lead. They eat (troops + wounded) / 40 each.
// An army short of food (5 x troops above its food) has the lord pay money / 30 for up to ten
// times that in grain, shared equally among those who lead troops, while he keeps more than
// 1,000 after paying. The player's city does neither while he does not let it.
TEST_F(Month, RecruitsAreArmedAndHungryArmiesFedFromTheCitysGrain)
{
    struct Case {
        const char* name;
        short lord;  // of city 5: 71, or the player with the autoDevelop and difficulty given
        short autoDevelop, difficulty;
        short month;
        int32_t money;
        bool secondCity;     // city 3, without officers, counts in the budget
        int32_t lordTroops;  // before
        int32_t grain;
        // after
        int32_t recruits, lordTroopsAfter, troops100After, lordFood, food100, grainAfter,
            moneyAfter;
    } cases[] = {
        // Budget 10,000 / 5 x 5 = 10,000, bound by 2,800 recruits: 560; 1,400 each. Fed: 9,440 /
        // 30 = 314 buys up to 3,140.
        {"the recruits bind", 71, 1, 0, 4, 10000, false, 0, 1000, 0, 1400, 1400, 1365 + 500,
         1365 + 500, 0, 10000 - 560 - 314},
        {"grain enough", 71, 1, 0, 4, 10000, false, 0, 50000, 0, 1400, 1400, 1365 + 1570,
         1365 + 1570, 50000 - 3140, 10000 - 560 - 314},
        {"no grain, paid all the same", 71, 1, 0, 4, 10000, false, 0, 0, 0, 1400, 1400, 1365, 1365,
         0, 10000 - 560 - 314},
        // Budget 4,000 / 8 x 5 = 2,500: 500; 1,250 each, the lord on top of his 600. Fed:
        // 3,500 / 30 = 116 buys up to 1,160, 580 each.
        {"the money binds, two cities", 71, 1, 0, 4, 4000, true, 600, 50000, 300, 1850, 1250,
         1250 - 1850 / 40 + 580, 1250 - 1250 / 40 + 580, 50000 - 1160, 4000 - 500 - 116},
        // March: no recruits. 1,035 / 30 = 34 leaves 1,001: up to 340 grain, 170 a head, but
        // officer 100 leads nobody and takes none, so 170 goes back to the city; 1,034 would
        // leave 1,000: nothing.
        {"fed, keeping 1,001", 71, 1, 0, 3, 1035, false, 1000, 50000, 0, 1000, 0, 170, 0,
         50000 - 170, 1035 - 34},
        {"not fed, keeping 1,000", 71, 1, 0, 3, 1034, false, 1000, 50000, 0, 1000, 0, 0, 0, 50000,
         1034},
        // Difficulty 1: 2,800 x 0.85 = 2,380 recruits, a budget of 2,380 for 476, 1,190 each.
        // Fed: 9,524 / 30 = 317 buys 3,170, 1,585 each.
        {"the player's, developed", 0, 1, 1, 4, 10000, false, 1000, 50000, 0, 2190, 1190,
         1190 - 2190 / 40 + 1585, 1190 - 1190 / 40 + 1585, 50000 - 3170, 10000 - 476 - 317},
        {"the player's, left to him", 0, 0, 1, 4, 10000, false, 1000, 50000, 2380, 1000, 0, 0, 0,
         50000, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool quiet = false;
        for (unsigned seed = 1; seed <= 20 && !quiet; ++seed) {
            emptyWorld(200, c.month, seed);
            sdState.autoDevelop = c.autoDevelop;
            sdState.difficulty = c.difficulty;
            if (c.lord == 0) {
                sdState.homeCity = 5;
                makeLord(0, 5, c.money);
            } else {
                sdState.homeCity = 44;
                makeLord(0, 44, 500);
                giveCity(44, 0);
                makeLord(71, 5, c.money);
            }
            giveCity(5, c.lord, 400000);
            if (c.secondCity)
                giveCity(3, c.lord);
            for (short k : {3, 5}) {
                CITY_RECORD& r = cityTable[k];
                r.agriculture = r.floodControl = r.commerce = r.waterworks = r.defence = r.order =
                    255;
                r.recruits = 0;
            }
            cityTable[5].grain = c.grain;
            station(100, 5, 0, 100, 100);
            for (short o : {c.lord, short(100)}) {
                officerTable[o].martial = officerTable[o].intellect = 100;
                officerTable[o].experience = 100;
                officerTable[o].food = 0;
                bestGear(o);
            }
            officerTable[c.lord].troops = c.lordTroops;
            view.boxes.clear();
            sdata().monthlySimulation();
            quiet = !anyDisaster(view);
        }
        ASSERT_TRUE(quiet);
        const CITY_RECORD& r = cityTable[5];
        const int32_t raised = c.month != 4 ? 0 : c.difficulty == 1 ? 2380 : 2800;
        EXPECT_EQ(r.population, 400000 - raised);
        EXPECT_EQ(r.recruits, c.recruits);
        EXPECT_EQ(r.garrison, c.lordTroopsAfter + c.troops100After);
        EXPECT_EQ(r.grain, c.grainAfter);
        EXPECT_EQ(officerTable[c.lord].troops, c.lordTroopsAfter);
        EXPECT_EQ(officerTable[100].troops, c.troops100After);
        EXPECT_EQ(officerTable[c.lord].food, c.lordFood);
        EXPECT_EQ(officerTable[100].food, c.food100);
        EXPECT_EQ(kingList.kings[sdata().kingIndex(c.lord)].money, c.moneyAfter);
    }
}

// Free officers in a city wander: each officer standing in a city draws a number below 100,
// and one below 10 who serves nobody and does not stand where the player's lord stands goes to
// the city of a second number, below 45. Officers off the map draw nothing.
TEST_F(Month, FreeOfficersWanderOnADrawOfTheirOwn)
{
    int moved = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        emptyWorld(200, 11, seed);
        sdState.autoDevelop = 0;
        sdState.homeCity = 43;
        makeLord(0, 44);
        giveCity(44, 0);
        giveCity(43, 0);
        for (short o = 100; o < 140; ++o)
            placeOfficer(o, 5, 50, 50, -1);
        for (short o = 140; o < 150; ++o)
            placeOfficer(o, 6, 50, 50, 0);
        for (short o = 150; o < 160; ++o)
            placeOfficer(o, 44, 50, 50, -1);
        for (short o = 160; o < 170; ++o)
            station(o, 43);
        for (short o = 170; o < 180; ++o)
            officerTable[o].status = -1;  // off the map
        short want[kOfficers];
        pc::srand(seed);
        for (short i = 0; i < kOfficers; ++i) {
            const OFFICER_RECORD& o = officerTable[i];
            want[i] = o.city;
            if (o.city < 0 || o.city >= kCities)
                continue;
            if (pc::rand() % 100 < 10 && o.status <= 0 && o.city != officerTable[0].city)
                want[i] = short(pc::rand() % 45);
        }
        pc::srand(seed);
        sdata().monthlySimulation();
        for (short i = 0; i < kOfficers; ++i) {
            EXPECT_EQ(officerTable[i].city, want[i]) << "seed " << seed << " officer " << i;
            moved += want[i] != (i >= 100 && i < 140 ? 5 : i >= 140 && i < 150 ? 6 : want[i]);
        }
        for (short o = 150; o < 180; ++o)
            EXPECT_EQ(officerTable[o].city, o < 160 ? 44 : o < 170 ? 43 : kCityNone);
    }
    EXPECT_GT(moved, 0);
}

// Chance learning: each serving officer, on a chance of 1 in 1,000 a month, learns the special
// of the last row of the specials whose officer he is (the learnable rows name officer 0);
// and on a chance of 1 in 1,000 each, one skill bit of 0..7 in either skill word.
TEST_F(Month, ServingOfficersNowAndThenLearnTheirSpecialOrASkill)
{
    short own[kOfficers];
    for (short& s : own)
        s = -1;
    for (const GOFU_RECORD& row : gofu_data)
        own[row.peoId] = row.number;
    int specials = 0, skills = 0, months = 0;
    for (unsigned seed = 1; seed <= 300 && (specials == 0 || skills < 2); ++seed) {
        ++months;
        emptyWorld(200, 11, seed);
        sdState.autoDevelop = 0;
        sdState.homeCity = 44;
        makeLord(0, 44);
        giveCity(44, 0);
        for (short o = 0; o < kOfficers; ++o) {
            if (o != 0)
                station(o, 44);
            officerTable[o].special = -1;
            officerTable[o].skillsA = officerTable[o].skillsB = 0;
        }
        officerTable[248].status = -1;  // free: he learns nothing
        sdata().monthlySimulation();
        for (short o = 0; o < kOfficers; ++o) {
            const OFFICER_RECORD& r = officerTable[o];
            if (r.special != -1) {
                EXPECT_EQ(r.special, own[o]) << o;
                ++specials;
            }
            for (int16_t word : {int16_t(r.skillsA), int16_t(r.skillsB)}) {
                if (word == 0)
                    continue;
                ++skills;
                EXPECT_EQ(word & (word - 1), 0) << o << ": one bit";
                EXPECT_LT(word, 256) << o;
            }
        }
        EXPECT_EQ(officerTable[248].special, -1);
        EXPECT_EQ(officerTable[248].skillsA | officerTable[248].skillsB, 0);
    }
    EXPECT_GT(specials, 0);
    EXPECT_GE(skills, 2);
    // Chances of 1 in 1,000: 21 officers who have a special row of their own and 248 serving
    // officers with two skill words learn far fewer than 1 in 100 a month.
    EXPECT_LT(specials, months * 21 / 100 + 1);
    EXPECT_LT(skills, months * 2 * 248 / 100 + 1);
}

// ---------------------------------------------------------------------------------------------

class HandOut : public ::testing::Test {
protected:
    void SetUp() override { emptyWorld(); }
    static void officer(short i, short martial, int32_t maxTroops, int32_t troops = 0,
                        int32_t food = 0)
    {
        station(i, 5, troops, martial, 50);
        officerTable[i].maxTroops = maxTroops;
        officerTable[i].food = food;
    }
};

TEST_F(HandOut, SoldiersGoToTheEliteFirstThenToEveryoneUpToCapacity)
{
    struct Case {
        const char* name;
        int32_t soldiers;
        int32_t maxA, troopsA, maxB, troopsB;
        short withFood;
        int32_t rest, afterA, afterB;
    } cases[] = {
        // A is elite (martial 250): 20,000 fill him, the 10,000 left are shared and B takes
        // what A cannot.
        {"elite first", 30000, 20000, 0, 50000, 0, 1, 0, 20000, 10000},
        {"more than both hold", 200000, 20000, 0, 20000, 0, 0, 160000, 20000, 20000},
        {"too many troops are cut first", 1000, 20000, 30000, 50000, 0, 0, 0, 20000, 1000},
        {"nothing to give", 0, 20000, 5, 50000, 7, 0, 0, 5, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        officer(1, 250, c.maxA, c.troopsA);
        officer(2, 50, c.maxB, c.troopsB);
        const short list[] = {1, 2};
        EXPECT_EQ(sdata().distributeTroops(c.soldiers, list, 2, c.withFood, 0), c.rest);
        EXPECT_EQ(officerTable[1].troops, c.afterA);
        EXPECT_EQ(officerTable[2].troops, c.afterB);
        EXPECT_EQ(officerTable[1].food, c.withFood ? c.afterA - c.troopsA : 0);
        EXPECT_EQ(officerTable[2].food, c.withFood ? c.afterB - c.troopsB : 0);
    }
    EXPECT_EQ(sdata().distributeTroops(1234, nullptr, 0, 1, 0), 1234);
}

TEST_F(HandOut, ClearingFirstStartsEveryoneFromNothingOnce)
{
    officer(1, 250, 20000, 15000);
    officer(2, 50, 50000, 40000);
    const short list[] = {1, 2};
    EXPECT_EQ(sdata().distributeTroops(30000, list, 2, 0, 1), 0);
    EXPECT_EQ(officerTable[1].troops, 20000);  // the elite keep what the first round gave
    EXPECT_EQ(officerTable[2].troops, 10000);
    EXPECT_EQ(sdata().fillTroops(100, list, 2, 0, 1), 0);
    EXPECT_EQ(officerTable[1].troops, 50);
    EXPECT_EQ(officerTable[2].troops, 50);
}

TEST_F(HandOut, FoodGoesToThoseWhoLeadTroopsUpToTheLimit)
{
    officer(1, 50, 50000, 100, 999998);
    officer(2, 50, 50000, 100, 10);
    officer(3, 50, 50000, 0, 10);  // no troops: nothing
    const short list[] = {1, 2, 3};
    EXPECT_EQ(sdata().shareFood(30, list, 3, 0), 10 + 9);
    EXPECT_EQ(officerTable[1].food, 999999);
    EXPECT_EQ(officerTable[2].food, 20);
    EXPECT_EQ(officerTable[3].food, 10);
    EXPECT_EQ(sdata().shareFood(30, list, 3, 1), 10);
    EXPECT_EQ(officerTable[1].food, 10);
    EXPECT_EQ(officerTable[3].food, 0);
    EXPECT_EQ(sdata().shareFood(30, list, 0, 0), 0);
}

TEST_F(HandOut, CityAttributesScaleAndRiseWithinTheirRange)
{
    CITY_RECORD& c = cityTable[5];
    c.agriculture = 200;
    c.floodControl = 10;
    c.commerce = 255;
    c.waterworks = 3;
    c.defence = 99;
    c.order = 250;
    sdata().scaleCity(5, 1.5);
    EXPECT_EQ(c.agriculture, 255);
    EXPECT_EQ(c.floodControl, 15);
    EXPECT_EQ(c.waterworks, 4);
    EXPECT_EQ(c.defence, 148);
    sdata().raiseCity(5, -10);
    EXPECT_EQ(c.waterworks, 0);
    EXPECT_EQ(c.agriculture, 245);
    sdata().raiseCity(5, 30);
    EXPECT_EQ(c.order, 255);
    station(1, 5, 1001);
    station(2, 5, 999);
    sdata().scaleTroops(5, 0.9);
    EXPECT_EQ(officerTable[1].troops, 900);
    EXPECT_EQ(officerTable[2].troops, 899);
    EXPECT_EQ(c.garrison, 1799);
}

}  // namespace
