// The historical events: each fires once, in the month of its date, when its condition holds,
// never with events off; its effect; the player's answers; event 109 undoing every alliance;
// events that would raise the dead or list a lord twice skip such officers.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "scriptview.h"

namespace {

// Shorthand for sdata(), the object whose historical events, relations and lord list every test
// below calls and checks.
SData& sd() { return sdata(); }

// One historical event: the index of its flag in sdState.flags, the date the tests run it at, a
// setUp that builds on baseWorld, and a check run only after the flag was found set. kCases holds
// flags 101 to 146 except 143, which makes 45.
struct Case {
    // The index in sdState.flags that the event sets to 1 when it fires; run() reports firing by
    // reading it.
    short flag;
    short year, month;
    std::function<void()> setUp;  // a world in which the condition holds
    std::function<void()> check;  // the effect
};

short loyalty(short c) { return cityTable[c].loyalty; }

// The player's lord stands in city 44, his only city.
void baseWorld(short year, short month, unsigned seed)
{
    // emptyWorld turns events off, so they are turned on here; run() later sets eventsOn again
    // from its own argument, after setUp.
    emptyWorld(year, month, seed);
    sdState.eventsOn = 1;
    // Officer 0 becomes the first lord added, which is why cases 132, 142 and 144 read the
    // player's money as kingList.kings[0].money.
    makeLord(0, 44);
    giveCity(44, 0);
}

// A rival lord in one step: makeLord registers him in the city and giveCity makes him its owner
// with plain attributes of 100.
void lord(short officer, short city, int32_t money = 5000)
{
    makeLord(officer, city, money);
    giveCity(city, officer);
}

// The checks compare with the attributes of 100 that giveCity sets, so the effects show as plain
// numbers: case 102 lifts experience from 100 to 120, case 118 waterworks from 100 to 250 and 150.
const Case kCases[] = {
    {101, 184, 2,
     [] {
         // Event 101: lord 71 holds cities 2 and 3, with officer 72 in city 2 and 73 in city 3;
         // the check expects both cities' loyalty at 255.
         lord(71, 2);
         station(72, 2);
         station(73, 3);
         giveCity(3, 71);
     },
     [] {
         EXPECT_EQ(loyalty(2), 255);
         EXPECT_EQ(loyalty(3), 255);
     }},
    {102, 184, 8, [] { officerTable[76].experience = 100; },
     [] { EXPECT_EQ(officerTable[76].experience, 120); }},
    {103, 185, 2,
     [] {
         // Event 103: lord 220 holds cities 10 and 11; city 11 should fall from loyalty 100 to 50
         // and agriculture from 100 to 90.
         lord(220, 10);
         giveCity(11, 220);
     },
     [] {
         EXPECT_EQ(loyalty(11), 50);
         EXPECT_EQ(cityTable[11].agriculture, 90);
     }},
    {104, 189, 4,
     [] {
         lord(220, 10);
         // 1000 troops so that the expected loss shows as 900 left.
         station(100, 10, 1000);
     },
     [] { EXPECT_EQ(officerTable[100].troops, 900); }},
    {105, 189, 8,
     [] {
         // Event 105: 54 ends up owning and standing in 220's city 10, while 220 dies and leaves
         // the lord list (kingIndex -1).
         lord(220, 10);
         lord(54, 13);
     },
     [] {
         EXPECT_EQ(cityTable[10].owner, 54);
         EXPECT_EQ(officerTable[54].city, 10);
         EXPECT_EQ(officerTable[220].city, kCityDead);
         EXPECT_EQ(sd().kingIndex(220), -1);
     }},
    {106, 189, 9,
     [] {
         lord(54, 10);
         lord(71, 2);
     },
     [] {
         EXPECT_EQ(loyalty(10), 50);
         EXPECT_EQ(sd().hostility(54, 71), 150);
         EXPECT_EQ(sd().hostility(0, 54), 150);
     }},
    {107, 189, 12,
     [] {
         // Event 107: lord 54 holds cities 0 to 2 besides 10; the check expects four new lords in
         // cities 3 to 6, each with loyalty 70 to 74, so the list grows from 2 lords to 6.
         lord(54, 10);
         for (short c : {0, 1, 2})
             giveCity(c, 54);
     },
     [] {
         const short expected[][2] = {{76, 3}, {44, 4}, {30, 5}, {157, 6}};
         for (const auto& [officer, city] : expected) {
             EXPECT_EQ(cityTable[city].owner, officer);
             EXPECT_EQ(officerTable[officer].city, city);
             EXPECT_GE(loyalty(city), 70);
             EXPECT_LE(loyalty(city), 74);
         }
         EXPECT_EQ(kingList.count, 6);
     }},
    {108, 190, 1,
     [] {
         // Event 108: four rivals; the check expects the player, 220 and 214 allied with each
         // other and 54 and 71 left out.
         lord(54, 10);
         lord(71, 2);
         lord(220, 11);
         lord(214, 17);
     },
     [] {
         EXPECT_EQ(sd().isAllied(0, 220), 1);
         EXPECT_EQ(sd().isAllied(214, 0), 1);
         EXPECT_EQ(sd().isAllied(220, 214), 1);
         EXPECT_EQ(sd().isAllied(54, 220), 0);
         EXPECT_EQ(sd().isAllied(71, 0), 0);
     }},
    {109, 190, 2,
     [] {
         lord(54, 10);
         giveCity(12, 54);
         lord(71, 2);
         // A relation between the player and 71 set before the event; the check expects
         // isAllied(0, 71) to be 0 afterwards.
         sd().changeRelation(0, 71, 1, 0);
         station(100, 10);
         // 300000 people so the event's cut in city 10 shows as 150000.
         cityTable[10].population = 300000;
     },
     [] {
         EXPECT_EQ(cityTable[10].agriculture, 20);
         EXPECT_EQ(cityTable[10].population, 150000);
         EXPECT_EQ(cityTable[12].population, 400000);
         EXPECT_EQ(sd().hostility(71, 54), 80);
         EXPECT_EQ(sd().isAllied(0, 71), 0);
         EXPECT_EQ(officerTable[100].city, 12);
         EXPECT_EQ(officerTable[54].city, 12);
     }},
    // 125, a lord, must serve 132: only 125 standing in 132's city makes him 132's officer.
    {110, 191, 4,
     [] {
         lord(125, 30);
         lord(132, 31);
         // 125 stands in 132's city 31 while still holding city 30; the check expects city 30 to
         // pass to 132.
         officerTable[125].city = 31;
     },
     [] {
         EXPECT_EQ(cityTable[30].owner, 132);
         EXPECT_EQ(officerTable[125].city, kCityDead);
         EXPECT_EQ(sd().kingIndex(125), -1);
     }},
    {111, 192, 4,
     [] {
         // Event 111: officer 55 in 54's city 12 takes 54's place at index 1 of the lord list,
         // owns the city at loyalty 120, and 54 dies.
         lord(54, 12);
         station(55, 12);
     },
     [] {
         EXPECT_EQ(sd().kingIndex(55), 1);
         EXPECT_EQ(cityTable[12].owner, 55);
         EXPECT_EQ(loyalty(12), 120);
         EXPECT_EQ(sd().hostility(0, 55), 30);
         EXPECT_EQ(officerTable[54].city, kCityDead);
     }},
    {112, 193, 7,
     [] {
         lord(214, 17, 10000);
         lord(76, 20);
     },
     [] {
         EXPECT_EQ(sd().hostility(214, 76), 255);
         EXPECT_EQ(sd().isAllied(214, 0), 1);
     }},
    {113, 194, 12,
     [] {
         // City 16 makes the player a neighbour of 214's city 17; the unmet test breaks exactly
         // that by leaving 16 unowned.
         lord(214, 17);
         giveCity(16, 0);
         lord(76, 20);
     },
     [] {
         EXPECT_EQ(officerTable[214].city, kCityDead);
         EXPECT_EQ(cityTable[17].owner, 0);
         EXPECT_EQ(sd().hostility(0, 76), 255);
     }},
    {114, 195, 5,
     [] {
         // 55 holds only city 8; the unmet test gives him city 9 as well to keep the event from
         // firing.
         lord(55, 8);
         giveCity(17, 0);
     },
     [] {
         EXPECT_EQ(cityTable[8].owner, 0);
         EXPECT_EQ(officerTable[55].troops, 10000);
         EXPECT_EQ(officerTable[55].food, 50000);
         EXPECT_GE(officerTable[55].maxTroops, 10000);
     }},
    {115, 196, 6,
     [] {
         giveCity(16, 0);
         station(55, 16);
     },
     [] {
         EXPECT_EQ(cityTable[16].owner, 55);
         EXPECT_EQ(loyalty(16), 50);
     }},
    {116, 197, 3,
     [] {
         lord(44, 30);
         lord(71, 2);
     },
     [] {
         EXPECT_EQ(loyalty(30), 255);
         EXPECT_EQ(sd().hostility(71, 44), 100);
     }},
    {117, 200, 4,
     [] {
         // Event 117: officer 126 takes 132's city 31 and 132 dies.
         lord(132, 31);
         station(126, 31);
     },
     [] {
         EXPECT_EQ(cityTable[31].owner, 126);
         EXPECT_EQ(officerTable[132].city, kCityDead);
     }},
    {118, 200, 9,
     [] {
         lord(76, 10);
         giveCity(11, 76);
     },
     [] {
         EXPECT_EQ(cityTable[10].waterworks, 250);
         EXPECT_EQ(cityTable[11].waterworks, 150);
     }},
    {119, 202, 2,
     [] {
         lord(76, 10);
         station(91, 10);
     },
     [] { EXPECT_EQ(cityTable[10].agriculture, 125); }},
    {120, 202, 8, [] { officerTable[0].city = 22; }, [] { EXPECT_EQ(officerTable[20].city, 22); }},
    {121, 205, 4, [] {}, [] { EXPECT_EQ(cityTable[1].recruits, 100000); }},
    {122, 205, 10, [] { lord(76, 10); }, [] { EXPECT_EQ(cityTable[10].order, 110); }},
    {123, 206, 2,
     [] {
         // The player holds cities 0 to 19; the check is empty because the epidemic test below
         // checks this event in detail.
         for (short c = 0; c < 20; ++c)
             giveCity(c, 0);
     },
     [] {}},
    {124, 207, 9,
     [] {
         // Event 124: officer 22 stands in the player's city 44 and lord 76 in city 10, where
         // officer 20 must go.
         giveCity(22, 0);
         lord(76, 10);
         station(22, 44);
     },
     [] { EXPECT_EQ(officerTable[20].city, 10); }},
    {125, 208, 3,
     [] {
         // Forty officers in 76's city 6, so that on some seed at least one draws formation bit 9
         // or 10.
         lord(76, 6);
         for (short o = 100; o < 140; ++o)
             station(o, 6);
     },
     [] {
         int learned = 0;
         for (short o = 100; o < 140; ++o)
             learned += (officerTable[o].formations & (3 << 9)) != 0;
         EXPECT_GT(learned, 0);
     }},
    {126, 208, 7,
     [] {
         lord(76, 21);
         lord(150, 30);
     },
     [] {
         EXPECT_EQ(sd().hostility(0, 76), 220);
         EXPECT_EQ(sd().hostility(150, 76), 200);
     }},
    {127, 208, 10,
     [] {
         // Event 127: officer 25 in the player's city; the check expects 10000 recruits there and
         // an alliance with lord 126.
         lord(126, 43);
         station(25, 44);
     },
     [] {
         EXPECT_EQ(cityTable[44].recruits, 10000);
         EXPECT_EQ(sd().isAllied(0, 126), 1);
     }},
    {128, 208, 4,
     [] {
         // flags[10] is 0 from emptyWorld, which event 128 needs, as Event128WaitsOnFlag10 shows.
         lord(76, 10);
         station(93, 10);
     },
     [] { EXPECT_EQ(officerTable[93].trinket, 58); }},
    {129, 210, 12, [] { lord(76, 6); }, [] { EXPECT_EQ(cityTable[6].order, 130); }},
    {130, 211, 3,
     [] {
         // Event 130: officer 171 moves to the player's city 44 with 10000 troops and 50000 food,
         // and goods 60 reach the store.
         lord(164, 30);
         station(171, 30);
     },
     [] {
         EXPECT_EQ(officerTable[171].city, 44);
         EXPECT_EQ(officerTable[171].troops, 10000);
         EXPECT_EQ(officerTable[171].food, 50000);
         EXPECT_NE(sd().findGoods(60), -1);
     }},
    {131, 211, 9,
     [] {
         // 126 stands in his second city 33; the event brings him back to 32.
         lord(126, 32);
         giveCity(33, 126);
         officerTable[126].city = 33;
         station(144, 32);
     },
     [] { EXPECT_EQ(officerTable[126].city, 32); }},
    {132, 214, 7,
     [] {
         // Event 132: the player's 5000 money should become 15000 and officer 0's food 30000.
         giveCity(40, 0);
         station(181, 44);
     },
     [] {
         EXPECT_EQ(kingList.kings[0].money, 15000);
         EXPECT_EQ(officerTable[0].food, 30000);
     }},
    {133, 214, 11, [] { lord(76, 10); }, [] { EXPECT_EQ(sd().hostility(0, 76), 100); }},
    {134, 217, 10,
     [] {
         lord(126, 32);
         station(139, 32);
     },
     [] { EXPECT_EQ(cityTable[32].recruits, 10000); }},
    {135, 219, 8,
     [] {
         giveCity(26, 0);
         lord(126, 30);
         lord(76, 10);
     },
     [] {
         EXPECT_EQ(sd().isAllied(0, 126), 1);
         EXPECT_EQ(sd().hostility(0, 126), 0);
     }},
    {136, 219, 10,
     [] {
         lord(76, 10);
         station(100, 10);
         // skillsB starts at 1 so the check (0x51) shows the bit kept alongside what the event
         // adds.
         officerTable[100].skillsB = 1;
     },
     [] { EXPECT_EQ(officerTable[100].skillsB, 0x51); }},
    {137, 220, 2,
     [] {
         lord(76, 10);
         station(99, 10);
     },
     [] {
         EXPECT_EQ(cityTable[10].owner, 99);
         EXPECT_EQ(officerTable[76].city, kCityDead);
     }},
    {138, 220, 5,
     [] {
         lord(76, 10);
         station(103, 10);
         lord(99, 30);
     },
     [] {
         EXPECT_EQ(loyalty(10), 200);
         EXPECT_EQ(loyalty(30), 200);
     }},
    {139, 220, 10, [] { lord(99, 10); }, [] { EXPECT_EQ(loyalty(10), 255); }},
    {140, 221, 2, [] { lord(99, 10); }, [] { EXPECT_EQ(cityTable[10].order, 255); }},
    {141, 221, 4,
     [] {
         // Event 141: a yes sets flags[11] to 1 and lifts cities 40 and 44 to loyalty 255.
         giveCity(40, 0);
         lord(99, 10);
     },
     [] {
         EXPECT_EQ(sdState.flags[11], 1);
         EXPECT_EQ(sd().hostility(0, 99), 255);
         EXPECT_EQ(loyalty(40), 255);
         EXPECT_EQ(loyalty(44), 255);
     }},
    {142, 221, 10, [] { lord(99, 10); }, [] { EXPECT_EQ(kingList.kings[1].money, 35000); }},
    {144, 228, 3,
     [] {
         // 6000 money: accepting costs 5000, leaving the 1000 the check expects; a refusal keeps
         // 6000.
         giveCity(38, 0);
         kingList.kings[0].money = 6000;
     },
     [] {
         EXPECT_EQ(officerTable[26].city, 44);
         EXPECT_EQ(officerTable[26].status, 1);
         EXPECT_EQ(officerTable[26].troops, 5000);
         EXPECT_EQ(officerTable[26].food, 25000);
         EXPECT_EQ(kingList.kings[0].money, 1000);
     }},
    {145, 234, 10,
     [] {
         station(25, 44);  // in the lord's city and his party
         // The player's party holds officers 0 and 25, so the dead-or-alive test can check
         // membership afterwards.
         addToParty(0, 0);
         addToParty(1, 25);
     },
     [] {}},
    {146, 235, 2,
     [] {
         // Event 146: 100 and 101 share troop type 4, but only 100, in the player's city 44,
         // should rise to rank 2.
         station(25, 44);
         station(100, 44);
         officerTable[100].troopType = 4;
         station(101, 30);
         officerTable[101].troopType = 4;
     },
     [] {
         EXPECT_EQ(officerTable[100].rank, 2);
         EXPECT_EQ(officerTable[101].rank, 0);
     }},
};

// Linear search of kCases; a flag with no case, such as 143, throws logic_error, which gtest
// reports as a failed test.
const Case& caseOf(short flag)
{
    for (const Case& c : kCases)
        if (c.flag == flag)
            return c;
    throw std::logic_error("no such event");
}

// gtest builds a fresh fixture for each test, so WithScriptView installs the scripted view before
// the test body and removes it afterwards.
class Events : public ::testing::Test {
protected:
    WithScriptView screen;
    // Declared after screen, so it binds to a view that already exists.
    ScriptView& view = screen.view;

