// The arrow keys over a grid of cells.
#include "gridstep.h"

namespace {

constexpr uint8_t kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;

}  // namespace

bool gridStep(uint8_t scan, short cols, short count, short* col, short* row)
{
    // A cell is in the grid when its column lies in 0 to cols - 1 and its index r x cols + c is
    // below count; e.g. cols 3, count 7: row 2 holds only column 0.
    auto inGrid = [&](int r, int c) {
        return c >= 0 && c < cols && r >= 0 && r * cols + c < count;
    };
    short c = *col, r = *row;
    switch (scan) {
        case kScanLeft:
            if (c > 0 && inGrid(r, c))
                --c;
            break;
        case kScanRight:
            if (inGrid(r, c + 1))
                ++c;
            break;
        // Up needs only a row above: the cell one row up has a smaller index, so it is in the grid
        // whenever the cursor's cell is.
        case kScanUp:
            if (r > 0)
                --r;
            break;
        case kScanDown:
            if (inGrid(r + 1, c))
                ++r;
            break;
        default:
            return false;
    }
    if (c == *col && r == *row)
        return false;
    *col = c;
    *row = r;
    return true;
}
