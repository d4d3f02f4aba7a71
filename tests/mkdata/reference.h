// Readers of the sample data set written for the tests alone (they share no code with the
// maker or the game): the files, Unifont's bitmaps, the sentence texts, glyph comparison.
#pragma once

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "pc/le.h"

namespace ref {

namespace fs = std::filesystem;

inline std::vector<uint8_t> readFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + p.string());
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Values at a checked place of a byte string.
inline int le16(const std::vector<uint8_t>& b, size_t at) { return le::get16(&b.at(at + 1) - 1); }
inline uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return le::getU32(&b.at(at + 3) - 3);
}

inline fs::path dataDir() { return HAL_DATA_DIR; }

inline std::string lowerCase(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The loose files of a set as the programs find them: by DOS name ('\\' or '/' between
// folders), without regard to case.
class LooseFiles {
public:
    explicit LooseFiles(const fs::path& root)
    {
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file())
                files_[lowerCase(fs::relative(e.path(), root).generic_string())] = e.path();
    }
    // The file's path, or "" when the set does not hold it.
    fs::path find(std::string dosName) const
    {
        for (char& c : dosName)
            if (c == '\\')
                c = '/';
        const auto it = files_.find(lowerCase(dosName));
        return it == files_.end() ? fs::path() : it->second;
    }

private:
    std::map<std::string, fs::path> files_;
};

// An image record: int16 width, int16 height, the pixels row by row.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool operator<(const Picture& o) const { return std::tie(w, h, px) < std::tie(o.w, o.h, o.px); }
    uint8_t at(int x, int y) const { return px.at(size_t(y * w + x)); }
};

// The image record at `at`; its pixels stay empty when the record does not fit in `b`.
inline Picture pictureAt(const std::vector<uint8_t>& b, size_t at)
{
    Picture p{le16(b, at), le16(b, at + 2), {}};
    if (p.w > 0 && p.h > 0 && at + 4 + size_t(p.w * p.h) <= b.size())
        p.px.assign(b.begin() + long(at + 4), b.begin() + long(at + 4 + size_t(p.w * p.h)));
    return p;
}

inline std::u32string utf8(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t b = uint8_t(s[i]);
        const int n = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = n == 0 ? b : char32_t(b & (0x3F >> n));
        for (int k = 1; k <= n; ++k)
            c = c << 6 | (uint8_t(s.at(i + size_t(k))) & 0x3F);
        out += c;
        i += size_t(n) + 1;
    }
    return out;
}

// Unifont: 16 rows per character, bit 15 leftmost; half-width characters sit in bits 15..8.
struct UniChar {
    std::array<uint16_t, 16> rows{};
    int width = 16;
};

inline const std::map<char32_t, UniChar>& unifont()
{
    static const std::map<char32_t, UniChar> font = [] {
        const char* env = std::getenv("MKDATA_UNIFONT");
        std::ifstream f(env && *env ? env : "/usr/share/unifont/unifont.hex");
        if (!f)
            throw std::runtime_error("Unifont file missing");
        std::map<char32_t, UniChar> m;
        std::string line;
        while (std::getline(f, line)) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const std::string bits = line.substr(colon + 1, line.find_last_not_of("\r\n ") - colon);
            UniChar u;
            u.width = bits.size() == 64 ? 16 : 8;
            const size_t per = size_t(u.width / 4);
            for (size_t r = 0; r < 16; ++r) {
                const unsigned long v = std::stoul(bits.substr(r * per, per), nullptr, 16);
                u.rows[r] = uint16_t(u.width == 8 ? v << 8 : v);
            }
            m[char32_t(std::stoul(line.substr(0, colon), nullptr, 16))] = u;
        }
        return m;
    }();
    return font;
}

