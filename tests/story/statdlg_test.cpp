// The status sheet: the element keys 1 to 5 within the role's mask, each element's sentence, a
// fighter shown from the battle, the portraits that stand in for others, the skills that need
// their flag, the equipment picture records (a damaged record is refused, not drawn), and a
// golden screen.
#include "story/statdlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/gpicbttn.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "tests/support/capture.h"
#include "tests/support/golden.h"
#include "menu_fixture.h"

namespace {

using namespace story;

class StatTest : public MenuFixture {
protected:
    PStatDialog* sheet(short role, short party = 1)
    {
        PStatDialog* d = new PStatDialog(55, 5, view_);
        d->setRole(role, party, 11, 22, 33);
        return d;
    }
    static short statusOf(PStatDialog* d, short k) { return d->button(k)->getStatus(); }
};

TEST_F(StatTest, TheNumberKeysTakeOnlyElementsOfTheMask)
{
    // Role 6 may be 2 or 8 (keys 3 and 5) and is 8.
    const struct {
        short role;
        std::string keys;
        short element;
    } cases[] = {
        {6, "key 3; key Esc", 2},
        {6, "key 3; key 1; key 2; key 4; key Esc", 2},
        {6, "key 3; key 5; key Esc", 8},
        {0, "key 2; key 3; key 4; key 5; key Esc", 16},  // only its own element
        {0, "key 1; key Esc", 16},
    };
    for (const auto& c : cases) {
        roleStats[6].element = 8;
        PStatDialog* d = sheet(c.role);
        runWith(d, c.keys);
        EXPECT_EQ(d->getElement(), c.element) << c.keys;
        EXPECT_EQ(roleStats[c.role].element, c.element) << c.keys;
        d->destroy();
        EXPECT_EQ(roleStats[c.role].element, c.element) << c.keys;
    }
}

TEST_F(StatTest, TheButtonsShowTheMaskAndTheElement)
{
    PStatDialog* d = sheet(6);
    // Elements 16, 1, 2, 4, 8: 2 may be taken, 8 is held, the rest are disabled.
    const short want[5] = {2, 2, 0, 2, 1};
    for (short k = 0; k < 5; ++k)
        EXPECT_EQ(statusOf(d, k), want[k]) << k;
    runWith(d, "key 3; key Esc");
    const short after[5] = {2, 2, 1, 2, 0};
    for (short k = 0; k < 5; ++k)
        EXPECT_EQ(statusOf(d, k), after[k]) << k;
    d->destroy();
}

// The five element buttons are 27x27, at (208, 89), (239, 89), (270, 89), (301, 89) and
// (332, 89) of the sheet.
TEST_F(StatTest, TheElementButtonsStandInARowOf27By27)
{
    PStatDialog* d = sheet(6);
    const short lefts[5] = {208, 239, 270, 301, 332};
    for (short k = 0; k < 5; ++k) {
        short x1, y1, x2, y2;
        d->button(k)->boundry(&x1, &y1, &x2, &y2);
        EXPECT_EQ(x1, lefts[k]) << k;
        EXPECT_EQ(y1, 89) << k;
        EXPECT_EQ(x2 - x1 + 1, 27) << k;
        EXPECT_EQ(y2 - y1 + 1, 27) << k;
    }
    d->destroy();
}

// The sheet is composed in buffer mode and copied on; buffer mode is off again afterwards, so
// what is drawn next goes to the screen.
TEST_F(StatTest, AfterTheSheetIsDrawnTheBufferModeIsOff)
{
    PStatDialog* d = sheet(6);
    d->update();
    EXPECT_EQ(GViewPort::isInBufferMode(), 0);
    d->destroy();
}

TEST_F(StatTest, AKeyOutsideTheMaskLetsGoOfThePressedButton)
{
    // Role 6 may be 2 or 8 (buttons 2 and 4) and is 8. Key 1 (element 16) is outside the mask:
    // button 4 comes up, none goes down, the element stays 8. Key 3 then presses button 2.
    const struct {
        std::string keys;
        short status[5];
        short element;
    } cases[] = {
        {"key 1; key Esc", {2, 2, 0, 2, 0}, 8},
        {"key 2; key Esc", {2, 2, 0, 2, 0}, 8},
        {"key 1; key 3; key Esc", {2, 2, 1, 2, 0}, 2},
        {"key 3; key 4; key Esc", {2, 2, 0, 2, 0}, 2},
    };
    for (const auto& c : cases) {
        roleStats[6].element = 8;
        PStatDialog* d = sheet(6);
        runWith(d, c.keys);
        for (short k = 0; k < 5; ++k)
            EXPECT_EQ(statusOf(d, k), c.status[k]) << c.keys << " button " << k;
        EXPECT_EQ(d->getElement(), c.element) << c.keys;
        d->destroy();
    }
}

// The screen changes only with the element. Role 6 may be 2 or 8 (keys 3 and 5) and is 8; role 0
// may be only 16 (key 1). A key outside the mask, or the role's own, leaves every byte of the
// screen as it was, pressed after the sheet is drawn or after another key; key 3 on role 6
// changes it.
TEST_F(StatTest, OnlyAKeyThatChangesTheElementChangesTheScreen)
{
    for (GMovie& m : objects().movies)
        m.stop();
    const struct {
        short role;
        const char* before;  // keys pressed before the one looked at
        char key;
        bool changes;
    } cases[] = {
        {6, "", '1', false},  {6, "", '2', false},  {6, "", '4', false}, {6, "", '5', false},
        {6, "1", '5', false}, {6, "1", '4', false}, {0, "", '2', false}, {0, "", '5', false},
        {0, "", '1', false},  {6, "", '3', true},   {6, "1", '3', true},
    };
    const auto screen = [] {
        const auto& vram = pc::card().vram;
        return std::vector<uint8_t>(vram.begin(), vram.begin() + 640 * 480);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.role) + " " + c.before + " then " + c.key);
        roleStats[6].element = 8;
        GViewPort::bar(0, 0, 639, 479, 0);
        PStatDialog* d = sheet(c.role);
        d->update();
        for (const char* k = c.before; *k; ++k)
            d->key(uint8_t(*k - '1' + 2), uint8_t(*k));
        const std::vector<uint8_t> shown = screen();
        d->key(uint8_t(c.key - '1' + 2), uint8_t(c.key));
        EXPECT_EQ(screen() != shown, c.changes);
        d->destroy();
    }
}

