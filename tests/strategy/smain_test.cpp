// The strategy program's start in the process: the seed of its random numbers from the date and
// time of day, the title song that starts every pass of its main loop and the screen cleared at
// its end, the starts that cannot go on, the emergency exits and the critical error's box over
// the map view, and its words on the console before and after the key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/gvideo.h"
#include "lib/main_entry.h"
#include "lib/text.h"
#include "pc/ail.h"
#include "pc/headless.h"
#include "pc/le.h"
#include "pc/pc.h"
#include "sdfixture.h"
#include "strategy/smain.h"
#include "strategy/sview.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/keys.h"
#include "tests/support/picture.h"
#include "viewfixture.h"

namespace {

// The day a run on the program's own time sees: 1 January 1996, from noon on. Worked out by
// hand: 26 years of 365 days and the 6 leap days of 1972..1992, 9496 days, then 12 hours.
constexpr unsigned kNoonOfTheFixedDay = 9496u * 86400u + 12u * 3600u;

// The first number the generator draws after `seed`.
int firstDrawAfter(unsigned seed)
{
    pc::srand(seed);
    return pc::rand();
}

class StartSeed : public ::testing::Test {
protected:
    void SetUp() override
    {
        hl = new pc::Headless;  // its clock starts at 0
        pc::setFrontend(hl);
    }
    // The officer block of a new game of scenario 0, seeded as the program seeds it.
    static std::vector<uint8_t> officersOfANewGame()
    {
        SData& sd = gameState();
        seedRandomFromTime();
        sdState.scenario = 0;
        EXPECT_EQ(sd.newGameReset(), 1);
        EXPECT_EQ(sd.scenarioSetUp(), 1);
        const auto* b = reinterpret_cast<const uint8_t*>(officerTable);
        return std::vector<uint8_t>(b, b + sizeof officerTable);
    }
    pc::Headless* hl = nullptr;
};

// The seed is the date and time in seconds since 1970: at the start of a run, one second
// later, across midnight, into February and past the leap day of 1996.
TEST_F(StartSeed, TheSeedIsTheDateAndTimeInSecondsSince1970)
{
    const struct {
        const char* when;
        uint64_t movedMs;  // program time before the seed is taken
        unsigned seconds;  // since 1970
    } cases[] = {
        {"1996-01-01 12:00:00", 0, kNoonOfTheFixedDay},
        {"1996-01-01 12:00:01", 1000, kNoonOfTheFixedDay + 1},
        {"1996-01-01 23:59:59", 43199000, kNoonOfTheFixedDay + 43199},
        // The last millisecond of the day: a reading of the date and then of the time (the
        // clock moves a millisecond a reading) would take the first day's date with the next
        // day's midnight, half a day off.
        {"1996-01-01 23:59:59.999", 43199999, kNoonOfTheFixedDay + 43199},
        {"1996-01-02 00:00:00", 43200000, kNoonOfTheFixedDay + 43200},
        {"1996-02-01 12:00:00", 31ull * 86400000, kNoonOfTheFixedDay + 31 * 86400},
        {"1996-02-29 12:00:00", 59ull * 86400000, kNoonOfTheFixedDay + 59 * 86400},
        {"1996-03-01 12:00:00", 60ull * 86400000, kNoonOfTheFixedDay + 60 * 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        pc::setFrontend(hl = new pc::Headless);
        hl->advance(c.movedMs);
        seedRandomFromTime();
        const int drawn = pc::rand();
        EXPECT_EQ(drawn, firstDrawAfter(c.seconds));
        EXPECT_NE(drawn, firstDrawAfter(c.seconds + 1)) << "the second after";
        EXPECT_NE(drawn, firstDrawAfter(c.seconds - 1)) << "the second before";
    }
}

// Games set up a second apart are other games: the officers' experience, skills and special
// attacks differ. Set up at the same moment of the program's time, they are the same game.
TEST_F(StartSeed, NewGamesASecondApartDifferAndAtTheSameMomentAreTheSame)
{
    const std::vector<uint8_t> first = officersOfANewGame();
    pc::setFrontend(hl = new pc::Headless);
    EXPECT_TRUE(officersOfANewGame() == first) << "the same moment";
    pc::setFrontend(hl = new pc::Headless);
    hl->advance(1000);
    EXPECT_FALSE(officersOfANewGame() == first) << "a second later";
}

// The strategy program run in the process on a data folder of its own, started as the
// launcher starts it, with the sound library's calls logged.
class ProgramPasses : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        kept = pc::settings();
        pc::settings().dataDir = data.path().string();
        pc::settings().dpmiLargestFree = 8000000;
        pc::ail::clearCalls();
        quitRequested = 0;
        gameWon = 0;
    }
    void TearDown() override
    {
        delete textObj;  // the program leaves it to the game state's end
        textObj = nullptr;
        quitRequested = 0;
        gameWon = 0;
        SView::hiddenMode = 0;
        GViewPort::close();
        pc::settings() = kept;
        EventTest::TearDown();
    }
    // What the program says on the console goes to `said`.
    int runProgram(const std::string& keys)
    {
        script(keys);
        std::string a0 = "mir2w.xxx";
        char* argv[] = {a0.data(), nullptr};
        captureStdout();
        int code = -1;
        try {
            code = gmain(1, argv);
        } catch (...) {
            said = capturedStdout();
            throw;
        }
        said = capturedStdout();
        return code;
    }
    // The positions in the call log of the calls that start with `prefix`.
    static std::vector<size_t> where(const std::string& prefix)
    {
        std::vector<size_t> at;
        const auto& calls = pc::ail::calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0)
                at.push_back(i);
        return at;
    }

    ScratchData data;
    pc::Settings kept;
    std::string said;
};

