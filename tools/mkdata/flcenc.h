// An FLI/FLC animation encoder (published Autodesk forms, 8 bits per pixel): run-length first
// frames, word deltas (FLC) or byte deltas (FLI) after, whole copies when a delta would be
// larger, black frames, palettes. Header-only and free of the maker's other code, so tests can
// build animations in memory with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "pc/le.h"

namespace flcenc {

using Pixels = std::vector<uint8_t>;  // height rows of width bytes

constexpr uint16_t kMagicFli = 0xAF11, kMagicFlc = 0xAF12, kFrameType = 0xF1FA;
constexpr uint16_t kColor256 = 4, kDeltaFlc = 7, kColor64 = 11, kDeltaFli = 12, kBlack = 13,
                   kByteRun = 15, kFliCopy = 16;

struct Chunk {
    uint16_t type;
    std::vector<uint8_t> body;  // after the 6-byte chunk header
};
struct Frame {
    uint16_t type = kFrameType;
    std::vector<Chunk> chunks;
};

namespace detail {
inline void u8(std::vector<uint8_t>& b, unsigned v) { b.push_back(uint8_t(v)); }
inline void put16(std::vector<uint8_t>& b, size_t at, unsigned v) { le::put16(b.data() + at, v); }
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { le::put32(b.data() + at, v); }
inline void u16(std::vector<uint8_t>& b, unsigned v)
{
    b.resize(b.size() + 2);
    put16(b, b.size() - 2, v);
}
inline void u32(std::vector<uint8_t>& b, uint32_t v)
{
    b.resize(b.size() + 4);
    put32(b, b.size() - 4, v);
}

// Length of the run of equal units starting at i (units of `unit` bytes), at most `limit`.
inline int runLength(const uint8_t* row, int i, int n, int unit, int limit)
{
    int k = 1;
    while (i + k < n && k < limit &&
           std::equal(row + (i + k) * unit, row + (i + k + 1) * unit, row + i * unit))
        ++k;
    return k;
}

// Packets over units [from, to) of a row, the first after `skip` bytes: repeats (count -n,
// one unit) for runs of at least 3 units, literals (count +n) otherwise. The packet count.
inline int changedPackets(std::vector<uint8_t>& out, const uint8_t* row, int from, int to, int unit,
                          bool firstSkip, int skip)
{
    int packets = 0;
    int i = from;
    while (i < to) {
        out.push_back(uint8_t(firstSkip ? skip : 0));
        firstSkip = false;
        const int run = runLength(row, i, to, unit, 128);
        if (run >= 3) {
            out.push_back(uint8_t(int8_t(-run)));
            out.insert(out.end(), row + i * unit, row + (i + 1) * unit);
            i += run;
        } else {
            int j = i;
            while (j < to && j - i < 127 && runLength(row, j, to, unit, 3) < 3)
                ++j;
            if (j == i)
                ++j;
            out.push_back(uint8_t(j - i));
            out.insert(out.end(), row + i * unit, row + j * unit);
            i = j;
        }
        ++packets;
    }
    return packets;
}

// Changed units of a row as [begin, end) spans; gaps of fewer than `mergeGap` units are joined.
inline std::vector<std::pair<int, int>> changedSpans(const uint8_t* prev, const uint8_t* cur, int n,
                                                     int unit, int mergeGap)
{
    std::vector<std::pair<int, int>> spans;
    auto same = [&](int i) {
        return std::equal(cur + i * unit, cur + (i + 1) * unit, prev + i * unit);
    };
    for (int i = 0; i < n;) {
        if (same(i)) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < n && !same(j))
            ++j;
        if (!spans.empty() && i - spans.back().second < mergeGap)
            spans.back().second = j;
        else
            spans.emplace_back(i, j);
        i = j;
    }
    return spans;
}

// Packets of one delta line over n units; skips over 255 bytes go in steps that copy one
// unchanged unit.
inline int deltaLine(std::vector<uint8_t>& out, const uint8_t* prev, const uint8_t* cur, int n,
                     int unit)
{
    constexpr int kStep = 254;  // a whole number of units for bytes and words
    int packets = 0;
    int x = 0;  // in bytes
    for (auto [b, e] : changedSpans(prev, cur, n, unit, 2)) {
        int skip = b * unit - x;
        while (skip > 255) {
            out.push_back(uint8_t(kStep));
            out.push_back(1);
            out.insert(out.end(), cur + x + kStep, cur + x + kStep + unit);
            x += kStep + unit;
            skip -= kStep + unit;
            ++packets;
        }
        packets += changedPackets(out, cur, b, e, unit, true, skip);
        x = e * unit;
    }
    return packets;
}
}  // namespace detail

