// Fields of the little-endian, byte-packed data files, taken from and put into byte strings one
// at a time, so no record layout depends on the host's alignment or byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lefield {

inline int16_t get16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

inline void put16(uint8_t* p, int v)
{
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((unsigned(v) >> 8) & 0xFF);
}

// A fixed name field of n bytes into dst[n]; the name always ends inside its field, whatever
// the file held.
inline void getName(char* dst, const uint8_t* src, size_t n)
{
    std::memcpy(dst, src, n);
    dst[n - 1] = '\0';
}

// A name into a field of n bytes, NUL-padded (cut to n - 1 characters).
inline void putName(uint8_t* dst, const char* src, size_t n)
{
    std::memset(dst, 0, n);
    const size_t len = strnlen(src, n - 1);
    std::memcpy(dst, src, len);
}

// dst[size] = a + b; false (dst emptied) when the result would not fit.
inline bool join(char* dst, size_t size, const char* a, const char* b)
{
    const size_t la = std::strlen(a), lb = std::strlen(b);
    if (la + lb + 1 > size) {
        if (size)
            dst[0] = '\0';
        return false;
    }
    std::memmove(dst, a, la);
    std::memcpy(dst + la, b, lb + 1);
    return true;
}

}  // namespace lefield
