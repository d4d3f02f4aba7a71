// What the strategy dialogs with a cursor over a grid share: the arrow keys' step, and the
// cursor frame drawn over a cell with the screen under its edges kept, put back when it moves.
#pragma once

#include <cstdint>

#include "engine/gdialog.h"

// The cell an arrow key moves a grid cursor to, the grid holding `count` cells laid in rows of
// `cols`: true when the cursor moved, false (and the cursor as it was) for another key or a
// step off the grid.
bool gridStep(uint8_t scan, short cols, short count, short* col, short* row);

// A dialog whose cursor is a frame round the cell under it. The frame's edges are at most 196
// pixels long.
class FramedDialog : public GDialog {
public:
    using GDialog::GDialog;

protected:
    // The frame's outer box on the screen, round the cell under the cursor.
    virtual void frameBox(short* x1, short* y1, short* x2, short* y2) = 0;
    // The frame's lines within that box.
    virtual void frameLines(short x1, short y1, short x2, short y2) = 0;
    // Keeps the screen under the box's four edges and draws the frame, unless it shows.
    void drawFrame();
    // Puts the kept edges back, when the frame shows.
    void eraseFrame();

    char frameSaves[4][200] = {};  // top, bottom, left, right
    int16_t frameShown = 0;
};
