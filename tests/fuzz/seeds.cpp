// fuzz_seeds DIR: writes a valid input for each fuzz target into DIR/<target>/, so the runs
// start from files the readers accept.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "flx_seed.h"
#include "fuzz_files.h"
#include "save_seed.h"
#include "story_seed.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const std::pair<const char*, std::string> seeds[] = {
        {"scene", fuzz::sceneHeaderSeed()},
        {"frame", fuzz::frameSeed()},
        {"role", fuzz::roleSeed()},
        {"peo", fuzz::peopleSeed()},
        {"bitmap", fuzz::bitMapSeed()},
        {"flx", fuzz::flxSeed()},
        {"save", fuzz::saveSeed()},
        {"storysave", fuzz::storySaveSeed()},
        {"storyscene", fuzz::storySceneSeed()},
        {"cels", fuzz::cellSeed()},
        {"peop", fuzz::storyPeopleSeed()},
        {"mv", fuzz::movieDescriptorSeed()},
        {"mg", fuzz::movieFramesSeed()},
    };
    for (const auto& [target, bytes] : seeds) {
        const std::filesystem::path d = std::filesystem::path(argv[1]) / target;
        std::filesystem::create_directories(d);
        std::ofstream f(d / "seed", std::ios::binary | std::ios::trunc);
        f << bytes;
        if (!f) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (d / "seed").c_str());
            return 1;
        }
    }
    return 0;
}
