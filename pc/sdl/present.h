// Turning the card's 8-bit picture into window pixels: the DAC as a lookup table, and a
// nearest-neighbour scaler that converts each source row once and copies repeated rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include <SDL.h>

namespace pc::sdl {

// 6-bit DAC values widened to 8 bits (v << 2 | v >> 4) and mapped to `format`'s pixels.
void buildLut(const uint8_t dac[768], const SDL_PixelFormat* format, uint32_t lut[256]);

// Where a w x h picture goes in a window: centred, display aspect 4:3, an integer multiple of
// the picture when `integer` and the window holds at least one.
SDL_Rect fitRect(int windowW, int windowH, int w, int h, bool integer);

// Scales `src` (srcW x srcH bytes, rows `srcPitch` apart) through `lut` into the `to` rectangle
// of a 32-bit image (rows `dstPitch` bytes apart). Rows outside [0, dstH) are clipped. Only the
// source rows [rowFrom, rowTo) are converted; the result is the part of `to` they cover.
SDL_Rect blit8(const uint8_t* src, int srcW, int srcH, size_t srcPitch, const uint32_t lut[256],
               uint8_t* dst, size_t dstPitch, int dstH, const SDL_Rect& to, int rowFrom = 0,
               int rowTo = 1 << 30);

// The band of rows [first, end) outside which two w x h pictures are the same; false when they
// are the same everywhere.
bool changedRows(const uint8_t* a, const uint8_t* b, int w, int h, int& first, int& end);

// The same for a picture that is already 32-bit pixels.
void blit32(const uint32_t* src, int srcW, int srcH, uint8_t* dst, size_t dstPitch, int dstH,
            const SDL_Rect& to);

}  // namespace pc::sdl
