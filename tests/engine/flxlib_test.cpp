// FLI/FLC player: frames in order and the wrap to the first, every chunk type against the
// maker's encoder, headers refused, cut and damaged files, writes kept inside the picture,
// the sample animations, and a frame shown on the emulated screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine_files.h"
#include "engine/flxlib.h"
#include "lib/gviewprt.h"
#include "lib/gvideo.h"
#include "pc/headless.h"
#include "pc/le.h"
#include "tests/support/capture.h"
#include "tools/mkdata/flcenc.h"

namespace {

using flcenc::Pixels;
using Blob = std::vector<uint8_t>;

std::string str(const Blob& b) { return std::string(b.begin(), b.end()); }

// A picture with long runs, noise and a pattern that differs with `seed`.
Pixels seededPicture(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Pixels p(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            if (x < w / 3)
                p[i] = uint8_t(seed * 11 + y);  // a run per row
            else if (x < 2 * w / 3)
                p[i] = uint8_t(rng() % 256);  // noise
            else
                p[i] = uint8_t((x / 4 + y + seed) % 7 + 30);
        }
    return p;
}

// `base` with a few changed spots: far apart in a row (skips over 255 bytes), runs, single
// pixels at odd columns, and untouched lines between.
Pixels changed(const Pixels& base, int w, int h, unsigned seed)
{
    Pixels p = base;
    std::mt19937 rng(seed);
    for (int y = 1; y < h; y += 3) {
        uint8_t* row = p.data() + size_t(y * w);
        row[1] ^= 0x55;
        for (int x = 10; x < 30 && x < w; ++x)
            row[x] = uint8_t(200 + seed);
        if (w > 400)
            row[w - 3] = uint8_t(rng());
        row[w / 2 + 1] = uint8_t(rng());
    }
    return p;
}

class FlxTest : public DataDirTest {
protected:
    struct Read {
        short result;
        Pixels pixels;
    };
    // Reads the next frame into a buffer that starts as `before` and has guard bytes behind it.
    Read next(FlxPlayer& f, const Pixels& before)
    {
        std::vector<char> buf(before.begin(), before.end());
        buf.resize(before.size() + kGuard, char(0xEE));
        const short r = f.readFrame(buf.data());
        const auto guard = buf.begin() + std::ptrdiff_t(before.size());
        const auto past = std::find_if(guard, buf.end(), [](char c) { return uint8_t(c) != 0xEE; });
        EXPECT_TRUE(past == buf.end()) << "write past the picture at " << past - guard;
        buf.resize(before.size());
        return {r, Pixels(buf.begin(), buf.end())};
    }
    static constexpr size_t kGuard = 4096;
};

TEST_F(FlxTest, ThreeFramesReadFourTimesGiveTheFirstAgain)
{
    constexpr int w = 40, h = 24;
    const std::vector<Pixels> pics = {seededPicture(w, h, 1), seededPicture(w, h, 2),
                                      seededPicture(w, h, 3)};
    for (bool flc : {true, false})
        for (int32_t buffer : {0, 100, 4096}) {
            SCOPED_TRACE(testing::Message() << (flc ? "FLC" : "FLI") << " buffer " << buffer);
            const Blob file = flcenc::encode(flc, w, h, pics, 70);
            // FLI has no first-frame field: its bytes are 0 and the frames start at 128.
            ASSERT_EQ(le::getU32(file.data() + 80), flc ? 128u : 0u);
            put("mov/three.flx", str(file));
            FlxPlayer f(buffer);
            ASSERT_EQ(f.open("mov\\three.flx"), 1);
            EXPECT_EQ(f.frames(), 3);
            Pixels screen(size_t(w * h), 0);
            for (int i = 0; i < 7; ++i) {
                Read r = next(f, screen);
                ASSERT_EQ(r.result, 1) << "read " << i;
                EXPECT_EQ(r.pixels, pics[size_t(i % 3)]) << "read " << i;
                EXPECT_EQ(f.header()->counter, (i + 1) % 3);
                screen = r.pixels;
            }
        }
}

TEST_F(FlxTest, FlcStartsAgainAtItsFirstFrameOffset)
{
    // Bytes between the header and the first frame (as a prefix chunk would leave) must not be
    // read as a frame when the animation wraps.
    constexpr int w = 16, h = 8;
    const std::vector<Pixels> pics = {seededPicture(w, h, 4), seededPicture(w, h, 5)};
    Blob file = flcenc::encode(true, w, h, pics, 50);
    file.insert(file.begin() + 128, 40, 0x77);
    file[80] = 128 + 40;
    put("gap.flc", str(file));
    FlxPlayer f;
    ASSERT_EQ(f.open("gap.flc"), 1);
    Pixels screen(size_t(w * h), 0);
    for (int i = 0; i < 5; ++i) {
        Read r = next(f, screen);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.pixels, pics[size_t(i % 2)]) << "read " << i;
        screen = r.pixels;
    }
}