    // Sets the world of a case up at a date and runs the events; whether the case's event fired.
    bool run(const Case& c, short year, short month, unsigned seed, short eventsOn = 1)
    {
        // The order matters: the base world, then the case's additions, then eventsOn, so an
        // eventsOn of 0 wins over baseWorld's 1.
        baseWorld(year, month, seed);
        c.setUp();
        sdState.eventsOn = eventsOn;
        // Cleared so that only the boxes of this run count.
        view.boxes.clear();
        view.defaultAnswer = 0;  // yes
        sd().historicalEvents();
        // The flag index comes from the case, so a different event firing does not count here.
        return sdState.flags[c.flag] == 1;
    }
};

TEST_F(Events, EachFiresOnceOnItsDateAndNeverWithEventsOff)
{
    // 45 cases: every flag from 101 to 146 but 143.
    EXPECT_EQ(std::size(kCases), 45u);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.flag);
        // Events that depend on chance are tried with seeds until they fire.
        unsigned seed = 1;
        // Chance events are retried on seeds 1 to 60; if seed 4 is the first to fire, seed 4 is
        // also used for the runs that must not fire.
        while (!run(c, c.year, c.month, seed) && seed < 60)
            ++seed;
        ASSERT_EQ(sdState.flags[c.flag], 1);
        // Exactly one flag in 101..146 is set: the world of one case fires no other event.
        for (short f = 101; f <= 146; ++f)
            EXPECT_EQ(sdState.flags[f], f == c.flag) << f;
        c.check();
        // Nothing happens again in the same month: the flag is set.
        const size_t shown = view.boxes.size();
        // A second call in the same month with the flag set must show nothing more.
        sd().historicalEvents();
        EXPECT_EQ(view.boxes.size(), shown);

