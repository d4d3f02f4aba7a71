/*
 * Draws numbered Chinese sentences and decimal numbers from font files that the TEXT constructor
 * loads. The constructor reads the sentence-length table and the digit bitmaps. It then loads the
 * glyph-number index and the glyph bitmaps whole into vectors, and takes each sentence's first
 * index entry as a running sum of the lengths. Drawing a sentence takes its glyph numbers from
 * readSentence, copies each bitmap into the public glyph array with readGlyph, and expands it
 * through show_15 into the shared fontBuffer for one putImage1 call. drawTemplate walks a sentence
 * whose codes 0 and 1 mark inserted sentences and numbers, wrapping rows by cell count.
 */
#include "text.h"

#include <cstdlib>
#include <cstring>

#include "gnotifir.h"
#include "gviewprt.h"
#include "pc/le.h"
#include "pc/pc.h"

// Four header bytes, then one byte per pixel; 256 covers both a 16 x 15 glyph (240) and a 12 x 12
// digit (144), and every draw refills it before its blit.
char fontBuffer[4 + 256];
TEXT* textObj = nullptr;

namespace {

constexpr int kGlyphBytes = 30;
// 12 rows of two bytes each: the low four bits of the first byte and all eight of the second make
// 12 pixels.
constexpr int kDigitBytes = 24;
constexpr int kDigitFileBytes = 240;
constexpr uint8_t kEsc = 27;

// Zeroing the w * h pixels leaves only the set bits of the next bitmap in the colour; w * h must
// stay within 256.
void setBufferSize(int w, int h)
{
    putImageSize(fontBuffer, w, h);
    std::memset(fontBuffer + 4, 0, size_t(w * h));
}

void drawBuffer(short x, short y) { GViewPort::putImage1(x, y, fontBuffer, 639, 479, 0, 0); }

// The byte is read unsigned, so char(255) means 255 a row and not a negative count, and 0 becomes
// 1 so the row arithmetic never divides by zero.
int perLineOf(char perLine)
{
    int p = uint8_t(perLine);
    return p == 0 ? 1 : p;
}

// Divides by ten until one digit is left: 305 goes to 30, then 3, giving 3. Values 0 to 9 and any
// negative value give 1.
int digitCount(long v)
{
    if (v < 0)
        return 1;
    int d = 1;
    while (v >= 10) {
        v /= 10;
        ++d;
    }
    return d;
}

}  // namespace

void TEXT::error(const char* code)
{
    std::printf("%s\n", code);
    std::fflush(stdout);
    std::exit(1);
}

