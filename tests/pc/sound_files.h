// Small sound files built byte by byte for the sound library's tests: XMIDI, WAV and Creative
// Voice.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/append.h"

namespace sndtest {

using Bytes = std::vector<uint8_t>;

inline void put(Bytes& b, std::initializer_list<int> v)
{
    for (int x : v)
        b.push_back(uint8_t(x));
}
// Byte by byte: g++ 12 warns wrongly on range inserts into fresh vectors.
inline void append(Bytes& b, const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        b.push_back(p[i]);
}
inline void append(Bytes& b, const Bytes& more) { append(b, more.data(), more.size()); }
inline void putTag(Bytes& b, const char* t) { append(b, reinterpret_cast<const uint8_t*>(t), 4); }
inline void putBe32(Bytes& b, uint32_t v) { appendBe32(b, v); }
inline void putLe32(Bytes& b, uint32_t v) { append32(b, v); }
inline void putLe16(Bytes& b, uint16_t v) { append16(b, v); }

// IFF chunk: tag, big-endian length, body, pad byte to an even length.
inline Bytes chunk(const char* tag, const Bytes& body)
{
    Bytes b;
    putTag(b, tag);
    putBe32(b, uint32_t(body.size()));
    append(b, body);
    if (body.size() & 1)
        b.push_back(0);
    return b;
}

// XMIDI event stream pieces.
inline Bytes delay(uint32_t ticks)
{  // written as runs of 0x7F, as the format's makers do
    Bytes b;
    for (; ticks > 0x7F; ticks -= 0x7F)
        b.push_back(0x7F);
    if (ticks)
        b.push_back(uint8_t(ticks));
    return b;
}
inline Bytes vlq(uint32_t v)
{
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = uint8_t(v & 0x7F);
    while (v >>= 7)
        tmp[n++] = uint8_t(0x80 | (v & 0x7F));
    Bytes b;
    while (n > 0)
        b.push_back(tmp[--n]);
    return b;
}
inline Bytes note(int ch, int key, int vel, uint32_t dur)
{
    Bytes b{uint8_t(0x90 | ch), uint8_t(key), uint8_t(vel)};
    Bytes d = vlq(dur);
    append(b, d);
    return b;
}
inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const auto& p : parts)
        append(b, p);
    return b;
}
inline Bytes endOfTrack() { return {0xFF, 0x2F, 0x00}; }

// A whole XMIDI file with one sequence per event stream ("FORM XDIR" + "CAT XMID").
inline Bytes xmidi(const std::vector<Bytes>& streams)
{
    Bytes info;
    putLe16(info, uint16_t(streams.size()));
    Bytes dir;
    putTag(dir, "XDIR");
    Bytes infoChunk = chunk("INFO", info);
    append(dir, infoChunk);
    Bytes forms;
    putTag(forms, "XMID");
    for (const auto& s : streams) {
        Bytes form;
        putTag(form, "XMID");
        Bytes timb;
        putLe16(timb, 0);
        Bytes t = chunk("TIMB", timb), e = chunk("EVNT", s);
        append(form, t);
        append(form, e);
        Bytes f = chunk("FORM", form);
        append(forms, f);
    }
    return cat({chunk("FORM", dir), chunk("CAT ", forms)});
}

// PCM WAV of 8- or 16-bit samples (interleaved when stereo).
inline Bytes wav(int rate, int channels, int bits, const std::vector<int>& samples)
{
    Bytes data;
    for (int s : samples) {
        if (bits == 8)
            data.push_back(uint8_t(s));
        else
            putLe16(data, uint16_t(int16_t(s)));
    }
    Bytes b;
    putTag(b, "RIFF");
    putLe32(b, uint32_t(36 + data.size()));
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    putLe32(b, 16);
    putLe16(b, 1);
    putLe16(b, uint16_t(channels));
    putLe32(b, uint32_t(rate));
    putLe32(b, uint32_t(rate * channels * bits / 8));
    putLe16(b, uint16_t(channels * bits / 8));
    putLe16(b, uint16_t(bits));
    putTag(b, "data");
    putLe32(b, uint32_t(data.size()));
    append(b, data);
    return b;
}

// A 16-bit mono WAV holding `frames` copies of `value`.
inline Bytes constantWav(int rate, size_t frames, int value)
{
    return wav(rate, 1, 16, std::vector<int>(frames, value));
}

// Creative Voice file header (version 1.10).
inline Bytes vocHeader()
{
    Bytes b;
    const char magic[] = "Creative Voice File\x1A";
    append(b, reinterpret_cast<const uint8_t*>(magic), 20);
    putLe16(b, 26);
    putLe16(b, 0x010A);
    putLe16(b, uint16_t(~0x010A + 0x1234));  // check word
    return b;
}
inline void vocBlock(Bytes& b, int type, const Bytes& body)
{
    b.push_back(uint8_t(type));
    append16(b, uint32_t(body.size()));  // a 24-bit length
    b.push_back(uint8_t(body.size() >> 16));
    append(b, body);
}

inline void writeFile(const std::filesystem::path& p, const Bytes& b)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

}  // namespace sndtest
