// The files the play window draws from, made up for the tests and benchmarks of the window: a
// tile file ("cels") and a people file ("peop"), each pixel given by a function of their own.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/bytes.h"

// `tiles` square tiles of `cell` pixels over a black palette: pixel(tile, x, y) is a tile's
// colour at (x, y), walkable(tile) its walking attribute.
template <class Pixel, class Walkable>
std::string tileFile(int cell, int tiles, Pixel pixel, Walkable walkable)
{
    Bytes b;
    b.raw("cels").i16(cell).i16(cell).raw(std::string(4, '\0')).i16(tiles);
    for (int i = 0; i < 768; ++i)
        b.u8(0);
    b.u8('C');
    for (int i = 0; i < tiles; ++i) {
        b.i16(cell).i16(cell);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                b.u8(pixel(i, x, y));
    }
    b.u8('M');
    for (int i = 0; i < tiles; ++i)
        b.u8(walkable(i));
    return b.s;
}

// `persons` people of one frame for each of the four facings, w x h pixels: pixel(person, x, y)
// is a person's colour at (x, y) in all four.
template <class Pixel>
std::string personFile(int w, int h, int persons, Pixel pixel)
{
    Bytes b;
    b.raw("peop").i16(w).i16(h).i16(1).i16(persons);
    for (int p = 0; p < persons; ++p)
        for (int f = 0; f < 4; ++f) {
            b.i16(w).i16(h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    b.u8(pixel(p, x, y));
        }
    return b.s;
}
