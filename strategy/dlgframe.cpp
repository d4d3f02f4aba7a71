// The cursor frame of the strategy dialogs.
#include "dlgframe.h"

#include <cstdio>

#include "lib/gviewprt.h"

void FramedDialog::drawFrame()
{
    // Drawing twice would keep the frame's own lines as the screen under it, so a frame already
    // shown is left alone.
    if (frameShown)
        return;
    short x1, y1, x2, y2;
    frameBox(&x1, &y1, &x2, &y2);
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (w > kFrameEdge || h > kFrameEdge) {
        std::printf(
            "A cursor frame of %d x %d pixels has edges longer than the %d kept under "
            "them: not drawn.\n",
            w, h, kFrameEdge);
        return;
    }
    // Each edge is kept as a one-pixel strip: the top and bottom rows, then the left and right
    // columns, which hold the corners again.
    GViewPort::getImage(x1, y1, x2, y1, frameSaves[0]);
    GViewPort::getImage(x1, y2, x2, y2, frameSaves[1]);
    GViewPort::getImage(x1, y1, x1, y2, frameSaves[2]);
    GViewPort::getImage(x2, y1, x2, y2, frameSaves[3]);
    frameLines(x1, y1, x2, y2);
    frameShown = 1;
}

void FramedDialog::eraseFrame()
{
    if (!frameShown)
        return;
    short x1, y1, x2, y2;
    frameBox(&x1, &y1, &x2, &y2);
    // The strips go back at the corners they were taken from, with 639 and 479 as the right and
    // bottom limit.
    GViewPort::putImage0(x1, y1, frameSaves[0], 639, 479, 0, 0);
    GViewPort::putImage0(x1, y2, frameSaves[1], 639, 479, 0, 0);
    GViewPort::putImage0(x1, y1, frameSaves[2], 639, 479, 0, 0);
    GViewPort::putImage0(x2, y1, frameSaves[3], 639, 479, 0, 0);
    frameShown = 0;
}
