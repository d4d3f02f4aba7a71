// View port: opening modes, the valid area, fades, buffer mode, buffer-to-screen copies, screen
// memory copies across banks, scan width and display start.
#include <string>

#include "tests/support/capture.h"
#include "video_fixture.h"

namespace {

using ViewPortTest = ScreenTest;

std::string quietly(const std::function<void()>& f)
{
    captureStdout();
    f();
    return capturedStdout();
}

TEST_F(ViewPortTest, OpenSetsUpTheWholeScreen)
{
    ASSERT_EQ(GViewPort::open("Svga256", 3), 1);
    EXPECT_EQ(GViewPort::maxX(), 799);
    EXPECT_EQ(GViewPort::maxY(), 599);
    short x1, y1, x2, y2, mode;
    GViewPort::getValidArea(&x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<short>({x1, y1, x2, y2}), std::vector<short>({0, 0, 799, 599}));
    EXPECT_EQ(gScreenWidth, 800);
    EXPECT_EQ(gScreenHigh, 600);
    char name[80];
    GViewPort::getMode(name, &mode);
    EXPECT_STREQ(name, "Svga256");
    EXPECT_EQ(mode, 0x103);
    EXPECT_EQ(pc::card().mode, 0x103);
    ASSERT_NE(GVIDEO::sysFont, nullptr);
    EXPECT_EQ(GVIDEO::sysFont->height, 8);
    // Rows are 800 pixels apart.
    GViewPort::putDot(3, 1, 9);
    EXPECT_EQ(pc::card().vram[803], 9);

    GViewPort::close();
    EXPECT_FALSE(pc::card().graphics);
    EXPECT_EQ(pc::card().mode, 3);
}

// Every mode of the table gives its mode number and last column and row, whether or not the
// card then sets it.
TEST_F(ViewPortTest, EachModeHasItsNumberAndSize)
{
    const struct {
        const char* driver;
        short mode;
        int vbe, maxx, maxy;
    } cases[] = {
        {"Svga256", 0, 0x13, 319, 199},   {"Svga256", 1, 0x100, 639, 399},
        {"Svga256", 2, 0x101, 639, 479},  {"Svga256", 3, 0x103, 799, 599},
        {"Svga256", 4, 0x105, 1023, 767}, {"SvgaTrue", 0, 0x10F, 319, 199},
        {"SvgaTrue", 1, 0x112, 639, 479}, {"SvgaHi", 0, 0x10D, 319, 199},
        {"SvgaHi", 1, 0x110, 639, 479},   {"SvgaHi", 2, 0x113, 799, 599},
        {"SvgaHi", 3, 0x116, 1023, 767},  {"SvgaHi2", 0, 0x10E, 319, 199},
        {"SvgaHi2", 1, 0x111, 639, 479},  {"SvgaHi2", 2, 0x114, 799, 599},
        {"SvgaHi2", 3, 0x117, 1023, 767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.driver << " " << c.mode);
        quietly([&] { GViewPort::open(c.driver, c.mode); });
        EXPECT_EQ(GViewPort::gmode, c.vbe);
        EXPECT_EQ(GViewPort::maxX(), c.maxx);
        EXPECT_EQ(GViewPort::maxY(), c.maxy);
    }
}

// The driver's name comes back cut to 64 characters.
TEST_F(ViewPortTest, ModeNameIsAtMost64Characters)
{
    std::memset(GViewPort::driverName, 'd', 70);
    GViewPort::driverName[70] = '\0';
    char name[80];
    std::memset(name, 'x', sizeof name);
    short mode = 0;
    GViewPort::getMode(name, &mode);
    EXPECT_EQ(std::string(name), std::string(64, 'd'));
    EXPECT_EQ(mode, 0x101);
}

// A failed open keeps the screen in the open mode. The driver's pixel kind is set first; the
// mode's number and last column and row are set once the table has the mode, so a card that
// cannot set it leaves them changed; nothing else changes.
TEST_F(ViewPortTest, FailedOpenChangesNothingButThePixelKindAndTheModeNumbers)
{
    struct Case {
        const char* driver;
        short mode;
        bool vbe;
        uint32_t failVbe;
        const char* printed;
        int colorType;
        int gmode, maxx, maxy;
    } cases[] = {
        {"Svga256", 5, true, 0, "", 0, 0x101, 639, 479},   // no such mode index
        {"SvgaTrue", 2, true, 0, "", 1, 0x101, 639, 479},  // SvgaTrue has modes 0 and 1 only
        {"SvgaHi2", 4, true, 0, "", 3, 0x101, 639, 479},
        {"VGA", 2, true, 0, "", -1, 0x101, 639, 479},      // no such driver
        {"svga256", 2, true, 0, "", -1, 0x101, 639, 479},  // names are exact
        {"Svga256", 3, false, 0, "Unsupported VESA function!\n", 0, 0x103, 799, 599},
        // The mode cannot be set.
        {"Svga256", 3, true, 1u << 2, "VESA function failed!\n", 0, 0x103, 799, 599},
        {"SvgaHi", 0, true, 0, "VESA function failed!\n", 2, 0x10D, 319, 199},  // card lacks it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.driver << " " << c.mode);
        pc::settings() = pc::Settings{};
        power();
        open();
        GViewPort::setValidArea(10, 20, 300, 400);
        GViewPort::colorType = 7;  // none of the drivers': a value left alone shows
        pc::settings().vbePresent = c.vbe;
        pc::settings().failVbe = c.failVbe;
        EXPECT_EQ(quietly([&] { EXPECT_EQ(GViewPort::open(c.driver, c.mode), 0); }), c.printed);
        EXPECT_EQ(GViewPort::maxX(), c.maxx);
        EXPECT_EQ(GViewPort::maxY(), c.maxy);
        EXPECT_EQ(GViewPort::gmode, c.gmode);
        EXPECT_EQ(GViewPort::colorType, c.colorType);
        EXPECT_EQ(GViewPort::validX1, 10);
        EXPECT_EQ(GViewPort::validY2, 400);
        EXPECT_EQ(GViewPort::scanLength, 640);
        EXPECT_EQ(pc::card().mode, 0x101);
        // Drawing still lands where the open mode has it.
        pc::settings() = pc::Settings{};
        GViewPort::putDot(10, 300, 77);
        EXPECT_EQ(pixel(10, 300), 77);
    }
}

TEST_F(ViewPortTest, ValidAreaIsCutToTheScreen)
{
    GViewPort::setValidArea(-10, -5, 900, 700);
    short x1, y1, x2, y2;
    GViewPort::getValidArea(&x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<short>({x1, y1, x2, y2}), std::vector<short>({0, 0, 639, 479}));
}

// Counts fade steps (one delay each), throws a key in at each, and keeps the DAC after every
// whole 256-entry load (seen at the next retrace wait).
class FadeWatch : public pc::Headless {
public:
    explicit FadeWatch(uint32_t g0) : g0_(g0) {}
    void sleepMs(uint32_t ms) override
    {
        ++delays;
        pc::pushKey(0x1C0D);
        Headless::sleepMs(ms);
    }
    void poll(pc::Poll why) override
    {
        const uint32_t g = pc::card().dacGeneration;
        if (why == pc::Poll::Retrace && (g - g0_) % 256 == 0 && (loads.empty() || g != last_)) {
            loads.emplace_back(pc::card().dac, pc::card().dac + 768);
            last_ = g;
        }
        Headless::poll(why);
    }
    int delays = 0;
    std::vector<std::vector<uint8_t>> loads;  // the DAC before the first load, then after each

private:
    uint32_t g0_, last_ = 0;
};

std::vector<uint8_t> paletteOf(int seed)
{
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 768; ++i)
        pal[i] = uint8_t((i * 7 + seed) % 64);
    return pal;
}

