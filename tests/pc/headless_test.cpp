// The headless front end: script steps, key pacing, virtual time, dumps, giving up, and a whole
// program run; the libraries a headless run loads, and the window module loaded on demand.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "pc/ail_engine.h"
#include "pc/machine.h"
#include "pc_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/picture.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

using HeadlessTest = MachineTest;

namespace {

pc::Regs peek()
{
    pc::Regs r;
    r.setAx(0x0100);
    pc::int16(r);
    return r;
}
uint16_t read()
{
    pc::Regs r;
    r.setAx(0x0000);
    pc::int16(r);
    return r.ax();
}

}  // namespace

TEST_F(HeadlessTest, ParsesSteps)
{
    using K = pc::Headless::Step::Kind;
    struct Case {
        const char* line;
        bool ok;
        K kind;
        std::vector<uint16_t> keys;
        int a = 0, b = 0;  // milliseconds, mickeys, buttons (1 left, 2 right, 4 middle), code
        const char* text = "";
    } cases[] = {
        {"key Esc", true, K::Keys, {0x011B}},
        {"KEY enter", true, K::Keys, {0x1C0D}},
        {"key a", true, K::Keys, {0x1E61}},
        {"key 0x4800", true, K::Keys, {0x4800}},
        {"key 0x7", true, K::Keys, {0x0007}},  // a word of one digit
        {"key 0xFFFF", true, K::Keys, {0xFFFF}},
        {"key F10", true, K::Keys, {0x4400}},
        {"keys Hi!", true, K::Keys, {0x2348, 0x1769, 0x0221}},
        {"burst up down", true, K::Keys, {0x4800, 0x5000}},
        {"wait 250  # a comment", true, K::Wait, {}, 250},
        {"wait 0", true, K::Wait, {}, 0},
        {"mouse 3 -4", true, K::Mouse, {}, 3, -4},
        {"press left", true, K::Press, {}, 1},
        {"press right", true, K::Press, {}, 2},
        {"release middle", true, K::Release, {}, 4},
        {"dump x.png", true, K::Dump, {}, 0, 0, "x.png"},
        {"end 4", true, K::End, {}, 4},
        {"end", true, K::End, {}, 0},
        {"key", false, K::Keys, {}},
        {"key nosuchkey", false, K::Keys, {}},
        {"key a b", false, K::Keys, {}},
        {"key 0x0", false, K::Keys, {}},      // no key has the word 0
        {"key 0x10000", false, K::Keys, {}},  // past a word
        {"key 0x48zz", false, K::Keys, {}},   // not all hexadecimal
        {"wait soon", false, K::Wait, {}},
        {"wait -1", false, K::Wait, {}},
        {"press thumb", false, K::Press, {}},
        {"jump", false, K::Keys, {}},
    };
    for (const auto& c : cases) {
        pc::Headless::Step s{};
        std::string err;
        EXPECT_EQ(pc::Headless::parseStep(c.line, s, err), c.ok) << c.line << ": " << err;
        if (c.ok) {
            EXPECT_EQ(s.kind, c.kind) << c.line;
            EXPECT_EQ(s.keys, c.keys) << c.line;
            EXPECT_EQ(s.a, c.a) << c.line;
            EXPECT_EQ(s.b, c.b) << c.line;
            EXPECT_EQ(s.text, c.text) << c.line;
        }
    }
}

