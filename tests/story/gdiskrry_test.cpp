// The mode's disk array: a window of words over a stream, reloaded around the words asked for.
#include "story/gdiskrry.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/le.h"
#include "tests/engine/engine_files.h"

namespace {

std::string words(int n)
{
    Bytes b;
    b.raw("head");
    for (int i = 0; i < n; ++i)
        b.i16(i);
    return b.s;
}

TEST(StoryDiskArrayTest, AWindowOfWordsMovesWithTheWordsAskedFor)
{
    MemStream s(words(1000));
    s.at(4);  // the region starts where the stream stands
    story::StoryDiskArray a(&s, 200, 2000);
    ASSERT_EQ(a.isEmpty(), 0);
    EXPECT_EQ(a.word(0), 0);
    EXPECT_EQ(a.word(99), 99);
    EXPECT_EQ(a.loads(), 1);
    EXPECT_EQ(a.word(500), 500);  // outside: read again around it
    EXPECT_EQ(a.loads(), 2);
    const char* row = a.words(990, 10);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(le::get16(row + 18), 999);
    EXPECT_EQ(a.words(995, 10), nullptr);  // past the region
    EXPECT_EQ(a.words(0, 101), nullptr);   // larger than the window
    EXPECT_EQ(a.word(1000), 0);

    story::StoryDiskArray empty;
    EXPECT_EQ(empty.isEmpty(), 1);
    EXPECT_EQ(empty.word(0), 0);
    EXPECT_EQ(empty.words(0, 1), nullptr);
}

}  // namespace
