// Host keys as a US keyboard under DOS gives them to int 16h: (scan code << 8 | character).
#pragma once

#include <cstdint>

#include <SDL.h>

namespace pc::sdl {

// The BIOS word for a key going down with the modifiers `mod` (SDL's KMOD_* bits, Num Lock and
// Caps Lock included); 0 for keys the BIOS keeps to itself (Shift, Ctrl, Alt, the locks).
// Keys are taken by their place on the keyboard, so a host layout other than US types as a US
// keyboard would.
uint16_t biosKeyWord(SDL_Scancode key, uint16_t mod);

// Milliseconds before the first repeat and between repeats for int 16h 0305h's codes.
uint32_t typematicDelayMs(uint8_t delayCode);
uint32_t typematicPeriodMs(uint8_t rateCode);

}  // namespace pc::sdl
