// Conventional memory blocks and the free-memory query.
#include <gtest/gtest.h>

#include "lib/dpmi.h"
#include "pc/pc.h"

namespace {

TEST(Dpmi, BlockIsOneParagraphLargerThanAskedAndReachableBothWays)
{
    pc::resetMachine();
    RealPointer a, b;
    uint8_t* pa = allocate_dos_memory(&a, 768);
    uint8_t* pb = allocate_dos_memory(&b, 1);
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    // Blocks follow one another, so the first one's size shows in the second's segment:
    // 768 bytes ask for 48 + 1 paragraphs.
    EXPECT_EQ(b.segment - a.segment, 49u);
    EXPECT_EQ(pa, pc::realPtr(uint16_t(a.segment), 0));
    EXPECT_EQ(pa, pc::selectorPtr(a.selector));
    EXPECT_NE(a.selector, b.selector);

    // A freed block's room is handed out again.
    free_dos_memory(&a);
    RealPointer c;
    ASSERT_NE(allocate_dos_memory(&c, 700), nullptr);
    EXPECT_EQ(c.segment, a.segment);
    free_dos_memory(&b);
    free_dos_memory(&c);
}

TEST(Dpmi, RefusedBlockLeavesTheRecordAlone)
{
    pc::resetMachine();
    RealPointer rp;
    rp.segment = 0x1234;
    rp.selector = 0x77;
    EXPECT_EQ(allocate_dos_memory(&rp, 2 * 1024 * 1024), nullptr);
    EXPECT_EQ(rp.segment, 0x1234u);
    EXPECT_EQ(rp.selector, 0x77);
}

TEST(Dpmi, MemoryInfoReportsTheLargestFreeBlock)
{
    pc::settings().dpmiLargestFree = 5000000;
    MEMINFO info{};
    memoryInfo(&info);
    EXPECT_EQ(info.largestAvailable, 5000000u);
    pc::settings().dpmiLargestFree = 0;
}

}  // namespace
