// The party and the scene: adding members, rebuilds after moves and battles, the boat; scenes
// opened aside and swapped in whole, their people from role files and the free officers of the
// city, the start of a new game and of a saved one, portraits, goods pictures and the interface
// pictures with the damaged files they refuse; the sample set's names on the overview map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gsound.h"
#include "pc/ail.h"
#include "pc/headless.h"
#include "sdfixture.h"
#include "tests/support/capture.h"

namespace {

std::string word16(int v) { return std::string{char(v & 0xFF), char((unsigned(v) >> 8) & 0xFF)}; }

std::string field(const std::string& name, size_t n)
{
    std::string f = name.substr(0, n);
    f.resize(n, '\0');
    return f;
}

// A role definition record.
std::string roleRecord(int x, int y, int id, int person, int kind = 1)
{
    std::string s = word16(x) + word16(y) + word16(id) + word16(person) + word16(2) + char(kind);
    for (int i = 0; i < 15; ++i)
        s += word16(-1) + word16(0);
    return s;
}

std::string roleFile(const std::vector<std::string>& records, int count = -1)
{
    std::string s = word16(count >= 0 ? count : int(records.size()));
    for (const std::string& r : records)
        s += r;
    return s;
}

// A frame file of one link.
std::string frameFile(const std::string& scene, int music)
{
    std::string s = word16(4) + word16(3) + char(1) + field(scene, 13) + word16(music);
    for (int i = 0; i < 80; ++i)
        s += word16(0) + field("", 13);
    s += word16(0) + word16(2) + word16(2) + word16(3) + word16(3) + field("city0.frm", 13) +
         char(1) + char(0) + char(0) + field("none", 13) + word16(0) + word16(0);
    return s;
}

// A scene of 16 x 16 cells (two layers of 64 x 64, cells of 8 x 8) with the move points the
// tests stand people on: eight points for free officers (id 999) along row 1, and id 5 at
// (4, 4) and (5, 5).
void putSmallScene(const ScratchData& d, const std::string& name)
{
    std::string layer = word16(64) + word16(64) + std::string(64 * 64, char(40));
    d.put("bin/map/" + name + ".l0", layer);
    d.put("bin/map/" + name + ".l1", layer);
    std::string mvp = "mvp:" + word16(10);
    for (int i = 0; i < 8; ++i)
        mvp += word16(999) + word16(1 + i) + word16(1);
    mvp += word16(5) + word16(4) + word16(4) + word16(5) + word16(5) + word16(5);
    d.put("bin/map/" + name + ".mvp", mvp);
    d.put("bin/map/" + name + ".evt", "evt:" + word16(0));
    const std::string bits = word16(16) + word16(16) + std::string(32, '\0');
    d.put("bin/map/" + name + ".msk", "mask" + bits);
    d.put("bin/map/" + name + ".seq", "seq2" + bits);
    d.put("bin/map/" + name + ".sse", "sseq" + word16(16) + word16(16) + std::string(64, '\0'));
    std::string sce = "sce2" + word16(2) + word16(0) + word16(0) + word16(8) + word16(8);
    for (const std::string& n : {name + ".l0", name + ".l1", std::string(), name + ".mvp",
                                 name + ".msk", name + ".seq", name + ".evt", name + ".sse"})
        sce += field(n, 40);
    d.put("bin/map/" + name + ".sq2", sce + "$");
    d.put("frame/" + name + ".frm", frameFile(name + ".sq2", 7));
}

class SdataParty : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearWorld();
        sdState.partyCount = 0;
        sdState.onBoat = 0;
    }
    void TearDown() override { sdState.onBoat = 0; }
    SData& sd = gameState();
};

TEST_F(SdataParty, MembersJoinBehindTheOthersUntilFifteen)
{
    ASSERT_EQ(sd.addPartyMember(0, 7, 8), 1);
    ASSERT_EQ(sd.addPartyMember(12, 9, 3), 1);
    EXPECT_EQ(sdState.partyCount, 2);
    const GRole& r = partyRoles[1];
    EXPECT_TRUE(r.isActive());
    EXPECT_EQ(r.getId(), 12);
    EXPECT_EQ(r.getPerson(), 12);
    EXPECT_EQ(r.getKind(), 1);
    EXPECT_EQ(r.getFacing(), 0);
    EXPECT_EQ(r.getX(), 9);
    EXPECT_EQ(r.getY(), 3);
    EXPECT_EQ(r.getPeople(), sd.rolePeople());

    EXPECT_EQ(sd.addPartyMember(12, 1, 1), 0) << "a member joins once";
    for (short o = 20; o < 33; ++o)
        ASSERT_EQ(sd.addPartyMember(o, 1, 1), 1);
    EXPECT_EQ(sdState.partyCount, 15);
    EXPECT_EQ(sd.addPartyMember(40, 1, 1), 0) << "the party holds 15";
    EXPECT_EQ(sdState.partyCount, 15);
    EXPECT_EQ(sd.isInParty(40), 0);
}

