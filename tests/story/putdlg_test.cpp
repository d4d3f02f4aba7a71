// The equipment dialog: putting on each kind of piece (a worn one goes back to the end of the
// inventory), taking a piece off by its place, what cannot be chosen or taken off, the picture
// records, and the screen with its panel.
#include "story/putdlg.h"

#include <gtest/gtest.h>

#include "lib/gviewprt.h"
#include "lib/text.h"
#include "story/listbox.h"
#include "tests/support/bytes.h"
#include "tests/support/golden.h"
#include "tests/support/tempdir.h"
#include "menu_fixture.h"

namespace {

using namespace story;

class EquipTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        roleStats[0].weapon = 0;
        roleStats[0].armour = -1;
        roleStats[0].accessory = -1;
    }
    void equip(const std::string& keys)
    {
        PEquipDialog* d = new PEquipDialog(0, 0, view_);
        d->setRole(0);
        runWith(d, keys);
        d->destroy();
    }
    static std::vector<short> held()
    {
        std::vector<short> v;
        for (short i = 0; i < pdState.itemCount; ++i)
            v.push_back(pdState.items[i]);
        return v;
    }
};

TEST_F(EquipTest, EachKindGoesToItsPlaceAndAWornPieceBackToTheEnd)
{
    // 88 cannot be worn; then a sword (1), a coat (17) and boots (29).
    holdItems({88, 1, 17, 29});
    const short before = pdataObj().attackValue(0);
    equip("key Right; key Enter; key Enter; key Enter; key Esc");
    EXPECT_EQ(roleStats[0].weapon, 1);
    EXPECT_EQ(roleStats[0].armour, 17);
    EXPECT_EQ(roleStats[0].accessory, 29);
    // The staff worn before is at the end of the inventory.
    EXPECT_EQ(held(), (std::vector<short>{88, 0}));
    EXPECT_EQ(pdataObj().attackValue(0), before - itemTable[0].power + itemTable[1].power);
}

TEST_F(EquipTest, APlaceGivesItsPieceBackUnlessTheInventoryIsFull)
{
    holdItems({88});
    equip("key Tab; key Enter; key Down; key Enter; key Esc");
    EXPECT_EQ(roleStats[0].weapon, -1);
    EXPECT_EQ(held(), (std::vector<short>{88, 0}));

    // With 64 items nothing can be taken off.
    roleStats[0].weapon = 0;
    holdItems({});
    for (short i = 0; i < kInventory; ++i)
        pdState.items[i] = 80;
    pdataObj().compactItems();
    equip("key Tab; key Enter; key Esc");
    EXPECT_EQ(roleStats[0].weapon, 0);
    EXPECT_EQ(pdState.itemCount, kInventory);
}

TEST_F(EquipTest, AHealingItemCannotBeChosen)
{
    holdItems({80, 1});
    PEquipDialog* d = new PEquipDialog(0, 0, view_);
    d->setRole(0);
    EXPECT_EQ(d->inventory()->getChoice(), -1);  // the cursor on 80
    runWith(d, "key Enter; key Esc");
    d->destroy();
    EXPECT_EQ(roleStats[0].weapon, 0);
    EXPECT_EQ(held(), (std::vector<short>{80, 1}));
}

TEST_F(EquipTest, TheInformationLineShowsOnlyAnItemThatCanBeWorn)
{
    for (GMovie& m : objects().movies)
        m.stop();
    // The information panel (0, 440, 300 x 40) as the dialog shows it after `keys`.
    auto infoLine = [this](std::initializer_list<int16_t> items, const std::string& keys) {
        holdItems(items);
        GViewPort::bar(0, 0, 639, 479, 0);
        PEquipDialog* d = new PEquipDialog(0, 0, view_);
        d->setRole(0);
        const std::string file = (dir() / "info.png").string();
        slowScript(keys + "wait 100; dump " + file + "; key Esc");
        {
            Invalidated off(view_);
            d->modal();
        }
        d->destroy();
        const Picture shot = readPng(file);
        std::vector<uint8_t> panel;
        for (int y = 440; y < 480; ++y)
            panel.insert(panel.end(), shot.at(0, y), shot.at(300, y));
        return panel;
    };
    const std::vector<uint8_t> empty = infoLine({}, "");
    // The cursor on the map (88), which cannot be worn: nothing, as with no item at all.
    EXPECT_EQ(infoLine({88, 1}, ""), empty);
    // On the iron sword beside it: its line.
    EXPECT_NE(infoLine({88, 1}, "key Right; "), empty);
}

