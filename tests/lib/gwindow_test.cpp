// Window base: tree and geometry, default drawing and the drawing helpers, event entry points,
// callbacks, double clicks, scrolling, modal loops with and without time limits.
#include "lib/gwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "event_fixture.h"
#include "lib/gscrllbr.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"
#include "lib/rimage.h"

namespace {

using WindowTest = EventTest;

// Timer rows that do nothing, for ten seconds at a time: they take places of the timer table.
struct IdleRow : TheObj {
    short nothing() { return 1; }
};
void fillTimers(std::vector<IdleRow>& rows)
{
    for (IdleRow& f : rows)
        ASSERT_EQ(GTimer::add(&f, objMethod(&IdleRow::nothing), 10000), 1);
}
void emptyTimers(std::vector<IdleRow>& rows)
{
    for (IdleRow& f : rows)
        GTimer::remove(&f, objMethod(&IdleRow::nothing));
}

int count(const std::string& e)
{
    return int(std::count(EventTest::log().begin(), EventTest::log().end(), e));
}

TEST_F(WindowTest, ChildRectangleFollowsTheParentWindowNotItsClientArea)
{
    GWindow parent(100, 50, 300, 200, nullptr);
    auto* child = new GWindow(10, 20, 40, 30, &parent);
    parent.setClient(7, 9, 100, 100);
    parent.scrollTo(33, 44);
    short x1, y1, x2, y2;
    child->absBoundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<short>{x1, y1, x2, y2}), (std::vector<short>{110, 70, 149, 99}));
    child->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<short>{x1, y1, x2, y2}), (std::vector<short>{10, 20, 49, 49}));
    short rx, ry;
    child->abs2Rel(&rx, &ry, 115, 71);
    EXPECT_EQ(rx, 5);
    EXPECT_EQ(ry, 1);
    EXPECT_EQ(child->getLayer(), 1);
    EXPECT_TRUE(parent.isParentOf(child));
    EXPECT_FALSE(child->isParentOf(&parent));
    EXPECT_FALSE(parent.isParentOf(&parent));
}

TEST_F(WindowTest, SetClientKeepsTheRectangleInsideTheWindow)
{
    GWindow w(0, 0, 100, 100, nullptr);
    struct Case {
        short x, y, cw, ch;
        std::vector<short> want;
    } cases[] = {
        {5, 200, 50, 50, {5, 100, 50, 0}},
        {-3, -4, 200, -1, {0, 0, 100, 0}},
        {90, 10, 20, 95, {90, 10, 10, 90}},
    };
    for (const Case& c : cases) {
        w.setClient(c.x, c.y, c.cw, c.ch);
        short a, b, cw, ch;
        w.getClient(&a, &b, &cw, &ch);
        EXPECT_EQ((std::vector<short>{a, b, cw, ch}), c.want);
    }
}

TEST_F(WindowTest, DestroyingAParentDestroysItsChildrenAndUnregistersAll)
{
    static int alive = 0;
    struct Counted : GWindow {
        Counted(short x, GWindow* p) : GWindow(x, 0, 10, 10, p) { ++alive; }
        ~Counted() override { --alive; }
    };
    auto* top = new Counted(0, nullptr);
    auto* mid = new Counted(1, top);
    auto* leaf = new Counted(2, mid);
    new Counted(3, top);
    EXPECT_EQ(alive, 4);
    EXPECT_EQ(top->getChildNum(), 2);
    std::vector<GWindow*> all{top, mid, leaf};
    top->destroy();
    EXPECT_EQ(alive, 0);
    for (GWindow* w : all)
        EXPECT_FALSE(notifier().isExistWin(w));
}

TEST_F(WindowTest, ReinitialisingWithAParentAddsTheWindowOnce)
{
    auto* parent = new GWindow(0, 0, 100, 100, nullptr);
    auto* other = new GWindow(200, 0, 100, 100, nullptr);
    auto* w = new GWindow(1, 1, 10, 10, parent);
    auto* grandchild = new GWindow(1, 1, 2, 2, w);
    (*w)(2, 2, 20, 20, parent);
    EXPECT_EQ(parent->getChildNum(), 1);
    (*w)(3, 3, 20, 20, other);  // moves to the other parent
    EXPECT_EQ(parent->getChildNum(), 0);
    EXPECT_EQ(other->getChildNum(), 1);
    EXPECT_EQ(w->getChildNum(), 1);  // its own children stay
    EXPECT_EQ(grandchild->getParent(), w);
    other->destroy();  // destroys w and the grandchild once each
    EXPECT_FALSE(notifier().isExistWin(grandchild));
    parent->destroy();
}