TEST_F(FlxTest, HeaderFields)
{
    struct Case {
        bool flc;
        uint32_t speed;
        int depth;
        int16_t wantSpeed;
        int wantDepth;
    } cases[] = {
        {true, 100, 8, 7, 8},  // ms to 1/70 s
        {true, 5, 8, 1, 8},    // never below 1
        {true, 1000000, 0, INT16_MAX, 8},
        {false, 5, 0, 5, 8},  // FLI: as stored; depth 0 reads as 8
        {true, 100, 16, 7, 16},
    };
    const Pixels pic = seededPicture(6, 4, 1);
    for (const Case& c : cases) {
        flcenc::Header hd{c.flc, 6, 4, c.speed, -1, c.depth};
        put("h.flc", str(flcenc::file(hd, {{flcenc::kFrameType, {{flcenc::kFliCopy, pic}}}})));
        FlxPlayer f;
        ASSERT_EQ(f.open("h.flc"), 1);
        EXPECT_EQ(f.width(), 6);
        EXPECT_EQ(f.high(), 4);
        EXPECT_EQ(f.depth(), c.wantDepth);
        EXPECT_EQ(f.frames(), 1);
        EXPECT_EQ(f.lastChunk(), -1);
        const FLX_HEADER* r = f.header();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->speed, c.wantSpeed);
        EXPECT_EQ(r->depth, c.wantDepth);
        EXPECT_EQ(r->counter, 0);
        EXPECT_EQ(r->value16, 16);
    }
}

// Each chunk kind the encoder writes, decoded over the picture before it.
TEST_F(FlxTest, EveryChunkTypeDecodesToThePictureEncoded)
{
    constexpr int w = 600, h = 12;  // wide enough for column skips over 255
    const Pixels a = seededPicture(w, h, 7);
    const Pixels b = changed(a, w, h, 8);
    const Pixels black(size_t(w * h), 0);
    const Pixels other(size_t(w * h), 0x42);
    Blob pal(768);
    for (size_t i = 0; i < pal.size(); ++i)
        pal[i] = uint8_t(i);
    struct Case {
        const char* name;
        Pixels before;
        flcenc::Chunk chunk;
        Pixels want;
    } cases[] = {
        {"byte run", other, {flcenc::kByteRun, flcenc::byteRun(a, w, h)}, a},
        {"word delta", a, {flcenc::kDeltaFlc, flcenc::deltaFlc(a, b, w, h)}, b},
        {"byte delta", a, {flcenc::kDeltaFli, flcenc::deltaFli(a, b, w, h)}, b},
        {"copy", other, {flcenc::kFliCopy, b}, b},
        {"black", a, {flcenc::kBlack, {}}, black},
        {"256 colours", a, {flcenc::kColor256, flcenc::palette(pal.data())}, a},
        {"64 colours", a, {flcenc::kColor64, flcenc::palette(pal.data())}, a},
        {"unknown", a, {18, Blob(100, 0xAB)}, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("c.flc", str(flcenc::file({true, w, h, 10, -1, 8}, {{flcenc::kFrameType, {c.chunk}}})));
        FlxPlayer f;
        ASSERT_EQ(f.open("c.flc"), 1);
        Read r = next(f, c.before);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.pixels, c.want);
        EXPECT_EQ(f.lastChunk(), c.chunk.type);
    }
}

