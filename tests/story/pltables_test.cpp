// The story battle's tables: every battle of the table can be set up as it stands, and the
// pictures, portraits, shadows and voices a role row is shown with.
#include <gtest/gtest.h>

#include <set>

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
        {115, 13, 40, 80, 102332}, {105, 18, 40, 80, 105536}, {124, 32, 40, 80, 111944},
        {95, 33, 40, 80, 115148},  {99, 37, 40, 80, 115148},  {21, -1, 0, 0, 0},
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
}

}  // namespace
