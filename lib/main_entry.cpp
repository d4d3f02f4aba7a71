// The library's main: sets the interface colours (until a palette file replaces them) and runs
// the program's gmain.
#include <cstdint>

#include "gvideo.h"
#include "main_entry.h"

namespace {

struct InterfaceColour {
    short entry;
    uint8_t r, g, b;
};

// Entry 251 (the windows' default colour) is left as the video mode set it.
constexpr InterfaceColour kColours[] = {
    {249, 0, 0, 0},     // black
    {255, 63, 63, 63},  // white
    {246, 63, 0, 0},    // red
    {244, 0, 63, 0},    // green
    {245, 0, 0, 63},    // blue
    {252, 56, 56, 56},  // window background
    {253, 41, 41, 41},  // shadow side of frames
    {254, 63, 63, 63},  // lit side of frames
    {250, 62, 62, 62},  // light grey
    {248, 32, 0, 0},    // dark red, the default text colour
    {247, 31, 31, 31},  // mid grey
};

}  // namespace

int main(int argc, char* argv[])
{
    for (const InterfaceColour& c : kColours)
        GVIDEO::setDAC(c.entry, c.r, c.g, c.b);
    return int16_t(gmain(argc, argv));
}
