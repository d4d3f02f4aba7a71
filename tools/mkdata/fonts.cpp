// The text renderer's four font files: sentence lengths, glyph numbers, 16x15 glyphs, digits.
//
// Texts come from a sentence file (one "number text" a line; sentences.txt for the strategy set);
// every sentence that file does not give reads "第<number>句", so a screen shows which sentence it
// drew. Glyphs are Unifont's 16x16 bitmaps with one row taken out. Glyph numbering: 0 and 1 are the
// insert marks of templates ({s} a sentence, {n} a number), 2..11 the digits 0..9, then every other
// character in the order it first appears.
#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>

#include "mkdata.h"
#include "unifont.h"

namespace mkdata {

namespace {

constexpr int kSentences = 3000;  // the size every program gives the renderer's length table
constexpr int kMaxGlyphsPerSentence = 255;
constexpr char32_t kMarkSentence = 0x110000;  // stand-ins for the two insert marks
constexpr char32_t kMarkNumber = 0x110001;
constexpr char32_t kFullDigit0 = 0xFF10;

using Glyph15 = std::array<uint16_t, 15>;

// The sentence texts of the file, with neutral texts for the numbers it does not give.
// Marks: {s} and {n} become the two insert glyphs; {=N} copies the text of sentence N (which
// must be given and hold no copy itself), so names given once serve in several sentences.
std::vector<std::u32string> readSentences(const std::filesystem::path& file)
{
    std::ifstream f(file);
    if (!f)
        throw Error("cannot open the sentence file " + file.string());
    std::vector<std::u32string> raw(kSentences);
    std::vector<int> lineOf(kSentences, 0);
    std::string line;
    int lineNo = 0;
    auto where = [&](int l) { return file.filename().string() + ":" + std::to_string(l) + ": "; };
    while (std::getline(f, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        size_t i = first;
        int n = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && n < 100000)
            n = n * 10 + (line[i++] - '0');
        if (i == first || i >= line.size() || (line[i] != ' ' && line[i] != '\t'))
            throw Error(where(lineNo) + "expected a sentence number, a space and the text");
        if (n >= kSentences)
            throw Error(where(lineNo) + "sentence " + std::to_string(n) +
                        " is past the last one (2999)");
        if (lineOf[size_t(n)])
            throw Error(where(lineNo) + "sentence " + std::to_string(n) + " is given twice");
        size_t t = line.find_first_not_of(" \t", i);
        size_t e = line.find_last_not_of(" \t");
        if (t == std::string::npos)
            throw Error(where(lineNo) + "sentence " + std::to_string(n) + " has no text");
        try {
            raw[size_t(n)] = decodeUtf8(line.substr(t, e + 1 - t));
        } catch (const Error&) {
            throw Error(where(lineNo) + "malformed UTF-8");
        }
        lineOf[size_t(n)] = lineNo;
    }

    std::vector<std::u32string> texts(kSentences);
    for (int n = 0; n < kSentences; ++n) {
        std::u32string& text = texts[size_t(n)];
        if (!lineOf[size_t(n)]) {  // "第<n>句": the sentence shows its own number
            text.push_back(U'第');
            for (char c : std::to_string(n))
                text += kFullDigit0 + char32_t(c - '0');
            text.push_back(U'句');
            continue;
        }
        auto expand = [&](const std::u32string& src, bool allowCopy, auto& self) -> void {
            for (size_t k = 0; k < src.size(); ++k) {
                char32_t c = src[k];
                if (c == U'{') {
                    size_t close = src.find(U'}', k);
                    std::u32string mark =
                        close == std::u32string::npos ? U"" : src.substr(k + 1, close - k - 1);
                    if (mark == U"s") {
                        text += kMarkSentence;
                    } else if (mark == U"n") {
                        text += kMarkNumber;
                    } else if (allowCopy && mark.size() >= 2 && mark[0] == U'=' &&
                               std::all_of(mark.begin() + 1, mark.end(),
                                           [](char32_t d) { return d >= U'0' && d <= U'9'; }) &&
                               mark.size() <= 5) {
                        int ref = 0;
                        for (size_t d = 1; d < mark.size(); ++d)
                            ref = ref * 10 + int(mark[d] - U'0');
                        if (ref >= kSentences || !lineOf[size_t(ref)])
                            throw Error(where(lineOf[size_t(n)]) + "{=" + std::to_string(ref) +
                                        "} names a sentence the file does not give");
                        self(raw[size_t(ref)], false, self);
                    } else {
                        throw Error(
                            where(lineOf[size_t(n)]) +
                            "unknown mark (use {s} for an inserted sentence, {n} for a number, "
                            "{=N} for the text of sentence N, which may not copy again)");
                    }
                    k = close;
                } else if (c >= U'0' && c <= U'9') {
                    text += kFullDigit0 + (c - U'0');  // one set of digit glyphs
                } else {
                    text += c;
                }
            }
        };
        expand(raw[size_t(n)], true, expand);
        if (text.size() > size_t(kMaxGlyphsPerSentence))
            throw Error(where(lineOf[size_t(n)]) + "more than 255 glyphs in sentence " +
                        std::to_string(n));
    }
    return texts;
}

// 16 rows into 15: drop an empty edge row, else one row of the longest run of equal rows,
// else merge the two neighbouring rows that differ least. Strokes stay whole either way.
Glyph15 toFifteenRows(const std::array<uint16_t, 16>& r)
{
    int drop = -1;
    if (r[15] == 0) {
        drop = 15;
    } else if (r[0] == 0) {
        drop = 0;
    } else {
        int best = 1;
        for (int i = 0; i < 16;) {
            int j = i;
            while (j + 1 < 16 && r[size_t(j + 1)] == r[size_t(i)])
                ++j;
            if (j - i + 1 > best) {
                best = j - i + 1;
                drop = i;
            }
            i = j + 1;
        }
    }
    std::array<uint16_t, 16> rows = r;
    if (drop < 0) {
        int bestDiff = 99;
        for (int i = 0; i + 1 < 16; ++i) {
            int d = __builtin_popcount(unsigned(r[size_t(i)] ^ r[size_t(i + 1)]));
            if (d < bestDiff) {
                bestDiff = d;
                drop = i;
            }
        }
        rows[size_t(drop + 1)] |= rows[size_t(drop)];
    }
    Glyph15 g{};
    for (int i = 0, o = 0; i < 16; ++i)
        if (i != drop)
            g[size_t(o++)] = rows[size_t(i)];
    return g;
}

// The bitmap of one character; a half-width one is centred in the 16 columns.
Glyph15 glyphOf(const Unifont& font, char32_t c, const std::string& what)
{
    const UniGlyph* u = font.find(c);
    if (!u)
        throw Error("the Unifont file has no glyph for U+" +
                    [&] {
                        std::ostringstream s;
                        s << std::hex << std::uppercase << uint32_t(c);
                        return s.str();
                    }() +
                    " (\"" + encodeUtf8(c) + "\", " + what + ")");
    std::array<uint16_t, 16> rows = u->rows;
    if (u->width == 8)
        for (auto& v : rows)
            v = uint16_t(v >> 4);
    return toFifteenRows(rows);
}

// An insert mark as seen when a template is drawn as a plain sentence: a boxed letter.
Glyph15 markGlyph(const Unifont& font, char32_t letter)
{
    const UniGlyph* u = font.find(letter);
    if (!u)
        throw Error("the Unifont file has no Latin letters");
    Glyph15 g{};
    g[0] = g[14] = 0xFFFF;
    for (size_t i = 1; i < 14; ++i)
        g[i] = uint16_t(0x8001 | (u->rows[i + 1] >> 4));
    return g;
}

// Digits of numbers: 12x12, drawn 10 pixels apart, so each keeps to columns 0..9. Here 0 to 9
// side by side, eight columns each with two between them; the twelfth row is blank.
constexpr int kDigitArtRows = 11;
constexpr const char kDigitArt[] = R"(
..XXXX..  ...XX...  ..XXXX..  .XXXXX..  .....XX.  XXXXXXXX  ..XXXX..  XXXXXXXX  ..XXXX..  ..XXXX..
.XX..XX.  ..XXX...  .XX..XX.  XX...XX.  ....XXX.  XX......  .XX..XX.  ......XX  .XX..XX.  .XX..XX.
XX....XX  .XXXX...  XX....XX  ......XX  ...XXXX.  XX......  XX......  .....XX.  XX....XX  XX....XX
XX....XX  ...XX...  ......XX  ......XX  ..XX.XX.  XX.XXX..  XX......  .....XX.  .XX..XX.  XX....XX
XX....XX  ...XX...  .....XX.  .....XX.  .XX..XX.  XXX..XX.  XX.XXX..  ....XX..  ..XXXX..  XX....XX
XX....XX  ...XX...  ....XX..  ...XXX..  XX...XX.  ......XX  XXX..XX.  ....XX..  .XX..XX.  .XX..XXX
XX....XX  ...XX...  ...XX...  .....XX.  XXXXXXXX  ......XX  XX....XX  ...XX...  XX....XX  ..XXX.XX
XX....XX  ...XX...  ..XX....  ......XX  .....XX.  ......XX  XX....XX  ...XX...  XX....XX  ......XX
XX....XX  ...XX...  .XX.....  ......XX  .....XX.  XX....XX  XX....XX  ..XX....  XX....XX  ......XX
.XX..XX.  ...XX...  XX......  XX...XX.  .....XX.  .XX..XX.  .XX..XX.  ..XX....  .XX..XX.  .XX..XX.
..XXXX..  .XXXXXX.  XXXXXXXX  .XXXXX..  .....XX.  ..XXXX..  ..XXXX..  ..XX....  ..XXXX..  ..XXXX..)";

// no.pat: per digit 12 rows of 2 bytes; a row's 12 pixels are bits 3..0 of the first byte,
// then bits 7..0 of the second. Each digit sits one column in from the left.
std::vector<uint8_t> digitFile()
{
    constexpr size_t kLine = 10 * 8 + 9 * 2 + 1;  // with its newline
    static_assert(sizeof(kDigitArt) == 1 + kDigitArtRows * kLine);
    Bytes b;
    for (int digit = 0; digit < 10; ++digit) {
        for (int row = 0; row < 12; ++row) {
            uint32_t bits = 0;  // bit 11 leftmost
            if (row < kDigitArtRows)
                for (int x = 0; x < 8; ++x)
                    if (kDigitArt[1 + size_t(row) * kLine + size_t(digit * 10 + x)] == 'X')
                        bits |= 1u << (11 - (x + 1));
            b.u8(bits >> 8);
            b.u8(bits & 0xFF);
        }
    }
    return b.data();
}

}  // namespace

