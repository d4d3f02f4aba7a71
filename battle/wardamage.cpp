// Attacks: the attack routine, the damage formula, killed and wounded troops, the confusion
// attack, evasion and protection, and the attack and defence values of an officer.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "warrules.h"

namespace {

int16_t power(int16_t row)
{
    // A charge passes no row: it hits with the power of row 0 (the strongest normal blow).
    if (row >= 0 && row < kSpecials)
        return gofu_data[row].power;
    return gofu_data[0].power;
}

int16_t reachOf(int16_t row)
{
    if (row >= 0 && row < kSpecials)
        return gofu_data[row].reach;
    return 1;  // a charge strikes one unit
}

// A negative formation uses row 0 of the table.
const FORMATION_RECORD& formationRecord(const OFFICER_RECORD& o)
{
    return formationTable[std::max<int16_t>(WarRules::formationOf(o), 0)];
}

// Goods outside 0..kGoods-1, such as -1, add no power.
int goodsPower(int16_t goods)
{
    return goods >= 0 && goods < kGoods ? int(goodsTable[goods].power) : 0;
}

// s3 and s4 of 7 or more turn into (0.2 s - 5) s, which is negative: kept as the game has it.
int formationTerm(int s) { return s >= 7 ? int((0.2 * s - 5) * s) : s; }

bool specialOfficer(int16_t id) { return id >= 184 && id <= 197; }

}  // namespace

// Weapon power + formation term 3 + martial, with term 3 doubled for troop types 4 and 8 with
// weapons 19..22. Not const, because fieldAdjusted may set food to 0.
int32_t WarRules::attackValue(OFFICER_RECORD& o)
{
    const FORMATION_RECORD& f = formationRecord(o);
    int16_t weapon = o.weapon, type = o.troopType;
    int s3 = formationTerm(f.values[3]);
    if ((type == 4 || type == 8) && weapon >= 19 && weapon <= 22)
        s3 *= 2;
    return fieldAdjusted(o, goodsPower(weapon) + s3 + o.martial);
}

int32_t WarRules::defenceValue(bool defenderIsPlayer, OFFICER_RECORD& o)
{
    const FORMATION_RECORD& f = formationRecord(o);
    int32_t v = goodsPower(o.armour) + formationTerm(f.values[4]) + o.martial;
    int16_t fieldA = params->fieldA, fieldB = params->fieldB;
    int16_t city = -1;
    // The enemy defends with city fieldA and the player with fieldB, each only within 0..44. A
    // defence of 100 multiplies by 1.3.
    if (!defenderIsPlayer && fieldA >= 0 && fieldA < 45)
        city = fieldA;
    else if (defenderIsPlayer && fieldB >= 0 && fieldB < 45)
        city = fieldB;
    if (city >= 0)
        v = int32_t(v * (1 + cityTable[city].defence * 0.003));
    return fieldAdjusted(o, v);
}

// Each factor is applied in turn and truncated. No food leaves 30% and sets food to 0; each rank
// adds half, so rank 2 doubles. On terrain 4, formations 9 and 10 double and every other formation
// halves.
int32_t WarRules::fieldAdjusted(OFFICER_RECORD& o, int32_t v)
{
    if (o.food <= 0) {
        o.food = 0;
        v = int32_t(v * 0.3);
    }
    v = int32_t(v * (1 + o.rank * 0.5));
    if (terrain == 4) {
        int16_t k = formationOf(o);
        v = (k == 9 || k == 10) ? v * 2 : int32_t(v * 0.5);
    }
    return v;
}

// Trinket power + formation value 7 + intellect, moved by 10% per difficulty level: against the
// player for the player's side, and for the enemy's. A value of 200 at difficulty 3 gives 140 and
// 260.
int32_t WarRules::statusPower(bool isPlayer, const OFFICER_RECORD& o) const
{
    int32_t v = goodsPower(o.trinket) + formationRecord(o).values[7] + o.intellect;
    int d = sdState.difficulty;
    return int32_t(v * (isPlayer ? 1 - d * 0.1 : 1 + d * 0.1));
}

