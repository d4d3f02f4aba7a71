/*
 * Checks that a file can be opened, and draws picture buffers with colour 0 left see-through. A
 * picture can be drawn as it is, mirrored through the viewport's reversed put, or as a one-colour
 * silhouette that goes through the same transparent path.
 */
#include "plpics.h"

#include <algorithm>

#include "lib/file.h"
#include "lib/gviewprt.h"

namespace story::pl {

bool fileExists(const char* file)
{
    File f(file);
    if (!f.open(File::kRead))
        return false;
    f.close();
    return true;
}

void putTransparent(int x, int y, const Image& img, bool mirrored)
{
    if (img.empty())
        return;
    if (mirrored)
        GViewPort::putImageR1(short(x), short(y), img.data(), 639, 479, 0, 0);
    else
        rawpic::putTransparent(x, y, img);
}

void putSilhouette(int x, int y, const Image& img, uint8_t colour, bool mirrored)
{
    if (img.empty())
        return;
    // The copy keeps the 4-byte width and height header, since the replacement starts at byte 4;
    // every non-zero pixel after it becomes `colour`, so 0 stays see-through.
    Image shape = img;
    std::replace_if(
        shape.begin() + 4, shape.end(), [](char c) { return c != 0; }, char(colour));
    putTransparent(x, y, shape, mirrored);
}

}  // namespace story::pl
