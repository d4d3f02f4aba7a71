// The map window tests' shared pieces: layer and people files made here, a window whose hooks
// can be watched, a callback counter, a key hook, and the fixture that sets a map up over them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine_files.h"
#include "engine/gamedata.h"
#include "engine/gmapwin.h"
#include "engine/grole.h"
#include "role_record.h"
#include "lib/file.h"
#include "lib/gscrllbr.h"
#include "lib/gtimer.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/run.h"

// Layer 0 of the test maps: never 0, never a mark colour.
inline uint8_t ground(int x, int y) { return uint8_t(1 + (x * 3 + y * 7) % 97); }

// People pictures: 12 x 70, 2 frames; picture (person p, facing f, frame k) is colour
// 100 + 10p + 2f + k with its last column transparent.
constexpr int kPicW = 12, kPicH = 70;
inline uint8_t personColour(int p, int f, int k) { return uint8_t(100 + 10 * p + 2 * f + k); }

inline std::string mapPeopleFile(int count)
{
    Bytes b;
    b.raw("peo2").i16(kPicW).i16(kPicH).i16(2).i16(count);
    for (int p = 0; p < count; ++p)
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < 2; ++k) {
                b.i16(kPicW).i16(kPicH);
                for (int y = 0; y < kPicH; ++y)
                    for (int x = 0; x < kPicW; ++x)
                        b.u8(x == kPicW - 1 ? 0 : personColour(p, f, k));
            }
    return b.s;
}

