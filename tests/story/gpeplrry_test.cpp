// The mode's people pictures: files of the magic "peop"; the strategy game's "peo2" files are
// refused.
#include "story/gpeplrry.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/le.h"
#include "tests/engine/engine_files.h"
#include "tests/support/capture.h"

namespace {

std::string peopleFile(const char* magic, int persons)
{
    Bytes b;
    b.raw(magic).i16(3).i16(2).i16(2).i16(persons);
    for (int i = 0; i < persons * 4 * 2; ++i)
        b.i16(0).i16(0).raw(std::string(6, char(i)));
    return b.s;
}

class StoryPeopleTest : public DataDirTest {};

TEST_F(StoryPeopleTest, ReadsItsOwnMagicOnly)
{
    story::StoryPeopleArray people;
    put("p.peo", peopleFile("peop", 12));
    ASSERT_EQ(people.load("p.peo"), 1);
    EXPECT_EQ(people.getCount(), 12);
    EXPECT_EQ(people.getFrames(), 2);
    const char* last = people.image(short(12 * 8 - 1));  // a person past the ten held
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(le::get16(last), 3);
    EXPECT_EQ(uint8_t(last[4]), 12 * 8 - 1);

    put("q.peo", peopleFile("peo2", 2));
    captureStdout();
    EXPECT_EQ(people.load("q.peo"), 0);
    EXPECT_EQ(capturedStdout(), "ERROR! Invalid peo file q.peo!!!");
    // The refused load keeps what was loaded, where a load would unload it first (a scene kept
    // after a failed change keeps its roles' pictures).
    EXPECT_EQ(people.getCount(), 12);

    // The engine's own arrays still read "peo2" and refuse "peop".
    GPeopleArray engine;
    EXPECT_EQ(engine.load("q.peo"), 1);
    captureStdout();
    EXPECT_EQ(engine.load("p.peo"), 0);
    capturedStdout();
}

// A cut file loads as the engine's does: the persons it holds whole have their pictures, the
// one it cuts has none and says so.
TEST_F(StoryPeopleTest, ACutFileServesThePersonsItHoldsWhole)
{
    story::StoryPeopleArray people;
    const std::string full = peopleFile("peop", 12);
    const int block = 4 * 2 * (3 * 2 + 4);
    put("cut.peo", full.substr(0, size_t(12 + 11 * block + 1)));
    ASSERT_EQ(people.load("cut.peo"), 1);
    const char* last = people.image(short(10 * 8 + 3));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(uint8_t(last[4]), 10 * 8 + 3);
    captureStdout();
    EXPECT_EQ(people.image(short(11 * 8 + 3)), nullptr);
    EXPECT_EQ(capturedStdout(), "Failed to read 80 bytes of peoImage! (11)\n");

    put("short.peo", full.substr(0, size_t(12 + 9 * block + block - 1)));
    captureStdout();
    EXPECT_EQ(people.load("short.peo"), 0);
    EXPECT_EQ(capturedStdout(), "Failed to read 80 bytes of peoImage!\n");
    EXPECT_EQ(people.getCount(), 12);  // what was loaded stays, as above
}

}  // namespace
