// The officer's status sheet: its drawing, the formation buttons and frame, the chart, and the
// map view's way in.
#include "statdlg.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <utility>

#include "engine/gpicbttn.h"
#include "lib/gmem.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "gridstep.h"
#include "sview.h"

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kScanEsc = 1;
constexpr short kChartX = 491, kChartY = 230, kChartSize = 115;
constexpr int32_t kShownMost = 999999;

// A formation button whose pressed state is set without touching whether it can be chosen.
class FormationButton : public GPicButton {
public:
    using GPicButton::GPicButton;
    void press(short on) { status = on; }
};

// The three lines of each spoke of the chart, from the centre outward.
constexpr short kSpokes[8][3][4] = {
    {{547, 286, 547, 230}, {546, 286, 546, 230}, {548, 286, 548, 230}},
    {{548, 288, 589, 247}, {548, 287, 588, 247}, {549, 288, 589, 248}},
    {{548, 287, 605, 287}, {548, 286, 605, 286}, {548, 288, 605, 288}},
    {{548, 288, 588, 328}, {549, 288, 588, 327}, {548, 289, 587, 328}},
    {{547, 288, 547, 344}, {548, 288, 548, 344}, {546, 288, 546, 344}},
    {{547, 288, 507, 328}, {546, 288, 507, 327}, {547, 289, 508, 328}},
    {{546, 287, 491, 287}, {546, 288, 491, 288}, {546, 286, 491, 286}},
    {{547, 288, 506, 247}, {547, 287, 507, 247}, {546, 288, 506, 248}},
};
constexpr short kChartNumbers[8][2] = {{558, 205}, {614, 225}, {613, 298}, {595, 351},
                                       {559, 352}, {484, 352}, {466, 298}, {468, 225}};

// Equipment slots: name, picture and power places.
struct SlotPlace {
    short nameX, nameY, pictureX, pictureY, powerX, powerY;
};
constexpr SlotPlace kTrinketAt{178, 193, 101, 187, 120, 265};
constexpr SlotPlace kWeaponAt{30, 265, 25, 284, 99, 309};
constexpr SlotPlace kMountAt{178, 382, 102, 379, 120, 356};
constexpr SlotPlace kArmourAt{180, 265, 177, 283, 156, 309};

void sentence(short x, short y, short n, uint8_t colour, short perLine)
{
    if (textObj)
        textObj->show_sentence(x, y, n, char(colour), char(perLine));
}

void number(short x, short y, long value, uint8_t colour)
{
    if (textObj)
        textObj->show_number(x, y, std::max(0L, value), colour, 0);
}

// A value shown on the sheet is held to what its field can show, and kept so.
template <class Field>
long shown(Field& field)
{
    if (field > kShownMost)
        field = kShownMost;
    return field;
}

}  // namespace

StatDialog::StatDialog(short x, short y, GWindow* parent) : FramedDialog(x, y, 640, 480, parent, 1)
{
    setType(0);
    SPictures& p = pictures();
    const short rowY[4] = {215, 257, 297, 337};
    for (short r = 0; r < 4; ++r)
        for (short c = 0; c < 4; ++c) {
            buttonX[r][c] = short(296 + 36 * c);
            buttonY[r][c] = rowY[r];
        }
    for (short i = 0; i < kFormations; ++i) {
        auto* b = new FormationButton(buttonX[i / 4][i % 4], buttonY[i / 4][i % 4], 30, 30, this);
        b->setPictures(p.formationPictures[3 * i].gets(), p.formationPictures[3 * i + 1].gets(),
                       p.formationPictures[3 * i + 2].gets());
        b->setValid(0);
        buttons[i] = b;
    }
    chartBackground = static_cast<char*>(
        GMEM::allocMem(4 + uint32_t(kChartSize) * kChartSize, "statdlg", __LINE__));
    if (chartBackground)
        putImageSize(chartBackground, kChartSize, kChartSize);
}

StatDialog::~StatDialog()
{
    if (chartBackground)
        GMEM::freeMem(chartBackground, "statdlg", __LINE__);
    chartBackground = nullptr;
}

short StatDialog::destroy()
{
    delete this;
    return 1;
}

void StatDialog::setRole(short officer, short readOnlyFlag)
{
    role = officer >= 0 && officer < kOfficers ? officer : short(-1);
    readOnly = readOnlyFlag;
    if (role < 0)
        return;
    const OFFICER_RECORD& o = officerTable[role];
    for (short i = 0; i < kFormations; ++i) {
        auto* b = static_cast<FormationButton*>(buttons[i]);
        b->press(short((o.formation >> i) & 1));
        b->setValid(short((o.formations >> i) & 1));
    }
}

short StatDialog::specialName(short special)
{
    // Each officer's own attack (rows 0..19) is named among the officers' sentences; the
    // learnable ones (20..43) among the battle's, as the battle names them. Counted on from the
    // officers' sentences as the first ones are, rows 24 and on would be named as cities.
    if (special >= 0 && special < kOwnSpecials)
        return short(246 + special);
    if (special >= kOwnSpecials && special < kSpecials)
        return short(1462 + special);
    return -1;
}

