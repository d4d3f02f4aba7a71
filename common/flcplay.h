// An FLC animation played on the screen at a point, frame after frame at the retrace, as both
// games play their short animations (the map's and the role-playing mode's).
#pragma once

// Plays `path` with its top-left at (x, y): firstOnly 1 shows the first frame only; opaque 1
// draws each frame whole, opaque 0 lays each over what the screen held before the animation
// (colour 0 lets that show). The animation stays on the screen. 1 played; 0 when the file
// would not open (only 8-bit animations no larger than the screen do), with a line saying so.
short playFlc(short x, short y, const char* path, short firstOnly, short opaque);
