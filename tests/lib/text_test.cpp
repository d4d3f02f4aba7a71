// Chinese text renderer on small font files made here: sentence starts, rows, templates with
// inserted sentences and numbers, typed text stopped by Esc, bad numbers and files, errors.
#include "lib/text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "event_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/capture.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Sentences of the test files: glyph numbers; 0 and 1 are insert marks in templates.
const std::vector<std::vector<int16_t>> kSentences = {
    {10, 11, 12},          // 0
    {20, 21},              // 1
    {30, 31, 32, 33, 34},  // 2
    {40, 1, 41},           // 3: glyph, number, glyph
    {50, 0, 51, 1, 52},    // 4: glyph, sentence, glyph, number, glyph
    {},                    // 5: filled below with 35 glyphs
    {60, 0, 0, 1, 1, 61},  // 6: more marks than the callers give
    {70, -1, 71, 999},     // 7: a negative glyph, one past the file
    {80, 0, 81},           // 8: the insert ends the row
};
constexpr int kGlyphs = 201;  // glyphs 0..200 in chinese.pat

// Glyph g: its top row fully set, the next row holding g in binary.
std::vector<uint8_t> glyphBits(int g)
{
    std::vector<uint8_t> b(30, 0);
    b[0] = b[1] = 0xFF;
    b[2] = uint8_t(g >> 8);
    b[3] = uint8_t(g);
    return b;
}

// Digit d: its top row of 12 pixels set, pixel d of the next row set.
std::vector<uint8_t> digitBits(int d)
{
    std::vector<uint8_t> b(24, 0);
    b[0] = 0x0F;
    b[1] = 0xFF;
    if (d < 4)
        b[2] = uint8_t(1 << (3 - d));
    else
        b[3] = uint8_t(1 << (7 - (d - 4)));
    return b;
}

class TextTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        writeFonts(dir_);
        pc::settings().dataDir = dir_.string();
    }
    void TearDown() override
    {
        pc::settings().dataDir.clear();
        EventTest::TearDown();
    }

    static void writeFonts(const fs::path& dir)
    {
        auto sentences = kSentences;
        for (int i = 0; i < 35; ++i)
            sentences[5].push_back(int16_t(100 + i));
        std::string len, ndx;
        for (const auto& s : sentences) {
            len += char(s.size());
            for (int16_t g : s)
                append16(ndx, uint16_t(g));
        }
        std::ofstream(dir / "chinese.len", std::ios::binary) << len;
        std::ofstream(dir / "chinese.ndx", std::ios::binary) << ndx;
        std::ofstream pat(dir / "chinese.pat", std::ios::binary);
        for (int g = 0; g < kGlyphs; ++g) {
            auto b = glyphBits(g);
            pat.write(reinterpret_cast<const char*>(b.data()), 30);
        }
        std::ofstream no(dir / "no.pat", std::ios::binary);
        for (int d = 0; d < 10; ++d) {
            auto b = digitBits(d);
            no.write(reinterpret_cast<const char*>(b.data()), 24);
        }
    }

    // The glyph whose top-left corner is at (x, y) in colour c, or -1.
    static int glyphAt(int x, int y, uint8_t c = 15)
    {
        for (int i = 0; i < 16; ++i)
            if (pixel(x + i, y) != c)
                return -1;
        int g = 0;
        for (int i = 0; i < 16; ++i)
            g = g << 1 | (pixel(x + i, y + 1) == c);
        return g;
    }
    // The digit whose top-left corner is at (x, y) in colour c, or -1.
    static int digitAt(int x, int y, uint8_t c = 15)
    {
        for (int i = 0; i < 12; ++i)
            if (pixel(x + i, y) != c)
                return -1;
        for (int i = 0; i < 12; ++i)
            if (pixel(x + i, y + 1) == c)
                return i;
        return -1;
    }
    static int litPixels()
    {
        int n = 0;
        for (int i = 0; i < 640 * 480; ++i)
            n += pc::card().vram[size_t(i)] != 0;
        return n;
    }

    TempDir temp_{"text_test"};
    const fs::path dir_ = temp_.path();
};

TEST_F(TextTest, SentenceStartsAfterTheLengthsBeforeIt)
{
    TEXT t(3000, 255);
    EXPECT_EQ(t.textLen(2), 5);
    EXPECT_EQ(t.sentenceCount(), int(kSentences.size()));
    t.show_sentence(0, 0, 2, char(15), char(10));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(glyphAt(16 * i, 0), 30 + i);
    EXPECT_EQ(glyphAt(80, 0), -1);
}

