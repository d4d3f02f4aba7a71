/*
 * Allocates, frees and measures memory through DPMI calls on int 31h: a DOS block comes back as a
 * protected-mode pointer, with its segment and selector kept for freeing.
 */
#include "dpmi.h"

#include <cstdio>

#include "pc/pc.h"

uint8_t* allocate_dos_memory(RealPointer* rp, long size)
{
    if (!rp || size < 0)
        return nullptr;
    // Rounded up to whole paragraphs, plus one more: size 20 becomes 32 bytes, that is 3
    // paragraphs.
    const unsigned long rounded = (static_cast<unsigned long>(size) + 15) & ~15UL;
    const unsigned long paragraphs = rounded / 16 + 1;
    if (paragraphs > 0xFFFF)
        return nullptr;  // more than a real-mode call can ask for
    pc::Regs r;
    r.setAx(0x0100);
    r.setBx(uint16_t(paragraphs));
    pc::int31(r);
    if (r.carry)
        return nullptr;
    uint8_t* p = pc::selectorPtr(r.dx());
    if (!p)
        return nullptr;
    // AX holds the block's real-mode segment; the selector in DX is what free_dos_memory hands
    // back.
    rp->segment = r.ax();
    rp->selector = r.dx();
    return p;
}

void free_dos_memory(RealPointer* rp)
{
    if (!rp)
        return;
    pc::Regs r;
    r.setAx(0x0101);
    r.setDx(rp->selector);
    pc::int31(r);
}

void memoryInfo(MEMINFO* info)
{
    if (!info)
        return;
    pc::Regs r;
    r.setAx(0x0500);
    r.ptr = info;
    pc::int31(r);
}

uint32_t sayLargestBlock()
{
    MEMINFO info{};
    memoryInfo(&info);
    std::printf("Largest available memory block size = %u bytes.\n",
                unsigned(info.largestAvailable));
    return info.largestAvailable;
}

bool enoughMemory(uint32_t least)
{
    // The largest block is printed either way, before the comparison.
    if (sayLargestBlock() >= least)
        return true;
    std::printf("Not enough XMS memory!!!\n");
    return false;
}
