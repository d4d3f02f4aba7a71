// Roles: the 71-byte record and role definition files, placement, facings and turns, keyed
// values, and pictures from the people array.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/coordrry.h"
#include "engine_files.h"
#include "lib/file.h"
#include "engine/gamedata.h"
#include "engine/grole.h"
#include "engine/gscene.h"
#include "role_record.h"
#include "tests/support/capture.h"

namespace {

// Counts how many times the role calls its on-move callback; returning 1 is what the callback
// hands back to the role.
class MoveCounter : public TheObj {
public:
    short moved()
    {
        ++count;
        return 1;
    }
    int count = 0;
};

// A people file of `count` persons with 2 frames of 1 x 1 pixel: picture k of person p has
// the pixel p * 8 + k.
std::string tinyPeople(int count)
{
    // Header of magic, width 1, height 1, 2 frames and the count; each person then has 4 facings
    // of 2 frames, 8 pictures each of a 4-byte size and one pixel.
    Bytes b;
    b.raw("peo2").i16(1).i16(1).i16(2).i16(count);
    for (int p = 0; p < count; ++p)
        for (int k = 0; k < 8; ++k)
            b.i16(1).i16(1).u8(p * 8 + k);
    return b.s;
}

}  // namespace

TEST(RoleRecord, SeventyOneBytesAreItsFields)
{
    std::string bytes(71, '\0');
    // i * 37 + 11 gives neighbouring bytes different values, so a field read from the wrong offset
    // shows up.
    for (int i = 0; i < 71; ++i)
        bytes[size_t(i)] = char(i * 37 + 11);
    ROLE_RECORD r;
    decodeRoleRecord(reinterpret_cast<const uint8_t*>(bytes.data()), &r);
    EXPECT_EQ(r.x, le::get16(&bytes[0]));
    EXPECT_EQ(r.facing, le::get16(&bytes[8]));
    EXPECT_EQ(r.kind, uint8_t(bytes[10]));
    EXPECT_EQ(r.entries[0].key, le::get16(&bytes[11]));
    // 15 entries of a 16-bit key and a 16-bit value start at byte 11: 11 + 15 x 4 = 71, and entry
    // 14's value sits at 11 + 14 x 4 + 2 = 69.
    EXPECT_EQ(r.entries[14].value, le::get16(&bytes[69]));
    std::string back(71, '\0');
    encodeRoleRecord(r, reinterpret_cast<uint8_t*>(back.data()));
    EXPECT_EQ(back, bytes);
}

TEST(RoleRecord, RoleFilesEndAtTheirCountAShortRecordOrTheLimit)
{
    std::string rec(71, '\0');
    // roleRecord's arguments as the tests use them are x, y, id, person, facing and kind; its
    // entries are left with key -1.
    encodeRoleRecord(roleRecord(4, 5, 6, 7, 2, 1), reinterpret_cast<uint8_t*>(rec.data()));
    struct Case {
        std::string bytes;
        int limit;
        size_t records;
    };
    // A 16-bit count comes first; reading stops at the count, at a record shorter than 71 bytes,
    // or at the limit, and a negative, zero or one-byte count yields no records.
    const Case cases[] = {
        {Bytes().i16(2).s + rec + rec, 249, 2},
        {Bytes().i16(3).s + rec + rec + rec.substr(0, 70), 249, 2},  // short last record
        {Bytes().i16(3).s + rec + rec + rec, 2, 2},                  // limit
        {Bytes().i16(-1).s + rec, 249, 0},
        {std::string(1, '\1'), 249, 0},  // short count
        {Bytes().i16(0).s + rec, 249, 0},
    };
    for (const Case& c : cases) {
        MemStream s(c.bytes);
        const std::vector<ROLE_RECORD> got = readRoleFile(s, c.limit);
        ASSERT_EQ(got.size(), c.records);
        for (const ROLE_RECORD& r : got) {
            EXPECT_EQ(r.id, 6);
            EXPECT_EQ(r.kind, 1);
            EXPECT_EQ(r.entries[3].key, -1);
        }
    }
}

