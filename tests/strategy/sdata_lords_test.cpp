// The lords: strengths and threats, relations and alliances, new lords reusing the records of
// departed ones, the three ways a realm passes, succession, the five city actions, the flight
// after a lost war, and the mending of values that come in outside their ranges.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include <unistd.h>

#include "scriptview.h"
#include "tests/support/capture.h"

namespace {

// Lords 0, 71 and 220, in cities 44, 5 and 10.
void threeLords()
{
    makeLord(0, 44);
    makeLord(71, 5);
    makeLord(220, 10);
}

class Lords : public ::testing::Test {
protected:
    WithScriptView screen;
    ScriptView& view = screen.view;
    SData& sd = sdata();
    void SetUp() override { emptyWorld(); }

    // Every pair of live lords has exactly one relation record.
    static void expectEveryPairOnce()
    {
        for (short i = 0; i < kingList.count; ++i)
            for (short j = short(i + 1); j < kingList.count; ++j) {
                const short a = kingList.kings[i].role, b = kingList.kings[j].role;
                int n = 0;
                for (const RELATION_RECORD& r : relationTable)
                    n += (r.lordA == a && r.lordB == b) || (r.lordA == b && r.lordB == a);
                EXPECT_EQ(n, 1) << a << " and " << b;
            }
    }
};

TEST_F(Lords, StrengthsWeighGarrisonsAndAbilities)
{
    makeLord(71, 5);
    makeLord(220, 10);
    station(100, 5, 1000, 120, 80);  // 200 of ability
    station(101, 5, 0, 0, 50);
    officerTable[71].city = kCityNone;
    placeOfficer(102, 5, 100, 100, -1);  // a free officer counts for the lord, not the city
    sd.sumGarrison(5);
    EXPECT_FLOAT_EQ(sd.cityStrength(5), 1000 * 20 + 250 / 100.0f);
    EXPECT_FLOAT_EQ(sd.lordTotalStrength(71), sd.cityStrength(5));
    EXPECT_FLOAT_EQ(sd.lordTotalStrength(220),
                    (officerTable[220].martial + officerTable[220].intellect) / 100.0f);
    officerTable[220].city = kCityNone;
    EXPECT_FLOAT_EQ(sd.lordTotalStrength(220), 0);
    // (1 + 1000) x 20 / 1 + (450 - 0) / 100
    EXPECT_FLOAT_EQ(sd.lordStrength(71, 220), 1001 * 20.0f + 4.5f);
    // 1 x 20 / 1001 + (0 - 450) / 100 is below 0: the floor
    EXPECT_FLOAT_EQ(sd.lordStrength(220, 71), 0.1f);

    // Without garrisons 20 + (va - vb) / 100: only 0 or less becomes a tenth.
    struct Case {
        short martial71;  // lord 71 alone in city 5; lord 220 and three officers of 500 in 10
        float strength;
    } cases[] = {{100, 1.0f}, {50, 0.5f}, {0, 0.1f}};
    for (const Case& c : cases) {
        emptyWorld();
        makeLord(71, 5);
        makeLord(220, 10);
        station(71, 5, 0, c.martial71, 0);
        for (short o : {220, 100, 101, 102})
            station(o, 10, 0, 250, 250);
        EXPECT_FLOAT_EQ(sd.lordStrength(71, 220), c.strength) << c.martial71;
    }
}

TEST_F(Lords, NeighboursThreatsAndGaps)
{
    makeLord(71, 5);
    makeLord(220, 6);
    makeLord(54, 8);
    cityTable[5].garrison = 5000;
    cityTable[6].garrison = 2000;  // 5: 4 6 7 8
    cityTable[8].garrison = 7000;
    EXPECT_EQ(sd.weakestNeighbourGap(5), 5000 - 7000);
    EXPECT_FLOAT_EQ(sd.neighbourThreat(5), sd.cityStrength(8));
    EXPECT_EQ(sd.isCitySafe(5), 0);
    sd.changeRelation(71, 54, 1, 0);  // an ally is no threat, but still a gap
    sd.changeRelation(71, 220, 1, 0);
    EXPECT_FLOAT_EQ(sd.neighbourThreat(5), 0);
    EXPECT_EQ(sd.weakestNeighbourGap(5), 5000 - 7000);
    EXPECT_EQ(sd.isCitySafe(5), 1);
    EXPECT_EQ(sd.weakestNeighbourGap(0), INT32_MAX);  // 0: 1, nobody's
    EXPECT_EQ(sd.isNeighbourCity(5, 8), 1);
    EXPECT_EQ(sd.isNeighbourCity(8, 5), 1);
    EXPECT_EQ(sd.isNeighbourCity(5, 9), 0);
}

// The advantage of one city over another: its soldiers twenty to one, and a hundredth of the
// abilities of everybody standing in it, whatever his service, less the other's.
TEST_F(Lords, ACitysAdvantageWeighsGarrisonsAndEverybodysAbilities)
{
    makeLord(71, 5);
    makeLord(220, 6);
    officerTable[71].city = officerTable[220].city = kCityNone;
    station(100, 5, 0, 120, 80);       // 200
    placeOfficer(101, 5, 60, 40, -1);  // a free officer, 100
    station(110, 6, 0, 90, 60);        // 150
    cityTable[5].garrison = 1000;
    cityTable[6].garrison = 400;
    struct Case {
        short a, b;
        float advantage;
    } cases[] = {
        {5, 6, 1000 * 20 / 400.0f + (300 - 150) / 100.0f},  // 51.5
        {6, 5, 400 * 20 / 1000.0f + (150 - 300) / 100.0f},  // 6.5
        {5, 7, 1000 * 20 / 1.0f + 300 / 100.0f},            // an empty city counts one soldier
        {7, 8, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(sd.cityAdvantage(c.a, c.b), c.advantage) << c.a << " over " << c.b;
    EXPECT_EXIT(sd.cityAdvantage(5, 5), ::testing::ExitedWithCode(3), "");
}

// Soldiers handed out in list order, each officer filled to his capacity from what is left:
// a city's officers strongest first, or the party's roles in their order.
TEST_F(Lords, TroopsAreHandedOutInOrderUpToEachCapacity)
{
    makeLord(71, 5);
    officerTable[71].city = kCityNone;
    station(100, 5, 777, 200, 200);  // strongest
    station(101, 5, 777, 150, 150);
    station(102, 5, 777, 100, 100);
    officerTable[100].maxTroops = 3000;
    officerTable[101].maxTroops = 2000;
    officerTable[102].maxTroops = 5000;
    struct Case {
        int32_t soldiers;
        int32_t troops[3];
        int32_t left;
    } cases[] = {
        {6000, {3000, 2000, 1000}, 0},
        {12000, {3000, 2000, 5000}, 2000},
        {2500, {2500, 0, 0}, 0},
        {0, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sd.handOutTroops(c.soldiers, 5), c.left) << c.soldiers;
        for (short i = 0; i < 3; ++i)
            EXPECT_EQ(officerTable[100 + i].troops, c.troops[i]) << c.soldiers << " " << i;
    }
    // The party, in slot order: the lord leads, then 102 and 100; 101 stands apart.
    addToParty(0, 0);
    addToParty(1, 102);
    addToParty(2, 100);
    officerTable[0].maxTroops = 1000;
    officerTable[101].troops = 777;
    EXPECT_EQ(sd.handOutTroops(10000, -1), 1000);
    EXPECT_EQ(officerTable[0].troops, 1000);
    EXPECT_EQ(officerTable[102].troops, 5000);
    EXPECT_EQ(officerTable[100].troops, 3000);
    EXPECT_EQ(officerTable[101].troops, 777);
    EXPECT_EQ(sd.handOutTroops(7000, kCities), 0);
    EXPECT_EQ(officerTable[100].troops, 1000);  // what the lord and 102 left
}

TEST_F(Lords, LordsWhoseCitiesNeverTouchAreNoNeighbours)
{
    makeLord(71, 0);
    makeLord(220, 44);
    for (short c : {15, 29})
        cityTable[c].owner = 71;
    for (short c : {34, 11})
        cityTable[c].owner = 220;
    EXPECT_EQ(sd.areNeighbours(71, 220), 0);
    cityTable[1].owner = 220;
    EXPECT_EQ(sd.areNeighbours(71, 220), 1);
    EXPECT_EQ(sd.areNeighbours(220, 71), 1);
}

TEST_F(Lords, RecruitingAttitudeByReputationAndAffinity)
{
    makeLord(71, 5);
    struct Case {
        int32_t reputation;
        short lordAffinity, officerAffinity;
        short attitude;
    } cases[] = {
        {100, 5, 145, 2},  // 10 apart across the circle's end
        {99, 5, 5, 0},     // too little reputation for anybody
        {100, 0, 20, 1},  {321, 0, 20, 2}, {550, 0, 50, 0},
        {551, 0, 50, 1},  {925, 0, 75, 0}, {926, 0, 75, 1},
    };
    for (const Case& c : cases) {
        kingList.kings[0].reputation = c.reputation;
        officerTable[71].affinity = c.lordAffinity;
        officerTable[100].affinity = c.officerAffinity;
        EXPECT_EQ(sd.recruitAttitude(71, 100), c.attitude)
            << c.reputation << " " << c.lordAffinity << " " << c.officerAffinity;
    }
}

TEST_F(Lords, RelationsChangeWithinRangeAndMissingPairsChangeNothing)
{
    makeLord(71, 5);
    makeLord(220, 10);
    EXPECT_EQ(sd.hostility(220, 71), 50);
    sd.changeRelation(71, 220, 1, 250);
    EXPECT_EQ(sd.hostility(71, 220), 255);
    EXPECT_EQ(sd.isAllied(220, 71), 1);
    sd.changeRelation(220, 71, 0, -300);
    EXPECT_EQ(sd.hostility(71, 220), 0);
    sd.setRelation(71, 220, 1, 77);
    EXPECT_EQ(sd.hostility(71, 220), 77);
    EXPECT_EQ(sd.isAllied(71, -1), 0);
    captureStdout();
    EXPECT_EQ(sd.changeRelation(71, 150, 1, 10), 0);
    EXPECT_EQ(sd.hostility(150, 71), 0);
    EXPECT_EQ(sd.isAllied(150, 71), 0);
    EXPECT_NE(capturedStdout().find("No relation between lords 71 and 150"), std::string::npos);
}

TEST_F(Lords, AlliancesCostAndTheAnswerDependsOnWhoIsAsked)
{
    // The offer costs hostility x 30 + a random number below 100 + 500.
    auto costWith = [](unsigned seed, int hostility) {
        pc::srand(seed);
        const int r = sdRandom(100);
        pc::srand(seed);
        return hostility * 30 + r + 500;
    };
    threeLords();

    // Exactly cost + 1000 is not enough to offer.
    int cost = costWith(7, 50);
    kingList.kings[1].money = cost + 1000;
    EXPECT_EQ(sd.proposeAlliance(71, 220, 0), 0);
    EXPECT_EQ(kingList.kings[1].money, cost + 1000);

    // A lord accepts below hostility 80, and the payer pays.
    cost = costWith(7, 50);
    kingList.kings[1].money = cost + 1001;
    EXPECT_EQ(sd.proposeAlliance(71, 220, 0), 1);
    EXPECT_EQ(kingList.kings[1].money, 1001);
    EXPECT_EQ(sd.isAllied(71, 220), 1);
    EXPECT_EQ(sd.hostility(71, 220), 0);
    sd.setRelation(71, 220, 0, 80);
    kingList.kings[1].money = 100000;
    EXPECT_EQ(sd.proposeAlliance(71, 220, 0), 0);
    EXPECT_EQ(kingList.kings[1].money, 100000);

    // The player is asked.
    view.answers = {1};
    EXPECT_EQ(sd.proposeAlliance(71, 0, 0), 0);
    ASSERT_NE(view.find(732), nullptr);
    EXPECT_EQ(view.find(732)->subs, std::vector<int16_t>{391});
    view.answers = {0};
    EXPECT_EQ(sd.proposeAlliance(71, 0, 0), 1);
    EXPECT_EQ(sd.isAllied(0, 71), 1);

    // The player's own offer: he is told the price and may not pay what he lacks.
    cost = costWith(9, 50);
    kingList.kings[0].money = cost + 1001;
    sd.setRelation(0, 220, 0, 50);
    view.answers = {};  // the lord refuses nothing: hostility 50
    view.defaultAnswer = 0;
    kingList.kings[0].money = cost + 5000;
    EXPECT_EQ(sd.proposeAlliance(0, 220, 0), 1);
    EXPECT_EQ(view.find(655)->numbers, std::vector<int32_t>{cost});
    EXPECT_EQ(kingList.kings[0].money, 5000);
    sd.setRelation(0, 220, 0, 50);
    cost = costWith(9, 50);
    kingList.kings[0].money = cost - 1;
    EXPECT_EQ(sd.proposeAlliance(0, 220, 1), 0);  // free of the treasury test, not of paying
    EXPECT_EQ(view.count(652), 1);
    EXPECT_EQ(kingList.kings[0].money, cost - 1);
}

TEST_F(Lords, NewLordsReuseTheRecordsOfThoseWhoLeft)
{
    threeLords();
    expectEveryPairOnce();
    sd.transferRealm(71, -1);  // 71's two records become half-free
    int halfFree = 0;
    for (const RELATION_RECORD& r : relationTable)
        halfFree += (r.lordA == -1) != (r.lordB == -1);
    EXPECT_EQ(halfFree, 2);

    EXPECT_EQ(sd.addLord(6, 54), 1);
    // The half-free records were taken: no free record was used.
    EXPECT_EQ(relationTable[0].lordA, 54);
    EXPECT_EQ(relationTable[0].lordB, 0);
    EXPECT_EQ(relationTable[2].lordA, 220);
    EXPECT_EQ(relationTable[2].lordB, 54);
    EXPECT_EQ(relationTable[3].lordA, -1);
    EXPECT_EQ(sd.hostility(54, 220), 50);
    expectEveryPairOnce();
    const KING_RECORD& k = kingList.kings[kingList.count - 1];
    EXPECT_EQ(k.role, 54);
    EXPECT_EQ(k.money, 5000);
    EXPECT_EQ(k.reputation, 70);
    EXPECT_EQ(k.colour, 2);  // the index at its arrival
    EXPECT_EQ(cityTable[6].owner, 54);
    EXPECT_EQ(officerTable[54].city, 6);
    EXPECT_EQ(officerTable[54].status, 1);

    for (short o = 150; kingList.count < kMaxLords; ++o)
        ASSERT_EQ(sd.addLord(short(o % kCities), o), 1);
    expectEveryPairOnce();
    const KING_LIST before = kingList;
    EXPECT_EQ(sd.addLord(7, 200), 0);
    EXPECT_EQ(std::memcmp(&before, &kingList, sizeof before), 0);
}

TEST_F(Lords, ARealmPassesToNobodyToALordOrToAnOfficer)
{
    struct Case {
        const char* name;
        short heir;
        short sentence;
        std::vector<int16_t> subs;
    } cases[] = {
        {"nobody", -1, 746, {391}},
        {"a lord", 220, 744, {391}},
        {"an officer", 72, 710, {392, 391}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyWorld();
        view.boxes.clear();
        threeLords();
        cityTable[6].owner = 71;
        station(72, 5);
        officerTable[72].status = 0;
        sd.transferRealm(71, c.heir);
        EXPECT_EQ(cityTable[5].owner, c.heir);
        EXPECT_EQ(cityTable[6].owner, c.heir);
        EXPECT_EQ(cityTable[10].owner, 220);
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0].sentence, c.sentence);
        EXPECT_EQ(view.boxes[0].subs, c.subs);
        EXPECT_EQ(sd.kingIndex(71), -1);
        if (c.heir == 72) {
            EXPECT_EQ(kingList.count, 3);
            EXPECT_EQ(sd.kingIndex(72), 1);
            EXPECT_EQ(kingList.kings[1].colour, 1);
            EXPECT_EQ(sd.hostility(72, 220), 50);
            EXPECT_EQ(officerTable[72].status, 1);
            expectEveryPairOnce();
        } else {
            // The later lords move up; their colours stay.
            EXPECT_EQ(kingList.count, 2);
            EXPECT_EQ(kingList.kings[1].role, 220);
            EXPECT_EQ(kingList.kings[1].colour, 2);
            EXPECT_EQ(kingList.kings[2].role, -1);
            for (const RELATION_RECORD& r : relationTable)
                EXPECT_TRUE(r.lordA != 71 && r.lordB != 71);
            expectEveryPairOnce();
        }
    }
}

TEST_F(Lords, TheSuccessorIsTheWisestOfficerOfTheLordsCities)
{
    makeLord(0, 44);
    makeLord(71, 5);
    cityTable[6].owner = 71;
    officerTable[71].intellect = 250;  // never his own heir
    station(100, 5, 0, 90, 120);
    station(101, 6, 0, 60, 120);  // equal intellect, later in the list: not chosen
    station(102, 6, 0, 200, 110);
    placeOfficer(103, 5, 10, 200, -1);  // free: no candidate
    sd.succession(71);
    EXPECT_EQ(kingList.kings[1].role, 100);
    EXPECT_EQ(cityTable[6].owner, 100);

    // Alone, a lord's realm ends.
    emptyWorld();
    view.boxes.clear();
    makeLord(0, 44);
    makeLord(71, 5);
    sd.succession(71);
    EXPECT_EQ(cityTable[5].owner, -1);
    EXPECT_EQ(view.count(746), 1);
    EXPECT_EQ(sd.succession(-1), 0);
}

TEST_F(Lords, ReinforcementsMoveTheWeakestOfASafeCityToAThreatenedOne)
{
    for (short officers : {5, 6}) {
        SCOPED_TRACE(officers);
        bool moved = false;
        for (unsigned seed = 1; seed < 40 && !moved; ++seed) {
            emptyWorld(200, 3, seed);
            view.boxes.clear();
            makeLord(71, 5);
            makeLord(220, 6);
            cityTable[4].owner = 71;  // 5: 4 6 7 8; 4: 1 2 5 7, all his or nobody's
            station(71, 5, 1000);
            for (short i = 0; i < officers; ++i)
                station(short(100 + i), 4, 5000, short(100 - i), 50);
            station(220, 6, 40000);
            moved = sd.cityReinforce(5) == 1;
            if (!moved)
                continue;
            EXPECT_EQ(officerTable[100 + officers - 1].city, 5);
            EXPECT_EQ(officerTable[100 + officers - 2].city, officers > 5 ? 5 : 4);
            EXPECT_EQ(officerTable[100 + officers - 3].city, 4);
            EXPECT_EQ(cityTable[5].garrison, 1000 + 5000 * (officers > 5 ? 2 : 1));
            const ShownBox* b = view.find(723);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->subs, (std::vector<int16_t>{274, 275}));
        }
        EXPECT_TRUE(moved);
    }
}

// The first of the lord's officers in id order sets out, officer 0 as well as any.
TEST_F(Lords, ExpansionTakesTheFirstEmptyNeighbour)
{
    for (short first : {100, 0}) {
        SCOPED_TRACE(first);
        bool expanded = false;
        for (unsigned seed = 1; seed < 20 && !expanded; ++seed) {
            emptyWorld(200, 3, seed);
            makeLord(71, 5);
            makeLord(220, 10);  // far away
            cityTable[4].owner = 220;
            cityTable[4].garrison = 1000;
            for (short o : {first, short(101), short(102), short(103)})
                station(o, 5, 20000);
            sd.sumGarrison(5);
            expanded = sd.cityExpand(5) == 1;
            if (!expanded)
                continue;
            EXPECT_EQ(cityTable[6].owner, 71);    // 5: 4 6 7 8, and 4 is taken
            EXPECT_EQ(officerTable[71].city, 5);  // the lord stays
            EXPECT_EQ(officerTable[first].city, 6);
            EXPECT_EQ(officerTable[101].city, 5);
            EXPECT_EQ(kingList.kings[0].reputation, 90);
            EXPECT_EQ(cityTable[5].order, 30);
        }
        EXPECT_TRUE(expanded);
    }
    // With three officers nobody sets out.
    officerTable[101].city = kCityNone;
    officerTable[102].city = kCityNone;
    cityTable[7].owner = -1;
    EXPECT_EQ(sd.cityExpand(5), 0);
}

TEST_F(Lords, AttacksSpareThePlayersHomeUntilHeHasLeftACity)
{
    auto world = [](unsigned seed) {
        emptyWorld(200, 3, seed);
        makeLord(0, 4);
        makeLord(71, 5);
        sdata().setRelation(0, 71, 0, 255);
        sdState.homeCity = 4;
        for (short i = 0; i < 4; ++i)
            station(short(100 + i), 5, 20000, 200, 200);
        sdata().sumGarrison(5);
        sdata().sumGarrison(4);
    };
    int attacks = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        world(seed);
        attacks += sd.cityAttack(5);
    }
    EXPECT_EQ(attacks, 0);
    for (unsigned seed = 1; seed <= 60 && attacks == 0; ++seed) {
        world(seed);
        sdState.flags[12] = 1;
        attacks += sd.cityAttack(5);
    }
    EXPECT_EQ(attacks, 1);
    EXPECT_EQ(cityTable[4].owner, 71);  // the player's lord alone could not hold it
    EXPECT_EQ(AMBUSH_COUNT[4], 3);
    EXPECT_GE(AMBUSH_COUNT[5], 3);
    EXPECT_LE(AMBUSH_COUNT[5], 5);
    // Neither city attacks or is attacked while it waits, nor does a lord attack an ally.
    for (int guard : {0, 1}) {
        for (unsigned seed = 1; seed <= 60; ++seed) {
            world(seed);
            sdState.flags[12] = 1;
            if (guard == 0)
                AMBUSH_COUNT[4] = 1;
            else
                sd.setRelation(0, 71, 1, 255);
            EXPECT_EQ(sd.cityAttack(5), 0) << guard << " " << seed;
        }
    }
}

