/*
 * Builds a tree of windows and runs their drawing, events, scrolling and modal loops. Each window
 * keeps up to kMaxChildren child pointers in fixed slots and a position relative to its parent;
 * absBoundry sums these positions up the chain to reach screen coordinates. sysDraw clips
 * GViewPort to the window, paints the background, edges and border, then calls draw, and update
 * repeats this down the visible subtree. Event entry points call an overridable hook and then a
 * callback, each guarded by a Watch, so a window destroyed inside them is not touched again. Modal
 * loops run in the notifier, and an optional GTimer entry can end them.
 */
#include "gwindow.h"

#include <algorithm>
#include <cstring>

#include "gnotifir.h"
#include "gscrllbr.h"
#include "gtimer.h"
#include "gviewprt.h"
#include "pc/pc.h"
#include "rimage.h"

// Pushes the watch onto the window's list; nested entry points form a stack through prev_.
GWindow::Watch::Watch(GWindow* w) : w_(w), prev_(w ? w->watches_ : nullptr)
{
    if (w_)
        w_->watches_ = this;
}

GWindow::Watch::~Watch()
{
    // Pops itself only while the window lives; once the window's destructor has marked it dead, w_
    // may already be gone.
    if (w_ && !dead_)
        w_->watches_ = prev_;
}

// ---------------------------------------------------------------------------------------------
// Construction and the tree.

GWindow::GWindow(short x, short y, short w, short h, GWindow* parent)
{
    initialise(x, y, w, h, parent, false);
}

GWindow::GWindow() { initialise(0, 0, 0, 0, nullptr, false); }

void GWindow::operator()(short x, short y, short w, short h, GWindow* parent)
{
    initialise(x, y, w, h, parent, true);
}

void GWindow::initialise(short nx, short ny, short w, short h, GWindow* p, bool again)
{
    // Running the initialisation again must not leave the window in its old parent's children
    // (it would be destroyed twice) nor orphan its own children.
    if (again && parent)
        parent->removeChild(this);
    dispChild = 1;
    parent = p;
    owner = nullptr;
    layer = 0;
    validFlag = 1;
    modalFlag = 0;
    if (!again) {
        childNum = 0;
        std::fill(std::begin(children), std::end(children), nullptr);
    }
    if (parent) {
        // The child sits one layer deeper than its parent; a full child list stops at the
        // assertion.
        layer = short(parent->layer + 1);
        GASSERT(parent->addChild(this), "gwindow", 344);
    }
    x = nx;
    y = ny;
    width = w;
    height = h;
    clientX = clientY = 0;
    clientW = w;
    clientH = h;
    mouseIn = 0;
    mouseDown = 0;
    setBorder(1);
    setType(2);
    visible = 1;
    keepTraceFlag = 0;
    // Registered with the notifier only once, even when initialised again.
    if (!notifier().isExistWin(this))
        notifier().addClient(this);
    // Every initialisation resets the callbacks to empty.
    dbClickCb = onScrollCb = clickUpCb = clickDownCb = ObjCallback();
    mouseEnterCb = mouseExitCb = mouseMoveCb = ObjCallback();
    scrollX = scrollY = 0;
    verBar = horBar = nullptr;
    sideGap = 0;
    baseImg = nullptr;
    // These colours are palette indices.
    baseColor = 252;
    brightColor = 254;
    dimColor = 253;
    winColor = 251;
    textColor = 248;
    focus = 0;
    lastClickTime = 0;
    // Measured in pc::clock ticks and compared with the time between two right-button releases.
    dbClickPeriod = 30;
    // -1 marks that no earlier click has been seen.
    lastClickX = lastClickY = -1;
    borderWin = nullptr;
    keyBusy = 0;
    clicked = 0;
}

GWindow::~GWindow()
{
    // Every watch on the stack is marked dead first, so entry points still running for this window
    // stop touching it.
    for (Watch* w = watches_; w; w = w->prev_)
        w->dead_ = true;
    watches_ = nullptr;
    notifier().freeClient(this);
    if (parent)
        parent->removeChild(this);
    // Each child is taken off the list and loses its parent before its destroy runs, so its
    // destructor does not call back into removeChild here.
    for (int i = 0; i < kMaxChildren; ++i) {
        if (GWindow* c = children[i]) {
            children[i] = nullptr;
            --childNum;
            c->parent = nullptr;
            c->destroy();
        }
    }
    // Ends any modal loop and removes a pending modalTimeUp timer.
    endModal();
}

