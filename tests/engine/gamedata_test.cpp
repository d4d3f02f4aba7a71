// Scene data: a whole scene with its layers, points and bit maps; optional parts; damaged and
// missing sub-files refused with the old scene kept; the CD drive letter; the sample scenes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "engine_files.h"
#include "lib/file.h"
#include "engine/gamedata.h"
#include "lib/gmem.h"
#include "engine/gscene.h"
#include "tests/support/capture.h"

using testing::HasSubstr;

namespace {

constexpr int kMapW = 64, kMapH = 32, kCell = 8, kN = 12;  // 64 / 8 + 32 / 8 cells

std::string layer(int w, int h, int seed)
{
    Bytes b;
    b.i16(w).i16(h);
    for (int i = 0; i < w * h; ++i)
        b.u8((i * 3 + seed) & 0xFF);
    return b.s;
}

std::string points(const char* magic, int declared, const std::vector<COORD_ENTRY>& list)
{
    Bytes b;
    b.raw(magic).i16(declared);
    for (const COORD_ENTRY& e : list)
        b.i16(e.id).i16(e.x).i16(e.y);
    return b.s;
}

std::string bitMap(const char* magic, int w, int h, int bits,
                   const std::map<std::pair<int, int>, int>& cells)
{
    std::string packed(size_t((w * h * bits + 7) / 8), '\0');
    for (const auto& [xy, v] : cells) {
        const int i = xy.second * w + xy.first;
        packed[size_t(i * bits / 8)] = char(packed[size_t(i * bits / 8)] | v << (i * bits % 8));
    }
    return Bytes().raw(magic).i16(w).i16(h).raw(packed).s;
}

struct Header {
    std::string magic = "sce2";
    int cellW = kCell, cellH = kCell;
    std::string names[8] = {"t0.img", "t1.img", "", "t.mvp", "t.msk", "t.seq", "t.evt", "t.sse"};
    int end = '$';   // -1: no last byte
    int fields = 8;  // names written
};

std::string header(const Header& h)
{
    Bytes b;
    b.raw(h.magic).i16(2).i16(11).i16(-12).i16(h.cellW).i16(h.cellH);
    for (int i = 0; i < h.fields; ++i)
        b.name(h.names[i], 40);
    if (h.end >= 0)
        b.u8(h.end);
    return b.s;
}

class GameDataTest : public DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        writeGood();
        ASSERT_EQ(data.setDataDir("bin\\map"), 1);
    }
    void writeGood()
    {
        put("bin/map/t.sq2", header(Header{}));
        put("bin/map/t0.img", layer(kMapW, kMapH, 0));
        put("bin/map/t1.img", layer(kMapW, kMapH, 1));
        put("bin/map/t.mvp", points("mvp:", 3, {{5, 1, 1}, {5, 2, 1}, {999, 3, 3}}));
        put("bin/map/t.evt", points("evt:", 1, {{1, 4, 4}}));
        put("bin/map/t.msk", bitMap("mask", kN, kN, 1, {{{1, 0}, 1}, {{11, 11}, 1}}));
        put("bin/map/t.seq", bitMap("seq2", kN, kN, 1, {{{0, 0}, 1}, {{7, 3}, 1}}));
        put("bin/map/t.sse",
            bitMap("sseq", kN, kN, 2, {{{2, 0}, 1}, {{3, 0}, 2}, {{4, 0}, 3}, {{11, 11}, 2}}));
    }
    short load(const char* name = "t.sq2")
    {
        captureStdout();
        const short r = data.loadScene(name);
        out = capturedStdout();
        return r;
    }
    // The good scene is in place, as the first load left it.
    void expectGoodScene()
    {
        EXPECT_EQ(data.getCells(), kN);
        EXPECT_EQ(data.getMapWidth(), kMapW);
        EXPECT_EQ(data.getMvp()->idAt(1, 1), 5);
        EXPECT_EQ(data.getEvt()->idAt(4, 4), 1);
        EXPECT_EQ(data.getMsk().at(1, 0), 1);
        EXPECT_EQ(data.getSse().at(3, 0), 2);
        ASSERT_NE(data.getLayers()[0], nullptr);
        EXPECT_EQ(uint8_t(*data.getLayers()[1]->bytes(4, 1)), 1);
    }
    GameData data;
    std::string out;
};

}  // namespace

