// The edges under a dialog's cursor frame.
#include "dlgframe.h"

void keepFrameEdges(short x1, short y1, short x2, short y2, FrameEdges& edges)
{
    GViewPort::getImage(x1, y1, x2, y1, edges[0]);
    GViewPort::getImage(x1, y2, x2, y2, edges[1]);
    GViewPort::getImage(x1, y1, x1, y2, edges[2]);
    GViewPort::getImage(x2, y1, x2, y2, edges[3]);
}

void putFrameEdges(short x1, short y1, short x2, short y2, const FrameEdges& edges)
{
    GViewPort::putImage0(x1, y1, edges[0], 639, 479, 0, 0);
    GViewPort::putImage0(x1, y2, edges[1], 639, 479, 0, 0);
    GViewPort::putImage0(x1, y1, edges[2], 639, 479, 0, 0);
    GViewPort::putImage0(x2, y1, edges[3], 639, 479, 0, 0);
}
