// The strategy program run on a data directory of the sample set with a save folder of its own,
// and the key scripts the end-to-end tests share: typed words, walks, a new game, leaving
// through the hidden "save" and quitting from the title menu.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "pc/le.h"
#include "strategy/sdata.h"
#include "tests/support/keys.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

inline const std::string kMemoryLine = "Largest available memory block size = 8000000 bytes.\n";

inline std::string walk(const std::string& key, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += "key " + key + "; wait 30; ";
    return s;
}

// The title menu's new game and the three questions, each answered with `answer` (Enter takes
// the highlighted first answer).
inline std::string newGame(const std::string& answers =
                               "key Enter; wait 300; key Enter; wait 300; "
                               "key Enter; wait 300; ")
{
    return "key Enter; wait 300; " + answers + "key Enter; wait 1000; ";
}

inline const std::string kSaveAndLeave = typed("fazel:on") + typed("save") + "key q; wait 500; ";
inline const std::string kQuit = "key Down; wait 100; key Down; wait 100; key Enter; wait 500; ";
// From the start cell (39, 55) of scenario 0 in city 19 to its western gate.
inline const std::string kToTheGate = walk("Left", 30) + walk("Down", 3) + walk("Left", 4);

// A data directory of the sample set with a save folder of its own.
class Game : public TempDir {
public:
    Game() : TempDir("mir2w")
    {
        for (const auto& e : std::filesystem::directory_iterator(HAL_DATA_DIR)) {
            const std::string name = e.path().filename().string();
            if (name != "SAVE")
                linkData({name});
        }
        std::filesystem::create_directories(path() / "SAVE");
    }
    Outcome run(const std::string& script, std::map<std::string, std::string> env = {}) const
    {
        Program p;
        p.path = binProgram("mir2w.xxx");
        p.dir = path().string();
        p.script = script;
        env.emplace("PC_FREE_MEMORY", "8000000");
        p.env = env;
        p.seconds = 120;
        return ::run(p);
    }
    // A folder of the sample set linked whole ("bin", then "bin/map") becomes a folder of links
    // to its files and folders, so that one of them may be replaced or removed without touching
    // the set.
    void unlinkFolder(const std::string& folder) const
    {
        namespace fs = std::filesystem;
        fs::remove(path() / folder);
        fs::create_directories(path() / folder);
        for (const auto& e : fs::directory_iterator(fs::path(HAL_DATA_DIR) / folder))
            fs::create_symlink(e.path(), path() / folder / e.path().filename());
    }
    int16_t stateValue(size_t field, int slot = 1) const
    {
        const std::string s = read("SAVE/DATA." + std::to_string(slot));
        if (s.size() != size_t(SData::kSaveSize))
            return -32768;
        return int16_t(le::get16(s.data() + 4 + field));
    }
};
