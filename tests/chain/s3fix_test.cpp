// The video fix run as a program: what it prints, what its child gets, and what the child's
// video BIOS calls do under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chainrun.h"
#include "pc/launchwd.h"

namespace {

const std::string kBanner =
    "Fix S3Trio64V+ !\n"
    "Video memory is cleared by this program, not by the card, on each mode set.\n";

TEST(S3fixTest, WithoutArgumentsPrintsNothing)
{
    ChainDir dir;
    dir.addProgram("s3fix");
    Outcome r = dir.run("s3fix", {});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

// The child checks from inside: set-mode calls reach the card with bit 15 of BX and come back
// with the card's status and the caller's BX; the first ten banks read zero afterwards, the
// rest of video memory is kept, window A is at bank 0; other calls pass unchanged.
TEST(S3fixTest, ChildsVideoCallsGoThroughTheHandler)
{
    ChainDir dir;
    dir.addProgram("s3fix");
    dir.addTestProgram("vbechild", "vbechild");
    Outcome r = dir.run("s3fix", {"vbechild", "check"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, kBanner);

    // Without the fix the same checks fail at the first mode set.
    EXPECT_EQ(dir.run("vbechild", {"check"}).code, 13);
}

// Only the first word of the tail reaches the child. The child's exit code is the fix's, unlike
// the plain rule that always ends with 0 and would report a failed child as a success.
TEST(S3fixTest, PassesOneWordAndTheChildsExitCode)
{
    const struct {
        std::vector<std::string> args;
        int code;
        const char* logged;
    } cases[] = {
        {{"game"}, 0, "game"},
        {{"game", "word"}, 66, "game word"},
        {{"game", "word", "more"}, 7, "game word"},
        {{"game", "w"}, 254, "game w"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ChainDir dir;
        dir.addProgram("s3fix");
        dir.addTestProgram("standin", "game");
        dir.setCode(c.args[0], c.code);
        Outcome r = dir.run("s3fix", c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, kBanner);
        EXPECT_EQ(dir.log(), std::vector<std::string>{c.logged});
    }
}

// A program that cannot be started is told and the fix ends with 255, unlike the plain rule
// that says nothing and ends with 0, a success.
TEST(S3fixTest, ProgramThatCannotStartIsToldAndFails)
{
    ChainDir dir;
    dir.addProgram("s3fix");
    Outcome r = dir.run("s3fix", {"nothere.exe", "x"});
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.out, kBanner + "Failed to run nothere.exe.\n");
}

// The launcher under the fix: the handler travels on to the programs it starts, and a won
// game still comes out as the launcher's and the fix's exit code.
TEST(S3fixTest, WholeChainRunsUnderTheFix)
{
    ChainDir dir;
    setUpChain(dir);
    dir.addProgram("s3fix");
    dir.addTestProgram("vbechild", "mir2w.xxx");
    Outcome r =
        dir.run("s3fix", {"launch"}, {{"PC_XMS_KB", "65535"}, {"PC_FREE_MEMORY", "20000000"}});
    EXPECT_EQ(r.code, 0) << r.err;  // the strategy stand-in's checks held

    dir.addTestProgram("standin", "mir2w.xxx");
    dir.setCode("mir2w.xxx", 66);
    r = dir.run("s3fix", {"launch"}, {{"PC_XMS_KB", "65535"}, {"PC_FREE_MEMORY", "20000000"}});
    EXPECT_EQ(r.code, 66);
    ASSERT_FALSE(dir.log().empty());
    EXPECT_EQ(dir.log().back(), "haltitw.xxx 1 " + std::string(pc::launchWord()));
}

}  // namespace
