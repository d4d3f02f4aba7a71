// People pictures: header checks, the ten slots taken in turn, picture lookup, and misses
// served without the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_files.h"
#include "lib/gmem.h"
#include "engine/gpeplrry.h"
#include "pc/le.h"
#include "tests/support/capture.h"

namespace {

constexpr int kW = 3, kH = 2, kFrames = 2;
constexpr int kImage = kW * kH + 4, kBlock = 4 * kFrames * kImage;

// A people file whose picture k of person p has every pixel p * 8 + k and a stored size of
// 9 x 9 (the reader must not trust it).
std::string peopleFile(int count, int w = kW, int h = kH, int frames = kFrames,
                       const std::string& magic = "peo2")
{
    Bytes b;
    b.raw(magic).i16(w).i16(h).i16(frames).i16(count);
    for (int p = 0; p < count; ++p)
        for (int k = 0; k < 4 * frames; ++k) {
            b.i16(9).i16(9);
            b.raw(std::string(size_t(w * h), char(p * 8 + k)));
        }
    return b.s;
}

class GPeopleArrayTest : public DataDirTest {
protected:
    // Pixel value of picture n, or -1 for none.
    int pixel(GPeopleArray& a, short n)
    {
        const char* p = a.image(n);
        return p ? int(uint8_t(p[4])) : -1;
    }
};

}  // namespace

TEST_F(GPeopleArrayTest, ThreePersonsFillTheFirstThreeSlots)
{
    put("three.peo", peopleFile(3));
    GPeopleArray a;
    // A new array's ten slots are empty: person -1.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.slotPerson(i), -1) << i;
    ASSERT_EQ(a.load("three.peo"), 1);
    EXPECT_EQ(a.getCount(), 3);
    EXPECT_EQ(a.getFrames(), kFrames);
    EXPECT_EQ(a.getTotalImages(), 3 * 4 * kFrames);
    EXPECT_EQ(a.getBlockSize(), kBlock);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.slotPerson(i), i);
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(a.slotPerson(i), -1);
    EXPECT_EQ(a.getNextSlot(), 0);
}

TEST_F(GPeopleArrayTest, MissesReplaceSlotsInTurn)
{
    put("many.peo", peopleFile(13));
    GPeopleArray a;
    ASSERT_EQ(a.load("many.peo"), 1);
    const int per = 4 * kFrames;
    for (int p = 0; p <= 10; ++p)
        EXPECT_EQ(pixel(a, short(p * per + 3)), p * 8 + 3);
    EXPECT_EQ(a.slotPerson(0), 10);  // the first miss took slot 0
    EXPECT_EQ(a.getNextSlot(), 1);
    EXPECT_EQ(pixel(a, short(0 * per)), 0);  // person 0 is gone: read again, into slot 1
    EXPECT_EQ(a.slotPerson(1), 0);
    EXPECT_EQ(pixel(a, short(12 * per + 7)), 12 * 8 + 7);
    EXPECT_EQ(a.slotPerson(2), 12);
    EXPECT_EQ(pixel(a, short(10 * per)), 80);  // still held: no slot changes
    EXPECT_EQ(a.getNextSlot(), 3);
}

TEST_F(GPeopleArrayTest, PicturesCarryTheHeaderSizeAndEndAtTheLastOne)
{
    put("two.peo", peopleFile(2));
    GPeopleArray a;
    EXPECT_EQ(a.image(0), nullptr);  // nothing loaded
    ASSERT_EQ(a.load("two.peo"), 1);
    const char* p = a.image(5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], kW);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], kH);
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(pixel(a, short(a.getTotalImages() - 1)), 8 + 4 * kFrames - 1);
    EXPECT_EQ(a.image(a.getTotalImages()), nullptr);
    EXPECT_EQ(a.image(-1), nullptr);
    a.unload();
    EXPECT_EQ(a.isLoaded(), 0);
    EXPECT_EQ(a.image(0), nullptr);
}