std::vector<uint8_t> shifted(const std::vector<uint8_t>& pal, int minus)
{
    std::vector<uint8_t> out(pal.size());
    for (size_t i = 0; i < pal.size(); ++i)
        out[i] = uint8_t(std::max(0, pal[i] - minus));
    return out;
}

std::vector<uint8_t> dac() { return {pc::card().dac, pc::card().dac + 768}; }

FadeWatch* watchFade()
{
    auto* w = new FadeWatch(pc::card().dacGeneration);
    pc::setFrontend(w);
    return w;
}

TEST_F(ViewPortTest, FadeOutStepsDownToBlackAndDropsKeys)
{
    struct Case {
        short step;
        int steps, perStep;
    } cases[] = {{0, 64, 1}, {4, 16, 4}, {100, 2, 63}, {64, 2, 63}, {-3, 64, 1}};
    const std::vector<uint8_t> pal = paletteOf(5);
    for (const Case& c : cases) {
        GVIDEO::setPalette(reinterpret_cast<const char*>(pal.data()));
        FadeWatch* w = watchFade();
        GViewPort::fadeOut(c.step, 10);
        EXPECT_EQ(w->delays, c.steps) << c.step;
        ASSERT_EQ(int(w->loads.size()), c.steps + 1) << c.step;
        for (int k = 0; k <= c.steps; ++k)
            EXPECT_EQ(w->loads[k], shifted(pal, k * c.perStep))
                << "step " << c.step << " load " << k;
        EXPECT_EQ(dac(), std::vector<uint8_t>(768, 0));
        EXPECT_EQ(0, std::memcmp(GViewPort::palette, pal.data(), 768));
        EXPECT_EQ(pc::keysWaiting(), 0);
    }
}

