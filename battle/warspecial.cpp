// Specials: the groups an officer knows, healing by specials and goods, and the names of the
// animation and sound of every special.
#include <algorithm>
#include <cstdio>

#include "warrules.h"

// Group bits come from the low byte of skillsB, and trinkets 51, 55 and 58 add groups 3, 5 and 7;
// an officer without troops knows none. Example: skillsB 0x0105 with trinket 55 gives 0x05 | 0x20
// = 0x25.
int WarRules::knownGroups(const OFFICER_RECORD& o)
{
    int32_t troops = o.troops;
    if (troops < 1)
        return 0;
    // The casts keep the field's low 16 bits before the mask takes the low byte.
    int known = uint16_t(int16_t(o.skillsB)) & 0xFF;
    int16_t trinket = o.trinket;
    if (trinket == 51)
        known |= 1 << 3;
    else if (trinket == 55)
        known |= 1 << 5;
    else if (trinket == 58)
        known |= 1 << 7;
    return known;
}

bool WarRules::knowsGroup(const OFFICER_RECORD& o, int g) { return knownGroups(o) & (1 << g); }

// Rows 0..19 are named from 246 on; the learnable rows from 1482 on (an officer whose own
// special is a learnable row gets that name too).
int16_t WarRules::specialName(int16_t row) { return int16_t(row >= 20 ? 1462 + row : 246 + row); }

// Writes the file name into attackAnimation and the position into animationX/Y; a position left at
// 0, 0 means the screen places the animation itself. Example: row 25 gives e 5, level 2 ('l'),
// number 21, so "mov\hall21a.flc" over the enemy's units.
void WarRules::animationName(bool onPlayerSide, int16_t target, int16_t sub)
{
    char* name = attackAnimation;
    const size_t size = sizeof attackAnimation;
    // The y of the row of units being covered: 224 for the player's, 68 for the enemy's.
    int16_t nearY = onPlayerSide ? 224 : 68;
    animationX = animationY = 0;
    if (sub == kChargeRow) {
        std::snprintf(name, size, "mov\\%s", onPlayerSide ? "group.flc" : "groupa.flc");
    } else if (sub >= kGoodsHealing) {
        std::snprintf(name, size, "mov\\hals25.flc");
        // 80 pixels per unit from 114: target 2 puts it at 274.
        animationX = int16_t(114 + 80 * target);
        animationY = nearY;
    } else if (sub >= 0 && sub < kOwnSpecials) {
        std::snprintf(name, size, "mov\\halg%d%s.flc", sub, onPlayerSide ? "" : "a");
    } else if (sub >= kOwnSpecials && sub < kSpecials) {
        // Learnable rows come in threes per number, by level s, m, l. Level 0 is placed over the
        // target unit, level 1 at a fixed spot over the side, and level 2 keeps 0, 0.
        int e = sub - 20, level = e % 3, number = e / 3 + 20;
        std::snprintf(name, size, "mov\\hal%c%d%s.flc", "sml"[level], number,
                      level != 0 && !onPlayerSide ? "a" : "");
        if (level == 0) {
            animationX = int16_t(114 + 80 * target);
            animationY = nearY;
        } else if (level == 1) {
            animationX = 115;
            animationY = onPlayerSide ? 200 : 50;
        }
    } else {
        // Any other row has no animation: the empty name.
        name[0] = 0;
    }
}

// The screen tests whether the file is there when it plays it.
void WarRules::soundName(bool playerActs, int16_t sub)
{
    char* name = attackSound;
    const size_t size = sizeof attackSound;
    // The suffix "a" marks the player acting here, while in animationName it marks the enemy's
    // side. Level 0 of a learnable row never gets it.
    if (sub >= kGoodsHealing) {
        std::snprintf(name, size, "sound\\hals25.wav");
    } else if (sub >= 0 && sub < kOwnSpecials) {
        std::snprintf(name, size, "sound\\halg%d%s.wav", sub, playerActs ? "a" : "");
    } else if (sub >= kOwnSpecials && sub < kSpecials) {
        int e = sub - 20, level = e % 3, number = e / 3 + 20;
        std::snprintf(name, size, "sound\\hal%c%d%s.wav", "sml"[level], number,
                      level != 0 && playerActs ? "a" : "");
    } else {
        name[0] = 0;
    }
}