// A file whose header describes no pictures, or that lacks the persons of the first slots, is
// refused. The refused load keeps the pictures loaded before, where a load would unload them
// first: the scene data keeps a scene whose change failed in play, and its roles keep their
// pictures.
TEST_F(GPeopleArrayTest, BadFilesAreRefusedAndKeepThePicturesLoadedBefore)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const std::string good = peopleFile(2);
    const Case cases[] = {
        {"short header", good.substr(0, 11), "ERROR! Failed to read the peo file bad.peo!!!"},
        {"wrong magic", peopleFile(2, kW, kH, kFrames, "peo1"),
         "ERROR! Invalid peo file bad.peo!!!"},
        {"negative width", Bytes().raw("peo2").i16(-3).i16(2).i16(1).i16(1).s,
         "ERROR! Invalid peo file bad.peo!!!"},
        {"negative height", Bytes().raw("peo2").i16(3).i16(-2).i16(1).i16(1).s,
         "ERROR! Invalid peo file bad.peo!!!"},
        {"no frames", Bytes().raw("peo2").i16(3).i16(2).i16(0).i16(1).s,
         "ERROR! Invalid peo file bad.peo!!!"},
        {"negative count", Bytes().raw("peo2").i16(3).i16(2).i16(1).i16(-1).s,
         "ERROR! Invalid peo file bad.peo!!!"},
        {"the last of the first persons cut", good.substr(0, good.size() - 1),
         "Failed to read 80 bytes of peoImage!\n"},  // a person's block: 4 x 2 x (3 x 2 + 4)
        // 4 x 1 x (32767 x 32767 + 4) bytes a person, in a file of 12: none is read, and no
        // memory is taken for them.
        {"a block of 4 GB in a file of 12 bytes",
         Bytes().raw("peo2").i16(32767).i16(32767).i16(1).i16(1).s,
         "Failed to read 4294705172 bytes of peoImage!\n"},
    };
    put("good.peo", good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("bad.peo", c.bytes);
        GPeopleArray a;
        ASSERT_EQ(a.load("good.peo"), 1);
        captureStdout();
        EXPECT_EQ(a.load("bad.peo"), 0);
        EXPECT_EQ(capturedStdout(), c.message);
        EXPECT_EQ(a.isLoaded(), 1);
        EXPECT_EQ(a.getCount(), 2);
        EXPECT_EQ(pixel(a, 9), 9);
    }
    GPeopleArray a;
    captureStdout();
    EXPECT_EQ(a.load("missing.peo"), 0);
    EXPECT_EQ(capturedStdout(), "ERROR! Failed to open the peo file missing.peo!!!");
}

