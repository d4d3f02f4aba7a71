// What a won battle gives: money, experience and levels with their life and skills, a bonus
// per member, and an art for the party's books. The life-by-level rule sets up the enemies too.
#include <algorithm>

#include "plrules.h"
#include "plrules_impl.h"

namespace story {

int32_t PlRules::hpForLevel(short side, short role, short level) const
{
    // A role outside the table, or a level of 0 or less, has no life; a level past kMaxLevel
    // counts as kMaxLevel.
    if (role < 0 || role >= kRoles || level <= 0)
        return 0;
    const ROLE_STATS& s = roleStats[role];
    const int n = std::min<int>(level, kMaxLevel);
    // k blends three attributes: with 10, 10 and 10, k is (30 + 66) / 6 = 16. At level 2 a party
    // member then gets (0 + 80) + (11 + 80) = 171, and an enemy gets (0 + 96) + (12 + 96) = 204.
    const int32_t k = (s.attr1 + s.attr2 + s.attr3 + 66) / 6;
    int32_t life = 0;
    for (int i = 0; i < n; ++i)
        life += side == kPartySide ? 11 * i + 5 * k : 12 * i + 6 * k;
    return life;
}

int32_t PlRules::expForLevel(short n)
{
    // Experience needed to reach level n is the sum of 8i + 36 for i below n. For n = 2 that is 36
    // + 44 = 80, and any n of 0 or less gives 0.
    int32_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += 8 * i + 36;
    return sum;
}

void PlRules::setLevel(short side, short role, short level, bool setCurrent)
{
    if (role < 0 || role >= kRoles)
        return;
    ROLE_STATS& s = roleStats[role];
    // At most 60; a level below 1 (a table entry of 0) would give no life at all and a foe
    // beaten before the battle starts, so it counts as 1.
    level = std::clamp<short>(level, 1, kMaxLevel);
    s.level = level;
    int32_t v = hpForLevel(side, role, level);
    // Enemy life is scaled by battle: random battles (-1) by 2.5, battle 20 by 1.5, battle 1 not
    // at all, any other by 1.25. Every scaled value also adds rnd() % 100.
    if (side == kEnemySide) {
        if (battleId == -1)
            v = int32_t(2.5 * v + rnd() % 100);
        else if (battleId == 20)
            v = int32_t(1.5 * v + rnd() % 100);
        else if (battleId != 1)
            v = int32_t(1.25 * v + rnd() % 100);
    }
    s.maxLife = v;
    // Without setCurrent only the maximum moves, and the current life is left as it was.
    if (setCurrent)
        s.life = v;
}

short PlRules::expRelation(short member, short enemy)
{
    // Elements are the single bits 1 to 16; each row names the element the member's is strong
    // against and the one it is weak against.
    struct Rel {
        int16_t x, strong, weak;
    };
    constexpr Rel kRel[] = {{1, 8, 4}, {2, 16, 8}, {4, 1, 16}, {8, 2, 1}, {16, 4, 2}};
    // Returns 2 for a strong match, 0 for a weak one, and 1 otherwise, including for a member
    // element not in the table.
    for (const Rel& r : kRel)
        if (r.x == member)
            return enemy == r.strong ? 2 : enemy == r.weak ? 0 : 1;
    return 1;
}

int32_t PlRules::expGained(short role) const
{
    if (role < 0 || role >= kRoles || anti_peo_max <= 0)
        return 0;
    // With two enemies and a first enemy of 200 maximum life, b is (0.8 + 4) * 200 = 960.
    const int64_t b = int64_t((0.4 * anti_peo_max + 4.0) * stats(kEnemySide, 0).maxLife);
    short strongest = 0;
    for (short i = 1; i < anti_peo_max; ++i)
        if (stats(kEnemySide, i).level > stats(kEnemySide, strongest).level)
            strongest = i;
    const int top = stats(kEnemySide, strongest).level;
    // The integer division comes before the attr3 scaling. With the highest enemy level at 5 and
    // attr3 at 20, this gives 960 / 130 = 7, then 7 * 20 / 20 = 7.
    int64_t x = b / (3 * top + 115) * roleStats[role].attr3 / 20;
    // In a story battle 7 * 0.4 truncates to 2. A strong match then keeps 2 (2.4), a neutral one
    // drops it to 1 (1.6), and a weak match leaves it unscaled.
    const double f = battleId == -1 ? 0.21 : battleId == 20 ? 0.22 : 0.4;
    x = int64_t(double(x) * f);
    const short rel = expRelation(roleStats[role].element, stats(kEnemySide, strongest).element);
    if (rel == 2)
        x = int64_t(double(x) * 1.2);
    else if (rel == 1)
        x = int64_t(double(x) * 0.8);
    return int32_t(std::min<int64_t>(x, INT32_MAX));
}

void PlRules::rewards()
{
    show().clearKeys();
    int sum = 0;
    for (short i = 0; i < my_peo_max; ++i)
        sum += stats(kPartySide, i).level;
    const int average = my_peo_max ? sum / my_peo_max : 0;
    // Two enemies and an average party level of 5 give (2 + 15) * 4 = 68 plus rnd() % 30, tripled
    // in story battles.
    int32_t money = (anti_peo_max + 3 * average) * 4 + rnd() % 30;
    if (battleId >= 0)
        money *= 3;
    params.money = money;
    clearInserts();
    addNumber(money);
    say(554, 150);

    for (short i = 0; i < my_peo_max; ++i) {
        if (!alive(kPartySide, i))
            continue;
        const short role = partyIds[i];
        ROLE_STATS& s = roleStats[role];
        if (s.level >= kMaxLevel)
            continue;
        const int32_t gain = expGained(role);
        // The sum is held in 64 bits so stored experience plus the gain cannot wrap before it is
        // clamped back into the record.
        int64_t exp = int64_t(s.exp) + gain;
        int32_t need = expForLevel(short(s.level + 1));
        // This message only tells how far the member still is from the next level.
        if (need - exp > 0) {
            clearInserts();
            addName(kPartySide, i);
            addNumber(gain);
            addNumber(int32_t(need - exp));
            say(577, 300);
            params.result = kWon;
        }
        // One large gain can raise several levels, since need is recomputed for each new level.
        while (exp >= need) {
            exp = std::max<int64_t>(0, exp - need);
            show().sound("wav\\level.wav");
            // Past 60 the need is paid and the sound plays, but the level stays.
            if (s.level >= kMaxLevel)
                break;
            s.level = short(s.level + 1);
            const int32_t maxBefore = s.maxLife;
            const int32_t life = hpForLevel(kPartySide, role, s.level);
            need = expForLevel(short(s.level + 1));
            clearInserts();
            addName(kPartySide, i);
            addNumber(s.level);
            addNumber(life - maxBefore);
            if (s.level == kMaxLevel) {
                say(606, 300);
            } else {
                addNumber(int32_t(std::max<int64_t>(0, need - exp)));
                say(558, 300);
            }
            s.maxLife = life;
            s.life = life;
            learnSkillsAt(role, s.level);
        }
        s.exp = int32_t(std::min<int64_t>(exp, INT32_MAX));

        if (battleId == -1 && rnd() % 2 == 0)
            continue;
        // A higher attr3 narrows the roll, so bonuses come more often, with a width of at least 1.
        // A roll of 101 to 119 gives kind 1; otherwise the hundreds are taken when they are 2 to
        // 18 and the last two digits are 1 to 29, so 512 gives kind 5 and 530 gives 0, which bonus
        // ignores.
        const int w = std::max(1, 6000 - 40 * s.attr3);
        const int r = rnd() % w;
        short kind = 0;
        if (r >= 101 && r <= 119)
            kind = 1;
        else if (r / 100 >= 2 && r / 100 <= 18 && r % 100 >= 1 && r % 100 <= 29)
            kind = short(r / 100);
        bonus(kind, role);
    }
    learnArt();
}

void PlRules::bonus(short kind, short role)
{
    // Kinds 1 to 8 set an ability bit and 9 to 13 an element bit, each announced only when new.
    // Kinds 14 to 17 raise attr1, attr2, magic or resistance by one, up to 100. Kind 18 gives one
    // item if the inventory has room.
    if (kind < 1 || kind > 18 || role < 0 || role >= kRoles)
        return;
    ROLE_STATS& s = roleStats[role];
    clearInserts();
    addSentence(int16_t(role + 1), kNameColour);
    if (kind <= 13) {
        le16& word = kind <= 8 ? s.abilities : s.elementMask;
        const int bit = kind <= 8 ? 1 << (kind - 1) : 1 << (kind - 9);
        if (word & bit)
            return;
        word = short(word | bit);
        say(short(582 + kind));
        return;
    }
    if (kind <= 17) {
        le16& word = kind == 14   ? s.attr1
                     : kind == 15 ? s.attr2
                     : kind == 16 ? s.magic
                                  : s.resistance;
        if (word >= 100)
            return;
        word = short(word + 1);
        say(short(545 + kind));
        return;
    }
    // The item is 80 to 87 or 93 to 96, with either range chosen at even odds.
    const short item = rnd() % 2 == 0 ? short(80 + (rnd() & 7)) : short(93 + (rnd() & 3));
    PData& pd = pdataObj();
    pd.compactItems();
    if (pdState.itemCount >= kInventory)
        return;
    pd.addItem(item);
    clearInserts();
    addSentence(int16_t(item + 180), kNameColour);
    say(598);
}

void PlRules::learnSkillsAt(short role, short level)
{
    // Only the last listed skill whose level equals the new level is announced. Nothing is stored
    // here: usableSkills derives the skills from the level each time.
    const ROLE_SKILLS& list = roleSkillTable[role];
    short found = -1;
    for (int k = 0; k < list.count && k < kRoleSkillsMax; ++k) {
        const short skill = list.skills[k];
        if (skill >= 0 && skill < kSkills && skillTable[skill].level == level &&
            skillAllowed(role, skill))
            found = skill;
    }
    if (found < 0)
        return;
    show().sound("wav\\learn.wav");
    clearInserts();
    addSentence(int16_t(role + 1), kNameColour);
    addSentence(int16_t(found + 610), kNumberColour);
    say(531);
}

void PlRules::learnArt()
{
    // The caller sees -1 when no art is learned, including when a random battle skips the art a
    // third of the time.
    params.learnedArt = -1;
    if (battleId == -1 && rnd() % 3 == 0)
        return;
    const short enemy = short(rnd() % std::max<short>(anti_peo_max, 1));
    const int element = stats(kEnemySide, enemy).element;
    // The lowest set element bit of a random enemy chooses the kind (1→0, 2→1, 4→2, 8→3, otherwise
    // 4). A roll of 26 to 29 forces kind 4, and 0 to 4 picks any kind.
    short kind = element & 1 ? 0 : element & 2 ? 1 : element & 4 ? 2 : element & 8 ? 3 : 4;
    const int r = rnd() % 30;
    if (r >= 26)
        kind = 4;
    else if (r <= 4)
        kind = short(rnd() % 5);
    short grade = 2;
    if (pdState.flags[93] == 1 && pdState.flags[96] == 0 && (rnd() & 1) == 0) {
        kind = short(rnd() % 5);
        grade = short(rnd() % 3);
    }
    if (battleId >= 0)
        grade = short(rnd() & 1);
    // For example, element 4 with a middle roll in a story battle that drew grade 1 gives art 3 *
    // 2 + 1 = 7.
    const short art = short(3 * kind + grade);
    show().sound("wav\\learn.wav");
    params.learnedArt = art;
    // The message is given only when addLearnedArt returns 0 or more.
    if (pdataObj().addLearnedArt(art) >= 0) {
        clearInserts();
        say(short(534 + art));
    }
}

}  // namespace story
