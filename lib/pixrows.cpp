#include "pixrows.h"

#include <cstring>
#include <string>

#include "pc/pc.h"

// PIXROWS_PORTABLE_ONLY builds the kernels as a processor without x86-64's vector sets does
// (arm64, say): the test of that build compiles this file so, with __SSE2__ undefined too.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(PIXROWS_PORTABLE_ONLY)
#include <immintrin.h>
#define PIXROWS_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixrows {

namespace {

// ---------------------------------------------------------------------------------------------
// Pieces shorter than a vector. Overlapping moves cover every length with two of them.

// Any length: words of 8 bytes, the last one overlapping the one before it. Without vectors
// (a processor without SSE2) it moves whole rows too.
inline void copySmall(uint8_t* d, const uint8_t* s, uint32_t n)
{
    if (n >= 8) {
        uint64_t b;
        std::memcpy(&b, s + n - 8, 8);  // before anything is stored, as the vector kernels do
        for (uint32_t i = 0; i + 8 < n; i += 8) {
            uint64_t a;
            std::memcpy(&a, s + i, 8);
            std::memcpy(d + i, &a, 8);
        }
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            d[i] = s[i];
    }
}

inline void transparentSmall(uint8_t* d, const uint8_t* s, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        if (s[i])
            d[i] = s[i];
}

// d[i] = s[n - 1 - i], optionally leaving colour 0 out.
template <bool transparent>
inline void mirrorSmall(uint8_t* d, const uint8_t* s, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t v = s[n - 1 - i];
        if (!transparent || v)
            d[i] = v;
    }
}

// ---------------------------------------------------------------------------------------------
// Portable kernels: 16-byte vectors where the processor has them. A last vector that overlaps
// the one before it writes the same bytes again, which is harmless for a copy and for a
// transparent copy alike (laying the same source over its own result changes nothing).

#if defined(__SSE2__)
inline __m128i load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline __m128i blend16(__m128i s, __m128i d)
{
    const __m128i hole = _mm_cmpeq_epi8(s, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(hole, d), _mm_andnot_si128(hole, s));
}

// The 16 bytes in reverse order: bytes swapped in each word, words reversed in each half,
// halves swapped.
inline __m128i reverse16(__m128i v)
{
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    v = _mm_shufflelo_epi16(v, 0x1B);
    v = _mm_shufflehi_epi16(v, 0x1B);
    return _mm_shuffle_epi32(v, 0x4E);
}
#endif

// Always inlined, so that the AVX kernels below build them with AVX's encoding.
#define PORTABLE_ROW inline __attribute__((always_inline))

PORTABLE_ROW void rowCopyPortable(uint8_t* d, const uint8_t* s, uint32_t n)
{
#if defined(__SSE2__)
    if (n >= 16) {
        uint32_t i = 0;
        for (; i + 16 <= n; i += 16)
            store16(d + i, load16(s + i));
        if (i < n)
            store16(d + n - 16, load16(s + n - 16));
        return;
    }
#endif
    copySmall(d, s, n);
}

PORTABLE_ROW void rowTransparentPortable(uint8_t* d, const uint8_t* s, uint32_t n)
{
#if defined(__SSE2__)
    if (n >= 16) {
        // The last vector is blended before anything is stored (see rowTransparentAvx2).
        const __m128i last = blend16(load16(s + n - 16), load16(d + n - 16));
        for (uint32_t i = 0; i + 16 < n; i += 16)
            store16(d + i, blend16(load16(s + i), load16(d + i)));
        store16(d + n - 16, last);
        return;
    }
#endif
    transparentSmall(d, s, n);
}

template <bool transparent>
PORTABLE_ROW void rowMirrorPortable(uint8_t* d, const uint8_t* s, uint32_t n)
{
#if defined(__SSE2__)
    if (n >= 16) {
        auto at = [&](uint32_t i) {
            const __m128i v = reverse16(load16(s + n - 16 - i));
            return transparent ? blend16(v, load16(d + i)) : v;
        };
        const __m128i last = at(n - 16);  // before anything is stored (see rowTransparentAvx2)
        for (uint32_t i = 0; i + 16 < n; i += 16)
            store16(d + i, at(i));
        store16(d + n - 16, last);
        return;
    }
#endif
    mirrorSmall<transparent>(d, s, n);
}

// ---------------------------------------------------------------------------------------------
// A kernel: `row` over each of `rows` rows; `attr` gives the instructions it may use, so that
// the row's own are inlined.
#define ROWS(attr, name, row)                                                                \
    attr void name(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp, uint32_t n, \
                   uint32_t rows)                                                            \
    {                                                                                        \
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp)                            \
            row(dst, src, n);                                                                \
    }

