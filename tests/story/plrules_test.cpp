// The story battle's set-up and turn loop: both sides from the orders block and the battle
// table, refused and substituted rows, the enemies put back at the end, the player's members
// in turn with Esc, joint attacks, sleepers, the end of a battle and what stays afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pl_fixture.h"

using namespace story;
using pltest::PlTest;

namespace {

// Adds nothing to PlTest; each test runs under PlTest's set-up, and the table-driven tests call
// SetUp() again by hand so that every case starts from fresh rows and params.
class PlRulesTest : public PlTest {};

TEST_F(PlRulesTest, SetUpTakesBothSidesFromTheBlockAndTheTable)
{
    // One set-up case: the block's battle and first enemy, the rows put into the party, the dice,
    // the setup() result expected, and the enemy rows expected in fighting order.
    struct Case {
        const char* what;
        // battleId -1 is a random battle; enemy -1 names no enemy, and the cases expect the plain
        // foe 90 or the table's own enemies.
        short battleId, enemy;
        std::vector<short> party;
        // In a random battle the first value sets how many enemies come, as the cases show: 0 one,
        // 1 two, 2 or 5 three; in battle 6 it picks the marked enemy.
        std::vector<int> dice;
        // 1 when setup() lets the battle go on, 0 when it refuses; a refused case must leave
        // roleStats exactly as it was.
        short ok;
        std::vector<short> enemies;  // rows as they fight
        // Extra checks, run after the common ones and before end(), so they still see the battle's
        // own rows.
        std::function<void(PlRules&)> check;
        // Handed to battle() as the block's background; the default 2 is a plain one, while 22 and
        // 23 test the upper edge.
        short background = 2;  // the block's
    };
    const Case cases[] = {
        {"a random battle of one", -1, 66, {0}, {0}, 1, {66}, nullptr},
        {"a random battle keeps the block's background, up to the last, 22",
         -1,
         66,
         {0},
         {0},
         1,
         {66},
         [](PlRules& r) { EXPECT_EQ(r.params.background, 22); },
         22},
        {"there is no background 23: another of the 23 stands in",
         -1,
         66,
         {0},
         {0},
         1,
         {66},
         [](PlRules& r) {
             // Only the range is checked: which of backgrounds 0 to 22 stands in is left to
             // setup().
             EXPECT_GE(r.params.background, 0);
             EXPECT_LT(r.params.background, 23);
         },
         23},
        {"a random battle of three: the first's followers",
         -1,
         66,
         {0},
         {2},
         1,
         {66, 125, 126},
         nullptr},
        {"72 and 75 lead the same followers", -1, 75, {0}, {5}, 1, {75, 133, 134}, nullptr},
        {"any other first enemy leads the rows after it", -1, 30, {0}, {1}, 1, {30, 31}, nullptr},
        {"followers past the last row are left out", -1, 160, {0}, {2}, 1, {160, 161}, nullptr},
        {"a battle naming no enemy gets a plain foe", -1, -1, {0}, {0}, 1, {90}, nullptr},
        {"a row outside the table is refused", -1, 200, {0}, {0}, 1, {90}, nullptr},
        {"a party member never fights for the enemy", -1, 1, {0, 1}, {0}, 1, {90}, nullptr},
        {"followers running into the party stop", -1, 18, {0, 20}, {2}, 1, {18, 19}, nullptr},
        {"a battle number past the table fights as a random one",
         45,
         66,
         {0},
         {0},
         1,
         {66},
         [](PlRules& r) {
             // Past the table, the battle is renumbered as random, yet the track still follows
             // what the block said: 2, where a true random battle gets 3.
             EXPECT_EQ(r.battleId, -1);
             EXPECT_EQ(r.cdTrackOf(), 2);  // the block said a table battle
         }},
        {"battle 13: five at level 40 with the table's abilities",
         13,
         -1,
         {0},
         {},
         1,
         {71, 129, 130, 131, 132},
         [](PlRules& r) {
             // Battle 13 brings five enemies whose level, abilities, defence and attack all come
             // from the table rather than from their rows.
             for (short i = 0; i < 5; ++i) {
                 EXPECT_EQ(r.stats(kEnemySide, i).level, 40);
                 EXPECT_EQ(r.stats(kEnemySide, i).abilities, 49);
                 EXPECT_EQ(r.stats(kEnemySide, i).defence, 120);
                 EXPECT_EQ(r.stats(kEnemySide, i).attack, 120);
             }
             // The first enemy's speed and magic are its row's value plus an addition: 82 and 82
             // are expected.
             EXPECT_EQ(r.stats(kEnemySide, 0).speed, 76 + 6);
             EXPECT_EQ(r.stats(kEnemySide, 0).magic, 78 + 4);
             EXPECT_EQ(r.params.background, 4);
             // -1 means no enemy is marked; only battle 6 marks one.
             EXPECT_EQ(r.markedEnemy, -1);
         }},
        {"battle 6 marks one enemy",
         6,
         -1,
         {0},
         {7},
         1,
         {21, 154, 155, 156, 157},
         [](PlRules& r) { EXPECT_EQ(r.markedEnemy, 7 % 5); }},
        {"battle 3 ends without a result",
         3,
         -1,
         {0, 34, 37, 40},
         {},
         1,
         {49},
         [](PlRules& r) {
             // Zero reward and zero loss message are what make battle 3 end with no result (see
             // the end-of-battle cases).
             EXPECT_EQ(r.rewardOnWin, 0);
             EXPECT_EQ(r.messageOnLoss, 0);
             EXPECT_EQ(r.stats(kEnemySide, 0).level, 9);
             EXPECT_EQ(r.stats(kEnemySide, 0).abilities, 204);
             EXPECT_EQ(r.params.background, 11);
         }},
        {"battle 38 meets the first fighter's level",
         38,
         -1,
         {3, 0},
         {},
         1,
         {6},
         [](PlRules& r) { EXPECT_EQ(r.stats(kEnemySide, 0).level, 40); }},
        {"153 fights as 21 with its own statistics",
         37,
         -1,
         {0},
         {},
         1,
         {21},
         [](PlRules& r) {
             // enemyIds shows 21, yet the picture, the statistics and the 156 x 218 size come from
             // row 153.
             EXPECT_EQ(r.pictureRoleOf(kEnemySide, 0), 153);
             EXPECT_EQ(r.stats(kEnemySide, 0).attr1, builtinRoleStats[153].attr1);
             EXPECT_EQ(r.enemyWidth, 156);
             EXPECT_EQ(r.enemyHeight, 218);
         }},
        {"67, the first of the large enemies, stands 148 wide and 148 high",
         -1,
         67,
         {0},
         {0},
         1,
         {67},
         [](PlRules& r) {
             // Large enemies take their size from the special picture, not from the 40 x 80 of an
             // ordinary role picture.
             EXPECT_EQ(r.enemyWidth, 148);
             EXPECT_EQ(r.enemyHeight, 148);
         }},
        {"64 fights as 48",
         36,
         -1,
         {0},
         {},
         1,
         {48},
         [](PlRules& r) { EXPECT_EQ(r.stats(kEnemySide, 0).attr1, builtinRoleStats[64].attr1); }},
        {"a party of rows that do not exist cannot fight", 7, -1, {300, -2}, {}, 0, {}, nullptr},
        {"an empty party cannot fight", 7, -1, {}, {}, 0, {}, nullptr},
        {"nor a party against nobody: a row refused and the plain foe in the party", -1, 200,
         {0, 90}, {0}, 0, {}, nullptr},
        {"a bad member is left out",
         7,
         -1,
         {300, 2},
         {},
         1,
         {102, 103, 104},
         [](PlRules& r) {
             // Row 300 is dropped and member 2 moves up to slot 0, so the party count falls from 2
             // to 1.
             EXPECT_EQ(r.my_peo_max, 1);
             EXPECT_EQ(r.partyIds[0], 2);
         }},
    };
    // gtest has already called SetUp() once for this body; calling it again per case clears the
    // rows and params left by the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The party is given empty here and filled below straight into params, so rows such as 300
        // and -2 reach setup() unchecked.
        battle(c.battleId, {}, c.enemy, c.background);
        for (short m : c.party)
            params.party[params.partyCount++] = m;
        // A byte-for-byte copy of every row, used both for a refused set-up and for the check
        // after end().
        ROLE_STATS before[kRoles];
        std::memcpy(before, roleStats, sizeof before);
        pltest::ScriptedDice dice;
        // The second argument 0 is passed along with the scripted rolls.
        dice.set(c.dice, 0);
        PlRules r(params, dice, &show);
        // ASSERT, because on a wrong result the checks below would read enemy slots that were
        // never filled.
        ASSERT_EQ(r.setup(), c.ok);
        // A refusal must undo or avoid every change to the rows, even to enemy rows it had already
        // looked at.
        if (!c.ok) {
            EXPECT_EQ(std::memcmp(before, roleStats, sizeof before), 0);
            continue;
        }
        // anti_peo_max is the number of enemies set up; it must equal the expected list's length
        // before each slot is compared.
        ASSERT_EQ(r.anti_peo_max, short(c.enemies.size()));
        for (short i = 0; i < r.anti_peo_max; ++i) {
            EXPECT_EQ(r.enemyIds[i], c.enemies[i]) << i;
            // Each enemy starts at full life and ready 1, whatever the table or the random level
            // made its maximum.
            EXPECT_EQ(r.stats(kEnemySide, i).life, r.stats(kEnemySide, i).maxLife);
            EXPECT_EQ(r.enemyOrders[i].ready, 1);
        }
        if (c.check)
            c.check(r);
        // end() has to restore even the rows setup() rewrote, such as an enemy's level or the row
        // it fought as.
        r.end();
        EXPECT_EQ(std::memcmp(before, roleStats, sizeof before), 0) << "end() puts every row back";
    }
}

