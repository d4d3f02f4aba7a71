// Tile scenes: a scene with its layers, seq layers, points and mask read whole; the name the
// game drops; layers and bit maps of other sizes or cut taken at the scene's size; damaged
// files refused with the scene before kept; the people file; and every scene of the mode's
// sample set.
#include "story/gamedata.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/gscene.h"
#include "story/pdata.h"
#include "tests/engine/engine_files.h"
#include "tests/support/capture.h"

namespace {

using story::StoryGameData;

// The files of a small scene under map/, each a field the test may change before writing.
struct Scene {
    int layers = 3, w = 5, h = 4;
    std::string magic = "scen";
    std::string missing;  // a file the header names that is not written
    std::string cells, people, mvp, evt, mask, dollar = "$";
    std::vector<std::string> layerFiles, seqFiles;
    std::vector<std::string> layerNames, seqNames;

    explicit Scene(int n = 3, int width = 5, int height = 4) : layers(n), w(width), h(height)
    {
        Bytes c;
        c.raw("cels").i16(2).i16(2).raw(std::string(4, '\0')).i16(3);
        for (int i = 0; i < 768; ++i)
            c.u8((i + 1) % 64);
        c.u8('C');
        for (int i = 0; i < 3; ++i)
            c.i16(2).i16(2).raw(std::string(4, char(10 + i)));
        c.u8('M').u8(1).u8(0).u8(1);
        cells = c.s;
        for (int k = 0; k < n; ++k) {
            layerNames.push_back("l" + std::to_string(k) + ".map");
            layerFiles.push_back(layer(k));
            if (k > 0) {
                seqNames.push_back("s" + std::to_string(k) + ".seq");
                seqFiles.push_back(bits("seq ", 2, k));
            }
        }
        mvp = points("mvp:", {{7, 1, 1}, {7, 2, 1}, {8, 4, 3}});
        evt = points("evt:", {{1, 0, 0}, {301, 3, 2}});
        mask = bits("mask", 1, 0);
        people = peopleFile("peop");
    }
    // Layer k: cell (x, y) holds k * 100 + y * w + x; layer 2 is empty (-1) on row 0.
    std::string layer(int k) const
    {
        Bytes b;
        b.raw("map ").i16(w).i16(h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.i16(k == 2 && y == 0 ? -1 : k * 100 + y * w + x);
        return b.s;
    }
    // Cell i of a bit map: (i + salt) % 4 for 2 bits, i % 3 == 0 for 1 bit.
    std::string bits(const char* m, int bitsPerCell, int salt) const
    {
        Bytes b;
        b.raw(m).i16(w).i16(h);
        std::string packed(size_t((w * h * bitsPerCell + 7) / 8), '\0');
        for (int i = 0; i < w * h; ++i) {
            const int v = bitsPerCell == 2 ? (i + salt) % 4 : i % 3 == 0;
            packed[size_t(i * bitsPerCell / 8)] |= char(v << (i * bitsPerCell % 8));
        }
        return b.s + packed;
    }
    static std::string points(const char* m, const std::vector<std::vector<int>>& p)
    {
        Bytes b;
        b.raw(m).i16(int(p.size()));
        for (const auto& e : p)
            b.i16(e[0]).i16(e[1]).i16(e[2]);
        return b.s;
    }
    static std::string peopleFile(const char* m)
    {
        Bytes b;
        b.raw(m).i16(2).i16(2).i16(1).i16(3);
        for (int i = 0; i < 3 * 4; ++i)
            b.i16(2).i16(2).raw(std::string(4, char(i)));
        return b.s;
    }
    std::string header() const
    {
        Bytes b;
        b.raw(magic).i16(layers).i16(w).i16(h).name("c.cel", 40);
        for (const std::string& n : layerNames)
            b.name(n, 40);
        for (const std::string& n : seqNames)
            b.name(n, 40);
        b.name("dropped.xxx", 40).name("m.mvp", 40).name("e.evt", 40).name("k.msk", 40);
        return b.s + dollar;
    }
    void write(const std::function<void(const std::string&, const std::string&)>& put0) const
    {
        auto put = [&](const std::string& n, const std::string& b) {
            if (n != "map/" + missing)
                put0(n, b);
        };
        put("map/x.scn", header());
        put("map/c.cel", cells);
        for (size_t k = 0; k < layerFiles.size(); ++k)
            put("map/" + layerNames[k], layerFiles[k]);
        for (size_t k = 0; k < seqFiles.size(); ++k)
            put("map/" + seqNames[k], seqFiles[k]);
        put("map/m.mvp", mvp);
        put("map/e.evt", evt);
        put("map/k.msk", mask);
        put("map/p.peo", people);
    }
};

class StoryGameDataTest : public DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        data.setDataDir("map");
    }
    void write(const Scene& s)
    {
        s.write([this](const std::string& n, const std::string& b) { put(n, b); });
    }
    // Writes `s` and loads it, which must go through; a line that holds `printed` is printed
    // (nothing at all for "").
    void loadPrinting(const Scene& s, const std::string& printed)
    {
        write(s);
        captureStdout();
        const short loaded = data.load("x.scn", "p.peo");
        const std::string said = capturedStdout();
        ASSERT_EQ(loaded, 1) << said;
        if (printed.empty())
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(printed), std::string::npos) << said;
    }
    // The loaded scene is the one `s` describes (as the constructor builds it).
    void expectScene(const Scene& s)
    {
        ASSERT_EQ(data.getLayerCount(), s.layers);
        ASSERT_EQ(data.getMapWidth(), s.w);
        ASSERT_EQ(data.getMapHeight(), s.h);
        for (short k = 0; k < s.layers; ++k) {
            ASSERT_NE(data.getLayer(k), nullptr);
            EXPECT_EQ(data.getLayer(k)->word(int32_t(s.w) * 2 + 3), k * 100 + 2 * s.w + 3);
        }
        EXPECT_EQ(data.getLayer(short(s.layers)), nullptr);
        EXPECT_EQ(data.getCells()->count(), 3);
        EXPECT_STREQ(data.getCellFile(), "c.cel");
        EXPECT_EQ(data.getPalette()[0], 1);
        EXPECT_EQ(data.getMvp()->count(), 3);
        EXPECT_EQ(data.getMvp()->idAt(4, 3), 8);
        EXPECT_EQ(data.getEvt()->idAt(3, 2), 301);
    }
    StoryGameData data;
};