// AVX2 kernels: 32 bytes at a time, the portable ones for what is shorter.

#ifdef PIXROWS_AVX2
#define AVX2 __attribute__((target("avx2")))

AVX2 inline __m256i load32(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
AVX2 inline void store32(uint8_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
AVX2 inline __m256i blend32(__m256i s, __m256i d)
{
    return _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi8(s, _mm256_setzero_si256()));
}
AVX2 inline __m256i reverse32(__m256i v)
{
    const __m256i back = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15,
                                          14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, back), 0x4E);
}

AVX2 inline void rowCopyAvx2(uint8_t* d, const uint8_t* s, uint32_t n)
{
    if (n < 32)
        return rowCopyPortable(d, s, n);
    const __m256i last = load32(s + n - 32);
    for (uint32_t i = 0; i + 32 < n; i += 32)
        store32(d + i, load32(s + i));
    store32(d + n - 32, last);
}

AVX2 inline void rowTransparentAvx2(uint8_t* d, const uint8_t* s, uint32_t n)
{
    if (n < 32)
        return rowTransparentPortable(d, s, n);
    // The last vector, which overlaps the one before it, is blended from the row as it was
    // before anything is stored: loaded after that store, it would wait for the store to reach
    // the cache (a load that only partly overlaps a pending store cannot take its bytes from
    // it). The overlapping bytes come out the same either way. bench_pixrows shows it: a row
    // of 40 pixels took four to five times as long with the load after the stores.
    const __m256i last = blend32(load32(s + n - 32), load32(d + n - 32));
    for (uint32_t i = 0; i + 32 < n; i += 32)
        store32(d + i, blend32(load32(s + i), load32(d + i)));
    store32(d + n - 32, last);
}

template <bool transparent>
AVX2 inline void rowMirrorAvx2(uint8_t* d, const uint8_t* s, uint32_t n)
{
    if (n < 32)
        return rowMirrorPortable<transparent>(d, s, n);
    auto at = [&](uint32_t i) AVX2 {
        const __m256i v = reverse32(load32(s + n - 32 - i));
        return transparent ? blend32(v, load32(d + i)) : v;
    };
    const __m256i last = at(n - 32);  // before anything is stored (see rowTransparentAvx2)
    for (uint32_t i = 0; i + 32 < n; i += 32)
        store32(d + i, at(i));
    store32(d + n - 32, last);
}

// AVX-512 kernels. The rows of one call are all as wide, so the width picks the row's shape
// once a call, and a row of up to 64 pixels is a few moves in a straight loop: a loop and a tail
// test a row cost more than the moves themselves. A transparent row is stored masked by its
// nonzero bytes and never reads the destination; a masked load or store touches none of the
// bytes its mask leaves out.

#define AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

AVX512 inline __mmask32 first32(uint32_t k)  // the first k of 32 bytes, 0 < k <= 32
{
    return ~__mmask32(0) >> (32 - k);
}
AVX512 inline __mmask64 first64(uint32_t k)  // 0 < k <= 64
{
    return ~__mmask64(0) >> (64 - k);
}

AVX512 void copyAvx512(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp, uint32_t n,
                       uint32_t rows)
{
    if (n <= 32) {  // one masked move
        const __mmask32 m = first32(n);
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp)
            _mm256_mask_storeu_epi8(dst, m, _mm256_maskz_loadu_epi8(m, src));
    } else if (n <= 64) {  // two overlapping moves of 32 (faster here than one of 64)
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp) {
            const __m256i a = load32(src), b = load32(src + n - 32);
            store32(dst, a);
            store32(dst + n - 32, b);
        }
    } else {
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp) {
            const __m512i last = _mm512_loadu_si512(src + n - 64);
            for (uint32_t i = 0; i + 64 < n; i += 64)
                _mm512_storeu_si512(dst + i, _mm512_loadu_si512(src + i));
            _mm512_storeu_si512(dst + n - 64, last);
        }
    }
}

