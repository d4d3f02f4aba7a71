/*
 * Runs the program's single event loop. It polls the BIOS keyboard and the INT 33h mouse driver,
 * draws a software cursor over saved pixels, and hands keys, mouse moves and button changes to
 * registered windows. Windows sit in a fixed client table. runModal pushes the current loop state
 * onto frames_, narrows dispatch to the modal window and the clients it is parent of, and runs
 * dispatcher nested on modalRunning_ until something clears it; leaveModal then pops the saved
 * state. Each pass runs GTimer::handler, and a pass with no input idles until the next timer or
 * the modal time limit.
 */
#include "gnotifir.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gtimer.h"
#include "gviewprt.h"
#include "gwindow.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t K = 249, W = 255;

// Builds an image buffer from rows of 'K' (black), 'W' (white) and '.' (transparent).
template <int Wd, int Ht>
struct Shape {
    // The four header bytes are width, 0, height, 0, followed by one byte per pixel, row by row.
    // Every row string must have at least Wd characters.
    char data[4 + Wd * Ht];
    explicit Shape(const char* const (&rows)[Ht])
    {
        data[0] = char(Wd), data[1] = 0, data[2] = char(Ht), data[3] = 0;
        for (int r = 0; r < Ht; ++r)
            for (int c = 0; c < Wd; ++c) {
                char ch = rows[r][c];
                data[4 + r * Wd + c] = char(ch == 'K' ? K : ch == 'W' ? W : 0);
            }
    }
};

const char* const kArrowRows[19] = {
    "KK.........", "KWK........", "KWWK.......", "KWWWK......", "KWWWWK.....",
    "KWWWWWK....", "KWWWWWWK...", "KWWWWWWWK..", "KWWWWWWWWK.", "KWWWWWWWWWK",
    "KWWWWWWKKKK", "KWWWWWK....", "KWWKKWWK...", "KWK.KWWK...", "KK...KWWK..",
    "K....KWWK..", "......KWWK.", "......KWWK.", ".......KK..",
};

const char* const kMoveRows[19] = {
    ".........K.........", "........KWK........", ".......KWWWK.......", "......KWWWWWK......",
    "......KKKWKKK......", "........KWK........", "...KK...KWK...KK...", "..KWK...KWK...KWK..",
    ".KWWKKKKKWKKKKKWWK.", "KWWWWWWWWWWWWWWWWWK", ".KWWKKKKKWKKKKKWWK.", "..KWK...KWK...KWK..",
    "...KK...KWK...KK...", "........KWK........", "......KKKWKKK......", "......KWWWWWK......",
    ".......KWWWK.......", "........KWK........", ".........K.........",
};

bool contains(const GWindow* w, short x, short y)
{
    short x1, y1, x2, y2;
    w->absBoundry(&x1, &y1, &x2, &y2);
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

}  // namespace

char* GNotifier::arrowShape()
{
    // The buffer is built once on first call and shared by every caller, so a change to it changes
    // the cursor everywhere it is used.
    static Shape<11, 19> s(kArrowRows);
    return s.data;
}

char* GNotifier::moveShape()
{
    static Shape<19, 19> s(kMoveRows);
    return s.data;
}

GNotifier& GNotifier::instance()
{
    // Built on first use and never destroyed: windows of any module may register before main
    // and unregister after it.
    static GNotifier* const n = [] {
        auto* p = new GNotifier;
        p->init();
        return p;
    }();
    return *n;
}

GNotifier::GNotifier() = default;

GNotifier::~GNotifier() { std::free(saveUnder_); }

short GNotifier::destroy() { return 1; }  // the one notifier lives as long as the program