        // Not a month later or a year earlier, nor with events off.
        const short nextYear = c.month == 12 ? short(c.year + 1) : c.year;
        const short nextMonth = c.month == 12 ? short(1) : short(c.month + 1);
        // run() rebuilds the world with baseWorld, so the flag set above does not carry over.
        EXPECT_FALSE(run(c, nextYear, nextMonth, seed));
        EXPECT_FALSE(run(c, short(c.year - 1), c.month, seed));
        EXPECT_FALSE(run(c, c.year, c.month, seed, 0));
        // Only the last run's boxes remain, and with events off there must be none.
        EXPECT_TRUE(view.boxes.empty());
    }
}

TEST_F(Events, TheStandardMessageFollowsTheEffect)
{
    const Case& c = caseOf(102);
    ASSERT_TRUE(run(c, c.year, c.month, 1));
    // Event 102 shows one box: sentence 771 for 150 ticks at (100, 379), the bottom position other
    // tests share.
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].sentence, 771);
    EXPECT_EQ(view.boxes[0].ticks, 150);
    EXPECT_EQ(view.boxes[0].x, 100);
    EXPECT_EQ(view.boxes[0].y, 379);
}

TEST_F(Events, AnUnmetConditionKeepsTheEventFromFiring)
{
    // A case and a change that breaks its condition; the event must then neither set its flag nor
    // show a box.
    struct Unmet {
        short flag;
        std::function<void()> spoil;
    } cases[] = {
        {102, [] { officerTable[76].city = kCityDead; }},
        {105, [] { station(54, 44); }},  // 54 serves the player
        {111, [] { officerTable[55].city = kCityDead; }},
        {113, [] { cityTable[16].owner = -1; }},  // no longer neighbours
        {114, [] { giveCity(9, 55); }},           // 55 holds another city
        {115, [] { officerTable[1].city = 16; }},
        {130,
         [] {
             // The player is left with no city and his lord off the map.
             cityTable[44].owner = -1;
             officerTable[0].city = kCityNone;
         }},
        {138, [] { officerTable[103].city = kCityNone; }},  // 103 serves neither lord
        {144, [] { officerTable[4].city = kCityDead; }},
        {146, [] { officerTable[25].city = 30; }},
    };
    for (const Unmet& u : cases) {
        SCOPED_TRACE(u.flag);
        const Case* c = &caseOf(u.flag);
        baseWorld(c->year, c->month, 1);
        c->setUp();
        u.spoil();
        view.boxes.clear();
        view.defaultAnswer = 0;
        sd().historicalEvents();
        EXPECT_EQ(sdState.flags[u.flag], 0);
        EXPECT_TRUE(view.boxes.empty());
    }
}

