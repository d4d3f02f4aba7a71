// Save games: a whole game through a save and a load, field by field and byte for byte; the
// file of a new game against its golden copy; "save\seq.dat"; saves that fail at every step of
// writing and leave the old slot whole; and the damaged and foreign files a load refuses,
// leaving the game as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sdfixture.h"
#include "saveparts.h"
#include "tests/support/capture.h"
#include "tests/support/unprivileged.h"

namespace {

constexpr size_t kLinkAt = 45039, kSceneAt = 46297, kRelationsAt = 66466;

// A role object as a test sees it.
struct RoleView {
    short x, y, facing, state, active;
    ROLE_RECORD record;
};
RoleView viewOf(const GRole& r)
{
    return {r.getX(), r.getY(), r.getFacing(), r.getState(), r.isActive(), *r.getRecord()};
}

// Everything a save holds, taken from the live game.
struct Snapshot {
    SDATA_STATE state;
    std::vector<OFFICER_RECORD> officers;
    std::vector<CITY_RECORD> cities;
    std::vector<TREASURE_RECORD> treasures;
    std::vector<RELATION_RECORD> relations;
    KING_LIST kings;
    std::vector<RoleView> party, scene;
    SCENE_LINK link;

    Snapshot()
        : state(sdState),
          officers(officerTable, officerTable + kOfficers),
          cities(cityTable, cityTable + kCities),
          treasures(treasureTable, treasureTable + kTreasures),
          relations(relationTable, relationTable + kRelations),
          kings(kingList),
          link(gameScene().getLinkCount() ? gameScene().getLinks()[0] : SCENE_LINK{})
    {
        for (const GRole& r : partyRoles)
            party.push_back(viewOf(r));
        for (const GRole& r : sceneRoles)
            scene.push_back(viewOf(r));
    }
};

// Where two records first differ, as "name + offset", or "".
template <class T>
std::string differs(const T& a, const T& b, const std::string& name)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&a);
    const auto* q = reinterpret_cast<const uint8_t*>(&b);
    for (size_t i = 0; i < sizeof(T); ++i)
        if (p[i] != q[i])
            return name + " byte " + std::to_string(i);
    return "";
}

void expectRoles(const std::vector<RoleView>& want, const char* kind)
{
    const GRole* roles = std::string(kind) == "party" ? partyRoles : sceneRoles;
    for (size_t i = 0; i < want.size(); ++i) {
        const RoleView got = viewOf(roles[i]);
        const RoleView& w = want[i];
        ASSERT_EQ(got.active, w.active) << kind << " " << i;
        if (!w.active)
            continue;  // an empty slot is empty, whatever it held
        EXPECT_EQ(got.x, w.x) << kind << " " << i;
        EXPECT_EQ(got.y, w.y) << kind << " " << i;
        EXPECT_EQ(got.facing, w.facing) << kind << " " << i;
        EXPECT_EQ(got.state, w.state) << kind << " " << i;
        EXPECT_EQ(differs(got.record, w.record, "record"), "") << kind << " " << i;
    }
}

void expectGame(const Snapshot& want)
{
    EXPECT_EQ(differs(sdState, want.state, "state"), "");
    for (int i = 0; i < kOfficers; ++i)
        EXPECT_EQ(differs(officerTable[i], want.officers[size_t(i)], "officer"), "") << i;
    for (int i = 0; i < kCities; ++i)
        EXPECT_EQ(differs(cityTable[i], want.cities[size_t(i)], "city"), "") << i;
    for (int i = 0; i < kTreasures; ++i)
        EXPECT_EQ(differs(treasureTable[i], want.treasures[size_t(i)], "treasure"), "") << i;
    for (int i = 0; i < kRelations; ++i)
        EXPECT_EQ(differs(relationTable[i], want.relations[size_t(i)], "relation"), "") << i;
    EXPECT_EQ(differs(kingList, want.kings, "kings"), "");
    expectRoles(want.party, "party");
    expectRoles(want.scene, "scene");
}

// A save's bytes as entering it leaves the game: its song is the scene's, at sea too.
template <class Bytes>
Bytes withSceneSong(Bytes save)
{
    le::put16(&save[kStateAt + offsetof(SDATA_STATE, song)], uint16_t(gameScene().getMusic()));
    return save;
}

std::vector<uint8_t> liveBytes()
{
    std::vector<uint8_t> b(static_cast<size_t>(SData::kSaveSize));
    sdata().saveGameBytes(b.data());
    return b;
}

class SdataSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        hardDiskInstall = 1;
        sd.onSceneLoaded = nullptr;
        sd.onPartyRebuilt = nullptr;
    }
    void TearDown() override
    {
        pc::failWriteStep(pc::WriteStep::Any, 0);
        sdState.onBoat = 0;
    }
    // A new game of the sample world from a fixed seed, everything else zeroed first, so the
    // same game comes out whatever ran before.
    void newGame(short scenario, unsigned seed)
    {
        pc::srand(seed);
        std::memset(&sdState, 0, sizeof sdState);
        sdState.scenario = scenario;
        for (GRole& r : partyRoles)
            r.setup(nullptr, nullptr);
        for (GRole& r : sceneRoles)
            r.setup(nullptr, nullptr);
        ASSERT_EQ(sd.newGameReset(), 1);
        sdState.scenario = scenario;
        ASSERT_EQ(sd.scenarioSetUp(), 1);
        captureStdout();
        const short r = sd.enterScene(-1);
        const std::string out = capturedStdout();
        ASSERT_EQ(r, 1) << out;
    }
    // A game that has gone on a while: something in every table changed.
    void playSome()
    {
        sd.addGoods(12);
        sd.addGoods(12);
        sd.addGoods(70);
        sdState.flags[101] = 1;
        sdState.talked[1999] = 1;
        sdState.officerNotes[248] = 7;
        sdState.treasureGold = 123456;
        sdState.year = 190;
        sdState.month = 12;
        sdState.worldCursorX = 3;
        sdState.lastLink.x = 17;
        std::strcpy(sdState.lastLink.frame, "area4.frm");
        treasureTable[5].present = 0;
        officerTable[0].weapon = 12;
        officerTable[0].experience = 1000;
        officerTable[17].city = kCityDead;
        cityTable[4].loyalty = 201;
        cityTable[9].grain = 777777;
        kingList.kings[0].money = 999999;
        relationTable[0].hostility = 255;
        partyRoles[0].setFacing(2);
        partyRoles[0].setPos(40, 41);
        SCENE_LINK back{};
        back.x = 4;
        back.toY = 60;
        std::strcpy(back.frame, "area2.frm");
        std::strcpy(back.roleFile, "none");
        gameScene().setLink(&back);
        sdState.linkValid = 1;
        ASSERT_TRUE(sceneRoles[1].isActive());
        sceneRoles[1].setup(nullptr, nullptr);  // an officer who joined the party
        sdState.sceneRoleCount = short(sdState.sceneRoleCount - 1);
        sceneRoles[0].setState(2);
        sd.setBoat(1);
    }
    SData& sd = gameState();
    ScratchData data;
};

TEST_F(SdataSave, AWholeGameComesBackFieldByFieldAndSavesToTheSameBytes)
{
    newGame(2, 77);
    playSome();
    const Snapshot before;
    ASSERT_EQ(sd.saveGame(3), 1);
    const std::string file = data.read("SAVE/DATA.3");
    ASSERT_EQ(file.size(), size_t(SData::kSaveSize));
    EXPECT_EQ(file.substr(0, 4), "save");

    // Another game entirely, then the saved one.
    newGame(4, 5);
    sd.setBoat(0);
    captureStdout();
    ASSERT_EQ(sd.loadGame(3), 1) << capturedStdout();
    capturedStdout();
    expectGame(before);
    EXPECT_EQ(differs(savedLink, before.link, "link"), "");

    // Entered again (its scene, its way back, the boat), it saves to the same bytes, but for
    // the song: the scene's, which entering it plays, where the file held the boat's.
    captureStdout();
    ASSERT_EQ(sd.enterScene(3), 1) << capturedStdout();
    capturedStdout();
    ASSERT_EQ(before.state.song, 5);
    ASSERT_NE(gameScene().getMusic(), 5);
    ASSERT_EQ(sd.saveGame(4), 1);
    EXPECT_TRUE(data.read("SAVE/DATA.4") == withSceneSong(file)) << "saved again, the same bytes";
}

// A game saved where it began and loaded after a walk looks as it did when saved: the file
// keeps no walking frame, so every role it brings back stands.
TEST_F(SdataSave, ALoadedGameStandsItsRolesAsTheyStoodWhenSaved)
{
    newGame(1, 9);
    ASSERT_EQ(partyRoles[0].getFacing(), 0);
    ASSERT_EQ(partyRoles[0].getFrame(), 0);
    ASSERT_EQ(sd.saveGame(1), 1);
    ASSERT_TRUE(sceneRoles[0].isActive());
    ASSERT_GT(partyRoles[0].getFramesPerFacing(), 2);
    partyRoles[0].setFacing(2);
    for (GRole* r : {&partyRoles[0], &sceneRoles[0]}) {
        r->nextFrame();
        r->nextFrame();
    }
    captureStdout();
    ASSERT_EQ(sd.loadGame(1), 1) << capturedStdout();
    capturedStdout();
    EXPECT_EQ(partyRoles[0].getFacing(), 0);
    for (const GRole& r : partyRoles)
        EXPECT_EQ(r.getFrame(), 0);
    for (const GRole& r : sceneRoles)
        EXPECT_EQ(r.getFrame(), 0);
}

