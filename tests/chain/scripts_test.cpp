// The README's two commands as scripts: ./play checks the display and a data folder it is given
// (making its save folder) before it sets anything up or builds, and ./play and ./run-tests
// configure the build folder they share alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"
#include "tests/support/unprivileged.h"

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

// ./play with a stand-in for the set-up, which says it ran and fails: whatever ./play checks
// before it sets anything up shows as its own message and exit code, and a check passed shows
// as "setup ran" and 7.
class PlayScript : public TempDir {
public:
    PlayScript() : TempDir("playcheck")
    {
        fs::copy_file(fs::path(HAL_SOURCE_DIR) / "play", *this / "play");
        write("tools/setup.sh", "#!/bin/sh\necho 'setup ran'\nexit 7\n");
        for (const char* tool : {"build-jobs", "user-check"})
            fs::copy_file(fs::path(HAL_SOURCE_DIR) / "tools" / tool, *this / "tools" / tool);
        fs::permissions(*this / "tools/setup.sh", fs::perms::owner_all, fs::perm_options::add);
    }
    // The files of a folder of the game's data, without the folder it saves into.
    void makeData(const std::string& dir) const
    {
        for (const char* f : {"CHINESE.LEN", "chinese.ndx", "Chinese.Pat", "NO.PAT", "mirpal.dat",
                              "HALTIT.RAW", "mirel2.pal", "Frame/city0.frm", "PEO/city0.rle",
                              "bin/MAP/city0.sq2", "mov/man2.flc", "sound/city.xmi"})
            write(dir + "/" + f, f);
    }
    // ./play DIR (none for "") where the environment holds exactly the display and front-end
    // settings given, whatever the machine running the test has.
    Outcome play(const std::string& dir, const std::map<std::string, std::string>& env) const
    {
        Program p;
        p.path = "/usr/bin/env";
        p.args = {"-u", "PC_FRONTEND", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SUDO_USER"};
        for (const char* s : {"PC_SCRIPT", "PC_KEYS", "PC_DUMP_AT_EXIT"})
            for (const char* own : {"", "_MIR2W_XXX", "_MIR2VMM_XXX"})
                p.args.insert(p.args.end(), {"-u", std::string(s) + own});
        for (const auto& [k, v] : env)
            p.args.push_back(k + "=" + v);
        p.args.insert(p.args.end(), {"/bin/bash", (*this / "play").string()});
        if (!dir.empty())
            p.args.push_back(dir);
        p.dir = path().string();
        return run(p);
    }
};

// ./play DIR checks DIR first: a folder that is not there, or that lacks files or folders the
// programs open (their names in any case, as the programs find them), ends the script with 2
// and a message naming what is missing and how to make the sample set, before anything is set
// up. The movies and the sounds are not asked for: the game goes on without them. A folder that
// holds the rest goes on to the set-up.
TEST(Scripts, PlayChecksTheDataFolderBeforeSettingAnythingUp)
{
    const PlayScript top;
    fs::create_directories(top / "empty");
    top.makeData("full");
    top.makeData("partial");
    top.remove("partial/NO.PAT");
    top.remove("partial/mirel2.pal");
    top.makeData("noframe");
    fs::remove_all(top / "noframe/Frame");
    top.makeData("nopeo");
    fs::remove_all(top / "nopeo/PEO");
    top.makeData("nobin");
    fs::remove_all(top / "nobin/bin");
    top.write("nobin/Bin", "a file, not the folder");
    top.makeData("nomedia");
    fs::remove_all(top / "nomedia/mov");
    fs::remove_all(top / "nomedia/sound");
    top.makeData("linked");
    fs::rename(top / "linked/Frame", top / "frames");
    fs::create_directory_symlink(top / "frames", top / "linked/frame");
    // The maps on the CD.
    top.makeData("hdless");
    fs::rename(top / "hdless/bin", top / "cd");
    fs::create_directories(top / "cd2/BIN");

    const std::string sample =
        "\nGive the folder of the game's own data, or run ./play without "
        "a folder to play on the\nsample data set (build/release/bin/mkdata "
        "DIR makes the sample set in DIR).\n";
    const struct {
        const char* dir;
        const char* cd;
        int code;
        std::string says;
    } cases[] = {
        {"nowhere", "", 2, "play: nowhere is not a folder.\n"},
        {"empty", "", 2,
         "play: empty does not hold the game's data: chinese.len chinese.ndx chinese.pat no.pat "
         "mirpal.dat haltit.raw mirel2.pal frame/ peo/ bin/ missing." +
             sample},
        {"partial", "", 2,
         "play: partial does not hold the game's data: no.pat mirel2.pal missing." + sample},
        {"noframe", "", 2, "play: noframe does not hold the game's data: frame/ missing." + sample},
        {"nopeo", "", 2, "play: nopeo does not hold the game's data: peo/ missing." + sample},
        {"nobin", "", 2, "play: nobin does not hold the game's data: bin/ missing." + sample},
        {"hdless", "", 2, "play: hdless does not hold the game's data: bin/ missing." + sample},
        {"hdless", "cd2", 7, "setup ran\n"},
        {"hdless", "nowhere", 2,
         "play: hdless does not hold the game's data: bin/ missing." + sample},
        {"full", "", 7, "setup ran\n"},
        {"nomedia", "", 7, "setup ran\n"},
        {"linked", "", 7, "setup ran\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " " + c.cd);
        std::map<std::string, std::string> env = {{"PC_FRONTEND", "headless"}};
        if (*c.cd)
            env["PC_CD_DIR"] = (top / c.cd).string();
        const Outcome r = top.play(c.dir, env);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        const std::string said = c.code == 2 ? r.err : r.out;
        EXPECT_NE(said.find(c.says), std::string::npos) << r.out << r.err;
        if (c.code == 2) {
            EXPECT_EQ(r.out + r.err, c.says);
        }
    }
}

// Without a display (over ssh, say) a window cannot open: unless the front end asked for is
// the headless one, ./play says so and how to play headless before it sets anything up or
// builds, and ends with 2.
TEST(Scripts, PlaySaysAWindowNeedsADisplayBeforeBuilding)
{
    const PlayScript top;
    const std::string says =
        "play: the game plays in a window, and a window needs a display: neither DISPLAY nor\n"
        "WAYLAND_DISPLAY is set here (over ssh, ssh -X brings the display along).\n"
        "To play without a window on purpose, give the strategy game's keys in a script, a step\n"
        "a line (see the README's settings of the machine layer):\n"
        "    PC_FRONTEND=headless PC_SCRIPT=FILE ./play\n";
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        bool refused;
    } cases[] = {
        {"nothing set", {}, true},
        {"empty names", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, true},
        {"a window asked for", {{"PC_FRONTEND", "sdl"}}, true},
        {"headless asked for", {{"PC_FRONTEND", "headless"}}, false},
        {"an X display", {{"DISPLAY", ":0"}}, false},
        {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = top.play("", c.env);
        if (c.refused) {
            EXPECT_EQ(r.code, 2) << r.out << r.err;
            EXPECT_EQ(r.err, says);
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_EQ(r.code, 7) << r.out << r.err;
            EXPECT_EQ(r.out, "setup ran\n") << r.err;
        }
    }
    // A data folder is checked after: the display is what is said.
    top.makeData("data");
    const Outcome r = top.play("data", {});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, says);
    EXPECT_FALSE(top.exists("data/SAVE"));
}

// The launcher hands no script to the programs it starts, so a script, keys or a last screen
// given to ./play go on under the strategy game's two names (files as full paths: the programs
// run in a folder of their own), and each is named on the way; one already given under the
// game's name stays. A script that cannot be read is said before anything is set up.
TEST(Scripts, PlayHandsItsScriptToTheStrategyGame)
{
    const PlayScript top;
    // The set-up stands in for the game: it shows the script settings it was given.
    top.write("tools/setup.sh",
              "#!/bin/sh\nenv | grep '^PC_\\(SCRIPT\\|KEYS\\|DUMP\\)' | sort\nexit 7\n");
    fs::permissions(top / "tools/setup.sh", fs::perms::owner_all, fs::perm_options::add);
    top.write("my.keys", "key Esc\n");
    const std::string here = top.path().string();
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        std::string out;
    } cases[] = {
        {"a script file",
         {{"PC_SCRIPT", "my.keys"}},
         "play: PC_SCRIPT goes to the strategy game (PC_SCRIPT_MIR2W_XXX).\n"
         "PC_SCRIPT_MIR2VMM_XXX=" +
             here + "/my.keys\nPC_SCRIPT_MIR2W_XXX=" + here + "/my.keys\n"},
        {"a full path",
         {{"PC_SCRIPT", here + "/my.keys"}},
         "play: PC_SCRIPT goes to the strategy game (PC_SCRIPT_MIR2W_XXX).\n"
         "PC_SCRIPT_MIR2VMM_XXX=" +
             here + "/my.keys\nPC_SCRIPT_MIR2W_XXX=" + here + "/my.keys\n"},
        {"keys and a last screen",
         {{"PC_KEYS", "wait 5; key Esc"}, {"PC_DUMP_AT_EXIT", "end.png"}},
         "play: PC_KEYS goes to the strategy game (PC_KEYS_MIR2W_XXX).\n"
         "play: PC_DUMP_AT_EXIT goes to the strategy game (PC_DUMP_AT_EXIT_MIR2W_XXX).\n"
         "PC_DUMP_AT_EXIT_MIR2VMM_XXX=" +
             here + "/end.png\nPC_DUMP_AT_EXIT_MIR2W_XXX=" + here +
             "/end.png\nPC_KEYS_MIR2VMM_XXX=wait 5; key Esc\nPC_KEYS_MIR2W_XXX=wait 5; key Esc\n"},
        {"the game's own script given too",
         {{"PC_KEYS", "key a"}, {"PC_KEYS_MIR2W_XXX", "key b"}},
         "PC_KEYS_MIR2VMM_XXX=key a\nPC_KEYS_MIR2W_XXX=key b\n"},
        {"nothing given", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> env = c.env;
        env["PC_FRONTEND"] = "headless";
        const Outcome r = top.play("", env);
        EXPECT_EQ(r.code, 7) << r.out << r.err;
        EXPECT_EQ(r.out, c.out) << r.err;
    }
    for (const char* bad : {"nosuch.keys", "."}) {
        SCOPED_TRACE(bad);
        const Outcome r = top.play("", {{"PC_FRONTEND", "headless"}, {"PC_SCRIPT", bad}});
        EXPECT_EQ(r.code, 2) << r.out << r.err;
        EXPECT_EQ(r.err, std::string("play: cannot read the script ") + bad + " (PC_SCRIPT).\n");
        EXPECT_EQ(r.out, "");
    }
}

// A folder of one of the two scripts, whose set-up only says that it ran, with a stand-in for
// cmake on the PATH that writes its command line into cmake.log and fails a build with 9: the
// build's command line shows how many jobs the script gives it.
class BuildJobs : public TempDir {
public:
    explicit BuildJobs(const std::string& script) : TempDir("buildjobs"), script_(script)
    {
        fs::copy_file(fs::path(HAL_SOURCE_DIR) / script, *this / script);
        fs::create_directories(*this / "tools");
        for (const char* tool : {"build-jobs", "user-check"})
            fs::copy_file(fs::path(HAL_SOURCE_DIR) / "tools" / tool, *this / "tools" / tool);
        write("tools/setup.sh", "#!/bin/sh\necho 'setup ran'\n");
        // The build fails with 9, unless BUILDS=ok; then the stand-in for ctest logs its command
        // line too and fails with 9.
        const std::string log = (*this / "cmake.log").string();
        write("fake/cmake",
              "#!/bin/sh\necho \"cmake $*\" >> \"" + log +
                  "\"\n[ \"$1\" = --build ] && [ \"$BUILDS\" != ok ] && exit 9\nexit 0\n");
        write("fake/ctest", "#!/bin/sh\necho \"ctest $*\" >> \"" + log + "\"\nexit 9\n");
        for (const char* f : {"tools/setup.sh", "fake/cmake", "fake/ctest"})
            fs::permissions(*this / f, fs::perms::owner_all, fs::perm_options::add);
    }
    // The script run with CMAKE_BUILD_PARALLEL_LEVEL set to `level` (unset for nullptr); with
    // `builds` the build passes and the tests run. `before` goes in front of the command (to run
    // it as another user), `env` into its environment.
    Outcome run(const char* level, bool builds = false, const std::vector<std::string>& before = {},
                const std::vector<std::string>& env = {}) const
    {
        remove("cmake.log");
        const char* searched = std::getenv("PATH");
        Program p;
        p.path = "/usr/bin/env";
        p.args = before;
        p.args.insert(p.args.end(), {"/usr/bin/env", "-u", "CMAKE_BUILD_PARALLEL_LEVEL", "-u",
                                     "SUDO_USER", "PC_FRONTEND=headless"});
        p.args.insert(p.args.end(), env.begin(), env.end());
        p.args.push_back("PATH=" + (*this / "fake").string() + ":" +
                         (searched ? searched : "/usr/bin:/bin"));
        if (level)
            p.args.push_back(std::string("CMAKE_BUILD_PARALLEL_LEVEL=") + level);
        if (builds)
            p.args.push_back("BUILDS=ok");
        p.args.insert(p.args.end(), {"/bin/bash", (*this / script_).string()});
        p.dir = path().string();
        return ::run(p);
    }
    // The first build's command line in cmake.log, "" when none ran.
    std::string build() const { return first("cmake --build "); }
    // The first command line in cmake.log that starts with `start`, "" when none.
    std::string first(const std::string& start) const
    {
        std::istringstream in(read("cmake.log"));
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(start, 0) == 0)
                return line;
        return "";
    }

private:
    std::string script_;
};

