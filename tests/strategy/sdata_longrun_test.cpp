// Every scenario played month after month by the world's rules, the player's side answered by a
// scripted stand-in, until the game ends or 200 years pass: after every month the world must
// still hold together (owners, lords, relations, officers' places, values in their ranges).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "scriptview.h"

namespace {

// The player as a script: answers at random, picks officers at random, wins or loses battles at
// random, sometimes with prisoners and rewards; a city of his that falls with his lord in it
// puts the lord on the road, as the map view does.
class RandomPlayer : public ScriptView {
public:
    explicit RandomPlayer(unsigned seed) : rng_(seed)
    {
        battle = [this](WAR_PARAMS& w) {
            w.result = short(pick(2));
            if (pick(3) == 0)
                w.moneyReward = pick(5000);
            if (pick(4) == 0)
                w.goodsReward = short(pick(kGoods));
            const WAR_PARAMS copy = w;
            const int16_t* losers = w.result ? copy.antiRoles : copy.myRoles;
            const int16_t count = w.result ? copy.antiCount : copy.myCount;
            for (int i = 0; i < count && w.capturedCount < 5; ++i)
                if (pick(4) == 0 && losers[i] != 0)
                    w.captured[w.capturedCount++] = losers[i];
            return short(1);
        };
    }
    short chooseItem(short x, short y, const int16_t* items, short count) override
    {
        defaultAnswer = short(pick(3)) - 1;  // yes, no or Esc
        return ScriptView::chooseItem(x, y, items, count);
    }
    short chooseOfficers(const int16_t* items, short count, int16_t* chosen,
                         short maxChoices) override
    {
        short n = 0;
        for (short i = 0; i < count && n < maxChoices; ++i)
            if (pick(2))
                chosen[n++] = i;
        officerLists.emplace_back(items, items + count);
        return n;
    }
    void leaveThroughLastLink() override
    {
        ++leaves;
        const int16_t city = officerTable[0].city;
        for (OFFICER_RECORD& o : officerTable)
            if (city >= 0 && o.city == city && sdata().isInParty(short(&o - officerTable)))
                o.city = kCityNone;
        officerTable[0].city = kCityNone;
    }
    int pick(int n) { return int(rng_() % unsigned(n)); }

private:
    std::minstd_rand rng_;
};

// What must hold after every month; the first broken rule, or "".
std::string broken()
{
    SData& sd = sdata();
    if (kingList.count < 0 || kingList.count > kMaxLords)
        return "lord count";
    for (short i = 0; i < kingList.count; ++i) {
        const KING_RECORD& k = kingList.kings[i];
        const short role = k.role;
        if (role < 0 || role >= kOfficers)
            return "lord id " + std::to_string(role);
        if (officerTable[role].city == kCityDead)
            return "dead lord " + std::to_string(role);
        if (officerTable[role].status != 1)
            return "lord without service " + std::to_string(role);
        if (sd.kingIndex(role) != i)
            return "lord listed twice " + std::to_string(role);
        if (k.money < 0 || k.money > kMaxMoney)
            return "money of " + std::to_string(role) + ": " + std::to_string(k.money);
        if (k.reputation < 0 || k.reputation > 999)
            return "reputation of " + std::to_string(role);
        for (short j = short(i + 1); j < kingList.count; ++j) {
            const short other = kingList.kings[j].role;
            int records = 0;
            for (const RELATION_RECORD& r : relationTable)
                records +=
                    (r.lordA == role && r.lordB == other) || (r.lordA == other && r.lordB == role);
            if (records != 1)
                return "relation of " + std::to_string(role) + " and " + std::to_string(other);
        }
    }
    for (const RELATION_RECORD& r : relationTable)
        if (r.hostility < 0 || r.hostility > 255 || (r.allied != 0 && r.allied != 1))
            return "relation values";
    for (short c = 0; c < kCities; ++c) {
        const CITY_RECORD& city = cityTable[c];
        if (city.owner != -1 && sd.kingIndex(city.owner) < 0)
            return "owner of city " + std::to_string(c) + ": " + std::to_string(city.owner);
        for (int a : {int(city.loyalty), int(city.agriculture), int(city.floodControl),
                      int(city.commerce), int(city.waterworks), int(city.defence), int(city.order)})
            if (a < 0 || a > 255)
                return "attribute of city " + std::to_string(c);
        if (city.population < 0 || city.grain < 0 || city.recruits < 0)
            return "people or stores of city " + std::to_string(c);
    }
    for (short i = 0; i < kOfficers; ++i) {
        const OFFICER_RECORD& o = officerTable[i];
        const std::string who = "officer " + std::to_string(i);
        if (o.city < kCityDead || o.city >= kCities)
            return who + " stands in " + std::to_string(o.city);
        if (o.status < -1 || o.status > 1)
            return who + " has status " + std::to_string(o.status);
        if (o.troops < 0 || o.troops > kMaxTroops || o.maxTroops > kMaxTroops)
            return who + " leads " + std::to_string(o.troops);
        if (o.food < 0 || o.food > 999999)
            return who + " carries food " + std::to_string(o.food);
        if (o.morale > 255 || o.experience > 1000)
            return who + " morale or experience";
        for (int g : {int(o.weapon), int(o.armour), int(o.trinket), int(o.mount)})
            if (g < -1 || g >= kGoods)
                return who + " wears goods " + std::to_string(g);
        // Serving officers may stand in a city nobody holds: a lord who dies without an heir
        // leaves them there (his officers with no intellect to succeed him, those who fled
        // with him after a lost battle). The month passes such a city by, and whoever takes
        // it next has them.
        if (i != 0 && sd.kingIndex(i) >= 0 && (o.city < 0 || cityTable[o.city].owner != i))
            return who + " is a lord standing in " + std::to_string(o.city);
        if (sd.isInParty(i) && o.city != officerTable[0].city)
            return who + " is in the party but stands in " + std::to_string(o.city);
    }
    return "";
}

struct Outcome {
    int months = 0;
    bool ended = false;
};

Outcome play(short scenario, unsigned seed)
{
    RandomPlayer player(seed);
    setSdView(&player);
    SData& sd = gameState();
    sdState.scenario = scenario;
    pc::srand(seed);
    sd.newGameReset();
    sd.scenarioSetUp();
    sdState.difficulty = short(seed % 3);
    sdState.homeCity = officerTable[0].city;
    sdState.place = officerTable[0].city;
    sdState.flags[12] = short(seed % 2);  // the player's home open to attack or not
    // The party of a new game: the lord leads the strongest of his city.
    short list[kOfficers];
    const short n = sd.cityOfficers(officerTable[0].city, list);
    sdState.partyCount = 0;
    sd.addPartyMember(0, 10, 10);
    for (short i = 0; i < n; ++i)
        sd.addPartyMember(list[i], 10, 10);
    Outcome out;
    const int lastYear = sdState.year + 200;
    while (player.stops == 0 && sdState.year < lastYear) {
        sd.nextMonth();
        ++out.months;
        if (player.stops > 0)
            break;  // lost: the world stays as the last month left it
        const std::string problem = broken();
        if (!problem.empty()) {
            ADD_FAILURE() << "scenario " << scenario << ", seed " << seed << ", " << sdState.year
                          << "/" << sdState.month << ": " << problem;
            break;
        }
    }
    out.ended = player.stops > 0;
    setSdView(nullptr);
    return out;
}

TEST(LongRun, EveryScenarioHoldsTogetherMonthAfterMonth)
{
    int longest = 0;
    for (short scenario = 0; scenario < kScenarios; ++scenario)
        for (unsigned seed : {11u, 12u, 13u}) {
            const Outcome o = play(scenario, seed);
            longest = std::max(longest, o.months);
        }
    // The run is long enough to matter: some game lasts half a century or more.
    EXPECT_GT(longest, 600);
}

// A lord who dies without an heir ends his realm; the world he leaves holds together: his cities
// nobody's, the officers who served him standing in them or where they fled.
TEST(LongRun, ALordWhoDiesWithoutAnHeirLeavesAWorldThatHoldsTogether)
{
    WithScriptView screen;
    struct Case {
        const char* name;
        bool inBattle;
    } cases[] = {{"of old age, his one officer without intellect", false},
                 {"in a lost battle, his officers fleeing to his other city", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyWorld();
        makeLord(0, 44);
        giveCity(44, 0);
        makeLord(71, 5);
        giveCity(5, 71);
        makeLord(220, 10);
        giveCity(10, 220);
        short refuge = 5;
        if (c.inBattle) {
            // 71 fell defending city 6, which 220 took; city 5 is his refuge.
            giveCity(6, 220);
            station(100, 6, 1000, 50, 90);
            officerTable[71].city = kCityDead;
            const short losers[] = {71, 100};
            sdata().retreat(losers, 2, 71, 220, 6);
        } else {
            station(100, 5, 1000, 50, 0);
            officerTable[71].age = 200;
            sdata().nextMonth();
        }
        ASSERT_EQ(sdata().kingIndex(71), -1);
        ASSERT_EQ(cityTable[refuge].owner, -1);
        ASSERT_EQ(officerTable[100].city, refuge);
        ASSERT_EQ(officerTable[100].status, 1);
        EXPECT_EQ(broken(), "");
    }
}

}  // namespace
