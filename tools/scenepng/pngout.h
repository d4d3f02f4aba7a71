// What the scene picture tools share: a rectangle of a map being drawn in palette indices, and
// its PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct View {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> px;
    void dot(int mx, int my, uint8_t c)
    {
        mx -= x;
        my -= y;
        if (mx >= 0 && my >= 0 && mx < w && my < h)
            px[size_t(my) * size_t(w) + size_t(mx)] = c;
    }
};

// Writes the view as an 8-bit PNG with the 6-bit palette widened; false when it cannot.
bool writePng(const std::string& path, const View& v, const uint8_t* pal6);
