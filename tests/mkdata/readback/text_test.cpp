// The sample fonts drawn by the game's text renderer: plain sentences, wrapped rows and
// templates with inserted names and numbers land on the screen glyph by glyph as Unifont's
// characters. With MKDATA_PREVIEW=file.png a sample screen is written for the eye.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lib/gvideo.h"
#include "lib/gviewprt.h"
#include "tests/mkdata/reference.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "lib/text.h"

namespace {

constexpr uint8_t kInk = 15;

class TextReadback : public ::testing::Test {
protected:
    void SetUp() override
    {
        pc::settings() = pc::Settings{};
        pc::settings().dataDir = HAL_DATA_DIR;
        pc::setFrontend(new pc::Headless);
        pc::resetMachine();
        ASSERT_EQ(GViewPort::open("Svga256", 2), 1);
        GViewPort::bar(0, 0, 639, 479, 0);
        text_ = new TEXT(3000, 255);
        expected_.assign(640 * 480, 0);
    }
    void TearDown() override
    {
        delete text_;
        pc::settings() = pc::Settings{};
    }

    // The glyph of character c as the font files hold it, after checking it is Unifont's.
    std::array<uint16_t, 15> glyphFor(int sentence, size_t index)
    {
        const char32_t c =
            ref::sentences().count(sentence) ? ref::sentences().at(sentence).at(index) : 0;
        const int g = fonts_.glyphsOf(sentence).at(index);
        if (c) {
            EXPECT_TRUE(ref::showsChar(fonts_.glyph(g), c))
                << "sentence " << sentence << " glyph " << index;
        }
        return fonts_.glyph(g);
    }
    void expectGlyph(int x, int y, const std::array<uint16_t, 15>& rows)
    {
        for (int r = 0; r < 15; ++r)
            for (int k = 0; k < 16; ++k)
                if (rows[size_t(r)] & (0x8000 >> k))
                    expected_[size_t((y + r) * 640 + x + k)] = 1;
    }
    // A number as the renderer draws it: digits 10 pixels apart, one pixel lower; its width.
    int expectNumber(int x, int y, long v)
    {
        const std::string s = std::to_string(v);
        for (size_t k = 0; k < s.size(); ++k) {
            const auto rows = fonts_.digit(s[k] - '0');
            for (int r = 0; r < 12; ++r)
                for (int b = 0; b < 12; ++b)
                    if (rows[size_t(r)] & (0x800 >> b))
                        expected_[size_t((y + 1 + r) * 640 + x + 10 * int(k) + b)] = 1;
        }
        return int(s.size()) * 12;
    }
    // Sentence n laid out as a template on one row: inserted sentences and numbers in order.
    void expectTemplate(int x, int y, int n, std::vector<int> subs, std::vector<long> numbers)
    {
        const std::vector<int> codes = fonts_.glyphsOf(n);
        size_t si = 0, ni = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            if (codes[i] == 0) {
                const int s = subs.at(si++);
                for (size_t j = 0; j < fonts_.glyphsOf(s).size(); ++j, x += 16)
                    expectGlyph(x, y, glyphFor(s, j));
            } else if (codes[i] == 1) {
                x += expectNumber(x, y, numbers.at(ni++));
            } else {
                expectGlyph(x, y, glyphFor(n, i));
                x += 16;
            }
        }
    }
    void checkScreen()
    {
        const auto& v = pc::card().vram;
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool ink = v[size_t(y * 640 + x)] == kInk;
                if (ink != bool(expected_[size_t(y * 640 + x)]) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") "
                                  << (ink ? "drawn" : "missing");
            }
        EXPECT_EQ(wrong, 0);
    }

    const ref::Fonts fonts_;
    TEXT* text_ = nullptr;
    std::vector<uint8_t> expected_;
};

