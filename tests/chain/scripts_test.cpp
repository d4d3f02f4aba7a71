// The README's two commands as scripts: ./play checks a data folder it is given before it sets
// anything up or builds, and ./play and ./run-tests configure the build folder they share alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

std::string scriptText(const std::string& name)
{
    return readFile(fs::path(HAL_SOURCE_DIR) / name);
}

// The command line of a script that configures build/release, without what it does with the
// output; "" when there is none.
std::string configuresRelease(const std::string& script)
{
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("cmake -S . -B build/release");
        if (at == std::string::npos)
            continue;
        line = line.substr(at);
        if (const size_t out = line.find(" >"); out != std::string::npos)
            line.resize(out);
        return line;
    }
    return "";
}

// A build type or a warnings setting of its own in either script would make the one rebuild
// the whole folder after the other.
TEST(Scripts, PlayAndRunTestsConfigureTheirSharedBuildFolderAlike)
{
    const std::string play = configuresRelease(scriptText("play"));
    const std::string tests = configuresRelease(scriptText("run-tests"));
    ASSERT_NE(play, "");
    ASSERT_NE(tests, "");
    EXPECT_EQ(play, tests);
}

// ./play DIR checks DIR first: a folder that is not there, or that lacks files the programs open
// first (their names in any case, as the programs find them), ends the script with 2 and a
// message naming what is missing and how to make the sample set, before anything is set up. A
// folder that holds them goes on to the set-up: here a stand-in that says it ran and fails.
TEST(Scripts, PlayChecksTheDataFolderBeforeSettingAnythingUp)
{
    const TempDir top("playcheck");
    fs::copy_file(fs::path(HAL_SOURCE_DIR) / "play", top / "play");
    top.write("tools/setup.sh", "#!/bin/sh\necho 'setup ran'\nexit 7\n");
    fs::permissions(top / "tools/setup.sh", fs::perms::owner_all, fs::perm_options::add);
    const char* const needed[] = {"CHINESE.LEN", "chinese.ndx", "Chinese.Pat", "NO.PAT",
                                  "mirpal.dat",  "HALTIT.RAW",  "mirel2.pal"};
    fs::create_directories(top / "empty");
    for (const char* f : needed) {
        top.write(std::string("full/") + f, "x");
        if (std::string(f) != "NO.PAT" && std::string(f) != "mirel2.pal")
            top.write(std::string("partial/") + f, "x");
    }
    const struct {
        const char* dir;
        int code;
        const char* says;
    } cases[] = {
        {"nowhere", 2, "play: nowhere is not a folder.\n"},
        {"empty", 2,
         "play: empty does not hold the game's data: chinese.len chinese.ndx chinese.pat no.pat "
         "mirpal.dat haltit.raw mirel2.pal missing.\n"},
        {"partial", 2, "play: partial does not hold the game's data: no.pat mirel2.pal missing.\n"},
        {"full", 7, "setup ran\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        Program p;
        p.path = "/bin/bash";
        p.args = {(top / "play").string(), c.dir};
        p.dir = top.path().string();
        const Outcome r = run(p);
        const std::string said = r.out + r.err;
        EXPECT_EQ(r.code, c.code) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        if (c.code == 2) {
            EXPECT_EQ(said.find("setup ran"), std::string::npos) << said;
        }
        if (c.code == 2 && std::string(c.dir) != "nowhere") {
            EXPECT_NE(said.find("mkdata DIR makes the sample set in DIR"), std::string::npos)
                << said;
        }
    }
}

}  // namespace
