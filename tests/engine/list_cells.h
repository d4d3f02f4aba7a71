// What both list box tests need to lay out a list and look at its cells.
#pragma once

#include <numeric>
#include <vector>

namespace list_cells {

// Sentence numbers first, first + 1, ... (n of them; none for n below 1).
inline std::vector<short> sentences(int first, int n)
{
    std::vector<short> v(size_t(n > 0 ? n : 0));
    std::iota(v.begin(), v.end(), short(first));
    return v;
}

// The text area of cell (c, r) of a list at (x, y) with cells of w x h.
struct Cell {
    int x1, y1, x2, y2;
};
inline Cell cell(int x, int y, int w, int h, int c, int r)
{
    return {x + 12 + c * w, y + 12 + r * h, x + 12 + c * w + w - 5, y + 12 + r * h + h - 3};
}

}  // namespace list_cells