TEST_F(Events, QuestionsToThePlayerAndHisRefusals)
{
    // One scripted answer to an event's question, its expected outcome, and an optional addition
    // to the case's world.
    struct Answer {
        short flag;
        short answer;  // 0 yes, 1 no, -1 Esc
        std::function<void()> check;
        std::function<void()> more = nullptr;  // added to the event's world
    } cases[] = {
        {113, 1,
         [] {
             // He dies whatever the answer; refused, his realm goes to his heir.
             EXPECT_EQ(officerTable[214].city, kCityDead);
             EXPECT_EQ(cityTable[17].owner, 120);
             EXPECT_EQ(sd().kingIndex(214), -1);
             EXPECT_EQ(sd().hostility(0, 76), 30);
         }},
        {113, 1,
         [] {
             // refused by a player allied with 76: the alliance stays
             EXPECT_EQ(sd().isAllied(0, 76), 1);
             EXPECT_EQ(sd().hostility(0, 76), 30);
         },
         [] { sd().setRelation(0, 76, 1, 50); }},
        {114, 1,
         [] {
             EXPECT_EQ(cityTable[8].owner, 55);
             EXPECT_EQ(sd().hostility(0, 55), 70);
         }},
        {135, -1,
         [] {
             EXPECT_EQ(sd().isAllied(0, 126), 0);
             EXPECT_EQ(sd().hostility(0, 126), 150);
         }},
        {141, 1,
         [] {
             EXPECT_EQ(sdState.flags[11], 0);
             EXPECT_EQ(loyalty(44), 70);
             EXPECT_EQ(sd().hostility(0, 99), 50);
         }},
        {144, 1,
         [] {
             EXPECT_EQ(officerTable[26].city, kCityNone);
             EXPECT_EQ(kingList.kings[0].money, 6000);
         }},
    };
    for (const Answer& a : cases) {
        SCOPED_TRACE(a.flag);
        const Case* c = &caseOf(a.flag);
        baseWorld(c->year, c->month, 1);
        c->setUp();
        // An heir for event 113: officer 120 in 214's city 17 with intellect 200; a refusal should
        // hand him city 17.
        if (a.flag == 113)
            station(120, 17, 0, 50, 200);
        if (a.more)
            a.more();
        view.boxes.clear();
        view.questions.clear();
        // One scripted answer; any further question would get defaultAnswer, which this test
        // leaves at -1.
        view.answers = {a.answer};
        sd().historicalEvents();
        EXPECT_EQ(sdState.flags[a.flag], 1);
        ASSERT_EQ(view.questions.size(), 1u);
        // Each question offers the same two items, 609 and 610.
        EXPECT_EQ(view.questions[0], (std::vector<int16_t>{609, 610}));
        ASSERT_FALSE(view.boxes.empty());
        // Questions close with a box of 0 ticks; 113 gives 782, 114 783, 135 804, 141 810 and 144
        // 813.
        EXPECT_EQ(view.boxes[0].sentence, c->flag == 113   ? 782
                                          : c->flag == 114 ? 783
                                          : c->flag == 135 ? 804
                                          : c->flag == 141 ? 810
                                                           : 813);
        EXPECT_EQ(view.boxes[0].ticks, 0);
        a.check();
    }
}

