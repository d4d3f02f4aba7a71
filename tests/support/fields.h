// The tables of the tests that hold records to the byte layout of the files they are read from:
// a field's offset in the record as compiled beside the offset the file puts it at.
// FIELD(RECORD, field, offset) names one.
#pragma once

#include <cstddef>

struct Field {
    const char* name;
    size_t offset;
    size_t expected;
};

#define FIELD(T, f, at) \
    Field { #T "." #f, offsetof(T, f), at }