// Departs from reading each glyph from the files as it is drawn: the glyphs and the index are
// read at the start, so files changed afterwards do not show.
TEST_F(TextTest, GlyphsAreTheFontFilesAsTheyWereAtTheStart)
{
    TEXT t(3000, 255);
    {
        std::ofstream pat(dir_ / "chinese.pat", std::ios::binary | std::ios::trunc);
        for (int g = 0; g < kGlyphs; ++g) {
            auto b = glyphBits(g + 1);
            pat.write(reinterpret_cast<const char*>(b.data()), 30);
        }
        std::string ndx(2 * 80, '\0');  // every sentence's glyphs 0 now
        std::ofstream(dir_ / "chinese.ndx", std::ios::binary | std::ios::trunc) << ndx;
    }
    t.show_sentence(0, 0, 2, char(15), char(10));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(glyphAt(16 * i, 0), 30 + i) << i;
}

TEST_F(TextTest, RowsAreSeventeenPixelsApart)
{
    TEXT t(3000, 255);
    t.show_sentence(100, 100, 0, char(15), char(0));  // 0 counts as 1 glyph a row
    EXPECT_EQ(glyphAt(100, 100), 10);
    EXPECT_EQ(glyphAt(100, 117), 11);
    EXPECT_EQ(glyphAt(100, 134), 12);

    t.show_sentence(0, 200, 5, char(15), char(10));  // 35 glyphs: three rows of 10, then 5
    EXPECT_EQ(glyphAt(0, 200), 100);
    EXPECT_EQ(glyphAt(144, 217), 119);
    EXPECT_EQ(glyphAt(64, 251), 134);
    EXPECT_EQ(glyphAt(80, 251), -1);

    t.show_sentence(0, 300, 5, char(15), char(35));  // one row 560 pixels wide
    EXPECT_EQ(glyphAt(544, 300), 134);
}

// A number insert takes a cell of 12 pixels a digit, its digits drawn 10 apart from the cell's
// start and one pixel lower; the glyph after it starts past the cell. Ten is the first number
// of two digits, nine the last of one.
TEST_F(TextTest, TemplateInsertsANumber)
{
    TEXT t(3000, 255);
    const struct {
        long number;
        std::vector<int> digits;  // from x + 16, 10 apart
        int next;                 // the glyph after the number, from x
    } cases[] = {
        {12345, {1, 2, 3, 4, 5}, 16 + 5 * 12},
        {10, {1, 0}, 16 + 2 * 12},
        {9, {9}, 16 + 12},
        {0, {0}, 16 + 12},
        // A negative number draws nothing but still takes one digit's cell of 12 pixels.
        {-5, {}, 16 + 12},
    };
    short y = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const long numbers[] = {c.number};
        t.show_Msentence(10, y, 3, char(15), char(255), nullptr, numbers, 0, 1);
        EXPECT_EQ(glyphAt(10, y), 40);
        for (size_t k = 0; k < c.digits.size(); ++k)
            EXPECT_EQ(digitAt(26 + 10 * int(k), y + 1), c.digits[k]) << k;
        if (c.digits.empty()) {
            EXPECT_EQ(digitAt(26, y + 1), -1);
        }
        EXPECT_EQ(glyphAt(10 + c.next, y), 41);
        y = short(y + 40);
    }
}

TEST_F(TextTest, TemplateInsertsASentenceAndANumberInTheirColours)
{
    TEXT t(3000, 255);
    const short sentences[] = {1};
    const long numbers[] = {7};
    const short colours[] = {20, 21};
    t.show_MsentenceC(0, 50, 4, char(15), char(255), sentences, numbers, colours, 1, 1, 2);
    EXPECT_EQ(glyphAt(0, 50), 50);
    EXPECT_EQ(glyphAt(16, 50, 20), 20);
    EXPECT_EQ(glyphAt(32, 50, 20), 21);
    EXPECT_EQ(glyphAt(48, 50), 51);
    EXPECT_EQ(digitAt(64, 51, 21), 7);
    EXPECT_EQ(glyphAt(76, 50), 52);

    t.show_Msentence(0, 100, 4, char(15), char(255), sentences, numbers);  // the arrays' sizes
    EXPECT_EQ(glyphAt(32, 100), 21);
    EXPECT_EQ(digitAt(64, 101), 7);
}

