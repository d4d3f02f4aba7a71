// The computer side: targets, specials, the most hurt and the weakest-minded unit, and the
// orders of the enemy's units and of the player's in automatic battle.
#include "warrules.h"

namespace {

// The battle's generator can repeat itself within one hundredth of a second; a search that
// draws again until it finds a unit with troops gives up after this many draws and takes the
// first such unit.
constexpr int kDrawTries = 100;

}  // namespace

// Returns the index of a unit of this side that still has troops, or -1 when no unit has any. The
// first scan only finds the lowest such index, which is the fallback when every draw misses.
int16_t WarRules::randomUnit(bool player)
{
    int n = count(player);
    int16_t first = -1;
    for (int i = 0; i < n && first < 0; ++i)
        if (hasTroops(player, i))
            first = int16_t(i);
    if (first < 0)
        return -1;
    // Each try draws an index in 0..n-1; a hit on a unit with troops ends the search at once.
    for (int tries = 0; tries < kDrawTries; ++tries) {
        int16_t r = int16_t(draw() % n);
        if (hasTroops(player, r))
            return r;
    }
    return first;
}

// Before choosing, 2 to 11 values are drawn and thrown away (a first draw of 7 gives 9 more
// draws). A defeated side gives -1.
int16_t WarRules::randomTarget(bool player)
{
    int skip = draw() % 10 + 2;
    for (int i = 0; i < skip; ++i)
        draw();
    if (defeated(player))
        return -1;
    // Ends as the highest-indexed unit with troops whose officer's mount is 63, or -1 when there
    // is none.
    int16_t m = -1;
    for (int i = 0; i < count(player); ++i)
        if (hasTroops(player, i) && officerOf(player, i).mount == 63)
            m = int16_t(i);
    int16_t r = randomUnit(player);
    // When such a unit exists and the random pick is another unit, the pick is replaced by it one
    // time in three.
    if (m >= 0 && r != m && draw() % 3 == 0)
        return m;
    return r;
}

// Returns a special row for the officer, or -1. His own special counts only when its row is in
// range and its cost is within his morale, whatever its kind.
int16_t WarRules::chooseSpecialFor(const OFFICER_RECORD& o, int16_t kind)
{
    int16_t morale = o.morale, special = o.special;
    int16_t own = -1;
    if (special >= 0 && special < kSpecials && gofu_data[special].cost <= morale)
        own = special;
    int16_t learned = -1;
    // The row of a learned special is 20 + 3 × group + level, with the level being experience /
    // 400: group 1 at 900 experience gives 20 + 3 + 2 = 25. Groups the officer does not know, and
    // rows at or past kSpecials, are passed over.
    int level = o.experience / 400;
    int known = knownGroups(o);
    for (int tries = 0; tries < 100; ++tries) {
        int g = draw() & 7;
        if (!(known & (1 << g)))
            continue;
        int row = 20 + 3 * g + level;
        if (row >= kSpecials)
            continue;
        int16_t k = gofu_data[row].kind;
        // Asking for kDamage accepts damage, magic and morale rows; every other kind must match
        // exactly.
        bool fits = kind == kDamage ? (k == kDamage || k == kMagic || k == kMorale) : k == kind;
        if (fits && gofu_data[row].cost <= morale) {
            learned = int16_t(row);
            break;
        }
    }
    // The own special comes first, but on an odd draw a learned row that was found replaces it.
    int16_t result = own >= 0 ? own : learned;
    if ((draw() & 1) && learned >= 0)
        result = learned;
    return result;
}

// Only units below two thirds of their maximum count. With 600 of 1000 troops, 1800 < 2000, so the
// unit counts with a shortfall of 400. The products are taken in 64 bits.
int16_t WarRules::mostHurt(bool player) const
{
    int16_t best = -1;
    int16_t shortfall = 0;
    for (int i = 0; i < count(player); ++i) {
        if (!hasTroops(player, i))
            continue;
        const OFFICER_RECORD& o = officerOf(player, i);
        int64_t troops = o.troops, mt = o.maxTroops;
        if (troops * 3 >= mt * 2)
            continue;
        // The shortfall is compared as a 16-bit value: above 32767 it turns negative.
        int16_t s = int16_t(mt - troops);
        // On an equal shortfall the earlier unit is kept.
        if (best < 0 || s > shortfall) {
            best = int16_t(i);
            shortfall = s;
        }
    }
    return best;
}