TEST_F(GameDataTest, LoadsAWholeScene)
{
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(out, "");
    EXPECT_STREQ(data.getScenePath(), "bin\\map\\t.sq2");
    EXPECT_EQ(data.getLayerCount(), 2);
    EXPECT_EQ(data.getHeaderWord1(), 11);
    EXPECT_EQ(data.getHeaderWord2(), -12);
    short w = 0, h = 0;
    data.getCellSize(&w, &h);
    EXPECT_EQ(w, kCell);
    EXPECT_EQ(h, kCell);
    EXPECT_EQ(data.getMapHeight(), kMapH);
    GDiskArray* const* layers = data.getLayers();
    ASSERT_NE(layers[0], nullptr);
    ASSERT_NE(layers[1], nullptr);
    EXPECT_EQ(layers[0]->total(), 4 + kMapW * kMapH);
    EXPECT_EQ(layers[0]->word(0), kMapW);
    const char* row = layers[0]->bytes(4 + 5 * kMapW, kMapW);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(uint8_t(row[2]), uint8_t((5 * kMapW + 2) * 3));
    EXPECT_EQ(data.getMvp()->count(), 2048);
    EXPECT_EQ(data.getMvp()->idAt(2, 1), 5);
    EXPECT_EQ(data.getMvp()->idAt(3, 3), 999);
    EXPECT_EQ(data.getEvt()->count(), 1024);
    EXPECT_EQ(data.getEvt()->idAt(4, 4), 1);
    EXPECT_EQ(data.getMsk().width, kN);
    EXPECT_EQ(data.getMsk().at(1, 0), 1);
    EXPECT_EQ(data.getMsk().at(0, 1), 0);
    EXPECT_EQ(data.getMsk().at(11, 11), 1);
    EXPECT_EQ(data.getSeq().at(7, 3), 1);
    EXPECT_EQ(data.getSeq().at(3, 7), 0);
    EXPECT_EQ(data.getSse().at(2, 0), 1);
    EXPECT_EQ(data.getSse().at(3, 0), 2);
    EXPECT_EQ(data.getSse().at(4, 0), 3);
    EXPECT_EQ(data.getSse().at(11, 11), 2);
    EXPECT_EQ(data.getSse().at(5, 0), 0);
    EXPECT_NE(data.getMskBits(), nullptr);
    EXPECT_EQ(data.getMskBits()[0], 2);  // least significant bit first
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {12, 0}, {0, 12}}) {
        EXPECT_EQ(data.getMsk().at(short(x), short(y)), 0);
        EXPECT_EQ(data.getSse().at(short(x), short(y)), 0);
    }
}

