// The historical events: at fixed dates lords die and are succeeded, cities change hands, new
// lords rise, alliances form and break, cities prosper or suffer, and the player is asked to
// join or refuse. Each event fires in the month of its date when its condition holds, at most
// once a game (its flag, 101..146, is set when it fires).
#include "sdata_rules.h"

using namespace sdrules;

namespace {

// Every helper below reaches the shared state through sdata(). The events also read and write the
// officer, city, relation and lord tables directly, so an event's effect is already visible to
// every event tested after it.
SData& sd() { return sdata(); }

// A lord is an officer with a place in the lord list; kingIndex gives -1 for anyone else.
bool isLord(int o) { return sd().kingIndex(short(o)) != -1; }
bool owns(int lord, int city) { return cityTable[city].owner == lord; }
// Only kCityDead counts as death, so an officer whose city value is not a city on the map is still
// alive.
bool alive(int o) { return officerTable[o].city != kCityDead; }
// Only a result of exactly 1 from isLordsOfficer counts as service; the player is lord 0
// throughout.
bool serves(int lord, int o) { return sd().isLordsOfficer(short(lord), short(o)) == 1; }
// Each call takes a fresh draw. Inside a condition joined by &&, the draw happens only when the
// parts before it hold, so the order of the parts decides how many numbers an event takes from
// sdRandom.
bool chance(int percent) { return sdRandom(100) < percent; }

// Every city of a lord.
template <class F>
void eachCityOf(int lord, F f)
{
    // Cities are visited in id order, and the owner is read again for every city, so f may change
    // the city it is handed without upsetting the walk.
    for (short k = 0; k < kCities; ++k)
        if (cityTable[k].owner == lord)
            f(cityTable[k], k);
}

// Every lord other than one, in list order.
template <class F>
void eachOtherLord(int lord, F f)
{
    // kingList.count is read on every pass; the callbacks used here only change relations, so the
    // list keeps its shape while it is walked.
    for (short i = 0; i < kingList.count; ++i)
        if (kingList.kings[i].role != lord)
            f(short(kingList.kings[i].role));
}

// The pair's hostility changes by delta, its alliance as it is.
void keepAndAdd(int a, int b, int delta)
{
    // changeRelation overwrites the alliance with its third argument, so the current value is read
    // and passed back. A positive delta makes the pair more hostile: keepAndAdd(54, g, 100) takes
    // hostility 120 to 220 with the alliance kept, within the bounds 0..255 that changeRelation
    // passes to addClamped.
    sd().changeRelation(short(a), short(b), sd().isAllied(short(a), short(b)), short(delta));
}

// Each city the lord holds gets delta added to its loyalty, with 0 and 255 as bounds; a lord with
// no cities changes nothing.
void addLoyalty(int lord, int delta)
{
    eachCityOf(lord, [&](CITY_RECORD& c, short) { addClamped(c.loyalty, delta, 0, 255); });
}

// L's realm passes to M, who takes L's place; L dies.
void handOver(int L, int M)
{
    // M first stands where L stood, so the new lord is placed in a city of the realm he inherits.
    // transferRealm then gives him L's cities, and also L's list place and relations when M is no
    // lord yet. Only after that is L marked dead.
    officerTable[M].city = officerTable[L].city;
    sd().transferRealm(short(L), short(M));
    officerTable[L].city = kCityDead;
}

// The city where an officer who joins the player goes: where the lord stands, else the
// player's first city; -1 when the player holds none.
short joiningCity()
{
    // Officer 0 is the player's lord: his city is used when it is on the map, else the
    // lowest-numbered city the player owns.
    if (isCity(officerTable[0].city))
        return officerTable[0].city;
    for (short k = 0; k < kCities; ++k)
        if (cityTable[k].owner == 0)
            return k;
    return -1;
}

// The officer is placed in the city with status 1. His troop ceiling is raised to troops when
// lower, never lowered, and food is set at five per soldier: 10000 troops bring 50000 food.
void joinPlayer(int officer, short city, int32_t troops)
{
    OFFICER_RECORD& o = officerTable[officer];
    o.city = city;
    o.status = 1;
    if (o.maxTroops < troops)
        o.maxTroops = troops;
    o.troops = troops;
    o.food = troops * 5;
}

// An officer may be made a lord or join the player only when he lives, is no lord already and
// does not serve the player: otherwise the dead would return and a lord would be listed twice.
bool canRise(int officer) { return alive(officer) && !isLord(officer) && !serves(0, officer); }

// What an event did: nothing (its condition is false), its effect with its message still to
// show, or all of it (it showed its own messages, in their places among its effects).
enum Fired { kNot, kThenMessage, kDone };

// flag indexes sdState.flags and marks the event as done; year and month give the only month in
// which it is tested. sentence is the message historicalEvents shows after a kThenMessage result,
// and fire tests the condition and applies the effect.
struct Event {
    short flag;
    short year;
    short month;
    short sentence;
    Fired (*fire)();
};

// The events in the order they are tested (by flag, 128 after 127).
const Event kEvents[] = {
    {101, 184, 2, 770,
     []() -> Fired {
         // Both 72 and 73 must stand in cities lord 71 holds; isCity is tested first, so an
         // officer off the map never indexes cityTable.
         if (!(alive(71) && alive(72) && alive(73) && isLord(71)))
             return kNot;
         for (int o : {72, 73}) {
             const short c = officerTable[o].city;
             if (!isCity(c) || !owns(71, c))
                 return kNot;
         }
         // Loyalty is set outright to 255, whatever it was.
         eachCityOf(71, [](CITY_RECORD& c, short) { c.loyalty = 255; });
         return kThenMessage;
     }},
    {102, 184, 8, 771,
     []() -> Fired {
         if (!alive(76))
             return kNot;
         // Experience grows by 20, with 0 and 1000 as bounds.
         addClamped(officerTable[76].experience, 20, 0, 1000);
         return kThenMessage;
     }},
    {103, 185, 2, 772,
     []() -> Fired {
         if (!owns(220, 10))
             return kNot;
         // Every city of lord 220 loses 50 loyalty and gets raiseCity(k, -10); the only test is
         // that 220 holds city 10.
         eachCityOf(220, [](CITY_RECORD& c, short k) {
             addClamped(c.loyalty, -50, 0, 255);
             sd().raiseCity(k, -10);
         });
         return kThenMessage;
     }},
    {104, 189, 4, 773,
     []() -> Fired {
         if (!owns(220, 10))
             return kNot;
         // Each of 220's cities is passed to scaleTroops with 0.9.
         eachCityOf(220, [](CITY_RECORD&, short k) { sd().scaleTroops(k, 0.9); });
         return kThenMessage;
     }},
    {105, 189, 8, 774,
     []() -> Fired {
         // 54 must not serve the player. handOver then makes him lord of all 220's cities in 220's
         // place.
         if (!(owns(220, 10) && !serves(0, 54) && alive(220) && alive(54)))
             return kNot;
         handOver(220, 54);
         return kThenMessage;
     }},
    {106, 189, 9, 775,
     []() -> Fired {
         // Once 54 holds city 10, his cities lose 50 loyalty and his hostility with every other
         // lord rises by 100, alliances unchanged.
         if (!owns(54, 10))
             return kNot;
         addLoyalty(54, -50);
         eachOtherLord(54, [](short g) { keepAndAdd(54, g, 100); });
         return kThenMessage;
     }},
    {107, 189, 12, 776,
     []() -> Fired {
         if (!owns(54, 10))
             return kNot;
         // city is a cursor that only moves forward: each candidate who can rise takes the next
         // city with no owner, and addLord makes it owned, so the next candidate searches on from
         // there. With cities 0..4 owned and only 5 and 8 free, the first riser gets 5, the second
         // 8, and a third finds none.
         short city = 0;
         for (int o : {76, 44, 30, 157}) {
             if (!canRise(o))
                 continue;
             while (city < kCities && cityTable[city].owner != -1)
                 ++city;
             // The loop ends for good when no free city is left or addLord refuses because the
             // lord list is full.
             if (city == kCities || !sd().addLord(city, short(o)))
                 break;
             // The new lord's city starts with loyalty 70 plus sdRandom(5).
             cityTable[city].loyalty = 70 + sdRandom(5);
         }
         return kThenMessage;
     }},
    {108, 190, 1, 777,
     []() -> Fired {
         if (!owns(54, 10))
             return kNot;
         // Every ordered pair of distinct lords other than 54 and 71 becomes allied with hostility
         // unchanged (delta 0); each pair is visited twice, once in each order.
         for (short i = 0; i < kingList.count; ++i)
             for (short j = 0; j < kingList.count; ++j) {
                 const short a = kingList.kings[i].role, b = kingList.kings[j].role;
                 if (a != b && a != 54 && b != 54 && a != 71 && b != 71)
                     sd().changeRelation(a, b, 1, 0);
             }
         return kThenMessage;
     }},
    {109, 190, 2, 778,
     []() -> Fired {
         if (!(owns(54, 10) && owns(54, 12)))
             return kNot;
         // City 10 is passed to scaleCity with 0.2 and loses half its people (300000 become
         // 150000), while city 12 gains 200000.
         sd().scaleCity(10, 0.2);
         cityTable[10].population /= 2;
         cityTable[12].population += 200000;
         eachOtherLord(54, [](short f) { keepAndAdd(f, 54, 30); });
         // Every alliance in the table ends, including those the keepAndAdd step above kept, so
         // only that step's hostility rise lasts.
         for (RELATION_RECORD& r : relationTable)
             r.allied = 0;
         // Serving officers (status above 0) in city 10 move to city 12; free officers stay.
         for (OFFICER_RECORD& o : officerTable)
             if (o.city == 10 && o.status > 0)
                 o.city = 12;
         return kThenMessage;
     }},
    {110, 191, 4, 779,
     []() -> Fired {
         // 132 must serve lord 125 and not the player, and 125 must still be a lord, before 132
         // takes his realm.
         if (!(alive(125) && isLord(125) && !serves(0, 132) && alive(132) && serves(132, 125)))
             return kNot;
         handOver(125, 132);
         return kThenMessage;
     }},
    {111, 192, 4, 780,
     []() -> Fired {
         // 55 must not be a lord already: with a lord as heir, transferRealm would take 54 out of
         // the list and merge the realms instead of letting 55 take his place.
         if (!(owns(54, 12) && !isLord(55) && !serves(0, 55) && alive(55) && alive(54) &&
               serves(54, 55)))
             return kNot;
         handOver(54, 55);
         // After the handover 55's cities gain 20 loyalty, and every other lord's hostility with
         // him falls by 20.
         addLoyalty(55, 20);
         eachOtherLord(55, [](short f) { keepAndAdd(f, 55, -20); });
         return kThenMessage;
     }},
    {112, 193, 7, 781,
     []() -> Fired {
         if (!(owns(214, 17) && isLord(76)))
             return kNot;
         // Lords 214 and 76 become unallied at hostility 255. The event then shows its own message
         // and lets 214 offer the player an alliance; because free is 0, 214 must hold more than
         // the cost plus 1000.
         sd().changeRelation(214, 76, 0, 255);
         box(781);
         if (sd().proposeAlliance(214, 0, 0))
             box(654, {officerName(214), officerName(0)});
         // kDone: the messages have already been shown, so historicalEvents shows none.
         return kDone;
     }},
    {113, 194, 12, 782,
     []() -> Fired {
         if (!(owns(214, 17) && sd().areNeighbours(0, 214) && isLord(76)))
             return kNot;
         // The player answers before 214 dies, and 214 dies whatever the answer.
         box(782, {}, {}, kWait);
         const bool yes = askYesNo();
         officerTable[214].city = kCityDead;
         box(733, {officerName(214)});
         if (yes) {
             // The player is a lord, so transferRealm takes 214 out of the lord list and the
             // relations and gives his cities to the player; the player and 76 end unallied at
             // hostility 255.
             sd().transferRealm(214, 0);
             sd().setRelation(0, 76, 0, 255);
         } else {
             // Refused, the dead lord's realm still passes to his successor: a dead lord
             // may not keep his cities.
             sd().succession(214);
             // The player's alliance with 76 stays as it is, and hostility is set to 30.
             sd().setRelation(0, 76, sd().isAllied(0, 76), 30);
         }
         return kDone;
     }},
    {114, 195, 5, 783,
     []() -> Fired {
         // held counts 55's cities; the offer comes only when city 8 is the only one he holds.
         int held = 0;
         eachCityOf(55, [&](CITY_RECORD&, short) { ++held; });
         if (!(owns(55, 8) && held == 1 && alive(55) && isLord(55) && owns(0, 17)))
             return kNot;
         box(783, {}, {}, kWait);
         if (askYesNo()) {
             // The player is a lord, so 55 leaves the lord list and his single city becomes the
             // player's. 55 gets a troop ceiling of at least 10000, 10000 troops and 50000 food.
             sd().transferRealm(55, 0);
             OFFICER_RECORD& o = officerTable[55];
             if (o.maxTroops < 10000)
                 o.maxTroops = 10000;
             o.troops = 10000;
             o.food = 50000;
         } else {
             // Refusing raises hostility between the player and 55 by 20.
             keepAndAdd(0, 55, 20);
         }
         return kDone;
     }},
    {115, 196, 6, 784,
     []() -> Fired {
         // 55 must serve the player and stand in the player's city 16 while officers 0, 1 and 2
         // are elsewhere.
         if (!(serves(0, 55) && owns(0, 16) && officerTable[55].city == 16 &&
               officerTable[0].city != 16 && officerTable[1].city != 16 &&
               officerTable[2].city != 16))
             return kNot;
         box(784);
         // With twenty lords already 55 cannot rise, and the city stays the player's; the
         // unrest his attempt stirred remains.
         sd().addLord(16, 55);
         // The 50 loyalty are lost whether or not addLord succeeds.
         addClamped(cityTable[16].loyalty, -50, 0, 255);
         return kDone;
     }},
    {116, 197, 3, 785,
     []() -> Fired {
         if (!(alive(44) && isLord(44)))
             return kNot;
         // 44's cities get full loyalty, and every other lord's hostility with him rises by 50.
         eachCityOf(44, [](CITY_RECORD& c, short) { c.loyalty = 255; });
         eachOtherLord(44, [](short g) { keepAndAdd(g, 44, 50); });
         return kThenMessage;
     }},
    {117, 200, 4, 786,
     []() -> Fired {
         if (!(isLord(132) && !serves(0, 126) && alive(132) && alive(126) && serves(132, 126)))
             return kNot;
         handOver(132, 126);
         return kThenMessage;
     }},
    {118, 200, 9, 787,
     []() -> Fired {
         if (!owns(76, 10))
             return kNot;
         // home is read before the walk. The city where 76 stands gets waterworks 250 outright,
         // and each other city of his gains 50 within 0..255; when home is no city id, every city
         // gains 50.
         const short home = officerTable[76].city;
         eachCityOf(76, [home](CITY_RECORD& c, short k) {
             if (k == home)
                 c.waterworks = 250;
             else
                 addClamped(c.waterworks, 50, 0, 255);
         });
         return kThenMessage;
     }},
    {119, 202, 2, 788,
     []() -> Fired {
         if (!(owns(76, 10) && serves(76, 91)))
             return kNot;
         // Each of 76's cities gains 25 agriculture within 0..255.
         eachCityOf(76, [](CITY_RECORD& c, short) { addClamped(c.agriculture, 25, 0, 255); });
         return kThenMessage;
     }},
    {120, 202, 8, 789,
     []() -> Fired {
         // Officer 20 moves to city 22, where the player stands; his status is left as it is.
         if (!(officerTable[0].city == 22 && !serves(0, 20)))
             return kNot;
         officerTable[20].city = 22;
         return kThenMessage;
     }},
    {121, 205, 4, 790,
     []() -> Fired {
         if (!chance(33))
             return kNot;
         // City 1 gains 100000 recruits, whoever owns it.
         cityTable[1].recruits += 100000;
         return kThenMessage;
     }},
    {122, 205, 10, 791,
     []() -> Fired {
         // The 50% draw is taken before the lord test, so it is drawn even when 76 is no lord.
         if (!(chance(50) && isLord(76)))
             return kNot;
         eachCityOf(76, [](CITY_RECORD& c, short) { addClamped(c.order, 10, 0, 255); });
         return kThenMessage;
     }},
    {123, 206, 2, 792,
     []() -> Fired {
         if (!chance(50))
             return kNot;
         // After the 50% draw, each owned city takes its own 33% draw. A struck city is passed to
         // scaleTroops with 0.8, keeps 80% of its population (100000 become 80000) and is named in
         // a message, and its owner loses 20 reputation. Message 792 follows all of them.
         for (short k = 0; k < kCities; ++k) {
             CITY_RECORD& c = cityTable[k];
             if (c.owner == -1 || !chance(33))
                 continue;
             sd().scaleTroops(k, 0.8);
             addReputation(c.owner, -20);
             c.population *= 0.8;
             box(721, {cityName(k)});
         }
         return kThenMessage;
     }},
    {124, 207, 9, 793,
     []() -> Fired {
         // The officer goes where lord 76 stands; a lord off the map gives him nowhere to go.
         if (!(owns(0, 22) && alive(20) && isLord(76) && serves(0, 22) &&
               isCity(officerTable[76].city)))
             return kNot;
         // Only officer 20's city changes; his status stays.
         officerTable[20].city = officerTable[76].city;
         // The event shows both its messages itself and returns kDone.
         box(793);
         box(734);
         return kDone;
     }},
    {125, 208, 3, 794,
     []() -> Fired {
         if (!owns(76, 6))
             return kNot;
         // City by city, each city's officers strongest first, two draws for each.
         eachCityOf(76, [](CITY_RECORD&, short k) {
             short officers[kOfficers];
             // cityOfficers fills officers with the city's serving officers and returns their
             // count. Each officer gets two independent 5% draws, and a bit once set stays set, so
             // he may gain bit 9, bit 10, both or neither.
             const short n = sd().cityOfficers(k, officers);
             for (short i = 0; i < n; ++i) {
                 OFFICER_RECORD& o = officerTable[officers[i]];
                 if (chance(5))
                     o.formations |= 1 << 9;
                 if (chance(5))
                     o.formations |= 1 << 10;
             }
         });
         return kThenMessage;
     }},
    {126, 208, 7, 795,
     []() -> Fired {
         if (!owns(76, 21))
             return kNot;
         // Both pairs end unallied: the player with 76 at hostility 220, and lord 150 with 76 at
         // 200.
         sd().setRelation(0, 76, 0, 220);
         sd().setRelation(150, 76, 0, 200);
         return kThenMessage;
     }},
    {127, 208, 10, 796,
     []() -> Fired {
         if (!(sd().areNeighbours(0, 126) && serves(0, 25)))
             return kNot;
         // The recruits go to the city where the player stands, and only when that is on the map;
         // the player and 126 are then allied with hostility unchanged.
         if (isCity(officerTable[0].city))
             cityTable[officerTable[0].city].recruits += 10000;
         sd().changeRelation(0, 126, 1, 0);
         return kThenMessage;
     }},
    {128, 208, 4, 797,
     []() -> Fired {
         // sdState.flags[10] is read as a condition here; it lies outside the 101..146 range the
         // events set.
         if (!(sdState.flags[10] == 0 && alive(76) && serves(76, 93)))
             return kNot;
         // Goods 58 goes into 93's slot for its kind with returnOld 0, so a piece already there is
         // not put back into the store.
         sd().equip(93, 58, 0);
         return kThenMessage;
     }},
    {129, 210, 12, 798,
     []() -> Fired {
         if (!owns(76, 6))
             return kNot;
         eachCityOf(76, [](CITY_RECORD& c, short) { addClamped(c.order, 30, 0, 255); });
         return kThenMessage;
     }},
    {130, 211, 3, 799,
     []() -> Fired {
         if (!serves(164, 171))
             return kNot;
         // When the player holds no city, the event does not fire and its flag stays clear.
         const short city = joiningCity();
         if (city < 0)
             return kNot;
         // 171 joins with 10000 troops and 50000 food, and the store gains one piece of goods 60.
         joinPlayer(171, city, 10000);
         sd().addGoods(60);
         return kThenMessage;
     }},
    {131, 211, 9, 800,
     []() -> Fired {
         if (!(owns(126, 32) && alive(126) && officerTable[126].city != 32 && serves(126, 144)))
             return kNot;
         // 126 moves to city 32, which he holds.
         officerTable[126].city = 32;
         return kThenMessage;
     }},
    {132, 214, 7, 801,
     []() -> Fired {
         if (!(owns(0, 40) && serves(0, 181)))
             return kNot;
         // The player gains 10000 money, and his lord gains 30000 food, with kMaxFood as the upper
         // bound.
         addMoney(0, 10000);
         addClamped(officerTable[0].food, 30000, 0, kMaxFood);
         return kThenMessage;
     }},
    {133, 214, 11, 802,
     []() -> Fired {
         if (!owns(76, 10))
             return kNot;
         eachOtherLord(76, [](short g) { keepAndAdd(g, 76, 50); });
         return kThenMessage;
     }},
    {134, 217, 10, 803,
     []() -> Fired {
         if (!(owns(126, 32) && serves(126, 139)))
             return kNot;
         // City 32 gains 10000 recruits.
         cityTable[32].recruits += 10000;
         return kThenMessage;
     }},
    {135, 219, 8, 804,
     []() -> Fired {
         if (!(owns(0, 26) && alive(1) && !sd().isAllied(0, 126) && isLord(126) && isLord(76)))
             return kNot;
         // The offer comes only while the player and 126 are not allied.
         box(804, {}, {}, kWait);
         if (askYesNo()) {
             // Accepting allies them and lowers hostility by 100 within 0..255; refusing keeps
             // them unallied and raises it by 100.
             sd().changeRelation(0, 126, 1, -100);
             box(654, {officerName(0), officerName(126)});
         } else {
             keepAndAdd(0, 126, 100);
         }
         return kDone;
     }},
    {136, 219, 10, 805,
     []() -> Fired {
         if (!(serves(76, 100) && chance(50)))
             return kNot;
         // The mask is ORed in, so the other bits of skillsB stay as they were.
         officerTable[100].skillsB |= 0x50;
         return kThenMessage;
     }},
    {137, 220, 2, 806,
     []() -> Fired {
         if (!(alive(76) && chance(50) && !serves(0, 99) && alive(99) && serves(76, 99)))
             return kNot;
         // At a 50% draw, 76's realm passes to 99, who must serve 76 and not the player.
         handOver(76, 99);
         return kThenMessage;
     }},
    {138, 220, 5, 807,
     []() -> Fired {
         if (!(serves(76, 103) || serves(99, 103)))
             return kNot;
         // Loyalty +100 goes to the cities of both 76 and 99; a lord who holds none is left
         // unchanged by his call.
         addLoyalty(76, 100);
         addLoyalty(99, 100);
         return kThenMessage;
     }},
    {139, 220, 10, 808,
     []() -> Fired {
         if (!owns(99, 10))
             return kNot;
         // Every city of 99 gets full loyalty.
         eachCityOf(99, [](CITY_RECORD& c, short) { c.loyalty = 255; });
         return kThenMessage;
     }},
    {140, 221, 2, 809,
     []() -> Fired {
         if (!owns(99, 10))
             return kNot;
         // Every city of 99 gets order 255.
         eachCityOf(99, [](CITY_RECORD& c, short) { c.order = 255; });
         return kThenMessage;
     }},
    {141, 221, 4, 810,
     []() -> Fired {
         if (!(owns(0, 40) && isLord(99)))
             return kNot;
         box(810, {}, {}, kWait);
         if (askYesNo()) {
             // Accepting sets sdState.flags[11], leaves the player unallied with 99 at hostility
             // 255, and gives every city of the player full loyalty; refusing costs each of them
             // 30.
             sdState.flags[11] = 1;
             sd().setRelation(0, 99, 0, 255);
             eachCityOf(0, [](CITY_RECORD& c, short) { c.loyalty = 255; });
         } else {
             addLoyalty(0, -30);
         }
         return kDone;
     }},
    {142, 221, 10, 811,
     []() -> Fired {
         if (!owns(99, 10))
             return kNot;
         // Lord 99 gains 30000 money through addMoney.
         addMoney(99, 30000);
         return kThenMessage;
     }},
    {144, 228, 3, 813,
     []() -> Fired {
         // player is null-checked before its money is read; 26 must be able to rise, so he must be
         // alive, no lord and not the player's.
         const KING_RECORD* player = lordRecord(0);
         if (!(owns(0, 38) && alive(4) && player && player->money > 5000 && canRise(26)))
             return kNot;
         // With no city to join there is no offer, and the flag stays clear.
         const short city = joiningCity();
         if (city < 0)
             return kNot;
         box(813, {}, {}, kWait);
         if (askYesNo()) {
             // Accepting costs the player 5000 and brings 26 with 5000 troops and 25000 food.
             // Refusing changes nothing, but the event is done either way.
             joinPlayer(26, city, 5000);
             addMoney(0, -5000);
         }
         return kDone;
     }},
    {145, 234, 10, 814,
     []() -> Fired {
         if (!(serves(0, 25) && chance(33)))
             return kNot;
         box(814);
         // A second draw after the 33% one decides the outcome: 50 or more kills 25 and shows 796;
         // below 50 shows 735.
         if (sdRandom(100) >= 50) {
             box(796);
             officerTable[25].city = kCityDead;
             sd().refreshParty();  // the dead fight no battle of the month in the party
         } else {
             box(735);
         }
         return kDone;
     }},
    {146, 235, 2, 815,
     []() -> Fired {
         if (!(alive(25) && serves(0, 25)))
             return kNot;
         // Every serving officer in a city of the player whose troopType is 4 gets rank 2.
         for (OFFICER_RECORD& o : officerTable)
             if (o.status > 0 && isCity(o.city) && owns(0, o.city) && o.troopType == 4)
                 o.rank = 2;
         return kThenMessage;
     }},
};

}  // namespace

// Returns 1 in every case; with eventsOn at 0, no event is tested.
short SData::historicalEvents()
{
    if (sdState.eventsOn == 0)
        return 1;
    // Events are tested in array order, and one whose date is not the current month, or whose flag
    // is set, is passed over.
    for (const Event& e : kEvents) {
        if (sdState.year != e.year || sdState.month != e.month || sdState.flags[e.flag] != 0)
            continue;
        const Fired fired = e.fire();
        // A kNot result sets no flag, so the event is tested again whenever historicalEvents runs
        // in that same month.
        if (fired == kNot)
            continue;
        // The flag is set once the event fires; for kThenMessage the sentence is shown after the
        // effect.
        sdState.flags[e.flag] = 1;
        if (fired == kThenMessage)
            box(e.sentence);
    }
    return 1;
}