// Every pass of the main loop starts the title song (14: CD track 16 on this hard-disk
// install), stopping the last song first. It plays even with the music switched off, where a
// title song played as every other song is would stay silent. Here the switch is off on both
// passes: at the start, before any game set it, and after a loaded game saved with it off.
TEST_F(ProgramPasses, TheTitleSongStartsEveryPassEvenWithTheMusicOff)
{
    const std::string golden = std::string(HAL_SOURCE_DIR) + "/tests/strategy/golden/newgame.sav";
    std::ifstream f(golden, std::ios::binary);
    std::string save{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    ASSERT_EQ(save.size(), size_t(SData::kSaveSize)) << golden;
    le::put16(save.data() + 4 + offsetof(SDATA_STATE, musicOn), 0);
    data.put("SAVE/DATA.1", save);
    sdState.musicOn = 0;

    const int code = runProgram(
        // Pass 1: the title menu's load, slot 1; its date box closes by itself.
        "wait 300; key Down; wait 300; key Enter; wait 300; key Enter; wait 6000; " +
        typed("fazel:on") + "key q; wait 500; " +
        // Pass 2: the title menu's quit.
        "key Down; wait 100; key Down; wait 100; key Enter; wait 500");
    EXPECT_EQ(code, 0) << said;
    const std::vector<size_t> title = where("AIL_redbook_track_info(cd,16)");
    ASSERT_EQ(title.size(), 2u) << "one a pass";
    for (size_t at : title) {
        ASSERT_GT(at, 0u);
        EXPECT_EQ(pc::ail::calls()[at - 1], "AIL_redbook_stop(cd)") << "call " << at;
    }
    EXPECT_EQ(where("AIL_redbook_play(").size(), 2u) << "no other song: the music is off";
}

// While the title menu waits, the title song (14) is the song the view's one-second timer
// starts again when its CD track has run out: track 16 (song + 2) plays once more after its
// 11 seconds, and no other track.
TEST_F(ProgramPasses, TheTitleTrackStartsAgainWhenItRunsOut)
{
    const int code =
        runProgram("wait 14000; key Down; wait 100; key Down; wait 100; key Enter; wait 500");
    EXPECT_EQ(code, 0) << said;
    EXPECT_EQ(where("AIL_redbook_track_info(cd,16)").size(), 2u) << "started, then again";
    EXPECT_EQ(where("AIL_redbook_play(").size(), 2u) << "no other track";
}

// On a CD install (no "bin\\map\\city0.sq2" beside the program, the CD holding it) the title
// song is the file of song 14, "sound\\change.xmi", played for ever (loop count 0). Every other
// song's file is gone, so only that one can start.
TEST_F(ProgramPasses, OnACdInstallTheTitleSongIsChangeXmiLooped)
{
    data.remove("bin/map/city0.sq2");
    pc::settings().cdDir = HAL_DATA_DIR;
    for (const char* name :
         {"city.xmi", "big1.xmi", "big2.xmi", "big3.xmi", "big4.xmi", "boat.xmi", "wapon.xmi",
          "civic.xmi", "goods.xmi", "soldier.xmi", "foods.xmi", "pal.xmi", "cave.xmi", "cave2.xmi",
          "war1.xmi", "war2.xmi", "war3.xmi", "hide.xmi"})
        if (data.exists(std::string("sound/") + name))
            data.remove(std::string("sound/") + name);
    ASSERT_TRUE(data.exists("sound/change.xmi"));
    // The title menu's quit.
    const int code =
        runProgram("wait 300; key Down; wait 100; key Down; wait 100; key Enter; wait 500");
    EXPECT_EQ(code, 0) << said;
    EXPECT_TRUE(where("AIL_redbook_play(").empty()) << "no CD track";
    const std::vector<size_t> init = where("AIL_init_sequence(");
    ASSERT_EQ(init.size(), 1u) << "the title song, once";
    const std::vector<size_t> loop = where("AIL_set_sequence_loop_count(");
    ASSERT_EQ(loop.size(), 1u);
    EXPECT_GT(loop[0], init[0]);
    const std::string& call = pc::ail::calls()[loop[0]];
    EXPECT_EQ(call.substr(call.size() - 3), ",0)") << call;
}

// The question of the events (sentence 599) stands at (250, 180) ten glyphs a line, as the
// difficulty's does. Made twelve glyphs long here (its first four again after its own eight),
// its eleventh glyph starts the second line, under the answers' list: the first line leaves
// the cell (410, 180)-(425, 194) as the cleared question before it left it, while its tenth
// cell (394, 180)-(409, 194) is drawn.
TEST_F(ProgramPasses, TheEventsQuestionHasTenGlyphsALine)
{
    std::string len = data.read("chinese.len");
    std::string ndx = data.read("chinese.ndx");
    ASSERT_GT(len.size(), 599u);
    ASSERT_EQ(uint8_t(len[599]), 8u);
    size_t start = 0;
    for (int i = 0; i < 599; ++i)
        start += uint8_t(len[size_t(i)]);
    ASSERT_GE(ndx.size(), 2 * (start + 8));
    ndx.insert(2 * (start + 8), ndx.substr(2 * start, 8));
    len[599] = char(12);
    data.put("chinese.len", len);
    data.put("chinese.ndx", ndx);

    const std::string shot = (data.path() / "events.png").string();
    const int code = runProgram(
        // A new game: the difficulty, then the events' question on the screen.
        "wait 300; key Enter; wait 300; key Enter; wait 300; dump " + shot +
        "; key Enter; wait 300; key Enter; wait 6000; " + typed("fazel:on") + "key q; wait 500; " +
        // The title menu's quit.
        "key Down; wait 100; key Down; wait 100; key Enter; wait 500");
    EXPECT_EQ(code, 0) << said;
    const Picture got = readPng(shot);
    ASSERT_EQ(got.width, 640);
    const uint8_t* cleared = got.at(445, 185);
    const auto inked = [&](int x0) {
        int n = 0;
        for (int y = 180; y < 195; ++y)
            for (int x = x0; x < x0 + 16; ++x)
                n += std::memcmp(got.at(x, y), cleared, 3) != 0;
        return n;
    };
    EXPECT_GT(inked(394), 0) << "the tenth glyph";
    EXPECT_EQ(inked(410), 0) << "no eleventh glyph on the first line";
}

// A pass ends on a screen cleared whole (0, 0)-(639, 479) in colour 0: the next pass's title
// menu shows nothing of the game before it, up to the screen's last row and column.
TEST_F(ProgramPasses, APassEndsOnAScreenClearedToItsEdges)
{
    const std::string golden = std::string(HAL_SOURCE_DIR) + "/tests/strategy/golden/newgame.sav";
    std::ifstream f(golden, std::ios::binary);
    std::string save{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    ASSERT_EQ(save.size(), size_t(SData::kSaveSize)) << golden;
    data.put("SAVE/DATA.1", save);
    const std::string game = (data.path() / "game.png").string();
    const std::string title = (data.path() / "title.png").string();
    const int code = runProgram(
        "wait 300; key Down; wait 300; key Enter; wait 300; key Enter; wait 6000; dump " + game +
        "; " + typed("fazel:on") + "key q; wait 500; dump " + title +
        "; key Down; wait 100; key Down; wait 100; key Enter; wait 500");
    EXPECT_EQ(code, 0) << said;
    const Picture before = readPng(game), after = readPng(title);
    ASSERT_EQ(after.width, 640);
    ASSERT_EQ(after.height, 480);
    // Colour 0 is what the title shows far from its menu; the game showed other colours on the
    // edges.
    const uint8_t* cleared = after.at(5, 5);
    const auto isCleared = [&](int x, int y) {
        return std::memcmp(after.at(x, y), cleared, 3) == 0;
    };
    int gameOnEdges = 0, left = 0;
    for (int y = 0; y < 480; ++y)
        for (int x : {0, 639}) {
            gameOnEdges += std::memcmp(before.at(x, y), cleared, 3) != 0;
            left += !isCleared(x, y);
        }
    for (int x = 0; x < 640; ++x)
        for (int y : {0, 479}) {
            gameOnEdges += std::memcmp(before.at(x, y), cleared, 3) != 0;
            left += !isCleared(x, y);
        }
    EXPECT_GT(gameOnEdges, 100);
    EXPECT_EQ(left, 0);
}

// A start that cannot go on ends the program with -1, a failure, and says why: the palette file
// missing or short of its 768 bytes, or a new game whose start scene cannot be read (chosen with
// Enter or with Esc, which also takes the first answer).
TEST_F(ProgramPasses, AStartThatCannotGoOnEndsWithMinusOne)
{
    const std::string palette = data.read("mirel2.pal");
    ASSERT_EQ(palette.size(), 768u);
    data.remove("mirel2.pal");
    EXPECT_EQ(runProgram(""), -1);
    EXPECT_NE(said.find("Failed to open the pal file."), std::string::npos) << said;
    data.put("mirel2.pal", palette.substr(0, 767));
    EXPECT_EQ(runProgram(""), -1);
    EXPECT_NE(said.find("Failed to open the pal file."), std::string::npos) << said;
    data.put("mirel2.pal", palette);

    // The scenario's start city names scene data that are gone.
    const short city = builtinOfficers[0].starts[0].city;
    ASSERT_GE(city, 0);
    const std::string name = "frame/city" + std::to_string(city) + ".frm";
    std::string frame = data.read(name);
    ASSERT_GT(frame.size(), 18u);
    frame.replace(5, 13, std::string("gone.sq2") + std::string(5, '\0'));
    data.put(name, frame);
    for (const char* first : {"Enter", "Esc"}) {
        SCOPED_TRACE(first);
        const int code = runProgram(std::string("wait 300; key ") + first +
                                    "; wait 300; key Enter; wait 300; key Enter; wait 300; "
                                    "key Enter; wait 2000");
        mapView = nullptr;  // destroyed with the failed game
        EXPECT_EQ(code, -1) << said;
        EXPECT_NE(said.find("Failed to init game data gone.sq2!"), std::string::npos) << said;
    }
}

// The emergency exits: a drive that failed under a read ends the program with 1 once a key is
// pressed, "brk" and its number with 1, a text with 255.
TEST_F(ProgramPasses, TheEmergencyExitsEndWithTheirCodes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    script("key Enter");
    EXPECT_EXIT(criticalError(3, 0, nullptr), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(fatal(7), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(fatal2("stop"), ::testing::ExitedWithCode(255), "");
}

// A drive that fails under a read while the map view is up: over it a box (170, 280)-(470, 320)
// in colour 103, sentence 823 at (180, 285) and "Driver D:" at (180, 310), both in colour 255,
// stand on the screen while the key is awaited. The same drawing made from these words on the
// same screen must match the screen the handler leaves, around the box and in it.
class CriticalError : public MapViewTest<SView> {};

TEST_F(CriticalError, TheBoxNamesTheDriveOverTheMapView)
{
    // The child goes on from the parent's state: the same screen and the same folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Every colour its own on the picture taken.
    char palette[768];
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = char(i >> 2);
        palette[3 * i + 1] = char((i & 3) * 16);
        palette[3 * i + 2] = 0;
    }
    GVIDEO::setPalette(palette);
    const std::string shot = (data.path() / "critical.png").string();
    script("dump " + shot + "; key Enter");
    EXPECT_EXIT(criticalError(3, 0, nullptr), ::testing::ExitedWithCode(1), "");

    GViewPort::bar(170, 280, 470, 320, char(103));
    textObj->show_sentence(180, 285, 823, char(255), 10);
    GViewPort::outTextXY(180, 310, "Driver D:", 255);
    const std::string want = (data.path() / "want.png").string();
    ASSERT_TRUE(pc::dumpPng(want));
    const Picture got = readPng(shot), expected = readPng(want);
    ASSERT_EQ(got.width, expected.width);
    ASSERT_EQ(got.height, expected.height);
    int differ = 0;
    for (int y = 270; y <= 330; ++y)
        for (int x = 160; x <= 480; ++x)
            differ += std::memcmp(got.at(x, y), expected.at(x, y), 3) != 0;
    EXPECT_EQ(differ, 0);
}

// The headless front end telling, when the program reads a key, what the screen shows then.
class KeyWatch : public pc::Headless {
public:
    void poll(pc::Poll why) override
    {
        if (why == pc::Poll::KeyRead)
            std::fprintf(stderr, "[%s, %s]\n", pc::card().graphics ? "graphics" : "text",
                         pc::card().vram[300 * 640 + 460] == 103 ? "box" : "no box");
        Headless::poll(why);
    }
};

// The critical-error handler names the drive on the console before and after waiting for a
// key, in a box on the screen too while the map view is up, and ends the program with 1.
TEST_F(CriticalError, TheHandlerNamesTheDriveAndEndsWithOne)
{
    struct Case {
        unsigned deviceError;
        bool view;
        const char* says;
    } cases[] = {
        {0x0003, true,
         "ERROR: Failed to read data from driver D:!!!\n\\[graphics, box\\]\n"
         "ERROR: Failed to read data from driver D:!!!\n$"},
        {0x8000, false,
         "ERROR: Failed to read data from driver A:!!!\n\\[graphics, no box\\]\n"
         "ERROR: Failed to read data from driver A:!!!\n$"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                if (!c.view) {
                    view->destroy();
                    view = nullptr;
                }
                GViewPort::bar(0, 0, 639, 479, 0);
                pc::setFrontend(new KeyWatch);
                pc::setCriticalErrorHandler(criticalError);
                dup2(2, 1);
                pc::pushKey(0x1C0D);
                pc::raiseCriticalError(c.deviceError, 2);
            },
            testing::ExitedWithCode(1), c.says);
    }
}

}  // namespace
