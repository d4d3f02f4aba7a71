#include "gviewprt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gnotifir.h"
#include "pixrows.h"
#include "pc/pc.h"
#include "vesaapi.h"

int32_t videoAddress = 0xA0000;
int16_t gScreenWidth = 0, gScreenHigh = 0;

int16_t GViewPort::gmode = 0x101;
char GViewPort::palette[768] = {};
int16_t GViewPort::colorType = 0;
char GViewPort::driverName[80] = "";
int16_t GViewPort::scanLength = 0, GViewPort::scanHigh = 0;
int16_t GViewPort::theBank = 0;
int16_t GViewPort::maxx = 0, GViewPort::maxy = 0;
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

using VP = GViewPort;

// ---------------------------------------------------------------------------------------------
// Addressing.

struct Rect {
    int x1, y1, x2, y2;
};

bool drawsToBuffer() { return VP::isBufferMode && VP::bufferAddress; }

// The valid area, narrowed to the buffer's screen rectangle while drawing goes there.
Rect effectiveClip()
{
    Rect e{VP::validX1, VP::validY1, VP::validX2, VP::validY2};
    if (drawsToBuffer()) {
        e.x1 = std::max(e.x1, int(VP::bufferOffX));
        e.y1 = std::max(e.y1, int(VP::bufferOffY));
        e.x2 = std::min(e.x2, VP::bufferOffX + VP::bufferWidth - 1);
        e.y2 = std::min(e.y2, VP::bufferOffY + VP::bufferHigh - 1);
    }
    return e;
}

Rect validArea() { return {VP::validX1, VP::validY1, VP::validX2, VP::validY2}; }

uint8_t* bufferAt(int x, int y)
{
    return reinterpret_cast<uint8_t*>(VP::bufferAddress) + (y - VP::bufferOffY) * VP::bufferWidth +
           (x - VP::bufferOffX);
}

// The 64 KB window at A000:0000. It points into video memory at the bank in place, so it is
// fetched at the start of each operation and after each switch.
uint8_t* window = nullptr;

void beginScreen() { window = pc::realPtr(0xA000, 0); }

// Every operation that may change what the screen (or the buffer drawing goes to) shows.
void drew() { ++VP::drawCount; }

void selectBank(int bank)
{
    VP::theBank = VesaApi::setBank(short(bank));
    window = pc::realPtr(0xA000, 0);
}

