// The end of a battle: experience and learning, the money reward, deaths and captures, the
// troops the officers keep, the result in WAR_PARAMS; and the historical rule of the set-up.
#include <algorithm>

#include "warrules.h"

// Capacity grows by 20 per point of martial plus intellect and by 40 per point of experience, then
// stops at kMaxTroops. For example, martial 80, intellect 70 and experience 500 give 150 * 20 +
// 500 * 40 = 23000 before the cap.
int32_t WarRules::maxTroopsOf(const OFFICER_RECORD& o)
{
    return std::min<int32_t>((o.martial + o.intellect) * 20 + o.experience * 40, kMaxTroops);
}

// The gain is (martial + intellect) / 24 plus 0..4 from the dice, trimmed so experience does not
// pass 1000. For example, martial 90 and intellect 90 give 7 plus a roll of 3, so 10; at
// experience 995 that becomes 5. At 1000 the result is zero or below, and every caller acts only
// on a gain above zero.
int16_t WarRules::experienceGain(const OFFICER_RECORD& o)
{
    int g = (o.martial + o.intellect) / 24 + draw() % 5;
    if (o.experience + g > 1000)
        g = 1000 - o.experience;
    return int16_t(g);
}

// The hundreds of x choose the type and the remainder decides whether the roll hits. For example,
// 512 gives t 5 and r 12, so type 5. 1705 gives type 17, but 1715 gives 0. Any x whose remainder
// is 0 gives none. Hundreds of 34 and above give none. learn() acts only on types 1..17.
int16_t WarRules::learningType(int x)
{
    int t = x / 100, r = x % 100;
    if (t == 1)
        return r >= 1 && r <= 19 ? 1 : 0;
    if (t >= 2 && t <= 16)
        return r >= 1 && r <= 29 ? int16_t(t) : 0;
    if (t >= 17 && t <= 29)
        return r >= 1 && r <= 9 ? int16_t(t) : 0;
    if (t >= 30 && t <= 33)
        return r >= 1 && r <= 29 ? int16_t(t) : 0;
    return 0;
}

// There is a 1 in 200 chance, and only for an officer with no special yet. The first of the
// kOwnSpecials rows whose peoId is this officer becomes the special. With no such row, nothing
// changes.
void WarRules::learnOwnSpecial(int16_t officer)
{
    OFFICER_RECORD& o = officerTable[officer];
    if (draw() % 200 != 0 || o.special != -1)
        return;
    for (int r = 0; r < kOwnSpecials; ++r)
        if (gofu_data[r].peoId == officer) {
            o.special = int16_t(r);
            sound("sound\\learn.wav");
            message(1478, {int16_t(320 + officer), int16_t(246 + r)}, {66, 153}, {});
            return;
        }
}

// Types 1..8 set bit type - 1 of skillsA, types 9..16 set bit type - 9 of skillsB, and 17 sets bit
// 0 of formations. For example, type 3 sets 4 in skillsA, and type 12 sets 8 in skillsB. Anything
// already known returns before the message, so only a new learning is announced and can lead to
// the officer's own special.
void WarRules::learn(int16_t type, int16_t officer)
{
    if (type < 1 || type > 17)
        return;
    OFFICER_RECORD& o = officerTable[officer];
    if (type <= 8) {
        int bit = 1 << (type - 1);
        // skills() includes the bits that trinkets add, so a skill held through a trinket counts
        // as known and is not written into skillsA. It is also 0 for an officer without troops.
        if (skills(o) & bit)
            return;
        o.skillsA = int16_t(o.skillsA | bit);
    } else if (type <= 16) {
        if (knowsGroup(o, type - 9))
            return;
        o.skillsB = int16_t(o.skillsB | (1 << (type - 9)));
    } else {
        o.formations = int16_t(o.formations | 1);
    }
    message(int16_t(type <= 8 ? 1442 + type : 1596 + type), {int16_t(320 + officer)}, {66}, {});
    learnOwnSpecial(officer);
}

// Both sides use this: winRewards passes the player's side with win true, and lossEffects passes
// the enemy with win false. With win false, an officer already at 1000 still gets a learning roll;
// experienceGain then yields nothing, so no message is shown and maxTroops is not recomputed.
void WarRules::gainAsWinners(bool player, bool win)
{
    for (int i = 0; i < count(player); ++i) {
        OFFICER_RECORD& o = officerOf(player, i);
        if (!hasTroops(player, i) || (win && o.experience >= 1000))
            continue;
        int16_t id = roleOf(player, i);
        int16_t g = experienceGain(o);
        if (g > 0) {
            message(1437, {int16_t(320 + id)}, {66, 153}, {g});
            o.experience = int16_t(std::min(o.experience + g, 1000));
            o.maxTroops = maxTroopsOf(o);
        }
        // draw() % 8000 gives 0..7999, so learningType sees hundreds 0..79.
        learn(learningType(draw() % 8000), id);
    }
}

