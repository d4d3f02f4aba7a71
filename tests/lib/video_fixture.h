// A freshly powered emulated card for each video test, helpers to build image buffers and to
// read pixels back from video memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "pc/headless.h"
#include "pc/pc.h"

class CardTest : public ::testing::Test {
protected:
    void SetUp() override { power(); }
    void TearDown() override
    {
        if (notifier().isShowMouse())
            notifier().hideMouse();
        GViewPort::setBufferMode(0, 0, 0);
        GViewPort::setBufferAddress(nullptr, 0, 0);
        pc::settings() = pc::Settings{};
    }
    // Applies changed settings and powers the machine on again (no mode open).
    static void power()
    {
        pc::setFrontend(new pc::Headless);
        pc::resetMachine();
    }
};

// The 640x480x256 mode open.
class ScreenTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        open();
    }
    static void open() { ASSERT_EQ(GViewPort::open("Svga256", 2), 1); }

    static uint8_t pixel(int x, int y) { return pc::card().vram[size_t(y) * 640 + x]; }
    static void setPixel(int x, int y, uint8_t v) { pc::card().vram[size_t(y) * 640 + x] = v; }
    // Fills the visible screen with a pattern, so every write shows.
    static void pattern()
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                setPixel(x, y, uint8_t(200 + (x * 7 + y * 3) % 40));
    }
    static std::vector<uint8_t> screen()
    {
        const auto& v = pc::card().vram;
        return {v.begin(), v.begin() + 640 * 480};
    }
};

// An image buffer of w x h pixels of `bytes` bytes each, pixel (x, y) = f(x, y).
inline std::vector<char> makeImage(int w, int h, const std::function<uint32_t(int, int)>& f,
                                   int bytes = 1)
{
    std::vector<char> img(4 + size_t(w) * h * bytes);
    putImageSize(img.data(), w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = f(x, y);
            std::memcpy(&img[4 + (size_t(y) * w + x) * bytes], &v, size_t(bytes));
        }
    return img;
}

inline int imageW(const std::vector<char>& img) { return imageWidth(img.data()); }
inline int imageH(const std::vector<char>& img) { return imageHeight(img.data()); }
