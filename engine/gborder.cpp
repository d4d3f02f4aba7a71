/*
 * Paints a frame around the window's absolute rectangle from six pictures. setImages checks each
 * picture and records its width and height, clear empties all six, and draw paints nothing and
 * returns 0 until every one is set. Draw tiles both edge pictures along the four sides first, then
 * puts the four corners on last.
 */
#include "gborder.h"

#include <initializer_list>

#include "lib/gviewprt.h"

GBorder::GBorder() { clear(); }

GBorder::GBorder(short x, short y, short w, short h, GWindow* parent) : GWindow(x, y, w, h, parent)
{
    clear();
}

void GBorder::clear()
{
    setBorder(0);
    setType(0);
    setValid(0);
    // With every piece emptied, draw refuses to paint until setImages succeeds again.
    horEdge_ = vertEdge_ = bottomRight_ = topRight_ = topLeft_ = bottomLeft_ = Piece{};
}

short GBorder::destroy()
{
    delete this;
    return 1;
}

short GBorder::setImages(char* topLeft, char* topRight, char* bottomRight, char* bottomLeft,
                         char* vertEdge, char* horEdge)
{
    char* all[6] = {topLeft, topRight, bottomRight, bottomLeft, vertEdge, horEdge};
    for (char* p : all)
        if (!p)
            return 0;
    // The edges are tiled by their size: a picture of width or height 0 would divide by zero
    // and one below would never step on, so such a set is refused like one with a null.
    for (char* p : all)
        if (imageWidth(p) < 1 || imageHeight(p) < 1)
            return 0;
    auto piece = [](const char* p) { return Piece{imageWidth(p), imageHeight(p), p}; };
    topLeft_ = piece(topLeft);
    topRight_ = piece(topRight);
    bottomRight_ = piece(bottomRight);
    bottomLeft_ = piece(bottomLeft);
    vertEdge_ = piece(vertEdge);
    horEdge_ = piece(horEdge);
    return 1;
}

short GBorder::draw()
{
    for (const Piece* p :
         {&horEdge_, &vertEdge_, &bottomRight_, &topRight_, &topLeft_, &bottomLeft_})
        if (!p->image)
            return 0;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // Where the right and bottom corners start; the edge tiles are given these as their limit, so
    // they stop at the corners.
    const short cornerX = short(right - topRight_.width + 1);
    const short cornerY = short(bottom - bottomLeft_.height + 1);

    // One tile more than fits whole, so the last, cut one covers the remainder: a side 100 pixels
    // long with tiles 32 wide gives nx 3 and tiles at 0, 32, 64 and 96.
    const int nx = (right - left + 1) / horEdge_.width;
    for (int i = 0; i <= nx; ++i) {
        const short x = short(left + i * horEdge_.width);
        GViewPort::putImage1(x, top, horEdge_.image, cornerX, 32767, 0, 0);
        GViewPort::putImage1(x, short(bottom - horEdge_.height + 1), horEdge_.image, cornerX, 32767,
                             0, 0);
    }
    const int ny = (bottom - top + 1) / vertEdge_.height;
    for (int j = 0; j <= ny; ++j) {
        const short y = short(top + j * vertEdge_.height);
        GViewPort::putImage1(left, y, vertEdge_.image, 32767, cornerY, 0, 0);
        GViewPort::putImage1(short(right - vertEdge_.width + 1), y, vertEdge_.image, 32767, cornerY,
                             0, 0);
    }
    // The corners go last so they cover the ends of the edge tiles.
    GViewPort::putImage1(left, top, topLeft_.image, 639, 479, 0, 0);
    GViewPort::putImage1(cornerX, top, topRight_.image, 639, 479, 0, 0);
    GViewPort::putImage1(left, cornerY, bottomLeft_.image, 639, 479, 0, 0);
    GViewPort::putImage1(cornerX, cornerY, bottomRight_.image, 639, 479, 0, 0);
    return 1;
}
