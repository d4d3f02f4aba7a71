// A read-only stream over bytes in memory, so the readers can be driven without files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "lib/gstream.h"

// Reads copy from the current position and advance it; seeking with at(p) moves it, so several
// reads can walk the same bytes again.
class MemStream : public GStream {
public:
    explicit MemStream(std::string bytes) : bytes_(std::move(bytes)) {}
    int32_t read(void* buf, int32_t n) override
    {
        // Clamps the count to what is left and to zero: with 10 bytes, pos_ 8 and n 5, k is 2; a
        // negative n or a position at the end gives 0 and leaves pos_ as it is.
        const int32_t k = std::max(0, std::min<int32_t>(n, int32_t(bytes_.size()) - pos_));
        if (k > 0)
            std::memcpy(buf, bytes_.data() + pos_, size_t(k));
        pos_ += k;
        return k;
    }
    uint32_t at() override { return uint32_t(pos_); }
    uint32_t at(uint32_t p) override
    {
        // A seek past the end stops at the size: asking for 100 on 10 bytes gives 10.
        pos_ = int32_t(std::min<uint32_t>(p, uint32_t(bytes_.size())));
        return uint32_t(pos_);
    }

private:
    std::string bytes_;
    int32_t pos_ = 0;
};