TEST_F(GameDataTest, OptionalPartsAndOddEndsStillLoad)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* message;  // what the output holds ("" = nothing)
    };
    const Case cases[] = {
        {"no SSE file",
         [&] { std::filesystem::remove(std::filesystem::path(dir_) / "bin/map/t.sse"); },
         "Failed to open SSE.\n"},
        {"SSE larger than the scene",
         [&] { put("bin/map/t.sse", bitMap("sseq", kN + 1, kN, 2, {})); },
         "The bit map bin\\map\\t.sse has 13 x 12 cells; the scene has 12 x 12: the cells "
         "outside it are skipped.\n"},
        {"no SSE name",
         [&] {
             Header h;
             h.fields = 7;
             h.end = -1;
             put("bin/map/t.sq2", header(h));
         },
         ""},
        {"an empty SSE name",
         [&] {
             Header h;
             h.names[7] = "";
             put("bin/map/t.sq2", header(h));
         },
         "Failed to open SSE.\n"},
        {"last byte not $",
         [&] {
             Header h;
             h.end = '#';
             put("bin/map/t.sq2", header(h));
         },
         "Not a Scene File!!!\n"},
        {"MSK with another magic",
         [&] {
             put("bin/map/t.msk", bitMap("masq", kN, kN, 1, {{{1, 0}, 1}}));
         },
         "Not a \"mask\" bit map"},
        // A name of one letter is a name.
        {"MSK named with one letter",
         [&] {
             Header h;
             h.names[4] = "m";
             put("bin/map/t.sq2", header(h));
             put("bin/map/m", bitMap("mask", kN, kN, 1, {{{1, 0}, 1}}));
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeGood();
        c.change();
        GameData fresh;
        fresh.setDataDir("bin\\map");
        captureStdout();
        EXPECT_EQ(fresh.loadScene("t.sq2"), 1);
        out = capturedStdout();
        if (*c.message)
            EXPECT_THAT(out, HasSubstr(c.message));
        else
            EXPECT_EQ(out, "");
        EXPECT_EQ(fresh.getMvp()->idAt(1, 1), 5);
    }
}

TEST_F(GameDataTest, MissingOrWrongBitMapsLeaveNoStaleMap)
{
    ASSERT_EQ(load(), 1);
    ASSERT_NE(data.getSseBits(), nullptr);
    ASSERT_NE(data.getMskBits(), nullptr);
    std::filesystem::remove(std::filesystem::path(dir_) / "bin/map/t.sse");
    put("bin/map/t.msk", bitMap("masq", kN, kN, 1, {{{1, 0}, 1}}));
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(data.getSseBits(), nullptr);
    EXPECT_EQ(data.getMskBits(), nullptr);
    EXPECT_EQ(data.getSse().at(3, 0), 0);
    EXPECT_EQ(data.getMsk().at(1, 0), 0);
}

TEST_F(GameDataTest, ABitMapSmallerThanTheSceneReadsZeroOutsideIt)
{
    put("bin/map/t.msk", bitMap("mask", 3, 2, 1, {{{2, 1}, 1}, {{1, 0}, 1}}));
    put("bin/map/t.sse", bitMap("sseq", 2, 2, 2, {{{1, 1}, 2}}));
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(data.getMsk().at(2, 1), 1);
    EXPECT_EQ(data.getMsk().at(1, 0), 1);
    EXPECT_EQ(data.getMsk().at(0, 0), 0);
    EXPECT_EQ(data.getMsk().at(5, 1), 0);
    EXPECT_EQ(data.getMsk().at(2, 5), 0);
    EXPECT_EQ(data.getSse().at(1, 1), 2);
    EXPECT_EQ(data.getSse().at(0, 1), 0);
    // The bare blocks are the scene's N x N cells (the map window reads them so), the maps
    // laid out in them.
    auto blockLength = [](const void* p) -> uint32_t {
        for (const MEM_RECORD& r : GMEM::memRecord)
            if (r.address == p)
                return r.length;
        return 0;
    };
    EXPECT_EQ(blockLength(data.getMskBits()), uint32_t((kN * kN + 7) / 8));
    EXPECT_EQ(blockLength(data.getSseBits()), uint32_t((kN * kN + 3) / 4));
    // Cell (1, 0) is bit 1 of byte 0, cell (2, 1) bit 14: bit 6 of byte 1.
    const int sse = 1 * kN + 1;
    for (int i = 0; i < (kN * kN + 7) / 8; ++i)
        EXPECT_EQ(data.getMskBits()[i], i == 0 ? 2 : i == 1 ? 1 << 6 : 0) << i;
    for (int i = 0; i < (kN * kN + 3) / 4; ++i)
        EXPECT_EQ(data.getSseBits()[i], i == sse / 4 ? 2 << (2 * (sse % 4)) : 0) << i;
}

// A bit map larger than the scene, cut short, with no whole header or of a negative size still
// lets the scene load: the cells inside the scene that the file holds are kept, the rest read
// 0, and a line names the file.
TEST_F(GameDataTest, ABitMapIsTakenAsFarAsItIsWholeAndInsideTheScene)
{
    struct Case {
        const char* what;
        std::string msk;  // the MSK file
        std::vector<std::pair<int, int>> blocked, open;
        const char* message;
    };
    // 14 x 13 cells, rows of 14: (12, 0) and (13, 0) lie outside the scene; read at the scene's
    // 12 cells a row they would be (0, 1) and (1, 1).
    const std::string wide =
        bitMap("mask", kN + 2, kN + 1, 1,
               {{{3, 2}, 1}, {{11, 11}, 1}, {{12, 0}, 1}, {{13, 0}, 1}, {{0, 12}, 1}});
    // 12 x 12 cut to 10 bytes of bits: cells 0 to 79 (row 6 ends after (7, 6)).
    const std::string cut =
        bitMap("mask", kN, kN, 1, {{{1, 0}, 1}, {{7, 6}, 1}, {{8, 6}, 1}, {{11, 11}, 1}})
            .substr(0, 8 + 10);
    const Case cases[] = {
        {"wider and higher",
         wide,
         {{3, 2}, {11, 11}},
         {{0, 1}, {1, 1}, {0, 0}, {11, 0}},
         "The bit map bin\\map\\t.msk has 14 x 13 cells; the scene has 12 x 12: the cells "
         "outside it are skipped.\n"},
        {"wider only",
         bitMap("mask", kN + 1, kN, 1, {{{12, 0}, 1}, {{2, 1}, 1}}),
         {{2, 1}},
         {{0, 1}, {1, 1}},
         "has 13 x 12 cells"},
        {"higher only",
         bitMap("mask", kN, kN + 1, 1, {{{0, 12}, 1}, {{5, 11}, 1}}),
         {{5, 11}},
         {{0, 0}, {0, 11}},
         "has 12 x 13 cells"},
        // 15 cells a row: the last cell kept, (11, 11), is bit 11 x 15 + 11 = 176 of the file,
        // the first bit of its 23rd byte, which must be read too.
        {"wider by three",
         bitMap("mask", kN + 3, kN, 1, {{{11, 11}, 1}, {{12, 11}, 1}, {{0, 1}, 1}}),
         {{11, 11}, {0, 1}},
         {{10, 11}, {0, 0}, {3, 1}},
         "has 15 x 12 cells"},
        {"cut",
         cut,
         {{1, 0}, {7, 6}},
         {{8, 6}, {11, 11}, {0, 0}},
         "The bit map bin\\map\\t.msk is cut short: the cells it lacks are 0.\n"},
        {"cut in its header",
         cut.substr(0, 6),
         {},
         {{1, 0}, {7, 6}},
         "The bit map bin\\map\\t.msk has no whole header: it has no cells.\n"},
        {"a negative width",
         bitMap("mask", 1, 1, 1, {{{0, 0}, 1}}).replace(4, 2, "\xFF\xFF"),
         {},
         {{0, 0}},
         "The bit map bin\\map\\t.msk has -1 x 1 cells: none are taken.\n"},
        {"a negative height",
         bitMap("mask", 1, 1, 1, {{{0, 0}, 1}}).replace(6, 2, "\xFE\xFF"),
         {},
         {{0, 0}},
         "has 1 x -2 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeGood();
        put("bin/map/t.msk", c.msk);
        GameData fresh;
        fresh.setDataDir("bin\\map");
        captureStdout();
        EXPECT_EQ(fresh.loadScene("t.sq2"), 1);
        out = capturedStdout();
        EXPECT_THAT(out, HasSubstr(c.message));
        EXPECT_THAT(out, testing::Not(HasSubstr("Failed")));
        for (auto [x, y] : c.blocked)
            EXPECT_EQ(fresh.getMsk().at(short(x), short(y)), 1) << x << "," << y;
        for (auto [x, y] : c.open)
            EXPECT_EQ(fresh.getMsk().at(short(x), short(y)), 0) << x << "," << y;
        // What the scene hands out is a block of its own N x N cells, read so by the map window.
        if (fresh.getMskBits()) {
            EXPECT_EQ(fresh.getMsk().width, kN);
            EXPECT_EQ(fresh.getMsk().height, kN);
        }
        EXPECT_EQ(fresh.getSeq().at(7, 3), 1);  // the other maps are whole
    }
    // A cut map of two bits a cell: 12 x 12 cut to 9 bytes of bits, cells 0 to 35.
    writeGood();
    put("bin/map/t.sse",
        bitMap("sseq", kN, kN, 2, {{{2, 0}, 1}, {{11, 2}, 3}, {{0, 3}, 2}}).substr(0, 8 + 9));
    ASSERT_EQ(load(), 1) << out;
    EXPECT_EQ(out, "The bit map bin\\map\\t.sse is cut short: the cells it lacks are 0.\n");
    EXPECT_EQ(data.getSse().at(2, 0), 1);
    EXPECT_EQ(data.getSse().at(11, 2), 3);
    EXPECT_EQ(data.getSse().at(0, 3), 0);
}

// A scene that fails to load is refused whole: the old scene stays, where a load would have
// left the parts read so far in place of the old ones (a scene half new and half old).
TEST_F(GameDataTest, DamagedFilesAreRefusedAndTheOldSceneStays)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* message;
    };
    const Case cases[] = {
        {"not a scene", [&] { put("bin/map/t.sq2", header(Header{"sce1"})); },
         "Not a Scene File!!!\nFailed to Open File!!!\n"},
        {"short header", [&] { put("bin/map/t.sq2", header(Header{}).substr(0, 100)); },
         "Failed to Open File!!!\n"},
        {"cell width 1",
         [&] {
             Header h;
             h.cellW = 1;
             put("bin/map/t.sq2", header(h));
         },
         "Bad cell size 1 x 8"},
        {"no layer 1",
         [&] { std::filesystem::remove(std::filesystem::path(dir_) / "bin/map/t1.img"); },
         "Failed to open baseImg bin\\map\\t0.img, bin\\map\\t1.img.\n"},
        // Layer 0 gives the scene its size: without one there is no scene.
        {"layer 0 cut in its header",
         [&] { put("bin/map/t0.img", layer(kMapW, kMapH, 0).substr(0, 3)); },
         "Bad layer image bin\\map\\t0.img: 0 x 0 pixels in 3 bytes"},
        {"layer 0 of no width", [&] { put("bin/map/t0.img", layer(0, kMapH, 0)); },
         "Bad layer image"},
        // floor(32767 / 8 + 32767 / 8) = 8191 cells across: bit maps of 2 x 8,386,561 +
        // 16,773,121 bytes over layer files of 4 bytes.
        {"a size far beyond the layer files",
         [&] {
             put("bin/map/t0.img", Bytes().i16(32767).i16(32767).s);
             put("bin/map/t1.img", Bytes().i16(32767).i16(32767).s);
         },
         "The scene's 8191 x 8191 cells take more memory than its layer images hold.\n"},
        {"layer 0 of a negative height", [&] { put("bin/map/t0.img", layer(kMapW, -1, 0)); },
         "Bad layer image bin\\map\\t0.img: 64 x -1 pixels"},
        {"2049 move points",
         [&] {
             put("bin/map/t.mvp", points("mvp:", 2049, std::vector<COORD_ENTRY>(2049, {1, 1, 1})));
         },
         "holds 2049 points; at most 2048 are taken.\nFailed to open MVP.\n"},
        {"negative count", [&] { put("bin/map/t.mvp", points("mvp:", -1, {})); },
         "Failed to open MVP.\n"},
        {"short move points",
         [&] {
             put("bin/map/t.mvp", points("mvp:", 3, {{5, 1, 1}, {5, 2, 1}}));
         },
         "Failed to read the point file bin\\map\\t.mvp.\nFailed to open MVP.\n"},
        {"1025 event points",
         [&] {
             put("bin/map/t.evt", points("evt:", 1025, std::vector<COORD_ENTRY>(1025, {1, 1, 1})));
         },
         "Failed to open EVT.\n"},
        {"no SEQ", [&] { std::filesystem::remove(std::filesystem::path(dir_) / "bin/map/t.seq"); },
         "Failed to open SEQ.\n"},
        {"empty EVT name",
         [&] {
             Header h;
             h.names[6] = "";
             put("bin/map/t.sq2", header(h));
         },
         "Failed to open EVT.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeGood();
        ASSERT_EQ(load(), 1);
        GDiskArray* before = data.getLayers()[0];
        c.change();
        EXPECT_EQ(load(), 0);
        EXPECT_THAT(out, HasSubstr(c.message));
        EXPECT_THAT(out, HasSubstr("Failed to Open File!!!\n"));
        EXPECT_EQ(data.getLayers()[0], before);
        expectGoodScene();
    }
    captureStdout();
    EXPECT_EQ(data.loadScene("nosuch.sq2"), 0);
    EXPECT_EQ(capturedStdout(),
              "Failed to open the scene file bin\\map\\nosuch.sq2!!!\nFailed to Open File!!!\n");
    expectGoodScene();
    // A name too long for the scene's path opens nothing: a failure, not a scene.
    const std::string longName(160, 'n');
    captureStdout();
    EXPECT_EQ(data.loadScene(longName.c_str()), 0);
    EXPECT_EQ(capturedStdout(), "Failed to open the scene file bin\\map\\" + longName +
                                    "!!!\nFailed to Open File!!!\n");
    expectGoodScene();
}

// A layer is taken as far as it is whole and inside the scene (the size of layer 0): a cut
// layer loads, the rows it lacks not there for drawing; a layer 1 of another size is laid over
// layer 0 from the top left, its pixels outside the scene skipped and those it lacks 0
// (see-through). A line names the file.
TEST_F(GameDataTest, ALayerIsTakenAsFarAsItIsWholeAndInsideTheScene)
{
    // Pixel (x, y) of layer(w, h, seed) is (y * w + x) * 3 + seed, as a byte.
    auto px = [](int w, int x, int y, int seed) { return uint8_t((y * w + x) * 3 + seed); };
    struct Pixel {
        int x, y;
        int value;  // -1: the row is not there to draw
    };
    struct Case {
        const char* what;
        int layer;
        std::string file;
        std::vector<Pixel> pixels;  // of that layer, read at the scene's 64 pixels a row
        const char* message;
    };
    const Case cases[] = {
        {"layer 0 cut after 20 rows and 10 pixels",
         0,
         layer(kMapW, kMapH, 0).substr(0, 4 + 20 * kMapW + 10),
         {{2, 19, px(kMapW, 2, 19, 0)}, {63, 19, px(kMapW, 63, 19, 0)}, {0, 21, -1}},
         "The layer image bin\\map\\t0.img is cut short: the pixels it lacks are 0.\n"},
        {"layer 1 cut after 3 rows",
         1,
         layer(kMapW, kMapH, 1).substr(0, 4 + 3 * kMapW),
         {{5, 2, px(kMapW, 5, 2, 1)}, {5, 3, -1}},
         "The layer image bin\\map\\t1.img is cut short: the pixels it lacks are 0.\n"},
        // Read at the scene's 64 pixels a row, (2, 5) of a 40-pixel row would be (322 * 3 + 1).
        {"layer 1 of 40 x 20",
         1,
         layer(40, 20, 1),
         {{2, 5, px(40, 2, 5, 1)}, {39, 19, px(40, 39, 19, 1)}, {40, 5, 0}, {2, 20, 0},
          {63, 31, 0}},
         "The layer image bin\\map\\t1.img has 40 x 20 pixels; the scene has 64 x 32: the pixels "
         "outside it are skipped, those it lacks are 0.\n"},
        {"layer 1 of 80 x 40",
         1,
         layer(80, 40, 1),
         {{2, 5, px(80, 2, 5, 1)}, {63, 31, px(80, 63, 31, 1)}, {0, 31, px(80, 0, 31, 1)}},
         "has 80 x 40 pixels; the scene has 64 x 32"},
        {"layer 1 of 40 x 20 cut after 3 rows and 1 pixel",
         1,
         layer(40, 20, 1).substr(0, 4 + 3 * 40 + 1),
         {{1, 2, px(40, 1, 2, 1)}, {0, 3, px(40, 0, 3, 1)}, {1, 3, 0}, {0, 4, 0}},
         "has 40 x 20 pixels"},
        {"layer 1 cut in its header",
         1,
         layer(kMapW, kMapH, 1).substr(0, 2),
         {{0, 0, 0}, {5, 2, 0}},
         "The layer image bin\\map\\t1.img has no whole header: it has no pixels.\n"},
        {"layer 1 of a negative width",
         1,
         layer(kMapW, kMapH, 1).replace(0, 2, "\xFF\xFF"),
         {{0, 0, 0}, {5, 2, 0}},
         "The layer image bin\\map\\t1.img has -1 x 32 pixels: none are taken.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeGood();
        put(c.layer == 0 ? "bin/map/t0.img" : "bin/map/t1.img", c.file);
        GameData fresh;
        fresh.setDataDir("bin\\map");
        captureStdout();
        const short loaded = fresh.loadScene("t.sq2");
        const std::string said = capturedStdout();
        ASSERT_EQ(loaded, 1) << said;
        EXPECT_THAT(said, HasSubstr(c.message));
        // The scene keeps the size layer 0 gives it.
        EXPECT_EQ(fresh.getMapWidth(), kMapW);
        EXPECT_EQ(fresh.getMapHeight(), kMapH);
        EXPECT_EQ(fresh.getCells(), kN);
        GDiskArray* l = fresh.getLayers()[c.layer];
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->word(0), kMapW);
        EXPECT_EQ(l->word(1), kMapH);
        for (const Pixel& p : c.pixels) {
            // A row as the map window asks for it: the scene's width from its first pixel.
            const char* row = l->bytes(4 + p.y * kMapW, kMapW);
            if (p.value < 0) {
                EXPECT_EQ(row, nullptr) << p.x << "," << p.y;
            } else {
                ASSERT_NE(row, nullptr) << p.x << "," << p.y;
                EXPECT_EQ(uint8_t(row[p.x]), p.value) << p.x << "," << p.y;
            }
        }
        // The other layer is whole.
        GDiskArray* other = fresh.getLayers()[1 - c.layer];
        EXPECT_EQ(uint8_t(*other->bytes(4 + 7 * kMapW + 3, 1)), px(kMapW, 3, 7, 1 - c.layer));
    }
}

// A layer file seen at another size: rows of the file's own width laid into rows of the view's,
// cells outside the file or cut in two by its end filled.
TEST(LayerViewTest, LaysTheFilesRowsIntoItsOwnAndFillsTheRest)
{
    // Two bytes before the cells, 3 x 3 cells of 2 bytes claimed, 6 whole and half of the 7th.
    Bytes file;
    file.raw("..");
    for (int v = 1; v <= 6; ++v)
        file.i16(v);
    file.u8(7);
    MemStream s(file.s);
    LayerView view(s, int32_t(file.s.size()), 2, 3, 3, 4, 3, 2, 0xFF, {'H', 'D'});
    EXPECT_EQ(view.length(), 2 + 4 * 3 * 2);
    const std::string ff(2, '\xFF');
    Bytes want;
    want.raw("HD").i16(1).i16(2).i16(3).raw(ff).i16(4).i16(5).i16(6).raw(ff);
    want.raw(ff + ff + ff + ff);  // the 7th cell is cut in two: not the file's
    std::string got(40, '?');
    ASSERT_EQ(view.at(0), 0u);
    ASSERT_EQ(view.read(got.data(), 40), 26);
    EXPECT_EQ(got.substr(0, 26), want.s);
    // A piece from the middle of a row, across the head, and past the end.
    const struct {
        uint32_t at;
        int32_t n, read;
    } pieces[] = {{5, 7, 7}, {1, 4, 4}, {20, 10, 6}, {26, 4, 0}, {30, 4, 0}};
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.at);
        std::string part(size_t(p.n), '?');
        ASSERT_EQ(view.at(p.at), p.at);
        ASSERT_EQ(view.read(part.data(), p.n), p.read);
        if (p.read > 0) {
            EXPECT_EQ(part.substr(0, size_t(p.read)), want.s.substr(p.at, size_t(p.read)));
        }
        EXPECT_EQ(view.at(), p.at + uint32_t(p.read));
    }
}

