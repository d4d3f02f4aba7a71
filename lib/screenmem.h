// How the view port's files reach what they draw on: the clip rectangle, the buffer drawing may
// go to, and the screen's memory through the 64 KB bank window, a run or a block of rows at a
// time. Everything here is inline: the blitters' inner loops are built from it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gviewprt.h"
#include "pixrows.h"
#include "pc/pc.h"
#include "vesaapi.h"

namespace screenmem {

// Each of the view port's files holds its own copy, as when they were one file: the window
// pointer is fetched at the start of each operation, and a pointer no other file can see lets
// the compiler keep it in a register across the rows.
namespace {

using VP = GViewPort;

// ---------------------------------------------------------------------------------------------
// Addressing.

struct Rect {
    int x1, y1, x2, y2;
};

inline bool drawsToBuffer() { return VP::isBufferMode && VP::bufferAddress; }

// The valid area, narrowed to the buffer's screen rectangle while drawing goes there.
inline Rect effectiveClip()
{
    Rect e{VP::validX1, VP::validY1, VP::validX2, VP::validY2};
    if (drawsToBuffer()) {
        e.x1 = std::max(e.x1, int(VP::bufferOffX));
        e.y1 = std::max(e.y1, int(VP::bufferOffY));
        e.x2 = std::min(e.x2, VP::bufferOffX + VP::bufferWidth - 1);
        e.y2 = std::min(e.y2, VP::bufferOffY + VP::bufferHigh - 1);
    }
    return e;
}

inline Rect validArea() { return {VP::validX1, VP::validY1, VP::validX2, VP::validY2}; }

inline uint8_t* bufferAt(int x, int y)
{
    return reinterpret_cast<uint8_t*>(VP::bufferAddress) + (y - VP::bufferOffY) * VP::bufferWidth +
           (x - VP::bufferOffX);
}

// The 64 KB window at A000:0000. It points into video memory at the bank in place, so it is
// fetched at the start of each operation and after each switch.
uint8_t* window = nullptr;

inline void beginScreen() { window = pc::realPtr(0xA000, 0); }

// Every operation that may change what the screen (or the buffer drawing goes to) shows.
inline void drew() { ++VP::drawCount; }

inline void selectBank(int bank)
{
    VP::theBank = VesaApi::setBank(short(bank));
    window = pc::realPtr(0xA000, 0);
}

// Runs op(windowPointer, bytesDone, count) over the pieces of a run of n bytes at linear byte
// offset `off`: the bank is tested once per run, and each 64 KB boundary crossed splits it.
template <class Op>
inline void screenRun(uint32_t off, uint32_t n, Op&& op)
{
    if (n == 0)
        return;
    if (int(off >> 16) != VP::theBank)
        selectBank(int(off >> 16));
    uint32_t lo = off & 0xFFFF;
    uint32_t done = 0;
    for (;;) {
        const uint32_t k = std::min(n - done, 0x10000u - lo);
        op(window + lo, done, k);
        done += k;
        if (done >= n)
            return;
        selectBank(VP::theBank + 1);
        lo = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Row operations.

inline void copyTransparent(uint8_t* dst, const uint8_t* src, uint32_t n)
{
    pixrows::copyTransparent(dst, 0, src, 0, n, 1);
}

enum class Kind { Opaque, Transparent, Mirror, MirrorTransparent };

// Rows of a blit through the kernel of its kind. Mirrored rows take the source from its far
// end: column c of a row of n pixels gets source n - 1 - c.
template <Kind kind>
inline void rows(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch,
                 uint32_t n, uint32_t count)
{
    if constexpr (kind == Kind::Opaque)
        pixrows::copy(dst, dstPitch, src, srcPitch, n, count);
    else if constexpr (kind == Kind::Transparent)
        pixrows::copyTransparent(dst, dstPitch, src, srcPitch, n, count);
    else if constexpr (kind == Kind::Mirror)
        pixrows::mirror(dst, dstPitch, src, srcPitch, n, count);
    else
        pixrows::mirrorTransparent(dst, dstPitch, src, srcPitch, n, count);
}

// Screen columns [done, done + k) of one row run of n pixels whose source starts at src: the
// piece of a row that a 64 KB boundary cut.
template <Kind kind>
inline void rowPiece(uint8_t* dst, const uint8_t* src, uint32_t done, uint32_t k, uint32_t n)
{
    if constexpr (kind == Kind::Mirror || kind == Kind::MirrorTransparent)
        rows<kind>(dst, 0, src + (n - done - k), 0, k, 1);  // the far end of the source
    else
        rows<kind>(dst, 0, src + done, 0, k, 1);
}

// Runs rows of n bytes at linear offset `off`, `pitch` apart: the rows that lie wholly in one
// bank go to rowsIn(window pointer, first row, count) together, with the bank tested once for
// them; a row that crosses a 64 KB boundary goes to piece(window pointer, row, done, k) in its
// pieces, as screenRun cuts it.
template <class RowsIn, class Piece>
inline void screenRows(uint32_t off, uint32_t pitch, uint32_t n, uint32_t count, RowsIn&& rowsIn,
                       Piece&& piece)
{
    uint32_t row = 0;
    while (row < count) {
        const uint32_t bank = off >> 16;
        const uint32_t bankEnd = (bank + 1) << 16;
        if (off + n <= bankEnd) {
            // Rows row, row + 1, ... whose last byte still lies in this bank.
            // (No mode open leaves a pitch of 0: every row lands on the first.)
            uint32_t k = pitch ? 1 + (bankEnd - off - n) / pitch : count - row;
            k = std::min(k, count - row);
            if (int(bank) != VP::theBank)
                selectBank(int(bank));
            rowsIn(window + (off & 0xFFFF), row, k);
            row += k;
            off += k * pitch;
        } else {
            const uint32_t r = row;
            screenRun(off, n,
                      [&](uint8_t* dst, uint32_t done, uint32_t k) { piece(dst, r, done, k); });
            ++row;
            off += pitch;
        }
    }
}
}  // namespace
}  // namespace screenmem
