#include "image.h"

#include <algorithm>
#include <cstring>

#include "gviewprt.h"

void Image::init()
{
    clear(0);
    std::memset(palette_, 0, sizeof palette_);
}

short Image::reset()
{
    release();
    init();
    return 1;
}

void Image::palette(char* dst) const { std::memcpy(dst, palette_, sizeof palette_); }

Image& Image::operator<<(GStream& s)
{
    release();
    const uint32_t start = s.at();
    char magic[4];
    bool ok = s.read(magic, 4) == 4;
    int w = 0, h = 0;
    auto readSize = [&] {
        uint8_t b[2];
        w = s.read(b, 2) == 2 ? le::get16(b) : (ok = false, 0);
        h = s.read(b, 2) == 2 ? le::get16(b) : (ok = false, 0);
    };
    if (ok && std::memcmp(magic, "imga", 4) == 0) {
        planes_ = 1;
        IMAGEHEADER header;
        s.at(start);
        if (s.read(&header, kImageHeaderSize) == kImageHeaderSize) {
            std::memcpy(palette_, header.palette, sizeof palette_);
            bitsPerPixel_ = header.bitsPerPixel;
            w = header.width;
            h = header.high;
        } else {
            ok = false;
        }
    } else if (ok && std::memcmp(magic, "imgb", 4) == 0) {
        planes_ = 3;
        bitsPerPixel_ = 8;
        readSize();
    } else if (ok && std::memcmp(magic, "imgc", 4) == 0) {
        planes_ = 1;
        bitsPerPixel_ = 16;
        readSize();
    } else {  // not an image: nothing of the old one is kept
        init();
        ok = false;
    }
    if (w < 0 || h < 0 || w > kMaxWidth || h > kMaxHigh || bitsPerPixel_ > kMaxBits)
        ok = false;
    if (!ok)
        w = h = 0;
    width_ = int16_t(w);
    high_ = int16_t(h);
    // "imgb" keeps four bytes a pixel for its three planes.
    size_ = int32_t(planes_ == 3 ? pixelBytes(w, h, bitsPerPixel_, 4)
                                 : pixelBytes(w, h, bitsPerPixel_, planes_));
    if (!allocate(uint32_t(size_))) {
        init();
        return *this;
    }
    if (!readPixels(s))
        width_ = high_ = 0;
    gets();
    return *this;
}

Image& Image::operator>>(GStream& s)
{
    IMAGEHEADER header{};
    std::memcpy(header.magic, "imga", 4);
    std::memcpy(header.palette, palette_, sizeof palette_);
    header.bitsPerPixel = uint8_t(bitsPerPixel_);
    header.width = width_;
    header.high = high_;
    s.at(0);
    s.write(&header, kImageHeaderSize);
    writePixels(s);
    return *this;
}

Image& Image::operator<<(Image& other)
{
    if (&other == this)
        return *this;
    if (copyPixels(other) <= 0) {  // an empty image copies as empty
        init();
        return *this;
    }
    std::memcpy(palette_, other.palette_, sizeof palette_);
    return *this;
}

Image& Image::operator>>(Image& other)
{
    other << *this;
    return other;
}

void Image::setParm(IMAGEHEADER* h)
{
    bitsPerPixel_ = h->bitsPerPixel;
    high_ = h->high;
    width_ = h->width;
    size_ = int32_t(pixelBytes(width_, high_, bitsPerPixel_, planes_));
    std::memcpy(palette_, h->palette, sizeof palette_);
}

short Image::setData(const char* src, long len)
{
    if (len < 4)
        return 0;
    // A header whose picture the buffer does not hold would let a blit read past it.
    const int16_t w = imageWidth(src), h = imageHeight(src);
    // An image of no depth yet is drawn a byte a pixel.
    const int bpp = std::max<int>(bitsPerPixel_, 8);
    const uint32_t need = planes_ == 3 ? pixelBytes(w, h, bpp, 4) : pixelBytes(w, h, bpp, planes_);
    if (w < 0 || h < 0 || w > kMaxWidth || h > kMaxHigh || need > uint64_t(len - 4))
        return 0;
    if (!takeBuffer(src, len))
        return 0;
    // The buffer is the header and then the pixels: the size counts the pixels only. Counted
    // as len, a later write or copy would take 4 bytes from past the end of the block.
    size_ = int32_t(len - 4);
    return 1;
}
