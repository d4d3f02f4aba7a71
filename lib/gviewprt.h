// The screen of every graphics program: one SVGA mode opened through VBE and drawn through the
// 64 KB bank window at A0000h, a clip rectangle (the valid area) every drawing obeys, an
// optional off-screen buffer drawing can be diverted into, palette fades, and the blitters and
// primitives that draw image buffers, bars, lines, boxes, pixels and ROM-font text.
//
// Image buffer: int16 width, int16 height (little-endian), then width x height pixels row by
// row (1 byte each for the 8-bit operations, 2 or 4 for the 16- and 32-bit ones).
//
// Screen addressing: pixel (X, Y) lies at linear offset Y * scanLength + X, in bank offset >> 16.
// A bank is selected only when the next run of a row lies in another bank than theBank, and a
// row run that crosses a 64 KB boundary is written in two pieces.
#pragma once

#include <cstdint>

#include "gvideo.h"
#include "pc/le.h"

// Linear address of the bank window, and copies of scanLength / scanHigh.
extern int32_t videoAddress;
extern int16_t gScreenWidth, gScreenHigh;

// The size an image buffer's header gives, and the header of a new buffer.
inline int16_t imageWidth(const void* img) { return le::get16(img); }
inline int16_t imageHeight(const void* img) { return le::get16(static_cast<const char*>(img) + 2); }
inline void putImageSize(void* img, int w, int h)
{
    le::put16(img, uint32_t(w));
    le::put16(static_cast<char*>(img) + 2, uint32_t(h));
}

class GViewPort : public GVIDEO {
public:
    short destroy() override;

    // --- Modes, clipping, fades, buffer mode ---------------------------------------------

    // Opens mode `mode` of driver "Svga256", "SvgaTrue", "SvgaHi" or "SvgaHi2"; 1, or 0 with
    // nothing changed but colorType: the driver's pixel kind, -1 for another name (a VESA
    // failure prints its text).
    static short open(const char* driver, short mode);
    // Back to 80x25 text mode.
    static void close();
    // The driver name of the open mode (at most 64 characters) and its VBE mode number.
    static void getMode(char* name, short* mode);
    static short maxX() { return maxx; }
    static short maxY() { return maxy; }
    // The clip rectangle, inclusive, cut to the screen.
    static void setValidArea(short x1, short y1, short x2, short y2);
    static void getValidArea(short* x1, short* y1, short* x2, short* y2);
    // Fades the DAC to black, keeping the palette for fadeIn; keys pressed meanwhile are lost.
    static void fadeOut(short step, short ms);
    // Fades from black to the palette the last fadeOut kept.
    static void fadeIn(short step, short ms);
    // The off-screen buffer: raw pixels, w per row (no header).
    static void setBufferAddress(char* buf, short w, short h);
    // Diverts 8-bit drawing into the buffer, whose top-left pixel belongs at (offX, offY).
    static void setBufferMode(short on, short offX, short offY);
    static short isInBufferMode() { return isBufferMode; }
    // How many drawing operations (and mode or buffer changes) ran so far: a window that finds
    // the count where its own last drawing left it knows the screen still shows that drawing.
    static uint32_t drawings() { return drawCount; }
    // Copies the buffer's pixels from (srcX, srcY) on to the screen rectangle (x1, y1)-(x2, y2),
    // cut to the valid area and to the buffer.
    static void buffer2Video(short x1, short y1, short x2, short y2, short srcX, short srcY);
    static short setScanWidth(short* width);
    static short getVirtualSize(short* w, short* h);
    static short setStartPoint(short x, short y);
    static short setCard(const char*) { return 0; }
    // Waits for the start of the next vertical retrace.
    static void waitVS();
    // Screen memory by screen address (videoAddress + linear offset), switching banks as the
    // run crosses them.
    static char* screenAddress(long offset);
    static void vmemcpy(char* dst, const char* src, long n);
    static void vmemset(char* dst, int value, long n);
    static void vmemset(char* dst, char value);
    static void vmemset(char* dst, short value);

