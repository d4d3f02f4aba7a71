// The world map dialog: the marks, the crosshair and the city panel.
#include "worldlg.h"

#include <algorithm>

#include "lib/gviewprt.h"
#include "lib/text.h"
#include "gridstep.h"
#include "sdata.h"
#include "sview.h"

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kScanEsc = 1;
// Caps the food and troop sums shown in the bottom row of the panel.
constexpr int32_t kShownMost = 999999;

// The distinct positive values, ascending.
short distinctValues(int16_t* out, bool xs)
{
    // Copies every city mark's x or y, then sorts them so that equal values sit next to each
    // other.
    int16_t all[kCities];
    for (short c = 0; c < kCities; ++c)
        all[c] = xs ? WORLD_POSITION.marks[c].x : WORLD_POSITION.marks[c].y;
    std::sort(all, all + kCities);
    short n = 0;
    // Starting at 0 skips zero and negative values and takes each value once: xs {0, 12, 12, 30}
    // give out {12, 30} and n = 2. Values past kMaxLines are dropped.
    int16_t last = 0;
    for (int16_t v : all)
        if (v > last && n < WorldDialog::kMaxLines) {
            out[n++] = v;
            last = v;
        }
    return n;
}

}  // namespace

WorldDialog::WorldDialog(short x, short y, GWindow* parent) : GDialog(x, y, 405, 480, parent, 1)
{
    setType(0);
    // Each save is sized for one crosshair line: left+75..left+328 is 254 pixels wide, and
    // top+64..top+315 is 252 pixels tall.
    putImageSize(rowSave, 254, 1);
    putImageSize(columnSave, 1, 252);
    // The crosshair can stand only on the distinct mark coordinates, so every column and every row
    // passes through at least one city.
    columnCount = distinctValues(columns, true);
    rowCount = distinctValues(rows, false);
    // The place comes from the saved game: one outside the map's lines is held to the nearest.
    cursorCol = std::clamp<short>(sdState.worldCursorX, 0, std::max<short>(0, columnCount - 1));
    // The max with 0 keeps the clamp's upper bound from becoming -1 when the map has no lines.
    cursorRow = std::clamp<short>(sdState.worldCursorY, 0, std::max<short>(0, rowCount - 1));
}

short WorldDialog::destroy()
{
    // The object is deleted here, so nothing may touch it after destroy returns.
    delete this;
    return 1;
}

bool WorldDialog::attributesShown(short city)
{
    // A city out of range is never shown. Otherwise its attributes show for owner 0, or for any
    // owner in hidden mode.
    return city >= 0 && city < kCities && (cityTable[city].owner == 0 || SView::hiddenMode == 1);
}

short WorldDialog::cityAtCursor() const
{
    if (columnCount == 0 || rowCount == 0)
        return -1;
    // The first city in table order whose mark is within a squared distance of 60 wins: dx 7, dy 3
    // gives 58 and is found, while dx 8 gives 64 and is not.
    const int cx = columns[cursorCol], cy = rows[cursorRow];
    for (short c = 0; c < kCities; ++c) {
        const int dx = WORLD_POSITION.marks[c].x - cx, dy = WORLD_POSITION.marks[c].y - cy;
        if (dx * dx + dy * dy < 60)
            return c;
    }
    return -1;
}

short WorldDialog::draw()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    SPictures& p = pictures();
    if (char* map = p.worldPicture.gets())
        GViewPort::putImage1(left, top, map, right, bottom, 0, 0);
    SData& sd = sdata();
    for (short c = 0; c < kCities; ++c) {
        const short owner = cityTable[c].owner;
        // Cities without a lord, lords with no king entry, and colours outside the 20 circle
        // pictures get no mark.
        if (owner == -1)
            continue;
        const short k = sd.kingIndex(owner);
        if (k < 0)
            continue;
        const short colour = kingList.kings[k].colour;
        if (colour < 0 || colour >= 20)
            continue;
        if (char* mark = p.circlePictures[colour].gets())
            GViewPort::putImage1(short(left + 69 + WORLD_POSITION.marks[c].x),
                                 short(top + 58 + WORLD_POSITION.marks[c].y), mark, right, bottom,
                                 0, 0);
    }
    // The map has just been drawn over any old crosshair, so its saved pixels are stale and must
    // be grabbed again.
    crosshairShown = 0;
    drawCrosshair();
    drawPanel();
    return 1;
}

