// Raw images: records read back to back, bad and short records, writing, copying, setParm/setData.
#include <gtest/gtest.h>

#include <string>

#include "lib/gmem.h"
#include "lib/image.h"
#include "tests/support/bytes.h"
#include "tests/support/capture.h"
#include "tests/support/memstream.h"
#include "lib/rimage.h"

namespace {

std::vector<char> record(int w, int h, int pixels, int first = 1)
{
    std::vector<char> v;
    append16(v, w);
    append16(v, h);
    for (int i = 0; i < pixels; ++i)
        v.push_back(char(first + i));
    return v;
}

std::string captured(const std::function<void()>& f)
{
    captureStdout();
    f();
    return capturedStdout();
}

TEST(RImage, RecordsBackToBackAreReadOneAfterTheOther)
{
    std::vector<char> bytes = record(10, 2, 20);
    const std::vector<char> second = record(3, 3, 9, 50);
    bytes.insert(bytes.end(), second.begin(), second.end());
    MemStream s(bytes);
    const int live = GMEM::memNum;
    RImage img;
    img << s;
    EXPECT_EQ(img.width(), 10);
    EXPECT_EQ(img.size(), 20u);
    img << s;
    EXPECT_EQ(img.width(), 3);
    EXPECT_EQ(img.high(), 3);
    EXPECT_EQ(img.size(), 9u);
    EXPECT_EQ(std::vector<char>(img.gets(), img.gets() + 13), second);
    EXPECT_EQ(GMEM::memNum, live + 1) << "the first block was freed";
    img.reset();
    EXPECT_EQ(GMEM::memNum, live);
    EXPECT_EQ(img.gets(), nullptr);
}

TEST(RImage, BadOrShortRecordsNeverOverflow)
{
    constexpr char A3 = char(0xA3);
    struct Case {
        std::vector<char> bytes;
        int w, h;
        std::vector<char> pixels;
        const char* printed;
    } cases[] = {
        // Nothing is printed: the caller that knows the file says what is wrong with it.
        {{7, 0}, 0, 0, {}, ""},            // 2 bytes left: 0 x 0
        {record(-1, 5, 0), 0, 0, {}, ""},  // negative
        {record(5, -3, 0), 0, 0, {}, ""},
        {record(641, 1, 0), 0, 0, {}, ""},  // larger than the screen
        {record(1, 481, 0), 0, 0, {}, ""},
        // Pixels cut short keep the allocator's fill, 0xA3, and nothing is said.
        {record(4, 2, 3), 4, 2, {1, 2, 3, A3, A3, A3, A3, A3}, ""},
        {record(0, 9, 0), 0, 9, {}, ""},
    };
    for (const Case& c : cases) {
        MemStream s(c.bytes);
        RImage img;
        img.gets();
        EXPECT_EQ(captured([&] { img << s; }), c.printed);
        EXPECT_EQ(img.width(), c.w);
        EXPECT_EQ(img.high(), c.h);
        EXPECT_EQ(img.size(), c.pixels.size());
        ASSERT_NE(img.gets(), nullptr);
        std::vector<char> want;
        append16(want, c.w);
        append16(want, c.h);
        want.insert(want.end(), c.pixels.begin(), c.pixels.end());
        EXPECT_EQ(std::vector<char>(img.gets(), img.gets() + want.size()), want);
    }
    MemStream full(record(640, 480, 640 * 480));
    RImage screen;
    screen << full;
    EXPECT_EQ(screen.size(), 640u * 480u);
}

TEST(RImage, WritingStartsAtTheStreamsStart)
{
    MemStream in(record(4, 1, 4));
    RImage img;
    img << in;
    MemStream out(std::vector<char>(120, 'x'));
    out.pos = 100;
    img >> out;
    EXPECT_EQ(std::vector<char>(out.bytes.begin(), out.bytes.begin() + 8), record(4, 1, 4));
    EXPECT_EQ(out.bytes[8], 'x');

    MemStream full;
    full.limit = 6;
    EXPECT_EQ(captured([&] { img >> full; }), "\a\nFailed to write image file.\n");
}

TEST(RImage, CopiesTakeTheOthersPictureAndEmptyCopiesEmpty)
{
    MemStream s(record(3, 2, 6, 10));
    RImage a, b;
    a << s;
    a >> b;
    EXPECT_EQ(std::vector<char>(b.gets(), b.gets() + 10), record(3, 2, 6, 10));
    EXPECT_NE(a.gets(), b.gets());

    RImage empty;
    b << empty;
    EXPECT_EQ(b.gets(), nullptr);
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.size(), 0u);

    // From an Image of 16-bit pixels; a raw read afterwards is 8-bit again.
    std::vector<char> imgc = {'i', 'm', 'g', 'c'};
    append16(imgc, 2);
    append16(imgc, 2);
    for (int i = 0; i < 8; ++i)
        imgc.push_back(char(i + 1));
    MemStream cs(imgc);
    Image wide;
    wide << cs;
    b << wide;
    EXPECT_EQ(b.bitsPerPixel(), 16);
    EXPECT_EQ(b.size(), 8u);
    EXPECT_EQ(b.gets()[4 + 7], 8);
    MemStream raw(record(2, 2, 4));
    b << raw;
    EXPECT_EQ(b.bitsPerPixel(), 8);
    EXPECT_EQ(b.size(), 4u);
}

TEST(RImage, ParametersAndData)
{
    RImage img;
    RIMAGEHEADER h{320, 200};
    img.setParm(&h);
    EXPECT_EQ(img.size(), 64000u);
    EXPECT_EQ(img.gets(), nullptr);

    const std::vector<char> buf = record(3, 2, 6, 20);
    ASSERT_EQ(img.setData(buf.data(), long(buf.size())), 1);
    // The width and height come from the buffer's header, not the 320 x 200 set before, which
    // gets() would write over it.
    EXPECT_EQ(img.width(), 3);
    EXPECT_EQ(img.high(), 2);
    EXPECT_EQ(std::vector<char>(img.gets(), img.gets() + buf.size()), buf);
    // A header that claims more pixels than the buffer holds is refused.
    const std::vector<char> liar = record(30, 20, 6);
    EXPECT_EQ(img.setData(liar.data(), long(liar.size())), 0);
    EXPECT_EQ(img.setData(liar.data(), 3), 0);
    EXPECT_EQ(std::vector<char>(img.gets(), img.gets() + buf.size()), buf);
}

}  // namespace
