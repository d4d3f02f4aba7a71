// The story battle's actions: the damage formula with its battle factors and the elements'
// relation, the shield and evasion, joint attacks, status skills, healing, items, flight, the
// end of a turn, and the animations chosen for an action.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pl_fixture.h"

using namespace story;

namespace {

class PlActTest : public pltest::PlRulesFixture {
protected:
    // Battle 7 with a party of `members`, then two plain fighters: party member 0 and enemy 0
    // at level 10, attributes 50, attack 20, defence 10, no element, spirit 0, life 100.
    void plainFighters(std::initializer_list<short> members = {0})
    {
        battle(7, members);
        rules = std::make_unique<PlRules>(params, dice, &show);
        ASSERT_EQ(rules->setup(), 1);
        for (ROLE_STATS* s : {&rules->stats(kPartySide, 0), &rules->stats(kEnemySide, 0)}) {
            s->level = 10;
            s->attr1 = 50;
            s->attr2 = 50;
            s->attr3 = 0;
            s->attack = 20;
            s->defence = 10;
            s->spirit = 0;
            s->element = 0;
            s->abilities = 0;
            s->weapon = -1;
            s->armour = -1;
            s->accessory = -1;
            s->life = 100;
            s->maxLife = 100;
        }
        show.clear();
    }

