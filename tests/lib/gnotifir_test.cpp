// Event notifier: key and mouse delivery rules, nested modal loops, windows going away inside
// handlers, the cursor and its save-under, the mouse area, registration, idle passes.
#include "lib/gnotifir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "event_fixture.h"
#include "lib/gtimer.h"

namespace {

using NotifierTest = EventTest;

// Makes a top window; destroyed by the test.
Recorder* win(const char* name, short x, short y, short w = 50, short h = 50,
              GWindow* parent = nullptr)
{
    return new Recorder(name, x, y, w, h, parent);
}

TEST_F(NotifierTest, OnlyTheLastOfThreeQuickKeysIsDelivered)
{
    notifier().useMouse(0);
    Recorder* w = win("w", 0, 0);
    w->onKey = [](uint8_t) { notifier().stop(); };
    script("burst a b c");
    notifier().start();
    EXPECT_EQ(log(), (Log{"w key c"}));
    uint8_t scan = 0, ascii = 0;
    notifier().getLastKey(&scan, &ascii);
    EXPECT_EQ(ascii, 'c');
    EXPECT_EQ(scan, 0x2E);
    w->destroy();
}

TEST_F(NotifierTest, MouseOffSendsKeysToEveryValidWindowVisibleOrNot)
{
    notifier().useMouse(0);
    Recorder* a = win("a", 0, 0);
    Recorder* invalid = win("invalid", 100, 0);
    Recorder* hidden = win("hidden", 200, 0);
    invalid->setValid(0);
    hidden->show(0);
    a->onKey = [](uint8_t) { notifier().stop(); };
    script("key x");
    notifier().start();
    EXPECT_EQ(log(), (Log{"a key x", "hidden key x"}));
    for (GWindow* w :
         {static_cast<GWindow*>(a), static_cast<GWindow*>(invalid), static_cast<GWindow*>(hidden)})
        w->destroy();
}

TEST_F(NotifierTest, MouseOnSendsKeysToTheWindowUnderTheCursorAndFocusedOnes)
{
    // The cursor is at (160, 100).
    Recorder* under = win("under", 150, 90);
    Recorder* away = win("away", 400, 300);
    Recorder* focused = win("focused", 500, 300);
    focused->setForcus(1);
    under->onKey = [](uint8_t) { notifier().stop(); };
    script("key k");
    notifier().start();
    EXPECT_EQ(log(), (Log{"under key k", "focused key k"}));

    // In a modal loop the modal window (focused too, away from the cursor) gets the key once,
    // not again among the focused windows: a dialog would take each key twice.
    log().clear();
    Recorder* dialog = win("dialog", 300, 300);
    dialog->setForcus(1);
    dialog->onKey = [dialog](uint8_t) { dialog->endModal(); };
    script("key m");
    dialog->modal();
    EXPECT_EQ(log(), (Log{"dialog key m", "focused key m"}));
    for (GWindow* w : {static_cast<GWindow*>(under), static_cast<GWindow*>(away),
                       static_cast<GWindow*>(focused), static_cast<GWindow*>(dialog)})
        w->destroy();
}

TEST_F(NotifierTest, NestedModalLoopsEndInnermostFirst)
{
    notifier().useMouse(0);
    Recorder* outer = win("outer", 0, 0);
    Recorder* inner = win("inner", 100, 0);
    outer->onKey = [&](uint8_t c) {
        if (c == 'i') {
            inner->modal();
            log().push_back("inner returned");
        } else if (c == 'y') {
            outer->endModal();
        }
    };
    inner->onKey = [&](uint8_t c) {
        if (c == 'x')
            inner->endModal();
    };
    inner->setValid(1);
    script("key i; key x; key y");
    outer->modal();
    // While the outer key hook runs the inner loop, the outer window gets no keys.
    // The outer pass goes on delivering "i" to the windows after the outer one.
    EXPECT_EQ(log(), (Log{"outer key i", "inner key x", "inner returned", "inner key i",
                          "outer key y", "inner key y"}));
    EXPECT_EQ(notifier().depth(), 0);
    outer->destroy();
    inner->destroy();
}

TEST_F(NotifierTest, ALoopWaitingForKeysTheScriptNeverGivesFailsItsTestAndTheNextLoopRuns)
{
    notifier().useMouse(0);
    hl().setIdleLimit(50);
    // An outer loop whose key 'i' runs an inner loop that 'x' ends; 'y' ends the outer one.
    using Owned = std::unique_ptr<Recorder, void (*)(Recorder*)>;
    auto pair = [](const char* outerName, const char* innerName) {
        Owned outer(win(outerName, 0, 0), [](Recorder* w) { w->destroy(); });
        Owned inner(win(innerName, 100, 0), [](Recorder* w) { w->destroy(); });
        Recorder *o = outer.get(), *i = inner.get();
        o->onKey = [o, i](uint8_t c) {
            if (c == 'i')
                i->modal();
            else if (c == 'y')
                o->endModal();
        };
        i->onKey = [i](uint8_t c) {
            if (c == 'x')
                i->endModal();
        };
        return std::make_pair(std::move(outer), std::move(inner));
    };
    {
        // The script ends while the inner loop waits for its key: the test is told why, and
        // both loops are left as they were entered.
        auto loops = pair("outer", "inner");
        script("key i");
        try {
            loops.first->modal();
            ADD_FAILURE() << "the loops ended without their keys";
        } catch (const ScriptSpent& e) {
            EXPECT_NE(std::string(e.what()).find("no more scripted input"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(notifier().depth(), 0);
        EXPECT_EQ(notifier().getModalWin(), nullptr);
    }
    // Loops after it get their keys and end as any other.
    auto loops = pair("second", "third");
    log().clear();
    slowScript("key i; key x; key y");
    loops.first->modal();
    // (With the mouse off the inner window, valid, gets the outer loop's keys too.)
    EXPECT_EQ(log(),
              (Log{"second key i", "third key x", "third key i", "second key y", "third key y"}));
    EXPECT_EQ(notifier().depth(), 0);
}

TEST_F(NotifierTest, StopInANestedModalLoopEndsOnlyThatLoop)
{
    notifier().useMouse(0);
    Recorder* main = win("main", 0, 0);
    Recorder* outer = win("outer", 100, 0);
    Recorder* inner = win("inner", 200, 0);
    // Keys go to every valid window: only the one named in the key reacts.
    main->onKey = [&](uint8_t c) {
        if (c == 'o') {
            outer->modal();
            log().push_back("outer returned");
        }
    };
    outer->onKey = [&](uint8_t c) {
        if (c == 'i') {
            inner->modal();
            log().push_back("inner returned");
        } else if (c == 'e') {
            outer->endModal();
        }
    };
    inner->onKey = [&](uint8_t c) {
        if (c == 's')
            notifier().stop();
    };
    script("key o; key i; key s; key e");
    notifier().start();
    // Each pass delivers its key to every valid window in table order once the nested loop
    // opened by an earlier window's hook has returned.
    const Log want{"main key o",  "outer key i", "inner key s",    "inner returned", "inner key i",
                   "outer key e", "inner key e", "outer returned", "outer key o",    "inner key o"};
    EXPECT_EQ(log(), want);
    for (GWindow* w :
         {static_cast<GWindow*>(main), static_cast<GWindow*>(outer), static_cast<GWindow*>(inner)})
        w->destroy();
}

TEST_F(NotifierTest, ModalWindowDestroyedInAnInnerLoopEndsItsOwnLoop)
{
    notifier().useMouse(0);
    Recorder* outer = win("outer", 0, 0);
    Recorder* inner = win("inner", 100, 0);
    outer->onKey = [inner](uint8_t c) {
        if (c == 'i')
            inner->modal();  // nothing of the outer window is touched afterwards
    };
    inner->onKey = [outer, inner](uint8_t c) {
        if (c == 'd') {
            outer->destroy();
            inner->endModal();
        }
    };
    script("key i; key d");
    outer->modal();  // returns without another event
    EXPECT_EQ(notifier().getModalWin(), nullptr);
    EXPECT_EQ(notifier().depth(), 0);
    EXPECT_FALSE(notifier().isExistWin(outer));
    inner->destroy();
}

TEST_F(NotifierTest, WindowDestroyedByItsOwnHandlersIsNotUsedAfterwards)
{
    Recorder* host = win("host", 0, 0, 640, 480);
    Recorder* byEnter = win("byEnter", 200, 90, 50, 50, host);
    Recorder* byClick = win("byClick", 300, 90, 50, 50, host);
    byEnter->onEnter = [byEnter] { byEnter->destroy(); };
    byClick->setClickDown(objMethod(&Recorder::clicked), byClick);
    byClick->onDown = [byClick] { byClick->destroy(); };
    host->onKey = [host](uint8_t) { host->endModal(); };
    // Onto the first window, then onto the second and press there.
    slowScript("mouse 60 0; mouse 100 0; press left; release left; key q");
    host->modal();
    EXPECT_EQ(std::count(log().begin(), log().end(), "byEnter enter"), 1);
    EXPECT_EQ(std::count(log().begin(), log().end(), "byEnter move"), 0);
    EXPECT_EQ(std::count(log().begin(), log().end(), "byClick rdown"), 1);
    EXPECT_EQ(std::count(log().begin(), log().end(), "byClick clickDown"), 0);
    EXPECT_EQ(host->getChildNum(), 0);
    host->destroy();
}

TEST_F(NotifierTest, ButtonHeldWhenAModalLoopStartsGivesNoPress)
{
    struct Upper : Recorder {
        using Recorder::Recorder;
        short sysRmouseUp(short x, short y) override
        {
            EventTest::log().push_back("sysRmouseUp");
            endModal();
            return GWindow::sysRmouseUp(x, y);
        }
    };
    auto* dialog = new Upper("dialog", 100, 50, 200, 200);
    pc::setMouseButtons(1);
    slowScript("release left");
    dialog->modal();
    EXPECT_EQ(log(), (Log{"dialog enter", "sysRmouseUp"}));
    dialog->destroy();
}

TEST_F(NotifierTest, ButtonsGoToTheWindowUnderTheCursorAndToTracingWindows)
{
    Recorder* host = win("host", 0, 0, 640, 480);
    win("under", 150, 90, 50, 50, host);
    Recorder* tracer = win("tracer", 400, 300, 50, 50, host);
    tracer->keepTrace(1);
    host->onKey = [host](uint8_t) { host->endModal(); };
    slowScript("press right; release right; press left; release left; key q");
    host->modal();
    // The right button presses the window under the cursor like the left one; the second
    // release at the same point is a double click.
    const Log want{"under enter",   "under rdown",  "tracer ldown", "under rup",    "tracer rup",
                   "under rdown",   "tracer rdown", "under rup",    "under double", "tracer rup",
                   "tracer double", "under key q",  "host key q"};
    EXPECT_EQ(log(), want);
    host->destroy();
}

TEST_F(NotifierTest, MovingFromAChildOntoItsParentExitsOnlyTheChild)
{
    notifier().mouseTo(0, 0);
    Recorder* parent = win("parent", 100, 100, 200, 200);
    Recorder* child = win("child", 10, 10, 50, 50, parent);
    slowScript("mouse 120 120; key a; mouse 100 0; key b");
    parent->onKey = [&](uint8_t c) {
        log().push_back("--");
        if (c == 'b')
            parent->endModal();
    };
    parent->modal();
    // A parent under its child counts as entered too; keys go to the window under the cursor
    // and to the modal window.
    const Log want{"child enter", "child move",  "parent enter", "child key a",  "parent key a",
                   "--",          "parent move", "child exit",   "parent key b", "--"};
    EXPECT_EQ(log(), want);
    (void)child;
    parent->destroy();
}

TEST_F(NotifierTest, TopWindowIsTheLastCandidateInTheListWhateverItsLayer)
{
    Recorder* host = win("host", 0, 0, 640, 480);
    Recorder* first = win("first", 0, 0, 100, 100, host);
    Recorder* second = win("second", 50, 50, 100, 100, host);
    Recorder* hidden = win("hidden", 55, 55, 10, 10, host);
    Recorder* negative = win("negative", 55, 55, 10, 10, host);
    first->setLayer(5);
    second->setLayer(0);
    hidden->show(0);
    negative->setLayer(-1);  // a negative layer never takes the mouse
    host->onKey = [host](uint8_t) { host->endModal(); };
    notifier().mouseTo(60, 60);
    slowScript("press left; release left; key q");
    host->modal();
    EXPECT_EQ(log()[0], "second enter");
    EXPECT_EQ(log()[1], "second rdown");
    EXPECT_EQ(std::count(log().begin(), log().end(), "first rdown"), 0);
    host->destroy();
}

TEST_F(NotifierTest, RegistrationRaisesTheLayerToOverlappingWindows)
{
    Recorder* a = win("a", 0, 0, 100, 100);
    a->setLayer(3);
    Recorder* over = win("over", 99, 99, 10, 10);
    Recorder* apart = win("apart", 100, 0, 10, 10);
    Recorder* child = win("child", 5, 5, 10, 10, a);
    EXPECT_EQ(over->getLayer(), 3);
    EXPECT_EQ(apart->getLayer(), 0);
    EXPECT_EQ(child->getLayer(), 4);
    a->destroy();
    over->destroy();
    apart->destroy();
}

TEST_F(NotifierTest, FullClientTableRefusesFurtherWindows)
{
    std::vector<Recorder*> made;
    for (int i = 0; i < GNotifier::kMaxClients; ++i)
        made.push_back(win("w", short(i % 600), 0, 1, 1));
    EXPECT_TRUE(notifier().isExistWin(made.back()));
    Recorder* extra = win("extra", 0, 0, 1, 1);  // exists, but gets no events
    EXPECT_FALSE(notifier().isExistWin(extra));
    EXPECT_EQ(notifier().addClient(extra), 0);
    made[10]->destroy();
    made[10] = win("again", 0, 0, 1, 1);  // a freed entry is taken again
    EXPECT_TRUE(notifier().isExistWin(made[10]));
    extra->destroy();
    for (Recorder* w : made)
        w->destroy();
}

TEST_F(NotifierTest, MousePointStaysInsideTheArea)
{
    short x, y, b, e;
    pc::mouseMotion(-1000, -1000);
    notifier().mouseStatus(&x, &y, &b, &e);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    pc::mouseMotion(2000, 2000);
    notifier().mouseStatus(&x, &y, &b, &e);
    EXPECT_EQ(x, 638);
    EXPECT_EQ(y, 478);
    notifier().mouseAt(&x, &y);  // reading does not move the point
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 100);
}

TEST_F(NotifierTest, CursorSavesAndRestoresTheScreenUnderIt)
{
    for (int i = 0; i < 640 * 480; ++i)
        pc::card().vram[size_t(i)] = uint8_t(1 + i % 7);
    const std::vector<uint8_t> before(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480);
    ASSERT_EQ(notifier().showMouse(), 1);
    EXPECT_EQ(notifier().isShowMouse(), 1);
    EXPECT_EQ(pixel(160, 100), 249);                      // the arrow's black tip
    EXPECT_EQ(pixel(161, 101), 255);                      // white inside
    EXPECT_EQ(pixel(170, 100), before[100 * 640 + 170]);  // transparent part
    notifier().setCursorOff(-5, -5);
    EXPECT_EQ(pixel(155, 95), 249);
    EXPECT_EQ(pixel(160, 100), 255);  // now inside the arrow, one of its white pixels
    EXPECT_EQ(pixel(166, 117), before[117 * 640 + 166]);  // the old arrow's lower tail is gone
    notifier().hideMouse();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pc::card().vram.begin()));

    // With buffer mode on the cursor is neither drawn nor erased.
    notifier().bufferMode(1);
    EXPECT_EQ(notifier().showMouse(), 0);
    EXPECT_EQ(notifier().isShowMouse(), 0);
    notifier().bufferMode(0);
}

TEST_F(NotifierTest, TurningMouseUseOffRemovesTheCursor)
{
    const std::vector<uint8_t> before(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480);
    notifier().showMouse();
    ASSERT_EQ(pixel(160, 100), 249);
    notifier().useMouse(0);
    EXPECT_EQ(notifier().isShowMouse(), 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pc::card().vram.begin()));
    EXPECT_EQ(notifier().showMouse(), 1);  // nothing to do with mouse use off
    EXPECT_EQ(pixel(160, 100), before[100 * 640 + 160]);
}

