// The save file's name of a slot, the same for both games.
#include <gtest/gtest.h>

#include "engine/savename.h"

TEST(SaveName, TheSlotsNumberFollowsTheFolderAndTheName)
{
    EXPECT_EQ(saveFileName(1), "SAVE\\DATA.1");
    EXPECT_EQ(saveFileName(10), "SAVE\\DATA.10");
    EXPECT_EQ(saveFileName(0), "SAVE\\DATA.0");
}