TEST_F(SdataParty, AfterABattleThePrisonersAreGoneAndTheLordStillLeads)
{
    for (short o : {0, 4, 5, 6})
        placeOfficer(o, 3, 100, 100);
    addToParty(0, 4, 2, 2);
    addToParty(1, 5, 3, 3);
    addToParty(2, 0, 4, 4);
    addToParty(3, 6, 5, 5);
    sdState.partyCount = 4;
    warParams.capturedCount = 2;
    warParams.captured[0] = 5;
    warParams.captured[1] = 77;

    sd.refreshPartyAfterBattle();
    EXPECT_EQ(sdState.partyCount, 3);
    EXPECT_EQ(partyRoles[0].getId(), 0);
    EXPECT_EQ(partyRoles[0].getX(), 4);
    EXPECT_EQ(partyRoles[1].getId(), 4);
    EXPECT_EQ(partyRoles[2].getId(), 6);
    EXPECT_EQ(partyRoles[2].getY(), 5);
    EXPECT_FALSE(partyRoles[3].isActive());

    // A plain rebuild keeps prisoners of the last battle who still stand with the lead.
    addToParty(3, 5, 3, 3);
    sd.refreshParty();
    EXPECT_EQ(sdState.partyCount, 4);
    EXPECT_EQ(sd.findPartyRole(5), 3);
}

// Members who died or stayed in another city leave, empty slots go, and the rest close up
// behind the lord in their order, each on his own cell and facing.
TEST_F(SdataParty, ARebuildClosesTheGapsBehindTheLord)
{
    for (short o : {0, 4, 5, 6, 7, 8})
        placeOfficer(o, 3, 100, 100);
    officerTable[5].city = kCityDead;
    officerTable[7].city = 9;
    addToParty(0, 4, 1, 1);
    addToParty(2, 5, 2, 2);  // slot 1 empty
    addToParty(3, 0, 3, 3);
    addToParty(5, 7, 4, 4);
    addToParty(9, 6, 5, 5);
    addToParty(14, 8, 6, 6);
    partyRoles[9].setFacing(2);
    sdState.partyCount = 6;

    EXPECT_EQ(sd.refreshParty(), 1);
    EXPECT_EQ(sdState.partyCount, 4);
    const short want[][3] = {{0, 3, 3}, {4, 1, 1}, {6, 5, 5}, {8, 6, 6}};
    for (short i = 0; i < 4; ++i) {
        const GRole& r = partyRoles[i];
        ASSERT_TRUE(r.isActive()) << i;
        EXPECT_EQ(r.getId(), want[i][0]) << i;
        EXPECT_EQ(r.getX(), want[i][1]) << i;
        EXPECT_EQ(r.getY(), want[i][2]) << i;
        EXPECT_EQ(r.getPeople(), sd.rolePeople()) << i;
    }
    EXPECT_EQ(partyRoles[2].getFacing(), 2);
    for (short i = 4; i < kPartyRoles; ++i)
        EXPECT_FALSE(partyRoles[i].isActive()) << i;
    EXPECT_EQ(sd.isInParty(5), 0);
    EXPECT_EQ(sd.isInParty(7), 0);
}

TEST_F(SdataParty, TheBoatCarriesTheLeadOnHisCellAndFacing)
{
    placeOfficer(0, kCityNone, 100, 100);
    placeOfficer(3, kCityNone, 100, 100);
    ASSERT_EQ(sd.addPartyMember(0, 11, 12), 1);
    ASSERT_EQ(sd.addPartyMember(3, 11, 12), 1);
    partyRoles[0].setFacing(3);
    sdState.song = 0;

    sd.setBoat(1);
    EXPECT_EQ(sdState.onBoat, 1);
    EXPECT_EQ(sdState.song, 5);
    EXPECT_EQ(partyRoles[0].getPeople(), sd.boatPeople());
    EXPECT_EQ(partyRoles[0].getId(), 0);
    EXPECT_EQ(partyRoles[0].getFacing(), 3);
    EXPECT_EQ(partyRoles[0].getX(), 11);
    EXPECT_EQ(partyRoles[0].getY(), 12);
    EXPECT_EQ(partyRoles[1].getPeople(), sd.rolePeople()) << "only the lead sails";

    // Every rebuild puts the lead back on the boat.
    sd.refreshParty();
    EXPECT_EQ(partyRoles[0].getPeople(), sd.boatPeople());
    EXPECT_EQ(partyRoles[0].getFacing(), 3);

    sd.setBoat(0);
    EXPECT_EQ(sdState.onBoat, 0);
    EXPECT_EQ(sdState.song, gameScene().getMusic());
    EXPECT_EQ(partyRoles[0].getPeople(), sd.rolePeople());
    EXPECT_EQ(partyRoles[0].getX(), 11);
    EXPECT_EQ(partyRoles[0].getFacing(), 3);
}

TEST_F(SdataParty, TheBoatWithNobodyInThePartyWaitsForTheLead)
{
    sd.setBoat(1);
    EXPECT_EQ(sdState.onBoat, 1);
    EXPECT_FALSE(partyRoles[0].isActive());
}

// ---------------------------------------------------------------------------------------------
// Scenes.

class SdataScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        hardDiskInstall = 1;
        sd.newGameReset();  // the people pictures of the sample set
        clearWorld();
        sdState.place = 3;
        sdState.partyCount = 0;
        putSmallScene(data, "t");
        sd.onSceneLoaded = nullptr;
    }
    void TearDown() override { sd.onSceneLoaded = nullptr; }
    // Opens the small scene with the role file, quietly.
    short open(const std::string& roles)
    {
        captureStdout();
        const short r = sd.openScene("frame\\t.frm", roles.c_str(), 1);
        output = capturedStdout();
        return r;
    }
    std::vector<const GRole*> activeRoles() const
    {
        std::vector<const GRole*> out;
        for (const GRole& r : sceneRoles)
            if (r.isActive())
                out.push_back(&r);
        return out;
    }
    SData& sd = gameState();
    ScratchData data;
    std::string output;
};

