// What the two choice lists share: a grid of cells holding sentences (items), their inserts and
// enabled flags, a framed cursor over one cell that keeps the screen under it, the choose and
// move callbacks, cancelling with Esc and freezing. The strategy game's paged list (GListBox)
// and the role-playing mode's one-page list (story::StoryListBox) add their own filling,
// drawing and keys.
#pragma once

#include <cstdint>

#include "gdialog.h"

class GListBase : public GDialog {
public:
    static constexpr int kMaxRows = 128, kMaxCols = 16;

    ~GListBase() override;

    // Moves the cursor on the present page (no redraw); -1 outside the grid, else
    // row * cols + col.
    short setCursor(short col, short row);
    void setOnChoose(TheObjMethod method, TheObj* target) { onChoose = {target, method}; }
    void setOnMove(TheObjMethod method, TheObj* target) { onMove = {target, method}; }
    // Ignored while frozen; the flag in force.
    short setCancellable(short on);
    // A frozen list takes only Esc and shows no cursor; freezing makes it cancellable.
    void freeze(short on);

    // The sentence number under the cursor; -1 after a cancel, without a choice or when the
    // item is disabled.
    short getChoiceItem();
    short rows() const { return rowCount; }
    short cols() const { return colCount; }

    short getCount() const { return count; }
    void getCursor(short* c, short* r) const
    {
        *c = col;
        *r = row;
    }
    short isCancelled() const { return cancelled; }
    short isCursorShown() const { return cursorShown; }

protected:
    // Empty cells; the cursor drawn in `cursor`, or in `invalidCursor` while the list is not
    // valid.
    GListBase(int16_t cursor, int16_t invalidCursor);
    // The same as a 100 x 100 list at (x, y) keeping the screen under it, window type 1.
    GListBase(short x, short y, GWindow* parent, int16_t cursor, int16_t invalidCursor);

    // Every cell empty, without insert and enabled.
    void clearCells();
    // The first `count` cells of `table`, row by row, from `values` (nothing when null).
    void fillCells(int16_t (&table)[kMaxRows][kMaxCols], const short* values);
    // The cursor's save buffer holds at least `need` bytes, and an empty picture.
    void sizeCursorSave(uint32_t need);
    // The item index `index` (under the cursor) as the choice; -1 after a cancel, outside the
    // items or when the item is disabled.
    short pickChoice(int index);
    // Esc: ends the loop with no choice when `allowed`. False for any other key.
    bool escape(uint8_t scan, uint8_t ascii, bool allowed);
    // Enter or Space.
    static bool chooseKey(uint8_t ascii);
    // The sentence of one cell at (x, y) with its insert drawn in insertColour.
    void drawSentence(short x, short y, short c, short r, uint8_t colour, short insertColour) const;

    // The rectangle the cursor frames around cell (c, r), in screen coordinates: the cell's,
    // widened by cursorPadLeft and cursorPadRight.
    void cursorBox(short c, short r, short* x1, short* y1, short* x2, short* y2) const;
    void grabCursor();
    void showCursor();
    void hideCursor();
    // The cursor from where it is to (c, r).
    void moveCursor(short c, short r);
    // After drawing the cells: the screen under the cursor kept anew, and the cursor drawn.
    void redrawCursor();

    int16_t cancellable = 1;
    int16_t items[kMaxRows][kMaxCols];
    int16_t inserts[kMaxRows][kMaxCols];
    int16_t enabled[kMaxRows][kMaxCols];
    int16_t itemWidth = 10, itemHeight = 10;
    int16_t cursorPadLeft = 0, cursorPadRight = 0;
    int16_t count = 0;
    int16_t colCount = 1, rowCount = 1;
    int16_t savedCol = 0, savedRow = 0;
    int16_t col = 0, row = 0;
    int16_t choice = 0;
    ObjCallback onChoose, onMove;
    char* cursorSave = nullptr;
    int16_t cancelled = 0;
    int16_t cursorShown = 0;
    int16_t cursorColour = 255, invalidCursorColour = 255;
    int16_t frozen = 0;

private:
    uint32_t cursorSaveBytes_ = 0;
};