TEST_F(SdataSave, TheBlocksLieWhereTheFileLayoutPutsThem)
{
    newGame(0, 1);
    playSome();
    const std::vector<uint8_t> b = liveBytes();
    auto at16 = [&](size_t at) { return le::get16(&b[at]); };
    EXPECT_EQ(at16(kStateAt + offsetof(SDATA_STATE, year)), 190);
    EXPECT_EQ(at16(kOfficersAt + offsetof(OFFICER_RECORD, weapon)), 12);
    EXPECT_EQ(at16(kOfficersAt + 17 * sizeof(OFFICER_RECORD)), kCityDead);
    EXPECT_EQ(le::get32(&b[kCitiesAt + 9 * sizeof(CITY_RECORD) + offsetof(CITY_RECORD, grain)]),
              777777);
    EXPECT_EQ(at16(kTreasuresAt + 5 * sizeof(TREASURE_RECORD) + 12), 0);
    EXPECT_EQ(at16(kLinkAt + 2), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[kLinkAt + 10])), "area2.frm");
    // Party slot 0: x, y, facing, state, active, then the lead's record (id 0).
    EXPECT_EQ(at16(kPartyAt), 40);
    EXPECT_EQ(at16(kPartyAt + 2), 41);
    EXPECT_EQ(at16(kPartyAt + 4), 2);
    EXPECT_EQ(at16(kPartyAt + 8), 1);
    EXPECT_EQ(at16(kPartyAt + 10 + 4), 0);
    // Scene slot 0 stands in state 2; the emptied slot 1 is written as zeros.
    EXPECT_EQ(at16(kSceneAt + 6), 2);
    EXPECT_EQ(at16(kSceneAt + 81 + 8), 0);
    EXPECT_EQ(std::count(b.begin() + long(kSceneAt + 81), b.begin() + long(kSceneAt + 162), 0), 81);
    EXPECT_EQ(at16(kRelationsAt + 4), 255);
    EXPECT_EQ(at16(kKingsAt), kingList.count);
    EXPECT_EQ(le::get32(&b[kKingsAt + 2 + 2]), 999999);

    // A scene with no link writes zeros for it.
    gameScene().setLink(nullptr);
    const std::vector<uint8_t> none = liveBytes();
    EXPECT_EQ(std::count(none.begin() + long(kLinkAt), none.begin() + long(kPartyAt), 0), 43);
}

