#include "tests/support/capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The process whose capture runs, 0 for none. A death test's child made by fork inherits its
// parent's capture: ending it there would remove the file the parent is about to read.
pid_t stdoutBy = 0;
pid_t stderrBy = 0;

}  // namespace

void captureStdout()
{
    testing::internal::CaptureStdout();
    stdoutBy = ::getpid();
}

std::string capturedStdout()
{
    stdoutBy = 0;
    return testing::internal::GetCapturedStdout();
}

void captureStderr()
{
    testing::internal::CaptureStderr();
    stderrBy = ::getpid();
}

std::string capturedStderr()
{
    stderrBy = 0;
    return testing::internal::GetCapturedStderr();
}

void endCaptures()
{
    if (stdoutBy == ::getpid())
        capturedStdout();
    if (stderrBy == ::getpid())
        capturedStderr();
}
