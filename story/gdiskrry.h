// The role-playing mode's disk-backed read window over its map layers: the engine's disk array
// with word access only (a map layer is read as int16 cell numbers, never as bytes).
#pragma once

#include <cstdint>

#include "engine/gdiskrry.h"

namespace story {

class StoryDiskArray : private GDiskArray {
public:
    StoryDiskArray() = default;
    // A window of `window` bytes over `total` bytes from the stream's current position.
    StoryDiskArray(GStream* stream, int32_t window, int32_t total)
        : GDiskArray(stream, window, total)
    {
    }

    using GDiskArray::destroy;
    using GDiskArray::isEmpty;
    using GDiskArray::load;
    using GDiskArray::loads;
    using GDiskArray::start;
    using GDiskArray::total;
    using GDiskArray::window;
    using GDiskArray::word;
    using GDiskArray::words;
};

}  // namespace story
