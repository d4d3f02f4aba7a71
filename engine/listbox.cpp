#include "listbox.h"

#include <algorithm>

#include "lib/gmem.h"
#include "lib/text.h"

namespace {

constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77, kScanPgUp = 73,
                  kScanPgDn = 81;
constexpr uint8_t kEnabledColour = 255, kDisabledColour = 103;
constexpr int16_t kCursorColour = 213, kInvalidCursorColour = 51;
constexpr short kInsertColour = 213;

}  // namespace

GListBox::GListBox() : GListBase(kCursorColour, kInvalidCursorColour)
{
    clearTables();
    cursorPadLeft = 1;
    cursorPadRight = 2;
}

GListBox::GListBox(short x, short y, GWindow* parent)
    : GListBase(x, y, parent, kCursorColour, kInvalidCursorColour)
{
    clearTables();
    // The frame stands a pixel left and two right of the cell, clear of its text.
    cursorPadLeft = 1;
    cursorPadRight = 2;
}

void GListBox::clearTables()
{
    clearCells();
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            numbers[r][c] = 0;
            chosen[r][c] = 0;
        }
}

GListBox::~GListBox()
{
    if (chosenFlags)
        GMEM::freeMem(chosenFlags, "listbox", __LINE__);
    chosenFlags = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Filling.

short GListBox::fill(short nRows, short nCols, short w, short h, short n, short resize)
{
    if (nRows < 1 || nRows > kMaxRows || nCols < 1 || nCols > kMaxCols || n < 0)
        return 0;
    rowCount = nRows;
    colCount = nCols;
    count = n;
    itemWidth = w;
    itemHeight = h;
    const int perPage = nRows * nCols;
    pages = short((n + perPage - 1) / perPage);
    page = 0;
    // The caller's insert and enabled arrays stay in use: the pages loaded later take theirs
    // from them.

    // The cursor's save buffer fits the cell size of every fill, resized or not; the box of a
    // cell narrower than nothing holds no pixels.
    sizeCursorSave(uint32_t(std::max(h + 4, 0)) * uint32_t(std::max(w + 4, 0)) + 4);
    cursorShown = 0;

    // Chosen flags follow the new number of entries; the items still there keep theirs.
    if (multiSelect) {
        const int32_t entries = std::max(1, pages * perPage);
        if (entries > chosenEntries_) {
            auto* fresh =
                static_cast<int16_t*>(GMEM::allocMem(uint32_t(entries) * 2, "listbox", __LINE__));
            if (fresh) {
                std::fill(fresh, fresh + entries, int16_t(0));
                if (chosenFlags)
                    std::copy(chosenFlags, chosenFlags + chosenEntries_, fresh);
            }
            if (chosenFlags)
                GMEM::freeMem(chosenFlags, "listbox", __LINE__);
            chosenFlags = fresh;
            chosenEntries_ = fresh ? entries : 0;
            if (!fresh)
                multiSelect = 0;
        }
        // Items past the new count are gone: their flags must not count as choices.
        if (chosenFlags)
            std::fill(chosenFlags + std::min<int32_t>(n, chosenEntries_),
                      chosenFlags + chosenEntries_, int16_t(0));
    }

    if (resize == 1) {
        // A window's size is a 16-bit value, whatever the cells add up to.
        GWindow::resize(short(std::clamp(nCols * w + 24, 0, 32767)),
                        short(std::clamp(nRows * h + 24, 0, 32767)));
        saveBackground();
    }
    return 1;
}

template <class T>
void GListBox::fillFirstPage(T (&cells)[kMaxRows][kMaxCols], const T* values, T none)
{
    // Every cell empty and enabled, then the first page's values.
    int index = 0;
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            const bool filled = r < rowCount && c < colCount && index < count;
            cells[r][c] = filled && values ? values[index] : none;
            enabled[r][c] = 1;
            index += filled;
        }
    loadChosen();
    homeCursor();
}

short GListBox::setItems(short nRows, short nCols, short w, short h, const short* sentences,
                         short n, short resize)
{
    if (!fill(nRows, nCols, w, h, n, resize))
        return 0;
    itemSource = sentences;
    numberMode = 0;
    // The cells' inserts and numbers stay as they were until a page is loaded.
    fillFirstPage(items, sentences, int16_t(-1));
    return 1;
}

short GListBox::setNumbers(short nRows, short nCols, short w, short h, const int32_t* values,
                           short n, short resize)
{
    if (!fill(nRows, nCols, w, h, n, resize))
        return 0;
    numberSource = values;
    maxChoices = n;
    numberMode = 1;
    // As setItems, with numbers: the sentence cells are left as they were.
    fillFirstPage(numbers, values, int32_t(0));
    return 1;
}

void GListBox::loadPage()
{
    clearTables();
    int index = page * rowCount * colCount;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < colCount; ++c, ++index) {
            if (index >= count)
                return;
            if (itemSource)
                items[r][c] = itemSource[index];
            if (enabledSource)
                enabled[r][c] = enabledSource[index];
            if (numberSource)
                numbers[r][c] = numberSource[index];
            if (insertSource)
                inserts[r][c] = insertSource[index];
            if (chosenFlags && index < chosenEntries_)
                chosen[r][c] = chosenFlags[index];
        }
}

void GListBox::loadChosen()
{
    int index = page * rowCount * colCount;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < colCount; ++c, ++index)
            chosen[r][c] = chosenFlags && index < count && index < chosenEntries_
                               ? chosenFlags[index]
                               : int16_t(0);
}

