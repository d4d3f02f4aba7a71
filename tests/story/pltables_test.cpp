// The story battle's tables: every battle of the table can be set up as it stands, the
// pictures, portraits, shadows and voices a role row is shown with, and the skills that wait
// for a flag.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "story/pdata.h"
#include "story/plrules.h"

using namespace story;

namespace {

TEST(PlTables, EveryBattleNamesEnemiesItCanField)
{
    for (int b = 0; b < kBattleTable; ++b) {
        SCOPED_TRACE(b);
        const int16_t* t = battleTable[b];
        ASSERT_GE(t[0], 1);
        ASSERT_LE(t[0], kSideFighters);
        EXPECT_TRUE(t[1] == 0 || t[1] == kCodeNoStatus || t[1] == kCodeNoResult);
        EXPECT_GE(t[17], 0);
        EXPECT_LE(t[17], 22);
        std::set<int> rows;
        for (int i = 0; i < t[0]; ++i) {
            const int row = t[2 + 3 * i], level = t[3 + 3 * i];
            EXPECT_TRUE(row >= 0 && row < kRoles - 1) << row;
            EXPECT_TRUE(level >= 1 && level <= kMaxLevel) << level;
            EXPECT_TRUE(rows.insert(row).second) << "two enemies of one row share their life";
        }
    }
}

// The story's fixed battles: 3, one enemy of row 49 at level 9 with abilities 204 that ends
// with result 2 (code 103) on background 11; 6, row 21 at level 12 and rows 154..157 at levels
// 13 and 12 in turn, all with abilities 193, on background 10; 13, rows 71 and 129..132 at
// level 40 with abilities 49.
TEST(PlTables, TheStorysFixedBattles)
{
    struct Case {
        int battle;
        std::vector<int16_t> words;  // count, code, then {row, level, abilities} per enemy
        int background;              // -1: the story's own
    };
    const Case cases[] = {
        {3, {1, 103, 49, 9, 204}, 11},
        {6, {5, 0, 21, 12, 193, 154, 13, 193, 155, 12, 193, 156, 13, 193, 157, 12, 193}, 10},
        {13, {5, 0, 71, 40, 49, 129, 40, 49, 130, 40, 49, 131, 40, 49, 132, 40, 49}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battle);
        const int16_t* t = battleTable[c.battle];
        EXPECT_EQ(std::vector<int16_t>(t, t + c.words.size()), c.words);
        if (c.background >= 0) {
            EXPECT_EQ(t[17], c.background);
        }
    }
}

TEST(PlTables, PicturesPortraitsShadowsAndVoicesOfARow)
{
    struct Case {
        short role;
        short pictureRow, portrait, shadow, voice;
    };
    const Case cases[] = {
        {5, 5, 5, 5, 5},         // a role shows itself
        {130, 71, 71, 71, 130},  // a look-alike of 71
        {133, 72, 75, 75, 133},  // 133..136 look like 72, with face 75
        {155, 21, 21, 21, 21},   // the companions of 153
        {153, 153, 21, 21, 21},  // its own large picture, 21's face
        {64, 64, 64, 64, 48},    // speaks as the row it fights as
        {90, 90, -1, 78, 90},    // no face above 77; the group's shadow
        {99, 99, -1, 84, 99},
        {80, 80, -1, 80, 80},  // no face, but a shadow record up to 84
        {85, 85, -1, -1, 85},  // neither
        // The party's stand-ins speak like 1 and 8; the faces are 87's and 88's, 89 has none.
        {87, 87, 1, 1, 87},
        {88, 88, 8, 8, 1},
        {89, 89, -1, -1, 8},
        {160, 58, 58, 58, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(enemyPictureRow(c.role), c.pictureRow);
        EXPECT_EQ(portraitOf(c.role), c.portrait);
        EXPECT_EQ(shadowOf(c.role), c.shadow);
        EXPECT_EQ(voiceRow(c.role), c.voice);
    }
    EXPECT_EQ(partyPictureRow(88), 1);
    EXPECT_EQ(partyPictureRow(89), 8);
    EXPECT_EQ(partyPictureRow(3), 3);
    EXPECT_TRUE(drawnUnmirrored(6));
    EXPECT_TRUE(drawnUnmirrored(12));
    EXPECT_FALSE(drawnUnmirrored(21));
}

// Every row of the battle's portrait table at both of its ends, a role just outside, and the
// shadow groups of the enemies without a face.
TEST(PlTables, EveryRowOfThePortraitAndShadowTables)
{
    struct Case {
        short role, portrait, shadow;
    };
    // 125-128: 66, 129-132: 71, 133-136: 75, 137-140: 76, 141-144: 77, 145-148: 68, 149-152:
    // 70, 153-157: 21, 87: 1, 88: 8, 158-161: 58; shadows 90-94: 78, 100-104: 79, 115-119: 80,
    // 105-109: 81, 110-114: 82, 120-124: 83, 95-99: 84.
    const Case cases[] = {
        {125, 66, 66}, {128, 66, 66}, {129, 71, 71}, {132, 71, 71}, {133, 75, 75}, {136, 75, 75},
        {137, 76, 76}, {140, 76, 76}, {141, 77, 77}, {144, 77, 77}, {145, 68, 68}, {148, 68, 68},
        {149, 70, 70}, {152, 70, 70}, {153, 21, 21}, {157, 21, 21}, {158, 58, 58}, {161, 58, 58},
        {86, -1, -1},  {87, 1, 1},    {88, 8, 8},    {89, -1, -1},  {124, -1, 83}, {162, -1, -1},
        {90, -1, 78},  {94, -1, 78},  {95, -1, 84},  {99, -1, 84},  {100, -1, 79}, {104, -1, 79},
        {105, -1, 81}, {109, -1, 81}, {110, -1, 82}, {114, -1, 82}, {115, -1, 80}, {119, -1, 80},
        {120, -1, 83}, {77, 77, 77},  {78, -1, 78},  {84, -1, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(portraitOf(c.role), c.portrait);
        EXPECT_EQ(shadowOf(c.role), c.shadow);
    }
}

// The enemies without a picture of their own are drawn as a look-alike: 125-128 as 66, 129-132
// as 71, 133-136 as 72, 137-140 as 76, 141-144 as 77, 145-148 as 68, 149-152 as 70, 154-157
// as 21, 158-161 as 58; every row at both ends.
TEST(PlTables, EveryRowOfTheLookAlikeTable)
{
    struct Case {
        short role, drawnAs;
    };
    const Case cases[] = {
        {124, 124}, {125, 66},  {128, 66}, {129, 71}, {132, 71}, {133, 72}, {136, 72},
        {137, 76},  {140, 76},  {141, 77}, {144, 77}, {145, 68}, {148, 68}, {149, 70},
        {152, 70},  {153, 153}, {154, 21}, {157, 21}, {158, 58}, {161, 58}, {162, 162},
    };
    for (const Case& c : cases)
        EXPECT_EQ(enemyPictureRow(c.role), c.drawnAs) << c.role;
}

// The skill condition table, row by row: each listed pair holds only while its own flag is set
// (all the others' flags set do not free it); pairs not listed always hold.
TEST(PlTables, EachConditionedSkillWaitsForItsOwnFlag)
{
    struct Case {
        short role, skill, flag;
    };
    const Case cases[] = {{6, 82, 581},  {1, 6, 582},   {1, 113, 583},  {1, 62, 80},
                          {3, 113, 584}, {6, 62, 314},  {12, 114, 586}, {14, 14, 587},
                          {13, 17, 588}, {15, 25, 589}, {16, 28, 590}};
    const auto saved = std::vector<int16_t>(std::begin(pdState.flags), std::end(pdState.flags));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.role) + " " + std::to_string(c.skill));
        for (const Case& o : cases)
            pdState.flags[o.flag] = o.flag == c.flag ? 0 : 1;
        EXPECT_FALSE(skillAllowed(c.role, c.skill));
        for (const Case& o : cases)
            pdState.flags[o.flag] = o.flag == c.flag ? 1 : 0;
        EXPECT_TRUE(skillAllowed(c.role, c.skill));
    }
    for (const Case& o : cases)
        pdState.flags[o.flag] = 0;
    // Another role's skill of the table, another skill of a role of the table.
    for (const Case& c : {Case{2, 82, 0}, Case{6, 83, 0}, Case{3, 6, 0}, Case{1, 114, 0}})
        EXPECT_TRUE(skillAllowed(c.role, c.skill)) << c.role << " " << c.skill;
    for (size_t i = 0; i < saved.size(); ++i)
        pdState.flags[i] = saved[i];
}

