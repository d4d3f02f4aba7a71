// The battle screen's animations: each steps to its end and leaves the screen as it found it,
// the dissolve, FLC animations cut at the screen's edges and refused when larger than the
// screen or of 16 bits, and golden screens of a hit and of a special in the middle of their
// animations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gsound.h"
#include "pc/ail.h"
#include "tests/support/capture.h"
#include "tools/mkdata/flcenc.h"
#include "screenfixture.h"
#include "tests/support/flc16.h"

namespace {

class Animations : public WarScreenTest {
protected:
    void SetUp() override
    {
        WarScreenTest::SetUp();
        w = std::make_unique<WarWindow>(dice);
        ASSERT_EQ(w->init(params), 1);
    }
    // An FLC of w x h in the test's folder: colour `c` everywhere but a column of colour 0 at
    // the left edge, one pixel of colour `mark` at the top-left; `frames` equal frames.
    std::string flc(const std::string& name, int fw, int fh, int frames, uint8_t c = 40,
                    uint8_t mark = 200)
    {
        flcenc::Pixels px(size_t(fw) * size_t(fh), c);
        for (int y = 0; y < fh; ++y)
            px[size_t(y) * size_t(fw)] = 0;
        px[1] = mark;
        std::vector<flcenc::Pixels> all(size_t(frames), px);
        for (int f = 1; f < frames; ++f)
            all[size_t(f)][2] = uint8_t(f);  // every frame differs a little
        std::vector<uint8_t> bytes = flcenc::encode(true, fw, fh, all, 50);
        dir.write("t/" + name, std::string(bytes.begin(), bytes.end()));
        return "t\\" + name;
    }

