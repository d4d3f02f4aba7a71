#include "image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gmem.h"

namespace {

int16_t le16(const uint8_t* p) { return int16_t(p[0] | p[1] << 8); }

void put16(uint8_t* p, int16_t v)
{
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}

uint32_t pixelBytes(int w, int h, int bpp, int planes)
{
    const int64_t n = int64_t(h) * w * bpp / 8 * planes;
    return n > 0 && n < INT32_MAX ? uint32_t(n) : 0;
}

// Offsets in the "imga" header.
constexpr int kPaletteAt = 4, kBitsAt = 772, kWidthAt = 773, kHighAt = 775;

}  // namespace

Image::~Image() { release(); }

short Image::destroy()
{
    delete this;
    return 1;
}

void Image::init()
{
    size_ = 0;
    std::memset(palette_, 0, sizeof palette_);
    width_ = high_ = 0;
    planes_ = 1;
    bitsPerPixel_ = 0;
    data_ = nullptr;
    capacity_ = 0;
}

short Image::reset()
{
    release();
    init();
    return 1;
}

void Image::release()
{
    if (data_)
        GMEM::freeMem(data_, "image", __LINE__);
    data_ = nullptr;
    capacity_ = 0;
}

bool Image::allocate(uint32_t pixels)
{
    data_ = static_cast<char*>(GMEM::allocMem(pixels + 4, "image", __LINE__));
    capacity_ = data_ ? pixels : 0;
    return data_ != nullptr;
}

char* Image::gets()
{
    if (!data_)
        return nullptr;
    put16(reinterpret_cast<uint8_t*>(data_), width_);
    put16(reinterpret_cast<uint8_t*>(data_) + 2, high_);
    return data_;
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
        w = s.read(b, 2) == 2 ? le16(b) : (ok = false, 0);
        h = s.read(b, 2) == 2 ? le16(b) : (ok = false, 0);
    };
    if (ok && std::memcmp(magic, "imga", 4) == 0) {
        planes_ = 1;
        uint8_t header[kImageHeaderSize];
        s.at(start);
        if (s.read(header, kImageHeaderSize) == kImageHeaderSize) {
            std::memcpy(palette_, header + kPaletteAt, sizeof palette_);
            bitsPerPixel_ = header[kBitsAt];
            w = le16(header + kWidthAt);
            h = le16(header + kHighAt);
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
    int32_t got = size_ ? s.read(data_ + 4, size_) : 0;
    got = std::clamp(got, 0, size_);
    std::memset(data_ + 4 + got, 0, size_t(size_ - got));
    if (got < size_)
        width_ = high_ = 0;
    gets();
    return *this;
}

Image& Image::operator>>(GStream& s)
{
    uint8_t header[kImageHeaderSize] = {};
    std::memcpy(header, "imga", 4);
    std::memcpy(header + kPaletteAt, palette_, sizeof palette_);
    header[kBitsAt] = uint8_t(bitsPerPixel_);
    put16(header + kWidthAt, width_);
    put16(header + kHighAt, high_);
    s.at(0);
    s.write(header, kImageHeaderSize);
    const int32_t n = data_ ? int32_t(std::min(uint32_t(size_), capacity_)) : 0;
    if (size_ > 0 && (n < size_ || s.write(data_ + 4, n) < size_)) {
        std::printf("%c\n", 7);
        std::printf("Failed to write image file.\n");
    }
    return *this;
}

Image& Image::operator<<(Image& other)
{
    if (&other == this)
        return *this;
    release();
    const char* src = other.gets();
    if (!src) {  // an empty image copies as empty
        init();
        return *this;
    }
    bitsPerPixel_ = other.bitsPerPixel_;
    high_ = other.high_;
    width_ = other.width_;
    planes_ = other.planes_;
    std::memcpy(palette_, other.palette_, sizeof palette_);
    size_ = int32_t(pixelBytes(width_, high_, bitsPerPixel_, planes_));
    if (!allocate(uint32_t(size_))) {
        init();
        return *this;
    }
    const uint32_t n = std::min(uint32_t(size_), other.capacity_);
    std::memcpy(data_, src, 4 + n);
    std::memset(data_ + 4 + n, 0, size_ - n);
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
    char* fresh = static_cast<char*>(GMEM::allocMem(uint32_t(len), "image", __LINE__));
    if (!fresh)
        return 0;
    release();
    data_ = fresh;
    capacity_ = uint32_t(len - 4);
    std::memcpy(data_, src, size_t(len));
    width_ = le16(reinterpret_cast<const uint8_t*>(src));
    high_ = le16(reinterpret_cast<const uint8_t*>(src) + 2);
    size_ = int32_t(len - 4);
    return 1;
}