TEST_F(GameDataTest, MovePointsFillTheirTableAndNamesEndInsideTheirFields)
{
    std::vector<COORD_ENTRY> many;
    for (int i = 0; i < 2048; ++i)
        many.push_back({int16_t(i), int16_t(i % 64), int16_t(i / 64)});
    const std::string longName(40, 'm');
    put("bin/map/" + longName.substr(0, 39), points("mvp:", 2048, many));
    Header h;
    h.names[3] = longName;
    put("bin/map/t.sq2", header(h));
    ASSERT_EQ(load(), 1) << out;
    EXPECT_EQ(data.getMvp()->count(), 2048);
    EXPECT_EQ(data.getMvp()->idAt(63, 31), 2047);
}

// The bit maps of 12 x 12 cells take 18 + 18 + 36 = 72 bytes: layer images of 72 bytes
// together hold the scene's size, of 71 they do not.
TEST_F(GameDataTest, TheBitMapsMayTakeNoMoreMemoryThanTheLayerImagesHold)
{
    put("bin/map/t0.img", layer(kMapW, kMapH, 0).substr(0, 36));
    put("bin/map/t1.img", layer(kMapW, kMapH, 1).substr(0, 36));
    ASSERT_EQ(load(), 1) << out;
    EXPECT_EQ(data.getCells(), kN);
    EXPECT_EQ(data.getMsk().at(11, 11), 1);
    put("bin/map/t1.img", layer(kMapW, kMapH, 1).substr(0, 35));
    EXPECT_EQ(load(), 0);
    EXPECT_THAT(out, HasSubstr("The scene's 12 x 12 cells take more memory than its layer "
                               "images hold.\n"));
}