    std::unique_ptr<WarWindow> w;
};

// Every animation runs to its end: its waits add up, something showed meanwhile, and the
// screen is what it was before.
TEST_F(Animations, EachStepsToItsEndAndPutsTheScreenBack)
{
    struct Case {
        const char* name;
        std::function<void(WarAnimations&)> play;
        uint64_t ms;
    };
    const Case cases[] = {
        {"blink", [](WarAnimations& a) { a.blink(true, 1); }, 8 * 60},
        {"walk up", [](WarAnimations& a) { a.walk(true, 0, 3); }, 10 * 30 + 10 * 50},
        {"walk down", [](WarAnimations& a) { a.walk(false, 2, 0); }, 10 * 30 + 10 * 50},
        {"bolt", [](WarAnimations& a) { a.bolt(true, 2, 0); }, 15 * 15},
        {"hit flash", [](WarAnimations& a) { a.hitFlash(false, 1); }, 6 * 100 + 10},
        {"rising number", [](WarAnimations& a) { a.risingNumber(false, 3, 1234); }, 20 * 20},
        // 160 pixels wide: 90 ms a frame after the first of 8.
        {"bomb", [](WarAnimations& a) { a.playFlc("mov\\bomb2.flc", 149, 108, true, "x"); },
         7 * 90},
        // 450 wide: 45 ms; 640 wide: 20 ms.
        {"band", [](WarAnimations& a) { a.playFlc("mov\\halm21.flc", 115, 200, true, 0); }, 9 * 45},
        {"whole screen",
         [](WarAnimations& a) { a.playFlc("mov\\halg3a.flc", 0, 0, true, "nosound"); }, 9 * 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> before = pc::visibleIndices();
        int shown = 0;
        hl->waits = 0;
        hl->waited = 0;
        hl->onWait = [&](int, uint32_t) {
            if (pc::visibleIndices() != before)
                ++shown;
        };
        c.play(w->anim);
        hl->onWait = nullptr;
        EXPECT_EQ(hl->waited, c.ms);
        EXPECT_GT(shown, 0);
        EXPECT_TRUE(pc::visibleIndices() == before);
    }
}

// A confused unit neither walks nor shoots; a flash ends with its mark on.
TEST_F(Animations, ConfusedUnitsStayAndKeepTheirMark)
{
    w->rules.order(true, 0).state = -1;
    w->drawSoldier(true, 0, 0);
    const std::vector<uint8_t> before = pc::visibleIndices();
    hl->waited = 0;
    w->anim.walk(true, 0, 1);
    w->anim.bolt(true, 0, 1);
    EXPECT_EQ(hl->waited, 0u);
    w->anim.hitFlash(true, 0);
    EXPECT_TRUE(pc::visibleIndices() == before);
}

// A unit that leaves the field fades away point by point; then its soldier and its panel are
// gone and the field shows.
TEST_F(Animations, DissolveFadesTheSoldierAndTakesThePanel)
{
    officerTable[51].troops = 0;
    const int x = soldierX(1), y = kSoldierY[0];
    const std::vector<uint8_t> men = area(x, y, 60, 60);
    std::vector<uint8_t> field(60 * 60);
    for (size_t i = 0; i < field.size(); ++i)
        field[i] = uint8_t(w->soldierBackgrounds[0][1][4 + i]);
    auto fieldShare = [&] {
        const std::vector<uint8_t> now = area(x, y, 60, 60);
        int same = 0, differ = 0;
        for (size_t i = 0; i < now.size(); ++i)
            if (men[i] != field[i]) {
                ++differ;
                same += now[i] == field[i];
            }
        return double(same) / differ;
    };
    double halfway = -1;
    hl->waits = 0;
    hl->onWait = [&](int n, uint32_t) {
        if (n == 1)
            halfway = fieldShare();
    };
    WarEvent e;
    e.kind = WarEventKind::LeaveField;
    e.player = false;
    e.unit = 1;
    w->report(e);
    hl->onWait = nullptr;
    EXPECT_EQ(hl->waits, 20000 / WarAnimations::kDissolveBatch + 1);
    // After 1500 of 20000 points about a third of the men are gone (1 - e^(-1500/3600)).
    EXPECT_GT(halfway, 0.25);
    EXPECT_LT(halfway, 0.45);
    EXPECT_EQ(area(x, y, 60, 60), field);
    EXPECT_EQ(pixel(panelX(1) + 1, kPanelY[0] + 1),
              uint8_t(w->panelBackgrounds[0][1][size_t(4 + 75 + 1)]));
}

// The dissolve's points come from the battle's dice, x drawn before y, each mod 60: with the
// dice at px + 60 and py, then 0 for ever, the first batch of points puts the field back at
// (px, py) and (0, 0) of the soldier's square and nowhere else.
TEST_F(WarScreenTest, TheDissolveDrawsItsPointsFromTheBattlesDice)
{
    ScriptedDice scripted({}, 1);
    WarWindow w(scripted);
    ASSERT_EQ(w.init(params), 1);
    const int x = soldierX(0), y = kSoldierY[1];
    const std::vector<uint8_t> men = area(x, y, 60, 60);
    std::vector<uint8_t> field(60 * 60);
    for (size_t i = 0; i < field.size(); ++i)
        field[i] = uint8_t(w.soldierBackgrounds[1][0][4 + i]);
    // A point where the soldier hides the field, and so does he at its mirror (py, px).
    auto hides = [&](int px, int py) {
        return men[size_t(py * 60 + px)] != field[size_t(py * 60 + px)];
    };
    int px = -1, py = -1;
    for (int b = 1; b < 60 && px < 0; ++b)
        for (int a = b + 1; a < 60 && px < 0; ++a)
            if (hides(a, b) && hides(b, a))
                px = a, py = b;
    ASSERT_GE(px, 0);

    scripted.set({px + 60, py}, 0);
    std::vector<uint8_t> first;
    hl->onWait = [&](int, uint32_t) {
        if (first.empty())
            first = area(x, y, 60, 60);
    };
    officerTable[40].troops = 0;
    WarEvent e;
    e.kind = WarEventKind::LeaveField;
    e.player = true;
    e.unit = 0;
    const int drawnBefore = scripted.drawn;
    w.report(e);
    hl->onWait = nullptr;
    EXPECT_EQ(scripted.drawn - drawnBefore, 2 * 30000) << "30000 points of the player's unit";

    std::vector<uint8_t> want = men;
    want[size_t(py * 60 + px)] = field[size_t(py * 60 + px)];
    want[0] = field[0];
    EXPECT_TRUE(first == want);
    EXPECT_EQ(area(x, y, 60, 60), field);

    // An enemy unit's soldier dissolves in 20000 points.
    officerTable[51].troops = 0;
    e.player = false;
    e.unit = 1;
    const int drawnForEnemy = scripted.drawn;
    w.report(e);
    EXPECT_EQ(scripted.drawn - drawnForEnemy, 2 * 20000);
}

// The hit flash shows the soldier's first frame with every pixel that is not 0 in colour 102
// (after the field alone, 50 ms each); the field shows where the frame is 0.
TEST_F(Animations, TheHitFlashShowsTheFirstFrameInColour102)
{
    const int x = soldierX(1), y = kSoldierY[0];
    const war::Image& frame = w->sprites[0][1][0];
    const war::Image& field = w->soldierBackgrounds[0][1];
    std::vector<uint8_t> want(60 * 60);
    int men = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        want[i] = frame[4 + i] ? 102 : uint8_t(field[4 + i]);
        men += frame[4 + i] != 0;
    }
    ASSERT_GT(men, 0);
    std::vector<uint8_t> alone, flash;
    hl->waits = 0;
    hl->onWait = [&](int n, uint32_t) {
        if (n == 1)
            alone = area(x, y, 60, 60);
        if (n == 2)
            flash = area(x, y, 60, 60);
    };
    w->anim.hitFlash(false, 1);
    hl->onWait = nullptr;
    std::vector<uint8_t> fieldPixels(60 * 60);
    for (size_t i = 0; i < fieldPixels.size(); ++i)
        fieldPixels[i] = uint8_t(field[4 + i]);
    EXPECT_TRUE(alone == fieldPixels);
    EXPECT_TRUE(flash == want);
}

// The attack's sound plays on the first frame of its animation, once, unless its name is
// "nosound" (a file of that name is not played either).
TEST_F(Animations, TheSoundPlaysOnTheFirstFrameUnlessItIsNosound)
{
    dir.write("nosound", "RIFF");
    pc::ail::config() = pc::ail::Config{};
    soundObj = new GSound;
    const int16_t soundWas = sdState.soundOn;
    sdState.soundOn = 1;
    const struct {
        const char* sound;
        int reads;  // of that file
    } cases[] = {{"nosound", 0}, {"sound\\injured1.wav", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        pc::ail::clearCalls();
        const std::string read = std::string("AIL_file_read(") + c.sound + ")";
        const auto& calls = pc::ail::calls();
        // The first wait comes after the second frame: the sound has played by then.
        long readsByFirstWait = -1;
        hl->waits = 0;
        hl->onWait = [&](int n, uint32_t) {
            if (n == 1)
                readsByFirstWait = std::count(calls.begin(), calls.end(), read);
        };
        ASSERT_EQ(w->anim.playFlc("mov\\bomb2.flc", 149, 108, true, c.sound), 1);
        hl->onWait = nullptr;
        EXPECT_EQ(readsByFirstWait, c.reads);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), read), c.reads);
    }
    sdState.soundOn = soundWas;
    delete soundObj;
    soundObj = nullptr;
}

