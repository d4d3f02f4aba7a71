// The story battle's pictures: raw image buffers (int16 width, int16 height, pixels) read from
// the battle's picture files record by record, and the few ways the battle puts them on the
// screen and takes the screen back.
#pragma once

#include <cstdint>
#include <vector>

namespace story::pl {

using Image = std::vector<char>;  // empty: nothing to draw

inline int32_t recordBytes(int w, int h) { return int32_t(w) * h + 4; }

// Reads `count` records of w x h from `offset` of a picture file (loose or in the archive).
// Each record's header must give that size: a short read or another size empties every record
// of `out` and fails, so nothing is ever drawn from a size the file chose.
bool readPictures(const char* file, uint32_t offset, int w, int h, Image* out, int count);
// True when the file opens.
bool fileExists(const char* file);

// An image buffer of w x h, every pixel `colour`.
Image blank(int w, int h, char colour = 0);
// The screen rectangle (x, y, w x h); parts beyond the screen read as 0.
Image grab(int x, int y, int w, int h);
void putOpaque(int x, int y, const Image& img);
// Colour 0 lets the screen through; `mirrored` turns the picture left to right.
void putTransparent(int x, int y, const Image& img, bool mirrored = false);
// Every non-zero pixel of the picture in one colour (a silhouette), mirrored when asked.
void putSilhouette(int x, int y, const Image& img, uint8_t colour, bool mirrored = false);

}  // namespace story::pl