TEST_F(GameDataTest, EventPointsFillTheirTable)
{
    std::vector<COORD_ENTRY> many;
    for (int i = 0; i < 1024; ++i)
        many.push_back({int16_t(i + 1), int16_t(i % 32), int16_t(i / 32)});
    put("bin/map/t.evt", points("evt:", 1024, many));
    ASSERT_EQ(load(), 1) << out;
    EXPECT_EQ(data.getEvt()->count(), 1024);
    EXPECT_EQ(data.getEvt()->idAt(31, 31), 1024);
    EXPECT_EQ(data.getEvt()->idAt(0, 0), 1);
}

// The scene's cells across and down are floor(width / W + height / H), the sum taken before it
// is rounded down: 60 x 36 pixels of 8 x 8 cells are floor(7.5 + 4.5) = 12 cells, not 7 + 4.
TEST_F(GameDataTest, TheCellsAcrossAreTheSumOfTheLayerSizesInCellsRoundedDown)
{
    put("bin/map/t0.img", layer(60, 36, 0));
    put("bin/map/t1.img", layer(60, 36, 1));
    ASSERT_EQ(load(), 1) << out;
    EXPECT_EQ(data.getCells(), 12);
    EXPECT_EQ(data.getMsk().width, 12);
    EXPECT_EQ(data.getMsk().at(11, 11), 1);
    put("bin/map/t0.img", layer(60, 35, 0));
    put("bin/map/t1.img", layer(60, 35, 1));
    ASSERT_EQ(load(), 1) << out;
    EXPECT_EQ(data.getCells(), 11);  // floor(7.5 + 4.375)
}

