// A read window over a region of a stream: a fixed number of the region's bytes are held in
// memory and reloaded around the wanted position when an access falls outside, so a map layer
// of several megabytes can be read row by row without holding it whole.
#pragma once

#include <cstdint>

#include "lib/gstream.h"
#include "lib/theobj.h"

class GDiskArray : public TheObj {
public:
    GDiskArray() = default;
    // The region is `total` bytes from the stream's current position. A null stream, a size
    // that is not positive or no memory leave the array empty: every access fails. A region
    // smaller than the window is held whole.
    GDiskArray(GStream* stream, int32_t window, int32_t total);
    ~GDiskArray() override;
    GDiskArray(const GDiskArray&) = delete;
    GDiskArray& operator=(const GDiskArray&) = delete;

    // Puts the window at `offset` of the region (kept inside it) and reads it; the bytes read
    // (0 when empty). Bytes the stream could not deliver read as 0.
    int32_t load(int32_t offset);
    // The little-endian int16 at byte 2i of the region; 0 outside the region.
    int16_t word(int32_t i);
    // n consecutive int16 from element i (little-endian, not aligned), or n bytes from offset,
    // all inside the window; null when they do not lie inside the region or exceed the window.
    char* words(int32_t i, short n);
    char* bytes(int32_t offset, short n);

    short isEmpty() const { return data_ == nullptr; }
    int32_t total() const { return total_; }
    int32_t window() const { return window_; }
    int32_t start() const { return start_; }
    int32_t loads() const { return loads_; }  // how often the window was read

private:
    // Makes bytes a .. a + len - 1 of the region present: an access before the window
    // centres it on its first byte; one that reaches the window's end (`word`: goes past it)
    // centres it on its end (`word`: on its first byte).
    char* reach(int64_t a, int64_t len, bool word);
    int32_t clampStart(int64_t s) const;

    int32_t total_ = 0;
    int32_t window_ = 0;
    int32_t start_ = 0;
    int32_t base_ = 0;
    char* data_ = nullptr;
    GStream* stream_ = nullptr;
    int32_t loads_ = 0;
};
