// What the story battle draws, on small picture files of plain colours: pictures read with
// their indices and sizes checked (a short or foreign file draws nothing), fighters put on and
// taken off the battlefield, mirrored portraits and shadows, the status panel, and the FLC
// animations (too large, missing, of 16 bits, the fast setting decoding every frame, the last frame
// left on the screen, the sample actions ending clear) and the six silhouettes of a hit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lib/gviewprt.h"
#include "story/plstage.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/flc16.h"
#include "tests/story/plpics_fixture.h"
#include "tools/mkdata/flcenc.h"

namespace {

using story::PlAnimation;
using story::PlStage;

constexpr int kBackColour = 100;                       // + background number
inline int partyColour(int row) { return 110 + row; }  // first half of a role row
inline int enemyColour(int row) { return 120 + row; }  // second half
constexpr int kSpecialColour = 130, kShadowColour = 131;
constexpr int kPortraitLeft = 140, kPortraitRight = 141;
constexpr int kLampColour = 150;  // + lamp record

// A record of w x h, the left half one colour and the right half another.
std::string halves(int w, int h, int left, int right)
{
    std::string s = plainRecord(w, h, left);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            s[4 + size_t(y) * size_t(w) + size_t(x)] = char(right);
    return s;
}

std::string flc(int w, int h, const std::vector<flcenc::Pixels>& frames)
{
    std::vector<uint8_t> rgb(768, 0);
    const auto f = flcenc::encode(true, w, h, frames, 5, rgb.data());
    return std::string(f.begin(), f.end());
}

class PlStageTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        saved_ = pc::settings();
        std::string back;
        for (int n = 0; n < 3; ++n)
            back += plainRecord(640, 320, kBackColour + n);
        dir_.write("warbk.raw", back);
        std::string roles;
        for (int row = 0; row < 3; ++row)
            roles += plainRecord(40, 80, partyColour(row)) + plainRecord(40, 80, enemyColour(row));
        dir_.write("warrole.raw", roles);
        dir_.write("warspec.raw", plainRecord(148, 148, kSpecialColour));
        dir_.write("warsh.raw",
                   halves(45, 45, kShadowColour, 0) + halves(45, 45, kShadowColour, 0));
        std::string heads;
        for (int n = 0; n < 13; ++n)
            heads += halves(125, 150, kPortraitLeft, kPortraitRight);
        dir_.write("head.dat", heads);
        std::string digits, lamps;
        for (int d = 0; d < 10; ++d)
            digits += plainRecord(7, 7, 1);
        for (int k = 0; k < 20; ++k)
            lamps += plainRecord(11, 75, kLampColour + k);
        dir_.write("sno.raw", digits);
        dir_.write("light.raw", lamps);
        dir_.write("plpnt.raw", pointerFile());
        dir_.write("warmenu.raw", menuFile());
        pc::settings().dataDir = dir_.path().string();
        GViewPort::bar(0, 0, 639, 479, 3);
    }
    void TearDown() override
    {
        pc::settings() = saved_;
        EventTest::TearDown();
    }

    TempDir dir_{"plstage"};
    pc::Settings saved_;
};

