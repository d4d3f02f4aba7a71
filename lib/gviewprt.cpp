// The view port's modes, clip rectangle, fades, buffer mode and screen memory. Its blitters are
// in gviewprt_blit.cpp, its primitives in gviewprt_draw.cpp, and how they reach the screen in
// screenmem.h.
#include "gviewprt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gnotifir.h"
#include "pixrows.h"
#include "screenmem.h"
#include "pc/pc.h"
#include "vesaapi.h"

// Linear address that screen offsets count from: screenAddress adds an offset to it and
// screenOffset subtracts it again.
int32_t videoAddress = 0xA0000;
// Kept equal to scanLength and scanHigh by open, setScanWidth and getVirtualSize.
int16_t gScreenWidth = 0, gScreenHigh = 0;

// VBE mode number taken from the mode table by open and handed back by getMode.
int16_t GViewPort::gmode = 0x101;
char GViewPort::palette[768] = {};
int16_t GViewPort::colorType = 0;
char GViewPort::driverName[80] = "";
// Row stride and row count of screen memory; a pixel (x, y) lies at offset y * scanLength + x, as
// buffer2Video computes it.
int16_t GViewPort::scanLength = 0, GViewPort::scanHigh = 0;
int16_t GViewPort::theBank = 0;
int16_t GViewPort::maxx = 0, GViewPort::maxy = 0;
// The clip rectangle, inclusive on all sides; open resets it to the whole screen.
int16_t GViewPort::validX1 = 0, GViewPort::validY1 = 0, GViewPort::validX2 = 0,
        GViewPort::validY2 = 0;
int16_t GViewPort::isBufferMode = 0;
char* GViewPort::bufferAddress = nullptr;
int16_t GViewPort::bufferWidth = 0, GViewPort::bufferHigh = 0;
int16_t GViewPort::bufferOffX = 0, GViewPort::bufferOffY = 0;
uint32_t GViewPort::drawCount = 0;

short GViewPort::destroy()
{
    delete this;
    return 1;
}