// A computer lord tries a neighbour with one roll, the first of the attack: a number below 5
// above hostility 200, below 8 above 120, below 12 above 60, else below 20, must be 1. Each
// bound from both sides, over many seeds of the game's generator.
TEST_F(Lords, AttackOddsFollowTheHostility)
{
    struct Case {
        short hostility;
        int divisor;
    } cases[] = {{255, 5}, {201, 5}, {200, 8}, {121, 8}, {120, 12}, {61, 12}, {60, 20}, {0, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostility);
        int attacks = 0;
        for (unsigned seed = 1; seed <= 120; ++seed) {
            pc::srand(seed);
            const bool roll = pc::rand() % c.divisor == 1;
            emptyWorld(200, 3, seed);
            makeLord(71, 5);
            makeLord(220, 4);  // 5: 4 6 7 8, the others nobody's
            sd.setRelation(71, 220, 0, c.hostility);
            for (short i = 0; i < 4; ++i)
                station(short(100 + i), 5, 20000, 200, 200);
            officerTable[220].troops = 50;
            sd.sumGarrison(5);
            sd.sumGarrison(4);
            EXPECT_EQ(sd.cityAttack(5), roll ? 1 : 0) << seed;
            attacks += roll;
        }
        EXPECT_GT(attacks, 0);
    }
}

