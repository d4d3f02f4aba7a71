// Disk arrays: the read window slides over a stream region, reloads around the wanted bytes,
// and refuses accesses outside the region.
#include <gtest/gtest.h>

#include "engine_files.h"
#include "engine/gdiskrry.h"
#include "pc/le.h"

namespace {

std::string region(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char((i * 7 + i / 256) & 0xFF);
    return s;
}

}  // namespace

TEST(GDiskArray, WindowOfHundredOverThousandBytes)
{
    const std::string bytes = region(1000);
    MemStream s(bytes);
    GDiskArray a(&s, 100, 1000);
    EXPECT_EQ(a.start(), 0);
    const char* p = a.bytes(950, 20);  // 970 - 50 = 920, lowered to 1000 - 100
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(a.start(), 900);
    EXPECT_EQ(std::string(p, 20), bytes.substr(950, 20));
    p = a.bytes(10, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(a.start(), 0);
    EXPECT_EQ(std::string(p, 5), bytes.substr(10, 5));
}

TEST(GDiskArray, RegionStartsAtTheStreamPositionAndReadsRowsBothWays)
{
    const std::string bytes = region(5000);
    MemStream s(bytes);
    s.at(1000);
    GDiskArray a(&s, 300, 4000);
    for (int row = 0; row < 40; ++row) {  // forward, then backward, rows of 100
        const char* p = a.bytes(row * 100, 100);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(std::string(p, 100), bytes.substr(size_t(1000 + row * 100), 100)) << row;
    }
    const int32_t forward = a.loads();
    EXPECT_LE(forward, 40 / 2 + 2);  // about once per half window
    for (int row = 39; row >= 0; --row) {
        const char* p = a.bytes(row * 100, 100);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(std::string(p, 100), bytes.substr(size_t(1000 + row * 100), 100)) << row;
    }
    EXPECT_EQ(a.word(3), le::get16(&bytes[1006]));
}

TEST(GDiskArray, AccessesOutsideTheRegionOrLargerThanTheWindowAreRefused)
{
    MemStream s(region(1000));
    GDiskArray a(&s, 100, 1000);
    EXPECT_EQ(a.bytes(-1, 1), nullptr);
    EXPECT_EQ(a.bytes(995, 10), nullptr);
    EXPECT_EQ(a.bytes(0, 101), nullptr);
    EXPECT_EQ(a.bytes(0, 0), nullptr);
    EXPECT_EQ(a.bytes(5, -3), nullptr);
    EXPECT_NE(a.bytes(900, 100), nullptr);
    EXPECT_EQ(a.words(499, 1), a.bytes(998, 2));
    EXPECT_EQ(a.words(500, 1), nullptr);
    EXPECT_EQ(a.words(-1, 1), nullptr);
    EXPECT_EQ(a.words(0, 51), nullptr);
    EXPECT_EQ(a.word(500), 0);
    EXPECT_EQ(a.word(-1), 0);
    EXPECT_GE(a.start(), 0);
    EXPECT_LE(a.start(), 900);
}

TEST(GDiskArray, AWordAcrossTheWindowEndReloads)
{
    const std::string bytes = region(1000);
    MemStream s(bytes);
    GDiskArray a(&s, 100, 1000);
    ASSERT_NE(a.bytes(501, 10), nullptr);  // window 461 .. 560
    ASSERT_EQ(a.start(), 461);
    EXPECT_EQ(a.word(280), le::get16(&bytes[560]));
}

TEST(GDiskArray, ASmallRegionIsReadOnceAndAShortStreamReadsZeros)
{
    MemStream small(region(50));
    GDiskArray a(&small, 4950000, 50);
    EXPECT_EQ(a.window(), 50);
    for (int i = 0; i < 50; i += 7)
        EXPECT_NE(a.bytes(i, 1), nullptr);
    EXPECT_EQ(a.loads(), 1);

    MemStream shortStream(std::string(60, 'x'));
    GDiskArray b(&shortStream, 40, 100);  // the stream ends before the region does
    const char* p = b.bytes(50, 20);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, 20), std::string(10, 'x').append(10, '\0'));
}

TEST(GDiskArray, WithoutStreamOrSizeEveryAccessFails)
{
    MemStream s(region(10));
    GDiskArray none(nullptr, 100, 100), zero(&s, 100, 0), noWindow(&s, 0, 10), empty;
    for (GDiskArray* a : {&none, &zero, &noWindow, &empty}) {
        EXPECT_EQ(a->isEmpty(), 1);
        EXPECT_EQ(a->bytes(0, 1), nullptr);
        EXPECT_EQ(a->word(0), 0);
        EXPECT_EQ(a->load(0), 0);
    }
}
