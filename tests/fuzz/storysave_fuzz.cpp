// Save games of the role-playing mode: any bytes as a save slot. A refused file leaves the
// running game exactly as it was; a game that loads saves to a file that loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "story/pdata.h"

namespace {

struct Game {
    story::PDATA_STATE state;
    story::ROLE_STATS stats[story::kRoles];
    story::SEARCH_SPOT spots[story::kSearchSpots];
};

std::unique_ptr<Game> take()
{
    auto g = std::make_unique<Game>();
    std::memcpy(&g->state, &story::pdState, sizeof g->state);
    std::memcpy(g->stats, story::roleStats, sizeof g->stats);
    std::memcpy(g->spots, story::searchSpots, sizeof g->spots);
    return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static story::PData& pdata = story::pdataObj();  // the objects over the fuzz directory
    fuzz::put("SAVE/DATA.1", std::string(reinterpret_cast<const char*>(data), size));
    const auto before = take();
    if (!pdata.loadGame(1)) {
        if (std::memcmp(before.get(), take().get(), sizeof(Game)) != 0)
            std::abort();
        return 0;
    }
    if (!pdata.saveGame(1) || !pdata.loadGame(1))
        std::abort();
    return 0;
}