// The header sets no bound on the picture size, the frames or a person's block: pictures wider
// than the screen, 65 frames a facing, a block over 8 MB and pictures of no pixels all load and
// carry the header's size.
TEST_F(GPeopleArrayTest, TheHeaderSetsNoBoundOnSizesOrFrames)
{
    struct Case {
        const char* what;
        int w, h, frames, count;
        short n;    // a picture to look at
        int pixel;  // its first pixel: person * 8 + picture of the person (as a byte), -1 none
    };
    const Case cases[] = {
        {"641 x 1, wider than the screen", 641, 1, 1, 1, 3, 3},
        {"1 x 481, higher than the screen", 1, 481, 1, 2, 4 + 2, 8 + 2},
        {"65 frames a facing", 1, 1, 65, 1, 259, 259 & 0xFF},
        // 4 x 2 x (1024 x 1024 + 4) = 8,388,640 bytes, 32 past 8 MB.
        {"a person's block over 8 MB", 1024, 1024, 2, 1, 7, 7},
        {"pictures of no pixels", 0, 2, 1, 3, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("big.peo", peopleFile(c.count, c.w, c.h, c.frames));
        GPeopleArray a;
        captureStdout();
        const short loaded = a.load("big.peo");
        EXPECT_EQ(capturedStdout(), "");
        ASSERT_EQ(loaded, 1);
        EXPECT_EQ(a.getTotalImages(), c.count * 4 * c.frames);
        const char* p = a.image(c.n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(le::get16(p), c.w);
        EXPECT_EQ(le::get16(p + 2), c.h);
        if (c.pixel >= 0) {
            EXPECT_EQ(uint8_t(p[4]), c.pixel);
        }
    }
}

// Picture numbers are 16-bit: 129 persons of 64 frames hold 129 x 256 = 33,024 pictures, of
// which the numbers 0..32,767 are served (the count taken as a 16-bit number would be negative
// and serve none).
TEST_F(GPeopleArrayTest, MorePicturesThanNumbersServeThoseUpToTheLargestNumber)
{
    put("many.peo", peopleFile(129, 1, 1, 64));
    GPeopleArray a;
    ASSERT_EQ(a.load("many.peo"), 1);
    EXPECT_EQ(a.getCount(), 129);
    EXPECT_EQ(a.getTotalImages(), 32767);
    EXPECT_EQ(pixel(a, 5), 5);
    // 32,766 is picture 254 of person 127: 127 * 8 + 254 = 1270, 246 as a byte.
    EXPECT_EQ(pixel(a, 32766), 246);
}

// A file cut short loads when the persons that take the first ten slots are whole; the
// persons after them that it does not hold whole have no pictures, and say so when asked for.
TEST_F(GPeopleArrayTest, ACutFileServesThePersonsItHoldsWhole)
{
    struct Case {
        const char* what;
        int count;     // persons declared
        int whole;     // persons the file holds whole
        int part;      // bytes of the next person
        short loaded;  // the load's result
    };
    const Case cases[] = {
        {"13 declared, 11 whole and part of the 12th", 13, 11, kBlock / 2, 1},
        {"12 declared, the first ten whole", 12, 10, 0, 1},
        {"12 declared, 9 whole and all but a byte of the 10th", 12, 9, kBlock - 1, 0},
        {"3 declared, 2 whole", 3, 2, 0, 0},
        {"none declared", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string full = peopleFile(c.count);
        put("cut.peo", full.substr(0, size_t(12 + c.whole * kBlock + c.part)));
        GPeopleArray a;
        captureStdout();
        EXPECT_EQ(a.load("cut.peo"), c.loaded);
        const std::string said = capturedStdout();
        if (!c.loaded) {
            EXPECT_EQ(said, "Failed to read 80 bytes of peoImage!\n");
            EXPECT_EQ(a.isLoaded(), 0);
            continue;
        }
        EXPECT_EQ(said, "");
        EXPECT_EQ(a.getCount(), c.count);
        EXPECT_EQ(a.getTotalImages(), c.count * 4 * kFrames);
        const int per = 4 * kFrames;
        for (int p = 0; p < c.count; ++p) {
            captureStdout();
            const int got = pixel(a, short(p * per + 5));
            const std::string miss = capturedStdout();
            if (p < c.whole) {
                EXPECT_EQ(got, p * 8 + 5) << p;
                EXPECT_EQ(miss, "") << p;
            } else {
                EXPECT_EQ(got, -1) << p;
                EXPECT_EQ(miss,
                          "Failed to read 80 bytes of peoImage! (" + std::to_string(p) + ")\n");
            }
        }
    }
}

// A person that has no pictures takes no slot: the slots and the next one to take stay.
TEST_F(GPeopleArrayTest, APersonWithoutPicturesLeavesTheSlotsAsTheyWere)
{
    const std::string full = peopleFile(13);
    put("cut.peo", full.substr(0, size_t(12 + 11 * kBlock + 3)));
    GPeopleArray a;
    ASSERT_EQ(a.load("cut.peo"), 1);
    const int per = 4 * kFrames;
    EXPECT_EQ(pixel(a, short(10 * per + 1)), 81);  // person 10 takes slot 0
    ASSERT_EQ(a.getNextSlot(), 1);
    captureStdout();
    EXPECT_EQ(pixel(a, short(11 * per)), -1);
    EXPECT_EQ(pixel(a, short(12 * per + 2)), -1);
    EXPECT_EQ(capturedStdout(),
              "Failed to read 80 bytes of peoImage! (11)\nFailed to read 80 bytes of peoImage! "
              "(12)\n");
    EXPECT_EQ(a.getNextSlot(), 1);
    EXPECT_EQ(a.slotPerson(0), 10);
    EXPECT_EQ(a.slotPerson(1), 1);
    EXPECT_EQ(pixel(a, short(10 * per + 7)), 87);  // still whole, still in slot 0
    EXPECT_EQ(pixel(a, short(1 * per + 7)), 15);
    EXPECT_EQ(a.getNextSlot(), 1);
}

// The file is read whole at load, where only ten persons would be held and a miss would read
// the person from the file: a scene of many persons would read on nearly every picture. The
// slots change hands on a miss as they would.
TEST_F(GPeopleArrayTest, MissesAreServedFromThePicturesReadAtLoad)
{
    put("eleven.peo", peopleFile(11));
    GPeopleArray a;
    ASSERT_EQ(a.load("eleven.peo"), 1);
    const char* first = a.image(1);
    ASSERT_NE(first, nullptr);
    // The file is not read again: it may go away once loaded.
    std::filesystem::remove(std::filesystem::path(dir_) / "eleven.peo");
    captureStdout();
    EXPECT_EQ(pixel(a, 10 * 4 * kFrames), 80);
    EXPECT_EQ(a.slotPerson(0), 10);
    EXPECT_EQ(a.getNextSlot(), 1);
    EXPECT_EQ(pixel(a, 1), 1);  // person 0 lost its slot and takes the next one
    EXPECT_EQ(a.slotPerson(1), 0);
    EXPECT_EQ(capturedStdout(), "");
    // A picture handed out stays the same picture while slots change hands.
    EXPECT_EQ(first[4], 1);
    EXPECT_EQ(first[0], kW);
}

TEST(GPeopleArraySample, TheSamplePeopleFilesHoldEveryRoleNumberAndTheBoat)
{
    useSampleData();
    GPeopleArray people, boat;
    ASSERT_EQ(people.load("mirel2.peo"), 1);
    EXPECT_EQ(people.getCount(), 249);
    EXPECT_EQ(people.getFrames(), 4);
    EXPECT_EQ(people.getWidth(), 32);
    EXPECT_EQ(people.getHeight(), 64);
    ASSERT_EQ(boat.load("boat.peo"), 1);
    EXPECT_EQ(boat.getCount(), 1);
    // Every picture of the last person has something drawn, and the frames of a facing differ.
    for (short k = 0; k < 16; ++k) {
        const char* p = people.image(short(248 * 16 + k));
        ASSERT_NE(p, nullptr);
        EXPECT_NE(std::string(p + 4, 32 * 64).find_first_not_of('\0'), std::string::npos);
    }
    const std::string f0(people.image(0) + 4, 32 * 64), f1(people.image(1) + 4, 32 * 64);
    EXPECT_NE(f0, f1);
}
