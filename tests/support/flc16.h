// A small FLC animation of 16 bits a pixel, for the callers that show only 8-bit ones.
#pragma once

#include <cstdint>
#include <string>

#include "tools/mkdata/flcenc.h"

// Two frames of w x h pixels, every pixel the word `value`. Each frame's copy holds only the
// rows that fit in w x h bytes: a caller that took it for 8 bits would fill its own buffer and
// no more, so its test fails on its checks rather than on a broken heap.
inline std::string sixteenBitAnimation(int w, int h, uint16_t value)
{
    flcenc::Pixels words(size_t(w) * size_t(h));
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
        words[i] = uint8_t(value);
        words[i + 1] = uint8_t(value >> 8);
    }
    const flcenc::Frame frame{flcenc::kFrameType, {{flcenc::kFliCopy, words}}};
    const auto file = flcenc::file({true, w, h, 10, -1, 16}, {frame, frame});
    return std::string(file.begin(), file.end());
}
