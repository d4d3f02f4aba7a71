// Tile scenes: a scene with its layers, seq layers, points and mask read whole; the name the
// game drops; every size checked against the scene's; damaged files refused with the scene
// before kept; the people file; and every scene of the mode's sample set.
#include "story/gamedata.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/gscene.h"
#include "story/pdata.h"
#include "tests/engine/engine_files.h"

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
        {"a layer of another size", [](Scene& s) { s.layerFiles[1] = Scene(3, 6, 4).layer(1); },
         "Bad map layer"},
        {"a layer cut", [](Scene& s) { s.layerFiles[2].pop_back(); }, "Bad map layer"},
        {"a layer of another magic", [](Scene& s) { s.layerFiles[0][0] = 'M'; }, "Bad map layer"},
        {"a missing layer",
         [](Scene& s) {
             s.layerNames[1] = "gone.map";
             s.missing = "gone.map";
         },
         ""},
        {"a seq layer of another size",
         [](Scene& s) { s.seqFiles[1] = Scene(3, 5, 5).bits("seq ", 2, 0); }, "Bad \"seq \" map"},
        {"a mask of another size", [](Scene& s) { s.mask = Scene(3, 4, 4).bits("mask", 1, 0); },
         "Bad \"mask\" map"},
        {"a mask of another magic", [](Scene& s) { s.mask[0] = 'x'; }, "Bad \"mask\" map"},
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
        testing::internal::CaptureStdout();
        EXPECT_EQ(data.load("x.scn", "p.peo"), 0);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        expectScene(good);
        EXPECT_EQ(data.getPeople()->getCount(), 3);
        write(good);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(data.load("nothing.scn", ""), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR! Failed to open the scene file nothing.scn!!!\n");
    expectScene(good);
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
