/*
 * Flushes pending output, rings the bell, prints the failed module and line, then aborts the
 * program.
 */
#include "gassert.h"

#include <cstdio>

#include "pc/pc.h"

char dummy_byte_for_debug = 0;

void _Assert(const char* file, unsigned line)
{
    std::fflush(stdout);
    std::printf("%c\n", 7);
    std::printf("\n***Assertion failed: %s, line %u!\n", file ? file : "", line);
    std::fflush(stdout);
    pc::abortProgram();
}