// Officer 103 in the service of lord 99 rather than 76 fires the event just the same.
TEST_F(Events, LoyaltyForBothLordsWhicheverOfThemOfficer103Serves)
{
    const Case& c = caseOf(138);
    baseWorld(c.year, c.month, 1);
    c.setUp();
    // 103 stands in lord 99's city 30 rather than 76's city 10.
    officerTable[103].city = 30;
    view.defaultAnswer = 0;
    sd().historicalEvents();
    EXPECT_EQ(sdState.flags[138], 1);
    EXPECT_EQ(loyalty(10), 200);
    EXPECT_EQ(loyalty(30), 200);
}

TEST_F(Events, AnAllianceOfferOfLord214ComesAfterHisBreakWithLord76)
{
    const Case& c = caseOf(112);
    ASSERT_TRUE(run(c, c.year, c.month, 1));
    // Event 112: boxes 781 and 732 first, then somewhere a box 654 with sub-sentences 534 and 320.
    ASSERT_GE(view.boxes.size(), 3u);
    EXPECT_EQ(view.boxes[0].sentence, 781);
    EXPECT_EQ(view.boxes[1].sentence, 732);
    const ShownBox* b = view.find(654);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->subs, (std::vector<int16_t>{534, 320}));
}

TEST_F(Events, AllianceEndsAMonthAfterEveryoneWasAllied)
{
    // One world that meets event 108 in January and, with city 12 held by 54, event 109 in
    // February.
    baseWorld(190, 1, 1);
    lord(54, 10);
    giveCity(12, 54);
    lord(71, 2);
    lord(220, 11);
    lord(214, 17);
    sd().historicalEvents();
    ASSERT_EQ(sdState.flags[108], 1);
    EXPECT_EQ(sd().isAllied(220, 214), 1);
    // The month moves on without rebuilding, so 108's alliances are still in place when 109 runs.
    sdState.month = 2;
    sd().historicalEvents();
    ASSERT_EQ(sdState.flags[109], 1);
    // Every relation record, not only the ones 108 made, must end unallied.
    for (const RELATION_RECORD& r : relationTable)
        EXPECT_EQ(r.allied, 0);
}

