// A stream over bytes in memory, for reading and writing records without files. `limit` makes
// writes stop short, as on a full disk.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/gstream.h"

class MemStream : public GStream {
public:
    MemStream() = default;
    explicit MemStream(std::vector<char> bytes) : bytes(std::move(bytes)) {}

    int32_t read(void* buf, int32_t n) override
    {
        const int32_t k = std::max(0, std::min<int32_t>(n, int32_t(bytes.size()) - pos));
        std::memcpy(buf, bytes.data() + pos, size_t(k));
        pos += k;
        return k;
    }
    int32_t write(const void* buf, int32_t n) override
    {
        const int32_t k = std::max(0, std::min<int32_t>(n, limit - pos));
        if (bytes.size() < size_t(pos + k))
            bytes.resize(size_t(pos + k));
        std::memcpy(bytes.data() + pos, buf, size_t(k));
        pos += k;
        return k;
    }
    uint32_t at() override { return uint32_t(pos); }
    uint32_t at(uint32_t p) override { return uint32_t(pos = int32_t(p)); }

    std::vector<char> bytes;
    int32_t pos = 0;
    int32_t limit = 1 << 30;
};

// Little-endian helpers for building records.
inline void add16(std::vector<char>& v, int x)
{
    v.push_back(char(x & 0xFF));
    v.push_back(char((x >> 8) & 0xFF));
}
