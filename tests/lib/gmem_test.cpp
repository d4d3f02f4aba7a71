// Tracked memory: records, fill pattern, misuse reports, the block limit, guarded set and copy.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/gmem.h"
#include "tests/support/capture.h"

namespace {

std::string ptrText(const void* p)
{
    char b[64];
    std::snprintf(b, sizeof b, "%p", p);
    return b;
}

// Fixture whose TearDown checks that the live-block count is back to zero, so every test must free
// each block it allocates, even after refused calls.
class GmemTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(GMEM::memNum, 0) << "a test left blocks live"; }
};

TEST_F(GmemTest, AllocFillsWithA3AndFreeForgetsTheBlock)
{
    // A fresh 5-byte block must read 0xA3 in every byte, and the live count rises to one.
    auto* p = static_cast<unsigned char*>(GMEM::allocMem(5, "gmem_test", 10));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GMEM::memNum, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p[i], 0xA3);
    // A correct free prints nothing, so capturing stdout around it shows that no misuse report was
    // raised.
    captureStdout();
    GMEM::freeMem(p, "gmem_test", 11);
    EXPECT_EQ(capturedStdout(), "");
    EXPECT_EQ(GMEM::memNum, 0);
}

TEST_F(GmemTest, MisuseIsReportedWithTheCallersPlace)
{
    // The block is allocated and then freed, so p is an address that no record holds any more,
    // which gives the double-free case below.
    void* p = GMEM::allocMem(8, "a", 1);
    GMEM::freeMem(p, "a", 2);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string report;
    };
    // A stack buffer that no record covers; the org variants accept it, so their cases fail only
    // on null or zero length.
    char local[4] = {};
    // Each case pairs a call with its exact stdout report, which ends with the file and line the
    // caller passed; each refused alloc, set or copy returns null.
    const Case cases[] = {
        {"double free", [&] { GMEM::freeMem(p, "caller.cpp", 42); },
         "\a Memory memager: Free non-alloced pointer " + ptrText(p) + "!!!\ncaller.cpp (42)\n"},
        {"free null", [] { GMEM::freeMem(nullptr, "caller.cpp", 43); },
         "\a Memory memager: Free NULL pointer!!!\ncaller.cpp (43)\n"},
        {"alloc zero", [] { EXPECT_EQ(GMEM::allocMem(0, "caller.cpp", 44), nullptr); },
         "\a Memory memager: alloc zero length memory!!!\ncaller.cpp (44)\n"},
        {"set null", [] { EXPECT_EQ(GMEM::memSet(nullptr, 9, 3, "c", 1), nullptr); },
         "\a Memory memager: Set Data 9 to NULL address!!! len=3\nc (1)\n"},
        {"set zero", [&] { EXPECT_EQ(GMEM::orgMemSet(local, 9, 0, "c", 2), nullptr); },
         "\a Memory memager: Set zero length data to memory!!!\nc (2)\n"},
        {"copy to null", [&] { EXPECT_EQ(GMEM::orgMemCopy(nullptr, local, 3, "c", 3), nullptr); },
         "\a Memory memager: Copy data to NULL address!!! source=" + ptrText(local) +
             ", len=3\nc (3)\n"},
        {"copy from null", [&] { EXPECT_EQ(GMEM::memCopy(local, nullptr, 3, "c", 4), nullptr); },
         "\a Memory memager: Copy data from NULL address!!! dst=" + ptrText(local) +
             ", len=3\nc (4)\n"},
        {"copy zero", [&] { EXPECT_EQ(GMEM::memCopy(local, local + 1, 0, "c", 5), nullptr); },
         "\a Memory memager: Copy zero length data from " + ptrText(local + 1) + " to " +
             ptrText(local) + " memory!!!\nc (5)\n"},
    };
    // After every case the live count must still be zero, so a refused call neither adds nor drops
    // a record.
    for (const Case& c : cases) {
        captureStdout();
        c.call();
        EXPECT_EQ(capturedStdout(), c.report) << c.what;
        EXPECT_EQ(GMEM::memNum, 0) << c.what;
    }
}

TEST_F(GmemTest, TheBlockAfterTheLastRecordIsRefused)
{
    std::vector<void*> blocks;
    // Fills every record slot; the line argument is only the loop index.
    for (int i = 0; i < GMEM::kMaxBlocks; ++i) {
        blocks.push_back(GMEM::allocMem(1, "fill", unsigned(i)));
        ASSERT_NE(blocks.back(), nullptr);
    }
    EXPECT_EQ(GMEM::memNum, 4096);
    captureStdout();
    // The 4097th request prints two reports, the limit one and then the generic failure, both
    // carrying the caller's place, and returns null.
    EXPECT_EQ(GMEM::allocMem(77, "over.cpp", 9), nullptr);
    EXPECT_EQ(capturedStdout(),
              "\a Memory memager: OVERHEAD!!! exceed 4096 blocks. len=77\nover.cpp (9)\n"
              "\a Memory memager: Can not alloc!!! len=77\nover.cpp (9)\n");
    // A freed record is reused.
    GMEM::freeMem(blocks[100], "fill", 0);
    // After entry 100 is freed, the next allocation takes that same record slot, so memRecord[100]
    // holds the new address.
    blocks[100] = GMEM::allocMem(3, "fill", 0);
    EXPECT_NE(blocks[100], nullptr);
    EXPECT_EQ(GMEM::memRecord[100].address, blocks[100]);
    // Frees all the blocks, including the reallocated one, so TearDown sees zero.
    for (void* b : blocks)
        GMEM::freeMem(b, "fill", 0);
}

