// The sample palettes: 256 entries of 6-bit red, green, blue.
#pragma once

#include <array>
#include <cstdint>

namespace mkdata {

using Palette = std::array<uint8_t, 768>;

// Layout shared by both palettes, so pictures can draw in ramps: 16 blocks of 16 entries.
namespace pal {
constexpr int kBlack = 0;
constexpr int kWater = 8;     // 8 entries the strategy view cycles
constexpr int kGrey = 16;     // 16 steps, dark to white
constexpr int kRed = 32;      // dark, full, pale
constexpr int kOrange = 48;   // dark, full, pale
constexpr int kGold = 64;     // pale to dark; 66 is the bright highlight of texts
constexpr int kFire = 80;     // up and down again: a loop to cycle
constexpr int kDeepRed = 96;  // pale, full (102), dark brown: bars, dialog base (104)
constexpr int kGreen = 112;   // dark, full, pale
constexpr int kCyan = 128;    // dark, full (135), pale
constexpr int kLeaf = 144;    // dark, full (153), dark
constexpr int kPurple = 160;  // dark, full, pale
constexpr int kSkin = 176;    // dark, full, pale
constexpr int kBlue = 192;    // dark, full, pale
constexpr int kAmber = 208;   // dark, 210 and 215 for cursor frames, pale
constexpr int kOlive = 224;   // dark, full, pale
constexpr int kTextGold = 66;
constexpr int kWhite = 255;
}  // namespace pal

// "mirpal.dat" (strategy = false) and "mirel2.pal" (strategy = true, a deeper sea).
Palette makePalette(bool strategy);

}  // namespace mkdata
