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

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};

// The image record at `at`: int16 width, int16 height, the pixels.
Picture pictureAt(const std::vector<uint8_t>& b, size_t at)
{
    Picture p{ref::le16(b, at), ref::le16(b, at + 2), {}};
    if (p.w > 0 && p.h > 0 && at + 4 + size_t(p.w * p.h) <= b.size())
        p.px.assign(b.begin() + long(at + 4), b.begin() + long(at + 4 + size_t(p.w * p.h)));
    return p;
}

std::set<uint8_t> colours(const Picture& p) { return {p.px.begin(), p.px.end()}; }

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
        EXPECT_GE(colours(left).size(), 4u) << "row " << row;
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
        EXPECT_FALSE(colours(pictureAt(fields, size_t(n) * 204804)).count(0)) << "field " << n;
    EXPECT_FALSE(colours(pictureAt(ref::readFile(kStory / "warmenu.raw"), 0)).count(0));
}

}  // namespace
