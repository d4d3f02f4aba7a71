/*
 * Reads the sample data set once: ten opening and eighteen ending screens, the glyph lengths and
 * the palette. It uses them to classify the program's PNG screen dumps. ShowDir runs the program
 * in a temporary folder linked to that data, with a script. sampling writes dumps d000.png,
 * d001.png and so on, and shots reads them back in that order, so both must keep the same name
 * pattern.
 */
#include "showdir.h"

#include <cstdio>
#include <stdexcept>

#include "pc/le.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 640, kH = 480;
// A record is a 4-byte header of little-endian width and height, then one palette index per pixel:
// 4 + 307200 = 307204 bytes.
constexpr int kRecord = 4 + kW * kH;
// The caption line: 35 glyph cells of 16 x 15 pixels from (35, 395).
constexpr int kCaptionX = 35, kCaptionY = 395, kCells = 35, kCaptionColour = 66;

std::vector<uint8_t> bytesOf(const fs::path& p)
{
    const std::string s = readFile(p);
    // An empty file is refused just like a missing one.
    if (s.empty())
        throw std::runtime_error("cannot read " + p.string());
    return {s.begin(), s.end()};
}

std::vector<std::vector<uint8_t>> records(const fs::path& p, int count)
{
    const std::vector<uint8_t> b = bytesOf(p);
    // The size must be exact: ten records take 3072040 bytes, and one byte more or less throws.
    if (b.size() != size_t(count) * kRecord)
        throw std::runtime_error(p.string() + " is not " + std::to_string(count) +
                                 " whole screens");
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < count; ++i) {
        const uint8_t* r = b.data() + size_t(i) * kRecord;
        if (le::get16(r) != kW || le::get16(r + 2) != kH)
            throw std::runtime_error(p.string() + ": a record is not 640x480");
        out.emplace_back(r + 4, r + kRecord);
    }
    return out;
}

const char* const kLinked[] = {"chinese.len", "chinese.ndx",      "chinese.pat",
                               "no.pat",      "mirpal.dat",       "haltit.raw",
                               "halend.raw",  "sound/haltit.xmi", "sound/halend.xmi"};

}  // namespace

ShowData::ShowData()
    : opening_(records(fs::path(HAL_DATA_DIR) / "haltit.raw", 10)),
      ending_(records(fs::path(HAL_DATA_DIR) / "halend.raw", 18)),
      lengths_(bytesOf(fs::path(HAL_DATA_DIR) / "chinese.len")),
      palette_(bytesOf(fs::path(HAL_DATA_DIR) / "mirpal.dat"))
{
    if (palette_.size() != 768)
        throw std::runtime_error("mirpal.dat is not 768 bytes");
}

const ShowData& ShowData::get()
{
    // Built on the first call only; if the constructor throws, the exception reaches the caller
    // and a later call tries again.
    static const ShowData data;
    return data;
}

std::array<uint8_t, 3> ShowData::rgb(int i) const
{
    std::array<uint8_t, 3> c{};
    for (int k = 0; k < 3; ++k) {
        const uint8_t v = palette_[size_t(i * 3 + k)];
        // Scales 6-bit palette values to 8 bits by repeating the top bits: 63 becomes 252|3 = 255,
        // and 32 becomes 128|2 = 130.
        c[size_t(k)] = uint8_t(v << 2 | v >> 4);
    }
    return c;
}

Shot readShot(const fs::path& file, bool ending)
{
    const Picture picture = readPng(file);
    if (picture.width != kW || picture.height != kH)
        throw std::runtime_error(file.string() + " is not a 640x480 screen");
    const std::vector<uint8_t>& rgb = picture.rgb;

    Shot shot;
    bool black = true;
    for (uint8_t v : rgb)
        black = black && v == 0;
    // An all-black dump comes back as a default Shot, matched to no picture.
    if (black)
        return shot;

    const ShowData& data = ShowData::get();
    std::array<std::array<uint8_t, 3>, 256> lut;
    for (int i = 0; i < 256; ++i)
        lut[size_t(i)] = data.rgb(i);
    auto same = [&](size_t at, uint8_t index) {
        const std::array<uint8_t, 3>& c = lut[index];
        return rgb[at * 3] == c[0] && rgb[at * 3 + 1] == c[1] && rgb[at * 3 + 2] == c[2];
    };
    auto inCaption = [](int x, int y) {
        return y >= kCaptionY && y < kCaptionY + 15 && x >= kCaptionX &&
               x < kCaptionX + 16 * kCells;
    };

    // -2 marks a screen that is not black but matches no picture; picturesSeen keeps it, since it
    // drops only -1.
    shot.picture = -2;
    const auto& pictures = data.pictures(ending);
    for (size_t k = 0; k < pictures.size() && shot.picture == -2; ++k) {
        const std::vector<uint8_t>& px = pictures[k];
        bool match = true;  // a quick look at a sparse grid above the caption first
        // Every 97th pixel of the rows above y = 385 is checked first, to reject wrong pictures
        // cheaply.
        for (size_t at = 0; at < size_t(kW * (kCaptionY - 10)) && match; at += 97)
            match = same(at, px[at]);
        if (!match)
            continue;
        shot.picture = int(k);
        // Only the first picture that passes the quick check is compared in full; the loop
        // condition stops there.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t at = size_t(y * kW + x);
                if (same(at, px[at]))
                    continue;
                // Cells count from the caption's left edge: a caption-coloured pixel at x = 90
                // gives (90-35)/16+1 = 4 glyphs typed.
                if (inCaption(x, y) && same(at, kCaptionColour))
                    shot.typed = std::max(shot.typed, (x - kCaptionX) / 16 + 1);
                else
                    shot.clean = false;
            }
    }
    return shot;
}

std::vector<int> picturesSeen(const std::vector<Shot>& shots)
{
    std::vector<int> seen;
    for (const Shot& s : shots)
        if (s.picture != -1 && (seen.empty() || seen.back() != s.picture))
            seen.push_back(s.picture);
    return seen;
}

ShowDir::ShowDir() : TempDir("haltit") { linkData({std::begin(kLinked), std::end(kLinked)}); }

Outcome ShowDir::run(const std::vector<std::string>& args, const std::string& script,
                     const std::map<std::string, std::string>& env) const
{
    Program p;
    p.path = binProgram("haltitw.xxx");
    p.args = args;
    p.dir = path().string();
    p.script = script;
    // Every run gets 8000000 bytes of free memory unless env gives another value for that key.
    p.env = {{"PC_FREE_MEMORY", "8000000"}};
    for (const auto& [k, v] : env)
        p.env[k] = v;
    return ::run(p);
}

std::vector<Shot> ShowDir::shots(bool ending) const
{
    std::vector<Shot> out;
    // Reading stops at the first missing number, so dumps after a gap are ignored.
    for (int i = 0;; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%03d.png", i);
        if (!exists(name))
            return out;
        out.push_back(readShot(path() / name, ending));
    }
}

std::string sampling(int from, const std::string& key, int every, int count)
{
    std::string s;
    // A start of 0 adds no wait, and an empty key adds no key line.
    if (from > 0)
        s += "wait " + std::to_string(from) + "\n";
    if (!key.empty())
        s += "key " + key + "\n";
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%03d.png", i);
        s += "wait " + std::to_string(every) + "\ndump " + name + "\n";
    }
    return s;
}

// Each caption glyph takes 150 ms, then the picture waits 1000 ms: 12 glyphs give 2800 ms.
int pictureMs(int glyphs) { return 150 * glyphs + 1000; }
