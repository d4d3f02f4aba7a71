// The battle's actions: attacks with their critical kinds, joint attacks, attack and status
// skills, healing, items, defending, flight, the damage formula and the end of a turn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "plrules.h"
#include "plrules_impl.h"

namespace story {

namespace {

constexpr int16_t kSureSkill = 112;  // the attack skill nobody evades
constexpr int16_t kSureArmour = 27;  // the armour that stands a skill of power 100

// Truncation toward zero after every step of the formulas.
int64_t trunc(double v) { return int64_t(v); }

// Pads to at least two digits, so skill 7 gives "07" and 112 gives "112"; act builds the "plmNN"
// sound and animation names from this.
std::string twoDigits(int n)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Regeneration bonus by element: first matching bit of 1, 2, 4, 8, 16.
int regenerationBonus(int element)
{
    // The bits are tested in a fixed order, so a mixed element takes the bonus of its lowest bit:
    // element 6 (2 and 4) gives 6, not 3.
    if (element & 1)
        return 5;
    if (element & 2)
        return 6;
    if (element & 4)
        return 3;
    if (element & 8)
        return 2;
    if (element & 16)
        return 4;
    return 0;
}

// Any value other than kPartySide maps to the party side.
short otherSide(short side) { return side == kPartySide ? kEnemySide : kPartySide; }

// Out-of-range numbers, including the -1 that act passes for attacks, give null, which damage
// reads as power 0.
const SKILL_RECORD* skillOf(short skill)
{
    return skill >= 0 && skill < kSkills ? &skillTable[skill] : nullptr;
}

}  // namespace

// Each of the five elements beats one element and loses to one other, in a ring. The result is 2
// when y is the element x beats, 0 when y beats x, and 1 otherwise. For example, x=1 with y=16
// gives 2 and x=1 with y=2 gives 0. A mixed or unlisted x such as 3 always gives 1.
short PlRules::elementRelation(short x, short y)
{
    struct Rel {
        int16_t x, strong, weak;
    };
    constexpr Rel kRel[] = {{1, 16, 2}, {2, 1, 4}, {4, 2, 8}, {8, 4, 16}, {16, 8, 1}};
    for (const Rel& r : kRel)
        if (r.x == x)
            return y == r.strong ? 2 : y == r.weak ? 0 : 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// What the screen shows of an action.

void PlRules::animate(const char* name, short actorSide)
{
    // Auto battles play no animation at all, so nothing below runs for them.
    if (autoMode)
        return;
    // Party actors play the plain file, enemies the one with "a" before ".ooo"; a missing file
    // is played from the other side's, mirrored.
    std::string own = std::string("mmm\\") + name;
    // An enemy actor gets "a" inserted before the four-character ".ooo": "mmm\attk2.ooo" becomes
    // "mmm\attk2a.ooo". "plmm" names are left as they are, since act already passes those with
    // their final "a".
    const bool enemy = actorSide == kEnemySide;
    if (enemy && own.find("plmm") == std::string::npos)
        own.insert(own.size() - 4, "a");
    if (show().exists(own.c_str())) {
        show().animation(own.c_str(), false);
        return;
    }
    // The fallback toggles the "a": "mmm\attk2a.ooo" becomes "mmm\attk2.ooo", and a party name
    // gains one. The file is then played mirrored, with true passed to animation.
    std::string other = own;
    const size_t dot = other.size() - 4;
    if (other[dot - 1] == 'a' && (enemy || other.find("plmm") != std::string::npos))
        other.erase(dot - 1, 1);
    else
        other.insert(dot, "a");
    // Attack files are numbered by target slot plus one. Playing them from the other side mirrors
    // the slot, so "attk2" becomes "attk4" and "attk3" stays.
    if (const size_t at = other.find("attk"); at != std::string::npos) {
        char& d = other[at + 4];
        d = char('6' - (d - '0'));  // 1 <-> 5, 2 <-> 4
    }
    if (show().exists(other.c_str()))
        show().animation(other.c_str(), true);
}

void PlRules::flash(short side, short i)
{
    if (autoMode)
        return;
    show().sound("wav\\injured1.wav");
    show().hitFlash(side, i);
}

void PlRules::voice(short side, short i, short skill)
{
    // The clip number is the skill's 1-based place in the role's skill list: the third listed
    // skill plays "man<row>-3.wav". A skill not in the list falls back to 1. One time in three,
    // the "a" variant is played instead when that file exists.
    const short role = roleOf(side, i);
    const ROLE_SKILLS& list = roleSkillTable[role];
    int n = 1;
    for (int k = 0; k < list.count && k < kRoleSkillsMax; ++k)
        if (list.skills[k] == skill) {
            n = k + 1;
            break;
        }
    const std::string base = "wav\\man" + std::to_string(voiceRow(role)) + "-" + std::to_string(n);
    const bool variant = rnd() % 3 == 0;
    const std::string alt = base + "a.wav";
    show().sound(variant && show().exists(alt.c_str()) ? alt.c_str() : (base + ".wav").c_str());
    show().wait(1200);
}

// ---------------------------------------------------------------------------------------------
// Carrying out an order.

short PlRules::act(short type, short value, short actorSide, short actorIndex, short targetSide)
{
    // The order's extra value forces a critical kind, and it is cleared here so that it applies to
    // one attack only. A fallen target is swapped for a random living one, and the new target is
    // stored back in the order. When the whole side is down, act returns 0 without showing or
    // spending anything.
    PL_ORDER& o = order(actorSide, actorIndex);
    short target = o.target;
    const short extra = o.extra;
    o.extra = 0;
    if (!alive(targetSide, target)) {
        target = randomLiving(targetSide);
        if (target < 0)
            return 0;
        o.target = target;
    }
    const ROLE_STATS& actor = stats(actorSide, actorIndex);
    // Plain and joint attacks carry no skill. An attack item also arrives here as kOrderAttack,
    // with its item number in value, so that number is never looked up as a skill.
    const SKILL_RECORD* skill =
        type == kOrderAttack || type == kOrderJoint ? nullptr : skillOf(value);
    // A status or skill order whose number is outside the skill table is dropped before any
    // animation runs or any spirit is spent.
    if ((type == kOrderStatus || type == kOrderSkill) && !skill) {
        std::fprintf(stderr, "plwar: skill order without a skill %d\n", value);
        return 0;
    }

    // kind 0 is a plain blow, and 1 and 2 are the two critical kinds. Ability bit 4 is rolled
    // after bit 1, so it overrides a kind 1 when both rolls succeed. A fighter with neither bit
    // still lands a random critical, 1 time in 20 in a chance meeting and 1 in 8 otherwise.
    short kind = 0;
    short factor = 2;
    if (type == kOrderAttack) {
        if (extra == 1 || extra == 2) {
            kind = extra;
        } else {
            const bool k1 = actor.abilities & 1, k2 = actor.abilities & 4;
            if (k1 && rnd() % 3 == 0)
                kind = 1;
            if (k2 && rnd() % 3 == 0)
                kind = 2;
            if (!k1 && !k2 && rnd() % (battleId == -1 ? 20 : 8) == 0)
                kind = short((rnd() & 1) + 1);
        }
        // applyDamage halves the factor, so the three kinds multiply the blow by 1, 1.5 and 2.5. A
        // blow of 100 becomes 100, 150 or 250.
        factor = kind == 0 ? 2 : kind == 1 ? 3 : 5;
    } else if (type == kOrderJoint) {
        // A joint attack scales by the number of joiners: three give a factor of 3, which is x1.5
        // after halving, before the joint x1.6.
        factor = jointCount;
    }

    if (type == kOrderAttack) {
        std::string name;
        // Enemies in battles 1, 36 and 5 always strike with a fixed animation of their own,
        // whatever the kind.
        if (actorSide == kEnemySide && (battleId == 1 || battleId == 36 || battleId == 5))
            name = battleId == 1 ? "plmm67a.ooo" : battleId == 36 ? "plmm64a.ooo" : "plmm21a.ooo";
        else if (kind == 1)
            name = "att03.ooo";
        else if (kind == 2)
            name = "att05.ooo";
        else
            name = "attk" + std::to_string(1 + target) + ".ooo";
        // The actor is erased while the attack animation plays, and drawn again afterwards.
        if (!autoMode)
            show().eraseFighter(actorSide, actorIndex);
        show().sound(kind == 0 ? "wav\\kill.wav" : kind == 1 ? "wav\\att03.wav" : "wav\\att05.wav");
        animate(name.c_str(), actorSide);
        if (!autoMode)
            show().drawFighter(actorSide, actorIndex);
        flash(targetSide, target);
    } else {
        if (type == kOrderStatus) {
            clearInserts();
            addName(actorSide, actorIndex);
            say(569);
        }
        show().sound("wav\\ready2.wav");
        if (!autoMode)
            show().blink(actorSide, actorIndex, 8, 30);
        if (type != kOrderJoint)
            voice(actorSide, actorIndex, value);
        std::string name;
        if (type == kOrderJoint) {
            show().sound("wav\\group.wav");
            name = "group.ooo";
        } else {
            const std::string sound = "wav\\plm" + twoDigits(value) + ".wav";
            if (show().exists(sound.c_str()))
                show().sound(sound.c_str());
            // Skills 78 to 110 share the animation plm76.ooo. Every other skill plays its own
            // file: 12 plays plm12.ooo.
            name = value < 78 || value > 110 ? "plm" + twoDigits(value) + ".ooo" : "plm76.ooo";
        }
        animate(name.c_str(), actorSide);
        // Status skills flash nobody here. An attack skill flashes either every living target of
        // its side or only its single target.
        if (type != kOrderStatus) {
            if (skill && skill->target != kOneTarget) {
                for (short t = 0; t < count(targetSide); ++t)
                    if (alive(targetSide, t))
                        flash(targetSide, t);
            } else {
                flash(targetSide, target);
            }
        }
    }

    const short skillId = skill ? value : short(-1);
    if (type == kOrderAttack || type == kOrderJoint) {
        applyDamage(actorSide, actorIndex, target, type, -1, factor, kind);
    } else if (type == kOrderStatus) {
        short succeeded = 0;
        // statusSkill returns 0 for the fallen and for every failure, so the sum counts only the
        // fighters it reached. Message 557 is said only when it reached nobody.
        if (skill->target == kWholeSide) {
            for (short t = 0; t < count(targetSide); ++t)
                succeeded = short(succeeded + statusSkill(actorSide, actorIndex, t, skillId));
        } else {
            succeeded = statusSkill(actorSide, actorIndex, target, skillId);
        }
        if (!succeeded) {
            clearInserts();
            say(557);
        }
    } else if (type == kOrderSkill) {
        if (skill->target == kWholeSide) {
            // Read plainly, the skill strikes every fighter of the side, the fallen too: one
            // would count down its shield, roll to evade, take the blow's message and fall a
            // second time. The fallen are passed over (they roll no dice either).
            for (short t = 0; t < count(targetSide); ++t)
                if (alive(targetSide, t))
                    applyDamage(actorSide, actorIndex, t, type, skillId, 2, 0);
        } else {
            applyDamage(actorSide, actorIndex, target, type, skillId, 2, 0);
        }
    }

    // Costs are paid after the effect: 20 spirit for a joint attack, and the skill's cost for a
    // skill, with spirit floored at 0. Plain attacks and item attacks cost nothing.
    ROLE_STATS& a = stats(actorSide, actorIndex);
    if (type == kOrderJoint)
        a.spirit = short(std::max(0, a.spirit - 20));
    else if (type != kOrderAttack && skill)
        a.spirit = short(std::max(0, a.spirit - skill->cost));
    show().drawPanel(actorSide, actorIndex);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Damage.

int32_t PlRules::damage(short attackerSide, short attacker, short target, short type, short skill)
{
    const short targetSide = otherSide(attackerSide);
    const ROLE_STATS& A = stats(attackerSide, attacker);
    const ROLE_STATS& T = stats(targetSide, target);
    const SKILL_RECORD* sk = skillOf(skill);
    const int power = sk ? int(sk->power) : 0;

    // Level term, floored at 1. With both fighters at level 10, g = (70 - 50 + 25) / 2 = 22.
    const int64_t g = std::max(1, (7 * A.level - 5 * T.level + 25) / 2);
    // With attr1 at 30 against 20, h = 90 - 20 + 10 = 80. l and p follow the same pattern, and all
    // three are floored at 1.
    const int64_t h = std::max(1, 3 * A.attr1 - T.attr1 + 10);
    const int64_t l = std::max(1, 2 * A.attr2 - T.attr2 + 10);
    const int64_t p = std::max(
        1, 6 * attackValue(attackerSide, attacker) - 4 * defenceValue(targetSide, target) + 30);
    const int64_t s = 3 * power;
    const int64_t life = A.life, maxLife = A.maxLife;

    int64_t d;
    if (type == kOrderAttack || type == kOrderJoint) {
        // Worked example with h=80, l=50, p=100, no skill and g=22. The sum is 80 + 50 + 180 =
        // 310. Then 310*22/96 gives 71. With the attacker at full life 500, 71*(500+132)/501 gives
        // 89. A wounded attacker hits less hard.
        d = trunc(h + l + 1.8 * double(p) + double(s));
        d = d * g / 96;
        d = d * (life + 6 * g) / (maxLife + 1);
    } else {
        // Skills weight all three terms by 1.8, divide by 75 instead of 96, and add 12g to life
        // instead of 6g.
        d = trunc(1.8 * double(h) + 1.8 * double(l) + 1.8 * double(p) + double(s));
        d = d * g / 75;
        d = d * (life + 12 * g) / (maxLife + 1);
        // Above power 90, each point adds 1%: power 95 multiplies by 1.05.
        if (power > 90)
            d = trunc(double(d) * ((power - 90) * 0.01 + 1));
        // A skill of full power deals 50000 (100 against armour 27) exactly: the factors below
        // would make it anything from a few thousand to several times that.
        if (power == 100)
            return T.armour == kSureArmour ? 100 : 50000;
    }

    // Each factor truncates the running value at once, so the order of the factors can change the
    // last digits.
    auto times = [&d](double f) { d = trunc(double(d) * f); };
    // Spirit 100 gives x1.1, and attr3 50 gives another x1.1.
    times(A.spirit * 0.001 + 1);
    times(A.attr3 * 0.002 + 1);
    if (sk && sk->target == kOneTarget)
        times(1.2);
    if (A.attr1 > 90)
        times((A.attr1 - 90) * 0.003 + 1);
    if (A.attr2 > 90)
        times((A.attr2 - 90) * 0.003 + 1);
    // A level-10 attacker multiplies by 1.8.
    times(A.level * 0.08 + 1);
    // Elements are tested as bits here, so a mixed element also takes these factors.
    if (A.element & 2)
        times(1.1);
    if (T.element & 1)
        times(0.9);
    // Enemies in a chance meeting hit at x0.15, and at x2 in auto mode. In battle 2, the party's
    // x1.6 is followed by x0.7, for about x1.12.
    if (attackerSide == kEnemySide) {
        if (battleId == -1)
            times(0.15);
        if (autoMode)
            times(2);
    } else {
        if (battleId == -1)
            times(2);
        else if (battleId == 20)
            times(1.8);
        else if (battleId == 2)
            times(1.6);
        if (battleId == 2)
            times(0.7);
    }
    // Elements the relation does not pair (no element at all included) count as 1.
    const short rel = elementRelation(A.element, T.element);
    if (rel == 2)
        times(1.2);
    else if (rel == 1)
        times(0.8);
    // Every blow that gets this far deals at least 1.
    return int32_t(std::clamp<int64_t>(d, 1, INT32_MAX));
}

void PlRules::applyDamage(short attackerSide, short attacker, short target, short type, short skill,
                          short factor, short kind)
{
    const short targetSide = otherSide(attackerSide);
    if (!alive(targetSide, target))
        return;  // a fallen fighter takes no blow (see the whole-side skill in act)
    // A shield is spent by one each blow. State 1 means this blow uses its last point, and message
    // 602 announces that. State 2 means points remain. evades stops the blow in both states,
    // except the sure skill, which only state 1 stops.
    PL_ORDER& to = order(targetSide, target);
    short shieldState = 0;
    if (to.shield >= 1) {
        shieldState = to.shield == 1 ? 1 : 2;
        --to.shield;
        if (shieldState == 1) {
            clearInserts();
            addName(targetSide, target);
            say(602);
        }
    }
    // The sure skill is never evaded, not even by a raised shield (which still counts down);
    // only the blow that runs a shield out stops it, as it stops every blow.
    const bool sure = type == kOrderSkill && skill == kSureSkill;
    if (sure ? shieldState == 1 : evades(targetSide, type, target, shieldState, skill))
        return;

    // The factor from act is halved in integer arithmetic: plain 2 gives x1 and the second
    // critical's 5 gives x2.5.
    int64_t d = int64_t(damage(attackerSide, attacker, target, type, skill)) * factor / 2;
    auto times = [&d](double f) { d = trunc(double(d) * f); };
    if (type == kOrderJoint)
        times(1.6);
    // Blows on the party grow by a quarter when anti_peo_max is 1, except in battle 2.
    if (targetSide == kPartySide && anti_peo_max == 1 && battleId != 2)
        times(1.25);
    // Each joined fighter of the attacking side changes the blow. One that is not ready weakens it
    // to x0.85, and a fallen one to x0.8. A ready, living one instead pays 20 spirit. endOfTurn
    // clears joined, so this lasts one turn.
    for (short k = 0; k < count(attackerSide); ++k) {
        PL_ORDER& jo = order(attackerSide, k);
        if (!jo.joined)
            continue;
        ROLE_STATS& j = stats(attackerSide, k);
        if (jo.ready < 1)
            times(0.85);  // asleep, fallen or not
        else if (j.life == 0)
            times(0.8);
        else
            j.spirit = short(std::max(0, j.spirit - 20));
    }
    // A guarding target halves what is left after every factor.
    if (to.type == kOrderGuard)
        d /= 2;

    ROLE_STATS& T = stats(targetSide, target);
    int64_t shown = d;
    // A lethal blow shows the life the target had, not the full damage: 30 life against 80 damage
    // shows 30, and the target falls.
    if (T.life - d <= 0) {
        shown = T.life;
        fallDown(targetSide, target);
    } else {
        T.life = int32_t(T.life - d);
    }
    // One time in three, the target also loses 4 spirit. A target that has just fallen stays at 0.
    if (rnd() % 3 == 0)
        T.spirit = short(std::max(0, T.spirit - 4));
    if (!autoMode)
        show().floatNumber(targetSide, target, int32_t(shown));
    show().drawPanel(targetSide, target);
    clearInserts();
    addName(attackerSide, attacker);
    if (type == kOrderSkill)
        addSentence(int16_t(skill + 610), kSkillColour);
    addName(targetSide, target);
    addNumber(int32_t(shown));
    // Messages: 565 for skills, 575 for joint attacks, and 550, 551 or 552 for plain,
    // first-critical and second-critical attacks.
    say(type == kOrderSkill ? 565 : type == kOrderJoint ? 575 : short(550 + kind));
}

bool PlRules::evades(short targetSide, short check, short target, short shieldState, short skill)
{
    const ROLE_STATS& T = stats(targetSide, target);
    short message = 0;
    // For status skills, ability bit 32 resists one time in five with message 572. A shield with
    // points left stops them with message 599.
    if (check == kOrderStatus) {
        if ((T.abilities & 32) && rnd() % 5 == 0)
            message = 572;
        else if (shieldState == 2)
            message = 599;
        if (message) {
            if (!autoMode)
                show().blink(targetSide, target, 8, 30);
            clearInserts();
            addName(targetSide, target);
            say(message, 200);
            return true;
        }
        // A shield on its last point stops the skill silently; statusSkill has already said 600.
        return shieldState == 1;
    }
    // Ability bit 128 dodges a joint attack one time in four, and bit 64 dodges any other blow one
    // time in four. The sure skill is never dodged.
    if (check == kOrderJoint) {
        if ((T.abilities & 128) && (rnd() & 3) == 0)
            message = 574;
    } else if (skill != kSureSkill) {
        if ((T.abilities & 64) && (rnd() & 3) == 0)
            message = 573;
    }
    // The shield's message 601 is said only when no dodge message was chosen.
    if (!message && shieldState == 2)
        message = 601;
    if (message) {
        clearInserts();
        addName(targetSide, target);
        say(message);
        return true;
    }
    return shieldState == 1;
}

short PlRules::statusSkill(short casterSide, short caster, short target, short skill)
{
    const short targetSide = otherSide(casterSide);
    if (!alive(targetSide, target))
        return 0;
    PL_ORDER& to = order(targetSide, target);
    short shieldState = 0;
    // Status skills wear a shield down only while more than one point remains. Shield 2 drops to 1
    // with message 600, and 3 or more is counted down. A shield of 1 still blocks but is not
    // spent, so its last point is left for a blow.
    if (to.shield >= 2) {
        shieldState = to.shield == 2 ? 1 : 2;
        --to.shield;
        if (shieldState == 1) {
            clearInserts();
            addName(targetSide, target);
            say(600);
        }
    } else if (to.shield == 1) {
        shieldState = 2;
    }
    if (evades(targetSide, kOrderStatus, target, shieldState, skill))
        return 0;
    // A party caster always fails in a story battle whose table row holds kCodeNoStatus.
    if (casterSide == kPartySide && battleId >= 0 && battleTable[battleId][1] == kCodeNoStatus)
        return 0;
    const SKILL_RECORD* sk = skillOf(skill);
    // Both sides gain 3 at 106 and above. Example: magic 60, power 20 and a roll of 5 give 85,
    // plus 10 in a story battle, for 95. Resistance 30 gives 60 plus a roll of 0 to 29, at most
    // 89, so the skill cannot fail.
    int m = magicValue(casterSide, caster);
    if (m >= 106)
        m += 3;
    m += (sk ? int(sk->power) : 0) + rnd() % 10;
    int r = resistValue(targetSide, target);
    if (r >= 106)
        r += 3;
    if (m + (battleId == -1 ? 13 : 10) < 2 * r + rnd() % 30)
        return 0;

    // An awake fighter falls asleep for 2 to 4 end-of-turn counts, and a sleeper sinks one
    // further. For example, -2 goes to -1, then to 0, and wakes.
    to.ready = to.ready > 0 ? int16_t(-(rnd() % 3) - 2) : int16_t(to.ready - 1);
    ROLE_STATS& T = stats(targetSide, target);
    // Above 99 life, the target loses a tenth of its life and spirit and sleeps: 500 becomes 450.
    // At 99 or less, it falls outright.
    if (T.life > 99) {
        T.life = int32_t(int64_t(T.life) * 90 / 100);
        T.spirit = short(T.spirit * 90 / 100);
        if (!autoMode)
            show().asleepMark(targetSide, target);
    } else {
        fallDown(targetSide, target);
    }
    show().sound("wav\\magic.wav");
    clearInserts();
    addName(targetSide, target);
    say(570);
    show().drawPanel(targetSide, target);
    return 1;
}

void PlRules::fallDown(short side, short i)
{
    ROLE_STATS& s = stats(side, i);
    s.life = 0;
    s.spirit = 0;
    show().sound("wav\\g02.wav");
    if (autoMode)
        show().eraseFighter(side, i);
    else
        show().fall(side, i);
    show().drawPanel(side, i);
    // markedEnemy and battleId are cleared before the loop, so the recursive fallDown calls do not
    // enter this branch again.
    if (side == kEnemySide && markedEnemy == i) {
        // The marked enemy leads the others: they fall with it, and the battle goes on as an
        // ordinary one.
        markedEnemy = -1;
        battleId = 0;
        clearInserts();
        say(596);
        for (short k = 0; k < anti_peo_max; ++k)
            if (alive(kEnemySide, k))
                fallDown(kEnemySide, k);
    }
}

// ---------------------------------------------------------------------------------------------
// Healing, items, defending, flight.

void PlRules::heal(short actorSide, short actorIndex, short value)
{
    const PL_ORDER& o = order(actorSide, actorIndex);
    // Values from kItemHealing up are items, encoded by useItem as kItemHealing plus the item
    // number. They heal their one target at no cost and play no animation.
    if (value >= kItemHealing) {
        healOne(actorSide, actorIndex, o.target, value);
        return;
    }
    const SKILL_RECORD* sk = skillOf(value);
    if (!sk) {
        std::fprintf(stderr, "plwar: healing order without a skill %d\n", value);
        return;
    }
    ROLE_STATS& a = stats(actorSide, actorIndex);
    a.spirit = short(std::max(0, a.spirit - sk->cost));
    voice(actorSide, actorIndex, value);
    show().sound("wav\\cure1.wav");
    animate(value < 78 ? "plm75.ooo" : "plm74.ooo", actorSide);
    if (sk->target == kOneTarget) {
        healOne(actorSide, actorIndex, o.target, value);
    } else {
        // A group heal reaches each living member of the healer's own side.
        for (short t = 0; t < count(actorSide); ++t)
            if (alive(actorSide, t))
                healOne(actorSide, actorIndex, t, value);
    }
    show().drawPanel(actorSide, actorIndex);
}

void PlRules::healOne(short actorSide, short actorIndex, short target, short value)
{
    if (target < 0 || target >= count(actorSide))
        return;
    // A fallen target is not healed. Message 578 names the target and then the healer.
    if (!alive(actorSide, target)) {
        clearInserts();
        addName(actorSide, target);
        addName(actorSide, actorIndex);
        say(578);
        return;
    }
    ROLE_STATS& T = stats(actorSide, target);
    bool doubled = false;
    // Ability bit 16 on the target doubles the heal, life and spirit alike, one time in five.
    if ((T.abilities & 16) && rnd() % 5 == 0) {
        doubled = true;
        clearInserts();
        addName(actorSide, target);
        say(567);
    }
    int64_t hp = 0, spirit = 0;
    int16_t name = 0;
    if (value >= kItemHealing) {
        const short item = short(value - kItemHealing);
        if (item < 0 || item >= kItems)
            return;
        spirit = itemTable[item].power;
        hp = itemTable[item].lifeGain;
        name = int16_t(item + 180);
    } else {
        const SKILL_RECORD* sk = skillOf(value);
        if (!sk)
            return;
        const int power = sk->power;
        // Example: power 50, attr2 40 and level 10 give 50*40*10/25 = 800. Power 100 adds x1.25,
        // and attr3 100 adds x1.5.
        hp = int64_t(power) * T.attr2 * T.level / 25;
        if (power > 95)
            hp = trunc(double(hp) * ((power - 95) * 0.05 + 1));
        if (T.attr3 > 95)
            hp = trunc(double(hp) * ((T.attr3 - 95) * 0.1 + 1));
        spirit = (rnd() & 1) + power / 12;
        name = int16_t(value + 610);
    }
    if (doubled) {
        hp *= 2;
        spirit *= 2;
    }
    const int64_t before = T.life;
    // Life is capped at maxLife and spirit at 100. The floating number shows the gain actually
    // made: 800 healed at 950 of 1000 shows 50.
    T.life = int32_t(std::min<int64_t>(T.maxLife, T.life + hp));
    T.spirit = short(std::min<int64_t>(100, T.spirit + spirit));
    if (!autoMode)
        show().floatNumber(actorSide, target, int32_t(T.life - before));
    show().drawPanel(actorSide, target);
    clearInserts();
    addName(actorSide, actorIndex);
    addSentence(name, kSkillColour);
    addName(actorSide, target);
    addNumber(T.life);
    addNumber(T.spirit);
    say(564);
}

void PlRules::useItem(short side, short i)
{
    PL_ORDER& o = order(side, i);
    const short item = o.value;
    const short other = otherSide(side);
    if (item < 0 || item >= kItems) {
        std::fprintf(stderr, "plwar: item order without an item %d\n", item);
        return;
    }
    auto mine = [&](short t) { return t >= 0 && t < count(side) && alive(side, t); };
    // Item 84 sets a living target ready at once. Its message 597 ends the order, so it skips the
    // closing message 563.
    if (item == 84) {
        if (mine(o.target)) {
            order(side, o.target).ready = 1;
            show().drawFighter(side, o.target);
        }
        clearInserts();
        addName(side, i);
        if (o.target >= 0 && o.target < count(side))
            addName(side, o.target);
        say(597);
        return;
    }
    // Item 95 gives a living ally a shield of 2 to 4 points.
    if (item == 95) {
        if (mine(o.target))
            order(side, o.target).shield = int16_t(rnd() % 3 + 2);
    } else if (item == 96) {
        if (mine(o.target)) {
            PL_ORDER& t = order(side, o.target);
            if (t.ready < 1) {
                t.ready = int16_t(t.ready + (rnd() & 1) + 1);
                if (t.ready >= 1) {
                    t.ready = 1;
                    show().drawFighter(side, o.target);
                    clearInserts();
                    addName(side, o.target);
                    say(603);
                }
            }
        }
    } else if (itemTable[item].kind == kAttackItem) {
        act(kOrderAttack, item, side, i, other);
    } else if (item >= 80 && item <= 87) {
        heal(side, i, short(kItemHealing + item));
    }
    clearInserts();
    addName(side, i);
    addSentence(int16_t(item + 180), kSkillColour);
    say(563);
}

void PlRules::defend(short side, short index)
{
    if (!autoMode)
        show().blink(side, index, 5, 100);
    clearInserts();
    addName(side, index);
    say(553);
}

void PlRules::guard(short side, short index)
{
    const PL_ORDER& o = order(side, index);
    if (const SKILL_RECORD* sk = skillOf(o.value)) {
        ROLE_STATS& s = stats(side, index);
        s.spirit = short(std::max(0, s.spirit - sk->cost));
    }
    show().drawPanel(side, index);
}

void PlRules::flee(short side, short index)
{
    clearInserts();
    addName(side, index);
    // Only a chance meeting can be fled; the story's battles must be fought.
    if (side == kPartySide && battleId == -1 && rnd() % 10 != 0) {
        say(580);
        fled = 1;
        params.result = kFled;
        return;
    }
    say(579);
}

// ---------------------------------------------------------------------------------------------
// The end of a turn.

void PlRules::endOfTurn()
{
    // The party is handled before the enemies, and fallen fighters are skipped entirely.
    for (short side : {kPartySide, kEnemySide}) {
        for (short i = 0; i < count(side); ++i) {
            if (!alive(side, i))
                continue;
            ROLE_STATS& s = stats(side, i);
            // While flag 69 is set and flag 71 is not 1, living party members say message 608 and
            // regain no spirit.
            if (side == kPartySide && pdState.flags[69] != 0 && pdState.flags[71] != 1) {
                clearInserts();
                addName(side, i);
                say(608);
            } else {
                // Spirit grows by attr2/15 each turn, capped at 100: attr2 45 gives 3.
                s.spirit = short(std::min(100, s.spirit + s.attr2 / 15));
            }
            PL_ORDER& o = order(side, i);
            if (o.ready < 1) {
                // A bell can leave a sleeper at 0, still asleep. Counting up, it reaches 1, not
                // 0, so the plain rule (woken at 0) would let it act with the asleep mark still
                // drawn and without the message: it wakes as every sleeper does, at 0 or above.
                ++o.ready;
                if (o.ready >= 0) {
                    o.ready = 1;
                    show().drawFighter(side, i);
                    clearInserts();
                    addName(side, i);
                    say(571);
                }
            }
            // Runs for every living fighter after its spirit and sleep are settled.
            fighterEffects(side, i);
        }
    }
    // Joins last one turn only. Clearing them here ends their effect on applyDamage.
    for (PL_ORDER& o : partyOrders)
        o.joined = 0;
    for (PL_ORDER& o : enemyOrders)
        o.joined = 0;
}

void PlRules::fighterEffects(short side, short i)
{
    if (autoMode)
        return;
    ROLE_STATS& s = stats(side, i);
    // A wounded fighter with ability bit 8 regenerates one turn in five. It gains a tenth of
    // maxLife, so 300 of 500 becomes 350. It also gains spirit: 0 to 7 for the party, 0 to 3 for
    // enemies, plus its element's bonus, capped at 100.
    if ((s.abilities & 8) && rnd() % 5 == 0 && s.life < s.maxLife) {
        s.life = int32_t(std::min<int64_t>(s.maxLife, int64_t(s.life) + s.maxLife / 10));
        const int r = rnd() & (side == kPartySide ? 7 : 3);
        s.spirit = short(std::min(100, s.spirit + r + regenerationBonus(s.element)));
        clearInserts();
        addName(side, i);
        addNumber(s.life);
        addNumber(s.spirit);
        say(566);
        show().floatNumber(side, i, s.life);  // the life it now has, not the gain
    }
    PL_ORDER& o = order(side, i);
    // Ability bit 32 also wakes a sleeper early, one turn in eight.
    if ((s.abilities & 32) && (rnd() & 7) == 0 && o.ready < 1) {
        o.ready = 1;
        show().drawFighter(side, i);
        clearInserts();
        addName(side, i);
        say(532);
    }
    show().drawPanel(side, i);
}

short PlRules::randomLiving(short side)
{
    // The first living slot is found first, which gives -1 when the side is down and makes n at
    // least 1 for the draws below.
    const short n = count(side);
    short first = -1;
    for (short i = 0; i < n && first < 0; ++i)
        if (alive(side, i))
            first = i;
    if (first < 0)
        return -1;
    // The battle's generator can fall into a short cycle within one clock hundredth, so the
    // draws are bounded.
    for (int tries = 0; tries < 64; ++tries) {
        const short r = short(rnd() % n);
        if (alive(side, r))
            return r;
    }
    // When every bounded draw hits a fallen slot, the first living slot is returned.
    return first;
}

}  // namespace story