void makeFonts(DataSet& set, const std::string& sentenceFile)
{
    const Unifont& font = unifont();
    std::vector<std::u32string> texts = readSentences(sourceDir() / sentenceFile);

    std::vector<Glyph15> glyphs = {markGlyph(font, U'S'), markGlyph(font, U'N')};
    std::map<char32_t, int> number = {{kMarkSentence, 0}, {kMarkNumber, 1}};
    auto add = [&](char32_t c, const std::string& what) {
        auto [it, fresh] = number.emplace(c, int(glyphs.size()));
        if (fresh) {
            if (glyphs.size() > 32767)
                throw Error("more than 32768 different glyphs");
            glyphs.push_back(glyphOf(font, c, what));
        }
        return it->second;
    };
    for (char32_t d = 0; d < 10; ++d)
        add(kFullDigit0 + d, "digit");

    Bytes len, ndx, pat, noPat;
    for (int n = 0; n < kSentences; ++n) {
        len.u8(uint32_t(texts[size_t(n)].size()));
        for (char32_t c : texts[size_t(n)])
            ndx.i16(add(c, "sentence " + std::to_string(n)));
    }
    for (const Glyph15& g : glyphs)
        for (uint16_t row : g) {
            pat.u8(row >> 8);  // bit 7 of the first byte is the leftmost pixel
            pat.u8(row & 0xFF);
        }
    set.write("chinese.len", len.data());
    set.write("chinese.ndx", ndx.data());
    set.write("chinese.pat", pat.data());
    set.write("no.pat", digitFile());
}

}  // namespace mkdata
