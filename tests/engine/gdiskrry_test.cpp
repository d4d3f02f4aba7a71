// Disk arrays: the read window slides over a stream region, reloads around the wanted bytes,
// and refuses accesses outside the region.
#include <gtest/gtest.h>

#include <functional>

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

// A forward access reloads once it reaches the window's last byte, not only past it; a word
// only once its first byte lies past the window.
TEST(GDiskArray, AnAccessEndingAtTheWindowsEndReloads)
{
    const std::string bytes = region(1000);
    struct Case {
        const char* what;
        std::function<const char*(GDiskArray&)> access;
        int32_t offset, length;  // the bytes it covers
        int32_t start;           // the window's start after it (0: not reloaded)
    };
    const Case cases[] = {
        {"bytes 90..99", [](GDiskArray& a) { return a.bytes(90, 10); }, 90, 10, 50},
        {"bytes 89..98", [](GDiskArray& a) { return a.bytes(89, 10); }, 89, 10, 0},
        {"words 45..49", [](GDiskArray& a) { return a.words(45, 5); }, 90, 10, 50},
        {"words 44..48", [](GDiskArray& a) { return a.words(44, 5); }, 88, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemStream s(bytes);
        GDiskArray a(&s, 100, 1000);
        const char* p = c.access(a);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(a.start(), c.start);
        EXPECT_EQ(a.loads(), c.start ? 2 : 1);
        EXPECT_EQ(std::string(p, size_t(c.length)),
                  bytes.substr(size_t(c.offset), size_t(c.length)));
    }
    struct WordCase {
        int32_t i;
        int32_t start;
    };
    for (const WordCase& c : {WordCase{49, 0}, WordCase{50, 50}}) {  // 50: 100 - 50, on the word
        MemStream s(bytes);
        GDiskArray a(&s, 100, 1000);
        EXPECT_EQ(a.word(c.i), le::get16(&bytes[size_t(2 * c.i)])) << c.i;
        EXPECT_EQ(a.start(), c.start) << c.i;
        EXPECT_EQ(a.loads(), c.start ? 2 : 1) << c.i;
    }
}

// Departs from centring the window: centred on an access longer than half of it, the window
// would leave part of it outside; it moves just far enough to hold it.
TEST(GDiskArray, AnAccessLongerThanHalfTheWindowLiesWhollyInIt)
{
    const std::string bytes = region(1000);
    MemStream s(bytes);
    GDiskArray a(&s, 100, 1000);
    const char* p = a.bytes(50, 100);  // centred on its end: 150 - 50 = 100, past its start
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(a.start(), 50);
    EXPECT_EQ(std::string(p, 100), bytes.substr(50, 100));
    ASSERT_NE(a.bytes(900, 100), nullptr);
    ASSERT_EQ(a.start(), 900);
    p = a.bytes(100, 80);  // centred on its start: 100 - 50 = 50, short of its end at 180
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(a.start(), 80);
    EXPECT_EQ(std::string(p, 80), bytes.substr(100, 80));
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

// Departs from reloading for a word only when its first byte lies past the window: a word whose
// second byte does would be read across the end of the window.
TEST(GDiskArray, AWordAcrossTheWindowEndReloads)
{
    const std::string bytes = region(1000);
    MemStream s(bytes);
    GDiskArray a(&s, 100, 1000);
    ASSERT_NE(a.bytes(501, 10), nullptr);  // window 461 .. 560
    ASSERT_EQ(a.start(), 461);
    EXPECT_EQ(a.word(280), le::get16(&bytes[560]));
}

// A region no larger than the window is read once. Bytes past the stream's end read as 0,
// unlike the plain rule, under which the window would keep what an earlier load left there
// (here the 'x' of the bytes 0..39 first read).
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
