// The map picture: the marker on the leader's cell, the key read while it shows, the screen put
// back; a damaged or missing picture file shows nothing and waits for no key.
#include "story/mappic.h"

#include <gtest/gtest.h>

#include "lib/gviewprt.h"
#include "menu_fixture.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using namespace story;

using MapPictureTest = MenuFixture;

TEST_F(MapPictureTest, TheMarkerStandsOnTheCellUntilAKey)
{
    GViewPort::bar(0, 0, 639, 479, 9);
    const struct {
        short x, y;
    } cells[] = {{0, 0}, {54, 84}, {337, 253}};
    for (const auto& c : cells) {
        PMapPicture map;
        ASSERT_TRUE(map.loaded());
        const std::string shot = (dir() / "map.png").string();
        script("dump " + shot + "; key Enter");
        map.show(c.x, c.y);
        const Picture p = readPng(shot);
        // The square of pixels (x + 2 .. x + 6, y + 2 .. y + 6) is white, its edge is not.
        const uint8_t* in = p.at(c.x + 2, c.y + 6);
        EXPECT_EQ(in[0], in[1]);
        EXPECT_EQ(std::memcmp(p.at(c.x + 2, c.y + 2), p.at(c.x + 6, c.y + 6), 3), 0);
        EXPECT_NE(std::memcmp(p.at(c.x + 2, c.y + 2), p.at(c.x + 7, c.y + 7), 3), 0);
        EXPECT_NE(std::memcmp(p.at(c.x + 2, c.y + 2), p.at(c.x + 1, c.y + 1), 3), 0);
        // The map covered the corner; afterwards the screen is as it was.
        EXPECT_NE(std::memcmp(p.at(100, 100), p.at(400, 400), 3), 0);
        EXPECT_EQ(pixel(100, 100), 9);
        EXPECT_EQ(pixel(c.x + 4, c.y + 4), 9);
    }
}

TEST_F(MapPictureTest, ADamagedOrMissingMapShowsNothing)
{
    GViewPort::bar(0, 0, 639, 479, 9);
    std::string bytes(PMapPicture::kBytes, '\x05');
    bytes[0] = char(0x90), bytes[1] = 1, bytes[2] = char(0x2C), bytes[3] = 1;  // 400 x 300
    data_->write("plmap.raw", bytes);
    CaptureStdout();
    {
        PMapPicture map;
        EXPECT_FALSE(map.loaded());
        map.show(0, 0);  // no key is waited for
    }
    EXPECT_NE(GetCapturedStdout().find("Bad picture at 0 in plmap.raw."), std::string::npos);
    std::filesystem::remove(dir() / "plmap.raw");
    CaptureStdout();
    {
        PMapPicture map;
        EXPECT_FALSE(map.loaded());
        map.show(0, 0);
    }
    GetCapturedStdout();
    EXPECT_EQ(pixel(4, 4), 9);
    EXPECT_EQ(pixel(200, 200), 9);
}

}  // namespace