inline std::string layerBytes(int w, int h, const std::function<uint8_t(int, int)>& f)
{
    Bytes b;
    b.i16(w).i16(h);
    b.s.reserve(4 + size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.s += char(f(x, y));
    return b.s;
}

// A window whose hooks can be watched and whose blocked cells are chosen by the test.
class TestMap : public GMapWin {
public:
    using GMapWin::GMapWin;
    std::function<bool(short, short)> blocked;
    int after0 = 0, after1 = 0, draws = 0;
    short isBlocked(short x, short y) override { return blocked && blocked(x, y) ? 1 : 0; }
    short sysDraw() override { return ++draws, GMapWin::sysDraw(); }
    short afterLayer0() override { return ++after0, 1; }
    short afterLayer1() override { return ++after1, 1; }
    void setScroll(short x, short y) { scrollX = x, scrollY = y; }
    short sx() const { return scrollX; }
    short sy() const { return scrollY; }
};

class Counter : public TheObj {
public:
    int steps = 0, clicks = 0, releases = 0, scrolls = 0;
    short step() { return ++steps, 1; }
    short click() { return ++clicks, 1; }
    short release() { return ++releases, 1; }
    short scrolled() { return ++scrolls, 1; }
};

// A window that runs a function on every key it gets; the key's ASCII code is kept for it.
class KeyHook : public GWindow {
public:
    KeyHook() : GWindow(600, 0, 10, 10, nullptr) {}
    std::function<void()> onKey;
    uint8_t ascii = 0;
    short key(uint8_t, uint8_t a) override
    {
        ascii = a;
        if (onKey)
            onKey();
        return 1;
    }
};

class MapWinTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        notifier().useMouse(0);
        pc::srand(1);
        dir_ = std::make_unique<TempDir>("gmapwin_test");
        pc::settings().dataDir = dir_->path().string();
        dir_->write("p.peo", mapPeopleFile(4));
        ASSERT_EQ(people_.load("p.peo"), 1);
        buf_.assign(4 + 640 * 480 + kGuard, char(0xAB));
        buf2_.assign(4 + 640 * 480, 0);
        std::fill(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480, uint8_t(254));
    }
    void TearDown() override
    {
        if (map_)
            map_->destroy();
        people_.unload();
        dir_.reset();
        pc::settings() = pc::Settings{};
        EventTest::TearDown();
    }

    // A map window at (x, y) of w x h over a mapW x mapH map with 20 x 20 cells; layer 1 is
    // `top` (0 transparent).
    TestMap& makeMap(short x, short y, short w, short h, int mapW = 400, int mapH = 300,
                     std::function<uint8_t(int, int)> top = {})
    {
        top1_ = top ? top : [](int, int) -> uint8_t { return 0; };
        streams_[0] = std::make_unique<MemStream>(layerBytes(mapW, mapH, ground));
        streams_[1] = std::make_unique<MemStream>(layerBytes(mapW, mapH, top1_));
        for (int i = 0; i < 2; ++i)
            arrays_[i] =
                std::make_unique<GDiskArray>(streams_[i].get(), 4 + mapW * mapH, 4 + mapW * mapH);
        map_ = new TestMap(x, y, w, h, nullptr);
        map_->setBuffer(buf_.data(), buf2_.data());
        GDiskArray* layers[2] = {arrays_[0].get(), arrays_[1].get()};
        map_->setLayers(layers);
        map_->setLayerCount(2);
        n_ = map_->cellsAcross();
        msk_.assign(size_t(n_ * n_ + 7) / 8, 0);
        seq_.assign(size_t(n_ * n_ + 7) / 8, 0);
        sse_.assign(size_t(n_ * n_ + 3) / 4, 0);
        return *map_;
    }
    // `m` in wander mode with move points of id 7 on cells 0 to 34 of row y.
    static void wanderOnRow(TestMap& m, GCoordArray& points, short y)
    {
        m.setMode(GMapWin::kWalkWander);
        ASSERT_EQ(points.alloc(64), 1);
        for (int x = 0; x < 35; ++x)
            points.set(short(x), y, 7);
        m.setMvp(&points);
    }
    // What the map shows at map pixel (x, y) without roles.
    uint8_t mapPixel(int x, int y) const
    {
        const uint8_t t = top1_(x, y);
        return t ? t : ground(x, y);
    }
    void setBit(std::vector<char>& bits, int x, int y, int v = 1)
    {
        const int i = y * n_ + x;
        bits[size_t(i / 8)] = char((bits[size_t(i / 8)] & ~(1 << (i % 8))) | (v << (i % 8)));
    }
    void setSse(int x, int y, int v)
    {
        const int i = y * n_ + x;
        char& b = sse_[size_t(i / 4)];
        b = char((b & ~(3 << (2 * (i % 4)))) | (v << (2 * (i % 4))));
    }
    void useBits()
    {
        map_->setMskBits(msk_.data());
        map_->setSeqBits(seq_.data());
        map_->setSseBits(sse_.data());
    }
    GRole* role(int x, int y, int person, int facing, int id = 0, int kind = 0)
    {
        ROLE_RECORD r = roleRecord(x, y, id, person, facing, kind);
        roles_.push_back(std::make_unique<GRole>());
        roles_.back()->setup(&r, &people_);
        return roles_.back().get();
    }
    // Screen point of a role's picture pixel (px, py) in a window at (wx, wy).
    void picturePoint(const GRole* r, int px, int py, int wx, int wy, int* x, int* y) const
    {
        *x = wx + map_->pixelX(r->getX(), r->getY()) - map_->sx() + px;
        *y = wy + map_->pixelY(r->getX(), r->getY()) - map_->sy() - 66 + py;
    }

    static std::vector<uint8_t> screenShot()
    {
        const auto& v = pc::card().vram;
        return std::vector<uint8_t>(v.begin(), v.begin() + 640 * 480);
    }
    static void setScreen(const std::vector<uint8_t>& s)
    {
        std::copy(s.begin(), s.end(), pc::card().vram.begin());
    }
    // Pixels that differ between two screens.
    static int differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    }

    static constexpr size_t kGuard = 64;
    std::unique_ptr<TempDir> dir_;
    GPeopleArray people_;
    std::vector<char> buf_, buf2_;
    std::unique_ptr<MemStream> streams_[2];
    std::unique_ptr<GDiskArray> arrays_[2];
    std::function<uint8_t(int, int)> top1_;
    TestMap* map_ = nullptr;
    int n_ = 0;
    std::vector<char> msk_, seq_, sse_;
    std::vector<std::unique_ptr<GRole>> roles_;
};
