// A stream over bytes in memory, so readers and writers of records can be driven without files.
// `limit` makes writes stop short, as on a full disk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lib/gstream.h"

class MemStream : public GStream {
public:
    MemStream() = default;
    explicit MemStream(std::string bytes) : bytes(std::move(bytes)) {}
    explicit MemStream(const std::vector<char>& bytes) : bytes(bytes.begin(), bytes.end()) {}

    int32_t read(void* buf, int32_t n) override
    {
        const int32_t k = std::max(0, std::min<int32_t>(n, int32_t(bytes.size()) - pos));
        if (k > 0)
            std::memcpy(buf, bytes.data() + pos, size_t(k));
        pos += k;
        return k;
    }
    int32_t write(const void* buf, int32_t n) override
    {
        const int32_t k = std::max(0, std::min<int32_t>(n, limit - pos));
        if (bytes.size() < size_t(pos + k))
            bytes.resize(size_t(pos + k));
        if (k > 0)
            std::memcpy(bytes.data() + pos, buf, size_t(k));
        pos += k;
        return k;
    }
    uint32_t at() override { return uint32_t(pos); }
    // A position past the end is taken as the end, as a read-only file would.
    uint32_t at(uint32_t p) override
    {
        pos = int32_t(std::min<uint32_t>(p, uint32_t(bytes.size())));
        return uint32_t(pos);
    }

    std::string bytes;
    int32_t pos = 0;
    int32_t limit = 1 << 30;
};