TEST_F(StatTest, AFighterFromTheBattleKeepsHisElementAndShowsNoEquipment)
{
    roleStats[6].element = 8;
    PStatDialog* d = sheet(6, 0);
    runWith(d, "key 3; key Esc");
    EXPECT_EQ(d->getElement(), 8);
    d->destroy();
    EXPECT_EQ(roleStats[6].element, 8);
    for (short item : {short(-1), short(0), short(30)})
        EXPECT_EQ(PStatDialog::pictureRecord(item, 0), 36);
    EXPECT_EQ(PStatDialog::pictureRecord(-1, 1), 35);
    EXPECT_EQ(PStatDialog::pictureRecord(30, 1), 30);
    EXPECT_EQ(PStatDialog::pictureRecord(90, 1), 36);
}

TEST_F(StatTest, PortraitsAndRareSkills)
{
    const struct {
        short role, portrait;
    } cases[] = {{130, 71}, {87, 1}, {10, 10}, {125, 66}, {157, 21}, {161, 58}, {162, 162}};
    for (const auto& c : cases)
        EXPECT_EQ(PStatDialog::portraitOf(c.role), c.portrait) << c.role;
    // Skill 82 of role 6 needs flag 581, whatever his level.
    pdataObj().setLevel(6, 60);
    pdState.flags[581] = 0;
    EXPECT_FALSE(PStatDialog::skillShown(6, 82));
    pdState.flags[581] = 1;
    EXPECT_TRUE(PStatDialog::skillShown(6, 82));
    // A skill of another role is not bound by that flag.
    pdState.flags[581] = 0;
    pdataObj().setLevel(10, 60);
    EXPECT_TRUE(PStatDialog::skillShown(10, 82));
    pdataObj().setLevel(6, 1);
    EXPECT_EQ(PStatDialog::skillShown(6, 0), skillTable[0].level <= 1);
}

// The sheet's own portrait table, every row at both ends: 125..128 to 66, 129..132 to 71,
// 133..136 to 72 (the battle shows face 75 there), 137..140 to 76, 141..144 to 77, 145..148 to
// 68, 149..152 to 70, 153..157 to 21, 87 to 1, 88 to 8, 158..161 to 58; others stay.
TEST_F(StatTest, EveryRowOfThePortraitTable)
{
    const struct {
        short role, portrait;
    } cases[] = {
        {124, 124}, {125, 66}, {128, 66}, {129, 71}, {132, 71}, {133, 72}, {136, 72}, {137, 76},
        {140, 76},  {141, 77}, {144, 77}, {145, 68}, {148, 68}, {149, 70}, {152, 70}, {153, 21},
        {157, 21},  {158, 58}, {161, 58}, {86, 86},  {87, 1},   {88, 8},   {89, 89},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PStatDialog::portraitOf(c.role), c.portrait) << c.role;
}

