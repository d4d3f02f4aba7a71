// The animation both games play on the screen: whole frames or frames laid over what the
// screen held, all of them or the first only, and files that will not open or are of 16 bits.
#include "common/flcplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/gviewprt.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/flc16.h"
#include "tests/support/tempdir.h"
#include "tools/mkdata/flcenc.h"

namespace {

class FlcPlay : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        pc::settings().dataDir = dir_.path().string();
        // Three 20 x 10 frames of colours 7, 8, 9, each with a hole of colour 0 in its
        // top-left corner: frame c's hole is c - 6 pixels wide.
        std::vector<flcenc::Pixels> frames;
        for (uint8_t c : {7, 8, 9}) {
            flcenc::Pixels p(size_t(20 * 10), c);
            for (int x = 0; x < c - 6; ++x)
                p[size_t(x)] = 0;
            frames.push_back(p);
        }
        std::vector<uint8_t> rgb(768, 0);
        const auto file = flcenc::encode(true, 20, 10, frames, 5, rgb.data());
        dir_.write("mov/a.flc", std::string(file.begin(), file.end()));
    }
    void TearDown() override
    {
        pc::settings() = pc::Settings{};
        EventTest::TearDown();
    }
    TempDir dir_{"flcplay_test"};
};

TEST_F(FlcPlay, FramesShowWholeOrOverWhatTheScreenHeld)
{
    const struct {
        short firstOnly, opaque;
        uint8_t body, hole0, hole2;  // at (15, 5), (0, 0) and (2, 0) of the animation
    } cases[] = {
        {0, 1, 9, 0, 0},  // the last frame whole, its hole of colour 0 too
        {1, 1, 7, 0, 7},  // the first frame only
        {0, 0, 9, 3, 3},  // the last frame over the screen as it was, not over frame two
        {1, 0, 7, 3, 7},
    };
    for (const auto& c : cases) {
        GViewPort::bar(0, 0, 639, 479, 3);
        EXPECT_EQ(playFlc(100, 50, "mov\\a.flc", c.firstOnly, c.opaque), 1);
        EXPECT_EQ(pixel(115, 55), c.body) << c.firstOnly << c.opaque;
        EXPECT_EQ(pixel(100, 50), c.hole0) << c.firstOnly << c.opaque;
        EXPECT_EQ(pixel(102, 50), c.hole2) << c.firstOnly << c.opaque;
        EXPECT_EQ(pixel(120, 55), 3);  // right of the animation
    }
}

TEST_F(FlcPlay, AFileThatWillNotOpenDrawsNothingAndSaysSo)
{
    GViewPort::bar(0, 0, 639, 479, 3);
    captureStdout();
    EXPECT_EQ(playFlc(0, 0, "mov\\none.flc", 0, 1), 0);
    EXPECT_EQ(capturedStdout(), "error loading file mov\\none.flc\n");
    EXPECT_EQ(pixel(0, 0), 3);
}

// Its frames are a byte a pixel: a 16-bit animation is refused before anything is decoded.
TEST_F(FlcPlay, ASixteenBitAnimationIsRefusedAndSaysSo)
{
    dir_.write("mov/w.flc", sixteenBitAnimation(20, 10, 0x0909));
    GViewPort::bar(0, 0, 639, 479, 3);
    const std::vector<uint8_t> before = pc::visibleIndices();
    captureStdout();
    const short played = playFlc(100, 50, "mov\\w.flc", 0, 1);
    EXPECT_EQ(capturedStdout(),
              "flxlib: the animation mov\\w.flc has 16 bits a pixel, and the screen 8; it is not "
              "played.\nerror loading file mov\\w.flc\n");
    EXPECT_EQ(played, 0);
    EXPECT_TRUE(pc::visibleIndices() == before);
}

}  // namespace
