#include "flxlib.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "lib/gmem.h"
#include "pc/le.h"

namespace {

// Most packets are of two to four bytes: those go by moves of a fixed size, which the compiler
// makes into a load and a store each, instead of a call to memcpy per packet. Two moves that
// overlap in the middle cover every length between one size and the next.
template <typename T>
inline void moveEnds(uint8_t* dst, const uint8_t* src, size_t n)
{
    T head, tail;
    std::memcpy(&head, src, sizeof(T));
    std::memcpy(&tail, src + n - sizeof(T), sizeof(T));
    std::memcpy(dst, &head, sizeof(T));
    std::memcpy(dst + n - sizeof(T), &tail, sizeof(T));
}

inline void copyBytes(uint8_t* dst, const uint8_t* src, size_t n)
{
    if (n >= 16)
        std::memcpy(dst, src, n);
    else if (n >= 8)
        moveEnds<uint64_t>(dst, src, n);
    else if (n >= 4)
        moveEnds<uint32_t>(dst, src, n);
    else if (n >= 2)
        moveEnds<uint16_t>(dst, src, n);
    else if (n == 1)
        *dst = *src;
}

// Writes that would leave the row are cut at its end; x never goes below 0.
void putBytes(uint8_t* row, int lineBytes, int x, const uint8_t* src, int n)
{
    if (x >= lineBytes || n <= 0)
        return;
    copyBytes(row + x, src, size_t(std::min(n, lineBytes - x)));
}

void fillBytes(uint8_t* row, int lineBytes, int x, uint8_t v, int n)
{
    if (x >= lineBytes || n <= 0)
        return;
    std::memset(row + x, v, size_t(std::min(n, lineBytes - x)));
}

void fillWords(uint8_t* row, int lineBytes, int x, uint8_t lo, uint8_t hi, int n)
{
    for (int i = 0; i < n && x < lineBytes; ++i, x += 2) {
        row[x] = lo;
        if (x + 1 < lineBytes)
            row[x + 1] = hi;
    }
}

// One line's packets of a delta chunk, in units of `unit` bytes (1 or 2): a column skip (of
// `skipBytes` bytes each: a pixel's) and a signed count, then that many units to copy, or (a
// negative count) one unit to repeat. x ends after the last unit written; false when the data
// end first.
template <int unit>
inline bool deltaPackets(uint8_t* row, int lineBytes, int skipBytes, unsigned packets, int& x,
                         const uint8_t*& p, const uint8_t* end)
{
    for (unsigned k = 0; k < packets; ++k) {
        if (end - p < 2)
            return false;
        x += p[0] * skipBytes;
        const int count = int8_t(p[1]);
        p += 2;
        if (count > 0) {
            const int n = int(std::min<std::ptrdiff_t>(unit * count, end - p));
            putBytes(row, lineBytes, x, p, n);
            p += n;
            x += unit * count;
        } else if (count < 0) {
            if (end - p < unit)
                return false;
            if constexpr (unit == 2)
                fillWords(row, lineBytes, x, p[0], p[1], -count);
            else
                fillBytes(row, lineBytes, x, p[0], -count);
            p += unit;
            x += -unit * count;
        }
    }
    return true;
}

}  // namespace

FlxPlayer::FlxPlayer() = default;

FlxPlayer::FlxPlayer(int32_t bufferSize) : bufferSize_(bufferSize) {}

FlxPlayer::~FlxPlayer() { close(); }

void FlxPlayer::close()
{
    aheadBytes_ = 0;
    if (file_) {
        file_->close();
        file_->destroy();
        file_ = nullptr;
    }
    if (header_)
        GMEM::freeMem(header_, "flxlib", __LINE__);
    header_ = nullptr;
    if (work_)
        GMEM::freeMem(work_, "flxlib", __LINE__);
    work_ = nullptr;
}

