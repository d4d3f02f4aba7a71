// The README's commands for running the programs by hand and for the role-playing mode, run as
// written over the build's programs and sample data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// The first command line (indented four spaces) of the README section `title`.
std::string readmeCommand(const std::string& title)
{
    std::ifstream in(fs::path(HAL_SOURCE_DIR) / "README.md");
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0)
            inSection = line == "## " + title;
        else if (inSection && line.rfind("    ", 0) == 0)
            return line.substr(4);
    }
    return "";
}

// The command starts the launcher where the programs and the data sit together: the probe is
// found and runs, the opening plays, and the chain goes on to the strategy program.
TEST(Readme, RunningTheProgramsByHandStartsTheWholeChain)
{
    const std::string command = readmeCommand("Running the programs by hand");
    ASSERT_NE(command.find("./launch"), std::string::npos) << command;
    // The build's layout, as the command expects it below the current directory.
    const TempDir top("readme");
    fs::create_directories(top / "build/release");
    fs::create_directory_symlink(HAL_BIN_DIR, top / "build/release/bin");
    fs::create_directory_symlink(HAL_DATA_DIR, top / "build/release/data");

    Program p;
    p.path = "/bin/bash";
    p.args = {"-c", command};
    p.dir = top.path().string();
    p.env = {{"PC_XMS_KB", "65536"}, {"PC_FREE_MEMORY", "20000000"}};
    const Outcome r = run(p);
    const std::string said = r.out + r.err;
    EXPECT_EQ(said.find("not found"), std::string::npos) << said;
    EXPECT_NE(said.find("Largest available memory block size = 20000000 bytes."), std::string::npos)
        << said;
    EXPECT_TRUE(fs::is_symlink(top / "build/release/run/halmemw.xxx"));
    EXPECT_TRUE(fs::is_symlink(top / "build/release/run/chinese.pat"));
    // The opening played through (anything else ends the chain with 4); the strategy program is
    // not built yet, which the launcher ends with 255 as DOS would for a missing program.
    if (fs::exists(fs::path(HAL_BIN_DIR) / "mir2w.xxx"))
        EXPECT_NE(r.code, 4) << said;
    else
        EXPECT_EQ(r.code, 255) << said;
}

// The role-playing mode's command builds its starter and the data maker (nothing to do in a
// build that has them), makes the mode's sample set and starts a new game on it: the leader
// stands on the start scene and takes a step up. The command ends with the starter's name, so
// the test's own words go after it.
TEST(Readme, TheRolePlayingModesCommandMakesItsSetAndStartsANewGame)
{
    const std::string command = readmeCommand("The role-playing mode");
    ASSERT_NE(command.find("storyrun"), std::string::npos) << command;
    // A clone as the command expects it around the current directory: the sources, and a build
    // folder of everything of this build but the sample sets, which the command makes anew.
    // (The build's rules name the sources relative to the folder, as ../../story/...)
    const TempDir top("readmestory");
    for (const auto& e : fs::directory_iterator(HAL_SOURCE_DIR)) {
        if (e.path().filename() != "build")
            fs::create_symlink(e.path(), top / e.path().filename().string());
    }
    const fs::path build = fs::path(HAL_BIN_DIR).parent_path();
    fs::create_directories(top / "build/release");
    for (const auto& e : fs::directory_iterator(build)) {
        const std::string name = e.path().filename().string();
        if (name != "data" && name != "storydata" && name != "testdata" && name != "run")
            fs::create_symlink(e.path(), top / "build/release" / name);
    }
    Program p;
    p.path = "/bin/bash";
    // Started as the README starts it, and told to say where the leader stands and steps (a
    // player's run says nothing: see StoryRun.WithoutReportTheStarterTellsNothing).
    p.args = {"-c", command + " -1 report"};
    p.dir = top.path().string();
    p.script = "key Up; wait 300; end 0";
    const Outcome r = run(p);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("scene 1, leader at 54 84\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("step 1 54 83 1000 1\n"), std::string::npos) << r.out;
    for (const char* made :
         {"storydata/pflow.atn", "storydata/frame/god.frm", "data/chinese.len"}) {
        EXPECT_TRUE(fs::is_regular_file(top / "build/release" / made)) << made;
        EXPECT_FALSE(fs::is_symlink(top / "build/release" / made)) << made;
    }
}

}  // namespace
