// The lords: how they measure cities and each other, their relations and alliances, new lords
// and the passing of a realm, the five actions every city with an owner takes each month, and
// the flight of the losers after a war.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "sdata_rules.h"

using namespace sdrules;

namespace {

const CITY_ADJACENCY_ROW& neighbours(short city)
{
    // A row lists at most six neighbouring cities.
    SD_ASSERT(isCity(city));
    const CITY_ADJACENCY_ROW& row = CITY_ADJACENCY[city];
    SD_ASSERT(row.count <= 6);
    return row;
}

// The circular distance of two affinities on a circle of 150.
int affinityDistance(short a, short b)
{
    // The distance is measured both ways round the circle and the shorter is kept: affinities 10
    // and 140 differ by 130, so the distance is 150 − 130 = 20.
    const int d = std::abs(officerTable[a].affinity - officerTable[b].affinity);
    return std::min(d, 150 - d);
}

bool isCaptive(short officer) { return sdata().isCaptured(officer) == 1; }

// The lord who holds a city, where its monthly actions start; -1 when nobody does.
short holder(short city)
{
    // Returns -1 for a city with no owner, which callers take as no actions.
    SD_ASSERT(isCity(city));
    return cityTable[city].owner;
}

// Officers went from one city to another: both garrisons are counted again and the sentence
// says so; 1.
short moved(short to, short from, short sentence, std::initializer_list<int> subs)
{
    // Both garrisons are summed again before the message; the 1 is returned so callers can return
    // it as their own result.
    sdata().sumGarrison(to);
    sdata().sumGarrison(from);
    box(sentence, subs);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Measures.

CityTally sdrules::tallyCities()
{
    // A single pass over the officers sums martial plus intellect for everyone in a city
    // (abilityAll) and counts free officers (status -1); serving officers (status above 0) also
    // add to members, troops and ability. Officers off the map are skipped.
    CityTally t{};
    for (const OFFICER_RECORD& o : officerTable) {
        const int c = o.city;
        if (!isCity(c))
            continue;
        const int ability = o.martial + o.intellect;
        t.abilityAll[c] += ability;
        t.free[c] += o.status == -1;
        if (o.status > 0) {
            ++t.members[c];
            t.troops[c] += o.troops;
            t.ability[c] += ability;
        }
    }
    // first is a running sum, so the serving officers of city c occupy ids[first[c]] up to
    // ids[first[c+1]]: members {2, 0, 3} give first {0, 2, 2, 5}.
    for (int c = 0; c < kCities; ++c)
        t.first[c + 1] = int16_t(t.first[c] + t.members[c]);
    int16_t next[kCities];
    std::copy(t.first, t.first + kCities, next);
    // next is a per-city write cursor starting at first, filling each city's ids in officer id
    // order.
    for (short i = 0; i < kOfficers; ++i) {
        const OFFICER_RECORD& o = officerTable[i];
        if (isCity(o.city) && o.status > 0)
            t.ids[next[o.city]++] = i;
    }
    return t;
}

short sdrules::cityOfficers(const CityTally& t, short city, short* list)
{
    SD_ASSERT(isCity(city));
    // refreshParty runs before the copy. list must hold members[city] ids, which are copied in id
    // order and then reordered by sortOfficers.
    sdata().refreshParty();
    const short n = t.members[city];
    std::copy(t.ids + t.first[city], t.ids + t.first[city] + n, list);
    SData::sortOfficers(list, n);
    return n;
}

float sdrules::cityStrength(const CityTally& t, short city)
{
    SD_ASSERT(isCity(city));
    // Garrison outweighs ability: garrison 5000 and ability 300 give 100000 + 3 = 100003.
    return float(cityTable[city].garrison) * 20.0f + float(t.ability[city]) / 100.0f;
}

float sdrules::lordStrength(const CityTally& t, short a, short b)
{
    SD_ASSERT(sdata().kingIndex(a) >= 0 && sdata().kingIndex(b) >= 0 && a != b);
    // Both garrison sums start at 1, so a lord with no troops never divides by zero. With
    // garrisons 9999 and 4999 (sums 10000 and 5000) and abilityAll 500 lower for a, strength is 40
    // − 5 = 35. Any result of 0 or below becomes 0.1.
    int64_t ga = 1, gb = 1;
    int va = 0, vb = 0;
    for (short k = 0; k < kCities; ++k) {
        const CITY_RECORD& c = cityTable[k];
        if (c.owner == a) {
            ga += c.garrison;
            va += t.abilityAll[k];
        } else if (c.owner == b) {
            gb += c.garrison;
            vb += t.abilityAll[k];
        }
    }
    const float s = float(ga) * 20.0f / float(gb) + float(va - vb) / 100.0f;
    return s <= 0 ? 0.1f : s;
}

float sdrules::neighbourThreat(const CityTally& t, short city)
{
    const CITY_ADJACENCY_ROW& row = neighbours(city);
    const short owner = cityTable[city].owner;
    float threat = 0;
    for (int i = 0; i < row.count; ++i) {
        const short n = row.neighbours[i];
        const short other = cityTable[n].owner;
        // Only neighbours held by another lord who is not allied count; the result is the
        // strongest such city, or 0 when there is none.
        if (other == owner || other == -1 || sdata().isAllied(owner, other))
            continue;
        threat = std::max(threat, cityStrength(t, n));
    }
    return threat;
}

// Each SData wrapper builds a fresh tally, so it reflects the officer table at the moment of the
// call, at the cost of a full pass.
float SData::cityStrength(short city) { return sdrules::cityStrength(tallyCities(), city); }

float SData::lordTotalStrength(short lord)
{
    const CityTally t = tallyCities();
    // Sums the strength of every city the lord owns, from a single tally.
    float sum = 0;
    for (short k = 0; k < kCities; ++k)
        if (cityTable[k].owner == lord)
            sum += sdrules::cityStrength(t, k);
    return sum;
}

float SData::lordStrength(short a, short b) { return sdrules::lordStrength(tallyCities(), a, b); }

float SData::neighbourThreat(short city) { return sdrules::neighbourThreat(tallyCities(), city); }

float SData::cityAdvantage(short a, short b)
{
    SD_ASSERT(isCity(a) && isCity(b) && a != b);
    const CityTally t = tallyCities();
    // An empty city would make the advantage infinite, or no number at all against another
    // empty one.
    const int32_t gb = std::max<int32_t>(cityTable[b].garrison, 1);
    return float(cityTable[a].garrison) * 20.0f / float(gb) +
           float(t.abilityAll[a] - t.abilityAll[b]) / 100.0f;
}

int32_t SData::weakestNeighbourGap(short city)
{
    const CITY_ADJACENCY_ROW& row = neighbours(city);
    const short owner = cityTable[city].owner;
    // The result is the smallest margin of this city's garrison over a neighbour held by another
    // lord, allied or not: with 30000 against 12000 and 25000 it is 5000. With no such neighbour
    // it stays INT32_MAX, which passes any "gap > 10000" test.
    int32_t gap = INT32_MAX;
    for (int i = 0; i < row.count; ++i) {
        const short n = row.neighbours[i];
        const short other = cityTable[n].owner;
        if (other == owner || other == -1)
            continue;
        gap = std::min<int32_t>(gap, cityTable[city].garrison - cityTable[n].garrison);
    }
    return gap;
}

short SData::isCitySafe(short city)
{
    const CITY_ADJACENCY_ROW& row = neighbours(city);
    const short owner = cityTable[city].owner;
    for (int i = 0; i < row.count; ++i) {
        const short other = cityTable[row.neighbours[i]].owner;
        // Any neighbour held by a lord who is neither the owner nor an ally makes the city unsafe;
        // unowned neighbours never do.
        if (other != owner && other != -1 && !isAllied(owner, other))
            return 0;
    }
    return 1;
}

short SData::isNeighbourCity(short a, short b)
{
    SD_ASSERT(isCity(a) && isCity(b) && a != b);
    const CITY_ADJACENCY_ROW& row = neighbours(a);
    // Returns 1 only when b is among a's listed neighbours.
    for (int i = 0; i < row.count; ++i)
        if (row.neighbours[i] == b)
            return 1;
    return 0;
}

short SData::areNeighbours(short a, short b)
{
    SD_ASSERT(a >= 0 && a < kOfficers && b >= 0 && b < kOfficers && a != b);
    // Returns 1 when any city of lord a borders a city of lord b.
    for (short k = 0; k < kCities; ++k) {
        if (cityTable[k].owner != a)
            continue;
        const CITY_ADJACENCY_ROW& row = neighbours(k);
        for (int i = 0; i < row.count; ++i)
            if (cityTable[row.neighbours[i]].owner == b)
                return 1;
    }
    return 0;
}

// A pair of lords without a relation record breaks an invariant that a damaged table or save
// could still break: the pair then counts as not hostile and not allied, and changes nothing.
static RELATION_RECORD* relationOf(short a, short b)
{
    RELATION_RECORD* r = sdata().findRelation(a, b);
    // Lookups with a -1 side return without a message, so unowned cities pass through quietly.
    if (!r && a >= 0 && b >= 0)
        std::printf("No relation between lords %d and %d.\n", a, b);
    return r;
}

short SData::hostility(short a, short b)
{
    const RELATION_RECORD* r = relationOf(a, b);
    // A pair with no record counts as hostility 0.
    return r ? short(r->hostility) : short(0);
}

short SData::isAllied(short a, short b)
{
    // An unowned side (-1) is never allied, and the lookup is not made.
    if (a == -1 || b == -1)
        return 0;
    const RELATION_RECORD* r = relationOf(a, b);
    return r ? short(r->allied) : short(0);
}

short SData::recruitAttitude(short lord, short officer)
{
    SD_ASSERT(lord >= 0 && lord < kOfficers && officer >= 0 && officer < kOfficers);
    const KING_RECORD* k = lordRecord(lord);
    SD_ASSERT(k != nullptr);
    const int r = k->reputation;
    // Below 100 reputation nobody is willing. Otherwise closeness decides: within 10 the answer is
    // 2; within 30 it is 2 only when reputation exceeds distance + 300 (350 against 25 gives 2),
    // else 1. Further away, 1 needs reputation above distance + 500 up to 70, or above distance +
    // 850 beyond.
    if (r < 100)
        return 0;
    const int d = affinityDistance(lord, officer);
    if (d <= 10)
        return 2;
    if (d <= 30)
        return r > d + 300 ? 2 : 1;
    if (d <= 70)
        return r > d + 500 ? 1 : 0;
    return r > d + 850 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Relations and alliances.

short SData::changeRelation(short a, short b, short allied, short delta)
{
    // allied is overwritten with the given value and delta is added with 0 and 255 as bounds; 0
    // means the pair had no record.
    RELATION_RECORD* r = relationOf(a, b);
    if (!r)
        return 0;
    r->allied = allied;
    addClamped(r->hostility, delta, 0, 255);
    return 1;
}

short SData::setRelation(short a, short b, short allied, short hostility)
{
    // Both values are written as given, with no bounds.
    RELATION_RECORD* r = relationOf(a, b);
    if (!r)
        return 0;
    r->allied = allied;
    r->hostility = hostility;
    return 1;
}

short SData::proposeAlliance(short a, short b, short free)
{
    KING_RECORD* lord = lordRecord(a);
    SD_ASSERT(lord != nullptr);
    // The cost grows with hostility: at 50 it is 1500 + 500 plus the draw. Unless free is 1, the
    // proposer must hold more than cost + 1000 even to ask.
    const int32_t cost = hostility(a, b) * 30 + sdRandom(100) + 500;
    if (free == 0 && lord->money <= cost + 1000)
        return 0;
    bool accepted;
    // When the player is asked, he answers; another lord accepts only below hostility 80.
    if (b == 0) {
        playEffect("cooperat.voc");
        box(732, {officerName(a)}, {}, kWait);
        accepted = askYesNo();
    } else {
        accepted = hostility(a, b) < 80;
    }
    // A proposal by the player is confirmed at its price, and it fails when his money is below the
    // cost, which free does not waive.
    if (accepted && a == 0) {
        box(655, {officerName(b)}, {cost}, kWait);
        if (!askYesNo()) {
            accepted = false;
        } else if (lord->money < cost) {
            box(652, {}, {}, kWait);
            accepted = false;
        }
    }
    if (!accepted)
        return 0;
    // On acceptance the proposer pays, and the pair becomes allied with hostility 50 lower.
    lord->money -= cost;
    changeRelation(a, b, 1, -50);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Lords arriving and leaving.

short SData::addLord(short city, short officer)
{
    SD_ASSERT(isCity(city) && officer >= 0 && officer < kOfficers);
    if (kingList.count >= kMaxLords)
        return 0;
    // For each listed lord, a record with that lord on one side and -1 on the other is reused
    // first; such records are left behind when transferRealm removes a lord. Otherwise a fully
    // empty record is taken. Either way the pair starts at hostility 50, unallied.
    for (short i = 0; i < kingList.count; ++i) {
        const short x = kingList.kings[i].role;
        RELATION_RECORD* record = nullptr;
        for (RELATION_RECORD& r : relationTable)
            if ((r.lordA == x && r.lordB == -1) || (r.lordA == -1 && r.lordB == x)) {
                record = &r;
                break;
            }
        if (record) {
            if (record->lordA == -1)
                record->lordA = officer;
            else
                record->lordB = officer;
        } else {
            for (RELATION_RECORD& r : relationTable)
                if (r.lordA == -1 && r.lordB == -1) {
                    record = &r;
                    break;
                }
            SD_ASSERT(record != nullptr);
            record->lordA = officer;
            record->lordB = x;
        }
        record->hostility = 50;
        record->allied = 0;
    }
    // The new lord is appended to the list, takes the city from any former owner, and is placed
    // there with status 1.
    const short index = kingList.count;
    kingList.kings[index] = {officer, 5000, 70, index};
    kingList.count = short(index + 1);
    cityTable[city].owner = officer;
    officerTable[officer].city = city;
    officerTable[officer].status = 1;
    return 1;
}

short SData::transferRealm(short a, short heir)
{
    // All of a's cities go to heir, or become unowned when heir is -1.
    for (CITY_RECORD& c : cityTable)
        if (c.owner == a)
            c.owner = heir;
    // When heir is -1 or already a lord, a leaves the list: later entries move up, the freed last
    // slot is cleared, and a's side of every relation becomes -1 for addLord to reuse.
    if (heir == -1 || kingIndex(heir) >= 0) {
        const short k = kingIndex(a);
        SD_ASSERT(k >= 0);
        for (short i = k; i + 1 < kingList.count; ++i)
            kingList.kings[i] = kingList.kings[i + 1];
        kingList.count = short(kingList.count - 1);
        kingList.kings[kingList.count] = {-1, 0, 0, 0};
        for (RELATION_RECORD& r : relationTable) {
            if (r.lordA == a)
                r.lordA = -1;
            if (r.lordB == a)
                r.lordB = -1;
        }
        box(heir == -1 ? 746 : 744, {officerName(a)});
    } else {
        // Otherwise heir takes a's list place and a's side of every relation, keeping a's money,
        // reputation and relations.
        for (short i = 0; i < kingList.count; ++i)
            if (kingList.kings[i].role == a)
                kingList.kings[i].role = heir;
        for (RELATION_RECORD& r : relationTable) {
            if (r.lordA == a)
                r.lordA = heir;
            if (r.lordB == a)
                r.lordB = heir;
        }
        box(710, {officerName(heir), officerName(a)});
    }
    if (heir != -1)
        officerTable[heir].status = 1;
    return 1;
}

// The member of L's cities with the highest intellect above 0 (the earlier on equal values),
// L himself left out; -1 when there is none.
static short successorOf(short lord)
{
    // Strict > keeps the first officer found on equal intellect, in city order and then in
    // cityOfficers' order; nobody with intellect 0 can be chosen.
    short best = -1;
    int bestIntellect = 0;
    short list[kOfficers];
    for (short k = 0; k < kCities; ++k) {
        if (cityTable[k].owner != lord)
            continue;
        const short n = sdata().cityOfficers(k, list);
        for (short i = 0; i < n; ++i) {
            const short o = list[i];
            if (o != lord && officerTable[o].intellect > bestIntellect) {
                best = o;
                bestIntellect = officerTable[o].intellect;
            }
        }
    }
    return best;
}

short SData::succession(short lord)
{
    if (lord == -1)
        return 0;
    // With no successor, transferRealm gets -1, so the realm ends and its cities lose their owner.
    return transferRealm(lord, successorOf(lord));
}

// ---------------------------------------------------------------------------------------------
// The cities' monthly actions.

short sdrules::cityReinforce(const CityTally& t, short city)
{
    SData& sd = sdata();
    SD_ASSERT(isCity(city));
    storeGarrison(t, city);
    const short lord = cityTable[city].owner;
    // Nothing is done for an unowned city or one with no serving officers.
    if (lord == -1 || t.members[city] == 0)
        return 0;
    const float own = sdrules::cityStrength(t, city);
    short source = -1;
    int32_t best = 0;
    bool threatened = false;
    const CITY_ADJACENCY_ROW& row = neighbours(city);
    // Neighbours of the same lord that are safe and hold three or more officers are sources; the
    // last one found is kept, and best is the largest margin among them. The first foreign
    // neighbour stronger than twice this city marks a threat and ends the scan.
    for (int i = 0; i < row.count; ++i) {
        const short n = row.neighbours[i];
        storeGarrison(t, n);
        const short other = cityTable[n].owner;
        if (other == lord) {
            if (sd.isCitySafe(n) && t.members[n] >= 3) {
                source = n;
                best = std::max(best, sd.weakestNeighbourGap(n));
            }
        } else if (other != -1 && sdrules::cityStrength(t, n) > own * 2.0f) {
            threatened = true;
            break;
        }
    }
    // Reinforcement needs a 30% draw, a threat, a source and a margin above 10000.
    if (!(sdRandom(100) < 30 && threatened && source != -1 && best > 10000))
        return 0;
    short list[kOfficers];
    const short n = sd.cityOfficers(source, list);
    SD_ASSERT(n > 0);
    // The last officer in the source's sorted list moves, and the one before him too when the
    // source holds more than five.
    officerTable[list[n - 1]].city = city;
    if (n > 5)
        officerTable[list[n - 2]].city = city;
    return moved(city, source, 723, {cityName(source), cityName(city)});
}

short SData::cityReinforce(short city) { return sdrules::cityReinforce(tallyCities(), city); }

short sdrules::cityExpand(const CityTally& t, short city)
{
    SData& sd = sdata();
    const short lord = holder(city);
    if (lord == -1)
        return 0;
    // Expansion needs twice this city's strength to reach the strongest threat and more than three
    // serving officers.
    const float own = sdrules::cityStrength(t, city);
    const float threat = sdrules::neighbourThreat(t, city);
    if (!(own * 2.0f >= threat && t.members[city] > 3))
        return 0;
    short target = -1;
    const CITY_ADJACENCY_ROW& row = neighbours(city);
    // Only the first unowned neighbour is considered, and it becomes the target only when twice
    // the strength strictly exceeds the threat: own 100 against threat 200 passes the test above
    // but gets no target.
    for (int i = 0; i < row.count; ++i)
        if (cityTable[row.neighbours[i]].owner == -1) {
            if (own * 2.0f > threat)
                target = row.neighbours[i];
            break;
        }
    const int32_t gap = sd.weakestNeighbourGap(city);
    // The 80% draw is taken whenever the tests above pass, even without a target.
    const bool chance = sdRandom(100) < 80;
    if (!(chance && target != -1 && gap > 10000))
        return 0;
    // The first of the lord's officers in id order sets out (there are more than three).
    short mover = -1;
    for (short i = 0; i < kOfficers && mover < 0; ++i) {
        const OFFICER_RECORD& o = officerTable[i];
        if (o.city == city && o.status > 0 && i != lord)
            mover = i;
    }
    if (mover == -1)
        return 0;
    // The lord takes the target city and gains 20 reputation, and the city the officer left is
    // passed to raiseCity with 30.
    cityTable[target].owner = lord;
    officerTable[mover].city = target;
    addReputation(lord, 20);
    sd.raiseCity(city, 30);
    return moved(target, city, 724, {officerName(lord), cityName(target)});
}

short SData::cityExpand(short city) { return sdrules::cityExpand(tallyCities(), city); }

short sdrules::cityAttack(const CityTally& t, short city)
{
    SData& sd = sdata();
    const short lord = holder(city);
    // An attack needs at least three serving officers in the city.
    if (lord == -1 || t.members[city] < 3)
        return 0;
    const float own = sdrules::cityStrength(t, city);
    short target = -1;
    const CITY_ADJACENCY_ROW& row = neighbours(city);
    for (int i = 0; i < row.count; ++i) {
        const short n = row.neighbours[i];
        const short other = cityTable[n].owner;
        if (other == lord || other == -1)
            continue;
        // The home city is never attacked while sdState.flags[12] is 0.
        if (n == sdState.homeCity && sdState.flags[12] == 0)
            continue;
        const short h = sd.hostility(lord, other);
        // Each foreign neighbour gets its own draw, and higher hostility makes a hit likelier:
        // sdRandom(5) must give 1 above hostility 200, sdRandom(8) above 120, sdRandom(12) above
        // 60, else sdRandom(20).
        const int divisor = h > 200 ? 5 : h > 120 ? 8 : h > 60 ? 12 : 20;
        if (sdRandom(divisor) != 1)
            continue;
        // While either city has a nonzero AMBUSH_COUNT, no attack crosses between them.
        if (AMBUSH_COUNT[city] != 0 || AMBUSH_COUNT[n] != 0)
            continue;
        if (sd.isAllied(lord, other))
            continue;
        // The first neighbour that passes every test and is weaker than 1.5 times this city
        // becomes the target.
        if (own * 1.5f > sdrules::cityStrength(t, n)) {
            target = n;
            break;
        }
    }
    if (target == -1)
        return 0;
    short attackers[5];
    // With fewer than three attackers prepared, or a refusal by the player, no war happens but 1
    // is still returned.
    if (sd.prepareForWar(city, attackers) < 3)
        return 1;
    if (lord == 0) {
        box(819, {officerName(attackers[0]), cityName(city), cityName(target)}, {}, kWait);
        if (!askYesNo())
            return 1;
    }
    sd.war(city, target, 0);
    // After the war the attacking city's count is set to 3 plus sdRandom(3), and the target's to
    // 3.
    AMBUSH_COUNT[city] = int16_t(3 + sdRandom(3));
    AMBUSH_COUNT[target] = 3;
    return 1;
}

short SData::cityAttack(short city) { return sdrules::cityAttack(tallyCities(), city); }

short sdrules::cityRecruit(const CityTally& t, short city)
{
    SData& sd = sdata();
    SD_ASSERT(isCity(city));
    const short lord = cityTable[city].owner;
    if (lord == -1)
        return 0;
    KING_RECORD* king = lordRecord(lord);
    SD_ASSERT(king != nullptr);
    const SCENARIO_DATE_ROW& start = SCENARIO_DATE[sdState.scenario];
    // quiet holds in the scenario's starting year up to the month after its start; then lords
    // other than the player recruit without a news line.
    const bool quiet = sdState.year == start.year && sdState.month <= start.month + 1;
    const int r = king->reputation;
    // No recruiting below 100 reputation or without free officers in the city.
    if (r < 100 || t.free[city] == 0)
        return 0;
    short result = 0;
    for (short i = 0; i < kOfficers; ++i) {
        OFFICER_RECORD& o = officerTable[i];
        if (o.city != city || o.age < 17 || o.age > 99 || o.status != -1)
            continue;
        int d = affinityDistance(lord, i);
        if (lord == 0)
            d = 51;
        // The player's distance is fixed at 51. The chance is (50000 − 100·d) / (D − r): another
        // lord with reputation 500 and distance 15 gets 48500 / 1001 = 48%, while the player with
        // reputation 500 gets 44900 / 15501 = 2%. Officer 4 always accepts the player.
        const int D = d < 20 ? 1501 : d < 50 ? 3001 : d < 100 ? 16001 : 51001;
        const int chance = (50000 - 100 * d) / (D - r);
        bool joins = sdRandom(100) < chance || (lord == 0 && i == 4);
        // The player's distance of 51 always passes d > 50, so each of his recruits asks for a
        // gift. Without more than 2000 money and a piece of goods 9 in the store, he does not
        // join.
        if (joins && lord == 0 && d > 50) {
            // A recruit of the player's asks for a gift first: a piece of goods 9, or money.
            joins = false;
            if (king->money > 2000 && sd.findGoods(9) != -1) {
                if (i == 4 || sdRandom(100) < 50) {
                    box(729, {cityName(city), officerName(i)}, {}, kWait);
                    if (askYesNo(250, 200, 730, 731)) {
                        // The recruit receives goods 9, his old piece returns to the store, and
                        // one piece of goods 9 leaves it.
                        sd.equip(i, 9, 1);
                        sd.removeGoods(9);
                        joins = true;
                    }
                } else {
                    box(728, {cityName(city), officerName(i)}, {1000}, kWait);
                    if (askYesNo(250, 200, 730, 731)) {
                        king->money -= 1000;
                        joins = true;
                    }
                }
            }
        }
        if (!joins)
            continue;
        // A recruit becomes a serving officer and leaves the scene if he is on it; result is 1
        // when anyone joined.
        o.status = 1;
        if (sd.findSceneRole(i) != -1)
            sdView().removeSceneOfficer(i);
        if (lord == 0 || !quiet)
            news(727, {officerName(i), cityName(city), officerName(lord)});
        if (lord == 0)
            sd.playEffect("addman.voc");
        result = 1;
    }
    return result;
}

short SData::cityRecruit(short city) { return sdrules::cityRecruit(tallyCities(), city); }

short sdrules::cityEquip(const CityTally& t, short city)
{
    SData& sd = sdata();
    SD_ASSERT(isCity(city));
    const short lord = cityTable[city].owner;
    // The player's cities buy only when autoDevelop is on.
    if (lord == 0 && sdState.autoDevelop == 0)
        return 0;
    if (lord == -1)
        return 0;
    KING_RECORD* king = lordRecord(lord);
    SD_ASSERT(king != nullptr);
    short shop[10];
    const short count = sd.cityShop(city, shop);
    short weapon = -1, armour = -1;
    // The shop's strongest weapon and strongest armour are chosen, the first one listed on equal
    // power.
    for (short i = 0; i < count; ++i) {
        const short g = shop[i];
        SD_ASSERT(g >= 0 && g < kGoods);
        const GOODS_RECORD& goods = goodsTable[g];
        if (goods.kind == kWeapon && (weapon < 0 || goods.power > goodsTable[weapon].power))
            weapon = g;
        if (goods.kind == kArmour && (armour < 0 || goods.power > goodsTable[armour].power))
            armour = g;
    }
    // The first purchase the lord cannot afford stops the buying: with the dearest first piece
    // out of reach, nobody is listed at all.
    const short first = weapon >= 0 ? weapon : armour;
    if (first < 0 || goodsTable[first].price + 1000 >= king->money)
        return 0;
    short list[kOfficers];
    const short n = sdrules::cityOfficers(t, city, list);
    short bought = 0;
    // Buys one kind for an officer; false when the lord cannot afford the shop's piece.
    auto buy = [&](short officer, short piece, le16& slot) {
        if (piece < 0)
            return true;
        const GOODS_RECORD& goods = goodsTable[piece];
        if (goods.price + 1000 >= king->money)
            return false;
        SD_ASSERT(slot >= -1 && slot < kGoods);
        if (slot == -1 || goodsTable[slot].power < goods.power) {
            sd.equip(officer, piece, 0);
            king->money -= goods.price;
            bought = 1;
        }
        return true;
    };
    // Officers are served in sorted order, weapon then armour, each only an upgrade. With 3000
    // money and a 1500 weapon, the first officer buys (2500 < 3000, leaving 1500), and at the next
    // check 2500 ≥ 1500 stops all buying.
    for (short i = 0; i < n; ++i) {
        OFFICER_RECORD& o = officerTable[list[i]];
        if (!buy(list[i], weapon, o.weapon) || !buy(list[i], armour, o.armour))
            break;
    }
    return bought;
}

short SData::cityEquip(short city) { return sdrules::cityEquip(tallyCities(), city); }

// ---------------------------------------------------------------------------------------------
// After a war.

short SData::retreat(const short* officers, short count, short loser, short winner, short lostCity)
{
    SD_ASSERT(count >= 0 && loser >= 0 && winner >= 0);
    for (short i = 0; i < count; ++i)
        SD_ASSERT(officers[i] >= 0 && officers[i] < kOfficers);
    // Nothing is done for an empty list, or when the player loses and one of the listed officers
    // stands in the lead officer's city.
    if (count == 0)
        return 0;
    const short leadCity = officerTable[0].city;
    if (loser == 0 && isCity(leadCity))
        for (short i = 0; i < count; ++i)
            if (officerTable[officers[i]].city == leadCity)
                return 0;
    bool anyLord = false;
    for (short i = 0; i < count; ++i)
        anyLord = anyLord || kingIndex(officers[i]) >= 0;
    auto fallen = [](short o) { return isDead(o) || isCaptive(o); };

    // When loser and winner are the same, only a succession can follow, when that lord has fallen
    // and is still listed.
    if (loser == winner) {
        if (fallen(loser) && kingIndex(loser) >= 0)
            succession(loser);
        return 1;
    }
    if (lostCity < 0)
        return 1;
    // The refuge is the loser's lowest-numbered other city, else the first unowned neighbour of
    // the lost city.
    short refuge = -1;
    for (short k = 0; k < kCities && refuge < 0; ++k)
        if (cityTable[k].owner == loser && k != lostCity)
            refuge = k;
    if (refuge < 0) {
        const CITY_ADJACENCY_ROW& row = neighbours(lostCity);
        for (int i = 0; i < row.count && refuge < 0; ++i)
            if (cityTable[row.neighbours[i]].owner == -1)
                refuge = row.neighbours[i];
    }
    if (refuge >= 0) {
        // Whoever holds the loser's title: the loser, or after his succession his heir (or
        // nobody when his realm ended). A refuge is never given to a lord who is gone.
        short holder = loser;
        for (short i = 0; i < count; ++i) {
            const short o = officers[i];
            if (o == loser) {
                if (fallen(loser)) {
                    if (holder == loser && kingIndex(loser) >= 0) {
                        holder = successorOf(loser);
                        transferRealm(loser, holder);
                    }
                } else {
                    officerTable[o].city = refuge;
                    cityTable[refuge].owner = holder;
                    box(745, {officerName(loser), cityName(refuge)});
                }
            } else if (!fallen(o)) {
                officerTable[o].city = refuge;
                cityTable[refuge].owner = holder;
            }
        }
    } else if (anyLord && kingIndex(loser) >= 0) {
        transferRealm(loser, winner);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Troops, and the lords' own check.

int32_t SData::handOutTroops(int32_t soldiers, short city)
{
    short list[kOfficers];
    short n = 0;
    if (isCity(city)) {
        // The city's officers in sorted order, or else the active party roles with valid ids,
        // receive troops.
        n = cityOfficers(city, list);
    } else {
        for (const GRole& r : partyRoles)
            if (r.isActive() && r.getId() >= 0 && r.getId() < kOfficers)
                list[n++] = r.getId();
    }
    // Troops are handed out in list order, each officer up to his ceiling, and the rest is
    // returned. 12000 soldiers over ceilings of 5000 each give 5000, 5000 and 2000 with 0 left,
    // and any further officer gets 0. Negative soldiers or ceilings count as 0.
    int32_t left = std::max<int32_t>(soldiers, 0);
    for (short i = 0; i < n; ++i) {
        OFFICER_RECORD& o = officerTable[list[i]];
        const int32_t given = std::min<int32_t>(left, std::max<int32_t>(o.maxTroops, 0));
        o.troops = given;
        left -= given;
    }
    return left;
}

short SData::checkLords()
{
    // A check for whoever works on the rules, not a rule of the game: nothing in the game calls
    // it (values from outside are mended by checkWorld, which a broken rule does not stop).
    for (short i = 0; i < kingList.count && i < kMaxLords; ++i) {
        // Lords off the map are passed over. The first lord with a status below 0, or standing in
        // a city owned by someone else, prints a line and ends the program.
        const short lord = kingList.kings[i].role;
        if (lord < 0 || lord >= kOfficers || !isCity(officerTable[lord].city))
            continue;
        const short city = officerTable[lord].city;
        if (officerTable[lord].status < 0)
            std::printf("ERROR!!! king %d has no job!!!\n", lord);
        else if (cityTable[city].owner != lord)
            std::printf("ERROR!!!  (%d/%d) king %d at city %d, but city belong to %d\n",
                        int(sdState.year), int(sdState.month), lord, city,
                        int(cityTable[city].owner));
        else
            continue;
        std::fflush(stdout);
        std::exit(1);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Values from outside.

int SData::checkWorld()
{
    int mended = 0;
    // mend prints the bad value and its replacement, counts it and returns the replacement; the
    // result of checkWorld is the number mended, 0 when all was in range.
    auto mend = [&](const char* what, int id, int value, int becomes) {
        std::printf("Bad %s %d: %d, taken as %d.\n", what, id, value, becomes);
        ++mended;
        return becomes;
    };
    // Lords: a count within the list, officers that exist, each once.
    if (kingList.count < 0 || kingList.count > kMaxLords) {
        const short count = kingList.count < 0 ? short(0) : short(kMaxLords);
        std::printf("Bad lord count: %d, taken as %d.\n", int(kingList.count), count);
        ++mended;
        kingList.count = count;
    }
    // The lord list is cleaned first because cities and relations are checked against kingIndex. A
    // role out of range, dead or listed earlier is removed by moving later entries down, and i is
    // not advanced, so the entry moved in is checked too.
    for (short i = 0; i < kingList.count;) {
        const short role = kingList.kings[i].role;
        bool bad = role < 0 || role >= kOfficers || officerTable[role].city == kCityDead;
        for (short j = 0; j < i && !bad; ++j)
            bad = kingList.kings[j].role == role;
        if (!bad) {
            KING_RECORD& k = kingList.kings[i];
            if (k.money < 0 || k.money > kMaxMoney)
                k.money = mend("treasury of lord", role, k.money, k.money < 0 ? 0 : kMaxMoney);
            if (k.reputation < 0 || k.reputation > 999)
                k.reputation =
                    mend("reputation of lord", role, k.reputation, k.reputation < 0 ? 0 : 999);
            ++i;
            continue;
        }
        mend("lord in list place", i, role, -1);
        for (short j = i; j + 1 < kingList.count; ++j)
            kingList.kings[j] = kingList.kings[j + 1];
        kingList.count = short(kingList.count - 1);
        kingList.kings[kingList.count] = {-1, 0, 0, 0};
    }
    // Officers: a place on the map or off it, a status, goods that exist.
    for (short i = 0; i < kOfficers; ++i) {
        OFFICER_RECORD& o = officerTable[i];
        // A city value below kCityDead or past the last city becomes kCityNone.
        if (o.city < kCityDead || o.city >= kCities)
            o.city = mend("city of officer", i, o.city, kCityNone);
        if (o.status < -1 || o.status > 1)
            o.status = mend("status of officer", i, o.status, o.status < 0 ? -1 : 1);
        for (le16* slot : {&o.weapon, &o.armour, &o.trinket, &o.mount})
            if (*slot < -1 || *slot >= kGoods)
                *slot = mend("goods of officer", i, *slot, -1);
        if (o.special < -1 || o.special >= kSpecials)
            o.special = mend("special of officer", i, o.special, -1);
    }
    // Cities: an owner who is a lord; attributes within 0..255.
    for (short c = 0; c < kCities; ++c) {
        CITY_RECORD& city = cityTable[c];
        // An owner who is no lord once the list is cleaned leaves the city to -1.
        if (city.owner != -1 && kingIndex(city.owner) < 0)
            city.owner = mend("owner of city", c, city.owner, -1);
        for (le16* a : {&city.loyalty, &city.agriculture, &city.floodControl, &city.commerce,
                        &city.waterworks, &city.defence, &city.order})
            if (*a < 0 || *a > 255)
                *a = mend("attribute of city", c, *a, *a < 0 ? 0 : 255);
        if (city.population < 0)
            city.population = mend("population of city", c, city.population, 0);
    }
    // Relations: lords that exist, values in range, one record for every pair of lords.
    for (RELATION_RECORD& r : relationTable) {
        // A side that names no lord becomes -1, and an alliance value other than 0 or 1 becomes 1.
        for (le16* side : {&r.lordA, &r.lordB})
            if (*side != -1 && kingIndex(*side) < 0)
                *side = mend("lord in relation", int(&r - relationTable), *side, -1);
        if (r.hostility < 0 || r.hostility > 255)
            r.hostility = mend("hostility of relation", int(&r - relationTable), r.hostility,
                               r.hostility < 0 ? 0 : 255);
        if (r.allied != 0 && r.allied != 1)
            r.allied = mend("alliance of relation", int(&r - relationTable), r.allied, 1);
    }
    // Each pair of listed lords without a record gets the first fully free one, with hostility 50
    // and no alliance, the values addLord gives.
    for (short i = 0; i < kingList.count; ++i)
        for (short j = short(i + 1); j < kingList.count; ++j) {
            const short a = kingList.kings[i].role, b = kingList.kings[j].role;
            if (findRelation(a, b))
                continue;
            RELATION_RECORD* free = nullptr;
            for (RELATION_RECORD& r : relationTable)
                if (r.lordA == -1 && r.lordB == -1) {
                    free = &r;
                    break;
                }
            if (!free)  // 20 lords never need more records than the table holds
                continue;
            std::printf("No relation between lords %d and %d; a new one is made.\n", a, b);
            ++mended;
            *free = {a, b, 50, 0};
        }
    return mended;
}
