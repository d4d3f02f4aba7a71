// Wars: a computer lord's attack on a city, a city's ambush of the party, the player's attack
// through a link. Up to five officers a side; the player chooses his own and fights on the
// battle screen, anyone else fights five duels; then the outcome for cities, lords, officers
// and prisoners.
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/gsound.h"
#include "sdata_rules.h"

using namespace sdrules;

namespace {

// Whether the player's lord is lost: dead, or taken prisoner in the last battle.
bool leadLost() { return officerTable[0].city == kCityDead || sdata().isCaptured(0) == 1; }

// The first city a lord owns, -1 none.
short firstCityOf(short lord)
{
    for (short k = 0; k < kCities; ++k)
        if (cityTable[k].owner == lord)
            return k;
    return -1;
}

// The battlefield of world area `area` (1..26), or the city fought over where there is no such
// area or it has no battlefield of its own.
short areaField(int area, short fallbackCity)
{
    if (area >= 1 && area <= kAreas && AREA_TERRAIN[area - 1] != 0)
        return AREA_TERRAIN[area - 1];
    return fallbackCity;
}

void readyForBattle(const short* list, short count)
{
    for (short i = 0; i < count; ++i) {
        OFFICER_RECORD& o = officerTable[list[i]];
        if (o.troops <= 0)
            o.troops = 100;
        if (o.morale <= 0)
            o.morale = 5;
    }
}

}  // namespace

float SData::officerPower(short officer)
{
    SD_ASSERT(officer >= 0 && officer < kOfficers);
    const OFFICER_RECORD& o = officerTable[officer];
    return float(o.troops) * 0.4f + float(std::max<int>(o.martial, o.intellect)) * 0.4f +
           std::sqrt(float(o.experience + 1)) * 0.2f;
}

// Ranking the officers of a city is also how the step events ask whether a city can fight at
// all, so it changes nothing there. Where a side is picked to fight (a lord's attack, and again
// its war) prepareForWar ranks them: each such pick readies every officer of the city and gives
// him 8 experience, so an attack and its war give 16 in all, and an attack the player calls
// off still gives the 8 and the readying of its pick.
short SData::bestFive(short city, short* list)
{
    short officers[kOfficers];
    int keys[kOfficers];
    const short n = cityOfficers(city, officers);
    for (short i = 0; i < n; ++i)
        keys[i] = int(officerPower(officers[i]));
    sortByStrength(officers, keys, n);
    const short count = std::min<short>(n, 5);
    for (short i = 0; i < count; ++i)
        list[i] = officers[i];
    return count;
}

short SData::prepareForWar(short city, short* list)
{
    short officers[kOfficers];
    const short n = cityOfficers(city, officers);
    for (short i = 0; i < n; ++i) {
        OFFICER_RECORD& o = officerTable[officers[i]];
        if (o.troops < 1)
            o.troops = 100;
        if (o.morale < 1)
            o.morale = 5;
    }
    const short count = bestFive(city, list);
    for (short i = 0; i < n; ++i)
        addClamped(officerTable[officers[i]].experience, 8, INT16_MIN, 1000);
    return count;
}

