/*
 * Default stream bodies: each read, write and position call does nothing and returns 0.
 */
#include "gstream.h"

int32_t GStream::write(const void*, int32_t) { return 0; }
int32_t GStream::read(void*, int32_t) { return 0; }
uint32_t GStream::at() { return 0; }
uint32_t GStream::at(uint32_t) { return 0; }