class GRoleTest : public DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        put("tiny.peo", tinyPeople(3));
        // Every GRoleTest runs with a people file of 3 persons, so person numbers 0..2 have
        // pictures.
        ASSERT_EQ(people.load("tiny.peo"), 1);
    }
    GPeopleArray people;
};

TEST_F(GRoleTest, SetupPlacesTheRoleUnlessTheRecordLeavesItToTheGame)
{
    GRole r;
    MoveCounter counter;
    r.setOnMove(objMethod(&MoveCounter::moved), &counter);
    // setPos alone calls the on-move callback once; the counts below show which setups move the
    // role.
    r.setPos(3, 4);
    ASSERT_EQ(counter.count, 1);
    // An x of -1 leaves placement to the game: the position set before stays and no on-move call
    // is made.
    ROLE_RECORD placed = roleRecord(-1, 9, 7, 1, 2, 1);
    EXPECT_EQ(r.setup(&placed, &people), 1);
    EXPECT_EQ(r.getX(), 3);
    EXPECT_EQ(r.getY(), 4);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(r.isActive(), 1);
    EXPECT_EQ(r.getFacing(), 2);
    // Frames per facing come from the people file, which has 2.
    EXPECT_EQ(r.getFramesPerFacing(), 2);
    EXPECT_EQ(r.getAnim(0), -1);
    EXPECT_EQ(r.isStanding(), 0);
    ROLE_RECORD there = roleRecord(10, 11, 7, 1, 0);
    EXPECT_EQ(r.setup(&there, &people), 1);
    EXPECT_EQ(r.getX(), 10);
    EXPECT_EQ(r.getY(), 11);
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(r.isStanding(), 1);
    // A null record or a null people array fails the setup, and a null record also leaves the role
    // inactive.
    EXPECT_EQ(r.setup(nullptr, &people), 0);
    EXPECT_EQ(r.isActive(), 0);
    EXPECT_EQ(r.setup(&there, nullptr), 0);
}

// The role takes the record's facing; one outside 0..3 would stop the turns and draw another
// person's pictures, so the role faces 1 instead (unlike the plain rule). Its record copy, the
// one the games save, keeps the facing the file held.
TEST_F(GRoleTest, ABadFacingInTheRecordBecomesOne)
{
    for (int f : {-1, 4, 300}) {
        GRole r;
        ROLE_RECORD rec = roleRecord(1, 1, 1, 1, f);
        ASSERT_EQ(r.setup(&rec, &people), 1);
        EXPECT_EQ(r.getFacing(), 1);
        EXPECT_EQ(r.getRecord()->facing, f);
        // With facing 1 the left turn is 3, as in the turn table of FacingsTurnsAndSteps.
        EXPECT_EQ(r.leftFacing(), 3);
        EXPECT_NE(r.image(), nullptr);
    }
}

TEST_F(GRoleTest, APersonBeyondThePeopleFileHasNoPicture)
{
    // Person 3 is one past the last of the 3 persons; 5000 and -1 are also outside, and each gives
    // no picture.
    for (int person : {3, 5000, -1}) {
        GRole r;
        ROLE_RECORD rec = roleRecord(1, 1, 1, person, 0);
        ASSERT_EQ(r.setup(&rec, &people), 1);
        EXPECT_EQ(r.image(), nullptr) << person;
    }
    GRole r;
    ROLE_RECORD rec = roleRecord(1, 1, 1, 2, 3);
    ASSERT_EQ(r.setup(&rec, &people), 1);
    // Picture of person 2, facing 3, frame 0: 2 x 8 + 3 x 2 + 0 = 22.
    EXPECT_EQ(uint8_t(r.image()[4]), 2 * 8 + 3 * 2 + 0);
    r.nextFrame();
    EXPECT_EQ(uint8_t(r.image()[4]), 2 * 8 + 3 * 2 + 1);
    r.nextFrame();
    // With 2 frames a facing, the second nextFrame wraps from frame 1 back to 0.
    EXPECT_EQ(r.getFrame(), 0);
    // A frame is set only within the facing's frames.
    for (short f : {2, -1, 1, 5})
        r.setFrame(f);
    EXPECT_EQ(r.getFrame(), 1);
    EXPECT_EQ(uint8_t(r.image()[4]), 2 * 8 + 3 * 2 + 1);
}

