// Title window: the title line and its four rules against a plain window, untitled and hidden
// titles, the 127-character limit, titles cut at the window's edges, re-initialisation.
#include "engine/gtitlwin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui_fixture.h"

namespace {

using TitleTest = UiTest;

// The screen with the window drawn on a cleared screen.
std::vector<uint8_t> drawn(GWindow* w)
{
    GViewPort::bar(0, 0, 639, 479, 0);
    w->update();
    return UiTest::screenCopy();
}

TEST_F(TitleTest, TitleAndRulesAreAllThatATitleAddsToThePlainWindow)
{
    auto* plain = new GTitleWin(100, 50, 200, 100, nullptr);
    const std::vector<uint8_t> before = drawn(plain);
    plain->destroy();
    auto* titled = new GTitleWin(100, 50, 200, 100, "Hello", nullptr);
    ASSERT_EQ(titled->getTitleHeight(), 8 + 8);  // the 8 x 8 font
    const std::vector<uint8_t> after = drawn(titled);
    titled->destroy();

    // The text, centred: x = (100 + 299 - 40) / 2, y = top + border 4 + 2.
    const int tx = 179, ty = 56;
    int ink = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t v = after[size_t(y) * 640 + x];
            if (y >= ty && y < ty + 8 && x >= tx && x < tx + 40 && v == 248) {
                ++ink;
                continue;
            }
            // Rules at yr = top + 4 + 16 - 4 = 66: dim, white, dim, white.
            struct Rule {
                int y, x1, x2;
                uint8_t colour;
            };
            bool onRule = false;
            for (const Rule& r : {Rule{66, 103, 295, 253}, Rule{67, 102, 296, 255},
                                  Rule{68, 103, 295, 253}, Rule{69, 103, 295, 255}})
                if (y == r.y && x >= r.x1 && x <= r.x2) {
                    EXPECT_EQ(v, r.colour) << x << "," << y;
                    onRule = true;
                }
            if (!onRule) {
                ASSERT_EQ(v, before[size_t(y) * 640 + x]) << x << "," << y;
            }
        }
    EXPECT_GT(ink, 20);
}

TEST_F(TitleTest, AnUntitledWindowDrawsLikeAPlainOneButKeepsTheBandOfOneBlank)
{
    auto* plain = new GWindow(30, 40, 120, 90, nullptr);
    const std::vector<uint8_t> expected = drawn(plain);
    plain->destroy();
    auto* untitled = new GTitleWin(30, 40, 120, 90, nullptr);
    EXPECT_EQ(untitled->isTitleShown(), 0);
    EXPECT_EQ(untitled->getTitleHeight(), 16);
    EXPECT_STREQ(untitled->getTitle(), " ");
    EXPECT_EQ(drawn(untitled), expected);
    untitled->destroy();
}

TEST_F(TitleTest, HidingTheTitle)
{
    auto* w = new GTitleWin(0, 0, 100, 60, "Name", nullptr);
    w->setTitle(nullptr);
    EXPECT_STREQ(w->getTitle(), "  ");
    EXPECT_EQ(w->isTitleShown(), 0);
    EXPECT_EQ(w->getTitleHeight(), 0);

    // Showing it with 2 hides it, although drawing skips the title only for 0: of the two,
    // the hiding is taken.
    w->setTitle("Again");
    EXPECT_EQ(w->isTitleShown(), 1);
    w->showTitle(2);
    EXPECT_EQ(w->isTitleShown(), 2);
    EXPECT_EQ(w->getTitleHeight(), 0);
    GViewPort::bar(0, 0, 639, 479, 0);
    w->update();
    EXPECT_EQ(countColour(0, 0, 99, 59, 248), 0);
    w->destroy();
}

TEST_F(TitleTest, ALongTitleIsCutTo127Characters)
{
    const std::string longTitle(200, 'x');
    auto* w = new GTitleWin(0, 0, 100, 60, longTitle.c_str(), nullptr);
    EXPECT_EQ(std::strlen(w->getTitle()), 127u);
    w->destroy();
}

// Unlike the plain drawing, which would put the text past the window's edges (left behind by
// a dialog that puts the screen back), the title is cut at them.
TEST_F(TitleTest, ATitleWiderThanTheWindowStaysInsideIt)
{
    GViewPort::bar(0, 0, 639, 479, 7);
    auto* w = new GTitleWin(200, 100, 40, 50, "A title far wider than its window", nullptr);
    w->update();
    EXPECT_EQ(countColour(0, 0, 639, 99, 7) + countColour(0, 150, 639, 479, 7),
              640 * 100 + 640 * 330);
    EXPECT_EQ(countColour(0, 100, 199, 149, 7) + countColour(240, 100, 639, 149, 7),
              200 * 50 + 400 * 50);
    EXPECT_GT(countColour(200, 100, 239, 149, 248), 0);
    w->destroy();
}

TEST_F(TitleTest, InitMakesItAnUntitledWindowAgain)
{
    auto* w = new GTitleWin(0, 0, 100, 60, "Name", nullptr);
    w->init(10, 20, 30, 40, nullptr);
    EXPECT_EQ(w->isTitleShown(), 0);
    EXPECT_STREQ(w->getTitle(), " ");
    short x1, y1, x2, y2;
    w->absBoundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y2, 20 + 40 - 1);
    w->destroy();
}

}  // namespace