TEST_F(ViewPortTest, FadeInRisesToTheSavedPalette)
{
    const std::vector<uint8_t> pal = paletteOf(9);
    GVIDEO::setPalette(reinterpret_cast<const char*>(pal.data()));
    GViewPort::fadeOut(8, 0);
    // Whatever the DAC holds now, fadeIn goes to what fadeOut kept.
    GVIDEO::setDAC(3, 1, 2, 3);
    FadeWatch* w = watchFade();
    GViewPort::fadeIn(16, 5);
    EXPECT_EQ(w->delays, 4);
    ASSERT_EQ(w->loads.size(), 5u);
    EXPECT_EQ(w->loads[1], shifted(pal, 63));  // the first step shows black
    EXPECT_EQ(w->loads[2], shifted(pal, 47));
    EXPECT_EQ(w->loads[3], shifted(pal, 31));
    EXPECT_EQ(w->loads[4], shifted(pal, 15));
    EXPECT_EQ(dac(), pal);
    EXPECT_EQ(pc::keysWaiting(), 0);

    // With nothing kept (all zero) a fade-in ends black.
    std::memset(GViewPort::palette, 0, sizeof GViewPort::palette);
    GViewPort::fadeIn(0, 0);
    EXPECT_EQ(dac(), std::vector<uint8_t>(768, 0));
}

TEST_F(ViewPortTest, BufferModeDivertsDrawingIntoTheBuffer)
{
    pattern();
    const std::vector<uint8_t> before = screen();
    std::vector<char> buffer(200 * 100, 0);
    GViewPort::setBufferAddress(buffer.data(), 200, 100);
    GViewPort::setBufferMode(1, 100, 50);
    EXPECT_EQ(notifier().bufferMode(), 1);
    EXPECT_EQ(GViewPort::isInBufferMode(), 1);

    GViewPort::bar(0, 60, 639, 61, 9);
    const std::vector<char> row =
        makeImage(640, 1, [](int x, int) { return uint32_t(x % 250 + 1); });
    GViewPort::putImage0(0, 149, row.data(), 639, 479, 0, 0);
    EXPECT_EQ(screen(), before) << "nothing reaches the screen";
    for (int x = 0; x < 200; ++x) {
        EXPECT_EQ(buffer[10 * 200 + x], 9);
        EXPECT_EQ(buffer[11 * 200 + x], 9);
        EXPECT_EQ(uint8_t(buffer[99 * 200 + x]), uint8_t((x + 100) % 250 + 1));
    }
    EXPECT_EQ(buffer[9 * 200], 0);
    EXPECT_EQ(buffer[12 * 200 + 5], 0);

    // Reading comes from the buffer too.
    EXPECT_EQ(GViewPort::getDot(150, 60), 9);
    EXPECT_EQ(GViewPort::getDot(99, 60), 0) << "left of the buffer is outside the clip";
    std::vector<char> grab(4 + 3 * 2);
    GViewPort::getImage(298, 60, 300, 61, grab.data());
    EXPECT_EQ(imageW(grab), 2) << "column 300 lies right of the buffer";
    EXPECT_EQ(imageH(grab), 2);
    EXPECT_EQ(grab[4], 9);
    EXPECT_EQ(grab[5], 9);

    // Without an address, buffer mode draws on the screen.
    GViewPort::setBufferAddress(nullptr, 0, 0);
    GViewPort::putDot(5, 5, 33);
    EXPECT_EQ(pixel(5, 5), 33);
    GViewPort::setBufferMode(0, 0, 0);
    EXPECT_EQ(notifier().bufferMode(), 0);
}