// Returns p, the troops lost, and q, the morale lost, of one blow by officer aId on officer tId.
WarRules::Damage WarRules::computeDamage(bool attackerIsPlayer, int16_t aId, int16_t tId,
                                         int16_t kind, int16_t row)
{
    OFFICER_RECORD& a = officerTable[aId];
    OFFICER_RECORD& t = officerTable[tId];
    const FORMATION_RECORD& fa = formationRecord(a);
    const FORMATION_RECORD& ft = formationRecord(t);
    const int16_t fA = formationOf(a), fT = formationOf(t);
    const int aInt = a.intellect, tInt = t.intellect, aMar = a.martial, tMar = t.martial;
    const int32_t aTroops = a.troops, tTroops = t.troops;

    // Example: power 20, both intellects 100 and value 7 of 0 give 2 × 20 × 1.5 × 0.5 = 30, which
    // is used for both p and q.
    if (kind == kMorale) {
        float v = 2.0f * power(row) * (1 + aInt * 0.005f) * (1 - tInt * 0.005f) *
                  (1 + fa.values[7] * 0.03f);
        v = std::clamp(v, 1.0f, 200.0f);
        return {int32_t(v), int32_t(v)};
    }

    // Common terms.
    float u = (fA == 2 || fA == 3 || fA == 4 || fA == 8) ? float(fa.values[5] + 15 - ft.values[6])
                                                         : float(fa.values[3] + 15 - ft.values[4]);
    u = std::max(u, 1.0f);
    // The troop ratio + 15: 3000 against 999 gives 3 + 15 = 18.
    float F = std::max(float(aTroops) / float(tTroops + 1) + 15, 1.0f);
    float M = u + F;
    float P = std::max(float(aMar - tMar + 300), 1.0f);
    float I = std::max(float(aInt - tInt + 300), 1.0f);
    // The target's defence is taken for its own side, since defenceValue is asked whether the
    // defender is the player.
    float J =
        std::max(float(3 * attackValue(a) - 2 * defenceValue(!attackerIsPlayer, t) + 100), 1.0f);
    float H = 2.0f * power(row);
    float O = float(int32_t(a.maxTroops)) + 1;
    float K = a.experience;

    float Q;
    if (kind == kMagic) {
        // Magic weighs intellect (I) and the attacker's maximum troops (O). The other formulas
        // weigh martial (P) and present troops. Experience K sits in the divisor, 100 K + O.
        Q = M * (2 * I + 0.2f * J + 1.7f * H) / 5 * (1.4f * O + 15 * M) / (100 * K + O);
        if (aInt > 240)
            Q *= 1 + (aInt - 240) * 0.02f;
        Q *= 1 + fa.values[7] * 0.02f;
        int16_t armour = t.armour;
        // These rows against armour 41, 42 or 45 respectively gain 20%.
        if (((row == 5 || row == 15 || row == 23 || row == 24 || row == 25) && armour == 41) ||
            ((row == 20 || row == 21 || row == 22) && armour == 42) ||
            ((row == 29 || row == 30 || row == 31) && armour == 45))
            Q *= 1.2f;
        if (a.troopType == 64)
            Q *= 1.5f;
    } else if (kind == kDamage) {
        Q = M * (2 * P + 1.5f * J + 1.7f * H) / 5 * (1.5f * aTroops + 15 * M) / (100 * K + O);
        if (aMar > 240)
            Q *= 1 + (aMar - 240) * 0.02f;
    } else {
        Q = M * (1.6f * P + 1.5f * J + H) / 6 * (1.5f * aTroops + 15 * M) / (100 * K + O);
        if (aMar > 240)
            Q *= 1 + (aMar - 240) * 0.02f;
    }

    // Modifiers.
    int16_t home = params->homeCity, target = params->targetCity;
    // Trinket 60 gains 20% when the home city is 31..44 or the target city 41..44.
    if (a.trinket == 60 && ((home >= 31 && home <= 44) || (target >= 41 && target <= 44)))
        Q *= 1.2f;
    // Blows of reach 1 gain 10%.
    if (reachOf(row) == 1)
        Q *= 1.1f;
    // Experience adds one per ten thousand per point (2000 gives 1.2 times), with Q kept at least
    // 1.
    Q = std::max(Q * (1 + K * 0.0001f), 1.0f);
    // Each listed formation pair gains 10% and its reverse loses 10%. Formation 12 gains against
    // every other formation and loses to them.
    if ((fA == 0 && fT == 5) || (fA == 6 && fT == 1) || (fA == 3 && fT == 7) ||
        (fA == 4 && fT == 8) || (fA == 2 && fT == 11))
        Q *= 1.1f;
    if ((fA == 5 && fT == 0) || (fA == 1 && fT == 6) || (fA == 7 && fT == 3) ||
        (fA == 8 && fT == 4) || (fA == 11 && fT == 2))
        Q *= 0.9f;
    if (fA == 12 && fT != 12)
        Q *= 1.1f;
    if (fT == 12 && fA != 12)
        Q *= 0.9f;
    int16_t fieldA = params->fieldA, fieldB = params->fieldB;
    // Troop type 16 gains 20% when its own side's field value is 100 and the other side's is not.
    if (a.troopType == 16 && ((attackerIsPlayer && fieldA == 100 && fieldB != 100) ||
                              (!attackerIsPlayer && fieldA != 100 && fieldB == 100)))
        Q *= 1.2f;
    if (terrain == 4) {
        if (a.troopType == 128)
            Q *= 1.5f;
        if (t.troopType == 128)
            Q /= 1.5f;
    }
    // The attacker's rank adds 10% per rank; the target's takes 10% per rank.
    Q *= 1 + a.rank * 0.1f;
    Q *= 1 - t.rank * 0.1f;
    if (specialOfficer(aId))
        Q *= 3;
    // A special target doubles magic of rows 5, 15 and 23..25 and divides every other blow by 3.
    if (specialOfficer(tId)) {
        if (kind == kMagic && (row == 5 || row == 15 || row == 23 || row == 24 || row == 25))
            Q *= 2;
        else
            Q /= 3;
    }

    // Difficulty. Q can pass the range of an integer (a huge army against one soldier, three
    // times over for the special officers): it is held below that first; the result is capped
    // at 40000 in the end anyway.
    int d = sdState.difficulty;
    float scaled = attackerIsPlayer ? Q * (10 - d) / 10 : Q * (d + 12) / 10;
    int32_t p = int32_t(std::clamp(scaled, 0.0f, 1e8f));
    // The morale loss before the factors: for the player at difficulty 3, 2 × 7 / 10 + 2 = 3; for
    // the enemy, (6 + 24) / 10 + 2 = 5.
    int32_t q = attackerIsPlayer ? 2 * (10 - d) / 10 + 2 : (2 * d + 24) / 10 + 2;

    // Terrain fit.
    float fitA = 1 - terrainFit(std::max<int16_t>(fA, 0), terrain) * 0.1f;
    float fitT = 1 + terrainFit(std::max<int16_t>(fT, 0), terrain) * 0.1f;
    p = int32_t(p * fitA);
    q = int32_t(q * fitA);
    p = int32_t(p * fitT);
    q = int32_t(q * fitT);

    // The city fought over, or the player's home city.
    int16_t city = -1;
    // The enemy's blows use the target city and the player's use the home city, each only within
    // 1..44. Each point of loyalty adds 0.05%.
    if (!attackerIsPlayer && target >= 1 && target <= 44)
        city = target;
    else if (attackerIsPlayer && home >= 1 && home <= 44)
        city = home;
    if (city >= 0) {
        float c = 1 + cityTable[city].loyalty * 0.0005f;
        p = int32_t(p * c);
        q = int32_t(q * c);
    }

    // Magic grows by intellect and every other blow by martial, one per thousand per point.
    p = int32_t(p * (1 + (kind == kMagic ? aInt : aMar) * 0.001f));
    int16_t weapon = a.weapon, armour = t.armour;
    // Weapon and armour act by their index numbers, 1% each: weapon 20 adds 20% and armour 10
    // takes 10%.
    if (weapon >= 0)
        p = int32_t(p * (1 + weapon * 0.01f));
    if (armour >= 0)
        p = int32_t(p * (1 - armour * 0.01f));
    p = std::clamp<int32_t>(p, 1, 40000);
    q = std::clamp<int32_t>(q, 1, 200);
    return {p, q};
}

