// The title program run end to end on the sample data: the opening and the ending with their
// pictures and captions seen in screen dumps, Esc and other keys during a caption and during the
// wait, and the exit codes of bad command lines, short memory and missing files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "pc/launchwd.h"
#include "showdir.h"
#include "tests/support/golden.h"

namespace {

const std::string kWord = pc::launchWord();
const std::string kMemoryLine = "Largest available memory block size = 8000000 bytes.\n";
constexpr int kEvery = 600;  // ms between dumps; every wait lasts 1000

int opening(int k) { return 1389 + k; }
int ending(int k) { return 1634 + k; }

std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// Most glyphs of its caption each picture was seen with.
std::vector<int> typedPerPicture(const std::vector<Shot>& shots, int pictures)
{
    std::vector<int> typed(size_t(pictures), -1);
    for (const Shot& s : shots) {
        EXPECT_TRUE(s.clean) << "picture " << s.picture << " has stray pixels";
        if (s.picture >= 0)
            typed[size_t(s.picture)] = std::max(typed[size_t(s.picture)], s.typed);
    }
    return typed;
}

// The first picture of the opening with its caption half typed, kept as a golden screen
// (HAL_RERECORD=1 re-records it; see tests/support/golden.h).
TEST(TitleProgram, GoldenScreenOfTheOpening)
{
    const ShowData& data = ShowData::get();
    const int halfCaption = 150 * (data.length(opening(0)) / 2) + 75;  // mid-glyph
    ShowDir dir;
    const Outcome r =
        dir.run({"0", kWord}, "wait " + std::to_string(halfCaption) + "; dump screen.png; end 0");
    EXPECT_EQ(r.code, 0) << r.err;
    const Shot shot = readShot(dir / "screen.png", false);
    EXPECT_EQ(shot.picture, 0);
    EXPECT_GT(shot.typed, 0);
    EXPECT_TRUE(matchesGoldenPicture("title/golden/opening.png", readPng(dir / "screen.png")));
}

TEST(TitleProgram, OpeningShowsTenPicturesWithTheirCaptions)
{
    const ShowData& data = ShowData::get();
    int total = pictureMs(0);
    for (int k = 0; k < 9; ++k)
        total += pictureMs(data.length(opening(k)));
    std::string upper = kWord;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    ShowDir dir;
    const Outcome r = dir.run({"0", upper}, sampling(0, "", kEvery, total / kEvery + 10));
    EXPECT_EQ(r.code, 66) << r.err;
    EXPECT_EQ(r.out, kMemoryLine);
    const std::vector<Shot> shots = dir.shots(false);
    EXPECT_EQ(picturesSeen(shots), range(0, 9));
    const std::vector<int> typed = typedPerPicture(shots, 10);
    for (int k = 0; k < 9; ++k) {
        EXPECT_GT(data.length(opening(k)), 0);
        EXPECT_EQ(typed[size_t(k)], data.length(opening(k))) << "picture " << k;
    }
    EXPECT_EQ(typed[9], 0) << "the last picture has no caption";
}

// Virtual time is what the show waits for: its last picture is up just before the sum of its
// delays, and the program has ended just after it.
TEST(TitleProgram, TheOpeningLastsTheSumOfItsDelays)
{
    const ShowData& data = ShowData::get();
    int total = pictureMs(0);
    for (int k = 0; k < 9; ++k)
        total += pictureMs(data.length(opening(k)));
    // The script's clock starts at the first key test, after the first glyph of the caption.
    const int start = total - 150;
    ShowDir dir;
    const Outcome r = dir.run({"0", kWord}, "wait " + std::to_string(start - 50) +
                                                "\ndump d000.png\nwait 100\ndump d001.png\n");
    EXPECT_EQ(r.code, 66) << r.err;
    const std::vector<Shot> shots = dir.shots(false);
    ASSERT_EQ(shots.size(), 1u) << "the show ended more than 50 ms after " << total << " ms";
    EXPECT_EQ(shots[0].picture, 9);
}

TEST(TitleProgram, EndingShowsEighteenPicturesWithTheirCaptions)
{
    const ShowData& data = ShowData::get();
    int total = 0;
    for (int k = 0; k < 18; ++k)
        total += pictureMs(data.length(ending(k)));
    ShowDir dir;
    const Outcome r = dir.run({"1", kWord}, sampling(0, "", kEvery, total / kEvery + 10));
    EXPECT_EQ(r.code, 66) << r.err;
    EXPECT_EQ(r.out, kMemoryLine);
    const std::vector<Shot> shots = dir.shots(true);
    EXPECT_EQ(picturesSeen(shots), range(0, 17));
    const std::vector<int> typed = typedPerPicture(shots, 18);
    for (int k = 0; k < 18; ++k)
        EXPECT_EQ(typed[size_t(k)], data.length(ending(k))) << "picture " << k;
}

// A key while the caption of opening picture 3 is typed or during the wait after it; dumps are
// taken from the key on.
TEST(TitleProgram, KeysDuringACaptionAndDuringTheWait)
{
    const ShowData& data = ShowData::get();
    int start3 = 0, rest = pictureMs(0);
    for (int k = 0; k < 9; ++k)
        (k < 3 ? start3 : rest) += pictureMs(data.length(opening(k)));
    const int typing3 = 150 * data.length(opening(3)), full3 = data.length(opening(3));
    const struct {
        const char* key;
        bool inWait;
        std::vector<int> seen;
        int typed3;  // -1: not seen; 0: cut short
    } cases[] = {
        {"", true, range(3, 9), full3},
        {"esc", false, range(3, 9), 0},  // ends that caption only
        {"esc", true, {9}, -1},          // ends the pictures; the last one still comes
        {"a", false, range(3, 9), full3},
        {"a", true, range(4, 9), -1},  // the wait is cut short, the key thrown away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.inWait ? " in the wait" : " in the caption"));
        const int at = start3 + (c.inWait ? typing3 + 100 : typing3 / 2);
        ShowDir dir;
        const Outcome r = dir.run({"0", kWord}, sampling(at, c.key, kEvery, rest / kEvery + 6));
        EXPECT_EQ(r.code, 66) << r.err;
        EXPECT_EQ(r.out, kMemoryLine);
        const std::vector<Shot> shots = dir.shots(false);
        EXPECT_EQ(picturesSeen(shots), c.seen);
        const std::vector<int> typed = typedPerPicture(shots, 10);
        if (c.typed3 == 0) {
            EXPECT_GT(typed[3], 0);
            EXPECT_LT(typed[3], full3);
        } else {
            EXPECT_EQ(typed[3], c.typed3);
        }
        for (int k = 4; k < 9; ++k) {
            if (typed[size_t(k)] >= 0) {
                EXPECT_EQ(typed[size_t(k)], data.length(opening(k))) << "picture " << k;
            }
        }
    }
}

TEST(TitleProgram, ExitCodes)
{
    const std::string usage = "Usage:[haltit][0|1][p#######]\n";
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* freeMemory;
        const char* removed;
        const char* script;
        int code;
        std::string out;
    } cases[] = {
        {"wrong launch word", {"0", "pzkrvx"}, "8000000", "", "", 1, kMemoryLine},
        {"launch word too long", {"0", kWord + "q"}, "8000000", "", "", 1, kMemoryLine},
        {"one argument", {"0"}, "8000000", "", "", 1, kMemoryLine + usage},
        {"three arguments", {"1", kWord, "x"}, "8000000", "", "", 1, kMemoryLine + usage},
        {"short memory",
         {"0", kWord},
         "3999999",
         "",
         "key esc",
         255,
         "Largest available memory block size = 3999999 bytes.\nNot enough XMS memory!!!\n"},
        {"just enough memory",
         {"0", "x"},
         "4000000",
         "",
         "",
         1,
         "Largest available memory block size = 4000000 bytes.\n"},
        {"font file missing", {"0", kWord}, "8000000", "chinese.len", "", 1, kMemoryLine + "17\n"},
        {"no opening pictures", {"0", kWord}, "8000000", "haltit.raw", "", 66, kMemoryLine},
        {"no ending pictures", {"1", kWord}, "8000000", "halend.raw", "", 66, kMemoryLine},
        {"no music",
         {"0", kWord},
         "8000000",
         "sound/haltit.xmi",
         "key esc\nkey esc",
         66,
         kMemoryLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowDir dir;
        if (*c.removed)
            dir.remove(c.removed);
        const Outcome r = dir.run(c.args, c.script, {{"PC_FREE_MEMORY", c.freeMemory}});
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

}  // namespace