// The attackers are picked for the attack and picked again by its war, and each pick readies
// every officer of the attacking city (100 troops where he has none, morale 5 where he has
// none) and gives each 8 experience: 16 in all when the war is fought. The player who calls off
// an attack from one of his cities has had the first pick: 8, and the readying.
TEST_F(Lords, AnAttackAndItsWarEachReadyTheAttackersAndGiveThemExperience)
{
    struct Case {
        const char* name;
        short lord;    // of city 5
        short answer;  // to question 819 (0 yes, 1 no)
        bool fought;
        short experience;  // of every officer of city 5, from 100
    } cases[] = {
        {"a computer lord", 71, -1, true, 116},
        {"the player, yes", 0, 0, true, 116},
        {"the player, no", 0, 1, false, 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool attacked = false;
        for (unsigned seed = 1; seed <= 100 && !attacked; ++seed) {
            emptyWorld(200, 3, seed);
            makeLord(0, 44);
            sdState.homeCity = 44;
            if (c.lord != 0)
                makeLord(c.lord, 5);
            giveCity(5, c.lord);
            makeLord(220, 6);
            giveCity(6, 220);
            officerTable[220].troops = 50;
            sd.setRelation(c.lord, 220, 0, 255);
            // Six officers: the sixth is none of the five who fight but is readied all the same.
            for (short i = 0; i < 5; ++i)
                station(short(100 + i), 5, 20000, 200, 200);
            station(105, 5, 0, 10, 10);
            officerTable[105].morale = 0;
            if (c.lord != 0)
                officerTable[c.lord].city = kCityNone;
            sd.sumGarrison(5);
            sd.sumGarrison(6);
            view.boxes.clear();
            view.answers.assign(1, c.answer);
            sd.cityAttack(5);
            attacked = c.lord == 0 ? view.count(819) == 1 : view.count(725) == 1;
        }
        ASSERT_TRUE(attacked);
        EXPECT_EQ(view.count(725), c.fought ? 1 : 0);
        EXPECT_EQ(cityTable[6].owner, c.fought ? c.lord : 220);
        for (short o = 100; o < 106; ++o)
            EXPECT_EQ(officerTable[o].experience, c.experience) << o;
        EXPECT_EQ(officerTable[105].troops, 100);
        EXPECT_EQ(officerTable[105].morale, 5);
    }
}

TEST_F(Lords, RecruitsComeByReputationAgeAndAffinity)
{
    makeLord(0, 44);
    makeLord(71, 5, 5000, 999);
    officerTable[71].affinity = 40;
    auto freeOfficer = [](short o, short age) {
        placeOfficer(o, 5, 50, 50, -1);
        officerTable[o].age = age;
        officerTable[o].affinity = 40;
    };
    freeOfficer(100, 16);
    freeOfficer(101, 100);
    freeOfficer(102, 17);
    freeOfficer(103, 99);
    placeOfficer(104, 5, 50, 50, 0);  // status 0: not a recruit here
    officerTable[104].affinity = 40;
    sd.cityRecruit(5);
    EXPECT_EQ(officerTable[100].status, -1);
    EXPECT_EQ(officerTable[101].status, -1);
    EXPECT_EQ(officerTable[102].status, 1);  // 50,000 / 502 in 100: a certainty but for 99
    EXPECT_EQ(officerTable[103].status, 1);
    EXPECT_EQ(officerTable[104].status, 0);
    EXPECT_EQ(view.count(727), 2);  // not the scenario's first months: news

    kingList.kings[1].reputation = 99;
    officerTable[102].status = officerTable[103].status = -1;
    EXPECT_EQ(sd.cityRecruit(5), 0);
    EXPECT_EQ(officerTable[102].status, -1);
}

TEST_F(Lords, ThePlayersRecruitsAskForAGiftFirst)
{
    struct Case {
        const char* name;
        short officer;
        int32_t money;
        bool goods9;
        short answer;
        short question;  // the sentence asked, 0 none
        bool joins;
        int32_t moneyAfter;
    } cases[] = {
        {"officer 4 asks for goods 9", 4, 3000, true, 0, 729, true, 3000},
        {"refused", 4, 3000, true, 1, 729, false, 3000},
        {"without goods 9 nobody asks", 4, 3000, false, 0, 0, false, 3000},
        {"nor with 2000 or less", 4, 2000, true, 0, 0, false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyWorld(200, 3, 5);
        view.boxes.clear();
        view.questions.clear();
        makeLord(0, 44, c.money, 999);
        placeOfficer(c.officer, 44, 50, 50, -1);
        officerTable[c.officer].age = 30;
        if (c.goods9)
            sdata().addGoods(9);
        view.answers = {c.answer};
        sd.cityRecruit(44);
        EXPECT_EQ(officerTable[c.officer].status, c.joins ? 1 : -1);
        EXPECT_EQ(view.count(729) + view.count(728), c.question ? 1 : 0);
        if (c.question) {
            EXPECT_EQ(view.count(c.question), 1);
            ASSERT_EQ(view.questions.size(), 1u);
            EXPECT_EQ(view.questions[0], (std::vector<int16_t>{730, 731}));
        }
        EXPECT_EQ(sdata().findGoods(9) != -1, c.goods9 && !c.joins);
        EXPECT_EQ(kingList.kings[0].money, c.moneyAfter);
        EXPECT_EQ(view.count(727), c.joins ? 1 : 0);
    }
    // Anyone else who would come (2 in 100 for the player) asks for goods 9 or for money,
    // half and half.
    int money = 0, goods = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        emptyWorld(200, 3, seed);
        view.boxes.clear();
        makeLord(0, 44, 900000, 999);
        for (short o = 100; o < 150; ++o)
            placeOfficer(o, 44, 50, 50, -1);
        for (int i = 0; i < 50; ++i)
            sdata().addGoods(9);
        view.defaultAnswer = 0;
        sd.cityRecruit(44);
        money += view.count(728);
        goods += view.count(729);
        if (const ShownBox* b = view.find(728)) {
            EXPECT_EQ(b->numbers, std::vector<int32_t>{1000});
        }
        EXPECT_EQ(kingList.kings[0].money, 900000 - 1000 * view.count(728));
        EXPECT_EQ(sdState.store.entries[0].pieces, 50 - view.count(729));
        EXPECT_EQ(view.count(727), view.count(728) + view.count(729));
    }
    EXPECT_GT(money, 3);
    EXPECT_GT(goods, 3);
}

TEST_F(Lords, EquippingStopsWhenTheWeaponIsTooDear)
{
    // City 0 sells weapon 20 (power 12, 1100) and armour 42 (power 10, 800) as its best.
    struct Case {
        int32_t money;
        bool armed;  // whether 100 and 101 already carry weapon 20
        short bought;
        short weaponOf101;
        short armourOf101;
        int32_t moneyAfter;
    } cases[] = {
        {2100, true, 0, 20, -1, 2100},  // 1100 + 1000 >= 2100: stop, though 101 only lacks armour
        {2101, true, 1, 20, 42, 1301},
        // 100 buys a weapon and is left with 2,100: 101's weapon is out of reach, and so is all
        // the rest.
        {3200, false, 1, -1, -1, 2100},
    };
    for (const Case& c : cases) {
        emptyWorld();
        makeLord(71, 0, c.money);
        officerTable[71].city = kCityNone;
        station(100, 0, 0, 200, 200);
        station(101, 0, 0, 100, 100);
        if (c.armed)
            officerTable[100].weapon = officerTable[101].weapon = 20;
        officerTable[100].armour = 42;
        EXPECT_EQ(sd.cityEquip(0), c.bought) << c.money;
        EXPECT_EQ(officerTable[100].weapon, 20) << c.money;
        EXPECT_EQ(officerTable[101].weapon, c.weaponOf101) << c.money;
        EXPECT_EQ(officerTable[101].armour, c.armourOf101) << c.money;
        EXPECT_EQ(kingList.kings[0].money, c.moneyAfter) << c.money;
    }
    // The player's cities buy only while he lets them.
    emptyWorld();
    makeLord(0, 0, 100000);
    station(100, 0);
    sdState.autoDevelop = 0;
    EXPECT_EQ(sd.cityEquip(0), 0);
    EXPECT_EQ(officerTable[100].weapon, -1);
    sdState.autoDevelop = 1;
    EXPECT_EQ(sd.cityEquip(0), 1);
    EXPECT_EQ(officerTable[100].weapon, 20);
    EXPECT_EQ(officerTable[100].armour, 42);
}

// ---------------------------------------------------------------------------------------------
// Retreat.

class Retreat : public Lords {
protected:
    // Lord 71 lost city 5 to lord 220; his officers 100, 101 were in it.
    void lost()
    {
        threeLords();
        station(100, 5, 0, 50, 150);
        station(101, 5, 0, 50, 120);
        cityTable[5].owner = 220;
    }
};

TEST_F(Retreat, TheLosersGoToTheirLordsNextCity)
{
    for (short lostCity : {5, 0}) {  // city 0 is a city lost like any other
        SCOPED_TRACE(lostCity);
        emptyWorld();
        view.boxes.clear();
        lost();
        cityTable[lostCity].owner = 220;
        cityTable[30].owner = 71;
        cityTable[31].owner = 71;
        const short losers[] = {100, 71, 101};
        for (short o : losers)
            officerTable[o].city = lostCity;
        EXPECT_EQ(sd.retreat(losers, 3, 71, 220, lostCity), 1);
        for (short o : losers)
            EXPECT_EQ(officerTable[o].city, 30) << o;
        EXPECT_EQ(cityTable[30].owner, 71);
        const ShownBox* b = view.find(745);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->subs, (std::vector<int16_t>{391, 300}));
    }
}