void GListBox::homeCursor()
{
    // A fill leaves the cursor where it was, also on a cell that holds no item now: a key
    // takes it on from there. Only a cursor that no key could take anywhere starts again at
    // the first cell: Enter there chooses nothing (the cell lies past the last item), neither
    // neighbour before it (above, left; those after it lie past the last item too) holds an
    // item, and there is no next page. Left there, the list could neither choose nor move, and
    // a list that Esc does not close would never end.
    const bool stuck = indexOf(col, row) >= count && !selectable(col, short(row - 1)) &&
                       !selectable(short(col - 1), row) && pages <= 1;
    if (stuck)
        col = row = 0;
}

void GListBox::setInserts(const short* values)
{
    insertSource = values;
    for (auto& line : inserts)
        std::fill(std::begin(line), std::end(line), int16_t(-1));
    fillCells(inserts, values);
}

void GListBox::setEnabled(const short* flags)
{
    enabledSource = flags;
    fillCells(enabled, flags);
}

void GListBox::setMultiSelect(uint8_t colour)
{
    const int32_t entries = std::max(1, pages * rowCount * colCount);
    if (chosenFlags)
        GMEM::freeMem(chosenFlags, "listbox", __LINE__);
    chosenFlags = static_cast<int16_t*>(GMEM::allocMem(uint32_t(entries) * 2, "listbox", __LINE__));
    chosenEntries_ = chosenFlags ? entries : 0;
    if (chosenFlags)
        std::fill(chosenFlags, chosenFlags + entries, int16_t(0));
    multiSelect = chosenFlags ? 1 : 0;
    chosenColour = colour;
    for (auto& line : chosen)
        std::fill(std::begin(line), std::end(line), int16_t(0));
}

// ---------------------------------------------------------------------------------------------
// Settings and results.

short GListBox::getChoice() { return pickChoice(indexOf(col, row)); }

short GListBox::getChoices(short* out) const
{
    short n = 0;
    if (!chosenFlags)
        return 0;
    for (int i = 0; i < count && i < chosenEntries_; ++i)
        if (chosenFlags[i]) {
            if (out)
                out[n] = short(i);
            ++n;
        }
    return n;
}

short GListBox::countChoices() const { return getChoices(nullptr); }

// ---------------------------------------------------------------------------------------------
// Drawing and the cursor.

bool GListBox::selectable(short c, short r) const
{
    if (c < 0 || c >= colCount || r < 0 || r >= rowCount)
        return false;
    // The item's index across all pages, not the cell's place on its page. On a short last
    // page the cells past the last item are empty, but in number mode nothing marks them so (a
    // number cell is empty only when it holds -1): counted from the page's first cell, every
    // such cell would be below the item count, and the cursor would walk onto blank cells.
    const int index = indexOf(c, r);
    if (index < 0 || index >= count)
        return false;
    return numberMode ? numbers[r][c] != -1 : items[r][c] != -1;
}

short GListBox::draw()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    int index = page * rowCount * colCount;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < colCount; ++c, ++index) {
            if (index >= count)
                continue;
            uint8_t colour = enabled[r][c] == 1 ? kEnabledColour : kDisabledColour;
            if (multiSelect && chosen[r][c])
                colour = chosenColour;
            const short x = short(left + 12 + c * itemWidth), y = short(top + 12 + r * itemHeight);
            if (!textObj)
                continue;
            if (numberMode == 0)
                drawSentence(x, y, short(c), short(r), colour, kInsertColour);
            else if (numbers[r][c] >= 0)
                textObj->show_number(x, y, numbers[r][c], colour, 1);
        }
    redrawCursor();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Keys.

void GListBox::changePage(short newPage, short c, short r)
{
    page = newPage;
    loadPage();
    // The column is kept also where a short last page has no item under it: Enter there
    // chooses nothing, and the cursor moves on from there as from any cell.
    col = c;
    row = r;
    update();
}

short GListBox::key(uint8_t scan, uint8_t ascii)
{
    if (escape(scan, ascii, cancellable || multiSelect))
        return 1;
    if (frozen)
        return 1;

    if (chooseKey(ascii)) {
        const short index = indexOf(col, row);
        if (index < 0 || index >= count) {
            choice = -1;
        } else {
            choice = index;
            if (multiSelect && chosenFlags && index < chosenEntries_) {
                if (chosen[row][col])
                    chosen[row][col] = 0;
                else if (countChoices() < maxChoices)
                    chosen[row][col] = 1;
                chosenFlags[index] = chosen[row][col];
                update();
            }
        }
        onChoose.run();
        return 1;
    }

    bool moved = false;
    switch (scan) {
        case kScanUp:
            if (row > 0) {
                if (selectable(col, short(row - 1))) {
                    moveCursor(col, short(row - 1));
                    moved = true;
                }
            } else if (page > 0) {
                changePage(short(page - 1), col, short(rowCount - 1));
                moved = true;
            }
            break;
        case kScanDown:
            if (row < rowCount - 1) {
                if (selectable(col, short(row + 1))) {
                    moveCursor(col, short(row + 1));
                    moved = true;
                }
            } else if (page < pages - 1) {
                changePage(short(page + 1), col, 0);
                moved = true;
            }
            break;
        case kScanLeft:
            if (col > 0 && selectable(short(col - 1), row)) {
                moveCursor(short(col - 1), row);
                moved = true;
            }
            break;
        case kScanRight:
            if (col < colCount - 1 && selectable(short(col + 1), row)) {
                moveCursor(short(col + 1), row);
                moved = true;
            }
            break;
        case kScanPgUp:
            if (page > 0) {
                changePage(short(page - 1), 0, 0);
                moved = true;
            }
            break;
        case kScanPgDn:
            if (page < pages - 1) {
                changePage(short(page + 1), 0, 0);
                moved = true;
            }
            break;
        default:
            break;
    }
    if (moved)
        onMove.run();
    return 1;
}