// Runs op(windowPointer, bytesDone, count) over the pieces of a run of n bytes at linear byte
// offset `off`: the bank is tested once per run, and each 64 KB boundary crossed splits it.
template <class Op>
inline void screenRun(uint32_t off, uint32_t n, Op&& op)
{
    if (n == 0)
        return;
    if (int(off >> 16) != VP::theBank)
        selectBank(int(off >> 16));
    uint32_t lo = off & 0xFFFF;
    uint32_t done = 0;
    for (;;) {
        const uint32_t k = std::min(n - done, 0x10000u - lo);
        op(window + lo, done, k);
        done += k;
        if (done >= n)
            return;
        selectBank(VP::theBank + 1);
        lo = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Row operations.

inline void copyTransparent(uint8_t* dst, const uint8_t* src, uint32_t n)
{
    pixrows::copyTransparent(dst, 0, src, 0, n, 1);
}

enum class Kind { Opaque, Transparent, Mirror, MirrorTransparent };

// Rows of a blit through the kernel of its kind. Mirrored rows take the source from its far
// end: column c of a row of n pixels gets source n - 1 - c.
template <Kind kind>
inline void rows(uint8_t* dst, ptrdiff_t dstPitch, const uint8_t* src, ptrdiff_t srcPitch,
                 uint32_t n, uint32_t count)
{
    if constexpr (kind == Kind::Opaque)
        pixrows::copy(dst, dstPitch, src, srcPitch, n, count);
    else if constexpr (kind == Kind::Transparent)
        pixrows::copyTransparent(dst, dstPitch, src, srcPitch, n, count);
    else if constexpr (kind == Kind::Mirror)
        pixrows::mirror(dst, dstPitch, src, srcPitch, n, count);
    else
        pixrows::mirrorTransparent(dst, dstPitch, src, srcPitch, n, count);
}

// Screen columns [done, done + k) of one row run of n pixels whose source starts at src: the
// piece of a row that a 64 KB boundary cut.
template <Kind kind>
inline void rowPiece(uint8_t* dst, const uint8_t* src, uint32_t done, uint32_t k, uint32_t n)
{
    if constexpr (kind == Kind::Mirror || kind == Kind::MirrorTransparent)
        rows<kind>(dst, 0, src + (n - done - k), 0, k, 1);  // the far end of the source
    else
        rows<kind>(dst, 0, src + done, 0, k, 1);
}

// Runs rows of n bytes at linear offset `off`, `pitch` apart: the rows that lie wholly in one
// bank go to rowsIn(window pointer, first row, count) together, with the bank tested once for
// them; a row that crosses a 64 KB boundary goes to piece(window pointer, row, done, k) in its
// pieces, as screenRun cuts it.
template <class RowsIn, class Piece>
inline void screenRows(uint32_t off, uint32_t pitch, uint32_t n, uint32_t count, RowsIn&& rowsIn,
                       Piece&& piece)
{
    uint32_t row = 0;
    while (row < count) {
        const uint32_t bank = off >> 16;
        const uint32_t bankEnd = (bank + 1) << 16;
        if (off + n <= bankEnd) {
            // Rows row, row + 1, ... whose last byte still lies in this bank.
            // (No mode open leaves a pitch of 0: every row lands on the first.)
            uint32_t k = pitch ? 1 + (bankEnd - off - n) / pitch : count - row;
            k = std::min(k, count - row);
            if (int(bank) != VP::theBank)
                selectBank(int(bank));
            rowsIn(window + (off & 0xFFFF), row, k);
            row += k;
            off += k * pitch;
        } else {
            const uint32_t r = row;
            screenRun(off, n,
                      [&](uint8_t* dst, uint32_t done, uint32_t k) { piece(dst, r, done, k); });
            ++row;
            off += pitch;
        }
    }
}

// Where a blit lands once clipped: screen rectangle (l, t)-(r, b) and its first source pixel.
struct Span {
    int l, t, r, b;
    int width;  // source row length in pixels
    int skipX, skipY;
};

// Clips a blit to rectangle e and the caller's limits. False when nothing is drawn.
bool clipBlit(int x, int y, const char* img, int x2, int y2, int skipX, int skipY, const Rect& e,
              Span& s)
{
    const int w = imageWidth(img), h = imageHeight(img);
    skipX = std::max(skipX, 0);
    skipY = std::max(skipY, 0);
    if (e.x2 < x + skipX || e.y2 < y + skipY || x2 < e.x1 || y2 < e.y1)
        return false;
    if (x + skipX < e.x1)
        skipX = e.x1 - x;
    if (y + skipY < e.y1)
        skipY = e.y1 - y;
    if (skipX >= w || skipY >= h)
        return false;
    s.r = std::min({x + w - 1, x2, e.x2});
    s.b = std::min({y + h - 1, y2, e.y2});
    s.l = x + skipX;
    s.t = y + skipY;
    s.width = w;
    s.skipX = skipX;
    s.skipY = skipY;
    return s.r >= s.l && s.b >= s.t;
}

template <Kind kind>
void blit8(int x, int y, const char* img, int x2, int y2, int skipX, int skipY)
{
    drew();
    Span s;
    if (!clipBlit(x, y, img, x2, y2, skipX, skipY, effectiveClip(), s))
        return;
    const uint32_t n = uint32_t(s.r - s.l + 1);
    const uint32_t count = uint32_t(s.b - s.t + 1);
    const uint8_t* src =
        reinterpret_cast<const uint8_t*>(img) + 4 + size_t(s.skipY) * s.width + s.skipX;
    if (drawsToBuffer()) {
        rows<kind>(bufferAt(s.l, s.t), VP::bufferWidth, src, s.width, n, count);
        return;
    }
    beginScreen();
    const uint32_t off = uint32_t(s.t) * uint32_t(VP::scanLength) + uint32_t(s.l);
    if constexpr (kind == Kind::Opaque || kind == Kind::Transparent) {
        if (n == uint32_t(s.width) &&
            n == uint32_t(VP::scanLength)) {  // whole rows back to back: one run
            screenRun(off, n * count, [&](uint8_t* dst, uint32_t done, uint32_t k) {
                if constexpr (kind == Kind::Opaque)
                    std::memcpy(dst, src + done, k);
                else
                    copyTransparent(dst, src + done, k);
            });
            return;
        }
    }
    screenRows(
        off, uint32_t(VP::scanLength), n, count,
        [&](uint8_t* dst, uint32_t row, uint32_t k) {
            rows<kind>(dst, VP::scanLength, src + size_t(row) * s.width, s.width, n, k);
        },
        [&](uint8_t* dst, uint32_t row, uint32_t done, uint32_t k) {
            rowPiece<kind>(dst, src + size_t(row) * s.width, done, k, n);
        });
}

// 16- and 32-bit blits: the valid area clips, the screen is the target.
template <int bytes, bool transparent>
void blitWide(int x, int y, const char* img, int x2, int y2, int skipX, int skipY)
{
    drew();
    Span s;
    if (!clipBlit(x, y, img, x2, y2, skipX, skipY, validArea(), s))
        return;
    const uint32_t n = uint32_t(s.r - s.l + 1) * bytes;
    const uint8_t* src =
        reinterpret_cast<const uint8_t*>(img) + 4 + (size_t(s.skipY) * s.width + s.skipX) * bytes;
    const size_t stride = size_t(s.width) * bytes;
    beginScreen();
    uint32_t off = (uint32_t(s.t) * uint32_t(VP::scanLength) + uint32_t(s.l)) * bytes;
    for (int row = s.t; row <= s.b; ++row, off += uint32_t(VP::scanLength) * bytes, src += stride) {
        // 64 KB boundaries fall between pixels, so each piece holds whole pixels.
        screenRun(off, n, [&](uint8_t* dst, uint32_t done, uint32_t k) {
            if (!transparent) {
                std::memcpy(dst, src + done, k);
                return;
            }
            for (uint32_t i = 0; i < k; i += bytes) {
                uint32_t v = 0;
                std::memcpy(&v, src + done + i, bytes);
                if (bytes == 2 ? (v & ~1u) != 0 : v != 0)
                    std::memcpy(dst + i, src + done + i, bytes);
            }
        });
    }
}

// Reads n pixels of `bytes` bytes at screen point (x, y); points left of or above the screen
// read as 0.
void readScreen(int x, int y, int n, int bytes, uint8_t* dst)
{
    if (y < 0) {
        std::memset(dst, 0, size_t(n) * bytes);
        return;
    }
    if (x < 0) {
        const int k = std::min(-x, n);
        std::memset(dst, 0, size_t(k) * bytes);
        dst += size_t(k) * bytes;
        n -= k;
        x = 0;
    }
    const uint32_t off = (uint32_t(y) * uint32_t(VP::scanLength) + uint32_t(x)) * bytes;
    screenRun(off, uint32_t(n) * bytes,
              [&](uint8_t* src, uint32_t done, uint32_t k) { std::memcpy(dst + done, src, k); });
}

template <int bytes>
void getImageWide(int x1, int y1, int x2, int y2, char* buf)
{
    putImageSize(buf, 0, 0);
    x2 = std::min(x2, int(VP::validX2));
    y2 = std::min(y2, int(VP::validY2));
    if (x2 < x1 || y2 < y1)
        return;
    const int w = x2 - x1 + 1;
    putImageSize(buf, w, y2 - y1 + 1);
    beginScreen();
    uint8_t* dst = reinterpret_cast<uint8_t*>(buf) + 4;
    for (int row = y1; row <= y2; ++row, dst += size_t(w) * bytes)
        readScreen(x1, row, w, bytes, dst);
}

// ---------------------------------------------------------------------------------------------
// Pixels, lines, cursor.

void plot(int x, int y, uint8_t colour)
{
    drew();
    const Rect e = effectiveClip();
    if (x < e.x1 || x > e.x2 || y < e.y1 || y > e.y2)
        return;
    if (drawsToBuffer()) {
        *bufferAt(x, y) = colour;
        return;
    }
    beginScreen();
    screenRun(uint32_t(y) * uint32_t(VP::scanLength) + uint32_t(x), 1,
              [&](uint8_t* dst, uint32_t, uint32_t) { *dst = colour; });
}

uint8_t peek(int x, int y)
{
    const Rect e = effectiveClip();
    if (x < e.x1 || x > e.x2 || y < e.y1 || y > e.y2)
        return 0;
    if (drawsToBuffer())
        return *bufferAt(x, y);
    uint8_t v = 0;
    beginScreen();
    screenRun(uint32_t(y) * uint32_t(VP::scanLength) + uint32_t(x), 1,
              [&](uint8_t* src, uint32_t, uint32_t) { v = *src; });
    return v;
}

// Calls put(x, y) for every pixel of the line from one end to the other (Bresenham, stepping
// before each pixel). A line whose ends are one point is that point.
template <class Put>
void walkLine(int x1, int y1, int x2, int y2, Put&& put)
{
    if (x1 == x2 && y1 == y2) {
        put(x1, y1);
        return;
    }
    if (std::abs(y2 - y1) < std::abs(x2 - x1)) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int dx = x2 - x1, dy = std::abs(y2 - y1), step = y1 < y2 ? 1 : -1;
        int error = -dx, y = y1;
        for (int x = x1; x <= x2; ++x) {
            if (error < 0) {
                error += 2 * dy;
            } else {
                y += step;
                error += 2 * (dy - dx);
            }
            put(x, y);
        }
    } else {
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int dy = y2 - y1, dx = std::abs(x2 - x1), step = x1 < x2 ? 1 : -1;
        int error = -dy, x = x1;
        for (int y = y1; y <= y2; ++y) {
            if (error < 0) {
                error += 2 * dx;
            } else {
                x += step;
                error += 2 * (dx - dy);
            }
            put(x, y);
        }
    }
}

void waitRetrace()
{
    while (pc::inp(0x3DA) & 0x08) {
    }
    while (!(pc::inp(0x3DA) & 0x08)) {
    }
}

struct ModeEntry {
    const char* driver;
    int index;
    uint16_t vbe;
    int16_t maxx, maxy;
};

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
constexpr const char* kDrivers[] = {"Svga256", "SvgaTrue", "SvgaHi", "SvgaHi2"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Modes, clipping, fades, buffer mode.

short GViewPort::open(const char* driver, short mode)
{
    drew();
    int type = -1;
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(driver, kDrivers[i]) == 0)
            type = i;
    if (type < 0)
        return 0;
    const ModeEntry* entry = nullptr;
    for (const ModeEntry& m : kModes)
        if (std::strcmp(m.driver, driver) == 0 && m.index == mode)
            entry = &m;
    if (!entry)
        return 0;
    if (!VesaApi::install() || !VesaApi::setMode(short(entry->vbe))) {
        std::printf("%s\n", VesaApi::getErrorMessage());
        return 0;
    }
    // Only a mode that is really set changes the state.
    colorType = int16_t(type);
    std::snprintf(driverName, sizeof driverName, "%s", entry->driver);
    gmode = int16_t(entry->vbe);
    maxx = entry->maxx;
    maxy = entry->maxy;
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
    int10(&r);
}

void GViewPort::getMode(char* name, short* mode)
{
    const size_t n = strnlen(driverName, 64);
    std::memcpy(name, driverName, n);
    name[n] = '\0';
    *mode = gmode;
}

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

void GViewPort::fadeOut(short step, short ms)
{
    if (step <= 0)
        step = 1;
    else if (step >= 64)
        step = 63;
    getPalette(palette);
    uint8_t work[768];
    std::memcpy(work, palette, sizeof work);
    for (int total = 0; total < 64; total += step) {
        for (uint8_t& v : work)
            v = v > step ? uint8_t(v - step) : 0;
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
    r = std::min(r, l + (bufferWidth - sx) - 1);
    b = std::min(b, t + (bufferHigh - sy) - 1);
    if (r < l || b < t)
        return;
    uint32_t n = uint32_t(r - l + 1);
    const uint8_t* src =
        reinterpret_cast<const uint8_t*>(bufferAddress) + size_t(sy) * bufferWidth + sx;
    beginScreen();
    uint32_t off = uint32_t(t) * uint32_t(scanLength) + uint32_t(l);
    if (n == uint32_t(bufferWidth) &&
        n == uint32_t(scanLength)) {  // whole rows back to back: one run
        n *= uint32_t(b - t + 1);
        b = t;
    }
    for (int row = t; row <= b; ++row, off += uint32_t(scanLength), src += bufferWidth)
        screenRun(off, n, [&](uint8_t* dst, uint32_t done, uint32_t k) {
            std::memcpy(dst, src + done, k);
        });
}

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

void GViewPort::vmemset(char* dst, short value)
{
    char bytes[2];
    le::put16(bytes, uint16_t(value));
    vmemcpy(dst, bytes, 2);
}

// ---------------------------------------------------------------------------------------------
// Blitters.

void GViewPort::putImage0(short x, short y, const char* img, short x2, short y2, short skipX,
                          short skipY)
{
    blit8<Kind::Opaque>(x, y, img, x2, y2, skipX, skipY);
}

void GViewPort::putImage1(short x, short y, const char* img, short x2, short y2, short skipX,
                          short skipY)
{
    blit8<Kind::Transparent>(x, y, img, x2, y2, skipX, skipY);
}

void GViewPort::putImageR0(short x, short y, const char* img, short x2, short y2, short skipX,
                           short skipY)
{
    blit8<Kind::Mirror>(x, y, img, x2, y2, skipX, skipY);
}

void GViewPort::putImageR1(short x, short y, const char* img, short x2, short y2, short skipX,
                           short skipY)
{
    blit8<Kind::MirrorTransparent>(x, y, img, x2, y2, skipX, skipY);
}

void GViewPort::putImage10(short x, short y, const char* img, short x2, short y2, short skipX,
                           short skipY)
{
    blitWide<4, false>(x, y, img, x2, y2, skipX, skipY);
}

void GViewPort::putImage11(short x, short y, const char* img, short x2, short y2, short skipX,
                           short skipY)
{
    blitWide<4, true>(x, y, img, x2, y2, skipX, skipY);
}

void GViewPort::putImage20(short x, short y, const char* img, short x2, short y2, short skipX,
                           short skipY)
{
    blitWide<2, false>(x, y, img, x2, y2, skipX, skipY);
}

void GViewPort::putImage21(short x, short y, const char* img, short x2, short y2, short skipX,
                           short skipY)
{
    blitWide<2, true>(x, y, img, x2, y2, skipX, skipY);
}

void GViewPort::putImage2(short, short, const char*, short, short, short, short)
{
    theBank = VesaApi::setBank(0);
}

void GViewPort::putImage3(short, short, const char*, short, short, short, short)
{
    theBank = VesaApi::setBank(0);
}

void GViewPort::putImage(short x, short y, const char* img, short type)
{
    CursorHidden hidden;
    switch (type) {
        case 0:
            putImage0(x, y, img, 639, 479, 0, 0);
            break;
        case 1:
            putImage1(x, y, img, 639, 479, 0, 0);
            break;
        case 2:
            putImage2(x, y, img, 639, 479, 0, 0);
            break;
        case 3:
            putImage3(x, y, img, 639, 479, 0, 0);
            break;
        default:
            break;
    }
}

void GViewPort::putRaw1(char* dst, short x, short y, const char* img, short x2, short y2,
                        short skipX, short skipY)
{
    Span s;
    if (!clipBlit(x, y, img, x2, y2, skipX, skipY, Rect{0, 0, 639, 479}, s))
        return;
    const uint32_t n = uint32_t(s.r - s.l + 1);
    const uint8_t* src =
        reinterpret_cast<const uint8_t*>(img) + 4 + size_t(s.skipY) * s.width + s.skipX;
    uint8_t* out = reinterpret_cast<uint8_t*>(dst) + size_t(s.t) * 640 + s.l;
    pixrows::copyTransparent(out, 640, src, s.width, n, uint32_t(s.b - s.t + 1));
}

void GViewPort::putData1(char* dst, const char* src, unsigned short n)
{
    copyTransparent(reinterpret_cast<uint8_t*>(dst), reinterpret_cast<const uint8_t*>(src), n);
}

void GViewPort::color24to16(char* dst, const char* src, short n)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    for (int i = 0; i < n; ++i, s += 3) {
        const uint16_t v = uint16_t((s[0] >> 3) << 10 | (s[1] >> 3) << 5 | (s[2] >> 3));
        std::memcpy(dst + 2 * i, &v, 2);
    }
}

void GViewPort::getImage(short x1, short y1, short x2, short y2, char* buf)
{
    putImageSize(buf, 0, 0);
    const Rect e = effectiveClip();
    int r = std::min<int>(x2, e.x2), b = std::min<int>(y2, e.y2);
    int l = x1, left = 0;
    if (l < e.x1) {
        left = e.x1 - l;
        l = e.x1;
    }
    int first = y1, top = 0;
    if (first < e.y1) {
        top = e.y1 - first;
        first = e.y1;
    }
    if (r < l || b < first)
        return;
    const int n = r - l + 1, width = n + left;
    putImageSize(buf, width, b - y1 + 1);
    uint8_t* dst = reinterpret_cast<uint8_t*>(buf) + 4;
    std::memset(dst, 0, size_t(top) * width);
    dst += size_t(top) * width;
    if (drawsToBuffer()) {
        for (int row = first; row <= b; ++row, dst += width) {
            std::memset(dst, 0, size_t(left));
            std::memcpy(dst + left, bufferAt(l, row), size_t(n));
        }
        return;
    }
    beginScreen();
    uint32_t off = uint32_t(first) * uint32_t(scanLength) + uint32_t(l);
    if (left == 0 && n == scanLength) {  // whole rows back to back: one run
        screenRun(
            off, uint32_t(n) * uint32_t(b - first + 1),
            [&](uint8_t* src, uint32_t done, uint32_t k) { std::memcpy(dst + done, src, k); });
        return;
    }
    const uint32_t count = uint32_t(b - first + 1);
    if (left > 0)
        for (uint32_t row = 0; row < count; ++row)
            std::memset(dst + size_t(row) * width, 0, size_t(left));
    uint8_t* out = dst + left;
    screenRows(
        off, uint32_t(scanLength), uint32_t(n), count,
        [&](uint8_t* src, uint32_t row, uint32_t k) {
            pixrows::copy(out + size_t(row) * width, width, src, scanLength, uint32_t(n), k);
        },
        [&](uint8_t* src, uint32_t row, uint32_t done, uint32_t k) {
            std::memcpy(out + size_t(row) * width + done, src, k);
        });
}

void GViewPort::getImage10(short x1, short y1, short x2, short y2, char* buf)
{
    getImageWide<4>(x1, y1, x2, y2, buf);
}

void GViewPort::getImage20(short x1, short y1, short x2, short y2, char* buf)
{
    getImageWide<2>(x1, y1, x2, y2, buf);
}

// ---------------------------------------------------------------------------------------------
// Primitives.

void GViewPort::bar(short x1, short y1, short x2, short y2, char colour)
{
    drew();
    const Rect e = effectiveClip();
    const int l = std::max<int>(x1, e.x1), t = std::max<int>(y1, e.y1);
    const int r = std::min<int>(x2, e.x2), b = std::min<int>(y2, e.y2);
    if (r < l || b < t)
        return;
    CursorHidden hidden;
    uint32_t n = uint32_t(r - l + 1);
    const int value = uint8_t(colour);
    if (drawsToBuffer()) {
        for (int row = t; row <= b; ++row)
            std::memset(bufferAt(l, row), value, n);
        return;
    }
    beginScreen();
    uint32_t off = uint32_t(t) * uint32_t(scanLength) + uint32_t(l);
    int last = b;
    if (n == uint32_t(scanLength)) {  // whole rows back to back: one run
        n *= uint32_t(b - t + 1);
        last = t;
    }
    if (last == t) {
        screenRun(off, n, [&](uint8_t* dst, uint32_t, uint32_t k) { std::memset(dst, value, k); });
        return;
    }
    screenRows(
        off, uint32_t(scanLength), n, uint32_t(b - t + 1),
        [&](uint8_t* dst, uint32_t, uint32_t k) {
            for (uint32_t row = 0; row < k; ++row, dst += scanLength)
                std::memset(dst, value, n);
        },
        [&](uint8_t* dst, uint32_t, uint32_t, uint32_t k) { std::memset(dst, value, k); });
}

void GViewPort::box(short x1, short y1, short x2, short y2, char colour)
{
    CursorHidden hidden;
    line(x1, y1, x2, y1, colour, 0);
    line(x1, y1, x1, y2, colour, 0);
    line(x1, y2, x2, y2, colour, 0);
    line(x2, y1, x2, y2, colour, 0);
}

void GViewPort::line(short x1, short y1, short x2, short y2, char colour, short style)
{
    CursorHidden hidden;
    bool skip = false;
    walkLine(x1, y1, x2, y2, [&](int x, int y) {
        if (style == 1)
            skip = !skip;
        if (!skip)
            plot(x, y, uint8_t(colour));
    });
}

void GViewPort::lineXor(short x1, short y1, short x2, short y2, char colour)
{
    CursorHidden hidden;
    walkLine(x1, y1, x2, y2,
             [&](int x, int y) { plot(x, y, uint8_t(peek(x, y) ^ uint8_t(colour))); });
}

void GViewPort::putDot(short x, short y, uint8_t colour) { plot(x, y, colour); }

uint8_t GViewPort::getDot(short x, short y)
{
    CursorHidden hidden;
    return peek(x, y);
}

void GViewPort::exchange(short* a, short* b) { std::swap(*a, *b); }

char GViewPort::arrange(short* a, short* b)
{
    if (*b < *a) {
        std::swap(*a, *b);
        return 1;
    }
    return 0;
}

void GViewPort::putFont(short x, short y, short w, short h, const char* bits, uint8_t colour)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bits);
    const int rowBytes = (w + 7) / 8;
    for (int row = 0; row < h; ++row, p += rowBytes)
        for (int col = 0; col < w; ++col)
            if (p[col >> 3] & (0x80 >> (col & 7)))
                plot(x + col, y + row, colour);
}

void GViewPort::putStr(Font* font, short x, short y, short gap, const char* str, uint8_t colour)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(str);
    int at = x;
    while (*p) {
        unsigned code = *p++;
        if (font->kind == 'c' && code > 0x80) {
            if (!*p)  // a lead byte without its second byte ends the text
                break;
            code = code * 256 + *p++;
        }
        const short w = font->getGlyph(font, short(code));
        putFont(short(at), y, w, font->height, font->buffer, colour);
        at += w + gap;
    }
}

short GViewPort::textWidth(const char* str)
{
    return sysFont ? short(std::strlen(str) * size_t(sysFont->width)) : 0;
}

short GViewPort::textHeight(const char*) { return sysFont ? sysFont->height : 0; }

void GViewPort::outTextXY(short x, short y, const char* str, uint8_t colour)
{
    CursorHidden hidden;
    if (sysFont)
        putStr(sysFont, x, y, 0, str, colour);
}