TEST_F(Retreat, OrToAnEmptyNeighbourOfTheLostCity)
{
    lost();
    cityTable[4].owner = 220;  // 5: 4 6 7 8
    const short losers[] = {71, 100};
    sd.retreat(losers, 2, 71, 220, 5);
    EXPECT_EQ(officerTable[71].city, 6);
    EXPECT_EQ(officerTable[100].city, 6);
    EXPECT_EQ(cityTable[6].owner, 71);
}

TEST_F(Retreat, WithNowhereToGoTheRealmEndsAndTheOfficersStay)
{
    lost();
    for (short n : {4, 6, 7, 8})
        cityTable[n].owner = 220;
    const short losers[] = {71, 100};
    sd.retreat(losers, 2, 71, 220, 5);
    EXPECT_EQ(sd.kingIndex(71), -1);
    EXPECT_EQ(officerTable[71].city, 5);
    EXPECT_EQ(officerTable[100].city, 5);
    expectEveryPairOnce();
}

TEST_F(Retreat, AFallenLordsRefugeGoesToHisHeirNeverToHim)
{
    struct Case {
        const char* name;
        bool captured;
        bool heir;
    } cases[] = {{"dead", false, true}, {"captured", true, true}, {"no heir", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyWorld();
        lost();
        cityTable[30].owner = 71;
        if (c.heir)
            station(110, 30, 0, 50, 200);
        if (c.captured) {
            warParams.capturedCount = 1;
            warParams.captured[0] = 71;
        } else {
            officerTable[71].city = kCityDead;
        }
        const short losers[] = {71, 100, 101};
        sd.retreat(losers, 3, 71, 220, 5);
        warParams.capturedCount = 0;
        const short holder = c.heir ? 110 : -1;
        EXPECT_EQ(sd.kingIndex(71), -1);
        EXPECT_EQ(cityTable[30].owner, holder);
        EXPECT_EQ(officerTable[100].city, 30);
        EXPECT_EQ(officerTable[101].city, 30);
        for (const CITY_RECORD& city : cityTable)
            EXPECT_TRUE(city.owner == -1 || sd.kingIndex(city.owner) >= 0);
        expectEveryPairOnce();
    }
}

TEST_F(Retreat, NothingMovesWhereThePlayersLordStands)
{
    makeLord(0, 5);
    makeLord(220, 10);
    cityTable[30].owner = 0;
    station(100, 5);
    const short losers[] = {100};
    EXPECT_EQ(sd.retreat(losers, 1, 0, 220, 5), 0);
    EXPECT_EQ(officerTable[100].city, 5);
    EXPECT_EQ(sd.retreat(losers, 0, 71, 220, 5), 0);
}

TEST_F(Retreat, AFailedAttackersFallenLordIsSucceeded)
{
    makeLord(0, 44);
    makeLord(71, 5);
    station(100, 5, 0, 50, 150);
    const short attackers[] = {71, 100};
    sd.retreat(attackers, 2, 71, 71, -1);
    EXPECT_EQ(sd.kingIndex(71), 1);  // alive: nothing happens
    officerTable[71].city = kCityDead;
    sd.retreat(attackers, 2, 71, 71, -1);
    EXPECT_EQ(sd.kingIndex(71), -1);
    EXPECT_EQ(sd.kingIndex(100), 1);

    // The same for a lord at the head of the list.
    emptyWorld();
    makeLord(71, 5);
    makeLord(0, 44);
    station(100, 5, 0, 50, 150);
    officerTable[71].city = kCityDead;
    sd.retreat(attackers, 2, 71, 71, -1);
    EXPECT_EQ(sd.kingIndex(71), -1);
    EXPECT_EQ(sd.kingIndex(100), 0);
}

// ---------------------------------------------------------------------------------------------

// The lords' own check: a lord standing in a city serves and owns it. The first lord who does
// not is named on the console and the program ends with exit code 1; a lord off the map is
// not looked at.
TEST_F(Lords, ALordInACityNotHisOrWithoutServiceEndsTheProgram)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* says;
    } cases[] = {
        {"a lord without service", [] { officerTable[71].status = -1; },
         "ERROR!!! king 71 has no job!!!\n"},
        {"a lord in another's city", [] { officerTable[220].city = 5; },
         "ERROR!!!  (200/3) king 220 at city 5, but city belong to 71\n"},
        {"both: the first is said, and the program has ended",
         [] {
             officerTable[71].status = -1;
             officerTable[71].city = 44;
         },
         "ERROR!!! king 71 has no job!!!\n"},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                emptyWorld();
                threeLords();
                c.damage();
                dup2(2, 1);  // the console, where the test can read it
                sdata().checkLords();
                std::fprintf(stderr, "went on");
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), ::testing::StrEq(c.says));
    }
    for (bool offTheMap : {false, true}) {
        SCOPED_TRACE(offTheMap ? "a lord off the map" : "all in order");
        emptyWorld();
        threeLords();
        if (offTheMap) {
            officerTable[71].city = kCityNone;
            officerTable[71].status = -1;
        }
        captureStdout();
        EXPECT_EQ(sd.checkLords(), 1);
        EXPECT_EQ(capturedStdout(), "");
    }
}