// A step's number is taken only when the step can hold it: milliseconds and mickeys from the
// int range (a wait not below 0), an exit code a byte. One just past a bound is refused as a
// step that does not parse, never cut down to another number (4294967396 is 100 in 32 bits).
TEST_F(HeadlessTest, NumbersAStepCannotHoldAreRefused)
{
    using K = pc::Headless::Step::Kind;
    const struct {
        const char* line;
        bool ok;
        K kind;
        int a = 0, b = 0;
    } cases[] = {
        {"wait 2147483647", true, K::Wait, 2147483647},
        {"wait 2147483648", false, K::Wait},
        {"wait 4294967396", false, K::Wait},
        {"wait 0", true, K::Wait, 0},
        {"wait -1", false, K::Wait},
        {"wait 99999999999999999999", false, K::Wait},  // past a long too
        {"mouse 2147483647 -2147483648", true, K::Mouse, 2147483647, -2147483647 - 1},
        {"mouse -2147483648 2147483647", true, K::Mouse, -2147483647 - 1, 2147483647},
        {"mouse 2147483648 0", false, K::Mouse},
        {"mouse 0 2147483648", false, K::Mouse},
        {"mouse -2147483649 0", false, K::Mouse},
        {"mouse 0 -2147483649", false, K::Mouse},
        {"mouse 4294967396 0", false, K::Mouse},
        {"mouse 0 -9999999999999999999999", false, K::Mouse},
        {"end 255", true, K::End, 255},
        {"end 0", true, K::End, 0},
        {"end 256", false, K::End},  // an exit status of 0
        {"end -1", false, K::End},
        {"end 4294967297", false, K::End},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        pc::Headless::Step s{};
        std::string err;
        EXPECT_EQ(pc::Headless::parseStep(c.line, s, err), c.ok) << err;
        if (c.ok) {
            EXPECT_EQ(s.kind, c.kind);
            EXPECT_EQ(s.a, c.a);
            EXPECT_EQ(s.b, c.b);
        } else {
            EXPECT_NE(err, "");
        }
    }
}

