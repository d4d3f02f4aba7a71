// The launcher run as a program over the real memory probe and title program and stand-ins for
// the strategy program: memory checks, the order of the chain, and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "chainrun.h"
#include "pc/launchwd.h"
#include "tests/support/display.h"

namespace {

const std::string kWord = pc::launchWord();
const std::string kNotice = "NOW,VMM triggerred................................\n";

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override { setUpChain(dir); }
    Outcome launch(const std::string& xmsKB, const std::string& freeBytes = "20000000",
                   std::map<std::string, std::string> env = {})
    {
        env["PC_XMS_KB"] = xmsKB;
        env["PC_FREE_MEMORY"] = freeBytes;
        return dir.run("launch", {}, env);
    }
    ChainDir dir;
};

TEST_F(LaunchTest, WithoutAnXmsDriverEndsWithOne)
{
    Outcome r = launch("none");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "XMM not installed,remember to embed himem.sys in config.sys");
    EXPECT_TRUE(dir.log().empty());
}

TEST_F(LaunchTest, TooLittleExtendedMemoryEndsWithTwo)
{
    for (const char* kb : {"0", "2047"}) {
        Outcome r = launch(kb);
        EXPECT_EQ(r.code, 2) << kb;
        EXPECT_EQ(r.out, "XMM not enough\n") << kb;
    }
    EXPECT_TRUE(dir.log().empty());
}

// Which strategy program runs: the low-memory one when the extended memory is under 10240 KB
// or the probe finds no block of 9,500,000 bytes. The opening show prints its memory line too.
TEST_F(LaunchTest, ChoosesTheStrategyProgramByMemory)
{
    const struct {
        const char* xmsKB;
        const char* freeBytes;
        bool lowMemory;
    } cases[] = {
        {"2048", "20000000", true},  {"10239", "20000000", true}, {"10240", "20000000", false},
        {"65535", "9500000", false}, {"65535", "9499999", true},  // the probe's NOVMM answer is 0
        {"2048", "4000000", true},  // just enough for the opening show
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xmsKB) + " KB, " + c.freeBytes + " bytes");
        std::filesystem::remove(dir.path() / "chain.log");
        Outcome r = launch(c.xmsKB, c.freeBytes);
        EXPECT_EQ(r.code, 0);
        std::string out = blockLine(c.freeBytes) + blockLine(c.freeBytes) + blockLine(c.freeBytes);
        if (c.lowMemory)
            out += kNotice;
        EXPECT_EQ(r.out, out);
        const std::vector<std::string> log = {
            "haltitw.xxx 0 " + kWord,
            std::string(c.lowMemory ? "mir2vmm.xxx " : "mir2w.xxx ") + kWord,
        };
        EXPECT_EQ(dir.log(), log);
    }
}

TEST_F(LaunchTest, FirstProbeAnsweringNoEndsWithThree)
{
    Outcome r = launch("65535", "2047999");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.out, blockLine("2047999") + "XMM not enough\n");
    EXPECT_TRUE(dir.log().empty());
}

TEST_F(LaunchTest, MissingProbeEndsWithThree)
{
    std::filesystem::remove(dir.path() / "halmemw.xxx");
    Outcome r = launch("65535");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.out, "halmemw.xxx not found!!!\n");
    EXPECT_TRUE(dir.log().empty());
}

// A probe file that is there but cannot be started answers -1, which counts as enough memory.
TEST_F(LaunchTest, ProbeThatCannotStartLetsTheChainGoOn)
{
    std::filesystem::remove(dir.path() / "halmemw.xxx");
    dir.write("halmemw.xxx", "not a program");
    Outcome r = launch("65535");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, blockLine("20000000"));  // the opening show's
    EXPECT_EQ(dir.log(),
              (std::vector<std::string>{"haltitw.xxx 0 " + kWord, "mir2w.xxx " + kWord}));
}

// The opening show ends with 255 when memory is short for it (though enough for the probe), with
// 1 when a font file is missing (the probe answers 1 then too), and a title program that ends
// with 0 (a stand-in's answer) stops the chain the same way.
TEST_F(LaunchTest, OpeningShowNotFinishingEndsWithFour)
{
    const std::map<std::string, std::string> aKey = {{"PC_KEYS_HALTITW_XXX", "key esc"}};
    {
        Outcome r = launch("65535", "3999999", aKey);
        EXPECT_EQ(r.code, 4);
        EXPECT_EQ(r.out, blockLine("3999999") + blockLine("3999999") + blockLine("3999999") +
                             "Not enough XMS memory!!!\n");
        EXPECT_EQ(dir.log(), std::vector<std::string>{"haltitw.xxx 0 " + kWord});
    }
    {
        std::filesystem::remove(dir.path() / "chain.log");
        std::filesystem::remove(dir.path() / "chinese.pat");
        Outcome r = launch("65535");
        EXPECT_EQ(r.code, 4);
        EXPECT_EQ(r.out,
                  "16\n16\n" + blockLine("20000000") + "16\n");  // the renderer's message each time
        EXPECT_EQ(dir.log(), std::vector<std::string>{"haltitw.xxx 0 " + kWord});
        dir.copyData({"chinese.pat"});
    }
    {
        std::filesystem::remove(dir.path() / "chain.log");
        dir.setCode("haltitw.xxx", 0, "0");
        Outcome r = launch("65535");
        EXPECT_EQ(r.code, 4);
        EXPECT_EQ(dir.log(), std::vector<std::string>{"haltitw.xxx 0 " + kWord});
    }
    std::filesystem::remove(dir.path() / "chain.log");
    std::filesystem::remove(dir.path() / "haltitw.xxx");
    EXPECT_EQ(launch("65535").code, 4);
    EXPECT_TRUE(dir.log().empty());
}

