// The yardstick the benchmarks of a screen's paths are held to, run in the same program so that
// both see the same load: a memcpy of a 640x480 screen's bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Copies a screen's bytes into `dst` (video memory, or a screen's worth of the benchmark's own)
// at each iteration.
inline void memcpyScreen(benchmark::State& state, void* dst)
{
    std::vector<char> src(640 * 480, 9);
    for (auto _ : state) {
        std::memcpy(dst, src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
