/*
 * Implements a scroll bar: a track between two arrow buttons, with a bar whose pixel position is
 * kept in step with an integer value in min..max. computeBar sizes the bar from the page step,
 * move turns a pixel into a value and pixelOf a value into a pixel. Arrows, paging clicks,
 * dragging and assignment all reach runMove, whose target may destroy the bar, so callers check a
 * Watch before touching it again.
 */
#include "gscrllbr.h"

#include <algorithm>

#include "gviewprt.h"
#include "trnglbtt.h"

GScrollBar::GScrollBar(short vert, short x, short y, short w, short h, GWindow* parent)
    : GWindow(x, y, w, h, parent), vertical(vert)
{
    barColour = baseColor;
    setBorder(0);
    setType(3);
    // Too small for arrows: no track, and the bar never moves.
    if (w <= 3 || h <= 3)
        return;
    // Vertical with w 16 and h 100: 14 by 14 arrows at y 1 and 85, track 15 to 85, thickness 14.
    if (vertical) {
        firstButton = new TriangleButton(1, 1, short(w - 2), short(w - 2), 'N', this);
        secondButton =
            new TriangleButton(1, short(h + 1 - w), short(w - 2), short(w - 2), 'S', this);
        barX = 1;
        barY = short(w - 1);
        trackStart = short(w - 1);
        trackEnd = short(h + 1 - w);
        thickness = short(w - 2);
    } else {
        firstButton = new TriangleButton(1, 1, short(h - 2), short(h - 2), 'W', this);
        secondButton =
            new TriangleButton(short(w + 1 - h), 1, short(h - 2), short(h - 2), 'E', this);
        barX = short(h - 1);
        barY = 1;
        trackStart = short(h - 1);
        trackEnd = short(w + 1 - h);
        thickness = short(h - 2);
    }
    computeBar();
    firstButton->setClickDown(objMethod(&GScrollBar::lineUp), this);
    secondButton->setClickDown(objMethod(&GScrollBar::lineDown), this);
}

GScrollBar::GScrollBar() = default;

short GScrollBar::destroy()
{
    delete this;
    return 1;
}

void GScrollBar::computeBar()
{
    // The count is taken in 64 bits so max - min + 1 cannot overflow. Track 70, range 0 to 99 and
    // pageStep 10 give a bar of 70 * 10 / 100 = 7 unless minBarLength is larger; the cap at track
    // - 5 leaves the bar room to move when a page covers the range.
    int track = trackEnd - trackStart;
    int64_t count = int64_t(max) - min + 1;
    int64_t len = count > 0 ? int64_t(track) * pageStep / count : track;
    if (len > track - 5)
        len = track - 5;
    else if (len < minBarLength)
        len = minBarLength;
    barLength = short(len);
    scale = float(track - barLength) / float(steps());
}

short GScrollBar::pixelOf(long v) const
{
    int s = span();
    if (s <= 0)
        return trackStart;
    return short(trackStart + (int64_t(v) - min) * s / steps());
}

void GScrollBar::move(short pixel)
{
    // The pixel is held between the track start and the last place where the whole bar fits.
    int p = std::max<int>(std::min<int>(pixel, trackEnd - barLength), trackStart);
    int s = span();
    // A pixel between two values goes to the upper one. The quotient is taken in whole
    // numbers rather than through the float scale, whose rounding could make a pixel that
    // stands exactly on a value look just past it and give the value after.
    int64_t u = s > 0 ? (int64_t(p - trackStart) * steps() + s - 1) / s : 0;
    // Position and value change only when the bar actually moves.
    if (p != position()) {
        (vertical ? barY : barX) = short(p);
        value = int32_t(std::clamp<int64_t>(min + u, INT32_MIN, INT32_MAX));
    }
    // On the grid the value is rounded down to min plus a multiple of lineStep: min 0, lineStep 10
    // and 37 give 30.
    if (onGridFlag == 1 && lineStep > 0)
        value = int32_t(min + int64_t(lineStep) * ((int64_t(value) - min) / lineStep));
    value = std::clamp(value, min, max);
}

