// Movies: descriptors refused with their reasons, shared frame files opened once and read by each
// movie at its own frames, sequences found past frames without pixels, a still movie played
// once, moving movies leaving or keeping their area, turning toward the party within 480
// pixels, and drawing on the play window with the map repainted where the movie was.
#include "story/gmovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "story/gplaywin.h"
#include "tests/engine/engine_files.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/tempdir.h"

namespace {

using story::GMovie;

struct Desc {
    int mode = 0, turning = 0, sequences = 2, frames = 3, first = 0;
    int w = 4, h = 3, bits = 8;
    int x = 100, y = 100, left = -1000, top = -1000, right = 1000, bottom = 1000;
    int stepX[8] = {1, -1}, stepY[8] = {};
    std::string frameFile = "a.mg";
    std::string magic = "movc";
};

std::string descriptor(const Desc& d)
{
    Bytes b;
    b.raw(d.magic).i16(700).i16(12).i16(d.w).i16(d.h).u8(uint8_t(d.bits));
    b.i16(d.sequences * d.frames).i16(0).i16(d.mode).i16(d.turning).i16(0);
    b.i16(d.sequences).i16(d.frames);
    for (int v : d.stepX)
        b.i16(v);
    for (int v : d.stepY)
        b.i16(v);
    b.i16(10).i16(0).i16(0).i16(d.first).i16(d.x).i16(d.y);
    b.i16(d.left).i16(d.top).i16(d.right).i16(d.bottom);
    std::string name = d.frameFile;
    name.resize(40, '\0');
    b.raw(name);
    return b.s;
}

// Frames of w x h: frame k of sequence q is colour 10 q + k + 1 all over, kind 0, dx = dy = 0,
// except those listed in `noPixels` ({q, k}), which are of kind 1 without pixels.
std::string frames(int sequences, int count, int w, int h,
                   std::vector<std::pair<int, int>> noPixels = {})
{
    Bytes b;
    for (int q = 0; q < sequences; ++q)
        for (int k = 0; k < count; ++k) {
            const bool bare = std::find(noPixels.begin(), noPixels.end(),
                                        std::pair<int, int>{q, k}) != noPixels.end();
            b.i16(bare ? 1 : 0).i16(0).i16(0);
            if (!bare)
                b.raw(std::string(size_t(w * h), char(10 * q + k + 1)));
        }
    return b.s;
}

int colourOf(const char* picture) { return picture ? uint8_t(picture[4]) : -1; }

class MovieTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        pc::srand(1);
        dir_ = std::make_unique<TempDir>("gmovie_test");
        pc::settings().dataDir = dir_->path().string();
        dir_->write("mov/a.mg", frames(2, 3, 4, 3));
    }
    void TearDown() override
    {
        dir_.reset();
        pc::settings() = pc::Settings{};
        EventTest::TearDown();
    }
    void put(const std::string& name, const Desc& d) { dir_->write("mov/" + name, descriptor(d)); }
    // `m` opened on a descriptor "m.mv" of `d`.
    void openMovie(GMovie& m, const Desc& d)
    {
        put("m.mv", d);
        m.setDir("mov");
        ASSERT_EQ(m.open("m.mv"), 1);
    }
    // `m` opened on `d`, started on `win` and drawn there once.
    void showMovie(GMovie& m, const Desc& d, story::GPlayWin* win)
    {
        ASSERT_NO_FATAL_FAILURE(openMovie(m, d));
        ASSERT_EQ(m.start(win), 1);
        ASSERT_EQ(m.draw(win, 0), 1);
    }

    std::unique_ptr<TempDir> dir_;
};