// A guardState of 2 means still guarded and 1 means the guard's last blow; the caller shows the
// message for the last blow. Charges, magic and morale are stopped only by guardState 1; with 2
// they fall through to the skill check. A skill bit then resists one time in five.
bool WarRules::resists(bool targetIsPlayer, int16_t kind, int16_t target, int16_t guardState,
                       int16_t /*row*/)
{
    int sk = skills(officerOf(targetIsPlayer, target));
    int16_t name = int16_t(320 + roleOf(targetIsPlayer, target));
    auto say = [&](int16_t sentence) { message(sentence, {name}, {66}, {}, 200); };
    switch (kind) {
        case kAttack:
        case kDamage:
            if (guardState == 2) {
                say(1461);
                return true;
            }
            if (guardState == 1)
                return true;
            if ((sk & 2) && draw() % 5 == 0) {
                say(1433);
                return true;
            }
            return false;
        case kStatus:
            if (guardState == 2) {
                unitEvent(WarEventKind::Soldier, targetIsPlayer, target);
                say(1459);
                return true;
            }
            if (guardState == 1)
                return true;
            if ((sk & 64) && draw() % 5 == 0) {
                unitEvent(WarEventKind::Soldier, targetIsPlayer, target);
                say(1432);
                return true;
            }
            return false;
        case kCharge:
        case kMagic:
        case kMorale: {
            if (guardState == 1)
                return true;
            int bit = kind == kCharge ? 8 : kind == kMagic ? 128 : 1;
            int16_t sentence = kind == kCharge ? 1434 : kind == kMagic ? 1427 : 1464;
            if ((sk & bit) && draw() % 5 == 0) {
                say(sentence);
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

// Callers have already set the unit's troops to 0; this only plays the sound and the dissolve.
void WarRules::leaveField(bool player, int16_t unit)
{
    sound("sound\\g02.wav");
    unitEvent(WarEventKind::LeaveField, player, unit);
}

// In double precision like the rest of the blow: a float 1.3 lies below 1.3 and would cut one
// soldier off a round blow now and then (1290 would give 1676).
int32_t WarRules::boosted(int32_t v, int16_t boostType)
{
    // Boosts 1, 2 and 3 add 20%, 30% and 50%; any other value leaves v unchanged.
    static const int kTenths[4] = {0, 2, 3, 5};
    if (boostType < 1 || boostType > 3)
        return v;
    return int32_t(v * (1 + 0.1 * kTenths[boostType]));
}

void WarRules::applyDamage(bool attackerIsPlayer, int16_t attacker, int16_t target, int16_t row,
                           int16_t kind, int16_t boostType)
{
    bool targetIsPlayer = !attackerIsPlayer;
    if (!hasTroops(targetIsPlayer, target))
        return;
    OFFICER_RECORD& a = officerOf(attackerIsPlayer, attacker);
    OFFICER_RECORD& t = officerOf(targetIsPlayer, target);
    WAR_ORDER& w = order(targetIsPlayer, target);
    int16_t aName = int16_t(320 + roleOf(attackerIsPlayer, attacker));
    int16_t tName = int16_t(320 + roleOf(targetIsPlayer, target));

    int16_t guardState = 0;
    // Every blow on a guarded unit uses one turn of guard. The turn that brings it from 1 to 0 is
    // announced and gives state 1.
    if (w.guard >= 1) {
        guardState = 2;
        if (w.guard == 1) {
            message(1463, {tName}, {66}, {});
            guardState = 1;
        }
        w.guard = int16_t(w.guard - 1);
    }
    // A plain attack is resisted as a damage special.
    if (resists(targetIsPlayer, kind == kAttack ? int16_t(kDamage) : kind, target, guardState, row))
        return;

    Damage d = computeDamage(attackerIsPlayer, roleOf(attackerIsPlayer, attacker),
                             roleOf(targetIsPlayer, target), kind, row);
    d.p = boosted(d.p, boostType);
    d.q = boosted(d.q, boostType);
    // A charge multiplies the blow by the attacking side's unit count.
    if (kind == kCharge) {
        d.p *= count(attackerIsPlayer);
        d.q *= count(attackerIsPlayer);
    }

    int32_t shown, wounded = 0;
    if (kind == kMorale) {
        t.morale = int16_t(std::max<int32_t>(t.morale - d.p, 0));
        shown = d.p;
    } else {
        const FORMATION_RECORD& ft = formationRecord(t);
        int16_t type = a.troopType;
        int32_t killed;
        // Troop types 4 and 8 lose 4% of the killed per point of the target's formation value 6,
        // and 85% of the remainder are wounded. Other types use value 4 at 8% and 60%. A blow of
        // 1000 against value 4 of 5 kills 600 and wounds 240.
        if (type == 4 || type == 8) {
            killed = int32_t(d.p * (1 - ft.values[6] * 0.04));
            wounded = int32_t((d.p - killed) * 0.85);
        } else {
            killed = int32_t(d.p * (1 - ft.values[4] * 0.08));
            wounded = int32_t((d.p - killed) * 0.6);
        }
        // Every blow that lands kills at least one soldier.
        killed = std::max(killed, 1);
        wounded = std::max(wounded, 0);
        int32_t troops = t.troops - killed;
        int32_t morale = t.morale - d.q;
        // Troops below 1 count as none before the wounded are capped, so a unit wiped out by
        // a blow larger than itself never carries more wounded than its maximum.
        if (troops < 1)
            troops = 0;
        int32_t wnd = t.wounded + wounded;
        int32_t mt = t.maxTroops;
        // Wounded and troops together never pass the maximum.
        if (wnd + troops > mt)
            wnd = mt - troops;
        t.troops = troops;
        t.wounded = wnd;
        t.morale = int16_t(std::max<int32_t>(morale - d.q, 0));
        if (troops == 0)
            leaveField(targetIsPlayer, target);
        shown = killed;
    }
    // The rising number is the morale lost for morale blows and the soldiers killed otherwise.
    unitEvent(WarEventKind::RisingNumber, targetIsPlayer, target, shown);
    unitEvent(WarEventKind::Panel, targetIsPlayer, target);

    // Plain attacks use message 1410 + the boost type.
    if (kind == kAttack)
        message(int16_t(1410 + boostType), {aName, tName}, {66, 102, 153}, {shown});
    else if (kind == kCharge)
        message(1435, {aName, tName}, {66, 135, 153, 153}, {shown, wounded});
    else
        message(1425, {aName, specialName(row), tName}, {66, 135, 102, 153, 153}, {shown, wounded});
}

bool WarRules::statusAttack(bool attackerIsPlayer, int16_t attacker, int16_t target, int16_t row)
{
    bool targetIsPlayer = !attackerIsPlayer;
    if (!hasTroops(targetIsPlayer, target))
        return false;
    WAR_ORDER& w = order(targetIsPlayer, target);
    int16_t guardState = 0;
    // A state of 2 or more is protection that counts down, as the guard does in applyDamage.
    if (w.state >= 2) {
        guardState = 2;
        if (w.state == 2) {
            message(1460, {int16_t(320 + roleOf(targetIsPlayer, target))}, {66}, {});
            guardState = 1;
        }
        w.state = int16_t(w.state - 1);
    }
    if (resists(targetIsPlayer, kStatus, target, guardState, row))
        return false;

    OFFICER_RECORD& t = officerOf(targetIsPlayer, target);
    int32_t a = statusPower(attackerIsPlayer, officerOf(attackerIsPlayer, attacker));
    int32_t b = statusPower(targetIsPlayer, t);
    // Either power at 256 or more gets 10 more.
    if (a >= 256)
        a += 10;
    if (b >= 256)
        b += 10;
    // Example: power 150 with row power 20 gives 170..194; a target power of 80 gives 165..194.
    // The attack fails when the left is lower.
    int32_t lhs = a + power(row) + draw() % 25;
    int32_t rhs = draw() % 30 + 2 * b + 5;
    if (lhs < rhs)
        return false;

    // A unit not yet affected gets a state of -2 to -4; one already affected goes one lower.
    if (w.state > 0)
        w.state = int16_t(-(2 + draw() % 3));
    else
        w.state = int16_t(w.state - 1);
    int32_t troops = t.troops;
    // Above 99 troops, 10% turn into wounded and morale drops to 90%, with anything below 10 set
    // to 0. Smaller units are wiped out.
    if (troops > 99) {
        t.wounded = int32_t(troops * 0.1 + t.wounded);
        t.troops = int32_t(troops * 0.9);
        int16_t m = int16_t(t.morale * 0.9);
        t.morale = m < 10 ? int16_t(0) : m;
        unitEvent(WarEventKind::Soldier, targetIsPlayer, target);
    } else {
        t.troops = 0;
        leaveField(targetIsPlayer, target);
    }
    unitEvent(WarEventKind::Panel, targetIsPlayer, target);
    sound("sound\\magic.wav");
    message(1430, {int16_t(320 + roleOf(targetIsPlayer, target))}, {66}, {});
    return true;
}

void WarRules::attack(int16_t kind, int16_t row, bool attackerIsPlayer, int16_t attacker,
                      bool defenderIsPlayer)
{
    WAR_ORDER& w = order(attackerIsPlayer, attacker);
    int16_t target = w.target;
    // Only boosts 1..3 are kept; the order's boost is used once and cleared.
    int16_t boostType = (w.boost >= 1 && w.boost <= 3) ? w.boost : int16_t(0);
    w.boost = 0;
    // A target without troops is replaced by a random unit of the defending side. With none left,
    // nothing happens and no morale is paid.
    if (!hasTroops(defenderIsPlayer, target)) {
        target = randomUnit(defenderIsPlayer);
        if (target < 0)
            return;
        w.target = target;
    }
    OFFICER_RECORD& a = officerOf(attackerIsPlayer, attacker);
    // Skill bit 32 gives an unboosted attack a random boost of 1..3 one time in five.
    if (boostType == 0 && (skills(a) & 32) && draw() % 5 == 0)
        boostType = int16_t(1 + draw() % 3);
    // Goods healing rows and beyond strike one unit.
    int16_t reach = row < kGoodsHealing ? reachOf(row) : int16_t(1);

    // What the screen plays.
    if (kind != kAttack) {
        sound("sound\\ready2.wav");
        unitEvent(WarEventKind::Blink, attackerIsPlayer, attacker);
        if (kind == kStatus)
            message(1429, {int16_t(320 + roleOf(attackerIsPlayer, attacker))}, {66}, {});
        if (kind == kCharge)
            std::snprintf(attackSound, sizeof attackSound, "sound\\group.wav");
        else
            soundName(attackerIsPlayer, row);
        // Charges take their animation from kChargeRow.
        animationName(!attackerIsPlayer, target, kind == kCharge ? kChargeRow : row);
        animation(attackAnimation, animationX, animationY, true, attackSound);
        if (kind != kStatus) {
            // Reach 5 flashes every unit of the defending side that has troops.
            if (reach == 5) {
                for (int i = 0; i < count(defenderIsPlayer); ++i)
                    if (hasTroops(defenderIsPlayer, i))
                        unitEvent(WarEventKind::HitFlash, defenderIsPlayer, int16_t(i));
            } else {
                unitEvent(WarEventKind::HitFlash, defenderIsPlayer, target);
            }
        }
    } else {
        static const char* const kSounds[4] = {"sound\\kill.wav", "sound\\att03.wav",
                                               "sound\\att05.wav", "sound\\att07.wav"};
        static const char* const kBombs[4] = {"mov\\bomb.flc", "mov\\bomb1.flc", "mov\\bomb2.flc",
                                              "mov\\bomb3.flc"};
        static const char* const kBombSounds[4] = {"sound\\bomb.wav", "sound\\bomb1.wav",
                                                   "sound\\bomb2.wav", "sound\\bomb3.wav"};
        sound(kSounds[boostType]);
        if (report_) {
            WarEvent e;
            int16_t type = a.troopType;
            e.kind = (type == 4 || type == 8) ? WarEventKind::Bolt : WarEventKind::Walk;
            e.player = attackerIsPlayer;
            e.unit = attacker;
            e.target = target;
            report_->report(e);
        }
        // The bomb is placed 80 pixels per target index from x 69, at y 264 on the player's side
        // and 108 on the enemy's.
        animation(kBombs[boostType], int16_t(69 + 80 * target), defenderIsPlayer ? 264 : 108, true,
                  kBombSounds[boostType]);
        unitEvent(WarEventKind::HitFlash, defenderIsPlayer, target);
    }

    // The effect.
    if (kind == kStatus) {
        bool any = false;
        // A status special of reach 5 is tried on every unit; message 1417 follows only when none
        // took.
        if (reach == 5) {
            for (int i = 0; i < count(defenderIsPlayer); ++i)
                if (statusAttack(attackerIsPlayer, attacker, int16_t(i), row))
                    any = true;
        } else {
            any = statusAttack(attackerIsPlayer, attacker, target, row);
        }
        if (!any)
            message(1417, {}, {}, {});
    } else if ((kind == kDamage || kind == kMagic || kind == kMorale) && reach == 5) {
        // applyDamage passes over units without troops, so every unit can be tried.
        for (int i = 0; i < count(defenderIsPlayer); ++i)
            applyDamage(attackerIsPlayer, attacker, int16_t(i), row, kind, boostType);
    } else {
        applyDamage(attackerIsPlayer, attacker, target, row, kind, boostType);
    }

    // The morale it cost.
    if (kind == kCharge) {
        // A charge costs unit 0 of the attacking side 100 morale, whoever led it.
        OFFICER_RECORD& lead = officerOf(attackerIsPlayer, 0);
        lead.morale = int16_t(lead.morale - 100);
        if (lead.morale < 1)
            lead.morale = 0;
        unitEvent(WarEventKind::Panel, attackerIsPlayer, 0);
    } else if (kind != kAttack && row >= 0 && row < kSpecials) {
        a.morale = int16_t(a.morale - gofu_data[row].cost);
    }
    if (a.morale < 1)
        a.morale = 0;
    OFFICER_RECORD& t = officerOf(defenderIsPlayer, target);
    if (t.morale < 1)
        t.morale = 0;
    unitEvent(WarEventKind::Panel, attackerIsPlayer, attacker);
    unitEvent(WarEventKind::Panel, defenderIsPlayer, target);
}
