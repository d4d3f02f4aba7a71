/*
 * Keeps one flag per tile and a count of the set ones, and turns the marked tiles into rectangles.
 * reset must come first: before it the grid has no tiles and every mark is dropped.
 */
#include "dirtygrid.h"

#include <algorithm>

void DirtyGrid::reset(int w, int h, int tileW, int tileH)
{
    w_ = std::max(w, 0);
    h_ = std::max(h, 0);
    tileW_ = std::max(tileW, 1);
    tileH_ = std::max(tileH, 1);
    // Rounded up: a width of 100 in tiles of 32 gives 4 columns, the last one 4 pixels wide.
    across_ = (w_ + tileW_ - 1) / tileW_;
    down_ = (h_ + tileH_ - 1) / tileH_;
    tiles_.assign(size_t(across_) * size_t(down_), 0);
    marked_ = 0;
}

void DirtyGrid::addTile(int tx, int ty)
{
    if (tx < 0 || ty < 0 || tx >= across_ || ty >= down_)
        return;
    uint8_t& t = tiles_[size_t(ty) * across_ + size_t(tx)];
    // Only a clean tile adds to the count, so a repeated mark keeps marked_ right.
    marked_ += !t;
    t = 1;
}

void DirtyGrid::add(const PixelBox& box)
{
    const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
    const int x1 = std::min(box.x1, w_), y1 = std::min(box.y1, h_);
    if (x1 <= x0 || y1 <= y0)
        return;
    // The edges are exclusive: a box from 0 to 32 in tiles of 32 touches tile 0 alone.
    for (int ty = y0 / tileH_; ty <= (y1 - 1) / tileH_; ++ty)
        for (int tx = x0 / tileW_; tx <= (x1 - 1) / tileW_; ++tx)
            addTile(tx, ty);
}

void DirtyGrid::addAll()
{
    std::fill(tiles_.begin(), tiles_.end(), 1);
    marked_ = int(tiles_.size());
}

void DirtyGrid::boxes(std::vector<PixelBox>& out, double wholeShare) const
{
    out.clear();
    if (marked_ == 0)
        return;
    // With the default share of 1.0 this never holds, since marked_ cannot pass the tile count.
    if (marked_ > wholeShare * double(tiles_.size())) {
        out.push_back(PixelBox{0, 0, w_, h_});
        return;
    }
    for (int ty = 0; ty < down_; ++ty) {
        const int y0 = ty * tileH_, y1 = std::min(y0 + tileH_, h_);
        const uint8_t* row = tiles_.data() + size_t(ty) * across_;
        for (int tx = 0; tx < across_;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < across_ && row[end])
                ++end;
            const int x0 = tx * tileW_, x1 = std::min(end * tileW_, w_);
            // A box from the row above with the same span ends at y0, and it is grown rather than
            // repeated.
            auto above = std::find_if(out.begin(), out.end(), [&](const PixelBox& k) {
                return k.x0 == x0 && k.x1 == x1 && k.y1 == y0;
            });
            if (above != out.end())
                above->y1 = y1;
            else
                out.push_back(PixelBox{x0, y0, x1, y1});
            tx = end;
        }
    }
}