// What a descriptor may hold and what it may not. Refused: what the program cannot hold (more
// than the eight sequences of the step tables, a first sequence the movie does not have, a side
// past the 32767 a picture's int16 size holds, a frame-file name without its end) and a picture
// past 4 MB (2048 x 2048 of 8 bits), in its frame's bytes or in its pixels, as memory short.
// Taken: no sequences, no frames, sides past the screen's, any depth; a frame of exactly 4 MB.
// Each bound is tried from both sides.
TEST_F(MovieTest, WhatADescriptorMayHold)
{
    auto with = [](auto change) {
        Desc d;
        change(d);
        return descriptor(d);
    };
    const std::string invalid = "Invalid data format\n", memory = "Not enough memory!\n";
    const struct {
        const char* what;
        std::string bytes;
        std::string printed;  // empty: opened
    } cases[] = {
        {"another magic", with([](Desc& d) { d.magic = "movd"; }), invalid},
        {"a short header", descriptor(Desc{}).substr(0, 60), "Failed to read mov\\m.mv\n"},
        {"a short name", descriptor(Desc{}).substr(0, 100), "Failed to read mov\\m.mv\n"},
        {"eight sequences", with([](Desc& d) { d.sequences = 8, d.first = 7; }), ""},
        {"nine sequences", with([](Desc& d) { d.sequences = 9; }), invalid},
        {"no sequence", with([](Desc& d) { d.sequences = 0; }), ""},
        {"no sequence, first 1", with([](Desc& d) { d.sequences = 0, d.first = 1; }), invalid},
        {"the last sequence first", with([](Desc& d) { d.first = 1; }), ""},
        {"a first sequence past them", with([](Desc& d) { d.first = 2; }), invalid},
        {"a first sequence below 0", with([](Desc& d) { d.first = -1; }), invalid},
        {"no frames", with([](Desc& d) { d.frames = 0; }), ""},
        {"0 bits a pixel", with([](Desc& d) { d.bits = 0; }), ""},
        {"4 bits a pixel", with([](Desc& d) { d.bits = 4; }), ""},
        {"16 bits a pixel", with([](Desc& d) { d.bits = 16; }), ""},
        {"no width", with([](Desc& d) { d.w = 0; }), ""},
        {"no height", with([](Desc& d) { d.h = 0; }), ""},
        {"wider than the screen", with([](Desc& d) { d.w = 641; }), ""},
        {"higher than the screen", with([](Desc& d) { d.h = 481; }), ""},
        {"32767 wide", with([](Desc& d) { d.w = 32767, d.h = 1; }), ""},
        {"32768 wide", with([](Desc& d) { d.w = 32768, d.h = 1; }), invalid},
        {"32767 high", with([](Desc& d) { d.w = 1, d.h = 32767; }), ""},
        {"32768 high", with([](Desc& d) { d.w = 1, d.h = 32768; }), invalid},
        {"a frame of 4 MB", with([](Desc& d) { d.w = 2048, d.h = 2048; }), ""},
        {"a frame past 4 MB", with([](Desc& d) { d.w = 2048, d.h = 2049; }), memory},
        {"past 4 MB by its depth", with([](Desc& d) { d.w = 2048, d.h = 2048, d.bits = 9; }),
         memory},
        // The buffers hold a byte a pixel whatever the depth: 4 MB of pixels is the bound.
        {"4 MB of pixels of 4 bits", with([](Desc& d) { d.w = 2048, d.h = 2048, d.bits = 4; }),
         ""},
        {"2 MB of 4 bits, past 4 MB of pixels",
         with([](Desc& d) { d.w = 2048, d.h = 2049, d.bits = 4; }), memory},
        {"0 bits, past 4 MB of pixels", with([](Desc& d) { d.w = 2048, d.h = 2049, d.bits = 0; }),
         memory},
        {"0 bits, 16902 x 30469", with([](Desc& d) { d.w = 16902, d.h = 30469, d.bits = 0; }),
         memory},
        {"a name without its end", with([](Desc& d) { d.frameFile = std::string(40, 'n'); }),
         invalid},
        {"no frame file", with([](Desc& d) { d.frameFile = "none.mg"; }),
         "Failed to open mov\\none.mg\n"},
        {"an empty frame-file name", with([](Desc& d) { d.frameFile = ""; }),
         "Failed to open mov\\\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir_->write("mov/m.mv", c.bytes);
        GMovie m;
        m.setDir("mov");
        captureStdout();
        const short opened = m.open("m.mv");
        EXPECT_EQ(capturedStdout(), c.printed);
        EXPECT_EQ(opened, c.printed.empty() ? 1 : 0);
        EXPECT_EQ(m.isOpen(), opened);
        if (!opened) {
            EXPECT_EQ(m.image(), nullptr);
            EXPECT_EQ(m.nextFrame(), nullptr);
            EXPECT_EQ(GMovie::sharedUsers(2), 0);
            continue;
        }
        // The picture is of the descriptor's size.
        ASSERT_NE(m.image(), nullptr);
        EXPECT_EQ(uint16_t(le::get16(m.image())), uint16_t(m.width()));
        EXPECT_EQ(uint16_t(le::get16(m.image() + 2)), uint16_t(m.high()));
    }
    GMovie m;
    m.setDir("mov");
    captureStdout();
    EXPECT_EQ(m.open("gone.mv"), 0);
    const std::string want = "Failed to open mov\\gone.mv, errno=";
    EXPECT_EQ(capturedStdout().substr(0, want.size()), want);
}

// A frame past 4 MB found after a shared frame file was opened gives the file back.
TEST_F(MovieTest, AFrameTooLargeGivesTheSharedFileBack)
{
    dir_->write("mov/sn.mg", frames(2, 3, 4, 3));
    Desc d;
    d.frameFile = "sn.mg";
    put("a.mv", d);
    d.w = 2048;
    d.h = 2049;
    put("big.mv", d);
    GMovie a, big;
    a.setDir("mov");
    big.setDir("mov");
    captureStdout();
    EXPECT_EQ(big.open("big.mv"), 0);
    EXPECT_EQ(capturedStdout(), "Not enough memory!\n");
    EXPECT_EQ(GMovie::sharedUsers(2), 0);
    ASSERT_EQ(a.open("a.mv"), 1);
    captureStdout();
    EXPECT_EQ(big.open("big.mv"), 0);
    capturedStdout();
    EXPECT_EQ(GMovie::sharedUsers(2), 1);
    EXPECT_EQ(colourOf(a.nextFrame()), 1);
}

// A movie without sequences plays the frames from the start of its file: a still one each
// frame once, then it stops; a moving one that turns, its next step out of its area, stays
// where it is (there is no sequence to turn to) and goes on to its next frame; inside its area
// it never turns.
TEST_F(MovieTest, AMovieWithoutSequencesPlaysFromTheFilesStart)
{
    dir_->write("mov/a.mg", frames(1, 4, 4, 3));
    Desc d;
    d.sequences = 0;
    d.frames = 3;
    GMovie still;
    ASSERT_NO_FATAL_FAILURE(openMovie(still, d));
    EXPECT_EQ(colourOf(still.nextFrame()), 1);
    EXPECT_EQ(colourOf(still.nextFrame()), 2);
    EXPECT_EQ(colourOf(still.nextFrame()), 3);
    EXPECT_EQ(still.nextFrame(), nullptr);

    d.mode = 1;
    d.turning = 1;
    d.right = 100;  // a step of +1 from x 100 leaves the area
    GMovie moving;
    ASSERT_NO_FATAL_FAILURE(openMovie(moving, d));
    EXPECT_EQ(colourOf(moving.image()), 1);
    for (int k = 2; k <= 4; ++k) {
        EXPECT_EQ(moving.tick(), 1);
        EXPECT_EQ(moving.getX(), 100);
        EXPECT_EQ(moving.currentSequence(), 0);
        EXPECT_EQ(colourOf(moving.image()), k);
    }
    // Inside its area it walks on by the first sequence's step, whatever the random numbers.
    d.right = 1000;
    GMovie walking;
    ASSERT_NO_FATAL_FAILURE(openMovie(walking, d));
    for (int k = 1; k <= 40; ++k) {
        EXPECT_EQ(walking.tick(), 1);
        EXPECT_EQ(walking.getX(), 100 + k);
        EXPECT_EQ(walking.currentSequence(), 0);
    }
}

// The depth sets the length of a frame's pixels: width x height x bits / 8 bytes, so frames of
// 16 bits are 24 bytes of 4 x 3 and the next frame starts past them; of 0 bits no pixels
// follow a frame's six bytes and the picture stays blank.
TEST_F(MovieTest, TheDepthSetsTheLengthOfAFrame)
{
    dir_->write("mov/a.mg", frames(1, 3, 8, 3));  // 24 bytes a frame
    Desc d;
    d.sequences = 1;
    d.bits = 16;
    GMovie deep;
    ASSERT_NO_FATAL_FAILURE(openMovie(deep, d));
    EXPECT_EQ(colourOf(deep.nextFrame()), 1);
    EXPECT_EQ(colourOf(deep.nextFrame()), 2);
    EXPECT_EQ(colourOf(deep.nextFrame()), 3);

    Bytes b;
    for (int k = 0; k < 3; ++k)
        b.i16(0).i16(k + 1).i16(0);
    dir_->write("mov/a.mg", b.s);
    d.bits = 0;
    d.x = 100;
    GMovie bare;
    ASSERT_NO_FATAL_FAILURE(openMovie(bare, d));
    for (int k = 1; k <= 3; ++k) {
        const char* p = bare.nextFrame();
        ASSERT_NE(p, nullptr) << k;
        EXPECT_EQ(std::count(p + 4, p + 4 + 12, 0), 12) << k;
    }
    EXPECT_EQ(bare.getX(), 100 + 1 + 2 + 3);
}

TEST_F(MovieTest, MoviesSharingAFrameFileReadTheirOwnFrames)
{
    dir_->write("mov/sn.mg", frames(2, 3, 4, 3));
    Desc d;
    d.frameFile = "SN.MG";
    d.mode = 1;
    put("a.mv", d);
    d.first = 1;
    put("b.mv", d);
    GMovie a, b;
    a.setDir("mov");
    b.setDir("mov");
    ASSERT_EQ(a.open("a.mv"), 1);
    ASSERT_EQ(b.open("b.mv"), 1);
    EXPECT_EQ(GMovie::sharedUsers(2), 2);
    EXPECT_TRUE(a.isShared());
    // Moving movies have their first frame at open; each goes on in its own sequence however
    // the reads of the two interleave.
    EXPECT_EQ(colourOf(a.image()), 1);
    EXPECT_EQ(colourOf(b.image()), 11);
    EXPECT_EQ(colourOf(a.nextFrame()), 2);
    EXPECT_EQ(colourOf(b.nextFrame()), 12);
    EXPECT_EQ(colourOf(b.nextFrame()), 13);
    EXPECT_EQ(colourOf(a.nextFrame()), 3);
    EXPECT_EQ(colourOf(a.nextFrame()), 1);  // a moving movie starts its sequence again
    a.close();
    EXPECT_EQ(GMovie::sharedUsers(2), 1);
    EXPECT_EQ(colourOf(b.nextFrame()), 11);
    b.close();
    EXPECT_EQ(GMovie::sharedUsers(2), 0);
    // Opened again, the file is opened anew.
    ASSERT_EQ(a.open("a.mv"), 1);
    EXPECT_EQ(GMovie::sharedUsers(2), 1);
    EXPECT_EQ(colourOf(a.image()), 1);
}

TEST_F(MovieTest, SequencesStartPastFramesWithoutPixels)
{
    dir_->write("mov/a.mg", frames(3, 3, 4, 3, {{0, 1}, {1, 2}}));
    Desc d;
    d.sequences = 3;
    d.mode = 1;
    GMovie m;
    ASSERT_NO_FATAL_FAILURE(openMovie(m, d));
    EXPECT_EQ(colourOf(m.image()), 1);
    EXPECT_EQ(colourOf(m.nextFrame()), 1);  // kind 1 keeps the picture before
    EXPECT_EQ(colourOf(m.nextFrame()), 3);
    EXPECT_EQ(m.setSequence(2), 2);
    EXPECT_EQ(colourOf(m.nextFrame()), 21);
    EXPECT_EQ(m.setSequence(1), 1);
    EXPECT_EQ(colourOf(m.nextFrame()), 11);
    EXPECT_EQ(m.setSequence(3), 1);  // no such sequence
    EXPECT_EQ(m.currentFrame(), 1);
}

TEST_F(MovieTest, AStillMovieShowsEachFrameOnceAndStops)
{
    dir_->write("mov/a.mg", frames(1, 5, 4, 3));
    Desc d;
    d.sequences = 1;
    d.frames = 5;
    d.x = 10;
    d.y = 10;
    GMovie m;
    ASSERT_NO_FATAL_FAILURE(openMovie(m, d));
    auto* win = new story::GPlayWin(0, 0, 40, 40, nullptr);
    ASSERT_EQ(m.start(win), 1);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(m.draw(win, 1), 1) << k;
        EXPECT_EQ(colourOf(m.image()), k);
        EXPECT_EQ(pixel(10, 10), k);
    }
    EXPECT_EQ(m.draw(win, 1), 0);
    EXPECT_EQ(m.isStopped(), 1);
    win->destroy();
}