// A 16x15 glyph shows character c when it is Unifont's bitmap (centred when half-width)
// with one row taken out that was empty or repeated a neighbour, or with two neighbouring
// rows merged into one.
inline bool showsChar(const std::array<uint16_t, 15>& glyph, char32_t c)
{
    auto it = unifont().find(c);
    if (it == unifont().end())
        return false;
    std::array<uint16_t, 16> r = it->second.rows;
    if (it->second.width == 8)
        for (auto& v : r)
            v = uint16_t(v >> 4);
    for (int k = 0; k < 16; ++k) {
        const bool dropOk = r[size_t(k)] == 0 || (k > 0 && r[size_t(k)] == r[size_t(k - 1)]) ||
                            (k < 15 && r[size_t(k)] == r[size_t(k + 1)]);
        std::array<uint16_t, 15> dropped{}, merged{};
        for (int i = 0, o = 0; i < 16; ++i)
            if (i != k)
                dropped[size_t(o++)] = r[size_t(i)];
        if (dropOk && dropped == glyph)
            return true;
        if (k < 15) {
            for (int i = 0, o = 0; i < 16; ++i) {
                if (i == k + 1)
                    continue;
                merged[size_t(o++)] =
                    i == k ? uint16_t(r[size_t(k)] | r[size_t(k + 1)]) : r[size_t(i)];
            }
            if (merged == glyph)
                return true;
        }
    }
    return false;
}

// Codes of a sentence as the file gives it: characters, and these two for the insert marks.
constexpr char32_t kInsertSentence = 0x110000;
constexpr char32_t kInsertNumber = 0x110001;

// tools/mkdata/sentences.txt read line by line: "number text", {s}, {n}, {=N}; ASCII digits
// stand for the full-width ones.
inline const std::map<int, std::u32string>& sentences()
{
    static const std::map<int, std::u32string> texts = [] {
        std::ifstream f(fs::path(HAL_SOURCE_DIR) / "tools" / "mkdata" / "sentences.txt");
        std::map<int, std::u32string> raw;
        std::string line;
        while (std::getline(f, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            const size_t sp = line.find(' ');
            raw[std::stoi(line.substr(0, sp))] = utf8(line.substr(line.find_first_not_of(' ', sp)));
        }
        std::map<int, std::u32string> out;
        for (const auto& [n, t] : raw) {
            std::u32string& o = out[n];
            for (size_t i = 0; i < t.size(); ++i) {
                if (t.compare(i, 3, U"{s}") == 0) {
                    o += kInsertSentence;
                    i += 2;
                } else if (t.compare(i, 3, U"{n}") == 0) {
                    o += kInsertNumber;
                    i += 2;
                } else if (t.compare(i, 2, U"{=") == 0) {
                    const size_t close = t.find(U'}', i);
                    int k = 0;
                    for (size_t d = i + 2; d < close; ++d)
                        k = k * 10 + int(t[d] - U'0');
                    for (char32_t c : raw.at(k))
                        o += c >= U'0' && c <= U'9' ? c - U'0' + 0xFF10 : c;
                    i = close;
                } else {
                    o += t[i] >= U'0' && t[i] <= U'9' ? t[i] - U'0' + 0xFF10 : t[i];
                }
            }
        }
        return out;
    }();
    return texts;
}

// The four font files of a data directory.
struct Fonts {
    std::vector<uint8_t> len, ndx, pat, digits;
    std::vector<size_t> start;  // first glyph-number entry of each sentence

    explicit Fonts(const fs::path& dir = dataDir())
        : len(readFile(dir / "chinese.len")),
          ndx(readFile(dir / "chinese.ndx")),
          pat(readFile(dir / "chinese.pat")),
          digits(readFile(dir / "no.pat"))
    {
        size_t at = 0;
        for (uint8_t l : len) {
            start.push_back(at);
            at += l;
        }
        start.push_back(at);
    }
    std::vector<int> glyphsOf(int n) const
    {
        std::vector<int> g;
        for (size_t i = start.at(size_t(n)); i < start.at(size_t(n) + 1); ++i)
            g.push_back(le16(ndx, 2 * i));
        return g;
    }
    size_t glyphCount() const { return pat.size() / 30; }
    std::array<uint16_t, 15> glyph(int g) const
    {
        std::array<uint16_t, 15> rows{};
        for (size_t r = 0; r < 15; ++r)
            rows[r] =
                uint16_t(pat.at(size_t(g) * 30 + 2 * r) << 8 | pat.at(size_t(g) * 30 + 2 * r + 1));
        return rows;
    }
    // Digit d as 12 rows of 12 pixels, bit 11 leftmost.
    std::array<uint16_t, 12> digit(int d) const
    {
        std::array<uint16_t, 12> rows{};
        for (size_t r = 0; r < 12; ++r)
            rows[r] = uint16_t((digits.at(size_t(d) * 24 + 2 * r) & 0x0F) << 8 |
                               digits.at(size_t(d) * 24 + 2 * r + 1));
        return rows;
    }
};

}  // namespace ref