short StatDialog::chartFormation(short formation)
{
    const unsigned bits = uint16_t(formation) & ((1u << kFormations) - 1);
    return bits ? short(std::countr_zero(bits)) : short(-1);
}

short StatDialog::draw()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    if (char* sheet = pictures().statPicture.gets())
        GViewPort::putImage0(left, top, sheet, right, bottom, 0, 0);
    if (chartBackground)
        GViewPort::getImage(kChartX, kChartY, kChartX + kChartSize - 1, kChartY + kChartSize - 1,
                            chartBackground);
    frameShown = 0;
    drawFrame();
    if (role < 0)
        return 1;
    sdata().refreshParty();
    drawSheet(left, top, right, bottom);
    drawChart();
    return 1;
}

void StatDialog::drawSheet(short left, short top, short right, short bottom)
{
    SData& sd = sdata();
    OFFICER_RECORD& o = officerTable[role];
    auto at = [&](short x, short y, short n, uint8_t colour, short perLine) {
        sentence(short(left + x), short(top + y), n, colour, perLine);
    };
    auto num = [&](short x, short y, long v, uint8_t colour) {
        number(short(left + x), short(top + y), v, colour);
    };

    at(35, 15, short(320 + role), 255, 10);
    if (const short k = sd.kingIndex(role); k >= 0) {
        KING_RECORD& king = kingList.kings[k];
        king.reputation = std::clamp<int32_t>(king.reputation, 0, 999);
        num(85, 15, king.reputation, 66);
    }

    short lord = -1;
    if (o.city >= 0 && o.city < kCities) {
        at(173, 17, short(270 + o.city), 255, 10);
        lord = cityTable[o.city].owner;
    } else if (o.city == kCityNone) {
        at(173, 17, 671, 255, 10);
        if (sd.isLordsOfficer(0, role))
            lord = 0;
    } else if (o.city == kCityDead) {
        at(173, 17, 747, 255, 10);
    }

    if (lord >= 0 && lord == role) {
        short officers = 0, cities = 0;
        for (short c = 0; c < kCities; ++c)
            if (cityTable[c].owner == lord) {
                ++cities;
                officers = short(officers + sd.cityMemberCount(c));
            }
        // The party travels with the player's lord and stands in no city while outside one;
        // it is his alone, so another lord's sheet does not count it among his officers, where
        // every lord's sheet would have added it.
        if (lord == 0 && (sdState.sceneKind < 4 || sdState.sceneKind > 10))
            officers = short(officers + sdState.partyCount);
        num(299, 17, officers, 255);
        num(424, 17, cities, 255);
        if (const short k = sd.kingIndex(lord); k >= 0)
            num(549, 17, shown(kingList.kings[k].money), 255);
    }

    if (char* face = sd.portrait(role))
        GViewPort::putImage0(short(left + 32), short(top + 43), face, right, bottom, 0, 0);

    num(174, 51, o.martial, 255);
    num(174, 87, sd.intellectWithBonus(role), 255);
    num(174, 122, o.politics, 255);
    num(299, 51, o.age, 255);
    num(299, 122, o.experience, 255);
    num(423, 51, o.morale, 255);
    num(423, 87, shown(o.food), 255);
    num(548, 51, shown(o.maxTroops), 255);
    num(548, 87, shown(o.troops), 255);
    num(548, 122, shown(o.wounded), 255);
    if (lord >= 0 && lord < kOfficers)
        at(299, 87, short(320 + lord), 255, 10);
    if (const short n = specialName(o.special); n >= 0)
        at(423, 122, n, 255, 10);

    const std::pair<short, const SlotPlace*> slots[4] = {{o.trinket, &kTrinketAt},
                                                         {o.weapon, &kWeaponAt},
                                                         {o.mount, &kMountAt},
                                                         {o.armour, &kArmourAt}};
    for (const auto& [g, place] : slots) {
        if (g < 0 || g >= kGoods)
            continue;
        at(place->nameX, place->nameY, short(g + 2), 255, 10);
        if (char* picture = sd.goodsPicture(short(g + 4)))
            GViewPort::putImage0(short(left + place->pictureX), short(top + place->pictureY),
                                 picture, right, bottom, 0, 0);
        num(place->powerX, place->powerY, goodsTable[g].power, 255);
    }

    // The walking figure, when the people pictures hold one for him.
    if (GPeopleArray* people = sd.rolePeople())
        if (char* figure = people->image(short(role * 16 + 4)))
            GViewPort::putImage1(short(left + 115), short(top + 290), figure, right, bottom, 0, 0);
    if (const short f = chartFormation(o.formation); f >= 0)
        at(302, 181, short(231 + f), 255, 10);
    at(337, 343, short(231 + framed()), 255, 10);

    // The skills of each kind he has learned or his trinket gives him (trinket, bit), named
    // in two columns of four from x1 and x2.
    auto skillList = [&](int skills, std::initializer_list<std::pair<short, short>> trinkets,
                         short x1, short x2, short first) {
        for (const auto& [trinket, bit] : trinkets)
            if (o.trinket == trinket)
                skills |= 1 << bit;
        for (short l = 0, n = 0; l < 8; ++l)
            if (skills & (1 << l)) {
                at(short(n < 4 ? x1 : x2), short(389 + 20 * (n % 4)), short(first + l), 255, 10);
                ++n;
            }
    };
    skillList(o.skillsA & 0xFF, {{54, 6}, {56, 2}, {57, 7}}, 282, 380, 615);
    skillList(o.skillsB & 0xFF, {{51, 3}, {55, 5}, {58, 7}}, 467, 567, 625);

    const unsigned type = uint16_t(o.troopType) & 0xFF;
    if (type && o.rank >= 0 && o.rank <= 2)
        at(508, 181, short(680 + std::countr_zero(type) * 3 + o.rank), 255, 10);
}

