// The built-in tables against the sample world: city entries, start cells and treasures lie on
// walkable cells (a party on a city entry seen whole), every link leads to a frame that exists and
// a way leads back, every city has its court with seats for its officers, every free officer of
// every scenario has a place in his city, and the people of every city are the ones the talks
// expect.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lib/file.h"
#include "pc/pc.h"
#include "sdfixture.h"
#include "tests/support/capture.h"

namespace {

std::string cityFrame(int c) { return "city" + std::to_string(c) + ".frm"; }
std::string areaFrame(int a) { return "area" + std::to_string(a) + ".frm"; }
std::string courtFrame(int c) { return "court" + std::to_string(c) + ".frm"; }

// The frame of a `place` code: a city, a world area or a city's court.
std::string frameOfPlace(int place)
{
    if (place >= 0 && place < kCities)
        return cityFrame(place);
    if (place > 2000 && place <= 2000 + kAreas)
        return areaFrame(place - 2000);
    if (place >= 3000 && place < 3000 + kCities)
        return courtFrame(place - 3000);
    return "";
}

// A frame with the scene it names; scenes shared by several frames are loaded once for the
// whole suite.
struct Place {
    GScene frame;
    GameData* data = nullptr;
    bool walkable(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < data->getCells() && y < data->getCells() &&
               data->getMsk().at(short(x), short(y)) == 0;
    }
    short event(int x, int y) const { return data->getEvt()->idAt(short(x), short(y)); }
};

// A walk over walkable cells (four ways, as the party steps) from (x, y) finds a cell that `goal`
// accepts.
template <class Goal>
bool reachable(const Place& p, int x, int y, Goal goal)
{
    const int n = p.data->getCells();
    std::vector<uint8_t> seen(size_t(n) * size_t(n), 0);
    std::vector<std::pair<int, int>> todo{{x, y}};
    seen[size_t(y) * size_t(n) + size_t(x)] = 1;
    while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        if (goal(cx, cy))
            return true;
        const int step[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
        for (const auto& d : step) {
            const int nx = cx + d[0], ny = cy + d[1];
            if (p.walkable(nx, ny) && !seen[size_t(ny) * size_t(n) + size_t(nx)]) {
                seen[size_t(ny) * size_t(n) + size_t(nx)] = 1;
                todo.push_back({nx, ny});
            }
        }
    }
    return false;
}

class SampleWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pc::settings().dataDir = HAL_DATA_DIR; }
    static void TearDownTestSuite()
    {
        places_.clear();
        scenes_.clear();
    }

    static Place& load(const std::string& frameName)
    {
        auto it = places_.find(frameName);
        if (it != places_.end())
            return *it->second;
        auto p = std::make_unique<Place>();
        File f("frame\\" + frameName);
        EXPECT_EQ(f.open(File::kRead), 1) << frameName;
        EXPECT_EQ(p->frame.read(&f), 1) << frameName;
        std::unique_ptr<GameData>& scene = scenes_[p->frame.getSceneFile()];
        if (!scene) {
            scene = std::make_unique<GameData>();
            scene->setDataDir("bin\\map");
            captureStdout();
            EXPECT_EQ(scene->loadScene(p->frame.getSceneFile()), 1) << frameName;
            // Every scene is whole, its override map (SSE) included.
            EXPECT_EQ(capturedStdout(), "") << p->frame.getSceneFile();
        }
        p->data = scene.get();
        return *(places_[frameName] = std::move(p));
    }

    static std::vector<ROLE_RECORD> roles(const std::string& roleFile)
    {
        File f("peo\\" + roleFile);
        EXPECT_EQ(f.open(File::kRead), 1) << roleFile;
        return readRoleFile(f, kSceneRoles);
    }

    static std::map<std::string, std::unique_ptr<Place>> places_;
    static std::map<std::string, std::unique_ptr<GameData>> scenes_;
};

std::map<std::string, std::unique_ptr<Place>> SampleWorld::places_;
std::map<std::string, std::unique_ptr<GameData>> SampleWorld::scenes_;