TEST_F(PlStageTest, PicturesAreReadOnlyWithinTheirFilesAndSizes)
{
    PlStage s;
    EXPECT_TRUE(s.loadCommon());
    struct Case {
        const char* what;
        short got, want;
    };
    const Case cases[] = {
        {"background 2", s.loadBackground(2), 1},
        {"background -1", s.loadBackground(-1), 0},
        {"background 3 (past the file)", s.loadBackground(3), 0},
        {"background 23", s.loadBackground(23), 0},
        {"party row 2", s.loadRolePicture(1, 0, 2), 1},
        {"enemy row 1", s.loadRolePicture(0, 1, 1), 1},
        {"row 3 (past the file)", s.loadRolePicture(1, 1, 3), 0},
        {"row 163", s.loadRolePicture(1, 1, 163), 0},
        {"row -1", s.loadRolePicture(0, 2, -1), 0},
        {"fighter 5", s.loadRolePicture(1, 5, 0), 0},
        {"special of its size", s.loadSpecialPicture(3, 0, 148, 148), 1},
        {"special of another size", s.loadSpecialPicture(4, 0, 200, 200), 0},
        {"special past the file", s.loadSpecialPicture(4, 4, 148, 148), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_TRUE(s.hasPicture(1, 0));
    EXPECT_FALSE(s.hasPicture(1, 1));
    EXPECT_TRUE(s.hasPicture(0, 3));
    EXPECT_FALSE(s.hasPicture(0, 4));

    // A missing file is told apart from a bad row: the battle cannot go on without it.
    dir_.remove("warrole.raw");
    dir_.remove("warspec.raw");
    EXPECT_EQ(s.loadRolePicture(1, 0, 0), -1);
    EXPECT_EQ(s.loadSpecialPicture(0, 0, 148, 148), -1);
    // Short files of the common pictures refuse the set-up.
    dir_.write("light.raw", plainRecord(11, 75, 1));
    PlStage t;
    EXPECT_FALSE(t.loadCommon());
}

TEST_F(PlStageTest, FightersStandAtTheirPlacesAndComeOffTheBattlefield)
{
    PlStage s;
    ASSERT_TRUE(s.loadCommon());
    ASSERT_TRUE(s.loadBackground(1));
    s.drawBackground(1);
    EXPECT_EQ(pixel(320, 160), kBackColour + 1);
    EXPECT_EQ(pixel(10, 400), kPanelColour);  // the lower panel
    ASSERT_EQ(s.loadRolePicture(1, 1, 2), 1);
    ASSERT_EQ(s.loadRolePicture(0, 2, 0), 1);
    s.drawFighter(1, 1);
    s.drawFighter(0, 2);
    EXPECT_EQ(pixel(415 + 45, 220), partyColour(2));
    EXPECT_EQ(pixel(415 + 45 + 39, 220 + 79), partyColour(2));
    EXPECT_EQ(pixel(2 * 45 + 5, 200), enemyColour(0));
    s.hitFlash(1, 1, true);
    EXPECT_EQ(pixel(415 + 45 + 20, 220 + 70), partyColour(2));
    EXPECT_EQ(pixel(415 + 45, 220), kAsleepColour);  // asleep: the mark on him
    s.fall(1, 1, false);
    s.eraseFighter(0, 2);
    EXPECT_EQ(pixel(415 + 45 + 20, 260), kBackColour + 1);
    EXPECT_EQ(pixel(2 * 45 + 5, 200), kBackColour + 1);

    // A large enemy stands on the ground line with its size.
    s.setEnemySize(148, 148);
    ASSERT_EQ(s.loadSpecialPicture(0, 0, 148, 148), 1);
    s.drawFighter(0, 0);
    EXPECT_EQ(pixel(5, 280 - 148), kSpecialColour);
    EXPECT_EQ(pixel(5 + 147, 279), kSpecialColour);
}

// The headless front end, looking at the screen before each wait.
class WaitWatch : public pc::Headless {
public:
    void sleepMs(uint32_t ms) override
    {
        if (onWait)
            onWait(ms);
        pc::Headless::sleepMs(ms);
    }
    std::function<void(uint32_t)> onWait;
};

TEST_F(PlStageTest, AHitShowsTheFightersSilhouetteSixTimes)
{
    PlStage s;
    ASSERT_TRUE(s.loadCommon());
    ASSERT_TRUE(s.loadBackground(1));
    s.drawBackground(1);
    ASSERT_EQ(s.loadRolePicture(1, 1, 2), 1);
    s.drawFighter(1, 1);
    // Party member 1 stands at (460, 220); the screen in the middle of him at each wait.
    std::vector<int> seen;
    std::vector<uint32_t> waits;
    auto* watch = new WaitWatch;
    watch->onWait = [&](uint32_t ms) {
        seen.push_back(pixel(460 + 20, 220 + 40));
        waits.push_back(ms);
    };
    pc::setFrontend(watch);  // the machine owns it from here
    s.hitFlash(1, 1, false);
    EXPECT_EQ(seen, std::vector<int>(6, 96)) << "six times the silhouette in colour 96";
    EXPECT_EQ(waits, std::vector<uint32_t>(6, 50));
    EXPECT_EQ(pixel(460 + 20, 220 + 40), partyColour(2)) << "then the fighter again";
}

// A background without an opening animation comes in circles growing from the centre (320,
// 160) of the battlefield: radius 1, 7, 13, ... up to 397 (67 circles), each shown for 10 ms,
// before the whole picture stands.
TEST_F(PlStageTest, ABackgroundWithoutAnOpeningGrowsInCirclesFromTheCentre)
{
    PlStage s;
    ASSERT_TRUE(s.loadCommon());
    ASSERT_TRUE(s.loadBackground(1));
    std::vector<std::vector<int>> seen;
    std::vector<uint32_t> waits;
    auto* watch = new WaitWatch;
    watch->onWait = [&](uint32_t ms) {
        waits.push_back(ms);
        seen.push_back({pixel(320, 160), pixel(321, 160), pixel(320, 161), pixel(321, 161),
                        pixel(327, 160), pixel(328, 160), pixel(325, 164), pixel(326, 164)});
    };
    pc::setFrontend(watch);  // the machine owns it from here
    s.drawBackground(1);
    EXPECT_EQ(waits, std::vector<uint32_t>(67, 10));
    const int B = kBackColour + 1, S = 3;  // the background, the screen before it
    ASSERT_GE(seen.size(), 2u);
    // Radius 1: the centre and its four neighbours (distance 1), not (321, 161) at 1.41.
    EXPECT_EQ(seen[0], (std::vector<int>{B, B, B, S, S, S, S, S}));
    // Radius 7: (327, 160) at 7 and (325, 164) at 6.4 in, (328, 160) and (326, 164) at 7.2 out.
    EXPECT_EQ(seen[1], (std::vector<int>{B, B, B, B, B, S, B, S}));
    EXPECT_EQ(pixel(0, 0), B);
    EXPECT_EQ(pixel(639, 319), B);
}

TEST_F(PlStageTest, PortraitsAndShadowsOfEnemiesAreMirroredSaveTwo)
{
    PlStage s;
    ASSERT_TRUE(s.loadCommon());
    s.saveScreens();
    struct Case {
        short side, portrait;
        int x, leftColour;  // colour of the portrait's leftmost column on the screen
    };
    const Case cases[] = {
        {1, 3, 450, kPortraitLeft}, {0, 3, 80, kPortraitRight},  {0, 6, 80, kPortraitLeft},
        {0, 12, 80, kPortraitLeft}, {1, 12, 450, kPortraitLeft},
    };
    for (const Case& c : cases) {
        s.drawPortrait(c.side, c.portrait);
        EXPECT_EQ(pixel(c.x, 10), c.leftColour) << c.side << " " << c.portrait;
        EXPECT_EQ(pixel(c.side ? 80 : 450, 10), 3) << "the other place is put back";
    }
    // Beyond the portraits there is nothing to draw, and both places are put back.
    for (short n : {short(78), short(-1), short(13)}) {
        s.drawPortrait(1, n);
        EXPECT_EQ(pixel(450, 10), 3) << n;
    }
    s.drawShadow(1, 0, 1);
    s.drawShadow(0, 0, 1);
    s.drawShadow(0, 1, 85);  // no such record
    EXPECT_EQ(pixel(415, 330), kShadowColour);
    EXPECT_EQ(pixel(415 + 44, 330), 3);
    EXPECT_EQ(pixel(44, 330), kShadowColour);  // mirrored: the drawn half on the right
    EXPECT_EQ(pixel(0, 330), 3);
    EXPECT_EQ(pixel(45 + 44, 330), 3);
}

TEST_F(PlStageTest, APanelShowsNumbersAndLampsOfTheElement)
{
    struct LampCase {
        short element;
        int32_t value, most;
        short record;
    };
    const LampCase lamps[] = {
        {1, 100, 100, 3},  {2, 1, 100, 4},   {4, 50, 100, 9}, {8, 51, 100, 14}, {16, 25, 100, 16},
        {16, 26, 100, 17}, {0, 100, 100, 3}, {1, 0, 100, 0},  {1, 5, 0, 0},
    };
    for (const LampCase& c : lamps)
        EXPECT_EQ(PlStage::lampPicture(c.element, c.value, c.most), c.record)
            << c.element << " " << c.value << "/" << c.most;

    PlStage s;
    ASSERT_TRUE(s.loadCommon());
    s.saveScreens();
    s.drawPanel(1, 2, -5, 1234, 2000, 88, 4);  // no name sentence: the renderer is absent
    const int x = 419 + 88;
    EXPECT_EQ(pixel(x + 20, 378), 255);
    EXPECT_EQ(pixel(x + 20 + 6 * 3, 378), 255);  // four digits
    EXPECT_EQ(pixel(x + 20, 400), kLampColour + PlStage::lampPicture(4, 1234, 2000));
    EXPECT_EQ(pixel(x + 31, 400), kLampColour + PlStage::lampPicture(4, 88, 100));
    // Five digits of HP and three of spirit end inside the panel, clear of the next one.
    s.drawPanel(1, 1, -5, 28066, 30000, 100, 4);
    EXPECT_EQ(pixel(419 + 44 + 43, 378), 255);
    EXPECT_EQ(pixel(419 + 44 + 43 - 6 * 5 + 1, 378), 255);
    EXPECT_EQ(pixel(419 + 44 + 43, 465), 255);
    EXPECT_EQ(pixel(419 + 88, 378), 3) << "the next panel is left alone";
    EXPECT_EQ(pixel(419 + 88, 465), 3);
    // Fallen: a single digit 0, and both lamps still there, of the element's colour (4 is the
    // third of five: records 8..11) at the lowest of its four levels.
    s.drawPanel(1, 2, -5, 0, 2000, 0, 4);
    EXPECT_EQ(pixel(x + 20, 378), 255);
    EXPECT_EQ(pixel(x + 20 + 7, 378), 3);
    EXPECT_EQ(pixel(x + 20, 400), kLampColour + 8);
    EXPECT_EQ(pixel(x + 31, 400), kLampColour + 8);
}

TEST_F(PlStageTest, AnimationsThatDoNotFitOrAreMissingAreNotPlayed)
{
    PlStage s;
    dir_.write("mmm/big.ooo", flc(640, 321, {flcenc::Pixels(640 * 321, 9)}));
    dir_.write("mmm/fits.ooo", flc(64, 32, {flcenc::Pixels(64 * 32, 9)}));
    GViewPort::bar(0, 0, 639, 479, 3);
    EXPECT_EQ(s.playAnimation("mmm/big.ooo", false, false), 0);
    EXPECT_EQ(s.playAnimation("mmm/none.ooo", false, false), 0);
    EXPECT_EQ(s.playAnimation("mmm/fits.ooo", true, true), 1);
    // The last frame stays, mirrored to the right edge, over the battlefield as it was.
    EXPECT_EQ(pixel(639, 0), 9);
    EXPECT_EQ(pixel(639 - 63, 31), 9);
    EXPECT_EQ(pixel(639 - 64, 0), 3);
    EXPECT_EQ(pixel(639, 32), 3);
}

// The frames are laid over the battlefield a byte a pixel: a 16-bit animation is refused with a
// line saying so, and nothing is drawn.
TEST_F(PlStageTest, SixteenBitAnimationsAreNotPlayed)
{
    dir_.write("mmm/w.ooo", sixteenBitAnimation(64, 32, 0x0909));
    PlAnimation a;
    testing::internal::CaptureStdout();
    const short opened = a.open("mmm/w.ooo");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "flxlib: the animation mmm/w.ooo has 16 bits a pixel, and the screen 8; it is not "
              "played.\n");
    EXPECT_EQ(opened, 0);

    PlStage s;
    GViewPort::bar(0, 0, 639, 479, 3);
    const std::vector<uint8_t> before = pc::visibleIndices();
    testing::internal::CaptureStdout();
    const short played = s.playAnimation("mmm/w.ooo", false, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(played, 0);
    EXPECT_TRUE(pc::visibleIndices() == before);
}

// The battle leaves an animation's last frame on the screen, so the sample set's actions end on
// a clear one: the battlefield as it was.
TEST_F(PlStageTest, TheSampleActionsEndOnAClearFrame)
{
    pc::settings().dataDir = HAL_STORY_DATA_DIR;
    const story::pl::Image under = story::pl::blank(640, 320, 3);
    std::set<std::string> seen;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(HAL_STORY_DATA_DIR) + "/mmm")) {
        const std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        PlAnimation a;
        ASSERT_EQ(a.open(("mmm/" + name).c_str()), 1);
        story::pl::Image shown, last;
        while (a.next(false, false, under, shown))
            last = shown;
        EXPECT_EQ(a.frame(), a.frames() - 1) << "every frame decoded";
        EXPECT_EQ(last, under);
        seen.insert(name);
    }
    for (const char* name :
         {"attk1.ooo", "attk5a.ooo", "att03.ooo", "att05.ooo", "group.ooo", "plm74.ooo",
          "plm75.ooo", "plm76.ooo", "plm00.ooo", "change.ooo", "autowar.ooo", "plmm67a.ooo"})
        EXPECT_TRUE(seen.count(name)) << name;
}