// A script's step with a number out of range is named with its line on standard error and
// left out; the steps around it run.
TEST_F(HeadlessTest, AStepWithANumberOutOfRangeIsNamedWithItsLine)
{
    const char* const lines[] = {"mouse 4294967396 0", "wait 4294967396", "mouse 0 -2147483649"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        fresh();
        captureStderr();
        pc::headless()->addScript(std::string("key a\n") + line + "\nkey b");
        const std::string said = capturedStderr();
        EXPECT_EQ(said.find(std::string("headless: script step '") + line + "': "), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        const uint64_t before = pc::frontend().nowMs();
        EXPECT_EQ(read(), 0x1E61);
        EXPECT_EQ(read(), 0x3062);
        EXPECT_TRUE(pc::headless()->scriptSpent());
        EXPECT_LT(pc::frontend().nowMs() - before, 100u);  // no wait of 100 ms ran
        pc::Regs m;
        m.setAx(0x000B);
        pc::int33(m);
        EXPECT_EQ(m.cx(), 0);  // nor any motion
        EXPECT_EQ(m.dx(), 0);
    }
}

// A refused step is quoted as it was written: without the spaces, tabs or line end that part it
// from the steps around it, nor its comment; the spaces inside it stay.
TEST_F(HeadlessTest, ARefusedStepIsQuotedWithoutTheSpacesAroundIt)
{
    const std::string wait = "'wait' takes milliseconds, 0 to 2147483647";
    const struct {
        const char* script;
        std::string said;
    } cases[] = {
        {"wait 10;   wait 99999999999 ; end 0",
         "headless: script step 'wait 99999999999': " + wait + "\n"},
        {"key a\n\t wait 99999999999\t\r\nkey b",
         "headless: script step 'wait 99999999999': " + wait + "\n"},
        {"key a;  wait 99999999999   # longer than a day\nkey b",
         "headless: script step 'wait 99999999999': " + wait + "\n"},
        {"  burst up  nokey  ;key a",
         "headless: script step 'burst up  nokey': unknown key 'nokey'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        fresh();
        captureStderr();
        pc::headless()->addScript(c.script);
        EXPECT_EQ(capturedStderr(), c.said);
    }
}

TEST_F(HeadlessTest, EachKeyWaitsForTheLastToBeRead)
{
    pc::headless()->addScript("key a; key b; burst c d; wait 500; key e");
    EXPECT_EQ(peek().ax(), 0x1E61);
    EXPECT_EQ(peek().ax(), 0x1E61);  // b does not come while a waits
    EXPECT_EQ(read(), 0x1E61);
    EXPECT_EQ(read(), 0x3062);
    EXPECT_EQ(peek().ax(), 0x2E63);
    EXPECT_EQ(pc::keysWaiting(), 2);  // a burst comes at once
    read();
    read();
    uint64_t before = pc::frontend().nowMs();
    EXPECT_EQ(read(), 0x1265);  // a blocking read skips over the wait
    EXPECT_GE(pc::frontend().nowMs() - before, 500u);
    EXPECT_TRUE(pc::headless()->scriptSpent());
}

// A comment runs to the end of its line: a ';' written in it starts no step, and the next line
// is read again.
TEST_F(HeadlessTest, ACommentEndsWithItsLine)
{
    pc::headless()->addScript(
        "# the lead walks; key x\n"
        "key a # then; key y\n"
        "key b");
    EXPECT_EQ(read(), 0x1E61);
    EXPECT_EQ(read(), 0x3062);
    EXPECT_TRUE(pc::headless()->scriptSpent());
}

// Virtual time is what the program waited for: delays cost their length, and a key test or a
// clock read costs 1 ms only where nothing else moved time.
TEST_F(HeadlessTest, DelaysCostWhatTheySay)
{
    pc::Frontend& f = pc::frontend();
    const struct {
        const char* name;
        std::function<void()> pass;
        uint64_t ms;  // one pass
    } cases[] = {
        {"a 1 ms delay between key tests", [] { peek(), pc::delay(1); }, 1},
        {"a delay and a key test", [] { pc::delay(150), peek(); }, 150},
        // The second poll after a delay is one with nothing in between.
        {"a delay, a clock read and a key test", [] { pc::delay(150), pc::clock(), peek(); }, 151},
        {"delays alone", [] { pc::delay(7), pc::delay(0); }, 7},
        {"key tests alone", [] { peek(); }, 1},
        {"clock reads alone", [] { pc::clock(); }, 1},
        {"an idle pass", [] { pc::idle(); }, 10},
        // A loop's next timer changes nothing in virtual time.
        {"an idle pass before a timer", [] { pc::idle(1000000); }, 10},
    };
    pc::headless()->setIdleLimit(1000000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.pass();
        const uint64_t before = f.nowMs();
        for (int i = 0; i < 1000; ++i)
            c.pass();
        EXPECT_EQ(f.nowMs() - before, 1000 * c.ms);
    }
    // A loop waiting on the clock alone still ends.
    const int32_t start = pc::clock();
    while (pc::clock() - start < 50) {
    }
    EXPECT_LE(f.nowMs(), 1000000u);
}

// The line that gives up names the program and the settings that give it a script of its own
// (a program started by another never sees the script given to that one).
TEST_F(HeadlessTest, GivesUpWhenTheScriptIsSpent)
{
    EXPECT_EXIT(
        read(), ::testing::ExitedWithCode(pc::kHeadlessGaveUp),
        "^headless: pc_tests: the program waits for a key and the script is spent; "
        "ending the program \\(its own script: PC_SCRIPT_PC_TESTS or PC_KEYS_PC_TESTS\\)\n$");
    pc::headless()->setIdleLimit(50);
    EXPECT_EXIT(
        {
            for (;;)
                pc::idle();
        },
        ::testing::ExitedWithCode(pc::kHeadlessGaveUp),
        "^headless: pc_tests: no more scripted input; ending the program \\(its own script: "
        "PC_SCRIPT_PC_TESTS or PC_KEYS_PC_TESTS\\)\n$");
}

// A test that waits for a key its script does not give while it captures its output ends the
// capture first: the failure and its reason reach the test's own output, not the capture's
// file, and the file goes. Without the handler that fails the test, the program's line that
// ends it reaches standard error, and the program's temporary folder goes with it.
TEST(HeadlessGiveUp, ACaptureRunningIsEndedFirst)
{
    const char* const waits =
        "headless: the program waits for a key and the script is spent (the test waits for input)";
    const struct {
        const char* test;
        int code;
        std::string said;  // on standard output, then on standard error
        size_t captures;
    } cases[] = {
        {"WhileStdoutIsCaptured", 1,
         std::string(waits) +
             "\" thrown in the test body.\n[  FAILED  ] GiveUp.WhileStdoutIsCaptured",
         1},
        {"WhileStderrIsCaptured", 1,
         std::string(waits) +
             "\" thrown in the test body.\n[  FAILED  ] GiveUp.WhileStderrIsCaptured",
         1},
        {"AfterTheCapturesEnded", 1,
         std::string(waits) +
             "\" thrown in the test body.\n[  FAILED  ] GiveUp.AfterTheCapturesEnded",
         0},
        {"WhileBothAreCapturedTheProgramEnds", pc::kHeadlessGaveUp,
         "headless: pc_giveup: the program waits for a key and the script is spent; ending the "
         "program (its own script: PC_SCRIPT_PC_GIVEUP or PC_KEYS_PC_GIVEUP)\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        const TempDir dir("giveup");
        Program p;
        p.path = testProgram("pc_giveup");
        p.args = {std::string("--gtest_filter=GiveUp.") + c.test};
        p.env["CAPTURE_NAMES"] = (dir / "captures").string();
        const fs::path tmp = dir / "tmp";
        fs::create_directories(tmp);
        p.env["TMPDIR"] = tmp.string();
        const Outcome r = run(p);
        EXPECT_TRUE(fs::is_empty(tmp));  // the program's own temporary folder went too
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
        std::istringstream names(dir.read("captures"));
        size_t count = 0;
        for (std::string name; std::getline(names, name); ++count) {
            EXPECT_NE(name.find("gtest_captured_stream"), std::string::npos) << name;
            EXPECT_FALSE(fs::exists(name)) << name;
            fs::remove(name);  // when it stayed, not to stay after the test either
        }
        EXPECT_EQ(count, c.captures);
    }
}

TEST_F(HeadlessTest, DumpsTheVisibleScreen)
{
    const TempDir temp("pcdump");
    const fs::path out = temp / "dump.png";
    pc::Regs m;
    m.setAx(0x4F02);
    m.setBx(0x101);
    pc::int10(m);
    pc::card().dac[3] = 63;  // entry 1 red
    pc::card().vram[640 * 2 + 3] = 1;
    pc::headless()->addScript("dump " + out.string() + "; key x");
    EXPECT_EQ(read(), 0x2D78);
    const Picture shot = readPng(out);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    const std::vector<uint8_t>& px = shot.rgb;
    EXPECT_EQ(px[(2 * 640 + 3) * 3 + 0], 255);
    EXPECT_EQ(px[(2 * 640 + 3) * 3 + 1], 0);
    EXPECT_EQ(px[(2 * 640 + 4) * 3 + 0], 0);

    // Compressed at zlib's fastest level: the stream's header in the first IDAT chunk is 78 01
    // (at the default level it would be 78 9C).
    const std::string bytes = readFile(out);
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    ASSERT_GE(bytes.size(), idat + 6);
    EXPECT_EQ(uint8_t(bytes[idat + 4]), 0x78);
    EXPECT_EQ(uint8_t(bytes[idat + 5]), 0x01);
}

// A dump goes through the safe writer: whatever step fails, an older dump of the name stays
// whole, nothing is left beside it, and the reason is given. A relative name is taken from the
// current directory, not the data directory.
TEST_F(HeadlessTest, ADumpThatFailsLeavesTheOlderOneWhole)
{
    const TempDir temp("pcdumpsafe");
    const fs::path out = temp / "shot.png";
    pc::Regs m;
    m.setAx(0x4F02);
    m.setBx(0x101);
    pc::int10(m);
    ASSERT_TRUE(pc::dumpPng(out.string()));
    const std::string first = readFile(out);
    pc::card().vram[7] = 1;
    pc::card().dac[3] = 63;
    struct Case {
        pc::WriteStep step;
        const char* says;
    } cases[] = {
        {pc::WriteStep::Create, "cannot create a temporary file"},
        {pc::WriteStep::Write, "No space left on device"},
        {pc::WriteStep::Flush, "cannot flush"},
        {pc::WriteStep::Rename, "cannot put the new file in place"},
    };
    for (const Case& c : cases) {
        pc::failWriteStep(c.step, 1);
        std::string why;
        EXPECT_FALSE(pc::dumpPng(out.string(), &why)) << c.says;
        pc::failWriteStep(pc::WriteStep::Any, 0);
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_NE(why.find("shot.png"), std::string::npos) << why;
        EXPECT_EQ(readFile(out), first) << c.says;
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1)
            << c.says;
    }
    ASSERT_TRUE(pc::dumpPng(out.string()));
    EXPECT_NE(readFile(out), first);

    const TempDir data("pcdumpdata");
    pc::settings().dataDir = data.path().string();
    const fs::path was = fs::current_path();
    fs::current_path(temp.path());
    const bool ok = pc::dumpPng("relative.png");
    fs::current_path(was);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fs::exists(temp / "relative.png"));
    EXPECT_FALSE(fs::exists(data / "relative.png"));
}

TEST_F(HeadlessTest, DemoProgramRunsScriptedAndDumps)
{
    const TempDir temp("pcdemo");
    const fs::path out = temp / "demo.png";
    std::string bin = std::string(HAL_BIN_DIR) + "/../testbin";
    pc::settings().dataDir = bin;
    // The child takes the steps given under its own name.
    ::setenv("PC_KEYS_PC_DEMO", ("dump " + out.string() + "; key Esc").c_str(), 1);
    ::setenv("PC_FRONTEND", "headless", 1);
    EXPECT_EQ(pc::spawn("pc_demo", {"pc_demo"}), 0);
    ::unsetenv("PC_KEYS_PC_DEMO");
    const Picture shot = readPng(out);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    const std::vector<uint8_t>& px = shot.rgb;
    auto at = [&](int x, int y, int k) { return px[(size_t(y) * 640 + x) * 3 + k]; };
    EXPECT_EQ(at(10, 0, 0), 255);     // top frame: colour 63, full red
    EXPECT_EQ(at(10, 479, 0), 255);   // bottom frame, past several bank boundaries
    EXPECT_GE(at(200, 478, 1), 248);  // second band: green ramp near its end
    EXPECT_GT(at(400, 240, 2), 100);  // third band: blue
    EXPECT_EQ(at(600, 240, 0) + at(600, 240, 1) + at(600, 240, 2), 0);  // fourth band: black
    // Without the key the program would wait for ever; the layer ends it instead.
    ::setenv("PC_KEYS_PC_DEMO", "wait 10", 1);
    EXPECT_EQ(pc::spawn("pc_demo", {"pc_demo"}), pc::kHeadlessGaveUp);
    ::unsetenv("PC_KEYS_PC_DEMO");
}

// The window, synthesizer and audio libraries stay out of a headless run: the loader's own
// record of the files it opened for the demo program names none of them.
TEST_F(HeadlessTest, AHeadlessRunLoadsNoWindowSynthesizerOrAudioLibrary)
{
    const TempDir temp("pcdemolibs");
    pc::settings().dataDir = std::string(HAL_BIN_DIR) + "/../testbin";
    ::setenv("PC_KEYS_PC_DEMO", "key Esc", 1);
    ::setenv("LD_DEBUG", "files", 1);
    ::setenv("LD_DEBUG_OUTPUT", (temp / "ld").c_str(), 1);
    const int code = pc::spawn("pc_demo", {"pc_demo"});
    ::unsetenv("LD_DEBUG");
    ::unsetenv("LD_DEBUG_OUTPUT");
    ::unsetenv("PC_KEYS_PC_DEMO");
    ASSERT_EQ(code, 0);
    std::string log;
    for (const auto& e : fs::directory_iterator(temp.path())) {
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        log += text.str();
    }
    ASSERT_NE(log.find("libhal_pc"), std::string::npos) << "the loader kept no record";
    for (const char* lib : {"libSDL2", "libfluidsynth", "libsndfile", "hal_window", "hal_tracks"})
        EXPECT_EQ(log.find(lib), std::string::npos) << lib;
}

#ifdef HAL_WINDOW_MODULE
// Asked for, the window module comes from beside the layer's library with the libraries it
// needs, and makes the window front end; the tracks module reads what WAV cannot.
TEST_F(HeadlessTest, TheWindowAndTrackModulesLoadWhenAskedFor)
{
    auto mapped = [](const char* lib) {
        std::ifstream in("/proc/self/maps");
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find(lib) != std::string::npos;
    };
    EXPECT_FALSE(mapped("libSDL2"));
    std::string why;
    using Get = const pc::ail::TrackCodec* (*)();
    auto codec =
        reinterpret_cast<Get>(pc::moduleSymbol(pc::kTracksModule, "hal_tracks_codec", why));
    ASSERT_NE(codec, nullptr) << why;
    ASSERT_NE(codec(), nullptr);
    EXPECT_TRUE(mapped("libsndfile"));
    EXPECT_FALSE(mapped("libSDL2"));

    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto make = reinterpret_cast<pc::FrontendFactory>(
        pc::moduleSymbol(pc::kWindowModule, "hal_window_frontend", why));
    ASSERT_NE(make, nullptr) << why;
    pc::setFrontend(make());
    EXPECT_STREQ(pc::frontend().name(), "sdl");
    EXPECT_TRUE(mapped("libSDL2"));
    pc::setFrontend(new pc::Headless);

    EXPECT_EQ(pc::moduleSymbol("no_such_module.so", "x", why), nullptr);
    EXPECT_NE(why.find("no_such_module.so"), std::string::npos) << why;
}
#endif
