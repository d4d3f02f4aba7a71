// Playing a 64x64 FLC animation (a figure turning on the spot: a run-length first frame, word
// deltas after) frame by frame, against a memcpy of one frame's 4096 bytes in the same run.
// The file is read through the player's read buffer, as the programs play their movies.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/flxlib.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "tools/mkdata/flcenc.h"

namespace {

constexpr int kW = 64, kH = 64, kFrames = 24;

// The animation, written once into a folder of its own that stands for C:\.
void animation()
{
    static bool made = [] {
        pc::setFrontend(new pc::Headless);
        pc::resetMachine();
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("flxbench." + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "mov");
        std::vector<flcenc::Pixels> pics;
        for (int f = 0; f < kFrames; ++f) {
            flcenc::Pixels p(size_t(kW) * kH, 0);
            // A body that sways, with a face whose pixels change every frame.
            for (int y = 8; y < kH - 4; ++y)
                for (int x = 16 + (f % 6) / 2; x < 48 + (f % 6) / 2; ++x)
                    p[size_t(y) * kW + size_t(x)] = uint8_t(32 + (x + y) % 16);
            for (int y = 10; y < 22; ++y)
                for (int x = 24; x < 40; ++x)
                    p[size_t(y) * kW + size_t(x)] = uint8_t(64 + (x * 7 + y * 3 + f * 5) % 32);
            pics.push_back(std::move(p));
        }
        const std::vector<uint8_t> file = flcenc::encode(true, kW, kH, pics, 70);
        std::ofstream(dir / "mov" / "turn.flc", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        pc::settings().dataDir = dir.string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(pc::settings().dataDir, ec);
        });
        return true;
    }();
    (void)made;
}

void Memcpy(benchmark::State& state)
{
    animation();
    std::vector<char> src(size_t(kW) * kH, 3), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

void FlcFrame(benchmark::State& state)
{
    animation();
    FlxPlayer player(32 * 1024);
    if (player.open("mov\\turn.flc") != 1)
        std::abort();
    std::vector<char> pixels(size_t(kW) * kH);
    for (auto _ : state) {
        if (player.readFrame(pixels.data()) != 1)
            std::abort();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

BENCHMARK(Memcpy);
BENCHMARK(FlcFrame);

}  // namespace

BENCHMARK_MAIN();
