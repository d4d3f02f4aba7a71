// A whole game replayed through the real programs, started by the launcher as a player starts
// it: the opening, a new game, a save and a load through the system menu, the hidden commands'
// win, the ending. Run twice headless it gives the same screens and save bytes; run in a window
// under Xvfb it ends the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/picture.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kPrograms = {"launch",      "s3fix",     "picview",    "haltitw.xxx",
                                            "halmemw.xxx", "mir2w.xxx", "mir2vmm.xxx"};
const std::vector<std::string> kShots = {"01-start.png", "02-walked.png", "03-loaded.png",
                                         "04-won.png"};

// The opening and the ending: Esc ends a caption, and in the wait after one the pictures.
const std::string kShowKeys =
    "wait 500; key Esc; wait 300; key Esc; wait 300; key Esc; wait 300; "
    "key Esc; wait 300; key Esc; wait 300; key Esc; wait 300; key Esc";

// A folder as ./play makes it: links to the programs and the sample data, a save folder of
// its own.
class GameDir : public TempDir {
public:
    GameDir() : TempDir("replay")
    {
        for (const auto& e : fs::directory_iterator(HAL_DATA_DIR)) {
            const std::string name = e.path().filename().string();
            if (name != "SAVE")
                linkData({name});
        }
        fs::create_directories(path() / "SAVE");
        for (const std::string& p : kPrograms)
            fs::create_symlink(binProgram(p), path() / p);
    }

    // The launcher started with the replay's scripts; `wrap` runs it under another program.
    Outcome play(const std::map<std::string, std::string>& more = {},
                 const std::vector<std::string>& wrap = {}) const
    {
        Program p;
        p.dir = path().string();
        if (wrap.empty()) {
            p.path = (path() / "launch").string();
        } else {
            p.path = wrap[0];
            p.args.assign(wrap.begin() + 1, wrap.end());
            p.args.push_back((path() / "launch").string());
        }
        p.env = {{"PC_XMS_KB", "65535"},
                 {"PC_FREE_MEMORY", "20000000"},
                 {"PC_KEYS_HALTITW_XXX", kShowKeys},
                 {"PC_SCRIPT_MIR2W_XXX", std::string(HAL_SOURCE_DIR) + "/tests/replay/game.keys"}};
        for (const auto& [k, v] : more)
            p.env[k] = v;
        p.seconds = 240;
        return run(p);
    }
};

// The won game ends in the ending show, whose own end the launcher passes on.
constexpr int kEndedCode = 66;
// The save file: its size, and where the city's people and the relations begin.
constexpr size_t kSaveSize = 68388, kSceneRolesAt = 46297, kRelationsAt = 66466;

TEST(Replay, AWholeGameGivesTheSameScreensAndSavesEveryRun)
{
    GameDir first, second;
    const Outcome a = first.play(), b = second.play();
    ASSERT_EQ(a.code, kEndedCode) << a.out << a.err;
    ASSERT_EQ(b.code, kEndedCode) << b.out << b.err;
    for (const std::string& shot : kShots) {
        ASSERT_TRUE(first.exists(shot)) << shot;
        EXPECT_TRUE(readPng(first / shot) == readPng(second / shot)) << shot;
    }
    const std::string saved = first.read("SAVE/DATA.1");
    ASSERT_EQ(saved.size(), kSaveSize);
    EXPECT_TRUE(second.read("SAVE/DATA.1") == saved);
    EXPECT_TRUE(second.read("SAVE/DATA.2") == first.read("SAVE/DATA.2"));
    // The game loaded from slot 1 and saved again into slot 2 is the game of slot 1, but for
    // the people walking the city, who walked on between the load and the save.
    const std::string again = first.read("SAVE/DATA.2");
    ASSERT_EQ(again.size(), kSaveSize);
    EXPECT_TRUE(again.compare(0, kSceneRolesAt, saved, 0, kSceneRolesAt) == 0);
    EXPECT_TRUE(again.compare(kRelationsAt, std::string::npos, saved, kRelationsAt) == 0);
    EXPECT_FALSE(readPng(first / "02-walked.png") == readPng(first / "03-loaded.png"));
}

// The same replay through the window front end, in real time, under a virtual X server.
TEST(Replay, TheSameGameInAWindowEndsTheSameWay)
{
    if (!fs::exists("/usr/bin/xvfb-run"))
        GTEST_SKIP() << "no xvfb-run";
    GameDir dir;
    const std::string suppressions = std::string(HAL_SOURCE_DIR) + "/tests/replay/lsan.supp";
    const Outcome r = dir.play({{"PC_FRONTEND", "sdl"},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"LSAN_OPTIONS", "suppressions=" + suppressions}},
                               {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1024x768x24"});
    ASSERT_EQ(r.code, kEndedCode) << r.out << r.err;
    EXPECT_TRUE(dir.exists("04-won.png"));
    EXPECT_EQ(dir.read("SAVE/DATA.1").size(), kSaveSize);
}

}  // namespace
