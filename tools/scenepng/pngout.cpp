/*
 * Writes a View to a PNG file through libpng, setting things up in the order libpng requires: the
 * file and the write structs, a setjmp landing for errors, then the header, the 256-entry palette,
 * every row and the end.
 */
#include "pngout.h"

#include <png.h>

#include <cstdio>

bool writePng(const std::string& path, const View& v, const uint8_t* pal6)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a failure by jumping back here, so both structs are freed and the file is
    // closed before returning false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(v.w), png_uint_32(v.h), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; ++i) {
        // Widens a 6-bit level to 8 bits so the full range maps onto the full range: 63 gives 252
        // | 3 = 255, and 0 stays 0.
        auto widen = [](uint8_t c) { return png_byte((c << 2) | (c >> 4)); };
        colours[i] = {widen(pal6[3 * i]), widen(pal6[3 * i + 1]), widen(pal6[3 * i + 2])};
    }
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    for (int r = 0; r < v.h; ++r)
        png_write_row(png, const_cast<png_bytep>(v.px.data() + size_t(r) * size_t(v.w)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Success also depends on fclose, since it is what flushes the last buffered bytes to the
    // file.
    return std::fclose(f) == 0;
}