// A role file named "none" gives a scene without people, opening no file and placing not even
// the free officers. The scenes' role files come as "peo\" + the name: it is the name that is
// compared, so "peo\none" is such a file as well as a bare "none".
TEST_F(SdataScene, RoleFileNoneGivesNoPeopleNotEvenTheFreeOfficers)
{
    placeOfficer(30, 3, 10, 10, -1);
    data.put("peo/t.rle", roleFile({roleRecord(2, 3, 40, 40)}));
    ASSERT_EQ(open("peo\\t.rle"), 1);
    EXPECT_EQ(sdState.sceneRoleCount, 2) << "the role and the free officer";

    ASSERT_EQ(open("peo\\none"), 1);
    EXPECT_EQ(sdState.sceneRoleCount, 0);
    EXPECT_TRUE(activeRoles().empty());
    EXPECT_EQ(output.find("Failed"), std::string::npos) << "no file is opened: " << output;
    EXPECT_EQ(sd.loadSceneRoles("none"), 0);
}

// Opening a scene that resets its roles without a role file empties the scene roles and
// leaves their count as it was; only a role file read sets it.
TEST_F(SdataScene, ResetRolesWithoutARoleFileKeepTheirCount)
{
    placeOfficer(30, 3, 10, 10, -1);
    data.put("peo/t.rle", roleFile({roleRecord(2, 3, 40, 40)}));
    for (const char* none : {"", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(none ? "empty" : "null");
        ASSERT_EQ(open("peo\\t.rle"), 1);
        ASSERT_EQ(sdState.sceneRoleCount, 2);
        ASSERT_EQ(activeRoles().size(), 2u);
        captureStdout();
        EXPECT_EQ(sd.openScene("frame\\t.frm", none, 1), 1);
        EXPECT_EQ(capturedStdout(), "");
        EXPECT_TRUE(activeRoles().empty());
        EXPECT_EQ(sdState.sceneRoleCount, 2);
    }
}

TEST_F(SdataScene, PeopleStandOnTheirCellsOrTheFirstPointOfTheirId)
{
    data.put("peo/t.rle", roleFile({
                              roleRecord(2, 3, 40, 40),     // its own cell
                              roleRecord(-1, 9, 5, 41),     // the first point of id 5
                              roleRecord(7, -1, 77, 42),    // id 77 has no point: left out
                              roleRecord(6, 6, 43, 30000),  // no such person: left out
                              roleRecord(200, 6, 44, 44),   // off the map: left out
                              roleRecord(9, 9, 45, 45, 0),
                          }));
    ASSERT_EQ(open("peo\\t.rle"), 1);
    const std::vector<const GRole*> roles = activeRoles();
    ASSERT_EQ(roles.size(), 3u);
    EXPECT_EQ(sdState.sceneRoleCount, 3);
    EXPECT_EQ(roles[0]->getId(), 40);
    EXPECT_EQ(roles[0]->getX(), 2);
    EXPECT_EQ(roles[0]->getY(), 3);
    EXPECT_EQ(roles[1]->getId(), 5);
    EXPECT_EQ(roles[1]->getX(), 4);
    EXPECT_EQ(roles[1]->getY(), 4);
    EXPECT_EQ(roles[2]->getId(), 45);
    EXPECT_EQ(roles[2]->isStanding(), 1);
    EXPECT_NE(output.find("person 30000"), std::string::npos) << output;
    EXPECT_NE(output.find("at 200, 6"), std::string::npos) << output;
    EXPECT_STREQ(gameScene().getRoleFile(), "peo\\t.rle");
}

TEST_F(SdataScene, TwentyFreeOfficersOnEightPointsShowTheFirstEightInIdOrder)
{
    for (short o = 100; o < 120; ++o)
        placeOfficer(o, 3, 50, 50, -1);
    placeOfficer(99, 3, 50, 50, 0);   // free but not looking for a lord: not shown
    placeOfficer(98, 3, 50, 50, 1);   // serves
    placeOfficer(97, 4, 50, 50, -1);  // another city
    data.put("peo/t.rle", roleFile({}));
    ASSERT_EQ(open("peo\\t.rle"), 1);
    const std::vector<const GRole*> roles = activeRoles();
    ASSERT_EQ(roles.size(), 8u);
    for (size_t i = 0; i < roles.size(); ++i) {
        const GRole& r = *roles[i];
        EXPECT_EQ(r.getId(), 100 + int(i));
        EXPECT_EQ(r.getPerson(), 100 + int(i));
        EXPECT_EQ(r.getX(), 1 + int(i));
        EXPECT_EQ(r.getY(), 1);
        EXPECT_EQ(r.getFacing(), 1);
        EXPECT_EQ(r.getKind(), 0);
        EXPECT_EQ(r.getRecord()->entries[0].key, 0);
        EXPECT_EQ(r.getRecord()->entries[0].value, 30);
        EXPECT_EQ(r.getRecord()->entries[1].key, -1);
    }
}

TEST_F(SdataScene, ARoleFileOfMoreThan249PeopleStopsAtThe249th)
{
    placeOfficer(30, 3, 10, 10, -1);
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(roleRecord(i % 16, i / 16 % 16, 1000 + i, i % 249));
    data.put("peo/t.rle", roleFile(many));
    ASSERT_EQ(open("peo\\t.rle"), 1);
    EXPECT_EQ(sdState.sceneRoleCount, 249);
    EXPECT_EQ(sceneRoles[248].getId(), 1248);
}

TEST_F(SdataScene, AFailedRoleFileLeavesNoneOfTheLastScenesPeople)
{
    placeOfficer(30, 3, 10, 10, -1);
    data.put("peo/t.rle", roleFile({roleRecord(2, 3, 40, 40)}));
    ASSERT_EQ(open("peo\\t.rle"), 1);
    ASSERT_EQ(activeRoles().size(), 2u);
    ASSERT_EQ(open("peo\\gone.rle"), 1) << "the scene opens without its people";
    EXPECT_NE(output.find("Failed to open the role definition peo\\gone.rle."), std::string::npos);
    EXPECT_EQ(sdState.sceneRoleCount, 0);
    EXPECT_TRUE(activeRoles().empty());
}

TEST_F(SdataScene, AFrameOrSceneThatCannotBeReadKeepsTheOldSceneWhole)
{
    static int calls;
    calls = 0;
    sd.onSceneLoaded = [] { ++calls; };
    data.put("peo/t.rle", roleFile({}));
    ASSERT_EQ(open("peo\\t.rle"), 1);
    EXPECT_EQ(calls, 1);
    GDiskArray* layer = gameData().getLayers()[0];
    const uint8_t* mask = gameData().getMskBits();
    const SCENE_LINK* links = gameScene().getLinks();

    std::string frame = frameFile("t.sq2", 7);
    data.put("frame/short.frm", frame.substr(0, 1000));
    data.put("frame/song.frm", frameFile("t.sq2", 19));
    data.put("frame/noscene.frm", frameFile("gone.sq2", 7));
    std::string sce = data.read("bin/map/t.sq2");
    data.put("bin/map/cut.sq2", sce.substr(0, 200));
    data.put("frame/cut.frm", frameFile("cut.sq2", 7));
    struct Case {
        const char* frame;
        short result;
        const char* says;
    } cases[] = {
        {"frame\\gone.frm", 0, "Failed to open the scene frame\\gone.frm."},
        {"frame\\short.frm", 0, "Failed to read the scene frame\\short.frm."},
        {"frame\\song.frm", 0, "Failed to read the scene frame\\song.frm."},
        {"frame\\noscene.frm", SData::kSceneDataFailed, "Failed to init game data gone.sq2!"},
        {"frame\\cut.frm", SData::kSceneDataFailed, "Failed to init game data cut.sq2!"},
    };
    for (const Case& c : cases) {
        captureStdout();
        EXPECT_EQ(sd.openScene(c.frame, "peo\\t.rle", 1), c.result) << c.frame;
        const std::string out = capturedStdout();
        EXPECT_NE(out.find(c.says), std::string::npos) << c.frame << ": " << out;
        EXPECT_EQ(calls, 1) << c.frame;
        EXPECT_EQ(gameData().getLayers()[0], layer) << c.frame;
        EXPECT_EQ(gameData().getMskBits(), mask) << c.frame;
        EXPECT_EQ(gameScene().getLinks(), links) << c.frame;
        EXPECT_STREQ(gameScene().getName(), "t.frm") << c.frame;
    }
}

TEST_F(SdataScene, TheViewIsToldOfTheNewSceneBeforeAnythingDraws)
{
    static GDiskArray* seen;
    static std::string seenName;
    sd.onSceneLoaded = [] {
        seen = gameData().getLayers()[0];
        seenName = gameScene().getName();
    };
    putSmallScene(data, "u");
    data.put("peo/t.rle", roleFile({}));
    ASSERT_EQ(open("peo\\t.rle"), 1);
    ASSERT_EQ(sd.openScene("frame\\u.frm", nullptr, 0), 1);
    EXPECT_EQ(seenName, "u.frm");
    EXPECT_EQ(seen, gameData().getLayers()[0]);
    EXPECT_EQ(gameScene().getMusic(), 7);
}

// ---------------------------------------------------------------------------------------------
// Entering the scene of a new game or of a saved one.

class SdataEnter : public ::testing::Test {
protected:
    void SetUp() override
    {
        hardDiskInstall = 1;
        sdState.scenario = 0;
        sd.newGameReset();
        clearWorld();
        sd.onSceneLoaded = nullptr;
    }
    SData& sd = gameState();
    ScratchData data;
};

TEST_F(SdataEnter, ANewGameLeadsTheStrongestFifteenWithTheLordAtTheirHead)
{
    // Seventeen officers in city 5, the lord the weakest of them.
    placeOfficer(0, 5, 10, 10);
    for (short o = 1; o <= 16; ++o)
        placeOfficer(o, 5, short(100 + o), 100);
    static int calls;
    calls = 0;
    sd.onSceneLoaded = [] { ++calls; };
    captureStdout();
    const short r = sd.enterScene(-1);
    const std::string out = capturedStdout();
    ASSERT_EQ(r, 1) << out;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sdState.partyCount, 15);
    EXPECT_EQ(partyRoles[0].getId(), 0);
    for (short i = 1; i < 15; ++i)
        EXPECT_EQ(partyRoles[i].getId(), 17 - i) << "slot " << i;
    const short x = short(HERO_START[0].x + 2), y = short(HERO_START[0].y + 2);
    for (const GRole& p : partyRoles) {
        EXPECT_EQ(p.getX(), x);
        EXPECT_EQ(p.getY(), y);
        EXPECT_EQ(p.getFacing(), 0);
    }
    EXPECT_EQ(sdState.place, 5);
    EXPECT_EQ(sdState.homeCity, 5);
    EXPECT_EQ(sdState.worldArea, CITY_ENTRY[5].area);
    EXPECT_EQ(sdState.worldX, CITY_ENTRY[5].x);
    EXPECT_STREQ(sdState.frameFile, "city5.frm");
    EXPECT_STREQ(sdState.roleFile, "city5.rle");
    EXPECT_STREQ(gameScene().getName(), "city5.frm");
    EXPECT_EQ(sdState.song, gameScene().getMusic());
    short active = 0;
    for (const GRole& s : sceneRoles)
        active += s.isActive();
    EXPECT_GT(active, 0) << "the city's people";
    EXPECT_EQ(sdState.sceneRoleCount, active);
}

