// The duel screen: the morale bars' lengths and colours, a whole duel drawn from the rules'
// reports (golden screen in the middle of an exchange, the battlefield back afterwards), and
// exchanges whose animation is missing or of 16 bits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenfixture.h"
#include "tests/support/capture.h"
#include "tests/support/flc16.h"

namespace {

class Duel : public WarScreenTest {
protected:
    void SetUp() override
    {
        WarScreenTest::SetUp();
        plainOfficer(50, 60);  // the enemy's lead is the weaker duelist
        officerTable[50].morale = 60;
        w = std::make_unique<WarWindow>(dice);
        ASSERT_EQ(w->init(params), 1);
        // As during a turn: the command panel is hidden.
        GViewPort::putImage(kCommandPanelX, kCommandPanelY, w->iconPanelBackground.data(), 0);
    }
    // The player's first unit challenges the enemy's first to a duel of swords.
    void challenge()
    {
        w->rules.order(true, 0).target = 0;
        w->rules.duel(true, 0, 0);
    }

    std::unique_ptr<WarWindow> w;
};

TEST_F(Duel, MoraleBarsGrowWithMoraleAndWarmUp)
{
    struct Case {
        int morale, length, colour;
    };
    const Case cases[] = {
        {255, 226, 135}, {226, 200, 135}, {225, 199, 153}, {125, 110, 153}, {124, 109, 66},
        {79, 70, 66},    {78, 69, 102},   {1, 0, 102},     {0, 0, 102},     {-40, 0, 102},
    };
    w->duelScreen.open(50, 40, 0);
    w->duelScreen.drawPanels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.morale);
        EXPECT_EQ(WarDuelWindow::barLength(c.morale), c.length);
        EXPECT_EQ(WarDuelWindow::barColour(c.length), c.colour);
        officerTable[50].morale = int16_t(c.morale);
        officerTable[40].morale = int16_t(c.morale);
        w->duelScreen.drawMorale();
        // The enemy's bar grows rightward from x 102, the player's leftward to x 537.
        const int f = c.length;
        for (int x = 102; x < 102 + 226; ++x)
            ASSERT_EQ(pixel(x, 20), x < 102 + f ? c.colour : 0) << x;
        for (int x = 312; x <= 537; ++x)
            ASSERT_EQ(pixel(x, 460), x > 537 - f ? c.colour : 0) << x;
    }
}

// The enemy's panel at (0, 0) shows its officer's "head.dat" portrait at (6, 6), officer 0's
// (record 0) as any other's.
TEST_F(Duel, OfficerZeroHasHisPortraitToo)
{
    war::Image head;
    ASSERT_TRUE(war::readPictures("head.dat", 0, 88, 104, &head, 1));
    std::vector<uint8_t> want;
    for (size_t i = 0; i < 88 * 104; ++i)
        want.push_back(uint8_t(head[4 + i]));
    w->duelScreen.open(0, 40, 0);
    ASSERT_FALSE(area(6, 6, 88, 104) == want) << "not there before the panels";
    w->duelScreen.drawPanels();
    EXPECT_TRUE(area(6, 6, 88, 104) == want);
    w->duelScreen.close();
}

// A whole duel: the duel screen with both officers, the exchange in the centre (golden), and
// afterwards the battlefield with every panel and soldier but the loser's.
TEST_F(Duel, AWholeDuelIsDrawnAndTheFieldComesBack)
{
    const std::vector<uint8_t> before = pc::visibleIndices();
    int exchangeWaits = 0;
    bool taken = false;
    hl->onWait = [&](int, uint32_t ms) {
        if (ms == 50 && ++exchangeWaits == 12) {
            taken = true;
            EXPECT_TRUE(matchesGoldenPicture("battle/golden/duel.png", screen()));
            // The duel screen: the two portraits in their panels, the arena round them.
            EXPECT_NE(pixel(6 + 44, 6 + 52), pixel(5, 200));
        }
    };
    challenge();
    hl->onWait = nullptr;
    EXPECT_TRUE(taken);
    ASSERT_EQ(officerTable[50].troops, 0);  // the weaker lost
    EXPECT_GT(officerTable[40].troops, 0);
    EXPECT_FALSE(w->duelScreen.isOpen());

    // The field is back as it was but for the loser, whose soldier and panel are gone.
    const std::vector<uint8_t> after = pc::visibleIndices();
    auto inside = [](int x, int y, int x0, int y0, int wd, int ht) {
        return x >= x0 && x < x0 + wd && y >= y0 && y < y0 + ht;
    };
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool loser = inside(x, y, soldierX(0), kSoldierY[0], 60, 60) ||
                               inside(x, y, panelX(0), kPanelY[0], 75, 98);
            // The winner's panel shows his new morale.
            const bool winner = inside(x, y, panelX(0), kPanelY[1], 75, 98);
            if (!loser && !winner) {
                ASSERT_EQ(after[size_t(y * 640 + x)], before[size_t(y * 640 + x)]) << x << "," << y;
            }
        }
    for (size_t i = 0; i < 60 * 60; ++i)
        ASSERT_EQ(pixel(soldierX(0) + int(i % 60), kSoldierY[0] + int(i / 60)),
                  uint8_t(w->soldierBackgrounds[0][0][4 + i]));
}

// Without the exchange's animation the exchange runs without pictures: nothing is drawn for
// it and no frame is waited for; the duel still ends.
TEST_F(Duel, MissingExchangesRunWithoutPictures)
{
    dir.remove("mov");
    EXPECT_EQ(w->duelScreen.exchangeFrames("mov\\fmiddle.flc"), 0);
    // No frames either while the duel screen shows.
    w->duelScreen.open(50, 40, 0);
    EXPECT_EQ(w->duelScreen.exchangeFrames("mov\\fmiddle.flc"), 0);
    EXPECT_FALSE(w->duelScreen.inExchange());
    w->duelScreen.close();
    hl->waits = 0;
    int frameWaits = 0;
    hl->onWait = [&](int, uint32_t ms) { frameWaits += ms == 50; };
    challenge();
    hl->onWait = nullptr;
    EXPECT_EQ(frameWaits, 0);
    EXPECT_FALSE(w->duelScreen.inExchange());
    EXPECT_FALSE(w->duelScreen.isOpen());
}

// The exchange's frames are composed a byte a pixel: a 16-bit animation is refused with a line
// saying so, and the exchange runs without pictures as for a missing one.
TEST_F(Duel, SixteenBitExchangesRunWithoutPictures)
{
    dir.remove("mov");
    dir.write("mov/fmiddle.flc", sixteenBitAnimation(200, 150, 0x2828));
    int frameWaits = 0;
    hl->onWait = [&](int, uint32_t ms) { frameWaits += ms == 50; };
    captureStdout();
    challenge();
    const std::string out = capturedStdout();
    hl->onWait = nullptr;
    EXPECT_NE(out.find("flxlib: the animation mov\\fmiddle.flc has 16 bits a pixel, and the "
                       "screen 8; it is not played.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(frameWaits, 0);
    EXPECT_FALSE(w->duelScreen.inExchange());
    EXPECT_FALSE(w->duelScreen.isOpen());
}

}  // namespace