// Animations at the edges are cut to the screen (nothing wraps into the next row), mirrored
// ones turned within their own width; larger than the screen they are refused.
TEST_F(Animations, FlcAnimationsAreCutAtTheEdgesAndRefusedWhenTooLarge)
{
    const std::string small = flc("edge.flc", 100, 100, 3);
    struct Case {
        int x, y;
        bool mirrored;
        int markX, markY;  // where the marked pixel lands (off the screen: not checked)
    };
    const Case cases[] = {
        {590, 430, false, 591, 430},  // bottom right: 50 x 50 show
        {-30, -20, false, -29, -20},  // top left: the mark is cut
        {590, 430, true, 688, 430},   // mirrored: the mark is beyond the right edge
        {-30, 100, true, 68, 100},    // mirrored: the mark comes in at the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.mirrored ? " m" : ""));
        GViewPort::bar(0, 0, 639, 479, 7);
        // Play without mirroring the screen back: look at the last frame through a wait.
        std::vector<uint8_t> last;
        hl->onWait = [&](int, uint32_t) { last = pc::visibleIndices(); };
        ASSERT_EQ(w->anim.playFlc(small.c_str(), c.x, c.y, c.mirrored, 0), 1);
        hl->onWait = nullptr;
        ASSERT_EQ(last.size(), size_t(640 * 480));
        int coloured = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inside = x >= c.x && x < c.x + 100 && y >= c.y && y < c.y + 100;
                const uint8_t v = last[size_t(y) * 640 + size_t(x)];
                if (!inside)
                    ASSERT_EQ(v, 7) << x << "," << y;
                else
                    coloured += v != 7;
            }
        const int wide = std::min(c.x + 100, 640) - std::max(c.x, 0);
        const int high = std::min(c.y + 100, 480) - std::max(c.y, 0);
        const int clearX = c.mirrored ? c.x + 99 : c.x;  // the transparent column
        EXPECT_EQ(coloured, wide * high - (clearX >= 0 && clearX < 640 ? high : 0));
        if (c.markX >= 0 && c.markX < 640 && c.markY >= 0) {
            EXPECT_EQ(last[size_t(c.markY) * 640 + size_t(c.markX)], 200);
        }
        // A mirrored animation puts the screen back, another leaves its last frame.
        EXPECT_EQ(pixel(std::max(c.x, 0) + 20, std::max(c.y, 0) + 20), c.mirrored ? 7 : 40);
    }

    // Wholly left of the screen: nothing is drawn, not even at its edge.
    {
        GViewPort::bar(0, 0, 639, 479, 7);
        const std::vector<uint8_t> plain = pc::visibleIndices();
        std::vector<uint8_t> last;
        hl->onWait = [&](int, uint32_t) { last = pc::visibleIndices(); };
        ASSERT_EQ(w->anim.playFlc(small.c_str(), -150, 100, false, 0), 1);
        hl->onWait = nullptr;
        EXPECT_TRUE(last == plain);
        EXPECT_TRUE(pc::visibleIndices() == plain);
    }

    // Larger than the screen: refused, nothing drawn, no time spent.
    GViewPort::bar(0, 0, 639, 479, 7);
    const std::vector<uint8_t> before = pc::visibleIndices();
    hl->waited = 0;
    for (const auto& [fw, fh] : {std::pair{642, 10}, std::pair{10, 481}}) {
        const std::string big = flc("big.flc", fw, fh, 2);
        EXPECT_EQ(w->anim.playFlc(big.c_str(), 0, 0, true, 0), 0);
    }
    EXPECT_EQ(w->anim.playFlc("t\\missing.flc", 0, 0, true, 0), 0);
    EXPECT_TRUE(pc::visibleIndices() == before);
    EXPECT_EQ(hl->waited, 0u);

    // A whole-screen animation is drawn at (0, 0) wherever it is asked; the wide special
    // "halm24" 50 pixels lower.
    const std::string whole = flc("whole.flc", 640, 480, 2);
    ASSERT_EQ(w->anim.playFlc(whole.c_str(), 100, 100, false, 0), 1);
    EXPECT_EQ(pixel(1, 0), 200);
    const std::string low = flc("halm24.flc", 100, 100, 2);
    GViewPort::bar(0, 0, 639, 479, 7);
    ASSERT_EQ(w->anim.playFlc(low.c_str(), 200, 100, false, 0), 1);
    EXPECT_EQ(pixel(201, 150), 200);
    EXPECT_EQ(pixel(201, 149), 7);
}