// The start of a new game takes its cell from the scenario's row of the start places: a
// scenario outside 0..5 has none, and stops the program.
TEST_F(SdataEnter, AScenarioOutsideTheSixStopsTheStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    placeOfficer(0, 5, 10, 10);
    for (int16_t s : {int16_t(-1), int16_t(kScenarios)}) {
        sdState.scenario = s;
        EXPECT_DEATH(sd.enterScene(-1), "") << "scenario " << s;
    }
    sdState.scenario = kScenarios - 1;
    captureStdout();
    EXPECT_EQ(sd.enterScene(-1), 1);
    capturedStdout();
    sdState.scenario = 0;
}

TEST_F(SdataEnter, AnEmptySlotEntersNothingAndChangesNothing)
{
    placeOfficer(0, 5, 10, 10);
    ASSERT_EQ(sd.enterScene(-1), 1);
    const SDATA_STATE before = sdState;
    captureStdout();
    EXPECT_EQ(sd.enterScene(7), 0);
    const std::string out = capturedStdout();
    EXPECT_NE(out.find("Failed to open the data file."), std::string::npos) << out;
    EXPECT_EQ(std::memcmp(&before, &sdState, sizeof before), 0);
    EXPECT_STREQ(gameScene().getName(), "city5.frm");
}

