/*
 * Opens the file with FlxPlayer as 8-bit and makes two buffers the size of one frame. The frame
 * buffer gets the frame's size header. The other is filled with the screen under the animation's
 * rectangle. Each frame is decoded after the retrace and put at (x, y), followed by a 30-tick
 * pause. The player is closed and the last frame is left on the screen.
 */
#include "flcplay.h"

#include <cstdio>
#include <vector>

#include "engine/flxlib.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"

short playFlc(short x, short y, const char* path, short firstOnly, short opaque)
{
    FlxPlayer player;
    if (!player.open8Bit(path)) {
        std::printf("error loading file %s\n", path);
        return 0;
    }
    const short w = player.width(), h = player.high();
    // Each buffer is w*h pixels behind a 4-byte image header; readFrame writes past that header,
    // at offset 4.
    std::vector<char> frame(size_t(w) * size_t(h) + 4), under(size_t(w) * size_t(h) + 4);
    putImageSize(frame.data(), w, h);
    GViewPort::getImage(x, y, short(x + w - 1), short(y + h - 1), under.data());
    const short frames = firstOnly == 1 ? short(1) : player.frames();
    for (short i = 0; i < frames; ++i) {
        GViewPort::waitVS();
        player.readFrame(frame.data() + 4);
        if (opaque) {
            GViewPort::putImage0(x, y, frame.data(), 639, 479, 0, 0);
        } else {
            // The saved background goes down first, so the previous frame cannot show through the
            // colour-0 pixels of this one.
            GViewPort::putImage0(x, y, under.data(), 639, 479, 0, 0);
            GViewPort::putImage1(x, y, frame.data(), 639, 479, 0, 0);
        }
        GNotifier::delay(30);
    }
    player.close();
    return 1;
}