TEST_F(ViewPortTest, BufferToScreenIsCutToValidAreaAndBuffer)
{
    const int bw = 200, bh = 100;
    std::vector<char> buffer(bw * bh);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            buffer[y * bw + x] = char(1 + (x * 3 + y * 5) % 200);

    pattern();
    const std::vector<uint8_t> before = screen();
    GViewPort::buffer2Video(0, 0, 100, 100, 0, 0);
    EXPECT_EQ(screen(), before) << "no buffer address: nothing";

    GViewPort::setBufferAddress(buffer.data(), bw, bh);
    struct Case {
        short x1, y1, x2, y2, sx, sy;
    } cases[] = {
        {20, 30, 69, 49, 5, 7},         // inside
        {-15, -8, 40, 30, 0, 0},        // left of and above the valid area
        {600, 450, 700, 520, 150, 80},  // right and below, and past the buffer's end
        {200, 98, 330, 106, 10, 10},    // rows crossing a 64 KB boundary
        {50, 60, 80, 70, -20, -5},      // a source starting before the buffer
        {640, 10, 700, 20, 0, 0},       // outside
        {30, 40, 20, 50, 0, 0},         // reversed
    };
    for (const Case& c : cases) {
        pattern();
        GViewPort::setValidArea(0, 0, 629, 469);
        GViewPort::buffer2Video(c.x1, c.y1, c.x2, c.y2, c.sx, c.sy);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int bx = c.sx + x - c.x1, by = c.sy + y - c.y1;
                const bool copied = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2 && x <= 629 &&
                                    y <= 469 && bx >= 0 && bx < bw && by >= 0 && by < bh;
                const uint8_t want = copied ? uint8_t(buffer[by * bw + bx]) : before[y * 640 + x];
                ASSERT_EQ(pixel(x, y), want) << c.x1 << "," << c.y1 << " at " << x << "," << y;
            }
    }

    // A buffer as wide as the screen goes over in whole rows.
    std::vector<char> wide(640 * 4);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = char(i * 7 + 3);
    GViewPort::setValidArea(0, 0, 639, 479);
    GViewPort::setBufferAddress(wide.data(), 640, 4);
    GViewPort::buffer2Video(0, 100, 639, 479, 0, 1);
    EXPECT_EQ(0, std::memcmp(&pc::card().vram[100 * 640], wide.data() + 640, 3 * 640));
    EXPECT_EQ(pixel(0, 103), before[103 * 640]);
}

TEST_F(ViewPortTest, ScreenMemoryCopiesCrossAnyNumberOfBanks)
{
    std::vector<char> src(200000);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = char(i * 13 + 1);
    pc::card().logBanks = true;
    GViewPort::vmemcpy(GViewPort::screenAddress(65000), src.data(), long(src.size()));
    EXPECT_EQ(0, std::memcmp(&pc::card().vram[65000], src.data(), src.size()));
    EXPECT_EQ(pc::card().bankLog, (std::vector<uint32_t>{1, 2, 3, 4}));

    GViewPort::vmemset(GViewPort::screenAddress(130000), 0x44, 130000);
    EXPECT_EQ(pc::card().vram[129999], uint8_t(src[129999 - 65000]));
    EXPECT_EQ(pc::card().vram[130000], 0x44);
    EXPECT_EQ(pc::card().vram[259999], 0x44);
    EXPECT_EQ(pc::card().vram[260000], uint8_t(src[260000 - 65000]));

    // A word at the last byte of a bank spills into the next one.
    GViewPort::vmemset(GViewPort::screenAddress(0x1FFFF), short(0x1234));
    EXPECT_EQ(pc::card().vram[0x1FFFF], 0x34);
    EXPECT_EQ(pc::card().vram[0x20000], 0x12);
    GViewPort::vmemset(GViewPort::screenAddress(5 * 65536 + 7), char(0x66));
    EXPECT_EQ(pc::card().vram[5 * 65536 + 7], 0x66);
}

TEST_F(ViewPortTest, ScanWidthAndDisplayStart)
{
    short width = 1024, w = 0, h = 0;
    ASSERT_EQ(GViewPort::setScanWidth(&width), 1);
    EXPECT_EQ(GViewPort::scanLength, 1024);
    EXPECT_EQ(gScreenHigh, 4096);
    EXPECT_EQ(GViewPort::maxX(), 639) << "the mode's size stays";
    GViewPort::putDot(2, 1, 5);
    EXPECT_EQ(pc::card().vram[1026], 5);
    ASSERT_EQ(GViewPort::setStartPoint(0, 100), 1);
    EXPECT_EQ(pc::card().startY, 100);

    pc::settings().failVbe = 1u << 6 | 1u << 7;
    width = 800;
    EXPECT_EQ(quietly([&] { EXPECT_EQ(GViewPort::setScanWidth(&width), 0); }),
              "Failed to set scan line. VESA function failed!\n");
    EXPECT_EQ(quietly([&] { EXPECT_EQ(GViewPort::getVirtualSize(&w, &h), 0); }),
              "Failed to get scan width. VESA function failed!\n");
    EXPECT_EQ(quietly([&] { EXPECT_EQ(GViewPort::setStartPoint(0, 5), 0); }),
              "Failed to do hardware scrolling. VESA function failed!\n");
    EXPECT_EQ(GViewPort::scanLength, 1024);
    EXPECT_EQ(GViewPort::setCard("anything"), 0);
}

}  // namespace