void StatDialog::drawChart()
{
    if (role < 0)
        return;
    // A sheet whose officer has no current formation shows the chart empty.
    const short f = chartFormation(officerTable[role].formation);
    if (f < 0 || !chartBackground)
        return;
    GViewPort::putImage0(kChartX, kChartY, chartBackground, 639, 479, 0, 0);
    for (short k = 0; k < 8; ++k) {
        const int v = formationTable[f].values[k];
        for (const auto& l : kSpokes[k]) {
            const short x2 = short(l[0] + (l[2] - l[0]) * v / 8);
            const short y2 = short(l[1] + (l[3] - l[1]) * v / 8);
            // The upright and level spokes are bars one pixel wide: the same pixels, drawn
            // by rows instead of one by one.
            if (l[0] == x2 || l[1] == y2)
                GViewPort::bar(std::min(l[0], x2), std::min(l[1], y2), std::max(l[0], x2),
                               std::max(l[1], y2), char(255));
            else
                GViewPort::line(l[0], l[1], x2, y2, char(255));
        }
        number(kChartNumbers[k][0], kChartNumbers[k][1], v, 66);
    }
}

void StatDialog::frameBox(short* x1, short* y1, short* x2, short* y2)
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    *x1 = short(left + buttonX[cursorRow][cursorCol] - 2);
    *y1 = short(top + buttonY[cursorRow][cursorCol] - 2);
    *x2 = short(*x1 + 33);
    *y2 = short(*y1 + 33);
}

void StatDialog::frameLines(short x1, short y1, short x2, short y2)
{
    GViewPort::box(x1, y1, x2, y2, char(103));
}

short StatDialog::key(uint8_t scan, uint8_t ascii)
{
    ValidArea clip;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    GViewPort::setValidArea(left, top, right, bottom);
    if (scan == kScanEsc && ascii == kEsc) {
        endModal();
        return 1;
    }
    if (readOnly || role < 0)
        return 1;
    if (ascii == 13 || ascii == 32) {
        const short i = framed();
        if (i >= kFormations || !buttons[i]->valid())
            return 1;
        for (GPicButton* b : buttons)
            if (b->getStatus() == 1) {
                static_cast<FormationButton*>(b)->press(0);
                b->update();
            }
        static_cast<FormationButton*>(buttons[i])->press(1);
        buttons[i]->update();
        GViewPort::bar(short(left + 302), short(top + 181), short(left + 392), short(top + 199),
                       char(107));
        sentence(short(left + 302), short(top + 181), short(231 + i), 255, 10);
        officerTable[role].formation = int16_t(1 << i);
        update();
        return 1;
    }
    // The formations lie in rows of four, the last row holding one.
    short col = cursorCol, row = cursorRow;
    if (!gridStep(scan, 4, kFormations, &col, &row))
        return 1;
    eraseFrame();
    cursorCol = col;
    cursorRow = row;
    drawFrame();
    GViewPort::bar(short(left + 337), short(top + 343), short(left + 427), short(top + 361),
                   char(107));
    sentence(short(left + 337), short(top + 343), short(231 + framed()), 255, 10);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The map view's way in: the sheet of one officer, for editing his formation.

void SView::showOfficer(short officer)
{
    if (officer < 0 || officer >= kOfficers)
        return;
    // The view takes no keys while the sheet is open: the arrows are the sheet's.
    Invalidated off(this);
    StatDialog* sheet = new StatDialog(0, 0, this);
    sheet->setRole(officer, 0);
    sheet->modal();
    sheet->destroy();
}

void SView::officerSheet(short officer, short readOnly)
{
    if (officer < 0 || officer >= kOfficers)
        return;
    StatDialog* sheet = new StatDialog(0, 0, this);
    sheet->setRole(officer, readOnly ? 1 : 0);
    sheet->modal();
    sheet->destroy();
}