TEST(PlTables, EnemiesWithPicturesOfTheirOwn)
{
    struct Case {
        short role;
        short entry, width, height;
        int32_t offset;
    };
    // Back to back in "warspec.raw" in the order of first appearance; five roles share each
    // 40x80 picture.
    const Case cases[] = {
        {67, 0, 148, 148, 0},      {64, 1, 200, 200, 21908},  {153, 2, 156, 218, 61912},
        {90, 3, 40, 80, 95924},    {94, 7, 40, 80, 95924},    {100, 8, 40, 80, 99128},
        {115, 13, 40, 80, 102332}, {105, 18, 40, 80, 105536}, {110, 23, 40, 80, 108740},
        {120, 28, 40, 80, 111944}, {124, 32, 40, 80, 111944}, {95, 33, 40, 80, 115148},
        {99, 37, 40, 80, 115148},  {21, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        ASSERT_EQ(enemyPictureEntry(c.role), c.entry);
        if (c.entry < 0)
            continue;
        const PL_ENEMY_PICTURE& e = enemyPictureTable[c.entry];
        EXPECT_EQ(e.width, c.width);
        EXPECT_EQ(e.height, c.height);
        EXPECT_EQ(e.offset, c.offset);
    }
    EXPECT_EQ(enemyPictureTable[kEnemyPictures - 1].offset + 40 * 80 + 4, 118352)
        << "the file's size";
    // Every role of the seven groups of five draws its group's 40x80 picture, the groups lying
    // after the three large ones (0 + 148 x 148 + 4 + 200 x 200 + 4 + 156 x 218 + 4 = 95924) in
    // the order 90-94, 100-104, 115-119, 105-109, 110-114, 120-124, 95-99, 3204 bytes each. The
    // neighbours 89 and 125 have no picture there.
    // The table lists the roles in that order, from entry 3 on.
    struct Group {
        int16_t first, last, firstEntry;
        int32_t offset;
    };
    const Group groups[] = {{90, 94, 3, 95924},     {100, 104, 8, 99128},   {115, 119, 13, 102332},
                            {105, 109, 18, 105536}, {110, 114, 23, 108740}, {120, 124, 28, 111944},
                            {95, 99, 33, 115148}};
    for (const Group& g : groups)
        for (int16_t role = g.first; role <= g.last; ++role) {
            SCOPED_TRACE(role);
            const short entry = enemyPictureEntry(role);
            ASSERT_EQ(entry, g.firstEntry + (role - g.first));
            EXPECT_EQ(enemyPictureTable[entry].role, role);
            EXPECT_EQ(enemyPictureTable[entry].offset, g.offset);
            EXPECT_EQ(enemyPictureTable[entry].width, 40);
            EXPECT_EQ(enemyPictureTable[entry].height, 80);
        }
    EXPECT_EQ(enemyPictureEntry(89), -1);
    EXPECT_EQ(enemyPictureEntry(125), -1);
}

}  // namespace
