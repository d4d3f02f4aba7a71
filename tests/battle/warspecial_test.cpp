// Specials: the player's list, the animation and sound names, healing by specials and goods,
// and healing orders that point at nobody.
#include <gtest/gtest.h>

#include <utility>

#include "warfixture.h"

namespace {

class Specials : public ::testing::Test {
protected:
    void SetUp() override
    {
        quietWorld();
        plainOfficer(40);
        plainOfficer(41);
        plainOfficer(42);
        plainOfficer(50);
        placeSides(war, params, {40, 41, 42}, {50});
    }
    ScriptedDice dice;
    RecordingReport report;
    WarRules war{dice, &report};
    WAR_PARAMS params;
};

TEST_F(Specials, ListByExperienceAndMorale)
{
    struct Case {
        int16_t experience, morale, groups, special, trinket;
        std::vector<int16_t> rows;
    };
    const Case cases[] = {
        {850, 60, 1 << 2, -1, -1, {28}},  // level 2 of group 2, cost 60
        {850, 59, 1 << 2, -1, -1, {}},    // one short
        {400, 40, 1 << 0, -1, -1, {21}},  // level 1 of group 0, cost 30
        {400, 20, 1 << 0, -1, -1, {}},    // empty: the list returns -1 at once
        {0, 255, 0xFF, -1, -1, {20, 23, 26, 29, 32, 35, 38, 41}},
        {0, 255, 0xFF, 3, -1, {20, 23, 26, 29, 32, 35, 38, 41, 3}},  // nine at most
        {0, 99, 0, 3, -1, {}},                                       // own special costs 100
        {0, 255, 1 << 1, -1, 55, {23, 35}},                          // trinket 55 adds group 5
        {0, 255, 1 << 1, -1, 51, {23, 29}},                          // trinket 51 adds group 3
        {0, 255, 1 << 1, -1, 58, {23, 41}},                          // trinket 58 adds group 7
        {0, 255, 1 << 1, -1, 57, {23}},                              // 57 adds no group
        {399, 255, 1 << 0, -1, -1, {20}},                            // level 0 up to 399 experience
        {799, 255, 1 << 2, -1, -1, {27}},                            // level 1 up to 799
    };
    for (const Case& c : cases) {
        OFFICER_RECORD& o = officerTable[40];
        o.experience = c.experience;
        o.morale = c.morale;
        o.skillsB = c.groups;
        o.special = c.special;
        o.trinket = c.trinket;
        int16_t rows[9] = {};
        int n = war.specialList(0, rows);
        EXPECT_EQ(std::vector<int16_t>(rows, rows + std::max(n, 0)), c.rows) << c.groups;
    }
    // No own special and no group: no list at all (message 1468); a trinket alone does not
    // count here.
    OFFICER_RECORD& o = officerTable[40];
    o.skillsB = 0;
    o.special = -1;
    o.trinket = 55;
    int16_t rows[9];
    EXPECT_EQ(war.specialList(0, rows), -1);
}

TEST_F(Specials, AnimationAndSoundNames)
{
    struct Case {
        bool onPlayerSide;
        int16_t target, sub;
        const char* flc;
        int16_t x, y;
        const char* wav;  // the sound when the other side acts (playerActs = !onPlayerSide)
    };
    const Case cases[] = {
        {false, 2, 3, "mov\\halg3a.flc", 0, 0, "sound\\halg3a.wav"},
        {true, 2, 3, "mov\\halg3.flc", 0, 0, "sound\\halg3.wav"},
        {true, 1, 24, "mov\\halm21.flc", 115, 200, "sound\\halm21.wav"},
        {false, 1, 24, "mov\\halm21a.flc", 115, 50, "sound\\halm21a.wav"},
        {false, 1, 25, "mov\\hall21a.flc", 0, 0, "sound\\hall21a.wav"},
        {false, 3, 20, "mov\\hals20.flc", 354, 68, "sound\\hals20.wav"},
        {true, 3, 20, "mov\\hals20.flc", 354, 224, "sound\\hals20.wav"},
        {true, 2, 1003, "mov\\hals25.flc", 274, 224, "sound\\hals25.wav"},
        {false, 0, 1000, "mov\\hals25.flc", 114, 68, "sound\\hals25.wav"},  // goods 0: sub 1000
        {true, 0, kChargeRow, "mov\\group.flc", 0, 0, nullptr},
        {false, 0, kChargeRow, "mov\\groupa.flc", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        war.animationName(c.onPlayerSide, c.target, c.sub);
        EXPECT_STREQ(war.attackAnimation, c.flc);
        EXPECT_EQ(war.animationX, c.x) << c.flc;
        EXPECT_EQ(war.animationY, c.y) << c.flc;
        if (c.wav) {
            war.soundName(!c.onPlayerSide, c.sub);
            EXPECT_STREQ(war.attackSound, c.wav);
        }
    }
}

// Rows 0..19 are named from sentence 246 on, rows 20..43 from 1482 on (1462 + row).
TEST(SpecialNames, OwnRowsFrom246LearnedRowsFrom1482)
{
    const std::pair<int16_t, int16_t> cases[] = {{0, 246}, {19, 265}, {20, 1482}, {43, 1505}};
    for (const auto& [row, sentence] : cases)
        EXPECT_EQ(WarRules::specialName(row), sentence) << row;
}

TEST_F(Specials, HealingAmounts)
{
    struct Case {
        const char* name;
        int16_t sub, healerExperience, troopType;
        int32_t healerWounded;
        std::initializer_list<int> draws;
        int32_t healed;
        int16_t moraleGain;
    };
    const Case cases[] = {
        // Row 36, power 150: o = (exp x 0.001 + 2) x (150 x wounded / 500 + d % 10 + 500),
        // m = d % 3 + 150 / 12.
        {"no wounded, experience 0", 36, 0, 1, 0, {1, 7}, 1014, 13},
        {"wounded 1000, experience 500", 36, 500, 1, 1000, {2, 9}, 2022, 14},
        // 150 x 1001 / 500 is 300.3, kept whole to the last step: 2.5 x 809.3 = 2023.25
        // (300 at once would give 2022).
        {"wounded 1001, experience 500", 36, 500, 1, 1001, {2, 9}, 2023, 14},
        // Row 19, power 240: no power bonus; row 14, power 250: x (1 + 10 x 0.05)
        {"row 19", 19, 0, 1, 0, {0, 0}, 1000, 20},
        {"row 14", 14, 0, 1, 0, {0, 0}, 1500, 20},
        // troop type 32 doubles what it heals
        {"troop type 32", 36, 0, 32, 0, {0, 0}, 2000, 12},
        // goods 4, power 200: o = (exp x 0.001 + 2) x (200 x wounded / 500 + 500),
        // m = 200 / 10 + d % 3
        {"goods 4", 1004, 1000, 1, 500, {1}, 2100, 21},
        // 200 x 1001 / 500 is 400.4: 3 x 900.4 = 2701.2 (400 at once would give 2700)
        {"goods 4, wounded 1001", 1004, 1000, 1, 1001, {1}, 2701, 21},
        // goods 3, power 100: m = 100 / 10 + 2 % 3
        {"goods 3, a draw of 2", 1003, 0, 1, 0, {2}, 1000, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plainOfficer(40);
        plainOfficer(41, 100, 100, 1000);
        officerTable[41].wounded = 9000;
        officerTable[41].maxTroops = 40000;
        officerTable[41].morale = 100;
        OFFICER_RECORD& h = officerTable[40];
        h.experience = c.healerExperience;
        h.troopType = c.troopType;
        h.wounded = c.healerWounded;
        dice.set(c.draws);
        report.events.clear();
        war.healOne(true, 0, 1, c.sub);
        EXPECT_EQ(officerTable[41].troops, 1000 + c.healed);
        EXPECT_EQ(officerTable[41].wounded, 9000 - c.healed);
        EXPECT_EQ(officerTable[41].morale, 100 + c.moraleGain);
        const auto* m = report.findMessage(1424);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->e.inserts[1], c.sub >= 1000 ? 2 + c.sub - 1000 : WarRules::specialName(c.sub));
        EXPECT_EQ(m->e.numbers[0], 1000 + c.healed);
        EXPECT_EQ(m->e.numbers[1], 100 + c.moraleGain);
        // Three names and two numbers, each with its colour: the message keeps all five.
        EXPECT_EQ(m->e.inserts[0], 320 + 40);
        EXPECT_EQ(m->e.inserts[2], 320 + 41);
        const int16_t colours[5] = {66, 135, 153, 102, 102};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(m->e.colours[i], colours[i]) << "colour " << i;
    }
}

TEST_F(Specials, HealingStopsAtTheMaximumAndSaysNothingWhenNothingChanged)
{
    OFFICER_RECORD& t = officerTable[41];
    t.troops = t.maxTroops;
    t.morale = 255;
    t.wounded = 300;
    dice.set({}, 0);
    war.healOne(true, 0, 1, 36);
    EXPECT_EQ(t.troops, t.maxTroops);
    EXPECT_EQ(t.wounded, 0);
    EXPECT_EQ(t.morale, 255);
    EXPECT_EQ(report.findMessage(1424), nullptr);
    EXPECT_EQ(report.countOf(WarEventKind::RisingNumber), 1);
}

TEST_F(Specials, AUnitThatLeftTheFieldIsNotRevived)
{
    officerTable[41].troops = 0;
    dice.set({}, 0);
    war.healOne(true, 0, 1, 36);
    EXPECT_EQ(officerTable[41].troops, 0);
    EXPECT_EQ(report.sentences(), std::vector<int>{1438});
    EXPECT_EQ(dice.drawn, 0);
}

TEST_F(Specials, HealingBySpecialCostsMoraleAndReachesTheWholeSide)
{
    officerTable[40].morale = 200;
    for (int16_t id : {40, 41, 42})
        officerTable[id].troops = 2000;
    officerTable[42].troops = 0;
    war.order(true, 0) = {0, kHeal, 37, 0, 1, 0, 0};  // row 37: reach 5, cost 80
    dice.set({}, 0);
    war.heal(true, 0, 37);
    EXPECT_EQ(officerTable[40].morale, 200 - 80 + 15);  // healed too: + 180 / 12
    EXPECT_GT(officerTable[40].troops, 2000);
    EXPECT_GT(officerTable[41].troops, 2000);
    EXPECT_EQ(officerTable[42].troops, 0);  // without troops: left out
    EXPECT_EQ(report.files(WarEventKind::Animation), std::vector<std::string>{"mov\\hall25.flc"});
}

TEST_F(Specials, HealingTargetOutsideTheSideHealsNobody)
{
    // Reach 1 on a side of 3 units: index 3, the first past the end, is as wrong as 4 or -1.
    for (int16_t target : {3, 4, -1}) {
        SCOPED_TRACE(target);
        war.order(true, 0) = {target, kHeal, 35, 0, 1, 0, 0};
        dice.set({}, 0);
        report.events.clear();
        war.heal(true, 0, 35);
        EXPECT_EQ(officerTable[40].morale, 200);
        EXPECT_TRUE(report.events.empty());
    }
}

TEST_F(Specials, AnOrderThatTurnsIntoHealingTargetsTheOwnSide)
{
    // Officer 26 owns row 19 (healing, reach 5); officer 100 row 14. Given as a damage
    // special aimed at player unit 2, the order heals the enemy's own side.
    plainOfficer(26);
    placeSides(war, params, {40, 41, 42}, {26});
    war.setEnemyOrder(2, 0, kDamage, 19, 0);
    EXPECT_EQ(war.order(false, 0).command, kHeal);
    EXPECT_EQ(war.order(false, 0).target, 0);
    // Reach 1 (row 35): the most hurt unit of the own side, else the first with troops.
    plainOfficer(51, 100, 100, 1000);
    placeSides(war, params, {40}, {26, 51});
    dice.set({}, 0);
    war.setEnemyOrder(0, 0, kDamage, 35, 0);
    EXPECT_EQ(war.order(false, 0).command, kHeal);
    EXPECT_EQ(war.order(false, 0).target, 1);
    war.setPlayerOrder(0, 0, kDamage, 35, 0);
    EXPECT_EQ(war.order(true, 0).command, kHeal);
    EXPECT_EQ(war.order(true, 0).target, 0);
}

}  // namespace