// ./play and ./run-tests build with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says, and with
// one a core (nproc) when it is not set or empty (./run-tests runs its tests so too); a value that
// is no number of jobs ends the script with 2 and a line naming it, before anything is set up.
TEST(Scripts, BuildsTakeTheirJobsFromCmakeBuildParallelLevel)
{
    Program nproc;
    nproc.path = "/usr/bin/nproc";
    const Outcome cores = run(nproc);
    ASSERT_EQ(cores.code, 0);
    const std::string all = cores.out.substr(0, cores.out.find('\n'));
    const struct {
        const char* script;
        const char* builds;
    } scripts[] = {
        {"play", "cmake --build build/release -j N --target programs"},
        {"run-tests", "cmake --build build/release -j N"},
    };
    for (const auto& s : scripts) {
        SCOPED_TRACE(s.script);
        const BuildJobs dir(s.script);
        const std::string builds = s.builds;
        const size_t n = builds.find(" N");
        auto with = [&](const std::string& jobs) {
            return builds.substr(0, n + 1) + jobs + builds.substr(n + 2);
        };
        const struct {
            const char* level;
            std::string jobs;
        } cases[] = {{"3", "3"}, {"12", "12"}, {"1", "1"}, {nullptr, all}, {"", all}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.level ? std::string("level ") + c.level : "not set");
            const Outcome r = dir.run(c.level);
            EXPECT_EQ(r.code, 9) << r.out << r.err;
            EXPECT_EQ(dir.build(), with(c.jobs)) << r.out << r.err;
            if (std::string(s.script) == "run-tests") {
                // The tests run as many at once as the builds do: one setting bounds it all.
                const Outcome t = dir.run(c.level, true);
                EXPECT_EQ(t.code, 9) << t.out << t.err;
                EXPECT_EQ(dir.first("ctest "),
                          "ctest --test-dir build/release --output-on-failure -j " + c.jobs +
                              " --timeout 600")
                    << t.out << t.err;
            }
        }
        for (const char* bad : {"0", "abc", "-2", "4x", " 4"}) {
            SCOPED_TRACE(std::string("level '") + bad + "'");
            const Outcome r = dir.run(bad);
            EXPECT_EQ(r.code, 2) << r.out << r.err;
            EXPECT_EQ(r.err.find(std::string(s.script) + ": CMAKE_BUILD_PARALLEL_LEVEL=" + bad +
                                 " is not a number of build jobs"),
                      0u)
                << r.err;
            EXPECT_EQ(r.out.find("setup ran"), std::string::npos) << r.out;
            EXPECT_FALSE(dir.exists("cmake.log"));
        }
    }
}

