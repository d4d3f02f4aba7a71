// The strategy program run end to end on the sample data with key scripts: its exit codes, save
// slot 0 loaded before the second new game of a run, the three new-game questions, a new game
// entering the start city, walking, leaving the city for its world area and coming back, winning
// through the hidden commands, the overview map, a game saved through the hidden commands and
// loaded through the title menu's list, and empty or damaged slots refused there with a way back to
// the title menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pc/le.h"
#include "strategy/sdata.h"
#include "tests/support/golden.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"
#include "mir2wgame.h"

namespace {

// The data without "bin\map\city0.sq2": the scene files are then read from the CD, which the
// setting PC_CD_DIR puts in the folder "cd" of the run's own, made empty.
void dataOnTheCdOnly(const Game& g)
{
    g.unlinkFolder("bin");
    g.unlinkFolder("bin/map");
    g.remove("bin/map/city0.sq2");
    std::filesystem::create_directories(g / "cd");
}

// The start city's frame names scene data that are not there.
void startSceneUnreadable(const Game& g)
{
    std::string frame = readFile(std::filesystem::path(HAL_DATA_DIR) / "frame/city19.frm");
    ASSERT_GT(frame.size(), 18u);
    const char name[13] = "gone.sq2";
    frame.replace(5, 13, name, 13);
    g.unlinkFolder("frame");
    g.write("frame/city19.frm", frame);
}

TEST(StrategyProgram, ExitCodes)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::function<void(const Game&)> prepare;
        std::string script;
        int code;
        const char* says;  // after the memory line; nullptr: nothing more
    } cases[] = {
        {"too little memory",
         {{"PC_FREE_MEMORY", "4999999"}},
         nullptr,
         "",
         255,
         "Not enough XMS memory!!!\n"},
        {"no CD drive",
         {{"PC_CD_LETTER", "none"}},
         nullptr,
         "",
         254,
         "ERROR: can not find CDROM!\n"},
        {"scene data neither on the disk nor on the CD",
         {{"PC_CD_DIR", "cd"}},
         dataOnTheCdOnly,
         "",
         255,
         "Please put the game cdrom in your cdrom device!\n"},
        {"scene data on the CD only",
         {{"PC_CD_DIR", "cd"}},
         [](const Game& g) {
             dataOnTheCdOnly(g);
             std::filesystem::create_directories(g / "cd/bin/map");
             std::filesystem::create_symlink(
                 std::filesystem::path(HAL_DATA_DIR) / "bin/map/city0.sq2",
                 g / "cd/bin/map/city0.sq2");
         },
         "wait 300; " + kQuit,
         0,
         nullptr},
        {"no palette",
         {},
         [](const Game& g) { g.remove("mirel2.pal"); },
         "",
         255,
         "Failed to open the pal file.\n"},
        {"no pictures",
         {},
         [](const Game& g) { g.remove("border.dat"); },
         "",
         255,
         "Failed to load image!\n"},
        // Unreadable scene data end the program with -1, not with the 0 of a player who quit.
        {"the start city's scene data unreadable",
         {},
         startSceneUnreadable,
         newGame(),
         255,
         "Failed to init game data gone.sq2!\n"},
        {"quit", {}, nullptr, "wait 300; " + kQuit, 0, nullptr},
        {"won",
         {},
         nullptr,
         newGame() + typed("fazel:on") + typed("win") + kToTheGate +
             "wait 500; key Enter; wait 300; key Esc; wait 1500; key Up; wait 100; key Up; "
             "wait 2500; key Enter; wait 500; ",
         66,
         nullptr},
    };
    for (const Case& c : cases) {
        Game g;
        if (c.prepare)
            c.prepare(g);
        const Outcome r = g.run(c.script, c.env);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.out << r.err;
        if (c.env.count("PC_FREE_MEMORY") == 0) {
            EXPECT_EQ(r.out.substr(0, kMemoryLine.size()), kMemoryLine) << c.what;
        }
        if (c.says) {
            EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << ": " << r.out;
        } else {
            EXPECT_EQ(r.out, kMemoryLine) << c.what;
        }
    }
}

