// Save games: any bytes as "SAVE\DATA.1" through loadGame. A refused file must leave the game as
// it was; a file taken must give a game that saves to a file that loads again, to the same
// bytes, and whose values the rules can use as indices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "save_seed.h"
#include "strategy/sdata.h"

namespace {

std::vector<uint8_t> live()
{
    std::vector<uint8_t> b(static_cast<size_t>(SData::kSaveSize));
    sdata().saveGameBytes(b.data());
    return b;
}

}  // namespace

// Every run reads and writes whole save files, several blocks of 68 KB: with the sanitizer's
// full quarantine of freed memory each run would map fresh pages, and run a hundred times
// slower. A small quarantine still catches the use of a block freed in the same run.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    SData& sd = sdata();
    static bool ready = [] {
        const std::string seed = fuzz::saveSeed();
        return sdata().loadGameBytes(reinterpret_cast<const uint8_t*>(seed.data()),
                                     int32_t(seed.size())) == 1;
    }();
    if (!ready)
        std::abort();
    const std::vector<uint8_t> before = live();
    fuzz::put("SAVE/DATA.1", std::string(reinterpret_cast<const char*>(data), size));
    if (!sd.loadGame(1)) {
        if (live() != before)
            std::abort();
        return 0;
    }
    const std::vector<uint8_t> saved = live();
    if (!sd.loadGameBytes(saved.data(), int32_t(saved.size())) || live() != saved)
        std::abort();
    // The rules that index tables with what a save holds.
    for (short i = 0; i < kOfficers; ++i) {
        sd.intellectWithBonus(i);
        sd.politicsWithBonus(i);
        sd.updateRank(i);
    }
    sd.refreshParty();
    for (short c = 0; c < kCities; ++c)
        sd.sumGarrison(c);
    sd.compactGoods();
    for (int k = 0; k < kingList.count; ++k)
        sd.kingIndex(kingList.kings[k].role);
    return 0;
}