TEST_F(PlStageTest, FastAnimationsDecodeEveryFrameAndDrawEveryOther)
{
    // Five frames, each adding one column of its own colour: frame k shows columns 0..k, so
    // frames stored as deltas are right only when every frame before them was decoded.
    std::vector<flcenc::Pixels> frames;
    flcenc::Pixels p(size_t(16 * 8), 0);
    for (int k = 0; k < 5; ++k) {
        for (int y = 0; y < 8; ++y)
            p[size_t(y) * 16 + size_t(k)] = uint8_t(20 + k);
        frames.push_back(p);
    }
    dir_.write("mmm/grow.ooo", flc(16, 8, frames));
    const story::pl::Image under = story::pl::blank(640, 320, 3);
    struct Case {
        bool fast, mirrored;
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {false, false, {0, 1, 2, 3, 4}}, {true, false, {0, 2, 4}}, {true, true, {0, 2, 4}}};
    for (const Case& c : cases) {
        PlAnimation a;
        ASSERT_EQ(a.open("mmm/grow.ooo"), 1);
        std::vector<int> drawn;
        story::pl::Image shown;
        while (a.next(c.fast, c.mirrored, under, shown)) {
            drawn.push_back(a.frame());
            for (int col = 0; col < 6; ++col) {
                const int x = c.mirrored ? 639 - col : col;
                EXPECT_EQ(uint8_t(shown[4 + size_t(x)]), col <= a.frame() ? 20 + col : 3)
                    << "frame " << a.frame() << " column " << col;
            }
        }
        EXPECT_EQ(drawn, c.drawn);
    }
}

}  // namespace