// Finds the unit with troops and the lowest intellect; on a tie the first one is kept. An
// intellect of 255 or more is never picked, because the search starts at 255.
int16_t WarRules::weakestMind(bool player)
{
    int16_t best = -1;
    int lowest = 255;
    for (int i = 0; i < count(player); ++i) {
        if (!hasTroops(player, i))
            continue;
        int v = officerOf(player, i).intellect;
        if (v < lowest) {
            lowest = v;
            best = int16_t(i);
        }
    }
    // That unit is used only while its order state is above 0. Otherwise the target is a random
    // one.
    if (best >= 0 && order(player, best).state > 0)
        return best;
    return randomTarget(player);
}

// Lowest enemy index with troops whose order state is below 1, the state that a status attack that
// takes leaves behind. Returns -1 when there is none.
int16_t WarRules::firstConfusedEnemy() const
{
    for (int i = 0; i < anti_peo_max; ++i)
        if (hasTroops(false, i) && order(false, i).state < 1)
            return int16_t(i);
    return -1;
}

// Fills command, sub and target for a unit of the side that is not foesArePlayers. The defaults
// are a plain attack on sel. A draw of 6..9 (four in ten) tries a damage special, and failing that
// a status special aimed at the weakest mind. A draw of 1..5 tries a status special on sel. A draw
// of 0 tries a duel.
void WarRules::fightOrder(bool foesArePlayers, int16_t unit, int16_t sel, int16_t& command,
                          int16_t& sub, int16_t& target)
{
    const bool own = !foesArePlayers;
    const OFFICER_RECORD& o = officerOf(own, unit);
    command = kAttack, sub = 0, target = sel;
    int r10 = draw() % 10;
    if (r10 >= 6) {
        int16_t v = chooseSpecialFor(o, kDamage);
        if (v >= 0) {
            command = kDamage, sub = v;
        } else if ((v = chooseSpecialFor(o, kStatus)) >= 0) {
            command = kStatus, sub = v, target = weakestMind(foesArePlayers);
        }
    } else if (r10 >= 1) {
        int x = draw() % 3;
        int16_t v = chooseSpecialFor(o, kStatus);
        if (v >= 0)
            command = kStatus, sub = v;
        // One time in three, or when no status special was found, a damage special is tried
        // instead. If none is found, the order falls back to a plain attack even when a status
        // special had been chosen.
        if (v < 0 || x == 0) {
            v = chooseSpecialFor(o, kDamage);
            if (v >= 0)
                command = kDamage, sub = v;
            else
                command = kAttack, sub = 0;
        }
    } else {
        int16_t d = roleOf(foesArePlayers, sel);
        const OFFICER_RECORD& od = officerOf(foesArePlayers, sel);
        // Both kinds of duel are asked of the target; when both are accepted, the kind is drawn.
        bool a0 = duelAccepted(od, d, o, roleOf(own, unit), 0);
        bool a1 = duelAccepted(od, d, o, roleOf(own, unit), 1);
        if (a0 && a1)
            command = kDuel, sub = int16_t(draw() & 1);
        else if (a1)
            command = kDuel, sub = 1;
        else if (a0)
            command = kDuel, sub = 0;
    }
}