TEST_F(SdataEnter, SceneDataThatCannotBeReadIsAFailureNotAQuit)
{
    placeOfficer(0, 5, 10, 10);
    std::string frame = frameFile("gone.sq2", 3);
    data.put("frame/city5.frm", frame);
    captureStdout();
    EXPECT_EQ(sd.enterScene(-1), SData::kSceneDataFailed);
    EXPECT_NE(capturedStdout().find("Failed to init game data gone.sq2!"), std::string::npos);
}

TEST_F(SdataEnter, ASavedGameWhoseSceneCannotBeOpenedIsNotTaken)
{
    placeOfficer(0, 5, 10, 10);
    ASSERT_EQ(sd.enterScene(-1), 1);
    ASSERT_EQ(sd.saveGame(1), 1);
    // The saved game stands in city 5; its frame now names scene data that are gone.
    data.put("frame/city5.frm", frameFile("gone.sq2", 3));
    placeOfficer(0, 6, 10, 10);
    sdState.year = 250;
    ASSERT_EQ(sd.enterScene(-1), 1);
    const SDATA_STATE before = sdState;
    captureStdout();
    EXPECT_EQ(sd.enterScene(1), SData::kSceneDataFailed);
    capturedStdout();
    EXPECT_EQ(std::memcmp(&before, &sdState, sizeof before), 0);
    EXPECT_EQ(officerTable[0].city, 6);
    EXPECT_STREQ(gameScene().getName(), "city6.frm");
}

TEST_F(SdataEnter, ASavedGameComesBackInItsSceneWithItsPeopleAndItsWayBack)
{
    placeOfficer(0, 5, 10, 10);
    placeOfficer(7, 5, 50, 50);
    ASSERT_EQ(sd.enterScene(-1), 1);
    // The party came in through a link whose way back replaced the scene's links.
    SCENE_LINK back{};
    back.x = 9;
    back.y = 10;
    std::strcpy(back.frame, "area3.frm");
    std::strcpy(back.roleFile, "area3.rle");
    gameScene().setLink(&back);
    sdState.linkValid = 1;
    sd.setBoat(1);
    partyRoles[1].setPos(30, 31);
    const short sceneRole = 2;
    ASSERT_TRUE(sceneRoles[sceneRole].isActive());
    sceneRoles[sceneRole].setPos(12, 13);
    ASSERT_EQ(sd.saveGame(2), 1);

    // Another game, then the saved one.
    placeOfficer(0, 6, 10, 10);
    sdState.linkValid = 0;
    sdState.onBoat = 0;
    ASSERT_EQ(sd.enterScene(-1), 1);
    ASSERT_EQ(sd.enterScene(2), 1);
    EXPECT_STREQ(gameScene().getName(), "city5.frm");
    EXPECT_EQ(gameScene().getLinkCount(), 1);
    EXPECT_STREQ(gameScene().getLinks()[0].frame, "area3.frm");
    EXPECT_EQ(gameScene().getLinks()[0].x, 9);
    EXPECT_EQ(partyRoles[0].getPeople(), sd.boatPeople()) << "still sailing";
    EXPECT_EQ(partyRoles[1].getX(), 30);
    EXPECT_EQ(sceneRoles[sceneRole].getX(), 12);
    EXPECT_EQ(sceneRoles[sceneRole].getY(), 13);
    EXPECT_EQ(officerTable[0].city, 5);
    sdState.onBoat = 0;
}

