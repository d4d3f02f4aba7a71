// The cursor frame of the strategy dialogs: the screen under its edges comes back when it goes,
// and a frame whose edges are longer than what is kept of them is not drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/gviewprt.h"
#include "strategy/dlgframe.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/capture.h"

namespace {

// A frame of w x h pixels with its corner at (100, 40), drawn in colour 103, and bytes after
// the kept edges that nothing may write into.
class SizedFrame : public FramedDialog {
public:
    SizedFrame(short w, short h) : FramedDialog(0, 0, 640, 480, nullptr, 0), w_(w), h_(h)
    {
        std::memset(guard, 0x5A, sizeof guard);
    }
    using FramedDialog::drawFrame;
    using FramedDialog::eraseFrame;
    using FramedDialog::frameShown;
    uint8_t guard[256];

protected:
    void frameBox(short* x1, short* y1, short* x2, short* y2) override
    {
        *x1 = 100;
        *y1 = 40;
        *x2 = short(100 + w_ - 1);
        *y2 = short(40 + h_ - 1);
    }
    void frameLines(short x1, short y1, short x2, short y2) override
    {
        GViewPort::box(x1, y1, x2, y2, char(103));
    }

private:
    short w_, h_;
};

class FrameTest : public EventTest {
protected:
    // Every pixel of the screen told apart from its neighbours, so an edge put back in the
    // wrong place shows.
    static void paintScreen()
    {
        std::vector<char> row(4 + 640);
        row[0] = char(640 & 0xFF);
        row[1] = char(640 >> 8);
        row[2] = 1;
        row[3] = 0;
        for (short y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x)
                row[size_t(4 + x)] = char((x * 7 + y * 13) % 200 + 1);
            GViewPort::putImage0(0, y, row.data(), 639, 479, 0, 0);
        }
    }
    static std::vector<uint8_t> screen()
    {
        const uint8_t* vram = pc::card().vram.data();
        return std::vector<uint8_t>(vram, vram + 640 * 480);
    }
};

TEST_F(FrameTest, AFrameLongerThanItsKeptEdgesIsNotDrawn)
{
    const short edge = FramedDialog::kFrameEdge;
    ASSERT_EQ(edge, 196);
    struct Case {
        const char* what;
        short w, h;
        bool drawn;
    } cases[] = {
        {"196 square", 196, 196, true},         {"196 wide, 10 high", 196, 10, true},
        {"197 square", 197, 197, false},        {"197 wide", 197, 10, false},
        {"197 high", 10, 197, false},           {"300 high", 10, 300, false},
        {"400 wide and high", 400, 400, false},
    };
    for (const Case& c : cases) {
        paintScreen();
        const std::vector<uint8_t> before = screen();
        SizedFrame* frame = new SizedFrame(c.w, c.h);
        captureStdout();
        frame->drawFrame();
        const std::string said = capturedStdout();
        const std::vector<uint8_t> drawn = screen();
        const short x2 = short(100 + c.w - 1), y2 = short(40 + c.h - 1);
        if (c.drawn) {
            EXPECT_EQ(frame->frameShown, 1) << c.what;
            EXPECT_EQ(pixel(100, 40), 103) << c.what;
            EXPECT_EQ(pixel(x2, y2), 103) << c.what;
            EXPECT_EQ(pixel(x2, 40), 103) << c.what;
            EXPECT_EQ(pixel(100, y2), 103) << c.what;
            EXPECT_EQ(said, "") << c.what;
        } else {
            EXPECT_EQ(frame->frameShown, 0) << c.what;
            EXPECT_TRUE(drawn == before) << c.what << ": nothing drawn";
            EXPECT_EQ(said, "A cursor frame of " + std::to_string(c.w) + " x " +
                                std::to_string(c.h) +
                                " pixels has edges longer than the 196 kept under them: not "
                                "drawn.\n")
                << c.what;
        }
        frame->eraseFrame();
        EXPECT_TRUE(screen() == before) << c.what << ": the screen comes back";
        EXPECT_EQ(frame->frameShown, 0) << c.what;
        bool untouched = true;
        for (uint8_t b : frame->guard)
            untouched = untouched && b == 0x5A;
        EXPECT_TRUE(untouched) << c.what << ": written past the kept edges";
        frame->destroy();
    }
}

}  // namespace