TEST(GRole, FacingsTurnsAndSteps)
{
    GRole r;
    // An out-of-range facing is ignored and setFacing returns the facing kept, here 3.
    EXPECT_EQ(r.setFacing(3), 3);
    EXPECT_EQ(r.setFacing(4), 3);
    EXPECT_EQ(r.setFacing(-1), 3);
    const short turns[4][3] = {{2, 3, 1}, {3, 2, 0}, {1, 0, 3}, {0, 1, 2}};
    // Facing 0 steps up (y - 1), 1 down, 2 left (x - 1) and 3 right; aheadXBy and aheadYBy scale
    // the step by the distance given.
    const short dx[4] = {0, 0, -1, 1}, dy[4] = {-1, 1, 0, 0};
    for (short f = 0; f < 4; ++f) {
        r.setPos(10, 20);
        r.setFacing(f);
        EXPECT_EQ(r.leftFacing(), turns[f][0]);
        EXPECT_EQ(r.rightFacing(), turns[f][1]);
        EXPECT_EQ(r.backFacing(), turns[f][2]);
        EXPECT_EQ(r.getFacing(), f);
        EXPECT_EQ(r.aheadXBy(3), 10 + 3 * dx[f]);
        EXPECT_EQ(r.aheadYBy(3), 20 + 3 * dy[f]);
        r.step();
        EXPECT_EQ(r.getX(), 10 + dx[f]);
        EXPECT_EQ(r.getY(), 20 + dy[f]);
    }
}

TEST(GRole, FaceToTurnsTowardTheLongerDistance)
{
    struct Case {
        short dx, dy, facing;
    };
    // The axis with the larger distance decides the facing, and a tie goes to the horizontal: 2,
    // -2 faces right (3) and -2, 2 faces left (2).
    const Case cases[] = {{2, -2, 3}, {1, -2, 0}, {-1, 2, 1}, {-2, 2, 2},
                          {-3, 0, 2}, {0, 5, 1},  {4, 1, 3}};
    for (const Case& c : cases) {
        GRole r;
        r.setPos(50, 50);
        r.setFacing(0);
        EXPECT_EQ(r.faceTo(short(50 + c.dx), short(50 + c.dy)), c.facing) << c.dx << "," << c.dy;
    }
    GRole r;
    r.setFacing(2);
    EXPECT_EQ(r.faceTo(0, 0), 2);  // its own cell
}

TEST(GRole, NextValueCyclesThroughTheEntriesOfTheKey)
{
    GRole r;
    ROLE_RECORD rec = roleRecord(0, 0, 1, 0, 1);
    rec.entries[0] = {5, 100};
    rec.entries[1] = {5, 0};  // no value: skipped
    rec.entries[2] = {3, 300};
    rec.entries[3] = {5, 200};
    GPeopleArray none;
    ASSERT_EQ(r.setup(&rec, &none), 1);
    r.setKey(5);
    // Entry 1 is looked at first but has value 0, entry 2 has another key, so entry 3 gives 200
    // and becomes the last hit; the search then wraps round to entry 0.
    EXPECT_EQ(r.nextValue(), 200);  // a fresh role looks at entry 1 first
    EXPECT_EQ(r.getLastHit(), 3);
    EXPECT_EQ(r.nextValue(), 100);
    EXPECT_EQ(r.nextValue(), 200);
    r.setKey(3);
    EXPECT_EQ(r.nextValue(), 300);
    EXPECT_EQ(r.nextValue(), 300);
    r.setKey(-1);  // empty entries never match
    EXPECT_EQ(r.nextValue(), 0);
    r.setKey(9);
    EXPECT_EQ(r.nextValue(), 0);
    short* keys = nullptr;
    // All 15 keys are returned; keys[i] is entry i's key, and entry 14, never set, keeps the empty
    // key -1.
    EXPECT_EQ(r.getKeys(&keys), 15);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys[0], 5);
    EXPECT_EQ(keys[2], 3);
    EXPECT_EQ(keys[14], -1);
}