TEST_F(WindowTest, RaisedWindowWithBorderDrawsFrameAndGroove)
{
    GWindow w(100, 100, 200, 100, nullptr);
    w.update();
    // Outer raised frame at (0, 0, 200, 100): lit top-left, shadowed bottom-right.
    EXPECT_EQ(pixel(100, 100), 254);
    EXPECT_EQ(pixel(299, 199), 253);
    EXPECT_EQ(pixel(150, 100), 254);
    EXPECT_EQ(pixel(299, 150), 253);
    // Sunken frame at offset 2, 196 x 96; raised one at offset 3, 194 x 94.
    EXPECT_EQ(pixel(102, 102), 253);
    EXPECT_EQ(pixel(297, 197), 254);
    EXPECT_EQ(pixel(103, 103), 254);
    EXPECT_EQ(pixel(296, 196), 253);
    EXPECT_EQ(pixel(101, 101), 252);  // background between the frames
    EXPECT_EQ(pixel(200, 150), 252);
    EXPECT_EQ(pixel(300, 150), 0);  // nothing outside
    short a, b, c, d;
    GViewPort::getValidArea(&a, &b, &c, &d);
    EXPECT_EQ((std::vector<short>{a, b, c, d}), (std::vector<short>{0, 0, 639, 479}));
}

TEST_F(WindowTest, TypeZeroDrawsOnlyItsHookAndHiddenWindowsDrawNothing)
{
    struct Hooked : GWindow {
        using GWindow::GWindow;
        int draws = 0;
        short draw() override { return ++draws, 0; }
    };
    Hooked w(10, 10, 50, 50, nullptr);
    w.setType(0);
    w.update();
    EXPECT_EQ(w.draws, 1);
    EXPECT_EQ(pixel(10, 10), 0);
    EXPECT_EQ(pixel(30, 30), 0);

    auto* child = new Hooked(5, 5, 10, 10, &w);
    w.setType(1);
    w.show(0);
    child->show(1);
    w.update();
    EXPECT_EQ(w.draws, 1);
    EXPECT_EQ(child->draws, 0);
    EXPECT_EQ(pixel(30, 30), 0);
    w.show(1);
    w.update();
    EXPECT_EQ(child->draws, 1);
    EXPECT_EQ(pixel(30, 30), 252);
}

TEST_F(WindowTest, BasePictureIsTiledOverTheWholeWindow)
{
    RImage pic;
    std::vector<char> raw(4 + 64 * 64, 1);
    raw[0] = 64, raw[1] = 0, raw[2] = 64, raw[3] = 0;
    raw[4] = 7;  // marks each tile's corner
    pic.setData(raw.data(), long(raw.size()));
    RIMAGEHEADER h{64, 64};
    pic.setParm(&h);
    GWindow w(100, 100, 100, 100, nullptr);
    w.setType(1);
    w.setBaseImg(&pic);
    w.update();
    int corners = 0;
    for (int y = 90; y < 210; ++y)
        for (int x = 90; x < 210; ++x)
            corners += pixel(x, y) == 7;
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(pixel(164, 164), 7);
    EXPECT_EQ(pixel(199, 199), 1);  // the last column and row are covered
    EXPECT_EQ(pixel(200, 150), 0);  // clipped to the window
    EXPECT_EQ(pixel(150, 200), 0);
    // One pixel more than a tile: the last column and row get a tile of their own, where
    // starting tiles only before the last pixel would leave them unpainted.
    GWindow edge(300, 100, 65, 65, nullptr);
    edge.setType(1);
    edge.setBaseImg(&pic);
    edge.update();
    EXPECT_EQ(pixel(364, 164), 7);
    EXPECT_EQ(pixel(364, 100), 7);
    EXPECT_EQ(pixel(300, 164), 7);

    // A picture without pixels falls back to the colour instead of never finishing.
    std::vector<char> empty{0, 0, 5, 0};
    RImage none;
    none.setData(empty.data(), 4);
    w.setBaseImg(&none);
    w.update();
    EXPECT_EQ(pixel(150, 150), 252);
}

