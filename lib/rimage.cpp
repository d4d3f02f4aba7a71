#include "rimage.h"

#include <cstdio>

#include "gviewprt.h"
#include "image.h"

namespace {

void reportNoMemory() { std::printf("Not Enought Memory for reading image!\n"); }

}  // namespace

void RImage::init() { clear(8); }

short RImage::reset()
{
    release();
    init();
    return 1;
}

RImage& RImage::operator<<(GStream& s)
{
    release();
    planes_ = 1;
    bitsPerPixel_ = 8;
    uint8_t header[4];
    int w = 0, h = 0;
    if (s.read(header, 4) == 4) {
        w = imageWidth(header);
        h = imageHeight(header);
    }
    // A size no screen holds reads as an empty 0 x 0 image, without a word: the stream has no
    // name to give, and the reader, which knows the file, says what is wrong with it.
    if (w < 0 || h < 0 || w > kMaxWidth || h > kMaxHigh)
        w = h = 0;
    width_ = int16_t(w);
    high_ = int16_t(h);
    size_ = int32_t(pixelBytes(w, h, 8, 1));
    if (!allocate(uint32_t(size_))) {
        reportNoMemory();
        init();
        return *this;
    }
    readPixels(s);  // a cut record is not said
    gets();
    return *this;
}

RImage& RImage::operator>>(GStream& s)
{
    s.at(0);
    char header[4];
    putImageSize(header, width_, high_);
    s.write(header, 4);
    writePixels(s);
    return *this;
}

void RImage::copyFrom(ImageBuffer& other)
{
    const int copied = copyPixels(other);
    if (copied < 0)
        reportNoMemory();
    if (copied <= 0)  // an empty image copies as empty
        init();
}

RImage& RImage::operator<<(RImage& other)
{
    if (&other != this)
        copyFrom(other);
    return *this;
}

RImage& RImage::operator<<(Image& other)
{
    copyFrom(other);
    return *this;
}

RImage& RImage::operator>>(RImage& other)
{
    other << *this;
    return other;
}

void RImage::setParm(RIMAGEHEADER* h)
{
    high_ = h->high;
    width_ = h->width;
    size_ = int32_t(pixelBytes(width_, high_, bitsPerPixel_, planes_));
}

// The picture's width, height and size are taken from the buffer's own header rather than
// kept: gets() writes the kept width and height over that header, so a buffer of another size
// would be drawn, copied or written with the old one's, past the end of its block.
short RImage::setData(const char* src, long len)
{
    if (len < 4)
        return 0;
    const int16_t w = imageWidth(src), h = imageHeight(src);
    if (w < 0 || h < 0 || int64_t(w) * h > len - 4)
        return 0;
    if (!takeBuffer(src, len))
        return 0;
    planes_ = 1;
    bitsPerPixel_ = 8;
    size_ = int32_t(w) * h;
    return 1;
}
