// The map picture: the marker on the leader's cell, the key read while it shows, the screen put
// back; without the picture file, or with a damaged one, the marker and the key all the same.
#include "story/mappic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/gviewprt.h"
#include "menu_fixture.h"
#include "tests/support/capture.h"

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

// A map of our own, pixel (x, y) of colour 1 + (3x + 5y) mod 250 and colour 0 (the screen shows
// through) where x + y is a multiple of 7, over a screen of pixel i in colour i mod 251: the map
// lies with its corner on the screen's, the marker of cell (50, 60) fills pixels 52..56 x 62..66
// in colour 255, and the screen comes back to the last pixel once the key is read.
TEST_F(MapPictureTest, TheMapLiesAtTheCornerAndTheWholeScreenComesBack)
{
    constexpr int kW = PMapPicture::kWidth, kH = PMapPicture::kHeight;
    auto mapAt = [](int x, int y) { return (x + y) % 7 == 0 ? 0 : 1 + (3 * x + 5 * y) % 250; };
    std::string bytes(size_t(PMapPicture::kBytes), '\0');
    bytes[0] = char(kW & 0xFF), bytes[1] = char(kW >> 8), bytes[2] = char(kH & 0xFF),
    bytes[3] = char(kH >> 8);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            bytes[size_t(4 + y * kW + x)] = char(mapAt(x, y));
    data_->write("plmap.raw", bytes);
    pc::ZeroedMemory& vram = pc::card().vram;
    for (size_t i = 0; i < 640 * 480; ++i)
        vram[i] = uint8_t(i % 251);
    const std::vector<uint8_t> before(vram.begin(), vram.begin() + 640 * 480);

    PMapPicture map;
    ASSERT_TRUE(map.loaded());
    const std::string shot = (dir() / "map.png").string();
    script("dump " + shot + "; key Enter");
    map.show(50, 60);
    const Picture p = readPng(shot);
    auto rgb = [](int colour) {
        const uint8_t* d = &pc::card().dac[size_t(colour) * 3];
        return std::vector<uint8_t>{uint8_t(d[0] << 2 | d[0] >> 4), uint8_t(d[1] << 2 | d[1] >> 4),
                                    uint8_t(d[2] << 2 | d[2] >> 4)};
    };
    int wrong = 0;
    for (int y = 0; y < kH + 2; ++y)
        for (int x = 0; x < kW + 2; ++x) {
            int want = before[size_t(y) * 640 + x];
            if (x >= 52 && x <= 56 && y >= 62 && y <= 66)
                want = 255;
            else if (x < kW && y < kH && mapAt(x, y) != 0)
                want = mapAt(x, y);
            wrong += std::vector<uint8_t>(p.at(x, y), p.at(x, y) + 3) != rgb(want);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), vram.begin()));
}

// Without the map (a picture of 400 x 300 claimed in the file's 89,444 bytes, or no file) the
// marker of cell (10, 20) still fills pixels 12..16 x 22..26 in colour 255 over the screen as it
// was, and the key is still read; nothing is printed. The damaged file's screen was kept and
// comes back; with no file nothing was kept and the marker stays.
TEST_F(MapPictureTest, WithoutTheMapTheMarkerStillShowsUntilAKey)
{
    auto rgb = [](const Picture& p, int x, int y) {
        return std::vector<uint8_t>(p.at(x, y), p.at(x, y) + 3);
    };
    const struct {
        const char* what;
        bool file, restored;
    } cases[] = {{"a damaged map", true, true}, {"no map", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GViewPort::bar(0, 0, 639, 479, 9);
        if (c.file) {
            std::string bytes(PMapPicture::kBytes, '\x05');
            bytes[0] = char(0x90), bytes[1] = 1, bytes[2] = char(0x2C), bytes[3] = 1;  // 400 x 300
            data_->write("plmap.raw", bytes);
        } else {
            std::filesystem::remove(dir() / "plmap.raw");
        }
        {
            captureStdout();
            PMapPicture map;
            EXPECT_EQ(capturedStdout(), "");
            EXPECT_FALSE(map.loaded());
            EXPECT_EQ(map.screenKept(), c.restored);
            const std::string shot = (dir() / "nomap.png").string();
            std::filesystem::remove(shot);
            script("dump " + shot + "; key Enter");
            map.show(10, 20);
            EXPECT_EQ(pc::keysWaiting(), 0);
            ASSERT_TRUE(std::filesystem::exists(shot)) << "no key was waited for";
            const Picture p = readPng(shot);
            const std::vector<uint8_t> white = rgb(p, 12, 22), screen = rgb(p, 200, 200);
            EXPECT_NE(white, screen);
            for (int y = 21; y <= 27; ++y)
                for (int x = 11; x <= 17; ++x) {
                    const bool in = x >= 12 && x <= 16 && y >= 22 && y <= 26;
                    EXPECT_EQ(rgb(p, x, y), in ? white : screen) << x << "," << y;
                }
            EXPECT_EQ(rgb(p, 100, 100), screen);  // no map
        }
        EXPECT_EQ(pixel(14, 24), c.restored ? 9 : 255);
        EXPECT_EQ(pixel(200, 200), 9);
    }
}

}  // namespace
