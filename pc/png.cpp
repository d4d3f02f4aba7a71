// Screen dumps as PNG files, written the safe way: a failure leaves an older dump whole.
#include <png.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <unistd.h>

#include "pc/pc.h"

namespace pc {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void noFlush(png_structp) {}

// The PNG file of the visible screen, in memory; empty when libpng fails.
std::vector<uint8_t> encodeScreen()
{
    const Card& c = card();
    std::vector<uint8_t> rgb = visibleRgb();
    const int w = c.width, h = c.height;
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    // The fastest compression: a dump of a replay's screen is read back, not kept for its size,
    // and zlib's default level made the encoding most of a replay's time.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, &rgb[size_t(y) * w * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

bool dumpPng(const std::string& hostPath, std::string* why)
{
    if (hostPath.empty()) {
        if (why)
            *why = "no file name";
        return false;
    }
    const std::vector<uint8_t> bytes = encodeScreen();
    if (bytes.empty()) {
        if (why)
            *why = hostPath + ": the picture cannot be encoded";
        return false;
    }
    // A host path as the user gave it: relative to the current directory, not the data's.
    std::string path = hostPath;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) {
            if (why)
                *why = hostPath + ": the current directory is gone";
            return false;
        }
        path = std::string(cwd) + "/" + path;
    }
    return writeFileSafely(path, bytes.data(), uint32_t(bytes.size()), why, true);
}

}  // namespace pc
