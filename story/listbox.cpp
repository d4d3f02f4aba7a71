/*
 * Lays out sentence items in a grid of cells, draws them, and moves a cursor box among them with
 * the arrow keys. setItems resets the item and enabled tables and sizes the cursor's screen save.
 * setInserts and setEnabled then overwrite values per cell through fillCells. key handles escape
 * and choosing before the arrows, and moves only onto cells that selectable accepts. With blink 1,
 * a timer added in the constructor and removed in the destructor switches the cursor between shown
 * and hidden.
 */
#include "listbox.h"

#include <algorithm>

#include "lib/gtimer.h"
#include "lib/text.h"

namespace story {

namespace {

constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
constexpr uint8_t kEnabledColour = 255, kDisabledColour = 213;
constexpr int16_t kCursorColour = 255, kInvalidCursorColour = 102;
constexpr short kInsertColour = 168;

}  // namespace

StoryListBox::StoryListBox() : GListBase(kCursorColour, kInvalidCursorColour) {}

StoryListBox::StoryListBox(short x, short y, GWindow* parent, short blinks)
    : GListBase(x, y, parent, kCursorColour, kInvalidCursorColour), blink(blinks)
{
    // The destructor removes the timer under the same test, so blink has to stay the same between
    // the two calls.
    if (blink == 1)
        GTimer::add(this, objMethod(&StoryListBox::blinkTimer), kBlinkPeriod);
}

StoryListBox::~StoryListBox()
{
    if (blink == 1)
        GTimer::remove(this, objMethod(&StoryListBox::blinkTimer));
}

// ---------------------------------------------------------------------------------------------
// Filling.

short StoryListBox::setItems(short nRows, short nCols, short w, short h, const short* sentences,
                             short n, short resize)
{
    // Each size is checked against the short window size that resize would set. For example, 16
    // columns of width 2047 give 32752 + 24 = 32776, which is rejected.
    if (nRows < 0 || nRows > kMaxRows || nCols < 0 || nCols > kMaxCols || n < 0 || w < 0 || h < 0 ||
        nCols * w + 24 > 32767 || nRows * h + 24 > 32767 || h + 24 > 32767)
        return 0;
    rowCount = nRows;
    colCount = nCols;
    // Items beyond the grid have no cell: they are neither shown nor chosen.
    count = short(std::min<int>(n, nRows * nCols));
    itemWidth = w;
    itemHeight = h;
    // The whole table is cleared, not just the new grid, so a larger earlier grid leaves no stale
    // items or disabled flags behind.
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            items[r][c] = -1;
            enabled[r][c] = 1;
        }
    fillCells(items, sentences);

    // The screen under the cursor box of every cell size, resized or not.
    sizeCursorSave(uint32_t(h + 2) * uint32_t(w + 2) + 4);
    // A cursor an earlier, larger grid left outside this one starts again at the first cell.
    if (col >= colCount || row >= rowCount)
        col = row = 0;
    cursorShown = 0;
    if (resize == 1) {
        // A grid with zero rows still gets one cell's height, so the window is never shorter than
        // h + 24.
        GWindow::resize(short(nCols * w + 24), short(nRows > 0 ? nRows * h + 24 : h + 24));
        saveBackground();
    }
    return 1;
}

void StoryListBox::setInserts(const short* values)
{
    // The table is reset to -1 first, so any cell that values does not reach has no insert.
    for (auto& line : inserts)
        std::fill(std::begin(line), std::end(line), int16_t(-1));
    fillCells(inserts, values);
}

void StoryListBox::setEnabled(const short* flags) { fillCells(enabled, flags); }

// ---------------------------------------------------------------------------------------------
// Settings and results.

short StoryListBox::getChoice() { return pickChoice(row * colCount + col); }

// ---------------------------------------------------------------------------------------------
// Drawing and the cursor.

bool StoryListBox::selectable(short c, short r) const
{
    if (c < 0 || c >= colCount || r < 0 || r >= rowCount)
        return false;
    // Items are numbered row by row, and the last row may be only partly filled. For example, 10
    // items in 4 columns leave row 2 with just columns 0 and 1 selectable.
    const int index = r * colCount + c;
    return index < count && items[r][c] != -1;
}

short StoryListBox::draw()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    for (int i = 0; i < count && textObj; ++i) {
        const short r = short(i / colCount), c = short(i % colCount);
        const short x = short(left + 12 + c * itemWidth), y = short(top + 12 + r * itemHeight);
        drawSentence(x, y, c, r, enabled[r][c] == 1 ? kEnabledColour : kDisabledColour,
                     kInsertColour);
    }
    redrawCursor();
    return 1;
}

short StoryListBox::blinkTimer()
{
    if (!validFlag)
        return 1;
    // A phase of 1 means the cursor is currently shown.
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
    if (escape(scan, ascii, cancellable))
        return 1;
    if (frozen)
        return 1;

    if (chooseKey(ascii)) {
        // A cursor past the items gives a choice of -1. onChoose runs, but nothing here ends the
        // modal loop.
        const int index = row * colCount + col;
        choice = short(index >= 0 && index < count ? index : -1);
        onChoose.run();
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
    // Moves off the grid, past count, or onto an empty cell are ignored, and the cursor does not
    // wrap. onMove still runs, even when the cursor stayed where it was.
    if (selectable(c, r))
        moveCursor(c, r);
    onMove.run();
    return 1;
}

}  // namespace story