// The file of a new game from a fixed seed. HAL_RERECORD=1 writes it anew.
TEST_F(SdataSave, ANewGamesFileMatchesItsGoldenCopy)
{
    newGame(1, 1234);
    ASSERT_EQ(sd.saveGame(1), 1);
    const std::string got = data.read("SAVE/DATA.1");
    const std::string golden = std::string(HAL_SOURCE_DIR) + "/tests/strategy/golden/newgame.sav";
    const char* rerecord = std::getenv("HAL_RERECORD");
    if (rerecord && std::string(rerecord) == "1") {
        std::ofstream(golden, std::ios::binary | std::ios::trunc) << got;
        return;
    }
    std::ifstream f(golden, std::ios::binary);
    const std::string want{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    ASSERT_EQ(want.size(), size_t(SData::kSaveSize)) << golden;
    size_t first = 0;
    while (first < want.size() && want[first] == got[first])
        ++first;
    if (first != want.size())
        std::ofstream(golden + ".actual", std::ios::binary | std::ios::trunc) << got;
    EXPECT_EQ(first, want.size()) << "the first difference; the file written is " << golden
                                  << ".actual";
}

TEST_F(SdataSave, SeqDatMarksTheLastPlayersSlot)
{
    newGame(0, 1);
    EXPECT_EQ(sd.lastSavedSlot(), -1) << "no file";
    ASSERT_EQ(sd.saveGame(10), 1);
    EXPECT_EQ(data.read("SAVE/seq.dat"), std::string("\x09\x00", 2));
    EXPECT_EQ(sd.lastSavedSlot(), 10);
    ASSERT_EQ(sd.saveGame(1), 1);
    EXPECT_EQ(sd.lastSavedSlot(), 1);
    ASSERT_EQ(sd.saveGame(0), 1);
    EXPECT_EQ(sd.lastSavedSlot(), 1) << "slot 0 is not one of the player's";
    EXPECT_TRUE(data.exists("SAVE/DATA.0"));
    EXPECT_TRUE(data.exists("SAVE/DATA.10"));

    struct Case {
        std::string bytes;
        short slot;
    } cases[] = {
        {std::string("\x00\x00", 2), 1},
        {std::string("\x09\x00", 2), 10},
        {std::string("\x0a\x00", 2), -1},
        {std::string("\xff\xff", 2), -1},
        {std::string("\xff\x7f", 2), -1},
        {std::string("\x03", 1), -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        data.put("SAVE/seq.dat", c.bytes);
        EXPECT_EQ(sd.lastSavedSlot(), c.slot) << testing::PrintToString(c.bytes);
    }
}

// What the console is told when "save\seq.dat" cannot be read (the load lists still show, with
// no slot marked) or written (the game is in its slot, the mark is not).
TEST_F(SdataSave, TheMarkOfTheLastSlotTellsTheConsoleWhatFailed)
{
    newGame(0, 1);
    struct Read {
        const char* what;
        bool present;
        std::string bytes;
        short slot;
        const char* says;
    } reads[] = {
        {"no file", false, "", -1, "Failed to open seq.dat\n"},
        {"empty", true, "", -1, "Failed to read data!\n"},
        {"one byte", true, std::string("\x03", 1), -1, "Failed to read data!\n"},
        {"slot 4", true, std::string("\x03\x00", 2), 4, ""},
    };
    for (const Read& c : reads) {
        if (c.present)
            data.put("SAVE/seq.dat", c.bytes);
        else if (data.exists("SAVE/seq.dat"))
            data.remove("SAVE/seq.dat");
        captureStdout();
        EXPECT_EQ(sd.lastSavedSlot(), c.slot) << c.what;
        EXPECT_EQ(capturedStdout(), c.says) << c.what;
    }

    // Saving slot 4: its file is written first, then the mark (the second file of the save).
    const std::string oldSeq("\x01\x00", 2);
    struct Write {
        const char* what;
        pc::WriteStep step;
        std::string says;
    } writes[] = {
        {"the mark cannot be opened", pc::WriteStep::Create,
         "Failed to open seq.dat\nerrno=" + std::to_string(EACCES) + " \n"},
        {"the disk is full", pc::WriteStep::Write, "Failed to write data!\n"},
        {"the mark does not reach the disk", pc::WriteStep::Flush, "Failed to write data!\n"},
        {"the mark cannot take its name", pc::WriteStep::Rename, "Failed to write data!\n"},
    };
    for (const Write& c : writes) {
        data.put("SAVE/seq.dat", oldSeq);
        if (data.exists("SAVE/DATA.4"))
            data.remove("SAVE/DATA.4");
        pc::failWriteStep(c.step, 2);
        captureStdout();
        const short r = sd.saveGame(4);
        const std::string out = capturedStdout();
        pc::failWriteStep(pc::WriteStep::Any, 0);
        EXPECT_EQ(r, 0) << c.what;
        EXPECT_EQ(out.substr(0, c.says.size()), c.says) << c.what << ": " << out;
        // The reason follows, with where the game itself is saved.
        EXPECT_NE(out.find("SAVE\\DATA.4", c.says.size()), std::string::npos) << c.what;
        EXPECT_EQ(data.read("SAVE/DATA.4").size(), size_t(SData::kSaveSize)) << c.what;
        EXPECT_EQ(data.read("SAVE/seq.dat"), oldSeq) << c.what;
    }
    // A folder where the mark should be: the host's reason is a number too.
    data.remove("SAVE/seq.dat");
    std::filesystem::create_directory(data.path() / "SAVE" / "seq.dat");
    captureStdout();
    EXPECT_EQ(sd.saveGame(4), 0);
    const std::string out = capturedStdout();
    const std::string says = "Failed to open seq.dat\nerrno=" + std::to_string(EISDIR) + " \n";
    EXPECT_EQ(out.substr(0, says.size()), says) << out;
}

// A load refused prints the lines of the step that refused it, then that the save could not
// be read. After the blocks (or after a wrong magic, which skips them) one byte more is tried:
// a byte there adds its own line, so a foreign file says both unless it ends with its magic.
TEST_F(SdataSave, ARefusedLoadPrintsTheLinesOfItsStep)
{
    newGame(0, 1);
    std::vector<uint8_t> whole(static_cast<size_t>(SData::kSaveSize));
    sd.saveGameBytes(whole.data());
    const std::string good(whole.begin(), whole.end());
    const char* refused = "ERROR: Failed to read save_file!\n";
    const std::string foreign =
        std::string("Invalid data fromat!\n") + "ERROR: Invalid save_file!\n" + refused;
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        std::string says;
    } cases[] = {
        {"no file", false, "", "Failed to open the data file.\n"},
        {"another magic", true, "SAVE" + good.substr(4), foreign},
        {"another magic, cut short", true, "evas" + good.substr(4, 100), foreign},
        {"another magic, a byte more", true, "SAVE" + good.substr(4) + "x", foreign},
        {"another magic and one byte", true, "SAVEx", foreign},
        {"another magic and nothing after it", true, "SAVE",
         std::string("Invalid data fromat!\n") + refused},
        {"three bytes", true, "sav", std::string("Failed to read data!\n") + refused},
        {"cut short", true, good.substr(0, good.size() - 1),
         std::string("Failed to read data!\n") + refused},
        {"a byte more", true, good + "x", std::string("ERROR: Invalid save_file!\n") + refused},
        {"whole", true, good, ""},
    };
    for (const Case& c : cases) {
        if (c.present)
            data.put("SAVE/DATA.6", c.bytes);
        else if (data.exists("SAVE/DATA.6"))
            data.remove("SAVE/DATA.6");
        captureStdout();
        const short r = sd.loadGame(6);
        EXPECT_EQ(capturedStdout(), c.says) << c.what;
        EXPECT_EQ(r, c.says.empty() ? 1 : 0) << c.what;
    }
}

TEST_F(SdataSave, ASaveFailingAtAnyStepKeepsTheOldSlotAndSaysSo)
{
    newGame(0, 1);
    ASSERT_EQ(sd.saveGame(4), 1);
    const std::string oldSlot = data.read("SAVE/DATA.4"), oldSeq("\x01\x00", 2);
    data.put("SAVE/seq.dat", oldSeq);
    playSome();
    // The game played, as entering its save leaves it (at sea with its scene's song): slot 9
    // comes back to it.
    const std::vector<uint8_t> atSea = liveBytes();
    data.put("SAVE/DATA.9", std::string(atSea.begin(), atSea.end()));
    captureStdout();
    const short atSeaLoaded = sd.enterScene(9);
    const std::string said = capturedStdout();
    ASSERT_EQ(atSeaLoaded, 1) << said;
    const std::vector<uint8_t> played = liveBytes();
    const std::string newSlot(played.begin(), played.end());
    data.put("SAVE/DATA.9", newSlot);

    int steps = 0;
    for (int n = 1; n < 20; ++n) {
        pc::failWriteStep(pc::WriteStep::Any, n);
        captureStdout();
        const short r = sd.saveGame(4);
        const std::string out = capturedStdout();
        pc::failWriteStep(pc::WriteStep::Any, 0);
        if (r == 1) {
            steps = n;
            break;
        }
        const std::string slot = data.read("SAVE/DATA.4");
        if (slot == oldSlot) {
            // The first step makes the slot's temporary: it is the open of the file.
            EXPECT_NE(out.find(n == 1 ? "Failed to open the data file." : "Failed to save data!"),
                      std::string::npos)
                << n << ": " << out;
            EXPECT_NE(out.find("the old save is kept"), std::string::npos) << n << ": " << out;
        } else {
            // The game is in the slot; only the mark of the last slot could not be opened or
            // written.
            EXPECT_TRUE(slot == newSlot) << n;
            EXPECT_TRUE(out.find("Failed to write data!") != std::string::npos ||
                        out.find("Failed to open seq.dat") != std::string::npos)
                << n << ": " << out;
        }
        EXPECT_EQ(data.read("SAVE/seq.dat"), oldSeq) << n;
        // No temporary file is left behind, and the slot loads whole.
        size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(data.path() / "SAVE"))
            files += e.is_regular_file();
        EXPECT_EQ(files, 3u) << n;
        captureStdout();
        EXPECT_EQ(sd.enterScene(4), 1) << n;
        EXPECT_TRUE(liveBytes() == std::vector<uint8_t>(slot.begin(), slot.end())) << n;
        const short back = sd.enterScene(9);
        capturedStdout();
        ASSERT_EQ(back, 1) << n;
        ASSERT_TRUE(liveBytes() == played) << n;
    }
    EXPECT_GE(steps, 8) << "four steps for the slot, four for seq.dat";
    EXPECT_TRUE(data.read("SAVE/DATA.4") == newSlot);
    EXPECT_EQ(data.read("SAVE/seq.dat"), std::string("\x03\x00", 2));
}

