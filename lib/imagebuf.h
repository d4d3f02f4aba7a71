// What both image classes hold: one image buffer (int16 width, int16 height, then the pixels)
// in tracked memory, with the size, planes and depth its pixels were taken with, and the steps
// of reading, writing and copying those pixels that do not depend on the file's form.
#pragma once

#include <cstdint>

#include "gdisplay.h"
#include "gstream.h"

class ImageBuffer : public GDisplay {
public:
    ~ImageBuffer() override;
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    short destroy() override;

    short width() const { return width_; }
    short high() const { return high_; }
    short planes() const { return planes_; }
    short bitsPerPixel() const { return bitsPerPixel_; }
    unsigned long size() const { return uint32_t(size_); }
    // The image buffer with its header rewritten from width and high; null when empty.
    char* gets();

protected:
    // `tag` names the blocks in the tracked memory's table.
    explicit ImageBuffer(const char* tag) : tag_(tag) {}

    // Pixel bytes of w x h pixels of bpp bits in `planes` planes, never negative.
    static uint32_t pixelBytes(int w, int h, int bpp, int planes);
    // Empty, one plane of bpp bits, without freeing.
    void clear(int bpp);
    // A block for the header and `pixels` bytes; false (none held) when there is no memory.
    bool allocate(uint32_t pixels);
    void release();
    // Reads the size_ pixel bytes after the header from s's position; what the stream does
    // not hold reads as 0. False when it held less.
    bool readPixels(GStream& s);
    // Writes the pixels after the header the caller wrote, and says so when not all of them
    // could be written.
    void writePixels(GStream& s) const;
    // Takes the size, depth and pixels of `other` (not this one) in place of its own: 1; 0
    // when `other` is empty, -1 when there is no memory (nothing held either way).
    int copyPixels(ImageBuffer& other);
    // Holds a copy of the whole buffer of len bytes (at least 4) at src, width and high from
    // its header; false, with the old pixels kept, when there is no memory.
    bool takeBuffer(const char* src, long len);

    char* data_ = nullptr;
    uint32_t capacity_ = 0;  // pixel bytes the block holds after its header
    int32_t size_ = 0;       // pixel bytes of the image
    int16_t width_ = 0, high_ = 0;
    int16_t planes_ = 1, bitsPerPixel_ = 0;

private:
    const char* tag_;
};