// Music on the boat and at a scene's entry, seen in the sound library's call log (CD tracks:
// song s is track s + 2).
class SdataMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        pc::setFrontend(new pc::Headless);
        pc::ail::config() = pc::ail::Config{};
        hardDiskInstall = 1;
        sdState.scenario = 0;
        sd.newGameReset();
        clearWorld();
        soundObj = new GSound;
        pc::ail::clearCalls();
    }
    void TearDown() override
    {
        delete soundObj;
        soundObj = nullptr;
        sdState.onBoat = 0;
    }
    // The calls since the last look that start with one of the prefixes.
    static std::vector<std::string> take()
    {
        std::vector<std::string> found;
        for (const std::string& c : pc::ail::calls())
            for (const char* p : {"AIL_redbook_stop", "AIL_redbook_track_info", "AIL_end_sample"})
                if (c.rfind(p, 0) == 0)
                    found.push_back(c);
        pc::ail::clearCalls();
        return found;
    }
    SData& sd = gameState();
    ScratchData data;
};

TEST_F(SdataMusic, TheBoatChangesTheSongOnlyWhenItIsBoardedOrLeft)
{
    placeOfficer(0, kCityNone, 10, 10);
    ASSERT_EQ(sd.addPartyMember(0, 3, 3), 1);
    sdState.musicOn = 1;
    sdState.onBoat = 0;
    take();
    sd.setBoat(1);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"AIL_redbook_stop(cd)", "AIL_redbook_track_info(cd,7)"}));
    sd.setBoat(1);
    EXPECT_TRUE(take().empty()) << "already sailing";
    sd.setBoat(0);
    const std::vector<std::string> back = take();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1],
              "AIL_redbook_track_info(cd," + std::to_string(gameScene().getMusic() + 2) + ")");
    sdState.musicOn = 0;
    sd.setBoat(1);
    EXPECT_TRUE(take().empty()) << "the music is off";
    EXPECT_EQ(sdState.song, 5);
}

TEST_F(SdataMusic, EnteringASceneStartsItsSongAndSilencesTheEffects)
{
    placeOfficer(0, 5, 10, 10);
    sdState.musicOn = 1;
    ASSERT_EQ(sd.enterScene(-1), 1);
    const std::vector<std::string> calls = take();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "AIL_redbook_stop(cd)");
    EXPECT_EQ(calls[1], "AIL_redbook_track_info(cd," + std::to_string(sdState.song + 2) + ")");
    for (size_t i = 2; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].rfind("AIL_end_sample", 0), 0u) << calls[i];
}

// A game saved at sea comes back on the boat, but with the song of its scene (byte 18 of the
// frame file) that entering a scene plays, not the boat's song 5 (track 7).
TEST_F(SdataMusic, AGameSavedAtSeaEntersWithTheSongOfItsScene)
{
    placeOfficer(0, 5, 10, 10);
    ASSERT_EQ(sd.enterScene(-1), 1);
    sd.setBoat(1);
    ASSERT_EQ(sd.saveGame(2), 1);
    const std::string frame = data.read("frame/city5.frm");
    ASSERT_GT(frame.size(), 20u);
    const short music = short(le::get16(reinterpret_cast<const uint8_t*>(frame.data()) + 18));
    ASSERT_NE(music, 5) << "the scene's own song must differ from the boat's";

    sd.setBoat(0);
    sdState.musicOn = 1;
    take();
    ASSERT_EQ(sd.enterScene(2), 1);
    EXPECT_EQ(sdState.onBoat, 1);
    EXPECT_EQ(partyRoles[0].getPeople(), sd.boatPeople()) << "still sailing";
    EXPECT_EQ(sdState.song, music);
    const std::vector<std::string> calls = take();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "AIL_redbook_stop(cd)");
    EXPECT_EQ(calls[1], "AIL_redbook_track_info(cd," + std::to_string(music + 2) + ")");
}

// ---------------------------------------------------------------------------------------------
// Pictures.

class SdataPictures : public ::testing::Test {
protected:
    SData& sd = gameState();
    ScratchData data;
};

TEST_F(SdataPictures, APortraitIsReadOncePerOfficer)
{
    sd.newGameReset();
    char* first = sd.portrait(7);
    ASSERT_NE(first, sd.emptyImage());
    EXPECT_EQ(le::get16(first), 88);
    EXPECT_EQ(le::get16(first + 2), 104);
    EXPECT_EQ(sd.cachedPortrait(), 7);
    const std::string wanted = data.read("head.dat").substr(7 * 9156, 9156);
    EXPECT_EQ(std::string(first, 9156), wanted);

    data.remove("head.dat");
    char* again = sd.portrait(7);
    EXPECT_EQ(std::string(again, 9156), wanted) << "the cached one, with no file";
    captureStdout();
    EXPECT_EQ(sd.portrait(8), sd.emptyImage());
    EXPECT_NE(capturedStdout().find("Failed to open the file head.dat."), std::string::npos);
}

// A goods picture is read from "good.dat" at record x 5,629 bytes. Where every call could read
// it anew, each record is kept here from its first read until the reset that starts the next
// game: a file gone meanwhile still gives the kept picture, and only after the reset is the
// file missed ("Failed to open the file good.dat.", the empty image).
TEST_F(SdataPictures, AGoodsPictureIsKeptFromItsFirstReadUntilTheNextGame)
{
    sd.newGameReset();
    const std::string file = data.read("good.dat");
    char* first = sd.goodsPicture(4 + 10);
    ASSERT_NE(first, sd.emptyImage());
    EXPECT_EQ(std::string(first, 5629), file.substr(14 * 5629, 5629));
    EXPECT_NE(std::string(first, 5629), file.substr(13 * 5629, 5629));

    data.remove("good.dat");
    captureStdout();
    char* again = sd.goodsPicture(4 + 10);
    EXPECT_EQ(capturedStdout(), "");
    EXPECT_EQ(std::string(again, 5629), file.substr(14 * 5629, 5629)) << "kept, though the file "
                                                                         "is gone";
    sd.newGameReset();
    captureStdout();
    EXPECT_EQ(sd.goodsPicture(4 + 10), sd.emptyImage());
    EXPECT_EQ(capturedStdout(), "Failed to open the file good.dat.\n");
}