void GNotifier::init()
{
    keyPressed_ = 0;
    lastAscii_ = lastScan_ = 0;
    useMouse_ = 1;
    depth_ = 0;
    lastMouseButton_ = 0;
    bufferMode_ = 0;
    cursorOffX_ = cursorOffY_ = 0;
    modalRunning_ = 0;
    modalNum_ = 0;
    std::fill(std::begin(modalList_), std::end(modalList_), nullptr);
    modalWin_ = nullptr;
    hasDeadline_ = false;
    running_ = 0;
    clientNum_ = 0;
    std::fill(std::begin(clients_), std::end(clients_), nullptr);
    // Outside a modal loop, input goes to the whole client table. dispatcher chooses list_ and
    // listCount_ again on every pass.
    list_ = clients_;
    listCount_ = kMaxClients;
    cursorShown_ = 0;
    keptIcon_ = nullptr;
    if (!saveUnder_)
        saveUnder_ = static_cast<char*>(std::calloc(1, 4 + kMaxIconPixels));
    initMouse();
}

void GNotifier::initMouse()
{
    areaX1_ = 0;
    areaY1_ = 0;
    areaX2_ = short(GViewPort::maxX() - 1);
    areaY2_ = short(GViewPort::maxY() - 1);
    icon_ = arrowShape();
    iconW_ = imageWidth(icon_);
    iconH_ = imageHeight(icon_);
    // This start position matches the one given to the driver by function 4 below, so the stored
    // place and the driver agree.
    mouseX_ = 160;
    mouseY_ = 100;
    cursorOffX_ = cursorOffY_ = 0;
    pc::Regs r;
    r.eax = 0;
    pc::int33(r);
    // Function 0 resets the driver and leaves 0xFFFF in AX when one is installed. Function 2 hides
    // the driver's own cursor, since the cursor seen is drawn here, and function 4 moves the
    // driver's position to 160,100.
    if (r.ax() == 0xFFFF) {
        mouseInstalled_ = 1;
        pc::Regs h;
        h.eax = 2;
        pc::int33(h);
        pc::Regs p;
        p.eax = 4;
        p.ecx = 160;
        p.edx = 100;
        pc::int33(p);
        cursorShown_ = 0;
    } else {
        // Without a driver, mouseStatus reports the stored position and no buttons, and showMouse
        // and hideMouse return 0.
        mouseInstalled_ = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Loops.

void GNotifier::start()
{
    setMouseArea(0, 0, short(GViewPort::maxX() - 1), short(GViewPort::maxY() - 1));
    running_ = 1;
    showMouse();
    // Runs until stop clears running_. hideMouse afterwards puts back the pixels under the cursor.
    dispatcher(&running_);
    hideMouse();
}

void GNotifier::stop()
{
    running_ = 0;
    modalNum_ = 0;
    modalWin_ = nullptr;
    modalRunning_ = 0;
    // Clearing modalRunning_ ends only the innermost modal loop. leaveModal then restores the
    // enclosing loop's saved state, so modal loops saved in frames_ are not ended by this call.
    listCount_ = 0;
    hasDeadline_ = false;
}

GWindow* GNotifier::listEntry(int i) const
{
    return (i >= 0 && i < listCount_ && list_) ? list_[i] : nullptr;
}

void GNotifier::dispatcher(short* run)
{
    // depth_ counts nested dispatcher calls; modal() reports nesting when it exceeds 1.
    ++depth_;
    // However the loop ends: a test whose key script ran out ends it with an exception.
    struct Leave {
        short& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    // px and py are the last position seen; mousePass compares against them to notice motion.
    short px = mouseX_, py = mouseY_;
    if (useMouse_ == 1) {
        short b, e;
        mouseStatus(&px, &py, &b, &e);
        // Taking the buttons at entry means a button already held when the loop starts is not
        // reported as a new press.
        lastButtons_ = b;
    }
    keyPressed_ = 0;
    while (*run) {
        // The table is chosen on every pass because endModal and leaveModal change modalRunning_
        // between passes.
        if (modalRunning_) {
            list_ = modalList_;
            listCount_ = modalNum_;
        } else {
            list_ = clients_;
            listCount_ = kMaxClients;
        }
        // The time limit of a modal loop that got no timer row.
        if (modalRunning_ && hasDeadline_ && modalWin_ && pc::clock() - deadline_ >= 0) {
            modalWin_->endModal();
            // continue goes back to the loop test, which sees the modalRunning_ that endModal has
            // just cleared.
            continue;
        }
        GTimer::handler();
        // A timer that ended the loop (a time limit ran out) ends it now, not after an idle pass.
        if (!*run)
            continue;
        bool busy = false;
        bool waiting = biosKeyWaiting();
        keyPressed_ = waiting ? 1 : 0;
        if (waiting && *run) {
            // Only the last of the waiting keys is delivered. Keys typed faster than the loop runs
            // are read and dropped, so one pass gives at most one key.
            uint16_t k = biosReadKey();
            for (int n = pc::keysWaiting(); n > 0; --n)
                k = biosReadKey();
            // The BIOS key word carries the scan code in its high byte and the ASCII code in its
            // low byte.
            lastScan_ = uint8_t(k >> 8);
            lastAscii_ = uint8_t(k);
            deliverKey(px, py, lastScan_, lastAscii_);
            busy = true;
        }
        if (useMouse_ == 1 && mousePass(run, px, py))
            busy = true;
        if (!busy) {
            // Nothing happens before the next timer or the modal loop's time limit, but input.
            int32_t due = GTimer::nextDue();
            // A negative due means no timer is pending, and deadline_ - due < 0 means the time
            // limit comes first. Either way the idle wakes at the time limit.
            if (modalRunning_ && hasDeadline_ && modalWin_ && (due < 0 || deadline_ - due < 0))
                due = deadline_;
            pc::idle(due);
        }
    }
}

void GNotifier::deliverKey(short x, short y, uint8_t scan, uint8_t ascii)
{
    // With the mouse off, every valid client gets the key, whatever its focus or the modal state.
    if (useMouse_ != 1) {
        for (int i = 0; i < kMaxClients; ++i) {
            GWindow* w = clients_[i];
            if (w && w->valid())
                w->sysKey(scan, ascii);
        }
        return;
    }
    // The window under the last mouse position is served first, from the active table.
    GWindow* q = getTopWin(x, y, list_);
    if (q)
        q->sysKey(scan, ascii);
    // The modal window gets the key once, also when it has the focus, rather than a second
    // time with the focused windows: a dialog would take every key twice (two steps of its
    // choice for one arrow key, or its Esc handled again after it ended its loop).
    GWindow* m = nullptr;
    if (modalRunning_ && modalWin_ && modalWin_ != q) {
        m = modalWin_;
        m->sysKey(scan, ascii);
    }
    for (int i = 0; i < kMaxClients; ++i) {
        GWindow* w = clients_[i];
        // Focused windows are searched in clients_, not list_, so a focused window outside a
        // running modal loop still gets keys.
        if (w && w != q && w != m && w->isForcus() && w->valid())
            w->sysKey(scan, ascii);
    }
}

bool GNotifier::mousePass(short* run, short& px, short& py)
{
    short x, y, b, e;
    mouseStatus(&x, &y, &b, &e);
    lastMouseButton_ = b;
    bool busy = false;

    // The cursor is erased at its old place before the position changes, then drawn and its
    // background saved at the new one.
    if (x != px || y != py) {
        busy = true;
        hideMouse();
        mouseX_ = x;
        mouseY_ = y;
        px = x;
        py = y;
        showMouse();
        GWindow* q = getTopWin(x, y, list_);
        if (q) {
            // A handler may destroy its own window, so q is touched again only while wq.dead() is
            // false.
            GWindow::Watch wq(q);
            if (!q->mouseIsIn())
                q->sysMouseEnter(b);
            if (!wq.dead())
                q->sysMouseMove(x, y);
        }
        // Windows with keepTrace get every move, even outside themselves. Enter and exit events
        // come from comparing contains with what mouseIsIn remembers.
        for (int i = 0; i < listCount_; ++i) {
            GWindow* w = listEntry(i);
            if (!w || w == q || !w->isVisible() || !w->valid())
                continue;
            GWindow::Watch ww(w);
            if (w->keepTrace()) {
                w->sysMouseMove(x, y);
                if (ww.dead())
                    continue;
            }
            bool inside = contains(w, x, y);
            if (!inside && w->mouseIsIn())
                w->sysMouseExit(b);
            else if (inside && !w->mouseIsIn())
                w->sysMouseEnter(b);
        }
    }

    // Only the values 1, 2 and 0 dispatch anything. A combination such as 3 only updates
    // lastButtons_, so its release to 0 is still delivered.
    if (*run && b != lastButtons_) {
        busy = true;
        lastButtons_ = b;
        if (b == 1 || b == 2 || b == 0) {
            GWindow* q = getTopWin(x, y, list_);
            if (q) {
                GWindow::Watch wq(q);
                if (!q->mouseIsIn())
                    q->sysMouseEnter(b);
                if (!wq.dead()) {
                    if (b == 0)
                        q->sysRmouseUp(x, y);
                    else if (q->mouseIsIn())
                        q->sysRmouseDn(x, y);
                }
                if (wq.dead())
                    q = nullptr;
            }
            // A release goes to every visible, valid window in the list. A press goes only to
            // keepTrace windows that are not parents of q.
            for (int i = 0; i < listCount_; ++i) {
                GWindow* w = listEntry(i);
                if (!w || w == q || !w->isVisible() || !w->valid())
                    continue;
                if (b == 0) {
                    w->sysRmouseUp(x, y);
                    continue;
                }
                if (!w->keepTrace() || (q && w->isParentOf(q)))
                    continue;
                // Another window's handler may destroy q, so q is watched again on each iteration
                // and dropped once dead.
                GWindow::Watch wq(q);
                if (b == 1)
                    w->sysRmouseDn(x, y);
                else
                    w->sysLmouseDn(x, y);
                if (wq.dead())
                    q = nullptr;
            }
        }
    }
    return busy;
}

// ---------------------------------------------------------------------------------------------
// Registration.

namespace {

// Calls visit(client) for each of the `count` clients of the table, in its order, until one
// gives true; whether one did. The table is large and mostly empty: the scan ends at the last
// client there is.
template <class Table, class Visit>
bool anyClient(const Table& clients, int count, Visit&& visit)
{
    // seen counts only non-null entries, so the scan stops after the count-th client. With
    // clientNum_ 2 and clients at slots 0 and 5, it stops after slot 5.
    int seen = 0;
    for (GWindow* c : clients) {
        if (seen == count)
            break;
        if (!c)
            continue;
        if (visit(c))
            return true;
        ++seen;
    }
    return false;
}

}  // namespace

short GNotifier::addClient(GWindow* w)
{
    if (clientNum_ >= kMaxClients || !w)
        return 0;
    short x1, y1, x2, y2;
    w->absBoundry(&x1, &y1, &x2, &y2);
    // The new window's layer is raised to at least the highest layer among the clients it
    // overlaps. Edges that only touch count as overlap, since the bounds are inclusive. The
    // visitor returns false so that every client is seen.
    anyClient(clients_, clientNum_, [&](GWindow* c) {
        short a1, b1, a2, b2;
        c->absBoundry(&a1, &b1, &a2, &b2);
        bool overlap = a1 <= x2 && x1 <= a2 && b1 <= y2 && y1 <= b2;
        if (overlap && c->getLayer() > w->getLayer())
            w->setLayer(c->getLayer());
        return false;
    });
    // The first empty slot is taken. The count test above means one exists while clientNum_
    // matches the table.
    for (GWindow*& c : clients_) {
        if (!c) {
            c = w;
            ++clientNum_;
            return 1;
        }
    }
    return 0;
}

short GNotifier::freeClient(GWindow* w)
{
    if (clientNum_ <= 0 || !w)
        return 0;
    // Freeing the modal window first ends its loop, so its dispatcher stops at the next test.
    if (w == modalWin_)
        endModal(w);
    short found = 0;
    for (GWindow*& c : clients_) {
        if (c == w) {
            c = nullptr;
            --clientNum_;
            found = 1;
            break;
        }
    }
    // Entries are set to null rather than removed, and modalNum_ stays the same; the code that
    // reads the list skips nulls.
    for (int i = 0; i < modalNum_; ++i)
        if (modalList_[i] == w)
            modalList_[i] = nullptr;
    // Enclosing loops must not come back to a window that is gone: its own loop ends as soon
    // as it is innermost again.
    for (Frame& f : frames_) {
        std::replace(f.modalList.begin(), f.modalList.end(), w, static_cast<GWindow*>(nullptr));
        if (f.modalWin == w) {
            f.modalWin = nullptr;
            f.modalRunning = 0;
            f.modalNum = 0;
            f.listCount = 0;
            f.hasDeadline = false;
        }
    }
    return found;
}

short GNotifier::isExistWin(GWindow* w) const
{
    if (!w)
        return 0;
    return anyClient(clients_, clientNum_, [w](GWindow* c) { return c == w; }) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Modal loops.

short GNotifier::modal(GWindow* w) { return runModal(w, false, 0); }

short GNotifier::modal(GWindow* w, int32_t deadline) { return runModal(w, true, deadline); }

short GNotifier::runModal(GWindow* w, bool limited, int32_t deadline)
{
    if (!w)
        return 1;  // a loop for no window could never end
    // The frame holds everything leaveModal restores. listIsModal records which of this object's
    // two tables list_ pointed at, rather than the pointer itself.
    Frame f;
    f.modalRunning = modalRunning_;
    f.modalWin = modalWin_;
    f.modalNum = modalNum_;
    f.listCount = listCount_;
    f.listIsModal = list_ == modalList_;
    // Only the first modalNum_ entries are in use, so only those are saved.
    f.modalList.assign(modalList_, modalList_ + modalNum_);
    f.hasDeadline = hasDeadline_;
    f.deadline = deadline_;
    getMouseArea(&f.areaX1, &f.areaY1, &f.areaX2, &f.areaY2);
    frames_.push_back(std::move(f));

    modalRunning_ = 1;
    modalWin_ = w;
    modalNum_ = 0;
    // The modal window comes first, then every client it is parent of, in client-table order,
    // capped at kMaxClients.
    modalList_[modalNum_++] = w;
    for (GWindow* c : clients_)
        if (c && modalNum_ < kMaxClients && w->isParentOf(c))
            modalList_[modalNum_++] = c;
    hasDeadline_ = limited;
    deadline_ = deadline;

    // The mouse may roam the whole screen during the modal loop; leaveModal puts back the saved
    // area.
    setMouseArea(0, 0, short(GViewPort::maxX() - 1), short(GViewPort::maxY() - 1));
    // The enclosing loop gets its state back however this one ends: a test whose key script
    // ran out ends it with an exception.
    struct Back {
        GNotifier& n;
        bool wasHidden;
        ~Back()
        {
            if (wasHidden)
                n.hideMouse();
            n.leaveModal();
        }
    } back{*this, !cursorShown_};
    if (back.wasHidden)
        showMouse();
    // Runs until endModal, freeClient or the time limit clears modalRunning_; the result is always
    // 1.
    dispatcher(&modalRunning_);
    return 1;
}

void GNotifier::leaveModal()
{
    // Pops the frame that runModal pushed. Back's destructor makes each push meet exactly one pop.
    Frame back = std::move(frames_.back());
    frames_.pop_back();
    setMouseArea(back.areaX1, back.areaY1, back.areaX2, back.areaY2);
    modalRunning_ = back.modalRunning;
    modalWin_ = back.modalWin;
    modalNum_ = back.modalNum;
    // The saved entries are copied back; slots past modalNum_ keep whatever the inner loop left in
    // them.
    std::copy(back.modalList.begin(), back.modalList.end(), modalList_);
    listCount_ = back.listCount;
    list_ = back.listIsModal ? modalList_ : clients_;
    hasDeadline_ = back.hasDeadline;
    deadline_ = back.deadline;
}

short GNotifier::endModal(GWindow* w)
{
    // Only the innermost modal window can end its loop here; an enclosing one goes through
    // endModalLater.
    if (!w || w != modalWin_)
        return 0;
    modalNum_ = 0;
    modalRunning_ = 0;
    modalWin_ = nullptr;
    listCount_ = 0;
    hasDeadline_ = false;
    short x, y, b, e;
    // Taking the buttons now means a button still held as the dialog closes is not seen as a new
    // press by the enclosing loop.
    mouseStatus(&x, &y, &b, &e);
    lastButtons_ = b;
    return 1;
}

short GNotifier::endModalLater(GWindow* w)
{
    if (!w)
        return 0;
    // Marks the saved frame, searched from the oldest, so that when leaveModal restores it, the
    // loop of w ends straight away.
    for (Frame& f : frames_) {
        if (f.modalWin == w && f.modalRunning) {
            f.modalRunning = 0;
            f.modalWin = nullptr;
            f.modalNum = 0;
            f.listCount = 0;
            f.hasDeadline = false;
            return 1;
        }
    }
    return 0;
}

// The start loop plus one modal loop already gives depth 2.
short GNotifier::modal() const { return depth_ > 1; }

short GNotifier::isModalWin(GWindow* w) const
{
    if (!w)
        return 0;
    for (int i = 0; i < modalNum_; ++i)
        if (modalList_[i] == w)
            return 1;
    return 0;
}

GWindow* GNotifier::getTopWin(short x, short y, GWindow** list) const
{
    if (!list)
        return nullptr;
    GWindow* top = nullptr;
    // The last match in list order wins, so list order, not the layer value, decides which
    // overlapping window is on top. A negative layer keeps a window out of this test.
    for (int i = 0; i < listCount_; ++i) {
        GWindow* w = list[i];
        if (w && w->isVisible() && w->valid() && w->getLayer() >= 0 && contains(w, x, y))
            top = w;
    }
    return top;
}

// ---------------------------------------------------------------------------------------------
// Mouse and cursor.

void GNotifier::mouseAt(short* x, short* y) const
{
    *x = mouseX_;
    *y = mouseY_;
}

void GNotifier::clampToArea(int& x, int& y) const
{
    if (x < areaX1_)
        x = areaX1_;
    if (x > areaX2_)
        x = areaX2_;
    if (y < areaY1_)
        y = areaY1_;
    if (y > areaY2_)
        y = areaY2_;
}

void GNotifier::mouseStatus(short* x, short* y, short* buttons, short* extra)
{
    // Function 3 gives the buttons in BX. Function 0x0B gives the motion since its last call,
    // which is added to the stored place. Only callers store the result back into mouseX_ and
    // mouseY_.
    int nx = mouseX_, ny = mouseY_;
    short b = 0;
    if (mouseInstalled_) {
        pc::Regs r;
        r.eax = 3;
        pc::int33(r);
        b = short(r.bx());
        pc::Regs m;
        m.eax = 0x0B;
        pc::int33(m);
        // The counts are signed 16-bit values: a move of 5 to the left reads 0xFFFB and adds -5.
        nx += int16_t(m.cx());
        ny += int16_t(m.dx());
    }
    buttons_ = b;
    clampToArea(nx, ny);
    *x = short(nx);
    *y = short(ny);
    *buttons = b;
    *extra = 0;
}

void GNotifier::drawCursor(bool save)
{
    short k1, k2, k3, k4;
    // The clip is widened to the whole screen so the cursor is saved and drawn anywhere, and the
    // caller's clip is put back afterwards.
    GViewPort::getValidArea(&k1, &k2, &k3, &k4);
    GViewPort::setValidArea(0, 0, GViewPort::maxX(), GViewPort::maxY());
    short cx = short(mouseX_ + cursorOffX_), cy = short(mouseY_ + cursorOffY_);
    if (save) {
        // The pixels under the icon are saved before it is drawn; the erase branch puts them back.
        GViewPort::getImage(cx, cy, short(cx + iconW_ - 1), short(cy + iconH_ - 1), saveUnder_);
        GViewPort::putImage1(cx, cy, icon_, 639, 479, 0, 0);
    } else {
        GViewPort::putImage0(cx, cy, saveUnder_, 639, 479, 0, 0);
    }
    GViewPort::setValidArea(k1, k2, k3, k4);
}

short GNotifier::showMouse()
{
    if (useMouse_ == 0)
        return 1;
    if (bufferMode_ == 1 || !mouseInstalled_ || !saveUnder_)
        return 0;
    // Drawing twice would save the cursor's own pixels as its background.
    if (cursorShown_)
        return 1;
    drawCursor(true);
    cursorShown_ = 1;
    return 1;
}

short GNotifier::hideMouse()
{
    if (useMouse_ == 0)
        return 1;
    if (bufferMode_ == 1 || !mouseInstalled_)
        return 0;
    if (!cursorShown_)
        return 1;
    drawCursor(false);
    cursorShown_ = 0;
    return 1;
}

short GNotifier::setMouseIcon(char* img)
{
    if (!img)
        img = arrowShape();
    int w = imageWidth(img), h = imageHeight(img);
    // The limit keeps the icon within saveUnder_.
    if (w < 0 || h < 0 || w * h > kMaxIconPixels)
        return 0;
    // The old icon is erased with its own size before the new size is stored.
    bool shown = cursorShown_;
    if (shown)
        hideMouse();
    icon_ = img;
    iconW_ = short(w);
    iconH_ = short(h);
    if (shown)
        showMouse();
    return 1;
}

void GNotifier::beginMove()
{
    // keptIcon_ is not cleared, so a second endMove sets the same icon again.
    keptIcon_ = icon_;
    setMouseIcon(moveShape());
}

void GNotifier::endMove()
{
    if (keptIcon_)
        setMouseIcon(keptIcon_);
}

void GNotifier::placeCursor(short& fieldX, short& fieldY, short x, short y)
{
    bool shown = cursorShown_;
    // The cursor is always erased first but drawn again only if it was shown, so a hidden cursor
    // stays hidden.
    hideMouse();
    fieldX = x;
    fieldY = y;
    if (shown)
        showMouse();
}

void GNotifier::setCursorOff(short dx, short dy) { placeCursor(cursorOffX_, cursorOffY_, dx, dy); }

void GNotifier::getCursorOff(short* dx, short* dy) const
{
    *dx = cursorOffX_;
    *dy = cursorOffY_;
}

void GNotifier::mouseTo(short x, short y) { placeCursor(mouseX_, mouseY_, x, y); }

void GNotifier::setMouseArea(short x1, short y1, short x2, short y2)
{
    areaX1_ = x1;
    areaY1_ = y1;
    areaX2_ = x2;
    areaY2_ = y2;
}

void GNotifier::getMouseArea(short* x1, short* y1, short* x2, short* y2) const
{
    *x1 = areaX1_;
    *y1 = areaY1_;
    *x2 = areaX2_;
    *y2 = areaY2_;
}

void GNotifier::clearMouse()
{
    short x, y, b, e;
    // Reading the status resets the driver's motion count. The result is dropped, so motion so far
    // is never applied to the stored position.
    mouseStatus(&x, &y, &b, &e);
}

void GNotifier::useMouse(short on)
{
    // A cursor left on the screen would stay there for good.
    if (on == 0 && cursorShown_ && useMouse_ != 0)
        hideMouse();
    useMouse_ = on;
}

// ---------------------------------------------------------------------------------------------
// Keyboard.

void GNotifier::getLastKey(uint8_t* scan, uint8_t* ascii) const
{
    *scan = lastScan_;
    *ascii = lastAscii_;
}

void GNotifier::clearKey()
{
    // Exactly the keys in the BIOS buffer now (its head and tail pointers), so a key that
    // arrives while they are read is not lost with them.
    for (int n = pc::keysWaiting(); n > 0; --n)
        biosReadKey();
}

void GNotifier::setKeySpeed(char rate, char delay)
{
    pc::Regs r;
    // Function 3, subfunction 5 of INT 16h sets the typematic rate from BL and the delay from BH.
    r.eax = 0x0305;
    r.setBl(uint8_t(rate));
    r.setBh(uint8_t(delay));
    pc::int16(r);
}

void GNotifier::delay(unsigned ms)
{
    // Keys pressed before or during the delay are thrown away.
    clearKey();
    pc::delay(ms);
    clearKey();
}