// A failed ./run-tests ends with the stage that failed and what failed in it, drawn from the
// stage's log: the first failed test, its first error (a test's failure with the lines that
// explain it, a sanitizer's line and summary) and how to run it again; for a fuzz target, the
// input it saved and the command that replays it; for a build, the target and its first error.
TEST(Scripts, AFailedRunTestsEndsWithTheStageTheTestAndItsFirstError)
{
    const BuildJobs dir("run-tests");
    const std::string here = dir.path().string();
    // Stand-ins: the build of FAIL_IN fails saying build.out, its tests fail saying ctest.out.
    dir.write("fake/cmake",
              "#!/bin/sh\n[ \"$1\" = --build ] && [ \"$2\" = \"build/$FAIL_IN\" ] && "
              "cat build.out && exit 1\nexit 0\n");
    dir.write("fake/ctest",
              "#!/bin/sh\n[ \"$2\" = \"build/$FAIL_IN\" ] && cat ctest.out && exit 8\nexit 0\n");
    for (const char* f : {"fake/cmake", "fake/ctest"})
        fs::permissions(dir / f, fs::perms::owner_all, fs::perm_options::add);
    dir.write("build/fuzz/fuzz-plan.txt", "25 targets, 20 s each, 2 at once: about 260 s\n");
    const std::string list =
        "\nThe following tests FAILED:\n"
        "\t  2 - InputTest.UsKeyboardWords (Failed)\n"
        "\t  3 - InputTest.MouseDriver (Failed)\n"
        "Errors while running CTest\n";
    const std::string gtest =
        "Test project " + here +
        "/build/release\n"
        "      Start  1: make_sample_data\n"
        "1/3 Test  #1: make_sample_data ...............   Passed    0.50 sec\n"
        "      Start  2: InputTest.UsKeyboardWords\n"
        "      Start  3: InputTest.MouseDriver\n"
        "2/3 Test  #2: InputTest.UsKeyboardWords ......***Failed    0.09 sec\n"
        "[ RUN      ] InputTest.UsKeyboardWords\n"
        "/src/tests/pc/input_test.cpp:68: Failure\n"
        "Expected equality of these values:\n"
        "  pc::asciiKeyWord('b')\n"
        "    Which is: 12386\n"
        "  0x1E62\n"
        "    Which is: 7778\n"
        "[  FAILED  ] InputTest.UsKeyboardWords (0 ms)\n"
        "\n"
        "3/3 Test  #3: InputTest.MouseDriver ..........***Failed    0.09 sec\n"
        "/src/tests/pc/input_test.cpp:80: Failure\n"
        "Value of: a later failure\n"
        "\n"
        "33% tests passed, 2 tests failed out of 3\n" +
        list;
    const std::string ubsan =
        "      Start  2: InputTest.UsKeyboardWords\n"
        "2/3 Test  #2: InputTest.UsKeyboardWords ......***Failed    0.30 sec\n"
        "[ RUN      ] InputTest.UsKeyboardWords\n"
        "/src/pc/input.cpp:37:36: runtime error: signed integer overflow: 320 + 2147483647 "
        "cannot be represented in type 'int'\n"
        "    #0 0x55f0 in pc::mouseMotion(int, int) /src/pc/input.cpp:37:36\n"
        "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior /src/pc/input.cpp:37:36 in \n"
        "3/3 Test  #3: InputTest.MouseDriver ..........***Failed    0.09 sec\n"
        "/src/tests/pc/input_test.cpp:80: Failure\n" +
        list;
    const std::string fuzz =
        "      Start 29: fuzz_keys\n"
        "14/27 Test #29: fuzz_keys ........................***Failed    0.75 sec\n"
        "INFO: Seed: 3381515831\n"
        "/src/tests/fuzz/keys_fuzz.cpp:29:25: runtime error: signed integer overflow: "
        "2147483647 + 2147483647 cannot be represented in type 'int'\n"
        "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior "
        "/src/tests/fuzz/keys_fuzz.cpp:29:25 in \n"
        "MS: 0 ; base unit: 0000000000000000000000000000000000000000\n"
        "artifact_prefix='/b/fuzz/fuzz-keys-'; Test unit written to /b/fuzz/fuzz-keys-crash-9f71\n"
        "Base64: Cm1vdXNlIDgzNjQ4IDIxNDc0ODM2NDcK\n"
        "15/27 Test #22: fuzz_archive .....................   Passed   22.00 sec\n"
        "\n96% tests passed, 1 tests failed out of 27\n"
        "\nThe following tests FAILED:\n\t 29 - fuzz_keys (Failed)\nErrors while running CTest\n";
    const std::string build =
        "[1/3] Building CXX object pc/CMakeFiles/pc.dir/input.cpp.o\n"
        "FAILED: pc/CMakeFiles/pc.dir/input.cpp.o \n"
        "/usr/bin/c++ -Werror -Wall -c /src/pc/input.cpp\n"
        "/src/pc/input.cpp: In function 'void pc::setMouseButtons(unsigned int)':\n"
        "/src/pc/input.cpp:41:73: error: unused variable 'planted' [-Werror=unused-variable]\n"
        "   41 | void setMouseButtons(unsigned mask) { int planted; }\n"
        "      |                                           ^~~~~~~\n"
        "cc1plus: all warnings being treated as errors\n"
        "ninja: build stopped: subcommand failed.\n";
    const std::string mouseOverflow =
        "/src/pc/input.cpp:37:36: runtime error: signed integer overflow: 320 + 2147483647 "
        "cannot be represented in type 'int'\n";
    const struct {
        const char* failIn;
        std::string ctestOut, buildOut;
        int code;
        std::string ends;
    } cases[] = {
        {"release", gtest, "", 8,
         "== failed (exit code 8) in the stage: normal tests\n"
         "  test: InputTest.UsKeyboardWords (Failed; 2 failed in all)\n"
         "  first error:\n"
         "    /src/tests/pc/input_test.cpp:68: Failure\n"
         "    Expected equality of these values:\n"
         "      pc::asciiKeyWord('b')\n"
         "        Which is: 12386\n"
         "      0x1E62\n"
         "        Which is: 7778\n"
         "  again: ctest --test-dir build/release -R '^InputTest\\.UsKeyboardWords$' "
         "--output-on-failure\n"
         "  whole output: build/logs/normal-tests.log\n"},
        {"asan", ubsan, "", 8,
         "== failed (exit code 8) in the stage: sanitizer tests\n"
         "  test: InputTest.UsKeyboardWords (Failed; 2 failed in all)\n"
         "  first error:\n"
         "    " +
             mouseOverflow +
             "    SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior "
             "/src/pc/input.cpp:37:36 in \n"
             "  again: ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest "
             "--test-dir build/asan -R '^InputTest\\.UsKeyboardWords$' --output-on-failure\n"
             "  whole output: build/logs/sanitizer-tests.log\n"},
        {"fuzz", fuzz, "", 8,
         "== failed (exit code 8) in the stage: fuzz runs\n"
         "  test: fuzz_keys (Failed; 1 failed in all)\n"
         "  first error:\n"
         "    /src/tests/fuzz/keys_fuzz.cpp:29:25: runtime error: signed integer overflow: "
         "2147483647 + 2147483647 cannot be represented in type 'int'\n"
         "    SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior "
         "/src/tests/fuzz/keys_fuzz.cpp:29:25 in \n"
         "  input saved: /b/fuzz/fuzz-keys-crash-9f71\n"
         "  replay: " +
             here +
             "/build/fuzz/bin/fuzz_keys /b/fuzz/fuzz-keys-crash-9f71\n"
             "  whole output: build/logs/fuzz-runs.log\n"},
        {"asan", "", build, 1,
         "== failed (exit code 1) in the stage: sanitizer build\n"
         "  FAILED: pc/CMakeFiles/pc.dir/input.cpp.o \n"
         "  first error:\n"
         "    /src/pc/input.cpp:41:73: error: unused variable 'planted' "
         "[-Werror=unused-variable]\n"
         "       41 | void setMouseButtons(unsigned mask) { int planted; }\n"
         "          |                                           ^~~~~~~\n"
         "  whole output: build/logs/sanitizer-build.log\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.failIn) + (c.buildOut.empty() ? " tests" : " build"));
        dir.write("ctest.out", c.ctestOut);
        dir.write("build.out", c.buildOut);
        if (c.buildOut.empty())
            fs::remove(dir / "build.out");
        const Outcome r = dir.run("2", true, {}, {std::string("FAIL_IN=") + c.failIn});
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        const size_t at = r.out.find("== failed");
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(at), c.ends);
        EXPECT_NE(r.out.find("== time per stage\n"), std::string::npos);
        // The stage's output went to the terminal and, at the end, to its log alike.
        const std::string said = c.buildOut.empty() ? c.ctestOut : c.buildOut;
        const std::string logName = c.ends.substr(c.ends.rfind(": ") + 2);
        const std::string logged = dir.read(logName.substr(0, logName.size() - 1));
        ASSERT_GE(logged.size(), said.size());
        EXPECT_EQ(logged.substr(logged.size() - said.size()), said);
        EXPECT_NE(r.out.find(said), std::string::npos);
    }
}