namespace {

using namespace screenmem;

// Waits out any retrace already under way, then returns as the next one begins, so the caller gets
// a whole retrace.
void waitRetrace()
{
    while (pc::inp(0x3DA) & 0x08) {
    }
    while (!(pc::inp(0x3DA) & 0x08)) {
    }
}

// A driver name and a mode index within it, mapped to the VBE mode number and the last column and
// row.
struct ModeEntry {
    const char* driver;
    int index;
    uint16_t vbe;
    int16_t maxx, maxy;
};

// The table holds no duplicate (driver, index) pair, so open finds at most one entry; ("Svga256",
// 2) gives 0x101 with maxx 639 and maxy 479, a 640 x 480 screen.
constexpr ModeEntry kModes[] = {
    {"Svga256", 0, 0x13, 319, 199},   {"Svga256", 1, 0x100, 639, 399},
    {"Svga256", 2, 0x101, 639, 479},  {"Svga256", 3, 0x103, 799, 599},
    {"Svga256", 4, 0x105, 1023, 767}, {"SvgaTrue", 0, 0x10F, 319, 199},
    {"SvgaTrue", 1, 0x112, 639, 479}, {"SvgaHi", 0, 0x10D, 319, 199},
    {"SvgaHi", 1, 0x110, 639, 479},   {"SvgaHi", 2, 0x113, 799, 599},
    {"SvgaHi", 3, 0x116, 1023, 767},  {"SvgaHi2", 0, 0x10E, 319, 199},
    {"SvgaHi2", 1, 0x111, 639, 479},  {"SvgaHi2", 2, 0x114, 799, 599},
    {"SvgaHi2", 3, 0x117, 1023, 767},
};
// The position of a name here becomes colorType: Svga256 0, SvgaTrue 1, SvgaHi 2, SvgaHi2 3.
constexpr const char* kDrivers[] = {"Svga256", "SvgaTrue", "SvgaHi", "SvgaHi2"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Modes, clipping, fades, buffer mode.

short GViewPort::open(const char* driver, short mode)
{
    drew();
    // The driver's pixel kind is kept at once, whatever fails after it (-1 for a name that is
    // none of the four), and the mode's number and last column and row as soon as the table
    // has the mode, even when the card then cannot set it.
    colorType = -1;
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(driver, kDrivers[i]) == 0)
            colorType = int16_t(i);
    if (colorType < 0)
        return 0;
    const ModeEntry* entry = nullptr;
    for (const ModeEntry& m : kModes)
        if (std::strcmp(m.driver, driver) == 0 && m.index == mode)
            entry = &m;
    if (!entry)
        return 0;
    gmode = int16_t(entry->vbe);
    maxx = entry->maxx;
    maxy = entry->maxy;
    // A failed set returns 0 with gmode, maxx and maxy already changed but the scan sizes, clip
    // rectangle and driverName left as they were.
    if (!VesaApi::install() || !VesaApi::setMode(short(entry->vbe))) {
        std::printf("%s\n", VesaApi::getErrorMessage());
        return 0;
    }
    // A name of 80 or more characters is cut to 79.
    std::snprintf(driverName, sizeof driverName, "%s", entry->driver);
    // Until setScanWidth or getVirtualSize says otherwise, the row stride is taken to be the
    // visible width.
    scanLength = gScreenWidth = int16_t(maxx + 1);
    scanHigh = gScreenHigh = int16_t(maxy + 1);
    validX1 = validY1 = 0;
    validX2 = maxx;
    validY2 = maxy;
    theBank = 0;
    initBiosFont(3);
    return 1;
}

void GViewPort::close()
{
    drew();
    INT10_REGS r;
    r.eax = 0x0003;
    // BIOS set-mode call (AH 0) with mode 3, the text mode.
    int10(&r);
}

void GViewPort::getMode(char* name, short* mode)
{
    // At most 64 characters are copied, so name must hold 65 bytes.
    const size_t n = strnlen(driverName, 64);
    std::memcpy(name, driverName, n);
    name[n] = '\0';
    *mode = gmode;
}

// Only the left and top edges are raised to 0 and only the right and bottom lowered to maxx and
// maxy; x1 > x2 or y1 > y2 is kept and leaves an empty area.
void GViewPort::setValidArea(short x1, short y1, short x2, short y2)
{
    validX1 = std::max<int16_t>(x1, 0);
    validY1 = std::max<int16_t>(y1, 0);
    validX2 = std::min<int16_t>(x2, maxx);
    validY2 = std::min<int16_t>(y2, maxy);
}

void GViewPort::getValidArea(short* x1, short* y1, short* x2, short* y2)
{
    *x1 = validX1;
    *y1 = validY1;
    *x2 = validX2;
    *y2 = validY2;
}

// step is held to 1..63. Each pass lowers every 6-bit DAC value by step, so after ceil(64 / step)
// passes at least 64 has been taken off and all are 0; step 10 gives 7 passes.
void GViewPort::fadeOut(short step, short ms)
{
    if (step <= 0)
        step = 1;
    else if (step >= 64)
        step = 63;
    // The palette read here stays in `palette`, the one fadeIn brings back.
    getPalette(palette);
    uint8_t work[768];
    std::memcpy(work, palette, sizeof work);
    for (int total = 0; total < 64; total += step) {
        for (uint8_t& v : work)
            v = v > step ? uint8_t(v - step) : 0;
        // A negative ms waits nothing.
        pc::delay(uint32_t(std::max<short>(ms, 0)));
        GNotifier::clearKey();
        setPalette(reinterpret_cast<const char*>(work));
    }
    const char black[768] = {};
    setPalette(black);
}

void GViewPort::fadeIn(short step, short ms)
{
    if (step <= 0)
        step = 1;
    // Each pass shows `palette` lowered by 63 - total, floored at 0; step 16 lowers it by 63, 47,
    // 31 and 15, and the final setPalette gives the exact values.
    const int add = std::min<int>(step, 63);
    uint8_t work[768];
    for (int total = 0; total < 64; total += add) {
        for (int i = 0; i < 768; ++i)
            work[i] = uint8_t(std::max(0, int(uint8_t(palette[i])) - (63 - total)));
        pc::delay(uint32_t(std::max<short>(ms, 0)));
        GNotifier::clearKey();
        setPalette(reinterpret_cast<const char*>(work));
    }
    setPalette(palette);
}

// The buffer is w x h bytes, row after row, and is the source of buffer2Video.
void GViewPort::setBufferAddress(char* buf, short w, short h)
{
    drew();
    bufferAddress = buf;
    bufferWidth = w;
    bufferHigh = h;
}

void GViewPort::setBufferMode(short on, short offX, short offY)
{
    drew();
    isBufferMode = on;
    bufferOffX = offX;
    bufferOffY = offY;
    notifier().bufferMode(on);
}

// Copies the inclusive screen rectangle (x1, y1)-(x2, y2) from the buffer, starting at buffer
// point (srcX, srcY). With x1 = -5, validX1 = 0 and srcX = 0 the copy starts at screen column 0
// from buffer column 5.
void GViewPort::buffer2Video(short x1, short y1, short x2, short y2, short srcX, short srcY)
{
    drew();
    if (!bufferAddress)
        return;
    int l = x1, t = y1, r = x2, b = y2, sx = srcX, sy = srcY;
    // Cut to the valid area, moving the source with the left and top edges.
    if (l < validX1) {
        sx += validX1 - l;
        l = validX1;
    }
    if (t < validY1) {
        sy += validY1 - t;
        t = validY1;
    }
    r = std::min(r, int(validX2));
    b = std::min(b, int(validY2));
    // And to the buffer.
    if (sx < 0) {
        l -= sx;
        sx = 0;
    }
    if (sy < 0) {
        t -= sy;
        sy = 0;
    }
    // The last source column, sx + (r - l), must stay below bufferWidth; with bufferWidth 100, sx
    // 90 and l 0, r is at most 9.
    r = std::min(r, l + (bufferWidth - sx) - 1);
    b = std::min(b, t + (bufferHigh - sy) - 1);
    if (r < l || b < t)
        return;
    const uint32_t n = uint32_t(r - l + 1);
    const uint32_t count = uint32_t(b - t + 1);
    const uint8_t* src =
        reinterpret_cast<const uint8_t*>(bufferAddress) + size_t(sy) * bufferWidth + sx;
    beginScreen();
    const uint32_t off = uint32_t(t) * uint32_t(scanLength) + uint32_t(l);
    // Only when the width equals both the buffer's and the screen's row length are source and
    // screen rows both contiguous.
    if (n == uint32_t(bufferWidth) &&
        n == uint32_t(scanLength)) {  // whole rows back to back: one run
        screenRun(off, n * count, [&](uint8_t* dst, uint32_t done, uint32_t k) {
            std::memcpy(dst, src + done, k);
        });
        return;
    }
    // Part of each row: the rows of a bank go to the row kernel in one call, which is far
    // cheaper than a memcpy call a row.
    screenRows(
        off, uint32_t(scanLength), n, count,
        [&](uint8_t* dst, uint32_t row, uint32_t k) {
            // Copies k rows of n pixels starting at rectangle row `row`, each side stepped by its
            // own row length.
            pixrows::copy(dst, scanLength, src + size_t(row) * bufferWidth, bufferWidth, n, k);
        },
        [&](uint8_t* dst, uint32_t row, uint32_t done, uint32_t k) {
            // Copies one piece of a row: k bytes starting `done` bytes into rectangle row `row`.
            std::memcpy(dst, src + size_t(row) * bufferWidth + done, k);
        });
}

// After the width is set the virtual size is read back, and scanLength and scanHigh take what the
// card reports; the clip rectangle is not changed.
short GViewPort::setScanWidth(short* width)
{
    if (!VesaApi::setScanWidth(width)) {
        std::printf("Failed to set scan line. %s\n", VesaApi::getErrorMessage());
        return 0;
    }
    short w, h;
    if (!VesaApi::getVirtualSize(&w, &h)) {
        std::printf("Failed to get scan width. %s\n", VesaApi::getErrorMessage());
        return 0;
    }
    scanLength = gScreenWidth = w;
    scanHigh = gScreenHigh = h;
    return 1;
}

short GViewPort::getVirtualSize(short* w, short* h)
{
    if (!VesaApi::getVirtualSize(w, h)) {
        std::printf("Failed to get scan width. %s\n", VesaApi::getErrorMessage());
        return 0;
    }
    scanLength = gScreenWidth = *w;
    scanHigh = gScreenHigh = *h;
    return 1;
}

short GViewPort::setStartPoint(short x, short y)
{
    if (!VesaApi::setStartPoint(x, y)) {
        std::printf("Failed to do hardware scrolling. %s\n", VesaApi::getErrorMessage());
        return 0;
    }
    return 1;
}

void GViewPort::waitVS() { waitRetrace(); }

// screenOffset reverses this, so vmemcpy and vmemset take destinations made by screenAddress.
char* GViewPort::screenAddress(long offset)
{
    return reinterpret_cast<char*>(uintptr_t(uint32_t(videoAddress)) + uintptr_t(offset));
}

namespace {
uint32_t screenOffset(const char* address)
{
    return uint32_t(reinterpret_cast<uintptr_t>(address) - uintptr_t(uint32_t(videoAddress)));
}
}  // namespace

// Copies n bytes to screen memory; each part of the run takes the source from `done` bytes in, so
// the bytes land in order.
void GViewPort::vmemcpy(char* dst, const char* src, long n)
{
    drew();
    if (n <= 0)
        return;
    beginScreen();
    screenRun(screenOffset(dst), uint32_t(n),
              [&](uint8_t* d, uint32_t done, uint32_t k) { std::memcpy(d, src + done, k); });
}

void GViewPort::vmemset(char* dst, int value, long n)
{
    drew();
    if (n <= 0)
        return;
    beginScreen();
    screenRun(screenOffset(dst), uint32_t(n),
              [&](uint8_t* d, uint32_t, uint32_t k) { std::memset(d, value, k); });
}

void GViewPort::vmemset(char* dst, char value) { vmemset(dst, int(uint8_t(value)), 1); }

// The two bytes are written low byte first: 0x1234 is stored as 34h then 12h.
void GViewPort::vmemset(char* dst, short value)
{
    char bytes[2];
    le::put16(bytes, uint16_t(value));
    vmemcpy(dst, bytes, 2);
}
