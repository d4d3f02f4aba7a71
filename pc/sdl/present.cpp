// The pixel path of the window: palette lookup and scaling.
#include "pc/sdl/present.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pc::sdl {

// Each DAC entry is three bytes (red, green, blue) at i × 3, and each becomes one pixel value in
// the window's format.
void buildLut(const uint8_t dac[768], const SDL_PixelFormat* format, uint32_t lut[256])
{
    for (int i = 0; i < 256; ++i) {
        auto wide = [](uint8_t v) {
            v &= 63;
            // Repeating the top bits widens 6 bits to 8, so 63 gives 255, 32 gives 130 and 0 gives
            // 0. The mask drops any bits above 6.
            return uint8_t(v << 2 | v >> 4);
        };
        lut[i] = SDL_MapRGB(format, wide(dac[i * 3]), wide(dac[i * 3 + 1]), wide(dac[i * 3 + 2]));
    }
}

SDL_Rect fitRect(int windowW, int windowH, int w, int h, bool integer)
{
    // The window size is clamped to at least 1 and returned whole when the picture has no size.
    SDL_Rect r{0, 0, std::max(windowW, 1), std::max(windowH, 1)};
    if (w <= 0 || h <= 0)
        return r;
    // The largest 4:3 area in the window.
    int fw = std::min(windowW, windowH * 4 / 3);
    int fh = fw * 3 / 4;
    // Whole multiples are used only for a 4:3 picture that fits at least once. Fitting 640×480
    // into 1920×1080 gives s = min(3, 2) = 2, so 1280×960 at (320, 60). A picture larger than the
    // 4:3 area keeps the fractional fit and shrinks.
    if (integer && w * 3 == h * 4 && fw >= w) {
        int s = std::min(windowW / w, windowH / h);
        fw = w * s;
        fh = h * s;
    }
    r.w = std::max(fw, 1);
    r.h = std::max(fh, 1);
    r.x = (windowW - r.w) / 2;
    r.y = (windowH - r.h) / 2;
    return r;
}

namespace {

// Source column of each destination column.
const std::vector<int>& columnMap(int srcW, int dstW)
{
    // The map is cached per thread for the last size pair, so the returned reference stays good
    // only until that thread asks for other sizes. For 320 to 800 columns, column 799 reads source
    // 319.
    static thread_local std::vector<int> map;
    static thread_local int forSrc = -1, forDst = -1;
    if (forSrc != srcW || forDst != dstW) {
        map.resize(size_t(std::max(dstW, 0)));
        for (int x = 0; x < dstW; ++x)
            map[size_t(x)] = int(int64_t(x) * srcW / dstW);
        forSrc = srcW;
        forDst = dstW;
    }
    return map;
}

// The destination rows of `to` whose source rows lie in [rowFrom, rowTo): from the first
// destination row at or past rowFrom to the first at or past rowTo.
void destinationRows(int srcH, const SDL_Rect& to, int rowFrom, int rowTo, int& from, int& end)
{
    // This is the ceiling of sy × to.h / srcH: the first destination row whose source row (rounded
    // down in scaleRows) is at or past sy. With srcH 480 and to.h 1080, sy 1 gives 3, so rows 0 to
    // 2 show source row 0.
    auto firstAt = [&](int sy) {
        if (sy <= 0)
            return 0;
        if (sy >= srcH)
            return to.h;
        return int((int64_t(sy) * to.h + srcH - 1) / srcH);
    };
    from = firstAt(rowFrom);
    // An empty or reversed band yields no rows.
    end = std::max(from, firstAt(rowTo));
}

// Consecutive destination rows drawn from the same source row are copied from the row just written
// rather than converted again. Rows outside [0, dstH) are skipped but still count in the returned
// rectangle. Each pixel is written as 4 bytes.
template <typename Row>
SDL_Rect scaleRows(int srcH, uint8_t* dst, size_t dstPitch, int dstH, const SDL_Rect& to,
                   int rowFrom, int rowTo, Row convertRow)
{
    int from = 0, end = to.h;
    destinationRows(srcH, to, rowFrom, rowTo, from, end);
    int lastSrc = -1;
    uint8_t* lastRow = nullptr;
    for (int y = from; y < end; ++y) {
        int dy = to.y + y;
        if (dy < 0 || dy >= dstH)
            continue;
        int sy = int(int64_t(y) * srcH / to.h);
        uint32_t* out = reinterpret_cast<uint32_t*>(dst + size_t(dy) * dstPitch) + to.x;
        if (sy == lastSrc && lastRow) {
            std::memcpy(out, lastRow, size_t(to.w) * 4);
        } else {
            convertRow(sy, out);
            lastSrc = sy;
        }
        lastRow = reinterpret_cast<uint8_t*>(out);
    }
    return SDL_Rect{to.x, to.y + from, to.w, end - from};
}

}  // namespace

