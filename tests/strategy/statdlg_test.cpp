// The arrow keys' steps over a grid of cells, and the officer's status sheet: moving the frame
// over the formation buttons, choosing a learned formation, the read-only sheet, the names of
// special attacks, the chart drawn only for a current formation, a sheet drawn without a
// figure, the army values held to what the sheet can show, the party counted among the
// officers of the player's lord only, the skills a trinket gives, and no sheet for a number
// that is no officer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dlgfixture.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "engine/gpicbttn.h"
#include "pc/pc.h"
#include "strategy/gridstep.h"
#include "strategy/statdlg.h"

namespace {

constexpr uint8_t kUpKey = 0x48, kDownKey = 0x50, kLeftKey = 0x4B, kRightKey = 0x4D;

class StatDialogTest : public DialogTest {
protected:
    StatDialog* open(short officer, short readOnly)
    {
        StatDialog* d = new StatDialog(0, 0, view);
        d->setRole(officer, readOnly);
        d->update();
        return d;
    }
    static uint8_t sheetPixel(int x, int y)
    {
        const char* img = pictures().statPicture.gets();
        return uint8_t(img[4 + y * imageWidth(img) + x]);
    }
};

TEST_F(StatDialogTest, TheFrameMovesOverTheThirteenButtons)
{
    struct Case {
        std::vector<uint8_t> keys;
        short framed;
    } cases[] = {
        {{kRightKey, kRightKey, kRightKey}, 3},
        {{kRightKey, kRightKey, kRightKey, kRightKey}, 3},
        {{kRightKey, kRightKey, kRightKey, kDownKey}, 7},
        {{kRightKey, kRightKey, kRightKey, kDownKey, kDownKey}, 11},
        {{kRightKey, kRightKey, kRightKey, kDownKey, kDownKey, kDownKey}, 11},
        {{kRightKey, kDownKey, kDownKey, kDownKey}, 9},
        {{kDownKey, kDownKey}, 8},
        {{kDownKey, kDownKey, kDownKey}, 12},
        {{kDownKey, kDownKey, kDownKey, kDownKey}, 12},
        {{kDownKey, kDownKey, kDownKey, kRightKey}, 12},
        {{kDownKey, kDownKey, kDownKey, kUpKey}, 8},
        {{kLeftKey, kUpKey}, 0},
    };
    for (const Case& c : cases) {
        StatDialog* d = open(0, 0);
        for (uint8_t k : c.keys)
            d->key(k, 0);
        EXPECT_EQ(d->framed(), c.framed) << c.keys.size();
        d->destroy();
    }
}

// The arrows over a grid, key by key: the formations' four columns with one button in the last
// row (Left and Right only in the three full rows, Up while above the first row, Down to a
// button that exists), and the world map's full grid of five columns by three rows (each step
// while it stays inside). A step that leaves the cursor where it was, or another key, is no
// move.
TEST(GridStep, TheArrowsStayOnTheGrid)
{
    struct Case {
        uint8_t key;
        short cols, count, col, row;
        bool moved;
        short toCol, toRow;
    } cases[] = {
        {kLeftKey, 4, 13, 0, 0, false, 0, 0},  {kLeftKey, 4, 13, 1, 0, true, 0, 0},
        {kLeftKey, 4, 13, 3, 2, true, 2, 2},   {kLeftKey, 4, 13, 0, 3, false, 0, 3},
        {kRightKey, 4, 13, 3, 0, false, 3, 0}, {kRightKey, 4, 13, 2, 1, true, 3, 1},
        {kRightKey, 4, 13, 0, 3, false, 0, 3}, {kUpKey, 4, 13, 0, 0, false, 0, 0},
        {kUpKey, 4, 13, 2, 1, true, 2, 0},     {kUpKey, 4, 13, 0, 3, true, 0, 2},
        {kDownKey, 4, 13, 3, 0, true, 3, 1},   {kDownKey, 4, 13, 3, 1, true, 3, 2},
        {kDownKey, 4, 13, 3, 2, false, 3, 2},  {kDownKey, 4, 13, 0, 2, true, 0, 3},
        {kDownKey, 4, 13, 1, 2, false, 1, 2},  {kDownKey, 4, 13, 0, 3, false, 0, 3},
        {0x1C, 4, 13, 1, 1, false, 1, 1},      {kRightKey, 5, 15, 3, 1, true, 4, 1},
        {kRightKey, 5, 15, 4, 1, false, 4, 1}, {kDownKey, 5, 15, 2, 1, true, 2, 2},
        {kDownKey, 5, 15, 2, 2, false, 2, 2},  {kLeftKey, 5, 15, 0, 2, false, 0, 2},
        {kUpKey, 5, 15, 4, 0, false, 4, 0},    {kLeftKey, 5, 15, 4, 2, true, 3, 2},
    };
    for (const Case& c : cases) {
        short col = c.col, row = c.row;
        EXPECT_EQ(gridStep(c.key, c.cols, c.count, &col, &row), c.moved)
            << int(c.key) << " from " << c.col << ", " << c.row << " in " << c.cols << " x "
            << c.count;
        EXPECT_EQ(col, c.toCol) << int(c.key) << " from " << c.col << ", " << c.row;
        EXPECT_EQ(row, c.toRow) << int(c.key) << " from " << c.col << ", " << c.row;
    }
}

TEST_F(StatDialogTest, OnlyALearnedFormationBecomesTheCurrentOne)
{
    OFFICER_RECORD& o = officerTable[0];
    o.formations = 0b101;
    o.formation = 0b1;
    StatDialog* d = open(0, 0);
    EXPECT_EQ(d->button(0)->getStatus(), 1) << "the current one is pressed";
    EXPECT_EQ(d->button(1)->valid(), 0);
    // An unlearned formation shows its disabled picture.
    const char* disabled = pictures().formationPictures[3 * 1 + 2].gets();
    EXPECT_EQ(pixel(296 + 36 + 15, 215 + 15), uint8_t(disabled[4 + 15 * 30 + 15]));

    d->key(kRightKey, 0);
    d->key(0x1C, 13);
    EXPECT_EQ(o.formation, 0b1) << "formation 1 is not learned";
    d->key(kRightKey, 0);
    d->key(0x39, 32);
    EXPECT_EQ(o.formation, 0b100);
    EXPECT_EQ(d->button(2)->getStatus(), 1);
    EXPECT_EQ(d->button(0)->getStatus(), 0);
    d->destroy();
}

// A read-only sheet ignores the arrows, Enter and Space: the frame stays on the first button,
// the formation stays, and nothing on the screen changes. Esc ends its modal loop, long before
// the loop's own time runs out, and the sheet puts back the screen under it.
TEST_F(StatDialogTest, AReadOnlySheetOnlyCloses)
{
    OFFICER_RECORD& o = officerTable[0];
    o.formations = 0x1FFF;
    o.formation = 0b1;
    auto screen = [] {
        const uint8_t* vram = pc::card().vram.data();
        return std::vector<uint8_t>(vram, vram + 640 * 480);
    };
    const std::vector<uint8_t> under = screen();
    StatDialog* d = open(0, 1);
    const std::vector<uint8_t> sheet = screen();
    for (uint8_t k : {kRightKey, kDownKey, kLeftKey, kUpKey, kDownKey})
        d->key(k, 0);
    d->key(0x1C, 13);
    d->key(0x39, 32);
    EXPECT_EQ(d->framed(), 0);
    EXPECT_EQ(o.formation, 0b1);
    EXPECT_TRUE(screen() == sheet) << "the keys drew nothing";

    // The same keys through the sheet's own loop, then Esc.
    view->setValid(0);  // as its callers do: the keys are the sheet's alone
    slowScript("key Right; key Down; key Enter; key Space; key Esc");
    const int32_t start = pc::clock();
    d->modal(3000);
    EXPECT_LT(pc::clock() - start, 1000) << "Esc closed it";
    view->setValid(1);
    EXPECT_EQ(d->framed(), 0);
    EXPECT_EQ(o.formation, 0b1);
    EXPECT_TRUE(screen() == sheet) << "the loop drew the same sheet and nothing more";
    d->destroy();
    EXPECT_TRUE(screen() == under) << "the screen under the sheet is back";
}

// The officers a lord's sheet counts at (299, 17): those of his cities, and, on the player's
// lord's own sheet, the party travelling with him while it is not at a court or in a city's
// scenes (scene kinds 4 to 10). Another lord's sheet never counts the player's party, where
// adding it to every lord's count would give a computer lord the player's officers.
TEST_F(StatDialogTest, OnlyThePlayersLordCountsTheParty)
{
    short other = -1;  // another lord, standing in a city of his
    for (short i = 0; i < kingList.count && other < 0; ++i) {
        const short lord = kingList.kings[i].role, city = officerTable[lord].city;
        if (lord != 0 && city >= 0 && city < kCities && cityTable[city].owner == lord)
            other = lord;
    }
    ASSERT_GE(other, 0);
    std::vector<short> members;
    for (short i = 1; i < sdState.partyCount; ++i)
        members.push_back(partyRoles[i].getId());
    ASSERT_FALSE(members.empty()) << "the lord leads others";
    const short x = partyRoles[0].getX(), y = partyRoles[0].getY();
    auto officersShown = [&](short officer) {
        StatDialog* d = open(officer, 1);
        std::vector<uint8_t> shown;
        for (int py = 15; py < 40; ++py)
            for (int px = 295; px < 420; ++px)
                shown.push_back(pixel(px, py));
        d->destroy();
        return shown;
    };
    struct Case {
        const char* what;
        short officer, sceneKind;
        bool counted;
    } cases[] = {
        {"the player's lord on a world area", 0, 0, true},
        {"the player's lord in a scene of kind 11", 0, 11, true},
        {"the player's lord in a city", 0, 4, false},
        {"the player's lord at a court", 0, 10, false},
        {"another lord, the party on a world area", other, 0, false},
    };
    for (const Case& c : cases) {
        sdState.sceneKind = c.sceneKind;
        for (short m : members)
            sd.addPartyMember(m, x, y);
        ASSERT_EQ(sdState.partyCount, short(members.size() + 1)) << c.what;
        const std::vector<uint8_t> withParty = officersShown(c.officer);
        for (short i = 1; i < kPartyRoles; ++i)
            partyRoles[i].setup(nullptr, nullptr);
        sd.refreshParty();
        ASSERT_EQ(sdState.partyCount, 1) << c.what;
        EXPECT_EQ(officersShown(c.officer) != withParty, c.counted) << c.what;
    }
}

// A trinket adds its skill to the sheet's skill rows. The first kind's names (sentence 615 +
// bit) stand from x 282: goods 54 gives bit 6, 56 bit 2, 57 bit 7. The second kind's (625 +
// bit) from x 467: goods 51 gives bit 3, 55 bit 5, 58 bit 7. An officer who has learned no
// skill shows the trinket's alone, in the first row (y 389); any other trinket shows none.
TEST_F(StatDialogTest, ATrinketAddsItsSkillToTheSheet)
{
    OFFICER_RECORD& o = officerTable[0];
    o.skillsA = o.skillsB = 0;
    o.mount = -1;  // its name would reach into the rows
    auto skillRows = [] {
        std::vector<uint8_t> v;
        for (int y = 387; y < 480; ++y)
            for (int x = 282; x < 640; ++x)
                v.push_back(pixel(x, y));
        return v;
    };
    struct Case {
        short trinket;
        short x, sentence;  // sentence -1: no skill shown
    } cases[] = {
        {54, 282, 621}, {56, 282, 617}, {57, 282, 622}, {51, 467, 628},
        {55, 467, 630}, {58, 467, 632}, {52, 0, -1},    {53, 0, -1},
    };
    for (const Case& c : cases) {
        o.trinket = -1;
        StatDialog* d = open(0, 1);
        const std::vector<uint8_t> bare = skillRows();
        if (c.sentence >= 0)
            textObj->show_sentence(c.x, 389, c.sentence, char(255), 10);
        const std::vector<uint8_t> expected = skillRows();
        d->destroy();
        o.trinket = c.trinket;
        d = open(0, 1);
        const std::vector<uint8_t> shown = skillRows();
        d->destroy();
        EXPECT_TRUE(shown == expected) << "trinket " << c.trinket;
        EXPECT_EQ(shown != bare, c.sentence >= 0) << "trinket " << c.trinket;
    }
}

// A special attack of an officer's own (rows 0..19) is named by sentence 246 + row; the
// learnable ones (20..43) by the battle's names, 1462 + row, where 246 + row would name cities
// (270 on) from row 24.
TEST(StatDialogNames, SpecialAttacksAndChartedFormations)
{
    struct Special {
        short special, sentence;
    } specials[] = {{-1, -1}, {0, 246}, {19, 265}, {20, 1482}, {43, 1505}, {44, -1}, {-7, -1}};
    for (const Special& s : specials)
        EXPECT_EQ(StatDialog::specialName(s.special), s.sentence) << s.special;
    struct Chart {
        short formation, charted;
    } charts[] = {{0, -1}, {1, 0}, {0b10100, 2}, {1 << 12, 12}, {1 << 13, -1}, {-32768, -1}};
    for (const Chart& c : charts)
        EXPECT_EQ(StatDialog::chartFormation(c.formation), c.charted) << c.formation;
}

TEST_F(StatDialogTest, TheChartShowsOnlyACurrentFormation)
{
    // Spoke 0 of formation 4 (value 5) runs from (547, 286) up to y 251.
    OFFICER_RECORD& o = officerTable[0];
    o.formation = 1 << 4;
    StatDialog* d = open(0, 0);
    EXPECT_EQ(pixel(547, 260), 255);
    EXPECT_NE(pixel(547, 240), 255) << "past the value";
    d->destroy();
    o.formation = 0;
    d = open(0, 0);
    EXPECT_EQ(pixel(547, 260), sheetPixel(547, 260));
    d->destroy();
}

TEST_F(StatDialogTest, ASheetWithoutFigureAndWithHugeArmiesStillDraws)
{
    OFFICER_RECORD& o = officerTable[0];
    o.troops = 2000000;
    o.wounded = 1000000;
    o.special = 30;
    StatDialog* d = open(0, 1);
    EXPECT_NE(pixel(131, 330), sheetPixel(131, 330)) << "the figure";
    d->destroy();
    sd.rolePeople()->unload();
    d = open(0, 1);
    EXPECT_EQ(pixel(131, 330), sheetPixel(131, 330)) << "no figure drawn";
    EXPECT_EQ(o.troops, 999999);
    EXPECT_EQ(o.wounded, 999999);
    d->destroy();
}

// The chart of formation f is drawn over the sheet's own square (491, 230)..(605, 344): each of
// the three lines of spoke k runs from its start toward its end for value k / 8 of the way
// (end = start + (end - start) x value / 8), in colour 255, and value k is written in colour 66
// at its own place around the chart.
TEST_F(StatDialogTest, TheChartDrawsEachSpokeToItsValue)
{
    static const short spokes[8][3][4] = {
        {{547, 286, 547, 230}, {546, 286, 546, 230}, {548, 286, 548, 230}},
        {{548, 288, 589, 247}, {548, 287, 588, 247}, {549, 288, 589, 248}},
        {{548, 287, 605, 287}, {548, 286, 605, 286}, {548, 288, 605, 288}},
        {{548, 288, 588, 328}, {549, 288, 588, 327}, {548, 289, 587, 328}},
        {{547, 288, 547, 344}, {548, 288, 548, 344}, {546, 288, 546, 344}},
        {{547, 288, 507, 328}, {546, 288, 507, 327}, {547, 289, 508, 328}},
        {{546, 287, 491, 287}, {546, 288, 491, 288}, {546, 286, 491, 286}},
        {{547, 288, 506, 247}, {547, 287, 507, 247}, {546, 288, 506, 248}},
    };
    static const short numberAt[8][2] = {{558, 205}, {614, 225}, {613, 298}, {595, 351},
                                         {559, 352}, {484, 352}, {466, 298}, {468, 225}};
    uint8_t* vram = pc::card().vram.data();
    OFFICER_RECORD& o = officerTable[0];
    for (short f = 0; f < kFormations; ++f) {
        o.formation = short(1 << f);
        StatDialog* d = open(0, 1);
        const std::vector<uint8_t> shown(vram, vram + 640 * 480);
        for (int y = 230; y <= 344; ++y)
            for (int x = 491; x <= 605; ++x)
                vram[y * 640 + x] = sheetPixel(x, y);
        for (int k = 0; k < 8; ++k) {
            const int v = formationTable[f].values[k];
            for (const auto& l : spokes[k])
                GViewPort::line(l[0], l[1], short(l[0] + (l[2] - l[0]) * v / 8),
                                short(l[1] + (l[3] - l[1]) * v / 8), char(255));
            textObj->show_number(numberAt[k][0], numberAt[k][1], v, 66, 0);
        }
        EXPECT_TRUE(std::vector<uint8_t>(vram, vram + 640 * 480) == shown) << "formation " << f;
        d->destroy();
    }
}

// What the sheet draws stands where the sheet says, as it says: drawn again by hand at its own
// place over the sheet, nothing changes.
TEST_F(StatDialogTest, TheSheetDrawsEachItemAtItsPlace)
{
    OFFICER_RECORD& o = officerTable[0];
    o.troopType = 0b100;  // t = 2
    o.rank = 1;
    o.weapon = 20;
    short cities = 0;
    for (short c = 0; c < kCities; ++c)
        cities = short(cities + (cityTable[c].owner == 0));
    ASSERT_GT(cities, 0) << "the player's lord holds cities";
    char* weapon = sd.goodsPicture(20 + 4);
    ASSERT_NE(weapon, nullptr);
    const short other = 5;  // an officer whose figure is not image 4
    char* figure = sd.rolePeople()->image(other * 16 + 4);
    ASSERT_NE(figure, nullptr);
    uint8_t* vram = pc::card().vram.data();
    struct Case {
        const char* what;
        short officer;
        std::function<void()> draw;
    } cases[] = {
        {"his cities at (424, 17)", 0, [&] { textObj->show_number(424, 17, cities, 255, 0); }},
        {"his morale at (423, 51)", 0, [&] { textObj->show_number(423, 51, o.morale, 255, 0); }},
        {"the troop title 680 + 2 x 3 + 1 at (508, 181)", 0,
         [&] { textObj->show_sentence(508, 181, 687, char(255), 10); }},
        {"the weapon's picture at (25, 284)", 0,
         [&] { GViewPort::putImage0(25, 284, weapon, 639, 479, 0, 0); }},
        {"the figure, image officer x 16 + 4, at (115, 290)", other,
         [&] { GViewPort::putImage1(115, 290, figure, 639, 479, 0, 0); }},
    };
    for (const Case& c : cases) {
        StatDialog* d = open(c.officer, 1);
        const std::vector<uint8_t> shown(vram, vram + 640 * 480);
        c.draw();
        EXPECT_TRUE(std::vector<uint8_t>(vram, vram + 640 * 480) == shown) << c.what;
        d->destroy();
    }
}

// A sheet for no officer (-1), or for a number past the last officer, draws its picture and
// nothing more: no name at (35, 15), no abilities at (174, 51) on.
TEST_F(StatDialogTest, ASheetForNoOfficerDrawsOnlyItsPicture)
{
    for (short officer : {short(-1), short(kOfficers)}) {
        StatDialog* d = open(officer, 1);
        int changed = 0;
        for (int y = 15; y < 140; ++y)
            for (int x = 35; x < 280; ++x)
                changed += pixel(x, y) != sheetPixel(x, y);
        EXPECT_EQ(changed, 0) << "officer " << officer;
        d->destroy();
    }
}

// The battle asks for a sheet by officer number: for no officer (-1), or a number past the last
// one, no sheet opens, so no key is awaited and the screen stays as it was.
TEST_F(StatDialogTest, NoSheetOpensForANumberThatIsNoOfficer)
{
    auto screen = [] {
        const uint8_t* vram = pc::card().vram.data();
        return std::vector<uint8_t>(vram, vram + 640 * 480);
    };
    const std::vector<uint8_t> before = screen();
    for (short officer : {short(-1), short(kOfficers)})
        for (short readOnly : {short(0), short(1)}) {
            view->officerSheet(officer, readOnly);
            EXPECT_TRUE(screen() == before) << "officer " << officer << ", read-only " << readOnly;
        }
}

}  // namespace
