// Scroll bar: geometry of a 16 x 200 bar, dragging, track clicks and arrows through the event
// loop, snapping, and the degenerate ranges, steps and sizes that must not divide by zero.
#include "lib/gscrllbr.h"

#include <gtest/gtest.h>

#include "event_fixture.h"
#include "lib/trnglbtt.h"

namespace {

class Watcher : public TheObj {
public:
    int calls = 0;
    short moved() { return ++calls, 1; }
};

class ScrollBarTest : public EventTest {
protected:
    // A full-screen host running modally; a key ends it.
    GWindow* host()
    {
        auto* h = new Recorder("host", 0, 0, 640, 480);
        h->onKey = [h](uint8_t) { h->endModal(); };
        return h;
    }
};

TEST_F(ScrollBarTest, VerticalBarGeometry)
{
    GScrollBar sb(1, 100, 100, 16, 200, nullptr);
    short x1, y1, x2, y2;
    sb.getFirstButton()->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<short>{x1, y1, x2, y2}), (std::vector<short>{1, 1, 14, 14}));
    sb.getSecondButton()->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<short>{x1, y1, x2, y2}), (std::vector<short>{1, 185, 14, 198}));
    EXPECT_EQ(sb.getFirstButton()->getDirection(), 'N');
    EXPECT_EQ(sb.getTrackStart(), 15);
    EXPECT_EQ(sb.getTrackEnd(), 185);
    EXPECT_EQ(sb.getBarLength(), 17);
    EXPECT_FLOAT_EQ(sb.getScale(), (170.0f - 17.0f) / 99.0f);
    EXPECT_EQ(sb.position(), 15);
    EXPECT_EQ(int(sb), 0);

    GScrollBar hor(0, 0, 0, 200, 16, nullptr);
    hor.getSecondButton()->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<short>{x1, y1}), (std::vector<short>{185, 1}));
    EXPECT_EQ(hor.getSecondButton()->getDirection(), 'E');
    EXPECT_EQ(hor.position(), 15);
}

TEST_F(ScrollBarTest, DraggingToTheEndGivesTheMaximum)
{
    GWindow* h = host();
    auto* sb = new GScrollBar(1, 100, 100, 16, 200, h);
    Watcher w;
    sb->setMove(objMethod(&Watcher::moved), &w);
    notifier().mouseTo(108, 120);  // on the bar (rows 115..131)
    slowScript("press left; mouse 0 400; release left; key q");
    h->modal();
    EXPECT_EQ(int(*sb), 99);
    EXPECT_EQ(sb->position(), 185 - 17);
    EXPECT_GE(w.calls, 2);  // while dragging, and once more on release
    h->destroy();
}

TEST_F(ScrollBarTest, TrackClickAndArrowsStepAndReportTwice)
{
    GWindow* h = host();
    auto* sb = new GScrollBar(1, 100, 100, 16, 200, h);
    Watcher w;
    sb->setMove(objMethod(&Watcher::moved), &w);
    notifier().mouseTo(108, 200);  // track below the bar
    slowScript("press left; key q");
    h->modal();
    EXPECT_EQ(int(*sb), 10);
    EXPECT_EQ(w.calls, 2);  // in the assignment and after the redraw
    slowScript("release left; key q");
    h->modal();
    EXPECT_EQ(int(*sb), 10);
    EXPECT_EQ(w.calls, 3);  // the release puts the bar on its value's pixel and reports it

    // The arrow steps on the press.
    w.calls = 0;
    notifier().mouseTo(108, 290);
    slowScript("press left; key q");
    h->modal();
    EXPECT_EQ(int(*sb), 11);
    EXPECT_EQ(w.calls, 2);
    slowScript("release left; key q");
    h->modal();
    EXPECT_EQ(int(*sb), 11);
    h->destroy();
}

TEST_F(ScrollBarTest, ValuesAndPixelsConvertExactly)
{
    GScrollBar sb(1, 0, 0, 16, 200, nullptr);
    // A pixel whose value is a whole number gives that number, not the next one up.
    sb.move(15 + 51);  // 51 of 153 pixels over 99 steps: exactly 33
    EXPECT_EQ(int(sb), 33);
    sb.move(15 + 52);  // between 33 and 34: the upper one
    EXPECT_EQ(int(sb), 34);
    for (long v = 0; v <= 99; ++v) {
        sb = v;
        const short p = sb.position();
        sb.move(185);
        sb.move(p);
        EXPECT_EQ(int(sb), v) << "pixel " << p;
    }
    sb = 500;
    EXPECT_EQ(int(sb), 99);
    sb = -3;
    EXPECT_EQ(int(sb), 0);
}

TEST_F(ScrollBarTest, OnGridSnapsToSteps)
{
    GScrollBar sb(1, 0, 0, 16, 200, nullptr);
    sb.setScrollAmount(5, 10);
    sb.onGrid(1);
    for (short p = 14; p <= 186; ++p) {
        sb.move(p);
        EXPECT_EQ(int(sb) % 5, 0) << "pixel " << p;
    }
    EXPECT_EQ(int(sb), 95);  // the last multiple of 5 in 0..99
}

TEST_F(ScrollBarTest, DegenerateRangesStepsAndSizesDoNotFail)
{
    GScrollBar sb(1, 0, 0, 16, 200, nullptr);
    sb.setRange(5, 4);  // empty: taken as the single value 5
    sb = 7;
    EXPECT_EQ(int(sb), 5);
    sb.move(100);
    EXPECT_EQ(int(sb), 5);
    sb.setRange(0, 0);
    sb.setScrollAmount(0, 0);
    sb.onGrid(1);
    sb.move(50);
    sb.lineDown();
    EXPECT_EQ(int(sb), 0);
    sb.update();

    for (short len : {short(3), short(20), short(30), short(33), short(36)}) {
        GScrollBar tiny(1, 0, 0, 16, len, nullptr);
        tiny.setRange(0, 1000);
        for (short p = -5; p < len + 5; ++p) {
            tiny.move(p);
            EXPECT_GE(int(tiny), 0);
            EXPECT_LE(int(tiny), 1000);
        }
        tiny = 600;
        tiny.update();
    }
    GScrollBar thin(0, 0, 0, 3, 100, nullptr);  // too thin for arrows
    EXPECT_EQ(thin.getFirstButton(), nullptr);
    EXPECT_EQ(thin.getChildNum(), 0);
    thin = 50;
    thin.update();
}

}  // namespace
