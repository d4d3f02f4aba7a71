// Tracked memory: every live block is recorded with the caller's source file and line, so that
// misuse (double free, freeing what was never allocated, writing past a block) is reported on
// standard output with the place of the faulty call. Nothing here ends the program.
#pragma once

#include <cstdint>

#include "theobj.h"

struct MEM_RECORD {
    void* address;    // null: free record
    uint32_t length;  // requested length
    char file[13];    // caller's file name, first 12 characters
    int16_t line;     // caller's line
};

class GMEM : public TheObj {
public:
    static constexpr int kMaxBlocks = 4096;

    // A new block of len bytes, every byte 0xA3; null with a report when len is 0, the table
    // is full or the heap has no room.
    static void* allocMem(unsigned len, const char* file, unsigned line);
    // Releases a recorded block; a null or unrecorded pointer is reported and left alone.
    static void freeMem(void* p, const char* file, unsigned line);
    // Fill / copy only when every byte touched lies inside one recorded block; null with a
    // report otherwise.
    static void* memSet(void* address, int value, unsigned len, const char* file, unsigned line);
    static void* memCopy(void* dst, const void* src, unsigned len, const char* file, unsigned line);
    // Fill / copy any memory, with only the null and zero-length tests.
    static void* orgMemSet(void* address, int value, unsigned len, const char* file, unsigned line);
    static void* orgMemCopy(void* dst, const void* src, unsigned len, const char* file,
                            unsigned line);
    // Prints the table of live blocks.
    static void statistic();

    static MEM_RECORD memRecord[kMaxBlocks];
    static int16_t memNum;
};