    // --- Blitters --------------------------------------------------------------------------
    // (x, y): where the image's top-left pixel belongs; (x2, y2): the caller's right and bottom
    // limit, inclusive; skipX / skipY: leading source columns and rows not drawn. 8-bit members
    // draw into the buffer in buffer mode; 16- and 32-bit ones always on the screen.

    using Blitter = void(short x, short y, const char* img, short x2, short y2, short skipX,
                         short skipY);
    // 8-bit: opaque, transparent (0 is not drawn), mirrored, mirrored and transparent.
    static Blitter putImage0, putImage1, putImageR0, putImageR1;
    // 32-bit opaque and transparent (0 is not drawn), 16-bit opaque and transparent (0 and 1
    // are not drawn).
    static Blitter putImage10, putImage11, putImage20, putImage21;
    // Only reset the bank.
    static Blitter putImage2, putImage3;
    // Types 0 (opaque) and 1 (transparent) up to (639, 479); the cursor is hidden meanwhile.
    static void putImage(short x, short y, const char* img, short type);
    // Transparent blit into a 640x480 memory picture (rows of 640, no header).
    static void putRaw1(char* dst, short x, short y, const char* img, short x2, short y2,
                        short skipX, short skipY);
    // Copies n bytes, leaving the destination alone where the source byte is 0.
    static void putData1(char* dst, const char* src, unsigned short n);
    // n pixels of 3 bytes to 15-bit words.
    static void color24to16(char* dst, const char* src, short n);

    // Captures the rectangle into an image buffer of its requested size: cut at the right and
    // bottom of the clip rectangle, parts left of and above it read as 0.
    static void getImage(short x1, short y1, short x2, short y2, char* buf);
    static void getImage10(short x1, short y1, short x2, short y2, char* buf);
    static void getImage20(short x1, short y1, short x2, short y2, char* buf);

    // --- Primitives (bar, box, line, lineXor, getDot, outTextXY hide the cursor) ----------

    static void bar(short x1, short y1, short x2, short y2, char colour);
    static void box(short x1, short y1, short x2, short y2, char colour);
    // Style 1: dotted (the first pixel left out, then every second one drawn).
    static void line(short x1, short y1, short x2, short y2, char colour, short style = 0);
    static void lineXor(short x1, short y1, short x2, short y2, char colour);
    static void putDot(short x, short y, uint8_t colour);
    static uint8_t getDot(short x, short y);
    static void exchange(short* a, short* b);
    static char arrange(short* a, short* b);
    static void putFont(short x, short y, short w, short h, const char* bits, uint8_t colour);
    static void putStr(Font* font, short x, short y, short gap, const char* str, uint8_t colour);
    static short textWidth(const char* str);
    static short textHeight(const char* str);
    static void outTextXY(short x, short y, const char* str, uint8_t colour);

    // --- State -----------------------------------------------------------------------------

    static int16_t gmode;
    static char palette[768];
    static int16_t colorType;
    static char driverName[80];
    static int16_t scanLength, scanHigh;
    static int16_t theBank;
    static int16_t maxx, maxy;
    static int16_t validX1, validY1, validX2, validY2;
    static int16_t isBufferMode;
    static char* bufferAddress;
    static int16_t bufferWidth, bufferHigh;
    static int16_t bufferOffX, bufferOffY;
    static uint32_t drawCount;
};

// Keeps the view port's valid area across a scope, for drawing that clips to its own window.
class ValidArea {
public:
    ValidArea() { GViewPort::getValidArea(&x1_, &y1_, &x2_, &y2_); }
    ~ValidArea() { GViewPort::setValidArea(x1_, y1_, x2_, y2_); }
    ValidArea(const ValidArea&) = delete;
    ValidArea& operator=(const ValidArea&) = delete;

private:
    short x1_, y1_, x2_, y2_;
};