SDL_Rect blit8(const uint8_t* src, int srcW, int srcH, size_t srcPitch, const uint32_t lut[256],
               uint8_t* dst, size_t dstPitch, int dstH, const SDL_Rect& to, int rowFrom, int rowTo)
{
    // On empty sizes or a negative x, an empty rectangle comes back and nothing is drawn.
    if (srcW <= 0 || srcH <= 0 || to.w <= 0 || to.h <= 0 || to.x < 0)
        return SDL_Rect{to.x, to.y, 0, 0};
    // With equal widths, each column maps straight across.
    if (to.w == srcW) {
        return scaleRows(srcH, dst, dstPitch, dstH, to, rowFrom, rowTo, [&](int sy, uint32_t* out) {
            const uint8_t* in = src + size_t(sy) * srcPitch;
            for (int x = 0; x < srcW; ++x)
                out[x] = lut[in[x]];
        });
    } else if (to.w % srcW == 0) {
        // A whole factor such as 640 to 1280 gives s = 2, which has its own loop. Other factors
        // repeat each pixel s times.
        int s = to.w / srcW;
        return scaleRows(srcH, dst, dstPitch, dstH, to, rowFrom, rowTo, [&](int sy, uint32_t* out) {
            const uint8_t* in = src + size_t(sy) * srcPitch;
            if (s == 2) {
                for (int x = 0; x < srcW; ++x) {
                    uint32_t v = lut[in[x]];
                    out[2 * x] = v;
                    out[2 * x + 1] = v;
                }
                return;
            }
            for (int x = 0; x < srcW; ++x) {
                uint32_t v = lut[in[x]];
                for (int k = 0; k < s; ++k)
                    *out++ = v;
            }
        });
    } else {
        // Any other ratio picks source columns from the shared map.
        const std::vector<int>& map = columnMap(srcW, to.w);
        return scaleRows(srcH, dst, dstPitch, dstH, to, rowFrom, rowTo, [&](int sy, uint32_t* out) {
            const uint8_t* in = src + size_t(sy) * srcPitch;
            for (int x = 0; x < to.w; ++x)
                out[x] = lut[in[map[size_t(x)]]];
        });
    }
}

// Rows are compared as `w` tightly packed bytes. When nothing differs, the result is false and
// `first` and `end` are left as they were. When only row 5 differs, the result is first 5, end 6,
// because the upward scan stops one row past `top`.
bool changedRows(const uint8_t* a, const uint8_t* b, int w, int h, int& first, int& end)
{
    const size_t n = size_t(std::max(w, 0));
    int top = 0;
    while (top < h && std::memcmp(a + size_t(top) * n, b + size_t(top) * n, n) == 0)
        ++top;
    if (top == h)
        return false;
    int bottom = h;
    while (bottom > top + 1 &&
           std::memcmp(a + size_t(bottom - 1) * n, b + size_t(bottom - 1) * n, n) == 0)
        --bottom;
    first = top;
    end = bottom;
    return true;
}

// The whole picture is redrawn through the column map even at equal widths. Source rows are
// exactly `srcW` pixels apart.
void blit32(const uint32_t* src, int srcW, int srcH, uint8_t* dst, size_t dstPitch, int dstH,
            const SDL_Rect& to)
{
    if (srcW <= 0 || srcH <= 0 || to.w <= 0 || to.h <= 0 || to.x < 0)
        return;
    const std::vector<int>& map = columnMap(srcW, to.w);
    scaleRows(srcH, dst, dstPitch, dstH, to, 0, srcH, [&](int sy, uint32_t* out) {
        const uint32_t* in = src + size_t(sy) * size_t(srcW);
        for (int x = 0; x < to.w; ++x)
            out[x] = in[map[size_t(x)]];
    });
}

}  // namespace pc::sdl
