// Formations: the fit to the terrain, the computer's choice with its ties, and the soldier
// picture record.
#include <gtest/gtest.h>

#include "warfixture.h"

namespace {

TEST(Formations, FitToTheTerrain)
{
    struct Case {
        int16_t formation, terrain, fit;
    };
    const Case cases[] = {
        {0, 0, 0},              // s0 8 above 5 and 4
        {9, 0, 1},              // s0 2 between s1 1 and s2 6
        {9, 4, 0},              // s2 6 the highest
        {3, 4, 2},              // s2 1 the lowest
        {6, 2, 0},              // terrains 2 and 3 use s1: 7 above 5 and 1
        {6, 3, 0},  {6, 1, 1},  // terrain 1 uses s0: 5 between 7 and 1
        {12, 1, 0}, {12, 4, 2}, {2, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WarRules::terrainFit(c.formation, c.terrain), c.fit)
            << c.formation << " on " << c.terrain;
}

TEST(Formations, FormationOfTheWord)
{
    OFFICER_RECORD o = builtinOfficers[5];
    for (int k = 0; k < kFormations; ++k) {
        o.formation = int16_t(1 << k);
        EXPECT_EQ(WarRules::formationOf(o), k);
    }
    for (int16_t bad : {0, 3, 1 << 13, -1})
        EXPECT_EQ(WarRules::formationOf((o.formation = bad, o)), -1) << bad;
}

class FormationChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        quietWorld();
        plainOfficer(30);
        placeSides(war, params, {31}, {30});
        plainOfficer(31);
    }
    OFFICER_RECORD& o = officerTable[30];
    ScriptedDice dice;
    WarRules war{dice};
    WAR_PARAMS params;
};

TEST_F(FormationChoice, TiesGoToTheFirstWithTZeroAndTheLastWithTOne)
{
    struct Case {
        int16_t known, start, terrain, mode;
        int t;
        bool chosen;
        int16_t formation;
    };
    const Case cases[] = {
        // Formations 0 and 5 both fit terrain 0 with 0: only t = 1 takes a value of 0.
        {1 << 0 | 1 << 5, 1 << 3, 0, 0, 1, true, 5},
        {1 << 0 | 1 << 5, 1 << 3, 0, 0, 0, false, 3},
        // Mode 0 takes the highest fit number, the poorest fit: formation 3 (fit 2) on water
        // before 9 (fit 0).
        {1 << 3 | 1 << 9, 1 << 9, 4, 0, 0, true, 3},
        // Mode 1 by normal attack: 7 (s3 8) before 0 (s3 7); equal s3 of 1, 5, 6 (6): t = 0
        // the first, t = 1 the last.
        {1 << 0 | 1 << 7, 1, 0, 1, 0, true, 7},
        {1 << 1 | 1 << 5 | 1 << 6, 1, 0, 1, 0, true, 1},
        {1 << 1 | 1 << 5 | 1 << 6, 1, 0, 1, 1, true, 6},
        // Mode 2 by normal defence: 9 (s4 8) before 11 (7).
        {1 << 9 | 1 << 11, 1, 0, 2, 0, true, 9},
        // Formation 0 can win: s3 7 before formation 3's 1; and being in it already, he is
        // put in it all the same.
        {1 << 0 | 1 << 3, 1 << 3, 0, 1, 0, true, 0},
        {1 << 0 | 1 << 3, 1 << 0, 0, 1, 1, true, 0},
        // Nothing known: nothing chosen.
        {0, 1 << 4, 0, 2, 1, false, 4},
    };
    for (const Case& c : cases) {
        o.formations = c.known;
        o.formation = c.start;
        war.terrain = c.terrain;
        dice.set({c.t});
        EXPECT_EQ(war.chooseFormation(o, c.mode), c.chosen) << c.known << " mode " << c.mode;
        EXPECT_EQ(WarRules::formationOf(o), c.formation) << c.known << " mode " << c.mode;
    }
}

TEST_F(FormationChoice, TheSpecialFormationComesFirst)
{
    o.formations = 1 << 12 | 1 << 10 | 1;
    o.formation = 1;
    war.terrain = 2;
    dice.set({}, 0);
    EXPECT_TRUE(war.chooseFormation(o, 0));
    EXPECT_EQ(WarRules::formationOf(o), 12);
    EXPECT_EQ(dice.drawn, 0);
    war.terrain = 4;  // on water it is formation 10, before 12's better defence
    EXPECT_TRUE(war.chooseFormation(o, 2));
    EXPECT_EQ(WarRules::formationOf(o), 10);
    EXPECT_EQ(dice.drawn, 0);
    war.terrain = 3;  // on any other ground formation 12
    EXPECT_TRUE(war.chooseFormation(o, 2));
    EXPECT_EQ(WarRules::formationOf(o), 12);
    EXPECT_EQ(dice.drawn, 0);
    war.terrain = 4;
    EXPECT_TRUE(war.chooseFormation(o, 1));
    EXPECT_EQ(WarRules::formationOf(o), 10);
    // Already in it: the ordinary choice runs.
    EXPECT_TRUE(war.chooseFormation(o, 1));
    EXPECT_EQ(dice.drawn, 1);
}

TEST_F(FormationChoice, SoldierRecord)
{
    o.formation = 1 << 12;
    o.rank = 2;
    war.terrain = 4;  // formation 12 on water: fit 2
    EXPECT_EQ(war.soldierRecord(o), 232);
    EXPECT_EQ(234 + war.soldierRecord(o), 466);  // the player's two frames: 466 and 467
    o.formation = 1;
    o.rank = 0;
    war.terrain = 0;
    EXPECT_EQ(war.soldierRecord(o), 0);
}

}  // namespace