// A slot file that does not open for reading and writing (read-only, another user's, or one
// that only writes) ends the save with the line of the open that failed: the old save stays,
// and the mark of the last slot is not written. A mark that does not open is said by its own
// line, with the slot saved. Run without root's rights, which open every file.
TEST_F(SdataSave, ASlotThatDoesNotOpenForReadingAndWritingEndsTheSave)
{
    SKIP_WHERE_ROOT_RIGHTS_CANNOT_BE_DROPPED();
    namespace fs = std::filesystem;
    newGame(0, 1);
    fs::permissions(data.path(), fs::perms(0755));
    fs::permissions(data.path() / "SAVE", fs::perms(0777));
    const std::string oldSeq("\x01\x00", 2);
    data.put("SAVE/seq.dat", oldSeq);
    struct Case {
        const char* what;
        int slot;
        fs::perms mode;
    } cases[] = {
        {"read-only", 4, fs::perms(0444)},
        {"write-only", 6, fs::perms(0222)},
    };
    for (const Case& c : cases) {
        const std::string name = "SAVE/DATA." + std::to_string(c.slot);
        data.put(name, "an old save");
        fs::permissions(data.path() / name, c.mode);
        captureStdout();
        const int r = withoutRootRights([&] { return sd.saveGame(short(c.slot)); });
        const std::string out = capturedStdout();
        EXPECT_EQ(r, 0) << c.what;
        EXPECT_EQ(out.substr(0, 30), "Failed to open the data file.\n") << c.what << ": " << out;
        // The old save is kept, and the terminal says so, as for every other refusal.
        EXPECT_NE(out.find("; the old save is kept.\n"), std::string::npos)
            << c.what << ": " << out;
        fs::permissions(data.path() / name, fs::perms(0644));
        EXPECT_EQ(data.read(name), "an old save") << c.what;
        EXPECT_EQ(data.read("SAVE/seq.dat"), oldSeq) << c.what;
    }

    fs::permissions(data.path() / "SAVE" / "seq.dat", fs::perms(0444));
    captureStdout();
    const int r = withoutRootRights([&] { return sd.saveGame(5); });
    const std::string out = capturedStdout();
    EXPECT_EQ(r, 0);
    const std::string says = "Failed to open seq.dat\nerrno=" + std::to_string(EACCES) + " \n";
    EXPECT_EQ(out.substr(0, says.size()), says) << out;
    EXPECT_EQ(data.read("SAVE/DATA.5").size(), size_t(SData::kSaveSize));
    EXPECT_EQ(data.read("SAVE/seq.dat"), oldSeq);
}

// A slot that held no save keeps none: a save into it that fails says what failed and claims no
// old save.
TEST_F(SdataSave, AFailedSaveIntoAnEmptySlotClaimsNoOldSave)
{
    newGame(0, 1);
    ASSERT_FALSE(std::filesystem::exists(data.path() / "SAVE/DATA.6"));
    pc::failWriteStep(pc::WriteStep::Rename, 1);
    captureStdout();
    const short r = sd.saveGame(6);
    const std::string out = capturedStdout();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(out,
              "Failed to save data!\n"
              "SAVE\\DATA.6: cannot put the new file in place: Permission denied.\n");
    EXPECT_FALSE(std::filesystem::exists(data.path() / "SAVE/DATA.6"));
}

