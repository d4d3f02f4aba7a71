// Save games of the role-playing mode: a round trip field by field, the slot marker, files cut
// at every block, other games' saves and every value the game indexes by refused with the
// running game untouched, a failed write that keeps the old save, and the way back kept in
// memory while slot 99 cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "story_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/unprivileged.h"
#include "wayback.h"

namespace {

using namespace story;

// Everything a save game holds, taken from the running game.
struct Snapshot {
    PDATA_STATE state;
    ROLE_STATS stats[kRoles];
    SEARCH_SPOT spots[kSearchSpots];
    SCENE_LINK link;
    struct Role {
        short x, y, facing, state, active;
        ROLE_RECORD record;
        GPeopleArray* people;
    } party[kPartySlots], scene[kSceneSlots];
};

std::unique_ptr<Snapshot> snapshot()
{
    auto s = std::make_unique<Snapshot>();
    std::memcpy(&s->state, &pdState, sizeof pdState);
    std::memcpy(s->stats, roleStats, sizeof roleStats);
    std::memcpy(s->spots, searchSpots, sizeof searchSpots);
    s->link = savedLink;
    auto take = [](GRole& r) {
        return Snapshot::Role{r.getX(),     r.getY(),       r.getFacing(), r.getState(),
                              r.isActive(), *r.getRecord(), r.getPeople()};
    };
    for (int i = 0; i < kPartySlots; ++i)
        s->party[i] = take(partyRoles()[i]);
    for (int i = 0; i < kSceneSlots; ++i)
        s->scene[i] = take(sceneRoles()[i]);
    return s;
}

bool sameRecord(const ROLE_RECORD& a, const ROLE_RECORD& b)
{
    uint8_t x[kRoleRecordSize], y[kRoleRecordSize];
    encodeRoleRecord(a, x);
    encodeRoleRecord(b, y);
    return std::memcmp(x, y, sizeof x) == 0;
}

// The running game is what the snapshot holds, block by block and role by role.
void expectGameIs(const Snapshot& s, bool withLink = true)
{
    EXPECT_EQ(std::memcmp(&s.state, &pdState, sizeof pdState), 0) << "PDATA_STATE";
    EXPECT_EQ(std::memcmp(s.stats, roleStats, sizeof roleStats), 0) << "ROLE_STATS";
    EXPECT_EQ(std::memcmp(s.spots, searchSpots, sizeof searchSpots), 0) << "finds";
    if (withLink) {
        uint8_t a[kSceneLinkSize], b[kSceneLinkSize];
        encodeSceneLink(s.link, a);
        encodeSceneLink(savedLink, b);
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "link";
    }
    auto role = [](const Snapshot::Role& want, GRole& r, const std::string& what) {
        EXPECT_EQ(r.isActive(), want.active) << what;
        if (!want.active)
            return;
        EXPECT_EQ(r.getX(), want.x) << what;
        EXPECT_EQ(r.getY(), want.y) << what;
        EXPECT_EQ(r.getFacing(), want.facing) << what;
        EXPECT_EQ(r.getState(), want.state) << what;
        EXPECT_EQ(r.getPeople(), want.people) << what;
        EXPECT_TRUE(sameRecord(*r.getRecord(), want.record)) << what;
    };
    for (int i = 0; i < kPartySlots; ++i)
        role(s.party[i], partyRoles()[i], "party slot " + std::to_string(i));
    for (int i = 0; i < kSceneSlots; ++i)
        role(s.scene[i], sceneRoles()[i], "scene slot " + std::to_string(i));
}

void placeRole(GRole& r, int id, int person, int x, int y, int facing, int state,
               StoryPeopleArray* people)
{
    ROLE_RECORD rec = blankRoleRecord();
    rec.id = int16_t(id);
    rec.person = int16_t(person);
    rec.kind = uint8_t(id % 2);
    rec.entries[0] = {0, int16_t(100 + id)};
    rec.entries[3] = {int16_t(7 + id), 2};
    r.setup(&rec, people);
    r.setPos(short(x), short(y));
    r.setFacing(short(facing));
    r.setState(short(state));
}

class PdataSaveTest : public StoryTest {
protected:
    // A game in the middle: every block holds values of its own.
    void SetUp() override
    {
        StoryTest::SetUp();
        pdState.effectVolume = 4;
        pdState.linkSaved = 1;
        pdState.sceneNumber = 302;
        pdState.mapNumber = 302;
        pdState.partyCount = 3;
        pdState.sceneRoleCount = 4;
        for (int i = 0; i < kFlags; i += 7)
            pdState.flags[i] = 1;
        for (int i = 1; i < kTalks; i += 13)
            pdState.talkHeard[i] = 1;
        pdState.lastSentence[4] = 812;
        pdState.movieCount = 2;
        const int items[] = {88, 61, 80, 80, 14, 99};
        for (int i = 0; i < 6; ++i)
            pdState.items[i] = items[i];
        pdState.itemCount = 6;
        pdState.money = 123456;
        pdState.books[1][0] = 2;
        pdState.books[1][1] = 0;
        pdState.bookCounts[1] = 2;
        std::strcpy(pdState.roleFile, "fort.rle");
        std::strcpy(pdState.frameFile, "fort.frm");
        pdState.previousScene = 301;
        pdState.placedCells[0] = {302, 302, 10, 11, 356, 0, 1};
        pdState.placedCells[1] = {302, 302, 11, 11, 357, 0, 1};
        pdState.placedCount = 2;
        pdState.erasedCells[0] = {4, 4, 95, 3, -1, 2, 0};
        pdState.erasedCount = 1;
        pdState.fastBattle = 1;
        roleStats[0].level = 12;
        roleStats[0].life = 4321;
        roleStats[5].element = 2;
        roleStats[5].weapon = 16;
        searchSpots[3].available = 0;
        searchSpots[0].available = 1;

        SCENE_LINK link{};
        link.x = 96;
        link.y = 98;
        link.toX = 5;
        link.toY = 6;
        std::strcpy(link.frame, "tower.frm");
        link.facing = 255;
        link.isBack = 1;
        std::strcpy(link.roleFile, "tower.rle");
        scene().setLink(&link);

        StoryObjects& o = objects();
        placeRole(partyRoles()[0], 0, 0, 40, 41, 0, 1, currentPeople);
        placeRole(partyRoles()[1], 3, 3, 40, 42, 1, 1, currentPeople);
        placeRole(partyRoles()[2], 12, 12, 40, 43, 2, 0, currentPeople);
        placeRole(sceneRoles()[0], 30, 30, 20, 21, 3, 1, currentPeople);
        placeRole(sceneRoles()[1], 505, 5, 22, 21, 1, 1, &o.ukPeople);
        placeRole(sceneRoles()[2], 550, 0, 24, 21, 2, 1, &o.boatPeople);
        placeRole(sceneRoles()[5], 77, 77, 26, 21, 0, 1, currentPeople);
    }

