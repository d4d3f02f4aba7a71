// Keyboard BIOS buffer and words, typematic rate, and the mouse driver.
#include <limits>
#include <utility>
#include <vector>

#include "pc_fixture.h"

using InputTest = MachineTest;

namespace {
pc::Regs call16(uint16_t ax, uint16_t bx = 0)
{
    pc::Regs r;
    r.setAx(ax);
    r.setBx(bx);
    pc::int16(r);
    return r;
}
pc::Regs call33(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0)
{
    pc::Regs r;
    r.setAx(ax);
    r.setCx(cx);
    r.setDx(dx);
    pc::int33(r);
    return r;
}
}  // namespace

TEST_F(InputTest, BufferHoldsFifteenKeysAndDropsTheRest)
{
    int accepted = 0;
    for (int i = 0; i < 16; ++i)
        accepted += pc::pushKey(uint16_t(0x1E61 + i));
    EXPECT_EQ(accepted, 15);
    EXPECT_EQ(pc::keysWaiting(), 15);
    pc::Regs peek = call16(0x0100);
    EXPECT_FALSE(peek.zero);
    EXPECT_EQ(peek.ax(), 0x1E61);
    EXPECT_EQ(pc::keysWaiting(), 15);  // a peek leaves the key
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(call16(0x0000).ax(), 0x1E61 + i);
    EXPECT_TRUE(call16(0x0100).zero);
}

TEST_F(InputTest, TypematicRate)
{
    call16(0x0305, 0x0000);
    EXPECT_EQ(pc::typematic().rate, 0);
    EXPECT_EQ(pc::typematic().delay, 0);
    call16(0x0305, 0x031F);
    EXPECT_EQ(pc::typematic().rate, 0x1F);
    EXPECT_EQ(pc::typematic().delay, 3);
}

TEST_F(InputTest, UsKeyboardWords)
{
    struct Case {
        char c;
        uint16_t word;
    } cases[] = {
        {'a', 0x1E61}, {'A', 0x1E41}, {'z', 0x2C7A}, {'1', 0x0231},  {'0', 0x0B30}, {'!', 0x0221},
        {':', 0x273A}, {'+', 0x0D2B}, {' ', 0x3920}, {'\r', 0x1C0D}, {27, 0x011B},  {'?', 0x353F},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pc::asciiKeyWord(c.c), c.word) << c.c;
    EXPECT_EQ(pc::asciiKeyWord('\x80'), 0);
}

TEST_F(InputTest, MouseDriver)
{
    pc::Regs reset = call33(0x0000);
    EXPECT_EQ(reset.ax(), 0xFFFF);
    EXPECT_EQ(reset.bx(), 2);
    call33(0x0004, 160, 100);
    pc::mouseMotion(-200, 5);
    pc::setMouseButtons(2);
    pc::Regs st = call33(0x0003);
    EXPECT_EQ(st.bx(), 2);
    EXPECT_EQ(st.cx(), 0);  // clamped at the left edge
    EXPECT_EQ(st.dx(), 105);
    pc::Regs m = call33(0x000B);
    EXPECT_EQ(int16_t(m.cx()), -200);
    EXPECT_EQ(int16_t(m.dx()), 5);
    EXPECT_EQ(call33(0x000B).cx(), 0);  // counters restart after a read

    pc::settings().mousePresent = false;
    EXPECT_EQ(call33(0x0000).ax(), 0);
}

// The motion counters are the driver's 16-bit words: motion past either end holds them there
// (never wrapping round to a motion the other way, never overflowing however large the motion),
// and motion back counts from the end. The position stays on the screen.
TEST_F(InputTest, MotionCountersStopAtTheEndsOfTheirSixteenBits)
{
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> motions;
        int16_t dx, dy;  // as function 0Bh reports them
        uint16_t x, y;   // as function 3 reports them
    } cases[] = {
        {"just inside", {{32767 - 320, -32768 + 240}, {320, -240}}, 32767, -32768, 639, 0},
        {"one past", {{32767, -32768}, {1, -1}}, 32767, -32768, 639, 0},
        {"past in two steps", {{30000, -30000}, {3000, -3000}}, 32767, -32768, 639, 0},
        {"the largest motions twice", {{most, least}, {most, least}}, 32767, -32768, 639, 0},
        {"two of 2000000000", {{0, 2000000000}, {0, 2000000000}}, 0, 32767, 320, 479},
        {"back from the end", {{40000, -40000}, {-100, 100}}, 32667, -32668, 539, 100},
        {"to and fro", {{most, 0}, {least, 0}}, -32768, 0, 0, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        call33(0x0000);  // in the middle, counters 0
        for (const auto& [dx, dy] : c.motions)
            pc::mouseMotion(dx, dy);
        const pc::Regs at = call33(0x0003);
        EXPECT_EQ(at.cx(), c.x);
        EXPECT_EQ(at.dx(), c.y);
        const pc::Regs moved = call33(0x000B);
        EXPECT_EQ(int16_t(moved.cx()), c.dx);
        EXPECT_EQ(int16_t(moved.dx()), c.dy);
    }
}

// The same from a key script: two motions of 2000000000 down hold the counter at its end.
TEST_F(InputTest, AScriptsMotionHoldsTheCountersAtTheirEnds)
{
    pc::headless()->addScript("mouse 0 2000000000; mouse 0 2000000000; mouse -5 0");
    for (int i = 0; i < 3; ++i)
        call33(0x0003);  // each poll gives one motion
    EXPECT_TRUE(pc::headless()->scriptSpent());
    const pc::Regs at = call33(0x0003);
    EXPECT_EQ(at.cx(), 315);
    EXPECT_EQ(at.dx(), 479);
    const pc::Regs moved = call33(0x000B);
    EXPECT_EQ(int16_t(moved.cx()), -5);
    EXPECT_EQ(int16_t(moved.dx()), 32767);
}
