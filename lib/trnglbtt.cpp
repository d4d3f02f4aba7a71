/*
 * Draws a push button whose face carries an outlined triangle instead of a caption. sysDraw first
 * runs GWindow::sysDraw with type forced to 1. It then restores the real type and draws three
 * lines from the absolute bounds, choosing the lit and shadow colours by whether that type is 3.
 */
#include "trnglbtt.h"

#include "gviewprt.h"

TriangleButton::TriangleButton(short x, short y, short w, short h, char dir, GWindow* parent)
    : GPushButton(x, y, w, h, parent), direction(dir)
{
    setType(2);
}

short TriangleButton::destroy()
{
    delete this;
    return 1;
}

short TriangleButton::sysDraw()
{
    // The saved type decides the shading below and must be put back, or the button would keep type
    // 1.
    short t = type;
    type = 1;
    GWindow::sysDraw();
    type = t;

    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    short mx = short((x1 + x2) / 2), my = short((y1 + y2) / 2);
    // Pressed (sunken) swaps the lit and the shadow side.
    char L = char(t == 3 ? dimColor : brightColor);
    char D = char(t == 3 ? brightColor : dimColor);
    switch (direction) {
        case 'N':
            GViewPort::line(x1, y2, mx, y1, L, 0);
            GViewPort::line(x1, y2, x2, y2, D, 0);
            GViewPort::line(mx, y1, x2, y2, D, 0);
            break;
        case 'S':
            GViewPort::line(mx, y2, x2, y1, D, 0);
            GViewPort::line(x1, y1, x2, y1, L, 0);
            GViewPort::line(x1, y1, mx, y2, L, 0);
            break;
        case 'W':
            GViewPort::line(x1, my, x2, y2, D, 0);
            GViewPort::line(x1, my, x2, y1, L, 0);
            GViewPort::line(x2, y1, x2, y2, D, 0);
            break;
        case 'E':
            GViewPort::line(x1, y1, x1, y2, L, 0);
            GViewPort::line(x1, y1, x2, my, L, 0);
            GViewPort::line(x1, y2, x2, my, D, 0);
            break;
        default:
            break;
    }
    return 1;
}