TEST_F(TextTest, InsertReachingTheRowLengthEndsTheRow)
{
    TEXT t(3000, 255);
    const short sentences[] = {2};  // 5 glyphs, never wrapped themselves
    t.show_Msentence(0, 0, 8, char(15), char(3), sentences, nullptr, 1, 0);
    EXPECT_EQ(glyphAt(0, 0), 80);
    EXPECT_EQ(glyphAt(16, 0), 30);
    EXPECT_EQ(glyphAt(80, 0), 34);
    EXPECT_EQ(glyphAt(0, 16), 81);  // next row, 16 pixels lower in templates

    // Each new row counts its cells from 0: a 35-glyph template at 10 a row is rows of 10,
    // 10, 10 and 5.
    t.show_Msentence(0, 200, 5, char(15), char(10), nullptr, nullptr, 0, 0);
    EXPECT_EQ(glyphAt(144, 200), 109);
    EXPECT_EQ(glyphAt(0, 216), 110);
    EXPECT_EQ(glyphAt(144, 232), 129);
    EXPECT_EQ(glyphAt(64, 248), 134);
}

TEST_F(TextTest, MissingInsertsAreDrawnEmpty)
{
    TEXT t(3000, 255);
    const short sentences[] = {0};
    t.show_Msentence(0, 0, 6, char(15), char(255), sentences, nullptr, 1, 0);
    EXPECT_EQ(glyphAt(0, 0), 60);
    EXPECT_EQ(glyphAt(16, 0), 10);
    EXPECT_EQ(glyphAt(48, 0), 12);
    EXPECT_EQ(glyphAt(64, 0), 61);
    const int lit = litPixels();
    t.show_Msentence(0, 200, 6, char(15), char(255), nullptr, nullptr, 0, 0);
    EXPECT_EQ(glyphAt(0, 200), 60);
    EXPECT_EQ(glyphAt(16, 200), 61);
    EXPECT_EQ(litPixels(),
              lit + (16 + 4) + (16 + 5));  // only glyphs 60 and 61: top rows and number bits
}

TEST_F(TextTest, ArraysBoundTheInsertsWhateverTheTemplateAsks)
{
    // Template 6 has two sentence marks and two number marks; the caller's arrays hold one
    // each, with other values right behind them that must never be drawn.
    struct {
        short sentences[1] = {0};
        short notMine[1] = {2};
        long numbers[1] = {7};
        long notMineEither[1] = {8};
        short colours[1] = {20};
        short notMyColours[3] = {21, 21, 21};
    } caller;
    TEXT t(3000, 255);
    t.show_Msentence(0, 0, 6, char(15), char(255), caller.sentences, caller.numbers);
    EXPECT_EQ(glyphAt(0, 0), 60);
    EXPECT_EQ(glyphAt(16, 0), 10);  // sentence 0: glyphs 10, 11, 12
    EXPECT_EQ(glyphAt(48, 0), 12);
    EXPECT_EQ(digitAt(64, 1), 7);  // the second sentence mark drew nothing
    EXPECT_EQ(glyphAt(76, 0), 61);
    EXPECT_EQ(digitAt(76, 1), -1);

    t.show_MsentenceC(0, 100, 6, char(15), char(255), caller.sentences, caller.numbers,
                      caller.colours);
    EXPECT_EQ(glyphAt(16, 100, 20), 10);  // the first insert in the one colour given
    EXPECT_EQ(digitAt(64, 101), 7);       // the others in the sentence's own colour
    EXPECT_EQ(glyphAt(76, 100), 61);
}

TEST_F(TextTest, BadGlyphNumbersDrawNothingRatherThanTheLastGlyph)
{
    TEXT t(3000, 255);
    t.show_sentence(0, 0, 7, char(15), char(10));
    EXPECT_EQ(glyphAt(0, 0), 70);
    EXPECT_EQ(pixel(16, 0), 0);
    EXPECT_EQ(glyphAt(32, 0), 71);
    EXPECT_EQ(pixel(48, 0), 0);
}

