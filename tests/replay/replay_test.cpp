// A whole game replayed through the real programs, started by the launcher as a player starts
// it: the opening, a new game, a save and a load through the system menu, a weapon bought and
// put on, free officers recruited, months passing with the computer lords acting, a war won on
// the battle screen, the game after the war saved and loaded again, the hidden commands' win, the
// ending. Run twice headless it gives the same screens and save bytes, its screens are golden
// pictures (HAL_RERECORD=1 re-records them); in a window under Xvfb it ends the same way.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pc/le.h"
#include "strategy/sdata.h"
#include "tests/support/display.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kPrograms = {"launch",      "s3fix",     "picview",    "haltitw.xxx",
                                            "halmemw.xxx", "mir2w.xxx", "mir2vmm.xxx"};
// The screens the whole game dumps; all but the walk and the loaded game (which must equal the
// start) are golden pictures.
const std::vector<std::string> kShots = {
    "01-start.png",   "02-walked.png",     "03-loaded.png", "05-shop.png",   "06-equipped.png",
    "07-recruit.png", "08-month.png",      "09-war.png",    "10-choose.png", "11-field.png",
    "12-attack.png",  "13-battle-won.png", "14-won.png"};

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
    Outcome play(const std::string& gameKeys, const std::map<std::string, std::string>& more = {},
                 const std::vector<std::string>& wrap = {}, int seconds = 240) const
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
        p.env = {
            {"PC_XMS_KB", "65535"},
            {"PC_FREE_MEMORY", "20000000"},
            {"PC_KEYS_HALTITW_XXX", kShowKeys},
            {"PC_SCRIPT_MIR2W_XXX", gameKeys.find('/') == std::string::npos
                                        ? std::string(HAL_SOURCE_DIR) + "/tests/replay/" + gameKeys
                                        : gameKeys}};
        for (const auto& [k, v] : more)
            p.env[k] = v;
        p.seconds = seconds;
        return run(p);
    }
};

// The won game ends in the ending show, whose own end the launcher passes on.
constexpr int kEndedCode = 66;
// The save file: its size, and where the city's people and the relations begin.
constexpr size_t kSaveSize = 68388, kSceneRolesAt = 46297, kRelationsAt = 66466;
constexpr size_t kStateAt = 4, kOfficersAt = 21385, kCitiesAt = 41803;
constexpr size_t kKingsAt = kSaveSize - sizeof(KING_LIST);
// The slots the whole game saves to.
constexpr int kSlots = 6;

// Values of a save file.
int32_t at16(const std::string& save, size_t offset)
{
    return int16_t(le::get16(save.data() + offset));
}
int32_t state(const std::string& save, size_t field) { return at16(save, kStateAt + field); }
int32_t officer(const std::string& save, int id, size_t field)
{
    return at16(save, kOfficersAt + sizeof(OFFICER_RECORD) * size_t(id) + field);
}
int32_t cityOwner(const std::string& save, int city)
{
    return at16(save, kCitiesAt + sizeof(CITY_RECORD) * size_t(city));
}
int32_t money(const std::string& save)
{
    for (int k = 0; k < at16(save, kKingsAt); ++k) {
        const size_t r = kKingsAt + 2 + sizeof(KING_RECORD) * size_t(k);
        if (at16(save, r) == 0)
            return int32_t(le::get32(save.data() + r + offsetof(KING_RECORD, money)));
    }
    return -1;
}
int stored(const std::string& save, int goods)
{
    const size_t store = kStateAt + offsetof(SDATA_STATE, store);
    for (int i = 0; i < at16(save, store); ++i)
        if (at16(save, store + 2 + 4 * size_t(i)) == goods)
            return at16(save, store + 4 + 4 * size_t(i));
    return 0;
}
int32_t months(const std::string& save)
{
    return state(save, offsetof(SDATA_STATE, year)) * 12 +
           state(save, offsetof(SDATA_STATE, month));
}