TEST_F(WindowTest, DrawingHelpersUseClientCoordinatesAndLeaveTheWholeScreenClip)
{
    struct Drawer : GWindow {
        using GWindow::GWindow;
        short draw() override
        {
            drawTextXY(0, 0, "A", char(15));
            // Not clipped to the window any more: the helper left the whole screen.
            GViewPort::putDot(300, 300, 9);
            return 0;
        }
    };
    Drawer w(100, 100, 50, 40, nullptr);
    w.setType(0);
    w.setClient(10, 5, 20, 10);
    w.scrollTo(2, 1);
    w.update();
    EXPECT_EQ(pixel(300, 300), 9);

    // Client point (x, y) lands at the client corner plus (x - scrollX, y - scrollY); the clip
    // reaches one pixel past the client area.
    w.drawDot(2, 1, char(40));
    EXPECT_EQ(pixel(110, 105), 40);
    w.drawDot(22, 11, char(41));
    EXPECT_EQ(pixel(130, 115), 41);
    w.drawDot(23, 11, char(42));
    EXPECT_EQ(pixel(131, 115), 0);
    // drawBar is cut to the client area and draws only a rectangle with some width.
    w.drawBar(-50, -50, 100, 100, char(43));
    EXPECT_EQ(pixel(110, 105), 43);
    EXPECT_EQ(pixel(130, 115), 43);
    EXPECT_EQ(pixel(109, 105), 0);
    w.drawBar(5, 5, 5, 8, char(44));
    EXPECT_EQ(pixel(113, 109), 43);
    short a, b, c, d;
    GViewPort::getValidArea(&a, &b, &c, &d);
    EXPECT_EQ((std::vector<short>{a, b, c, d}), (std::vector<short>{0, 0, 639, 479}));
}

TEST_F(WindowTest, InvalidWindowIgnoresEveryEvent)
{
    Recorder w("w", 0, 0, 50, 50);
    w.setClickUp(objMethod(&Recorder::released), &w);
    w.setClickDown(objMethod(&Recorder::clicked), &w);
    w.sysRmouseDn(5, 5);
    ASSERT_EQ(w.mouseIsDown(), 1);
    log().clear();
    w.setValid(0);
    EXPECT_EQ(w.sysRmouseUp(5, 5), 1);
    EXPECT_EQ(w.mouseIsDown(), 1);
    w.sysRmouseDn(5, 5);
    w.sysKey(1, 'a');
    w.sysMouseEnter(0);
    w.sysMouseMove(1, 1);
    w.sysRDoubleClick(1, 1);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(w.mouseIsIn(), 0);
}

// The guard of the valid flag: a box opened from a box must not make the window valid again
// when it closes, and the window takes its keys again only when the outer one goes.
TEST_F(WindowTest, InvalidatedPutsTheValidFlagBackAsItWas)
{
    Recorder w("w", 0, 0, 50, 50);
    {
        Invalidated outer(&w);
        {
            Invalidated inner(&w);
            EXPECT_EQ(w.valid(), 0);
        }
        EXPECT_EQ(w.valid(), 0);
        log().clear();
        w.sysKey(1, 'a');
        EXPECT_TRUE(log().empty());
    }
    EXPECT_EQ(w.valid(), 1);
    Invalidated none(nullptr);  // a box without an owner
}

TEST_F(WindowTest, DoubleClickNeedsTheSamePointWithinThePeriod)
{
    struct Case {
        int gap;
        short dx;
        int doubles;
    } cases[] = {{25, 0, 1}, {30, 0, 1}, {31, 0, 0}, {0, 0, 0}, {25, 1, 0}};
    for (const Case& c : cases) {
        Recorder w("w", 0, 0, 50, 50);
        w.setDbClick(objMethod(&Recorder::doubled), &w);
        w.setClickUp(objMethod(&Recorder::released), &w);
        log().clear();
        clockTo(int32_t(hl().nowMs() / 10) + 100);  // well past the first 30 ticks
        const int32_t t = int32_t(hl().nowMs() / 10);
        w.sysRmouseDn(10, 10);
        w.sysRmouseUp(10, 10);
        clockTo(t + c.gap);
        w.sysRmouseDn(short(10 + c.dx), 10);
        w.sysRmouseUp(short(10 + c.dx), 10);
        EXPECT_EQ(count("w double"), c.doubles) << "gap " << c.gap << " dx " << c.dx;
        EXPECT_EQ(count("w dbClick"), c.doubles);
        EXPECT_EQ(count("w clickUp"), 2);  // both releases are clicks too
        EXPECT_EQ(w.isClicked(), 0);
    }
}

