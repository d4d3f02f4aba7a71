// The view port's primitives: bars, lines, boxes, pixels and text.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gnotifir.h"
#include "gviewprt.h"
#include "screenmem.h"

namespace {

using namespace screenmem;

// ---------------------------------------------------------------------------------------------
// Pixels, lines, cursor.

void plot(int x, int y, uint8_t colour)
{
    // Every plot counts as a drawing, even one the clip drops, so each pixel a line plots raises
    // the count.
    drew();
    const Rect e = effectiveClip();
    // Pixels outside the clip are dropped without notice.
    if (x < e.x1 || x > e.x2 || y < e.y1 || y > e.y2)
        return;
    if (drawsToBuffer()) {
        *bufferAt(x, y) = colour;
        return;
    }
    beginScreen();
    // A run of one byte, so screenRun only selects the bank and hands back the pixel's address.
    screenRun(uint32_t(y) * uint32_t(VP::scanLength) + uint32_t(x), 1,
              [&](uint8_t* dst, uint32_t, uint32_t) { *dst = colour; });
}

uint8_t peek(int x, int y)
{
    // Reads without counting a drawing; points outside the clip read as 0.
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
// before each pixel). A line whose ends are one point is that point: the walk alone would
// take it as a steep line whose error starts at 0 and step once, one column to the left of
// both its ends, where a line covers its ends.
template <class Put>
void walkLine(int x1, int y1, int x2, int y2, Put&& put)
{
    if (x1 == x2 && y1 == y2) {
        put(x1, y1);
        return;
    }
    // Shallow lines, where |dy| < |dx|, step along x; the rest, 45 degrees included, step along y.
    if (std::abs(y2 - y1) < std::abs(x2 - x1)) {
        // Swapped so the walk always runs left to right, which gives the same line whichever end
        // comes first.
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int dx = x2 - x1, dy = std::abs(y2 - y1), step = y1 < y2 ? 1 : -1;
        // The error starts at -dx, so the first pixel is the start point. For (0, 0)-(4, 2), dx =
        // 4 and dy = 2 plot (0,0), (1,1), (2,1), (3,2), (4,2), ending on the far end.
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
        // (0, 0)-(2, 2) gives (0,0), (1,1), (2,2); with dx = 0 the error stays below 0 and x never
        // moves.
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

}  // namespace

// ---------------------------------------------------------------------------------------------
// Primitives.

void GViewPort::bar(short x1, short y1, short x2, short y2, char colour)
{
    drew();
    const Rect e = effectiveClip();
    // The bar is cut to the clip first, and the cursor is hidden only once something will be
    // drawn.
    const int l = std::max<int>(x1, e.x1), t = std::max<int>(y1, e.y1);
    const int r = std::min<int>(x2, e.x2), b = std::min<int>(y2, e.y2);
    if (r < l || b < t)
        return;
    CursorHidden hidden;
    uint32_t n = uint32_t(r - l + 1);
    // Passed through uint8_t so that a char colour above 127 reaches memset as 128-255.
    const int value = uint8_t(colour);
    if (drawsToBuffer()) {
        for (int row = t; row <= b; ++row)
            std::memset(bufferAt(l, row), value, n);
        return;
    }
    beginScreen();
    uint32_t off = uint32_t(t) * uint32_t(scanLength) + uint32_t(l);
    int last = b;
    // Full scan-line rows lie back to back, so the bar becomes one run; a one-row bar also takes
    // the single run below.
    if (n == uint32_t(scanLength)) {  // whole rows back to back: one run
        n *= uint32_t(b - t + 1);
        last = t;
    }
    if (last == t) {
        screenRun(off, n, [&](uint8_t* dst, uint32_t, uint32_t k) { std::memset(dst, value, k); });
        return;
    }
    // The first callback fills k rows lying in one bank; the second fills one piece of a row split
    // by a bank boundary.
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
    // Four lines through the corners, so each corner pixel is plotted twice.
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
        // Style 1 toggles before every pixel, so a 5-pixel line draws only its 2nd and 4th; any
        // other style draws every pixel.
        if (style == 1)
            skip = !skip;
        if (!skip)
            plot(x, y, uint8_t(colour));
    });
}

void GViewPort::lineXor(short x1, short y1, short x2, short y2, char colour)
{
    CursorHidden hidden;
    // Each pixel is read and written back xor colour; points outside the clip read 0, but plot
    // drops them anyway.
    walkLine(x1, y1, x2, y2,
             [&](int x, int y) { plot(x, y, uint8_t(peek(x, y) ^ uint8_t(colour))); });
}

// Unlike getDot, this does not hide the cursor.
void GViewPort::putDot(short x, short y, uint8_t colour) { plot(x, y, colour); }

uint8_t GViewPort::getDot(short x, short y)
{
    CursorHidden hidden;
    return peek(x, y);
}

void GViewPort::exchange(short* a, short* b) { std::swap(*a, *b); }

char GViewPort::arrange(short* a, short* b)
{
    // Orders the pair so that *a <= *b, and returns 1 when a swap was needed.
    if (*b < *a) {
        std::swap(*a, *b);
        return 1;
    }
    return 0;
}

void GViewPort::putFont(short x, short y, short w, short h, const char* bits, uint8_t colour)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bits);
    // Rows are padded to whole bytes, with the leftmost pixel in the top bit: w = 10 takes 2 bytes
    // a row, and column 9 tests bit 0x40 of the second byte.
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
        // In font kind 'c', a byte above 0x80 leads a two-byte code, so 0xB0 followed by 0xA1
        // gives 0xB0A1.
        if (font->kind == 'c' && code > 0x80) {
            if (!*p)  // a lead byte without its second byte ends the text
                break;
            code = code * 256 + *p++;
        }
        // getGlyph's result is used as the glyph width, and putFont then draws font->buffer with
        // it.
        const short w = font->getGlyph(font, short(code));
        putFont(short(at), y, w, font->height, font->buffer, colour);
        // The pen moves on by the glyph width plus gap.
        at += w + gap;
    }
}

short GViewPort::textWidth(const char* str)
{
    // Uses a fixed width per byte of the string, so a two-byte code counts twice; returns 0
    // without a system font.
    return sysFont ? short(std::strlen(str) * size_t(sysFont->width)) : 0;
}

short GViewPort::textHeight(const char*) { return sysFont ? sysFont->height : 0; }

void GViewPort::outTextXY(short x, short y, const char* str, uint8_t colour)
{
    CursorHidden hidden;
    if (sysFont)
        putStr(sysFont, x, y, 0, str, colour);
}