    std::string saveBytes(short slot)
    {
        EXPECT_EQ(pdataObj().saveGame(slot), 1);
        return read("SAVE/DATA." + std::to_string(slot));
    }

    // Loads `bytes` as slot 5 over a different running game; it must be refused with that
    // game left exactly as it was.
    void expectRefused(const std::string& bytes, const std::string& printed)
    {
        put("SAVE/DATA.5", bytes);
        resetGame();
        savedLink = SCENE_LINK{};
        const auto before = snapshot();
        captureStdout();
        EXPECT_EQ(pdataObj().loadGame(5), 0);
        EXPECT_EQ(capturedStdout().substr(0, printed.size()), printed);
        expectGameIs(*before);
    }
};

TEST_F(PdataSaveTest, ASavedGameComesBackFieldByField)
{
    const auto saved = snapshot();
    saved->link = scene().getLinks()[0];
    ASSERT_EQ(pdataObj().saveGame(3), 1);
    const std::string bytes = read("SAVE/DATA.3");
    ASSERT_EQ(bytes.size(), size_t(PData::kSaveSize));
    EXPECT_EQ(bytes.substr(0, 4), "save");
    EXPECT_FALSE(exists("SAVE/DATA.3.tmp"));

    // The blocks lie where the layout puts them.
    EXPECT_EQ(le::get16(bytes.data() + PData::kOffState + 12), 3);  // party count
    EXPECT_EQ(le::get32(bytes.data() + PData::kOffState + 6522), 123456);
    EXPECT_EQ(le::get16(bytes.data() + PData::kOffRoleStats + 30), 12);  // role 0's level
    EXPECT_EQ(le::get16(bytes.data() + PData::kOffFinds + 3 * 10 + 8), 0);
    EXPECT_EQ(le::get16(bytes.data() + PData::kOffLink + 2), 96);
    EXPECT_EQ(std::string(bytes.data() + PData::kOffLink + 10), "tower.frm");
    const char* party1 = bytes.data() + PData::kOffParty + 81;
    EXPECT_EQ(le::get16(party1), 40);
    EXPECT_EQ(le::get16(party1 + 2), 42);
    EXPECT_EQ(le::get16(party1 + 4), 1);
    EXPECT_EQ(le::get16(party1 + 8), 1);       // active
    EXPECT_EQ(le::get16(party1 + 10 + 4), 3);  // the record's id
    EXPECT_EQ(le::get16(bytes.data() + PData::kOffScene + 2 * 81 + 10 + 4), 550);
    EXPECT_EQ(le::get16(bytes.data() + PData::kOffParty + 3 * 81 + 8), 0);  // inactive slot

    // Another game runs meanwhile; loading brings the saved one back whole.
    resetGame();
    placeRole(sceneRoles()[7], 40, 40, 1, 1, 1, 1, currentPeople);
    savedLink = SCENE_LINK{};
    ASSERT_EQ(pdataObj().loadGame(3), 1);
    expectGameIs(*saved);
    EXPECT_EQ(savedLink.x, 96);
    EXPECT_STREQ(savedLink.frame, "tower.frm");
    EXPECT_EQ(pdState.linkSaved, 1);
    // People sets follow the role ids: 500..549 the uk set, 550 the boat, others the scene's.
    EXPECT_EQ(sceneRoles()[1].getPeople(), &objects().ukPeople);
    EXPECT_EQ(sceneRoles()[2].getPeople(), &objects().boatPeople);
    EXPECT_EQ(sceneRoles()[5].getPeople(), currentPeople);
    EXPECT_EQ(partyRoles()[2].getState(), 0);

    // Saving the loaded game gives the same bytes.
    EXPECT_TRUE(saveBytes(3) == bytes);
}

TEST_F(PdataSaveTest, OnlyThePlayersSlotsMarkTheLastSlot)
{
    put("SAVE/seq.dat", std::string("\x07\x00", 2));
    for (short slot : {0, 99}) {
        ASSERT_EQ(pdataObj().saveGame(slot), 1) << slot;
        EXPECT_EQ(read("SAVE/seq.dat"), std::string("\x07\x00", 2)) << slot;
        EXPECT_EQ(read("SAVE/DATA." + std::to_string(slot)).size(), size_t(PData::kSaveSize));
    }
    const struct {
        short slot;
        std::string marker;
    } cases[] = {{10, std::string("\x09\x00", 2)},
                 {1, std::string("\x00\x00", 2)},
                 {7, std::string("\x06\x00", 2)}};
    for (const auto& c : cases) {
        ASSERT_EQ(pdataObj().saveGame(c.slot), 1) << c.slot;
        EXPECT_EQ(read("SAVE/seq.dat"), c.marker) << c.slot;
    }
}

// The mark of the last slot is written only after the slot (not before it): a slot whose write
// fails at any step keeps the old mark (slot 8 here), so the load list does not open on a slot
// that holds nothing new. The fault is the slot's own (the save names it) while the mark could
// be written; a folder under the slot's name fails the slot alone, whichever file comes first.
// A save that went through says nothing is missing.
TEST_F(PdataSaveTest, ASlotThatWasNotWrittenIsNotMarked)
{
    for (pc::WriteStep step : {pc::WriteStep::Create, pc::WriteStep::Write, pc::WriteStep::Flush,
                               pc::WriteStep::Rename}) {
        SCOPED_TRACE(int(step));
        put("SAVE/seq.dat", std::string("\x07\x00", 2));
        pc::failWriteStep(step, 1);
        captureStdout();
        const short saved = pdataObj().saveGame(4);
        const std::string printed = capturedStdout();
        pc::failWriteStep(step, 0);
        EXPECT_EQ(saved, 0);
        EXPECT_NE(printed.find("SAVE\\DATA.4: "), std::string::npos) << printed;
        EXPECT_EQ(printed.find("seq.dat"), std::string::npos) << printed;
        EXPECT_FALSE(pdataObj().savedWithoutMark());
        EXPECT_EQ(read("SAVE/seq.dat"), std::string("\x07\x00", 2));
        EXPECT_FALSE(exists("SAVE/DATA.4"));
    }

    const std::filesystem::path slot = std::filesystem::path(dir_) / "SAVE" / "DATA.4";
    ASSERT_TRUE(std::filesystem::create_directory(slot));
    put("SAVE/seq.dat", std::string("\x07\x00", 2));
    captureStdout();
    const short saved = pdataObj().saveGame(4);
    const std::string printed = capturedStdout();
    EXPECT_EQ(saved, 0);
    EXPECT_NE(printed.find("SAVE\\DATA.4: "), std::string::npos) << printed;
    EXPECT_FALSE(pdataObj().savedWithoutMark());
    EXPECT_EQ(read("SAVE/seq.dat"), std::string("\x07\x00", 2));
    EXPECT_TRUE(std::filesystem::is_directory(slot));
    std::filesystem::remove(slot);

    ASSERT_EQ(pdataObj().saveGame(4), 1);
    EXPECT_FALSE(pdataObj().savedWithoutMark());
    EXPECT_EQ(read("SAVE/seq.dat"), std::string("\x03\x00", 2));
}

// A file cut anywhere is refused, and the game goes on as it was: the blocks before the cut are
// not taken, where a load block by block would leave them in place over the running game.
TEST_F(PdataSaveTest, AFileCutAtAnyBlockIsRefusedAndTheGameGoesOn)
{
    const std::string whole = saveBytes(5);
    const size_t cuts[] = {0,
                           2,
                           4,
                           PData::kOffState + 100,
                           PData::kOffRoleStats,
                           PData::kOffRoleStats + 1,
                           PData::kOffFinds,
                           PData::kOffFinds + 5,
                           PData::kOffLink,
                           PData::kOffLink + 42,
                           PData::kOffParty,
                           PData::kOffParty + 3 * 81 + 10,
                           PData::kOffScene,
                           PData::kOffScene + 100 * 81,
                           PData::kSaveSize - 1};
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        expectRefused(whole.substr(0, cut), "Failed to read data!\n");
    }
}