TEST_F(SampleWorld, EveryCityEntryIsWalkableNextToALinkIntoItsCity)
{
    for (int c = 0; c < kCities; ++c) {
        const CITY_ENTRY_ROW& e = CITY_ENTRY[c];
        Place& area = load(areaFrame(e.area));
        EXPECT_EQ(area.frame.getCity(), 2000 + e.area);
        EXPECT_EQ(area.frame.getKind(), 0);
        ASSERT_TRUE(area.walkable(e.x, e.y)) << "city " << c;
        // The party leaving the city comes out there: it stands in front of the upper layer.
        EXPECT_EQ(area.data->getSeq().at(short(e.x), short(e.y)), 1) << "city " << c;
        bool linked = false;
        for (int d = 0; d < 4; ++d) {
            const int nx = e.x + (d == 0) - (d == 1), ny = e.y + (d == 2) - (d == 3);
            for (const SCENE_LINK* l = area.frame.findLink(short(nx), short(ny)); l;
                 l = area.frame.nextLink(short(nx), short(ny)))
                if (cityFrame(c) == l->frame && area.walkable(nx, ny) && area.event(nx, ny) == 1)
                    linked = true;
        }
        EXPECT_TRUE(linked) << "city " << c;
        Place& city = load(cityFrame(c));
        EXPECT_EQ(city.frame.getCity(), c);
        EXPECT_EQ(city.frame.getKind(), 4);
    }
}

// Over every frame of the world: a link stands on a walkable cell with event code 1, leads to a
// frame that exists onto a walkable cell, and the target has a link back. Only the links into a
// court replace their target's links by a way back: a city entered from its area keeps its own
// links, its palace door among them.
TEST_F(SampleWorld, LinksLeadToFramesThatLinkBack)
{
    std::vector<std::string> frames;
    for (int a = 1; a <= kAreas; ++a)
        frames.push_back(areaFrame(a));
    for (int c = 0; c < kCities; ++c) {
        frames.push_back(cityFrame(c));
        frames.push_back(courtFrame(c));
    }
    for (const std::string& name : frames) {
        Place& from = load(name);
        ASSERT_GT(from.frame.getLinkCount(), 0) << name;
        for (int i = 0; i < from.frame.getLinkCount(); ++i) {
            const SCENE_LINK l = from.frame.getLinks()[i];
            SCOPED_TRACE(name + " -> " + l.frame);
            EXPECT_EQ(from.event(l.x, l.y), 1);
            EXPECT_TRUE(from.walkable(l.x, l.y));
            EXPECT_EQ(l.flag, 0);
            EXPECT_TRUE(l.facing <= 3);
            Place& to = load(l.frame);
            EXPECT_EQ(int(l.backLink), to.frame.getKind() == 5 ? 1 : 0);
            EXPECT_TRUE(to.walkable(l.toX, l.toY));
            if (l.backLink == 1) {
                // The way back lies on the arrival cell: a door of the target.
                EXPECT_EQ(to.event(l.toX, l.toY), 1);
            } else {
                EXPECT_NE(to.event(l.toX, l.toY), 1) << "the party arrives on a link";
            }
            bool back = false;
            for (int k = 0; k < to.frame.getLinkCount(); ++k)
                back |= name == to.frame.getLinks()[k].frame;
            EXPECT_TRUE(back);
        }
    }
    for (int c = 0; c < kCities; ++c) {
        Place& city = load(cityFrame(c));
        for (int i = 0; i < city.frame.getLinkCount(); ++i) {
            const SCENE_LINK l = city.frame.getLinks()[i];
            if (courtFrame(c) == l.frame)
                continue;
            EXPECT_EQ(areaFrame(CITY_ENTRY[c].area), l.frame);
            EXPECT_EQ(l.toX, CITY_ENTRY[c].x);
            EXPECT_EQ(l.toY, CITY_ENTRY[c].y);
        }
    }
}