TEST_F(FlxTest, EncodedSequencesRoundTrip)
{
    // Frames the encoder codes as deltas, copies, black and "no change" one after the other.
    for (bool flc : {true, false}) {
        constexpr int w = 320, h = 30;
        std::vector<Pixels> pics;
        pics.push_back(seededPicture(w, h, 1));
        pics.push_back(changed(pics.back(), w, h, 2));
        pics.push_back(pics.back());               // no chunk
        pics.push_back(seededPicture(w, h, 9));    // mostly new: a copy
        pics.push_back(Pixels(size_t(w * h), 0));  // black
        pics.push_back(changed(pics[3], w, h, 3));
        put("s.flx", str(flcenc::encode(flc, w, h, pics, 40)));
        FlxPlayer f;
        ASSERT_EQ(f.open("s.flx"), 1);
        Pixels screen(size_t(w * h), 0x99);
        for (size_t i = 0; i < 2 * pics.size(); ++i) {
            Read r = next(f, screen);
            ASSERT_EQ(r.result, 1);
            ASSERT_EQ(r.pixels, pics[i % pics.size()]) << (flc ? "FLC" : "FLI") << " frame " << i;
            screen = r.pixels;
        }
    }
}

TEST_F(FlxTest, AFrameWithoutChunksChangesNothingAndIsSteppedOver)
{
    constexpr int w = 8, h = 4;
    const Pixels a = seededPicture(w, h, 1), b = seededPicture(w, h, 2);
    // Frame 2 has no chunks but 10 bytes of filler after its header.
    Blob empty = flcenc::frameBytes({flcenc::kFrameType, {}});
    ASSERT_EQ(empty.size(), 16u);
    Blob padded = empty;
    padded.insert(padded.end(), 10, 0xFF);
    padded[0] = 26;
    Blob file =
        flcenc::file({true, w, h, 10, 4, 8},
                     {{flcenc::kFrameType, {{flcenc::kByteRun, flcenc::byteRun(a, w, h)}}}});
    file.insert(file.end(), empty.begin(), empty.end());
    file.insert(file.end(), padded.begin(), padded.end());
    const Blob last = flcenc::frameBytes({flcenc::kFrameType, {{flcenc::kFliCopy, b}}});
    file.insert(file.end(), last.begin(), last.end());
    put("e.flc", str(file));
    FlxPlayer f;
    ASSERT_EQ(f.open("e.flc"), 1);
    const Pixels mark(size_t(w * h), 0x5A);
    EXPECT_EQ(next(f, mark).pixels, a);
    EXPECT_EQ(next(f, mark).pixels, mark);
    EXPECT_EQ(next(f, mark).pixels, mark);
    Read r = next(f, mark);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.pixels, b);
}

