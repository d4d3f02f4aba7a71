// Small blocky digits for the maker's pictures (3 x 5 cells, each cell scale x scale pixels).
#pragma once

#include <string>

#include "canvas.h"

namespace mkdata {

// 3 x 5 digits, one row of bits per line, the high bit on the left.
inline constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

inline void digit(Canvas& c, int x, int y, int d, int colour, int scale = 1)
{
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
            if (kDigits[d][row] & (4 >> col))
                c.bar(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                      y + row * scale + scale - 1, colour);
}

inline void number(Canvas& c, int x, int y, int value, int colour, int scale = 1)
{
    for (char ch : std::to_string(value)) {
        digit(c, x, y, ch - '0', colour, scale);
        x += 4 * scale;
    }
}

}  // namespace mkdata