TEST_F(MovieTest, AMovieLeavingItsAreaTurnsOnlyWithTheTurningFlag)
{
    Desc d;
    d.mode = 1;
    d.x = 100;
    d.right = 101;
    GMovie m;
    ASSERT_NO_FATAL_FAILURE(openMovie(m, d));
    m.tick();
    EXPECT_EQ(m.getX(), 101);
    m.tick();
    EXPECT_EQ(m.getX(), 102);  // out of its area anyway

    d.turning = 1;
    put("m.mv", d);
    ASSERT_EQ(m.open("m.mv"), 1);
    m.tick();
    m.tick();
    EXPECT_LE(m.getX(), 101);
}

// Inside its area a turning movie picks a random sequence when rand() % 10 is 0, and keeps its
// own otherwise.
TEST_F(MovieTest, InsideItsAreaATurningMovieTurnsOnOneRandomNumberInTen)
{
    // Seeds whose first number is 0 mod 10 (a turn) or 1 mod 10 (none), the second odd: the
    // sequence a turn picks of two is 1.
    unsigned turn = 0, stay = 0;
    for (unsigned seed = 1; seed < 10000 && (!turn || !stay); ++seed) {
        pc::srand(seed);
        const int a = pc::rand(), b = pc::rand();
        if (b % 2 == 1 && a % 10 == 0 && !turn)
            turn = seed;
        if (b % 2 == 1 && a % 10 == 1 && !stay)
            stay = seed;
    }
    ASSERT_NE(turn, 0u);
    ASSERT_NE(stay, 0u);
    for (const auto& [seed, sequence] : {std::pair{turn, 1}, std::pair{stay, 0}}) {
        Desc d;
        d.mode = 1;
        d.turning = 1;
        d.stepX[0] = d.stepX[1] = 1;
        GMovie m;
        ASSERT_NO_FATAL_FAILURE(openMovie(m, d));
        pc::srand(seed);
        m.tick();
        EXPECT_EQ(m.getX(), 101);
        EXPECT_EQ(m.currentSequence(), sequence) << seed;
    }
}

