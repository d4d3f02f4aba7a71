// What the story battle draws, on small picture files of plain colours: pictures read with
// their indices and sizes checked (a short or foreign file draws nothing), fighters put on and
// taken off the battlefield, mirrored portraits and shadows, the status panel, and the FLC
// animations (too large, missing, of 16 bits, the fast setting decoding every frame, the last frame
// left on the screen, the sample actions ending clear), the six silhouettes of a hit, shadows and
// the pointer at their places, a fall putting back the background's own pixels and a number
// floating up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "lib/gviewprt.h"
#include "lib/text.h"
#include "story/plpics.h"
#include "story/plstage.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/capture.h"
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
        std::string shadows;
        for (int n = 0; n < 14; ++n)
            shadows += halves(45, 45, kShadowColour, 0);
        dir_.write("warsh.raw", shadows);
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
        {"background 0", s.loadBackground(0), 1},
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
    std::vector<std::vector<int>> seen, corner;
    std::vector<uint32_t> waits;
    // Outside the circles the screen stays as it was: three marked dots in its corner.
    GViewPort::putDot(0, 0, 9);
    GViewPort::putDot(1, 0, 10);
    GViewPort::putDot(0, 1, 11);
    auto* watch = new WaitWatch;
    watch->onWait = [&](uint32_t ms) {
        waits.push_back(ms);
        seen.push_back({pixel(320, 160), pixel(321, 160), pixel(320, 161), pixel(321, 161),
                        pixel(327, 160), pixel(328, 160), pixel(325, 164), pixel(326, 164)});
        corner.push_back({pixel(0, 0), pixel(1, 0), pixel(0, 1)});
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
    // The corner, 357 from the centre, is reached by the circle of radius 361, the 61st.
    ASSERT_EQ(corner.size(), 67u);
    EXPECT_EQ(corner[0], (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(corner[59], (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(corner[60], (std::vector<int>{B, B, B}));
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
        {0, 12, 80, kPortraitLeft}, {1, 12, 450, kPortraitLeft}, {1, 0, 450, kPortraitLeft},
        {0, 0, 80, kPortraitRight},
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

// Shadows stand at y 325 under each fighter: party member i at x 415 + 45 i, enemy i at 45 i.
// An enemy's shadow is mirrored unless it is record 6 or 12; every record from 0 to 84 is
// drawn. The fixture's shadows (45 x 45) are coloured on their left half (columns 0..21) only.
TEST_F(PlStageTest, ShadowsStandUnderTheirFightersAndOnlySixAndTwelveAreNotMirrored)
{
    PlStage s;
    ASSERT_TRUE(s.loadCommon());
    struct Case {
        short side, i, record;
        int x;
        bool mirrored;
    };
    const Case cases[] = {
        {1, 0, 0, 415, false}, {1, 1, 1, 460, false}, {1, 4, 5, 595, false},
        {1, 2, 6, 505, false}, {0, 0, 0, 0, true},     {0, 1, 1, 45, true},
        {0, 2, 5, 90, true},   {0, 2, 6, 90, false},   {0, 2, 7, 90, true},
        {0, 3, 11, 135, true}, {0, 3, 12, 135, false}, {0, 3, 13, 135, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + " " + std::to_string(c.i) + " record " +
                     std::to_string(c.record));
        GViewPort::bar(0, 0, 639, 479, 3);
        s.drawShadow(c.side, c.i, c.record);
        // The coloured half lies on the left unmirrored, on the right mirrored.
        const int first = c.mirrored ? c.x + 23 : c.x, last = first + 21;
        EXPECT_EQ(pixel(first, 325), kShadowColour);
        EXPECT_EQ(pixel(last, 369), kShadowColour);
        EXPECT_EQ(pixel(first, 324), 3);
        EXPECT_EQ(pixel(last, 370), 3);
        if (first > 0) {
            EXPECT_EQ(pixel(first - 1, 330), 3);
        }
        EXPECT_EQ(pixel(last + 1, 330), 3);
    }
}

// The blinking pointer over party member m stands at x 415 + 45 m, y 140 + 20 (m mod 2) and
// shows the frame it is given; taken off, the screen under it is back.
TEST_F(PlStageTest, ThePointerShowsItsFrameOverTheMember)
{
    PlStage s;
    ASSERT_TRUE(s.loadCommon());
    struct Case {
        short member, frame;
        int x, y;
    };
    const Case cases[] = {{0, 0, 415, 140}, {1, 3, 460, 160}, {4, 7, 595, 140}, {3, 6, 550, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        s.showPointer(c.member, c.frame);
        EXPECT_EQ(pixel(c.x, c.y), frameColour(c.frame));
        EXPECT_EQ(pixel(c.x + 39, c.y + 39), frameColour(c.frame));
        EXPECT_EQ(pixel(c.x - 1, c.y), 3);
        EXPECT_EQ(pixel(c.x, c.y + 40), 3);
        s.hidePointer();
        EXPECT_EQ(pixel(c.x, c.y), 3);
    }
}

// A fallen party member dissolves: 30,000 random pixels of the saved background are put back
// over him, a wait of 20 ms after every 2,000, then the whole background. Over a background of
// stripes a pixel a column wide, every pixel of his place is either still his or the
// background's own pixel of that place.
TEST_F(PlStageTest, AFallPutsBackThePixelsOfTheBackgroundWhereTheyBelong)
{
    auto stripe = [](int x) { return x % 2 ? 61 : 60; };
    std::string back = plainRecord(640, 320, 0);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 640; ++x)
            back[4 + size_t(y) * 640 + size_t(x)] = char(stripe(x));
    dir_.write("warbk.raw", back);
    PlStage s;
    ASSERT_TRUE(s.loadCommon());
    ASSERT_TRUE(s.loadBackground(0));
    story::pl::putOpaque(0, 0, story::pl::blank(640, 320, 3));
    ASSERT_EQ(s.loadRolePicture(1, 0, 1), 1);
    s.drawFighter(1, 0);  // at (415, 200), 40 x 80
    std::vector<uint32_t> waits;
    int wrong = 0, back_ = 0;
    auto* watch = new WaitWatch;
    watch->onWait = [&](uint32_t ms) {
        waits.push_back(ms);
        for (int y = 200; y < 280; ++y)
            for (int x = 415; x < 455; ++x) {
                const int p = pixel(x, y);
                if (p == stripe(x))
                    ++back_;
                else if (p != partyColour(1))
                    ++wrong;
            }
    };
    pc::setFrontend(watch);  // the machine owns it from here
    s.fall(1, 0, false);
    EXPECT_EQ(waits, std::vector<uint32_t>(15, 20));
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(back_, 0);
    EXPECT_EQ(pixel(415, 200), stripe(415));
    EXPECT_EQ(pixel(454, 279), stripe(454));
}

// A number floats up from a party member (x 415 + 45 i, y 200 + 20 (i mod 2)) in colour 96:
// moved up one pixel 20 times, 20 ms each, and then taken off.
TEST_F(PlStageTest, ANumberFloatsUpOnePixelTwentyTimes)
{
    TEXT* const kept = textObj;
    pc::settings().dataDir = HAL_STORY_DATA_DIR;
    textObj = new TEXT(3000, 255);  // the digits are read now
    pc::settings().dataDir = dir_.path().string();
    PlStage s;
    std::vector<uint32_t> waits;
    std::vector<int> top;  // the highest row of the number at each wait
    auto highest = [] {
        for (int y = 170; y < 250; ++y)
            for (int x = 455; x < 480; ++x)
                if (pixel(x, y) == 96)
                    return y;
        return -1;
    };
    auto* watch = new WaitWatch;
    watch->onWait = [&](uint32_t ms) {
        waits.push_back(ms);
        top.push_back(highest());
    };
    pc::setFrontend(watch);  // the machine owns it from here
    s.floatNumber(1, 1, 7);  // member 1: (460, 220)
    delete textObj;
    textObj = kept;
    EXPECT_EQ(waits, std::vector<uint32_t>(20, 20));
    ASSERT_EQ(top.size(), 20u);
    EXPECT_GE(top[0], 220);
    EXPECT_LE(top[0], 232);
    for (size_t k = 1; k < top.size(); ++k)
        EXPECT_EQ(top[k], top[0] - int(k)) << k;
    EXPECT_EQ(highest(), -1) << "taken off at the end";
}

// A text object whose ten digits are solid 12 x 12 blocks (every bit of "no.pat" set), its other
// fonts those of the role-playing sample set, all copied into `folder`.
TEXT* solidDigitsText(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    for (const char* name : {"chinese.len", "chinese.ndx", "chinese.pat"})
        fs::copy_file(fs::path(HAL_STORY_DATA_DIR) / name, folder / name,
                      fs::copy_options::overwrite_existing);
    {
        std::ofstream no(folder / "no.pat", std::ios::binary);
        const std::string ink(240, char(0xFF));  // ten digits of 24 bytes
        no.write(ink.data(), std::streamsize(ink.size()));
    }
    const std::string kept = pc::settings().dataDir;
    pc::settings().dataDir = folder.string();
    TEXT* t = new TEXT(3000, 255);  // the digits are read now
    pc::settings().dataDir = kept;
    return t;
}

// Every row a floating number is drawn on is put back when it goes: the screen under it is as
// it was. The digits are solid, so a number's last row (12 rows under the place given, the
// digits standing one row lower) has ink too.
TEST_F(PlStageTest, AFloatingNumberLeavesTheScreenAsItWas)
{
    TEXT* const kept = textObj;
    textObj = solidDigitsText(dir_.path() / "solid");
    PlStage s;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            pc::card().vram[size_t(y) * 640 + size_t(x)] = uint8_t(1 + (x + 3 * y) % 50);
    const std::vector<uint8_t> before(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480);
    // Ten digits, and numbers whose digits are counted through a 10 on the way (10, 105).
    for (const int32_t value : {1234567890, 105, 10})
        for (const short i : {0, 1}) {  // member 0 at (415, 200), member 1 at (460, 220)
            SCOPED_TRACE(testing::Message() << value << " at member " << i);
            s.floatNumber(1, i, value);
            size_t changed = 0;
            for (size_t k = 0; k < before.size(); ++k)
                changed += pc::card().vram[k] != before[k];
            EXPECT_EQ(changed, 0u);
        }
    delete textObj;
    textObj = kept;
}

// A floating number starts at its fighter: party member i at (415 + 45 i, 200 + 20 (i mod 2)),
// enemy i at (45 i, the same y), and the one large enemy at (its width + 5, 60). The digits stand
// one row under that place, so a one-digit number first covers x .. x + 11, y + 1 .. y + 12.
TEST_F(PlStageTest, AFloatingNumberStartsAtItsFightersPlace)
{
    struct Case {
        short side, i, enemyWidth, x, y;
    } cases[] = {
        {1, 0, 40, 415, 200}, {1, 1, 40, 460, 220}, {1, 2, 40, 505, 200},
        {0, 0, 40, 0, 200},   {0, 1, 40, 45, 220},  {0, 3, 40, 135, 220},
        {0, 0, 148, 153, 60},
    };
    TEXT* const kept = textObj;
    textObj = solidDigitsText(dir_.path() / "solid");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " fighter " << c.i << " enemy width "
                                        << c.enemyWidth);
        GViewPort::bar(0, 0, 639, 479, 1);
        PlStage s;
        s.setEnemySize(c.enemyWidth, 80);
        int x1 = 640, y1 = 480, x2 = -1, y2 = -1;
        bool first = true;
        auto* watch = new WaitWatch;
        watch->onWait = [&](uint32_t) {
            if (!first)
                return;
            first = false;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    if (pixel(x, y) == PlStage::kFlashColour) {
                        x1 = std::min(x1, x), y1 = std::min(y1, y);
                        x2 = std::max(x2, x), y2 = std::max(y2, y);
                    }
        };
        pc::setFrontend(watch);  // the machine owns it from here
        s.floatNumber(c.side, c.i, 7);
        EXPECT_EQ(x1, c.x);
        EXPECT_EQ(y1, c.y + 1);
        EXPECT_EQ(x2, c.x + 11);
        EXPECT_EQ(y2, c.y + 12);
    }
    delete textObj;
    textObj = kept;
}

// A picture drawn mirrored is drawn whole, its last column first, anywhere on the 640 x 480
// screen: at the top left corner and against the bottom right one.
TEST_F(PlStageTest, AMirroredPictureIsDrawnWholeUpToTheScreensEdges)
{
    story::pl::Image img = story::pl::blank(10, 6, 0);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 10; ++c)
            img[4 + size_t(r) * 10 + size_t(c)] = char(20 + c + 10 * r);
    for (const int at : {0, 1}) {
        const int x0 = at ? 630 : 0, y0 = at ? 474 : 0;
        SCOPED_TRACE(x0);
        GViewPort::bar(0, 0, 639, 479, 3);
        story::pl::putTransparent(x0, y0, img, true);
        int wrong = 0;
        for (int r = 0; r < 6; ++r)
            for (int k = 0; k < 10; ++k)
                if (pixel(x0 + k, y0 + r) != 20 + (9 - k) + 10 * r)
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

// A silhouette puts every non-zero pixel of the picture in the one colour and lets the screen
// through where the picture is 0, from its first pixel to its last: a 3 x 2 picture {5, 0, 7 /
// 0, 9, 1} in colour 96 at (100, 100) over a screen of colour 3, as it is and mirrored. The
// picture's size (the four bytes before its pixels) stays as it is.
TEST_F(PlStageTest, ASilhouetteColoursEveryPixelButThoseOfColourZero)
{
    story::pl::Image img = story::pl::blank(3, 2, 0);
    const char pixels[6] = {5, 0, 7, 0, 9, 1};
    std::copy(std::begin(pixels), std::end(pixels), img.begin() + 4);
    const struct {
        bool mirrored;
        int row0[3], row1[3];
    } cases[] = {
        {false, {96, 3, 96}, {3, 96, 96}},
        {true, {96, 3, 96}, {96, 96, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mirrored);
        GViewPort::bar(0, 0, 639, 479, 3);
        story::pl::putSilhouette(100, 100, img, 96, c.mirrored);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(pixel(100 + k, 100), c.row0[k]) << k;
            EXPECT_EQ(pixel(100 + k, 101), c.row1[k]) << k;
        }
        EXPECT_EQ(pixel(99, 100), 3);
        EXPECT_EQ(pixel(103, 101), 3);
    }
    // The picture itself is left as it was.
    EXPECT_TRUE(std::equal(std::begin(pixels), std::end(pixels), img.begin() + 4));

    // Only pixels change, never the picture's size: a picture of 1 x 600 (its height's high
    // byte 2) put in colour 1 at y -300 covers rows 0 to 299 of the screen and stops there.
    const story::pl::Image tall = story::pl::blank(1, 600, 5);
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        GViewPort::bar(0, 0, 639, 479, 3);
        story::pl::putSilhouette(10, -300, tall, 1, mirrored);
        for (const int y : {0, 150, 299})
            EXPECT_EQ(pixel(10, y), 1) << y;
        EXPECT_EQ(pixel(10, 300), 3);
    }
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
    // Both lamps (11 x 75) stand at y 388, so they fill rows 388..462, clear of the digits.
    for (const int lamp : {x + 20, x + 31}) {
        EXPECT_EQ(pixel(lamp, 387), 3) << lamp - x;
        EXPECT_NE(pixel(lamp, 388), 3) << lamp - x;
        EXPECT_NE(pixel(lamp + 10, 462), 3) << lamp - x;
        EXPECT_EQ(pixel(lamp, 463), 3) << lamp - x;
    }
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
    captureStdout();
    const short opened = a.open("mmm/w.ooo");
    EXPECT_EQ(capturedStdout(),
              "flxlib: the animation mmm/w.ooo has 16 bits a pixel, and the screen 8; it is not "
              "played.\n");
    EXPECT_EQ(opened, 0);

    PlStage s;
    GViewPort::bar(0, 0, 639, 479, 3);
    const std::vector<uint8_t> before = pc::visibleIndices();
    captureStdout();
    const short played = s.playAnimation("mmm/w.ooo", false, false);
    capturedStdout();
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