// Every stage of ./run-tests after the set-up runs with a temporary folder of its own (TMPDIR),
// made in the one it was given, which it must leave empty: a stage that leaves something there
// fails, naming what it left (ten names at most), whether its own commands passed or failed. The
// run leaves nothing in the folder it was given, however it ends; one it cannot write in ends
// it with 2 before anything is set up.
TEST(Scripts, RunTestsStagesLeaveTheirTemporaryFoldersEmpty)
{
    const BuildJobs dir("run-tests");
    // Stand-ins: each build and each test run note their TMPDIR in tmp.log; the build of
    // LEAVE_BUILD and the tests of LEAVE_TESTS leave the folders LEAVE names in it; the tests of
    // FAIL_IN fail with 8.
    const std::string noted = (dir / "tmp.log").string();
    const std::string leave = "for n in $LEAVE; do mkdir -p \"$TMPDIR/$n/inside\"; done\n";
    dir.write("fake/cmake",
              "#!/bin/sh\n[ \"$1\" = --build ] || exit 0\necho \"$2 build $TMPDIR\" >> " + noted +
                  "\n[ \"$2\" = \"build/$LEAVE_BUILD\" ] && " + leave + "exit 0\n");
    dir.write("fake/ctest",
              "#!/bin/sh\necho \"$2 tests $TMPDIR\" >> " + noted +
                  "\n[ \"$2\" = \"build/$LEAVE_TESTS\" ] && " + leave +
                  "[ \"$2\" = \"build/$FAIL_IN\" ] && echo 'a test failed' && exit 8\n"
                  "exit 0\n");
    for (const char* f : {"fake/cmake", "fake/ctest"})
        fs::permissions(dir / f, fs::perms::owner_all, fs::perm_options::add);
    dir.write("build/fuzz/fuzz-plan.txt", "the plan\n");
    const fs::path given = dir / "tmp";
    fs::create_directories(given);
    const std::string ten =
        "    n01\n    n02\n    n03\n    n04\n    n05\n    n06\n    n07\n"
        "    n08\n    n09\n    n10\n";
    const struct {
        std::vector<std::string> env;
        int code;
        std::string ends;  // the run's output from "== failed" on; "" when it passes
        size_t stages;     // the builds and test runs that ran
    } cases[] = {
        {{}, 0, "", 6},
        {{"LEAVE_TESTS=asan", "LEAVE=b a"},
         1,
         "== failed (exit code 1) in the stage: sanitizer tests\n"
         "  left in its temporary folder (TMPDIR), removed now:\n    a\n    b\n",
         4},
        {{"LEAVE_BUILD=release", "LEAVE=n01 n02 n03 n04 n05 n06 n07 n08 n09 n10 n11 n12"},
         1,
         "== failed (exit code 1) in the stage: normal build\n"
         "  left in its temporary folder (TMPDIR), removed now:\n" +
             ten + "    and 2 more\n",
         1},
        {{"LEAVE_BUILD=release", "LEAVE=n01 n02 n03 n04 n05 n06 n07 n08 n09 n10"},
         1,
         "== failed (exit code 1) in the stage: normal build\n"
         "  left in its temporary folder (TMPDIR), removed now:\n" +
             ten,
         1},
        // The last stage's folder is looked at when the run ends.
        {{"LEAVE_TESTS=fuzz", "LEAVE=crash"},
         1,
         "== failed (exit code 1) in the stage: fuzz runs\n"
         "  left in its temporary folder (TMPDIR), removed now:\n    crash\n",
         6},
        // A stage that fails leaves its folder too: named after its failure.
        {{"LEAVE_TESTS=release", "FAIL_IN=release", "LEAVE=core"},
         8,
         "== failed (exit code 8) in the stage: normal tests\n"
         "  its last lines:\n    a test failed\n"
         "  left in its temporary folder (TMPDIR), removed now:\n    core\n"
         "  whole output: build/logs/normal-tests.log\n",
         2},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const auto& e : c.env)
            what += e + " ";
        SCOPED_TRACE(what);
        dir.remove("tmp.log");
        std::vector<std::string> env = c.env;
        env.push_back("TMPDIR=" + given.string());
        const Outcome r = dir.run("2", true, {}, env);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        const size_t at = r.out.find("== failed");
        EXPECT_EQ(at == std::string::npos ? "" : r.out.substr(at), c.ends) << r.out;
        EXPECT_TRUE(fs::is_empty(given));
        // Each build and test run had a folder of its stage's own in the given one.
        std::istringstream lines(dir.read("tmp.log"));
        std::map<std::string, std::string> folders;  // TMPDIR: its first user
        size_t runs = 0;
        for (std::string line; std::getline(lines, line); ++runs) {
            const std::string tmp = line.substr(line.rfind(' ') + 1);
            EXPECT_EQ(tmp.rfind(given.string() + "/run-tests-", 0), 0u) << line;
            EXPECT_TRUE(folders.emplace(tmp, line).second) << line << " after " << folders[tmp];
        }
        EXPECT_EQ(runs, c.stages);
    }
    fs::remove_all(given);
    const Outcome r = dir.run("2", true, {}, {"TMPDIR=" + given.string()});
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    // After mktemp's own line, in the words of the machine's language.
    const std::string says =
        "\nrun-tests: cannot make a folder in the temporary folder " + given.string() + ".\n";
    ASSERT_GE(r.err.size(), says.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - says.size()), says);
    EXPECT_EQ(r.out.find("setup ran"), std::string::npos) << r.out;
}