TEST_F(WindowTest, ReleaseWithoutPressIsIgnored)
{
    Recorder w("w", 0, 0, 50, 50);
    w.setClickUp(objMethod(&Recorder::released), &w);
    EXPECT_EQ(w.sysRmouseUp(1, 1), 0);
    EXPECT_EQ(w.sysLmouseUp(1, 1), 0);
    EXPECT_TRUE(log().empty());
    w.sysLmouseDn(1, 1);
    EXPECT_EQ(w.sysLmouseUp(1, 1), 1);
    EXPECT_EQ(count("w clickUp"), 1);
}

TEST_F(WindowTest, ScrollRunsItsCallbackOnlyWhenTheOriginMoves)
{
    Recorder w("w", 0, 0, 50, 50);
    w.setOnScroll(objMethod(&Recorder::scrolled), &w);
    EXPECT_EQ(w.scroll(-5, 0), 0);
    EXPECT_EQ(count("w scrolled"), 0);
    EXPECT_EQ(w.scroll(3, 0), 1);
    EXPECT_EQ(count("w scrolled"), 1);
    EXPECT_EQ(w.scrollTo(-1, -1), 1);
    short x, y;
    w.getStartPoint(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w.scrollTo(0, 0), 0);
    EXPECT_EQ(count("w scrolled"), 2);
}

TEST_F(WindowTest, ScrollBarsAreLinkedToTheScrolledHooks)
{
    struct Scrolled : GWindow {
        using GWindow::GWindow;
        Log got;
        short verScrolled() override { return got.push_back("ver"), 1; }
        short horScrolled() override { return got.push_back("hor"), 1; }
    };
    Scrolled w(0, 0, 300, 300, nullptr);
    // Destroyed before the window, so they leave its children first.
    GScrollBar hor(0, 0, 280, 280, 16, &w), ver(1, 280, 0, 16, 280, &w);
    w.setScrollBar(&hor, &ver);
    EXPECT_EQ(w.getHorBar(), &hor);
    EXPECT_EQ(w.getVerBar(), &ver);
    ver = 5;
    hor = 7;
    EXPECT_EQ(w.got, (Log{"ver", "hor"}));
    // Either bar may be missing.
    w.setScrollBar(nullptr, nullptr);
    EXPECT_EQ(w.getHorBar(), nullptr);
}

TEST_F(WindowTest, TimeLimitedModalLoopEndsByItself)
{
    notifier().useMouse(0);
    Recorder w("w", 0, 0, 50, 50);
    // An idle pass of the loop lasts a little more than a tick, so the loop may look at the
    // clock first in the tick after the limit; never later (the exact tick is checked below).
    clockTo(1000);
    const int32_t start = pc::clock();
    EXPECT_EQ(w.modal(300), 1);
    const int32_t elapsed = pc::clock() - start;
    EXPECT_GE(elapsed, 300);
    EXPECT_LE(elapsed, 301);
    EXPECT_EQ(w.isModal(), 0);
    EXPECT_EQ(GTimer::clientNum, 0);

    // Ended earlier by a key: the time limit goes away with the loop.
    w.onKey = [&w](uint8_t) { w.endModal(); };
    script("wait 500; key a");
    const int32_t again = pc::clock();
    w.modal(300);
    EXPECT_LT(pc::clock() - again, 70);
    EXPECT_EQ(GTimer::clientNum, 0);

    // Ended by the notifier's stop: the time limit must not end a later loop of the window.
    w.onKey = [](uint8_t) { notifier().stop(); };
    script("key s");
    w.modal(300);
    EXPECT_EQ(GTimer::clientNum, 0);
    w.onKey = [&w](uint8_t) { w.endModal(); };
    script("wait 5000; key e");
    const int32_t later = pc::clock();
    w.modal();
    EXPECT_GE(pc::clock() - later, 500);
}

TEST_F(WindowTest, TimeLimitWithAFullTimerTableStillEndsTheLoop)
{
    notifier().useMouse(0);
    std::vector<IdleRow> fillers(GTimer::kRows);
    ASSERT_NO_FATAL_FAILURE(fillTimers(fillers));
    Recorder w("w", 0, 0, 50, 50);
    clockTo(1000);
    const int32_t start = pc::clock();
    w.modal(50);
    const int32_t elapsed = pc::clock() - start;
    EXPECT_GE(elapsed, 50);
    EXPECT_LE(elapsed, 51);
    emptyTimers(fillers);
}

