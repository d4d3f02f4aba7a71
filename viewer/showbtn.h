// The picture viewer: the pictures of one picture-sequence file (raw image records back to
// back), one per key press, on the 640x480x256 screen with the standard palette.
#pragma once

extern char pal[768];       // the palette read from "mirpal.dat"
extern char tempRawbuf[4];  // the record header being read
extern char* Rawbuf;        // the current picture's image buffer

// Palette and video mode: 1, or 0 when the palette file cannot be opened, 2 when the video mode
// cannot be opened (after printing "Vesa driver not installed!").
short init_raw();
// Shows the pictures of `name`: 0 when the file cannot be opened, else 1.
short show_btn(const char* name);
// Back to 80x25 text mode.
void quit_raw();
