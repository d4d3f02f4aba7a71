// Reads Unifont's .hex file ("XXXX:" and 32 or 64 hex digits a line).
#include "unifont.h"

#include <fstream>

#include "mkdata.h"

namespace mkdata {

namespace {

// Maps one hex digit of either case to 0..15 and anything else to -1, which the callers treat as a
// bad line.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

Unifont::Unifont(const std::filesystem::path& hexFile)
{
    std::ifstream f(hexFile);
    if (!f)
        throw Error("cannot open the Unifont file " + hexFile.string() +
                    " (install the Debian package \"unifont\", e.g. with tools/setup.sh, or set "
                    "MKDATA_UNIFONT)");
    std::string line;
    int lineNo = 0;
    // Blank lines are skipped, and a later line for the same code point replaces the earlier
    // glyph.
    while (std::getline(f, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        size_t colon = line.find(':');
        std::string bits = colon == std::string::npos ? "" : line.substr(colon + 1);
        // A line needs 4 to 6 hex digits before the colon and exactly 32 or 64 after it; without a
        // colon ok is false and the digit loops never run.
        bool ok = colon != std::string::npos && colon >= 4 && colon <= 6 &&
                  (bits.size() == 32 || bits.size() == 64);
        char32_t cp = 0;
        for (size_t i = 0; ok && i < colon; ++i) {
            int d = hexDigit(line[i]);
            ok = d >= 0;
            cp = cp * 16 + char32_t(d);
        }
        UniGlyph g;
        g.width = bits.size() == 64 ? 16 : 8;
        // Each of the 16 rows takes 2 digits at width 8 and 4 at width 16, so row r starts at
        // digit r * perRow.
        size_t perRow = size_t(g.width / 4);
        for (size_t r = 0; ok && r < 16; ++r) {
            uint32_t v = 0;
            for (size_t k = 0; ok && k < perRow; ++k) {
                int d = hexDigit(bits[r * perRow + k]);
                ok = d >= 0;
                v = v * 16 + uint32_t(d);
            }
            // Half-width rows move to the top byte, so the digits "24" are stored as 0x2400 and
            // bit 15 is always the leftmost pixel.
            g.rows[r] = uint16_t(g.width == 8 ? v << 8 : v);
        }
        if (!ok)
            throw Error(hexFile.string() + ":" + std::to_string(lineNo) +
                        ": not a Unifont .hex line");
        glyphs_[cp] = g;
    }
    if (glyphs_.empty())
        throw Error("the Unifont file " + hexFile.string() + " holds no characters");
}

const UniGlyph* Unifont::find(char32_t c) const
{
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

const Unifont& unifont()
{
    // Read on the first call only; if the constructor throws, the next call tries again.
    static const Unifont font(unifontPath());
    return font;
}

std::u32string decodeUtf8(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t b = uint8_t(s[i]);
        // n is the number of continuation bytes the lead byte announces; a lead byte of 10xxxxxx
        // or 11111xxx gives -1 and is rejected.
        int n = b < 0x80             ? 0
                : (b & 0xE0) == 0xC0 ? 1
                : (b & 0xF0) == 0xE0 ? 2
                : (b & 0xF8) == 0xF0 ? 3
                                     : -1;
        if (n < 0 || i + size_t(n) >= s.size())
            throw Error("malformed UTF-8");
        // 0x3F >> n keeps the lead byte's payload bits: 5 for n = 1, 4 for n = 2, 3 for n = 3.
        char32_t c = n == 0 ? b : char32_t(b & (0x3F >> n));
        for (int k = 1; k <= n; ++k) {
            uint8_t t = uint8_t(s[i + size_t(k)]);
            if ((t & 0xC0) != 0x80)
                throw Error("malformed UTF-8");
            c = (c << 6) | (t & 0x3F);
        }
        out += c;
        i += size_t(n) + 1;
    }
    return out;
}

std::string encodeUtf8(char32_t c)
{
    std::string s;
    // The code point's range picks the 1- to 4-byte form; every continuation byte carries 6 bits
    // behind a 10 prefix.
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace mkdata
