// The month: the calendar, ageing and death, and the world's month (wandering officers,
// diplomacy, the cities' actions, development, disasters, harvests, recruits, growth, taxes,
// the armies' food and morale, the events); and the hand-outs of soldiers and food that
// several rules use.
#include <cmath>

#include "sdata_rules.h"

using namespace sdrules;

namespace {

// True as soon as any city belongs to lord 0, the player; an empty city table gives false.
bool playerHasCity()
{
    for (const CITY_RECORD& c : cityTable)
        if (c.owner == 0)
            return true;
    return false;
}

// The game is lost: the box waits for a key, then the game loop stops.
void loseGame(short sentence, std::initializer_list<int> subs = {})
{
    box(sentence, subs, {}, kWait);
    sdView().stopGame();
}

// Maps index 0 to 5 onto the six development values in a fixed order, so callers can loop over all
// of them. The index is expected to lie in 0..5.
le16* developmentAttributes(CITY_RECORD& c, int i)
{
    le16* all[6] = {&c.agriculture, &c.floodControl, &c.commerce,
                    &c.waterworks,  &c.defence,      &c.order};
    return all[i];
}

// With each value held in 0..255 by the clamps in this file, the sum tops out at 1530; the
// development step below only runs while it is under 1524.
int attributeSum(CITY_RECORD& c)
{
    int sum = 0;
    for (int i = 0; i < 6; ++i)
        sum += *developmentAttributes(c, i);
    return sum;
}

// A disaster that hits one of the player's cities is heard as well as read.
void disaster(short city, const char* effect, short sentence)
{
    // A null effect, as for the disaster without a sound, still gives the news line.
    if (effect && cityTable[city].owner == 0)
        sdata().playEffect(effect);
    news(sentence, {cityName(city)});
}

// Counts the cities of one lord. At the recruit budget the caller's own city is among them, so the
// result is at least 1 there.
int ownedCities(short lord)
{
    int n = 0;
    for (const CITY_RECORD& c : cityTable)
        n += c.owner == lord;
    return n;
}

}  // namespace

short SData::nextMonth()
{
    SDATA_STATE& s = sdState;
    s.steps = 1;
    // December rolls over to January of the next year, and only then does everyone age.
    s.month += 1;
    if (s.month > 12) {
        s.month = 1;
        s.year += 1;
        for (OFFICER_RECORD& o : officerTable) {
            o.age += 1;
            // From 50 on, each round decade costs martial (age - 40) / 5, never below 0: at 60
            // that is 20 / 5 = 4, at 70 it is 6.
            if (o.age >= 50 && o.age % 10 == 0)
                o.martial = std::max(0, o.martial - (o.age - 40) / 5);
        }
    }
    {
        Inserts in({}, {s.year, s.month});
        sdView().messageBox(0, 439, 150, 40, 650, in.subs, in.numbers, kTicks);
    }
    for (short i = 0; i < kOfficers; ++i) {
        OFFICER_RECORD& o = officerTable[i];
        // Death comes once age exceeds 80 plus a fresh random term drawn each month, so an officer
        // may outlive several checks.
        if (!(o.age > 80 + sdRandom(20)))
            continue;
        o.city = kCityDead;
        // Officer 0 is the player's own lord, and his death ends the game at once, before the
        // monthly simulation runs.
        if (i == 0) {
            loseGame(733, {officerName(0)});
            return 1;
        }
        // A dead lord's realm passes on through succession; ordinary officers are only marked
        // dead.
        if (kingIndex(i) != -1)
            succession(i);
    }
    refreshParty();
    monthlySimulation();
    return 1;
}

