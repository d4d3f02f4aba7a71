// The battle's set-up, its fighters, the player's orders, the turn in speed order and the end.
#include "plrules.h"

#include <algorithm>
#include <cstdio>

#include "pc/pc.h"
#include "plrules_impl.h"

namespace story {

void plAssertFailed(const char* expression, int line)
{
    // stdout is flushed first so its pending output appears before the error and the abort.
    std::fflush(stdout);
    std::fprintf(stderr, "Assertion failed: %s, file plwar, line %d\n", expression, line);
    pc::abortProgram();
}

namespace {

constexpr int16_t kLastEnemyRow = kRoles - 2;  // the last row is empty
constexpr int16_t kFallbackEnemy = 90;         // a plain foe for a battle that names none
constexpr int16_t kBackgrounds = 23;
constexpr int16_t kFallbackBackground = 2;

// The followers of a random battle's first enemy: {first enemy, base}; follower i is base + i.
struct Followers {
    int16_t first, base;
};
// For example, a random battle whose first enemy is 66 fights rows 66, 125 and 126 when three
// enemies are wanted.
constexpr Followers kFollowers[] = {{66, 124}, {68, 144}, {70, 148}, {71, 128},
                                    {72, 132}, {75, 132}, {76, 136}, {77, 140}};

// The battles after which the party is healed whole.
constexpr int16_t kHealedAfter[] = {4, 5, 23, 26, 27, 37, 38, 39, 40, 41};

// Enemies that fight as another row (with their own statistics copied over it).
struct Substitute {
    int16_t row, as;
};
constexpr Substitute kSubstitutes[] = {{153, 21}, {64, 48}};

void logLine(const char* what, int value) { std::fprintf(stderr, "plwar: %s %d\n", what, value); }

}  // namespace

// A null show falls back to the member quiet_, so show() never needs a null check.
PlRules::PlRules(FIGHT_PARAMS& p, WarDice& dice, PlShow* show)
    : params(p), dice_(dice), show_(show ? show : &quiet_)
{
}

// ---------------------------------------------------------------------------------------------
// Set-up.

short PlRules::setup()
{
    battleId = params.battleId;
    // A battle number outside the table is fought as a random battle.
    if (battleId < -1 || battleId >= kBattleTable) {
        logLine("battle outside the table:", battleId);
        battleId = -1;
    }
    autoMode = 0;
    fled = 0;
    phase = 0;
    turns_ = 0;
    params.actionCount = 0;
    // A kCodeNoResult in column 1 turns off both the win rewards and the loss message, and
    // checkOver then reports kNoResult.
    const bool noResult = battleId >= 0 && battleTable[battleId][1] == kCodeNoResult;
    rewardOnWin = noResult ? 0 : 1;
    messageOnLoss = noResult ? 0 : 1;
    // The party is placed first because setupEnemies refuses party rows and averages the party's
    // levels.
    if (!setupParty())
        return 0;
    if (!setupEnemies())
        return 0;
    resetOrders();
    my_peo_no = 0;
    // Stops at the last member even when that member cannot act either.
    while (my_peo_no < my_peo_max - 1 && !canAct(my_peo_no))
        ++my_peo_no;
    return 1;
}

short PlRules::setupParty()
{
    my_peo_max = 0;
    const int n = params.partyCount;
    if (n < 0 || n > kSideFighters)
        logLine("party count outside 0..5:", n);
    // Rows outside the table are skipped, so my_peo_max can be below partyCount while the order of
    // the rest is kept.
    for (int i = 0; i < std::clamp(n, 0, kSideFighters); ++i) {
        const short row = params.party[i];
        if (row < 0 || row > kLastEnemyRow) {
            logLine("party fighter without a row:", row);
            continue;
        }
        partyIds[my_peo_max++] = row;
    }
    // A story battle's column 17 overrides whatever background the caller gave.
    if (battleId >= 0)
        params.background = battleTable[battleId][17];
    if (params.background < 0 || params.background >= kBackgrounds) {
        logLine("background outside 0..22:", params.background);
        params.background = kFallbackBackground;
    }
    if (my_peo_max == 0) {
        std::fprintf(stderr, "plwar: a battle without a party fighter\n");
        return 0;
    }
    return 1;
}

short PlRules::setupEnemies()
{
    markedEnemy = -1;
    enemyWidth = 40;
    enemyHeight = 80;
    // A row may not fight for both sides, and each enemy needs a row of its own.
    auto usable = [this](short row, int before) {
        if (row < 0 || row > kLastEnemyRow)
            return false;
        for (int k = 0; k < my_peo_max; ++k)
            if (partyIds[k] == row)
                return false;
        // A row the role data already counts as a party role is refused as well.
        if (pdataObj().findPartyRole(row) >= 0)
            return false;
        for (int k = 0; k < before; ++k)
            if (enemyRows_[k] == row)
                return false;
        return true;
    };
    int16_t rows[kSideFighters] = {};
    int wanted = 0;
    if (battleId == -1) {
        wanted = rnd() % 3 + 1;
        int sum = 0;
        for (int k = 0; k < my_peo_max; ++k)
            sum += stats(kPartySide, short(k)).level;
        // setupParty has already made my_peo_max at least 1 by this point.
        averageLevel = int16_t(sum / my_peo_max);
        short first = params.enemy;
        if (!usable(first, 0)) {
            logLine("enemy row refused:", first);
            first = kFallbackEnemy;
        }
        short base = first;
        for (const Followers& f : kFollowers)
            if (f.first == first)
                base = f.base;
        for (int i = 0; i < wanted; ++i)
            rows[i] = short(i == 0 ? first : base + i);
    } else {
        // Column 0 holds the enemy count, clamped to 1..5. Enemy i then takes three columns from 2
        // + 3i: its row, its level, and its abilities, where 0 means it keeps its own.
        wanted = std::clamp<int>(battleTable[battleId][0], 1, kSideFighters);
        // Battle 6 marks one random enemy; the mark is pulled back below if fewer enemies are
        // placed.
        if (battleId == 6)
            markedEnemy = int16_t(rnd() % wanted);
        for (int i = 0; i < wanted; ++i)
            rows[i] = battleTable[battleId][2 + 3 * i];
    }

    anti_peo_max = 0;
    for (int i = 0; i < wanted; ++i) {
        short row = rows[i];
        // A refused row falls back once to row 90. When that row is taken as well, the enemy is
        // dropped and the count stays lower.
        if (!usable(row, anti_peo_max)) {
            if (i > 0 && battleId == -1) {
                // A random battle's followers run past the table or into the party: the battle
                // has fewer enemies.
                logLine("follower without a row of its own:", row);
                break;
            }
            logLine("enemy row refused:", row);
            row = kFallbackEnemy;
            if (!usable(row, anti_peo_max))
                continue;
        }
        enemyRows_[anti_peo_max] = row;
        // enemyRows_ keeps the row as placed, for pictures and restoring, while enemyIds may be
        // switched to a substitute below.
        enemyIds[anti_peo_max] = row;
        ++anti_peo_max;
    }
    if (anti_peo_max == 0) {
        std::fprintf(stderr, "plwar: a battle without an enemy\n");
        return 0;
    }
    if (markedEnemy >= anti_peo_max)
        markedEnemy = int16_t(anti_peo_max - 1);

    for (short i = 0; i < anti_peo_max; ++i) {
        const short row = enemyIds[i];
        ROLE_STATS& s = roleStats[row];
        // The record is copied before setLevel and the lines below change it, so end() can put it
        // back.
        enemyCopy[i] = s;
        short level = 1;
        // A random battle fights at the party average less 3, at least 1; battle 38 fights at the
        // first member's level.
        if (battleId == -1)
            level = short(std::max(1, averageLevel - 3));
        else if (battleId == 38)
            level = stats(kPartySide, 0).level;
        else
            level = battleTable[battleId][3 + 3 * i];
        if (battleId >= 0 && battleTable[battleId][4 + 3 * i] != 0)
            s.abilities = battleTable[battleId][4 + 3 * i];
        setLevel(kEnemySide, row, level, true);
        // The level is read back because setLevel clamps it to 1..kMaxLevel.
        level = s.level;
        s.magic = short(std::min(100, s.magic + level / 10));
        s.resistance = short(std::min(100, s.resistance + level / 10));
        // Attack and defence are both (level / 5) * 10 + 40, so level 23 gives 80.
        int defence = (level / 5) * 10 + 40;
        if (row >= 48 && row <= 51)
            defence += (10 * rnd()) % 3;
        s.defence = short(defence);
        s.attack = short(defence);
        s.speed = short(s.speed + level / 6);
        // All enemies share one size: the last enemy with a picture entry sets it.
        if (const short e = enemyPictureEntry(row); e >= 0) {
            enemyWidth = enemyPictureTable[e].width;
            enemyHeight = enemyPictureTable[e].height;
        }
    }
    // Substitutions: the row fought as keeps its own record apart, and gets it back at the end.
    for (short i = 0; i < anti_peo_max; ++i) {
        isSubstituted_[i] = false;
        for (const Substitute& sub : kSubstitutes) {
            // The substitute row must itself be free; its own record is kept in substituted_ and
            // then overwritten with the set-up enemy's record.
            if (enemyIds[i] != sub.row || !usable(sub.as, anti_peo_max))
                continue;
            substituted_[i] = roleStats[sub.as];
            roleStats[sub.as] = roleStats[sub.row];
            enemyIds[i] = sub.as;
            isSubstituted_[i] = true;
        }
    }
    // end() restores records only when this was reached, so a failed set-up leaves roleStats
    // alone.
    setUp_ = true;
    return anti_peo_max;
}

void PlRules::resetOrders()
{
    for (PL_ORDER& o : partyOrders)
        o = {0, 0, 0, 0, 1, 0, 0};
    for (PL_ORDER& o : enemyOrders)
        o = {0, 0, 0, 0, 1, 0, 0};
}

short PlRules::backgroundOf() const
{
    if (battleId >= 0)
        return battleTable[battleId][17];
    // Makes the same choice as setupParty without writing to params.
    return params.background >= 0 && params.background < kBackgrounds ? short(params.background)
                                                                      : kFallbackBackground;
}

short PlRules::cdTrackOf() const { return params.battleId == -1 ? 3 : 2; }

// ---------------------------------------------------------------------------------------------
// Fighters.

short PlRules::roleOf(short side, short i) const
{
    // Party indices map through partyIds; enemy indices map through enemyIds, which may name a
    // substitute row.
    if (side == kPartySide) {
        PL_ASSERT((i >= 0) && (i < my_peo_max));
        return partyIds[i];
    }
    PL_ASSERT((i >= 0) && (i < anti_peo_max));
    return enemyIds[i];
}

short PlRules::pictureRoleOf(short side, short i) const
{
    // An enemy is drawn from its placed row even while it fights as a substitute.
    if (side == kPartySide)
        return partyPictureRow(roleOf(side, i));
    PL_ASSERT((i >= 0) && (i < anti_peo_max));
    return enemyRows_[i];
}

ROLE_STATS& PlRules::stats(short side, short i) { return roleStats[roleOf(side, i)]; }
const ROLE_STATS& PlRules::stats(short side, short i) const { return roleStats[roleOf(side, i)]; }

PL_ORDER& PlRules::order(short side, short i)
{
    if (side == kPartySide) {
        PL_ASSERT((i >= 0) && (i < my_peo_max));
        return partyOrders[i];
    }
    PL_ASSERT((i >= 0) && (i < anti_peo_max));
    return enemyOrders[i];
}

bool PlRules::alive(short side, short i) const
{
    // An index outside the side's count counts as dead, and so does a life of exactly 0.
    if (i < 0 || i >= count(side))
        return false;
    return stats(side, i).life != 0;
}

bool PlRules::canAct(short member) const
{
    // A member already taken into a joint attack has nothing left to choose.
    return alive(kPartySide, member) && partyOrders[member].ready > 0 &&
           partyOrders[member].joined == 0;
}

namespace {

// A fighter's value: a party member's as the role data works it out, an enemy's from its row
// with the bonus of its element.
short fighterValue(const PlRules& r, short side, short i, short (PData::*memberValue)(short) const,
                   le16 ROLE_STATS::*base, const int (&bonus)[5])
{
    // A party member's value comes from PData's function for its role; an enemy's value is the
    // stats field plus its element bonus.
    if (side == kPartySide)
        return (pdataObj().*memberValue)(r.roleOf(side, i));
    const ROLE_STATS& s = r.stats(side, i);
    return short(s.*base + elementBonus(s.element, bonus));
}

}  // namespace

short PlRules::attackValue(short side, short i) const
{
    return fighterValue(*this, side, i, &PData::attackValue, &ROLE_STATS::attack, kAttackBonus);
}

short PlRules::defenceValue(short side, short i) const
{
    return fighterValue(*this, side, i, &PData::defenceValue, &ROLE_STATS::defence, kDefenceBonus);
}

short PlRules::speedValue(short side, short i) const
{
    return fighterValue(*this, side, i, &PData::speedValue, &ROLE_STATS::speed, kSpeedBonus);
}

short PlRules::magicValue(short side, short i) const
{
    return fighterValue(*this, side, i, &PData::magicValue, &ROLE_STATS::magic, kMagicBonus);
}

short PlRules::resistValue(short side, short i) const
{
    return fighterValue(*this, side, i, &PData::resistValue, &ROLE_STATS::resistance, kResistBonus);
}

// ---------------------------------------------------------------------------------------------
// The player's orders.

void PlRules::setPartyOrder(short target, short member, short type, short value, short extra)
{
    PL_ORDER& o = order(kPartySide, member);
    o.target = target;
    o.type = type;
    o.value = value;
    o.extra = extra;
}

void PlRules::nextMember()
{
    // Moves to the next member able to act. When there is none, phase 1 marks the orders as
    // complete.
    PL_ASSERT((my_peo_no >= 0) && (my_peo_no < my_peo_max));
    for (short k = short(my_peo_no + 1); k < my_peo_max; ++k)
        if (canAct(k)) {
            my_peo_no = k;
            return;
        }
    phase = 1;
}

bool PlRules::stepBack()
{
    // A joint attack's partners chose nothing themselves: Esc passes over them, and reaches
    // the joint attack at the member that started it (the first one joined).
    short starter = -1;
    for (short j = 0; j < my_peo_no && starter < 0; ++j)
        if (partyOrders[j].joined)
            starter = j;
    short k = short(my_peo_no - 1);
    for (; k >= 0; --k) {
        if (!alive(kPartySide, k) || partyOrders[k].ready <= 0)
            continue;
        if (partyOrders[k].joined && k != starter)
            continue;
        break;
    }
    if (k < 0)
        return false;
    my_peo_no = k;
    PL_ORDER& o = partyOrders[k];
    // Undoing an item order puts the item back in the inventory and leaves a plain attack in its
    // place.
    if (o.type == kOrderItem) {
        giveItemBack(o.value);
        o.type = kOrderAttack;
        o.value = 0;
        o.extra = 0;
    }
    // Members from k on are released from any joint attack so they can choose again.
    for (short j = k; j < my_peo_max; ++j)
        partyOrders[j].joined = 0;
    return true;
}

void PlRules::giveItemBack(short item)
{
    PData& pd = pdataObj();
    // Compacting first makes itemCount the first free slot; with a full inventory the item does
    // not come back.
    pd.compactItems();
    if (pdState.itemCount >= kInventory)
        return;
    pdState.items[pdState.itemCount] = item;
    pd.compactItems();
}

short PlRules::battleItems(int16_t* out) const
{
    short n = 0;
    for (int i = 0; i < pdState.itemCount && i < kInventory; ++i) {
        const short item = pdState.items[i];
        if (item < 0 || item >= kItems)
            continue;
        const short kind = itemTable[item].kind;
        if (kind == kHealing || kind == kAttackItem || kind == kBattleItem)
            out[n++] = item;
    }
    return n;
}

bool PlRules::itemTargetsEnemies(short item)
{
    // Items 84, 95 and 96 never aim at enemies, whatever their kind.
    if (item < 0 || item >= kItems || item == 84 || item == 95 || item == 96)
        return false;
    return itemTable[item].kind == kAttackItem;
}

void PlRules::takeItem(short item)
{
    PData& pd = pdataObj();
    // Only the first copy found is removed, and a missing item changes nothing.
    const short at = pd.findItem(item);
    if (at < 0)
        return;
    pdState.items[at] = -1;
    pd.compactItems();
}

short PlRules::usableSkills(short member, int16_t* out) const
{
    const short role = roleOf(kPartySide, member);
    const ROLE_STATS& s = roleStats[role];
    const ROLE_SKILLS& list = roleSkillTable[role];
    PL_ASSERT(list.count <= 8);
    // out must hold up to 8 skills. A skill is listed when the level reaches its level, spirit
    // covers its cost and skillAllowed agrees.
    short n = 0;
    for (int k = 0; k < list.count; ++k) {
        const short skill = list.skills[k];
        if (skill < 0 || skill >= kSkills)
            continue;
        const SKILL_RECORD& r = skillTable[skill];
        if (s.level >= r.level && s.spirit >= r.cost && skillAllowed(role, skill))
            out[n++] = skill;
    }
    return n;
}

short PlRules::jointProblem() const
{
    // Returns the sentence that explains the refusal, or 0 when a joint attack is possible. 576
    // means the member lacks ability bit 2, 582 means spirit is below 40, and 581 means no later
    // member can join.
    const short m = my_peo_no;
    const ROLE_STATS& s = stats(kPartySide, m);
    if (!(s.abilities & 2))
        return 576;
    if (s.spirit < 40)
        return 582;
    for (short k = short(m + 1); k < my_peo_max; ++k)
        if (alive(kPartySide, k) && partyOrders[k].ready > 0 &&
            (stats(kPartySide, k).abilities & 2))
            return 0;
    return 581;
}

void PlRules::orderJoint(short target)
{
    for (PL_ORDER& o : partyOrders)
        o.joined = 0;
    jointCount = 1;
    // The starter always joins, along with each later member that is alive, ready and has ability
    // bit 2.
    for (short k = my_peo_no; k < my_peo_max; ++k) {
        const bool partner = alive(kPartySide, k) && partyOrders[k].ready > 0 &&
                             (stats(kPartySide, k).abilities & 2);
        if (k != my_peo_no && !partner)
            continue;
        setPartyOrder(target, k, kOrderJoint, 0, 0);
        partyOrders[k].joined = 1;
        ++jointCount;
    }
    // 1, one for each member and 2 more, as the enemies count theirs: the attack's factor.
    jointCount = int16_t(jointCount + 2);
    // Every joined member now fails canAct, so nextMember passes over them.
    nextMember();
}

// ---------------------------------------------------------------------------------------------
// Turns.

bool PlRules::enemiesBeaten() const
{
    for (short i = 0; i < anti_peo_max; ++i)
        if (alive(kEnemySide, i))
            return false;
    return true;
}

bool PlRules::partyBeaten() const
{
    for (short i = 0; i < my_peo_max; ++i)
        if (alive(kPartySide, i))
            return false;
    return true;
}

void PlRules::buildTurnOrder()
{
    // Slots 0..4 are the party and 5..9 the enemies. The key is the speed of a living fighter,
    // -100 for a dead one and -1000 for an empty slot, so the order is fastest first; std::sort
    // does not keep ties in slot order.
    for (int f = 0; f < 2 * kSideFighters; ++f) {
        const short side = f < kSideFighters ? kPartySide : kEnemySide;
        const short i = short(f % kSideFighters);
        int16_t key = -1000;
        if (i < count(side))
            key = alive(side, i) ? speedValue(side, i) : int16_t(-100);
        turnOrder_[f] = {key, int16_t(f)};
    }
    std::sort(std::begin(turnOrder_), std::end(turnOrder_),
              [](const Turn& a, const Turn& b) { return a.key > b.key; });
    for (int k = 0; k < 2 * kSideFighters; ++k) {
        params.turnOrder[k].key = turnOrder_[k].key;
        params.turnOrder[k].fighter = turnOrder_[k].fighter;
    }
}

bool PlRules::over() const { return fled != 0 || enemiesBeaten() || partyBeaten(); }

void PlRules::doTurn()
{
    // Sleepers wake by one a turn and lose life while they sleep, so this ends; the bound
    // only keeps a broken state from hanging.
    for (int round = 0; round < 100000; ++round) {
        planEnemyOrders();
        buildTurnOrder();
        int n = 0;
        // n counts the living, so only the first n sorted slots are walked. Fighters are checked
        // again because some fall during the turn.
        for (short f = 0; f < 2 * kSideFighters; ++f)
            if (alive(f < kSideFighters ? kPartySide : kEnemySide, short(f % kSideFighters)))
                ++n;
        jointDone_ = false;
        for (int k = 0; k < n; ++k) {
            params.actionCount = int16_t(params.actionCount + 1);
            if (over())
                break;
            if (autoMode) {
                // In auto mode the full animation plays every n / 2 actions; with n = 5 that is at
                // k = 0, 2 and 4.
                if (k % std::max(n / 2, 1) == 0) {
                    show().sound("wav\\autowar.wav");
                    show().animation("mmm\\autowar.ooo", false);
                } else {
                    show().sound("wav\\ready2.wav");
                    show().blinkReady(8);
                }
            }
            const short f = turnOrder_[k].fighter;
            const short side = f < kSideFighters ? kPartySide : kEnemySide;
            const short i = short(f % kSideFighters);
            if (!alive(side, i))
                continue;
            if (!takeTurn(side, i))
                break;
        }
        ++turns_;
        if (over())
            return;
        endOfTurn();
        if (over())
            return;
        // Returns with my_peo_no on the first member able to act. When nobody can act, the next
        // round starts at once.
        for (short m = 0; m < my_peo_max; ++m)
            if (canAct(m)) {
                my_peo_no = m;
                return;
            }
    }
}

bool PlRules::takeTurn(short side, short i)
{
    PL_ORDER& o = order(side, i);
    // A fighter that is not ready only loses 5% of its life, truncated, so 99 becomes 94, and
    // falls if that reaches 0.
    if (o.ready <= 0) {
        clearInserts();
        addName(side, i);
        say(568);
        ROLE_STATS& s = stats(side, i);
        s.life = int32_t(int64_t(s.life) * 95 / 100);
        show().drawPanel(side, i);
        if (s.life == 0)
            fallDown(side, i);
        return true;
    }
    const short other = side == kPartySide ? kEnemySide : kPartySide;
    show().portrait(side, i);
    if (o.type == kOrderItem) {
        const bool atEnemy = itemTargetsEnemies(o.value);
        // An item aimed at an enemy who has fallen is retargeted at a random living one. Returning
        // false when none is left stops the rest of the turn.
        if (atEnemy && !alive(other, o.target)) {
            o.target = randomLiving(other);
            if (o.target < 0)
                return false;
        }
    }
    // An enemy's heal with nobody wounded becomes an attack on a random party member.
    if (side == kEnemySide && o.type == kOrderHeal && mostWounded(kEnemySide) < 0) {
        o.type = kOrderAttack;
        o.value = 0;
        o.extra = 0;
        o.target = randomLiving(kPartySide);
        if (o.target < 0)
            return false;
    }
    switch (o.type) {
        case kOrderAttack:
        case kOrderStatus:
        case kOrderSkill:
            act(o.type, o.value, side, i, other);
            return true;
        case kOrderJoint:
            // Whichever side comes first, its joint attack is the turn's only one.
            if (jointDone_)
                return true;
            jointDone_ = true;
            act(o.type, o.value, side, i, other);
            return true;
        case kOrderGuard:
            guard(side, i);
            return true;
        case kOrderHeal:
            heal(side, i, o.value);
            return true;
        case kOrderDefend:
            defend(side, i);
            return true;
        case kOrderItem:
            useItem(side, i);
            return true;
        case kOrderFlee:
            flee(side, i);
            return fled == 0;  // a flight ends the turn
        default:
            logLine("order of an unknown type:", o.type);
            return true;
    }
}

bool PlRules::checkOver()
{
    // The enemies first: when both sides fall in one turn the battle is won.
    if (enemiesBeaten()) {
        if (rewardOnWin) {
            params.result = kWon;
            rewards();
        } else {
            params.result = kNoResult;
        }
    } else if (partyBeaten()) {
        if (messageOnLoss) {
            clearInserts();
            say(555, 300);
            params.result = kLost;
        } else {
            params.result = kNoResult;
        }
    } else if (fled) {
        params.result = kFled;
    } else {
        return false;
    }
    // Returns true only when the battle has ended, after afterBattle has run.
    afterBattle();
    return true;
}

void PlRules::afterBattle()
{
    for (short i = 0; i < my_peo_max; ++i) {
        ROLE_STATS& s = stats(kPartySide, i);
        // Fallen members come back with 5 life and 1 spirit; the listed battles then heal everyone
        // whole.
        if (s.life == 0) {
            s.life = 5;
            s.spirit = 1;
        }
    }
    if (std::find(std::begin(kHealedAfter), std::end(kHealedAfter), battleId) !=
        std::end(kHealedAfter)) {
        for (short i = 0; i < my_peo_max; ++i) {
            ROLE_STATS& s = stats(kPartySide, i);
            s.life = s.maxLife;
            s.spirit = 100;
        }
    }
}

void PlRules::end()
{
    if (!setUp_)
        return;
    // Backwards, so that of two records taken of one row the first (the true one) wins.
    for (int i = anti_peo_max - 1; i >= 0; --i) {
        if (isSubstituted_[i])
            roleStats[enemyIds[i]] = substituted_[i];
        roleStats[enemyRows_[i]] = enemyCopy[i];
        enemyIds[i] = enemyRows_[i];
        isSubstituted_[i] = false;
    }
    setUp_ = false;
}

void PlRules::autoBattle()
{
    show().clearKeys();
    autoMode = 1;
    // A key press stops auto battle only after the current turn ends.
    while (!over()) {
        partyAutoOrders();
        doTurn();
        if (show().keyPressed()) {
            show().clearKeys();
            autoMode = 0;
            clearInserts();
            say(556);
            break;
        }
    }
    autoMode = 0;
    show().clearKeys();
}

short PlRules::fightUnattended(int32_t maxTurns)
{
    if (!setup()) {
        params.result = kNoResult;
        return kNoResult;
    }
    // As the screen's auto battle: turns in auto mode, the end told as after any turn.
    bool done = false;
    // A battle still going after maxTurns turns ends with kNoResult, but fallen members are
    // revived the same way. end() then restores every enemy record.
    while (turns_ < maxTurns) {
        autoMode = 1;
        partyAutoOrders();
        doTurn();
        autoMode = 0;
        if ((done = checkOver()))
            break;
    }
    if (!done) {
        params.result = kNoResult;
        afterBattle();
    }
    autoMode = 0;
    end();
    return params.result;
}

// ---------------------------------------------------------------------------------------------
// Messages.

void PlRules::clearInserts()
{
    std::fill(std::begin(subSentences), std::end(subSentences), int16_t(0));
    std::fill(std::begin(insertColours), std::end(insertColours), int16_t(0));
    std::fill(std::begin(numbers), std::end(numbers), int32_t(0));
    insertNames_ = insertNumbers_ = insertAll_ = 0;
}

void PlRules::addSentence(int16_t sentence, int16_t colour)
{
    // Names and numbers fill their own lists, while colours follow all inserts in call order;
    // inserts past kInsertCount are dropped.
    if (insertNames_ < kInsertCount)
        subSentences[insertNames_++] = sentence;
    if (insertAll_ < kInsertCount)
        insertColours[insertAll_++] = colour;
}

void PlRules::addName(short side, short i)
{
    addSentence(int16_t(roleOf(side, i) + 1), kNameColour);
}

void PlRules::addNumber(int32_t n)
{
    if (insertNumbers_ < kInsertCount)
        numbers[insertNumbers_++] = n;
    if (insertAll_ < kInsertCount)
        insertColours[insertAll_++] = kNumberColour;
}

void PlRules::say(short sentence, short ticks)
{
    // Nothing is shown in auto mode, and the inserts are left for the next clearInserts.
    if (autoMode)
        return;
    show().message(sentence, ticks, subSentences, insertColours, numbers);
}

}  // namespace story
