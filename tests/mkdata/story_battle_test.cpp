// The role-playing mode's battle files in its sample set: the pictures at the places and sizes
// the battle reads them, fighters that look different, and the animations and sounds it plays.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/mkdata/reference.h"

namespace {

namespace fs = std::filesystem;

const fs::path kStory = HAL_STORY_DATA_DIR;

using ref::Picture;
using ref::pictureAt;

std::set<uint8_t> colourSet(const Picture& p) { return {p.px.begin(), p.px.end()}; }

TEST(StoryBattleData, PicturesLieWhereTheBattleReadsThem)
{
    struct Case {
        const char* file;
        size_t size;   // of the whole file; 0: at least the last record
        size_t first;  // offset of the first record
        size_t step;   // from one record to the next
        int count, w, h;
    } cases[] = {
        {"warbk.raw", 23 * 204804, 0, 204804, 23, 640, 320},
        {"warrole.raw", 163 * 6408, 0, 6408, 163, 40, 80},     // facing left, the party's
        {"warrole.raw", 163 * 6408, 3204, 6408, 163, 40, 80},  // facing right, the enemy's
        {"warspec.raw", 118352, 0, 0, 1, 148, 148},
        {"warspec.raw", 118352, 21908, 0, 1, 200, 200},
        {"warspec.raw", 118352, 61912, 0, 1, 156, 218},
        {"warspec.raw", 118352, 95924, 3204, 7, 40, 80},
        {"warsh.raw", 85 * 2029, 0, 2029, 85, 45, 45},
        {"head.dat", 0, 0, 18754, 78, 125, 150},
        {"sno.raw", 10 * 53, 0, 53, 10, 7, 7},
        {"light.raw", 20 * 829, 0, 829, 20, 11, 75},
        {"plpnt.raw", 16840, 0, 1604, 8, 40, 40},
        {"plpnt.raw", 16840, 12832, 0, 1, 40, 60},
        {"plpnt.raw", 16840, 15236, 0, 1, 40, 40},
        {"warmenu.raw", 102404 + 16 * 1951, 0, 0, 1, 640, 160},
        {"warmenu.raw", 102404 + 16 * 1951, 102404, 1951, 16, 59, 33},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = ref::readFile(kStory / c.file);
        if (c.size) {
            EXPECT_EQ(b.size(), c.size) << c.file;
        }
        for (int k = 0; k < c.count; ++k) {
            const size_t at = c.first + size_t(k) * c.step;
            ASSERT_LE(at + 4 + size_t(c.w * c.h), b.size()) << c.file << " record " << k;
            EXPECT_EQ(ref::le16(b, at), c.w) << c.file << " at " << at;
            EXPECT_EQ(ref::le16(b, at + 2), c.h) << c.file << " at " << at;
        }
    }
}

// Every fighter shows something, the party's rows differ from one another, the halves of a row
// are two pictures (it faces both ways), and the backgrounds, the lamps and the buttons are
// each their own.
TEST(StoryBattleData, PicturesCanBeToldApart)
{
    const std::vector<uint8_t> roles = ref::readFile(kStory / "warrole.raw");
    std::set<std::vector<uint8_t>> party;
    for (int row = 0; row < 162; ++row) {
        const Picture left = pictureAt(roles, size_t(row) * 6408);
        const Picture right = pictureAt(roles, size_t(row) * 6408 + 3204);
        EXPECT_GE(colourSet(left).size(), 4u) << "row " << row;
        EXPECT_NE(left.px, right.px) << "row " << row;
        if (row <= 20)
            party.insert(left.px);
    }
    EXPECT_EQ(party.size(), 21u);

    struct Distinct {
        const char* file;
        size_t first, step;
        int count;
    } sets[] = {
        {"warbk.raw", 0, 204804, 23}, {"light.raw", 0, 829, 20}, {"warmenu.raw", 102404, 1951, 16},
        {"sno.raw", 0, 53, 10},       {"plpnt.raw", 0, 1604, 8}, {"warspec.raw", 95924, 3204, 7},
    };
    for (const Distinct& d : sets) {
        const std::vector<uint8_t> b = ref::readFile(kStory / d.file);
        std::set<std::vector<uint8_t>> seen;
        for (int k = 0; k < d.count; ++k)
            seen.insert(pictureAt(b, d.first + size_t(k) * d.step).px);
        EXPECT_EQ(seen.size(), size_t(d.count)) << d.file;
    }
    // The battlefields and the lower screen are drawn whole: colour 0 is clear elsewhere.
    const std::vector<uint8_t> fields = ref::readFile(kStory / "warbk.raw");
    for (int n = 0; n < 23; ++n)
        EXPECT_FALSE(colourSet(pictureAt(fields, size_t(n) * 204804)).count(0)) << "field " << n;
    EXPECT_FALSE(colourSet(pictureAt(ref::readFile(kStory / "warmenu.raw"), 0)).count(0));
}

// The animations are FLC files no larger than the battlefield, with frames to show; an enemy's
// file ("a") exists for some actions only, so the battle turns the party's file for the others.
// The sounds are RIFF WAVE files.
TEST(StoryBattleData, AnimationsAndSoundsTheBattlePlays)
{
    struct Case {
        const char* name;
        bool present;
    } animations[] = {
        {"frame/l001.mmm", true},  {"frame/l006.mmm", true},  {"mmm/attk1.ooo", true},
        {"mmm/attk5.ooo", true},   {"mmm/attk1a.ooo", true},  {"mmm/attk2a.ooo", false},
        {"mmm/att03.ooo", true},   {"mmm/att03a.ooo", true},  {"mmm/att05.ooo", true},
        {"mmm/att05a.ooo", false}, {"mmm/group.ooo", true},   {"mmm/groupa.ooo", false},
        {"mmm/plm74.ooo", true},   {"mmm/plm75.ooo", true},   {"mmm/plm76.ooo", true},
        {"mmm/plm00.ooo", true},   {"mmm/plm00a.ooo", true},  {"mmm/plm01a.ooo", false},
        {"mmm/plm112.ooo", true},  {"mmm/change.ooo", true},  {"mmm/autowar.ooo", true},
        {"mmm/plmm67a.ooo", true}, {"mmm/plmm64a.ooo", true}, {"mmm/plmm21a.ooo", true},
    };
    for (const Case& c : animations) {
        ASSERT_EQ(fs::exists(kStory / c.name), c.present) << c.name;
        if (!c.present)
            continue;
        const std::vector<uint8_t> b = ref::readFile(kStory / c.name);
        ASSERT_GE(b.size(), 128u) << c.name;
        EXPECT_EQ(ref::le32(b, 0), b.size()) << c.name;
        EXPECT_EQ(ref::le16(b, 4) & 0xFFFF, 0xAF12) << c.name;
        EXPECT_GE(ref::le16(b, 6), 2) << c.name;  // frames
        EXPECT_EQ(ref::le16(b, 8), 640) << c.name;
        EXPECT_EQ(ref::le16(b, 10), 320) << c.name;
    }
    for (const char* n :
         {"kill", "att03", "att05", "ready2", "group", "plm00", "man0-1", "man0-1a", "man1-2",
          "magic", "cure1", "injured1", "g02", "level", "learn", "change", "autowar"}) {
        const std::vector<uint8_t> b = ref::readFile(kStory / "wav" / (std::string(n) + ".wav"));
        ASSERT_GE(b.size(), 44u) << n;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << n;
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << n;
    }
}

}  // namespace