void WorldDialog::drawCrosshair()
{
    // Drawing twice would save the crosshair's own pixels, and erasing it would then never bring
    // the map back.
    if (crosshairShown || columnCount == 0 || rowCount == 0)
        return;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    const short y = short(top + 66 + rows[cursorRow]), x = short(left + 77 + columns[cursorCol]);
    // The pixels under both lines are saved before the lines are drawn, so eraseCrosshair can put
    // them back for this same cursor.
    GViewPort::getImage(short(left + 75), y, short(left + 328), y, rowSave);
    GViewPort::getImage(x, short(top + 64), x, short(top + 315), columnSave);
    GViewPort::line(short(left + 75), y, short(left + 328), y, char(255));
    GViewPort::line(x, short(top + 64), x, short(top + 315), char(255));
    crosshairShown = 1;
}

void WorldDialog::eraseCrosshair()
{
    if (!crosshairShown)
        return;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // This uses the current cursor, so it must run before the cursor moves.
    const short y = short(top + 66 + rows[cursorRow]), x = short(left + 77 + columns[cursorCol]);
    GViewPort::putImage0(short(left + 75), y, rowSave, right, bottom, 0, 0);
    GViewPort::putImage0(x, short(top + 64), columnSave, right, bottom, 0, 0);
    crosshairShown = 0;
}

void WorldDialog::drawPanel()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // Blanks the three header boxes and the 4 x 3 attribute boxes first, so a move to an empty
    // spot or a hidden city clears the old figures.
    for (short i = 0; i < 3; ++i)
        GViewPort::bar(short(left + 62 + 106 * i), short(top + 23), short(left + 132 + 106 * i),
                       short(top + 37), char(156));
    for (short k = 0; k < 4; ++k)
        for (short j = 0; j < 3; ++j) {
            const short x = short(left + 75 + 111 * j), y = short(top + 340 + 35 * k);
            GViewPort::bar(x, y, short(x + 60), short(y + 13), char(156));
        }
    const short city = cityAtCursor();
    if (city < 0 || !textObj)
        return;
    SData& sd = sdata();
    const CITY_RECORD& c = cityTable[city];
    // Sums the garrison before c.garrison is read for the troops box.
    sd.sumGarrison(city);
    short officers[kOfficers];
    const short n = sd.cityOfficers(city, officers);
    long food = 0;
    for (short i = 0; i < n; ++i)
        food += officerTable[officers[i]].food;

    auto say = [&](short x, short y, short sentence) {
        textObj->show_sentence(short(left + x), short(top + y), sentence, char(255), 50);
    };
    // A negative value leaves its box blank, as the text routine draws no negative number.
    auto num = [&](short x, short y, long v) {
        textObj->show_number(short(left + x), short(top + y), v, 255, 0);
    };
    say(62, 23, short(270 + city));
    if (c.owner >= 0 && c.owner < kOfficers)
        say(168, 23, short(320 + c.owner));
    num(274, 23, c.population);
    // Other lords' cities show only their name, lord and population.
    if (!attributesShown(city))
        return;
    num(75, 340, c.commerce);
    num(186, 340, c.agriculture);
    num(297, 340, c.floodControl);
    num(75, 375, c.waterworks);
    num(186, 375, c.defence);
    if (c.facility >= 0 && c.facility <= 5)
        say(297, 375, short(635 + c.facility));
    num(75, 410, c.grade);
    num(186, 410, c.order);
    if (c.terrain >= 0 && c.terrain <= 4)
        say(297, 410, short(642 + c.terrain));
    num(75, 445, std::min<long>(food + c.grain, kShownMost));
    num(186, 445, std::min<long>(long(c.recruits) + c.garrison, kShownMost));
    num(297, 445, c.loyalty);
}

short WorldDialog::key(uint8_t scan, uint8_t ascii)
{
    // The dialog closes only when both the scan code and the character are Escape.
    if (scan == kScanEsc && ascii == kEsc) {
        endModal();
        return 1;
    }
    short col = cursorCol, row = cursorRow;
    // The move is worked out on copies, so a key that moves nothing changes no state and redraws
    // nothing, yet is still taken.
    if (!gridStep(scan, columnCount, short(columnCount * rowCount), &col, &row))
        return 1;
    const ValidArea kept;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // Drawing is clipped to the dialog's bounds while the crosshair and panel are redrawn.
    GViewPort::setValidArea(left, top, right, bottom);
    // Erase at the old place, move, then draw at the new place; any other order leaves a line
    // behind.
    eraseCrosshair();
    cursorCol = col;
    cursorRow = row;
    drawCrosshair();
    drawPanel();
    // The position is stored in the game so that the constructor opens the next dialog here.
    sdState.worldCursorX = cursorCol;
    sdState.worldCursorY = cursorRow;
    return 1;
}