// The fuzz stage's bounds come from the environment: HAL_FUZZ_SECONDS, the longest run of a
// target (20), and HAL_FUZZ_BUDGET, the stage's wall time (120; none, 0, when only the seconds
// are given, so that every target runs that long). A value that is no whole number of seconds
// ends ./run-tests with 2 before anything is set up.
TEST(Scripts, RunTestsTakesTheFuzzBoundsFromTheEnvironment)
{
    const BuildJobs dir("run-tests");
    dir.write("fake/ctest", "#!/bin/sh\nexit 0\n");
    fs::permissions(dir / "fake/ctest", fs::perms::owner_all, fs::perm_options::add);
    dir.write("build/fuzz/fuzz-plan.txt", "the plan\n");
    const std::vector<std::string> unset = {"-u", "HAL_FUZZ_SECONDS", "-u", "HAL_FUZZ_BUDGET"};
    const struct {
        std::vector<std::string> env;
        const char* bounds;
    } cases[] = {
        {{}, "-DHAL_FUZZ_SECONDS=20 -DHAL_FUZZ_BUDGET=120 "},
        {{"HAL_FUZZ_SECONDS=240"}, "-DHAL_FUZZ_SECONDS=240 -DHAL_FUZZ_BUDGET=0 "},
        {{"HAL_FUZZ_SECONDS=240", "HAL_FUZZ_BUDGET=960"},
         "-DHAL_FUZZ_SECONDS=240 -DHAL_FUZZ_BUDGET=960 "},
        {{"HAL_FUZZ_BUDGET=30"}, "-DHAL_FUZZ_SECONDS=20 -DHAL_FUZZ_BUDGET=30 "},
        {{"HAL_FUZZ_SECONDS=", "HAL_FUZZ_BUDGET="}, "-DHAL_FUZZ_SECONDS=20 -DHAL_FUZZ_BUDGET=120 "},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const auto& e : c.env)
            what += e + " ";
        SCOPED_TRACE(what);
        const Outcome r = dir.run("3", true, unset, c.env);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        const std::string fuzz = dir.first("cmake -S . -B build/fuzz ");
        EXPECT_NE(fuzz.find(std::string(c.bounds) + "-DHAL_FUZZ_JOBS=3 "), std::string::npos)
            << fuzz;
        EXPECT_NE(r.out.find("== fuzz runs\nthe plan\n"), std::string::npos) << r.out;
    }
    for (const char* bad : {"HAL_FUZZ_SECONDS=4m", "HAL_FUZZ_BUDGET=-1", "HAL_FUZZ_SECONDS= 9"}) {
        SCOPED_TRACE(bad);
        const Outcome r = dir.run("3", true, unset, {bad});
        EXPECT_EQ(r.code, 2) << r.out << r.err;
        EXPECT_EQ(r.err, std::string("run-tests: ") + bad + " is not a whole number of seconds.\n");
        EXPECT_EQ(r.out.find("setup ran"), std::string::npos) << r.out;
        EXPECT_FALSE(dir.exists("cmake.log"));
    }
}

