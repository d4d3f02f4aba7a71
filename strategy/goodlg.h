// The goods dialog: the party's store on ten pages of 3 x 3 cells with the goods' pictures and
// numbers of pieces. On the first page the first four cells take an officer's weapon, armour,
// trinket or mount off; any other cell puts its goods on an officer the player names. In battle
// mode the officer is given, only the goods used up in battle are taken, and the dialog closes
// after one choice.
#pragma once

#include <cstdint>

#include "dlgframe.h"

// Sorts officer ids by their `value`, largest first; equal values keep their order.
void sortByValue(short* officers, short count);

class GoodDialog : public FramedDialog {
public:
    static constexpr short kPages = 10, kCommandCells = 4;

    // Full screen (640 x 480) at (x, y), keeping the screen under it.
    GoodDialog(short x, short y, GWindow* parent);

    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;

    void setBattleMode(short on) { battleMode = on; }
    // The officer of battle use.
    void setRole(short officer);
    short chosenGoods() const { return chosenGoods_; }
    short chosenRole() const { return chosenRole_; }

    short getPage() const { return page; }
    void getCursor(short* col, short* row) const
    {
        *col = cursorCol;
        *row = cursorRow;
    }
    // The cell under the cursor: page x 9 + row x 3 + column.
    short cell() const { return short(page * 9 + cursorRow * 3 + cursorCol); }
    // The goods id a cell shows; -1 for the command cells and empty ones.
    static short cellGoods(short cell);

protected:
    // Uses the cell under the cursor on `officer`: 1 when something was done.
    short use(short officer, short* commandOrEquip);
    // Message 1106: the cell cannot be used so.
    void refuse();
    // The cursor frame's outer box on the screen: two boxes round the cell's picture.
    void frameBox(short* x1, short* y1, short* x2, short* y2) override;
    void frameLines(short x1, short y1, short x2, short y2) override;
    void drawTitle();
    void moveTo(short newPage, short col, short row);

    int16_t chosenRole_ = -1;
    int16_t chosenGoods_ = -1;
    int16_t battleMode = 0;
    int16_t battleRole = 0;
    int16_t page = 0;
    int16_t cursorCol = 0, cursorRow = 0;
    char titleSave[4 + 310 * 20] = {};
};
