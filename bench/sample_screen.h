// The headless machine with its 640x480 screen open, over the sample data set or a folder of
// the benchmark's own: where the benchmarks of the views draw.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lib/gviewprt.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "tests/support/run.h"

// The sample data set at `dir`, made first when `probe` (a file of it) is not there yet, as in
// a build whose tests have not run.
inline void makeSampleData(const std::string& dir, const std::string& probe)
{
    Program mkdata;
    mkdata.path = binProgram("mkdata");
    mkdata.args = {dir};
    if (!std::filesystem::exists(dir + "/" + probe) && run(mkdata).code != 0)
        std::abort();
}

// A fresh headless machine whose data folder is `dir`, its screen open.
inline void openScreen(const std::string& dir)
{
    pc::setFrontend(new pc::Headless);
    pc::resetMachine();
    pc::settings().dataDir = dir;
    if (GViewPort::open("Svga256", 2) != 1)
        std::abort();
}