// Run through sudo by a user, ./play and ./run-tests would build and play as root and leave the
// build folder to root: they say what to do instead and end with 2 before anything is set up
// or built. Root's own login (no SUDO_USER, or sudo by root) goes on.
TEST(Scripts, ARunThroughSudoByAUserIsRefusedBeforeAnythingIsBuilt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a run through sudo is root's; this test runs as another user";
    for (const char* script : {"play", "run-tests"}) {
        SCOPED_TRACE(script);
        const BuildJobs dir(script);
        const Outcome r = dir.run("2", false, {}, {"SUDO_USER=alice"});
        EXPECT_EQ(r.code, 2) << r.out << r.err;
        EXPECT_EQ(r.err.find(std::string(script) + ": run through sudo by alice, it would build "
                                                   "and run as root"),
                  0u)
            << r.err;
        EXPECT_NE(r.err.find("    ./" + std::string(script) + "\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("sudo tools/setup.sh"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("setup ran"), std::string::npos) << r.out;
        EXPECT_FALSE(dir.exists("cmake.log"));
        for (const char* root : {"SUDO_USER=root", "SUDO_USER="}) {
            const Outcome ok = dir.run("2", false, {}, {root});
            EXPECT_EQ(ok.code, 9) << root << ": " << ok.out << ok.err;
        }
    }
}

// A user whose build folder holds files another user (root) left there is told how to take the
// folder back, before anything is set up or built.
TEST(Scripts, ABuildFolderWithAnotherUsersFilesIsNamedWithHowToTakeItBack)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root's rights to leave files of another user";
    if (const std::string cannot = whyRootRightsCannotBeDropped(); !cannot.empty())
        GTEST_SKIP() << cannot;
    for (const char* script : {"play", "run-tests"}) {
        SCOPED_TRACE(script);
        const BuildJobs dir(script);
        const std::string as = std::to_string(kUnprivilegedId);
        const std::vector<std::string> asNobody = {"/usr/bin/setpriv", "--reuid=" + as,
                                                   "--regid=" + as, "--clear-groups"};
        // The user's own folder, where a run through sudo left a file of root's deep inside.
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            ::lchown(e.path().c_str(), kUnprivilegedId, kUnprivilegedId);
        ::chown(dir.path().c_str(), kUnprivilegedId, kUnprivilegedId);
        fs::create_directories(dir / "build/release/bin");
        for (const auto& e : fs::recursive_directory_iterator(dir / "build"))
            ::chown(e.path().c_str(), kUnprivilegedId, kUnprivilegedId);
        ::chown((dir / "build").c_str(), kUnprivilegedId, kUnprivilegedId);
        const Outcome clean = dir.run("2", false, asNobody);
        EXPECT_EQ(clean.code, 9) << clean.out << clean.err;

        dir.write("build/release/bin/launch", "root's");
        const Outcome r = dir.run("2", false, asNobody);
        EXPECT_EQ(r.code, 2) << r.out << r.err;
        const std::string build = (dir / "build").string();
        EXPECT_EQ(r.err.find(std::string(script) + ": the build folder holds files of root (" +
                             build + "/release/bin/launch)"),
                  0u)
            << r.err;
        EXPECT_NE(r.err.find("    sudo chown -R nobody: " + build + "\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("setup ran"), std::string::npos) << r.out;
    }
}

// The set-up, run by a user when packages are missing, names them first. Without sudo (a
// Debian installed with a root password) it then says how to install as root with su and ends
// with 2; with sudo it installs them through sudo, and when that fails it names them again with
// the way through su, and ends with 2.
TEST(Scripts, SetupNamesWhatIsMissingFirstThenHowToInstall)
{
    const TempDir dir("nosudo");
    fs::create_directories(dir / "tools");
    fs::copy_file(fs::path(HAL_SOURCE_DIR) / "tools" / "setup.sh", dir / "tools" / "setup.sh");
    const std::string setup = (dir / "tools").string() + "/setup.sh";
    const std::string log = (dir / "apt.log").string();
    // A PATH of the commands the script uses, with a package query that finds all but xauth
    // and netpbm installed; `id` says a user, whoever runs the test; sudo runs its command.
    dir.write(
        "bin/dpkg-query",
        "#!/bin/sh\ncase \"$3\" in xauth|netpbm) exit 1;; esac\necho 'install ok installed'\n");
    dir.write("bin/id", "#!/bin/sh\necho 1000\n");
    dir.write("sudo/sudo", "#!/bin/sh\nexec \"$@\"\n");
    for (const char* f : {"bin/dpkg-query", "bin/id", "sudo/sudo", "tools/setup.sh"})
        fs::permissions(dir / f, fs::perms::owner_all, fs::perm_options::add);
    for (const char* tool : {"grep", "dirname"})
        fs::create_symlink(fs::path("/usr/bin") / tool, dir / "bin" / tool);
    const std::string installed =
        "setup: missing xauth netpbm\nsetup: installing them through sudo\n";
    const std::string asRoot =
        "Install them as root (su asks for root's password), then run this again as yourself:\n"
        "    su -c '" +
        setup + "'\n";
    const struct {
        const char* what;
        bool sudo;
        int apt;  // apt-get's exit code
        int code;
        std::string out, err, apt_log;
    } cases[] = {
        {"no sudo", false, 0, 2, "",
         "setup: missing xauth netpbm\n"
         "setup: installing them needs root, and there is no sudo here. Install them as root\n"
         "(su asks for root's password), then run this again as yourself:\n"
         "    su -c '" +
             setup + "'\n",
         ""},
        {"sudo", true, 0, 0, installed, "",
         "update -qq\ninstall -y -qq --no-install-recommends xauth netpbm\n"},
        {"sudo, and the installation fails", true, 100, 2, installed,
         "setup: the installation failed (apt-get's lines above say why); still missing:\n"
         "    xauth netpbm\n" +
             asRoot,
         "update -qq\ninstall -y -qq --no-install-recommends xauth netpbm\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(log);
        dir.write("bin/apt-get", "#!/bin/sh\necho \"$*\" >> '" + log +
                                     "'\n[ \"$1\" = update ] || exit " + std::to_string(c.apt) +
                                     "\n");
        fs::permissions(dir / "bin/apt-get", fs::perms::owner_all, fs::perm_options::add);
        Program p;
        p.path = "/usr/bin/env";
        const std::string path =
            (dir / "bin").string() + (c.sudo ? ":" + (dir / "sudo").string() : "");
        p.args = {"PATH=" + path, "/bin/bash", setup};
        p.dir = dir.path().string();
        const Outcome r = run(p);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(fs::exists(log) ? dir.read("apt.log") : "", c.apt_log);
    }
}

// ./play on the sample set makes it with the maker the build made, and makes it anew only when
// that maker changed: a later run starts the game on the set as it is.
TEST(Scripts, PlayRemakesTheSampleSetOnlyWhenItsMakerChanged)
{
    const BuildJobs dir("play");
    const std::string log = (dir / "made.log").string();
    const auto maker = [&](const std::string& version) {
        dir.write("build/release/bin/mkdata", "#!/bin/sh\n# " + version +
                                                  "\nmkdir -p \"$2\"\necho \"" + version +
                                                  " $*\" >> \"" + log + "\"\n");
        fs::permissions(dir / "build/release/bin/mkdata", fs::perms::owner_all,
                        fs::perm_options::add);
    };
    dir.write("build/release/bin/launch", "#!/bin/sh\necho launched\n");
    fs::permissions(dir / "build/release/bin/launch", fs::perms::owner_all, fs::perm_options::add);
    const std::string data = (dir / "build/release/data").string();
    maker("first");
    struct Step {
        const char* what;
        const char* version;  // the maker after the step's change, nullptr: unchanged
        std::string made;     // the log after the run
    } steps[] = {
        {"the first run makes the set", nullptr, "first --overwrite " + data + "\n"},
        {"a later run keeps it", nullptr, "first --overwrite " + data + "\n"},
        {"a new maker makes it anew", "second",
         "first --overwrite " + data + "\nsecond --overwrite " + data + "\n"},
        {"and once only", nullptr,
         "first --overwrite " + data + "\nsecond --overwrite " + data + "\n"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.version)
            maker(s.version);
        const Outcome r = dir.run("2", true);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("launched"), std::string::npos) << r.out << r.err;
        EXPECT_EQ(dir.read("made.log"), s.made);
    }
    // A set removed by hand is made again.
    fs::remove_all(dir / "build/release/data");
    EXPECT_EQ(dir.run("2", true).code, 0);
    EXPECT_EQ(dir.read("made.log"), "first --overwrite " + data + "\nsecond --overwrite " + data +
                                        "\nsecond --overwrite " + data + "\n");
}

// Every file and folder under `dir`, with the bytes of each file.
std::map<std::string, std::string> treeOf(const fs::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        out[name] = e.is_directory() ? "<folder>" : readFile(e.path());
    }
    return out;
}

// The games save into the folder's SAVE and never make it: ./play makes it when it is missing,
// and touches nothing else of the player's folder; a save folder in another case is the one,
// and a file of that name is refused.
TEST(Scripts, PlayMakesTheSaveFolderWhenItIsMissing)
{
    const PlayScript top;
    const std::map<std::string, std::string> headless = {{"PC_FRONTEND", "headless"}};
    top.makeData("data");
    const std::map<std::string, std::string> before = treeOf(top / "data");
    Outcome r = top.play("data", headless);
    EXPECT_EQ(r.code, 7) << r.out << r.err;
    EXPECT_EQ(r.out, "play: made data/SAVE for the saved games.\nsetup ran\n") << r.err;
    EXPECT_TRUE(fs::is_directory(top / "data/SAVE"));
    EXPECT_TRUE(fs::is_empty(top / "data/SAVE"));
    std::map<std::string, std::string> after = treeOf(top / "data");
    after.erase("SAVE");
    EXPECT_TRUE(after == before);
    // Run again, the folder is there and nothing is made.
    top.write("data/SAVE/DATA.1", "a saved game");
    r = top.play("data", headless);
    EXPECT_EQ(r.code, 7) << r.out << r.err;
    EXPECT_EQ(r.out, "setup ran\n") << r.err;
    EXPECT_EQ(top.read("data/SAVE/DATA.1"), "a saved game");

    top.makeData("lower");
    fs::create_directories(top / "lower/save");
    r = top.play("lower", headless);
    EXPECT_EQ(r.code, 7) << r.out << r.err;
    EXPECT_EQ(r.out, "setup ran\n") << r.err;
    EXPECT_FALSE(top.exists("lower/SAVE"));

    top.makeData("file");
    top.write("file/Save", "not a folder");
    r = top.play("file", headless);
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_EQ(r.err, "play: file/SAVE, where the games save, is not a folder.\n");
    EXPECT_EQ(top.read("file/Save"), "not a folder");
    EXPECT_FALSE(top.exists("file/SAVE"));
}

}  // namespace