// BYTE_RUN body: every row with its packet count byte (at most 255 packets, so short repeats
// are folded into literals when a row would need more).
inline std::vector<uint8_t> byteRun(const Pixels& px, int w, int h)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = px.data() + size_t(y) * size_t(w);
        bool done = false;
        for (int minRun : {3, 8, 32, 0}) {  // 0: literals only
            std::vector<uint8_t> line;
            int packets = 0;
            for (int i = 0; i < w;) {
                const int run = detail::runLength(row, i, w, 1, 127);
                if (minRun && run >= minRun) {
                    line.push_back(uint8_t(run));
                    line.push_back(row[i]);
                    i += run;
                } else {
                    int j = i + 1;
                    while (j < w && j - i < 128 &&
                           !(minRun && detail::runLength(row, j, w, 1, minRun) >= minRun))
                        ++j;
                    line.push_back(uint8_t(int8_t(-(j - i))));
                    line.insert(line.end(), row + i, row + j);
                    i = j;
                }
                ++packets;
            }
            if (packets <= 255) {
                out.push_back(uint8_t(packets));
                out.insert(out.end(), line.begin(), line.end());
                done = true;
                break;
            }
        }
        if (!done)
            throw std::invalid_argument("flcenc: a row too wide for run-length packets");
    }
    return out;
}

// DELTA_FLC body (word delta, width even): changed lines only, with line-skip opcodes.
inline std::vector<uint8_t> deltaFlc(const Pixels& prev, const Pixels& cur, int w, int h)
{
    if (w % 2)
        throw std::invalid_argument("flcenc: word deltas need an even width");
    std::vector<uint8_t> out(2, 0);
    int lines = 0, skipped = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = prev.data() + size_t(y) * size_t(w);
        const uint8_t* c = cur.data() + size_t(y) * size_t(w);
        if (std::equal(c, c + w, p)) {
            ++skipped;
            continue;
        }
        for (; skipped > 0; skipped -= std::min(skipped, 16384))
            detail::u16(out, uint16_t(-std::min(skipped, 16384)));
        const size_t countAt = out.size();
        detail::u16(out, 0);
        const int packets = detail::deltaLine(out, p, c, w / 2, 2);
        if (packets > 0x7FFF)
            throw std::invalid_argument("flcenc: too many packets in a line");
        detail::put16(out, countAt, unsigned(packets));
        ++lines;
    }
    detail::put16(out, 0, unsigned(lines));
    return out;
}

// DELTA_FLI body (byte delta): first changed line, line count, then every line in between.
// Empty when a line would need more than 255 packets.
inline std::vector<uint8_t> deltaFli(const Pixels& prev, const Pixels& cur, int w, int h)
{
    auto rowSame = [&](int y) {
        const uint8_t* c = cur.data() + size_t(y) * size_t(w);
        return std::equal(c, c + w, prev.data() + size_t(y) * size_t(w));
    };
    int first = 0, last = h - 1;
    while (first < h && rowSame(first))
        ++first;
    while (last >= first && rowSame(last))
        --last;
    std::vector<uint8_t> out;
    detail::u16(out, unsigned(first < h ? first : 0));
    detail::u16(out, unsigned(first < h ? last - first + 1 : 0));
    for (int y = first; y <= last; ++y) {
        const size_t countAt = out.size();
        out.push_back(0);
        const int packets = detail::deltaLine(out, prev.data() + size_t(y) * size_t(w),
                                              cur.data() + size_t(y) * size_t(w), w, 1);
        if (packets > 255)
            return {};
        out[countAt] = uint8_t(packets);
    }
    return out;
}

