// Images: the "imga", "imgb" and "imgc" forms, bad files, writing as "imga", copies.
#include <gtest/gtest.h>

#include "lib/image.h"
#include "tests/support/bytes.h"
#include "tests/support/capture.h"
#include "tests/support/memstream.h"

namespace {

std::vector<char> imga(int w, int h, int bits, int pixelBytes)
{
    std::vector<char> v = {'i', 'm', 'g', 'a'};
    for (int i = 0; i < 768; ++i)
        v.push_back(char(i % 64));
    v.push_back(char(bits));
    append16(v, w);
    append16(v, h);
    for (int i = 0; i < pixelBytes; ++i)
        v.push_back(char(i + 1));
    return v;
}

std::vector<char> small(const char* magic, int w, int h, int pixelBytes)
{
    std::vector<char> v(magic, magic + 4);
    append16(v, w);
    append16(v, h);
    for (int i = 0; i < pixelBytes; ++i)
        v.push_back(char(i + 1));
    return v;
}

TEST(Image, TheThreeForms)
{
    struct Case {
        std::vector<char> bytes;
        int w, h, planes, bits;
        unsigned size;
    } cases[] = {
        {imga(3, 2, 8, 6), 3, 2, 1, 8, 6},
        {imga(3, 2, 16, 12), 3, 2, 1, 16, 12},
        {small("imgb", 2, 2, 16), 2, 2, 3, 8, 16},  // four bytes a pixel
        {small("imgc", 3, 1, 6), 3, 1, 1, 16, 6},
    };
    for (const Case& c : cases) {
        MemStream s(c.bytes);
        Image img;
        img << s;
        EXPECT_EQ(img.width(), c.w);
        EXPECT_EQ(img.high(), c.h);
        EXPECT_EQ(img.planes(), c.planes);
        EXPECT_EQ(img.bitsPerPixel(), c.bits);
        EXPECT_EQ(img.size(), c.size);
        ASSERT_NE(img.gets(), nullptr);
        EXPECT_EQ(0, std::memcmp(img.gets() + 4, c.bytes.data() + c.bytes.size() - c.size, c.size));
    }
    MemStream s(imga(1, 1, 8, 1));
    Image img;
    img << s;
    char pal[768];
    img.palette(pal);
    EXPECT_EQ(pal[70], 70 % 64);
}

TEST(Image, BadFilesGiveAnEmptyPicture)
{
    std::vector<char> cut = imga(2, 2, 8, 4);
    cut.resize(100);  // inside the header
    const std::vector<std::vector<char>> cases = {
        small("imgx", 2, 2, 4),  // unknown magic
        {'i', 'm'},              // no magic
        cut,
        imga(4, 4, 8, 10),               // pixels cut short
        small("imgb", -2, 3, 0),         // negative
        small("imgc", 30000, 30000, 0),  // far larger than any screen
        imga(4, 4, 200, 0),              // an impossible pixel size
        {'i', 'm', 'g', 'b', 2},         // size cut short
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        MemStream s(cases[i]);
        Image img;
        img << s;
        EXPECT_EQ(img.width(), 0) << i;
        EXPECT_EQ(img.high(), 0) << i;
        ASSERT_NE(img.gets(), nullptr) << i;
        EXPECT_EQ(img.gets()[0], 0);
        EXPECT_LE(img.size(), 256u) << i;
    }
    // An unknown magic forgets everything of the image before.
    MemStream good(small("imgc", 2, 2, 8));
    MemStream bad(small("nope", 2, 2, 8));
    Image img;
    img << good;
    img << bad;
    EXPECT_EQ(img.bitsPerPixel(), 0);
    EXPECT_EQ(img.planes(), 1);
    EXPECT_EQ(img.size(), 0u);
}

TEST(Image, WrittenAsImgaAtTheStart)
{
    MemStream in(small("imgc", 3, 1, 6));
    Image img;
    img << in;
    MemStream out(std::vector<char>(10, 'x'));
    out.pos = 5;
    img >> out;
    ASSERT_EQ(out.bytes.size(), 777u + 6u);
    EXPECT_EQ(std::string(out.bytes.data(), 4), "imga");
    EXPECT_EQ(out.bytes[772], 16);
    out.at(0);
    Image back;
    back << out;
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.bitsPerPixel(), 16);
    EXPECT_EQ(0, std::memcmp(back.gets(), img.gets(), 4 + 6));

    MemStream full;
    full.limit = 780;
    captureStdout();
    img >> full;
    EXPECT_EQ(capturedStdout(), "\a\nFailed to write image file.\n");
}

// A buffer handed over whole is its 4-byte header and then the pixels: the size counts the
// pixels only, not the whole length handed over, which a write would take 4 bytes past the
// buffer's end for; a write takes the pixels and no byte past the buffer.
TEST(Image, SetDataCountsThePixelsAfterTheHeader)
{
    const char buf[10] = {3, 0, 2, 0, 11, 12, 13, 14, 15, 16};  // 3 x 2: 6 pixel bytes
    MemStream in(imga(1, 1, 8, 1));
    Image img;
    img << in;
    ASSERT_EQ(img.setData(buf, 10), 1);
    EXPECT_EQ(img.size(), 6u);
    MemStream out;
    captureStdout();
    img >> out;
    EXPECT_EQ(capturedStdout(), "");
    ASSERT_EQ(out.bytes.size(), 777u + 6u);
    EXPECT_EQ(le::get16(out.bytes.data() + 773), 3);
    EXPECT_EQ(le::get16(out.bytes.data() + 775), 2);
    EXPECT_EQ(std::vector<char>(out.bytes.begin() + 777, out.bytes.end()),
              std::vector<char>(buf + 4, buf + 10));
}

TEST(Image, CopiesCarryThePalette)
{
    MemStream s(imga(2, 2, 8, 4));
    Image a, b, empty;
    a << s;
    a >> b;
    char pa[768], pb[768];
    a.palette(pa);
    b.palette(pb);
    EXPECT_EQ(0, std::memcmp(pa, pb, 768));
    EXPECT_EQ(0, std::memcmp(a.gets(), b.gets(), 8));
    b << empty;
    EXPECT_EQ(b.gets(), nullptr);
    EXPECT_EQ(b.size(), 0u);

    const char buf[7] = {1, 0, 3, 0, 9, 8, 7};
    ASSERT_EQ(b.setData(buf, 7), 1);
    EXPECT_EQ(b.width(), 1);
    EXPECT_EQ(b.high(), 3);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(b.setData(buf, 3), 0);
    // A header that claims more than the buffer holds, or an impossible size, is refused and
    // the image kept.
    for (const auto& liar : {std::string("\x02\0\x03\0\1\2\3", 7), std::string("\x69\x6d\1\0x", 5),
                             std::string("\xFF\xFF\1\0", 4), std::string("\x01\x04\0\0", 4)}) {
        EXPECT_EQ(b.setData(liar.data(), long(liar.size())), 0) << liar.size();
        EXPECT_EQ(b.width(), 1);
        EXPECT_EQ(b.high(), 3);
    }
}

}  // namespace
