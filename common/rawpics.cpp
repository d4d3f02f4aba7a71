/*
 * Reads raw picture records from a file into byte buffers, and moves those buffers between memory
 * and the screen through GViewPort. readPictures empties every output before reading and again on
 * any failure, so the caller sees either all records or none. blank builds the buffer that grab
 * then fills from the screen.
 */
#include "rawpics.h"

#include "lib/file.h"
#include "lib/gviewprt.h"

namespace rawpic {

bool readPictures(const char* file, uint32_t offset, int w, int h, Image* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i].clear();
    if (w <= 0 || h <= 0)
        return false;
    File f(file);
    if (!f.open(File::kRead))
        return false;
    // A seek that lands anywhere but the offset counts as failure, so no record is read from the
    // wrong place.
    bool ok = f.at(offset) == offset;
    for (int i = 0; ok && i < count; ++i) {
        Image& img = out[i];
        // The size comes from w and h: 32 x 24 gives 772 bytes, and the record's own header must
        // then agree.
        img.assign(size_t(recordBytes(w, h)), 0);
        ok = f.read(img.data(), int32_t(img.size())) == int32_t(img.size()) &&
             imageWidth(img.data()) == w && imageHeight(img.data()) == h;
    }
    f.close();
    if (!ok)
        for (int i = 0; i < count; ++i)
            out[i].clear();
    return ok;
}

Image blank(int w, int h, char colour)
{
    Image img(size_t(recordBytes(w, h)), colour);
    putImageSize(img.data(), w, h);
    return img;
}

Image grab(int x, int y, int w, int h)
{
    Image img = blank(w, h);
    // The corners are inclusive: w = 10 at x = 5 ends at column 14.
    GViewPort::getImage(short(x), short(y), short(x + w - 1), short(y + h - 1), img.data());
    return img;
}

void putOpaque(int x, int y, const Image& img)
{
    if (!img.empty())
        GViewPort::putImage(short(x), short(y), img.data(), 0);
}

void putTransparent(int x, int y, const Image& img)
{
    if (!img.empty())
        GViewPort::putImage(short(x), short(y), img.data(), 1);
}

}  // namespace rawpic
