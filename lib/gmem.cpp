/*
 * Keeps a fixed table of live heap blocks, each with the caller's file and line, so that
 * allocation, release, fill and copy can check their arguments against it. On misuse they print a
 * bell-led report and then the caller's place, instead of acting. allocMem takes the first free
 * record and mallocs the block, and freeMem looks the pointer up, clears its record and frees the
 * block. memSet and memCopy use locate to require that every touched byte lies in one recorded
 * block before they pass to orgMemSet or orgMemCopy, which test only for null and zero length.
 * memNum counts the records in use, and statistic prints them.
 */
#include "gmem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A record whose address is null is free. memNum counts the records in use and is kept in step
// only by allocMem and freeMem.
MEM_RECORD GMEM::memRecord[GMEM::kMaxBlocks] = {};
int16_t GMEM::memNum = 0;

namespace {

constexpr char kBell = 7;

// Every report is the report line and then the caller's place.
void place(const char* file, unsigned line)
{
    std::printf("%s (%d)\n", file ? file : "", int(line));
}

enum class Where { Inside, OverLength, Outside };

// The first record whose range holds `start` decides; ranges are compared as integers so a
// range near the top of the address space cannot wrap.
Where locate(const void* start, unsigned len)
{
    const auto s = reinterpret_cast<uintptr_t>(start);
    for (const MEM_RECORD& r : GMEM::memRecord) {
        // Free records are skipped. So is a recorded block of zero length, which allocMem never
        // makes.
        if (!r.address || r.length == 0)
            continue;
        const auto a = reinterpret_cast<uintptr_t>(r.address);
        // Testing s - a against the length, once s >= a, avoids forming a + length as a bound. A
        // 16-byte block at 1000 holds 1000..1015, so s = 1016 gives 16 >= 16 and is skipped.
        if (s < a || s - a >= r.length)
            continue;
        // The room from s to the block's end decides. For a block at 1000 of 16 bytes and s =
        // 1010, len 6 leaves 6 >= 6, so the range is Inside; len 7 is OverLength.
        return (a + r.length - s >= len) ? Where::Inside : Where::OverLength;
    }
    return Where::Outside;
}

}  // namespace

void* GMEM::allocMem(unsigned len, const char* file, unsigned line)
{
    if (len == 0) {
        std::printf("%c Memory memager: alloc zero length memory!!!\n", kBell);
        place(file, line);
        return nullptr;
    }
    // With no live block the table is wiped outright. freeMem resets only address and length, so
    // this also drops the file and line left in freed records.
    if (memNum == 0)
        std::memset(memRecord, 0, sizeof memRecord);
    MEM_RECORD* rec = nullptr;
    // The search starts at the front each time, so the lowest freed record is reused first.
    for (MEM_RECORD& r : memRecord) {
        if (!r.address) {
            rec = &r;
            break;
        }
    }
    // A full table refuses before malloc is tried, and prints both the overflow report and the
    // can-not-alloc report.
    if (!rec) {
        std::printf("%c Memory memager: OVERHEAD!!! exceed %d blocks. len=%d\n", kBell, kMaxBlocks,
                    int(len));
        place(file, line);
        std::printf("%c Memory memager: Can not alloc!!! len=%d\n", kBell, int(len));
        place(file, line);
        return nullptr;
    }
    void* p = std::malloc(len);
    if (!p) {
        std::printf("%c Memory memager: Can not alloc!!! len=%d\n", kBell, int(len));
        place(file, line);
        return nullptr;
    }
    rec->address = p;
    rec->length = len;
    rec->line = int16_t(line);
    std::memset(rec->file, 0, sizeof rec->file);
    // At most 12 characters are copied, and the 13th byte stays zero from the memset, so the
    // stored name always ends inside its field.
    for (size_t i = 0; file && file[i] && i < sizeof rec->file - 1; ++i)
        rec->file[i] = file[i];
    // A fresh block never starts zeroed; callers must write it before relying on its contents.
    std::memset(p, 0xA3, len);
    ++memNum;
    return p;
}

void GMEM::freeMem(void* p, const char* file, unsigned line)
{
    if (!p) {
        std::printf("%c Memory memager: Free NULL pointer!!!\n", kBell);
        place(file, line);
        return;
    }
    // Only a block's exact start frees it. A pointer into the middle of a block finds no record
    // and is reported as non-alloced.
    for (MEM_RECORD& r : memRecord) {
        if (r.address == p) {
            r.address = nullptr;
            r.length = 0;
            std::free(p);
            --memNum;
            // A count below zero is only reported: the record has already been cleared and the
            // memory freed.
            if (memNum < 0) {
                std::printf("%c Memory memager: Internal error!!! memNum = %d\n", kBell,
                            int(memNum));
                place(file, line);
            }
            return;
        }
    }
    std::printf("%c Memory memager: Free non-alloced pointer %p!!!\n", kBell, p);
    place(file, line);
}