TEST_F(StoryGameDataTest, ASceneWithItsLayersPointsAndMask)
{
    const Scene s;
    write(s);
    ASSERT_EQ(data.load("x.scn", "p.peo"), 1);
    expectScene(s);
    EXPECT_STREQ(data.getScenePath(), "map\\x.scn");
    EXPECT_EQ(data.getLayer(2)->word(1), -1);
    for (short y = 0; y < s.h; ++y)
        for (short x = 0; x < s.w; ++x) {
            const int i = y * s.w + x;
            EXPECT_EQ(data.seqAt(1, x, y), (i + 1) % 4) << x << "," << y;
            EXPECT_EQ(data.seqAt(2, x, y), (i + 2) % 4) << x << "," << y;
            EXPECT_EQ(data.maskAt(x, y), i % 3 == 0) << x << "," << y;
        }
    EXPECT_EQ(data.seqAt(0, 1, 1), 0);
    EXPECT_EQ(data.seqAt(3, 1, 1), 0);  // no such layer
    EXPECT_EQ(data.maskAt(-1, 0), 0);
    EXPECT_EQ(data.maskAt(0, s.h), 0);
    EXPECT_EQ(data.getSeqLayer(0), nullptr);
    EXPECT_NE(data.getSeqLayer(2), nullptr);
    EXPECT_EQ(data.getSeqLayer(3), nullptr);
    EXPECT_EQ(data.getPeople()->getCount(), 3);
}

// With one layer there are no seq names: the name after the layer is the one dropped.
TEST_F(StoryGameDataTest, OneLayerHasNoSeqLayer)
{
    const Scene s(1, 6, 2);
    write(s);
    ASSERT_EQ(data.load("x.scn", ""), 1);
    EXPECT_EQ(data.getLayerCount(), 1);
    EXPECT_EQ(data.getSeqLayer(1), nullptr);
    EXPECT_EQ(data.getEvt()->idAt(3, 2), 301);
    EXPECT_EQ(data.getPeople()->isLoaded(), 0);
}

