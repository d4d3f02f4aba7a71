// Byte strings built field by field for the tests: little-endian values (through pc/le.h), raw
// bytes and names in fixed fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/append.h"

struct Bytes {
    std::string s;
    Bytes& u8(int v)
    {
        s += char(v & 0xFF);
        return *this;
    }
    Bytes& i16(int v)
    {
        append16(s, uint32_t(v));
        return *this;
    }
    Bytes& i32(int64_t v)
    {
        append32(s, uint32_t(v));
        return *this;
    }
    Bytes& raw(const std::string& t)
    {
        s += t;
        return *this;
    }
    Bytes& zeros(size_t n)
    {
        s.append(n, '\0');
        return *this;
    }
    // A name in a field of n bytes, NUL-padded (a name of n characters fills it with no NUL).
    Bytes& name(const std::string& t, size_t n)
    {
        std::string f = t.substr(0, n);
        f.resize(n, '\0');
        s += f;
        return *this;
    }
};