AVX512 void transparentAvx512(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp,
                              uint32_t n, uint32_t rows)
{
    // The bytes a masked load leaves out read as 0, so they are not stored either.
    if (n <= 32) {
        const __mmask32 m = first32(n);
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp) {
            const __m256i v = _mm256_maskz_loadu_epi8(m, src);
            _mm256_mask_storeu_epi8(dst, _mm256_test_epi8_mask(v, v), v);
        }
    } else if (n <= 64) {
        const __mmask64 m = first64(n);
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp) {
            const __m512i v = _mm512_maskz_loadu_epi8(m, src);
            _mm512_mask_storeu_epi8(dst, _mm512_test_epi8_mask(v, v), v);
        }
    } else {
        const __mmask64 m = first64(n % 64 ? n % 64 : 64);
        const uint32_t whole = (n - 1) / 64 * 64;  // the last piece, whole or not, is masked
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp) {
            for (uint32_t i = 0; i < whole; i += 64) {
                const __m512i v = _mm512_loadu_si512(src + i);
                _mm512_mask_storeu_epi8(dst + i, _mm512_test_epi8_mask(v, v), v);
            }
            const __m512i v = _mm512_maskz_loadu_epi8(m, src + whole);
            _mm512_mask_storeu_epi8(dst + whole, _mm512_test_epi8_mask(v, v), v);
        }
    }
}
#undef AVX512

ROWS(AVX2, copyAvx2, rowCopyAvx2)
ROWS(AVX2, transparentAvx2, rowTransparentAvx2)
ROWS(AVX2, mirrorAvx2, rowMirrorAvx2<false>)
ROWS(AVX2, mirrorTransparentAvx2, rowMirrorAvx2<true>)
#undef AVX2

// AVX kernels, for a processor with AVX but not AVX2: AVX moves 32 bytes at a time but has no
// 32-byte compares or shuffles of bytes, so only the copy is wider; the transparent and mirrored
// rows are the 16-byte ones, built here with AVX's encoding (three operands, no register
// copies).
#define AVX __attribute__((target("avx")))

AVX inline void rowCopyAvx(uint8_t* d, const uint8_t* s, uint32_t n)
{
    if (n < 32)
        return rowCopyPortable(d, s, n);
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 32));
    for (uint32_t i = 0; i + 32 < n; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), last);
}

ROWS(AVX, copyAvx, rowCopyAvx)
ROWS(AVX, transparentAvx, rowTransparentPortable)
ROWS(AVX, mirrorAvx, rowMirrorPortable<false>)
ROWS(AVX, mirrorTransparentAvx, rowMirrorPortable<true>)
#undef AVX
#endif

#if defined(__SSE2__)
// The portable copy and transparent copy pick a row's moves once a call, from its width, as the
// AVX-512 ones do: a sprite's or a tile's row of up to 64 pixels is then two or four
// overlapping 16-byte vectors in a straight loop, each taken (and, transparent, blended with
// the row as it was) before any is stored, rather than a loop and a tail test a row.
template <bool transparent>
void rowsPortable(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp, uint32_t n,
                  uint32_t rows)
{
    const auto at = [](uint8_t* d, const uint8_t* s, uint32_t i) {
        return transparent ? blend16(load16(s + i), load16(d + i)) : load16(s + i);
    };
    if (n < 16) {
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp) {
            if constexpr (transparent)
                transparentSmall(dst, src, n);
            else
                copySmall(dst, src, n);
        }
    } else if (n <= 32) {
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp) {
            const __m128i a = at(dst, src, 0), b = at(dst, src, n - 16);
            store16(dst, a);
            store16(dst + n - 16, b);
        }
    } else if (n <= 64) {
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp) {
            const __m128i a = at(dst, src, 0), b = at(dst, src, 16);
            const __m128i c = at(dst, src, n - 32), e = at(dst, src, n - 16);
            store16(dst, a);
            store16(dst + 16, b);
            store16(dst + n - 32, c);
            store16(dst + n - 16, e);
        }
    } else {
        // Wider rows: four vectors a step, all four taken before any is stored, so that the
        // processor can keep more than one store in flight; the last 64 bytes, which overlap
        // the step before them, are taken before anything is stored (see rowTransparentAvx2).
        for (uint32_t r = 0; r < rows; ++r, dst += dp, src += sp) {
            const __m128i t0 = at(dst, src, n - 64), t1 = at(dst, src, n - 48);
            const __m128i t2 = at(dst, src, n - 32), t3 = at(dst, src, n - 16);
            for (uint32_t i = 0; i + 64 < n; i += 64) {
                const __m128i a = at(dst, src, i), b = at(dst, src, i + 16);
                const __m128i c = at(dst, src, i + 32), e = at(dst, src, i + 48);
                store16(dst + i, a);
                store16(dst + i + 16, b);
                store16(dst + i + 32, c);
                store16(dst + i + 48, e);
            }
            store16(dst + n - 64, t0);
            store16(dst + n - 48, t1);
            store16(dst + n - 32, t2);
            store16(dst + n - 16, t3);
        }
    }
}
void copyPortable(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp, uint32_t n,
                  uint32_t rows)
{
    rowsPortable<false>(dst, dp, src, sp, n, rows);
}
void transparentPortable(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp,
                         uint32_t n, uint32_t rows)
{
    rowsPortable<true>(dst, dp, src, sp, n, rows);
}
#else
ROWS(, copyPortable, rowCopyPortable)
ROWS(, transparentPortable, rowTransparentPortable)
#endif
ROWS(, mirrorPortable, rowMirrorPortable<false>)
ROWS(, mirrorTransparentPortable, rowMirrorPortable<true>)
#undef ROWS

