// A picture being painted by the maker's picture writers: 8-bit palette indices, clipped
// drawing, and the image record the programs read (int16 width, int16 height, pixels). Also
// what the painters share around it: a raised frame, a mixed value for looks and textures, and
// records back to back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "mkdata.h"

namespace mkdata {

class Canvas {
public:
    Canvas(int w, int h, uint8_t fill) : w_(w), h_(h), px_(size_t(w * h), fill) {}
    void dot(int x, int y, int c)
    {
        if (x >= 0 && y >= 0 && x < w_ && y < h_)
            px_[size_t(y * w_ + x)] = uint8_t(c);
    }
    void bar(int x0, int y0, int x1, int y1, int c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                dot(x, y, c);
    }
    void ellipse(double cx, double cy, double rx, double ry, int c)
    {
        for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
            for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
                double dx = (x - cx) / rx, dy = (y - cy) / ry;
                if (dx * dx + dy * dy <= 1)
                    dot(x, y, c);
            }
    }
    // The outline of a rectangle, one pixel wide.
    void frame(int x0, int y0, int x1, int y1, int c)
    {
        bar(x0, y0, x1, y0, c);
        bar(x0, y1, x1, y1, c);
        bar(x0, y0, x0, y1, c);
        bar(x1, y0, x1, y1, c);
    }
    void line(int x0, int y0, int x1, int y1, int c)
    {
        int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i)
            dot(x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), c);
    }
    // A value t in 0..1 spread over `count` entries from `first`, ordered-dithered so that
    // the few steps of a ramp still give a smooth gradient.
    void shade(int x, int y, int first, int count, double t)
    {
        static const int bayer[4][4] = {
            {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        double v = std::clamp(t, 0.0, 1.0) * (count - 1);
        int base = int(v);
        double frac = v - base;
        if (frac > (bayer[y & 3][x & 3] + 0.5) / 16.0 && base + 1 < count)
            ++base;
        dot(x, y, first + base);
    }
    int get(int x, int y) const
    {
        return (x >= 0 && y >= 0 && x < w_ && y < h_) ? px_[size_t(y * w_ + x)] : -1;
    }
    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<uint8_t>& pixels() const { return px_; }
    // An image record: int16 width, int16 height, the pixels.
    std::vector<uint8_t> record() const
    {
        Bytes b;
        b.i16(w_);
        b.i16(h_);
        b.raw(px_);
        return b.data();
    }

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

// A raised frame: light top and left, dark bottom and right, `width` pixels wide.
inline void bevel(Canvas& c, int x0, int y0, int x1, int y1, int width, int light, int dark)
{
    for (int k = 0; k < width; ++k) {
        c.bar(x0 + k, y0 + k, x1 - k, y0 + k, light);
        c.bar(x0 + k, y0 + k, x0 + k, y1 - k, light);
        c.bar(x0 + k, y1 - k, x1 - k, y1 - k, dark);
        c.bar(x1 - k, y0 + k, x1 - k, y1 - k, dark);
    }
}

// A mixed value of two integers, for picking looks and for textures.
inline uint32_t hash(uint32_t a, uint32_t b)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    return h ^ (h >> 13);
}

// The pictures' records back to back, as the picture files hold them.
inline std::vector<uint8_t> join(const std::vector<Canvas>& pictures)
{
    Bytes b;
    for (const Canvas& c : pictures)
        b.raw(c.record());
    return b.data();
}

}  // namespace mkdata