TEST_F(MovieTest, AMovieTurnsTowardThePartyWithin480Pixels)
{
    // Sequence 0 walks down, 1 up; the party stands up the map at (105, 100).
    MemStream s([] {
        Bytes b;
        b.raw("cels").i16(10).i16(10).raw(std::string(4, '\0')).i16(1);
        b.raw(std::string(768, '\0')).u8('C').i16(10).i16(10).raw(std::string(100, 'x'));
        b.u8('M').u8(1);
        return b.s;
    }());
    story::GCellArray cells;
    ASSERT_EQ(cells.read(&s), 1);
    auto* win = new story::GPlayWin(0, 0, 40, 40, nullptr);
    win->setCellArray(&cells);
    // The target is (105, 100); the distance is taken from the movie's centre, half its width
    // across: a movie 400 wide at x -95 has its centre at x 105 too.
    const struct {
        int w, x, y;
        short sequence;
    } cases[] = {{10, 100, 574, 1}, {10, 100, 594, 0}, {400, -95, 574, 1}};
    for (const auto& c : cases) {
        Desc d;
        d.mode = 2;
        d.stepX[0] = d.stepX[1] = 0;
        d.stepY[0] = 1;
        d.stepY[1] = -1;
        d.w = c.w;
        d.h = 10;
        d.x = c.x;
        d.y = c.y;
        dir_->write("mov/a.mg", frames(2, 3, c.w, 10));
        GMovie m;
        ASSERT_NO_FATAL_FAILURE(openMovie(m, d));
        m.setTarget(win, 10, 10);
        m.tick();
        EXPECT_EQ(m.currentSequence(), c.sequence) << c.w << " " << c.y;
    }
    // From the centre (95 + 40 / 2, 100 + 20 / 2) = (115, 110) to the nearer of (115, 200 - 30)
    // and (115, 200 + 30): 60.
    {
        Desc d;
        d.w = 40;
        d.h = 20;
        d.x = 95;
        d.y = 100;
        dir_->write("mov/a.mg", frames(2, 3, 40, 20));
        GMovie m;
        ASSERT_NO_FATAL_FAILURE(openMovie(m, d));
        m.setTarget(win, 11, 20);
        EXPECT_EQ(m.targetDistance(), 60);
    }
    win->destroy();

    // Each sequence's next centre is the position plus its step plus half the frame: from
    // (100, 100), 20 x 40 frames stepping down or up centre at y 130 or 110, 40 x 20 frames
    // stepping right or left at x 130 or 110.
    const struct {
        int w, h, stepX0, stepY0, stepX1, stepY1;
        short x, y, sequence;
    } nearest[] = {
        {20, 40, 0, 10, 0, -10, 110, 121, 0},
        {20, 40, 0, 10, 0, -10, 110, 117, 1},
        {40, 20, 10, 0, -10, 0, 121, 110, 0},
        {40, 20, 10, 0, -10, 0, 119, 110, 1},
    };
    for (const auto& c : nearest) {
        Desc d;
        d.w = c.w;
        d.h = c.h;
        d.stepX[0] = c.stepX0;
        d.stepY[0] = c.stepY0;
        d.stepX[1] = c.stepX1;
        d.stepY[1] = c.stepY1;
        dir_->write("mov/a.mg", frames(2, 3, c.w, c.h));
        GMovie m;
        ASSERT_NO_FATAL_FAILURE(openMovie(m, d));
        EXPECT_EQ(m.faceTowards(c.x, c.y), c.sequence) << c.w << " " << c.x << "," << c.y;
    }
    dir_->write("mov/a.mg", frames(2, 3, 4, 3));

    // Of two sequences at the same distance the lower one is kept.
    Desc d;
    GMovie m;
    ASSERT_NO_FATAL_FAILURE(openMovie(m, d));
    m.setSequence(1);
    EXPECT_EQ(m.faceTowards(102, 300), 0);
    EXPECT_EQ(GMovie::distance(0, 0, 3, 4), 5);
}

