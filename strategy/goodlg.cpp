// The goods dialog: drawing the store's pages, the cursor frame and the title, and using a cell
// on an officer.
#include "goodlg.h"

#include <algorithm>
#include <cstring>

#include "lib/gviewprt.h"
#include "lib/text.h"
#include "dlgframe.h"
#include "sdata.h"
#include "sview.h"

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kScanEsc = 1, kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B,
                  kScanRight = 0x4D, kScanPgUp = 0x49, kScanPgDn = 0x51;

// Cells lie 96 pixels apart across from x 40 and 125 pixels apart down from y 70 within the
// dialog: column 2 starts at 232, row 2 at 320.
short cellX(short col) { return short(40 + 96 * col); }
short cellY(short row) { return short(70 + 125 * row); }

// The slot a take-off cell empties: weapon, armour, trinket, mount.
le16& takeOffSlot(OFFICER_RECORD& o, short cell)
{
    // Only cells 0 to 3 come here from use; 3 and any number past it give the mount.
    switch (cell) {
        case 0:
            return o.weapon;
        case 1:
            return o.armour;
        case 2:
            return o.trinket;
        default:
            return o.mount;
    }
}

}  // namespace

void sortByValue(short* officers, short count)
{
    std::stable_sort(officers, officers + std::max<short>(count, 0), [](short a, short b) {
        return officerTable[a].value > officerTable[b].value;
    });
}

GoodDialog::GoodDialog(short x, short y, GWindow* parent) : FramedDialog(x, y, 640, 480, parent, 1)
{
    setType(0);
    // Sizes the title's buffer for a strip of 310 x 20 pixels, the area draw copies from the sheet
    // and drawTitle puts back.
    putImageSize(titleSave, 310, 20);
}

short GoodDialog::destroy()
{
    delete this;
    return 1;
}

void GoodDialog::setRole(short officer)
{
    if (officer >= 0 && officer < kOfficers)
        battleRole = officer;
}

short GoodDialog::cellGoods(short cell)
{
    // Cells 0 to 3 exist only on page 0; cells 4 to 89 are store entries 0 to 85, e.g. page 2, row
    // 1, column 2 is cell 23 and entry 19.
    if (cell < kCommandCells || cell >= kPages * 9)
        return -1;
    const GOODS_STORE& store = sdState.store;
    const short entry = short(cell - kCommandCells);
    if (entry >= store.count || entry >= kStoreSlots)
        return -1;
    const short g = store.entries[entry].goods;
    // An id outside the goods table is an empty cell: nothing can be drawn or used for it.
    return g >= 0 && g < kGoods && store.entries[entry].pieces > 0 ? g : short(-1);
}

short GoodDialog::draw()
{
    // The sheet is drawn with colour 0 transparent over what lies under the dialog.
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    if (char* sheet = pictures().objectPicture.gets())
        GViewPort::putImage1(left, top, sheet, right, bottom, 0, 0);
    // The title strip is kept from the freshly drawn sheet, so drawTitle can wipe an old title
    // before writing the next.
    GViewPort::getImage(short(left + 22), short(top + 22), short(left + 331), short(top + 41),
                        titleSave);
    // The sheet has just covered the old frame, so its kept edges are stale; without clearing the
    // flag drawFrame would return at once.
    frameShown = 0;
    drawFrame();
    SData& sd = sdata();
    if (textObj) {
        const short subs[1] = {-1};
        const long numbers[1] = {page + 1};
        textObj->show_Msentence(short(left + 150), short(top + 422), 675, char(255), 20, subs,
                                numbers);
    }
    for (short r = 0; r < 3; ++r)
        for (short k = 0; k < 3; ++k) {
            const short c = short(page * 9 + r * 3 + k);
            const short x = short(left + cellX(k)), y = short(top + cellY(r));
            char* picture = nullptr;
            // Command cells use pictures 0 to 3 and goods g uses picture g + 4, so the two ranges
            // never overlap.
            if (c < kCommandCells) {
                picture = sd.goodsPicture(c);
            } else if (const short g = cellGoods(c); g >= 0) {
                // The number of pieces goes under the picture, 6 pixels right of the cell and 85
                // down.
                if (textObj)
                    textObj->show_number(short(left + 46 + 96 * k), short(top + 155 + 125 * r),
                                         sdState.store.entries[c - kCommandCells].pieces, 255, 0);
                picture = sd.goodsPicture(short(g + 4));
            }
            if (picture)
                GViewPort::putImage0(x, y, picture, right, bottom, 0, 0);
        }
    drawTitle();
    return 1;
}