short GWindow::destroy()
{
    // delete this means the window must come from new, and nothing of it may be used after this
    // call.
    delete this;
    return 1;
}

void GWindow::destroyChildren()
{
    // Walks the slots from the last one down.
    for (int i = kMaxChildren - 1; i >= 0; --i) {
        GWindow* c = children[i];
        if (!c)
            continue;
        c->destroy();  // a destroyed child takes itself off the list
        // A child whose destroy did not remove it is cleared here, so the slots and childNum still
        // agree.
        if (children[i] == c) {
            children[i] = nullptr;
            --childNum;
            c->parent = nullptr;
        }
    }
}

short GWindow::addChild(GWindow* w)
{
    // Asserts that a slot is free; the first empty slot takes the child, which then gets this
    // window as its parent.
    GASSERT(childNum < kMaxChildren, "gwindow", 787);
    for (int i = 0; i < kMaxChildren; ++i) {
        if (!children[i]) {
            children[i] = w;
            ++childNum;
            w->parent = this;
            return 1;
        }
    }
    return 0;
}

short GWindow::removeChild(GWindow* w)
{
    // Only the slot is cleared; w's parent pointer is left for the caller.
    if (childNum <= 0)
        return 0;
    for (int i = 0; i < kMaxChildren; ++i) {
        if (children[i] == w) {
            children[i] = nullptr;
            --childNum;
            return 1;
        }
    }
    return 0;
}