TEST_F(FlxTest, HeadersThatCannotBePlayedAreRefused)
{
    const Pixels pic = seededPicture(4, 4, 1);
    const Blob good =
        flcenc::file({true, 4, 4, 10, -1, 8}, {{flcenc::kFrameType, {{flcenc::kFliCopy, pic}}}});
    struct Case {
        const char* name;
        size_t at;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wrong magic", 4, {0x13, 0xAF}},
        {"no frames", 6, {0, 0}},
        {"frames beyond 32767", 6, {0, 0x80}},
        {"width 0", 8, {0, 0}},
        {"negative width", 8, {0xFF, 0xFF}},
        {"height 0", 10, {0, 0}},
        {"15 bits per pixel", 12, {15, 0}},
        {"24 bits per pixel", 12, {24, 0}},
        {"first frame inside the header", 80, {0, 0, 0, 0}},
        {"first frame beyond 2 GB", 80, {0, 0, 0, 0x90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blob bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + long(c.at));
        put("bad.flc", str(bad));
        FlxPlayer f;
        EXPECT_EQ(f.open("bad.flc"), 0);
        EXPECT_EQ(f.header(), nullptr);
        char buf[64] = {};
        EXPECT_EQ(f.readFrame(buf), 0);
    }
    FlxPlayer f;
    EXPECT_EQ(f.open("missing.flc"), 0);
    put("short.flc", str(Blob(good.begin(), good.begin() + 100)));
    EXPECT_EQ(f.open("short.flc"), 0);
    EXPECT_EQ(f.open(nullptr), 0);
    // A good file opens after all that.
    put("good.flc", str(good));
    EXPECT_EQ(f.open("good.flc"), 1);
}

TEST_F(FlxTest, SizesAboveTheScreenAreRefusedWithTheReason)
{
    const struct {
        int w, h;
        bool opens;
    } cases[] = {{640, 480, true}, {641, 1, false}, {1, 481, false}, {32767, 32767, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // The header alone says the size; one small frame follows.
        Blob file = flcenc::file({true, 4, 4, 10, -1, 8},
                                 {{flcenc::kFrameType, {{flcenc::kFliCopy, Pixels(16, 1)}}}});
        le::put16(file.data() + 8, unsigned(c.w));
        le::put16(file.data() + 10, unsigned(c.h));
        put("big.flc", str(file));
        FlxPlayer f;
        captureStdout();
        EXPECT_EQ(f.open("big.flc"), c.opens ? 1 : 0);
        const std::string out = capturedStdout();
        if (c.opens) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(out, "flxlib: the animation big.flc is " + std::to_string(c.w) + " x " +
                               std::to_string(c.h) +
                               ", larger than the 640 x 480 screen; it is not played.\n");
            EXPECT_EQ(f.header(), nullptr);
        }
    }
}

// A 4 x 3 animation of 16 bits a pixel, made here byte by byte: rows are 8 bytes apart, and
// each frame's pixels are worked out by hand from the chunk's bytes.
TEST_F(FlxTest, SixteenBitFramesDecodeByPixelWordsAndRowBytes)
{
    constexpr int w = 4, h = 3, rowBytes = 8;
    auto words = [](std::initializer_list<int> ws) {
        Blob b;
        for (int v : ws)
            append16(b, uint32_t(v));
        return b;
    };
    auto cat = [](std::initializer_list<Blob> parts) {
        Blob all;
        for (const Blob& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Run-length rows, bytes at any depth: each row's packets cover its 8 bytes, past the 4
    // bytes that the width alone would give.
    const Blob byteRun = {
        3, 3,    0x11, 0xFE, 0x01, 0x02, 3,    0x22,              // 11 11 11 | 01 02 | 22 22 22
        1, 0xF8, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80,  // 8 literal bytes
        2, 4,    0x33, 4,    0x44,                                // 33 x 4 | 44 x 4
    };
    const Pixels afterRun = {
        0x11, 0x11, 0x11, 0x01, 0x02, 0x22, 0x22, 0x22,  //
        0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80,  //
        0x33, 0x33, 0x33, 0x33, 0x44, 0x44, 0x44, 0x44,
    };
    // Word delta: two lines. Skip one line (0xFFFF), a last pixel of 0x8123, two packets:
    // skip 1 pixel and copy the word 0x5566, then repeat the word 0x7788 once; the last
    // pixel lands after them, at bytes 6 and 7. Then the next line, one opcode of 2 packets:
    // copy the word 0xD0C0 at pixel 0, skip 1 pixel and repeat 0xBBAA twice.
    const Blob deltaFlc = cat({words({2, 0xFFFF, 0x8123, 2}), Blob{1, 1}, words({0x5566}),
                               Blob{0, 0xFF}, words({0x7788}), words({2}), Blob{0, 1},
                               words({0xD0C0}), Blob{1, 0xFE}, words({0xBBAA})});
    const Pixels afterDelta = {
        0x11, 0x11, 0x11, 0x01, 0x02, 0x22, 0x22, 0x22,  // untouched
        0x10, 0x20, 0x66, 0x55, 0x88, 0x77, 0x23, 0x81,  //
        0xC0, 0xD0, 0x33, 0x33, 0xAA, 0xBB, 0xAA, 0xBB,
    };
    // A copy fills height rows of 8 bytes.
    Pixels copied(size_t(h * rowBytes));
    for (size_t i = 0; i < copied.size(); ++i)
        copied[i] = uint8_t(0xA0 + i);
    // A delta whose skip and last pixel point past the row: 200 pixels are 400 bytes.
    const Blob pastTheRow = cat({words({1, 0x8777, 1}), Blob{200, 1}, words({0x1234})});

    const Blob file = flcenc::file({true, w, h, 10, -1, 16},
                                   {{flcenc::kFrameType, {{flcenc::kByteRun, byteRun}}},
                                    {flcenc::kFrameType, {{flcenc::kDeltaFlc, deltaFlc}}},
                                    {flcenc::kFrameType, {{flcenc::kFliCopy, copied}}},
                                    {flcenc::kFrameType, {{flcenc::kDeltaFlc, pastTheRow}}},
                                    {flcenc::kFrameType, {{flcenc::kBlack, {}}}}});
    put("w.flc", str(file));
    FlxPlayer f;
    ASSERT_EQ(f.open("w.flc"), 1);
    EXPECT_EQ(f.depth(), 16);
    const Pixels want[] = {afterRun, afterDelta, copied, copied, Pixels(size_t(h * rowBytes), 0)};
    Pixels screen(size_t(h * rowBytes), 0x99);
    for (size_t i = 0; i < std::size(want); ++i) {
        Read r = next(f, screen);  // nothing written past the 24 bytes
        EXPECT_EQ(r.result, 1) << "frame " << i;
        EXPECT_EQ(r.pixels, want[i]) << "frame " << i;
        screen = r.pixels;
    }
}

// Callers that draw a byte a pixel refuse a 16-bit animation and say why; 8-bit ones open.
TEST_F(FlxTest, OpeningForBytePixelsRefusesSixteenBits)
{
    const struct {
        int depth;
        short opens;
        const char* says;
    } cases[] = {
        {16, 0,
         "flxlib: the animation m.flc has 16 bits a pixel, and the screen 8; it is not "
         "played.\n"},
        {8, 1, ""},
        {0, 1, ""},  // read as 8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        put("m.flc", str(flcenc::file({true, 2, 2, 10, -1, c.depth},
                                      {{flcenc::kFrameType, {{flcenc::kFliCopy, Pixels(8, 5)}}}})));
        FlxPlayer f;
        captureStdout();
        const short opened = f.open8Bit("m.flc");
        EXPECT_EQ(capturedStdout(), c.says);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(f.header() != nullptr, c.opens == 1);
        char buf[64] = {};
        EXPECT_EQ(f.readFrame(buf), c.opens);
    }
    FlxPlayer f;
    captureStdout();
    EXPECT_EQ(f.open8Bit("missing.flc"), 0);
    EXPECT_EQ(capturedStdout(), "");
}