TEST_F(Events, NewLordsAndRecruitsAreNeverDeadOrLordsAlready)
{
    // 107: 44 is dead and 30 already a lord; 76 and 157 take the first empty cities.
    const Case& rise = caseOf(107);
    baseWorld(rise.year, rise.month, 1);
    rise.setUp();
    // 44 is dead and 30 already a lord in city 20, so event 107 must skip both.
    officerTable[44].city = kCityDead;
    lord(30, 20);
    sd().historicalEvents();
    EXPECT_EQ(sdState.flags[107], 1);
    EXPECT_EQ(cityTable[3].owner, 76);
    EXPECT_EQ(cityTable[4].owner, 157);
    // Only two new lords rise, so city 5 stays unowned.
    EXPECT_EQ(cityTable[5].owner, -1);
    EXPECT_EQ(officerTable[44].city, kCityDead);
    EXPECT_EQ(cityTable[20].owner, 30);
    int records = 0;
    // 30 must have exactly one lord record: event 107 does not add him again.
    for (short i = 0; i < kingList.count; ++i)
        records += kingList.kings[i].role == 30;
    EXPECT_EQ(records, 1);

    // 144: officer 26 dead or a lord: nobody is offered.
    const Case& join = caseOf(144);
    // Variant 0 kills officer 26, variant 1 makes him a lord in city 30.
    for (int variant : {0, 1}) {
        baseWorld(join.year, join.month, 1);
        join.setUp();
        if (variant == 0)
            officerTable[26].city = kCityDead;
        else
            lord(26, 30);
        view.questions.clear();
        view.defaultAnswer = 0;
        sd().historicalEvents();
        EXPECT_EQ(sdState.flags[144], 0);
        EXPECT_TRUE(view.questions.empty());
        // No question means no payment: the money stays at 6000.
        EXPECT_EQ(kingList.kings[0].money, 6000);
        EXPECT_NE(officerTable[26].city, 44);
    }
}

