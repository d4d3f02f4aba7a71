// The orders the story battle chooses: the enemies' (healing, skills, attacks, items, joint
// attacks, waking) with the element change they bring, and the party's in an auto battle.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "pl_fixture.h"

using namespace story;

namespace {

class PlOrdersTest : public pltest::PlRulesFixture {
protected:
    // Battle `id` (or a random one against `enemy`) against the party {3, 17}.
    PlRules& start(short id, short enemy = -1, std::vector<int> setupDice = {})
    {
        return PlRulesFixture::start(id, {3, 17}, enemy, std::move(setupDice));
    }
};

TEST_F(PlOrdersTest, AnEnemyWithoutSkillsAttacksAndNowAndThenUsesAnItem)
{
    struct Case {
        const char* what;
        short battleId;
        std::vector<int> dice;  // after the set-up
        short type, value;
    };
    // The enemies are given no spirit, so no skill is affordable.
    const Case cases[] = {
        // target 0, random % 3 (1: a skill first; none), limit (random & 3) + 3 = 3,
        // random % 3 = 1: no item; random % 4, random % 3: neither wakes nor joins.
        {"a plain attack", 7, {0, 1, 0, 1, 1, 1}, kOrderAttack, 0},
        // The limit is (random & 3) + 3: 4 after a draw of 1, so 3 gives no item; 3 after a
        // draw of 0, so 2 gives none and 3 one.
        {"limit 4: no item at 3", 7, {0, 1, 1, 3, 1, 1}, kOrderAttack, 0},
        {"limit 3: no item at 2", 7, {0, 1, 0, 2, 1, 1}, kOrderAttack, 0},
        {"limit 3: an item at 3", 7, {0, 1, 0, 3, 5, 1, 0}, kOrderItem, 94},
        // random % limit 0: an item; nobody sleeps; random % 10 = 5: healing, nobody wounded:
        // an attack item 93 + (random & 1).
        {"an item in a table battle", 7, {0, 1, 0, 0, 5, 1, 0}, kOrderItem, 94},
        // A random battle's limit is 1000.
        {"no item in a random battle at 999", -1, {0, 1, 999, 1, 1}, kOrderAttack, 0},
        {"an item at 1000", -1, {0, 1, 1000, 1, 0, 0}, kOrderItem, 93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (short row : {66, 102})
            roleStats[row].spirit = 0;  // no skill is affordable
        PlRules& r = start(c.battleId, 66, {0, 0, 0, 0});
        for (short i = 0; i < r.anti_peo_max; ++i) {
            r.stats(kEnemySide, i).spirit = 0;
            r.stats(kEnemySide, i).abilities = 0;
            r.stats(kEnemySide, i).elementMask = 0;
        }
        r.anti_peo_max = 1;
        dice.set(c.dice, 1);
        r.planEnemyOrders();
        EXPECT_EQ(r.enemyOrders[0].type, c.type);
        EXPECT_EQ(r.enemyOrders[0].value, c.value);
        if (c.type == kOrderItem) {
            EXPECT_EQ(r.enemyOrders[0].extra, c.value - 92);
        }
        r.anti_peo_max = short(c.battleId == -1 ? 1 : 3);
        r.end();
        rules.reset();
    }
}

TEST_F(PlOrdersTest, AnEnemyHealsTheMostWoundedAlly)
{
    PlRules& r = start(7);
    r.stats(kEnemySide, 1).life = r.stats(kEnemySide, 1).maxLife / 2;
    r.stats(kEnemySide, 2).life = r.stats(kEnemySide, 2).maxLife / 3;
    EXPECT_EQ(r.mostWounded(kEnemySide), 2);
    r.stats(kEnemySide, 2).life = r.stats(kEnemySide, 2).maxLife;
    EXPECT_EQ(r.mostWounded(kEnemySide), 1);
    r.stats(kEnemySide, 1).life = r.stats(kEnemySide, 1).maxLife * 2 / 3 + 1;
    EXPECT_EQ(r.mostWounded(kEnemySide), -1) << "two thirds and more is not wounded";

    // Row 102 (enemy 0) knows healing skill 15 from level 15 on.
    r.stats(kEnemySide, 0).level = 20;
    r.stats(kEnemySide, 0).elementMask = 0;
    r.stats(kEnemySide, 2).life = 1;
    dice.set({0}, 1);
    r.planEnemyOrders();
    EXPECT_EQ(r.enemyOrders[0].type, kOrderHeal);
    EXPECT_EQ(r.enemyOrders[0].value, 15);
    EXPECT_EQ(r.enemyOrders[0].target, 2);

    // Nobody wounded when its turn comes: it attacks a party member instead.
    r.stats(kEnemySide, 2).life = r.stats(kEnemySide, 2).maxLife;
    show.clear();
    dice.set({1}, 1);
    r.takeTurn(kEnemySide, 0);
    EXPECT_EQ(r.enemyOrders[0].type, kOrderAttack);
    EXPECT_EQ(r.enemyOrders[0].target, 1);
    EXPECT_TRUE(show.shown(550) || show.shown(551) || show.shown(552) || show.shown(573));
}

TEST_F(PlOrdersTest, UsableSkillTakesTheLastAffordableOfItsType)
{
    struct Case {
        const char* what;
        short role, level, spirit, type;
        std::function<void()> before;
        short skill;
    };
    const Case cases[] = {
        // Role 1's list: 5 62 68 77 78 6 113.
        {"the last healing skill that level and spirit allow", 1, 60, 100, kOrderHeal,
         [] { pdState.flags[582] = 1; }, 6},
        {"a skill waiting for its condition is left", 1, 60, 100, kOrderHeal, nullptr, 5},
        {"too little spirit", 1, 60, 0, kOrderHeal, nullptr, -1},
        {"too low a level", 1, 1, 100, kOrderHeal, nullptr, -1},
        {"role 49 at the top uses only skill 112", 49, 58, 70, kOrderSkill, nullptr, 112},
        {"and no other type", 49, 58, 70, kOrderStatus, nullptr, -1},
        {"below the top its own list", 49, 57, 100, kOrderSkill, nullptr, 89},
        // Only role 49 has the sure skill: role 50 (list: healing skill 15) as strong keeps
        // its own list.
        {"another role as strong: no attack skill", 50, 58, 70, kOrderSkill, nullptr, -1},
        {"another role as strong: its healing skill", 50, 58, 70, kOrderHeal, nullptr, 15},
        {"a role without skills", 162, 60, 100, kOrderSkill, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.before)
            c.before();
        roleStats[c.role].level = c.level;
        roleStats[c.role].spirit = c.spirit;
        PlRules& r = start(7);
        EXPECT_EQ(r.usableSkill(c.role, c.type), c.skill);
        r.end();
        rules.reset();
    }
}

TEST_F(PlOrdersTest, EnemiesPlanAJointAttackWithTwoReadyPartners)
{
    struct Case {
        const char* what;
        std::vector<short> abilities;  // of enemies 0..2
        std::vector<short> ready;
        bool joint;
        short count;        // the turn's joint count: their number + 3, else as it was (0)
        short spirit = 40;  // of enemy 0
        int jointDraw = 0;  // random % 3: 0 tries the joint attack
    };
    const Case cases[] = {
        {"three able", {2, 2, 2}, {1, 1, 1}, true, 6},
        {"two able", {2, 0, 2}, {1, 1, 1}, true, 5},
        {"a sleeping partner does not count", {2, 2, 0}, {1, 0, 1}, false, 0},
        {"alone", {2, 0, 0}, {1, 1, 1}, false, 0},
        {"ability 1 is not bit 2", {2, 1, 0}, {1, 1, 1}, false, 0},
        {"the planner without bit 2 plans none", {0, 2, 2}, {1, 1, 1}, false, 0},
        {"the planner with spirit 39 plans none", {2, 2, 2}, {1, 1, 1}, false, 0, 39},
        {"two times in three none is tried", {2, 2, 2}, {1, 1, 1}, false, 0, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlRules& r = start(7);
        for (short i = 0; i < 3; ++i) {
            ROLE_STATS& s = r.stats(kEnemySide, i);
            s.abilities = c.abilities[i];
            s.elementMask = 0;
            s.level = 1;  // no skill
            r.enemyOrders[i].ready = c.ready[i];
        }
        r.stats(kEnemySide, 0).spirit = c.spirit;
        // Enemy 0: target 0, random % 3 = 1, limit 3, no item (1), no waking (1), joint (0).
        dice.set({0, 1, 0, 1, 1, c.jointDraw}, 1);
        r.planEnemyOrders();
        EXPECT_EQ(r.enemyOrders[0].type, c.joint ? kOrderJoint : kOrderAttack);
        EXPECT_EQ(r.enemyOrders[0].joined, c.joint ? 1 : 0);
        EXPECT_EQ(r.jointCount, c.count);
        for (short i = 1; i < 3; ++i) {
            const bool in = c.joint && c.abilities[i] && c.ready[i] > 0;
            EXPECT_EQ(r.enemyOrders[i].joined, in ? 1 : 0) << i;
            if (in) {
                // {target, 7, 0, 0}: the planner's target, party member 0.
                EXPECT_EQ(r.enemyOrders[i].type, kOrderJoint) << i;
                EXPECT_EQ(r.enemyOrders[i].target, 0) << i;
                EXPECT_EQ(r.enemyOrders[i].value, 0) << i;
                EXPECT_EQ(r.enemyOrders[i].extra, 0) << i;
            }
        }
        r.end();
        rules.reset();
    }
}

// After a joint attack is planned only an enemy asleep is left to plan (the ready partners are
// joined), and it tries the joint attack like any other. Everyone without skills but the
// sleeper, which at level 13 takes attack skill 30 (cost 19). Battle 7: enemy 0 plans the
// attack with enemy 1, and enemy 2 sleeps after them: tried, it finds no ready partner from
// itself on, and its skill becomes a plain attack on its target. Battle 14: enemy 0 plans it
// with enemies 2 and 3 (count 6), enemy 1 sleeps between: tried, it finds two ready partners
// from itself on and gives them a joint attack of its own, on its own target, and the count
// becomes theirs (2 + 3). The sleeper's tries need ability bit 2 and spirit 40 or more.
TEST_F(PlOrdersTest, AnEnemyAsleepAfterAJointAttackTriesItToo)
{
    struct Order {
        short type, target, value;
        short joined;
    };
    struct Case {
        const char* what;
        short battleId;
        short sleeper, abilities, spirit;  // the sleeper's ability bits and spirit
        int wakeDraw, jointDraw;           // its random % 4 and random % 3
        std::vector<Order> orders;         // every enemy's, in order
        short count;
    };
    const Order joint0{kOrderJoint, 0, 0, 1}, joint1{kOrderJoint, 1, 0, 1};
    const Order skill{kOrderSkill, 1, 30, 0}, attack{kOrderAttack, 1, 0, 0};
    const Order waking{kOrderItem, 2, 84, 0};
    // Draws that tell the odds from their neighbours: 3 (random % 4 not 0, random % 3 is 0) and
    // 4 (random % 4 is 0, random % 3 and % 5 not).
    const int stay = 3, wake = 4, join = 3, pass = 4;
    const Case cases[] = {
        {"bit 2, spirit 40: it attacks", 7, 2, 2, 40, stay, join, {joint0, joint0, attack}, 5},
        {"spirit 39: its skill", 7, 2, 2, 39, stay, join, {joint0, joint0, skill}, 5},
        {"without bit 2: its skill", 7, 2, 1, 40, stay, join, {joint0, joint0, skill}, 5},
        {"the draw in three missed", 7, 2, 2, 40, stay, pass, {joint0, joint0, skill}, 5},
        {"the draw in four: waking itself", 7, 2, 2, 40, wake, join, {joint0, joint0, waking}, 5},
        {"two after it: its own", 14, 1, 2, 40, stay, join, {joint0, attack, joint1, joint1}, 5},
        {"spirit 39: the first", 14, 1, 2, 39, stay, join, {joint0, attack, joint0, joint0}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlRules& r = start(c.battleId);
        ASSERT_EQ(r.anti_peo_max, short(c.orders.size()));
        for (short i = 0; i < r.anti_peo_max; ++i) {
            ROLE_STATS& s = r.stats(kEnemySide, i);
            s.abilities = 2;
            s.elementMask = 0;
            s.level = 1;  // no skill
            s.spirit = 40;
            r.enemyOrders[i].ready = 1;
        }
        ROLE_STATS& z = r.stats(kEnemySide, c.sleeper);
        z.abilities = c.abilities;
        z.spirit = c.spirit;
        r.enemyOrders[c.sleeper].ready = -1;
        // The planner: target 0, an attack skill first (none), limit 3, no item (1), no waking,
        // the joint attack.
        std::vector<int> draws = {0, 1, 0, 1, stay, join};
        if (c.battleId == 7) {
            z.level = 13;
            // The sleeper: target 1, an attack skill first (1): skill 30; waking, joint.
            draws.insert(draws.end(), {1, 1, c.wakeDraw, c.jointDraw});
        } else {
            // The sleeper: target 1, no skill: a plain attack, limit 3, no item (1); waking,
            // joint.
            draws.insert(draws.end(), {1, 1, 0, 1, c.wakeDraw, c.jointDraw});
        }
        dice.set(draws, 1);
        r.planEnemyOrders();
        for (short i = 0; i < r.anti_peo_max; ++i) {
            SCOPED_TRACE(i);
            const Order& o = c.orders[size_t(i)];
            EXPECT_EQ(r.enemyOrders[i].type, o.type);
            EXPECT_EQ(r.enemyOrders[i].target, o.target);
            EXPECT_EQ(r.enemyOrders[i].value, o.value);
            EXPECT_EQ(r.enemyOrders[i].joined, o.joined);
        }
        EXPECT_EQ(r.jointCount, c.count);
        r.end();
        rules.reset();
    }
}

// The most wounded: below two thirds of its maximum (the share exactly two thirds is not),
// lacking the most life (not the lowest share), the first of equals; a fallen one is not.
TEST_F(PlOrdersTest, TheMostWoundedLacksTheMostBelowTwoThirds)
{
    struct Case {
        const char* what;
        int32_t maxLife[3], life[3];
        short wounded;
    };
    const Case cases[] = {
        {"exactly two thirds is not wounded", {300, 300, 300}, {200, 300, 300}, -1},
        {"one below two thirds is", {300, 300, 300}, {199, 300, 300}, 0},
        {"the most lacking, not the lowest share", {600, 300, 300}, {390, 150, 300}, 0},
        {"the first of equals", {300, 300, 300}, {300, 100, 100}, 1},
        {"a fallen one is not wounded", {300, 300, 300}, {0, 300, 150}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlRules& r = start(7);
        for (short i = 0; i < 3; ++i) {
            r.stats(kEnemySide, i).maxLife = c.maxLife[i];
            r.stats(kEnemySide, i).life = c.life[i];
        }
        EXPECT_EQ(r.mostWounded(kEnemySide), c.wounded);
        r.end();
        rules.reset();
    }
}

// A healing item goes to the most wounded enemy (here enemy 1): item 86, or 87 - (random & 1)
// when the first enemy's level is 24 or less; the healing is tried with probability 8 in 10
// (random % 10 above 1), else an attack item 93 + (random & 1) on a party member.
TEST_F(PlOrdersTest, AnEnemysHealingItemByTheFirstEnemysLevel)
{
    struct Case {
        const char* what;
        short level0, level1;
        int healDraw;  // random % 10
        short item;
    };
    const Case cases[] = {
        {"level 24: 87 - (0 & 1)", 24, 30, 5, 87},
        {"level 25: 86", 25, 10, 5, 86},
        {"a draw of 2 heals", 25, 10, 2, 86},
        {"a draw of 1 does not", 25, 10, 1, 93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlRules& r = start(7);
        for (short i = 0; i < r.anti_peo_max; ++i) {
            ROLE_STATS& s = r.stats(kEnemySide, i);
            s.spirit = 0;  // no skill is affordable
            s.abilities = 0;
            s.elementMask = 0;
        }
        r.stats(kEnemySide, 0).level = c.level0;
        r.stats(kEnemySide, 1).level = c.level1;
        r.stats(kEnemySide, 1).life = 1;
        // Target 0, random % 3 = 1 (no skill: a plain attack), limit 3, random % 3 = 0: an
        // item; nobody sleeps; the healing draw; 87 - (0 & 1) or 93 + (0 & 1) on member 0.
        dice.set({0, 1, 0, 0, c.healDraw, 0, 0}, 1);
        r.planEnemyOrders();
        EXPECT_EQ(r.enemyOrders[0].type, kOrderItem);
        EXPECT_EQ(r.enemyOrders[0].value, c.item);
        EXPECT_EQ(r.enemyOrders[0].target, c.item < 90 ? 1 : 0);
        r.end();
        rules.reset();
    }
}

TEST_F(PlOrdersTest, TheElementFollowsTheOrder)
{
    struct Case {
        const char* what;
        short mask, type, spirit;
        short element;  // 0: as it was (1 here)
    };
    const Case cases[] = {
        {"bit 16 always wins", 16 | 4 | 2, kOrderStatus, 50, 16},
        {"a status skill takes 4", 4 | 2, kOrderStatus, 50, 4},
        {"an item takes 2", 2 | 8, kOrderItem, 50, 2},
        {"low spirit: 2 before 8", 2 | 8, kOrderAttack, 10, 2},
        {"low spirit: 8", 8 | 1, kOrderAttack, 10, 8},
        {"high spirit: 1", 8 | 1, kOrderAttack, 30, 1},
        {"high spirit: 2 before 1", 2 | 1, kOrderAttack, 30, 2},
        {"nothing fits: it stays", 4, kOrderAttack, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlRules& r = start(7);
        ROLE_STATS& s = r.stats(kEnemySide, 0);
        s.elementMask = c.mask;
        s.element = 1;
        if (c.element == 1)
            s.element = 4;
        s.spirit = c.spirit;
        r.setEnemyOrder(1, 0, c.type, 0, 0);
        EXPECT_EQ(s.element, c.element ? c.element : 1);
        EXPECT_EQ(r.enemyOrders[0].type, c.type);
        EXPECT_TRUE(show.has("panel 0 0")) << "its lamps change";
        r.end();
        rules.reset();
    }
}

TEST_F(PlOrdersTest, WeakestWillAndSleepers)
{
    PlRules& r = start(7);
    r.stats(kEnemySide, 0).resistance = 80;
    r.stats(kEnemySide, 1).resistance = 40;
    r.stats(kEnemySide, 2).resistance = 40;
    EXPECT_EQ(r.weakestWill(kEnemySide), 1) << "the first of equals";
    r.enemyOrders[1].ready = -1;
    dice.set({2}, 0);
    EXPECT_EQ(r.weakestWill(kEnemySide), 2) << "asleep: a random living one";
    EXPECT_EQ(r.firstSleepingEnemy(), 1);
    for (short i = 0; i < 3; ++i)
        r.stats(kEnemySide, i).resistance = 100;
    dice.set({0}, 0);
    EXPECT_EQ(r.weakestWill(kEnemySide), 0);
}

TEST_F(PlOrdersTest, TheAutoPartyHealsTheMostWoundedOrFights)
{
    // Roles 3 and 17 both know healing skill 65.
    PlRules& r = start(7);
    r.stats(kPartySide, 0).life = 10;
    // Member 0: target 0, no healing (1 in 2 missed), an attack skill (random % 3 = 1);
    // member 1: target 0, healing (0).
    dice.set({0, 1, 1, 0, 0}, 0);
    r.partyAutoOrders();
    EXPECT_EQ(r.partyOrders[0].type, kOrderSkill);
    EXPECT_EQ(r.partyOrders[0].value, r.usableSkill(3, kOrderSkill));
    EXPECT_EQ(r.partyOrders[1].type, kOrderHeal);
    EXPECT_EQ(r.partyOrders[1].target, 0);
    EXPECT_EQ(r.partyOrders[1].value, 65);
}

// Two times in three (random % 3 not 0) an auto member tries an attack skill first, else a
// status skill on the random target. Role 3 at level 60, with flag 584, knows status skill 113
// and attack skills; without spirit it can afford none and attacks plainly, value 0.
TEST_F(PlOrdersTest, TheAutoPartyTriesAnAttackSkillTwoTimesInThree)
{
    struct Case {
        const char* what;
        short spirit;
        int draw;  // random % 3
        short type;
    };
    const Case cases[] = {
        {"a draw of 3: the status skill", 100, 3, kOrderStatus},
        {"a draw of 2: an attack skill", 100, 2, kOrderSkill},
        {"no spirit: a plain attack", 0, 2, kOrderAttack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        pdState.flags[584] = 1;
        PlRules& r = start(7);
        row(3).level = 60;
        row(3).spirit = c.spirit;
        // Member 0: target enemy 1, no healing (1), then the draw.
        dice.set({1, 1, c.draw}, 1);
        r.partyAutoOrders();
        EXPECT_EQ(r.partyOrders[0].type, c.type);
        EXPECT_EQ(r.partyOrders[0].target, 1);
        if (c.type == kOrderStatus) {
            EXPECT_EQ(r.partyOrders[0].value, 113);
        } else if (c.type == kOrderSkill) {
            EXPECT_EQ(r.partyOrders[0].value, r.usableSkill(3, kOrderSkill));
        } else {
            EXPECT_EQ(r.partyOrders[0].value, 0);
        }
        r.end();
        rules.reset();
    }
}

}  // namespace
