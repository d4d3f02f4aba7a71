// Small battle picture files written by the tests: every record one plain colour, so a pixel
// of the screen tells which record was drawn where.
#pragma once

#include <fstream>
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

// Every picture file of a battle, plain colours throughout, written into a test's data folder
// in place of what was there: backgrounds (colour 100 + n), role rows (party half 110, enemy
// half 120), the large enemy pictures and the shared ones of "warspec.raw" (130), shadows
// (131), portraits (140), digits, lamps (150 + record), the pointer file and the menu file.
#include <filesystem>

inline void writeBattleSet(const std::filesystem::path& to)
{
    auto put = [&](const char* name, const std::string& bytes) {
        std::filesystem::remove(to / name);
        std::ofstream(to / name, std::ios::binary) << bytes;
    };
    std::string s;
    for (int n = 0; n < 23; ++n)
        s += plainRecord(640, 320, 100 + n % 20);
    put("warbk.raw", s);
    s.clear();
    for (int row = 0; row < 163; ++row)
        s += plainRecord(40, 80, 110) + plainRecord(40, 80, 120);
    put("warrole.raw", s);
    s = plainRecord(148, 148, 130) + plainRecord(200, 200, 130) + plainRecord(156, 218, 130);
    for (int k = 0; k < 7; ++k)
        s += plainRecord(40, 80, 130);
    put("warspec.raw", s);
    s.clear();
    for (int k = 0; k < 85; ++k)
        s += plainRecord(45, 45, 131);
    put("warsh.raw", s);
    s.clear();
    for (int k = 0; k < 78; ++k)
        s += plainRecord(125, 150, 140);
    put("head.dat", s);
    s.clear();
    for (int k = 0; k < 10; ++k)
        s += plainRecord(7, 7, 1);
    put("sno.raw", s);
    s.clear();
    for (int k = 0; k < 20; ++k)
        s += plainRecord(11, 75, 150 + k);
    put("light.raw", s);
    put("plpnt.raw", pointerFile());
    put("warmenu.raw", menuFile());
}
