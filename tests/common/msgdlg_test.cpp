// The message dialog: pages turned by Space and closed after the last, Esc at once, the glyphs
// a line of its width, and a portrait cut five pixels inside the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/msgdlg.h"
#include "tests/engine/ui_fixture.h"

namespace {

class MsgDlg : public UiTest {};

TEST_F(MsgDlg, SpaceTurnsThePagesAndClosesAfterTheLastEscAtOnce)
{
    useText();
    struct Case {
        short pages;
        const char* keys;
        short last;  // the page on show when the box closed, after the first
    } cases[] = {
        {1, "key Space", 0},
        {3, "key Space; key Enter; key Space", 2},
        {3, "key Space; key Esc", 1},
    };
    for (const Case& c : cases) {
        MessageDialog* box = new MessageDialog(100, 100, 300, 60, 104, nullptr, 1);
        EXPECT_EQ(box->setText(textObj, 595, c.pages, 255), 5);
        slowScript(c.keys);
        box->modal();
        EXPECT_TRUE(hl().scriptSpent()) << c.keys;
        EXPECT_EQ(box->getSentence(), 595 + c.last) << c.keys;
        box->destroy();
    }
}

TEST_F(MsgDlg, GlyphsALineFollowTheWidthAndTheMargin)
{
    MessageDialog* box = new MessageDialog(0, 0, 300, 60, 104, nullptr, 0);
    EXPECT_EQ(box->glyphsPerLine(), 16);  // (300 - 10 - 10) / 17
    box->setMargin(150, 15);
    EXPECT_EQ(box->glyphsPerLine(), 8);
    box->destroy();
}

TEST_F(MsgDlg, APortraitLargerThanTheBoxIsCutFivePixelsInside)
{
    std::vector<char> face(4 + 200 * 200, char(7));
    putImageSize(face.data(), 200, 200);
    MessageDialog* box = new MessageDialog(50, 50, 100, 100, 104, nullptr, 0);
    box->setPicture(10, 10, 200, 200, face.data(), 0);
    box->update();
    EXPECT_EQ(pixel(144, 100), 7);
    EXPECT_NE(pixel(145, 100), 7);
    EXPECT_EQ(pixel(100, 144), 7);
    EXPECT_NE(pixel(100, 145), 7);
    EXPECT_NE(pixel(59, 100), 7) << "the portrait starts at its place";
    box->destroy();
}

}  // namespace
