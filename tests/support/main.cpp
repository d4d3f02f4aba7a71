// The test programs' entry. The machine layer's settings come from the environment, and one a
// player left exported (a key script, a clock, a CD letter) would change what the tests run on:
// every one is cleared before the tests start, but the front end, which the test run chooses,
// and the SoundFont, the one way to give the synthesizer's tests a SoundFont on a machine
// without the system's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/headless.h"
#include "tests/support/capture.h"

extern char** environ;

int main(int argc, char** argv)
{
    std::vector<std::string> settings;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PC_", 3) == 0 && std::strncmp(*e, "PC_FRONTEND=", 12) != 0 &&
            std::strncmp(*e, "PC_SOUNDFONT=", 13) != 0)
            settings.emplace_back(*e, std::strcspn(*e, "="));
    for (const std::string& name : settings)
        unsetenv(name.c_str());
    // A test that waits for input its key script does not give ends the program (see spent.h
    // for the tests that fail instead): a capture running then is ended first, so that the
    // program's line reaches the log and the capture's file goes.
    pc::Headless::setGiveUpHandler([](const char*) { endCaptures(); });
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