short FlxPlayer::open(const char* path)
{
    close();
    if (!path)
        return 0;
    file_ = new File(path);
    if (!file_->open(File::kRead)) {
        close();
        return 0;
    }
    file_->bufferMode(bufferSize_);

    uint8_t h[kFileHeader];
    if (file_->read(h, kFileHeader) != kFileHeader) {
        close();
        return 0;
    }
    const uint16_t magic = le::getU16(h + 4);
    if (magic == kMagicFlc) {
        firstFrame_ = le::getU32(h + 80);
        // A first frame inside the header would read the header as a frame.
        if (firstFrame_ < uint32_t(kFileHeader) || file_->at(firstFrame_) != firstFrame_) {
            close();
            return 0;
        }
    } else if (magic == kMagicFli) {
        firstFrame_ = kFileHeader;
    } else {
        close();
        return 0;
    }

    FLX_HEADER rec;
    rec.frames = le::get16(h + 6);
    rec.width = le::get16(h + 8);
    rec.height = le::get16(h + 10);
    rec.depth = le::get16(h + 12);
    if (magic == kMagicFli) {
        rec.speed = le::get16(h + 16);
    } else {
        const int64_t units = int64_t(le::getU32(h + 16)) * 7 / 100;  // ms to 1/70 s
        rec.speed = int16_t(std::clamp<int64_t>(units, 1, INT16_MAX));
    }
    rec.counter = 0;
    rec.value16 = 16;
    if (rec.depth == 0)
        rec.depth = 8;
    // Only pixels of one byte or one word, in a picture of a real size, are decoded.
    if (rec.frames < 1 || rec.width <= 0 || rec.height <= 0 ||
        (rec.depth != 8 && rec.depth != 16)) {
        close();
        return 0;
    }
    // The format itself allows any size, but every caller shows the frames on the 640 x 480
    // screen; a larger size is refused as a damaged header, whose buffers would only cost
    // memory.
    if (rec.width > kMaxWidth || rec.height > kMaxHeight) {
        std::printf(
            "flxlib: the animation %s is %d x %d, larger than the %d x %d screen; it is "
            "not played.\n",
            path, rec.width, rec.height, kMaxWidth, kMaxHeight);
        close();
        return 0;
    }

    header_ = static_cast<FLX_HEADER*>(GMEM::allocMem(sizeof(FLX_HEADER), "flxlib", __LINE__));
    if (!header_) {
        close();
        return 0;
    }
    *header_ = rec;
    frames_ = rec.frames;
    width_ = rec.width;
    height_ = rec.height;
    depth_ = rec.depth;
    lineBytes_ = int16_t(int32_t(width_) * depth_ / 8);
    workSize_ = int32_t(height_) * lineBytes_ + kWorkSlack;
    // Room behind the largest frame for the header read ahead with it.
    work_ =
        static_cast<char*>(GMEM::allocMem(unsigned(workSize_ + kFrameHeader), "flxlib", __LINE__));
    if (!work_) {
        close();
        return 0;
    }
    toldDamage_ = false;
    return 1;
}

short FlxPlayer::open8Bit(const char* path)
{
    if (!open(path))
        return 0;
    if (depth_ == 8)
        return 1;
    // Decoded into a buffer of a byte a pixel, its words would run past the buffer's end.
    std::printf(
        "flxlib: the animation %s has %d bits a pixel, and the screen 8; it is not "
        "played.\n",
        path, depth_);
    close();
    return 0;
}

short FlxPlayer::damaged(const char* what)
{
    if (!toldDamage_ && file_)
        std::printf("flxlib: the animation %s is damaged (%s).\n", file_->name(), what);
    toldDamage_ = true;
    return 0;
}

short FlxPlayer::readFrame(char* pixels)
{
    if (!header_ || !file_ || !pixels)
        return 0;
    // The header usually came with the previous frame's data; what is missing of it is read.
    uint8_t* fh = ahead_;
    int32_t got = aheadBytes_;
    aheadBytes_ = 0;
    if (got < kFrameHeader) {
        const int32_t more = file_->read(fh + got, kFrameHeader - got);
        got += std::max<int32_t>(more, 0);
    }
    if (got != kFrameHeader)
        return got == 0 ? damaged("fewer frames than its header says") : damaged("a cut frame");
    const uint32_t size = le::getU32(fh);
    const uint16_t type = le::getU16(fh + 4);
    const uint16_t chunks = le::getU16(fh + 6);
    if (size < uint32_t(kFrameHeader))
        return damaged("a frame shorter than its header");
    const uint32_t dataSize = size - kFrameHeader;
    const bool last = header_->counter + 1 >= frames_;

    // One read takes the frame's data and the next frame's header into the work buffer (the
    // last frame is followed by the first one again, so nothing is read ahead there). A frame
    // with no chunks or too big for the buffer is stepped over, so the next read starts at the
    // next frame.
    bool tooBig = false;
    const uint32_t ahead = last ? 0 : uint32_t(kFrameHeader);
    if (chunks > 0 ? dataSize <= uint32_t(workSize_) : dataSize <= ahead) {
        const int32_t n = file_->read(work_, int32_t(dataSize + ahead));
        if (n < int32_t(dataSize))
            return damaged("a cut frame");
        aheadBytes_ = n - int32_t(dataSize);
        std::memcpy(ahead_, work_ + dataSize, size_t(aheadBytes_));
    } else if (dataSize > 0) {
        tooBig = chunks > 0;
        const uint32_t at = file_->at();
        const uint32_t start = at - kFrameHeader;
        if (at == 0xFFFFFFFFu || file_->at(start + size) != start + size)
            return damaged("a frame past the end of the file");
    }

    if (++header_->counter >= frames_) {
        header_->counter = 0;
        aheadBytes_ = 0;
        if (file_->at(firstFrame_) != firstFrame_)
            return 0;
    }
    if (tooBig)
        return damaged("a frame larger than a picture");
    if (type != kFrameType)
        return 1;
    if (chunks == 0)
        return 1;
    return decodeChunks(reinterpret_cast<uint8_t*>(pixels), reinterpret_cast<const uint8_t*>(work_),
                        int32_t(dataSize), chunks)
               ? 1
               : damaged("a chunk larger than its frame");
}

