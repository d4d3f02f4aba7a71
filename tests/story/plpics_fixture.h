// Small battle picture files written by the tests: every record one plain colour, so a pixel
// of the screen tells which record was drawn where.
#pragma once

#include <string>

#include "tests/support/bytes.h"
#include "tests/support/tempdir.h"

// One record of w x h in `colour`.
inline std::string plainRecord(int w, int h, int colour)
{
    Bytes b;
    b.i16(w).i16(h);
    b.s.append(size_t(w) * size_t(h), char(colour));
    return b.s;
}

// Colours of the fixture's records.
constexpr int kPanelColour = 7;  // the lower panel of "warmenu.raw"
inline int buttonColour(int k, int lit) { return 10 + 2 * k + lit; }  // menu button k
inline int frameColour(int f) { return 40 + f; }                      // pointer frame f
constexpr int kArrowColour = 50, kAsleepColour = 51;

// "warmenu.raw": the 640 x 160 panel, then the 16 buttons of 59 x 33.
inline std::string menuFile()
{
    std::string s = plainRecord(640, 160, kPanelColour);
    for (int k = 0; k < 8; ++k)
        s += plainRecord(59, 33, buttonColour(k, 0)) + plainRecord(59, 33, buttonColour(k, 1));
    return s;
}

// "plpnt.raw": eight frames of 40 x 40, the arrow of 40 x 60, the asleep mark.
inline std::string pointerFile()
{
    std::string s;
    for (int f = 0; f < 8; ++f)
        s += plainRecord(40, 40, frameColour(f));
    return s + plainRecord(40, 60, kArrowColour) + plainRecord(40, 40, kAsleepColour);
}