using Rows = void (*)(uint8_t*, ptrdiff_t, const uint8_t*, ptrdiff_t, uint32_t, uint32_t);
struct Table {
    Rows copy, transparent, mirror, mirrorTransparent;
};

constexpr Table kPortable{copyPortable, transparentPortable, mirrorPortable,
                          mirrorTransparentPortable};
#ifdef PIXROWS_AVX2
constexpr Table kAvx{copyAvx, transparentAvx, mirrorAvx, mirrorTransparentAvx};
constexpr Table kAvx2{copyAvx2, transparentAvx2, mirrorAvx2, mirrorTransparentAvx2};
// Mirrored rows keep the AVX2 kernels: no screen mirrors enough pixels to need wider ones.
constexpr Table kAvx512{copyAvx512, transparentAvx512, mirrorAvx2, mirrorTransparentAvx2};
#endif

// The widest set the processor has, and no wider than `most`.
const Table* widest(Kernels most)
{
#ifdef PIXROWS_AVX2
    __builtin_cpu_init();
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl");
    const bool avx2 = __builtin_cpu_supports("avx2");
    const bool avx = __builtin_cpu_supports("avx");
    switch (most) {
    case Kernels::Best:
    case Kernels::Avx512:
        if (avx512)
            return &kAvx512;
        [[fallthrough]];
    case Kernels::Avx2:
        if (avx2)
            return &kAvx2;
        [[fallthrough]];
    case Kernels::Avx:
        if (avx)
            return &kAvx;
        [[fallthrough]];
    case Kernels::Portable:
        break;
    }
#else
    (void)most;
#endif
    return &kPortable;
}

// The set a run starts with: the widest, or the one the machine layer's setting names, where
// the processor has it.
const Table* best()
{
    const std::string& held = pc::settings().rowKernels;
    return widest(held == "avx512" ? Kernels::Avx512
                  : held == "avx2" ? Kernels::Avx2
                  : held == "avx"  ? Kernels::Avx
                  : held == "sse2" ? Kernels::Portable
                                   : Kernels::Best);
}

// Set before any dynamic initialisation (programs draw from static objects' constructors too).
constinit const Table* active = nullptr;

inline const Table& kernels()
{
    if (__builtin_expect(active == nullptr, 0))
        active = best();
    return *active;
}

}  // namespace

namespace {

// Runs one kernel of the active table; rows of no pixels, or no rows, are not handed to it.
template <Rows Table::*kernel>
inline void run(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp, uint32_t n,
                uint32_t rows)
{
    if (n && rows)
        (kernels().*kernel)(dst, dp, src, sp, n, rows);
}

}  // namespace

void copy(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp, uint32_t n, uint32_t rows)
{
    run<&Table::copy>(dst, dp, src, sp, n, rows);
}

void copyTransparent(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp, uint32_t n,
                     uint32_t rows)
{
    run<&Table::transparent>(dst, dp, src, sp, n, rows);
}

void mirror(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp, uint32_t n, uint32_t rows)
{
    run<&Table::mirror>(dst, dp, src, sp, n, rows);
}

void mirrorTransparent(uint8_t* dst, ptrdiff_t dp, const uint8_t* src, ptrdiff_t sp, uint32_t n,
                       uint32_t rows)
{
    run<&Table::mirrorTransparent>(dst, dp, src, sp, n, rows);
}

void use(Kernels k) { active = k == Kernels::Best ? best() : widest(k); }

const char* inUse()
{
    const Table* t = &kernels();
#ifdef PIXROWS_AVX2
    if (t == &kAvx512)
        return "avx512";
    if (t == &kAvx2)
        return "avx2";
    if (t == &kAvx)
        return "avx";
#endif
    return t == &kPortable ? "portable" : "?";
}

}  // namespace pixrows
