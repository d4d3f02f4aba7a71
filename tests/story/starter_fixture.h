// Running the role-playing mode's starter end to end: a folder of its own that links the mode's
// sample set (saves are the test's own), key scripts run against it, and the helpers the scripts
// are written with.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/keys.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

class StarterRun : public testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        for (const auto& e : fs::recursive_directory_iterator(HAL_STORY_DATA_DIR)) {
            const fs::path rel = fs::relative(e.path(), HAL_STORY_DATA_DIR);
            if (*rel.begin() == "SAVE")
                continue;  // saves are the test's own, never written through a link
            const fs::path to = data_.path() / rel;
            if (e.is_directory())
                fs::create_directories(to);
            else
                fs::create_symlink(e.path(), to);
        }
        fs::create_directories(data_.path() / "SAVE");
        const char* keep = std::getenv("HAL_UI_PREVIEW");
        shots_ = keep ? fs::path(keep) : data_.path() / "shots";
        fs::create_directories(shots_);
    }
    // The keys played on a new game (or the game of `slot`); with `standIn` every battle is won
    // at once instead of being fought on the battle screen; with `report` the starter tells
    // what happens, a line each.
    Outcome play(const std::string& keys, const std::string& slot = "", bool standIn = false,
                 bool report = true)
    {
        Program p;
        p.path = testProgram("storyrun");
        p.dir = data_.path().string();
        p.args = {slot.empty() ? "-1" : slot};
        if (standIn)
            p.args.push_back("stand-in");
        if (report)
            p.args.push_back("report");
        p.script = keys + "; end 0";
        p.seconds = 120;
        return run(p);
    }
    static bool has(const Outcome& r, const std::string& line)
    {
        return r.out.find(line + "\n") != std::string::npos;
    }

    TempDir data_{"storyrun"};
    std::filesystem::path shots_;
};

// A step of a key script n times.
inline std::string repeat(const std::string& step, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += step + "; ";
    return s;
}
