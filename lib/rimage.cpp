#include "rimage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gmem.h"
#include "gviewprt.h"
#include "image.h"

namespace {

// Pixel bytes of w x h pixels of bpp bits in `planes` planes, never negative.
uint32_t pixelBytes(int w, int h, int bpp, int planes)
{
    const int64_t n = int64_t(h) * w * bpp / 8 * planes;
    return n > 0 && n < INT32_MAX ? uint32_t(n) : 0;
}

void reportNoMemory() { std::printf("Not Enought Memory for reading image!\n"); }

}  // namespace

RImage::~RImage() { release(); }

short RImage::destroy()
{
    delete this;
    return 1;
}

void RImage::init()
{
    size_ = 0;
    width_ = high_ = 0;
    planes_ = 1;
    bitsPerPixel_ = 8;
    data_ = nullptr;
    capacity_ = 0;
}

short RImage::reset()
{
    release();
    init();
    return 1;
}

void RImage::release()
{
    if (data_)
        GMEM::freeMem(data_, "rimage", __LINE__);
    data_ = nullptr;
    capacity_ = 0;
}

bool RImage::allocate(uint32_t pixels)
{
    data_ = static_cast<char*>(GMEM::allocMem(pixels + 4, "rimage", __LINE__));
    capacity_ = data_ ? pixels : 0;
    return data_ != nullptr;
}

char* RImage::gets()
{
    if (!data_)
        return nullptr;
    putImageSize(data_, width_, high_);
    return data_;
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
    if (w < 0 || h < 0 || w > kMaxWidth || h > kMaxHigh) {
        std::printf("Bad image size %d x %d!\n", w, h);
        w = h = 0;
    }
    width_ = int16_t(w);
    high_ = int16_t(h);
    size_ = int32_t(pixelBytes(w, h, 8, 1));
    if (!allocate(uint32_t(size_))) {
        reportNoMemory();
        init();
        return *this;
    }
    int32_t got = size_ ? s.read(data_ + 4, size_) : 0;
    got = std::clamp(got, 0, size_);
    std::memset(data_ + 4 + got, 0, size_t(size_ - got));  // a truncated record reads as 0
    putImageSize(data_, width_, high_);
    return *this;
}

RImage& RImage::operator>>(GStream& s)
{
    s.at(0);
    char header[4];
    putImageSize(header, width_, high_);
    s.write(header, 4);
    const int32_t n = data_ ? int32_t(std::min(uint32_t(size_), capacity_)) : 0;
    if (size_ > 0 && (n < size_ || s.write(data_ + 4, n) < size_)) {
        std::printf("%c\n", 7);
        std::printf("Failed to write image file.\n");
    }
    return *this;
}

void RImage::copyFrom(const char* src, int w, int h, int planes, int bpp, uint32_t srcCapacity)
{
    release();
    if (!src) {  // an empty image copies as empty
        init();
        return;
    }
    bitsPerPixel_ = int16_t(bpp);
    high_ = int16_t(h);
    width_ = int16_t(w);
    planes_ = int16_t(planes);
    size_ = int32_t(pixelBytes(w, h, bpp, planes));
    if (!allocate(uint32_t(size_))) {
        reportNoMemory();
        init();
        return;
    }
    const uint32_t n = std::min(uint32_t(size_), srcCapacity);
    std::memcpy(data_, src, 4 + n);
    std::memset(data_ + 4 + n, 0, size_ - n);
}

RImage& RImage::operator<<(RImage& other)
{
    if (&other != this)
        copyFrom(other.gets(), other.width_, other.high_, other.planes_, other.bitsPerPixel_,
                 other.capacity_);
    return *this;
}

RImage& RImage::operator<<(Image& other)
{
    copyFrom(other.gets(), other.width_, other.high_, other.planes_, other.bitsPerPixel_,
             other.capacity_);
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

short RImage::setData(const char* src, long len)
{
    if (len < 4)
        return 0;
    const int16_t w = imageWidth(src), h = imageHeight(src);
    if (w < 0 || h < 0 || int64_t(w) * h > len - 4)
        return 0;
    char* fresh = static_cast<char*>(GMEM::allocMem(uint32_t(len), "rimage", __LINE__));
    if (!fresh)
        return 0;
    release();
    data_ = fresh;
    capacity_ = uint32_t(len - 4);
    std::memcpy(data_, src, size_t(len));
    width_ = w;
    high_ = h;
    planes_ = 1;
    bitsPerPixel_ = 8;
    size_ = int32_t(w) * h;
    return 1;
}