void* GMEM::orgMemSet(void* address, int value, unsigned len, const char* file, unsigned line)
{
    if (!address) {
        std::printf("%c Memory memager: Set Data %d to NULL address!!! len=%d\n", kBell, value,
                    int(len));
        place(file, line);
        return nullptr;
    }
    // Zero length is treated as misuse: it is reported, and null is returned rather than the
    // address.
    if (len == 0) {
        std::printf("%c Memory memager: Set zero length data to memory!!!\n", kBell);
        place(file, line);
        return nullptr;
    }
    std::memset(address, value, len);
    return address;
}

void* GMEM::memSet(void* address, int value, unsigned len, const char* file, unsigned line)
{
    // Null or zero length goes straight to orgMemSet for its report, without searching the table.
    if (!address || len == 0)
        return orgMemSet(address, value, len, file, line);
    // Only a range that starts inside a recorded block and ends within it is filled. A start
    // outside every block, or a range running past its block's end, is refused.
    switch (locate(address, len)) {
        case Where::Inside:
            return orgMemSet(address, value, len, file, line);
        case Where::OverLength:
            std::printf("%c Memory memager: Set Data %d to address %p over length!!! len=%d\n",
                        kBell, value, address, int(len));
            break;
        case Where::Outside:
            std::printf("%c Memory memager: Set Data %d to non-alloced pointer %p!!! len=%d\n",
                        kBell, value, address, int(len));
            break;
    }
    place(file, line);
    return nullptr;
}

void* GMEM::orgMemCopy(void* dst, const void* src, unsigned len, const char* file, unsigned line)
{
    if (!dst) {
        std::printf("%c Memory memager: Copy data to NULL address!!! source=%p, len=%d\n", kBell,
                    src, int(len));
        place(file, line);
        return nullptr;
    }
    if (!src) {
        std::printf("%c Memory memager: Copy data from NULL address!!! dst=%p, len=%d\n", kBell,
                    dst, int(len));
        place(file, line);
        return nullptr;
    }
    if (len == 0) {
        std::printf("%c Memory memager: Copy zero length data from %p to %p memory!!!\n", kBell,
                    src, dst);
        place(file, line);
        return nullptr;
    }
    // Overlapping ranges are copied as if through a temporary.
    std::memmove(dst, src, len);
    return dst;
}

void* GMEM::memCopy(void* dst, const void* src, unsigned len, const char* file, unsigned line)
{
    if (!dst || !src || len == 0)
        return orgMemCopy(dst, src, len, file, line);
    // The source is checked first, and a bad source returns at once, so one call prints at most
    // one report.
    switch (locate(src, len)) {
        case Where::Inside:
            break;
        case Where::OverLength:
            std::printf(
                "%c Memory memager: Copy data from %p to address %p over length of src!!! len=%d\n",
                kBell, src, dst, int(len));
            place(file, line);
            return nullptr;
        case Where::Outside:
            std::printf(
                "%c Memory memager: Copy data from non-alloced memory to address %p!!! len=%d\n",
                kBell, dst, int(len));
            place(file, line);
            return nullptr;
    }
    // The destination is checked on its own. A copy from one recorded block into a different one
    // passes when each range fits its own block.
    switch (locate(dst, len)) {
        case Where::Inside:
            return orgMemCopy(dst, src, len, file, line);
        case Where::OverLength:
            std::printf(
                "%c Memory memager: Copy data from %p to address %p over length of dest!!! "
                "len=%d\n",
                kBell, src, dst, int(len));
            break;
        case Where::Outside:
            std::printf("%c Memory memager: Copy data from %p to non-alloced memory!!! len=%d\n",
                        kBell, src, int(len));
            break;
    }
    place(file, line);
    return nullptr;
}

void GMEM::statistic()
{
    std::printf("Memory memager: Memory usage statistic BEGIN<<\n");
    // n counts only live records, so the printed numbers run on without gaps even when the table
    // has holes.
    int n = 0;
    for (const MEM_RECORD& r : memRecord) {
        if (!r.address)
            continue;
        std::printf("%3d. %p \t len=%d \t (%s - %d)\n", n++, r.address, int(r.length), r.file,
                    int(r.line));
    }
    if (n == 0)
        std::printf("There is no non-released memory block.\n");
    std::printf("Memory memager: Memory usage statistic END  >>\n");
}
