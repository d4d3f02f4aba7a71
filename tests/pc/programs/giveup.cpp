// Test child: tests that wait for a key their script does not give while they capture their
// output, run by the test of what such a test leaves (headless_test.cpp). Each adds the names of
// its capture files to the file CAPTURE_NAMES names, a line each, before it waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "pc/headless.h"
#include "pc/pc.h"
#include "tests/support/capture.h"
#include "tests/support/spent.h"

namespace {

void nameCaptureFileOf(int fd)
{
    char file[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), file, sizeof file - 1);
    std::ofstream(std::getenv("CAPTURE_NAMES"), std::ios::app)
        << (n > 0 ? std::string(file, size_t(n)) : "unknown") << '\n';
}

void waitForAKey()
{
    pc::setFrontend(new pc::Headless);  // with no script: the first key read gives up
    pc::resetMachine();
    pc::Regs r;
    r.setAx(0x0000);
    pc::int16(r);
}

}  // namespace

TEST(GiveUp, WhileStdoutIsCaptured)
{
    throwWhenScriptSpent();
    captureStdout();
    nameCaptureFileOf(1);
    waitForAKey();
}

TEST(GiveUp, WhileStderrIsCaptured)
{
    throwWhenScriptSpent();
    captureStderr();
    nameCaptureFileOf(2);
    waitForAKey();
}

// Captures already ended are not ended again.
TEST(GiveUp, AfterTheCapturesEnded)
{
    throwWhenScriptSpent();
    captureStdout();
    capturedStdout();
    captureStderr();
    capturedStderr();
    waitForAKey();
}

// Without the handler that fails the test, giving up ends the program.
TEST(GiveUp, WhileBothAreCapturedTheProgramEnds)
{
    captureStdout();
    nameCaptureFileOf(1);
    captureStderr();
    nameCaptureFileOf(2);
    waitForAKey();
}