// A random battle of three: enemy i > 0 of a first enemy 66, 68, 70, 71, 72 or 75, 76, 77 is
// 124 + i, 144 + i, 148 + i, 128 + i, 132 + i, 136 + i, 140 + i; of any other, enemy + i.
TEST_F(PlRulesTest, EachLeaderOfARandomBattleBringsItsOwnFollowers)
{
    // A leader of a random battle of three and the two followers expected after it.
    struct Case {
        short first, second, third;
    };
    // The first eight are leaders with their own followers (72 and 75 share 133 and 134); the last
    // four lead the two rows that follow them, for example 67 gives 68 and 69.
    const Case cases[] = {{66, 125, 126}, {68, 145, 146}, {70, 149, 150}, {71, 129, 130},
                          {72, 133, 134}, {75, 133, 134}, {76, 137, 138}, {77, 141, 142},
                          {67, 68, 69},   {69, 70, 71},   {73, 74, 75},   {78, 79, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        SetUp();
        // A random battle with row 0 as the party, the leader named by the block.
        battle(-1, {0}, c.first);
        pltest::ScriptedDice dice;
        dice.set({2}, 0);  // three enemies
        PlRules r(params, dice, &show);
        ASSERT_EQ(r.setup(), 1);
        // Three enemies are needed for both followers to be checked.
        ASSERT_EQ(r.anti_peo_max, 3);
        EXPECT_EQ(r.enemyIds[0], c.first);
        EXPECT_EQ(r.enemyIds[1], c.second);
        EXPECT_EQ(r.enemyIds[2], c.third);
        r.end();
    }
}

// A random battle sets its enemies' level from the party's average level and raises their life.
TEST_F(PlRulesTest, ARandomBattlesEnemiesStandThreeLevelsBelowTheParty)
{
    // Levels 10 and 14 give an average of (10 + 14) / 2 = 12, so the enemies stand at 12 - 3 = 9.
    row(0).level = 10;
    row(1).level = 14;  // average 12
    battle(-1, {0, 1}, 66);
    // 2 brings three enemies; the zeros that follow keep each random life addition at nothing, so
    // the life check needs no random part.
    pltest::ScriptedDice dice{2, 0, 0, 0};
    PlRules r(params, dice);
    ASSERT_EQ(r.setup(), 1);
    EXPECT_EQ(r.averageLevel, 12);
    // A random battle takes track 3, where a battle the block set up from the table takes 2.
    EXPECT_EQ(r.cdTrackOf(), 3);
    for (short i = 0; i < 3; ++i) {
        EXPECT_EQ(r.stats(kEnemySide, i).level, 9);
        // Life: the enemies' rule, times 2.5 in a random battle (plus random % 100, 0 here).
        EXPECT_EQ(r.stats(kEnemySide, i).maxLife,
                  int32_t(2.5 * r.hpForLevel(kEnemySide, r.enemyIds[i], 9)));
    }
    r.end();
}

TEST_F(PlRulesTest, EndPutsBackTheEnemiesAndTheRowsTheyFoughtAs)
{
    // After a whole battle (the enemies' life, elements and levels changed), every row but the
    // party's is as it was, the rows 153 and 64 fought as included.
    for (short id : {37, 36, 6, 13}) {
        SCOPED_TRACE(id);
        SetUp();
        // The party holds five members, filling all of its slots.
        battle(id, {3, 17, 18, 19, 20});
        ROLE_STATS before[kRoles];
        std::memcpy(before, roleStats, sizeof before);
        // Seeding with the battle number makes each battle's run repeatable from one test run to
        // the next.
        pltest::SeededDice dice{uint64_t(id)};
        PlRules r(params, dice);
        r.fightUnattended();
        // Rows below 21, the party's among them, are left out: the party keeps what the battle did
        // to it.
        for (short row = 21; row < kRoles; ++row)
            EXPECT_EQ(std::memcmp(&before[row], &roleStats[row], sizeof(ROLE_STATS)), 0) << row;
    }
}

TEST_F(PlRulesTest, MembersTakeTheirTurnToChooseAndEscStepsBack)
{
    // Five members, so stepping back and skipping have room to move across the whole party.
    battle(7, {0, 1, 2, 3, 4});
    pltest::ScriptedDice dice;
    PlRules r(params, dice, &show);
    ASSERT_EQ(r.setup(), 1);
    // Member 1 has no life and member 2 is asleep, so nextMember must go from 0 straight to 3.
    r.stats(kPartySide, 1).life = 0;  // fallen
    r.partyOrders[2].ready = -2;      // asleep
    EXPECT_EQ(r.my_peo_no, 0);
    // Member 0 chooses its order before nextMember moves on to the next member.
    r.setPartyOrder(0, 0, kOrderAttack, 0, 0);
    r.nextMember();
    EXPECT_EQ(r.my_peo_no, 3) << "the fallen and the sleeping are skipped";

    // An item chosen for member 3, then Esc in the menu of member 4: the item is back.
    pdState.items[1] = 82;
    // The item count of 2 puts item 82 in the second slot, where findItem can find it.
    pdState.itemCount = 2;
    // Taking the item out of stock while it is chosen keeps it from being chosen twice; findItem
    // then gives -1.
    r.takeItem(82);
    EXPECT_EQ(pdataObj().findItem(82), -1);
    // Member 3's order carries the item, so stepping back over that order has to give the item
    // back.
    r.setPartyOrder(0, 3, kOrderItem, 82, 82 - 92);
    r.nextMember();
    EXPECT_EQ(r.my_peo_no, 4);
    // Esc at member 4 goes back to 3 and undoes 3's order, which puts item 82 back in stock.
    EXPECT_TRUE(r.stepBack());
    EXPECT_EQ(r.my_peo_no, 3);
    EXPECT_GE(pdataObj().findItem(82), 0);
    // A second Esc passes over the sleeper and the fallen member back to member 0.
    EXPECT_TRUE(r.stepBack());
    EXPECT_EQ(r.my_peo_no, 0);
    // At member 0 there is nothing to step back to, so stepBack returns false and nothing moves.
    EXPECT_FALSE(r.stepBack()) << "Esc at the first member does nothing";
    EXPECT_EQ(r.my_peo_no, 0);
    // Stepping back past member 3 a second time must not add another copy of item 82.
    EXPECT_EQ(pdState.itemCount, 2) << "given back once";

    // Set directly to the last member, so that nextMember has no one left to go to.
    r.my_peo_no = 4;
    r.nextMember();
    EXPECT_EQ(r.phase, 1) << "the last member's order starts the turn";
}

TEST_F(PlRulesTest, AJointAttackNeedsTheAbilitySpiritAndAPartnerAfterTheMember)
{
    // The member choosing, a change made to the rows before the battle, and the problem number
    // jointProblem should give (0 for none).
    struct Case {
        const char* what;
        short member;
        std::function<void()> before;
        short problem;
    };
    const Case cases[] = {
        {"without the ability", 0, [] { row(3).abilities = 0; }, 576},
        {"with too little spirit", 0, [] { row(3).spirit = 39; }, 582},
        {"the last member has nobody after it", 2, nullptr, 581},
        {"a sleeping partner does not count", 1, [] {}, 581},
        {"with a partner after it", 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Bit 2 of the abilities is the one the joint attack needs; each of the three rows gets it
        // before any case takes it away.
        for (short id : {3, 6, 17})
            row(id).abilities = short(row(id).abilities | 2);
        // Runs before battle() and setup(), so that setup() reads the changed row.
        if (c.before)
            c.before();
        battle(7, {3, 6, 17});
        pltest::ScriptedDice dice;
        PlRules r(params, dice, &show);
        ASSERT_EQ(r.setup(), 1);
        // Member 2, the only member after member 1, is made not ready, so member 1 has no partner
        // to join with.
        if (c.member == 1)
            r.partyOrders[2].ready = 0;
        r.my_peo_no = c.member;
        EXPECT_EQ(r.jointProblem(), c.problem);
    }

    // All three join: 1 + one a member + 2, and the turn comes next.
    SetUp();
    for (short id : {3, 6, 17})
        row(id).abilities = short(row(id).abilities | 2);
    battle(7, {3, 6, 17});
    pltest::ScriptedDice dice;
    PlRules r(params, dice, &show);
    ASSERT_EQ(r.setup(), 1);
    // Member 0, the first to choose, starts the joint attack on enemy 1, and the other two join
    // in.
    r.orderJoint(1);
    // 6 is the count the three joined members make, as the comment above this part gives it.
    EXPECT_EQ(r.jointCount, 6);
    for (short k = 0; k < 3; ++k) {
        EXPECT_EQ(r.partyOrders[k].type, kOrderJoint);
        EXPECT_EQ(r.partyOrders[k].target, 1);
        EXPECT_EQ(r.partyOrders[k].joined, 1);
    }
    // With every member's order taken by the joint attack, no menu is left and the turn begins.
    EXPECT_EQ(r.phase, 1);
}

TEST_F(PlRulesTest, EscPassesOverAJointAttacksPartnersToWhoChoseLast)
{
    // Members 0 and 2 can attack together, 1 and 3 cannot: 0 starts the joint attack with 2,
    // 1 defends, and Esc at 3 goes back to 1 (2 chose nothing), then to 0, which undoes it.
    for (short id : {3, 17})
        row(id).abilities = short(row(id).abilities | 2);
    for (short id : {6, 18})
        row(id).abilities = short(row(id).abilities & ~2);
    battle(7, {3, 6, 17, 18});
    pltest::ScriptedDice dice;
    PlRules r(params, dice, &show);
    ASSERT_EQ(r.setup(), 1);
    // Member 0 starts a joint attack that member 2 joins, so the next to choose is member 1.
    r.orderJoint(0);
    ASSERT_EQ(r.my_peo_no, 1);
    r.setPartyOrder(0, 1, kOrderDefend, 0, 0);
    // Member 2's order is already taken by the joint attack, so it is skipped and member 3 chooses
    // next.
    r.nextMember();
    ASSERT_EQ(r.my_peo_no, 3);

    struct Step {
        short member;
        std::vector<short> joined;  // marks of members 0..3 after the step
    };
    // The first Esc lands on member 1 with only member 0's mark left; the second lands on member 0
    // and clears every mark.
    const Step steps[] = {{1, {1, 0, 0, 0}}, {0, {0, 0, 0, 0}}};
    for (const Step& s : steps) {
        ASSERT_TRUE(r.stepBack());
        EXPECT_EQ(r.my_peo_no, s.member);
        for (short k = 0; k < 4; ++k)
            EXPECT_EQ(r.partyOrders[k].joined, s.joined[size_t(k)]) << s.member << " " << k;
    }
}

TEST_F(PlRulesTest, WhileTheWholePartySleepsTurnsFollowWithoutTheMenu)
{
    // Battle 0 with two members, both of whom are put to sleep below.
    battle(0, {3, 17});
    pltest::ScriptedDice dice({}, 1);
    PlRules r(params, dice, &show);
    ASSERT_EQ(r.setup(), 1);
    // Member 0 is asleep for longer than member 1, so only member 1 wakes up in this test.
    r.partyOrders[0].ready = -3;
    r.partyOrders[1].ready = -2;
    r.setPartyOrder(0, 0, kOrderDefend, 0, 0);
    r.setPartyOrder(0, 1, kOrderDefend, 0, 0);
    // doTurn goes on running turns while nobody can choose, and returns when member 1 wakes and is
    // ready to choose.
    r.doTurn();
    EXPECT_EQ(r.turnsRun(), 2) << "member 1 wakes at the end of the second turn";
    EXPECT_EQ(r.my_peo_no, 1);
    EXPECT_EQ(r.partyOrders[1].ready, 1);
    EXPECT_LE(r.partyOrders[0].ready, 0);
    EXPECT_TRUE(show.shown(568)) << "a sleeper's turn is told";
    EXPECT_TRUE(show.shown(571)) << "and its waking";
}

TEST_F(PlRulesTest, ASleeperFallingUnderTheSleepLossFallsProperly)
{
    // Asleep at 1 life the turn's loss takes it to 0: it falls like any fighter, and as
    // battle 6's marked enemy it takes the others along.
    battle(6, {3});
    // The first roll marks enemy 0.
    pltest::ScriptedDice dice({0});  // marked enemy 0
    PlRules r(params, dice, &show);
    ASSERT_EQ(r.setup(), 1);
    ASSERT_EQ(r.markedEnemy, 0);
    // Enemy 0 is asleep with 1 life, so the loss it takes on its own turn while sleeping brings it
    // to 0.
    r.stats(kEnemySide, 0).life = 1;
    r.enemyOrders[0].ready = -1;
    show.clear();
    // takeTurn returns true even though the fighter only sleeps through its turn and falls.
    ASSERT_TRUE(r.takeTurn(kEnemySide, 0));
    EXPECT_EQ(r.stats(kEnemySide, 0).life, 0);
    EXPECT_EQ(r.stats(kEnemySide, 0).spirit, 0);
    EXPECT_TRUE(show.has("fall 0 0"));
    EXPECT_TRUE(show.shown(596));
    // The marked enemy falling takes the other enemies down with it, so the enemy side counts as
    // beaten.
    EXPECT_TRUE(r.enemiesBeaten());
    EXPECT_EQ(r.battleId, 0) << "the battle counts as battle 0 afterwards";
    r.end();
}

TEST_F(PlRulesTest, TheEndOfABattleGivesTheResultAndLeavesTheFallenStanding)
{
    struct Case {
        const char* what;
        short battleId;
        bool enemiesDown, partyDown, fled;
        short result;
        short message;  // shown, 0 none checked
        bool healed;    // the party whole afterwards
    };
    // Each case sets which sides are down or whether the party fled, and gives the expected
    // result, the message shown and whether the party is healed.
    const Case cases[] = {
        {"won", 7, true, false, false, kWon, 554, false},
        {"both sides down together is a win", 7, true, true, false, kWon, 554, false},
        {"lost", 7, false, true, false, kLost, 555, false},
        {"code 103 won: no result, no reward", 3, true, false, false, kNoResult, 0, false},
        {"code 103 lost: no defeat message", 3, false, true, false, kNoResult, 0, false},
        {"fled", -1, false, false, true, kFled, 0, false},
        {"won battle 4 heals the party", 4, true, false, false, kWon, 554, true},
        {"lost battle 38 heals the party", 38, false, true, false, kLost, 555, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Enemy 66 is named for the random battle; the table battles use their own enemies.
        battle(c.battleId, {3, 17}, 66);
        pltest::ScriptedDice dice;
        PlRules r(params, dice, &show);
        ASSERT_EQ(r.setup(), 1);
        // Before anyone falls, checkOver finds the battle still going on.
        EXPECT_FALSE(r.checkOver());
        // Member 1 is fallen and member 0 is hurt, so that what the battle leaves afterwards can
        // be seen for both.
        r.stats(kPartySide, 1).life = 0;
        r.stats(kPartySide, 0).life = 7;
        r.stats(kPartySide, 0).spirit = 3;
        for (short i = 0; c.enemiesDown && i < r.anti_peo_max; ++i)
            r.stats(kEnemySide, i).life = 0;
        for (short i = 0; c.partyDown && i < r.my_peo_max; ++i)
            r.stats(kPartySide, i).life = 0;
        r.fled = c.fled ? 1 : 0;
        show.clear();
        // Now, with a side down or the party fled, checkOver ends the battle and sets
        // params.result.
        ASSERT_TRUE(r.checkOver());
        EXPECT_EQ(r.params.result, c.result);
        if (c.message) {
            EXPECT_TRUE(show.shown(c.message)) << c.message;
        }
        // With no result, nothing at all is shown: no win or loss message and no reward.
        if (c.result == kNoResult) {
            EXPECT_TRUE(show.messages.empty());
        }
        if (c.healed) {
            EXPECT_EQ(r.stats(kPartySide, 1).life, r.stats(kPartySide, 1).maxLife);
            EXPECT_EQ(r.stats(kPartySide, 1).spirit, 100);
        } else {
            // A fallen member who is not healed gets 5 life and 1 spirit back.
            EXPECT_EQ(r.stats(kPartySide, 1).life, 5);
            EXPECT_EQ(r.stats(kPartySide, 1).spirit, 1);
            if (!c.partyDown) {
                EXPECT_EQ(r.stats(kPartySide, 0).life, 7) << "the living keep their life";
            }
        }
        r.end();
    }
}

// Only battles 4, 5, 23, 26, 27, 37, 38, 39, 40 and 41 leave the party healed whole; after any
// other (every battle of the table and a random one tried) the fallen get 5 life and 1 spirit
// and the living keep what they had.
TEST_F(PlRulesTest, TheBattlesAfterWhichThePartyIsHealedWhole)
{
    const std::set<short> healing = {4, 5, 23, 26, 27, 37, 38, 39, 40, 41};
    // From -1, a random battle, through every battle in the table.
    for (short id = -1; id < kBattleTable; ++id) {
        SCOPED_TRACE(id);
        SetUp();
        // The battle is set up as 7 and its number is replaced afterwards, so only afterBattle's
        // reading of battleId differs between cases.
        battle(7, {3, 17});
        pltest::ScriptedDice dice;
        PlRules r(params, dice, &show);
        ASSERT_EQ(r.setup(), 1);
        r.battleId = id;
        ROLE_STATS& fallen = r.stats(kPartySide, 0);
        ROLE_STATS& hurt = r.stats(kPartySide, 1);
        // A maximum above 7 means that 7 life is short of full, so a healing would be seen.
        ASSERT_GT(fallen.maxLife, 7);
        ASSERT_GT(hurt.maxLife, 7);
        fallen.life = 0;
        fallen.spirit = 0;
        hurt.life = 7;
        hurt.spirit = 3;
        // afterBattle is called on its own, without checkOver deciding a result.
        r.afterBattle();
        if (healing.count(id)) {
            EXPECT_EQ(fallen.life, fallen.maxLife);
            EXPECT_EQ(fallen.spirit, 100);
            EXPECT_EQ(hurt.life, hurt.maxLife);
            EXPECT_EQ(hurt.spirit, 100);
        } else {
            EXPECT_EQ(fallen.life, 5);
            EXPECT_EQ(fallen.spirit, 1);
            EXPECT_EQ(hurt.life, 7);
            EXPECT_EQ(hurt.spirit, 3);
        }
        r.end();
    }
}

TEST_F(PlRulesTest, TheTurnOrderGoesBySpeedAndCountsTheActions)
{
    battle(7, {3, 17});
    pltest::ScriptedDice dice;
    PlRules r(params, dice);
    ASSERT_EQ(r.setup(), 1);
    // Enemy 1 is fallen, so buildTurnOrder has to place it after everyone still living.
    r.stats(kEnemySide, 1).life = 0;
    r.buildTurnOrder();
    // The keys must not rise anywhere along the order.
    int16_t last = INT16_MAX;
    for (const FIGHT_TURN& t : params.turnOrder) {
        EXPECT_LE(t.key, last);
        last = t.key;
    }
    // Two members and three enemies fill five of the ten slots; the empty ones get -1000 and sort
    // to the end.
    EXPECT_EQ(params.turnOrder[9].key, -1000);
    // Fighter numbers 0 to 4 are the party and 5 to 9 the enemies, so 6 is enemy 1, the fallen
    // one, at key -100.
    EXPECT_EQ(params.turnOrder[4].key, -100) << "the fallen after the living";
    EXPECT_EQ(params.turnOrder[4].fighter, 6);
    // The four living fighters come first, each keyed by its own speedValue.
    for (int k = 0; k < 4; ++k) {
        const short f = params.turnOrder[k].fighter;
        const short side = f < 5 ? kPartySide : kEnemySide;
        EXPECT_EQ(params.turnOrder[k].key, r.speedValue(side, short(f % 5)));
    }
    r.end();
}

TEST_F(PlRulesTest, OrdersMeetTheTurnAsItCame)
{
    struct Case {
        const char* what;
        std::function<void(PlRules&)> orders;
        std::function<void(PlRules&, const pltest::Recorder&)> check;
    };
    const Case cases[] = {
        {"a joint attack runs once, by its first member to come",
         [](PlRules& r) {
             // Both members take part in a joint attack that has already been counted, as the menu
             // would have left it.
             for (short m = 0; m < 2; ++m) {
                 r.setPartyOrder(1, m, kOrderJoint, 0, 0);
                 r.partyOrders[m].joined = 1;
             }
             r.jointCount = 5;
         },
         [](PlRules& r, const pltest::Recorder& seen) {
             EXPECT_EQ(std::count(seen.messages.begin(), seen.messages.end(), 575), 1);
             EXPECT_EQ(r.partyOrders[0].joined + r.partyOrders[1].joined, 0) << "cleared";
         }},
        {"powder thrown at a fallen enemy finds a living one",
         [](PlRules& r) {
             // Enemy 0 is fallen, and member 0 throws item 93, an attack item.
             r.stats(kEnemySide, 0).life = 0;
             r.setPartyOrder(0, 0, kOrderItem, 93, 1);
             r.setPartyOrder(0, 1, kOrderDefend, 0, 0);
         },
         [](PlRules& r, const pltest::Recorder& seen) {
             // When the turn comes the order's target has moved away from the fallen enemy 0.
             EXPECT_NE(r.partyOrders[0].target, 0);
             EXPECT_TRUE(std::count(seen.messages.begin(), seen.messages.end(), 551) >= 1);
         }},
        {"each of the five living fighters' turns counts as an action",
         [](PlRules& r) {
             // With 30000 life no member falls during the turn, so all five fighters act and
             // count.
             for (short m = 0; m < 2; ++m) {
                 r.stats(kPartySide, m).life = r.stats(kPartySide, m).maxLife = 30000;
                 r.setPartyOrder(0, m, kOrderDefend, 0, 0);
             }
         },
         [](PlRules& r, const pltest::Recorder&) {
             ASSERT_EQ(r.anti_peo_max, 3);
             EXPECT_EQ(r.params.actionCount, 2 + 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        battle(7, {3, 17});
        // Seeded dice, so the turn's rolls are the same on every run.
        pltest::SeededDice dice{5};
        PlRules r(params, dice, &show);
        ASSERT_EQ(r.setup(), 1);
        // Every enemy is kept standing through the turn, and none of them can start a joint
        // attack.
        for (short i = 0; i < r.anti_peo_max; ++i) {
            r.stats(kEnemySide, i).abilities = 0;  // no joint attack of theirs
            r.stats(kEnemySide, i).life = r.stats(kEnemySide, i).maxLife = 30000;
        }
        c.orders(r);
        show.clear();
        r.doTurn();
        // One turn only: the orders were set, so doTurn must not go back to the menu and run
        // another.
        EXPECT_EQ(r.turnsRun(), 1);
        c.check(r, show);
        r.end();
    }
}

TEST_F(PlRulesTest, AttackItemsAimAtTheEnemiesAndEveryOtherItemAtTheParty)
{
    const struct {
        const char* what;
        short item;
        bool atEnemies;
    } cases[] = {
        {"fire powder, an attack item", 93, true},
        {"thunder powder, an attack item", 94, true},
        {"a healing item", 80, false},
        {"the waking salts", 84, false},
        {"the warding charm", 95, false},
        {"the bell of waking", 96, false},
        {"the battle balm", 87, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A static rule, checked without any battle being set up.
        EXPECT_EQ(PlRules::itemTargetsEnemies(c.item), c.atEnemies);
    }
}

TEST_F(PlRulesTest, OnlyOneJointAttackRunsInATurnWhicheverSideItIs)
{
    // Both sides go into the turn with a joint attack of their first two fighters on the
    // other's first; the fighters come in turn, the side named first leading.
    for (const short first : {kPartySide, kEnemySide}) {
        // The side that moves second at each fighter index.
        const short second = first == kPartySide ? kEnemySide : kPartySide;
        SCOPED_TRACE(first);
        SetUp();
        battle(7, {3, 17});
        pltest::ScriptedDice dice({}, 1);
        PlRules r(params, dice, &show);
        ASSERT_EQ(r.setup(), 1);
        // Zero abilities and 30000 life keep everyone standing and keep the enemies from starting
        // a joint attack of their own.
        for (short side : {kPartySide, kEnemySide})
            for (short i = 0; i < 2; ++i) {
                r.stats(side, i).abilities = 0;
                r.stats(side, i).life = r.stats(side, i).maxLife = 30000;
            }
        // Both sides' first two fighters join against the other side's fighter 0; jointCount 4
        // stands for both joint attacks together.
        for (short i = 0; i < 2; ++i) {
            r.setPartyOrder(0, i, kOrderJoint, 0, 0);
            r.partyOrders[i].joined = 1;
            r.setEnemyOrder(0, i, kOrderJoint, 0, 0);
            r.enemyOrders[i].joined = 1;
        }
        r.jointCount = 4;
        show.clear();
        // Fighters come in turn, first side then second side, so the first side's joint attack is
        // the one that meets the turn first.
        for (short i = 0; i < 2; ++i) {
            EXPECT_TRUE(r.takeTurn(first, i));
            EXPECT_TRUE(r.takeTurn(second, i));
        }
        EXPECT_EQ(std::count(show.messages.begin(), show.messages.end(), 575), 1);
        // Only the first side struck: the number floats up from its target alone.
        int hitFirst = 0, hitSecond = 0;
        // rfind with position 0 checks only for the prefix, counting "number" events on fighter 0
        // of each side.
        for (const std::string& e : show.events) {
            hitFirst += e.rfind("number " + std::to_string(second) + " 0", 0) == 0;
            hitSecond += e.rfind("number " + std::to_string(first) + " 0", 0) == 0;
        }
        EXPECT_EQ(hitFirst, 1);
        EXPECT_EQ(hitSecond, 0);
        r.end();
    }
}

TEST_F(PlRulesTest, TheAutoBattleStopsAtAKeyWithItsMessage)
{
    battle(7, {3});
    pltest::ScriptedDice dice({}, 3);
    PlRules r(params, dice, &show);
    ASSERT_EQ(r.setup(), 1);
    // keysAfter 0 makes a key arrive during the first turn.
    show.keysAfter = 0;  // a key during the first turn
    r.autoBattle();
    EXPECT_EQ(r.turnsRun(), 1);
    // The key turns auto mode off after the turn it came in.
    EXPECT_EQ(r.autoMode, 0);
    EXPECT_EQ(show.messages, std::vector<short>{556}) << "nothing else is told in auto mode";
    // The auto-battle animation is played when auto mode starts.
    EXPECT_TRUE(show.has("anim mmm\\autowar.ooo"));
    r.end();
}

}  // namespace