// Each damaged file is refused with a reason, and the game goes on as it was.
TEST_F(SdataSave, DamagedAndForeignFilesAreRefusedAndChangeNothing)
{
    newGame(0, 1);
    const std::vector<uint8_t> good = liveBytes();
    auto put16 = [](std::vector<uint8_t>& b, size_t at, int v) { le::put16(&b[at], uint16_t(v)); };
    auto state = [&](size_t field, int v) {
        return [=](std::vector<uint8_t>& b) { put16(b, kStateAt + field, v); };
    };
    auto officer = [&](int i, size_t field, int v) {
        return [=](std::vector<uint8_t>& b) {
            put16(b, kOfficersAt + size_t(i) * sizeof(OFFICER_RECORD) + field, v);
        };
    };
    auto name = [](size_t at, const std::string& text, size_t n) {
        return [=](std::vector<uint8_t>& b) {
            std::string f = text;
            f.resize(n, '\0');
            std::copy(f.begin(), f.end(), b.begin() + long(at));
        };
    };
    using Change = std::function<void(std::vector<uint8_t>&)>;
    const size_t frameAt = kStateAt + offsetof(SDATA_STATE, frameFile);
    const size_t roleAt = kStateAt + offsetof(SDATA_STATE, roleFile);
    const size_t lastLinkAt = kStateAt + offsetof(SDATA_STATE, lastLink);
    struct Case {
        const char* what;
        Change change;
        const char* says;
    } cases[] = {
        {"one byte short", [](auto& b) { b.pop_back(); }, "Failed to read data!"},
        {"one byte more", [](auto& b) { b.push_back(0); }, "ERROR: Invalid save_file!"},
        {"only the magic", [](auto& b) { b.resize(4); }, "Failed to read data!"},
        {"empty", [](auto& b) { b.clear(); }, "Failed to read data!"},
        {"another magic", [](auto& b) { b[0] = 'S'; }, "Invalid data fromat!"},
        {"party of 16", state(offsetof(SDATA_STATE, partyCount), 16), "a party of 16"},
        {"party of -1", state(offsetof(SDATA_STATE, partyCount), -1), "a party of -1"},
        {"250 people", state(offsetof(SDATA_STATE, sceneRoleCount), 250), "numbering 250"},
        {"song 19", state(offsetof(SDATA_STATE, song), 19), "song 19"},
        {"place 45", state(offsetof(SDATA_STATE, place), 45), "place 45"},
        {"place 2000", state(offsetof(SDATA_STATE, place), 2000), "place 2000"},
        {"place 2027", state(offsetof(SDATA_STATE, place), 2027), "place 2027"},
        {"previous place", state(offsetof(SDATA_STATE, previousPlace), -5), "previous place -5"},
        {"home city", state(offsetof(SDATA_STATE, homeCity), 45), "home city 45"},
        {"world area", state(offsetof(SDATA_STATE, worldArea), 27), "world area 27"},
        {"scenario", state(offsetof(SDATA_STATE, scenario), 6), "scenario 6"},
        {"difficulty", state(offsetof(SDATA_STATE, difficulty), 3), "difficulty 3"},
        {"difficulty -1", state(offsetof(SDATA_STATE, difficulty), -1), "difficulty -1"},
        {"month 13", state(offsetof(SDATA_STATE, month), 13), "month 13"},
        {"month 0", state(offsetof(SDATA_STATE, month), 0), "month 0"},
        {"cursor column", state(offsetof(SDATA_STATE, worldCursorX), 300), "column 300"},
        {"cursor row", state(offsetof(SDATA_STATE, worldCursorY), -1), "row -1"},
        {"store count", state(offsetof(SDATA_STATE, store), 91), "a goods store of 91"},
        {"store goods", state(offsetof(SDATA_STATE, store) + 2 + 4 * 89, 86), "store: 86"},
        {"frame name unended", name(frameAt, "abcdefghijklmn", 14), "frame file name"},
        {"frame name empty", name(frameAt, "", 14), "frame file name"},
        {"frame name up", name(frameAt, "..\\x.frm", 14), "frame file name"},
        {"frame name folder", name(frameAt, "a/b.frm", 14), "frame file name"},
        {"role name folder", name(roleAt, "a\\b.rle", 14), "role file name"},
        {"last link unended", name(lastLinkAt + 10, "abcdefghijklm", 13), "last city link"},
        {"scene link name", name(kLinkAt + 26, "..", 13), "scene link"},
        {"officer city", officer(3, offsetof(OFFICER_RECORD, city), 45), "officer 3: city 45"},
        {"officer dead twice", officer(3, 0, -3), "officer 3: city -3"},
        {"trinket", officer(8, offsetof(OFFICER_RECORD, trinket), 86), "8: equipment 86"},
        {"weapon", officer(8, offsetof(OFFICER_RECORD, weapon), -2), "8: equipment -2"},
        {"two formations at once", officer(1, offsetof(OFFICER_RECORD, formation), 3),
         "formation 3"},
        {"formation 13", officer(1, offsetof(OFFICER_RECORD, formation), 1 << 13),
         "formation 8192"},
        {"formations", officer(1, offsetof(OFFICER_RECORD, formations), 0x4001),
         "formations 16385"},
        {"troop type", officer(2, offsetof(OFFICER_RECORD, troopType), 3), "troop type 3"},
        {"experience", officer(2, offsetof(OFFICER_RECORD, experience), 1001), "experience 1001"},
        {"experience -1", officer(2, offsetof(OFFICER_RECORD, experience), -1), "experience -1"},
        {"special", officer(2, offsetof(OFFICER_RECORD, special), 44), "special 44"},
        {"rank", officer(2, offsetof(OFFICER_RECORD, rank), 3), "rank 3"},
        {"city owner",
         [&](auto& b) {
             put16(b, kCitiesAt + 7 * sizeof(CITY_RECORD) + offsetof(CITY_RECORD, owner), 249);
         },
         "city 7: owner 249"},
        {"city owner -2",
         [&](auto& b) {
             put16(b, kCitiesAt + 7 * sizeof(CITY_RECORD) + offsetof(CITY_RECORD, owner), -2);
         },
         "city 7: owner -2"},
        {"terrain",
         [&](auto& b) {
             put16(b, kCitiesAt + 7 * sizeof(CITY_RECORD) + offsetof(CITY_RECORD, terrain), 5);
         },
         "city 7: terrain 5"},
        {"treasure",
         [&](auto& b) { put16(b, kTreasuresAt + 6 * sizeof(TREASURE_RECORD) + 6, 999); },
         "a treasure of 999"},
        {"relation", [&](auto& b) { put16(b, kRelationsAt + 8 * 3 + 2, 300); },
         "a relation of lord 300"},
        {"21 lords", [&](auto& b) { put16(b, kKingsAt, 21); }, "numbering 21"},
        {"lord 249", [&](auto& b) { put16(b, kKingsAt + 2, 249); }, "lord 249"},
        {"lord colour", [&](auto& b) { put16(b, kKingsAt + 2 + 10, 20); }, "colour 20"},
        {"party member", [&](auto& b) { put16(b, kPartyAt + 10 + 4, 249); }, "a party member 249"},
    };
    const std::vector<uint8_t> live = liveBytes();
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        data.put("SAVE/DATA.5", std::string(bytes.begin(), bytes.end()));
        captureStdout();
        EXPECT_EQ(sd.loadGame(5), 0) << c.what;
        const std::string out = capturedStdout();
        EXPECT_NE(out.find(c.says), std::string::npos) << c.what << ": " << out;
        EXPECT_NE(out.find("ERROR: Failed to read save_file!"), std::string::npos) << c.what;
        EXPECT_TRUE(liveBytes() == live) << c.what << ": the game changed";
    }
    // The file unchanged loads; an inactive slot stays empty whatever its bytes hold.
    std::vector<uint8_t> bytes = good;
    ASSERT_EQ(le::get16(&bytes[kSceneAt + 248 * 81 + 8]), 0);
    std::fill(bytes.begin() + long(kSceneAt + 248 * 81 + 10),
              bytes.begin() + long(kSceneAt + 249 * 81), uint8_t(0xA5));
    data.put("SAVE/DATA.5", std::string(bytes.begin(), bytes.end()));
    captureStdout();
    EXPECT_EQ(sd.loadGame(5), 1) << capturedStdout();
    capturedStdout();
    EXPECT_FALSE(sceneRoles[248].isActive());
    EXPECT_TRUE(liveBytes() == good);
}