// A window that cannot be shown (a DISPLAY that no server answers) ends each program of the
// chain with 1 and a line on standard error naming the display: the probes' 1 lets the chain go
// on, the opening show's stops it with 4 before the strategy program, and the line reaches
// whoever started the launcher (./play's player).
TEST_F(LaunchTest, AWindowThatCannotBeShownIsSaidAndStopsTheChainWithFour)
{
    if (!std::filesystem::exists(binProgram("hal_window.so")))
        GTEST_SKIP() << "built without the window";
    if (consoleDisplayOpen())
        GTEST_SKIP() << "SDL may show the window on this console's own display";
    std::map<std::string, std::string> env = unreachableDisplay();
    env["PC_FRONTEND"] = "";  // the window, as a display is set
    const Outcome r = launch("65535", "20000000", env);
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.err.find("pc: the window cannot be shown: the display DISPLAY=:97531 cannot be "
                         "reached"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(dir.log(), std::vector<std::string>{"haltitw.xxx 0 " + kWord});
}

// The ending show runs only after a won game (66), and then its result is the launcher's: the
// real show's 66, or a stand-in's answer.
TEST_F(LaunchTest, EndingShowFollowsAWonGame)
{
    const struct {
        int strategy;
        int ending;
        int code;
    } cases[] = {
        {0, 66, 0},   {1, 66, 1},   {254, 66, 254}, {255, 66, 255},
        {65, 66, 65}, {66, 66, 66}, {66, 0, 0},     {66, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.strategy) + " then " + std::to_string(c.ending));
        std::filesystem::remove(dir.path() / "chain.log");
        std::filesystem::remove(dir.path() / "haltitw.xxx.1.code");
        dir.setCode("mir2w.xxx", c.strategy);
        if (c.ending != 66)
            dir.setCode("haltitw.xxx", c.ending, "1");
        Outcome r = launch("65535");
        EXPECT_EQ(r.code, c.code);
        std::vector<std::string> log = {"haltitw.xxx 0 " + kWord, "mir2w.xxx " + kWord};
        if (c.strategy == 66)
            log.push_back("haltitw.xxx 1 " + kWord);
        EXPECT_EQ(dir.log(), log);
    }
}

TEST_F(LaunchTest, LowMemoryGameWonRunsTheEndingToo)
{
    dir.setCode("mir2vmm.xxx", 66);
    Outcome r = launch("4096");
    EXPECT_EQ(r.code, 66);
    EXPECT_EQ(dir.log(), (std::vector<std::string>{"haltitw.xxx 0 " + kWord, "mir2vmm.xxx " + kWord,
                                                   "haltitw.xxx 1 " + kWord}));
}

TEST_F(LaunchTest, StrategyProgramThatCannotStartEndsWith255)
{
    std::filesystem::remove(dir.path() / "mir2w.xxx");
    Outcome r = launch("65535");
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(dir.log(), std::vector<std::string>{"haltitw.xxx 0 " + kWord});
}

}  // namespace

// The whole chain on the sample data with the real strategy program behind the stand-ins: the
// launcher ends with what the strategy program ends with (here the title menu's quit), and with
// little extended memory it is the low-memory name that runs.
TEST(LaunchChain, TheRealStrategyProgramEndsTheChain)
{
    for (const bool low : {false, true}) {
        SCOPED_TRACE(low ? "low memory" : "enough memory");
        ChainDir dir;
        setUpChain(dir);
        dir.addProgram("mir2w.xxx", "mir2w.xxx.real");
        dir.addProgram("mir2vmm.xxx", "mir2vmm.xxx.real");
        for (const auto& e : std::filesystem::directory_iterator(HAL_DATA_DIR)) {
            const std::string name = e.path().filename().string();
            if (name != "SAVE" && !dir.exists(name))
                dir.linkData({name});
        }
        std::filesystem::create_directories(dir.path() / "SAVE");
        const std::string quit = "wait 300; key Down; wait 100; key Down; wait 100; key Enter";
        std::map<std::string, std::string> env = {
            {"PC_XMS_KB", low ? "4096" : "65535"}, {"PC_FREE_MEMORY", "20000000"},
            {"PC_KEYS_HALTITW_XXX", "key esc"},    {"PC_KEYS_MIR2W_XXX", quit},
            {"PC_KEYS_MIR2VMM_XXX", quit},
        };
        const Outcome r = dir.run("launch", {}, env);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_EQ(dir.log(), (std::vector<std::string>{
                                 "haltitw.xxx 0 " + kWord,
                                 std::string(low ? "mir2vmm.xxx " : "mir2w.xxx ") + kWord}));
        EXPECT_NE(r.out.find(blockLine("20000000")), std::string::npos) << r.out;
    }
}
