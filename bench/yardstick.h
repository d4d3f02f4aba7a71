// The yardstick the benchmarks of a screen's paths are held to, run in the same program so that
// both see the same load: a memcpy of a 640x480 screen's bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Copies `src` into `dst` at each iteration.
inline void copyScreenBytes(benchmark::State& state, const std::vector<char>& src, void* dst)
{
    for (auto _ : state) {
        std::memcpy(dst, src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}

// A screen's bytes copied into `dst`, video memory, at each iteration.
inline void memcpyScreen(benchmark::State& state, void* dst)
{
    std::vector<char> src(640 * 480, 9);
    copyScreenBytes(state, src, dst);
}

// A screen's bytes copied into a screen's worth of the benchmark's own at each iteration. The
// source is allocated before the destination: where the two fall relative to each other changes
// what the copy costs.
inline void memcpyScreen(benchmark::State& state)
{
    std::vector<char> src(640 * 480, 9), dst(640 * 480);
    copyScreenBytes(state, src, dst.data());
}