// A run-length row holds as many packets as its count byte says, full or not: the next row
// starts with the byte after them. Pictures of 4 x 2 over bytes of 0xEE, worked out by hand.
TEST_F(FlxTest, ByteRunRowsHoldAsManyPacketsAsTheirCountByteSays)
{
    constexpr int w = 4, h = 2;
    const struct {
        const char* name;
        Blob body;
        Pixels want;
    } cases[] = {
        // One packet (9 twice), then a row of one packet (copy 1 2 3 4).
        {"a short row", {1, 2, 9, 1, 0xFC, 1, 2, 3, 4}, {9, 9, 0xEE, 0xEE, 1, 2, 3, 4}},
        // No packet: the row is left, and the copy is the second row's.
        {"no packet", {0, 1, 0xFC, 1, 2, 3, 4}, {0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 4}},
        // A count of 0 repeats the byte after it no time: then 9 twice.
        {"a repeat of none", {2, 0, 0x55, 2, 9, 1, 0xFC, 1, 2, 3, 4},
         {9, 9, 0xEE, 0xEE, 1, 2, 3, 4}},
        // Bytes after the second row are not a third.
        {"two rows only", {1, 2, 9, 1, 0xFC, 1, 2, 3, 4, 1, 0xFC, 7, 7, 7, 7},
         {9, 9, 0xEE, 0xEE, 1, 2, 3, 4}},
        // Two packets (9 twice, then the literal 5), then one of 7 four times.
        {"two packets", {2, 2, 9, 0xFF, 5, 1, 4, 7}, {9, 9, 5, 0xEE, 7, 7, 7, 7}},
        // One packet (6 three times), then two: the literal 5 and 8 three times.
        {"second row of two", {1, 3, 6, 2, 0xFF, 5, 3, 8}, {6, 6, 6, 0xEE, 5, 8, 8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put("r.flc", str(flcenc::file({true, w, h, 10, -1, 8},
                                      {{flcenc::kFrameType, {{flcenc::kByteRun, c.body}}}})));
        FlxPlayer f;
        ASSERT_EQ(f.open("r.flc"), 1);
        Read r = next(f, Pixels(size_t(w * h), 0xEE));
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.pixels, c.want);
    }
}

// A count byte of 128..255 is that many packets: a row of 600 bytes in 200 packets of three,
// then one of five packets of 120.
TEST_F(FlxTest, ByteRunCountBytesAboveOneHundredTwentySevenCountUp)
{
    constexpr int w = 600, h = 2;
    Blob body{200};
    Pixels want(size_t(w * h));
    for (int i = 0; i < 200; ++i) {
        body.push_back(3);
        body.push_back(uint8_t(i + 1));
        for (int k = 0; k < 3; ++k)
            want[size_t(3 * i + k)] = uint8_t(i + 1);
    }
    body.push_back(5);
    for (int i = 0; i < 5; ++i) {
        body.push_back(120);
        body.push_back(7);
    }
    std::fill(want.begin() + w, want.end(), 7);
    put("r.flc", str(flcenc::file({true, w, h, 10, -1, 8},
                                  {{flcenc::kFrameType, {{flcenc::kByteRun, body}}}})));
    FlxPlayer f;
    ASSERT_EQ(f.open("r.flc"), 1);
    Read r = next(f, Pixels(size_t(w * h), 0));
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.pixels, want);
}