short SData::war(short a, short b, short keepPlaces)
{
    SD_ASSERT(a == -1 || isCity(a));
    SD_ASSERT(b == -1 || isCity(b));
    const short A = a == -1 ? short(0) : short(cityTable[a].owner);
    const short D = b == -1 ? short(0) : short(cityTable[b].owner);
    // A city that belongs to nobody has no lord to send its officers.
    if (A == -1)
        return 0;
    if (A >= 0 && D >= 0 && A != D)
        changeRelation(A, D, 0, 255);

    short list[kOfficers];
    if (b != -1) {
        const short n = cityOfficers(b, list);
        cityTable[b].recruits = distributeTroops(cityTable[b].recruits, list, n, 0, 0);
    }

    // The player fights when his party attacks or is attacked, or when one of his cities is
    // attacked that has an officer to defend it.
    const bool playerCityDefends = b != -1 && D == 0 && cityMemberCount(b) > 0;
    const bool takesPart = A == 0 || b == -1 || playerCityDefends;
    auto say = [takesPart](short sentence, std::initializer_list<int> subs) {
        if (takesPart)
            box(sentence, subs, {}, kWait);
        else
            news(sentence, subs);
    };
    say(725, {officerName(A), b == -1 ? 320 : cityName(b)});

    // The player's choice among officers: from the party, or from his attacked city.
    auto choose = [](const short* from, short count, short* five) {
        const Inserts none({}, {});
        sdView().messageBox(100, 100, 300, 60, 706, none.subs, none.numbers, kWait);
        int16_t names[kOfficers];
        for (short i = 0; i < count; ++i)
            names[i] = officerName(from[i]);
        int16_t chosen[5];
        short n = count > 0 ? sdView().chooseOfficers(names, count, chosen, 5) : 0;
        n = std::min<short>(n, 5);
        short taken = 0;
        for (short i = 0; i < n; ++i)
            if (chosen[i] >= 0 && chosen[i] < count)
                five[taken++] = from[chosen[i]];
        if (taken == 0)
            for (; taken < count && taken < 5; ++taken)
                five[taken] = from[taken];
        return taken;
    };
    auto partyMembers = [](short* out) {
        short n = 0;
        for (GRole& r : partyRoles)
            if (r.isActive())
                out[n++] = r.getId();
        return n;
    };

    short attackers[5], defenders[5];
    short na, nd;
    if (a != -1) {
        na = prepareForWar(a, attackers);
        SD_ASSERT(na >= 1);
    } else {
        const short n = partyMembers(list);
        na = choose(list, n, attackers);
    }
    if (b == -1) {
        const short n = partyMembers(list);
        nd = choose(list, n, defenders);
    } else if (playerCityDefends) {
        playEffect("attacked.voc");
        const short n = cityOfficers(b, list);
        nd = choose(list, n, defenders);
    } else {
        nd = prepareForWar(b, defenders);
    }
    readyForBattle(attackers, na);
    readyForBattle(defenders, nd);

    // A battle needs somebody on both sides; a side without officers loses without a fight.
    short r = -1;
    if (takesPart && na > 0 && nd > 0) {
        warParams.capturedCount = 0;
        r = launchBattle(attackers, na, defenders, nd, a, b, keepPlaces);
        if (r >= 0 && leadLost())
            return r;  // the game is over; nothing of the war is settled any more
    }
    if (r < 0)
        r = autoResolve(attackers, na, defenders, nd);

    if (r == 1) {
        if (b != -1) {
            CITY_RECORD& c = cityTable[b];
            const int64_t people = std::max<int64_t>(0, c.population / 10000);
            const int64_t x = people * c.commerce * c.loyalty;
            const int64_t y = people * c.agriculture * c.loyalty;
            addMoney(A, int64_t(std::sqrt(double(x)) * 10));
            c.grain += std::sqrt(double(y)) * 10;
            c.owner = A;
            addReputation(A, 30);
            if (a != -1)
                raiseCity(a, 20);
        }
    } else if (b != -1) {
        addReputation(D, -30);
        raiseCity(b, -20);
    }

    // Where the prisoners go; -1 when the side that keeps them holds no city.
    short t;
    if (b != -1)
        t = b;
    else if (r == 1)
        t = a != -1 ? a : firstCityOf(A);
    else
        t = firstCityOf(D);
    if (takesPart)
        for (short i = 0; i < warParams.capturedCount && i < 5; ++i) {
            const short o = warParams.captured[i];
            if (o >= 0 && o < kOfficers && !isDead(o))
                officerTable[o].city = kMarkedCaptive;
        }

    if (r == 1) {
        say(726, {officerName(A)});
        if (b != -1 && officerTable[0].city != b && D >= 0) {
            short losers[kOfficers + 5];
            short n = cityOfficers(b, losers);
            for (short i = 0; i < nd; ++i)
                if (officerTable[defenders[i]].city != b)
                    losers[n++] = defenders[i];
            retreat(losers, n, D, A, b);
        }
        if (takesPart && keepPlaces == 0 && b != -1 && officerTable[0].city == b)
            sdView().leaveThroughLastLink();
        if (keepPlaces == 0 && b != -1) {
            const short movers = na == 1 ? na : short(na - 1);
            for (short i = 0; i < movers; ++i)
                if (!isDead(attackers[i]))
                    officerTable[attackers[i]].city = b;
        }
    } else {
        say(737, {officerName(A)});
        if (a != -1)
            retreat(attackers, na, A, A, -1);
    }

    for (OFFICER_RECORD& o : officerTable)
        if (o.city == kMarkedCaptive)
            o.city = t;

    if (a != -1)
        sumGarrison(a);
    if (b != -1)
        sumGarrison(b);
    if (takesPart && soundObj) {
        stopSong();
        if (sdState.musicOn == 1)
            playSong(sdState.song);
    }
    return r;
}