// One cell image of 10 x 10 pixels of colour 7.
std::string plainCells()
{
    Bytes b;
    b.raw("cels").i16(10).i16(10).raw(std::string(4, '\0')).i16(1);
    b.raw(std::string(768, '\0')).u8('C').i16(10).i16(10).raw(std::string(100, char(7)));
    b.u8('M').u8(1);
    return b.s;
}

// A window of 200 x 200 pixels at the screen's corner over a map of 40 x 20 plain cells, drawn
// once (the test destroys the window).
struct PlainMap {
    PlainMap()
    {
        MemStream s(plainCells());
        loaded = cells.read(&s) == 1;
        if (!loaded)
            return;
        win = new story::GPlayWin(0, 0, 200, 200, nullptr);
        win->setCellArray(&cells);
        win->setMapSize(40, 20);
        win->setMemLayer(layer.data(), 0, 0, 0);
        win->update();
    }
    story::GCellArray cells;
    std::vector<int16_t> layer = std::vector<int16_t>(40 * 20, 0);
    story::GPlayWin* win = nullptr;
    bool loaded = false;
};

TEST_F(MovieTest, DrawingRepaintsTheMapWhereTheMovieWas)
{
    PlainMap map;
    ASSERT_TRUE(map.loaded);
    story::GPlayWin* win = map.win;

    Desc d;
    d.mode = 1;
    d.x = 50;
    d.y = 60;
    d.stepX[0] = 30;
    GMovie m;
    ASSERT_NO_FATAL_FAILURE(showMovie(m, d, win));
    EXPECT_EQ(pixel(50, 60), 1);
    EXPECT_EQ(pixel(53, 62), 1);
    EXPECT_EQ(pixel(54, 60), 7);
    m.tick();
    ASSERT_EQ(m.draw(win, 0), 1);
    EXPECT_EQ(pixel(50, 60), 7);  // the map again
    EXPECT_EQ(pixel(80, 60), 2);
    // Scrolled by a cell, the movie moves with the map.
    win->scrollTo(1, 0);
    win->update();
    ASSERT_EQ(m.draw(win, 0), 1);
    EXPECT_EQ(pixel(70, 60), 2);
    EXPECT_EQ(pixel(80, 60), 7);
    win->scrollTo(0, 0);
    win->update();

    // A movie going up: its old place, to the last row and column, is the map again.
    Desc up;
    up.mode = 1;
    up.x = 50;
    up.y = 100;
    up.stepX[0] = 0;
    up.stepY[0] = -20;
    GMovie u;
    ASSERT_NO_FATAL_FAILURE(showMovie(u, up, win));
    EXPECT_EQ(pixel(53, 102), 1);
    u.tick();
    ASSERT_EQ(u.draw(win, 0), 1);
    EXPECT_EQ(pixel(50, 80), 2);
    EXPECT_EQ(pixel(50, 100), 7);
    EXPECT_EQ(pixel(53, 102), 7);
    win->destroy();
}

