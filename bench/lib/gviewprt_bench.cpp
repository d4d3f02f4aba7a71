// The view port's blitters through the bank window against a plain memcpy of the same bytes:
// full-screen (640x480) and sprite-sized (64x64, one row crossing a 64 KB boundary) images,
// opaque, transparent and mirrored.
// Compare each Blit/... time with the Memcpy/... time of the same size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "lib/gviewprt.h"
#include "pc/headless.h"
#include "pc/pc.h"

namespace {

struct Size {
    int w, h, x, y;
};
constexpr Size kSizes[] = {{640, 480, 0, 0}, {64, 64, 300, 200}};

const Size& sizeOf(const benchmark::State& state) { return kSizes[state.range(0)]; }

// Opens the mode once; the headless front end keeps time virtual.
void screen()
{
    static bool open = [] {
        pc::setFrontend(new pc::Headless);
        pc::resetMachine();
        return GViewPort::open("Svga256", 2) == 1;
    }();
    if (!open)
        std::abort();
}

// An image; with holes, every other pixel is colour 0 (transparent). Its pixels start on a
// 64-byte line: where the heap put them changed a 4 KB memcpy's time by a quarter from one run
// to the next (the blit and the memcpy read the same pixels and write the same screen).
struct Image {
    std::vector<char> bytes;
    char* at = nullptr;  // the header; the pixels follow it
    const char* data() const { return at; }
};

Image image(const Size& s, bool holes)
{
    Image img;
    const size_t n = size_t(s.w) * s.h;
    img.bytes.resize(4 + n + 64);
    const uintptr_t pixels =
        (reinterpret_cast<uintptr_t>(img.bytes.data()) + 4 + 63) & ~uintptr_t(63);
    img.at = reinterpret_cast<char*>(pixels - 4);
    const int16_t header[2] = {int16_t(s.w), int16_t(s.h)};
    std::memcpy(img.at, header, 4);
    for (size_t i = 4; i < 4 + n; ++i)
        img.at[i] = char(holes && (i & 1) ? 0 : 1 + i % 200);
    return img;
}

void Memcpy(benchmark::State& state)
{
    screen();
    const Size& s = sizeOf(state);
    const Image src = image(s, false);
    uint8_t* dst = pc::card().vram.data() + size_t(s.y) * 640 + s.x;
    const size_t n = size_t(s.w) * s.h;
    for (auto _ : state) {
        std::memcpy(dst, src.data() + 4, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

using Blit = void (*)(short, short, const char*, short, short, short, short);

template <Blit put, bool holes>
void PutImage(benchmark::State& state)
{
    screen();
    const Size& s = sizeOf(state);
    const Image img = image(s, holes);
    for (auto _ : state) {
        put(short(s.x), short(s.y), img.data(), 639, 479, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * s.w * s.h);
}

void Bar(benchmark::State& state)
{
    screen();
    const Size& s = sizeOf(state);
    for (auto _ : state) {
        GViewPort::bar(short(s.x), short(s.y), short(s.x + s.w - 1), short(s.y + s.h - 1), 7);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * s.w * s.h);
}

void GetImage(benchmark::State& state)
{
    screen();
    const Size& s = sizeOf(state);
    std::vector<char> buf(4 + size_t(s.w) * s.h);
    for (auto _ : state) {
        GViewPort::getImage(short(s.x), short(s.y), short(s.x + s.w - 1), short(s.y + s.h - 1),
                            buf.data());
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * s.w * s.h);
}

void Buffer2Video(benchmark::State& state)
{
    screen();
    const Size& s = sizeOf(state);
    std::vector<char> buffer(size_t(s.w) * s.h, 5);
    GViewPort::setBufferAddress(buffer.data(), short(s.w), short(s.h));
    for (auto _ : state) {
        GViewPort::buffer2Video(short(s.x), short(s.y), short(s.x + s.w - 1), short(s.y + s.h - 1),
                                0, 0);
        benchmark::ClobberMemory();
    }
    GViewPort::setBufferAddress(nullptr, 0, 0);
    state.SetBytesProcessed(int64_t(state.iterations()) * s.w * s.h);
}

// Argument 0: full screen, 1: sprite.
BENCHMARK(Memcpy)->Arg(0)->Arg(1);
BENCHMARK(PutImage<GViewPort::putImage0, false>)->Name("PutImage0")->Arg(0)->Arg(1);
BENCHMARK(PutImage<GViewPort::putImage1, true>)->Name("PutImage1")->Arg(0)->Arg(1);
BENCHMARK(PutImage<GViewPort::putImageR0, false>)->Name("PutImageR0")->Arg(0)->Arg(1);
BENCHMARK(PutImage<GViewPort::putImageR1, true>)->Name("PutImageR1")->Arg(0)->Arg(1);
BENCHMARK(Bar)->Arg(0)->Arg(1);
BENCHMARK(GetImage)->Arg(0)->Arg(1);
BENCHMARK(Buffer2Video)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
