// The cursor frame of the strategy dialogs whose cursor is a frame round a cell: the screen
// under the frame's edges is kept when it is drawn and put back when it moves.
#pragma once

#include <cstdint>

#include "engine/gdialog.h"

class FramedDialog : public GDialog {
public:
    using GDialog::GDialog;

    // The longest edge the kept screen holds, in pixels.
    static constexpr int kFrameEdge = 196;

protected:
    // The frame's outer box on the screen, round the cell under the cursor.
    virtual void frameBox(short* x1, short* y1, short* x2, short* y2) = 0;
    // The frame's lines within that box.
    virtual void frameLines(short x1, short y1, short x2, short y2) = 0;
    // Keeps the screen under the box's four edges and draws the frame, unless it shows. A box
    // wider or taller than kFrameEdge pixels is not drawn (a line on the console says so):
    // its edges would not fit where they are kept.
    void drawFrame();
    // Puts the kept edges back, when the frame shows.
    void eraseFrame();

    char frameSaves[4][4 + kFrameEdge] = {};  // top, bottom, left, right: size, then pixels
    int16_t frameShown = 0;
};
