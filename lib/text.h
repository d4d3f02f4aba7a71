// The Chinese text renderer. Programs hold no Chinese text: every text is a numbered sentence
// in four font files of the current directory, drawn by number, optionally as a template into
// which other sentences and numbers are inserted. Glyphs are 16 x 15 one-bit bitmaps, digits
// 12 x 12; everything is drawn in one colour over the screen, clipped by the view port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class TEXT {
public:
    static constexpr int kMaxGlyphs = 1024;

    // Loads "chinese.len" (at most lenBytes sentences) and "no.pat" and opens "chinese.ndx"
    // and "chinese.pat". A missing file or buffer ends the program (exit code 1) with its code.
    TEXT(short lenBytes, short maxGlyphs);
    ~TEXT();
    TEXT(const TEXT&) = delete;
    TEXT& operator=(const TEXT&) = delete;

    // Glyph count of sentence n; 0 for a number outside the table.
    short textLen(short n) const;
    // Number of sentences the table holds.
    int sentenceCount() const { return sentences_; }

    // Draws the glyph now held in `glyph` with its top-left corner at (x, y).
    void show_15(short x, short y, uint8_t colour);
    // Sentence n, perLine glyphs a row (0 counts as 1), glyphs 16 and rows 17 pixels apart.
    void show_sentence(short x, short y, short n, char colour, char perLine);
    // The same, one glyph every ms milliseconds; Esc stops it. 1 when stopped (or n < 0).
    char show_sentence2(short x, short y, short n, char colour, char perLine, short ms);
    // Template n: glyph code 0 inserts the next of `sentences`, code 1 the next of `numbers`.
    // Rows end after the element that fills perLine cells and are 16 pixels apart. The font
    // file decides how many inserts a template asks for, so the caller always says how many
    // it gave (arrays say it themselves); inserts beyond them are drawn as empty.
    void show_Msentence(short x, short y, short n, char colour, char perLine,
                        const short* sentences, const long* numbers, int sentenceCount,
                        int numberCount);
    template <size_t S, size_t N>
    void show_Msentence(short x, short y, short n, char colour, char perLine,
                        const short (&sentences)[S], const long (&numbers)[N])
    {
        show_Msentence(x, y, n, colour, perLine, sentences, numbers, int(S), int(N));
    }
    // The same, the k-th insert (sentences and numbers counted together) in colours[k]; inserts
    // beyond the colours given take `colour`.
    void show_MsentenceC(short x, short y, short n, char colour, char perLine,
                         const short* sentences, const long* numbers, const short* colours,
                         int sentenceCount, int numberCount, int colourCount);
    template <size_t S, size_t N, size_t C>
    void show_MsentenceC(short x, short y, short n, char colour, char perLine,
                         const short (&sentences)[S], const long (&numbers)[N],
                         const short (&colours)[C])
    {
        show_MsentenceC(x, y, n, colour, perLine, sentences, numbers, colours, int(S), int(N),
                        int(C));
    }
    // One 12 x 12 digit glyph of 24 bytes at (x, y).
    void show_no(short x, short y, const uint8_t* digitGlyph, uint8_t colour);
    // A non-negative decimal number, digits 10 pixels apart from x + offset, one pixel lower.
    void show_number(short x, short y, long value, uint8_t colour, char offset);
    // Kept for the programs that set it; no drawing reads it.
    void setSpecialNumberColor(long number, char colour);

    uint8_t glyph[30] = {};  // bitmap of the glyph being drawn

private:
    [[noreturn]] static void error(const char* code);
    // Reads glyph g into `glyph`; a glyph the files cannot give is said once per file.
    bool readGlyph(int g);
    static void tellDamage(bool& told, const char* file, const char* what, long value);
    // The bytes of an open file, from its start.
    static std::vector<uint8_t> readWhole(FILE* f);
    // Reads the glyph numbers of sentence n into out (at most max); the count read.
    int readSentence(short n, int16_t* out, int max);
    void checkOpen() const;
    void drawTemplate(short x, short y, short n, uint8_t colour, char perLine,
                      const short* sentences, int sentenceCount, const long* numbers,
                      int numberCount, const short* colours, int colourCount);

    FILE* ndx_ = nullptr;
    FILE* pat_ = nullptr;
    int16_t* glyphNumbers_ = nullptr;
    uint8_t* lengths_ = nullptr;
    uint8_t* digits_ = nullptr;
    int16_t lenBytes_ = 0;
    int16_t maxGlyphs_ = 0;
    int32_t specialNumber_ = -1;
    char specialColour_ = 0;
    std::vector<int32_t> starts_;    // the first glyph number of each sentence in chinese.ndx
    std::vector<int16_t> ndxWords_;  // chinese.ndx, as far as the file goes
    std::vector<uint8_t> patBytes_;  // chinese.pat
    int sentences_ = 0;              // sentences actually read from "chinese.len"
    bool toldNdx_ = false, toldPat_ = false;  // damage of the two files already said
};

// Image buffer (int16 width, int16 height, up to 256 pixels) each glyph or digit is expanded
// into before it is drawn; shared by all renderers.
extern char fontBuffer[4 + 256];

// The program's renderer. Defined (null) in the library; each program creates it.
extern TEXT* textObj;