// Palette chunk body: one packet of all 256 colours (values as given: 8-bit for COLOR_256,
// 6-bit for COLOR_64).
inline std::vector<uint8_t> palette(const uint8_t* rgb768)
{
    std::vector<uint8_t> out;
    detail::u16(out, 1);
    out.push_back(0);
    out.push_back(0);  // 0 = 256 colours
    out.insert(out.end(), rgb768, rgb768 + 768);
    return out;
}

// One frame: 16-byte header and its chunks, each padded to an even size.
inline std::vector<uint8_t> frameBytes(const Frame& f)
{
    std::vector<uint8_t> out(16, 0);
    for (const Chunk& c : f.chunks) {
        const size_t at = out.size();
        detail::u32(out, 0);
        detail::u16(out, c.type);
        out.insert(out.end(), c.body.begin(), c.body.end());
        if (out.size() % 2)
            out.push_back(0);
        detail::put32(out, at, uint32_t(out.size() - at));
    }
    detail::put32(out, 0, uint32_t(out.size()));
    detail::put16(out, 4, f.type);
    detail::put16(out, 6, unsigned(f.chunks.size()));
    return out;
}

struct Header {
    bool flc = true;
    int width = 0, height = 0;
    uint32_t speed = 0;  // FLC: ms per frame; FLI: 1/70 s
    int frames = -1;     // written frame count; -1: the frames given
    int depth = 8;
};

// A whole file from frames already made. FLC's first frame follows the 128-byte header.
inline std::vector<uint8_t> file(const Header& hd, const std::vector<Frame>& frames)
{
    std::vector<uint8_t> out(128, 0);
    detail::put16(out, 4, hd.flc ? kMagicFlc : kMagicFli);
    detail::put16(out, 6, unsigned(hd.frames < 0 ? int(frames.size()) : hd.frames));
    detail::put16(out, 8, unsigned(hd.width));
    detail::put16(out, 10, unsigned(hd.height));
    detail::put16(out, 12, unsigned(hd.depth));
    detail::put16(out, 14, 3);
    if (hd.flc) {
        detail::put32(out, 16, hd.speed);
        detail::put16(out, 76, 1);  // aspect 1:1
        detail::put16(out, 78, 1);
        detail::put32(out, 80, 128);
    } else {
        detail::put16(out, 16, hd.speed);
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        if (hd.flc && i == 1)
            detail::put32(out, 84, uint32_t(out.size()));
        const auto f = frameBytes(frames[i]);
        out.insert(out.end(), f.begin(), f.end());
    }
    detail::put32(out, 0, uint32_t(out.size()));
    return out;
}

// The usual animation: the first frame run-length coded (after the palette when one is given),
// every later one as the smallest of a delta and a whole copy, a black chunk for an all-black
// frame, no chunk at all for a frame equal to the one before.
inline std::vector<uint8_t> encode(bool flc, int w, int h, const std::vector<Pixels>& pictures,
                                   uint32_t speed, const uint8_t* rgb768 = nullptr)
{
    if (w <= 0 || h <= 0 || pictures.empty())
        throw std::invalid_argument("flcenc: nothing to encode");
    for (const Pixels& p : pictures)
        if (p.size() != size_t(w) * size_t(h))
            throw std::invalid_argument("flcenc: a picture of the wrong size");
    std::vector<Frame> frames;
    for (size_t i = 0; i < pictures.size(); ++i) {
        Frame f;
        const Pixels& cur = pictures[i];
        if (i == 0) {
            if (rgb768)
                f.chunks.push_back({flc ? kColor256 : kColor64, palette(rgb768)});
            f.chunks.push_back({kByteRun, byteRun(cur, w, h)});
        } else if (cur != pictures[i - 1]) {
            if (std::all_of(cur.begin(), cur.end(), [](uint8_t v) { return v == 0; })) {
                f.chunks.push_back({kBlack, {}});
            } else {
                std::vector<uint8_t> d = flc ? deltaFlc(pictures[i - 1], cur, w, h)
                                             : deltaFli(pictures[i - 1], cur, w, h);
                if (!d.empty() && d.size() < cur.size())
                    f.chunks.push_back({flc ? kDeltaFlc : kDeltaFli, std::move(d)});
                else
                    f.chunks.push_back({kFliCopy, cur});
            }
        }
        frames.push_back(std::move(f));
    }
    return file({flc, w, h, speed, -1, 8}, frames);
}

}  // namespace flcenc
