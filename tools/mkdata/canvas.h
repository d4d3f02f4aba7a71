// A picture being painted by the maker's picture writers: 8-bit palette indices, clipped
// drawing, and the image record the programs read (int16 width, int16 height, pixels).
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

}  // namespace mkdata