// No rule of the game checks the lords: a world from outside whose lord stands in a city he
// does not own is mended where its values are out of range, and goes on without a word about
// the lord.
TEST_F(Lords, MendingAWorldFromOutsideDoesNotCheckTheLords)
{
    threeLords();
    officerTable[220].city = 3;
    cityTable[3].owner = 150;
    captureStdout();
    EXPECT_EQ(sd.checkWorld(), 1);
    EXPECT_EQ(capturedStdout(), "Bad owner of city 3: 150, taken as -1.\n");
    EXPECT_EQ(officerTable[220].city, 3);
    EXPECT_EQ(cityTable[3].owner, -1);
}

TEST_F(Lords, TheBuiltInScenariosNeedNoMending)
{
    for (short scenario = 0; scenario < kScenarios; ++scenario) {
        sdState.scenario = scenario;
        sd.newGameReset();
        captureStdout();
        sd.scenarioSetUp();
        EXPECT_EQ(capturedStdout(), "") << scenario;
        EXPECT_EQ(sd.checkWorld(), 0) << scenario;
        expectEveryPairOnce();
        // Every lord who stands in a city serves and owns it.
        for (short i = 0; i < kingList.count; ++i) {
            const short lord = kingList.kings[i].role;
            const short city = officerTable[lord].city;
            if (city >= 0 && city < kCities) {
                EXPECT_GE(officerTable[lord].status, 0) << scenario << " " << lord;
                EXPECT_EQ(cityTable[city].owner, lord) << scenario << " " << lord;
            }
        }
    }
}

