/*
 * Keeps a picture in one block whose first four bytes are a size header and whose rest is the
 * pixels; size_ counts only the pixels and capacity_ what the block holds past the header.
 * allocate and takeBuffer replace the block, gets stamps width and high into the header before
 * handing it out, and readPixels, writePixels and copyPixels move the bytes after it.
 */
#include "imagebuf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gmem.h"
#include "gviewprt.h"

ImageBuffer::~ImageBuffer() { release(); }

short ImageBuffer::destroy()
{
    delete this;
    return 1;
}

uint32_t ImageBuffer::pixelBytes(int w, int h, int bpp, int planes)
{
    // Reckoned in 64 bits: 1024 by 768 at 8 bits, one plane, gives 786432; a zero, negative or
    // overflowing product gives 0.
    const int64_t n = int64_t(h) * w * bpp / 8 * planes;
    return n > 0 && n < INT32_MAX ? uint32_t(n) : 0;
}

void ImageBuffer::clear(int bpp)
{
    size_ = 0;
    width_ = high_ = 0;
    planes_ = 1;
    bitsPerPixel_ = int16_t(bpp);
    data_ = nullptr;
    capacity_ = 0;
}

void ImageBuffer::release()
{
    if (data_)
        GMEM::freeMem(data_, tag_, __LINE__);
    data_ = nullptr;
    capacity_ = 0;
}

bool ImageBuffer::allocate(uint32_t pixels)
{
    // Four extra bytes hold the header that gets writes.
    data_ = static_cast<char*>(GMEM::allocMem(pixels + 4, tag_, __LINE__));
    capacity_ = data_ ? pixels : 0;
    return data_ != nullptr;
}

char* ImageBuffer::gets()
{
    if (!data_)
        return nullptr;
    putImageSize(data_, width_, high_);
    return data_;
}

// Pixels a cut record lacks keep what the fresh block holds (the allocator's fill).
bool ImageBuffer::readPixels(GStream& s)
{
    int32_t got = size_ ? s.read(data_ + 4, size_) : 0;
    // A negative count from the stream counts as nothing read.
    got = std::clamp(got, 0, size_);
    return got == size_;
}

void ImageBuffer::writePixels(GStream& s) const
{
    const int32_t n = data_ ? int32_t(std::min(uint32_t(size_), capacity_)) : 0;
    if (size_ > 0 && (n < size_ || s.write(data_ + 4, n) < size_)) {
        std::printf("%c\n", 7);
        std::printf("Failed to write image file.\n");
    }
}

int ImageBuffer::copyPixels(ImageBuffer& other)
{
    release();
    const char* src = other.gets();
    if (!src)  // an empty picture has no buffer to copy from: the copy is empty too
        return 0;
    bitsPerPixel_ = other.bitsPerPixel_;
    high_ = other.high_;
    width_ = other.width_;
    planes_ = other.planes_;
    size_ = int32_t(pixelBytes(width_, high_, bitsPerPixel_, planes_));
    if (!allocate(uint32_t(size_)))
        return -1;
    // The other block may hold fewer pixels than its size says; the rest is zeroed.
    const uint32_t n = std::min(uint32_t(size_), other.capacity_);
    std::memcpy(data_, src, 4 + n);
    std::memset(data_ + 4 + n, 0, size_ - n);
    return 1;
}

bool ImageBuffer::takeBuffer(const char* src, long len)
{
    // Allocating before release keeps the old picture when memory runs out.
    char* fresh = static_cast<char*>(GMEM::allocMem(uint32_t(len), tag_, __LINE__));
    if (!fresh)
        return false;
    release();
    data_ = fresh;
    capacity_ = uint32_t(len - 4);
    std::memcpy(data_, src, size_t(len));
    width_ = imageWidth(src);
    high_ = imageHeight(src);
    return true;
}