// From the second game of a run on, save slot 0 is loaded before the new game is set up: what
// the set-up does not write (the talks spent, the last speeches) comes from it. The first game
// of a run does not load it.
TEST(StrategyProgram, TheSecondNewGameOfARunLoadsSlotZeroFirst)
{
    const size_t talked = offsetof(SDATA_STATE, talked) + 2 * 777;
    const size_t note = offsetof(SDATA_STATE, officerNotes) + 2 * 100;
    Game g;
    ASSERT_EQ(g.run(newGame() + kSaveAndLeave + kQuit).code, 0);
    std::string slot0 = g.read("SAVE/DATA.0");
    ASSERT_EQ(slot0.size(), size_t(SData::kSaveSize));
    ASSERT_EQ(g.stateValue(talked, 0), 0);
    le::put16(slot0.data() + 4 + talked, 1);
    le::put16(slot0.data() + 4 + note, 205);

    g.write("SAVE/DATA.0", slot0);
    Outcome r = g.run(newGame() + kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(g.stateValue(talked), 0) << "the first game";
    EXPECT_EQ(g.stateValue(note), 0) << "the first game";

    g.write("SAVE/DATA.0", slot0);
    r = g.run(newGame() + typed("fazel:on") + "key q; wait 500; " + newGame() + kSaveAndLeave +
              kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(g.stateValue(talked), 1) << "the second game";
    EXPECT_EQ(g.stateValue(note), 205) << "the second game";
}

TEST(StrategyProgram, TheQuestionsSetDifficultyEventsAndScenario)
{
    const size_t difficulty = offsetof(SDATA_STATE, difficulty);
    const size_t events = offsetof(SDATA_STATE, eventsOn);
    const size_t scenario = offsetof(SDATA_STATE, scenario);
    {
        // Esc in the title menu starts a new game, as its first choice does, and takes the
        // first answer of each question.
        Game g;
        const Outcome r = g.run(
            "key Esc; wait 300; key Esc; wait 300; key Esc; wait 300; "
            "key Esc; wait 300; key Enter; wait 1000; " +
            kSaveAndLeave + kQuit);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_EQ(g.stateValue(difficulty), 0);
        EXPECT_EQ(g.stateValue(events), 1);
        EXPECT_EQ(g.stateValue(scenario), 0);
        EXPECT_EQ(g.stateValue(offsetof(SDATA_STATE, place)), 19) << "the lord's start city";
    }
    {
        Game g;
        const Outcome r = g.run(newGame("key Down; wait 100; key Down; wait 100; key Enter; "
                                        "wait 300; key Down; wait 100; key Enter; wait 300; "
                                        "key Down; wait 100; ") +
                                kSaveAndLeave + kQuit);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_EQ(g.stateValue(difficulty), 2);
        EXPECT_EQ(g.stateValue(events), 0);
        EXPECT_EQ(g.stateValue(scenario), 1);
    }
}

// A damaged overview picture says what is wrong when F1 shows it, as every other damaged picture
// does; the map still opens (the names on black) and closes.
TEST(StrategyProgram, ADamagedOverviewPictureSaysSo)
{
    const auto header = [](int w, int h) {
        std::string b(4, '\0');
        le::put16(b.data(), uint16_t(w));
        le::put16(b.data() + 2, uint16_t(h));
        return b;
    };
    const struct {
        std::string bytes;
        const char* says;
    } cases[] = {
        {header(640, 480) + std::string(996, '\x05'),
         "Picture 0 of smap.dat is cut short: it needs 307204 bytes, and 1000 are there.\n"},
        {header(0, 0), "Picture 0 of smap.dat is damaged (0 x 0).\n"},
        {header(700, 500) + std::string(700 * 500, '\x05'),
         "Picture 0 of smap.dat is damaged (700 x 500).\n"},
        {"sm", "Picture 0 of smap.dat is cut short: it needs 4 bytes, and 2 are there.\n"},
    };
    for (const auto& c : cases) {
        Game g;
        g.remove("smap.dat");  // a link to the build's own set
        g.write("smap.dat", c.bytes);
        const Outcome r =
            g.run(newGame() + "key F1; wait 1500; key Esc; wait 300; " + kSaveAndLeave + kQuit);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.says << r.out;
    }
}

// The start screen of a new game (a golden picture; HAL_RERECORD=1 re-records it), then a walk:
// each arrow walks along a diagonal of the screen, the first press only turns the lead.
TEST(StrategyProgram, ANewGameEntersTheStartCityAndTheLeadWalks)
{
    Game g;
    const Outcome r = g.run(newGame() + "dump start.png; " + walk("Left", 6) + walk("Down", 3) +
                            "dump walked.png; key F1; wait 1500; dump overview.png; key Esc; "
                            "wait 300; " +
                            kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(matchesGoldenPicture("strategy/golden/start.png", readPng(g / "start.png")));
    EXPECT_TRUE(matchesGoldenPicture("strategy/golden/overview.png", readPng(g / "overview.png")));
    EXPECT_FALSE(readPng(g / "start.png") == readPng(g / "walked.png"));
    const std::string save = g.read("SAVE/DATA.1");
    ASSERT_EQ(save.size(), size_t(SData::kSaveSize));
    constexpr size_t kPartyAt = 45082;
    EXPECT_EQ(le::get16(save.data() + kPartyAt), 41) << "x: three Down, one of them a turn";
    EXPECT_EQ(le::get16(save.data() + kPartyAt + 2), 60) << "y: six Left, one of them a turn";
    EXPECT_EQ(le::get16(save.data() + kPartyAt + 4), 3) << "facing";
}

// Out through the gate into the world area (the lord's officers are offered and left in the
// city), then back in: the city is the player's again.
TEST(StrategyProgram, LeavingTheCityAndComingBack)
{
    Game g;
    const Outcome r = g.run(newGame() + kToTheGate +
                            "wait 500; key Enter; wait 300; key Esc; wait 1500; dump area.png; " +
                            kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(g.stateValue(offsetof(SDATA_STATE, place)), 2019);
    EXPECT_EQ(g.stateValue(offsetof(SDATA_STATE, sceneKind)), 0);
    EXPECT_EQ(g.stateValue(offsetof(SDATA_STATE, flags) + 2 * 12), 1) << "left for the world";
    const Outcome back = g.run(
        "key Down; wait 300; key Enter; wait 300; key Enter; wait 2500; key Space; wait 300; "
        "key Up; wait 100; key Up; wait 2500; dump city.png; " +
        kSaveAndLeave + kQuit);
    ASSERT_EQ(back.code, 0) << back.out << back.err;
    EXPECT_EQ(g.stateValue(offsetof(SDATA_STATE, place)), 19);
    EXPECT_EQ(g.stateValue(offsetof(SDATA_STATE, sceneKind)), 4);
}

// In the world area outside the gate lies a treasure (goods 9 at 75, 40): facing it from three
// cells away, Space finds it, and its marker goes.
TEST(StrategyProgram, ATreasureIsFound)
{
    Game g;
    const Outcome r = g.run(
        newGame() + kToTheGate + "wait 500; key Enter; wait 300; key Esc; wait 1500; " +
        walk("Down", 5) + "key Right; wait 100; dump before.png; " +
        "key Space; wait 300; dump found.png; wait 2000; dump after.png; " + kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_FALSE(readPng(g / "before.png") == readPng(g / "found.png")) << "the box";
    EXPECT_FALSE(readPng(g / "before.png") == readPng(g / "after.png")) << "the marker";
    const std::string save = g.read("SAVE/DATA.1");
    ASSERT_EQ(save.size(), size_t(SData::kSaveSize));
    constexpr size_t kTreasuresAt = 43513;
    int found = 0;
    for (int i = 0; i < kTreasures; ++i) {
        const char* t = save.data() + kTreasuresAt + 14 * i;
        if (le::get16(t) == 2019 && le::get16(t + 2) == 75 && le::get16(t + 4) == 40) {
            EXPECT_EQ(le::get16(t + 12), 0) << "no longer present";
            ++found;
        }
    }
    EXPECT_EQ(found, 1);
}

// The hidden "save" writes every slot; the title menu's list loads one back, the same game.
// The date box shown after a load closes by itself a second and a half later, with no key.
TEST(StrategyProgram, ASavedGameComesBackThroughTheLoadList)
{
    Game g;
    const Outcome r = g.run(newGame() + walk("Left", 4) + kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string saved = g.read("SAVE/DATA.3");
    ASSERT_EQ(saved.size(), size_t(SData::kSaveSize));
    const Outcome again = g.run(
        "key Down; wait 300; key Enter; wait 300; key Down; wait 100; "
        "key Down; wait 100; key Enter; wait 300; dump date.png; wait 2200; "
        "dump loaded.png; " +
        kSaveAndLeave + kQuit);
    ASSERT_EQ(again.code, 0) << again.out << again.err;
    const Picture date = readPng(g / "date.png"), loaded = readPng(g / "loaded.png");
    int changed = 0;  // pixels of the box's place at the bottom left that changed
    for (int y = 439; y < 479; ++y)
        for (int x = 0; x < 150; ++x)
            changed += !std::equal(date.at(x, y), date.at(x, y) + 3, loaded.at(x, y));
    EXPECT_GT(changed, 150 * 40 / 2) << "the date box went";
    // The people of the scene wander meanwhile; everything before their block is the same.
    constexpr size_t kSceneAt = 46297;
    EXPECT_TRUE(g.read("SAVE/DATA.3").substr(0, kSceneAt) == saved.substr(0, kSceneAt))
        << "loaded and saved again, the same game";
}

// An empty slot, then a damaged one: a message, and the title menu again.
TEST(StrategyProgram, EmptyAndDamagedSlotsAreRefusedAndTheTitleMenuComesBack)
{
    Game g;
    g.write("SAVE/DATA.2", std::string("save") + std::string(100, '\x7f'));
    const Outcome r = g.run(
        "key Down; wait 300; key Enter; wait 300; key Enter; wait 800; "
        "dump refused.png; key Esc; wait 500; dump title.png; "
        "key Down; wait 300; key Enter; wait 300; key Down; wait 100; "
        "key Enter; wait 800; key Esc; wait 500; " +
        kQuit);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Failed to open seq.dat\n"), std::string::npos)
        << "no slot was saved yet: " << r.out;
    EXPECT_NE(r.out.find("Failed to open the data file."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Failed to read data!"), std::string::npos) << r.out;
    EXPECT_FALSE(readPng(g / "refused.png") == readPng(g / "title.png"));
}

// The month passes on the step after 200.
TEST(StrategyProgram, AMonthPassesOnTheStepAfter200)
{
    Game g;
    std::string steps;
    for (int i = 0; i < 12; ++i)
        steps += walk("Left", 10) + walk("Right", 10);  // 18 steps and two turns a round
    // The new month's boxes (the date, the news) wait for a key; Enter in the view only talks.
    const std::string boxes = walk("Enter", 25);
    const Outcome r = g.run(newGame() + steps + boxes + kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(g.stateValue(offsetof(SDATA_STATE, month)), 2);
}

}  // namespace