TEST_F(GmemTest, GuardedSetStaysInsideOneBlock)
{
    auto* p = static_cast<unsigned char*>(GMEM::allocMem(12, "g", 1));
    captureStdout();
    // Ten bytes from offset 7 of a 12-byte block would run to byte 16, past the last byte 11, so
    // the call is refused and nothing is written.
    EXPECT_EQ(GMEM::memSet(p + 7, 0, 10, "g", 2), nullptr);
    EXPECT_EQ(capturedStdout(), "\a Memory memager: Set Data 0 to address " + ptrText(p + 7) +
                                    " over length!!! len=10\ng (2)\n");
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(p[i], 0xA3);

    // Five bytes from offset 7 cover bytes 7 to 11, exactly up to the block's end, so the set
    // succeeds and returns its start pointer.
    EXPECT_EQ(GMEM::memSet(p + 7, 1, 5, "g", 3), p + 7);  // up to the last byte is fine
    EXPECT_EQ(p[6], 0xA3);
    EXPECT_EQ(p[11], 1);

    char outside[8];
    captureStdout();
    // memSet refuses memory that no record covers, while orgMemSet writes the same buffer and
    // returns it.
    EXPECT_EQ(GMEM::memSet(outside, 2, 8, "g", 4), nullptr);
    EXPECT_EQ(capturedStdout(), "\a Memory memager: Set Data 2 to non-alloced pointer " +
                                    ptrText(outside) + "!!! len=8\ng (4)\n");
    EXPECT_EQ(GMEM::orgMemSet(outside, 2, 8, "g", 5), outside);
    EXPECT_EQ(outside[7], 2);
    GMEM::freeMem(p, "g", 6);
}

TEST_F(GmemTest, GuardedCopyChecksSourceThenDestination)
{
    static const char kStatic[6] = "hello";
    auto* a = static_cast<char*>(GMEM::allocMem(6, "c", 1));
    auto* b = static_cast<char*>(GMEM::allocMem(4, "c", 2));

    captureStdout();
    // kStatic lies outside every block, so the source check fails here even though the destination
    // a is tracked.
    EXPECT_EQ(GMEM::memCopy(a, kStatic, 6, "c", 3), nullptr);
    EXPECT_EQ(capturedStdout(), "\a Memory memager: Copy data from non-alloced memory to address " +
                                    ptrText(a) + "!!! len=6\nc (3)\n");
    // The refused copy left a's fill pattern untouched.
    EXPECT_EQ(a[0], char(0xA3));
    EXPECT_EQ(GMEM::orgMemCopy(a, kStatic, 6, "c", 4), a);
    EXPECT_STREQ(a, "hello");

    captureStdout();
    // a+2 with length 5 runs to byte 6 of the 6-byte block a, one past its end, so the source
    // check fails before b's size is looked at.
    EXPECT_EQ(GMEM::memCopy(b, a + 2, 5, "c", 5), nullptr);
    EXPECT_EQ(capturedStdout(), "\a Memory memager: Copy data from " + ptrText(a + 2) +
                                    " to address " + ptrText(b) +
                                    " over length of src!!! len=5\nc (5)\n");
    captureStdout();
    // Five bytes fit in a's 6 but not in b's 4, so this time the destination check fails.
    EXPECT_EQ(GMEM::memCopy(b, a, 5, "c", 6), nullptr);
    EXPECT_EQ(capturedStdout(), "\a Memory memager: Copy data from " + ptrText(a) + " to address " +
                                    ptrText(b) + " over length of dest!!! len=5\nc (6)\n");
    char local[6];
    captureStdout();
    EXPECT_EQ(GMEM::memCopy(local, a, 6, "c", 7), nullptr);
    EXPECT_EQ(capturedStdout(), "\a Memory memager: Copy data from " + ptrText(a) +
                                    " to non-alloced memory!!! len=6\nc (7)\n");
    EXPECT_EQ(b[0], char(0xA3));

    // Bytes 1 to 4 of "hello" are copied into all 4 bytes of b.
    EXPECT_EQ(GMEM::memCopy(b, a + 1, 4, "c", 8), b);
    EXPECT_EQ(std::string(b, 4), "ello");
    // Overlapping ranges inside one block copy as through a temporary.
    EXPECT_EQ(GMEM::memCopy(a + 1, a, 4, "c", 9), a + 1);
    EXPECT_EQ(std::string(a, 6), std::string("hhell\0", 6));
    GMEM::freeMem(a, "c", 10);
    GMEM::freeMem(b, "c", 11);
}

TEST_F(GmemTest, StatisticListsLiveBlocksWithTheirPlaceCutTo12)
{
    captureStdout();
    // With no live blocks the report holds only its BEGIN and END lines and the line saying that
    // no block is left.
    GMEM::statistic();
    EXPECT_EQ(
        capturedStdout(),
        "Memory memager: Memory usage statistic BEGIN<<\nThere is no non-released memory block.\n"
        "Memory memager: Memory usage statistic END  >>\n");

    // The 20-character file name is stored cut to 12 characters, in record 0, the first free slot.
    void* p = GMEM::allocMem(30, "twenty_characters_ab", 321);
    void* q = GMEM::allocMem(2, "short", 5);
    EXPECT_STREQ(GMEM::memRecord[0].file, "twenty_chara");
    captureStdout();
    GMEM::statistic();
    // Each live block is listed in record order with its index, address, length and stored place.
    EXPECT_EQ(capturedStdout(),
              "Memory memager: Memory usage statistic BEGIN<<\n  0. " + ptrText(p) +
                  " \t len=30 \t (twenty_chara - 321)\n  1. " + ptrText(q) +
                  " \t len=2 \t (short - 5)\nMemory memager: Memory usage statistic END  >>\n");
    GMEM::freeMem(p, "s", 1);
    GMEM::freeMem(q, "s", 2);
}

}  // namespace