// A turning movie drawn again with nothing changed (start point, place, frame and sequence)
// draws nothing; moved, it is drawn at its new place. A movie of which one column lies in the
// window is drawn there.
TEST_F(MovieTest, ATurningMovieIsDrawnOnlyWhenSomethingChanged)
{
    PlainMap map;
    ASSERT_TRUE(map.loaded);
    story::GPlayWin* win = map.win;

    Desc d;
    d.mode = 1;
    d.turning = 1;
    d.x = 50;
    d.y = 60;
    d.stepX[0] = d.stepX[1] = 30;
    GMovie m;
    ASSERT_NO_FATAL_FAILURE(showMovie(m, d, win));
    EXPECT_EQ(pixel(50, 60), 1);
    GViewPort::bar(50, 60, 53, 62, char(99));  // painted over meanwhile
    ASSERT_EQ(m.draw(win, 0), 1);
    EXPECT_EQ(pixel(50, 60), 99);
    EXPECT_EQ(pixel(53, 62), 99);
    pc::srand(1);
    m.tick();
    ASSERT_EQ(m.getX(), 80);
    ASSERT_EQ(m.draw(win, 0), 1);
    EXPECT_NE(pixel(80, 60), 7);
    EXPECT_EQ(pixel(50, 60), 7);  // the old place is the map again

    // Three of its four columns left of the window: the fourth, at x 0, is drawn.
    Desc edge;
    edge.mode = 1;
    edge.x = -3;
    edge.y = 100;
    GMovie e;
    ASSERT_NO_FATAL_FAILURE(showMovie(e, edge, win));
    EXPECT_EQ(pixel(0, 100), 1);
    EXPECT_EQ(pixel(1, 100), 7);
    win->destroy();
}