// Event 123's epidemic: every city with an owner is struck on a chance of its own, its troops
// and its people down to four fifths, its lord's reputation 20 lower, a message naming it;
// cities nobody holds are spared; message 792 closes the event.
TEST_F(Events, TheEpidemicOfEvent123StrikesHeldCitiesAndNamesEach)
{
    // Cities struck, read from each 721 box's first sub-sentence minus 270.
    std::set<short> struck;
    for (unsigned seed = 1; seed < 60; ++seed) {
        baseWorld(206, 2, seed);
        // A known start so the loss counts: three struck cities leave 999 - 60 = 939.
        kingList.kings[0].reputation = 999;
        giveCity(44, 0, 100000);
        station(144, 44, 1000);
        // 21 player cities (0 to 19 and 44), each with 100000 people and one officer of 1000
        // troops.
        for (short k = 0; k < 20; ++k) {
            giveCity(k, 0, 100000);
            station(short(100 + k), k, 1000);
        }
        // An officer in unheld city 30, to show that the epidemic passes it by.
        station(140, 30, 1000);  // nobody holds city 30
        cityTable[30].population = 100000;
        view.boxes.clear();
        sd().historicalEvents();
        struck.clear();
        for (const ShownBox& b : view.boxes)
            if (b.sentence == 721 && !b.subs.empty())
                struck.insert(short(b.subs[0] - 270));
        // A seed that fires the event and strikes some cities but not all.
        if (sdState.flags[123] == 1 && !struck.empty() && struck.size() < 21)
            break;
    }
    ASSERT_EQ(sdState.flags[123], 1);
    ASSERT_FALSE(struck.empty());
    for (short k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 44}) {
        const short officer = k == 44 ? short(144) : short(100 + k);
        const bool hit = struck.count(k) == 1;
        // Struck: troops 1000 to 800, the garrison 800 instead of 0, people 100000 to 80000.
        EXPECT_EQ(officerTable[officer].troops, hit ? 800 : 1000) << k;
        EXPECT_EQ(cityTable[k].garrison, hit ? 800 : 0) << k;
        EXPECT_EQ(cityTable[k].population, hit ? 80000 : 100000) << k;
    }
    EXPECT_EQ(struck.count(30), 0u);
    EXPECT_EQ(officerTable[140].troops, 1000);
    EXPECT_EQ(cityTable[30].population, 100000);
    EXPECT_EQ(kingList.kings[0].reputation, 999 - 20 * int32_t(struck.size()));
    // The cities' messages in city order, each for 150 ticks at the bottom, then 792.
    ASSERT_EQ(view.boxes.size(), struck.size() + 1);
    // std::set iterates in ascending order, so the boxes must come in city order.
    auto next = struck.begin();
    for (size_t i = 0; i + 1 < view.boxes.size(); ++i, ++next) {
        const ShownBox& b = view.boxes[i];
        EXPECT_EQ(b.sentence, 721);
        EXPECT_EQ(b.subs, std::vector<int16_t>{short(270 + *next)});
        EXPECT_EQ(b.ticks, 150);
        EXPECT_EQ(b.x, 100);
        EXPECT_EQ(b.y, 379);
    }
    EXPECT_EQ(view.boxes.back().sentence, 792);
}

// Event 115 stirs city 16 whether or not 55 can make himself its lord: with twenty lords
// already, the city stays the player's and its loyalty still falls by 50.
TEST_F(Events, City16LosesLoyaltyInEvent115EvenWhenNoNewLordCanRise)
{
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "twenty lords" : "room for a lord");
        const Case& c = caseOf(115);
        baseWorld(c.year, c.month, 1);
        c.setUp();
        // Adds lords 150, 151, ... in cities 20, 21, ... until kMaxLords; with full false the loop
        // adds none.
        for (short o = 150; full && kingList.count < kMaxLords; ++o)
            lord(o, short(20 + (o - 150)));
        ASSERT_EQ(loyalty(16), 100);
        view.boxes.clear();
        sd().historicalEvents();
        EXPECT_EQ(sdState.flags[115], 1);
        EXPECT_EQ(loyalty(16), 50);
        // With no room, 55 neither becomes a lord nor takes city 16, yet its loyalty still falls
        // from 100 to 50.
        EXPECT_EQ(cityTable[16].owner, full ? 0 : 55);
        EXPECT_EQ(sd().kingIndex(55) != -1, !full);
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0].sentence, 784);
    }
}

