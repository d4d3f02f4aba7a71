// The message dialog: pages turned by Space and closed after the last, Esc at once, the glyphs
// a line of its width, and a portrait cut five pixels inside the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/msgdlg.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/tempdir.h"

namespace {

class MsgDlg : public UiTest {};

TEST_F(MsgDlg, SpaceTurnsThePagesAndClosesAfterTheLastEscAtOnce)
{
    useText();
    struct Case {
        short pages;
        const char* keys;
        short last;  // the page on show when the box closed, after the first
    } cases[] = {
        {1, "key Space", 0},
        {3, "key Space; key Enter; key Space", 2},
        {3, "key Space; key Esc", 1},
        // Esc is scan 1 with character 27: either alone is another key, which does nothing.
        {2, "key 0x001B; key 0x0100; key Space; key Space", 1},
    };
    for (const Case& c : cases) {
        MessageDialog* box = new MessageDialog(100, 100, 300, 60, 104, nullptr, 1);
        EXPECT_EQ(box->setText(textObj, 595, c.pages, 255), 5);
        slowScript(c.keys);
        box->modal();
        EXPECT_TRUE(hl().scriptSpent()) << c.keys;
        EXPECT_EQ(box->getSentence(), 595 + c.last) << c.keys;
        box->destroy();
    }
}

TEST_F(MsgDlg, GlyphsALineFollowTheWidthAndTheMargin)
{
    MessageDialog* box = new MessageDialog(0, 0, 300, 60, 104, nullptr, 0);
    EXPECT_EQ(box->glyphsPerLine(), 16);  // (300 - 10 - 10) / 17
    box->setMargin(150, 15);
    EXPECT_EQ(box->glyphsPerLine(), 8);
    box->destroy();
    // 291 pixels: (291 - 10 - 10) / 17 = 271 / 17, 15 whole glyphs (a margin or an end of 9
    // would give 272 / 17 = 16).
    box = new MessageDialog(0, 0, 291, 60, 104, nullptr, 0);
    EXPECT_EQ(box->glyphsPerLine(), 15);
    box->destroy();
}

// A click outside the box turns its page as Space does; a click on its edge or inside does not.
// The box keeps the clicks outside it coming.
TEST_F(MsgDlg, ARightClickOutsideTheBoxTurnsThePage)
{
    useText();
    MessageDialog* box = new MessageDialog(100, 100, 300, 60, 104, nullptr, 0);
    EXPECT_EQ(box->keepTrace(), 1);
    const struct {
        short x, y;
        bool turns;
    } cases[] = {
        {100, 130, false}, {99, 130, true},    // left edge (100 .. 399)
        {399, 130, false}, {400, 130, true},   // right edge
        {250, 100, false}, {250, 99, true},    // top edge (100 .. 159)
        {250, 159, false}, {250, 160, true},   // bottom edge
        {399, 159, false}, {400, 160, true},   // the corner
    };
    for (const auto& c : cases) {
        box->setText(textObj, 595, 3, 255);
        box->rmouseDn(c.x, c.y);
        box->rmouseUp(c.x, c.y);
        EXPECT_EQ(box->getSentence(), c.turns ? 596 : 595) << c.x << ", " << c.y;
        EXPECT_EQ(box->keepTrace(), 1);
    }
    box->destroy();
}

// A portrait is the 125 x 150 picture at 10, 10 inside the box, the text beside it at 150, 15.
TEST_F(MsgDlg, APortraitStandsAtTheLeftOfTheText)
{
    std::vector<char> face = solid(200, 200, 7);
    MessageDialog* box = new MessageDialog(0, 0, 480, 170, 104, nullptr, 0);
    box->setPortrait(face.data());
    EXPECT_EQ(box->glyphsPerLine(), 18);  // (480 - 150 - 10) / 17
    box->update();
    EXPECT_EQ(countColour(10, 10, 134, 159, 7), 125 * 150);
    EXPECT_EQ(countColour(0, 0, 479, 169, 7), 125 * 150);  // nothing outside it
    box->destroy();

    // A picture smaller than the box is drawn whole, its last column and row too.
    std::vector<char> small = solid(20, 30, 9);
    box = new MessageDialog(0, 0, 480, 170, 104, nullptr, 0);
    box->setPicture(10, 10, 20, 30, small.data(), 0);
    box->update();
    EXPECT_EQ(countColour(10, 10, 29, 39, 9), 20 * 30);
    EXPECT_EQ(countColour(0, 0, 479, 169, 9), 20 * 30);
    box->destroy();
}

// A role's speech box: 400 x 100, or 480 x 170 with his portrait; at (239, 379) or (159, 309)
// when he travels in the party, else at the top left corner.
TEST_F(MsgDlg, SpeechBoxesStandByWhoSpeaks)
{
    const struct {
        bool member, portrait;
        short x, y, w, h;
    } cases[] = {
        {false, false, 0, 0, 400, 100},
        {false, true, 0, 0, 480, 170},
        {true, false, 239, 379, 400, 100},
        {true, true, 159, 309, 480, 170},
    };
    for (const auto& c : cases) {
        const SpeechPlace at = speechPlace(c.member, c.portrait);
        EXPECT_EQ(at.x, c.x) << c.member << c.portrait;
        EXPECT_EQ(at.y, c.y) << c.member << c.portrait;
        EXPECT_EQ(at.w, c.w) << c.member << c.portrait;
        EXPECT_EQ(at.h, c.h) << c.member << c.portrait;
    }
}

// Each of the five sub-sentences, numbers and insert colours goes to its own insert: on fonts
// made here, page 6 inserts five sentences (1 to 5 solid glyphs), page 7 five numbers (1 to 5
// solid digits), each insert k in colour 21 + k.
TEST_F(MsgDlg, EachInsertTakesItsOwnSentenceNumberAndColour)
{
    TempDir fonts("msgdlg_fonts");
    const std::vector<std::vector<int>> sentences = {
        {}, {10}, {10, 10}, {10, 10, 10}, {10, 10, 10, 10}, {10, 10, 10, 10, 10},
        {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
    std::string len, ndx, pat(11 * 30, '\0'), no(240, char(0xFF));
    for (const auto& s : sentences) {
        len += char(s.size());
        for (int g : s)
            append16(ndx, uint32_t(g));
    }
    std::fill(pat.begin() + 10 * 30, pat.end(), char(0xFF));  // glyph 10: all 16 x 15 set
    fonts.write("chinese.len", len);
    fonts.write("chinese.ndx", ndx);
    fonts.write("chinese.pat", pat);
    fonts.write("no.pat", no);
    pc::settings().dataDir = fonts.path().string();
    textObj = new TEXT(3000, 255);
    pc::settings().dataDir = HAL_DATA_DIR;

    MessageDialog* box = new MessageDialog(10, 100, 600, 100, 104, nullptr, 0);
    box->setText(textObj, 6, 2, 30);
    const int16_t subs[5] = {1, 2, 3, 4, 5};
    const int32_t nums[5] = {1, 22, 333, 4444, 55555};
    const int16_t colours[5] = {21, 22, 23, 24, 25};
    box->setSubSentences(subs);
    EXPECT_EQ(box->setNumbers(nums), 5);
    box->setInsertColors(colours);
    box->update();
    for (int k = 0; k < 5; ++k)  // sentence k + 1: k + 1 glyphs of 16 x 15
        EXPECT_EQ(countColour(10, 100, 609, 199, uint8_t(21 + k)), (k + 1) * 16 * 15) << k;
    box->key(0, 32);
    ASSERT_EQ(box->getSentence(), 7);
    for (int k = 0; k < 5; ++k)  // k + 1 digits 10 apart, 12 x 12 each
        EXPECT_EQ(countColour(10, 100, 609, 199, uint8_t(21 + k)), (10 * k + 12) * 12) << k;
    box->destroy();
}

TEST_F(MsgDlg, APortraitLargerThanTheBoxIsCutFivePixelsInside)
{
    std::vector<char> face(4 + 200 * 200, char(7));
    putImageSize(face.data(), 200, 200);
    MessageDialog* box = new MessageDialog(50, 50, 100, 100, 104, nullptr, 0);
    box->setPicture(10, 10, 200, 200, face.data(), 0);
    box->update();
    EXPECT_EQ(pixel(144, 100), 7);
    EXPECT_NE(pixel(145, 100), 7);
    EXPECT_EQ(pixel(100, 144), 7);
    EXPECT_NE(pixel(100, 145), 7);
    EXPECT_NE(pixel(59, 100), 7) << "the portrait starts at its place";
    box->destroy();
}

}  // namespace
