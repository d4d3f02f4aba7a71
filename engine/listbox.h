// The modal choice list: a grid of cells showing sentences of the text renderer (textObj) or
// numbers, spread over pages, with a framed cursor moved by the arrow and page keys, enabled
// flags, inserts for the sentences, optional multiple choice, and callbacks on choosing (Enter,
// Space) and on moving.
//
// The caller builds it, fills it (setItems or setNumbers), sets inserts, enabled flags,
// multiple choice and callbacks, runs GWindow::modal, reads getChoice / getChoices and
// destroys it, which puts the screen under it back. Enter does not end the loop: the choose
// callback does, when the caller wants it; Esc ends it (when cancellable). The caller's arrays
// are kept by pointer and must outlive the list.
#pragma once

#include <cstdint>

#include "listbase.h"

class GListBox : public GListBase {
public:
    GListBox();
    // A 100 x 100 list at (x, y) keeping the screen under it, window type 1.
    GListBox(short x, short y, GWindow* parent);
    ~GListBox() override;

    short key(uint8_t scan, uint8_t ascii) override;
    // The page's cells, then the cursor.
    short draw() override;

    // A grid of rows x cols cells of itemWidth x itemHeight on each page, showing `count`
    // sentence numbers. resize 1 sizes the list to the grid (cols * itemWidth + 24 by
    // rows * itemHeight + 24) and keeps the screen under the new size. 0 (nothing changed)
    // unless 1 <= rows <= 128, 1 <= cols <= 16 and count >= 0. The first page's cells are
    // filled and enabled; their inserts stay as they were, and the insert and enabled arrays
    // given before stay in use for the pages loaded later, so they must hold `count` entries
    // (or be given again).
    short setItems(short rows, short cols, short itemWidth, short itemHeight,
                   const short* sentences, short count, short resize);
    // The same for numbers (negative ones are not shown), leaving the sentence cells as they
    // were; also the most choices = count.
    short setNumbers(short rows, short cols, short itemWidth, short itemHeight,
                     const int32_t* numbers, short count, short resize);
    // One insert per item (-1 none), handed to the sentence template as its sentence and its
    // number: the first page's cells from values[0], later pages as they are loaded. Call
    // after the fill.
    void setInserts(const short* values);
    // One flag per item, 1 can be chosen; as setInserts. Call after the fill.
    void setEnabled(const short* flags);
    // Multiple choice: Enter toggles an item, chosen items in `colour`. Call after the fill.
    void setMultiSelect(uint8_t colour);
    void setMaxChoices(short n) { maxChoices = n; }
    // The item index under the cursor; -1 after a cancel, on an empty cell or a disabled item.
    short getChoice();
    // The indices of every chosen item, ascending (out holds at least countChoices()).
    short getChoices(short* out) const;
    short countChoices() const;

    short getPage() const { return page; }
    short getPages() const { return pages; }
    void setCursorColour(short colour) { cursorColour = colour; }

protected:
    void clearTables();
    // Cells of the present page from the caller's arrays.
    void loadPage();
    // Common part of the two fills; 0 when the grid is refused.
    short fill(short rows, short cols, short itemWidth, short itemHeight, short count,
               short resize);
    // The first page's cells of `cells` from `values` (`none` where there is no item), every
    // cell enabled, then the chosen flags and the cursor of the first page.
    template <class T>
    void fillFirstPage(T (&cells)[kMaxRows][kMaxCols], const T* values, T none);
    // After a fill: the cursor back to the first cell unless it is on an item.
    void loadChosen();  // the chosen flags of the page's cells
    void homeCursor();
    short indexOf(short c, short r) const { return short((page * rowCount + r) * colCount + c); }
    bool selectable(short c, short r) const;
    void changePage(short newPage, short c, short r);

    int16_t maxChoices = 0;
    int32_t numbers[kMaxRows][kMaxCols];
    int16_t chosen[kMaxRows][kMaxCols];
    const int16_t* itemSource = nullptr;
    const int32_t* numberSource = nullptr;
    const int16_t* insertSource = nullptr;
    const int16_t* enabledSource = nullptr;
    int16_t* chosenFlags = nullptr;
    int16_t pages = 1, page = 0;
    int16_t numberMode = 0;
    int16_t multiSelect = 0;
    uint8_t chosenColour = 255;

private:
    int32_t chosenEntries_ = 0;  // entries of chosenFlags
};
