// What a window composing its picture in part keeps track of: the tiles of the picture that
// changed since its last drawing, turned into rectangles that compose and copy each changed
// pixel once.
#pragma once

#include <cstdint>
#include <vector>

// A rectangle of picture pixels, right and bottom edges exclusive.
struct PixelBox {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class DirtyGrid {
public:
    // A w x h picture in tiles of tileW x tileH (the last column and row may be cut), all clean.
    void reset(int w, int h, int tileW, int tileH);
    // Marks every tile the box touches (cut to the picture).
    void add(const PixelBox& box);
    void addTile(int tx, int ty);
    void addAll();
    bool marked(int tx, int ty) const { return tiles_[size_t(ty) * across_ + size_t(tx)] != 0; }
    int markedCount() const { return marked_; }
    int across() const { return across_; }
    int down() const { return down_; }
    // The marked tiles as rectangles that do not overlap: a run of tiles across a tile row,
    // grown downward while the rows below have the same run. When more than `wholeShare`
    // (0..1) of the tiles are marked, the whole picture as one rectangle.
    void boxes(std::vector<PixelBox>& out, double wholeShare = 1.0) const;

private:
    int w_ = 0, h_ = 0, tileW_ = 1, tileH_ = 1, across_ = 0, down_ = 0, marked_ = 0;
    std::vector<uint8_t> tiles_;
};