TEST_F(Lords, ValuesOutsideTheirRangesAreMendedWithALogLine)
{
    threeLords();
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::function<bool()> mended;
        const char* log;
    } cases[] = {
        {"an owner who is no lord", [] { cityTable[3].owner = 150; },
         [] { return cityTable[3].owner == -1; }, "Bad owner of city 3: 150, taken as -1."},
        {"an officer's city", [] { officerTable[9].city = 77; },
         [] { return officerTable[9].city == -1; }, "Bad city of officer 9: 77"},
        {"a status", [] { officerTable[9].status = 4; }, [] { return officerTable[9].status == 1; },
         "Bad status of officer 9: 4"},
        {"a hostility", [] { relationTable[0].hostility = 400; },
         [] { return relationTable[0].hostility == 255; }, "Bad hostility"},
        {"a missing pair",
         [] {
             relationTable[1] = {-1, -1, 0, 0};
         },
         [] {
             // made as for a lord who arrives: hostility 50, no alliance
             const RELATION_RECORD* r = sdata().findRelation(0, 220);
             return r != nullptr && r->hostility == 50 && r->allied == 0;
         },
         "No relation between lords"},
        {"a lord listed twice", [] { kingList.kings[2].role = 71; },
         [] { return kingList.count == 2 && sdata().kingIndex(220) == -1; },
         "Bad lord in list place 2: 71"},
        {"a worn goods id", [] { officerTable[9].trinket = 86; },
         [] { return officerTable[9].trinket == -1; }, "Bad goods of officer 9: 86"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyWorld();
        threeLords();
        captureStdout();
        EXPECT_EQ(sd.checkWorld(), 0);
        EXPECT_EQ(capturedStdout(), "");
        c.damage();
        captureStdout();
        EXPECT_GE(sd.checkWorld(), 1);
        const std::string log = capturedStdout();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_TRUE(c.mended());
        for (const CITY_RECORD& city : cityTable)
            EXPECT_TRUE(city.owner == -1 || sd.kingIndex(city.owner) >= 0);
        expectEveryPairOnce();
    }
}

}  // namespace