// The seq and mask readers ask for one byte past the last cell's; a file that stops after the
// cells (or earlier) still loads, the rest reading as 0.
TEST_F(StoryGameDataTest, ShortSeqAndMaskFilesLoadWithZeros)
{
    Scene s(2, 5, 4);
    s.seqFiles[0] = s.seqFiles[0].substr(0, 8 + 20 / 4);
    s.mask = s.mask.substr(0, 8 + 1);
    write(s);
    ASSERT_EQ(data.load("x.scn", ""), 1);
    EXPECT_EQ(data.seqAt(1, 4, 3), (19 + 1) % 4);
    EXPECT_EQ(data.maskAt(0, 0), 1);
    EXPECT_EQ(data.maskAt(4, 3), 0);  // past the one byte the file holds
}

// A scene that fails to load is refused whole: the scene before stays, where a load would have
// destroyed its parts as it went (the play window still draws them).
TEST_F(StoryGameDataTest, DamagedScenesAreRefusedAndTheSceneBeforeStays)
{
    const Scene good;
    write(good);
    ASSERT_EQ(data.load("x.scn", "p.peo"), 1);

    const struct {
        const char* what;
        std::function<void(Scene&)> damage;
        std::string printed;
    } cases[] = {
        {"another magic", [](Scene& s) { s.magic = "sce2"; }, "Not a Scene File!!!"},
        {"no '$'", [](Scene& s) { s.dollar = "#"; }, "ERROR! Not a Scene File!!!"},
        {"no end at all", [](Scene& s) { s.dollar = ""; }, "ERROR! Not a Scene File!!!"},
        {"no layers", [](Scene& s) { s.layers = 0; }, "Bad scene"},
        {"nine layers", [](Scene& s) { s.layers = 9; }, "Bad scene"},
        {"no width", [](Scene& s) { s.w = 0; }, "Bad scene"},
        {"a negative height", [](Scene& s) { s.h = -4; }, "Bad scene"},
        {"a missing layer",
         [](Scene& s) {
             s.layerNames[1] = "gone.map";
             s.missing = "gone.map";
         },
         ""},
        {"a seq layer of another magic", [](Scene& s) { s.seqFiles[1][3] = '2'; },
         "Not a \"seq \" bit map: map\\s2.seq.\n"},
        {"a missing seq layer", [](Scene& s) { s.missing = "s1.seq"; }, ""},
        {"a missing mask", [](Scene& s) { s.missing = "k.msk"; }, ""},
        {"a missing move point file", [](Scene& s) { s.missing = "m.mvp"; }, ""},
        {"a mask of another magic", [](Scene& s) { s.mask[0] = 'x'; },
         "Not a \"mask\" bit map: map\\k.msk.\n"},
        {"a mask cut in its header", [](Scene& s) { s.mask = s.mask.substr(0, 7); },
         "The bit map map\\k.msk has no whole header: it has no cells.\n"},
        // 30000 x 30000 cells: seq layers of 225,000,000 bytes each and a mask of half that,
        // over layer files of 48 bytes.
        {"a size far beyond the layer files",
         [](Scene& s) {
             s.w = 30000;
             s.h = 30000;
         },
         "The scene map\\x.scn has 30000 x 30000 cells, more than its map layers hold.\n"},
        {"a missing cell file", [](Scene& s) { s.missing = "c.cel"; },
         "ERROR! Failed to open the cell file c.cel !!!"},
        {"a damaged cell file", [](Scene& s) { s.cells = s.cells.substr(0, 800); },
         "Failed to read icon!\n"},
        {"a negative point count",
         [](Scene& s) { s.mvp = Scene::points("mvp:", {}).substr(0, 4) + "\xFF\xFF"; },
         "The point file"},
        {"points cut", [](Scene& s) { s.evt.pop_back(); }, "Failed to read the point file"},
        {"a people file of the strategy game",
         [](Scene& s) { s.people = Scene::peopleFile("peo2"); },
         "ERROR! Invalid peo file map\\p.peo!!!ERROR! Failed to read the role file p.peo!!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.damage(s);
        if (!s.missing.empty())
            std::filesystem::remove(std::filesystem::path(dir_) / "map" / s.missing);
        write(s);
        captureStdout();
        EXPECT_EQ(data.load("x.scn", "p.peo"), 0);
        const std::string printed = capturedStdout();
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        expectScene(good);
        EXPECT_EQ(data.getPeople()->getCount(), 3);
        write(good);
    }
    captureStdout();
    EXPECT_EQ(data.load("nothing.scn", ""), 0);
    EXPECT_EQ(capturedStdout(), "ERROR! Failed to open the scene file nothing.scn!!!\n");
    expectScene(good);
}

// The data directory with its "\" and end fits its 40 bytes, the scene's path (directory and
// name) with its end its 160.
TEST_F(StoryGameDataTest, TheDirectoryAndThePathFitTheirFields)
{
    EXPECT_EQ(data.setDataDir(std::string(38, 'd').c_str()), 1);
    EXPECT_EQ(data.setDataDir(std::string(39, 'd').c_str()), 0);
    ASSERT_EQ(data.setDataDir("map"), 1);
    const Scene s;
    write(s);
    // "map\" and 155 characters make 159; one more does not fit.
    const std::string fits = std::string(151, 'x') + ".scn", over = std::string(152, 'x') + ".scn";
    put("map/" + fits, s.header());
    put("map/" + over, s.header());
    EXPECT_EQ(data.load(fits.c_str(), ""), 1);
    captureStdout();
    EXPECT_EQ(data.load(over.c_str(), ""), 0);
    EXPECT_EQ(capturedStdout(), "ERROR! Failed to open the scene file " + over + "!!!\n");
}

// A map layer is taken at the scene's size as far as its file holds it: the cells outside the
// scene are skipped, those the file lacks have no tile (-1), and a line names the file. The
// magic word of a layer is not looked at.
TEST_F(StoryGameDataTest, MapLayersAreTakenAtTheScenesSizeAsFarAsTheFileHoldsThem)
{
    struct Cell {
        int layer, x, y, tile;
    };
    const struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        std::vector<Cell> cells;
        std::string printed;
    } cases[] = {
        // Layer k of width w holds k * 100 + y * w + x. Read at the scene's 5 cells a row,
        // (4, 2) of a 6-wide layer would be cell 14 of its own, 100 + 2 * 6 + 2.
        {"a wider layer",
         [](Scene& s) { s.layerFiles[1] = Scene(3, 6, 4).layer(1); },
         {{1, 4, 2, 100 + 2 * 6 + 4}, {1, 0, 3, 100 + 3 * 6}, {0, 4, 2, 14}},
         "The map layer map\\l1.map has 6 x 4 cells; the scene has 5 x 4: the cells outside it "
         "are skipped, those it lacks have no tile.\n"},
        {"a smaller layer",
         [](Scene& s) { s.layerFiles[1] = Scene(3, 3, 2).layer(1); },
         {{1, 2, 1, 100 + 1 * 3 + 2}, {1, 3, 1, -1}, {1, 0, 2, -1}, {1, 4, 3, -1}},
         "has 3 x 2 cells; the scene has 5 x 4"},
        {"a higher layer",
         [](Scene& s) { s.layerFiles[2] = Scene(3, 5, 7).layer(2); },
         {{2, 4, 3, 200 + 3 * 5 + 4}, {2, 1, 1, 206}},
         "has 5 x 7 cells; the scene has 5 x 4"},
        // Cut in the middle of cell 7: cells 0..6 are whole.
        {"a layer cut",
         [](Scene& s) { s.layerFiles[2] = s.layerFiles[2].substr(0, 8 + 2 * 7 + 1); },
         {{2, 1, 1, 206}, {2, 2, 1, -1}, {2, 4, 3, -1}, {1, 2, 1, 107}},
         "The map layer map\\l2.map is cut short: the cells it lacks have no tile.\n"},
        {"a layer one byte short",
         [](Scene& s) { s.layerFiles[2].pop_back(); },
         {{2, 3, 3, 218}, {2, 4, 3, -1}},
         "The map layer map\\l2.map is cut short"},
        // Cut in the middle of cell 10, the first of row 2.
        {"a layer cut in the first cell of a row",
         [](Scene& s) { s.layerFiles[1] = s.layerFiles[1].substr(0, 8 + 2 * 10 + 1); },
         {{1, 4, 1, 109}, {1, 0, 2, -1}, {1, 1, 2, -1}},
         "The map layer map\\l1.map is cut short"},
        {"a layer cut in its header",
         [](Scene& s) { s.layerFiles[1] = s.layerFiles[1].substr(0, 7); },
         {{1, 0, 0, -1}, {1, 4, 3, -1}},
         "The map layer map\\l1.map has no whole header: its cells have no tile.\n"},
        {"a layer of a negative height",
         [](Scene& s) { s.layerFiles[1].replace(6, 2, "\xFF\xFF"); },
         {{1, 0, 0, -1}, {1, 2, 1, -1}},
         "The map layer map\\l1.map has 5 x -1 cells: none are taken.\n"},
        {"a layer of another magic",
         [](Scene& s) { s.layerFiles[0].replace(0, 4, "MAP2"); },
         {{0, 3, 2, 13}, {0, 4, 3, 19}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.change(s);
        loadPrinting(s, c.printed);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(data.getMapWidth(), 5);
        EXPECT_EQ(data.getMapHeight(), 4);
        for (const Cell& cell : c.cells) {
            story::StoryDiskArray* l = data.getLayer(short(cell.layer));
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->total(), 5 * 4 * 2);
            // A row as the play window reads it, and the one cell.
            const char* row = l->words(cell.y * 5, 5);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(le::get16(row + 2 * cell.x), cell.tile) << cell.x << "," << cell.y;
            EXPECT_EQ(l->word(cell.y * 5 + cell.x), cell.tile) << cell.x << "," << cell.y;
        }
    }
}

// A seq layer or the mask is taken at the scene's size as the strategy game's bit maps are: the
// cells inside the scene that the file holds, the others 0, and a line that names the file.
TEST_F(StoryGameDataTest, SeqLayersAndTheMaskAreTakenAtTheScenesSize)
{
    struct Value {
        int layer;  // 1..2: a seq layer; 0: the mask
        int x, y, v;
    };
    const struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        std::vector<Value> values;
        std::string printed;
    } cases[] = {
        // Seq layer k of width w: cell i = y * w + x holds (i + k) % 4. Read at the scene's 5
        // cells a row, (4, 2) of a 6-wide layer would be its cell 14, (14 + 1) % 4 = 3.
        {"a wider seq layer",
         [](Scene& s) { s.seqFiles[0] = Scene(3, 6, 4).bits("seq ", 2, 1); },
         {{1, 4, 2, (2 * 6 + 4 + 1) % 4}, {1, 0, 3, (3 * 6 + 1) % 4}, {2, 4, 2, (14 + 2) % 4}},
         "The bit map map\\s1.seq has 6 x 4 cells; the scene has 5 x 4: the cells outside it "
         "are skipped.\n"},
        // Mask of width w: cell i blocked when i % 3 == 0; 3 x 2 blocks (0, 0) and (0, 1) only.
        {"a smaller mask",
         [](Scene& s) { s.mask = Scene(3, 3, 2).bits("mask", 1, 0); },
         {{0, 0, 1, 1}, {0, 2, 1, 0}, {0, 0, 2, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}},
         ""},
        {"a higher mask",
         [](Scene& s) { s.mask = Scene(3, 5, 6).bits("mask", 1, 0); },
         {{0, 0, 3, 1}, {0, 3, 3, 1}, {0, 1, 3, 0}},
         "The bit map map\\k.msk has 5 x 6 cells; the scene has 5 x 4: the cells outside it "
         "are skipped.\n"},
        {"a seq layer of a negative width",
         [](Scene& s) { s.seqFiles[1].replace(4, 2, "\xFF\xFF"); },
         {{2, 0, 0, 0}, {2, 1, 0, 0}, {1, 2, 0, (2 + 1) % 4}},
         "The bit map map\\s2.seq has -1 x 4 cells: none are taken.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.change(s);
        loadPrinting(s, c.printed);
        if (HasFatalFailure())
            return;
        for (const Value& v : c.values) {
            // As the play window reads the bare maps: index y * 5 + x.
            const int i = v.y * 5 + v.x;
            if (v.layer == 0) {
                EXPECT_EQ(data.maskAt(short(v.x), short(v.y)), v.v) << v.x << "," << v.y;
                EXPECT_EQ((data.getMask()[i / 8] >> (i % 8)) & 1, v.v) << v.x << "," << v.y;
            } else {
                const short k = short(v.layer);
                EXPECT_EQ(data.seqAt(k, short(v.x), short(v.y)), v.v) << v.x << "," << v.y;
                EXPECT_EQ((data.getSeqLayer(k)[i / 4] >> (2 * (i % 4))) & 3, v.v)
                    << v.x << "," << v.y;
            }
        }
    }
}

// The seq layers and the mask of a 5 x 4 scene of three layers take 5 + 5 + 3 = 13 bytes: map
// layer files of 13 bytes together hold the scene's size, of 12 they do not.
TEST_F(StoryGameDataTest, TheBitMapsMayTakeNoMoreMemoryThanTheMapLayersHold)
{
    Scene s;
    s.layerFiles[0] = s.layerFiles[0].substr(0, 8);
    s.layerFiles[1] = s.layerFiles[1].substr(0, 5);
    s.layerFiles[2] = "";
    write(s);
    captureStdout();
    const short loaded = data.load("x.scn", "p.peo");
    const std::string printed = capturedStdout();
    ASSERT_EQ(loaded, 1) << printed;
    EXPECT_EQ(data.maskAt(3, 0), 1);
    EXPECT_EQ(data.getLayer(0)->word(0), -1);
    s.layerFiles[1] = s.layerFiles[1].substr(0, 4);
    write(s);
    captureStdout();
    EXPECT_EQ(data.load("x.scn", "p.peo"), 0);
    EXPECT_EQ(capturedStdout(),
              "The map layer map\\l0.map is cut short: the cells it lacks have no tile.\n"
              "The map layer map\\l1.map has no whole header: its cells have no tile.\n"
              "The map layer map\\l2.map has no whole header: its cells have no tile.\n"
              "The scene map\\x.scn has 5 x 4 cells, more than its map layers hold.\n");
}

// A layer is read through a window of 20,000 bytes: a map of 100 x 100 cells fits it whole,
// one of 200 x 100 is read again around the rows asked for.
TEST_F(StoryGameDataTest, LayersAreReadThroughAWindow)
{
    for (int w : {100, 200}) {
        SCOPED_TRACE(w);
        Scene s(1, w, 100);
        write(s);
        ASSERT_EQ(data.load("x.scn", ""), 1);
        story::StoryDiskArray& layer = *data.getLayer(0);
        EXPECT_EQ(layer.total(), w * 100 * 2);
        const int32_t before = layer.loads();
        for (int y = 0; y < 100; ++y) {
            const char* row = layer.words(y * w, short(w));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(le::get16(row + 2 * (w - 1)), y * w + w - 1);
        }
        if (w == 100)
            EXPECT_EQ(layer.loads(), before);
        else
            EXPECT_GT(layer.loads(), before);
    }
}

// Every scene of the mode's sample set loads, and the hidden finds of the built-in table lie on
// cells the leader can reach.
TEST(StorySampleScenes, LoadWithTheirFindsOnFreeCells)
{
    pc::settings().dataDir = HAL_STORY_DATA_DIR;
    std::set<int> numbers;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(HAL_STORY_DATA_DIR) + "/frame")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".frm")
            continue;  // the folder holds the battle's openings (.mmm) too
        SCOPED_TRACE(name);
        GScene scene;
        File f("frame\\" + name);
        ASSERT_EQ(f.open(File::kRead), 1);
        ASSERT_EQ(scene.read(&f), 1);
        StoryGameData data;
        data.setDataDir("map");
        ASSERT_EQ(data.load(scene.getSceneFile(), "story.peo"), 1);
        EXPECT_EQ(data.getCells()->tileWidth(), 40);
        EXPECT_GE(data.getCells()->count(), 411);  // the stones go up to tile 410
        numbers.insert(scene.getCity());
        auto free = [&](int x, int y) {
            if (data.maskAt(short(x), short(y)))
                return false;
            for (short k = 0; k < data.getLayerCount(); ++k) {
                const int t = data.getLayer(k)->word(y * data.getMapWidth() + x);
                if (t >= 0 && !data.getCells()->attribute(short(t)))
                    return false;
            }
            return true;
        };
        for (const story::SEARCH_SPOT& s : story::builtinSearchSpots) {
            if (s.scene != scene.getCity() || (s.content == 0 && s.x == 0))
                continue;
            EXPECT_LT(s.x, data.getMapWidth());
            EXPECT_LT(s.y + 1, data.getMapHeight());
            EXPECT_TRUE(free(s.x, s.y) && free(s.x, s.y + 1)) << s.x << "," << s.y;
        }
        for (short i = 0; i < scene.getLinkCount(); ++i) {
            const SCENE_LINK& l = scene.getLinks()[i];
            EXPECT_EQ(data.getEvt()->idAt(l.x, l.y), 1);
            EXPECT_TRUE(free(l.x, l.y));
        }
        if (scene.getCity() == 1) {
            EXPECT_TRUE(free(54, 84));  // where a new game starts
        }
    }
    // The scenes the game names by number.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 21, 22, 101, 301, 302, 303})
        EXPECT_TRUE(numbers.count(n)) << n;
    pc::settings().dataDir.clear();
}

}  // namespace