TEST_F(SdataPictures, APortraitOrGoodsRecordThatLiesAboutItsSizeIsNotDrawn)
{
    sd.newGameReset();
    std::string heads = data.read("head.dat");
    heads[3 * 9156] = char(100);  // 100 x 104 pixels claimed in 9152 bytes
    data.put("head.dat", heads);
    captureStdout();
    EXPECT_EQ(sd.portrait(3), sd.emptyImage());
    EXPECT_NE(capturedStdout().find("Picture 3 of head.dat is damaged"), std::string::npos);
    EXPECT_NE(sd.portrait(4), sd.emptyImage());

    char* goods = sd.goodsPicture(4 + 10);
    ASSERT_NE(goods, sd.emptyImage());
    EXPECT_EQ(le::get16(goods) * le::get16(goods + 2), 5625);
    EXPECT_EQ(std::string(goods, 5629), data.read("good.dat").substr(14 * 5629, 5629));
    data.put("good.dat", data.read("good.dat").substr(0, 5629 * 20));
    captureStdout();
    EXPECT_EQ(sd.goodsPicture(30), sd.emptyImage());
    capturedStdout();
    EXPECT_NE(sd.goodsPicture(19), sd.emptyImage());
}

TEST_F(SdataPictures, TheSampleSetsInterfacePicturesLoad)
{
    captureStdout();
    ASSERT_EQ(sd.loadInterfacePictures(), 1) << capturedStdout();
    capturedStdout();
    SPictures& p = pictures();
    EXPECT_EQ(p.menuPictures[0].width(), 156);
    EXPECT_EQ(p.menuPictures[10].width(), 33);
    EXPECT_GT(p.basePicture.width(), 0);
    EXPECT_GT(p.borderPictures[5].high(), 0);
    EXPECT_GT(p.smallGoodsPictures[10].width(), 0);
    EXPECT_EQ(p.worldPicture.width(), 405);
    EXPECT_EQ(p.statPicture.high(), 480);
    EXPECT_EQ(p.objectPicture.width(), 640);
    EXPECT_EQ(p.formationPictures[38].width(), 30);
    EXPECT_GT(p.circlePictures[19].width(), 0);
    EXPECT_EQ(sd.boatPeople()->isLoaded(), 1);
}

// Every damaged picture file stops the start with a message that names it.
TEST_F(SdataPictures, DamagedInterfacePictureFilesAreRefused)
{
    auto picture = [](int w, int h) {
        return word16(w) + word16(h) + std::string(size_t(w * h), char(9));
    };
    std::string menu = picture(156, 156);
    for (int i = 0; i < 10; ++i)
        menu += picture(33, 33);
    struct Case {
        const char* file;
        std::string bytes;  // "" removes the file
        const char* says;
    } cases[] = {
        {"boat.peo", "", "boat.peo"},
        {"menu.dat", "", "Failed to open the file menu.dat."},
        {"menu.dat", menu.substr(0, menu.size() - 33 * 33), "Picture 10 of menu.dat"},
        {"menu.dat", menu.substr(0, menu.size() - 33 * 33 - 4), "menu.dat holds 10 pictures"},
        {"menu.dat", picture(100, 100) + menu.substr(4 + 156 * 156),
         "Picture 0 of menu.dat is 100 x 100; it must be 156 x 156."},
        {"base.dat", word16(0) + word16(0), "Picture 0 of base.dat is damaged (0 x 0)"},
        {"base.dat", word16(5) + word16(0), "Picture 0 of base.dat is damaged (5 x 0)"},
        {"base.dat", word16(0) + word16(5) + std::string(5, char(9)),
         "Picture 0 of base.dat is damaged (0 x 5)"},
        {"border.dat", picture(16, 16) + picture(16, 16), "border.dat holds 2 pictures"},
        {"border.dat",
         [&] {
             std::string b;
             for (int i = 0; i < 5; ++i)
                 b += picture(16, 16);
             return b + word16(-3) + word16(8);
         }(),
         "Picture 5 of border.dat is damaged"},
        {"world.dat", picture(400, 480), "Picture 0 of world.dat is 400 x 480"},
        {"ary.dat", picture(30, 30), "ary.dat holds 1 pictures; it needs 39"},
        {"cir.dat", picture(700, 2), "Picture 0 of cir.dat is damaged"},
    };
    for (const Case& c : cases) {
        const std::string old = data.read(c.file);
        if (c.bytes.empty())
            data.remove(c.file);
        else
            data.put(c.file, c.bytes);
        captureStdout();
        EXPECT_EQ(sd.loadInterfacePictures(), 0) << c.file;
        const std::string out = capturedStdout();
        EXPECT_NE(out.find(c.says), std::string::npos) << c.file << ": " << out;
        data.put(c.file, old);
    }
    captureStdout();
    EXPECT_EQ(sd.loadInterfacePictures(), 1);
    capturedStdout();
}