// Each slot list shows the name of the piece worn there (sentence 180 + item), filled again
// when a piece is put on: the staff (0) first, then the sword (1) in the weapon's place and the
// coat (17) in the armour's.
TEST_F(EquipTest, TheSlotListsNameThePiecesWorn)
{
    holdItems({1, 17});
    PEquipDialog* d = new PEquipDialog(0, 0, view_);
    d->setRole(0);
    EXPECT_EQ(d->slotList(0)->getChoiceItem(), 180);
    runWith(d, "key Enter; key Enter; key Esc");
    EXPECT_EQ(d->slotList(0)->getChoiceItem(), 181);
    EXPECT_EQ(d->slotList(1)->getChoiceItem(), 197);
    d->destroy();
}

// The dialog is 640 x 480 at 0, 0. Without a role the panel shows only its picture: no name,
// numbers or worn pieces over it (the rows 0..56 of the panel at 425, 0, above the first slot
// list).
TEST_F(EquipTest, WithoutARoleThePanelIsBare)
{
    for (GMovie& m : objects().movies)
        m.stop();
    GViewPort::bar(0, 0, 639, 479, 0);
    PEquipDialog* d = new PEquipDialog(0, 0, view_);
    d->draw();
    short x1, y1, x2, y2;
    d->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<short>({x1, y1, x2, y2}), (std::vector<short>{0, 0, 639, 479}))
        << "the dialog covers the screen, 640 x 480";
    const char* picture = objects().equipPicture.gets();
    ASSERT_NE(picture, nullptr);
    const int w = imageWidth(picture);
    int differ = 0;
    for (int y = 0; y < 57; ++y)
        for (int x = 0; x < w; ++x)
            if (pixel(425 + x, y) != uint8_t(picture[4 + y * w + x]))
                ++differ;
    EXPECT_EQ(differ, 0);
    d->destroy();
}

// The role's name (sentence role + 1) runs 10 glyphs a line from (448, 17), the text of the item
// under the cursor (sentence 380 + item) 50 a line from (20, 450); glyphs are 16 pixels apart and
// lines 17, in colour 255. On fonts made here role 0's name (sentence 1) is 11 solid glyphs and
// the iron sword's text (sentence 381) 51: the name's 10th glyph ends its first line at x 592
// and its 11th opens the second at (448, 34); the text's 51st glyph opens its second line at
// (20, 467), cut by the screen's bottom after row 479 (13 rows).
TEST_F(EquipTest, TheNameRunsTenGlyphsALineAndTheItemTextFifty)
{
    for (GMovie& m : objects().movies)
        m.stop();
    TempDir fonts("putdlg_fonts");
    std::string len(382, '\0'), ndx, pat(30, '\0'), no(240, '\0');
    pat.append(30, char(0xFF));  // glyph 1: all 16 x 15 set
    len[1] = 11;
    len[381] = 51;
    for (int k = 0; k < 11 + 51; ++k)
        append16(ndx, 1);
    fonts.write("chinese.len", len);
    fonts.write("chinese.ndx", ndx);
    fonts.write("chinese.pat", pat);
    fonts.write("no.pat", no);
    const std::string data = pc::settings().dataDir;
    pc::settings().dataDir = fonts.path().string();
    TEXT* const kept = textObj;
    textObj = new TEXT(3000, 255);
    pc::settings().dataDir = data;

    holdItems({1});
    GViewPort::bar(0, 0, 639, 479, 0);
    PEquipDialog* d = new PEquipDialog(0, 0, view_);
    d->setRole(0);
    d->draw();

    // Every pixel of the first `rows` rows of the glyph place at (x, y) in colour 255.
    auto glyphAt = [](int x, int y, int rows) {
        for (int py = y; py < y + rows; ++py)
            for (int px = x; px < x + 16; ++px)
                if (pixel(px, py) != 255)
                    return false;
        return true;
    };
    // The name's second line is looked at above the weapon's picture (from y 39), the text's
    // down to the screen's last row.
    const struct {
        int x, y, rows;
        bool drawn;
        const char* what;
    } places[] = {
        {592, 17, 15, true, "the name's 10th glyph, last of its line"},
        {608, 17, 15, false, "no 11th glyph on the name's first line"},
        {448, 34, 5, true, "the name's 11th glyph opens the second line"},
        {464, 34, 5, false, "nothing after it"},
        {20, 467, 13, true, "the text's 51st glyph opens the second line"},
        {36, 467, 13, false, "nothing after it"},
    };
    for (const auto& p : places)
        EXPECT_EQ(glyphAt(p.x, p.y, p.rows), p.drawn) << p.what;
    d->destroy();
    delete textObj;
    textObj = kept;
}

