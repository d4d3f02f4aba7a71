// Wars: ranking and readying the sides, the five duels, the battle screen's sides, fields and
// winner, rewards and prisoners, cities changing hands, and the wars that must not start or
// must stop: ownerless attackers, empty player cities, a lost game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scriptview.h"
#include "tests/support/capture.h"

namespace {

class War : public ::testing::Test {
protected:
    WithScriptView screen;
    ScriptView& view = screen.view;
    SData& sd = sdata();
    void SetUp() override { emptyWorld(); }

    // A battle whose outcome for the player is `result`, taking `captured` prisoner.
    void battle(short result, std::vector<short> captured = {})
    {
        view.battle = [result, captured](WAR_PARAMS& w) {
            w.result = result;
            for (short o : captured)
                w.captured[w.capturedCount++] = o;
            return short(1);
        };
    }
    // Lord 71 in city 5 with four strong officers, lord 220 in city 6 with two weak ones.
    void twoLords()
    {
        makeLord(0, 44);
        makeLord(71, 5);
        makeLord(220, 6);
        giveCity(5, 71);
        giveCity(6, 220);
        for (short i = 0; i < 4; ++i)
            station(short(100 + i), 5, 20000, 200, 200);
        station(110, 6, 100);
        station(111, 6, 100);
        officerTable[71].troops = officerTable[220].troops = 50;
        sd.sumGarrison(5);
        sd.sumGarrison(6);
    }
};

TEST_F(War, PowerWeighsTroopsTheBetterAbilityAndExperience)
{
    station(1, 5, 1000, 90, 120);
    officerTable[1].experience = 99;
    EXPECT_FLOAT_EQ(SData::officerPower(1), 1000 * 0.4f + 120 * 0.4f + 10 * 0.2f);
}

TEST_F(War, RankingChangesNothingReadyingGivesTroopsMoraleAndExperience)
{
    for (short i = 0; i < 7; ++i) {
        station(short(10 + i), 5, i * 100, 50, 50);
        officerTable[10 + i].morale = short(i);
    }
    officerTable[12].experience = 995;
    officerTable[11].troops = 1;  // one soldier is some: he keeps him
    OFFICER_RECORD before[kOfficers];
    std::memcpy(before, officerTable, sizeof before);
    short five[5];
    ASSERT_EQ(sd.bestFive(5, five), 5);
    EXPECT_EQ(std::memcmp(before, officerTable, sizeof before), 0);
    const short ranked[] = {16, 15, 14, 13, 12};
    EXPECT_TRUE(std::equal(five, five + 5, ranked));

    ASSERT_EQ(sd.prepareForWar(5, five), 5);
    EXPECT_EQ(officerTable[10].troops, 100);  // none: 100, and he now ranks as one with 100
    EXPECT_EQ(officerTable[10].morale, 5);
    EXPECT_EQ(officerTable[11].troops, 1);
    EXPECT_EQ(officerTable[11].morale, 1);
    for (short i = 0; i < 7; ++i)
        EXPECT_EQ(officerTable[10 + i].experience, i == 2 ? 1000 : 108) << i;
    short none[5];
    EXPECT_EQ(sd.bestFive(6, none), 0);
}

TEST_F(War, DuelsWithoutDefendersAreWonAtOnce)
{
    station(1, 5, 1000);
    const short a[] = {1};
    warParams.capturedCount = 3;
    EXPECT_EQ(sd.autoResolve(a, 1, nullptr, 0), 1);
    EXPECT_EQ(warParams.capturedCount, 0);
    EXPECT_EQ(officerTable[1].troops, 1000);
}

TEST_F(War, ADrawnDuelIsTheDefenders)
{
    // Powers of 0 make each duel the two random numbers: find a seed whose first duel is a
    // draw and whose other four are split, so the draw decides the war.
    unsigned seed = 0;
    for (unsigned s = 1; s < 2000000 && !seed; ++s) {
        pc::srand(s);
        int attackerWins = 0, draws = 0;
        for (int duel = 0; duel < 5; ++duel) {
            const int x = pc::rand() % 1000, y = pc::rand() % 1000;
            if (duel == 0)
                draws = x == y;
            else
                attackerWins += y > x;
            if (duel > 0 && x == y)
                draws = 2;
        }
        if (draws == 1 && attackerWins == 2)
            seed = s;
    }
    ASSERT_NE(seed, 0u);
    for (short o : {1, 2}) {
        station(o, 5, 0, 0, 0);
        officerTable[o].experience = -1;
        EXPECT_FLOAT_EQ(SData::officerPower(o), 0);
    }
    const short a[] = {1}, d[] = {2};
    pc::srand(seed);
    EXPECT_EQ(sd.autoResolve(a, 1, d, 1), 0);
}

TEST_F(War, DuelLossesAndTheLastAttackerFightingOn)
{
    // One strong attacker of a computer city against five defenders of the player's city: he
    // wins every duel; the player's side loses a quarter of its troops (twice what is wounded),
    // the computer's side a tenth.
    makeLord(0, 4);
    makeLord(71, 5);
    station(1, 5, 50000, 200, 200);
    for (short i = 0; i < 5; ++i)
        station(short(10 + i), 4, 1000);
    const short a[] = {1}, d[] = {10, 11, 12, 13, 14};
    EXPECT_EQ(sd.autoResolve(a, 1, d, 5), 1);
    for (short o : d) {
        EXPECT_EQ(officerTable[o].wounded, 250) << o;
        EXPECT_EQ(officerTable[o].troops, 500) << o;
    }
    // 50,000 / (10 x 10) = 500 wounded, then 49,000 / 100 = 490, ...
    int32_t troops = 50000, wounded = 0;
    for (int duel = 0; duel < 5; ++duel) {
        const int32_t w = troops / 100;
        wounded += w;
        troops -= 2 * w;
    }
    EXPECT_EQ(officerTable[1].troops, troops);
    EXPECT_EQ(officerTable[1].wounded, wounded);
}

TEST_F(War, AComputerWarTakesTheCityItsRewardsAndSendsTheLosersAway)
{
    twoLords();
    giveCity(7, 220);  // 220's refuge
    CITY_RECORD& b = cityTable[6];
    b.population = 250000;
    b.commerce = 144;    // money: sqrt(25 x 144 x 100) = 600, ten times
    b.agriculture = 64;  // grain: sqrt(25 x 64 x 100) = 400, ten times
    b.grain = 1000;
    b.recruits = 50;
    const int32_t money = kingList.kings[1].money;
    EXPECT_EQ(sd.war(5, 6, 0), 1);
    EXPECT_EQ(b.owner, 71);
    EXPECT_EQ(kingList.kings[1].money, money + 6000);
    EXPECT_EQ(b.grain, 1000 + 4000);
    EXPECT_EQ(kingList.kings[1].reputation, 100);
    EXPECT_EQ(cityTable[5].agriculture, 120);
    EXPECT_EQ(sd.hostility(71, 220), 255);
    EXPECT_EQ(sd.isAllied(71, 220), 0);
    // The recruits went to the defenders first.
    EXPECT_EQ(b.recruits, 0);
    // Four of the five attackers move in; the last stays home.
    int movedIn = 0;
    for (short o : {71, 100, 101, 102, 103})
        movedIn += officerTable[o].city == 6;
    EXPECT_EQ(movedIn, 4);
    for (short o : {220, 110, 111})
        EXPECT_EQ(officerTable[o].city, 7) << o;
    ASSERT_EQ(view.boxes.size(), 3u);
    EXPECT_EQ(view.boxes[0].sentence, 725);
    EXPECT_TRUE(view.boxes[0].news);
    EXPECT_EQ(view.boxes[0].subs, (std::vector<int16_t>{391, 276}));
    EXPECT_EQ(view.boxes[1].sentence, 726);
    EXPECT_TRUE(view.boxes[1].news);
    EXPECT_EQ(view.boxes[2].sentence, 745);  // 220 flees to city 7
    EXPECT_EQ(view.battles, 0);
}

TEST_F(War, AFailedAttackCostsTheDefendedCityAndItsLord)
{
    twoLords();
    for (short o : {100, 101, 102, 103})
        officerTable[o].city = kCityNone;
    officerTable[71].troops = 1;
    for (short o : {110, 111})
        officerTable[o].troops = 50000;
    EXPECT_EQ(sd.war(5, 6, 0), 0);
    EXPECT_EQ(cityTable[6].owner, 220);
    EXPECT_EQ(cityTable[6].agriculture, 80);
    EXPECT_EQ(kingList.kings[2].reputation, 40);
    EXPECT_EQ(view.count(737), 1);
    EXPECT_EQ(officerTable[71].city, 5);
}

TEST_F(War, ThePlayersSideIsTheOneHeCommandsWhoeverAttacks)
{
    struct Case {
        const char* name;
        short attacker, defender, keepPlaces;
        short playerSide;
        short result;  // the battle's, for the player
        short r;       // whether the attackers won
    } cases[] = {
        {"his party attacks and wins", -1, 6, 1, 1, 1, 1},
        {"his party attacks and loses", -1, 6, 1, 1, 0, 0},
        {"his city attacks and wins", 4, 6, 0, 1, 1, 1},
        {"his city attacks and loses", 4, 6, 0, 1, 0, 0},
        {"his city is attacked and holds", 6, 4, 0, 2, 1, 0},
        {"his city is attacked and falls", 6, 4, 0, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyWorld();
        view.boxes.clear();
        view.battles = 0;
        makeLord(0, 44);
        makeLord(220, 6);
        giveCity(4, 0);
        giveCity(6, 220);
        for (short i = 0; i < 3; ++i) {
            station(short(100 + i), 4, 5000);
            station(short(110 + i), 6, 5000);
        }
        addToParty(0, 0);
        addToParty(1, 120);
        officerTable[120].city = officerTable[0].city = kCityNone;
        officerTable[120].status = 1;
        sdState.place = 2005;
        battle(c.result);
        EXPECT_EQ(sd.war(c.attacker, c.defender, c.keepPlaces), c.r);
        EXPECT_EQ(view.battles, 1);
        EXPECT_EQ(warParams.playerSide, c.playerSide);
        const bool partyFights = c.attacker == -1;
        const short mine = c.playerSide == 1 ? (partyFights ? 0 : 100) : 100;
        EXPECT_EQ(warParams.myRoles[0], mine);
        EXPECT_EQ(warParams.antiRoles[0], 110);
        EXPECT_EQ(warParams.targetCity, c.playerSide == 1 ? c.defender : c.attacker);
        // The city fought over changes hands only when the attackers win.
        const short owner = c.defender == 6 ? 220 : 0;
        const short winner = c.playerSide == 1 ? 0 : 220;
        EXPECT_EQ(cityTable[c.defender].owner, c.r == 1 ? winner : owner);
        // Every box of a war the player fights waits for him.
        for (const ShownBox& b : view.boxes) {
            if (b.sentence == 725 || b.sentence == 726 || b.sentence == 737 || b.sentence == 706) {
                EXPECT_EQ(b.ticks, 0) << b.sentence;
            }
        }
    }
}

// An attack on a city is fought on the ground before its gate (the world area it opens on:
// city 6's is area 13, ground 101; city 0's is area 3, which has none); the party attacks from
// the area it stands on. A city the player defends is the field with its attacker's city.
TEST_F(War, BattlefieldsOfAreasCitiesAndPlacesWithoutOne)
{
    struct Case {
        const char* name;
        short place;
        short mine, theirs;  // the player's city and lord 220's
        short attacker, defender;
        short fieldA, fieldB;
    } cases[] = {
        {"an area's ground", 2001, 4, 6, -1, 6, 103, 6},
        {"area 3 has none: the city fought over", 2003, 4, 6, -1, 6, 6, 6},
        {"a court is no area", 3005, 4, 6, -1, 6, 6, 6},
        {"the last area", 2026, 4, 6, -1, 6, 102, 6},
        {"past the last area", 2027, 4, 6, -1, 6, 6, 6},
        {"before the first area", 2000, 4, 6, -1, 6, 6, 6},
        {"an ambush on an area", 2005, 4, 6, 6, -1, 100, 100},
        {"an ambush where there is no ground", 2002, 4, 6, 6, -1, 6, 6},
        {"his city attacks: before the gate, wherever the party is", 2001, 5, 6, 5, 6, 101, 6},
        {"his city attacks a gate without ground", 2001, 1, 0, 1, 0, 0, 0},
        {"his city is attacked", 2005, 4, 6, 6, 4, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyWorld();
        view.battles = 0;
        makeLord(0, 44);
        makeLord(220, c.theirs);
        giveCity(c.mine, 0);
        giveCity(c.theirs, 220);
        station(100, c.mine, 5000);
        station(110, c.theirs, 5000);
        addToParty(0, 0);
        officerTable[0].city = kCityNone;
        sdState.place = c.place;
        battle(1);
        sd.war(c.attacker, c.defender, c.attacker == -1);
        EXPECT_EQ(view.battles, 1);
        EXPECT_EQ(warParams.fieldA, c.fieldA);
        EXPECT_EQ(warParams.fieldB, c.fieldB);
    }
}

TEST_F(War, ThePlayerChoosesHisOfficersOrFightsWithTheFirstFive)
{
    makeLord(0, 44);
    makeLord(220, 6);
    giveCity(6, 220);
    station(110, 6, 5000);
    const short party[] = {0, 120, 121, 122, 123, 124, 125};
    for (short i = 0; i < 7; ++i) {
        addToParty(i, party[i]);
        officerTable[party[i]].city = kCityNone;
        officerTable[party[i]].status = 1;
    }
    battle(1);
    view.officerChoices = {{5, 2}};
    sd.war(-1, 6, 1);
    ASSERT_EQ(view.officerLists.size(), 1u);
    EXPECT_EQ(view.officerLists[0], (std::vector<int16_t>{320, 440, 441, 442, 443, 444, 445}));
    EXPECT_EQ(warParams.myCount, 2);
    EXPECT_EQ(warParams.myRoles[0], 124);
    EXPECT_EQ(warParams.myRoles[1], 121);
    const ShownBox* b = view.find(706);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 100);
    EXPECT_EQ(b->y, 100);
    EXPECT_EQ(b->w, 300);
    EXPECT_EQ(b->h, 60);
    const ShownBox* news = view.find(725);
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->x, 100);
    EXPECT_EQ(news->y, 379);
    EXPECT_EQ(news->w, 300);
    EXPECT_EQ(news->h, 60);

    giveCity(7, 220);
    station(111, 7, 5000);
    sd.war(-1, 7, 1);
    EXPECT_EQ(warParams.myCount, 5);
    EXPECT_TRUE(std::equal(warParams.myRoles, warParams.myRoles + 5, party));
}

// The player's own fighters are readied too: none of troops or morale gets 100 troops and morale
// 5 before the battle; one soldier or one point of morale is kept.
TEST_F(War, ThePlayersChosenOfficersAreReadiedForTheBattle)
{
    struct Case {
        const char* name;
        short attacker, defender;
    } cases[] = {
        {"his party attacks", -1, 6},
        {"his city is attacked", 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyWorld();
        makeLord(0, 44);
        makeLord(220, 6);
        giveCity(4, 0);
        giveCity(6, 220);
        station(110, 6, 5000);
        const bool party = c.attacker == -1;
        addToParty(0, 0);
        officerTable[0].city = kCityNone;
        for (short o : {120, 121}) {
            if (party) {
                addToParty(short(o - 119), o);
                officerTable[o].city = kCityNone;
                officerTable[o].status = 1;
            } else {
                station(o, 4);
            }
        }
        officerTable[120].troops = 0;
        officerTable[120].morale = 0;
        officerTable[121].troops = 1;
        officerTable[121].morale = 1;
        view.officerChoices = {party ? std::vector<int16_t>{1, 2} : std::vector<int16_t>{0, 1}};
        int32_t troops[2] = {}, morale[2] = {};
        view.battle = [&](WAR_PARAMS& w) {
            for (int i = 0; i < 2; ++i) {
                troops[i] = officerTable[w.myRoles[i]].troops;
                morale[i] = officerTable[w.myRoles[i]].morale;
            }
            w.result = 1;
            return short(1);
        };
        sd.war(c.attacker, c.defender, party ? 1 : 0);
        ASSERT_EQ(warParams.myRoles[0], 120);
        ASSERT_EQ(warParams.myRoles[1], 121);
        EXPECT_EQ(troops[0], 100);
        EXPECT_EQ(morale[0], 5);
        EXPECT_EQ(troops[1], 1);
        EXPECT_EQ(morale[1], 1);
    }
}

TEST_F(War, RewardsOfTheBattleScreen)
{
    makeLord(0, 44, 999000);
    makeLord(220, 6);
    giveCity(6, 220);
    station(110, 6, 5000);
    addToParty(0, 0);
    officerTable[0].city = kCityNone;
    view.battle = [](WAR_PARAMS& w) {
        w.result = 0;
        w.moneyReward = 5000;
        w.goodsReward = 60;
        return short(1);
    };
    sd.war(-1, 6, 1);
    EXPECT_EQ(kingList.kings[0].money, 999999);
    EXPECT_NE(sd.findGoods(60), -1);

    view.battle = [](WAR_PARAMS& w) {
        w.result = 0;
        w.goodsReward = 86;  // no such goods
        return short(1);
    };
    captureStdout();
    sd.war(-1, 6, 1);
    EXPECT_NE(capturedStdout().find("86"), std::string::npos);
    EXPECT_EQ(sdState.store.count, 1);
    EXPECT_EQ(kingList.kings[0].money, 999999);  // no gold this time
}

TEST_F(War, PrisonersGoToTheCityOfTheSideThatKeepsThem)
{
    struct Case {
        const char* name;
        short attacker, defender;
        short result;
        bool playerHasCity;
        short prison;
    } cases[] = {
        {"a city taken", -1, 6, 1, true, 6},
        {"an ambush won by the ambushers", 6, -1, 0, true, 6},
        {"an ambush beaten off: the player's first city", 6, -1, 1, true, 4},
        {"an ambush beaten off by a player without a city", 6, -1, 1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyWorld();
        makeLord(0, 44);
        cityTable[44].owner = -1;
        if (c.playerHasCity)
            giveCity(4, 0);
        makeLord(220, 6);
        giveCity(6, 220);
        station(110, 6, 5000);
        station(111, 6, 5000);
        addToParty(0, 0);
        addToParty(1, 120);
        for (short o : {0, 120}) {
            officerTable[o].city = kCityNone;
            officerTable[o].status = 1;
        }
        sdState.place = 2005;
        const short prisoner = c.result == 1 ? 111 : 120;
        battle(c.result, {prisoner});
        sd.war(c.attacker, c.defender, c.attacker == -1);
        EXPECT_EQ(officerTable[prisoner].city, c.prison);
    }
}

// A battle may take five prisoners: an ambush the player beats off sends each of the five
// ambushers he took to his first city.
TEST_F(War, EveryOneOfFivePrisonersGoesToTheCityOfTheSideThatKeepsThem)
{
    makeLord(0, 44);
    cityTable[44].owner = -1;
    giveCity(4, 0);
    makeLord(220, 6);
    giveCity(6, 220);
    const short prisoners[] = {110, 111, 112, 113, 114};
    for (short o : prisoners)
        station(o, 6, 5000);
    addToParty(0, 0);
    officerTable[0].city = kCityNone;
    sdState.place = 2005;
    battle(1, {110, 111, 112, 113, 114});
    EXPECT_EQ(sd.war(6, -1, 0), 0);
    for (short o : prisoners)
        EXPECT_EQ(officerTable[o].city, 4) << o;
}

TEST_F(War, AnAttackingLordKilledInAFailedAttackIsSucceeded)
{
    makeLord(0, 4);
    giveCity(4, 0);
    addToParty(0, 0);
    station(100, 4, 5000);
    makeLord(71, 5);
    giveCity(5, 71);
    for (short i = 0; i < 3; ++i)
        station(short(110 + i), 5, 5000, 50, short(100 + i));
    view.battle = [](WAR_PARAMS& w) {
        w.result = 1;  // the player holds
        officerTable[71].city = kCityDead;
        return short(1);
    };
    EXPECT_EQ(sd.war(5, 4, 0), 0);
    EXPECT_EQ(sd.kingIndex(71), -1);
    EXPECT_EQ(sd.kingIndex(112), 1);
    EXPECT_EQ(cityTable[5].owner, 112);
}

TEST_F(War, ThePlayersLordLeavesHisFallenCity)
{
    makeLord(0, 4);
    giveCity(4, 0);
    addToParty(0, 0);
    lord71HoldsCity5();
    battle(0);
    EXPECT_EQ(sd.war(5, 4, 0), 1);
    EXPECT_EQ(view.leaves, 1);
    EXPECT_EQ(cityTable[4].owner, 71);
}

// ---------------------------------------------------------------------------------------------
// Wars that must not start, or must stop.

TEST_F(War, AnOwnerlessCityMakesNoWar)
{
    makeLord(0, 44);
    station(20, 7, 5000);  // serving, in a city of nobody's
    addToParty(0, 0);
    officerTable[0].city = kCityNone;
    battle(0);
    EXPECT_EQ(sd.war(7, -1, 0), 0);
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(view.battles, 0);
}

// Only a city with officers attacks: one without is a fault of the caller, and the program
// ends on it even where the city attacked is empty too.
TEST_F(War, ACityWithoutOfficersCannotAttack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            emptyWorld();
            makeLord(71, 5);
            giveCity(5, 71);
            giveCity(6, 71);
            officerTable[71].city = 6;
            makeLord(220, 7);
            giveCity(7, 220);
            officerTable[220].city = 30;
            sdata().war(5, 7, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(War, AnEmptyPlayerCityFallsWithoutABattle)
{
    makeLord(0, 44);
    giveCity(4, 0);
    lord71HoldsCity5();
    battle(1);
    EXPECT_EQ(sd.war(5, 4, 0), 1);
    EXPECT_EQ(view.battles, 0);
    EXPECT_TRUE(view.officerLists.empty());
    EXPECT_EQ(cityTable[4].owner, 71);
    EXPECT_TRUE(view.find(725)->news);
}

TEST_F(War, AnEmptyEnemyCityFallsToThePlayersCityWithoutABattle)
{
    makeLord(0, 4);
    giveCity(4, 0);
    for (short i = 0; i < 3; ++i)
        station(short(110 + i), 4, 5000);
    makeLord(71, 5);
    giveCity(5, 71);
    officerTable[71].city = 30;
    battle(0);
    EXPECT_EQ(sd.war(4, 5, 0), 1);
    EXPECT_EQ(view.battles, 0);
    EXPECT_EQ(cityTable[5].owner, 0);
}

TEST_F(War, ALostGameEndsTheWarAtOnce)
{
    makeLord(0, 44);
    makeLord(220, 6);
    giveCity(6, 220);
    station(110, 6, 5000);
    addToParty(0, 0);
    addToParty(1, 120);
    for (short o : {0, 120}) {
        officerTable[o].city = kCityNone;
        officerTable[o].status = 1;
    }
    battle(0, {0, 120});
    sd.war(-1, 6, 1);
    EXPECT_EQ(view.stops, 1);
    const ShownBox* b = view.find(733);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->subs, std::vector<int16_t>{320});
    EXPECT_EQ(view.count(737), 0);  // nothing of the war is settled
    EXPECT_EQ(officerTable[120].city, kCityNone);
    EXPECT_EQ(cityTable[6].owner, 220);
}

}  // namespace
