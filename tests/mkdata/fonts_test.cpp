// The font files of the sample set: their layout, every sentence's glyphs against Unifont,
// the neutral texts that show their numbers, the insert marks and the digits.
#include <gtest/gtest.h>

#include <set>

#include "tests/mkdata/reference.h"

namespace {

const ref::Fonts& fonts()
{
    static const ref::Fonts f;
    return f;
}

TEST(Fonts, FilesHoldThreeThousandSentencesAndNoStrayGlyphNumber)
{
    const ref::Fonts& f = fonts();
    ASSERT_EQ(f.len.size(), 3000u);
    EXPECT_EQ(f.ndx.size(), 2 * f.start.back());
    ASSERT_EQ(f.pat.size() % 30, 0u);
    ASSERT_GT(f.glyphCount(), 12u);
    EXPECT_EQ(f.digits.size(), 240u);
    for (size_t i = 0; i < f.ndx.size() / 2; ++i) {
        const int g = ref::le16(f.ndx, 2 * i);
        ASSERT_GE(g, 0) << "entry " << i;
        ASSERT_LT(size_t(g), f.glyphCount()) << "entry " << i;
    }
}

// Every sentence the text file gives: insert marks are glyphs 0 and 1, every character is
// one glyph number (the same everywhere) whose bitmap is that character in Unifont.
TEST(Fonts, EverySentenceOfTheTextFileIsDrawnWithItsUnifontCharacters)
{
    const ref::Fonts& f = fonts();
    std::map<char32_t, int> glyphOf;
    std::map<int, char32_t> charOf;
    ASSERT_GT(ref::sentences().size(), 500u);
    for (const auto& [n, text] : ref::sentences()) {
        const std::vector<int> glyphs = f.glyphsOf(n);
        ASSERT_EQ(glyphs.size(), text.size()) << "sentence " << n;
        for (size_t i = 0; i < text.size(); ++i) {
            const char32_t c = text[i];
            const int g = glyphs[i];
            if (c == ref::kInsertSentence || c == ref::kInsertNumber) {
                EXPECT_EQ(g, c == ref::kInsertSentence ? 0 : 1)
                    << "sentence " << n << " mark " << i;
                continue;
            }
            EXPECT_GE(g, 2) << "sentence " << n << ": a character took a mark's glyph";
            auto [it, fresh] = glyphOf.emplace(c, g);
            EXPECT_EQ(it->second, g)
                << "sentence " << n << ": U+" << std::hex << uint32_t(c) << " has two glyphs";
            auto [jt, freshG] = charOf.emplace(g, c);
            EXPECT_EQ(jt->second, c)
                << "sentence " << n << ": glyph " << g << " stands for two characters";
            if (fresh) {
                EXPECT_TRUE(ref::showsChar(f.glyph(g), c))
                    << "sentence " << n << ": glyph of U+" << std::hex << uint32_t(c);
            }
        }
    }
}

// Sentences the file leaves out read "第<n>句", their number in the digit glyphs 2..11.
TEST(Fonts, OtherSentencesShowTheirNumber)
{
    const ref::Fonts& f = fonts();
    for (int d = 0; d < 10; ++d)
        EXPECT_TRUE(ref::showsChar(f.glyph(2 + d), char32_t(0xFF10 + d))) << "digit glyph " << d;
    int checked = 0;
    for (int n = 0; n < 3000; ++n) {
        if (ref::sentences().count(n))
            continue;
        const std::vector<int> g = f.glyphsOf(n);
        const std::string digits = std::to_string(n);
        ASSERT_EQ(g.size(), digits.size() + 2) << "sentence " << n;
        EXPECT_TRUE(ref::showsChar(f.glyph(g.front()), U'第')) << "sentence " << n;
        EXPECT_TRUE(ref::showsChar(f.glyph(g.back()), U'句')) << "sentence " << n;
        for (size_t i = 0; i < digits.size(); ++i)
            EXPECT_EQ(g[i + 1], 2 + (digits[i] - '0')) << "sentence " << n;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
    EXPECT_FALSE(ref::sentences().count(2999)) << "the last sentence should show its number";
}

TEST(Fonts, InsertMarkGlyphsAreVisibleAndDistinct)
{
    const ref::Fonts& f = fonts();
    const auto s = f.glyph(0), n = f.glyph(1);
    EXPECT_NE(s, n);
    EXPECT_NE(s, (std::array<uint16_t, 15>{}));
    EXPECT_NE(n, (std::array<uint16_t, 15>{}));
}

// Digits are drawn 10 pixels apart: each keeps to columns 0..9 and uses only the low nibble
// of its rows' first bytes.
TEST(Fonts, DigitsAreDistinctAndFitTheirTenPixelCells)
{
    const ref::Fonts& f = fonts();
    std::set<std::array<uint16_t, 12>> seen;
    for (int d = 0; d < 10; ++d) {
        const auto rows = f.digit(d);
        for (int r = 0; r < 12; ++r) {
            EXPECT_EQ(f.digits[size_t(d * 24 + 2 * r)] & 0xF0, 0) << "digit " << d << " row " << r;
            EXPECT_EQ(rows[size_t(r)] & 0x3, 0)
                << "digit " << d << " row " << r << " reaches columns 10..11";
        }
        EXPECT_NE(rows, (std::array<uint16_t, 12>{})) << "digit " << d;
        EXPECT_TRUE(seen.insert(rows).second) << "digit " << d << " repeats another";
    }
}

}  // namespace
