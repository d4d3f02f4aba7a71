// Shared pieces of the window tests of the engine: a headless machine with the 640x480 screen
// and the sample data set as the current directory, the sample picture, screen helpers, image
// buffers and a callback target that logs what it is called for.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "lib/gvideo.h"
#include "lib/gviewprt.h"
#include "tests/lib/event_fixture.h"
#include "pc/pc.h"
#include "lib/text.h"
#include "lib/theobj.h"

class UiTest : public EventTest {
protected:
    void SetUp() override
    {
        pc::settings() = pc::Settings{};
        pc::settings().dataDir = HAL_DATA_DIR;
        EventTest::SetUp();
        notifier().useMouse(0);  // keys to every valid window, no cursor drawn
    }
    void TearDown() override
    {
        delete textObj;
        textObj = nullptr;
        EventTest::TearDown();
        pc::settings() = pc::Settings{};
    }

public:
    // The program's text renderer on the sample fonts.
    static void useText() { textObj = new TEXT(3000, 255); }

    // The sample palette and the first picture of the sample picture file over the screen.
    static void paintSample()
    {
        const std::string dir = HAL_DATA_DIR;
        std::ifstream pal(dir + "/mirpal.dat", std::ios::binary);
        std::vector<char> p((std::istreambuf_iterator<char>(pal)),
                            std::istreambuf_iterator<char>());
        ASSERT_EQ(p.size(), 768u);
        GVIDEO::setPalette(p.data());
        std::ifstream seq(dir + "/sample.seq", std::ios::binary);
        std::vector<char> img(4 + 640 * 480);
        ASSERT_TRUE(seq.read(img.data(), std::streamsize(img.size())));
        GViewPort::putImage0(0, 0, img.data(), 639, 479, 0, 0);
    }

    static uint8_t pixel(int x, int y) { return pc::card().vram[size_t(y) * 640 + x]; }
    static std::vector<uint8_t> screenCopy()
    {
        const auto& v = pc::card().vram;
        return {v.begin(), v.begin() + 640 * 480};
    }
    // Pixels of colour c in the rectangle (inclusive).
    static int countColour(int x1, int y1, int x2, int y2, uint8_t c)
    {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += pixel(x, y) == c;
        return n;
    }
    // Pixels that differ between two screens inside the rectangle.
    static int differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x1,
                           int y1, int x2, int y2)
    {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += a[size_t(y) * 640 + x] != b[size_t(y) * 640 + x];
        return n;
    }
    // Moves the mouse (it starts at 160, 100) to (x, y) with a script step.
    static std::string mouseTo(int fromX, int fromY, int x, int y)
    {
        return "mouse " + std::to_string(x - fromX) + " " + std::to_string(y - fromY);
    }
};

// An image buffer of w x h pixels, pixel (x, y) = f(x, y).
inline std::vector<char> picture(int w, int h, const std::function<uint8_t(int, int)>& f)
{
    std::vector<char> img(4 + size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0));
    const int16_t header[2] = {int16_t(w), int16_t(h)};
    std::memcpy(img.data(), header, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img[4 + size_t(y) * w + x] = char(f(x, y));
    return img;
}

inline std::vector<char> solid(int w, int h, uint8_t c)
{
    return picture(w, h, [c](int, int) { return c; });
}

// A callback target: every call is logged; `action` runs after the log entry.
class Probe : public TheObj {
public:
    std::vector<std::string> calls;
    std::function<void(const char*)> action;

    short first() { return note("first"); }
    short second() { return note("second"); }

private:
    short note(const char* what)
    {
        calls.push_back(what);
        if (action)
            action(what);
        return 1;
    }
};