TEST_F(GameDataTest, DataDirectoryAndRoleFile)
{
    EXPECT_EQ(data.setDataDir(std::string(39, 'd').c_str()), 0);  // no room for the "\"
    EXPECT_STREQ(data.getDataDir(), "bin\\map\\");
    EXPECT_EQ(data.setDataDir(std::string(38, 'd').c_str()), 1);
    EXPECT_EQ(std::string(data.getDataDir()), std::string(38, 'd') + "\\");

    captureStdout();
    EXPECT_EQ(data.loadRoleFile("nobody.peo"), 0);
    EXPECT_EQ(capturedStdout(),
              "ERROR! Failed to open the peo file nobody.peo!!!ERROR! Failed to read the role file "
              "nobody.peo!!!");
    put("one.peo", Bytes().raw("peo2").i16(1).i16(1).i16(1).i16(1).s + std::string(4 * 5, '\1'));
    EXPECT_EQ(data.loadRoleFile("one.peo"), 1);
    EXPECT_EQ(data.getPeople()->isLoaded(), 1);
    EXPECT_EQ(data.loadRoleFile(""), 1);
    EXPECT_EQ(data.getPeople()->isLoaded(), 0);
}

TEST(GameDataCd, TheCdDriveComesFromMscdex)
{
    const char saved = pc::settings().cdLetter;
    pc::settings().cdLetter = 'E';
    EXPECT_EQ(GameData::getCDDrive(), 'E');
    pc::settings().cdLetter = 0;
    EXPECT_EQ(GameData::getCDDrive(), ' ');
    pc::settings().cdLetter = saved;
}

