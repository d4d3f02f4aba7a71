// Rows of 8-bit pixels moved with the widest vectors the processor has: copied, copied with
// colour 0 left out (the destination keeps its byte), and mirrored (the row's last source pixel
// lands first). Every blitter of the view port and the map window's composition run on these.
//
// Each call moves `rows` rows of n pixels; destination rows lie dstPitch bytes apart, source
// rows srcPitch bytes apart. Source and destination must not overlap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixrows {

void copy(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, uint32_t n,
          uint32_t rows);
void copyTransparent(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch,
                     uint32_t n, uint32_t rows);
// dst[i] = src[n - 1 - i] in each row.
void mirror(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch, uint32_t n,
            uint32_t rows);
void mirrorTransparent(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch,
                       uint32_t n, uint32_t rows);

// Which kernels run: the widest the processor has (the default), the AVX2 ones (where the
// processor has them, else the portable ones), or the portable ones that every x86-64 (or any
// processor) has. For tests that check they all give the same pixels.
enum class Kernels { Best, Avx2, Portable };
void use(Kernels k);

}  // namespace pixrows