TEST_F(FlxTest, AFileCutAnywhereReadsTheWholeFramesBeforeTheCut)
{
    constexpr int w = 24, h = 10;
    const std::vector<Pixels> pics = {
        seededPicture(w, h, 1), changed(seededPicture(w, h, 1), w, h, 2), seededPicture(w, h, 3)};
    const Blob file = flcenc::encode(true, w, h, pics, 10);
    // Where each frame ends.
    std::vector<size_t> ends;
    for (size_t at = 128; at < file.size();) {
        at += le::getU32(&file[at]);
        ends.push_back(at);
    }
    ASSERT_EQ(ends.size(), 3u);
    ASSERT_EQ(ends.back(), file.size());
    captureStdout();  // one line per damaged file
    for (size_t cut = 128; cut < file.size(); ++cut) {
        put("cut.flc", str(Blob(file.begin(), file.begin() + long(cut))));
        FlxPlayer f;
        ASSERT_EQ(f.open("cut.flc"), 1) << capturedStdout();
        const size_t whole =
            size_t(std::count_if(ends.begin(), ends.end(), [&](size_t e) { return e <= cut; }));
        Pixels screen(size_t(w * h), 0);
        for (size_t i = 0; i < whole; ++i) {
            Read r = next(f, screen);
            ASSERT_EQ(r.result, 1) << "cut " << cut << " frame " << i << capturedStdout();
            screen = r.pixels;
        }
        EXPECT_EQ(next(f, screen).result, 0) << "cut " << cut;
        EXPECT_EQ(next(f, screen).result, 0) << "cut " << cut;
    }
    EXPECT_NE(capturedStdout().find("cut.flc is damaged"), std::string::npos);
}

TEST_F(FlxTest, AFrameLargerThanThePictureIsSteppedOver)
{
    constexpr int w = 4, h = 4;  // work buffer: 16 + 10240 bytes
    const Pixels a = seededPicture(w, h, 1);
    Blob file =
        flcenc::file({true, w, h, 10, 2, 8}, {{flcenc::kFrameType, {{18, Blob(11000, 1)}}},
                                              {flcenc::kFrameType, {{flcenc::kFliCopy, a}}}});
    put("big.flc", str(file));
    FlxPlayer f;
    ASSERT_EQ(f.open("big.flc"), 1);
    const Pixels mark(size_t(w * h), 0x5A);
    EXPECT_EQ(next(f, mark).result, 0);
    Read r = next(f, mark);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.pixels, a);
    // And the wrap still lands on the first frame, which is stepped over again.
    EXPECT_EQ(next(f, mark).result, 0);
    EXPECT_EQ(next(f, mark).pixels, a);
}

// A frame may hold as many chunk bytes as the work buffer: height x row bytes + 10240, here
// 16 + 10240. A frame of just that many is decoded; one a word longer is stepped over.
TEST_F(FlxTest, AFrameAsLargeAsTheWorkBufferIsDecoded)
{
    constexpr int w = 4, h = 4;
    const Pixels a = seededPicture(w, h, 1);
    const Pixels mark(size_t(w * h), 0x5A);
    struct Case {
        int filler;  // bytes of an unknown chunk ahead of the copy (6 + 16 bytes)
        int result;
    };
    for (const Case& c : {Case{16 + 10240 - 6 - 22, 1}, Case{16 + 10240 - 6 - 22 + 2, 0}}) {
        SCOPED_TRACE(c.filler);
        const Blob file = flcenc::file(
            {true, w, h, 10, 1, 8},
            {{flcenc::kFrameType, {{18, Blob(size_t(c.filler), 1)}, {flcenc::kFliCopy, a}}}});
        put("full.flc", str(file));
        FlxPlayer f;
        ASSERT_EQ(f.open("full.flc"), 1);
        const Read r = next(f, mark);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.pixels, c.result ? a : mark);
    }
}