// Every scene of the sample world: whole, with readable layers, events and link arrivals on
// cells the party can stand on; the sample city also where each scenario starts the party.
TEST(GameDataSample, EverySampleSceneLoadsWholeAndItsLinksArriveOnOpenCells)
{
    useSampleData();
    EXPECT_TRUE(pc::fileExists("bin\\map\\city0.sq2"));
    struct Scene {
        int n = 0;
        std::vector<uint8_t> blocked;
    };
    std::map<std::string, Scene> scenes;                    // by scene file
    std::map<std::string, std::string> sceneOf;             // frame file -> scene file
    std::vector<std::pair<std::string, SCENE_LINK>> links;  // frame, link
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(HAL_DATA_DIR) / "frame")) {
        const std::string name = e.path().filename().string();
        GScene frame;
        File f("frame\\" + name);
        ASSERT_EQ(f.open(File::kRead), 1) << name;
        ASSERT_EQ(frame.read(&f), 1) << name;
        sceneOf[name] = frame.getSceneFile();
        for (int i = 0; i < frame.getLinkCount(); ++i)
            links.push_back({name, frame.getLinks()[i]});
        if (scenes.count(frame.getSceneFile()))
            continue;
        SCOPED_TRACE(frame.getSceneFile());
        GameData data;
        data.setDataDir("bin\\map");
        captureStdout();
        const short loaded = data.loadScene(frame.getSceneFile());
        const std::string said = capturedStdout();
        ASSERT_EQ(loaded, 1) << said;
        EXPECT_TRUE(said.empty() || said == "Failed to open SSE.\n") << said;
        EXPECT_GE(data.getMapWidth(), 640);
        EXPECT_GE(data.getMapHeight(), 480);
        const int n = data.getCells();
        EXPECT_EQ(data.getMsk().width, n);
        EXPECT_EQ(data.getMsk().height, n);
        EXPECT_EQ(data.getSeq().width, n);
        EXPECT_TRUE(!data.getSseBits() || data.getSse().width == n);
        std::set<int> colours;
        for (int y = 0; y < data.getMapHeight(); y += 9) {
            const char* row =
                data.getLayers()[0]->bytes(4 + y * data.getMapWidth(), data.getMapWidth());
            ASSERT_NE(row, nullptr);
            for (int x = 0; x < data.getMapWidth(); x += 5)
                colours.insert(uint8_t(row[x]));
        }
        EXPECT_GE(colours.size(), 8u);  // drawn, not a flat fill
        Scene& s = scenes[frame.getSceneFile()];
        s.n = n;
        for (short y = 0; y < n; ++y)
            for (short x = 0; x < n; ++x)
                s.blocked.push_back(uint8_t(data.getMsk().at(x, y)));
        for (short i = 0; i < data.getEvt()->count() && data.getEvt()->getId(i) >= 0; ++i)
            EXPECT_EQ(data.getMsk().at(data.getEvt()->getX(i), data.getEvt()->getY(i)), 0)
                << "event " << data.getEvt()->getId(i) << " at " << data.getEvt()->getX(i) << ","
                << data.getEvt()->getY(i);
    }
    ASSERT_TRUE(sceneOf.count("city0.frm"));
    for (const auto& [from, l] : links) {
        SCOPED_TRACE(from + " -> " + l.frame);
        ASSERT_TRUE(sceneOf.count(l.frame));
        const Scene& to = scenes[sceneOf[l.frame]];
        const int x = l.toX, y = l.toY;
        ASSERT_TRUE(x >= 0 && y >= 0 && x < to.n && y < to.n) << x << "," << y;
        EXPECT_EQ(to.blocked[size_t(y * to.n + x)], 0) << x << "," << y;
        EXPECT_TRUE(std::string(l.roleFile) == "none" ||
                    pc::fileExists(std::string("peo\\") + l.roleFile));
    }

    // The sample city: the cells where each scenario starts the party, room for free officers,
    // and water in its layer.
    GameData city;
    city.setDataDir("bin\\map");
    ASSERT_EQ(city.loadScene("city0.sq2"), 1);
    const short starts[6][2] = {{37, 53}, {51, 94}, {86, 46}, {99, 90}, {62, 76}, {60, 79}};
    for (const auto& s : starts)
        EXPECT_EQ(city.getMsk().at(short(s[0] + 2), short(s[1] + 2)), 0);
    short x, y;
    EXPECT_EQ(city.getMvp()->findNth(999, 7, &x, &y), 1);
    int water = 0;
    for (int row = 0; row < city.getMapHeight(); row += 4) {
        const char* p =
            city.getLayers()[0]->bytes(4 + row * city.getMapWidth(), city.getMapWidth());
        for (int col = 0; col < city.getMapWidth(); ++col)
            water += uint8_t(p[col]) >= 8 && uint8_t(p[col]) <= 15;
    }
    EXPECT_GT(water, 1000);
}
