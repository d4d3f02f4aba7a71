// GNU Unifont's .hex bitmaps: 16 rows of 8 or 16 pixels for each character of plane 0.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace mkdata {

// One character: 16 rows, bit 15 leftmost; a half-width character fills bits 15..8.
struct UniGlyph {
    std::array<uint16_t, 16> rows{};
    int width = 16;  // 8 or 16
};

class Unifont {
public:
    // Reads the whole file; fails with a clear message when it is missing or malformed.
    explicit Unifont(const std::filesystem::path& hexFile);
    // The character's bitmap, or nullptr when the font has none.
    const UniGlyph* find(char32_t c) const;

private:
    std::unordered_map<char32_t, UniGlyph> glyphs_;
};

// The font of the set, read once from unifontPath().
const Unifont& unifont();

// The code points of a UTF-8 text; fails on malformed UTF-8.
std::u32string decodeUtf8(const std::string& s);
std::string encodeUtf8(char32_t c);

}  // namespace mkdata
