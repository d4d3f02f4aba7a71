// The run time: starting programs, clock and delay, random numbers, abort, critical errors.
#include <cstdlib>
#include <filesystem>

#include "pc_fixture.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

using RuntimeTest = MachineTest;

namespace {
// The test programs are built next to the directory named by HAL_BIN_DIR.
const std::string kTestBin = std::string(HAL_BIN_DIR) + "/../testbin";
}

TEST_F(RuntimeTest, ChildExitCodesArriveAsOneByte)
{
    pc::settings().dataDir = kTestBin;
    struct Case {
        const char* code;
        int expect;
    } cases[] = {{"66", 66}, {"0", 0}, {"-1", 255}, {"-2", 254}};
    for (const auto& c : cases)
        EXPECT_EQ(pc::spawn("pc_exitcode", {"pc_exitcode", c.code}), c.expect) << c.code;
    EXPECT_EQ(pc::spawn("PC_EXITCODE", {"PC_EXITCODE", "7"}),
              7);  // names match without regard to case
    // A program that cannot be found gives -1, which no one-byte exit code can equal.
    EXPECT_EQ(pc::spawn("no_such_program.xxx", {"no_such_program.xxx"}), -1);
}

TEST_F(RuntimeTest, ProgramsAreFoundAlongPath)
{
    // The data directory is empty, so the program can be found only through the directory put at
    // the front of PATH, and PATH is restored afterwards.
    const TempDir empty("pcspawn");
    pc::settings().dataDir = empty.path().string();
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (kTestBin + ":" + oldPath).c_str(), 1);
    EXPECT_EQ(pc::spawn("pc_exitcode", {"pc_exitcode", "12"}), 12);
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(RuntimeTest, ClockAndDelayUseVirtualTime)
{
    int32_t t0 = pc::clock();
    pc::delay(1000);
    int32_t t1 = pc::clock();
    // A delay of 1000 ms moves the clock by 100 ticks, with one tick of slack, so a tick is 10 ms.
    EXPECT_GE(t1 - t0, 100);
    EXPECT_LE(t1 - t0, 101);
    // Polling the clock alone also moves it, so a wait loop ends.
    int32_t until = pc::clock() + 20;
    int reads = 0;
    while (pc::clock() < until)
        ++reads;
    EXPECT_GT(reads, 0);
}

TEST_F(RuntimeTest, RandomNumbersAreSeededAndInRange)
{
    // The same seed must give the same 1000 numbers again, each between 0 and 32767.
    pc::srand(42);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        int v = pc::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        first.push_back(v);
    }
    pc::srand(42);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(pc::rand(), first[size_t(i)]);
    pc::srand(1);
    EXPECT_EQ(pc::rand(), 16838);  // the C standard's example generator
}

TEST_F(RuntimeTest, AbortEndsWithThree)
{
    // Runs abortProgram in a child process and expects it to end with exit code 3.
    EXPECT_EXIT(pc::abortProgram(), ::testing::ExitedWithCode(3), "");
}

namespace {
unsigned seenError = 0;
int handler(unsigned, unsigned code, unsigned*)
{
    // Records the error code, its second argument, and returns 3, which raiseCriticalError must
    // hand back as its own result.
    seenError = code;
    return 3;
}
}  // namespace

TEST_F(RuntimeTest, CriticalErrorHook)
{
    // With no handler set, raiseCriticalError returns -1.
    EXPECT_EQ(pc::raiseCriticalError(0, 2), -1);
    pc::setCriticalErrorHandler(handler);
    EXPECT_EQ(pc::raiseCriticalError(0x8000, 2), 3);
    EXPECT_EQ(seenError, 2u);
}

// The same on every host: a zone in summer time on that day does not move the hour.
TEST_F(RuntimeTest, HeadlessDateIsFixed)
{
    const char* oldTz = std::getenv("TZ");
    std::string keep = oldTz ? oldTz : "";
    // One zone has no summer time and the other is in summer time in January, yet both must give
    // Monday, 1 January 1996 at hour 12.
    for (const char* tz : {"UTC0", "AEST-10AEDT,M10.1.0,M4.1.0/3"}) {
        ::setenv("TZ", tz, 1);
        ::tzset();
        pc::DosDate d = pc::dosDate();
        EXPECT_EQ(d.year, 1996) << tz;
        EXPECT_EQ(d.month, 1) << tz;
        EXPECT_EQ(d.day, 1) << tz;
        EXPECT_EQ(d.weekday, 1) << tz;  // a Monday
        pc::DosTime t = pc::dosTime();
        EXPECT_EQ(t.hour, 12) << tz;
    }
    // Puts back TZ as it was, or removes it when it was unset, so later tests see the host's zone.
    if (oldTz)
        ::setenv("TZ", keep.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