// A picture file cut inside a picture says so: which picture, the bytes it needs (its 4-byte
// size and width x height pixels) and the bytes the file still holds from its start.
TEST_F(SdataPictures, APictureFileCutShortSaysWhereAndByHowMuch)
{
    auto picture = [](int w, int h) {
        return word16(w) + word16(h) + std::string(size_t(w * h), char(9));
    };
    std::string border;
    for (int i = 0; i < 5; ++i)
        border += picture(16, 16);
    struct Case {
        const char* file;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"world.dat", picture(405, 480).substr(0, 1000),
         "Picture 0 of world.dat is cut short: it needs 194404 bytes, and 1000 are there.\n"},
        {"world.dat", word16(405) + word16(480),
         "Picture 0 of world.dat is cut short: it needs 194404 bytes, and 4 are there.\n"},
        {"border.dat", border + picture(16, 16).substr(0, 14),
         "Picture 5 of border.dat is cut short: it needs 260 bytes, and 14 are there.\n"},
    };
    for (const Case& c : cases) {
        const std::string old = data.read(c.file);
        data.put(c.file, c.bytes);
        captureStdout();
        EXPECT_EQ(sd.loadInterfacePictures(), 0) << c.file;
        const std::string out = capturedStdout();
        EXPECT_NE(out.find(c.says), std::string::npos) << c.file << ": " << out;
        data.put(c.file, old);
    }
}

// ---------------------------------------------------------------------------------------------
// The sample set.

// Every city's name on the sample set's overview map reads. The map writes it from (x - 20,
// y - 10) of the city's label, and the set's names are three glyphs of 16 x 16: it lies wholly
// on the 640 x 480 screen, apart from every other name, on one plain colour of the picture (no
// mark, border or land's grain under its letters) that is dark beside the letters' own colour.
TEST(SdataSampleSet, EveryNameOnTheOverviewMapReads)
{
    const std::string smap = readFile(std::filesystem::path(HAL_DATA_DIR) / "smap.dat");
    const std::string pal = readFile(std::filesystem::path(HAL_DATA_DIR) / "mirel2.pal");
    ASSERT_EQ(pal.size(), 768u);
    ASSERT_GE(smap.size(), 4u);
    const int w = le::get16(smap.data()), h = le::get16(smap.data() + 2);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    ASSERT_EQ(smap.size(), size_t(4 + w * h));
    const auto at = [&](int x, int y) { return uint8_t(smap[size_t(4 + y * w + x)]); };
    const auto light = [&](int c) {
        return int(uint8_t(pal[size_t(3 * c)])) + uint8_t(pal[size_t(3 * c + 1)]) +
               uint8_t(pal[size_t(3 * c + 2)]);
    };
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> names;
    for (int c = 0; c < kCities; ++c) {
        const OVERVIEW_LABEL_ROW& l = OVERVIEW_LABEL.labels[c];
        const Box b{l.x - 20, l.y - 10, l.x - 20 + 3 * 16 - 1, l.y - 10 + 16 - 1};
        SCOPED_TRACE("city " + std::to_string(c));
        EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= 639 && b.y1 <= 479)
            << b.x0 << ", " << b.y0 << " to " << b.x1 << ", " << b.y1;
        for (size_t k = 0; k < names.size(); ++k) {
            const Box& o = names[k];
            EXPECT_FALSE(b.x0 <= o.x1 && o.x0 <= b.x1 && b.y0 <= o.y1 && o.y0 <= b.y1)
                << "on the name of city " << k;
        }
        names.push_back(b);
        const uint8_t ground = at(std::clamp(b.x0, 0, 639), std::clamp(b.y0, 0, 479));
        int others = 0;
        for (int y = std::max(b.y0, 0); y <= std::min(b.y1, 479); ++y)
            for (int x = std::max(b.x0, 0); x <= std::min(b.x1, 639); ++x)
                others += at(x, y) != ground;
        EXPECT_EQ(others, 0) << "pixels of the picture under the name";
        EXPECT_LE(3 * light(ground), light(uint8_t(l.colour))) << "ground colour " << int(ground);
    }
}

// Every file the program opens at its start and for a new game is in the set, and a new game
// of every scenario enters its start scene on it.
TEST(SdataSampleSet, EveryScenarioStartsOnTheSampleSet)
{
    SData& sd = gameState();
    hardDiskInstall = 1;
    for (const char* f : {"bin\\map\\city0.sq2",
                          "mirel2.pal",
                          "chinese.len",
                          "chinese.ndx",
                          "chinese.pat",
                          "no.pat",
                          "mirel2.peo",
                          "boat.peo",
                          "menu.dat",
                          "base.dat",
                          "border.dat",
                          "sgood.dat",
                          "world.dat",
                          "stat.dat",
                          "object.dat",
                          "ary.dat",
                          "cir.dat",
                          "sound\\change.xmi",
                          "head.dat",
                          "good.dat",
                          "smap.dat",
                          "mov\\man2.flc"})
        EXPECT_TRUE(pc::fileExists(f)) << f;
    captureStdout();
    ASSERT_EQ(sd.loadInterfacePictures(), 1) << capturedStdout();
    capturedStdout();
    for (short s = 0; s < kScenarios; ++s) {
        sdState.scenario = s;
        ASSERT_EQ(sd.newGameReset(), 1);
        sdState.scenario = s;
        ASSERT_EQ(sd.scenarioSetUp(), 1);
        captureStdout();
        const short r = sd.enterScene(-1);
        const std::string out = capturedStdout();
        EXPECT_EQ(r, 1) << "scenario " << s << ": " << out;
        EXPECT_EQ(out, "") << "scenario " << s;
        EXPECT_EQ(partyRoles[0].getId(), 0) << "scenario " << s;
        EXPECT_GT(sdState.sceneRoleCount, 0) << "scenario " << s;
        EXPECT_NE(sd.portrait(0), sd.emptyImage());
        EXPECT_NE(sd.goodsPicture(89), sd.emptyImage());
    }
}

}  // namespace
