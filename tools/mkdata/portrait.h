// What the two games' sample portraits share: a ground in bands of a colour the portrait's hash
// picks, and the colours of the clothes, the skin and the hair.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "canvas.h"
#include "palette.h"

namespace mkdata {

// A portrait of w x h whose ground is one of `grounds`, picked by `hashValue`, a step lighter
// every `band` rows down.
inline Canvas portraitGround(int w, int h, uint32_t hashValue, std::initializer_list<int> grounds,
                             int band)
{
    const int ground = grounds.begin()[hashValue % grounds.size()];
    Canvas c(w, h, 0);
    for (int y = 0; y < h; ++y)
        c.bar(0, y, w - 1, y, ground + 1 + y / band);
    return c;
}

struct PortraitColours {
    int cloth, skin, hair;
};

// Warriors wear armour, thinkers robes; the skin varies a little; the hair has a colour of its
// own up to `grey` years (or levels), is grey up to `white` and white past it.
inline PortraitColours portraitColours(uint32_t h, bool warrior, int years, int grey, int white)
{
    using namespace pal;
    return {warrior ? kGrey + 6 + int(h >> 4) % 4 : (h & 1 ? kRed + 5 : kAmber + 4),
            kSkin + 8 + int(h >> 8) % 3,
            years > white  ? kGrey + 12
            : years > grey ? kGrey + 7
                           : kGrey + 1 + int(h >> 12) % 2};
}

}  // namespace mkdata