// Each officer with troops and below 1000 experience gets 4..6 points, with no message and no
// learning roll, and their capacity is recomputed.
void WarRules::gainAsLosers(bool player)
{
    for (int i = 0; i < count(player); ++i) {
        OFFICER_RECORD& o = officerOf(player, i);
        if (!hasTroops(player, i) || o.experience >= 1000)
            continue;
        // The losers' 4..6 points have no bound of their own, so 995..999 would end above
        // 1000; the record holds at most 1000 (a save with more is refused as damaged when
        // it is loaded again), so the gain stops there as every other gain of the battle does.
        o.experience = int16_t(std::min(o.experience + 4 + draw() % 3, 1000));
        o.maxTroops = maxTroopsOf(o);
    }
}

// The reward is the player's average experience, plus 3 for each enemy unit, plus 0..29. For
// example, experiences 300, 500 and 400 average 400; with 2 enemies and a roll of 17 that gives
// 423. The average counts units without troops as well. my_peo_max is at least 1 after setUpSides,
// so the division has a divisor.
void WarRules::winRewards()
{
    emit({.kind = WarEventKind::ClearKeys});
    int32_t sum = 0;
    for (int i = 0; i < my_peo_max; ++i)
        sum += officerOf(true, i).experience;
    int32_t money = sum / my_peo_max + 3 * anti_peo_max + draw() % 30;
    params->moneyReward = money;
    if (money != 0)
        message(1414, {}, {}, {money}, 150);
    gainAsLosers(false);
    gainAsWinners(true, true);
}

// This mirrors winRewards without money: the player's officers get the losers' small gain, and the
// enemy gets the winners' gain and learning.
void WarRules::lossEffects()
{
    emit({.kind = WarEventKind::ClearKeys});
    gainAsLosers(true);
    gainAsWinners(false, false);
}

// This sets a floor for the troops after the battle. The player's side gets a third of its
// starting troops. The enemy gets 95% when targetCity is 100 and 3/5 otherwise. Troops are only
// ever raised, and wounded are trimmed so the sum fits maxTroops. For example, an enemy starting
// at 3000 gets a floor of 1800; troops of 1200 rise to 1800, and with maxTroops 2500, wounded 900
// become 700.
void WarRules::restoreTroops(bool player)
{
    for (int i = 0; i < count(player); ++i) {
        OFFICER_RECORD& o = officerOf(player, i);
        int32_t a;
        if (player)
            a = playerStartTroops[i] / 3;
        else if (params->targetCity == 100)
            a = enemyStartTroops[i] * 95 / 100;
        else
            a = enemyStartTroops[i] * 3 / 5;
        if (o.troops < a) {
            o.troops = a;
            if (o.wounded + a > o.maxTroops)
                o.wounded = o.maxTroops - a;
        }
    }
}

// This applies only when fieldB is a city index and fieldA is 45 or more. Any of the first six
// neighbours that has no owner (-1) or the same owner as city B opens a way out. Neighbour ids of
// kCities or more are skipped. With no neighbour counted, the result is true.
bool WarRules::escapeBlocked() const
{
    int16_t a = params->fieldA, b = params->fieldB;
    if (b < 0 || b >= kCities || a < 45)
        return false;
    int16_t owner = cityTable[b].owner;
    const CITY_ADJACENCY_ROW& row = CITY_ADJACENCY[b];
    for (int i = 0; i < row.count && i < 6; ++i) {
        int n = row.neighbours[i];
        if (n >= kCities)
            continue;
        int16_t o = cityTable[n].owner;
        if (o == -1 || o == owner)
            return false;
    }
    return true;
}

// Each call raises the rank by at most one step, each with a 1 in 3 roll: rank 0 to 1 from
// experience 361, and rank 1 to 2 above 750. Rank 2 stays.
void WarRules::promote(OFFICER_RECORD& o)
{
    if (o.rank == 0) {
        if (o.experience >= 361 && draw() % 3 == 0)
            o.rank = 1;
    } else if (o.rank == 1) {
        if (o.experience > 750 && draw() % 3 == 0)
            o.rank = 2;
    }
}

// Only the first five captures are listed in params->captured. A later capture still changes the
// record and shows its message. The captured officer is left with 100 troops, no wounded and 1000
// food.
void WarRules::capture(OFFICER_RECORD& o, int16_t officer)
{
    int16_t n = params->capturedCount;
    if (n >= 0 && n < 5) {
        params->captured[n] = officer;
        params->capturedCount = int16_t(n + 1);
    }
    o.troops = 100;
    o.wounded = 0;
    o.food = 1000;
    message(1596, {int16_t(320 + officer)}, {66}, {});
}