// Hand-made chunks whose counts point outside the picture or past their data.
TEST_F(FlxTest, DamagedChunksStayInsideThePictureAndTheFrame)
{
    constexpr int w = 8, h = 4;
    auto le = [](std::initializer_list<int> words) {
        Blob b;
        for (int v : words)
            append16(b, uint32_t(v));
        return b;
    };
    auto cat = [](Blob a, const Blob& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Pixels zero(size_t(w * h), 0);
    Pixels lastRowFilled = zero;
    std::fill(lastRowFilled.end() - w, lastRowFilled.end(), 9);
    struct Case {
        const char* name;
        flcenc::Chunk chunk;
        Pixels want;  // empty: only the bounds matter
    } cases[] = {
        // 3 lines, skip 3, then a line whose packet copies 127 words from column 250.
        {"word delta past the row",
         {flcenc::kDeltaFlc, cat(le({3, 0xFFFD, 1}), Blob{250, 127, 1, 2})},
         {}},
        {"word delta skipping past the picture",
         {flcenc::kDeltaFlc, le({2, 0xC000, 1, 0, 5})},
         zero},
        {"word delta repeat past the row",
         {flcenc::kDeltaFlc, cat(le({1, 1}), Blob{2, 0x80, 7, 7})},
         {}},
        {"word delta last pixel past the row",
         {flcenc::kDeltaFlc, cat(le({1, 0x8033, 1}), Blob{0, 0x84, 1, 1})},
         {}},
        // One line: a last pixel of 0x33 and no packets, the chunk's last word.
        {"word delta last pixel alone",
         {flcenc::kDeltaFlc, le({1, 0x8033, 0})},
         [&] {
             Pixels p = zero;
             p[0] = 0x33;
             return p;
         }()},
        {"word delta cut short", {flcenc::kDeltaFlc, cat(le({1, 1}), Blob{0, 100, 1})}, {}},
        {"byte delta negative skip",
         {flcenc::kDeltaFli, cat(le({-1, 1}), Blob{1, 0, 0xFF, 3})},
         zero},
        {"byte delta past the picture",
         {flcenc::kDeltaFli, cat(le({3, 5}), Blob{1, 0, 0x81, 9, 1, 0, 0x81, 9, 0, 0})},
         lastRowFilled},
        {"byte delta copy past the row",
         {flcenc::kDeltaFli, cat(le({0, 1}), Blob{2, 200, 100, 1, 2, 3})},
         {}},
        {"byte run too many bytes", {flcenc::kByteRun, Blob{3, 0x80, 1, 127, 5, 100, 6}}, {}},
        {"byte run cut short", {flcenc::kByteRun, Blob{200, 0x90}}, {}},
        {"copy cut short", {flcenc::kFliCopy, Blob(13, 4)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("d.flc", str(flcenc::file({true, w, h, 10, -1, 8}, {{flcenc::kFrameType, {c.chunk}}})));
        FlxPlayer f;
        ASSERT_EQ(f.open("d.flc"), 1);
        Read r = next(f, zero);  // the guard bytes are checked inside
        EXPECT_EQ(r.result, 1);
        if (!c.want.empty()) {
            EXPECT_EQ(r.pixels, c.want);
        }
    }
}

// Literal packets of every length from one byte (or word) to past the row's end, one packet a
// row at column 3 (byte delta) or 1 (word delta): each copies its bytes, cut at the row's end.
TEST_F(FlxTest, PacketsOfEveryLengthCopyTheirBytes)
{
    constexpr int w = 24, h = 24;
    auto value = [](int y, int k) { return uint8_t(16 + y * 8 + k); };
    for (bool words : {false, true}) {
        SCOPED_TRACE(words ? "word delta" : "byte delta");
        const int x0 = words ? 1 : 3;
        Blob body;
        if (!words)
            append16(body, 0);  // lines skipped
        append16(body, h);      // lines
        Pixels want(size_t(w * h), 0);
        for (int y = 0; y < h; ++y) {
            // A byte delta row of y + 1 bytes; a word delta row of y / 2 + 1 words.
            const int count = words ? y / 2 + 1 : y + 1;
            const int bytes = words ? 2 * count : count;
            if (words)
                append16(body, 1);  // one packet
            else
                body.push_back(1);
            body.push_back(uint8_t(x0));
            body.push_back(uint8_t(count));
            for (int k = 0; k < bytes; ++k) {
                body.push_back(value(y, k));
                if (x0 + k < w)
                    want[size_t(y * w + x0 + k)] = value(y, k);
            }
        }
        const flcenc::Chunk chunk{words ? flcenc::kDeltaFlc : flcenc::kDeltaFli, body};
        put("p.flc", str(flcenc::file({true, w, h, 10, -1, 8}, {{flcenc::kFrameType, {chunk}}})));
        FlxPlayer f;
        ASSERT_EQ(f.open("p.flc"), 1);
        Read r = next(f, Pixels(size_t(w * h), 0));
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.pixels, want);
    }
}

TEST_F(FlxTest, AChunkLargerThanItsFrameEndsTheFrame)
{
    constexpr int w = 4, h = 2;
    const Pixels a(size_t(w * h), 3), b(size_t(w * h), 4);
    Blob frame =
        flcenc::frameBytes({flcenc::kFrameType, {{flcenc::kFliCopy, a}, {flcenc::kFliCopy, b}}});
    frame[16 + 14] = 0xFF;  // the second chunk's size
    Blob file = flcenc::file({true, w, h, 10, 1, 8}, {});
    file.insert(file.end(), frame.begin(), frame.end());
    put("k.flc", str(file));
    FlxPlayer f;
    ASSERT_EQ(f.open("k.flc"), 1);
    Read r = next(f, Pixels(size_t(w * h), 0));
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.pixels, a);
    EXPECT_EQ(f.lastChunk(), flcenc::kFliCopy);
}

TEST_F(FlxTest, SampleAnimationsPlayThrough)
{
    useSampleData();
    std::vector<std::string> names;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(HAL_DATA_DIR) / "mov"))
        if (e.path().extension() == ".flc" || e.path().extension() == ".fli")
            names.push_back("mov\\" + e.path().filename().string());
    EXPECT_GE(names.size(), 6u);
    for (const std::string& n : names) {
        const char* name = n.c_str();
        SCOPED_TRACE(name);
        FlxPlayer f(8192);
        ASSERT_EQ(f.open(name), 1);
        Pixels screen(size_t(f.width() * f.high()), 0);
        std::vector<Pixels> first;
        for (int i = 0; i < 2 * f.frames(); ++i) {
            Read r = next(f, screen);
            ASSERT_EQ(r.result, 1) << "frame " << i;
            if (i < f.frames()) {
                first.push_back(r.pixels);
            } else {
                EXPECT_EQ(r.pixels, first[size_t(i - f.frames())]) << "frame " << i;
            }
            screen = std::move(r.pixels);
        }
        EXPECT_NE(first.front(), first.back());
    }
}