// The frames are composed a byte a pixel: a 16-bit animation is refused with a line saying
// so, nothing drawn, no time spent, its sound not played.
TEST_F(Animations, SixteenBitAnimationsAreRefused)
{
    dir.write("t/w.flc", sixteenBitAnimation(100, 100, 0x2828));
    GViewPort::bar(0, 0, 639, 479, 7);
    const std::vector<uint8_t> before = pc::visibleIndices();
    hl->waited = 0;
    captureStdout();
    const short played = w->anim.playFlc("t\\w.flc", 100, 100, false, 0);
    EXPECT_EQ(capturedStdout(),
              "flxlib: the animation t\\w.flc has 16 bits a pixel, and the screen 8; it is not "
              "played.\n");
    EXPECT_EQ(played, 0);
    EXPECT_TRUE(pc::visibleIndices() == before);
    EXPECT_EQ(hl->waited, 0u);
}

// Golden screens: a normal attack's explosion on the enemy's second unit, and a special of
// lightning over the enemy's row, each caught in the middle of its animation.
TEST_F(Animations, GoldenHitAndSpecial)
{
    struct Case {
        const char* golden;
        int16_t kind, row;
        uint32_t frameMs;  // the animation's frame wait
    };
    const Case cases[] = {
        {"battle/golden/hit.png", kAttack, 0, 90},
        {"battle/golden/special.png", kMagic, 13, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        w->rules.order(true, 0).target = 1;
        w->rules.order(true, 0).boost = 2;
        officerTable[40].morale = 200;
        int frames = 0;
        bool taken = false;
        hl->onWait = [&](int, uint32_t ms) {
            if (ms == c.frameMs && ++frames == 4 && !taken) {
                taken = true;
                EXPECT_TRUE(matchesGoldenPicture(c.golden, screen()));
            }
        };
        w->rules.attack(c.kind, c.row, true, 0, false);
        hl->onWait = nullptr;
        EXPECT_TRUE(taken);
    }
}

}  // namespace
