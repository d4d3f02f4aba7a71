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
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "pc/headless.h"
#include "tests/support/capture.h"
#include "tests/support/tempdir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The program's temporary folder, and the process that made it (a death test's child made by
// fork ends in its parent's folder, which the parent still uses).
std::string ownFolder;
pid_t ownFolderBy = 0;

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
    std::unique_ptr<TempDir> own;
    try {
        own = std::make_unique<TempDir>(fs::path(argv[0]).filename().string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    std::error_code ec;
    // Under root the tests run parts as another user, who makes folders of their own here, as
    // in the system's temporary folder.
    if (::geteuid() == 0)
        fs::permissions(own->path(), fs::perms::all | fs::perms::sticky_bit, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot open %s to other users: %s\n", argv[0],
                     own->path().c_str(), ec.message().c_str());
        return 1;
    }
    ::setenv("TMPDIR", own->path().c_str(), 1);
    ownFolder = own->path().string();
    ownFolderBy = ::getpid();
    // A test that waits for input its key script does not give ends the program at once (see
    // spent.h for the tests that fail instead): a capture running then is ended first, so that
    // the program's line reaches the log and the capture's file goes, and so is the folder.
    pc::Headless::setGiveUpHandler([](const char*) {
        endCaptures();
        if (::getpid() == ownFolderBy) {
            std::error_code ignored;
            fs::remove_all(ownFolder, ignored);
        }
    });
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Removed here rather than by the object, to say when it stays.
    fs::remove_all(own->path(), ec);
    if (ec) {
        std::fprintf(stderr, "%s: its temporary folder %s stays: %s\n", argv[0],
                     own->path().c_str(), ec.message().c_str());
        return 1;
    }
    return result;
}
