// A test that waits for input its key script does not give fails under its own name, and the
// test program goes on with the next test instead of ending.
#pragma once

#include <stdexcept>
#include <string>

#include "pc/headless.h"
#include "tests/support/capture.h"

struct ScriptSpent : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The headless front ends of the process throw ScriptSpent where they would end the program:
// GoogleTest reports it as the failure of the running test, after any capture of the test's
// output is ended (else the report would go into the capture's file).
inline void throwWhenScriptSpent()
{
    pc::Headless::setGiveUpHandler([](const char* why) {
        endCaptures();
        throw ScriptSpent(std::string("headless: ") + why + " (the test waits for input)");
    });
}
