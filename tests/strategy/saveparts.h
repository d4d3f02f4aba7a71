// Where the parts of a strategy save game start, and what its store holds, for the tests that
// read saves by offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc/le.h"
#include "strategy/sdata.h"

constexpr size_t kStateAt = 4, kOfficersAt = 21385, kCitiesAt = 41803, kTreasuresAt = 43513,
                 kPartyAt = 45082, kKingsAt = size_t(SData::kSaveSize) - sizeof(KING_LIST);
static_assert(kKingsAt == 68146);

// Pieces of `goods` in the store of a save game (0 when it has none).
inline int stored(const std::string& save, int16_t goods)
{
    auto word = [&](size_t at) { return int16_t(le::get16(save.data() + at)); };
    const size_t store = kStateAt + offsetof(SDATA_STATE, store);
    for (int i = 0; i < word(store); ++i)
        if (word(store + 2 + 4 * size_t(i)) == goods)
            return word(store + 4 + 4 * size_t(i));
    return 0;
}
