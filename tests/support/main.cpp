// The test programs' entry. The machine layer's settings come from the environment, and one a
// player left exported (a key script, a clock, a CD letter) would change what the tests run on:
// every one is cleared before the tests start, but the front end, which the test run chooses,
// and the SoundFont, the one way to give the synthesizer's tests a SoundFont on a machine
// without the system's.
//
// A test program keeps all it puts in the temporary folder in a folder of its own, TMPDIR for
// itself and every process it starts, removed when its tests end. A death test's child ends at
// once without running its destructors (so do the programs' emergency exits), and its fixture's
// folders would otherwise stay on the machine: they are made in this folder and go with it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "pc/headless.h"
#include "tests/support/capture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Makes the program's temporary folder and names it TMPDIR; "" (said on standard error) when it
// cannot be made.
std::string makeOwnTemporaryFolder(const char* argv0)
{
    std::error_code ec;
    const fs::path parent = fs::temp_directory_path(ec);
    if (ec) {
        std::fprintf(stderr, "%s: no temporary folder: %s\n", argv0, ec.message().c_str());
        return "";
    }
    std::string dir = (parent / (fs::path(argv0).filename().string() + "-XXXXXX")).string();
    if (!::mkdtemp(dir.data())) {
        std::fprintf(stderr, "%s: cannot make a folder in %s: %s\n", argv0, parent.c_str(),
                     std::strerror(errno));
        return "";
    }
    // Under root the tests run parts as another user, who makes folders of their own here, as
    // in the system's temporary folder.
    if (::geteuid() == 0 && ::chmod(dir.c_str(), 01777) != 0) {
        std::fprintf(stderr, "%s: cannot open %s to other users: %s\n", argv0, dir.c_str(),
                     std::strerror(errno));
        fs::remove(dir, ec);
        return "";
    }
    ::setenv("TMPDIR", dir.c_str(), 1);
    return dir;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> settings;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PC_", 3) == 0 && std::strncmp(*e, "PC_FRONTEND=", 12) != 0 &&
            std::strncmp(*e, "PC_SOUNDFONT=", 13) != 0)
            settings.emplace_back(*e, std::strcspn(*e, "="));
    for (const std::string& name : settings)
        unsetenv(name.c_str());
    const std::string tmp = makeOwnTemporaryFolder(argv[0]);
    if (tmp.empty())
        return 1;
    // A test that waits for input its key script does not give ends the program (see spent.h
    // for the tests that fail instead): a capture running then is ended first, so that the
    // program's line reaches the log and the capture's file goes.
    pc::Headless::setGiveUpHandler([](const char*) { endCaptures(); });
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(tmp, ec);
    if (ec) {
        std::fprintf(stderr, "%s: its temporary folder %s stays: %s\n", argv[0], tmp.c_str(),
                     ec.message().c_str());
        return 1;
    }
    return result;
}