TEST(Replay, AWholeGameGivesTheSameScreensAndSavesEveryRunGolden)
{
    GameDir first, second;
    const Outcome a = first.play("whole.keys"), b = second.play("whole.keys");
    ASSERT_EQ(a.code, kEndedCode) << a.out << a.err;
    ASSERT_EQ(b.code, kEndedCode) << b.out << b.err;
    for (const std::string& shot : kShots) {
        ASSERT_TRUE(first.exists(shot)) << shot;
        EXPECT_TRUE(readPng(first / shot) == readPng(second / shot)) << shot;
        if (shot != "02-walked.png" && shot != "03-loaded.png") {
            EXPECT_TRUE(matchesGoldenPicture("replay/golden/" + shot, readPng(first / shot)));
        }
    }
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string name = "SAVE/DATA." + std::to_string(slot);
        ASSERT_EQ(first.read(name).size(), kSaveSize) << name;
        EXPECT_TRUE(second.read(name) == first.read(name)) << name;
    }

    // Slot 1, saved where the game began, loaded after a walk: the same picture as the new game,
    // and saved again into slot 2 the same game, but for the people walking the city, who
    // walked on between the load and the save.
    const std::string start = first.read("SAVE/DATA.1"), again = first.read("SAVE/DATA.2");
    EXPECT_FALSE(readPng(first / "02-walked.png") == readPng(first / "03-loaded.png"));
    EXPECT_TRUE(readPng(first / "01-start.png") == readPng(first / "03-loaded.png"));
    EXPECT_TRUE(again.compare(0, kSceneRolesAt, start, 0, kSceneRolesAt) == 0);
    EXPECT_TRUE(again.compare(kRelationsAt, std::string::npos, start, kRelationsAt) == 0);

    // Slot 3: the shop's first weapon bought and put on the lord, his own back in the store.
    const std::string equipped = first.read("SAVE/DATA.3");
    constexpr int kBought = 13;
    const int32_t own = officer(start, 0, offsetof(OFFICER_RECORD, weapon));
    ASSERT_NE(own, kBought);
    EXPECT_EQ(officer(equipped, 0, offsetof(OFFICER_RECORD, weapon)), kBought);
    EXPECT_EQ(stored(equipped, own), stored(start, own) + 1);
    EXPECT_EQ(money(equipped), money(start) - goodsTable[kBought].price);

    // Slot 4, after the war: city 9 taken, its three free officers serving, two months and the
    // march gone by, and city 22 won on the battle screen.
    const std::string won = first.read("SAVE/DATA.4");
    EXPECT_EQ(cityOwner(start, 9), 208);
    EXPECT_EQ(cityOwner(won, 9), 0);
    for (int o : {8, 10, 18}) {
        EXPECT_NE(officer(start, o, offsetof(OFFICER_RECORD, status)), 1) << o;
        EXPECT_EQ(officer(won, o, offsetof(OFFICER_RECORD, status)), 1) << o;
    }
    EXPECT_GE(months(won), months(start) + 2);
    EXPECT_NE(cityOwner(start, 22), 0);
    EXPECT_EQ(cityOwner(won, 22), 0);

    // Slot 5: two steps after it; slot 6: slot 4 loaded and saved again, the steps undone, the
    // same game but for the people walking the city.
    const std::string walked = first.read("SAVE/DATA.5"), reloaded = first.read("SAVE/DATA.6");
    EXPECT_FALSE(walked.compare(0, kSceneRolesAt, won, 0, kSceneRolesAt) == 0);
    EXPECT_TRUE(reloaded.compare(0, kSceneRolesAt, won, 0, kSceneRolesAt) == 0);
    EXPECT_TRUE(reloaded.compare(kRelationsAt, std::string::npos, won, kRelationsAt) == 0);
}