// The captured list and goodsReward are reset for both outcomes. moneyReward is set to -1 only on
// a loss, so a win keeps the reward that winRewards stored just before. Food drops to 95% on the
// winning side and to half on the losing side; 99 or less becomes 0. For example, 1000 becomes 950
// or 500.
void WarRules::results(bool playerLost)
{
    params->capturedCount = 0;
    params->goodsReward = -1;
    if (playerLost)
        params->moneyReward = -1;
    // Who killed whom: the other side's lead.
    int16_t playerLead = int16_t(320 + playerRoles[0]), enemyLead = int16_t(320 + enemyRoles[0]);
    if (playerLost) {
        for (int i = 0; i < anti_peo_max; ++i) {
            OFFICER_RECORD& o = officerOf(false, i);
            promote(o);
            o.food = o.food > 99 ? int32_t(o.food * 0.95) : 0;
            int16_t g = experienceGain(o);
            if (g > 0) {
                message(1437, {int16_t(320 + roleOf(false, i))}, {66, 153}, {g});
                o.experience = int16_t(std::min(o.experience + g, 1000));
            }
            restoreTroops(false);
        }
        for (int i = 0; i < my_peo_max; ++i) {
            OFFICER_RECORD& o = officerOf(true, i);
            int16_t id = roleOf(true, i);
            o.food = o.food > 99 ? o.food / 2 : 0;
            // 0 of the 120 values means death (1 in 120), 1..4 means capture (4 in 120), and the
            // rest restore troops and set morale to 50..79.
            int r = draw() % 120;
            if (r == 0) {
                o.city = kCityDead;
                message(1597, {int16_t(320 + id), enemyLead}, {66, 66}, {});
            } else if (r <= 4) {
                capture(o, id);
            } else {
                restoreTroops(true);
                o.morale = int16_t(50 + draw() % 30);
            }
        }
        return;
    }
    // This is computed once, because it depends only on the fields and the city owners, which the
    // loop does not change.
    bool blocked = escapeBlocked();
    for (int i = 0; i < my_peo_max; ++i) {
        OFFICER_RECORD& o = officerOf(true, i);
        o.food = o.food > 99 ? int32_t(o.food * 0.95) : 0;
    }
    for (int i = 0; i < anti_peo_max; ++i) {
        OFFICER_RECORD& o = officerOf(false, i);
        int16_t id = roleOf(false, i);
        int r = draw();
        promote(o);
        o.food = o.food > 99 ? o.food / 2 : 0;
        // Value 0 is death. Capture then takes only 1..3, and only when escape is blocked, so its
        // chance is 3 in 120. Survivors get morale 200..229.
        if (r % 120 == 0) {
            o.city = kCityDead;
            message(1597, {int16_t(320 + id), playerLead}, {66, 66}, {});
        } else if (blocked && r % 120 < 4) {
            capture(o, id);
        } else {
            restoreTroops(false);
            o.morale = int16_t(200 + draw() % 30);
        }
    }
}

// This applies only with events on and officer 0 among the player's units. Each enemy unit whose
// officer is 1 or 2 is taken off the field before the first turn: it is marked dead, with morale
// and troops at zero.
void WarRules::historicalRule()
{
    if (sdState.eventsOn != 1)
        return;
    bool lordFights = false;
    for (int i = 0; i < my_peo_max; ++i)
        if (playerRoles[i] == 0)
            lordFights = true;
    if (!lordFights)
        return;
    for (int i = 0; i < anti_peo_max; ++i) {
        int16_t id = enemyRoles[i];
        if (id != 1 && id != 2)
            continue;
        OFFICER_RECORD& o = officerTable[id];
        message(1598, {int16_t(320 + id)}, {66}, {});
        o.city = kCityDead;
        o.morale = 0;
        o.troops = 0;
        leaveField(false, int16_t(i));
    }
}

// enemyDefeated is checked first, so a field where both sides are beaten counts as a win. A
// retreat writes result 0 without the loss effects. If none of the three holds, result is left as
// it was.
void WarRules::finish()
{
    if (enemyDefeated()) {
        winRewards();
        params->result = 1;
        results(false);
    } else if (playerDefeated()) {
        messageAt(150, 280, 350, 120, 1415, {}, {}, 300);
        lossEffects();
        params->result = 0;
        results(true);
    } else if (retreated) {
        params->result = 0;
        results(true);
    }
}