// The court of city k is place 3000 + k: the party comes in through the palace door of its city
// and is put on CITY_RETURN, from where it can walk back to the door; the city's officers take
// the two rows of seats beside the aisle.
TEST_F(SampleWorld, EveryCityHasItsCourtWithSeatsForItsOfficers)
{
    for (int c = 0; c < kCities; ++c) {
        SCOPED_TRACE("city " + std::to_string(c));
        Place& city = load(cityFrame(c));
        int doors = 0;
        for (int i = 0; i < city.frame.getLinkCount(); ++i) {
            const SCENE_LINK l = city.frame.getLinks()[i];
            if (courtFrame(c) != l.frame)
                continue;
            ++doors;
            EXPECT_STREQ(l.roleFile, "none");
            // The palace door can be walked to from where the party comes in from the area.
            Place& area = load(areaFrame(CITY_ENTRY[c].area));
            for (int k = 0; k < area.frame.getLinkCount(); ++k) {
                const SCENE_LINK in = area.frame.getLinks()[k];
                if (cityFrame(c) == in.frame) {
                    EXPECT_TRUE(reachable(city, in.toX, in.toY,
                                          [&](int x, int y) { return x == l.x && y == l.y; }));
                }
            }
        }
        EXPECT_EQ(doors, 1);
        Place& court = load(courtFrame(c));
        EXPECT_EQ(court.frame.getKind(), 5);
        EXPECT_EQ(court.frame.getCity(), 3000 + c);
        EXPECT_EQ(court.frame.getMusic(), 11);
        for (int i = 0; i < court.frame.getLinkCount(); ++i) {
            EXPECT_EQ(cityFrame(c), court.frame.getLinks()[i].frame);
            EXPECT_EQ(std::string("city") + std::to_string(c) + ".rle",
                      court.frame.getLinks()[i].roleFile);
        }
        const int x = CITY_RETURN[c].x, y = CITY_RETURN[c].y;
        EXPECT_TRUE(court.walkable(x, y));
        EXPECT_EQ(court.event(x, y), -1);
        EXPECT_TRUE(
            reachable(court, x, y, [&](int cx, int cy) { return court.event(cx, cy) == 1; }));
        for (int k = 0; k < 5; ++k) {
            EXPECT_TRUE(court.walkable(x + 6 + k, y - 3)) << "seat " << k;
            EXPECT_TRUE(court.walkable(x + 6 + k, y + 7)) << "seat " << k;
        }
    }
}

TEST_F(SampleWorld, StartCellsAndTreasuresAreWalkable)
{
    for (int s = 0; s < kScenarios; ++s) {
        Place& city = load(cityFrame(builtinOfficers[0].starts[s].city));
        const int x = HERO_START[s].x + 2, y = HERO_START[s].y + 2;
        EXPECT_TRUE(city.walkable(x, y)) << "scenario " << s;
        EXPECT_EQ(city.event(x, y), -1) << "scenario " << s;
        EXPECT_TRUE(reachable(city, x, y, [&](int cx, int cy) { return city.event(cx, cy) == 1; }))
            << "scenario " << s;
    }
    std::set<int> courts;
    for (const TREASURE_RECORD& t : builtinTreasures) {
        const std::string frame = frameOfPlace(t.place);
        ASSERT_NE(frame, "") << "place " << t.place;
        Place& p = load(frame);
        EXPECT_TRUE(p.walkable(t.x, t.y)) << frame << " " << t.x << "," << t.y;
        EXPECT_NE(p.event(t.x, t.y), 1) << frame << " " << t.x << "," << t.y;
        if (t.place >= 3000)
            courts.insert(t.place);
    }
    EXPECT_GT(courts.size(), 10u);
}

