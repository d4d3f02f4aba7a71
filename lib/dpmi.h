// Conventional (below 1 MB) memory blocks for real-mode BIOS calls, and the free-memory query,
// through the DPMI host.
#pragma once

#include <cstdint>

// A DOS memory block: its real-mode segment and its protected-mode selector. The caller owns
// the record and hands it back to free_dos_memory.
struct RealPointer {
    uint32_t segment = 0;
    uint16_t selector = 0;
};

// The DPMI free-memory information block; only the first value is used.
struct MEMINFO {
    uint32_t largestAvailable;  // largest available free block in bytes
    uint32_t maxUnlockedPages;
    uint32_t maxLockedPages;
    uint32_t linearSpacePages;
    uint32_t totalUnlockedPages;
    uint32_t freePages;
    uint32_t totalPhysicalPages;
    uint32_t freeLinearSpacePages;
    uint32_t pagingFilePages;
    uint32_t reserved[3];
};
static_assert(sizeof(MEMINFO) == 48);

// At least `size` bytes of conventional memory (one paragraph more than needed is asked for).
// Fills rp and returns the start of the block, or null (rp unchanged) when the host refuses.
uint8_t* allocate_dos_memory(RealPointer* rp, long size);
// Releases the block of rp's selector.
void free_dos_memory(RealPointer* rp);
// Fills info with the host's free-memory information.
void memoryInfo(MEMINFO* info);
// The largest free block in bytes, said on standard output as the programs say it at start.
uint32_t sayLargestBlock();
// sayLargestBlock, and whether it holds `least` bytes; when it does not, says so too.
bool enoughMemory(uint32_t least);