void GoodDialog::drawTitle()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // Putting back the kept strip wipes the previous cell's title; with no text object the strip
    // stays blank.
    GViewPort::putImage0(short(left + 22), short(top + 22), titleSave, right, bottom, 0, 0);
    if (!textObj)
        return;
    const short c = cell();
    // A command cell shows sentence 1400 plus the cell; a goods cell shows sentences g + 2 and g +
    // 100 side by side; an empty cell leaves the strip blank.
    if (c < kCommandCells) {
        textObj->show_sentence(short(left + 112), short(top + 22), short(1400 + c), char(255), 20);
    } else if (const short g = cellGoods(c); g >= 0) {
        textObj->show_sentence(short(left + 22), short(top + 22), short(g + 2), char(255), 20);
        textObj->show_sentence(short(left + 112), short(top + 22), short(g + 100), char(255), 20);
    }
}

void GoodDialog::frameBox(short* x1, short* y1, short* x2, short* y2)
{
    // The box starts 3 pixels up and left of the cell and spans 81 x 81 pixels, well within
    // kFrameEdge.
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    *x1 = short(left + cellX(cursorCol) - 3);
    *y1 = short(top + cellY(cursorRow) - 3);
    *x2 = short(*x1 + 80);
    *y2 = short(*y1 + 80);
}

void GoodDialog::frameLines(short x1, short y1, short x2, short y2)
{
    GViewPort::box(short(x1 + 1), short(y1 + 1), short(x2 - 1), short(y2 - 1), char(215));
    GViewPort::box(x1, y1, x2, y2, char(210));
}

void GoodDialog::moveTo(short newPage, short col, short row)
{
    // A new page redraws everything through update() with the cursor already moved, so no frame is
    // erased here.
    if (newPage != page) {
        page = newPage;
        cursorCol = col;
        cursorRow = row;
        update();
        return;
    }
    if (col == cursorCol && row == cursorRow)
        return;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // Drawing is clipped to the dialog, then the old frame is wiped with its kept edges before the
    // new cell's edges are kept and framed.
    GViewPort::setValidArea(left, top, right, bottom);
    eraseFrame();
    cursorCol = col;
    cursorRow = row;
    drawFrame();
    drawTitle();
}

short GoodDialog::use(short officer, short* commandOrEquip)
{
    SData& sd = sdata();
    OFFICER_RECORD& o = officerTable[officer];
    const short c = cell();
    *commandOrEquip = 0;
    // In battle, command and empty cells refuse and only goods of kind 5, 7 or 10 leave the store;
    // commandOrEquip stays 0, so key plays cure.voc.
    if (battleMode) {
        const short g = cellGoods(c);
        if (g < 0)
            return 0;
        chosenGoods_ = g;
        const short kind = goodsTable[g].kind;
        if (kind != 5 && kind != 7 && kind != 10)
            return 0;
        sd.removeGoods(g);
        return 1;
    }
    if (c < kCommandCells) {
        *commandOrEquip = 1;
        le16& slot = takeOffSlot(o, c);
        // The piece leaves the officer only when the store takes it back.
        if (slot == -1 || sd.addGoods(slot) != 1)
            return 0;
        slot = -1;
        return 1;
    }
    const short g = cellGoods(c);
    if (g < 0)
        return 0;
    chosenGoods_ = g;
    const short kind = goodsTable[g].kind;
    // Outside battle only kinds from kWeapon to kTrinket can be put on, through equip; any other
    // kind refuses.
    if (kind < kWeapon || kind > kTrinket)
        return 0;
    *commandOrEquip = 1;
    sd.removeGoods(g);
    sd.equip(officer, g, 1);
    return 1;
}

