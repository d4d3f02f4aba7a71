// The view port's blitters: image buffers onto the screen or the buffer, and back.
#include <algorithm>
#include <cstring>

#include "gnotifir.h"
#include "gviewprt.h"
#include "pixrows.h"
#include "screenmem.h"
#include "vesaapi.h"

namespace {

using namespace screenmem;

// Where a blit lands once clipped: screen rectangle (l, t)-(r, b) and its first source pixel.
struct Span {
    // Inclusive screen rectangle the blit covers after clipping; r and b never pass the image's
    // own last column and row.
    int l, t, r, b;
    // The image's full width from its header, used as the source row stride whatever part of the
    // row is drawn.
    int width;  // source row length in pixels
    // Source columns and rows before the first drawn pixel, raised by clipping so that screen
    // point (l, t) shows source pixel (skipX, skipY).
    int skipX, skipY;
};

// Clips a blit to rectangle e and the caller's limits. False when nothing is drawn.
bool clipBlit(int x, int y, const char* img, int x2, int y2, int skipX, int skipY, const Rect& e,
              Span& s)
{
    const int w = imageWidth(img), h = imageHeight(img);
    skipX = std::max(skipX, 0);
    skipY = std::max(skipY, 0);
    // Rejects early when the first drawn column or row lies past e's right or bottom, or the
    // caller's limit lies before e's left or top.
    if (e.x2 < x + skipX || e.y2 < y + skipY || x2 < e.x1 || y2 < e.y1)
        return false;
    // An image starting left of e skips the columns hidden there: x = -5, e.x1 = 0 and skipX = 0
    // give skipX = 5 and s.l = 0. The skip only grows, since the test holds just when the old skip
    // falls short.
    if (x + skipX < e.x1)
        skipX = e.x1 - x;
    if (y + skipY < e.y1)
        skipY = e.y1 - y;
    // Every column or every row skipped leaves nothing of the image to draw.
    if (skipX >= w || skipY >= h)
        return false;
    // Right and bottom are the nearest of the image's last pixel, the caller's limit and e: x =
    // 600 with a 100-wide image, x2 = 639 and e.x2 = 639 give r = 639, so 40 columns.
    s.r = std::min({x + w - 1, x2, e.x2});
    s.b = std::min({y + h - 1, y2, e.y2});
    s.l = x + skipX;
    s.t = y + skipY;
    s.width = w;
    s.skipX = skipX;
    s.skipY = skipY;
    // Still empty when a caller's limit falls before the first drawn pixel, as with x2 < s.l.
    return s.r >= s.l && s.b >= s.t;
}

template <Kind kind>
void blit8(int x, int y, const char* img, int x2, int y2, int skipX, int skipY)
{
    // Counted before clipping, so a blit that draws nothing still changes the drawing count.
    drew();
    Span s;
    if (!clipBlit(x, y, img, x2, y2, skipX, skipY, effectiveClip(), s))
        return;
    const uint32_t n = uint32_t(s.r - s.l + 1);
    const uint32_t count = uint32_t(s.b - s.t + 1);
    // Skips the 4-byte header, skipY whole source rows and skipX pixels, landing on the first
    // drawn source pixel.
    const uint8_t* src =
        reinterpret_cast<const uint8_t*>(img) + 4 + size_t(s.skipY) * s.width + s.skipX;
    if (drawsToBuffer()) {
        // In buffer mode the rows go to the off-screen buffer at its own row stride, with no banks
        // involved.
        rows<kind>(bufferAt(s.l, s.t), VP::bufferWidth, src, s.width, n, count);
        return;
    }
    beginScreen();
    // Linear screen offset of (l, t); screenRun and screenRows turn it into a bank and a window
    // address.
    const uint32_t off = uint32_t(s.t) * uint32_t(VP::scanLength) + uint32_t(s.l);
    if constexpr (kind == Kind::Opaque || kind == Kind::Transparent) {
        // When the drawn row is both the whole image row and a whole scan line, source and screen
        // rows lie back to back, so the block is one linear run. The mirrored kinds never take
        // this path.
        if (n == uint32_t(s.width) &&
            n == uint32_t(VP::scanLength)) {  // whole rows back to back: one run
            // Each call covers k bytes inside one bank, done bytes into the run, so a 64 KB
            // boundary splits the copy while the source stays contiguous.
            screenRun(off, n * count, [&](uint8_t* dst, uint32_t done, uint32_t k) {
                if constexpr (kind == Kind::Opaque)
                    std::memcpy(dst, src + done, k);
                else
                    copyTransparent(dst, src + done, k);
            });
            return;
        }
    }
    // The first callback gets k whole rows, starting at source row `row`, that lie inside one
    // bank; the second gets one piece of a row that crosses a bank boundary, done bytes into it.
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
    // Clipped to the valid area alone: buffer mode never redirects these, and the screen is always
    // written.
    if (!clipBlit(x, y, img, x2, y2, skipX, skipY, validArea(), s))
        return;
    // n counts bytes, not pixels: 10 pixels at 16 bits make 20.
    const uint32_t n = uint32_t(s.r - s.l + 1) * bytes;
    const uint8_t* src =
        reinterpret_cast<const uint8_t*>(img) + 4 + (size_t(s.skipY) * s.width + s.skipX) * bytes;
    const size_t stride = size_t(s.width) * bytes;
    beginScreen();
    // Byte offset into screen memory, each scan line holding scanLength pixels of `bytes` bytes.
    uint32_t off = (uint32_t(s.t) * uint32_t(VP::scanLength) + uint32_t(s.l)) * bytes;
    // One screen run per row; unlike the 8-bit path, there is no whole-block shortcut.
    for (int row = s.t; row <= s.b; ++row, off += uint32_t(VP::scanLength) * bytes, src += stride) {
        // 64 KB boundaries fall between pixels, so each piece holds whole pixels.
        screenRun(off, n, [&](uint8_t* dst, uint32_t done, uint32_t k) {
            if (!transparent) {
                std::memcpy(dst, src + done, k);
                return;
            }
            // Pixels are tested one at a time; i steps in whole pixels, which every piece holds.
            for (uint32_t i = 0; i < k; i += bytes) {
                uint32_t v = 0;
                std::memcpy(&v, src + done + i, bytes);
                // 16-bit pixels 0x0000 and 0x0001 are skipped because the low bit is masked off,
                // while 0x0002 is drawn; 32-bit pixels are skipped only when all four bytes are 0.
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
    // A row above the screen reads as n zero pixels.
    if (y < 0) {
        std::memset(dst, 0, size_t(n) * bytes);
        return;
    }
    // Columns left of the screen become zeros first: x = -3, n = 10 zeroes 3 pixels and reads 7
    // from column 0. k is capped at n for a row lying wholly to the left.
    if (x < 0) {
        const int k = std::min(-x, n);
        std::memset(dst, 0, size_t(k) * bytes);
        dst += size_t(k) * bytes;
        n -= k;
        x = 0;
    }
    // Byte offset of the first on-screen pixel; the run may cross a bank boundary, so the copy
    // comes in pieces.
    const uint32_t off = (uint32_t(y) * uint32_t(VP::scanLength) + uint32_t(x)) * bytes;
    screenRun(off, uint32_t(n) * bytes,
              [&](uint8_t* src, uint32_t done, uint32_t k) { std::memcpy(dst + done, src, k); });
}

template <int bytes>
void getImageWide(int x1, int y1, int x2, int y2, char* buf)
{
    // An empty header goes in first, so a rectangle cut away entirely leaves a valid 0x0 image.
    putImageSize(buf, 0, 0);
    // Only the right and bottom ends are cut to the valid area; the left and top are kept, and
    // readScreen zeroes just what lies off the screen.
    x2 = std::min(x2, int(VP::validX2));
    y2 = std::min(y2, int(VP::validY2));
    if (x2 < x1 || y2 < y1)
        return;
    const int w = x2 - x1 + 1;
    // The header gives the cut size: a request from x1 = 600 to x2 = 700 with validX2 = 639 gives
    // width 40.
    putImageSize(buf, w, y2 - y1 + 1);
    beginScreen();
    uint8_t* dst = reinterpret_cast<uint8_t*>(buf) + 4;
    for (int row = y1; row <= y2; ++row, dst += size_t(w) * bytes)
        readScreen(x1, row, w, bytes, dst);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Blitters.

void GViewPort::putImage0(short x, short y, const char* img, short x2, short y2, short skipX,
                          short skipY)
{
    // Each public blitter forwards to a template: the 8-bit ones choose the pixel kind, the wide
    // ones the pixel size and transparency.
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
    // The arguments go unused; only bank 0 is selected, and theBank records what VesaApi::setBank
    // returned.
    theBank = VesaApi::setBank(0);
}

void GViewPort::putImage3(short, short, const char*, short, short, short, short)
{
    theBank = VesaApi::setBank(0);
}

void GViewPort::putImage(short x, short y, const char* img, short type)
{
    // The cursor stays hidden for the whole blit and comes back when hidden leaves scope.
    CursorHidden hidden;
    // The limit is always (639, 479) with no skip; a type other than 0 to 3 draws nothing.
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
    // Clipped to a fixed 640x480 picture instead of the valid area; the drawing count, buffer mode
    // and the screen are left alone.
    if (!clipBlit(x, y, img, x2, y2, skipX, skipY, Rect{0, 0, 639, 479}, s))
        return;
    const uint32_t n = uint32_t(s.r - s.l + 1);
    const uint8_t* src =
        reinterpret_cast<const uint8_t*>(img) + 4 + size_t(s.skipY) * s.width + s.skipX;
    // The destination row stride is 640 bytes, since the picture has no header.
    uint8_t* out = reinterpret_cast<uint8_t*>(dst) + size_t(s.t) * 640 + s.l;
    pixrows::copyTransparent(out, 640, src, s.width, n, uint32_t(s.b - s.t + 1));
}

void GViewPort::putData1(char* dst, const char* src, unsigned short n)
{
    // Each 0 source byte leaves its destination byte as it was.
    copyTransparent(reinterpret_cast<uint8_t*>(dst), reinterpret_cast<const uint8_t*>(src), n);
}

void GViewPort::color24to16(char* dst, const char* src, short n)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    for (int i = 0; i < n; ++i, s += 3) {
        // Takes the top 5 bits of each byte, with the first byte in bits 10-14, the third in bits
        // 0-4, and bit 15 clear: bytes 255, 128, 0 give 31 << 10 | 16 << 5 = 0x7E00.
        const uint16_t v = uint16_t((s[0] >> 3) << 10 | (s[1] >> 3) << 5 | (s[2] >> 3));
        // memcpy stores the word in host byte order, little-endian on the PC, and does not need
        // dst to be aligned.
        std::memcpy(dst + 2 * i, &v, 2);
    }
}

void GViewPort::getImage(short x1, short y1, short x2, short y2, char* buf)
{
    putImageSize(buf, 0, 0);
    // Uses effectiveClip, so in buffer mode the pixels come from the buffer.
    const Rect e = effectiveClip();
    int r = std::min<int>(x2, e.x2), b = std::min<int>(y2, e.y2);
    // Columns left of the clip are not read but kept as zeros: x1 = -4 with e.x1 = 0 gives left =
    // 4, and reading starts at column 0.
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
    // The image keeps its requested left and top edges, so width is the read columns plus the zero
    // ones, and the height counts from y1.
    const int n = r - l + 1, width = n + left;
    putImageSize(buf, width, b - y1 + 1);
    uint8_t* dst = reinterpret_cast<uint8_t*>(buf) + 4;
    // Rows above the clip come first, as zeros.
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
    // With no zero columns and full scan lines, destination and screen rows both lie back to back,
    // so one run copies the whole block.
    if (left == 0 && n == scanLength) {  // whole rows back to back: one run
        screenRun(
            off, uint32_t(n) * uint32_t(b - first + 1),
            [&](uint8_t* src, uint32_t done, uint32_t k) { std::memcpy(dst + done, src, k); });
        return;
    }
    const uint32_t count = uint32_t(b - first + 1);
    // Zero columns are written before the screen copy, because the screen callbacks fill only from
    // column `left` on.
    if (left > 0)
        for (uint32_t row = 0; row < count; ++row)
            std::memset(dst + size_t(row) * width, 0, size_t(left));
    uint8_t* out = dst + left;
    // The first callback copies k rows within one bank, from screen stride scanLength to image
    // stride width; the second copies one piece of a row split by a bank boundary, done bytes in.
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
