#include "gtitlwin.h"

#include <cstring>

#include "lib/gviewprt.h"

GTitleWin::GTitleWin() { reset(); }

GTitleWin::GTitleWin(short x, short y, short w, short h, GWindow* parent)
    : GWindow(x, y, w, h, parent)
{
    reset();
}

GTitleWin::GTitleWin(short x, short y, short w, short h, const char* text, GWindow* parent)
    : GWindow(x, y, w, h, parent)
{
    reset();
    setTitle(text);
}

short GTitleWin::destroy()
{
    delete this;
    return 1;
}

void GTitleWin::init(short x, short y, short w, short h, GWindow* parent)
{
    GWindow::operator()(x, y, w, h, parent);
    reset();
}

void GTitleWin::reset()
{
    // The band keeps the height of one blank although nothing is drawn in it.
    setTitle(" ");
    titleShown = 0;
}

void GTitleWin::setTitle(const char* text)
{
    if (!text) {
        std::strcpy(title, "  ");
        showTitle(0);
        return;
    }
    const size_t n = strnlen(text, kTitleSize - 1);
    std::memcpy(title, text, n);
    title[n] = 0;
    showTitle(1);
}

void GTitleWin::showTitle(short on)
{
    titleShown = on;
    titleHeight = on == 1 ? short(GViewPort::textHeight(title) + 8) : short(0);
}

short GTitleWin::sysDraw()
{
    GWindow::sysDraw();
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // The title is drawn for any shown value but 0, and yet a value other than 1 is meant to
    // hide it (its band then has height 0, and the rules would fall on the window's edge):
    // the two disagree, and only 1 shows it here.
    if (titleShown != 1)
        return 1;
    // Drawn as it is, a title wider than the window would reach past its edges, where a dialog
    // that puts the screen under it back leaves it behind: title and rules are cut at the
    // window's edges.
    short k1, k2, k3, k4;
    GViewPort::getValidArea(&k1, &k2, &k3, &k4);
    GViewPort::setValidArea(left, top, right, bottom);
    const short bw = borderWidth;
    GViewPort::outTextXY(short((left + right - GViewPort::textWidth(title)) / 2),
                         short(top + bw + 2), title, 248);
    const short yr = short(top + bw + titleHeight - 4);
    GViewPort::line(short(left + bw - 1), yr, short(right - bw), yr, char(dimColor), 0);
    GViewPort::line(short(left + bw - 2), short(yr + 1), short(right - bw + 1), short(yr + 1),
                    char(255), 0);
    GViewPort::line(short(left + bw - 1), short(yr + 2), short(right - bw), short(yr + 2),
                    char(dimColor), 0);
    GViewPort::line(short(left + bw - 1), short(yr + 3), short(right - bw), short(yr + 3),
                    char(255), 0);
    GViewPort::setValidArea(k1, k2, k3, k4);
    return 1;
}