void WarRules::enemyOrders()
{
    // Charge flags from the last round are cleared before any orders are given.
    for (int j = 0; j < anti_peo_max; ++j)
        order(false, j).charging = 0;
    bool chargeOrdered = false;
    for (int j = 0; j < anti_peo_max; ++j) {
        if (enemyDefeated() || playerDefeated())
            break;
        // Once a charge has been ordered, units flagged as charging keep the charge order and are
        // skipped.
        if (!hasTroops(false, j) || (chargeOrdered && order(false, j).charging == 1))
            continue;
        OFFICER_RECORD& o = officerOf(false, j);
        const int16_t unit = int16_t(j);

        // A weakened unit rethinks its formation.
        int16_t before = o.formation;
        int64_t troops = o.troops, mt = o.maxTroops;
        // A unit below half its troops picks a formation with 2. With 400 of 1000, 800 < 1000. A
        // unit above two thirds but with morale below 30 picks with 1.
        if (troops * 2 < mt)
            chooseFormation(o, 2);
        else if (o.morale < 30 && troops * 3 > mt * 2)
            chooseFormation(o, 1);
        // The screen redraws the unit's frames only when its formation actually changed.
        if (o.formation != before)
            unitEvent(WarEventKind::Frames, false, unit);

        int16_t sel = randomTarget(true);
        int16_t e = chooseSpecialFor(o, kHeal);
        int w = draw() % 3;
        int16_t command = kAttack, sub = 0, target = sel;
        int16_t hurt = -1;
        // A heal is ordered one time in three, when a heal special exists and some unit of this
        // side is below two thirds.
        if (e >= 0 && w == 0 && (hurt = mostHurt(false)) >= 0) {
            command = kHeal;
            target = hurt;
            sub = e;
        } else {
            fightOrder(true, unit, sel, command, sub, target);
        }

        // One plain attack in six becomes the use of goods.
        if (command == kAttack && draw() % 6 == 0) {
            // Goods instead of a plain attack.
            int16_t c = firstConfusedEnemy();
            // When there is an enemy unit whose state is below 1, goods 6 go to it one time in
            // four.
            if (c >= 0 && (draw() & 3) == 0) {
                setEnemyOrder(c, unit, kUseGoods, 6, 0);
                continue;
            }
            int16_t g, boost = 0;
            // Eight times in ten the goods are 3 below 500 experience of unit 0, else 4. When no
            // unit of this side is hurt, the goods become 0..2 with a boost of goods + 1. The
            // other two times the goods are 0..2 with no boost.
            if (draw() % 10 >= 2) {
                g = officerOf(false, 0).experience < 500 ? 3 : 4;
                if (mostHurt(false) < 0) {
                    int n = draw();
                    randomTarget(true);
                    g = int16_t(n % 3);
                    boost = int16_t(g + 1);
                }
            } else {
                g = int16_t(draw() % 3);
            }
            // Goods 3 and 4 go to the most hurt unit of this side; the rest go to a random player
            // unit. With no target, a plain attack is ordered instead.
            int16_t t = (g == 3 || g == 4) ? mostHurt(false) : randomTarget(true);
            if (t >= 0)
                setEnemyOrder(t, unit, kUseGoods, g, boost);
            else
                setEnemyOrder(randomTarget(true), unit, kAttack, 0, 0);
            continue;
        }

        setEnemyOrder(target, unit, command, sub, 0);
        if (command == kHeal)
            continue;
        // The target as the order stored it, used for any change of order below.
        int16_t given = order(false, j).target;
        if (draw() % 6 == 0) {
            int16_t c = firstConfusedEnemy();
            if (c >= 0)
                setEnemyOrder(c, unit, kUseGoods, 6, 0);
        } else if (draw() % 5 == 0) {
            // Unit 0 with morale below 100 keeps a plain attack. Otherwise, when the charge
            // condition holds, every enemy unit, earlier ones included, is flagged and ordered to
            // charge the same target.
            if (j == 0 && officerOf(false, 0).morale < 100) {
                setEnemyOrder(given, 0, kAttack, 0, 0);
            } else if (chargeCondition(false)) {
                for (int i = 0; i < anti_peo_max; ++i) {
                    order(false, i).charging = 1;
                    setEnemyOrder(given, int16_t(i), kCharge, 0, 0);
                }
                chargeOrdered = true;
            } else {
                setEnemyOrder(given, unit, kAttack, 0, 0);
            }
        }
    }
}

// Gives each player unit with troops an order, as enemyOrders does for the enemy but without
// formations, goods or charges.
void WarRules::autoPlayerOrders()
{
    for (int i = 0; i < my_peo_max; ++i) {
        if (enemyDefeated() || playerDefeated())
            break;
        if (!hasTroops(true, i))
            continue;
        OFFICER_RECORD& o = officerOf(true, i);
        const int16_t unit = int16_t(i);
        int16_t sel = randomTarget(false);
        int16_t e = chooseSpecialFor(o, kHeal);
        int16_t hurt = -1;
        // A heal is ordered on half the draws, when a heal special exists and a player unit is
        // below two thirds.
        if (e >= 0 && (draw() & 1) && (hurt = mostHurt(true)) >= 0) {
            setPlayerOrder(hurt, unit, kHeal, e, 0);
            continue;
        }
        int16_t command, sub, target;
        // Passing false makes this unit one of the player's and the enemies its foes.
        fightOrder(false, unit, sel, command, sub, target);
        setPlayerOrder(target, unit, command, sub, 0);
    }
}
