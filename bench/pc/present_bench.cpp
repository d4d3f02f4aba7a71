// Presenting a 640x480 frame: our DAC lookup and scaler into the window surface, beside SDL's
// own path (8-bit surface with a palette, blit to the window surface), and a memcpy of the
// 32-bit frame. "Convert" is the pixel work alone; "Present" adds the upload to the display.
// Both turn the palette every frame, so every row is converted. "Walk" is a frame of a game:
// a figure takes a step over a still picture; ours finds the band of rows that changed and
// converts and uploads only that (as the window front end does), SDL's path takes the frame.
// Runs on the display in DISPLAY (e.g. under Xvfb), else on SDL's dummy video driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/sdl/present.h"

namespace {

struct Scene {
    SDL_Window* window = nullptr;
    SDL_Surface* indexed = nullptr;
    SDL_Surface* staging = nullptr;  // 32-bit copy for SDL's scaled path
    std::vector<uint8_t> vram = std::vector<uint8_t>(640 * 480);
    uint8_t dac[768];
    int scale = 0;

    explicit Scene(int s) : scale(s)
    {
        if (!std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Init(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, 640 * s, 480 * s, 0);
        for (size_t i = 0; i < vram.size(); ++i)
            vram[i] = uint8_t(i * 7 + i / 640);
        background = vram;
        for (int i = 0; i < 768; ++i)
            dac[i] = uint8_t(i % 64);
        indexed = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 8, SDL_PIXELFORMAT_INDEX8);
        staging = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_XRGB8888);
    }
    ~Scene()
    {
        SDL_FreeSurface(indexed);
        SDL_FreeSurface(staging);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    void fade(int64_t step) { dac[0] = uint8_t(step & 63); }  // a palette change every frame

    // SDL's own path into `window`: the DAC as the 8-bit surface's palette, the frame copied
    // into it and blitted (through the 32-bit copy when scaled).
    void blitSdl8bit(SDL_Surface* window)
    {
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i) {
            auto wide = [](uint8_t v) { return uint8_t(v << 2 | v >> 4); };
            colours[i] =
                SDL_Color{wide(dac[i * 3]), wide(dac[i * 3 + 1]), wide(dac[i * 3 + 2]), 255};
        }
        SDL_SetPaletteColors(indexed->format->palette, colours, 0, 256);
        std::memcpy(indexed->pixels, vram.data(), vram.size());
        if (scale == 1) {
            SDL_BlitSurface(indexed, nullptr, window, nullptr);
        } else {
            SDL_BlitSurface(indexed, nullptr, staging, nullptr);
            SDL_BlitScaled(staging, nullptr, window, nullptr);
        }
    }

    // A 48x96 figure steps 4 pixels right and 2 down over the picture (and round again).
    std::vector<uint8_t> background;
    int figureX = 0, figureY = 0;
    void step()
    {
        for (int y = figureY; y < figureY + 96; ++y)
            std::memcpy(&vram[size_t(y) * 640 + size_t(figureX)],
                        &background[size_t(y) * 640 + size_t(figureX)], 48);
        figureX = (figureX + 4) % (640 - 48);
        figureY = (figureY + 2) % (480 - 96);
        for (int y = figureY; y < figureY + 96; ++y)
            for (int x = figureX; x < figureX + 48; ++x)
                vram[size_t(y) * 640 + size_t(x)] = uint8_t(200 + (x + y) % 8);
    }
};

void ours(benchmark::State& state, bool upload)
{
    Scene sc(int(state.range(0)));
    SDL_Surface* s = SDL_GetWindowSurface(sc.window);
    SDL_Rect to = pc::sdl::fitRect(s->w, s->h, 640, 480, true);
    uint32_t lut[256];
    int64_t n = 0;
    for (auto _ : state) {
        sc.fade(n++);
        pc::sdl::buildLut(sc.dac, s->format, lut);
        pc::sdl::blit8(sc.vram.data(), 640, 480, 640, lut, static_cast<uint8_t*>(s->pixels),
                       size_t(s->pitch), s->h, to);
        if (upload)
            SDL_UpdateWindowSurface(sc.window);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(sc.vram.size()));
}

void sdls(benchmark::State& state, bool upload)
{
    Scene sc(int(state.range(0)));
    SDL_Surface* s = SDL_GetWindowSurface(sc.window);
    int64_t n = 0;
    for (auto _ : state) {
        sc.fade(n++);
        sc.blitSdl8bit(s);
        if (upload)
            SDL_UpdateWindowSurface(sc.window);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(sc.vram.size()));
}

void BM_WalkOurs(benchmark::State& state)
{
    Scene sc(int(state.range(0)));
    SDL_Surface* s = SDL_GetWindowSurface(sc.window);
    SDL_Rect to = pc::sdl::fitRect(s->w, s->h, 640, 480, true);
    uint32_t lut[256];
    pc::sdl::buildLut(sc.dac, s->format, lut);
    std::vector<uint8_t> shown = sc.vram;
    pc::sdl::blit8(shown.data(), 640, 480, 640, lut, static_cast<uint8_t*>(s->pixels),
                   size_t(s->pitch), s->h, to);
    SDL_UpdateWindowSurface(sc.window);
    for (auto _ : state) {
        sc.step();
        int first = 0, end = 0;
        if (pc::sdl::changedRows(sc.vram.data(), shown.data(), 640, 480, first, end)) {
            std::memcpy(&shown[size_t(first) * 640], &sc.vram[size_t(first) * 640],
                        size_t(end - first) * 640);
            pc::sdl::buildLut(sc.dac, s->format, lut);
            SDL_Rect band =
                pc::sdl::blit8(shown.data(), 640, 480, 640, lut, static_cast<uint8_t*>(s->pixels),
                               size_t(s->pitch), s->h, to, first, end);
            SDL_UpdateWindowSurfaceRects(sc.window, &band, 1);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(sc.vram.size()));
}

void BM_WalkSdl8bit(benchmark::State& state)
{
    Scene sc(int(state.range(0)));
    SDL_Surface* s = SDL_GetWindowSurface(sc.window);
    for (auto _ : state) {
        sc.step();
        sc.blitSdl8bit(s);
        SDL_UpdateWindowSurface(sc.window);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(sc.vram.size()));
}

void BM_ConvertOurs(benchmark::State& s) { ours(s, false); }
void BM_ConvertSdl8bit(benchmark::State& s) { sdls(s, false); }
void BM_PresentOurs(benchmark::State& s) { ours(s, true); }
void BM_PresentSdl8bit(benchmark::State& s) { sdls(s, true); }

void BM_Memcpy32bitFrame(benchmark::State& state)
{
    size_t bytes = 640 * 480 * 4 * size_t(state.range(0) * state.range(0));
    std::vector<uint8_t> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480);
}

BENCHMARK(BM_Memcpy32bitFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertOurs)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertSdl8bit)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentOurs)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSdl8bit)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkOurs)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkSdl8bit)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