    // Plain fighters for a status skill: party member 0 casting with magic 60 at enemy 0 of
    // `life` and `resistance`.
    PlRules& statusSkillDuel(int32_t life, short resistance)
    {
        plainFighters();
        PlRules& r = *rules;
        r.stats(kPartySide, 0).magic = 60;
        r.stats(kEnemySide, 0).life = life;
        r.stats(kEnemySide, 0).resistance = resistance;
        return r;
    }
};

// The damage's element relation, every attacker element against every target element, and
// elements outside the five.
TEST(PlActRelation, TheDamageRelationOfEveryPairOfElements)
{
    // Row: the attacker's element; column: the target's, in the order 1, 2, 4, 8, 16. 1 gives
    // 2 against 16 and 0 against 2; 2: 1 and 4; 4: 2 and 8; 8: 4 and 16; 16: 8 and 1.
    const short relation[5][5] = {
        {1, 0, 1, 1, 2},  // 1
        {2, 1, 0, 1, 1},  // 2
        {1, 2, 1, 0, 1},  // 4
        {1, 1, 2, 1, 0},  // 8
        {0, 1, 1, 2, 1},  // 16
    };
    pltest::expectElementTable(PlRules::elementRelation, relation);
}

TEST_F(PlActTest, DamageFollowsTheFormulaAndTheBattlesFactors)
{
    struct Case {
        const char* what;
        short battleId, attackerSide, type, skill;
        bool autoMode;
        std::function<void(PlRules&)> before;
        int32_t damage;
    };
    const Case cases[] = {
        // (110 + 60 + 1.8 x 110) x 22 / 96 = 84; x 232 / 101 = 192; x 1.8 (level) = 345; the
        // element relation of two fighters without element: x 0.8.
        {"a plain attack in a table battle", 7, kPartySide, kOrderAttack, -1, false, nullptr, 276},
        {"a joint attack counts as a plain one", 7, kPartySide, kOrderJoint, -1, false, nullptr,
         276},
        {"the party hits twice as hard in a random battle", -1, kPartySide, kOrderAttack, -1, false,
         nullptr, 552},
        {"battle 20: x 1.8", 20, kPartySide, kOrderAttack, -1, false, nullptr, 496},
        {"battle 2: x 1.6 and x 0.7", 2, kPartySide, kOrderAttack, -1, false, nullptr, 308},
        {"enemies in a random battle: x 0.15", -1, kEnemySide, kOrderAttack, -1, false, nullptr,
         40},
        {"and twice that during an auto battle", -1, kEnemySide, kOrderAttack, -1, true, nullptr,
         81},
        {"an enemy in a table battle", 7, kEnemySide, kOrderAttack, -1, false, nullptr, 276},
        // (1.8 x (110 + 60 + 110) + 135) x 22 / 75 = 187; x 364 / 101 = 673; x 1.2 (one
        // target) = 807; x 1.8 = 1452; x 0.8.
        {"an attack skill", 7, kPartySide, kOrderSkill, 0, false, nullptr, 1161},
        {"an element the target is weak to: x 1.2", 7, kPartySide, kOrderAttack, -1, false,
         [](PlRules& r) {
             r.stats(kPartySide, 0).element = 16;
             r.stats(kEnemySide, 0).element = 8;
             r.stats(kPartySide, 0).attack = short(20 - 12);  // less the elements' bonuses
             r.stats(kEnemySide, 0).defence = short(10 - 10);
         },
         414},
        // The level factor takes each side's own level: the attacker at 10 against a target at
        // 4, g = (70 - 20 + 25) / 2 = 37: 368 x 37 / 96 = 141; x 322 / 101 = 449; x 1.8 = 808;
        // x 0.8.
        // a2 100: l = 200 - 50 + 10 = 160; 468 x 22 / 96 = 107; x 232 / 101 = 245; x (10 x
        // 0.003 + 1) = 252; x 1.8 = 453; x 0.8.
        {"an attacker's a2 above 90", 7, kPartySide, kOrderAttack, -1, false,
         [](PlRules& r) { r.stats(kPartySide, 0).attr2 = 100; }, 362},
        {"a target of a lower level", 7, kPartySide, kOrderAttack, -1, false,
         [](PlRules& r) { r.stats(kEnemySide, 0).level = 4; }, 646},
        // The attacker at 4 against 10: g = (28 - 50 + 25) / 2 = 1: 368 / 96 = 3; x 106 / 101
        // = 3; x 1.32 = 3; x 0.8.
        {"an attacker of a lower level", 7, kPartySide, kOrderAttack, -1, false,
         [](PlRules& r) { r.stats(kPartySide, 0).level = 4; }, 2},
        // 639 x 37 / 75 = 315; x 544 / 101 = 1696; x 1.2 = 2035; x 1.8 = 3663; x 0.8.
        {"an attack skill on a target of a lower level", 7, kPartySide, kOrderSkill, 0, false,
         [](PlRules& r) { r.stats(kEnemySide, 0).level = 4; }, 2930},
        // A skill of full power deals 50000 whatever the battle's factors would make of it.
        {"a skill of full power", 7, kPartySide, kOrderSkill, 112, false, nullptr, 50000},
        {"a skill of full power in a random battle", -1, kPartySide, kOrderSkill, 112, false,
         nullptr, 50000},
        {"against armour 27", 7, kPartySide, kOrderSkill, 112, false,
         [](PlRules& r) { r.stats(kEnemySide, 0).armour = 27; }, 100},
        {"never below 1", 7, kPartySide, kOrderAttack, -1, false,
         [](PlRules& r) {
             ROLE_STATS& a = r.stats(kPartySide, 0);
             a.level = 1;
             a.attr1 = a.attr2 = 0;
             a.attack = 0;
             a.life = 1;
             a.maxLife = 1000;
             ROLE_STATS& t = r.stats(kEnemySide, 0);
             t.level = 60;
             t.attr1 = t.attr2 = 100;
             t.defence = 100;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plainFighters();
        PlRules& r = *rules;
        r.battleId = c.battleId;
        r.autoMode = c.autoMode ? 1 : 0;
        if (c.before)
            c.before(r);
        EXPECT_EQ(r.damage(c.attackerSide, 0, 0, c.type, c.skill), c.damage);
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, TheShieldBlocksUntilItRunsOutAndTheLastBlowToo)
{
    struct Case {
        short shield;
        short message;  // 0: the blow lands
        short after;
    };
    const Case cases[] = {{3, 601, 2}, {2, 601, 1}, {1, 602, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shield);
        plainFighters();
        PlRules& r = *rules;
        r.enemyOrders[0].shield = c.shield;
        r.applyDamage(kPartySide, 0, 0, kOrderAttack, -1, 2, 0);
        EXPECT_EQ(r.enemyOrders[0].shield, c.after);
        if (c.message) {
            EXPECT_EQ(show.messages, std::vector<short>{c.message});
            EXPECT_EQ(r.stats(kEnemySide, 0).life, 100);
        } else {
            EXPECT_EQ(show.messages, std::vector<short>{550});
            EXPECT_EQ(r.stats(kEnemySide, 0).life, 0) << "276 against 100 life";
            EXPECT_TRUE(show.has("fall 0 0"));
            EXPECT_TRUE(show.has("number 0 0 100")) << "the life it had is shown";
        }
        r.end();
        rules.reset();
    }
}

// Skill 112 is never evaded, a raised shield included: the shield counts down and the skill
// strikes (565). The blow that runs the shield out (602) stops it as it stops any other.
TEST_F(PlActTest, TheSureSkillPassesARaisedShieldButNotTheLastBlow)
{
    struct Case {
        short shield;
        std::vector<short> messages;
        short after;
        bool lands;
    };
    const Case cases[] = {{3, {565}, 2, true}, {2, {565}, 1, true}, {1, {602}, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shield);
        plainFighters();
        PlRules& r = *rules;
        r.stats(kEnemySide, 0).life = r.stats(kEnemySide, 0).maxLife = 60000;
        r.enemyOrders[0].shield = c.shield;
        r.applyDamage(kPartySide, 0, 0, kOrderSkill, 112, 2, 0);
        EXPECT_EQ(r.enemyOrders[0].shield, c.after);
        EXPECT_EQ(show.messages, c.messages);
        if (c.lands)
            EXPECT_LT(r.stats(kEnemySide, 0).life, 60000);
        else
            EXPECT_EQ(r.stats(kEnemySide, 0).life, 60000);
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, EvasionByAbilityBits)
{
    struct Case {
        const char* what;
        short abilities, type, skill;
        int draw;
        short message;  // 0 hits
    };
    const Case cases[] = {
        {"bit 64 evades an attack", 64, kOrderAttack, -1, 4, 573},
        {"bit 64 evades one time in four", 64, kOrderAttack, -1, 5, 0},
        {"bit 64 evades an attack skill", 64, kOrderSkill, 0, 0, 573},
        {"nobody evades skill 112", 64, kOrderSkill, 112, 0, 0},
        {"bit 128 evades a joint attack", 128, kOrderJoint, -1, 0, 574},
        {"bit 64 does not evade a joint attack", 64, kOrderJoint, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plainFighters();
        PlRules& r = *rules;
        r.stats(kEnemySide, 0).abilities = c.abilities;
        r.stats(kEnemySide, 0).life = r.stats(kEnemySide, 0).maxLife = 60000;
        dice.set({c.draw}, 1);
        r.applyDamage(kPartySide, 0, 0, c.type, c.skill, 2, 0);
        if (c.message) {
            EXPECT_EQ(show.messages, std::vector<short>{c.message});
            EXPECT_EQ(r.stats(kEnemySide, 0).life, 60000);
        } else {
            EXPECT_LT(r.stats(kEnemySide, 0).life, 60000);
        }
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, TheKindOfAnAttackByAbilityChanceAndItem)
{
    // Kind 0, 1, 2: message 550 + kind, its sound, and the blow times 2, 3 or 5 halved.
    struct Case {
        const char* what;
        short battleId, abilities, extra;
        std::vector<int> dice;
        short kind;
    };
    const Case cases[] = {
        {"bit 1: one time in three a critical blow", 7, 1, 0, {0}, 1},
        {"bit 1 missing its chance", 7, 1, 0, {1}, 0},
        {"bit 4: the heavy one", 7, 4, 0, {0}, 2},
        {"both bits, only the first takes", 7, 5, 0, {0, 1}, 1},
        {"both bits: the heavy one wins", 7, 5, 0, {3, 0}, 2},
        {"both bits missing: no chance of the bitless", 7, 5, 0, {1, 1, 0, 0}, 0},
        {"no bit, a table battle: one in 8, then either kind", 7, 0, 0, {8, 1}, 2},
        {"one in 8, the other kind", 7, 0, 0, {16, 0}, 1},
        {"no bit missing its one in 8", 7, 0, 0, {9, 0}, 0},
        {"no bit, a random battle: not one in 8", -1, 0, 0, {8, 0}, 0},
        {"but one in 20", -1, 0, 0, {20, 0}, 1},
        {"an item's extra word forces its kind", 7, 1, 2, {0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plainFighters();
        PlRules& r = *rules;
        r.battleId = c.battleId;
        r.stats(kPartySide, 0).abilities = c.abilities;
        r.stats(kEnemySide, 0).life = r.stats(kEnemySide, 0).maxLife = 60000;
        r.order(kPartySide, 0).extra = c.extra;
        show.files = {"mmm\\attk1.ooo", "mmm\\att03.ooo", "mmm\\att05.ooo"};
        dice.set(c.dice, 1);
        r.act(kOrderAttack, 0, kPartySide, 0, kEnemySide);
        EXPECT_EQ(show.messages, std::vector<short>{short(550 + c.kind)});
        const char* sounds[] = {"sound wav\\kill.wav", "sound wav\\att03.wav",
                                "sound wav\\att05.wav"};
        EXPECT_TRUE(show.has(sounds[c.kind]));
        const char* animations[] = {"anim mmm\\attk1.ooo", "anim mmm\\att03.ooo",
                                    "anim mmm\\att05.ooo"};
        EXPECT_TRUE(show.has(animations[c.kind]));
        const int32_t plain = c.battleId == -1 ? 552 : 276;  // as the damage formula's table
        const int factor = c.kind == 0 ? 2 : c.kind == 1 ? 3 : 5;
        EXPECT_EQ(60000 - r.stats(kEnemySide, 0).life, plain * factor / 2);
        EXPECT_EQ(r.order(kPartySide, 0).extra, 0) << "the extra word is used once";
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, AJointAttackIsWeakenedBySleepingPartnersAndCostsTheOthersSpirit)
{
    plainFighters({0, 1});
    PlRules& r = *rules;
    r.stats(kEnemySide, 0).life = r.stats(kEnemySide, 0).maxLife = 5000;
    r.stats(kPartySide, 1).spirit = 50;
    r.partyOrders[0].joined = 1;
    r.partyOrders[1].joined = 1;
    r.partyOrders[1].ready = -1;
    r.stats(kPartySide, 0).spirit = 0;
    // 276 x 5 / 2 = 690; x 1.6 = 1104; the sleeping partner: x 0.85 = 938.
    r.applyDamage(kPartySide, 0, 0, kOrderJoint, -1, 5, 0);
    EXPECT_EQ(r.stats(kEnemySide, 0).life, 5000 - 938);
    EXPECT_EQ(show.messages, std::vector<short>{575});
    EXPECT_EQ(r.stats(kPartySide, 1).spirit, 50) << "the sleeper pays nothing";

    show.clear();
    r.partyOrders[1].ready = 1;
    r.stats(kPartySide, 0).spirit = 0;  // the damage formula reads the actor's spirit
    r.applyDamage(kPartySide, 0, 0, kOrderJoint, -1, 5, 0);
    EXPECT_EQ(r.stats(kEnemySide, 0).life, 5000 - 938 - 1104);
    EXPECT_EQ(r.stats(kPartySide, 1).spirit, 30) << "an awake partner pays 20";
}

// A fallen partner weakens the joint attack to 0.8 (1104 -> 883); one both asleep (ready below
// 1, 0 too) and fallen is taken as asleep first, 0.85 (1104 -> 938). Neither pays spirit; the
// actor, joined and awake, pays 20 of its 10 and keeps 0.
TEST_F(PlActTest, AJointPartnerAsleepAndFallenCountsAsAsleep)
{
    struct Case {
        const char* what;
        short ready;
        int32_t dealt;
    };
    const Case cases[] = {{"fallen, awake", 1, 883},
                          {"fallen and asleep", -1, 938},
                          {"fallen and asleep at 0", 0, 938}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plainFighters({0, 1});
        PlRules& r = *rules;
        r.stats(kEnemySide, 0).life = r.stats(kEnemySide, 0).maxLife = 5000;
        r.partyOrders[0].joined = 1;
        r.partyOrders[1].joined = 1;
        r.partyOrders[1].ready = c.ready;
        r.stats(kPartySide, 1).life = 0;
        r.stats(kPartySide, 1).spirit = 50;
        r.applyDamage(kPartySide, 0, 0, kOrderJoint, -1, 5, 0);
        EXPECT_EQ(r.stats(kEnemySide, 0).life, 5000 - c.dealt);
        EXPECT_EQ(r.stats(kPartySide, 1).spirit, 50);
        EXPECT_EQ(r.stats(kPartySide, 0).spirit, 0);
        r.stats(kPartySide, 0).spirit = 10;
        r.applyDamage(kPartySide, 0, 0, kOrderJoint, -1, 5, 0);
        EXPECT_EQ(r.stats(kPartySide, 0).spirit, 0) << "10 less 20, not below 0";
        r.end();
        rules.reset();
    }
}

// One count serves the turn's joint attack, whoever planned it last: the party's three (1 + 3 +
// 2 = 6), then two enemies planning theirs (2 + 3 = 5). The party's attack comes first and
// strikes with 5.
TEST_F(PlActTest, TheJointAttackThatRunsTakesItsFactorFromTheTurnsOneCount)
{
    plainFighters({3, 6, 17});
    PlRules& r = *rules;
    for (short m = 0; m < 3; ++m) {
        ROLE_STATS& s = r.stats(kPartySide, m);
        s.abilities = 2;
        s.speed = m == 0 ? 100 : 1;  // the one who starts it comes first
        s.accessory = -1;
        s.element = 0;
    }
    r.stats(kPartySide, 0).spirit = 50;
    for (short i = 0; i < r.anti_peo_max; ++i) {
        ROLE_STATS& e = r.stats(kEnemySide, i);
        e.abilities = i < 2 ? 2 : 0;  // enemies 0 and 1 attack together
        e.elementMask = 0;
        e.element = 0;
        e.level = 1;  // no skill of theirs
        e.speed = 1;
        e.life = e.maxLife = 5000;
    }
    r.stats(kEnemySide, 0).spirit = 40;
    r.my_peo_no = 0;
    r.orderJoint(0);
    ASSERT_EQ(r.jointCount, 6);
    // Enemy 0: target 0, random % 3 = 1, limit 3, no item (1), no waking (1), joint (0).
    dice.set({0, 1, 0, 1, 1, 0}, 1);
    r.doTurn();
    EXPECT_EQ(r.jointCount, 5);
    // g = (70 - 5 + 25) / 2 = 45; (110 + 60 + 1.8 x 110) x 45 / 96 = 172; x (100 + 270) / 101 =
    // 630; x 1.05 (spirit 50) = 661; x 1.8 (level) = 1189; x 0.8 (no element) = 951. The joint
    // attack: 951 x 5 / 2 = 2377, x 1.6 = 3803 (with 6 it would be 4564).
    EXPECT_EQ(r.stats(kEnemySide, 0).life, 5000 - 3803);
    EXPECT_TRUE(show.has("msg 575 ticks 120 names 4 103 0 0 0 numbers 3803 0 0 0 0"));
    EXPECT_EQ(std::count(show.messages.begin(), show.messages.end(), 575), 1);
}

TEST_F(PlActTest, AgainstTheParty)
{
    struct Case {
        const char* what;
        short battleId, enemies;
        short guard;
        int32_t damage;
    };
    const Case cases[] = {
        {"a single enemy hits a quarter harder", 36, 1, kOrderAttack, 345},
        {"but not in battle 2", 2, 1, kOrderAttack, 276},
        {"two enemies", 7, 2, kOrderAttack, 276},
        {"a guarding member takes half", 7, 2, kOrderGuard, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plainFighters();
        PlRules& r = *rules;
        r.battleId = c.battleId;
        const short enemies = r.anti_peo_max;
        r.anti_peo_max = c.enemies;
        r.partyOrders[0].type = c.guard;
        r.stats(kPartySide, 0).life = r.stats(kPartySide, 0).maxLife = 5000;
        r.stats(kEnemySide, 0).life = 100;
        r.stats(kEnemySide, 0).maxLife = 100;
        r.applyDamage(kEnemySide, 0, 0, kOrderAttack, -1, 2, 0);
        EXPECT_EQ(r.stats(kPartySide, 0).life, 5000 - c.damage);
        r.anti_peo_max = enemies;
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, AStatusSkillPutsToSleepOrKillsTheWeak)
{
    struct Case {
        const char* what;
        int32_t life;
        short resistance;
        short code;  // the battle's code
        short ready;
        bool succeeds;
        int32_t lifeAfter;
    };
    const Case cases[] = {
        {"a strong target sleeps with 90 % life", 200, 0, 0, 1, true, 180},
        {"100 life is strong", 100, 0, 0, 1, true, 90},
        {"99 life falls", 99, 0, 0, 1, true, 0},
        {"a sleeper sleeps one turn longer", 200, 0, 0, -2, true, 180},
        {"a strong will resists", 200, 100, 0, 1, false, 200},
        {"battles of code 102 refuse the party's status skills", 200, 0, 102, 1, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlRules& r = statusSkillDuel(c.life, c.resistance);
        r.stats(kEnemySide, 0).maxLife = 1000;
        r.stats(kEnemySide, 0).spirit = 50;
        r.enemyOrders[0].ready = c.ready;
        if (c.code == kCodeNoStatus)
            r.battleId = 41;
        ASSERT_EQ(battleTable[r.battleId][1], c.code);
        dice.set({9, 0, 1}, 1);  // random % 10, random % 30, the sleep's length
        EXPECT_EQ(r.statusSkill(kPartySide, 0, 0, 3), c.succeeds ? 1 : 0);
        EXPECT_EQ(r.stats(kEnemySide, 0).life, c.lifeAfter);
        if (c.succeeds) {
            EXPECT_EQ(r.enemyOrders[0].ready, c.ready > 0 ? -3 : c.ready - 1);
            EXPECT_TRUE(show.shown(570));
            EXPECT_EQ(r.stats(kEnemySide, 0).spirit, c.lifeAfter ? 45 : 0);
        } else {
            EXPECT_EQ(r.enemyOrders[0].ready, c.ready);
        }
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, AStatusSkillTakesUnlessItsMagicFallsBelowTwiceTheWill)
{
    // m = magic 60 + the skill's power + random % 10 (9 here); it fails when m + 13 (a random
    // battle) or m + 10 (a table battle) is below 2 r + random % 30. Each row sets r and the
    // second die so that 2 r + random % 30 comes to m + `margin`.
    struct Case {
        const char* what;
        short battleId, margin;
        bool succeeds;
    };
    const Case cases[] = {
        {"a random battle: m + 13 even with the will", -1, 13, true},
        {"one above", -1, 14, false},
        {"a table battle: m + 10 even with the will", 7, 10, true},
        {"one above", 7, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int m = 60 + skillTable[3].power + 9;
        const short will = short((m + c.margin) / 2);
        const int die = m + c.margin - 2 * will;
        ASSERT_LT(will, 106);  // no bonus of 3 for a strong will
        PlRules& r = statusSkillDuel(500, will);
        r.battleId = c.battleId;
        dice.set({9, die, 1}, 1);
        EXPECT_EQ(r.statusSkill(kPartySide, 0, 0, 3), c.succeeds ? 1 : 0);
        EXPECT_EQ(r.enemyOrders[0].ready < 1, c.succeeds);
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, AStatusSkillMeetsTheWillAndTheShield)
{
    // Bit 32 shakes a status skill off one time in five; a shield blocks it and wears down by
    // one from 2 on (at 2 it runs out, and that skill fails too). The target blinks when it
    // resists or a shield still stands.
    struct Case {
        const char* what;
        short abilities, shield;
        std::vector<int> dice;
        short result, shieldAfter;
        std::vector<short> messages;
    };
    const Case cases[] = {
        {"bit 32 resists", 32, 0, {0}, 0, 0, {572}},
        {"four times in five it does not", 32, 0, {1, 9, 0, 1}, 1, 0, {570}},
        {"a shield stands", 0, 3, {}, 0, 2, {599}},
        {"a shield running out stops this one too", 0, 2, {}, 0, 1, {600}},
        {"a shield at 1 stands against skills: only blows wear it out", 0, 1, {}, 0, 1, {599}},
        {"without either the skill takes", 0, 0, {9, 0, 1}, 1, 0, {570}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlRules& r = statusSkillDuel(500, 0);
        r.stats(kEnemySide, 0).abilities = c.abilities;
        r.enemyOrders[0].shield = c.shield;
        dice.set(c.dice, 1);
        EXPECT_EQ(r.statusSkill(kPartySide, 0, 0, 3), c.result);
        EXPECT_EQ(r.enemyOrders[0].shield, c.shieldAfter);
        EXPECT_EQ(show.messages, c.messages);
        EXPECT_EQ(r.enemyOrders[0].ready < 1, c.result == 1);
        const bool blinked = show.has("blink 0 0 8");
        EXPECT_EQ(blinked, c.messages.front() == 572 || c.messages.front() == 599);
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, HealingBySkillAndByItem)
{
    struct Case {
        const char* what;
        short value;
        int32_t life;
        short abilities;
        std::vector<int> dice;
        int32_t lifeAfter;
        short spiritAfter;
        short message;
        short attr3 = 0;  // of the healed
        short target = 0;  // in a party of one
    };
    const Case cases[] = {
        {"an item: its life and spirit", kItemHealing + 82, 100, 0, {}, 1100, 4, 564},
        {"capped at the maximum", kItemHealing + 82, 1900, 0, {}, 2000, 4, 564},
        {"bit 16 doubles it one time in five", kItemHealing + 82, 100, 16, {5}, 2000, 8, 564},
        // power 27 x a2 50 x level 10 / 25 = 540; spirit (random & 1) + 27 / 12.
        {"a skill", 5, 100, 0, {3, 1}, 640, 3, 564},
        {"a3 above 95 adds a tenth a point: 540 x 1.5", 5, 100, 0, {3, 1}, 910, 3, 564, 100},
        {"the fallen are not healed", kItemHealing + 82, 0, 0, {}, 0, 0, 578},
        {"a place past the side's last fighter is nobody", kItemHealing + 82, 100, 0, {}, 100, 0,
         0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plainFighters();
        PlRules& r = *rules;
        ROLE_STATS& t = r.stats(kPartySide, 0);
        t.life = c.life;
        t.maxLife = 2000;
        t.abilities = c.abilities;
        t.attr3 = c.attr3;
        dice.set(c.dice, 1);
        r.healOne(kPartySide, 0, c.target, c.value);
        EXPECT_EQ(t.life, c.lifeAfter);
        EXPECT_EQ(t.spirit, c.spiritAfter);
        if (c.message)
            EXPECT_EQ(show.messages.back(), c.message);
        else
            EXPECT_TRUE(show.messages.empty());
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, ItemsInATurn)
{
    struct Case {
        const char* what;
        short item, target;
        std::function<void(PlRules&)> before;
        std::vector<int> dice;
        std::function<void(PlRules&)> check;
        std::vector<short> messages;
    };
    const Case cases[] = {
        {"the warding charm gives a shield of 2..4",
         95,
         1,
         nullptr,
         {2},
         [](PlRules& r) { EXPECT_EQ(r.partyOrders[1].shield, 4); },
         {563}},
        {"the bell wakes by one or two",
         96,
         1,
         [](PlRules& r) { r.partyOrders[1].ready = -3; },
         {1},
         [](PlRules& r) { EXPECT_EQ(r.partyOrders[1].ready, -1); },
         {563}},
        {"and says so when awake",
         96,
         1,
         [](PlRules& r) { r.partyOrders[1].ready = -1; },
         {1},
         [](PlRules& r) { EXPECT_EQ(r.partyOrders[1].ready, 1); },
         {603, 563}},
        {"the waking salts wake at once",
         84,
         1,
         [](PlRules& r) { r.partyOrders[1].ready = -3; },
         {},
         [](PlRules& r) { EXPECT_EQ(r.partyOrders[1].ready, 1); },
         {597}},
        {"a healing item",
         80,
         1,
         [](PlRules& r) { r.stats(kPartySide, 1).life = 1; },
         {},
         [](PlRules& r) { EXPECT_EQ(r.stats(kPartySide, 1).life, 201); },
         {564, 563}},
        {"fire powder strikes critically",
         93,
         0,
         nullptr,
         {},
         [](PlRules& r) { EXPECT_LT(r.stats(kEnemySide, 0).life, 100); },
         {551, 563}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plainFighters({0, 1});
        PlRules& r = *rules;
        r.stats(kPartySide, 1).maxLife = 1000;
        r.stats(kPartySide, 1).life = 1000;
        r.stats(kPartySide, 1).abilities = 0;
        if (c.before)
            c.before(r);
        r.setPartyOrder(c.target, 0, kOrderItem, c.item, short(c.item - 92));
        dice.set(c.dice, 1);
        r.useItem(kPartySide, 0);
        c.check(r);
        EXPECT_EQ(show.messages, c.messages);
        if (c.item == 93) {
            EXPECT_TRUE(show.has("sound wav\\att03.wav"));
        }
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, FlightSucceedsOnlyInARandomBattle)
{
    struct Case {
        short battleId;
        int draw;
        short fled;
        short message;
    };
    const Case cases[] = {{-1, 3, 1, 580}, {-1, 10, 0, 579}, {7, 3, 0, 579}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battleId);
        plainFighters();
        PlRules& r = *rules;
        r.battleId = c.battleId;
        dice.set({c.draw});
        r.flee(kPartySide, 0);
        EXPECT_EQ(r.fled, c.fled);
        EXPECT_EQ(show.messages, std::vector<short>{c.message});
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, DefendingAndGuarding)
{
    // Defending blinks the fighter five times and says so (nothing shows in an auto battle); a
    // guarding skill's order only costs its spirit (its effect is on the blows taken).
    plainFighters();
    PlRules& r = *rules;
    r.defend(kPartySide, 0);
    EXPECT_EQ(show.messages, std::vector<short>{553});
    EXPECT_TRUE(show.has("blink 1 0 5"));
    show.clear();
    r.autoMode = 1;
    r.defend(kPartySide, 0);
    EXPECT_TRUE(show.events.empty());
    r.autoMode = 0;

    r.stats(kPartySide, 0).spirit = 50;
    r.setPartyOrder(0, 0, kOrderGuard, 7, 0);  // skill 7 costs 12
    r.guard(kPartySide, 0);
    EXPECT_EQ(r.stats(kPartySide, 0).spirit, 38);
}

TEST_F(PlActTest, TheEndOfATurn)
{
    plainFighters({0, 1});
    PlRules& r = *rules;
    r.stats(kPartySide, 1).attr2 = 45;  // + 3 spirit a turn
    r.stats(kPartySide, 1).spirit = 99;
    r.stats(kPartySide, 1).abilities = 0;
    r.partyOrders[0].ready = -1;
    r.partyOrders[1].ready = -2;
    r.partyOrders[0].joined = 1;
    r.enemyOrders[0].joined = 1;
    r.endOfTurn();
    EXPECT_EQ(r.partyOrders[0].ready, 1) << "-1 counts up to 0: awake";
    EXPECT_EQ(r.partyOrders[1].ready, -1);
    EXPECT_EQ(r.stats(kPartySide, 1).spirit, 100);
    EXPECT_EQ(r.stats(kPartySide, 0).spirit, 3) << "a2 50 / 15";
    EXPECT_EQ(r.partyOrders[0].joined, 0);
    EXPECT_EQ(r.enemyOrders[0].joined, 0);
    EXPECT_TRUE(show.shown(571));

    // While flag 69 holds (and 71 is not 1) the party regains no spirit.
    show.clear();
    pdState.flags[69] = 1;
    r.endOfTurn();
    EXPECT_EQ(r.stats(kPartySide, 0).spirit, 3);
    EXPECT_TRUE(show.shown(608));
    EXPECT_EQ(r.stats(kEnemySide, 0).spirit, 6) << "the enemies regain theirs";

    // A sleeper a bell left at 0 counts up to 1. Woken only on reaching 0 it would be ready
    // without a word, still showing the asleep mark; unlike that plain rule it wakes as every
    // sleeper does: drawn again without the mark, and 571.
    show.clear();
    pdState.flags[69] = 0;
    r.partyOrders[1].ready = 0;
    r.endOfTurn();
    EXPECT_EQ(r.partyOrders[1].ready, 1);
    EXPECT_TRUE(show.has("draw 1 1"));
    EXPECT_TRUE(show.shown(571));
}

// An enemy's battle values are its words plus its element's bonus, by the first bit of 16, 8, 4,
// 2, 1 it holds: magic 8 6 15 10 6, resistance 12 18 12 3 6, attack 12 10 6 18 6, defence 12 10
// 6 6 18, speed 4 2 5 1 3; none without an element.
TEST_F(PlActTest, AnEnemysValuesTakeTheBonusOfItsElement)
{
    struct Case {
        short element;
        short magic, resist, attack, defence, speed;  // the bonuses
    };
    const Case cases[] = {
        {16, 8, 12, 12, 12, 4}, {8, 6, 18, 10, 10, 2},  {4, 15, 12, 6, 6, 5},
        {2, 10, 3, 18, 6, 1},   {1, 6, 6, 6, 18, 3},    {0, 0, 0, 0, 0, 0},
        {24, 8, 12, 12, 12, 4}, {12, 6, 18, 10, 10, 2}, {3, 10, 3, 18, 6, 1},
    };
    plainFighters();
    PlRules& r = *rules;
    ROLE_STATS& s = r.stats(kEnemySide, 0);
    s.attack = 20;
    s.defence = 10;
    s.speed = 30;
    s.magic = 40;
    s.resistance = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        s.element = c.element;
        EXPECT_EQ(r.magicValue(kEnemySide, 0), 40 + c.magic);
        EXPECT_EQ(r.resistValue(kEnemySide, 0), 50 + c.resist);
        EXPECT_EQ(r.attackValue(kEnemySide, 0), 20 + c.attack);
        EXPECT_EQ(r.defenceValue(kEnemySide, 0), 10 + c.defence);
        EXPECT_EQ(r.speedValue(kEnemySide, 0), 30 + c.speed);
    }
}

// The spirit a member regenerates: the die's share (0 here) plus its element's bonus, by the
// first bit of 1, 2, 4, 8, 16 it holds: 5, 6, 3, 2, 4; none without an element.
TEST_F(PlActTest, TheRegenerationBonusOfEachElement)
{
    const struct {
        short element, bonus;
    } cases[] = {{1, 5}, {2, 6}, {4, 3}, {8, 2}, {16, 4}, {0, 0}, {6, 6}, {24, 2}, {20, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        plainFighters();
        PlRules& r = *rules;
        ROLE_STATS& s = r.stats(kPartySide, 0);
        s.abilities = 8;
        s.element = c.element;
        s.life = 50;
        dice.set({0, 0}, 1);  // it regenerates, with no spirit by chance
        r.fighterEffects(kPartySide, 0);
        EXPECT_EQ(s.spirit, c.bonus);
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, AFightersOwnEffectsAtTheEndOfATurn)
{
    // Regeneration (bit 8, one time in five, below full life): a tenth of the maximum, spirit
    // by chance (7 for the party, 3 for enemies at most) plus the element's bonus; the new life
    // floats up. Early waking (bit 32, one time in eight). Neither during an auto battle.
    struct Case {
        const char* what;
        short side, abilities, element, ready;
        int32_t life;
        bool autoMode;
        std::vector<int> dice;
        int32_t lifeAfter;
        short spiritAfter, readyAfter;
        std::vector<short> messages;
    };
    const Case cases[] = {
        {"a member regenerates", kPartySide, 8, 0, 1, 50, false, {5, 7}, 60, 7, 1, {566}},
        {"an enemy less spirit, and its element's bonus",
         kEnemySide,
         8,
         1,
         1,
         50,
         false,
         {0, 7},
         60,
         8,
         1,
         {566}},
        {"up to the maximum", kPartySide, 8, 2, 1, 95, false, {0, 0}, 100, 6, 1, {566}},
        {"four times in five not", kPartySide, 8, 0, 1, 50, false, {1}, 50, 0, 1, {}},
        {"nor at full life", kPartySide, 8, 0, 1, 100, false, {0}, 100, 0, 1, {}},
        {"a sleeper with bit 32 wakes early",
         kEnemySide,
         32,
         0,
         -3,
         100,
         false,
         {8},
         100,
         0,
         1,
         {532}},
        {"seven times in eight not", kEnemySide, 32, 0, -3, 100, false, {9}, 100, 0, -3, {}},
        {"nothing in an auto battle", kPartySide, 40, 0, -3, 50, true, {0, 0, 0}, 50, 0, -3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plainFighters();
        PlRules& r = *rules;
        ROLE_STATS& s = r.stats(c.side, 0);
        s.abilities = c.abilities;
        s.element = c.element;
        s.life = c.life;
        r.order(c.side, 0).ready = c.ready;
        r.autoMode = c.autoMode ? 1 : 0;
        dice.set(c.dice, 1);
        r.fighterEffects(c.side, 0);
        EXPECT_EQ(s.life, c.lifeAfter);
        EXPECT_EQ(s.spirit, c.spiritAfter);
        EXPECT_EQ(r.order(c.side, 0).ready, c.readyAfter);
        EXPECT_EQ(show.messages, c.messages);
        if (c.lifeAfter > c.life) {
            // The life it now has floats up, not what it gained.
            EXPECT_TRUE(
                show.has("number " + std::to_string(c.side) + " 0 " + std::to_string(c.lifeAfter)));
        }
        r.autoMode = 0;
        r.end();
        rules.reset();
    }
}

TEST_F(PlActTest, AnActionShowsItselfThenTakesEffect)
{
    // What an action shows and plays, in order (sounds, animations, blinks and flashes), its
    // messages and what it costs. Role 0 knows skills 0, 15 and 31 (voices 1..3); others
    // speak as his first.
    struct Case {
        const char* what;
        short battleId, side, type, value;
        std::vector<std::string> files;
        std::vector<int> dice;
        std::vector<std::string> shown;
        std::vector<short> messages;
        short spiritAfter;  // of the actor, from 50 (a healer healing himself regains some)
    };
    const Case cases[] = {
        {"an attack skill on one: voice (its variant), sound, animation, the target flashes",
         7,
         kPartySide,
         kOrderSkill,
         0,
         {"wav\\man0-1a.wav", "wav\\plm00.wav", "mmm\\plm00.ooo"},
         {0},
         {"sound wav\\ready2.wav", "blink 1 0 8", "sound wav\\man0-1a.wav", "sound wav\\plm00.wav",
          "anim mmm\\plm00.ooo", "sound wav\\injured1.wav", "flash 0 0"},
         {565},
         40},
        {"on the whole side every living one flashes and is hit",
         7,
         kPartySide,
         kOrderSkill,
         2,
         {},
         {1},
         {"sound wav\\ready2.wav", "blink 1 0 8", "sound wav\\man0-1.wav",
          "sound wav\\injured1.wav", "flash 0 0", "sound wav\\injured1.wav", "flash 0 1",
          "sound wav\\injured1.wav", "flash 0 2"},
         {565, 565, 565},
         37},
        {"a status skill names its caster first, flashes nobody and may fail",
         7,
         kPartySide,
         kOrderStatus,
         3,
         {"mmm\\plm03a.ooo"},
         {1},
         {"sound wav\\ready2.wav", "blink 1 0 8", "sound wav\\man0-1.wav",
          "anim mmm\\plm03a.ooo mirrored"},
         {569, 557},
         35},
        {"failing on the whole side says so once",
         7,
         kPartySide,
         kOrderStatus,
         4,
         {},
         {1},
         {"sound wav\\ready2.wav", "blink 1 0 8", "sound wav\\man0-1.wav"},
         {569, 557},
         33},
        {"skills 78..110 share one animation",
         7,
         kPartySide,
         kOrderSkill,
         80,
         {"mmm\\plm76.ooo", "mmm\\plm80.ooo"},
         {1},
         {"sound wav\\ready2.wav", "blink 1 0 8", "sound wav\\man0-1.wav", "anim mmm\\plm76.ooo",
          "sound wav\\injured1.wav", "flash 0 0"},
         {565},
         11},
        {"past 110 their own",
         7,
         kPartySide,
         kOrderSkill,
         112,
         {"mmm\\plm112.ooo"},
         {1},
         {"sound wav\\ready2.wav", "blink 1 0 8", "sound wav\\man0-1.wav", "anim mmm\\plm112.ooo",
          "sound wav\\injured1.wav", "flash 0 0"},
         {565},
         0},
        {"a joint attack: no voice, the group's sound and animation, 20 spirit",
         7,
         kPartySide,
         kOrderJoint,
         0,
         {"mmm\\group.ooo"},
         {1},
         {"sound wav\\ready2.wav", "blink 1 0 8", "sound wav\\group.wav", "anim mmm\\group.ooo",
          "sound wav\\injured1.wav", "flash 0 0"},
         {575},
         30},
        {"battle 1's enemy attacks with its own animation",
         1,
         kEnemySide,
         kOrderAttack,
         0,
         {"mmm\\plmm67a.ooo"},
         {1},
         {"sound wav\\kill.wav", "anim mmm\\plmm67a.ooo", "sound wav\\injured1.wav", "flash 1 0"},
         {550},
         50},
        {"battle 36's",
         36,
         kEnemySide,
         kOrderAttack,
         0,
         {"mmm\\plmm64a.ooo"},
         {1},
         {"sound wav\\kill.wav", "anim mmm\\plmm64a.ooo", "sound wav\\injured1.wav", "flash 1 0"},
         {550},
         50},
        {"battle 5's",
         5,
         kEnemySide,
         kOrderAttack,
         0,
         {"mmm\\plmm21a.ooo"},
         {1},
         {"sound wav\\kill.wav", "anim mmm\\plmm21a.ooo", "sound wav\\injured1.wav", "flash 1 0"},
         {550},
         50},
        {"the party there attacks as anywhere",
         1,
         kPartySide,
         kOrderAttack,
         0,
         {"mmm\\plmm67a.ooo", "mmm\\attk1.ooo"},
         {1},
         {"sound wav\\kill.wav", "anim mmm\\attk1.ooo", "sound wav\\injured1.wav", "flash 0 0"},
         {550},
         50},
        {"a healing skill below 78: voice, the cure, its animation",
         7,
         kPartySide,
         kOrderHeal,
         5,
         {"mmm\\plm75.ooo", "mmm\\plm74.ooo"},
         {1},
         {"sound wav\\man0-1.wav", "sound wav\\cure1.wav", "anim mmm\\plm75.ooo"},
         {564},
         37},
        {"from 78 on the other",
         7,
         kPartySide,
         kOrderHeal,
         85,
         {"mmm\\plm75.ooo", "mmm\\plm74.ooo"},
         {1},
         {"sound wav\\man0-1.wav", "sound wav\\cure1.wav", "anim mmm\\plm74.ooo"},
         {564},
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plainFighters();
        PlRules& r = *rules;
        r.battleId = c.battleId;
        r.jointCount = 4;
        for (short i = 0; i < r.anti_peo_max; ++i) {
            ROLE_STATS& e = r.stats(kEnemySide, i);
            e.abilities = 0;
            e.resistance = 100;  // status skills fail
            e.life = e.maxLife = 60000;
        }
        r.stats(kPartySide, 0).maxLife = 60000;
        r.stats(kPartySide, 0).life = c.type == kOrderHeal ? 90 : 60000;  // something to heal
        r.stats(c.side, 0).spirit = 50;
        show.files = {c.files.begin(), c.files.end()};
        dice.set(c.dice, 1);
        const short other = c.side == kPartySide ? kEnemySide : kPartySide;
        if (c.type == kOrderHeal)
            r.heal(c.side, 0, c.value);
        else
            r.act(c.type, c.value, c.side, 0, other);
        std::vector<std::string> shown;
        for (const std::string& e : show.events)
            for (const char* kind : {"sound ", "anim ", "blink ", "flash "})
                if (e.rfind(kind, 0) == 0)
                    shown.push_back(e);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(show.messages, c.messages);
        EXPECT_EQ(r.stats(c.side, 0).spirit, c.spiritAfter);
        r.end();
        rules.reset();
    }
}

// A skill on the whole side strikes only its living fighters. Read plainly, the rule has it
// strike every fighter of the side, so a fallen one would count its shield down and take a blow
// (565) a second time; this departs from it and passes the fallen over.
TEST_F(PlActTest, AWholeSideSkillPassesOverTheFallen)
{
    plainFighters();
    PlRules& r = *rules;
    for (short i = 0; i < r.anti_peo_max; ++i) {
        ROLE_STATS& e = r.stats(kEnemySide, i);
        e.abilities = 0;
        e.life = e.maxLife = 60000;
    }
    ASSERT_EQ(r.anti_peo_max, 3);
    r.stats(kEnemySide, 1).life = 0;
    r.enemyOrders[1].shield = 3;
    r.stats(kPartySide, 0).spirit = 50;
    r.act(kOrderSkill, 2, kPartySide, 0, kEnemySide);
    EXPECT_EQ(show.messages, (std::vector<short>{565, 565}));
    EXPECT_EQ(r.enemyOrders[1].shield, 3);
    EXPECT_EQ(r.stats(kEnemySide, 1).life, 0);
    EXPECT_FALSE(show.has("fall 0 1"));
    EXPECT_LT(r.stats(kEnemySide, 0).life, 60000);
    EXPECT_LT(r.stats(kEnemySide, 2).life, 60000);
}

TEST_F(PlActTest, AnAttackPlaysItsSideFileOrTheOtherSidesMirrored)
{
    struct Case {
        const char* what;
        short side, target;
        std::vector<std::string> files;
        std::string expected;  // "" nothing played
    };
    const Case cases[] = {
        {"the party's own file", kPartySide, 2, {"mmm\\attk3.ooo"}, "anim mmm\\attk3.ooo"},
        {"an enemy's file has an a",
         kEnemySide,
         0,
         {"mmm\\attk1a.ooo", "mmm\\attk1.ooo"},
         "anim mmm\\attk1a.ooo"},
        {"missing: the other side's, mirrored, 1 for 5",
         kEnemySide,
         0,
         {"mmm\\attk5.ooo"},
         "anim mmm\\attk5.ooo mirrored"},
        {"2 for 4", kPartySide, 1, {"mmm\\attk4a.ooo"}, "anim mmm\\attk4a.ooo mirrored"},
        {"neither: nothing", kPartySide, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plainFighters({0, 1, 2});
        PlRules& r = *rules;
        show.files = {c.files.begin(), c.files.end()};
        r.order(c.side, 0).target = c.target;
        dice.set({}, 1);  // no critical blow
        r.act(kOrderAttack, 0, c.side, 0, c.side == kPartySide ? kEnemySide : kPartySide);
        bool played = false;
        for (const std::string& e : show.events)
            if (e.rfind("anim ", 0) == 0) {
                EXPECT_EQ(e, c.expected);
                played = true;
            }
        EXPECT_EQ(played, !c.expected.empty());
        r.end();
        rules.reset();
    }
}

}  // namespace