TEXT::TEXT(short lenBytes, short maxGlyphs)
{
    // maxGlyphs is held to kMaxGlyphs; glyphNumbers_ is sized from the clamped value below.
    lenBytes_ = lenBytes < 0 ? 0 : lenBytes;
    maxGlyphs_ = maxGlyphs > kMaxGlyphs ? kMaxGlyphs : (maxGlyphs < 0 ? 0 : maxGlyphs);

    FILE* len = pc::dosFopen("chinese.len", "rb");
    FILE* no = pc::dosFopen("no.pat", "rb");
    if (!len)
        error("17");
    if (!no)
        error("18 can not open no.pat!");

    // The extra element keeps the request nonzero when a count is 0, so a null result is not
    // merely a zero-size allocation.
    lengths_ = static_cast<uint8_t*>(std::calloc(size_t(lenBytes_) + 1, 1));
    if (!lengths_)
        error("-");
    glyphNumbers_ = static_cast<int16_t*>(std::calloc(size_t(maxGlyphs_) + 1, sizeof(int16_t)));
    if (!glyphNumbers_)
        error("+");
    digits_ = static_cast<uint8_t*>(std::calloc(kDigitFileBytes, 1));
    if (!digits_)
        error("20");

    // A short digit file leaves the missing digits blank; a lengths file longer than the
    // table is read only up to it. Either is said once, so blank text has a reason.
    const size_t got = std::fread(digits_, 1, kDigitFileBytes, no);
    if (got < size_t(kDigitFileBytes))
        std::fprintf(stderr,
                     "text: no.pat is damaged (%zu of its %d bytes); the missing digits are "
                     "blank\n",
                     got, kDigitFileBytes);
    sentences_ = int(std::fread(lengths_, 1, size_t(lenBytes_), len));
    if (sentences_ == lenBytes_ && std::fgetc(len) != EOF)
        std::fprintf(stderr,
                     "text: chinese.len holds more than the %d sentences this program takes; "
                     "the others are blank\n",
                     int(lenBytes_));
    std::fclose(no);
    std::fclose(len);

    specialNumber_ = -1;
    specialColour_ = 0;

    ndx_ = pc::dosFopen("chinese.ndx", "rb");
    if (!ndx_)
        error("15");
    pat_ = pc::dosFopen("chinese.pat", "rb");
    if (!pat_)
        error("16");

    // Both files are read whole once, so drawing a sentence costs no file access. Seeking and
    // reading each sentence's glyph numbers and each glyph as it is drawn, the status sheet
    // took three times as long, past its speed goal. Only a font file changed while the
    // program runs could tell.
    starts_.assign(size_t(sentences_) + 1, 0);
    // Prefix sums: lengths 3, 5, 2 give starts 0, 3, 8, 10. Sentence 1 then uses index entries 3
    // to 7, and the last start is the total glyph count.
    for (int i = 0; i < sentences_; ++i)
        starts_[size_t(i) + 1] = starts_[size_t(i)] + lengths_[i];
    const int32_t wanted = starts_[size_t(sentences_)];
    const std::vector<uint8_t> ndxBytes = readWhole(ndx_);
    // Each entry is a little-endian 16-bit word; an odd trailing byte is dropped.
    ndxWords_.resize(ndxBytes.size() / 2);
    for (size_t i = 0; i < ndxWords_.size(); ++i)
        ndxWords_[i] = int16_t(le::get16(ndxBytes.data() + 2 * i));
    patBytes_ = readWhole(pat_);
    {
        const long held = long(ndxWords_.size());
        if (held < wanted) {
            std::fprintf(stderr,
                         "text: chinese.ndx is damaged (%ld of the %ld glyph numbers that "
                         "chinese.len counts); the sentences past its end are blank\n",
                         held, long(wanted));
            // Setting the flag here keeps readGlyph from reporting again when the missing entries,
            // read as -1, reach tellDamage.
            toldNdx_ = true;
        }
    }
}

