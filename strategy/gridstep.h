// The arrow keys over a grid of cells, as the strategy dialogs with a grid cursor and the world
// map's crosshair take them.
#pragma once

#include <cstdint>

// The cell an arrow key moves a grid cursor to, the grid holding `count` cells laid in rows of
// `cols`: true when the cursor moved, false (and the cursor as it was) for another key or a
// step off the grid.
bool gridStep(uint8_t scan, short cols, short count, short* col, short* row);