// The sheet's skill conditions, row by row, for a role of level 60: a listed skill shows only
// while its own flag is set; the flags of the other rows do not show it.
TEST_F(StatTest, EachRareSkillShowsOnlyWithItsOwnFlag)
{
    struct Rare {
        short role, skill, flag;
    };
    const Rare rows[] = {{6, 82, 581},  {1, 6, 582},   {1, 113, 583},  {1, 62, 80},
                         {3, 113, 584}, {6, 62, 314},  {12, 114, 586}, {14, 14, 587},
                         {13, 17, 588}, {15, 25, 589}, {16, 28, 590}};
    for (const Rare& c : rows) {
        SCOPED_TRACE(std::to_string(c.role) + " " + std::to_string(c.skill));
        pdataObj().setLevel(c.role, 60);
        ASSERT_LE(skillTable[c.skill].level, 60);
        for (const Rare& o : rows)
            pdState.flags[o.flag] = o.flag == c.flag ? 0 : 1;
        EXPECT_FALSE(PStatDialog::skillShown(c.role, c.skill));
        for (const Rare& o : rows)
            pdState.flags[o.flag] = o.flag == c.flag ? 1 : 0;
        EXPECT_TRUE(PStatDialog::skillShown(c.role, c.skill));
    }
}

// The element's place on the sheet shows its own sentence: 1 gives 500, 2 501, 4 502, 8 503,
// 16 504, written as the text renderer writes that sentence on the place's colour 44.
TEST_F(StatTest, EachElementShowsItsOwnSentence)
{
    constexpr int x0 = 55 + 330, y0 = 5 + 60, x1 = 55 + 367, y1 = 5 + 75;
    auto place = [] {
        std::vector<uint8_t> px;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                px.push_back(pixel(x, y));
        return px;
    };
    const short elements[5] = {1, 2, 4, 8, 16};
    std::vector<uint8_t> written[5];
    for (int i = 0; i < 5; ++i) {
        GViewPort::bar(x0, y0, x1, y1, 44);
        textObj->show_sentence(x0, y0, short(500 + i), char(255), 10);
        written[i] = place();
    }
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            ASSERT_NE(written[i], written[j]) << "sentences " << 500 + i << " and " << 500 + j;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(elements[i]);
        GViewPort::bar(0, 0, 639, 479, 0);
        roleStats[6].elementMask = 31;
        roleStats[6].element = elements[i];
        PStatDialog* d = sheet(6);
        d->update();
        EXPECT_EQ(place(), written[i]);
        d->destroy();
    }
}

TEST_F(StatTest, ADamagedPictureRecordIsNotDrawn)
{
    // Record 0 of plgood.dat claims a picture larger than its record.
    std::string bytes;
    for (int r = 0; r < 37; ++r) {
        const char side = char(r == 0 ? 200 : 75);
        bytes +=
            std::string{side, 0, side, 0} + std::string(PStatDialog::kPictureBytes - 4, '\x07');
    }
    data_->write("plgood.dat", bytes);
    roleStats[0].weapon = 0;
    GViewPort::bar(0, 0, 639, 479, 0);
    captureStdout();
    PStatDialog* d = sheet(0);
    d->update();
    const std::string out = capturedStdout();
    EXPECT_NE(out.find("Bad picture at 0 in plgood.dat."), std::string::npos) << out;
    // The weapon's place shows the sheet; the other two places their pictures (all 7s).
    EXPECT_NE(pixel(55 + 427 + 30, 5 + 63 + 30), 7);
    EXPECT_EQ(pixel(55 + 427 + 30, 5 + 196 + 30), 7);
    d->destroy();
}

TEST_F(StatTest, GoldenStatusSheet)
{
    for (GMovie& m : objects().movies)
        m.stop();
    GViewPort::bar(0, 0, 639, 479, 0);
    join(6);
    roleStats[6].weapon = 1;
    roleStats[6].armour = 90;  // no picture of its own
    roleStats[6].accessory = 29;
    roleStats[6].abilities = 8 | 16;
    pdataObj().setLevel(6, 40);
    PStatDialog* d = sheet(6);
    slowScript("key 3; wait 100; dump " + (dir() / "status.png").string() + "; key Esc");
    Invalidated off(view_);
    d->modal();
    d->destroy();
    const Picture shot = readPng(dir() / "status.png");
    if (const char* keep = std::getenv("HAL_UI_PREVIEW"))
        writePng(std::filesystem::path(keep) / "status.png", shot);
    EXPECT_TRUE(matchesGoldenPicture("story/golden/status.png", shot));
}

}  // namespace