// The region drawn again is the old and the new frame together and no more: the column just
// right of the old frame and the row just under it keep what was painted there, while the old
// frame's last column and last row are the map again.
TEST_F(MovieTest, TheRepaintedRegionEndsAtTheOldFramesLastColumnAndRow)
{
    PlainMap map;
    ASSERT_TRUE(map.loaded);
    story::GPlayWin* win = map.win;

    // Going left by 30 from x 80: the old frame is 80..83 across, 60..62 down.
    Desc left;
    left.mode = 1;
    left.x = 80;
    left.y = 60;
    left.stepX[0] = -30;
    GMovie m;
    ASSERT_NO_FATAL_FAILURE(showMovie(m, left, win));
    ASSERT_EQ(pixel(83, 60), 1);
    GViewPort::bar(84, 60, 84, 62, char(99));
    m.tick();
    ASSERT_EQ(m.getX(), 50);
    ASSERT_EQ(m.draw(win, 0), 1);
    EXPECT_EQ(pixel(50, 60), 2);
    EXPECT_EQ(pixel(83, 60), 7);
    EXPECT_EQ(pixel(83, 62), 7);
    EXPECT_EQ(pixel(84, 60), 99);
    EXPECT_EQ(pixel(84, 62), 99);

    // Going up by 20 from y 140: the old frame is 120..123 across, 140..142 down.
    Desc up;
    up.mode = 1;
    up.x = 120;
    up.y = 140;
    up.stepX[0] = 0;
    up.stepY[0] = -20;
    GMovie u;
    ASSERT_NO_FATAL_FAILURE(showMovie(u, up, win));
    ASSERT_EQ(pixel(120, 142), 1);
    GViewPort::bar(120, 143, 123, 143, char(99));
    u.tick();
    ASSERT_EQ(u.draw(win, 0), 1);
    EXPECT_EQ(pixel(120, 120), 2);
    EXPECT_EQ(pixel(120, 142), 7);
    EXPECT_EQ(pixel(123, 142), 7);
    EXPECT_EQ(pixel(120, 143), 99);
    EXPECT_EQ(pixel(123, 143), 99);
    win->destroy();
}

