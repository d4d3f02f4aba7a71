/*
 * Keeps the grid state and the cursor mechanics the derived lists build on. The cell tables are
 * indexed [row][col], and choice is the item index row * colCount + col. The cursor is a box drawn
 * over one cell: grabCursor copies the screen under the box into cursorSave and records that cell
 * in savedCol and savedRow, and hideCursor puts the copy back at the recorded cell, so grab, show
 * and hide must happen in that order around each move. Without a save buffer the box is still
 * drawn, but hideCursor has nothing to put back.
 */
#include "listbase.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "lib/gmem.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "lib/text.h"

namespace {

constexpr uint8_t kEsc = 27, kEnter = 13, kSpace = 32;
constexpr uint8_t kScanEsc = 1;

}  // namespace

GListBase::GListBase(int16_t cursor, int16_t invalidCursor)
    : cursorColour(cursor), invalidCursorColour(invalidCursor)
{
    clearCells();
}

GListBase::GListBase(short x, short y, GWindow* parent, int16_t cursor, int16_t invalidCursor)
    : GDialog(x, y, 100, 100, parent, 1), cursorColour(cursor), invalidCursorColour(invalidCursor)
{
    setType(1);
    clearCells();
}

GListBase::~GListBase()
{
    // The buffer came from GMEM::allocMem in sizeCursorSave and goes back through GMEM under the
    // same tag.
    if (cursorSave)
        GMEM::freeMem(cursorSave, "listbox", __LINE__);
    cursorSave = nullptr;
}

void GListBase::clearCells()
{
    // All 128 x 16 cells are cleared, not only the rowCount x colCount in use, so nothing from a
    // larger earlier grid is left behind.
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            items[r][c] = -1;
            inserts[r][c] = -1;
            enabled[r][c] = 1;
        }
}

void GListBase::fillCells(int16_t (&table)[kMaxRows][kMaxCols], const short* values)
{
    int index = 0;
    // Cells are filled row by row, colCount to a row, stopping after count values. With colCount 3
    // and count 5, values 0..4 go to (0,0), (0,1), (0,2), (1,0) and (1,1), and the rest of the
    // table is left as it was. A null values array fills nothing.
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < colCount && index < count && values; ++c, ++index)
            table[r][c] = values[index];
}

void GListBase::sizeCursorSave(uint32_t need)
{
    // A buffer already big enough is kept, and a smaller one is freed and replaced. If allocation
    // fails cursorSave stays null, and grabbing and restoring are skipped.
    if (cursorSave && cursorSaveBytes_ < need) {
        GMEM::freeMem(cursorSave, "listbox", __LINE__);
        cursorSave = nullptr;
        cursorSaveBytes_ = 0;
    }
    if (!cursorSave) {
        cursorSave = static_cast<char*>(GMEM::allocMem(need, "listbox", __LINE__));
        cursorSaveBytes_ = cursorSave ? need : 0;
    }
    if (cursorSave)
        std::memset(cursorSave, 0, 4);  // an empty picture until the first grab
}

// ---------------------------------------------------------------------------------------------
// Settings and results.

short GListBase::setCursor(short c, short r)
{
    if (c < 0 || c >= colCount || r < 0 || r >= rowCount)
        return -1;
    col = c;
    row = r;
    // With colCount 3, col 2 and row 1 give choice 5.
    choice = short(r * colCount + c);
    return choice;
}

short GListBase::setCancellable(short on)
{
    if (!frozen)
        cancellable = on;
    return cancellable;
}

void GListBase::freeze(short on)
{
    // Freezing and unfreezing both set cancellable to 1, and setCancellable cannot change it while
    // frozen.
    frozen = on;
    cancellable = 1;
}

short GListBase::pickChoice(int index)
{
    if (cancelled)
        return -1;
    // The enabled flag is read at the cursor cell, not at index, so index should be the item under
    // the cursor. A failed pick clears choice, while a cancelled list keeps its choice.
    if (index < 0 || index >= count || enabled[row][col] != 1) {
        choice = -1;
        return -1;
    }
    choice = short(index);
    return choice;
}