void GScrollBar::runMove()
{
    // inCallback stops a call from inside the target's method from running it again.
    if (inCallback || !moveTarget || !moveMethod)
        return;
    Watch w(this);
    inCallback = 1;
    moveTarget->perform(moveMethod);
    // The flag is written only while the bar still exists.
    if (!w.dead())
        inCallback = 0;
}

GScrollBar& GScrollBar::operator=(long v)
{
    // After move, the value is set to the clamped number itself, because the pixel's value may
    // differ from it or move may leave the old value when the pixel does not change.
    long lv = std::clamp<long>(v, min, max);
    move(pixelOf(lv));
    value = int32_t(lv);
    runMove();
    return *this;
}

short GScrollBar::stepBy(long delta)
{
    Watch w(this);
    *this = long(value) + delta;
    if (w.dead())
        return 1;
    update();
    runMove();
    return 1;
}

short GScrollBar::lineUp() { return stepBy(-long(lineStep)); }

short GScrollBar::lineDown() { return stepBy(long(lineStep)); }

short GScrollBar::pageUp() { return stepBy(-long(pageStep)); }

short GScrollBar::pageDown() { return stepBy(long(pageStep)); }

void GScrollBar::setRange(long lo, long hi)
{
    // An empty range (hi below lo) would leave no value to stand on.
    min = int32_t(lo);
    max = int32_t(std::max(lo, hi));
    computeBar();
}

void GScrollBar::setScrollAmount(long line, long page)
{
    lineStep = int32_t(line);
    pageStep = int32_t(page);
    computeBar();
}

void GScrollBar::setMove(TheObjMethod method, TheObj* target)
{
    moveMethod = method;
    moveTarget = target;
}

void GScrollBar::setMinBarLength(short len)
{
    minBarLength = len;
    if (barLength < len)
        barLength = len;
}

short GScrollBar::axisPoint(short px, short py) const
{
    short rx, ry;
    abs2Rel(&rx, &ry, px, py);
    return vertical ? ry : rx;
}

short GScrollBar::rmouseDn(short px, short py)
{
    Watch w(this);
    short r = axisPoint(px, py);
    short pos = position();
    // The tests are strict, so a point on the bar's edge or at a track end does nothing.
    // dragOffset keeps the grip point under the mouse while dragging.
    if (pos < r && r < pos + barLength) {
        keepTrace(1);
        dragging = 1;
        dragOffset = short(r - pos);
    } else if (trackStart < r && r < pos) {
        pageUp();
    } else if (pos + barLength < r && r < trackEnd) {
        pageDown();
    }
    if (!w.dead())
        update();
    return 1;
}

short GScrollBar::mouseMove(short px, short py)
{
    if (!dragging)
        return 1;
    int32_t old = value;
    move(short(axisPoint(px, py) - dragOffset));
    update();
    if (value != old)
        runMove();
    return 1;
}

short GScrollBar::rmouseUp(short, short)
{
    keepTrace(0);
    dragging = 0;
    Watch w(this);
    *this = long(value);
    if (!w.dead())
        update();
    return 1;
}

short GScrollBar::draw()
{
    if (thickness <= 0 || barLength <= 0)
        return 1;
    short sx, sy, x2, y2;
    absBoundry(&sx, &sy, &x2, &y2);
    short bw = vertical ? thickness : barLength;
    short bh = vertical ? barLength : thickness;
    // drawEdge takes coordinates relative to the window and bar takes absolute ones, so only the
    // fill adds sx and sy.
    drawEdge(barX, barY, bw, bh, 2, 0);
    short fx = short(sx + barX + 1), fy = short(sy + barY + 1);
    GViewPort::bar(fx, fy, short(fx + bw - 3 - 1), short(fy + bh - 3 - 1), char(barColour));
    return 1;
}
