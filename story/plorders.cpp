// The orders the program chooses: the enemies' at the start of every turn, and the party's
// during an auto battle.
#include <algorithm>

#include "plrules.h"
#include "plrules_impl.h"

namespace story {

namespace {

// Used for orders aimed at an enemy whose ready is below 1.
constexpr int16_t kWakingItem = 84;
// For example, item 84 gives extra -8 and item 93 gives extra 1.
constexpr int16_t kItemExtra = 92;  // an item order's extra word is item - 92

}  // namespace

short PlRules::usableSkill(short role, short type) const
{
    // Returns the last skill in the role's list that matches the type, is allowed, and is covered
    // by the role's spirit and level; returns -1 if there is none. Entries past kRoleSkillsMax or
    // outside the skill table are skipped.
    if (role < 0 || role >= kRoles)
        return -1;
    const ROLE_STATS& s = roleStats[role];
    // The story's strongest foe, at the top of his strength, uses only his one sure skill.
    if (role == 49 && s.level >= 58 && s.spirit >= 70)
        return type == kOrderSkill ? 112 : -1;
    const ROLE_SKILLS& list = roleSkillTable[role];
    short found = -1;
    for (int k = 0; k < list.count && k < kRoleSkillsMax; ++k) {
        const short skill = list.skills[k];
        if (skill < 0 || skill >= kSkills)
            continue;
        const SKILL_RECORD& r = skillTable[skill];
        // found is overwritten on each match, so the later listed skill wins.
        if (r.type == type && skillAllowed(role, skill) && r.cost <= s.spirit && r.level <= s.level)
            found = skill;
    }
    return found;
}

short PlRules::mostWounded(short side) const
{
    short best = -1;
    int64_t lack = 0;
    for (short i = 0; i < count(side); ++i) {
        if (!alive(side, i))
            continue;
        const ROLE_STATS& s = stats(side, i);
        // Counts only fighters below two thirds of max life. With max 90, life 59 qualifies (177 <
        // 180) and life 60 does not; the 64-bit products avoid overflow.
        if (int64_t(s.life) * 3 >= int64_t(s.maxLife) * 2)
            continue;
        const int64_t l = int64_t(s.maxLife) - s.life;
        // The strict comparison keeps the earlier fighter on a tie.
        if (best < 0 || l > lack) {
            best = i;
            lack = l;
        }
    }
    return best;
}

short PlRules::weakestWill(short side)
{
    short best = -1;
    for (short i = 0; i < count(side); ++i) {
        if (!alive(side, i) || stats(side, i).resistance >= 100)
            continue;
        if (best < 0 || stats(side, i).resistance < stats(side, best).resistance)
            best = i;
    }
    // Returns the lowest-resistance fighter only if its order is ready. Otherwise, including when
    // every living fighter resists 100 or more, a random living one is chosen.
    if (best >= 0 && order(side, best).ready > 0)
        return best;
    return randomLiving(side);
}

short PlRules::firstSleepingEnemy() const
{
    for (short i = 0; i < anti_peo_max; ++i)
        if (alive(kEnemySide, i) && enemyOrders[i].ready < 1)
            return i;
    return -1;
}

void PlRules::setEnemyOrder(short target, short enemy, short type, short value, short extra)
{
    ROLE_STATS& s = stats(kEnemySide, enemy);
    // Picks the element by priority: 16 first, then 4 for status orders, 2 for item orders, then
    // by spirit. For example, mask 9 gives 8 at spirit 20 and 1 at spirit 50; mask 0 leaves the
    // element unchanged.
    const int b = s.elementMask;
    if (b & 16)
        s.element = 16;
    else if (type == kOrderStatus && (b & 4))
        s.element = 4;
    else if (type == kOrderItem && (b & 2))
        s.element = 2;
    else if (s.spirit < 30 && (b & 2))
        s.element = 2;
    else if (s.spirit < 30 && (b & 8))
        s.element = 8;
    else if (s.spirit >= 30 && (b & 2))
        s.element = 2;
    else if (s.spirit >= 30 && (b & 1))
        s.element = 1;
    PL_ORDER& o = order(kEnemySide, enemy);
    o.target = target;
    o.type = type;
    o.value = value;
    o.extra = extra;
    show().drawPanel(kEnemySide, enemy);
}

void PlRules::fightOrder(short role, short foeSide, short target, short& type, short& value,
                         short& at)
{
    auto trySkill = [&](short t, short on) {
        const short s = usableSkill(role, t);
        if (s < 0)
            return false;
        type = t;
        value = s;
        at = on >= 0 ? on : weakestWill(foeSide);
        return true;
    };
    // Two times in three, it tries a skill on target and then a status on the weakest will.
    // Otherwise it tries a status on target and then a skill. If neither is usable, the caller's
    // plain attack stands.
    if (rnd() % 3 != 0) {
        if (!trySkill(kOrderSkill, target))
            trySkill(kOrderStatus, -1);
    } else {
        if (!trySkill(kOrderStatus, target))
            trySkill(kOrderSkill, target);
    }
}

void PlRules::planEnemyOrders()
{
    // Clears last turn's joint flags, which would otherwise skip enemies below.
    for (PL_ORDER& o : enemyOrders)
        o.joined = 0;
    for (short i = 0; i < anti_peo_max; ++i) {
        if (enemiesBeaten() || partyBeaten())
            return;
        if (!alive(kEnemySide, i) || enemyOrders[i].joined)
            continue;
        const short role = enemyIds[i];
        const short target = randomLiving(kPartySide);
        const short healing = usableSkill(role, kOrderHeal);
        if (healing >= 0) {
            // Heals only when some enemy is below two thirds of life; otherwise it falls through
            // to a fight order.
            if (const short w = mostWounded(kEnemySide); w >= 0) {
                setEnemyOrder(w, i, kOrderHeal, healing, 0);
                continue;
            }
        }
        short type = kOrderAttack, value = 0, at = target;
        fightOrder(role, kPartySide, target, type, value, at);

        if (type == kOrderAttack) {
            // With battleId -1 the item chance is 1 in 1000; otherwise it is 1 in a random 3 to 6.
            const int limit = battleId == -1 ? 1000 : (rnd() & 3) + 3;
            if (rnd() % limit == 0) {
                short item = -1, on = -1;
                const short sleeper = firstSleepingEnemy();
                if (sleeper >= 0 && (rnd() & 3) == 0) {
                    item = kWakingItem;
                    on = sleeper;
                } else {
                    bool attackItem = true;
                    // With 8 chances in 10, a healing item goes to the most wounded enemy if there
                    // is one; item 87 is possible only when enemy 0's level is 24 or less.
                    if (rnd() % 10 > 1) {
                        if (const short w = mostWounded(kEnemySide); w >= 0) {
                            item = 86;
                            if (stats(kEnemySide, 0).level <= 24)
                                item = short(87 - (rnd() & 1));
                            on = w;
                            attackItem = false;
                        }
                    }
                    if (attackItem) {
                        item = short(93 + (rnd() & 1));
                        on = randomLiving(kPartySide);
                    }
                }
                // If no target was found, the fight order below is used instead.
                if (on >= 0) {
                    setEnemyOrder(on, i, kOrderItem, item, short(item - kItemExtra));
                    continue;
                }
            }
        }

        // This order can be replaced just below by a waking item or a joint attack.
        setEnemyOrder(at, i, type, value, 0);
        const ROLE_STATS& s = stats(kEnemySide, i);
        const short sleeper = firstSleepingEnemy();
        if (rnd() % 4 == 0 && sleeper >= 0) {
            setEnemyOrder(sleeper, i, kOrderItem, kWakingItem, short(kWakingItem - kItemExtra));
        } else if (rnd() % 3 == 0 && (s.abilities & 2) && s.spirit >= 40) {
            // A joint attack already planned does not stop a later planner: only an enemy asleep
            // can be left to plan after it (the ready partners joined), and it re-aims the ready
            // partners after it (their count becoming the turn's) or, with fewer than two, turns
            // to a plain attack.
            auto partner = [this](short k) {
                return alive(kEnemySide, k) && enemyOrders[k].ready > 0 &&
                       (stats(kEnemySide, k).abilities & 2);
            };
            // Counts only partners at index i and after, since earlier enemies are already
            // planned.
            short n = 0;
            for (short k = i; k < anti_peo_max; ++k)
                n = short(n + (partner(k) ? 1 : 0));
            if (n >= 2) {
                for (short k = i; k < anti_peo_max; ++k) {
                    if (!partner(k))
                        continue;
                    setEnemyOrder(target, k, kOrderJoint, 0, 0);
                    enemyOrders[k].joined = 1;
                }
                // The one count of the turn: a joint attack the party planned before this
                // strikes with the enemies' factor too.
                jointCount = int16_t(n + 3);
            } else {
                setEnemyOrder(target, i, kOrderAttack, 0, 0);
            }
        }
    }
}

void PlRules::partyAutoOrders()
{
    for (short m = 0; m < my_peo_max; ++m) {
        if (enemiesBeaten() || partyBeaten())
            return;
        if (!alive(kPartySide, m))
            continue;
        const short role = partyIds[m];
        const short target = randomLiving(kEnemySide);
        const short healing = usableSkill(role, kOrderHeal);
        // rnd is drawn only when a healing skill exists, so the random sequence depends on it.
        // Unlike the enemies, the party never plans items or joint attacks here.
        if (healing >= 0 && rnd() % 2 == 0) {
            if (const short w = mostWounded(kPartySide); w >= 0) {
                setPartyOrder(w, m, kOrderHeal, healing, 0);
                continue;
            }
        }
        short type = kOrderAttack, value = 0, at = target;
        fightOrder(role, kEnemySide, target, type, value, at);
        setPartyOrder(at, m, type, value, 0);
    }
}

}  // namespace story
