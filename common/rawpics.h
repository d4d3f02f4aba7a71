// Raw pictures (int16 width, int16 height, pixels) as both games' battle screens read them from
// their picture files, record by record, and the plain ways both put them on the screen and take
// the screen back.
#pragma once

#include <cstdint>
#include <vector>

namespace rawpic {

using Image = std::vector<char>;  // empty: nothing to draw

inline int32_t recordBytes(int w, int h) { return int32_t(w) * h + 4; }

// Reads `count` records of w x h from `offset` of a picture file (loose or in the archive) into
// `out`. Each record's header must give that size: a file read short or holding records of
// another size makes the read fail with every record of `out` left empty, so nothing is ever
// drawn from a size the file chose.
bool readPictures(const char* file, uint32_t offset, int w, int h, Image* out, int count);

// An image buffer of w x h, every pixel `colour`.
Image blank(int w, int h, char colour = 0);
// The screen rectangle (x, y)-(x + w - 1, y + h - 1); parts beyond the screen read as 0, and
// putOpaque leaves them out again.
Image grab(int x, int y, int w, int h);
void putOpaque(int x, int y, const Image& img);
// Colour 0 lets the screen through.
void putTransparent(int x, int y, const Image& img);

}  // namespace rawpic
