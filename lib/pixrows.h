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

// Which kernels run: those a run starts with (the widest the processor has, unless the machine
// layer's setting PC_ROW_KERNELS holds them to a narrower set), or the widest the processor has
// up to a set: AVX-512, AVX2, AVX, or the portable ones (16-byte SSE2 vectors on x86-64, words
// of 8 bytes on a processor without them). For tests that check they all give the same pixels,
// and for measuring each set.
enum class Kernels { Best, Avx2, Portable, Avx512, Avx };
void use(Kernels k);
// The set that runs: "avx512", "avx2", "avx" or "portable".
const char* inUse();

}  // namespace pixrows
