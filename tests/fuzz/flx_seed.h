// Seeds of the animation player's fuzz target: small FLCs of 8 and of 16 bits a pixel, each
// holding every chunk kind the player decodes at its depth (palette, run-length, word delta,
// copy, black, a frame without chunks).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/mkdata/flcenc.h"

namespace fuzz {

inline std::string flxSeed()
{
    constexpr int w = 16, h = 8;
    std::vector<flcenc::Pixels> pics;
    flcenc::Pixels p(size_t(w * h));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(i / 5 % 3 + 16);
    pics.push_back(p);
    p[3] = 40, p[w + 7] = 41, p[5 * w + 9] = 42;
    pics.push_back(p);
    pics.push_back(p);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(i * 37);
    pics.push_back(p);
    pics.push_back(flcenc::Pixels(size_t(w * h), 0));
    std::vector<uint8_t> rgb(768, 7);
    const std::vector<uint8_t> file = flcenc::encode(true, w, h, pics, 50, rgb.data());
    return std::string(file.begin(), file.end());
}

// 16 x 8 pixels of 16 bits: rows of 32 bytes. The word delta is made here, as the encoder
// writes 8-bit deltas only: at 16 bits its column skips count pixels, each word is a pixel and
// a last-pixel opcode gives the whole word.
inline std::string flx16Seed()
{
    constexpr int w = 16, h = 8, rowBytes = 2 * w;
    flcenc::Pixels first(size_t(rowBytes * h));
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = uint8_t(i / 6 % 4 + 0x20);
    std::vector<uint8_t> delta;
    const auto word = [&](unsigned v) {
        delta.push_back(uint8_t(v));
        delta.push_back(uint8_t(v >> 8));
    };
    const auto bytes = [&](std::initializer_list<uint8_t> b) {
        delta.insert(delta.end(), b.begin(), b.end());
    };
    // Two lines: after two skipped, a last pixel 0x8765 and two packets (3 pixels skipped, 2
    // words copied; 1 pixel skipped, one word 3 times); then the next line, one packet (a word
    // at pixel 0).
    for (unsigned v : {2u, 0xFFFEu, 0x8765u, 2u})
        word(v);
    bytes({3, 2});
    word(0x1234);
    word(0x5678);
    bytes({1, 0xFD});
    word(0x9ABC);
    word(1);
    bytes({0, 1});
    word(0xDEF0);
    flcenc::Pixels copy(size_t(rowBytes * h));
    for (size_t i = 0; i < copy.size(); ++i)
        copy[i] = uint8_t(i * 37);
    std::vector<uint8_t> rgb(768, 7);
    const std::vector<flcenc::Frame> frames = {
        {flcenc::kFrameType,
         {{flcenc::kColor256, flcenc::palette(rgb.data())},
          {flcenc::kByteRun, flcenc::byteRun(first, rowBytes, h)}}},
        {flcenc::kFrameType, {{flcenc::kDeltaFlc, delta}}},
        {flcenc::kFrameType, {}},
        {flcenc::kFrameType, {{flcenc::kFliCopy, copy}}},
        {flcenc::kFrameType, {{flcenc::kBlack, {}}}},
    };
    const std::vector<uint8_t> file = flcenc::file({true, w, h, 50, -1, 16}, frames);
    return std::string(file.begin(), file.end());
}

}  // namespace fuzz
