#include "gcellrry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/gmem.h"

namespace story {

namespace {

// Reads n bytes in pieces, so a size the file does not back costs no memory.
bool readAll(GStream& s, std::vector<uint8_t>& out, uint32_t n)
{
    constexpr uint32_t kPiece = 65536;
    out.clear();
    while (out.size() < n) {
        const uint32_t k = std::min<uint32_t>(kPiece, n - uint32_t(out.size()));
        const size_t old = out.size();
        out.resize(old + k);
        if (s.read(out.data() + old, int32_t(k)) != int32_t(k))
            return false;
    }
    return true;
}

}  // namespace

GCellArray::GCellArray() = default;

GCellArray::GCellArray(short n, short w, short h)
{
    const int64_t bytes = int64_t(n) * (int64_t(w) * h + 4);
    if (n < 1 || n > kMaxTiles || w < 1 || h < 1 || w > kMaxWidth || h > kMaxHeight) {
        std::printf("WARN: Not enought memory to init FIX_ICON_SIZE mode!\n");
        return;
    }
    std::printf("INIT FIX_SIZE_ICON %d -- %ld\n", n, long(bytes));
    data_ = static_cast<char*>(GMEM::allocMem(unsigned(bytes), "gcellrry", __LINE__));
    if (!data_) {
        std::printf("WARN: Not enought memory to init FIX_ICON_SIZE mode!\n");
        return;
    }
    fixedMode_ = 1;
    fixedCount_ = n;
    fixedBytes_ = uint32_t(bytes);
}

GCellArray::~GCellArray()
{
    if (data_)
        GMEM::freeMem(data_, "gcellrry", __LINE__);
}

short GCellArray::destroy()
{
    delete this;
    return 1;
}

void GCellArray::release()
{
    if (data_ && !fixedMode_) {
        GMEM::freeMem(data_, "gcellrry", __LINE__);
        data_ = nullptr;
    }
    std::fill(std::begin(tiles_), std::end(tiles_), nullptr);
    std::fill(std::begin(attributes_), std::end(attributes_), uint8_t(0));
    std::memset(&header_, 0, sizeof header_);
    tileSize_ = 0;
}

short GCellArray::read(GStream* file)
{
    if (!file)
        return 0;
    CELS_HEADER head;
    uint8_t mark = 0;
    if (file->read(&head, kHeaderSize) != kHeaderSize || std::memcmp(head.magic, "cels", 4) != 0 ||
        file->read(&mark, 1) != 1 || mark != 'C')
        return 0;
    const int w = head.width, h = head.height, n = head.count;
    // The sizes are checked before anything is allocated: a tile must have a width and a height
    // (the play window counts its cells by them), and the count must fit the tile table. The
    // tiles of a size beyond a 32-bit file's length are a short read.
    if (n < 0 || n > kMaxTiles || w < 1 || h < 1)
        return 0;
    // A tile size that no tile of the file backs is held to the screen's: the play window keeps
    // a buffer of whole tiles, and a file of no tiles must not make it take gigabytes.
    if (n == 0 && (w > kMaxWidth || h > kMaxHeight))
        return 0;
    const int64_t tileBytes = int64_t(w) * h + 4;
    if (int64_t(n) * tileBytes > 0x7FFFFFFF)
        return 0;
    const uint32_t bytes = uint32_t(int64_t(n) * tileBytes);
    if (fixedMode_ && (n > fixedCount_ || bytes > fixedBytes_)) {
        std::printf("ERROR: icon# > FIX_SIZE %d\n", fixedCount_);
        return 0;
    }
    std::vector<uint8_t> pixels, attributes;
    if (!readAll(*file, pixels, bytes) || file->read(&mark, 1) != 1 || mark != 'M' ||
        !readAll(*file, attributes, uint32_t(n)))
        return 0;

    char* block = data_;
    if (!fixedMode_ && n > 0) {
        block = static_cast<char*>(GMEM::allocMem(bytes, "gcellrry", __LINE__));
        if (!block) {
            std::printf("Failed to alloc memory for icon!\n");
            return 0;
        }
    }
    // Everything read: the array takes it.
    release();
    if (!fixedMode_)
        data_ = n > 0 ? block : nullptr;
    if (n > 0)
        std::memcpy(data_, pixels.data(), bytes);
    header_ = head;
    tileSize_ = int32_t(tileBytes);
    for (int i = 0; i < n; ++i) {
        attributes_[i] = attributes[size_t(i)];
        tiles_[i] = tile(short(i));
    }
    return 1;
}

char* GCellArray::tile(short i)
{
    if (i < 0 || i >= header_.count || !data_)
        return nullptr;
    char* t = data_ + int32_t(i) * tileSize_;
    le::put16(t, uint16_t(int16_t(header_.width)));
    le::put16(t + 2, uint16_t(int16_t(header_.height)));
    return t;
}

short GCellArray::setTile(short i, const char* picture)
{
    char* t = tile(i);
    if (!t || !picture)
        return 0;
    std::memcpy(t, picture, size_t(tileSize_));
    return 1;
}

uint8_t GCellArray::attribute(short i) const
{
    return (i >= 0 && i < header_.count) ? attributes_[i] : uint8_t(0);
}

void GCellArray::setAttribute(short i, uint8_t value)
{
    if (i >= 0 && i < header_.count)
        attributes_[i] = value;
}

}  // namespace story
