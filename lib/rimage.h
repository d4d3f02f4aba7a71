// The raw 8-bit image: a picture in the image-buffer form the blitters draw (int16 width,
// int16 height, then the pixels), read from and written to streams. Records may stand back to
// back in one file; each read starts at the stream's current position.
#pragma once

#include <cstdint>

#include "gstream.h"
#include "imagebuf.h"
#include "pc/le.h"

class Image;

struct RIMAGEHEADER {
    le16 width;
    le16 high;
};
static_assert(sizeof(RIMAGEHEADER) == 4);

class RImage : public ImageBuffer {
public:
    // The largest raw record taken: one screen.
    static constexpr int kMaxWidth = 640, kMaxHigh = 480;

    RImage() : ImageBuffer("rimage") { init(); }

    // Writes the record at the start of s.
    virtual RImage& operator>>(GStream& s);
    // Reads one record at s's position. A header of a negative size or larger than the screen
    // leaves an empty 0x0 image (with a message); a short pixel read is zero-filled.
    virtual RImage& operator<<(GStream& s);
    // Copies another image; copying an empty one leaves this one empty.
    virtual RImage& operator<<(RImage& other);
    virtual RImage& operator<<(Image& other);
    // Sets width and high (and size) without touching the pixels.
    virtual void setParm(RIMAGEHEADER* h);
    // Takes a copy of a whole image buffer (header included) of len bytes; width and high come
    // from its header. 0 when there is no memory or the header does not fit in len bytes.
    virtual short setData(const char* src, long len);

    // Copies this image into other (through other's copy operator); returns other.
    RImage& operator>>(RImage& other);
    // Frees the pixels and goes back to the defaults; 1.
    short reset();
    // The defaults, without freeing.
    void init();

private:
    void copyFrom(ImageBuffer& other);
};
