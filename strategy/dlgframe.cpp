// The cursor frame of the strategy dialogs.
#include "dlgframe.h"

#include "lib/gviewprt.h"

namespace {

constexpr uint8_t kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;

}  // namespace

bool gridStep(uint8_t scan, short cols, short count, short* col, short* row)
{
    auto inGrid = [&](int r, int c) {
        return c >= 0 && c < cols && r >= 0 && r * cols + c < count;
    };
    short c = *col, r = *row;
    switch (scan) {
        case kScanLeft:
            if (c > 0 && inGrid(r, c))
                --c;
            break;
        case kScanRight:
            if (inGrid(r, c + 1))
                ++c;
            break;
        case kScanUp:
            if (r > 0)
                --r;
            break;
        case kScanDown:
            if (inGrid(r + 1, c))
                ++r;
            break;
        default:
            return false;
    }
    if (c == *col && r == *row)
        return false;
    *col = c;
    *row = r;
    return true;
}

void FramedDialog::drawFrame()
{
    if (frameShown)
        return;
    short x1, y1, x2, y2;
    frameBox(&x1, &y1, &x2, &y2);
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
    GViewPort::putImage0(x1, y1, frameSaves[0], 639, 479, 0, 0);
    GViewPort::putImage0(x1, y2, frameSaves[1], 639, 479, 0, 0);
    GViewPort::putImage0(x1, y1, frameSaves[2], 639, 479, 0, 0);
    GViewPort::putImage0(x2, y1, frameSaves[3], 639, 479, 0, 0);
    frameShown = 0;
}
