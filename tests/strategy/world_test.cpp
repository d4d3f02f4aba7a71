// The built-in tables against the sample world: city entries, start cells and treasures lie on
// walkable cells, every link leads to a frame that exists and a way leads back.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "file.h"
#include "pc/pc.h"
#include "sdata.h"

namespace {

struct Place {
    std::unique_ptr<GScene> frame = std::make_unique<GScene>();
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
};

class SampleWorld : public ::testing::Test {
protected:
    void SetUp() override { pc::settings().dataDir = HAL_DATA_DIR; }

    Place& load(const std::string& frameName)
    {
        auto it = places_.find(frameName);
        if (it != places_.end())
            return it->second;
        Place& p = places_[frameName];
        File f("frame\\" + frameName);
        EXPECT_EQ(f.open(File::kRead), 1) << frameName;
        EXPECT_EQ(p.frame->read(&f), 1) << frameName;
        p.data->setDataDir("bin\\map");
        EXPECT_EQ(p.data->loadScene(p.frame->getSceneFile()), 1) << frameName;
        return p;
    }
    static bool walkable(Place& p, int x, int y)
    {
        return x >= 0 && y >= 0 && x < p.data->getCells() && y < p.data->getCells() && p.data->getMsk().at(x, y) == 0;
    }
    static std::string cityFrame(int c) { return "city" + std::to_string(c) + ".frm"; }
    static std::string areaFrame(int a) { return "area" + std::to_string(a) + ".frm"; }

    std::map<std::string, Place> places_;
};

TEST_F(SampleWorld, EveryCityEntryIsWalkableNextToALinkIntoItsCity)
{
    for (int c = 0; c < kCities; ++c) {
        const CITY_ENTRY_ROW& e = CITY_ENTRY[c];
        Place& area = load(areaFrame(e.area));
        EXPECT_EQ(area.frame->getCity(), 2000 + e.area);
        EXPECT_EQ(area.frame->getKind(), 0);
        ASSERT_TRUE(walkable(area, e.x, e.y)) << "city " << c;
        bool linked = false;
        for (int d = 0; d < 4; ++d) {
            const int nx = e.x + (d == 0) - (d == 1), ny = e.y + (d == 2) - (d == 3);
            for (const SCENE_LINK* l = area.frame->findLink(short(nx), short(ny)); l;
                 l = area.frame->nextLink(short(nx), short(ny)))
                if (cityFrame(c) == l->frame && walkable(area, nx, ny) &&
                    area.data->getEvt()->idAt(short(nx), short(ny)) == 1)
                    linked = true;
        }
        EXPECT_TRUE(linked) << "city " << c;
        Place& city = load(cityFrame(c));
        EXPECT_EQ(city.frame->getCity(), c);
        EXPECT_EQ(city.frame->getKind(), 4);
    }
}

TEST_F(SampleWorld, LinksLeadToFramesThatLinkBack)
{
    for (int a = 1; a <= kAreas; ++a) {
        Place& area = load(areaFrame(a));
        ASSERT_GT(area.frame->getLinkCount(), 0);
        for (int i = 0; i < area.frame->getLinkCount(); ++i) {
            const SCENE_LINK& l = area.frame->getLinks()[i];
            SCOPED_TRACE(areaFrame(a) + " -> " + l.frame);
            EXPECT_EQ(area.data->getEvt()->idAt(l.x, l.y), 1);
            EXPECT_TRUE(walkable(area, l.x, l.y));
            Place& to = load(l.frame);
            EXPECT_TRUE(walkable(to, l.toX, l.toY));
            if (l.backLink == 1)
                continue;  // a city gets the way back from the link itself
            bool back = false;
            for (int k = 0; k < to.frame->getLinkCount(); ++k)
                back |= areaFrame(a) == to.frame->getLinks()[k].frame;
            EXPECT_TRUE(back);
        }
    }
    for (int c = 0; c < kCities; ++c) {
        Place& city = load(cityFrame(c));
        ASSERT_GT(city.frame->getLinkCount(), 0);
        for (int i = 0; i < city.frame->getLinkCount(); ++i) {
            const SCENE_LINK& l = city.frame->getLinks()[i];
            EXPECT_EQ(areaFrame(CITY_ENTRY[c].area), l.frame);
            EXPECT_EQ(l.toX, CITY_ENTRY[c].x);
            EXPECT_EQ(l.toY, CITY_ENTRY[c].y);
            EXPECT_EQ(city.data->getEvt()->idAt(l.x, l.y), 1);
        }
    }
}

TEST_F(SampleWorld, StartCellsAndTreasuresAreWalkable)
{
    for (int s = 0; s < kScenarios; ++s) {
        Place& city = load(cityFrame(builtinOfficers[0].starts[s].city));
        EXPECT_TRUE(walkable(city, HERO_START[s].x + 2, HERO_START[s].y + 2)) << "scenario " << s;
    }
    int onMaps = 0;
    for (const TREASURE_RECORD& t : builtinTreasures) {
        std::string frame;
        if (t.place >= 0 && t.place < kCities)
            frame = cityFrame(t.place);
        else if (t.place > 2000 && t.place <= 2000 + kAreas)
            frame = areaFrame(t.place - 2000);
        else
            continue;  // the courts
        EXPECT_TRUE(walkable(load(frame), t.x, t.y)) << frame << " " << t.x << "," << t.y;
        ++onMaps;
    }
    EXPECT_GT(onMaps, 80);
}

TEST_F(SampleWorld, ElevenSpringsHarboursAndFreeOfficerPlaces)
{
    std::map<int, int> springs;
    int harbours = 0, landings = 0;
    for (int a = 1; a <= kAreas; ++a) {
        Place& area = load(areaFrame(a));
        for (int y = 0; y < area.data->getCells(); ++y)
            for (int x = 0; x < area.data->getCells(); ++x) {
                short id = area.data->getEvt()->idAt(short(x), short(y));
                if (id >= 20 && id <= 30)
                    ++springs[id];
                harbours += id == 3;
                landings += id == 4;
            }
    }
    EXPECT_EQ(springs.size(), 11u);
    EXPECT_GT(harbours, 0);
    EXPECT_EQ(harbours, landings);
    short x, y;
    EXPECT_EQ(load(cityFrame(7)).data->getMvp()->findNth(999, 3, &x, &y), 1);
}

}  // namespace