void GoodDialog::refuse()
{
    if (!mapView)
        return;
    // The box's keys are its own: the dialog takes none of them meanwhile.
    Invalidated off(this);
    mapView->messageBox(100, 379, 300, 60, 1106, nullptr, nullptr, 150);
}

short GoodDialog::key(uint8_t scan, uint8_t ascii)
{
    ValidArea clip;
    // Esc closes only when both its scan code and its ASCII code match.
    if (scan == kScanEsc && ascii == kEsc) {
        endModal();
        return 1;
    }
    // Enter or space uses the cell: the officers offered are those of officer 0's city, or the
    // active party roles when that city is out of range.
    if (ascii == 13 || ascii == 32) {
        SData& sd = sdata();
        short officers[kOfficers], count = 0;
        const short city = officerTable[0].city;
        if (city >= 0 && city < kCities) {
            count = sd.cityOfficers(city, officers);
        } else {
            for (short i = 0; i < sdState.partyCount && i < kPartyRoles; ++i)
                if (partyRoles[i].isActive())
                    officers[count++] = partyRoles[i].getId();
        }
        sortByValue(officers, count);
        short officer = -1;
        if (battleMode) {
            officer = battleRole;
        } else if (mapView && count > 0) {
            int16_t names[kOfficers];
            for (short i = 0; i < count; ++i)
                names[i] = short(320 + officers[i]);
            const short k = mapView->chooseItem(0, 0, names, count, this);
            if (k >= 0 && k < count)
                officer = officers[k];
        }
        if (officer >= 0 && officer < kOfficers) {
            chosenRole_ = officer;
            short commandOrEquip = 0;
            const short done = use(officer, &commandOrEquip);
            // Redrawn whether or not the use succeeded; then object.voc follows a take-off or
            // equip, cure.voc a battle use.
            update();
            if (done)
                sd.playEffect(commandOrEquip ? "object.voc" : "cure.voc");
            else
                refuse();
        }
        // In battle the dialog closes after Enter whether something was used, refused or no
        // officer was valid.
        if (battleMode)
            endModal();
        return 1;
    }
    switch (scan) {
        case kScanUp:
            // Up from the top row goes to the bottom row of the page before, in the same column;
            // Down from the bottom row mirrors it.
            if (cursorRow > 0)
                moveTo(page, cursorCol, short(cursorRow - 1));
            else if (page > 0)
                moveTo(short(page - 1), cursorCol, 2);
            break;
        case kScanDown:
            if (cursorRow < 2)
                moveTo(page, cursorCol, short(cursorRow + 1));
            else if (page < kPages - 1)
                moveTo(short(page + 1), cursorCol, 0);
            break;
        case kScanPgUp:
            if (page > 0)
                moveTo(short(page - 1), cursorCol, cursorRow);
            break;
        case kScanPgDn:
            if (page < kPages - 1)
                moveTo(short(page + 1), cursorCol, cursorRow);
            break;
        case kScanLeft:
            if (cursorCol > 0)
                moveTo(page, short(cursorCol - 1), cursorRow);
            break;
        case kScanRight:
            if (cursorCol < 2)
                moveTo(page, short(cursorCol + 1), cursorRow);
            break;
        default:
            break;
    }
    return 1;
}

// The piece chosen for `officer` in battle, or -1; what may be used up there has left the store
// (the battle gives it back when no unit is chosen for it).
short SView::battleGoods(short officer)
{
    if (officer < 0 || officer >= kOfficers)
        return -1;
    // The dialog hangs on the map view and destroy frees it, so its chosen goods are read first.
    GoodDialog* d = new GoodDialog(120, 10, this);
    d->setBattleMode(1);
    d->setRole(officer);
    d->modal();
    const short g = d->chosenGoods();
    d->destroy();
    return g;
}
