// Seed of the animation player's fuzz target: a small FLC holding every chunk kind the player
// decodes (palette, run-length, word delta, copy, black, a frame without chunks).
#pragma once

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

}  // namespace fuzz