// Event 125: lord 76's cities in city order, each city's officers strongest first (the sum of
// martial and intellect), two numbers below 100 drawn for each officer: below 5 the first
// teaches him formation 9, the second formation 10. Nobody else draws or learns: not a free
// officer of his city, nor an officer of another lord's city.
TEST_F(Events, Event125TeachesLord76sOfficersInTheOrderOfTheirCitiesAndStrength)
{
    // City 5 (officer 104, sum 600) comes before city 6, where 102 (400), 76 (300), 100 (200)
    // and 101 (100) stand; by id the draws would go to 76, 100, 101, 102, 104.
    const short order[] = {104, 102, 76, 100, 101};
    const short byId[] = {76, 100, 101, 102, 104};
    const short others[] = {105, 106};  // free in city 6; serving lord 220 in city 7
    // Martial and intellect are each half the sum: officer 104 gets 300 and 300 for 600.
    auto world = [](unsigned seed) {
        baseWorld(208, 3, seed);
        lord(76, 6);
        giveCity(5, 76);
        lord(220, 7);
        const struct {
            short officer, city, sum;
        } stations[] = {{100, 6, 200}, {101, 6, 100}, {102, 6, 400}, {104, 5, 600}, {106, 7, 500}};
        for (const auto& s : stations)
            station(s.officer, s.city, 0, short(s.sum / 2), short(s.sum / 2));
        // Lord 76 himself: 150 + 150 = 300, between 102 and 100.
        officerTable[76].martial = officerTable[76].intellect = 150;
        placeOfficer(105, 6, 250, 250, -1);
        // Formations start at 1, so a learned bit shows as a value other than 1.
        for (short o : {76, 100, 101, 102, 104, 105, 106})
            officerTable[o].formations = 1;
    };
    // What each officer learns when the draws go in a given order.
    auto learned = [](unsigned seed, const short* officers) {
        std::map<short, int16_t> bits;
        pc::srand(seed);
        for (int i = 0; i < 5; ++i) {
            int16_t b = 1;
            if (pc::rand() % 100 < 5)
                b |= 1 << 9;
            if (pc::rand() % 100 < 5)
                b |= 1 << 10;
            bits[officers[i]] = b;
        }
        return bits;
    };
    int told = 0, someLearned = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const std::map<short, int16_t> want = learned(seed, order);
        // Counts seeds whose results differ between strength order and id order, so a pass proves
        // the order is strength.
        told += want != learned(seed, byId);
        // The world is built after the replay because baseWorld reseeds rand with the same seed.
        world(seed);
        view.boxes.clear();
        sd().historicalEvents();
        ASSERT_EQ(sdState.flags[125], 1);
        for (const auto& [officer, bits] : want) {
            EXPECT_EQ(officerTable[officer].formations, bits) << "seed " << seed << " " << officer;
            someLearned += bits != 1;
        }
        // Free officer 105 and 220's officer 106 keep formations 1.
        for (short o : others)
            EXPECT_EQ(officerTable[o].formations, 1) << "seed " << seed << " " << o;
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0].sentence, 794);
    }
    EXPECT_GT(told, 0) << "no seed tells the orders apart";
    EXPECT_GT(someLearned, 0);
}

// Event 124: officer 20 goes to the city where lord 76 stands; message 793, then 734, each for
// 150 ticks at the bottom of the screen, and no other.
TEST_F(Events, Event124SendsOfficer20ToLord76WithTwoMessages)
{
    const Case& c = caseOf(124);
    ASSERT_TRUE(run(c, c.year, c.month, 1));
    EXPECT_EQ(officerTable[20].city, 10);
    ASSERT_EQ(view.boxes.size(), 2u);
    const short sentences[] = {793, 734};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(view.boxes[i].sentence, sentences[i]);
        EXPECT_EQ(view.boxes[i].ticks, 150);
        EXPECT_EQ(view.boxes[i].x, 100);
        EXPECT_EQ(view.boxes[i].y, 379);
    }
}

// Event 128 gives officer 93 goods 58 only while flags[10] is 0.
TEST_F(Events, Event128WaitsOnFlag10)
{
    const Case& c = caseOf(128);
    // First with flags[10] set, then clear; trinket -1 shows whether 58 was given.
    for (short flag10 : {1, 0}) {
        SCOPED_TRACE(flag10);
        baseWorld(c.year, c.month, 1);
        c.setUp();
        sdState.flags[10] = flag10;
        officerTable[93].trinket = -1;
        view.boxes.clear();
        sd().historicalEvents();
        EXPECT_EQ(sdState.flags[128], flag10 == 0);
        EXPECT_EQ(officerTable[93].trinket, flag10 == 0 ? 58 : -1);
        EXPECT_EQ(view.boxes.size(), flag10 == 0 ? 1u : 0u);
    }
}

TEST_F(Events, AnOfficersFateInEvent145IsChanceNotAChoice)
{
    const Case& c = caseOf(145);
    int died = 0, lived = 0;
    // Seeds on which the event does not fire are skipped; on those that do, no question is asked.
    for (unsigned seed = 1; seed < 200; ++seed) {
        if (!run(c, c.year, c.month, seed))
            continue;
        EXPECT_TRUE(view.questions.empty());
        EXPECT_EQ(view.boxes[0].sentence, 814);
        // A dead 25 gets message 796 after 814; a living one 735.
        if (officerTable[25].city == kCityDead) {
            ++died;
            EXPECT_EQ(view.boxes[1].sentence, 796);
            // The dead leave the party at once: nobody fights for the player this month who
            // has died.
            EXPECT_FALSE(sd().isInParty(25));
            EXPECT_TRUE(sd().isInParty(0));
        } else {
            ++lived;
            EXPECT_EQ(view.boxes[1].sentence, 735);
        }
    }
    // Both fates must show up more than five times over the seeds tried.
    EXPECT_GT(died, 5);
    EXPECT_GT(lived, 5);
}

}  // namespace
