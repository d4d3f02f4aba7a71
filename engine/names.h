// Names in the fixed fields of the data files and the save games, and paths joined into fixed
// buffers: a name read from a file always ends inside its field, whatever the file held.
#pragma once

#include <cstddef>
#include <cstring>

namespace names {

// A fixed name field of n bytes into dst[n], cut at the field's last byte.
inline void get(char* dst, const void* src, size_t n)
{
    std::memcpy(dst, src, n);
    dst[n - 1] = '\0';
}

// A name into a field of n bytes, NUL-padded (cut to n - 1 characters). dst may be src.
inline void put(void* dst, const char* src, size_t n)
{
    const size_t len = strnlen(src, n - 1);
    std::memmove(dst, src, len);
    std::memset(static_cast<char*>(dst) + len, 0, n - len);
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

}  // namespace names
