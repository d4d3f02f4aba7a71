// Values appended to a byte buffer (std::string or a vector of bytes): little-endian ones
// through pc/le.h, and the one big-endian form the sound files use.
#pragma once

#include <cstdint>

#include "pc/le.h"

// Appends a little-endian value to a byte buffer (std::string or a vector of bytes).
template <typename Buffer>
void append16(Buffer& b, uint32_t v)
{
    b.resize(b.size() + 2);
    le::put16(&b[b.size() - 2], v);
}
template <typename Buffer>
void append32(Buffer& b, uint32_t v)
{
    b.resize(b.size() + 4);
    le::put32(&b[b.size() - 4], v);
}
// The sound library's sequences (IFF chunks) count their lengths big-endian.
template <typename Buffer>
void appendBe32(Buffer& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(typename Buffer::value_type(v >> shift));
}