// Specials pay their cost in morale, floored at 0; goods cost nothing here. A reach of 1 heals the
// ordered target, and any other reach heals each unit of the own side that still has troops.
void WarRules::heal(bool healerIsPlayer, int16_t healer, int16_t sub)
{
    const bool goods = sub >= kGoodsHealing;
    const int16_t g = int16_t(sub - kGoodsHealing);
    // A goods id or special row out of its table heals nobody.
    if (goods ? (g < 0 || g >= kGoods) : (sub < 0 || sub >= kSpecials))
        return;
    int16_t reach = goods ? int16_t(1) : int16_t(gofu_data[sub].reach);
    int16_t target = order(healerIsPlayer, healer).target;
    // The target is a unit of the healer's own side; an index beyond it heals nobody.
    if (reach == 1 && (target < 0 || target >= count(healerIsPlayer))) {
        std::fprintf(stderr, "halwar: healing target %d outside the side of %d units\n", target,
                     count(healerIsPlayer));
        return;
    }
    OFFICER_RECORD& h = officerOf(healerIsPlayer, healer);
    if (!goods) {
        h.morale = int16_t(std::max(h.morale - gofu_data[sub].cost, 0));
        unitEvent(WarEventKind::Panel, healerIsPlayer, healer);
        soundName(healerIsPlayer, sub);
    } else {
        std::snprintf(attackSound, sizeof attackSound, "sound\\cure1.wav");
    }
    animationName(healerIsPlayer, target, sub);
    animation(attackAnimation, animationX, animationY, true, attackSound);
    if (reach == 1) {
        healOne(healerIsPlayer, healer, target, sub);
    } else {
        for (int i = 0; i < count(healerIsPlayer); ++i)
            if (hasTroops(healerIsPlayer, i))
                healOne(healerIsPlayer, healer, int16_t(i), sub);
    }
}

// Heals o troops and m morale. Example with goods of power 200, healer experience 0 and wounded
// 1000: expFactor 2, o = 2 * (200 * 1000 / 500 + 500) = 1800, m = 20 + 0..2.
void WarRules::healOne(bool healerIsPlayer, int16_t healer, int16_t target, int16_t sub)
{
    OFFICER_RECORD& h = officerOf(healerIsPlayer, healer);
    OFFICER_RECORD& t = officerOf(healerIsPlayer, target);
    // Officer names are sentences 320 + role.
    int16_t hName = int16_t(320 + roleOf(healerIsPlayer, healer));
    int16_t tName = int16_t(320 + roleOf(healerIsPlayer, target));
    if (!hasTroops(healerIsPlayer, target)) {
        // A unit that left the field stays off it.
        message(1438, {tName, hName}, {66, 135}, {});
        return;
    }
    if (sub < 0)
        sub = order(healerIsPlayer, healer).sub;
    int32_t m, o;
    int16_t what;
    double expFactor = h.experience * 0.001 + 2;
    int32_t wounded = h.wounded;
    if (sub >= kGoodsHealing) {
        int16_t g = int16_t(sub - kGoodsHealing);
        int v = goodsTable[g].power;
        m = v / 10 + draw() % 3;
        o = int32_t(expFactor * (double(v) * wounded / 500 + 500));
        what = int16_t(2 + g);
    } else {
        // A sub outside the table falls back to row 0.
        int16_t row = sub >= 0 && sub < kSpecials ? sub : int16_t(0);
        int t = gofu_data[row].power;
        m = draw() % 3 + t / 12;
        int r = draw() % 10;
        o = int32_t(expFactor * (double(t) * wounded / 500 + r + 500));
        // Strong specials add 5 % per point of power above 240: power 250 gives times 1.5.
        if (t >= 241)
            o = int32_t(o * (1 + (t - 240) * 0.05));
        what = specialName(row);
    }
    if (h.troopType == 32)
        o *= 2;
    // A negative amount still heals 1.
    if (o < 0)
        o = 1;
    int32_t troops = t.troops, morale = t.morale;
    // The sum is taken in 64 bits so it cannot overflow before the cap at maxTroops.
    t.troops = std::min<int64_t>(int64_t(troops) + o, int32_t(t.maxTroops));
    t.wounded = std::max<int32_t>(t.wounded - o, 0);
    t.morale = int16_t(std::min(morale + (m < 0 ? 1 : m), 255));
    unitEvent(WarEventKind::RisingNumber, healerIsPlayer, target, o);
    unitEvent(WarEventKind::Panel, healerIsPlayer, target);
    // The message appears only when troops or morale actually changed, so a unit already at full
    // strength gets none.
    if (t.troops != troops || t.morale != morale)
        message(1424, {hName, what, tName}, {66, 135, 153, 102, 102},
                {int32_t(t.troops), int32_t(t.morale)});
}