short GWindow::isParentOf(const GWindow* w) const
{
    if (!w)
        return 0;
    // Counts ancestors at any depth; a window is not its own parent, so isParentOf(this) gives 0.
    for (const GWindow* p = w->parent; p; p = p->parent)
        if (p == this)
            return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Geometry.

void GWindow::move(short nx, short ny)
{
    x = nx;
    y = ny;
}

void GWindow::resize(short w, short h)
{
    width = w;
    height = h;
    // A border window always covers the whole window, starting at its (0, 0).
    if (GWindow* b = borderWindow()) {
        b->resize(w, h);
        b->move(0, 0);
    }
}

void GWindow::size(short* w, short* h) const
{
    *w = width;
    *h = height;
}

void GWindow::boundry(short* x1, short* y1, short* x2, short* y2) const
{
    *x1 = x;
    *y1 = y;
    *x2 = short(x + width - 1);
    *y2 = short(y + height - 1);
}

void GWindow::absBoundry(short* x1, short* y1, short* x2, short* y2) const
{
    short px = 0, py = 0;
    // The recursion up to the root adds each parent's position: a child at (5, 5) of a parent at
    // (10, 20), 30 wide, spans x 15 to 44.
    if (parent) {
        short dx2, dy2;
        parent->absBoundry(&px, &py, &dx2, &dy2);
    }
    *x1 = short(x + px);
    *y1 = short(y + py);
    *x2 = short(*x1 + width - 1);
    *y2 = short(*y1 + height - 1);
}

void GWindow::abs2Rel(short* rx, short* ry, short ax, short ay) const
{
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    *rx = short(ax - x1);
    *ry = short(ay - y1);
}

void GWindow::getClient(short* cx, short* cy, short* cw, short* ch) const
{
    *cx = clientX;
    *cy = clientY;
    *cw = clientW;
    *ch = clientH;
}

void GWindow::setClient(short cx, short cy, short cw, short ch)
{
    // The client origin is kept inside the window, and the client size is cut so it ends at the
    // window edge: width 100, cx = 90, cw = 20 leave cw = 10. Negative sizes become 0.
    cx = std::clamp<short>(cx, 0, std::max<short>(width, 0));
    cy = std::clamp<short>(cy, 0, std::max<short>(height, 0));
    if (cw < 0)
        cw = 0;
    if (cx + cw > width)
        cw = short(width - cx);
    if (ch < 0)
        ch = 0;
    if (cy + ch > height)
        ch = short(height - cy);
    clientX = cx;
    clientY = cy;
    clientW = cw;
    clientH = ch;
}

void GWindow::getStartPoint(short* sx, short* sy) const
{
    *sx = scrollX;
    *sy = scrollY;
}

// ---------------------------------------------------------------------------------------------
// Appearance.

void GWindow::setBorder(short on)
{
    border = on;
    // A border is 4 pixels wide; sysDraw draws it only when it is wider than 2.
    borderWidth = on ? 4 : 0;
}

void GWindow::setHierBaseColor(uint8_t c)
{
    // Recursion carries the colour to every descendant; the Dim and Bright versions below work the
    // same way.
    baseColor = c;
    for (GWindow* ch : children)
        if (ch)
            ch->setHierBaseColor(c);
}

void GWindow::setHierDimColor(uint8_t c)
{
    dimColor = c;
    for (GWindow* ch : children)
        if (ch)
            ch->setHierDimColor(c);
}

void GWindow::setHierBrightColor(uint8_t c)
{
    brightColor = c;
    for (GWindow* ch : children)
        if (ch)
            ch->setHierBrightColor(c);
}

GWindow* GWindow::borderWindow() const
{
    // The border window class derives from GWindow alone, so its GWindow part starts the
    // object; the engine keeps that so.
    return reinterpret_cast<GWindow*>(borderWin);
}

short GWindow::setBorderWin(GBorder* b)
{
    borderWin = b;
    // The new border window is sized to the whole window and placed at its corner, just as resize
    // does.
    if (GWindow* w = borderWindow()) {
        w->resize(width, height);
        w->move(0, 0);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Visibility and drawing.

void GWindow::show(short on)
{
    visible = on;
    // Any value other than 1 hides the window; children follow recursively through show. Nothing
    // is redrawn here.
    if (on == 1)
        showWindow();
    else
        hideWindow();
}

void GWindow::showWindow()
{
    visible = 1;
    for (GWindow* c : children)
        if (c)
            c->show(1);
}

void GWindow::hideWindow()
{
    visible = 0;
    for (GWindow* c : children)
        if (c)
            c->show(0);
}

void GWindow::showChild()
{
    for (GWindow* c : children)
        if (c)
            c->show(1);
}

void GWindow::hideChild()
{
    for (GWindow* c : children)
        if (c)
            c->show(0);
}

short GWindow::update()
{
    // A hidden window draws neither itself nor its children.
    if (!visible)
        return 1;
    CursorHidden off;
    sysDraw();
    // Children are drawn after the parent so they paint over it, in slot order, and each recurses
    // only when visible.
    if (dispChild == 1)
        for (int i = 0; i < kMaxChildren; ++i)
            if (GWindow* c = children[i])
                c->update();
    return 1;
}

short GWindow::sysDraw()
{
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    short k1, k2, k3, k4;
    // The caller's valid area is saved, the window's rectangle becomes the clip, and the saved
    // area is put back after draw.
    GViewPort::getValidArea(&k1, &k2, &k3, &k4);
    GViewPort::setValidArea(x1, y1, x2, y2);
    // Type 0 paints no background or edges, only what draw adds.
    if (type != 0) {
        const char* img = baseImg ? baseImg->gets() : nullptr;
        int tw = img ? imageWidth(img) : 0, th = img ? imageHeight(img) : 0;
        if (tw > 0 && th > 0) {
            // The last column and row of the window are covered too: a tile starts wherever
            // one more fits, up to and on the window's last pixel, rather than only before it,
            // which left that column or row unpainted (stale screen showing through) when the
            // window is one pixel more than a whole number of tiles.
            CursorHidden off;
            for (int px = x1; px <= x2; px += tw)
                for (int py = y1; py <= y2; py += th)
                    GViewPort::putImage0(short(px), short(py), img, 639, 479, 0, 0);
        } else {
            // A picture without pixels is not tiled (its step would never move on).
            GViewPort::bar(x1, y1, x2, y2, char(baseColor));
        }
        // Type 1 gets a background but no outer edge.
        if (type != 1)
            drawEdge(sideGap, sideGap, short(width - 2 * sideGap), short(height - 2 * sideGap),
                     type, 0);
        // The border is a sunken pair: an outer type 3 edge with a type 2 edge one pixel inside
        // it. With sideGap 0, borderWidth 4 and width 100, g = 2 and w = 92, giving edges 96 and
        // 94 pixels wide at offsets 2 and 3.
        if (border && borderWidth > 2) {
            short g = short(sideGap + borderWidth - 2);
            short w = short(width - 2 * borderWidth - 2 * sideGap);
            short h = short(height - 2 * borderWidth - 2 * sideGap);
            drawEdge(g, g, short(w + 4), short(h + 4), 3, 0);
            drawEdge(short(g + 1), short(g + 1), short(w + 2), short(h + 2), 2, 0);
        }
    }
    draw();
    GViewPort::setValidArea(k1, k2, k3, k4);
    return 1;
}

void GWindow::drawEdge(short ex, short ey, short w, short h, short t, short fill)
{
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    // ex, ey, w and h are relative to the window's top-left corner.
    short X1 = short(x1 + ex), Y1 = short(y1 + ey);
    short X2 = short(X1 + w - 1), Y2 = short(Y1 + h - 1);
    uint8_t light, dark;
    // Type 2 is raised, with bright top and left and dim bottom and right; type 3 is sunken; type
    // 1 is all 249, and any other type all 255.
    switch (t) {
        case 2:
            light = brightColor, dark = dimColor;
            break;
        case 3:
            light = dimColor, dark = brightColor;
            break;
        case 1:
            light = dark = 249;
            break;
        default:
            light = dark = 255;
            break;
    }
    CursorHidden off;
    // The inside is filled only when asked for and when there is an inside to fill.
    if (fill == 1 && w > 1 && h > 1)
        GViewPort::bar(short(X1 + 1), short(Y1 + 1), short(X2 - 1), short(Y2 - 1), char(baseColor));
    // Dark sides are drawn first and light sides last, so the top-right and bottom-left corners
    // end up light.
    GViewPort::line(X1, Y2, X2, Y2, char(dark), 0);
    GViewPort::line(X2, Y1, X2, Y2, char(dark), 0);
    GViewPort::line(X1, Y1, X2, Y1, char(light), 0);
    GViewPort::line(X1, Y1, X1, Y2, char(light), 0);
}

void GWindow::clientCorner(short* cx, short* cy) const
{
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    *cx = short(x1 + clientX);
    *cy = short(y1 + clientY);
}

void GWindow::clientToScreen(short* px, short* py) const
{
    short cx, cy;
    // Client coordinates less the scroll offset: with client corner (50, 60) and scroll (0, 100),
    // point (10, 110) lands at (60, 70).
    clientCorner(&cx, &cy);
    *px = short(cx + *px - scrollX);
    *py = short(cy + *py - scrollY);
}

void GWindow::clipToClient() const
{
    // The rectangle reaches one pixel past the client area on the right and at the bottom.
    short cx, cy;
    clientCorner(&cx, &cy);
    GViewPort::setValidArea(cx, cy, short(cx + clientW), short(cy + clientH));
}

void GWindow::clipToScreen()
{
    // Resets the clip to the whole screen, not to what it was before; every draw helper ends this
    // way.
    GViewPort::setValidArea(0, 0, GViewPort::maxX(), GViewPort::maxY());
}

void GWindow::drawImage(short px, short py, char* img, short t)
{
    clientToScreen(&px, &py);
    clipToClient();
    // Only types 0 (opaque) and 1 (transparent) draw, but the clip is reset either way.
    if (img && (t == 0 || t == 1)) {
        CursorHidden off;
        if (t == 0)
            GViewPort::putImage0(px, py, img, 639, 479, 0, 0);
        else
            GViewPort::putImage1(px, py, img, 639, 479, 0, 0);
    }
    clipToScreen();
}

void GWindow::drawBar(short x1, short y1, short x2, short y2, char colour)
{
    clientToScreen(&x1, &y1);
    clientToScreen(&x2, &y2);
    short cx, cy;
    clientCorner(&cx, &cy);
    // Clipped here instead of through the valid area, to the same rectangle clipToClient uses.
    x1 = std::max(x1, cx);
    y1 = std::max(y1, cy);
    x2 = std::min<short>(x2, short(cx + clientW));
    y2 = std::min<short>(y2, short(cy + clientH));
    // The tests are strict, so a bar one pixel wide or high after clipping is not drawn.
    if (x1 < x2 && y1 < y2)
        GViewPort::bar(x1, y1, x2, y2, colour);
}

void GWindow::drawLine(short x1, short y1, short x2, short y2, char colour, short style)
{
    clientToScreen(&x1, &y1);
    clientToScreen(&x2, &y2);
    clipToClient();
    // Style 0 draws, style 1 xors, and any other style draws nothing.
    if (style == 0)
        GViewPort::line(x1, y1, x2, y2, colour, 0);
    else if (style == 1)
        GViewPort::lineXor(x1, y1, x2, y2, colour);
    clipToScreen();
}

void GWindow::drawTextXY(short px, short py, const char* text, char colour)
{
    clientToScreen(&px, &py);
    clipToClient();
    if (text)
        GViewPort::outTextXY(px, py, text, uint8_t(colour));
    clipToScreen();
}

void GWindow::drawDot(short px, short py, char colour)
{
    clientToScreen(&px, &py);
    clipToClient();
    GViewPort::putDot(px, py, uint8_t(colour));
    clipToScreen();
}

// ---------------------------------------------------------------------------------------------
// Event entry points. A hook or callback may destroy the window; after that nothing of it is
// touched.

short GWindow::sysEnterHit() { return enterHit(); }

short GWindow::key(uint8_t, uint8_t) { return 0; }
short GWindow::keyDown(uint8_t, uint8_t) { return 0; }
short GWindow::keyUp(uint8_t, uint8_t) { return 0; }

short GWindow::sysKey(uint8_t scan, uint8_t ascii)
{
    // keyBusy drops a key event that reaches this window while one of its key hooks still runs;
    // the hook's return value is not used.
    if (!validFlag || keyBusy)
        return 1;
    Watch w(this);
    keyBusy = 1;
    key(scan, ascii);
    // A window destroyed by its own hook is not touched again.
    if (!w.dead())
        keyBusy = 0;
    return 1;
}

short GWindow::sysKeyDown(uint8_t scan, uint8_t ascii)
{
    if (!validFlag || keyBusy)
        return 1;
    Watch w(this);
    keyBusy = 1;
    keyDown(scan, ascii);
    if (!w.dead())
        keyBusy = 0;
    return 1;
}

short GWindow::sysKeyUp(uint8_t scan, uint8_t ascii)
{
    if (!validFlag || keyBusy)
        return 1;
    Watch w(this);
    keyBusy = 1;
    keyUp(scan, ascii);
    if (!w.dead())
        keyBusy = 0;
    return 1;
}

short GWindow::mouseMove(short, short) { return 0; }

short GWindow::sysMouseMove(short mx, short my)
{
    if (!validFlag)
        return 1;
    Watch w(this);
    mouseMove(mx, my);
    // The callback runs after the hook, and only while the window lives.
    if (!w.dead())
        mouseMoveCb.run();
    return 1;
}

short GWindow::sysMouseEnter(short buttons)
{
    if (!validFlag)
        return 1;
    // mouseIn is set before the hook, so the hook already sees it.
    mouseIn = 1;
    Watch w(this);
    mouseEnter(buttons);
    if (!w.dead())
        mouseEnterCb.run();
    return 1;
}

short GWindow::sysMouseExit(short buttons)
{
    if (!validFlag)
        return 1;
    mouseIn = 0;
    Watch w(this);
    mouseExit(buttons);
    if (!w.dead())
        mouseExitCb.run();
    return 1;
}

short GWindow::sysRmouseDn(short mx, short my)
{
    if (!validFlag)
        return 1;
    clicked = 1;
    mouseDown = 1;
    Watch w(this);
    // The callback needs the hook to return nonzero, as the default does, and the window to still
    // live.
    if (rmouseDn(mx, my) && !w.dead())
        clickDownCb.run();
    return 1;
}

short GWindow::sysRmouseUp(short mx, short my)
{
    if (!validFlag)
        return 1;
    // A release with no press seen here returns 0 and does nothing.
    if (!mouseDown)
        return 0;
    Watch w(this);
    rmouseUp(mx, my);
    if (w.dead())
        return 1;
    // Unlike the left button, the callback runs whatever rmouseUp returned.
    clickUpCb.run();
    if (w.dead())
        return 1;
    clicked = 0;
    int32_t t = pc::clock();
    int32_t since = t - lastClickTime;
    // A release at the same point within dbClickPeriod ticks of the last one makes a double click:
    // releases at 100 and 120 with period 30 qualify. lastClickTime then goes to 0, so the next
    // release is measured from 0 instead of from this pair.
    if (since > 0 && since <= dbClickPeriod && mx == lastClickX && my == lastClickY) {
        lastClickTime = 0;
        sysRDoubleClick(lastClickX, lastClickY);
        if (w.dead())
            return 1;
    } else {
        lastClickTime = t;
    }
    // The position is recorded either way for the next comparison.
    lastClickX = mx;
    lastClickY = my;
    mouseDown = 0;
    return 1;
}

short GWindow::sysLmouseDn(short mx, short my)
{
    if (!validFlag)
        return 1;
    mouseDown = 1;
    Watch w(this);
    if (lmouseDn(mx, my) && !w.dead())
        clickDownCb.run();
    return 1;
}

short GWindow::sysLmouseUp(short mx, short my)
{
    if (!validFlag)
        return 1;
    if (!mouseDown)
        return 0;
    // mouseDown is cleared before the hook, so a release the hook itself provokes is ignored.
    mouseDown = 0;
    Watch w(this);
    if (lmouseUp(mx, my) && !w.dead())
        clickUpCb.run();
    return 1;
}

short GWindow::sysRDoubleClick(short mx, short my)
{
    if (!validFlag)
        return 1;
    Watch w(this);
    rDoubleClick(mx, my);
    if (!w.dead())
        dbClickCb.run();
    return 1;
}

// The default click hooks return 1, so the down and left-up callbacks run unless a subclass
// returns 0.
short GWindow::rmouseUp(short, short) { return 1; }
short GWindow::rmouseDn(short, short) { return 1; }
short GWindow::lmouseUp(short, short) { return 1; }
short GWindow::lmouseDn(short, short) { return 1; }
short GWindow::rDoubleClick(short, short) { return 1; }
short GWindow::mouseExit(short) { return 0; }
short GWindow::mouseEnter(short) { return 0; }

// ---------------------------------------------------------------------------------------------
// Scrolling.

short GWindow::scroll(short dx, short dy)
{
    // The sums are clamped to short range, and the qualified call always runs GWindow's own
    // scrollTo.
    return GWindow::scrollTo(clampShort(scrollX + dx), clampShort(scrollY + dy));
}

short GWindow::scrollTo(short sx, short sy)
{
    // Negative positions become 0; there is no upper limit here.
    sx = std::max<short>(sx, 0);
    sy = std::max<short>(sy, 0);
    // An unchanged position returns 0 without running onScrollCb.
    if (sx == scrollX && sy == scrollY)
        return 0;
    scrollX = sx;
    scrollY = sy;
    onScrollCb.run();
    return 1;
}

void GWindow::setScrollBar(GScrollBar* hor, GScrollBar* ver)
{
    horBar = hor;
    verBar = ver;
    // Each bar's move callback is pointed at this window's horScrolled or verScrolled.
    if (hor)
        hor->setMove(objMethod(&GWindow::horScrolled), this);
    if (ver)
        ver->setMove(objMethod(&GWindow::verScrolled), this);
}

// ---------------------------------------------------------------------------------------------
// Modal operation.

short GWindow::modal()
{
    show();
    modalFlag = 1;
    notifier().modal(this);
    return 1;
}

short GWindow::modal(short ticks)
{
    show();
    modalFlag = 1;
    // The window may be destroyed while the loop runs; alive tells whether the timer can still be
    // removed.
    Watch alive(this);
    // With every timer row taken the loop keeps the time limit itself.
    if (GTimer::add(this, objMethod(&GWindow::modalTimeUp), ticks))
        notifier().modal(this);
    else
        notifier().modal(this, pc::clock() + ticks);
    // A loop ended by the notifier's stop leaves the time limit behind; running out later, it
    // would end whatever loop this window runs then.
    if (!alive.dead())
        GTimer::remove(this, objMethod(&GWindow::modalTimeUp));
    return 1;
}

short GWindow::modalTimeUp()
{
    // The timer removes itself first, so it fires only once.
    GTimer::remove(this, objMethod(&GWindow::modalTimeUp));
    // Time ran out while a loop nested inside ours runs: ours ends once it is innermost again.
    if (!notifier().endModal(this))
        notifier().endModalLater(this);
    modalFlag = 0;
    return 1;
}

short GWindow::endModal()
{
    // A pending time limit is removed first, so it cannot end a later loop.
    GTimer::remove(this, objMethod(&GWindow::modalTimeUp));
    notifier().endModal(this);
    modalFlag = 0;
    return 1;
}

ClipTo::ClipTo(const GWindow* w)
{
    GViewPort::getValidArea(&k1_, &k2_, &k3_, &k4_);
    short x1, y1, x2, y2;
    w->absBoundry(&x1, &y1, &x2, &y2);
    // The new area is the intersection of the current one and the window's bounds, so nested
    // ClipTo scopes can only narrow it; the destructor restores the saved area.
    GViewPort::setValidArea(std::max(x1, k1_), std::max(y1, k2_), std::min(x2, k3_),
                            std::min(y2, k4_));
}

ClipTo::~ClipTo() { GViewPort::setValidArea(k1_, k2_, k3_, k4_); }
