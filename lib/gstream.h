// The abstract stream of the library. Counts and positions are 32-bit as in the files.
#pragma once

#include <cstdint>

#include "theobj.h"

class GStream : public TheObj {
public:
    virtual void close() {}
    // Writes n bytes; the count written.
    virtual int32_t write(const void* buf, int32_t n);
    // Reads up to n bytes; the count read.
    virtual int32_t read(void* buf, int32_t n);
    // Current position.
    virtual uint32_t at();
    // Sets the position from the start; the new position.
    virtual uint32_t at(uint32_t pos);
};
