// Keyboard BIOS buffer and words, typematic rate, and the mouse driver.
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