bool FlxPlayer::decodeChunks(uint8_t* pixels, const uint8_t* data, int32_t size, int chunks)
{
    int32_t at = 0;
    for (int i = 0; i < chunks; ++i) {
        if (size - at < kChunkHeader)
            return false;
        const uint32_t csize = le::getU32(data + at);
        const int16_t ctype = le::get16(data + at + 4);
        if (csize < uint32_t(kChunkHeader) || csize > uint32_t(size - at))
            return false;
        lastChunk_ = ctype;
        const uint8_t* body = data + at + kChunkHeader;
        const uint8_t* end = data + at + csize;
        switch (ctype) {
            case kDeltaFlc:
                deltaFlc(pixels, body, end);
                break;
            case kDeltaFli:
                deltaFli(pixels, body, end);
                break;
            case kBlack:
                // The whole row: at 16 bits, width bytes would clear only its left half.
                std::memset(pixels, 0, size_t(height_) * size_t(lineBytes_));
                break;
            case kByteRun:
                byteRun(pixels, body, end);
                break;
            case kFliCopy:
                fliCopy(pixels, body, end);
                break;
            default:  // palettes and everything else
                break;
        }
        at += int32_t(csize);
    }
    return true;
}

// Word-oriented delta: per changed line, opcode words (line skips, a last-pixel value, the
// packet count), then packets of a column skip and a signed count of words. At 8 bits the
// skip counts bytes and the last pixel is the opcode's low byte; at 16 bits the skip counts
// pixels, each word is one pixel and the last pixel is the whole opcode word.
void FlxPlayer::deltaFlc(uint8_t* pixels, const uint8_t* p, const uint8_t* end)
{
    if (end - p < 2)
        return;
    const int lines = le::get16(p);
    p += 2;
    const int pixelBytes = depth_ / 8;
    int y = 0;
    for (int l = 0; l < lines; ++l) {
        uint16_t op;
        bool haveLast = false;
        uint16_t last = 0;
        for (;;) {
            if (end - p < 2)
                return;
            op = le::getU16(p);
            p += 2;
            if (op < 0xC000)
                break;
            y -= int16_t(op);
            if (y >= height_)
                return;
        }
        if (op & 0x8000) {
            haveLast = true;
            last = op;
            if (end - p < 2)
                return;
            op = le::getU16(p);
            p += 2;
        }
        if (y >= height_)
            return;
        uint8_t* row = pixels + int32_t(y) * lineBytes_;
        int x = 0;
        if (!deltaPackets<2>(row, lineBytes_, pixelBytes, op, x, p, end))
            return;
        if (haveLast && x < lineBytes_) {
            row[x] = uint8_t(last);
            if (pixelBytes == 2 && x + 1 < lineBytes_)
                row[x + 1] = uint8_t(last >> 8);
        }
        ++y;
    }
}

// Byte-oriented delta: a line skip and a line count, then per line a packet count and packets
// of a column skip and a signed count of bytes; the pair repeats while data remain before the
// chunk's last byte.
void FlxPlayer::deltaFli(uint8_t* pixels, const uint8_t* p, const uint8_t* end)
{
    if (p >= end)
        return;
    const uint8_t* lastByte = end - 1;
    int y = 0;
    while (p < lastByte) {
        if (end - p < 4)
            return;
        y += le::get16(p);
        const int lines = le::get16(p + 2);
        p += 4;
        if (y < 0 || y >= height_)
            return;
        for (int l = 0; l < lines; ++l) {
            if (p >= lastByte || y >= height_)
                return;
            const unsigned packets = *p++;
            uint8_t* row = pixels + int32_t(y) * lineBytes_;
            int x = 0;
            if (!deltaPackets<1>(row, lineBytes_, 1, packets, x, p, end))
                return;
            ++y;
        }
    }
}

// Run-length picture: per row a packet count (0..255), then that many packets of a signed
// count (below 0: that many literal bytes; else one byte repeated count times), bytes at any
// depth. The row ends with its last packet: one whose packets stop short leaves the rest of
// its bytes as they were, and the next row starts with the next byte.
void FlxPlayer::byteRun(uint8_t* pixels, const uint8_t* p, const uint8_t* end)
{
    for (int y = 0; y < height_; ++y) {
        if (p >= end)
            return;
        const unsigned packets = *p++;
        uint8_t* row = pixels + int32_t(y) * lineBytes_;
        int x = 0;
        for (unsigned k = 0; k < packets; ++k) {
            if (p >= end)
                return;
            const int count = int8_t(*p++);
            if (count < 0) {
                const int n = int(std::min<std::ptrdiff_t>(-count, end - p));
                putBytes(row, lineBytes_, x, p, n);
                p += n;
                x += -count;
            } else {
                if (p >= end)
                    return;
                fillBytes(row, lineBytes_, x, *p++, count);
                x += count;
            }
        }
    }
}

void FlxPlayer::fliCopy(uint8_t* pixels, const uint8_t* p, const uint8_t* end)
{
    for (int y = 0; y < height_ && p < end; ++y) {
        const int n = int(std::min<std::ptrdiff_t>(lineBytes_, end - p));
        std::memcpy(pixels + int32_t(y) * lineBytes_, p, size_t(n));
        p += n;
    }
}
