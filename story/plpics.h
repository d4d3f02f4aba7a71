// The story battle's pictures: raw image buffers (int16 width, int16 height, pixels) read from
// the battle's picture files record by record, and the few ways the battle puts them on the
// screen and takes the screen back.
#pragma once

#include <cstdint>
#include <vector>

#include "common/rawpics.h"

namespace story::pl {

using rawpic::Image;  // empty: nothing to draw
using rawpic::readPictures;
using rawpic::recordBytes;
// True when the file opens.
bool fileExists(const char* file);

using rawpic::blank;  // an image buffer of w x h, every pixel `colour`
using rawpic::grab;   // the screen rectangle (x, y, w x h); parts beyond the screen read as 0
using rawpic::putOpaque;
// Colour 0 lets the screen through; `mirrored` turns the picture left to right.
void putTransparent(int x, int y, const Image& img, bool mirrored = false);
// Every non-zero pixel of the picture in one colour (a silhouette), mirrored when asked.
void putSilhouette(int x, int y, const Image& img, uint8_t colour, bool mirrored = false);

}  // namespace story::pl