// A loop kept busy (a key every pass, so no idle pass lets ten milliseconds go by at once)
// handles keys up to the tick its time limit runs out and returns in that very tick, through a
// timer row or without one.
TEST_F(WindowTest, TheTimeLimitIsKeptToTheTick)
{
    notifier().useMouse(0);
    for (bool fullTable : {false, true}) {
        std::vector<IdleRow> fillers(fullTable ? GTimer::kRows : 0);
        ASSERT_NO_FATAL_FAILURE(fillTimers(fillers));
        Recorder w("w", 0, 0, 50, 50);
        int32_t lastKey = 0;
        w.onKey = [&lastKey](uint8_t) { lastKey = pc::clock(); };
        std::string keys;
        for (int i = 0; i < 1000; ++i)
            keys += "key a;";
        script(keys);
        clockTo(1000 * (fullTable ? 2 : 1));
        const int32_t start = pc::clock();
        w.modal(50);
        EXPECT_EQ(pc::clock() - start, 50) << fullTable;
        // The pass that began in the last tick may read its key in the next.
        EXPECT_GE(lastKey - start, 49) << fullTable;
        EXPECT_LE(lastKey - start, 50) << fullTable;
        emptyTimers(fillers);
    }
}

TEST_F(WindowTest, OuterTimeLimitRunningOutDuringAnInnerLoopEndsItAfterwards)
{
    notifier().useMouse(0);
    // Through a timer row, and kept by the loop itself when the timer table is full.
    for (bool fullTable : {false, true}) {
        std::vector<IdleRow> fillers(fullTable ? GTimer::kRows : 0);
        ASSERT_NO_FATAL_FAILURE(fillTimers(fillers));
        Recorder outer("outer", 0, 0, 50, 50);
        Recorder inner("inner", 100, 0, 50, 50);
        int32_t innerEnd = 0;
        outer.onKey = [&](uint8_t c) {
            if (c == 'i') {
                inner.modal();
                innerEnd = pc::clock();
            }
        };
        inner.onKey = [&](uint8_t c) {
            if (c == 'x')
                inner.endModal();
        };
        const int32_t start = pc::clock();
        script("key i; wait 2000; key x");
        outer.modal(100);
        EXPECT_GE(innerEnd - start, 200) << fullTable;
        EXPECT_LE(pc::clock() - innerEnd, 2)
            << fullTable;  // the outer loop ended right after the inner one
        emptyTimers(fillers);
        EXPECT_EQ(GTimer::clientNum, 0);
        EXPECT_EQ(outer.isModal(), 0);
    }
}

TEST_F(WindowTest, EndModalOfAnEnclosingLoopEndsNoLoop)
{
    notifier().useMouse(0);
    Recorder outer("outer", 0, 0, 50, 50);
    Recorder inner("inner", 100, 0, 50, 50);
    outer.onKey = [&](uint8_t c) {
        if (c == 'i') {
            inner.modal();
            log().push_back("inner returned");
        } else if (c == 'o') {
            outer.endModal();
        }
    };
    inner.onKey = [&](uint8_t c) {
        if (c == 'e') {
            outer.endModal();
            log().push_back(outer.isModal() ? "outer still modal" : "outer flag cleared");
        } else if (c == 'x') {
            inner.endModal();
        }
    };
    script("key i; key e; key x; key o");
    outer.modal();
    const Log want{"outer key i",    "inner key e", "outer flag cleared", "inner key x",
                   "inner returned", "inner key i", "outer key o",        "inner key o"};
    EXPECT_EQ(log(), want);
}

TEST_F(WindowTest, KeyHookIsNotReenteredThroughANestedLoop)
{
    notifier().useMouse(0);
    Recorder w("w", 0, 0, 50, 50);
    Recorder dialog("dialog", 100, 0, 50, 50);
    dialog.onKey = [&](uint8_t c) {
        if (c == 'q')
            dialog.endModal();
    };
    w.onKey = [&, first = true](uint8_t) mutable {
        if (first) {
            first = false;
            dialog.modal();
        } else {
            w.endModal();
        }
    };
    script("key d; key z; key q; key e");
    w.modal();
    // "z" reached only the dialog; the window got keys again once its hook had returned.
    const Log want{"w key d",      "dialog key z", "dialog key q",
                   "dialog key d", "w key e",      "dialog key e"};
    EXPECT_EQ(log(), want);
}

}  // namespace
