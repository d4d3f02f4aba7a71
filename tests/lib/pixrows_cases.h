// The pixel-row kernels against the plain loops they stand for, shared by the library's tests
// and by the test of the kernels built as a processor without vectors builds them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "lib/pixrows.h"

// Rows of every length up to a few vectors (0 to 200 pixels), at three alignments, two rows a
// call, with each set of kernels given: the same bytes as the plain loops.
inline void expectEveryRowMatchesThePlainLoop(std::initializer_list<pixrows::Kernels> sets)
{
    std::vector<uint8_t> src(512), base(512);
    for (size_t i = 0; i < src.size(); ++i) {
        src[i] = uint8_t(i % 3 == 0 ? 0 : 1 + i * 7 % 250);
        base[i] = uint8_t(0xF0 + i % 7);
    }
    using Kernel = void (*)(uint8_t*, ptrdiff_t, const uint8_t*, ptrdiff_t, uint32_t, uint32_t);
    struct Kind {
        Kernel run;
        bool transparent, mirrored;
    } kinds[] = {{pixrows::copy, false, false},
                 {pixrows::copyTransparent, true, false},
                 {pixrows::mirror, false, true},
                 {pixrows::mirrorTransparent, true, true}};
    for (pixrows::Kernels kernels : sets) {
        pixrows::use(kernels);
        for (const Kind& k : kinds)
            for (uint32_t n = 0; n <= 200; ++n)
                for (uint32_t at = 0; at < 3; ++at) {
                    // Two rows: the second starts 201 bytes further in both.
                    std::vector<uint8_t> got = base, want = base;
                    k.run(got.data() + at, 201, src.data() + 2 * at, 201, n, 2);
                    for (uint32_t r = 0; r < 2; ++r)
                        for (uint32_t i = 0; i < n; ++i) {
                            const uint8_t v = src[2 * at + r * 201 + (k.mirrored ? n - 1 - i : i)];
                            if (!k.transparent || v)
                                want[at + r * 201 + i] = v;
                        }
                    ASSERT_EQ(got, want)
                        << "n " << n << " at " << at << " transparent " << k.transparent
                        << " mirrored " << k.mirrored << " kernels " << int(kernels);
                }
    }
    pixrows::use(pixrows::Kernels::Best);
}