TEST_F(TextReadback, PlainSentencesLandGlyphByGlyph)
{
    struct Case {
        int n, x, y, perLine;
    } cases[] = {
        {672, 8, 8, 255},                              // a menu item
        {1389, 8, 40, 10},                             // a caption, wrapped after ten glyphs
        {320, 8, 100, 0},                              // the player's name, one glyph a row
        {1655, 300, 100, 255}, {2999, 300, 140, 255},  // a sentence that shows its number
    };
    for (const Case& c : cases) {
        text_->show_sentence(short(c.x), short(c.y), short(c.n), char(kInk), char(c.perLine));
        const int per = c.perLine ? c.perLine : 1;
        const size_t count = fonts_.glyphsOf(c.n).size();
        ASSERT_GT(count, 0u) << c.n;
        for (size_t i = 0; i < count; ++i)
            expectGlyph(c.x + int(i % size_t(per)) * 16, c.y + int(i / size_t(per)) * 17,
                        glyphFor(c.n, i));
    }
    checkScreen();
}

TEST_F(TextReadback, TemplatesTakeTheirInsertedNamesAndNumbers)
{
    const short subs[] = {320, 273, 0, 0, 0};
    const long nums[] = {184, 7, 0, 0, 0};
    text_->show_Msentence(8, 8, 725, char(kInk), char(255), subs, nums);  // "{s}攻打{s}！"
    expectTemplate(8, 8, 725, {320, 273}, {});
    text_->show_Msentence(8, 40, 650, char(kInk), char(255), subs, nums);  // "{n}年{n}月"
    expectTemplate(8, 40, 650, {}, {184, 7});
    const short one[] = {321};
    const long exp[] = {35};
    text_->show_Msentence(8, 72, 1437, char(kInk), char(255), one, exp);  // a name and a number
    expectTemplate(8, 72, 1437, {321}, {35});
    checkScreen();
}

// Not a check: a sample screen in the sample palette, for a person to look at.
TEST_F(TextReadback, PreviewScreen)
{
    const char* out = std::getenv("MKDATA_PREVIEW");
    if (!out || !*out)
        GTEST_SKIP() << "set MKDATA_PREVIEW=file.png to write a preview";
    const std::vector<uint8_t> pal = ref::readFile(ref::dataDir() / "mirpal.dat");
    GVIDEO::setPalette(reinterpret_cast<const char*>(pal.data()));
    for (int i = 0; i < 256; ++i)
        GViewPort::bar(short(448 + (i % 16) * 12), short(8 + (i / 16) * 12),
                       short(458 + (i % 16) * 12), short(18 + (i / 16) * 12), char(i));
    const short subs[] = {320, 273, 321, 0, 0};
    const long nums[] = {184, 7, 1000, 0, 0};
    GViewPort::bar(8, 8, 130, 90, char(104));
    for (int i = 0; i < 3; ++i)
        text_->show_sentence(20, short(16 + 22 * i), short(672 + i), char(255), char(10));
    GViewPort::bar(8, 100, 420, 180, char(104));
    text_->show_Msentence(18, 108, 725, char(255), char(24), subs, nums);
    text_->show_Msentence(18, 130, 728, char(255), char(24), subs + 1, nums + 2, 4, 3);
    text_->show_Msentence(18, 152, 650, char(66), char(24), subs, nums);
    for (int i = 0; i < 4; ++i)
        text_->show_sentence(8, short(200 + 20 * i), short(1389 + i), char(66), char(35));
    for (int i = 0; i < 6; ++i)
        text_->show_sentence(8, short(290 + 18 * i), short(835 + i), char(255), char(100));
    for (int i = 0; i < 8; ++i)
        text_->show_sentence(short(330 + 100 * (i % 3)), short(230 + 20 * (i / 3)),
                             short(270 + 7 * i), char(153), char(10));
    text_->show_sentence(330, 310, 2999, char(135), char(10));
    text_->show_number(330, 340, 1234567890, char(255), 0);
    ASSERT_TRUE(pc::dumpPng(out));
}

}  // namespace