// Seeks to the end for the size and back to the start. An unseekable or empty file gives an empty
// vector, a short read trims it, and the file is left at its end.
std::vector<uint8_t> TEXT::readWhole(FILE* f)
{
    std::vector<uint8_t> bytes;
    if (std::fseek(f, 0, SEEK_END) != 0)
        return bytes;
    const long size = std::ftell(f);
    if (size <= 0 || std::fseek(f, 0, SEEK_SET) != 0)
        return bytes;
    bytes.resize(size_t(size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    return bytes;
}

void TEXT::tellDamage(bool& told, const char* file, const char* what, long value)
{
    if (told)
        return;
    told = true;
    std::fprintf(stderr, "text: %s is damaged (%s %ld); such glyphs are blank\n", file, what,
                 value);
}

TEXT::~TEXT()
{
    if (ndx_)
        std::fclose(ndx_);
    if (pat_)
        std::fclose(pat_);
    std::free(glyphNumbers_);
    std::free(lengths_);
    std::free(digits_);
}

short TEXT::textLen(short n) const
{
    if (n < 0 || n >= sentences_)
        return 0;
    return lengths_[n];
}

void TEXT::checkOpen() const
{
    if (!pat_)
        error("16");
    if (!ndx_)
        error("15");
}

// Glyph g uses bytes g * 30 to g * 30 + 29. A 300-byte file holds glyphs 0 to 9, and g = 10 would
// need 330, so it is refused. On false, glyph keeps its previous bitmap, which is why callers draw
// only on true.
bool TEXT::readGlyph(int g)
{
    if (!pat_)
        return false;
    if (g < 0) {
        tellDamage(toldNdx_, "chinese.ndx", "it names glyph", g);
        return false;
    }
    if ((size_t(g) + 1) * kGlyphBytes > patBytes_.size()) {
        tellDamage(toldPat_, "chinese.pat", "it ends before glyph", g);
        return false;
    }
    std::memcpy(glyph, patBytes_.data() + size_t(g) * kGlyphBytes, kGlyphBytes);
    return true;
}

int TEXT::readSentence(short n, int16_t* out, int max)
{
    if (n < 0 || n >= sentences_)
        return 0;
    const size_t start = size_t(starts_[size_t(n)]);
    int count = lengths_[n];
    if (count > max)
        count = max;
    // Entries the file does not hold read as -1, which draws nothing.
    for (int i = 0; i < count; ++i)
        out[i] = start + size_t(i) < ndxWords_.size() ? ndxWords_[start + size_t(i)] : int16_t(-1);
    return count;
}

void TEXT::show_15(short x, short y, uint8_t colour)
{
    // Each bit becomes one pixel byte, most significant bit first, so two bytes fill each 16-pixel
    // row from left to right.
    setBufferSize(16, 15);
    char* px = fontBuffer + 4;
    for (int b = 0; b < kGlyphBytes; ++b)
        for (int bit = 7; bit >= 0; --bit, ++px)
            if (glyph[b] >> bit & 1)
                *px = char(colour);
    drawBuffer(x, y);
}

void TEXT::show_sentence(short x, short y, short n, char colour, char perLine)
{
    if (n < 0)
        return;
    // Glyph i goes to column i % pl and row i / pl: with pl = 4, glyph 5 lands 16 pixels right and
    // 17 down.
    int pl = perLineOf(perLine);
    checkOpen();
    int count = readSentence(n, glyphNumbers_, maxGlyphs_);
    for (int i = 0; i < count; ++i)
        if (readGlyph(glyphNumbers_[i]))
            show_15(short(x + (i % pl) * 16), short(y + (i / pl) * 17), uint8_t(colour));
}

char TEXT::show_sentence2(short x, short y, short n, char colour, char perLine, short ms)
{
    if (n < 0)
        return 1;
    int pl = perLineOf(perLine);
    checkOpen();
    int count = readSentence(n, glyphNumbers_, maxGlyphs_);
    for (int i = 0; i < count; ++i) {
        if (readGlyph(glyphNumbers_[i]))
            show_15(short(x + (i % pl) * 16), short(y + (i / pl) * 17), uint8_t(colour));
        // Waits after every glyph, the last one included, before polling; a non-positive ms waits
        // 0.
        pc::delay(ms > 0 ? uint32_t(ms) : 0);
        // Only the low byte of the key is compared with Esc; any other key is read and drawing
        // goes on.
        if (biosKeyWaiting() && (biosReadKey() & 0xFF) == kEsc)
            return 1;
    }
    return 0;
}

void TEXT::show_Msentence(short x, short y, short n, char colour, char perLine,
                          const short* sentences, const long* numbers, int sentenceCount,
                          int numberCount)
{
    drawTemplate(x, y, n, uint8_t(colour), perLine, sentences, sentenceCount, numbers, numberCount,
                 nullptr, 0);
}

void TEXT::show_MsentenceC(short x, short y, short n, char colour, char perLine,
                           const short* sentences, const long* numbers, const short* colours,
                           int sentenceCount, int numberCount, int colourCount)
{
    drawTemplate(x, y, n, uint8_t(colour), perLine, sentences, sentenceCount, numbers, numberCount,
                 colours, colourCount);
}

void TEXT::drawTemplate(short x, short y, short n, uint8_t colour, char perLine,
                        const short* sentences, int sentenceCount, const long* numbers,
                        int numberCount, const short* colours, int colourCount)
{
    checkOpen();
    int pl = perLineOf(perLine);
    int16_t codes[255];
    int count = readSentence(n, codes, 255);
    // An insert is drawn only when its array was given and the index is below the count the caller
    // passed.
    auto available = [](const void* arr, int given, int index) {
        return arr != nullptr && index < given;
    };
    int cx = 0, cy = 0, cells = 0, si = 0, ni = 0, k = 0;
    for (int i = 0; i < count; ++i) {
        int g = codes[i];
        short px = short(x + cx), py = short(y + cy);
        int cellsUsed, width;
        if (g == 0 || g == 1) {
            uint8_t c = available(colours, colourCount, k) ? uint8_t(colours[k]) : colour;
            // k advances for every insert, drawn or not, so colours[k] stays matched to the k-th
            // insert marker.
            ++k;
            if (g == 0) {
                int w = 0;
                if (available(sentences, sentenceCount, si)) {
                    // An inserted sentence is drawn on a single row of up to 255 glyphs, whatever
                    // perLine is, and takes one cell per glyph.
                    show_sentence(px, py, sentences[si], char(c), char(255));
                    w = textLen(sentences[si]);
                }
                ++si;
                cellsUsed = w;
                width = w * 16;
            } else {
                int d = 0;
                if (available(numbers, numberCount, ni)) {
                    show_number(px, py, numbers[ni], c, 0);
                    d = digitCount(numbers[ni]);
                }
                ++ni;
                cellsUsed = d;
                width = d * 12;
            }
        } else {
            if (readGlyph(g))
                show_15(px, py, colour);
            cellsUsed = 1;
            width = 16;
        }
        // A row ends after the element that reaches pl cells, even when it overshoots. With pl =
        // 4, two glyphs and a 3-glyph insert give 1, 2, then 5 cells, so the next element starts
        // 16 pixels down at x.
        cells += cellsUsed;
        if (cells < pl) {
            cx += width;
        } else {
            cx = 0;
            cy += 16;
            cells = 0;
        }
    }
}

void TEXT::show_no(short x, short y, const uint8_t* g, uint8_t colour)
{
    // Even bytes give their low four bits and odd bytes all eight, so each pair of bytes fills one
    // 12-pixel row.
    setBufferSize(12, 12);
    char* px = fontBuffer + 4;
    for (int b = 0; b < kDigitBytes; ++b) {
        int top = (b % 2 == 0) ? 3 : 7;
        for (int bit = top; bit >= 0; --bit, ++px)
            if (g[b] >> bit & 1)
                *px = char(colour);
    }
    drawBuffer(x, y);
}

void TEXT::show_number(short x, short y, long value, uint8_t colour, char offset)
{
    if (value < 0)
        return;
    int digitsOut[20];
    int d = 0;
    do {
        digitsOut[d++] = int(value % 10);
        value /= 10;
    } while (value > 0 && d < 20);
    // The digits (12 pixels wide, 10 apart) are laid into one picture and drawn at once: the
    // same pixels as drawing them one by one, for a tenth of the blits.
    constexpr int kHigh = 12, kMostWide = 10 * 19 + 12;
    char picture[4 + kMostWide * kHigh];
    // Digit k starts 10 * k pixels in and the last digit ends 12 further on: 305 gives d = 3 and a
    // picture 32 wide. Only set bits are written, so a neighbour's blank columns never erase the
    // two overlapping ones.
    const int wide = 10 * (d - 1) + 12;
    putImageSize(picture, wide, kHigh);
    std::memset(picture + 4, 0, size_t(wide * kHigh));
    for (int k = 0; k < d; ++k) {
        // Reading digitsOut backwards puts the most significant digit on the left: for 305, k = 0
        // draws the 3.
        const uint8_t* g = digits_ + digitsOut[d - 1 - k] * kDigitBytes;
        for (int b = 0; b < kDigitBytes; ++b) {
            const int top = (b % 2 == 0) ? 3 : 7;
            char* px = picture + 4 + (b / 2) * wide + 10 * k + (b % 2 == 0 ? 0 : 4);
            for (int bit = top; bit >= 0; --bit, ++px)
                if (g[b] >> bit & 1)
                    *px = char(colour);
        }
    }
    // offset is read signed, so it can shift the number left as well as right.
    const int off = static_cast<signed char>(offset);
    GViewPort::putImage1(short(x + off), short(y + 1), picture, 639, 479, 0, 0);
}

void TEXT::setSpecialNumberColor(long number, char colour)
{
    specialNumber_ = int32_t(number);
    specialColour_ = colour;
}