TEST_F(TextTest, DamagedFontFilesAreSaidOnceEachAndTheTextGoesOn)
{
    const auto cut = [&](const char* name, uintmax_t size) { fs::resize_file(dir_ / name, size); };
    const struct {
        const char* what;
        std::function<void()> damage;
        std::string line;
        bool drawn;  // the first glyph of sentence 7
    } cases[] = {
        {"short digits", [&] { cut("no.pat", 100); },
         "text: no.pat is damaged (100 of its 240 bytes); the missing digits are blank\n", true},
        {"short index", [&] { cut("chinese.ndx", 20); },
         "text: chinese.ndx is damaged (10 of the 66 glyph numbers that chinese.len counts); "
         "the sentences past its end are blank\n",
         false},
        {"glyphs past the end", [&] { cut("chinese.pat", 30 * 75); },
         "text: chinese.pat is damaged (it ends before glyph 80); such glyphs are blank\n", true},
        {"a negative glyph", [] {},
         "text: chinese.ndx is damaged (it names glyph -1); such glyphs are blank\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFonts(dir_);
        c.damage();
        std::fill_n(pc::card().vram.begin(), 640 * 480, 0);
        captureStderr();
        {
            TEXT t(3000, 255);
            for (int pass = 0; pass < 2; ++pass) {
                t.show_sentence(0, 0, 8, char(15), char(10));   // glyphs 80 and 81
                t.show_sentence(0, 20, 7, char(15), char(10));  // glyphs 70, -1, 71 and 999
                t.show_number(0, 40, 1234567890, 15, 0);
            }
            EXPECT_EQ(glyphAt(0, 20), c.drawn ? 70 : -1);
        }
        const std::string err = capturedStderr();
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
        EXPECT_EQ(err.find(c.line), err.rfind(c.line)) << "said twice: " << err;
    }
}

TEST_F(TextTest, SentenceNumbersOutsideTheTableDrawNothing)
{
    TEXT t(3000, 255);
    t.show_sentence(0, 0, 200, char(15), char(10));
    t.show_sentence(0, 0, -1, char(15), char(10));
    t.show_Msentence(0, 0, 3000, char(15), char(10), nullptr, nullptr, 0, 0);
    EXPECT_EQ(litPixels(), 0);
    EXPECT_EQ(t.textLen(200), 0);
    EXPECT_EQ(t.textLen(-3), 0);
    EXPECT_EQ(t.show_sentence2(0, 0, -1, char(15), char(10), 0), 1);

    // A lengths file longer than the table is read up to the table only.
    TEXT shortTable(4, 255);
    EXPECT_EQ(shortTable.sentenceCount(), 4);
    EXPECT_EQ(shortTable.textLen(4), 0);
    shortTable.show_sentence(0, 0, 4, char(15), char(10));
    EXPECT_EQ(litPixels(), 0);
    shortTable.show_sentence(0, 0, 3, char(15), char(10));
    EXPECT_EQ(glyphAt(0, 0), 40);
}

TEST_F(TextTest, GlyphBufferIsNeverOverrun)
{
    TEXT t(3000, 2);
    t.show_sentence(0, 0, 2, char(15), char(10));
    EXPECT_EQ(glyphAt(0, 0), 30);
    EXPECT_EQ(glyphAt(16, 0), 31);
    EXPECT_EQ(glyphAt(32, 0), -1);
}

TEST_F(TextTest, NumbersAndColourZero)
{
    TEXT t(3000, 255);
    t.show_number(0, 0, -5, 15, 0);
    EXPECT_EQ(litPixels(), 0);
    t.show_number(0, 0, 0, 15, 3);
    EXPECT_EQ(digitAt(3, 1), 0);
    EXPECT_EQ(digitAt(13, 1), -1);
    t.show_number(0, 50, 9876543210L, 15, 0);  // wider than 32 bits: every digit drawn
    EXPECT_EQ(digitAt(0, 51), 9);
    EXPECT_EQ(digitAt(90, 51), 0);
    const int lit = litPixels();
    t.show_sentence(0, 100, 0, char(0), char(10));
    EXPECT_EQ(litPixels(), lit);
}

// A digit glyph: 12 rows of two bytes, bits 3 to 0 of the first and 7 to 0 of the second.
TEST_F(TextTest, ADigitGlyphIsTwelvePixelsSquare)
{
    TEXT t(3000, 255);
    for (int d : {0, 3, 4, 9}) {
        const std::vector<uint8_t> g = digitBits(d);
        t.show_no(short(100 + 20 * d), 50, g.data(), 15);
        EXPECT_EQ(digitAt(100 + 20 * d, 50), d) << d;
        EXPECT_EQ(pixel(100 + 20 * d + 12, 50), 0) << d;  // 12 wide
    }
    std::vector<uint8_t> last(24, 0);
    last[23] = 0x01;  // the bottom right pixel
    t.show_no(300, 300, last.data(), 15);
    EXPECT_EQ(pixel(311, 311), 15);
    EXPECT_EQ(litPixels(), 4 * (12 + 1) + 1);
}

// Every glyph and digit is drawn with the right and bottom limits 639 and 479, whatever the
// screen: on an 800 x 600 screen nothing shows past them.
TEST_F(TextTest, TextStopsAtColumn639AndRow479)
{
    ASSERT_EQ(GViewPort::open("Svga256", 3), 1);
    ASSERT_EQ(GViewPort::scanLength, 800);
    auto at = [](int x, int y) { return pc::card().vram[size_t(y) * 800 + size_t(x)]; };
    TEXT t(3000, 255);
    std::fill(std::begin(t.glyph), std::end(t.glyph), uint8_t(0xFF));
    t.show_15(630, 470, 15);  // 16 x 15 from (630, 470)
    EXPECT_EQ(at(639, 479), 15);
    EXPECT_EQ(at(640, 479), 0);
    EXPECT_EQ(at(639, 480), 0);
    t.show_number(630, 100, 8, 15, 0);  // 12 x 12 from (630, 101)
    EXPECT_EQ(at(630, 101), 15);
    EXPECT_EQ(at(640, 101), 0);
    t.show_number(100, 470, 8, 15, 0);  // from (100, 471)
    EXPECT_EQ(at(100, 471), 15);
    EXPECT_EQ(at(100, 480), 0);
}

// An inserted sentence is drawn at 255 glyphs a row: even 255 glyphs stay on one row.
TEST_F(TextTest, AnInsertedSentenceIsNeverWrapped)
{
    std::string len = {char(1), char(255)}, ndx;
    append16(ndx, 0);  // sentence 0: the template, one sentence mark
    for (int i = 0; i < 255; ++i)
        append16(ndx, 10);  // sentence 1: glyph 10, 255 times
    std::ofstream(dir_ / "chinese.len", std::ios::binary) << len;
    std::ofstream(dir_ / "chinese.ndx", std::ios::binary) << ndx;
    TEXT t(3000, 255);
    const short sentences[] = {1};
    t.show_Msentence(0, 0, 0, char(15), char(255), sentences, nullptr, 1, 0);
    EXPECT_EQ(glyphAt(0, 0), 10);
    EXPECT_EQ(glyphAt(624, 0), 10);
    EXPECT_EQ(glyphAt(0, 17), -1);  // glyph 255 lies at 254 x 16, past the screen
    EXPECT_EQ(litPixels(), 40 * (16 + 2));  // 40 glyphs on the screen, top row and 2 bits
}

TEST_F(TextTest, EscDuringTypingStopsAfterTheCurrentGlyph)
{
    TEXT t(3000, 255);
    // The script's clock starts at the first key test, after the first glyph's 100 ms: Esc
    // comes during the third glyph's wait.
    script("wait 150; key esc");
    EXPECT_EQ(t.show_sentence2(0, 0, 2, char(15), char(10), 100), 1);
    EXPECT_EQ(glyphAt(0, 0), 30);
    EXPECT_EQ(glyphAt(32, 0), 32);
    EXPECT_EQ(glyphAt(48, 0), -1);

    // Another key is read and dropped; typing goes on to the end.
    script("wait 50; key a");
    EXPECT_EQ(t.show_sentence2(0, 100, 2, char(15), char(10), 100), 0);
    EXPECT_EQ(glyphAt(64, 100), 34);
    EXPECT_EQ(pc::keysWaiting(), 0);
}

using TextDeathTest = TextTest;

TEST_F(TextDeathTest, EachMissingFileEndsTheProgramWithItsCode)
{
    const struct {
        const char* missing;
        const char* code;
    } cases[] = {
        {"chinese.len", "17"},
        {"no.pat", "18 can not open no.pat!"},
        {"chinese.ndx", "15"},
        {"chinese.pat", "16"},
    };
    for (const auto& c : cases) {
        writeFonts(dir_);
        fs::remove(dir_ / c.missing);
        // The code goes to standard output; the check reads standard error.
        EXPECT_EXIT(
            {
                ::dup2(2, 1);
                TEXT t(3000, 255);
            },
            ::testing::ExitedWithCode(1), std::string("^") + c.code + "\n$")
            << c.missing;
    }
}

}  // namespace