short GListBase::getChoiceItem()
{
    if (cancelled || choice < 0)
        return -1;
    return enabled[row][col] == 1 ? items[row][col] : short(-1);
}

// ---------------------------------------------------------------------------------------------
// Keys and callbacks.

bool GListBase::escape(uint8_t scan, uint8_t ascii, bool allowed)
{
    // Both the scan code and the ASCII code must be Esc's. True is returned even when cancelling
    // is not allowed, so the caller treats Esc as handled either way.
    if (scan != kScanEsc || ascii != kEsc)
        return false;
    if (allowed) {
        choice = -1;
        cancelled = 1;
        endModal();
    }
    return true;
}

bool GListBase::chooseKey(uint8_t ascii) { return ascii == kEnter || ascii == kSpace; }

// ---------------------------------------------------------------------------------------------
// Drawing and the cursor.

void GListBase::drawSentence(short x, short y, short c, short r, uint8_t colour,
                             short insertColour) const
{
    // The one insert is passed both as the insert and as its number, with the same colour in all
    // five colour slots.
    const short insert = inserts[r][c];
    const long insertNumber = insert;
    const short colours[5] = {insertColour, insertColour, insertColour, insertColour, insertColour};
    textObj->show_MsentenceC(x, y, items[r][c], char(colour), 50, &insert, &insertNumber, colours,
                             1, 1, 5);
}

void GListBase::cursorBox(short c, short r, short* x1, short* y1, short* x2, short* y2) const
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // Cells start 10 pixels inside the window's absolute top-left; with itemWidth 40 and c 2, cx
    // is left + 90.
    const short cx = short(left + 10 + c * itemWidth), cy = short(top + 10 + r * itemHeight);
    *x1 = short(cx - cursorPadLeft);
    *y1 = cy;
    *x2 = short(cx + itemWidth + cursorPadRight);
    *y2 = short(cy + itemHeight);
}

void GListBase::grabCursor()
{
    // The cell is recorded even without a buffer, so showCursor and hideCursor agree on where the
    // saved picture belongs.
    savedCol = col;
    savedRow = row;
    if (!cursorSave)
        return;
    short x1, y1, x2, y2;
    cursorBox(col, row, &x1, &y1, &x2, &y2);
    CursorHidden off;
    ClipTo clip(this);
    GViewPort::getImage(x1, y1, x2, y2, cursorSave);
}

void GListBase::showCursor()
{
    if (cursorShown || frozen)
        return;
    // The screen is grabbed only when the cursor has left the saved cell. moveCursor sets savedCol
    // and savedRow to the old cell, so a real move grabs the new cell, while a move onto the same
    // cell reuses the saved picture.
    if (col != savedCol || row != savedRow)
        grabCursor();
    short x1, y1, x2, y2;
    cursorBox(col, row, &x1, &y1, &x2, &y2);
    ClipTo clip(this);
    GViewPort::box(x1, y1, x2, y2, char(validFlag ? cursorColour : invalidCursorColour));
    cursorShown = 1;
}

void GListBase::hideCursor()
{
    // While frozen nothing is restored and cursorShown stays as it is.
    if (frozen)
        return;
    // Only a drawn box has a screen to put back, and it belongs where it was grabbed.
    if (cursorShown && cursorSave) {
        short x1, y1, x2, y2;
        cursorBox(savedCol, savedRow, &x1, &y1, &x2, &y2);
        CursorHidden off;
        ClipTo clip(this);
        GViewPort::putImage0(x1, y1, cursorSave, 639, 479, 0, 0);
    }
    cursorShown = 0;
}

void GListBase::moveCursor(short c, short r)
{
    hideCursor();
    savedCol = std::exchange(col, c);
    savedRow = std::exchange(row, r);
    showCursor();
}

void GListBase::redrawCursor()
{
    // Drawing the cells changed the screen under the cursor, so the picture is grabbed again.
    // cursorShown is forced to 0 so that showCursor draws the box even if it already counted as
    // shown.
    grabCursor();
    cursorShown = 0;
    showCursor();
}