short SData::autoResolve(const short* attackers, short attackerCount, const short* defenders,
                         short defenderCount)
{
    warParams.capturedCount = 0;
    if (defenderCount == 0)
        return 1;
    SD_ASSERT(attackerCount >= 1);
    // A side led by an officer of the player's cities (or one off the map, with his party)
    // loses a fifth of its troops in a duel it wins and half in one it loses (half of those
    // wounded); a computer lord's side ten times less, so that the lords' wars among
    // themselves bleed the world slowly.
    auto factor = [](short officer) {
        const short c = officerTable[officer].city;
        return !isCity(c) || cityTable[c].owner == 0 ? 1 : 10;
    };
    const int fA = factor(attackers[0]), fD = factor(defenders[0]);
    short i = 0, k = 0;
    int attackerWins = 0, defenderWins = 0;
    for (int duel = 0; duel < 5; ++duel) {
        OFFICER_RECORD& att = officerTable[attackers[i]];
        OFFICER_RECORD& def = officerTable[defenders[k]];
        const double X = double(officerPower(defenders[k])) * 1.1 + sdRandom(1000);
        const double Y = double(officerPower(attackers[i])) + sdRandom(1000);
        const int32_t at = att.troops, dt = def.troops;
        int32_t w, v;
        if (Y > X) {
            w = at / (fA * 10);
            v = dt / (fD * 4);
            ++attackerWins;
        } else {
            w = at / (fA * 4);
            v = dt / (fD * 10);
            ++defenderWins;
        }
        att.wounded += w;
        att.troops = std::max<int32_t>(0, at - 2 * w);
        def.wounded += v;
        def.troops = std::max<int32_t>(0, dt - 2 * v);
        if (i < attackerCount - 1)
            ++i;
        if (k < defenderCount - 1)
            ++k;
    }
    return attackerWins > defenderWins ? 1 : 0;
}

// The rules around the battle screen: its sides and fields in, the rewards and the winner out.
// -1 when there is no battle screen or it could not start.
short SData::launchBattle(const short* attackers, short attackerCount, const short* defenders,
                          short defenderCount, short a, short b, short keepPlaces)
{
    SD_ASSERT(attackerCount >= 1 && attackerCount <= 5);
    SD_ASSERT(defenderCount >= 1 && defenderCount <= 5);
    for (const auto& [list, count] :
         {std::pair{attackers, attackerCount}, std::pair{defenders, defenderCount}})
        for (short i = 0; i < count; ++i)
            if (officerTable[list[i]].troops <= 0)
                officerTable[list[i]].troops = 1;
    warParams.capturedCount = 0;
    warParams.result = 0;
    warParams.moneyReward = -1;
    warParams.goodsReward = -1;

    // The player commands the side that is his, whoever attacks: his party or one of his
    // cities attacking, or his party or city defending.
    const bool playerAttacks = a == -1 || cityTable[a].owner == 0;
    (void)keepPlaces;
    WAR_PARAMS& w = warParams;
    auto copy = [](int16_t* to, int16_t& count, const short* from, short n) {
        for (short i = 0; i < 5; ++i)
            to[i] = i < n ? from[i] : int16_t(-1);
        count = n;
    };
    w.homeCity = sdState.homeCity;
    if (playerAttacks) {
        copy(w.myRoles, w.myCount, attackers, attackerCount);
        copy(w.antiRoles, w.antiCount, defenders, defenderCount);
        // The battle is fought before the gate of the city attacked: fieldA is the ground of
        // the world area the attack comes from (the party's place, 2000 + area), fieldB the
        // city. An attack out of one of the player's cities comes the same way, over the area
        // before that city's gate, as his party would: were his own city the field, the
        // enemy's units would take its defence, and the beaten defenders could never be cut
        // off from flight.
        const int from = a != -1 && isCity(b) ? int(CITY_ENTRY[b].area) : sdState.place - 2000;
        w.fieldA = areaField(from, b);
        w.fieldB = b;
        w.targetCity = b;
        w.playerSide = 1;
    } else {
        copy(w.myRoles, w.myCount, defenders, defenderCount);
        copy(w.antiRoles, w.antiCount, attackers, attackerCount);
        if (b != -1) {
            w.fieldA = b;
            w.fieldB = a;
        } else {
            w.fieldA = w.fieldB = areaField(sdState.place - 2000, a);
        }
        w.targetCity = a;
        w.playerSide = 2;
    }

    if (!sdView().battleScreen())
        return -1;

    if (w.moneyReward != -1)
        addMoney(0, w.moneyReward);
    if (w.goodsReward != -1)
        addGoods(w.goodsReward);
    if (w.capturedCount < 0 || w.capturedCount > 5) {
        std::printf("Bad prisoner count from the battle: %d.\n", int(w.capturedCount));
        w.capturedCount = std::clamp<int16_t>(w.capturedCount, 0, 5);
    }
    const short r = playerAttacks ? short(w.result != 0) : short(w.result == 0);
    if (leadLost()) {
        box(733, {officerName(0)}, {}, kWait);
        sdView().stopGame();
        return r;
    }
    refreshPartyAfterBattle();
    return r;
}
