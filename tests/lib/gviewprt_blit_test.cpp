// View port drawing: 8-, 16- and 32-bit blits with clipping and bank crossings, mirrored blits,
// the row kernels under them, memory-picture blits, screen grabs, bars, lines, boxes, dots, text,
// and which operations hide the mouse cursor.
#include <set>
#include <utility>

#include "lib/pixrows.h"
#include "pixrows_cases.h"
#include "video_fixture.h"

namespace {

using BlitTest = ScreenTest;
using Points = std::set<std::pair<int, int>>;

// Source pixel values with holes (0) in them.
uint32_t holes(int x, int y)
{
    return (x + 2 * y) % 3 == 0 ? 0 : uint32_t(1 + (x * 5 + y * 11) % 190);
}

struct BlitCase {
    short x, y, w, h, x2, y2, skipX, skipY;
    short vx1 = 0, vy1 = 0, vx2 = 639, vy2 = 479;  // valid area
};

const BlitCase kBlits[] = {
    {-10, 5, 50, 20, 639, 479, 0, 0},      // left edge: source columns 10..49 at 0..39
    {90, 5, 20, 8, 100, 479, 0, 0},        // caller's right limit: columns 90..100
    {620, 470, 40, 30, 639, 479, 0, 0},    // right and bottom edges
    {-5, -7, 20, 20, 639, 479, 0, 0},      // top-left corner
    {100, 100, 30, 10, 639, 479, 3, 2},    // skipped leading columns and rows
    {100, 100, 30, 10, 639, 479, -4, -3},  // negative skips count as none
    {40, 50, 300, 200, 639, 479, 0, 0, 50, 60, 300, 200},  // narrowed valid area, all edges
    {0, 0, 640, 480, 639, 479, 0, 0},                      // the whole screen
    {200, 98, 100, 9, 639, 479, 0, 0},                     // rows crossing 64 KB boundaries
    {700, 10, 10, 10, 800, 479, 0, 0},                     // right of the screen
    {10, -50, 10, 20, 639, 479, 0, 0},                     // above it
    {10, 10, 10, 10, 5, 479, 0, 0},                        // limit left of the image
    {10, 10, 10, 10, 639, 479, 10, 0},                     // everything skipped
    {10, 10, -5, 10, 639, 479, 0, 0},                      // a negative width
    // One column left: the first visible one is the right edge of the clip.
    {100, 20, 10, 5, 100, 479, 0, 0},                   // the caller's limit
    {100, 20, 10, 5, 639, 479, 0, 0, 0, 0, 100, 479},   // the valid area's right edge
    {90, 20, 20, 5, 639, 479, 10, 0, 0, 0, 100, 479},   // after skipped columns
    {95, 20, 10, 5, 639, 479, 0, 0, 100, 0, 100, 479},  // after the left edge's cut
    {639, 20, 10, 5, 639, 479, 0, 0},                   // the screen's last column
};

// What a blit must leave: pixel (i, j) of the image at (x + i, y + j) when not skipped, within
// the caller's limits and the valid area (and not 0, for the transparent blit).
std::vector<uint8_t> expectedBlit(const BlitCase& c, const std::vector<char>& img,
                                  const std::vector<uint8_t>& before, bool transparent)
{
    std::vector<uint8_t> out = before;
    for (int j = std::max<int>(c.skipY, 0); j < c.h; ++j)
        for (int i = std::max<int>(c.skipX, 0); i < c.w; ++i) {
            const int X = c.x + i, Y = c.y + j;
            if (X > c.x2 || Y > c.y2 || X < c.vx1 || X > c.vx2 || Y < c.vy1 || Y > c.vy2)
                continue;
            const uint8_t v = uint8_t(img[4 + size_t(j) * c.w + i]);
            if (!transparent || v)
                out[size_t(Y) * 640 + X] = v;
        }
    return out;
}

// The same for a mirrored blit: the screen columns L..R that the clip leaves get the source
// columns skip + n - 1 down to skip, where skip is the first column left after clipping.
std::vector<uint8_t> expectedMirror(const BlitCase& c, const std::vector<char>& img,
                                    const std::vector<uint8_t>& before, bool transparent)
{
    std::vector<uint8_t> out = before;
    int skipX = std::max<int>(c.skipX, 0);
    if (c.x + skipX < c.vx1)
        skipX = c.vx1 - c.x;
    const int l = c.x + skipX, r = std::min({c.x + c.w - 1, int(c.x2), int(c.vx2)});
    for (int j = std::max<int>(c.skipY, 0); j < c.h; ++j) {
        const int Y = c.y + j;
        if (Y > c.y2 || Y < c.vy1 || Y > c.vy2 || c.x2 < c.vx1 || l > c.vx2)
            continue;
        for (int X = l; X <= r; ++X) {
            const uint8_t v = uint8_t(img[4 + size_t(j) * c.w + skipX + (r - X)]);
            if (!transparent || v)
                out[size_t(Y) * 640 + X] = v;
        }
    }
    return out;
}

using Blit = void (*)(short, short, const char*, short, short, short, short);

// Every 8-bit blit on every clipping case, with the fastest row kernels the processor has and
// with the portable ones.
TEST_F(BlitTest, EveryEightBitBlitClipsEveryEdge)
{
    struct Kind {
        Blit put;
        bool transparent, mirrored;
    } kinds[] = {{GViewPort::putImage0, false, false},
                 {GViewPort::putImage1, true, false},
                 {GViewPort::putImageR0, false, true},
                 {GViewPort::putImageR1, true, true}};
    for (pixrows::Kernels kernels :
         {pixrows::Kernels::Best, pixrows::Kernels::Avx512, pixrows::Kernels::Avx2,
          pixrows::Kernels::Avx, pixrows::Kernels::Portable}) {
        pixrows::use(kernels);
        for (const Kind& k : kinds) {
            for (const BlitCase& c : kBlits) {
                pattern();
                const std::vector<uint8_t> before = screen();
                const std::vector<char> img = makeImage(std::max<short>(c.w, 0), c.h, holes);
                if (c.w < 0) {
                    const int16_t w = c.w;
                    std::vector<char> bad = img;
                    std::memcpy(bad.data(), &w, 2);
                    k.put(c.x, c.y, bad.data(), c.x2, c.y2, c.skipX, c.skipY);
                    EXPECT_EQ(screen(), before);
                    continue;
                }
                GViewPort::setValidArea(c.vx1, c.vy1, c.vx2, c.vy2);
                k.put(c.x, c.y, img.data(), c.x2, c.y2, c.skipX, c.skipY);
                const std::vector<uint8_t> want =
                    k.mirrored ? expectedMirror(c, img, before, k.transparent)
                               : expectedBlit(c, img, before, k.transparent);
                EXPECT_TRUE(screen() == want)
                    << "blit at " << c.x << "," << c.y << " transparent " << k.transparent
                    << " mirrored " << k.mirrored << " kernels " << int(kernels);
                GViewPort::setValidArea(0, 0, 639, 479);
            }
        }
    }
    pixrows::use(pixrows::Kernels::Best);
}

// Rows of every length up to a few vectors, at every alignment, give the same bytes with every
// set of kernels as the plain loops they stand for.
TEST(PixRows, EveryLengthAndAlignmentMatchesThePlainLoop)
{
    expectEveryRowMatchesThePlainLoop({pixrows::Kernels::Best, pixrows::Kernels::Avx512,
                                       pixrows::Kernels::Avx2, pixrows::Kernels::Avx,
                                       pixrows::Kernels::Portable});
}

// A run starts with the widest set the processor has, or with the one the setting holds it to
// where the processor has that one; asked for a set the processor lacks, the next narrower
// one it has runs.
TEST(PixRows, TheSettingHoldsTheKernelsToASet)
{
    __builtin_cpu_init();
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl");
    const bool avx2 = __builtin_cpu_supports("avx2"), avx = __builtin_cpu_supports("avx");
    const std::string widestAvx = avx ? "avx" : "portable";
    const std::string widestAvx2 = avx2 ? "avx2" : widestAvx;
    const std::string widest = avx512 ? "avx512" : widestAvx2;
    const struct {
        const char* setting;
        std::string runs;
    } cases[] = {
        {"", widest}, {"avx512", widest}, {"avx2", widestAvx2}, {"avx", widestAvx},
        {"sse2", "portable"},
    };
    const std::string kept = pc::settings().rowKernels;
    for (const auto& c : cases) {
        pc::settings().rowKernels = c.setting;
        pixrows::use(pixrows::Kernels::Best);
        EXPECT_EQ(pixrows::inUse(), c.runs) << "setting \"" << c.setting << "\"";
    }
    pc::settings().rowKernels = kept;
    pixrows::use(pixrows::Kernels::Best);
}

TEST_F(BlitTest, FullScreenBlitSwitchesEachBankOnceAndKeepsTheBank)
{
    struct Case {
        uint16_t granularityKB;
        std::vector<uint32_t> first, second;
    } cases[] = {
        {64, {1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {4, {16, 32, 48, 64}, {0, 16, 32, 48, 64}},
    };
    const std::vector<char> img =
        makeImage(640, 480, [](int x, int y) { return uint32_t((x ^ y) & 0xFF); });
    for (const Case& c : cases) {
        pc::settings().granularityKB = c.granularityKB;
        power();
        open();
        pc::card().logBanks = true;
        GViewPort::putImage0(0, 0, img.data(), 639, 479, 0, 0);
        EXPECT_EQ(pc::card().bankLog, c.first);
        EXPECT_EQ(0, std::memcmp(pc::card().vram.data(), img.data() + 4, 640 * 480));
        // Row 102 starts at 65280: its first 256 pixels end bank 0, the rest start bank 1.
        EXPECT_EQ(pixel(255, 102), uint8_t(255 ^ 102));
        EXPECT_EQ(pixel(256, 102), uint8_t(256 ^ 102));
        pc::card().bankLog.clear();
        GViewPort::putImage1(0, 0, img.data(), 639, 479, 0, 0);
        EXPECT_EQ(pc::card().bankLog, c.second);
    }
}

TEST_F(BlitTest, MirroredBlitsReverseTheVisibleColumns)
{
    const std::vector<char> row = makeImage(4, 1, [](int x, int) { return uint32_t(x + 1); });
    const std::vector<char> gap =
        makeImage(4, 1, [](int x, int) { return x == 1 ? 0u : uint32_t(x + 1); });
    struct Case {
        bool transparent;
        const std::vector<char>* img;
        short x, x2;
        std::vector<uint8_t> screen;  // columns 0..5 of row 0, which starts at 9
    } cases[] = {
        {false, &row, 0, 639, {4, 3, 2, 1, 9, 9}},
        {false, &row, 0, 2, {3, 2, 1, 9, 9, 9}},     // cut on the right: the visible part mirrored
        {false, &row, -2, 639, {4, 3, 9, 9, 9, 9}},  // cut on the left
        {true, &row, 1, 639, {9, 4, 3, 2, 1, 9}},
        {true, &gap, 0, 639, {4, 3, 9, 1, 9, 9}},  // source 0 leaves the screen
    };
    for (const Case& c : cases) {
        GViewPort::bar(0, 0, 639, 0, 9);
        (c.transparent ? GViewPort::putImageR1 : GViewPort::putImageR0)(c.x, 0, c.img->data(), c.x2,
                                                                        479, 0, 0);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(pixel(x, 0), c.screen[x]) << c.x << "," << c.x2 << " column " << x;
    }
    // A row across a bank boundary is mirrored as a whole.
    const std::vector<char> wide = makeImage(10, 1, [](int x, int) { return uint32_t(x + 1); });
    GViewPort::putImageR0(250, 102, wide.data(), 639, 479, 0, 0);
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(pixel(250 + c, 102), 10 - c);
}

TEST_F(BlitTest, WidePixelBlitsSkipTheirTransparentValues)
{
    struct Case {
        const char* driver;
        short mode;
        int bytes;
        void (*put)(short, short, const char*, short, short, short, short);
        bool transparent;
    } cases[] = {
        {"SvgaHi", 1, 2, GViewPort::putImage20, false},
        {"SvgaHi", 1, 2, GViewPort::putImage21, true},
        {"SvgaTrue", 1, 4, GViewPort::putImage10, false},
        {"SvgaTrue", 1, 4, GViewPort::putImage11, true},
    };
    for (const Case& c : cases) {
        power();
        ASSERT_EQ(GViewPort::open(c.driver, c.mode), 1);
        std::vector<char> buffer(100);
        GViewPort::setBufferAddress(buffer.data(), 10, 10);
        GViewPort::setBufferMode(1, 0, 0);  // wide pixels always go to the screen
        auto value = [&](int x, int y) -> uint32_t {
            const uint32_t v = uint32_t(x * 977 + y * 131);
            return x % 4 == 0 ? 0u : x % 4 == 1 ? 1u : c.bytes == 2 ? v & 0xFFFF : v | 0x01000000u;
        };
        const std::vector<char> img = makeImage(640, 3, value, c.bytes);
        std::fill(pc::card().vram.begin(), pc::card().vram.end(), 0x5A);
        // Row 51 of 2-byte pixels starts 256 bytes before a bank's end; of 4-byte, 2816.
        GViewPort::putImage0(0, 0, img.data(), 0, 0, 0, 0);  // harmless in buffer mode
        c.put(-3, 50, img.data(), 639, 51, 0, 0);
        for (int y = 50; y <= 52; ++y)
            for (int x = 0; x < 640; ++x) {
                uint32_t got = 0;
                std::memcpy(&got, &pc::card().vram[(size_t(y) * 640 + x) * c.bytes],
                            size_t(c.bytes));
                uint32_t want = c.bytes == 2 ? 0x5A5Au : 0x5A5A5A5Au;
                const int sx = x + 3;
                if (y <= 51 && sx < 640) {
                    const uint32_t v = value(sx, y - 50);
                    const bool hole = c.transparent && (c.bytes == 2 ? (v & ~1u) == 0 : v == 0);
                    if (!hole)
                        want = v;
                }
                ASSERT_EQ(got, want) << c.driver << " bytes " << c.bytes << " at " << x << "," << y;
            }
        EXPECT_EQ(buffer, std::vector<char>(100, 0));
        GViewPort::setBufferMode(0, 0, 0);

        // And grabbed back, left of the screen reading as 0.
        std::vector<char> grab(4 + 5 * 2 * 4);
        (c.bytes == 2 ? GViewPort::getImage20 : GViewPort::getImage10)(-2, 50, 2, 51, grab.data());
        EXPECT_EQ(imageW(grab), 5);
        EXPECT_EQ(imageH(grab), 2);
        uint32_t first = 7, third = 0;
        std::memcpy(&first, &grab[4], size_t(c.bytes));
        std::memcpy(&third, &grab[4 + 2 * c.bytes], size_t(c.bytes));
        EXPECT_EQ(first, 0u);
        uint32_t screen0 = 0;
        std::memcpy(&screen0, &pc::card().vram[size_t(50) * 640 * c.bytes], size_t(c.bytes));
        EXPECT_EQ(third, screen0);
    }
}

TEST_F(BlitTest, PutImageTypes)
{
    const std::vector<char> img = makeImage(3, 1, [](int x, int) { return x == 1 ? 0u : 7u; });
    struct Case {
        short type;
        std::vector<uint8_t> row;
    } cases[] = {{0, {7, 0, 7}}, {1, {7, 9, 7}}, {2, {9, 9, 9}}, {3, {9, 9, 9}}, {4, {9, 9, 9}}};
    for (const Case& c : cases) {
        GViewPort::bar(0, 300, 9, 300, 9);  // bank 2
        GViewPort::putImage(0, 300, img.data(), c.type);
        EXPECT_EQ(std::vector<uint8_t>({pixel(0, 300), pixel(1, 300), pixel(2, 300)}), c.row)
            << c.type;
        if (c.type == 2 || c.type == 3) {
            EXPECT_EQ(GViewPort::theBank, 0);
        }
    }
}

TEST_F(BlitTest, MemoryPictureBlitIsTransparentAndCutAtTheScreen)
{
    const BlitCase cases[] = {
        {-10, 5, 50, 20, 639, 479, 0, 0},     {620, 470, 40, 30, 639, 479, 0, 0},
        {-5, -7, 20, 20, 639, 479, 0, 0},     {100, 100, 30, 10, 110, 105, 3, 2},
        {100, 100, 30, 10, 639, 479, -4, -3}, {640, 0, 10, 10, 700, 479, 0, 0},
        {639, 0, 10, 10, 700, 479, 0, 0},     {100, 100, 30, 10, 100, 105, 0, 0},
    };
    GViewPort::setValidArea(100, 100, 200, 200);  // the valid area plays no part
    for (const BlitCase& c : cases) {
        std::vector<uint8_t> picture(640 * 480);
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = uint8_t(200 + i % 50);
        const std::vector<uint8_t> before = picture;
        const std::vector<char> img = makeImage(c.w, c.h, holes);
        GViewPort::putRaw1(reinterpret_cast<char*>(picture.data()), c.x, c.y, img.data(), c.x2,
                           c.y2, c.skipX, c.skipY);
        EXPECT_TRUE(picture == expectedBlit(c, img, before, true)) << c.x << "," << c.y;
    }

    const char src[6] = {1, 0, 3, 0, 0, 6};
    char dst[6] = {9, 9, 9, 9, 9, 9};
    GViewPort::putData1(dst, src, 6);
    EXPECT_EQ(std::vector<char>(dst, dst + 6), std::vector<char>({1, 9, 3, 9, 9, 6}));

    const uint8_t rgb[6] = {0xFF, 0x08, 0x10, 0x07, 0xF8, 0x00};
    uint16_t words[2] = {};
    GViewPort::color24to16(reinterpret_cast<char*>(words), reinterpret_cast<const char*>(rgb), 2);
    EXPECT_EQ(words[0], (31 << 10) | (1 << 5) | 2);
    EXPECT_EQ(words[1], (0 << 10) | (31 << 5) | 0);
}

TEST_F(BlitTest, ScreenGrabHasTheRequestedSizeWithZerosOutsideTheClip)
{
    struct Case {
        short x1, y1, x2, y2;
        short vx1 = 0, vy1 = 0, vx2 = 639, vy2 = 479;
    } cases[] = {
        {-2, -1, 1, 0},                      // 4 x 2: a row of 0, then 0, 0, (0,0), (1,0)
        {200, 100, 330, 104},                // across bank boundaries
        {0, 95, 639, 210},                   // whole rows across bank boundaries
        {-3, 95, 639, 150},                  // whole rows behind 3 columns left of the screen
        {630, 475, 650, 490},                // cut at the right and bottom
        {40, 50, 120, 90, 60, 70, 100, 80},  // narrowed valid area on all sides
        {700, 10, 710, 20},                  // outside: 0 x 0
        {10, 10, 5, 20},                     // reversed: 0 x 0
    };
    pattern();
    for (const Case& c : cases) {
        GViewPort::setValidArea(c.vx1, c.vy1, c.vx2, c.vy2);
        std::vector<char> buf(4 + 640 * 120, char(0x77));
        GViewPort::getImage(c.x1, c.y1, c.x2, c.y2, buf.data());
        const int w = std::min(c.x2, c.vx2) - c.x1 + 1, h = std::min(c.y2, c.vy2) - c.y1 + 1;
        if (w <= 0 || h <= 0 || c.x1 > c.vx2 || c.y1 > c.vy2) {
            EXPECT_EQ(imageW(buf), 0);
            EXPECT_EQ(imageH(buf), 0);
            continue;
        }
        ASSERT_EQ(imageW(buf), w) << c.x1;
        ASSERT_EQ(imageH(buf), h) << c.y1;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const int X = c.x1 + i, Y = c.y1 + j;
                const bool inside = X >= c.vx1 && X <= c.vx2 && Y >= c.vy1 && Y <= c.vy2;
                ASSERT_EQ(uint8_t(buf[4 + j * w + i]), inside ? pixel(X, Y) : 0)
                    << c.x1 << " at " << X << "," << Y;
            }
    }
}

TEST_F(BlitTest, BarFillsTheClippedRectangle)
{
    struct Case {
        short x1, y1, x2, y2, vx2 = 635;
    } cases[] = {
        {-5, -5, 10, 3}, {630, 470, 700, 500},    {100, 95, 400, 110}, {10, 10, 5, 20},
        {10, 10, 20, 5}, {-1, 90, 700, 300, 639},  // whole rows over several banks
    };
    for (const Case& c : cases) {
        pattern();
        const std::vector<uint8_t> before = screen();
        GViewPort::setValidArea(0, 0, c.vx2, 475);
        GViewPort::bar(c.x1, c.y1, c.x2, c.y2, char(0xC3));
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool in =
                    x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2 && x <= c.vx2 && y <= 475;
                ASSERT_EQ(pixel(x, y), in ? 0xC3 : before[y * 640 + x])
                    << c.x1 << " at " << x << "," << y;
            }
    }
}

// Pixels of colour c in the top-left 40 x 40 (the rest of the screen is 0).
Points drawn(uint8_t c)
{
    Points out;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (pc::card().vram[size_t(y) * 640 + x] == c)
                out.insert({x, y});
    return out;
}

TEST_F(BlitTest, LinesInBothStyles)
{
    struct Case {
        short x1, y1, x2, y2, style;
        Points points;
    } cases[] = {
        {0, 0, 4, 2, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {0, 0, 4, 2, 1, {{1, 1}, {3, 2}}},
        {0, 0, 2, 4, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        // A single point lies on its ends, not one column to their left where the stepping
        // of a steep line, its error starting at 0, would put it.
        {3, 3, 3, 3, 0, {{3, 3}}},
        {5, 0, 5, 4, 1, {{5, 1}, {5, 3}}},
        {8, 6, 2, 6, 0, {{2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 6}}},
        {-3, 2, 2, 2, 0, {{0, 2}, {1, 2}, {2, 2}}},  // clipped
    };
    for (const Case& c : cases) {
        GViewPort::bar(0, 0, 639, 479, 0);
        GViewPort::line(c.x1, c.y1, c.x2, c.y2, 5, c.style);
        EXPECT_EQ(drawn(5), c.points)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " style " << c.style;
    }

    GViewPort::bar(0, 0, 639, 479, 0);
    GViewPort::box(2, 3, 6, 5, 8);
    EXPECT_EQ(drawn(8), (Points{{2, 3},
                                {3, 3},
                                {4, 3},
                                {5, 3},
                                {6, 3},
                                {2, 4},
                                {6, 4},
                                {2, 5},
                                {3, 5},
                                {4, 5},
                                {5, 5},
                                {6, 5}}));
    GViewPort::box(20, 20, 20, 20, 9);  // four single points, not a column to the left
    EXPECT_EQ(drawn(9), (Points{{20, 20}}));
}

TEST_F(BlitTest, XorLineTwiceRestoresTheScreen)
{
    pattern();
    const std::vector<uint8_t> before = screen();
    GViewPort::lineXor(10, 90, 600, 120, 0x3C);  // across a bank boundary
    EXPECT_EQ(pixel(10, 90), before[90 * 640 + 10] ^ 0x3C);
    EXPECT_EQ(pixel(600, 120), before[120 * 640 + 600] ^ 0x3C);
    EXPECT_NE(screen(), before);
    GViewPort::lineXor(10, 90, 600, 120, 0x3C);
    EXPECT_EQ(screen(), before);
}

TEST_F(BlitTest, DotsObeyTheClip)
{
    GViewPort::setValidArea(10, 10, 20, 20);
    GViewPort::putDot(9, 15, 4);
    GViewPort::putDot(10, 15, 4);
    GViewPort::putDot(21, 15, 4);
    EXPECT_EQ(pixel(9, 15), 0);
    EXPECT_EQ(pixel(10, 15), 4);
    EXPECT_EQ(pixel(21, 15), 0);
    setPixel(5, 5, 99);
    EXPECT_EQ(GViewPort::getDot(5, 5), 0);
    EXPECT_EQ(GViewPort::getDot(10, 15), 4);
    short a = 5, b = 3;
    EXPECT_EQ(GViewPort::arrange(&a, &b), 1);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(short(3), short(5)));
    EXPECT_EQ(GViewPort::arrange(&a, &b), 0);
    GViewPort::exchange(&a, &b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(short(5), short(3)));
}

// A double-byte font that records the codes asked for; every glyph is a 3 x 2 block.
std::vector<int> codesAsked;
short blockGlyph(Font* f, short code)
{
    codesAsked.push_back(uint16_t(code));
    std::memset(f->buffer, 0xE0, 2);
    return 3;
}

TEST_F(BlitTest, TextDrawsGlyphByGlyph)
{
    char glyph[2];
    Font font;
    font.kind = 'c';
    font.width = 3;
    font.height = 2;
    font.buffer = glyph;
    font.bytesPerGlyph = 2;
    font.getGlyph = blockGlyph;
    codesAsked.clear();
    GViewPort::putStr(&font, 0, 0, 1,
                      "\xB0\xA1"
                      "A",
                      6);
    EXPECT_EQ(codesAsked, (std::vector<int>{0xB0A1, 0x41}));
    EXPECT_EQ(drawn(6), (Points{{0, 0},
                                {1, 0},
                                {2, 0},
                                {0, 1},
                                {1, 1},
                                {2, 1},
                                {4, 0},
                                {5, 0},
                                {6, 0},
                                {4, 1},
                                {5, 1},
                                {6, 1}}));
    codesAsked.clear();
    GViewPort::putStr(&font, 0, 10, 0, "A\xB0", 6);  // a lead byte with nothing after it
    EXPECT_EQ(codesAsked, (std::vector<int>{0x41}));
    // A single-byte font takes every byte as its own code, the high ones as 128..255.
    font.kind = 'm';
    codesAsked.clear();
    GViewPort::putStr(&font, 0, 20, 0,
                      "\xB0\xA1\xFF"
                      "A",
                      6);
    EXPECT_EQ(codesAsked, (std::vector<int>{0xB0, 0xA1, 0xFF, 0x41}));

    // A 10-pixel-wide bitmap takes two bytes a row.
    const char bits[4] = {char(0x80), char(0x40), 0x00, char(0xC0)};
    GViewPort::bar(0, 0, 639, 479, 0);
    GViewPort::putFont(20, 20, 10, 2, bits, 3);
    EXPECT_EQ(drawn(3), (Points{{20, 20}, {29, 20}, {28, 21}, {29, 21}}));

    // The ROM font of the view port.
    GViewPort::bar(0, 0, 639, 479, 0);
    GViewPort::outTextXY(8, 16, "AB", 12);
    const uint8_t* rom = pc::linearPtr(GVIDEO::sysFont->address);
    for (int k = 0; k < 2; ++k)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                const bool set = rom[('A' + k) * 8 + row] & (0x80 >> col);
                ASSERT_EQ(pixel(8 + k * 8 + col, 16 + row), set ? 12 : 0)
                    << k << " " << row << " " << col;
            }
    EXPECT_EQ(GViewPort::textWidth("abc"), 24);
    EXPECT_EQ(GViewPort::textHeight("abc"), 8);
    Font* kept = GVIDEO::sysFont;
    GVIDEO::sysFont = nullptr;  // before any mode is open
    EXPECT_EQ(GViewPort::textWidth("abc"), 0);
    EXPECT_EQ(GViewPort::textHeight("abc"), 0);
    GViewPort::outTextXY(0, 0, "A", 1);
    GVIDEO::sysFont = kept;
}

TEST_F(BlitTest, OnlyTheScreenLevelOperationsHideTheCursor)
{
    const std::vector<char> block = makeImage(30, 30, [](int, int) { return 7u; });
    char grab[4 + 30 * 30];
    const char bits[4] = {char(0xFF), char(0xFF), char(0xFF), char(0xFF)};
    struct Case {
        const char* name;
        std::function<void()> op;
        bool hides;
    } cases[] = {
        {"bar", [] { GViewPort::bar(150, 95, 180, 125, 7); }, true},
        {"line", [] { GViewPort::line(160, 90, 160, 130, 7); }, true},
        {"box", [] { GViewPort::box(161, 101, 163, 112, 7); }, true},
        {"lineXor", [] { GViewPort::lineXor(160, 90, 160, 130, 7); }, true},
        {"outTextXY", [] { GViewPort::outTextXY(158, 102, "MMMM", 7); }, true},
        {"putImage", [&] { GViewPort::putImage(150, 95, block.data(), 0); }, true},
        {"putImage0", [&] { GViewPort::putImage0(150, 95, block.data(), 639, 479, 0, 0); }, false},
        {"putImage1", [&] { GViewPort::putImage1(150, 95, block.data(), 639, 479, 0, 0); }, false},
        {"putDot", [] { GViewPort::putDot(161, 110, 7); }, false},
        {"putFont", [&] { GViewPort::putFont(158, 108, 16, 2, bits, 7); }, false},
    };
    for (const Case& c : cases) {
        // Drawn with no cursor about.
        GViewPort::bar(0, 0, 639, 479, 0);
        c.op();
        const std::vector<uint8_t> plain = screen();
        ASSERT_NE(plain, std::vector<uint8_t>(640 * 480, 0)) << c.name;
        // Drawn under the shown cursor, which is then taken away.
        GViewPort::bar(0, 0, 639, 479, 0);
        ASSERT_EQ(notifier().showMouse(), 1);
        ASSERT_EQ(pixel(161, 110), 255) << "the arrow's white inside";
        c.op();
        notifier().hideMouse();
        // An operation that hides the cursor keeps all its pixels; one that does not loses
        // those under the cursor when the cursor's save-under is put back.
        EXPECT_EQ(screen() == plain, c.hides) << c.name;
    }
    GViewPort::bar(0, 0, 639, 479, 0);
    ASSERT_EQ(notifier().showMouse(), 1);
    EXPECT_EQ(GViewPort::getDot(161, 110), 0) << "getDot reads the screen under the cursor";
    GViewPort::getImage(150, 95, 179, 124, grab);
    EXPECT_EQ(uint8_t(grab[4 + 15 * 30 + 11]), 255) << "getImage grabs the cursor with the screen";
    notifier().hideMouse();
}

}  // namespace