TEST(GRole, ResetKeepsTheStateAndTheAnimWords)
{
    GRole r;
    r.setState(7);
    r.setAnim(2, 9);
    r.setExtra(4);
    r.setPos(5, 6);
    r.setFacing(0);
    r.setKey(3);
    // reset clears the position, extra, key, active flag and picture and sets the facing back to
    // 1, but leaves the state and the anim words as they were.
    r.reset();
    EXPECT_EQ(r.getState(), 7);
    EXPECT_EQ(r.getAnim(2), 9);
    EXPECT_EQ(r.getExtra(), 0);
    EXPECT_EQ(r.getX(), 0);
    EXPECT_EQ(r.getFacing(), 1);
    EXPECT_EQ(r.getKey(), 0);
    EXPECT_EQ(r.isActive(), 0);
    EXPECT_EQ(r.image(), nullptr);
}

// The sample role files, on the scenes that links bring them to (and each city's own, which a
// new game reads): records a game can place and draw.
TEST(GRoleSample, SampleRoleFilesArePlaceableOnTheirScenes)
{
    useSampleData();
    std::set<std::pair<std::string, std::string>> uses;  // scene file, role file
    // Gives the scene file of a frame, or an empty string if the frame cannot be opened and read.
    auto sceneOf = [](const std::string& frameName) {
        GScene frame;
        File f("frame\\" + frameName);
        return f.open(File::kRead) && frame.read(&f) ? std::string(frame.getSceneFile())
                                                     : std::string();
    };
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(HAL_DATA_DIR) / "frame")) {
        const std::string name = e.path().filename().string();
        GScene frame;
        File f("frame\\" + name);
        ASSERT_TRUE(f.open(File::kRead) && frame.read(&f)) << name;
        // A frame's own role file has the frame's base name with the .rle extension and is used
        // only when it exists in the peo folder.
        const std::string own = name.substr(0, name.rfind('.')) + ".rle";
        if (pc::fileExists("peo\\" + own))
            uses.insert({frame.getSceneFile(), own});
        for (int i = 0; i < frame.getLinkCount(); ++i)
            if (std::string(frame.getLinks()[i].roleFile) != "none")
                uses.insert({sceneOf(frame.getLinks()[i].frame), frame.getLinks()[i].roleFile});
    }
    ASSERT_TRUE(uses.count({"city0.sq2", "city0.rle"}));
    GameData data;
    data.setDataDir("bin\\map");
    ASSERT_EQ(data.loadRoleFile("mirel2.peo"), 1);
    std::string loaded;
    int wanderers = 0;
    // The set is ordered by scene file, so each scene is loaded once for all the role files used
    // on it.
    for (const auto& [scene, roles] : uses) {
        SCOPED_TRACE(scene + " with " + roles);
        if (scene != loaded) {
            captureStdout();
            const short opened = data.loadScene(scene.c_str());
            const std::string said = capturedStdout();
            ASSERT_EQ(opened, 1) << said;
            loaded = scene;
        }
        File f("peo\\" + roles);
        ASSERT_EQ(f.open(File::kRead), 1);
        for (const ROLE_RECORD& rec : readRoleFile(f, 249)) {
            EXPECT_GE(rec.id, 0);
            EXPECT_LE(rec.id, 248);
            short x = rec.x, y = rec.y;
            // A record with x or y of -1 takes its cell from the scene's Mvp data for its id; when
            // none is found the record is skipped.
            if ((x == -1 || y == -1) && !data.getMvp()->find(rec.id, &x, &y))
                continue;  // the game leaves it out
            EXPECT_EQ(data.getMsk().at(x, y), 0) << rec.id;
            GRole r;
            ASSERT_EQ(r.setup(&rec, data.getPeople()), 1);
            EXPECT_NE(r.image(), nullptr) << rec.id;
            if (rec.kind == 1) {
                ++wanderers;
                // Records of kind 1 must stand within the Mvp area kept for their id, and the
                // samples must hold at least two of them.
                EXPECT_EQ(data.getMvp()->contains(rec.id, x, y), 1) << rec.id;
            }
        }
    }
    EXPECT_GE(wanderers, 2);
}