// A frame on the emulated screen. FLX_DUMP=dir writes the screen as a PNG for a look.
TEST_F(FlxTest, AFrameShowsOnTheScreen)
{
    useSampleData();
    pc::setFrontend(new pc::Headless);
    pc::resetMachine();
    ASSERT_EQ(GViewPort::open("Svga256", 2), 1);
    std::vector<char> pal(768);
    {
        File p("mirpal.dat");
        ASSERT_EQ(p.open(), 1);
        ASSERT_EQ(p.read(pal.data(), 768), 768);
    }
    GVIDEO::setPalette(pal.data());
    GViewPort::bar(0, 0, 639, 479, char(20));

    FlxPlayer f;
    ASSERT_EQ(f.open("mov\\man2.flc"), 1);
    std::vector<char> img(size_t(f.width() * f.high()) + 4);
    putImageSize(img.data(), f.width(), f.high());
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(f.readFrame(img.data() + 4), 1);
    GViewPort::putImage1(300, 200, img.data(), 639, 479, 0, 0);

    const auto& vram = pc::card().vram;
    for (int y = 0; y < f.high(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            const uint8_t p = uint8_t(img[size_t(4 + y * f.width() + x)]);
            ASSERT_EQ(vram[size_t((200 + y) * 640 + 300 + x)], p ? p : 20) << x << "," << y;
        }
    if (const char* dir = std::getenv("FLX_DUMP")) {
        EXPECT_TRUE(pc::dumpPng(std::string(dir) + "/flc_frame.png"));
    }
    GViewPort::close();
}

}  // namespace
