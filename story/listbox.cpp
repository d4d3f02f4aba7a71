#include "listbox.h"

#include <algorithm>
#include <cstring>

#include "lib/gmem.h"
#include "lib/gnotifir.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"
#include "lib/text.h"

namespace story {

namespace {

constexpr uint8_t kEsc = 27, kEnter = 13, kSpace = 32;
constexpr uint8_t kScanEsc = 1, kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
constexpr uint8_t kEnabledColour = 255, kDisabledColour = 213, kInvalidCursorColour = 102;
constexpr short kInsertColour = 168;

}  // namespace

StoryListBox::StoryListBox() { clearTables(); }

StoryListBox::StoryListBox(short x, short y, GWindow* parent, short blinks)
    : GDialog(x, y, 100, 100, parent, 1), blink(blinks)
{
    setType(1);
    clearTables();
    if (blink == 1)
        GTimer::add(this, objMethod(&StoryListBox::blinkTimer), kBlinkPeriod);
}

void StoryListBox::clearTables()
{
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            items[r][c] = -1;
            inserts[r][c] = -1;
            enabled[r][c] = 1;
        }
}

StoryListBox::~StoryListBox()
{
    if (cursorSave)
        GMEM::freeMem(cursorSave, "listbox", __LINE__);
    cursorSave = nullptr;
    if (blink == 1)
        GTimer::remove(this, objMethod(&StoryListBox::blinkTimer));
}

short StoryListBox::destroy()
{
    delete this;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Filling.

short StoryListBox::setItems(short nRows, short nCols, short w, short h, const short* sentences,
                             short n, short resize)
{
    if (nRows < 0 || nRows > kMaxRows || nCols < 0 || nCols > kMaxCols || n < 0 || w < 0 || h < 0 ||
        nCols * w + 24 > 32767 || nRows * h + 24 > 32767 || h + 24 > 32767)
        return 0;
    rowCount = nRows;
    colCount = nCols;
    // Items beyond the grid have no cell: they are neither shown nor chosen.
    count = short(std::min<int>(n, nRows * nCols));
    itemWidth = w;
    itemHeight = h;
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            items[r][c] = -1;
            enabled[r][c] = 1;
        }
    for (int i = 0; i < count && sentences; ++i)
        items[i / nCols][i % nCols] = sentences[i];

    // The screen under the cursor box of every cell size, resized or not.
    const uint32_t need = uint32_t(h + 2) * uint32_t(w + 2) + 4;
    if (!cursorSave || cursorSaveBytes_ < need) {
        if (cursorSave)
            GMEM::freeMem(cursorSave, "listbox", __LINE__);
        cursorSave = static_cast<char*>(GMEM::allocMem(need, "listbox", __LINE__));
        cursorSaveBytes_ = cursorSave ? need : 0;
    }
    if (cursorSave)
        std::memset(cursorSave, 0, 4);  // an empty picture until the first grab
    // A cursor an earlier, larger grid left outside this one starts again at the first cell.
    if (col >= colCount || row >= rowCount)
        col = row = 0;
    cursorShown = 0;
    if (resize == 1) {
        GWindow::resize(short(nCols * w + 24), short(nRows > 0 ? nRows * h + 24 : h + 24));
        saveBackground();
    }
    return 1;
}

void StoryListBox::setInserts(const short* values)
{
    for (auto& line : inserts)
        std::fill(std::begin(line), std::end(line), int16_t(-1));
    for (int i = 0; i < count && values; ++i)
        inserts[i / colCount][i % colCount] = values[i];
}

void StoryListBox::setEnabled(const short* flags)
{
    for (int i = 0; i < count && flags; ++i)
        enabled[i / colCount][i % colCount] = flags[i];
}

// ---------------------------------------------------------------------------------------------
// Settings and results.

short StoryListBox::setCursor(short c, short r)
{
    if (c < 0 || c >= colCount || r < 0 || r >= rowCount)
        return -1;
    col = c;
    row = r;
    choice = short(r * colCount + c);
    return choice;
}

short StoryListBox::setCancellable(short on)
{
    if (!frozen)
        cancellable = on;
    return cancellable;
}

void StoryListBox::freeze(short on)
{
    frozen = on;
    cancellable = 1;
}