// The values at either end of their ranges are the game's own and load: difficulty 0..2,
// experience up to 1000, a city of nobody (-1), of the player (0) or of officer 248.
TEST_F(SdataSave, ValuesAtTheEndsOfTheirRangesLoad)
{
    newGame(0, 1);
    const std::vector<uint8_t> good = liveBytes();
    const struct {
        const char* what;
        size_t at;
        int value;
    } cases[] = {
        {"difficulty 0", kStateAt + offsetof(SDATA_STATE, difficulty), 0},
        {"difficulty 2", kStateAt + offsetof(SDATA_STATE, difficulty), 2},
        {"experience 0",
         kOfficersAt + 2 * sizeof(OFFICER_RECORD) + offsetof(OFFICER_RECORD, experience), 0},
        {"experience 1000",
         kOfficersAt + 2 * sizeof(OFFICER_RECORD) + offsetof(OFFICER_RECORD, experience), 1000},
        {"city of nobody", kCitiesAt + 7 * sizeof(CITY_RECORD) + offsetof(CITY_RECORD, owner), -1},
        {"city of the player", kCitiesAt + 7 * sizeof(CITY_RECORD) + offsetof(CITY_RECORD, owner),
         0},
        {"city of officer 248", kCitiesAt + 7 * sizeof(CITY_RECORD) + offsetof(CITY_RECORD, owner),
         248},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        le::put16(&bytes[c.at], uint16_t(c.value));
        data.put("SAVE/DATA.5", std::string(bytes.begin(), bytes.end()));
        captureStdout();
        EXPECT_EQ(sd.loadGame(5), 1) << c.what;
        const std::string out = capturedStdout();
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << c.what << ": " << out;
    }
}

// A save held in memory loads as its file would: whole it is taken, one byte more refused.
TEST_F(SdataSave, ASaveInMemoryLoadsAsItsFileWould)
{
    newGame(0, 1);
    const std::vector<uint8_t> good = liveBytes();
    playSome();
    const std::vector<uint8_t> played = liveBytes();
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    captureStdout();
    EXPECT_EQ(sd.loadGameBytes(longer.data(), int32_t(longer.size())), 0);
    std::string out = capturedStdout();
    EXPECT_NE(out.find("ERROR: Invalid save_file!"), std::string::npos) << out;
    EXPECT_TRUE(liveBytes() == played) << "the game changed";
    captureStdout();
    EXPECT_EQ(sd.loadGameBytes(good.data(), int32_t(good.size())), 1);
    out = capturedStdout();
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    // The scene's own link stays until the saved scene is entered; all else is the save's.
    std::vector<uint8_t> now = liveBytes();
    std::copy(good.begin() + long(kLinkAt), good.begin() + long(kPartyAt),
              now.begin() + long(kLinkAt));
    EXPECT_TRUE(now == good) << "the save was not taken";
}