// A file that is not this game's save: the wrong magic, or the right magic on a file of another
// size. A longer file is refused too, where a load would not look behind the last slot: the
// strategy game's saves have the same names and magic, and are longer.
TEST_F(PdataSaveTest, OtherFilesUnderTheSaveNamesAreRefused)
{
    const std::string whole = saveBytes(5);
    expectRefused("SAVE" + whole.substr(4), "Invalid data fromat!\n");
    expectRefused(whole + std::string(100, '\0'), "Invalid data fromat!\n");
    expectRefused(whole + "x", "Invalid data fromat!\n");
    // Four bytes are enough to tell the magic: a file of just another one is of another format.
    expectRefused("SAVE", "Invalid data fromat!\n");
    expectRefused("save" + std::string(21381 + 9000, '\0'), "Failed to read data!\n");

    resetGame();
    captureStdout();
    EXPECT_EQ(pdataObj().loadGame(9), 0);  // no such slot
    EXPECT_EQ(capturedStdout(), "Failed to open the data file.\n");
}

// Every value the game later indexes by or counts with is checked before anything is taken,
// where a load would take them as they are.
TEST_F(PdataSaveTest, ValuesTheGameIndexesByAreChecked)
{
    const std::string whole = saveBytes(5);
    const int32_t st = PData::kOffState, rs = PData::kOffRoleStats, fs = PData::kOffFinds;
    const int32_t party = PData::kOffParty, sceneRoles = PData::kOffScene;
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, int>> words;  // offset, new s16 value
    } cases[] = {
        {"an empty party", {{st + 12, 0}}},
        {"a party of 16", {{st + 12, 16}}},
        {"164 scene roles", {{st + 14, 164}}},
        {"an effect volume of 10", {{st + 0, 10}}},
        {"music 2", {{st + 2, 2}}},
        {"a saved-link flag of 5", {{st + 6, 5}}},
        {"fast animations 3", {{st + 35442, 3}}},
        {"a last talk past the sentences", {{st + 6064 + 8, 2201}}},
        {"81 movies", {{st + 6390, 81}}},
        {"65 items", {{st + 6520, 65}}},
        {"item 103", {{st + 6392, 103}}},
        {"item -1 inside the count", {{st + 6392 + 2, -1}}},
        {"an item behind the count", {{st + 6392 + 20, 5}}},
        {"a grade of 3", {{st + 6526 + 40, 3}}},
        {"a grade of -1 inside the count", {{st + 6526 + 42, -1}}},
        {"21 entries in a book", {{st + 6726, 21}}},
        {"a drawn-on cell on layer 8", {{st + 6766 + 10, 8}}},
        {"a drawn-on cell of tile 2048", {{st + 6766 + 8, 2048}}},
        {"a drawn-on cell of tile -2", {{st + 6766 + 8, -2}}},
        {"a drawn-on cell walkable 2", {{st + 6766 + 12, 2}}},
        {"1025 drawn-on cells", {{st + 21102, 1025}}},
        {"an erased cell on layer -1", {{st + 21104 + 10, -1}}},
        {"a weapon that is armour", {{rs + 5 * 56 + 40, 17}}},
        {"armour 103", {{rs + 7 * 56 + 42, 103}}},
        {"an accessory that is a weapon", {{rs + 3 * 56 + 44, 3}}},
        {"element 3", {{rs + 9 * 56 + 20, 3}}},
        {"an element the mask lacks", {{rs + 9 * 56 + 36, 0}}},
        {"level 100", {{rs + 1 * 56 + 30, 100}}},
        {"a find of content -2", {{fs + 40 * 10 + 6, -2}}},
        {"a find available 2", {{fs + 41 * 10 + 8, 2}}},
        {"a party role facing 4", {{party + 81 + 4, 4}}},
        {"a party member missing", {{party + 2 * 81 + 8, 0}}},
        {"a party member who is no role", {{party + 10 + 4, 163}}},
        {"an active flag of 2", {{sceneRoles + 9 * 81 + 8, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = whole;
        for (const auto& [at, v] : c.words)
            le::put16(bytes.data() + at, uint16_t(int16_t(v)));
        expectRefused(bytes, "Invalid data fromat!\nSAVE\\DATA.5 holds ");
    }
    std::string unended = whole;
    std::memset(unended.data() + st + 6750, 'a', 14);
    expectRefused(unended, "Invalid data fromat!\n");
}

// The values at the ends of the ranges a save may hold load: effects silent (0) or at step 9,
// music off, no saved link, slow battle animations, a drawn-on cell of no tile (-1) or of the
// last tile a cell file may hold (2047), on layer 7 or walkable 0, an erased cell on layer 7.
TEST_F(PdataSaveTest, ValuesAtTheEndsOfTheirRangesLoad)
{
    const std::string whole = saveBytes(5);
    const int32_t st = PData::kOffState;
    const struct {
        const char* what;
        int32_t at;
        int value;
    } cases[] = {
        {"effects silent", st + 0, 0},
        {"effects at step 9", st + 0, 9},
        {"music off", st + 2, 0},
        {"no saved link", st + 6, 0},
        {"slow battle animations", st + 35442, 0},
        {"a drawn-on cell of no tile", st + 6766 + 8, -1},
        {"a drawn-on cell of tile 2047", st + 6766 + 8, 2047},
        {"a drawn-on cell on layer 7", st + 6766 + 10, 7},
        {"a drawn-on cell not walkable", st + 6766 + 12, 0},
        {"an erased cell on layer 7", st + 21104 + 10, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = whole;
        le::put16(bytes.data() + c.at, uint16_t(int16_t(c.value)));
        put("SAVE/DATA.5", bytes);
        resetGame();
        ASSERT_EQ(pdataObj().loadGame(5), 1);
        const std::vector<uint8_t> now = pdataObj().saveBytes();
        EXPECT_EQ(int16_t(le::get16(now.data() + c.at)), c.value);
    }
}

// The slot is written beside the old save and renamed over it: whatever step of the write
// fails, the old save stays whole and the save reports the failure. (Slot 99 writes no marker.)
// A slot file that does not open for reading and writing (read-only, another user's, or one
// that only writes) ends the save with the line of the open that failed, and the old save stays.
// A mark that does not open is said by its own line, with the slot saved. Run without root's
// rights, which open every file.
TEST_F(PdataSaveTest, ASlotThatDoesNotOpenForReadingAndWritingEndsTheSave)
{
    SKIP_WHERE_ROOT_RIGHTS_CANNOT_BE_DROPPED();
    namespace fs = std::filesystem;
    const fs::path folder(dir_);
    fs::permissions(folder, fs::perms(0755));
    fs::permissions(folder / "SAVE", fs::perms(0777));
    put("SAVE/seq.dat", std::string("\x07\x00", 2));
    fs::permissions(folder / "SAVE" / "seq.dat", fs::perms(0666));  // any user's to write
    put("SAVE/DATA.4", "an old save");
    fs::permissions(folder / "SAVE" / "DATA.4", fs::perms(0444));
    captureStdout();
    int r = withoutRootRights([] { return pdataObj().saveGame(4); });
    std::string printed = capturedStdout();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(printed.substr(0, 30), "Failed to open the data file.\n") << printed;
    EXPECT_NE(printed.find("; the old save is kept.\n"), std::string::npos) << printed;
    EXPECT_EQ(read("SAVE/DATA.4"), "an old save");
    EXPECT_EQ(read("SAVE/seq.dat"), std::string("\x07\x00", 2));

    put("SAVE/DATA.6", "an old save");
    fs::permissions(folder / "SAVE" / "DATA.6", fs::perms(0222));
    captureStdout();
    r = withoutRootRights([] { return pdataObj().saveGame(6); });
    printed = capturedStdout();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(printed, "Failed to open the data file.\nSAVE\\DATA.6: cannot open it for reading "
                       "and writing: Permission denied; the old save is kept.\n");
    fs::permissions(folder / "SAVE" / "DATA.6", fs::perms(0644));
    EXPECT_EQ(read("SAVE/DATA.6"), "an old save");
    EXPECT_EQ(read("SAVE/seq.dat"), std::string("\x07\x00", 2));

    // A mark that only writes is not replaced either; the slot before it is saved.
    fs::permissions(folder / "SAVE" / "seq.dat", fs::perms(0222));
    captureStdout();
    r = withoutRootRights([] { return pdataObj().saveGame(3); });
    printed = capturedStdout();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(printed.substr(0, 23), "Failed to open seq.dat\n") << printed;
    EXPECT_EQ(read("SAVE/DATA.3").size(), size_t(PData::kSaveSize));
    fs::permissions(folder / "SAVE" / "seq.dat", fs::perms(0666));
    EXPECT_EQ(read("SAVE/seq.dat"), std::string("\x07\x00", 2));
    // Both open for reading and writing: the save goes through.
    fs::permissions(folder / "SAVE" / "DATA.6", fs::perms(0666));
    EXPECT_EQ(withoutRootRights([] { return pdataObj().saveGame(6); }), 1);
    EXPECT_EQ(read("SAVE/DATA.6").size(), size_t(PData::kSaveSize));
    EXPECT_EQ(read("SAVE/seq.dat"), std::string("\x05\x00", 2));

    fs::permissions(folder / "SAVE" / "seq.dat", fs::perms(0444));
    captureStdout();
    r = withoutRootRights([] { return pdataObj().saveGame(5); });
    printed = capturedStdout();
    EXPECT_EQ(r, 0);
    const std::string says = "Failed to open seq.dat\nerrno=" + std::to_string(EACCES) + " \n";
    EXPECT_EQ(printed.substr(0, says.size()), says) << printed;
    EXPECT_EQ(read("SAVE/DATA.5").size(), size_t(PData::kSaveSize));
    EXPECT_EQ(read("SAVE/seq.dat"), std::string("\x05\x00", 2));
}

TEST_F(PdataSaveTest, AFailedWriteKeepsTheOldSave)
{
    const std::string old = saveBytes(99);
    pdState.money = 7;
    const struct {
        pc::WriteStep step;
        const char* printed;
    } cases[] = {
        {pc::WriteStep::Create, "Failed to open the data file.\nSAVE\\DATA.99: cannot create"},
        {pc::WriteStep::Write, "Failed to save data!\nSAVE\\DATA.99: cannot write"},
        {pc::WriteStep::Flush, "Failed to save data!\nSAVE\\DATA.99: cannot flush"},
        {pc::WriteStep::Rename, "Failed to save data!\nSAVE\\DATA.99: cannot put"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        pc::failWriteStep(c.step, 1);
        captureStdout();
        EXPECT_EQ(pdataObj().saveGame(99), 0);
        const std::string printed = capturedStdout();
        pc::failWriteStep(c.step, 0);
        EXPECT_EQ(printed.substr(0, std::string(c.printed).size()), c.printed);
        // The terminal says the old save is kept, as the strategy game says it.
        EXPECT_NE(printed.find("; the old save is kept.\n"), std::string::npos) << printed;
        EXPECT_TRUE(read("SAVE/DATA.99") == old);
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(std::filesystem::path(dir_) / "SAVE"),
                          std::filesystem::directory_iterator{}),
            1);  // no temporary left behind
    }

    // A slot that held no save claims none kept.
    pc::failWriteStep(pc::WriteStep::Write, 1);
    captureStdout();
    EXPECT_EQ(pdataObj().saveGame(98), 0);
    const std::string none = capturedStdout();
    pc::failWriteStep(pc::WriteStep::Write, 0);
    EXPECT_EQ(none, "Failed to save data!\nSAVE\\DATA.98: cannot write: No space left on device.\n");

    // The marker cannot be written (the second file created): the slot still is, and the save
    // reports the failure, saying the slot is saved.
    put("SAVE/seq.dat", std::string("\x07\x00", 2));
    pc::failWriteStep(pc::WriteStep::Create, 2);
    captureStdout();
    EXPECT_EQ(pdataObj().saveGame(2), 0);
    const std::string printed = capturedStdout();
    pc::failWriteStep(pc::WriteStep::Create, 0);
    const std::string opened =
        "Failed to open seq.dat\nerrno=" + std::to_string(EACCES) + " \n";  // the step's reason
    EXPECT_EQ(printed.substr(0, opened.size()), opened);
    EXPECT_NE(printed.find("; the game is saved in SAVE\\DATA.2.\n"), std::string::npos) << printed;
    EXPECT_TRUE(pdataObj().savedWithoutMark());
    const std::vector<uint8_t> game = pdataObj().saveBytes();
    EXPECT_TRUE(read("SAVE/DATA.2") == std::string(game.begin(), game.end()));
    EXPECT_EQ(read("SAVE/seq.dat"), std::string("\x07\x00", 2));

    // Without the SAVE folder nothing can be saved.
    std::filesystem::remove_all(std::filesystem::path(dir_) / "SAVE");
    captureStdout();
    EXPECT_EQ(pdataObj().saveGame(0), 0);
    EXPECT_EQ(capturedStdout().substr(0, 30), "Failed to open the data file.\n");
}

// The way back before a made-up link or a flash-back: slot 99 when it can be written; when it
// cannot, the game holds it in memory, says so in one line, and reads it wherever slot 99 is
// read, as the newer one; once slot 99 is written again, the disk's is read.
TEST_F(PdataSaveTest, AWayBackThatCannotBeWrittenIsHeldInMemoryUntilSlot99IsWritten)
{
    PData& pd = pdataObj();
    const auto moneyIn = [this](const std::string& file) {
        const std::string b = read(file);
        EXPECT_EQ(b.size(), size_t(PData::kSaveSize));
        return b.size() < size_t(PData::kSaveSize)
                   ? -1
                   : int32_t(le::get32(reinterpret_cast<const uint8_t*>(b.data()) +
                                       PData::kOffState + offsetof(PDATA_STATE, money)));
    };
    // Written: nothing is held in memory.
    pdState.money = 111;
    captureStdout();
    EXPECT_EQ(pd.saveWayBack(), 1);
    EXPECT_EQ(capturedStdout(), "");
    EXPECT_FALSE(pd.wayBackInMemory());
    EXPECT_EQ(moneyIn("SAVE/DATA.99"), 111);

    // Not written: the disk keeps the old way back; the new one is held and the terminal says so
    // once, after the save's own lines.
    pdState.money = 222;
    pc::failWriteStep(pc::WriteStep::Write, 1);
    captureStdout();
    EXPECT_EQ(pd.saveWayBack(), 1);
    std::string printed = capturedStdout();
    pc::failWriteStep(pc::WriteStep::Write, 0);
    EXPECT_EQ(printed.substr(0, 21), "Failed to save data!\n") << printed;
    EXPECT_EQ(timesSaid(printed, kWayBackKeptLine), 1) << printed;
    EXPECT_EQ(printed.substr(printed.size() - kWayBackKeptLine.size()), kWayBackKeptLine);
    EXPECT_TRUE(pd.wayBackInMemory());
    EXPECT_EQ(moneyIn("SAVE/DATA.99"), 111);
    pdState.money = 333;
    EXPECT_EQ(pd.canLoad(99), 1);
    EXPECT_EQ(pd.loadGame(99), 1);
    EXPECT_EQ(pdState.money, 222);
    // Another slot is the disk's.
    pdState.money = 777;
    ASSERT_EQ(pd.saveGame(5), 1);
    pdState.money = 333;
    EXPECT_EQ(pd.loadGame(5), 1);
    EXPECT_EQ(pdState.money, 777);

    // Without the SAVE folder: the newest way back is held (it replaces the older one), and
    // slot 99 still reads.
    std::filesystem::remove_all(std::filesystem::path(dir_) / "SAVE");
    pdState.money = 444;
    captureStdout();
    EXPECT_EQ(pd.saveWayBack(), 1);
    printed = capturedStdout();
    EXPECT_EQ(printed.substr(0, 30), "Failed to open the data file.\n") << printed;
    EXPECT_EQ(timesSaid(printed, kWayBackKeptLine), 1) << printed;
    pdState.money = 333;
    EXPECT_EQ(pd.canLoad(99), 1);
    EXPECT_EQ(pd.loadGame(99), 1);
    EXPECT_EQ(pdState.money, 444);

    // Slot 99 written again (by a plain save as well): the memory lets its copy go and the
    // disk's is read.
    std::filesystem::create_directories(std::filesystem::path(dir_) / "SAVE");
    pdState.money = 555;
    EXPECT_EQ(pd.saveGame(99), 1);
    EXPECT_FALSE(pd.wayBackInMemory());
    pdState.money = 333;
    EXPECT_EQ(pd.loadGame(99), 1);
    EXPECT_EQ(pdState.money, 555);
    EXPECT_EQ(moneyIn("SAVE/DATA.99"), 555);
    // Another slot written leaves a held way back where it is.
    pdState.money = 888;
    pc::failWriteStep(pc::WriteStep::Create, 1);
    captureStdout();
    pd.saveWayBack();
    capturedStdout();
    pc::failWriteStep(pc::WriteStep::Create, 0);
    ASSERT_TRUE(pd.wayBackInMemory());
    pdState.money = 666;
    ASSERT_EQ(pd.saveGame(5), 1);
    EXPECT_TRUE(pd.wayBackInMemory());
    EXPECT_EQ(pd.loadGame(99), 1);
    EXPECT_EQ(pdState.money, 888);
}

}  // namespace
