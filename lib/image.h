// An image with a 768-byte palette and a magic word, in three file forms: "imga" (a 777-byte
// header with the palette and bits per pixel), "imgb" (4-byte pixels) and "imgc" (16-bit
// pixels). It is always written as "imga".
#pragma once

#include <cstddef>
#include <cstdint>

#include "gstream.h"
#include "imagebuf.h"
#include "pc/le.h"

// The "imga" header as it lies in the file (777 bytes).
struct IMAGEHEADER {
    char magic[4];
    uint8_t palette[768];
    uint8_t bitsPerPixel;
    le16 width;
    le16 high;
};
constexpr int kImageHeaderSize = 777;
static_assert(sizeof(IMAGEHEADER) == kImageHeaderSize && offsetof(IMAGEHEADER, width) == 773);

class Image : public ImageBuffer {
public:
    // The largest image taken from a file: the largest mode.
    static constexpr int kMaxWidth = 1024, kMaxHigh = 768, kMaxBits = 32;

    Image() : ImageBuffer("image") { init(); }

    // Writes an "imga" file at the start of s.
    virtual Image& operator>>(GStream& s);
    // Reads an image of any of the three forms at s's position; any failure leaves 0x0.
    virtual Image& operator<<(GStream& s);
    // Copies another image with its palette; copying an empty one leaves this one empty.
    virtual Image& operator<<(Image& other);
    virtual void setParm(IMAGEHEADER* h);
    // Takes a copy of a whole image buffer (header included) of len bytes; width and high come
    // from its header, size is len - 4. 0 when there is no memory, len < 4, or the header's
    // size is negative, above the largest image or more than the buffer holds.
    virtual short setData(const char* src, long len);

    Image& operator>>(Image& other);
    // Copies the 768 palette bytes to dst.
    void palette(char* dst) const;
    short reset();
    void init();

private:
    uint8_t palette_[768];
};