short SData::monthlySimulation()
{
    SDATA_STATE& s = sdState;
    if (!playerHasCity()) {
        loseGame(816);
        return 1;
    }

    // Free officers wander; capacities follow abilities and experience.
    const int16_t leadCity = officerTable[0].city;
    // About one free officer in ten moves each month to a random city, but only from a city and
    // never from the player's city; officers with a positive status stay put.
    for (OFFICER_RECORD& o : officerTable)
        if (isCity(o.city) && sdRandom(100) < 10 && o.status <= 0 && o.city != leadCity)
            o.city = int16_t(sdRandom(kCities));
    // For example martial 80, intellect 70 and experience 10 give 150 * 20 + 10 * 40 = 3400,
    // capped at kMaxTroops.
    for (OFFICER_RECORD& o : officerTable)
        o.maxTroops =
            std::min<int32_t>((o.martial + o.intellect) * 20 + o.experience * 40, kMaxTroops);

    // Ambush counters run down by one a month and stop at zero.
    for (int16_t& wait : AMBUSH_COUNT)
        if (wait > 0)
            --wait;

    // Diplomacy of the computer lords with their neighbours (nobody moves meanwhile).
    const CityTally before = tallyCities();
    for (short k = 0; k < kingList.count; ++k) {
        const short r = kingList.kings[k].role;
        const int16_t home = officerTable[r].city;
        // Only a computer lord with a home city, at least 20000 grain there and 10000 money takes
        // a diplomatic step.
        if (r == 0 || !isCity(home) || cityTable[home].grain < 20000 ||
            kingList.kings[k].money < 10000)
            continue;
        for (short j = 0; j < kingList.count; ++j) {
            const short d = kingList.kings[j].role;
            if (d == r || !areNeighbours(r, d))
                continue;
            // The player hears of it in a box of his own; other lords' affairs are news.
            auto tell = [d](short sentence, int a, int b) {
                if (d == 0)
                    box(sentence, {officerName(a), officerName(b)});
                else
                    news(sentence, {officerName(a), officerName(b)});
            };
            auto strength = [&before](short a, short b) {
                return sdrules::lordStrength(before, a, b);
            };
            // A lord facing a neighbour more than 1.5 times stronger seeks an alliance, and a
            // success raises both reputations by 40. An ally that has fallen to less than a fifth
            // of his strength is dropped instead, and both lose 50 reputation.
            if (strength(d, r) / strength(r, d) > 1.5f && !isAllied(r, d)) {
                if (proposeAlliance(r, d, 0)) {
                    addReputation(r, 40);
                    addReputation(d, 40);
                    tell(654, r, d);
                }
            } else if (strength(r, d) / strength(d, r) > 5.0f && isAllied(r, d)) {
                changeRelation(r, d, 0, 100);
                addReputation(r, -50);
                addReputation(d, -50);
                tell(656, r, d);
            }
        }
    }

    // The cities' actions; the player's home city neither expands nor attacks. One tally of
    // the cities serves them until an action moves, hires or fights (equipping changes no
    // sum of it).
    CityTally tally = tallyCities();
    // An action that reports a change, by returning nonzero, forces a fresh tally, so the next
    // action sees the new troops and owners.
    auto act = [&tally](short (*action)(const CityTally&, short), short k) {
        if (action(tally, k))
            tally = tallyCities();
    };
    for (short k = 0; k < kCities; ++k) {
        if (cityTable[k].owner == -1)
            continue;
        SD_ASSERT(kingIndex(cityTable[k].owner) >= 0);
        act(sdrules::cityReinforce, k);  // its garrison first recounted
        if (k != s.homeCity) {
            act(sdrules::cityExpand, k);
            act(sdrules::cityAttack, k);
        }
        act(sdrules::cityRecruit, k);
        sdrules::cityEquip(tally, k);
    }

    // The cities' economy; nobody moves from city to city in it.
    short list[kOfficers];
    const int month = s.month;
    const CityTally members = tallyCities();
    for (short k = 0; k < kCities; ++k) {
        CITY_RECORD& c = cityTable[k];
        const short owner = c.owner;
        // Unowned cities and cities without officers neither develop, suffer disasters, harvest,
        // recruit nor pay taxes.
        if (owner == -1 || members.members[k] == 0)
            continue;
        KING_RECORD* king = lordRecord(owner);
        SD_ASSERT(king != nullptr);
        le32& m = king->money;
        const bool player = owner == 0;
        // Computer lords always manage their cities; the player's cities are managed only when
        // automatic development is on.
        const bool managed = !player || s.autoDevelop == 1;

        // One month in five on average, a city whose lord has over 2000 money pays 100 to raise
        // five values by p and waterworks by q.
        if (m > 2000 && sdRandom(5) == 0 && attributeSum(c) < 1524 && managed) {
            short p, q;
            developmentSteps(k, &p, &q);
            m -= 100;
            for (le16* a : {&c.agriculture, &c.floodControl, &c.commerce, &c.defence, &c.order})
                addClamped(*a, p, 0, 255);
            addClamped(c.waterworks, q, 0, 255);
        }
        // The chance is a whole percentage: flood control 0 gives 5%, 204 gives 51 * 5 / 255 = 1%,
        // and above 204 no flood comes.
        if (month >= 5 && month <= 7 && sdRandom(100) < (255 - c.floodControl) * 5 / 255) {
            scaleCity(k, 0.9);
            addClamped(c.floodControl, -30, 0, 255);
            addReputation(owner, -10);
            disaster(k, "wacover.voc", 717);
        }
        // With waterworks at 0 the chance is 3% in August to October; it falls to 0 once
        // waterworks pass 170.
        if (month >= 8 && month <= 10 && sdRandom(100) < (255 - c.waterworks) * 3 / 255) {
            addReputation(owner, -15);
            c.population *= 0.9;
            scaleTroops(k, 0.9);
            disaster(k, "wanone.voc", 718);
        }
        if (month >= 2 && month <= 4 && sdRandom(100) < 2) {
            c.agriculture *= 0.5;
            addReputation(owner, -5);
            c.population *= 0.9;
            disaster(k, "bugcover.voc", 719);
        }
        // A 0.5% chance each month; the one below is 0.4%.
        if (sdRandom(1000) < 5) {
            scaleTroops(k, 0.8);
            addReputation(owner, -20);
            c.population *= 0.8;
            disaster(k, "ill.voc", 721);
        }
        if (sdRandom(1000) < 4) {
            scaleCity(k, 0.8);
            addReputation(owner, -20);
            c.population *= 0.9;
            disaster(k, nullptr, 716);
        }
        // Unrest is checked only in June and December. With order 0 the factor t is 3, and with
        // loyalty also 0 the chance is 3%. Order 100 gives t = 1, so loyalty 0 then gives 1%.
        if (month == 6 || month == 12) {
            const int t = (255 - c.order) * 3 / 255;
            if (sdRandom(100) < (255 - c.loyalty) * t / 255) {
                addClamped(c.defence, -30, 0, 255);
                scaleTroops(k, 0.6);
                addReputation(owner, -50);
                c.population *= 0.9;
                addClamped(c.loyalty, -30, 0, 255);
                news(720, {cityName(k)});
            }
        }

        const bool south = k >= 23;
        // Cities from index 23 on harvest twice, in April and July, at 60 per root unit; the
        // others harvest once, in July, at 80.
        if (month == 7 || (south && month == 4)) {
            // For example population 100000, agriculture 100 and loyalty 100 give x = 100000, and
            // its root of about 316 times 80 yields about 25298 grain.
            double x = c.population / 10000.0 * c.agriculture * c.loyalty;
            if (x < 0)
                x = 1;
            if (player)
                x *= 1 - s.difficulty * 0.15;
            c.grain += std::sqrt(x) * (south ? 60 : 80);
        }

        if ((month == 1 || month == 4 || month == 7 || month == 10) && c.population > 60000) {
            const int32_t people = c.population;
            // For example 250000 people give 2500 recruits, and the player at difficulty 2 gets
            // 2500 * 0.7 = 1750.
            int32_t r = people > 500000   ? 3000
                        : people > 300000 ? 2800
                        : people > 200000 ? 2500
                        : people > 100000 ? 2100
                                          : 1800;
            if (player)
                r = int32_t(r * (1 - s.difficulty * 0.15));
            c.recruits += r;
            c.population -= r;
            // January growth by agriculture: 200 gives 8%. July growth by commerce: 200 gives 2%.
            // Both stop once a city holds a million people.
            if (month == 1 && c.population < 1000000)
                c.population *= 1 + c.agriculture * 0.0004;
            if (month == 7 && c.population < 1000000)
                c.population *= 1 + c.commerce * 0.0001;
            if (m > 1000 && managed) {
                const int32_t n = ownedCities(owner);
                // With 11000 money and 3 cities the budget is 11000 / 11 * 5 = 5000 recruits,
                // capped by the recruits on hand, and it costs 1000. The whole cost is paid even
                // if officers with no room leave part of it undistributed; only the placed
                // recruits leave the pool.
                const int32_t budget = std::min<int32_t>(m / (3 * n + 2) * 5, c.recruits);
                const int32_t cost = budget / 5;
                if (m - cost > 1000) {
                    const short count = sdrules::cityOfficers(members, k, list);
                    const int32_t rest = distributeTroops(budget, list, count, 1, 0);
                    m -= cost;
                    c.recruits -= budget - rest;
                }
            }
            // The garrison total is refreshed after recruits have moved into officers' troops.
            sumGarrison(k);
        }

        if (month == 1 || month == 7) {
            // Like the harvest, taxes take impossible values as nothing rather than stopping.
            const int64_t x =
                std::max<int64_t>(0, int64_t(c.population / 10000) * c.commerce * c.loyalty);
            // For example population 100000, commerce 100 and loyalty 100 give x = 100000, so a
            // computer lord receives about 316 * 95 = 30042 in January.
            const int rate = month == 1 ? (player ? 85 : 95) : (player ? 45 : 50);
            addClamped(m, int64_t(std::sqrt(double(x)) * rate), 0, kMaxMoney);
        }
    }

    // The armies eat, take heart, and now and then learn.
    for (short i = 0; i < kOfficers; ++i) {
        OFFICER_RECORD& o = officerTable[i];
        if (o.status <= 0)
            continue;
        // An army out of food in the party loses a tenth of its troops and morale, and no food is
        // eaten; the player hears of it only for his own officers. Any other army eats one grain
        // per 40 soldiers and wounded, so 4000 soldiers eat 100, and its food never drops below 0.
        if (o.food == 0 && o.troops > 0 && isInParty(i)) {
            o.troops *= 0.9;
            o.morale *= 0.9;
            if (isLordsOfficer(0, i))
                news(1626, {officerName(i)});
        } else {
            addClamped(o.food, -((o.troops + o.wounded) / 40), 0, INT32_MAX);
        }
        addClamped(o.morale, 25, INT16_MIN, 255);
        // A rare grant of a special ability; if several rows name the officer, the last one wins.
        if (sdRandom(1000) == 0)
            for (const GOFU_RECORD& row : gofu_data)
                if (row.peoId == i)
                    o.special = row.number;
        for (le16* skills : {&o.skillsA, &o.skillsB}) {
            if (sdRandom(1000) != 0)
                continue;
            int b = 1;
            // The loop bound is drawn anew on each pass, so low bits come more often than high
            // ones. Each drawn bit is added to the skill word, never taken away.
            for (int doublings = 0; doublings < sdRandom(8); ++doublings)
                b *= 2;
            *skills = int16_t(*skills | b);
        }
    }

    // Grain from the cities for armies short of food.
    for (short k = 0; k < kCities; ++k) {
        CITY_RECORD& c = cityTable[k];
        const short owner = c.owner;
        // Only managed cities with officers feed their armies, and only while their lord keeps
        // over 1000 money.
        if (owner == -1 || (owner == 0 && s.autoDevelop != 1) || members.members[k] == 0)
            continue;
        KING_RECORD* king = lordRecord(owner);
        SD_ASSERT(king != nullptr);
        le32& m = king->money;
        if (m <= 1000)
            continue;
        const short count = sdrules::cityOfficers(members, k, list);
        bool hungry = false;
        for (short i = 0; i < count && !hungry; ++i)
            hungry = int64_t(officerTable[list[i]].troops) * 5 > officerTable[list[i]].food;
        if (!hungry)
            continue;
        const int32_t cost = m / 30;
        if (m - cost <= 1000)
            continue;
        // With 30000 money the cost is 1000 and up to 10000 grain goes out. Grain given to nobody
        // stays in the city, but the cost is charged in full.
        const int32_t amount = std::min<int32_t>(c.grain, cost * 10);
        const int32_t rest = shareFood(amount, list, count, 0);
        c.grain -= amount - rest;
        m -= cost;
    }

    historicalEvents();
    const CityTally after = tallyCities();
    for (short k = 0; k < kCities; ++k)
        storeGarrison(after, k);
    // Attacks and events may have taken the player's last city during this month.
    if (!playerHasCity())
        loseGame(816);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Hand-outs.

int32_t SData::distributeTroops(int32_t soldiers, const short* list, short count, short withFood,
                                short resetFirst)
{
    // Clearing first is done once for the whole list: cleared again for the second round,
    // the elite would lose what the first round gave them.
    if (resetFirst)
        for (short i = 0; i < count; ++i)
            officerTable[list[i]].troops = 0;
    // Elite officers, with martial or intellect above 240, are filled first. The second round then
    // shares the remainder over the whole list, elite included.
    short elite[kOfficers];
    short n = 0;
    for (short i = 0; i < count; ++i) {
        const OFFICER_RECORD& o = officerTable[list[i]];
        if (o.martial > 240 || o.intellect > 240)
            elite[n++] = list[i];
    }
    int32_t rest = fillTroops(soldiers, elite, n, withFood, 0);
    if (rest > 0)
        rest = fillTroops(rest, list, count, withFood, 0);
    return rest;
}

int32_t SData::fillTroops(int32_t soldiers, const short* list, short count, short withFood,
                          short resetFirst)
{
    if (count == 0)
        return soldiers;
    // Every officer is offered the same share, and whatever lies above an officer's maximum is
    // pooled. The second pass hands that pool out in list order. For example 3000 soldiers over
    // three officers give shares of 1000, and one with room for 400 leaves 600 for the others.
    const int32_t share = soldiers / count;
    int32_t rest = 0;
    for (short i = 0; i < count; ++i) {
        OFFICER_RECORD& o = officerTable[list[i]];
        // Troops above the maximum are first cut back to it, so the room computed below is never
        // negative.
        if (o.troops > o.maxTroops)
            o.troops = int32_t(o.maxTroops);
        if (resetFirst)
            o.troops = 0;
        int32_t given = share;
        if (int64_t(o.troops) + share > o.maxTroops) {
            given = o.maxTroops - o.troops;
            rest += share - given;
        }
        o.troops += given;
        // With food on, each soldier placed arrives with one unit of food.
        if (withFood)
            o.food += given;
    }
    for (short i = 0; i < count && rest > 0; ++i) {
        OFFICER_RECORD& o = officerTable[list[i]];
        const int32_t given = std::min<int32_t>(o.maxTroops - o.troops, rest);
        o.troops += given;
        if (withFood)
            o.food += given;
        rest -= given;
    }
    return rest;
}

int32_t SData::shareFood(int32_t food, const short* list, short count, short resetFirst)
{
    if (count == 0)
        return 0;
    // Officers without troops receive nothing, and their share stays in the returned amount, as
    // does any food above kMaxFood.
    const int32_t share = food / count;
    for (short i = 0; i < count; ++i) {
        OFFICER_RECORD& o = officerTable[list[i]];
        if (resetFirst)
            o.food = 0;
        if (o.troops <= 0)
            continue;
        const int64_t now = int64_t(o.food) + share;
        food -= share;
        if (now > kMaxFood) {
            food += int32_t(now - kMaxFood);
            o.food = kMaxFood;
        } else {
            o.food = int32_t(now);
        }
    }
    return food;
}

void SData::scaleCity(short city, double factor)
{
    SD_ASSERT(isCity(city));
    CITY_RECORD& c = cityTable[city];
    for (int i = 0; i < 6; ++i) {
        le16& a = *developmentAttributes(c, i);
        // Each value is truncated and capped at 255, so 0.9 turns 200 into 180.
        a = std::min(255, int(a * factor));
    }
}

void SData::raiseCity(short city, short amount)
{
    SD_ASSERT(isCity(city));
    CITY_RECORD& c = cityTable[city];
    // A negative amount lowers the values, which never fall below 0.
    for (int i = 0; i < 6; ++i)
        addClamped(*developmentAttributes(c, i), amount, 0, 255);
}

void SData::scaleTroops(short city, double factor)
{
    SD_ASSERT(isCity(city));
    int32_t sum = 0;
    for (OFFICER_RECORD& o : officerTable)
        if (o.city == city && o.status > 0) {
            // Only officers with a positive status in the city are scaled, and the garrison
            // becomes their new sum, so 0.9 turns 1005 troops into 904.
            o.troops = int32_t(o.troops * factor);
            sum += o.troops;
        }
    cityTable[city].garrison = sum;
}