// The same whole game through the window front end under a virtual X server, on the program's
// own time (PC_CLOCK=program): however slow the sanitizers and a busy machine make it, the
// script's waits count only what the program waits, so it plays as headless: the same screens
// and saves.
TEST(Replay, TheSameGameInAWindowEndsTheSameWay)
{
    if (!fs::exists("/usr/bin/xvfb-run"))
        GTEST_SKIP() << "no xvfb-run";
    GameDir window, headless;
    // A window waits for the player once its script is spent: a game that went another way than
    // the script's is ended a minute of its own time after the last step, not by the time limit.
    const Outcome r = window.play("whole.keys",
                                  {{"PC_FRONTEND", "sdl"},
                                   {"PC_CLOCK", "program"},
                                   {"PC_KEYS_MIR2W_XXX", "wait 60000; end 97"},
                                   {"SDL_AUDIODRIVER", "dummy"},
                                   {"LSAN_OPTIONS", kDbusLeaksIgnored}},
                                  {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1024x768x24"}, 480);
    ASSERT_EQ(r.code, kEndedCode) << r.out << r.err;
    const Outcome h = headless.play("whole.keys");
    ASSERT_EQ(h.code, kEndedCode) << h.out << h.err;
    for (const std::string& shot : kShots)
        EXPECT_TRUE(readPng(window / shot) == readPng(headless / shot)) << shot;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string name = "SAVE/DATA." + std::to_string(slot);
        ASSERT_EQ(window.read(name).size(), kSaveSize) << name;
        EXPECT_TRUE(window.read(name) == headless.read(name)) << name;
    }
}

// The long replay, run only when asked (HAL_LONG_REPLAY=1; some minutes): in every scenario the
// computer lords play 100 years while random keys stand in for the player (walks, talks, the
// command menu and its dialogs, the overview map, and the hidden commands' next month, most of
// which a box or a dialog takes instead). The game must never crash, hang or stop on an
// assertion (exit code 3). It is played in runs of a few thousand keys, the hidden "save" typed
// every fifty keys (taken whenever the map has the keys), each run loading slot 1 from the title
// menu where the run before left it; a game that goes no further in a run (lost) is followed by
// a new one, and the years of all are counted.
TEST(Replay, EveryScenarioPlaysAHundredYearsOnRandomKeys)
{
    const char* asked = std::getenv("HAL_LONG_REPLAY");
    if (!asked || std::string(asked) != "1")
        GTEST_SKIP() << "the long replay runs with HAL_LONG_REPLAY=1";
    // Half of them the next month, which also closes a box that waits for a key.
    const char* const kRandomKeys[] = {"Up", "Down", "Left", "Right", "Enter", "Space", "Esc", "F1",
                                       "N",  "N",    "N",    "N",     "N",     "N",     "N",   "N"};
    constexpr int kYears = 100, kRuns = 120, kKeysARun = 3000;
    for (int scenario = 0; scenario < 6; ++scenario) {
        GameDir dir;
        int years = 0, last = -1;  // the years played, the year of the last save
        bool fresh = true;
        for (int run = 0; run < kRuns && years < kYears; ++run) {
            std::mt19937 random(unsigned(1000 * scenario + run));
            std::string script;
            if (fresh) {
                script =
                    "wait 300; key Enter; wait 300; key Enter; wait 300; key Enter; wait 300; ";
                for (int i = 0; i < scenario; ++i)
                    script += "key Down; wait 30; ";
                script += "key Enter; wait 1000\n";
            } else {
                script =
                    "wait 300; key Down; wait 300; key Enter; wait 300; key Enter; wait 2500; "
                    "key Space; wait 300\n";
            }
            auto type = [&script](const std::string& word) {
                for (char c : word)
                    script += std::string("key ") + c + "; wait 30\n";
            };
            type("fazel:onrun");
            // The hidden "save" typed now and then is taken whenever the map has the keys.
            for (int k = 1; k <= kKeysARun; ++k) {
                script += std::string("key ") + kRandomKeys[random() % std::size(kRandomKeys)] +
                          "; wait " + std::to_string(30 + random() % 400) + "\n";
                if (k % 50 == 0)
                    type("save");
            }
            script += "end 0\n";
            dir.write("long.keys", script);
            const Outcome r = dir.play((dir / "long.keys").string(), {}, {}, 600);
            ASSERT_FALSE(r.timedOut) << "scenario " << scenario << ", run " << run;
            ASSERT_TRUE(r.code == 0 || r.code == kEndedCode)
                << "scenario " << scenario << ", run " << run << ": exit code " << r.code << "\n"
                << r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0) << r.err;
            // A game that went no further (lost, or won) is followed by a new one.
            const std::string saved = dir.read("SAVE/DATA.1");
            const int year =
                saved.size() == kSaveSize ? state(saved, offsetof(SDATA_STATE, year)) : -1;
            if (year > last && last >= 0 && !fresh)
                years += year - last;
            fresh = year <= last && !fresh;
            last = year;
            if (fresh)
                dir.remove("SAVE/DATA.1");
        }
        std::cout << "scenario " << scenario << ": " << years << " years played\n";
        EXPECT_GE(years, kYears) << "scenario " << scenario;
    }
}

}  // namespace