TEST_F(MovieTest, OnlyAnOpenMovieWithAWindowStarts)
{
    auto* win = new story::GPlayWin(0, 0, 200, 200, nullptr);
    GMovie closed;
    // No drawing yet: the last place is 9999, 9999.
    EXPECT_EQ(closed.lastX(), 9999);
    EXPECT_EQ(closed.lastY(), 9999);
    EXPECT_EQ(closed.start(win), 0);
    EXPECT_EQ(closed.isStopped(), 1);
    GMovie m;
    ASSERT_NO_FATAL_FAILURE(openMovie(m, Desc{}));
    EXPECT_EQ(m.start(nullptr), 0);
    EXPECT_EQ(m.start(win), 1);
    EXPECT_EQ(m.isStopped(), 0);
    win->destroy();
}

TEST_F(MovieTest, OnAMapSmallerThanTheWindowAMovieStandsWhereItIsDrawn)
{
    // A window of 20 x 20 cells over a map of 4 x 3, drawn through an off-screen buffer as the
    // main view draws: the map stays at the window's corner, and so does a movie on it.
    MemStream s(plainCells());
    story::GCellArray cells;
    ASSERT_EQ(cells.read(&s), 1);
    std::vector<int16_t> layer(4 * 3, 0);
    std::vector<char> offScreen(size_t(640) * 480, 0);
    GViewPort::setBufferAddress(offScreen.data(), 640, 480);
    std::fill(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480, uint8_t(254));
    auto* win = new story::GPlayWin(0, 0, 200, 200, nullptr);
    win->setCellArray(&cells);
    win->setMapSize(4, 3);
    win->setMemLayer(layer.data(), 0, 0, 0);
    win->setBuffered(1);
    win->update();
    EXPECT_EQ(win->getOffsetX(), 80);
    EXPECT_EQ(win->getOffsetY(), 85);

    Desc d;
    d.mode = 1;
    d.x = 15;
    d.y = 12;
    GMovie m;
    ASSERT_NO_FATAL_FAILURE(showMovie(m, d, win));
    EXPECT_EQ(pixel(15, 12), 1);
    EXPECT_EQ(pixel(19, 12), 7);
    EXPECT_EQ(pixel(15 + 80, 12 + 85), 254);  // nothing where the centred map would be
    win->destroy();
    GViewPort::setBufferAddress(nullptr, 0, 0);
}

}  // namespace