short StoryListBox::getChoice()
{
    if (cancelled)
        return -1;
    const int index = row * colCount + col;
    if (index < 0 || index >= count || enabled[row][col] != 1) {
        choice = -1;
        return -1;
    }
    choice = short(index);
    return choice;
}

short StoryListBox::getChoiceItem()
{
    if (cancelled || choice < 0)
        return -1;
    return enabled[row][col] == 1 ? items[row][col] : short(-1);
}

// ---------------------------------------------------------------------------------------------
// Drawing and the cursor.

bool StoryListBox::selectable(short c, short r) const
{
    if (c < 0 || c >= colCount || r < 0 || r >= rowCount)
        return false;
    const int index = r * colCount + c;
    return index < count && items[r][c] != -1;
}

void StoryListBox::cursorCorner(short c, short r, short* x, short* y) const
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    *x = short(left + 10 + c * itemWidth);
    *y = short(top + 10 + r * itemHeight);
}

void StoryListBox::grabCursor()
{
    savedCol = col;
    savedRow = row;
    if (!cursorSave)
        return;
    short x, y;
    cursorCorner(col, row, &x, &y);
    CursorHidden off;
    ClipTo clip(this);
    GViewPort::getImage(x, y, short(x + itemWidth), short(y + itemHeight), cursorSave);
}

void StoryListBox::showCursor()
{
    if (cursorShown || frozen)
        return;
    if (col != savedCol || row != savedRow)
        grabCursor();
    short x, y;
    cursorCorner(col, row, &x, &y);
    ClipTo clip(this);
    GViewPort::box(x, y, short(x + itemWidth), short(y + itemHeight),
                   char(validFlag ? cursorColour : kInvalidCursorColour));
    cursorShown = 1;
}

void StoryListBox::hideCursor()
{
    if (frozen)
        return;
    // Only a drawn box has a screen to put back, and it belongs where it was grabbed.
    if (cursorShown && cursorSave) {
        short x, y;
        cursorCorner(savedCol, savedRow, &x, &y);
        CursorHidden off;
        ClipTo clip(this);
        GViewPort::putImage0(x, y, cursorSave, 639, 479, 0, 0);
    }
    cursorShown = 0;
}

short StoryListBox::draw()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    static const short colours[5] = {kInsertColour, kInsertColour, kInsertColour, kInsertColour,
                                     kInsertColour};
    for (int i = 0; i < count && textObj; ++i) {
        const int r = i / colCount, c = i % colCount;
        const short x = short(left + 12 + c * itemWidth), y = short(top + 12 + r * itemHeight);
        const short insert = inserts[r][c];
        const long number = insert;
        textObj->show_MsentenceC(x, y, items[r][c],
                                 char(enabled[r][c] == 1 ? kEnabledColour : kDisabledColour), 50,
                                 &insert, &number, colours, 1, 1, 5);
    }
    grabCursor();
    cursorShown = 0;
    showCursor();
    return 1;
}

short StoryListBox::blinkTimer()
{
    if (!validFlag)
        return 1;
    if (blinkPhase == 1) {
        hideCursor();
        blinkPhase = 0;
    } else {
        showCursor();
        blinkPhase = 1;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Keys.

short StoryListBox::key(uint8_t scan, uint8_t ascii)
{
    if (scan == kScanEsc && ascii == kEsc) {
        if (cancellable) {
            choice = -1;
            cancelled = 1;
            endModal();
        }
        return 1;
    }
    if (frozen)
        return 1;

    if (ascii == kEnter || ascii == kSpace) {
        const int index = row * colCount + col;
        choice = short(index >= 0 && index < count ? index : -1);
        if (chooseTarget && chooseMethod)
            chooseTarget->perform(chooseMethod);
        return 1;
    }

    short c = col, r = row;
    switch (scan) {
        case kScanLeft:
            --c;
            break;
        case kScanRight:
            ++c;
            break;
        case kScanUp:
            --r;
            break;
        case kScanDown:
            ++r;
            break;
        default:
            return 1;
    }
    if (selectable(c, r)) {
        hideCursor();
        savedCol = col;
        savedRow = row;
        col = c;
        row = r;
        showCursor();
    }
    if (moveTarget && moveMethod)
        moveTarget->perform(moveMethod);
    return 1;
}

}  // namespace story