// The slot lists have neither base picture nor border: each is a window of the base colour 252,
// at (54, 57 + 51 i) of the panel at (425, 0), 72 + 24 by 18 + 24, so screen (479, 57 + 51 i) to
// (574, 98 + 51 i). Its two outer columns on the right and its two top rows right of the numbers
// are that colour, where a framed list showed its border pictures, and the screen just past
// them (x 575, black here) is left alone.
TEST_F(EquipTest, TheSlotListsAreBareWindowsOfTheBaseColour)
{
    for (GMovie& m : objects().movies)
        m.stop();
    GViewPort::bar(0, 0, 639, 479, 0);
    holdItems({1});
    PEquipDialog* d = new PEquipDialog(0, 0, view_);
    d->setRole(0);
    d->update();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int top = 57 + 51 * i, bottom = 98 + 51 * i;
        int other = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x : {573, 574})
                other += pixel(x, y) != 252;
        for (int y = top; y <= top + 1; ++y)
            for (int x = 545; x <= 574; ++x)
                other += pixel(x, y) != 252;
        EXPECT_EQ(other, 0);
        EXPECT_EQ(pixel(575, top), 0);
        EXPECT_EQ(pixel(575, bottom), 0);
    }
    d->destroy();
}

TEST_F(EquipTest, PictureRecords)
{
    const struct {
        short item, record;
    } cases[] = {{-1, 35}, {0, 0}, {34, 34}, {35, 36}, {90, 36}};
    for (const auto& c : cases)
        EXPECT_EQ(PEquipDialog::pictureRecord(c.item), c.record) << c.item;
}

TEST_F(EquipTest, GoldenEquipmentScreen)
{
    for (GMovie& m : objects().movies)
        m.stop();
    GViewPort::bar(0, 0, 639, 479, 0);
    holdItems({88, 1, 17, 29, 80, 90});
    roleStats[0].armour = 90;  // an item without a picture of its own
    PEquipDialog* d = new PEquipDialog(0, 0, view_);
    d->setRole(0);
    slowScript("key Right; wait 100; dump " + (dir() / "equip.png").string() + "; key Esc");
    Invalidated off(view_);
    d->modal();
    d->destroy();
    const Picture shot = readPng(dir() / "equip.png");
    if (const char* keep = std::getenv("HAL_UI_PREVIEW"))
        writePng(std::filesystem::path(keep) / "equip.png", shot);
    EXPECT_TRUE(matchesGoldenPicture("story/golden/equip.png", shot));
}

}  // namespace
