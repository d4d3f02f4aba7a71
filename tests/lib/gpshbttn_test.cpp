// Push buttons and triangle buttons: size from the text, press and release through the event
// loop, disabling, pictures, keys, drawing of the sunken state and the arrows.
#include "lib/gpshbttn.h"

#include <gtest/gtest.h>

#include "event_fixture.h"
#include "lib/trnglbtt.h"

namespace {

using ButtonTest = EventTest;

TEST_F(ButtonTest, SizeComesFromTheTextAlsoBeforeAModeIsOpen)
{
    GPushButton opened("OK", nullptr);
    short w, h;
    opened.size(&w, &h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 15);

    Font* font = GVIDEO::sysFont;
    GVIDEO::sysFont = nullptr;  // as before the first mode is opened
    GPushButton early("OK", nullptr);
    GVIDEO::sysFont = font;
    early.size(&w, &h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 15);

    GPushButton b(0, 0, 60, 20, nullptr);
    b.setText("OK");  // 16 x 8: centred
    b.setTextColor(15);
    b.update();
    // The text starts at ((60 - 16) / 2, (20 - 8) / 2); 'O' has pixels in its first row band.
    int lit = 0;
    for (int y = 6; y < 14; ++y)
        for (int x = 22; x < 38; ++x)
            lit += pixel(x, y) == 15;
    EXPECT_GT(lit, 10);
    for (int x = 0; x < 22; ++x)
        EXPECT_NE(pixel(x, 10), 15);
}

TEST_F(ButtonTest, ReleaseAnywhereEndsThePress)
{
    auto* host = new Recorder("host", 0, 0, 640, 480);
    host->onKey = [host](uint8_t) { host->endModal(); };
    auto* b = new GPushButton(100, 80, 100, 40, host);
    auto* target = new Recorder("target", 0, 0, 1, 1, host);
    b->setClickDown(objMethod(&Recorder::clicked), target);
    b->setClickUp(objMethod(&Recorder::released), target);
    slowScript("press left; key a");
    host->modal();
    EXPECT_EQ(b->getStatus(), 1);
    EXPECT_EQ(b->getType(), 3);
    EXPECT_EQ(pixel(100, 80), 253);  // sunken: the shadow colour on the top-left
    slowScript("mouse 300 300; release left; key a");
    host->modal();
    EXPECT_EQ(b->getStatus(), 0);
    EXPECT_EQ(b->getType(), 2);
    EXPECT_EQ(b->keepTrace(), 0);
    EXPECT_EQ(pixel(100, 80), 254);
    const Log want{"target clickDown", "target clickUp"};
    Log got;
    for (const auto& e : log())
        if (e.rfind("target", 0) == 0)
            got.push_back(e);
    EXPECT_EQ(got, want);
    host->destroy();
}

TEST_F(ButtonTest, DisabledButtonTakesNoPressesOrKeys)
{
    Recorder target("target", 0, 0, 1, 1);
    GPushButton b(0, 0, 40, 20, nullptr);
    b.setClickDown(objMethod(&Recorder::clicked), &target);
    b.setOnKey(objMethod(&Recorder::released), &target);
    EXPECT_EQ(b.setStatus(2), 2);
    EXPECT_EQ(b.getStatus(), 2);
    b.sysRmouseDn(5, 5);
    b.sysKey(0x1C, 13);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(b.setStatus(0), 0);
    b.sysKey(0x1C, 13);
    b.sysRmouseDn(5, 5);
    EXPECT_EQ(log(), (Log{"target clickUp", "target clickDown"}));
    EXPECT_EQ(b.setStatus(5), -1);
    EXPECT_EQ(b.getStatus(), 1);  // pressed by the last press
    b.setValid(0);
    EXPECT_EQ(b.getStatus(), 2);
}

TEST_F(ButtonTest, PictureMustFitInsideTheFrame)
{
    GPushButton b(10, 10, 22, 12, nullptr);
    std::vector<char> fits(4 + 20 * 10, char(77));
    fits[0] = 20, fits[1] = 0, fits[2] = 10, fits[3] = 0;
    std::vector<char> wide(4 + 21 * 10, char(77));
    wide[0] = 21, wide[1] = 0, wide[2] = 10, wide[3] = 0;
    EXPECT_EQ(b.setPicture(wide.data()), 0);
    EXPECT_EQ(b.setPicture(fits.data()), 1);
    b.update();
    EXPECT_EQ(pixel(11, 11), 77);  // placed at (1, 1)
    EXPECT_EQ(pixel(30, 20), 77);
    EXPECT_EQ(pixel(31, 21), 253);  // the frame around it
}

TEST_F(ButtonTest, TriangleArrowsSwapColoursWhenPressed)
{
    TriangleButton up(0, 0, 14, 14, 'N', nullptr);
    // Row 7 crosses the lit left edge and the shadowed right edge of the 'N' arrow.
    auto edges = [] {
        std::vector<uint8_t> row;
        for (int x = 0; x < 14; ++x)
            if (pixel(x, 7) == 253 || pixel(x, 7) == 254)
                row.push_back(pixel(x, 7));
        return row;
    };
    up.update();
    EXPECT_EQ(edges(), (std::vector<uint8_t>{254, 253}));
    EXPECT_EQ(pixel(6, 13), 253);  // the base
    up.sysRmouseDn(5, 5);          // sinks: light and shadow swap
    EXPECT_EQ(edges(), (std::vector<uint8_t>{253, 254}));
    EXPECT_EQ(pixel(6, 13), 254);

    TriangleButton right(20, 0, 14, 14, 'E', nullptr);
    right.update();
    EXPECT_EQ(pixel(20, 5), 254);  // the back edge, lit
    EXPECT_EQ(pixel(33, 6), 253);  // the tip, end of the shadowed lower edge
}

}  // namespace
