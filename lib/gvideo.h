// The lowest video layer: real-mode video BIOS calls through the DPMI host, the VGA colour table
// (DAC), whole-palette loads in step with the vertical retrace, and the BIOS ROM font that the
// view port's own text uses.
#pragma once

#include <cstdint>

#include "theobj.h"

// Registers of a real-mode int 10h call. Callers fill what the function takes, zero the rest,
// call GVIDEO::int10 and read the results from the same block.
struct INT10_REGS {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
    uint32_t ds = 0, es = 0;  // segment values in the low 16 bits
};

struct Font;
// Copies glyph `code` into the font's glyph buffer and returns the glyph's width in pixels.
using GlyphFunction = short (*)(Font* font, short code);

// A glyph source. Glyph form: rows one after another, each padded to whole bytes, most
// significant bit leftmost, a set bit is a drawn pixel. Allocated with malloc.
struct Font {
    char kind = 'm';         // 'm' BIOS ROM font; 'c' double-byte codes (see GViewPort::putStr)
    int16_t width = 0;       // pixels
    int16_t height = 0;      // pixels
    char* buffer = nullptr;  // one glyph after a fetch
    int16_t bytesPerGlyph = 0;
    GlyphFunction getGlyph = nullptr;
    uint32_t address = 0;  // linear address of the font table in conventional memory
};

// Glyph function of the BIOS fonts. Codes outside 0..255 give an empty glyph.
short getBiosFont(Font* font, short code);

class GVIDEO : public TheObj {
public:
    short destroy() override;

    // Real-mode int 10h with all nine registers in and out (DPMI 0300h).
    static void int10(INT10_REGS* regs);

    // One DAC entry, 6-bit values (int 10h 1015h / 1010h).
    static void getDAC(short index, uint8_t* r, uint8_t* g, uint8_t* b);
    static void setDAC(short index, uint8_t r, uint8_t g, uint8_t b);

    // All 256 entries (768 bytes) through the BIOS; pal is left alone when no DOS block is had.
    static void getPalette(char* pal);
    // count entries from pal, starting at DAC entry start, through the ports. count > 256 is
    // a caller error (assertion).
    static void setPalette(const char* pal, short start, short count);
    // All 256 entries in three parts, each right after the start of a vertical retrace.
    static void setPalette(const char* pal);

    // A new sysFont from the BIOS ROM font of `type` (2: 8x14, 3: 8x8, 6: 8x16; others are
    // taken as 3). The old font is freed.
    static void initBiosFont(uint8_t type);

    // Current font of the view port's text; null until the first initBiosFont.
    static Font* sysFont;
};