// A save whose leader stands off the map of its scene is refused once that scene has been read
// (an N x N map has the cells 0..N-1 each way), with the running game and its scene kept.
TEST_F(SdataSave, ALeaderOffTheMapOfTheSavedSceneIsRefusedAndTheGameGoesOn)
{
    newGame(0, 1);
    const short cells = gameData().getCells();
    ASSERT_GT(cells, 1);
    const std::vector<uint8_t> good = liveBytes();
    playSome();
    const std::vector<uint8_t> live = liveBytes();
    const std::string frame = gameScene().getName();
    const GDiskArray* layer = gameData().getLayers()[0];
    const struct {
        int x, y;
        bool loads;
    } cases[] = {
        {32767, -1000, false},
        {cells, 0, false},
        {0, cells, false},
        {-1, 5, false},
        {5, -1, false},
        {0, 0, true},
        {cells - 1, cells - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        std::vector<uint8_t> bytes = good;
        le::put16(&bytes[kPartyAt], uint16_t(c.x));
        le::put16(&bytes[kPartyAt + 2], uint16_t(c.y));
        data.put("SAVE/DATA.5", std::string(bytes.begin(), bytes.end()));
        captureStdout();
        const short r = sd.enterScene(5);
        const std::string out = capturedStdout();
        if (c.loads) {
            EXPECT_EQ(r, 1) << out;
            EXPECT_EQ(partyRoles[0].getX(), c.x);
            EXPECT_EQ(partyRoles[0].getY(), c.y);
            continue;
        }
        EXPECT_EQ(r, 0);
        const std::string says = "The save file SAVE\\DATA.5 holds a leader at " +
                                 std::to_string(c.x) + ", " + std::to_string(c.y) +
                                 ", outside the map";
        EXPECT_NE(out.find(says), std::string::npos) << out;
        EXPECT_TRUE(liveBytes() == live) << "the game changed";
        EXPECT_EQ(gameScene().getName(), frame);
        EXPECT_EQ(gameData().getLayers()[0], layer) << "the scene was read again";
    }
}

}  // namespace

// A save in which a lord stands in a city that is not his is loaded and played: no rule of the
// game checks the lords, so nothing is said of him and nothing ends.
TEST_F(SdataSave, ALordInAnotherLordsCityIsLoadedWithoutAWord)
{
    newGame(0, 1);
    const short lord = kingList.kings[1].role, other = kingList.kings[2].role;
    short city = -1;
    for (short c = 0; c < kCities && city < 0; ++c)
        if (cityTable[c].owner == other)
            city = c;
    ASSERT_GE(city, 0);
    const short home = officerTable[lord].city;
    officerTable[lord].city = city;
    ASSERT_EQ(sd.saveGame(5), 1);
    officerTable[lord].city = home;
    captureStdout();
    EXPECT_EQ(sd.loadGame(5), 1);
    const std::string out = capturedStdout();
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_EQ(officerTable[lord].city, city);
    EXPECT_EQ(cityTable[city].owner, other);
}

// Values each in range that do not agree with the rest of the game are mended where they enter,
// with a log line, so that no month later stops on them.
TEST_F(SdataSave, ValuesThatDisagreeWithTheGameAreMendedOnLoadWithALogLine)
{
    newGame(0, 1);
    const std::vector<uint8_t> good = liveBytes();
    short notLord = -1;
    for (short o = 1; o < kOfficers && notLord < 0; ++o)
        if (sd.kingIndex(o) < 0 && officerTable[o].city != kCityDead)
            notLord = o;
    ASSERT_GE(notLord, 0);
    const short lordB = kingList.kings[1].role;
    const size_t relation0 = kRelationsAt;
    auto put16 = [](std::vector<uint8_t>& b, size_t at, int v) { le::put16(&b[at], uint16_t(v)); };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* says;
        std::function<bool()> mended;
    } cases[] = {
        {"a city of an officer who is no lord",
         [&](auto& b) {
             put16(b, kCitiesAt + 7 * sizeof(CITY_RECORD) + offsetof(CITY_RECORD, owner), notLord);
         },
         "Bad owner of city 7", [] { return cityTable[7].owner == -1; }},
        {"a status",
         [&](auto& b) {
             put16(b, kOfficersAt + 9 * sizeof(OFFICER_RECORD) + offsetof(OFFICER_RECORD, status),
                   7);
         },
         "Bad status of officer 9: 7", [] { return officerTable[9].status == 1; }},
        {"a hostility",
         [&](auto& b) { put16(b, relation0 + offsetof(RELATION_RECORD, hostility), 400); },
         "Bad hostility of relation 0: 400", [] { return relationTable[0].hostility == 255; }},
        {"a missing relation",
         [&](auto& b) {
             for (int i = 0; i < kRelations; ++i) {
                 const size_t at = kRelationsAt + size_t(i) * sizeof(RELATION_RECORD);
                 const short x = short(le::get16(&b[at])), y = short(le::get16(&b[at + 2]));
                 if ((x == 0 && y == lordB) || (x == lordB && y == 0)) {
                     put16(b, at, -1);
                     put16(b, at + 2, -1);
                 }
             }
         },
         "No relation between lords", [&] { return sd.findRelation(0, lordB) != nullptr; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        data.put("SAVE/DATA.5", std::string(bytes.begin(), bytes.end()));
        captureStdout();
        EXPECT_EQ(sd.loadGame(5), 1) << c.what;
        const std::string out = capturedStdout();
        EXPECT_NE(out.find(c.says), std::string::npos) << c.what << ": " << out;
        EXPECT_TRUE(c.mended()) << c.what;
        EXPECT_EQ(sd.checkWorld(), 0) << c.what << ": mended whole";
    }
}
