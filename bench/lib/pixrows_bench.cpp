// The pixel-row kernels on their own, 64 rows a call, at widths that are no multiple of a
// vector (40 and 50 pixels, as many sprites and tiles are), for each set of kernels the
// processor has (0 AVX-512, 1 AVX2, 2 AVX, 3 the portable ones), beside a memcpy of the same
// bytes. A row's last vector, which overlaps the one before it, is loaded before the row's
// first store: loaded after it, a transparent row waits for that store to reach the cache
// (a load that only partly overlaps a pending store cannot take its bytes from it): measured
// on an AMD EPYC of 2026, Transparent/1/40 (AVX2) took 440 ns instead of 95, Transparent/3/40
// (SSE2) 495 instead of 175, MirrorTransparent/3/40 515 instead of 225; the AVX2 mirror and
// the copies, which read no destination, hardly moved.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "lib/pixrows.h"

namespace {

constexpr uint32_t kRows = 64, kPitch = 640;
constexpr pixrows::Kernels kSets[] = {pixrows::Kernels::Avx512, pixrows::Kernels::Avx2,
                                      pixrows::Kernels::Avx, pixrows::Kernels::Portable};

struct Rows {
    std::vector<uint8_t> src = std::vector<uint8_t>(kPitch * kRows);
    std::vector<uint8_t> dst = std::vector<uint8_t>(kPitch * kRows, 7);
    Rows()
    {
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = uint8_t(i % 5 ? 1 + i % 200 : 0);  // every fifth pixel transparent
    }
};

void Memcpy(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0)) * kRows;
    std::vector<uint8_t> src(n, 3), dst(n);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * n);
}

using Kernel = void (*)(uint8_t*, ptrdiff_t, const uint8_t*, ptrdiff_t, uint32_t, uint32_t);

template <Kernel kernel>
void Kind(benchmark::State& state)
{
    pixrows::use(kSets[state.range(0)]);
    state.SetLabel(pixrows::inUse());
    const uint32_t n = uint32_t(state.range(1));
    Rows r;
    for (auto _ : state) {
        kernel(r.dst.data(), kPitch, r.src.data(), kPitch, n, kRows);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * n * kRows);
    pixrows::use(pixrows::Kernels::Best);
}

void Widths(benchmark::internal::Benchmark* b)
{
    for (int set = 0; set < 4; ++set)
        for (int n : {40, 50})
            b->Args({set, n});
}

}  // namespace

BENCHMARK(Memcpy)->Arg(40)->Arg(50);
BENCHMARK(Kind<pixrows::copy>)->Name("Copy")->Apply(Widths);
BENCHMARK(Kind<pixrows::copyTransparent>)->Name("Transparent")->Apply(Widths);
BENCHMARK(Kind<pixrows::mirror>)->Name("Mirror")->Apply(Widths);
BENCHMARK(Kind<pixrows::mirrorTransparent>)->Name("MirrorTransparent")->Apply(Widths);
BENCHMARK_MAIN();
