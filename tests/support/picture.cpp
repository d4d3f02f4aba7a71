/*
 * Reads and writes PNG files through libpng's simplified png_image interface, always as 8-bit RGB
 * rows packed with no padding.
 */
#include "tests/support/picture.h"

#include <png.h>

#include <stdexcept>

Picture readPng(const std::filesystem::path& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        throw std::runtime_error("cannot read " + file.string());
    // Setting the format after the header is read makes libpng convert any colour type to RGB, so
    // PNG_IMAGE_SIZE is width*height*3, the layout Picture::at indexes.
    image.format = PNG_FORMAT_RGB;
    Picture p;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr))
        throw std::runtime_error("cannot read " + file.string());
    p.width = int(image.width);
    p.height = int(image.height);
    return p;
}

bool writePng(const std::filesystem::path& file, const Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 means rows of width*3 bytes; libpng returns nonzero on success.
    return png_image_write_to_file(&image, file.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
}