TEST_F(NotifierTest, IconsLargerThanTheSaveUnderAreRefused)
{
    std::vector<char> big(4 + 65 * 64, 1);
    big[0] = 65, big[1] = 0, big[2] = 64, big[3] = 0;
    EXPECT_EQ(notifier().setMouseIcon(big.data()), 0);
    EXPECT_EQ(notifier().getMouseIcon(), GNotifier::arrowShape());
    std::vector<char> fits(4 + 64 * 64, 1);
    fits[0] = 64, fits[1] = 0, fits[2] = 64, fits[3] = 0;
    EXPECT_EQ(notifier().setMouseIcon(fits.data()), 1);
    notifier().beginMove();
    EXPECT_EQ(notifier().getMouseIcon(), GNotifier::moveShape());
    notifier().endMove();
    EXPECT_EQ(notifier().getMouseIcon(), fits.data());
    notifier().setMouseIcon(nullptr);
    EXPECT_EQ(notifier().getMouseIcon(), GNotifier::arrowShape());
}

TEST_F(NotifierTest, KeyboardHelpers)
{
    GNotifier::setKeySpeed(0, 0);
    EXPECT_EQ(pc::typematic().rate, 0);
    EXPECT_EQ(pc::typematic().delay, 0);
    pc::pushKey(0x1E61);
    pc::pushKey(0x3062);
    const uint64_t before = hl().nowMs();
    GNotifier::delay(100);
    EXPECT_EQ(pc::keysWaiting(), 0);
    EXPECT_GE(hl().nowMs() - before, 100u);
    // clearKey takes the keys that are there, not the ones still to come.
    script("key a");
    pc::pushKey(0x1E61);
    GNotifier::clearKey();
    EXPECT_EQ(pc::keysWaiting(), 0);
    EXPECT_FALSE(hl().scriptSpent());
}

// Counts the event loop's idle passes.
class CountingHeadless : public pc::Headless {
public:
    int idles = 0;
    int others = 0;
    void poll(pc::Poll why) override
    {
        (why == pc::Poll::Idle ? idles : others) += 1;
        Headless::poll(why);
    }
};

TEST_F(NotifierTest, AnEmptyPassIdlesTheMachine)
{
    auto* counting = new CountingHeadless;
    pc::setFrontend(counting);
    Recorder* w = win("w", 0, 0);
    const int32_t start = pc::clock();
    w->modal(100);  // nothing happens for a second
    const int32_t elapsed = pc::clock() - start;
    EXPECT_GE(elapsed, 100);
    EXPECT_LT(elapsed, 110);
    // Every pass found nothing to do and said so; virtual time moved through those passes.
    EXPECT_GE(counting->idles, 60);
    w->destroy();
}

}  // namespace