TEST_F(SampleWorld, ElevenSpringsHarboursAndFreeOfficerPlaces)
{
    std::map<int, int> springs;
    int harbours = 0, landings = 0;
    for (int a = 1; a <= kAreas; ++a) {
        Place& area = load(areaFrame(a));
        GCoordArray& evt = *area.data->getEvt();
        for (short i = 0; i < evt.count() && evt.getId(i) >= 0; ++i) {
            const short id = evt.getId(i);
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
    EXPECT_EQ(load(cityFrame(7)).data->getMvp()->findNth(999, 7, &x, &y), 1);
}

// After the set-up of every scenario, each free officer standing in a city finds a place of id
// 999 there, so the game shows every one of them (it leaves out those beyond the places).
TEST_F(SampleWorld, EveryFreeOfficerOfEveryScenarioHasAPlaceInHisCity)
{
    SData& sd = gameState();
    for (int s = 0; s < kScenarios; ++s) {
        pc::srand(5);
        sdState.scenario = int16_t(s);
        sd.newGameReset();
        sd.scenarioSetUp();
        std::map<int, int> free;
        for (const OFFICER_RECORD& o : officerTable)
            if (o.city >= 0 && o.status == -1)
                ++free[o.city];
        EXPECT_GT(free.size(), 3u) << "scenario " << s;
        for (const auto& [city, n] : free) {
            short x, y;
            EXPECT_EQ(load(cityFrame(city)).data->getMvp()->findNth(999, short(n - 1), &x, &y), 1)
                << "scenario " << s << " city " << city << ": " << n << " free officers";
        }
    }
}

// The people of every city: never an officer of the game (those the game places itself), but
// townsfolk and keepers (233..248) and the seven teachers (226..232), each where the talks
// expect him; every shop the city's shop list can fill and none it cannot.
TEST_F(SampleWorld, EveryCityHasItsOwnPeopleWithTheTalksTheGameKnows)
{
    struct Teacher {
        int officer, talk, flag;
    };
    const Teacher teachers[7] = {{229, 246, 203}, {226, 251, 200}, {227, 256, 201}, {228, 259, 202},
                                 {230, 264, 204}, {231, 269, 205}, {232, 274, 206}};
    std::map<int, int> teacherCities, traders;
    for (int c = 0; c < kCities; ++c) {
        SCOPED_TRACE("city " + std::to_string(c));
        Place& city = load(cityFrame(c));
        short shop[10];
        const short n = gameState().cityShop(short(c), shop);
        bool sells[11] = {};
        for (short k = 0; k < n; ++k)
            sells[goodsTable[shop[k]].kind] = true;
        const bool otherGoods =
            sells[3] || sells[4] || sells[5] || sells[6] || sells[7] || sells[10];
        std::map<int, int> talks;  // talk number -> people offering it
        std::set<std::pair<int, int>> taken;
        for (const ROLE_RECORD& r : roles("city" + std::to_string(c) + ".rle")) {
            const int id = r.id;
            EXPECT_GE(id, 226);
            EXPECT_LE(id, 248);
            EXPECT_GE(r.person, 226);
            EXPECT_LE(r.person, 248);
            short x = r.x, y = r.y;
            if (x == -1 || y == -1) {
                EXPECT_EQ(int(r.kind), 1) << "only people who walk are placed by the game";
                ASSERT_EQ(city.data->getMvp()->find(short(id), &x, &y), 1) << id;
            }
            if (r.kind == 1) {
                EXPECT_EQ(city.data->getMvp()->contains(short(id), x, y), 1) << id;
            }
            EXPECT_TRUE(city.walkable(x, y)) << id;
            EXPECT_EQ(city.event(x, y), -1) << id << " stands in a doorway";
            EXPECT_TRUE(taken.insert({x, y}).second) << id << " shares a cell";
            for (const ROLE_ENTRY& e : r.entries) {
                if (e.key == 0 && e.value != 0)
                    ++talks[e.value];
            }
            for (const Teacher& t : teachers) {
                if (id != t.officer)
                    continue;
                ++teacherCities[t.officer];
                EXPECT_EQ(int(r.kind), 0);
                bool teaches = false, later = false;
                for (const ROLE_ENTRY& e : r.entries) {
                    teaches |= e.key == 0 && e.value == t.talk;
                    later |= e.key == t.flag && e.value != 0 && e.value != t.talk;
                }
                EXPECT_TRUE(teaches && later) << "teacher " << id;
            }
            if (talks.count(167))
                traders[c] = 1;
        }
        EXPECT_GE(talks[1000], 1);  // advice, at least from the elder
        EXPECT_EQ(talks[2], 1);     // barracks
        EXPECT_EQ(talks[18], 1);    // grain
        EXPECT_EQ(talks[10], sells[1] ? 1 : 0);
        EXPECT_EQ(talks[14], sells[2] ? 1 : 0);
        EXPECT_EQ(talks[22], otherGoods ? 1 : 0);
        EXPECT_GE(taken.size(), 8u);
        short x, y;
        EXPECT_EQ(city.data->getMvp()->findNth(999, 7, &x, &y), 1);
    }
    for (const Teacher& t : teachers)
        EXPECT_EQ(teacherCities[t.officer], 1) << "teacher " << t.officer;
    EXPECT_EQ(traders.size(), 1u);
}

}  // namespace
