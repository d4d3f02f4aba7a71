// The memory probe run as a program: its answers, the launch word, and its start-up files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chainrun.h"
#include "pc/launchwd.h"

namespace {

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.addProgram("halmemw.xxx");
        dir.copyData(kProbeFiles);
    }
    Outcome probe(const std::vector<std::string>& args, const std::string& freeBytes)
    {
        return dir.run("halmemw.xxx", args, {{"PC_FREE_MEMORY", freeBytes}});
    }
    ChainDir dir;
};

TEST_F(ProbeTest, AnswersBothQuestionsAtTheirThresholds)
{
    const std::string word = pc::launchWord();
    std::string upper = word;
    for (char& ch : upper)
        ch = char(ch - 'a' + 'A');
    struct Case {
        std::vector<std::string> args;
        std::string freeBytes;
        int code;
    } cases[] = {
        {{"2MB", word}, "2048000", 1},    {{"2MB", word}, "2047999", 0},
        {{"2mb", word}, "2048000", 1},    {{"NOVMM", word}, "9500000", 1},
        {{"NOVMM", word}, "9499999", 0},  {{"novmm", word}, "9500000", 1},
        {{"NoVmm", upper}, "9500000", 1},  // the word in capitals is the same word
        {{"2MB", word}, "4294967295", 1},  // the size is unsigned
        {{"4MB", word}, "9500000", 0},     // not a question: the size is still told
        {{"", word}, "9500000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " with " + c.freeBytes);
        Outcome r = probe(c.args, c.freeBytes);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, blockLine(c.freeBytes));
    }
}

// Without PC_FREE_MEMORY the machine is a 16 MB PC: 15,000,000 bytes free, enough for the
// strategy program under its own name (9,500,000 and more).
TEST_F(ProbeTest, WithoutTheSettingAnswersForFifteenMillionBytes)
{
    const Outcome r = dir.run("halmemw.xxx", {"NOVMM", pc::launchWord()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, blockLine("15000000"));
}

TEST_F(ProbeTest, WithoutTheLaunchWordAnswersNoAndSaysNothing)
{
    const std::string word = pc::launchWord();
    const std::vector<std::string> cases[] = {
        {},
        {"2MB"},
        {"2MB", word.substr(0, 5)},
        {"2MB", word + "x"},
        {"2MB", "abcdef"},
        {"2MB", word, word},
        {word, "2MB"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        Outcome r = probe(args, "20000000");
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "");
    }
}

// The renderer is built before the question is looked at: a missing font file ends the probe
// with 1 and the renderer's code, even for a question it would answer with no.
TEST_F(ProbeTest, MissingFontFileEndsWithOneBeforeTheQuestion)
{
    const struct {
        const char* file;
        const char* printed;
    } cases[] = {
        {"chinese.len", "17\n"},
        {"no.pat", "18 can not open no.pat!\n"},
        {"chinese.ndx", "15\n"},
        {"chinese.pat", "16\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ChainDir d;
        d.addProgram("halmemw.xxx");
        d.copyData(kProbeFiles);
        std::filesystem::remove(d.path() / c.file);
        for (const auto& args :
             {std::vector<std::string>{"2MB", pc::launchWord()}, std::vector<std::string>{}}) {
            Outcome r = d.run("halmemw.xxx", args, {{"PC_FREE_MEMORY", "1000"}});
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, c.printed);
        }
    }
}

TEST_F(ProbeTest, MissingPaletteIsToldAndTheAnswerStillComes)
{
    std::filesystem::remove(dir.path() / "mirpal.dat");
    Outcome r = probe({"2MB", pc::launchWord()}, "2048000");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Failed to open the pal file.\n" + blockLine("2048000"));
}

}  // namespace
