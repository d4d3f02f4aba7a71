/*
 * Builds the shared data directory and the seed inputs of the fuzz targets. setUp runs its body
 * once a process: it points the program's data directory at a temporary folder, sends standard
 * output to /dev/null when that opens, and writes small sample layers, point lists, bit maps and
 * empty font files. put adds or replaces any file there. exercisePeople loads a people file from
 * fuzz bytes and checks each image it reaches, and the seed functions build valid inputs from
 * little-endian words and fixed-width name fields.
 */
#include "fuzz_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/gpeplrry.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"
#include "tests/support/bytes.h"
#include "tests/support/tempdir.h"

namespace fuzz {

namespace {

std::string layer()
{
    // A 64 x 32 layer: two size words, then one byte a cell.
    std::string s = le16(64) + le16(32);
    for (int i = 0; i < 64 * 32; ++i)
        s += char(i * 5);
    return s;
}

std::string points(const char* magic, int n)
{
    // After the magic and the count, three words an entry; n of 2 gives (0, 0, 11) and (1, 1, 10).
    std::string s = std::string(magic, 4) + le16(n);
    for (int i = 0; i < n; ++i)
        s += le16(i % 3) + le16(i) + le16(11 - i);
    return s;
}

std::string bits(const char* magic, int bitsPerCell)
{
    // A 12 x 12 map: 144 cells rounded up to whole bytes, 18 at 1 bit a cell and 36 at 2.
    return std::string(magic, 4) + le16(12) + le16(12) +
           std::string(size_t((144 * bitsPerCell + 7) / 8), char(0x5A));
}

}  // namespace

std::string le16(int v) { return Bytes().i16(v).s; }

std::string field(const std::string& name, size_t n) { return Bytes().name(name, n).s; }

namespace {
const TempDir& dataDir()
{
    // Static, so the folder is made once and lasts for the process.
    static const TempDir dir("hal_fuzz");
    return dir;
}
}  // namespace

void put(const std::string& name, const std::string& bytes) { dataDir().write(name, bytes); }

std::string sampleFile(const std::string& name)
{
    std::ifstream f(std::filesystem::path(HAL_FUZZ_SAMPLE_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void setUp()
{
    static bool done = false;
    // Each target calls setUp for every input; only the first call writes the files.
    if (done)
        return;
    done = true;
    pc::settings().dataDir = dataDir().path().string();
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, 1);
    put("bin/map/a0", layer());
    put("bin/map/a1", layer());
    put("bin/map/m", points("mvp:", 5));
    put("bin/map/e", points("evt:", 2));
    put("bin/map/k", bits("mask", 1));
    put("bin/map/q", bits("seq2", 1));
    put("bin/map/s", bits("sseq", 2));

    put("map/c.cel", cellSeed());
    for (int k = 0; k < 3; ++k) {
        std::string l = "map " + le16(6) + le16(5);
        for (int i = 0; i < 30; ++i)
            l += le16((i * (k + 2)) % 8 - 1);
        put("map/a" + std::to_string(k), l);
    }
    put("map/q1", "seq " + le16(6) + le16(5) + std::string(8, char(0x9C)));
    put("map/q2", "seq " + le16(6) + le16(5) + std::string(8, char(0x27)));
    put("map/m", points("mvp:", 4));
    put("map/e", points("evt:", 3));
    put("map/k", "mask" + le16(6) + le16(5) + std::string(4, char(0x41)));
    for (const char* f : {"chinese.len", "chinese.ndx", "chinese.pat", "no.pat"})
        put(f, "");
    put("mirpal.dat", std::string(768, '\0'));
}

int exercisePeople(GPeopleArray& people, const uint8_t* data, size_t size, const char* name)
{
    put(name, std::string(reinterpret_cast<const char*>(data), size));
    const short before = people.getTotalImages();
    // A refused file must keep the image count held before.
    if (!people.load(name) && people.getTotalImages() != before)
        std::abort();
    const short total = people.getTotalImages();
    const int per = 4 * people.getFrames();
    const int w = people.getWidth(), h = people.getHeight();
    // A forward pass from the first image and a backward pass from the last, both stepping per - 1
    // images.
    for (int pass = 0; pass < 2; ++pass)
        for (int n = pass ? total - 1 : 0; pass ? n >= 0 : n < total;
             n += pass ? -per + 1 : per - 1) {
            const char* pic = people.image(short(n));
            if (!pic)
                continue;
            // Each image reached must carry the file's width and height, and its last pixel must
            // be readable.
            if (imageWidth(pic) != w || imageHeight(pic) != h)
                std::abort();
            (void)(volatile char)pic[4 + w * h - 1];
        }
    // One past the end and -1 must both give no image.
    if (people.image(total) || people.image(-1))
        std::abort();
    return 0;
}

std::string sceneHeaderSeed()
{
    std::string s = "sce2" + le16(2) + le16(0) + le16(0) + le16(8) + le16(8);
    // Eight 40-byte name fields, the third empty, closed by "$".
    for (const char* n : {"a0", "a1", "", "m", "k", "q", "e", "s"})
        s += field(n, 40);
    return s + "$";
}

std::string frameSeed()
{
    std::string s = le16(4) + le16(3) + char(3) + field("x.sq2", 13) + le16(2);
    // 80 entries of a word and a 13-byte name; only the first two are named.
    for (int i = 0; i < 80; ++i)
        s += le16(i) + field(i < 2 ? "movie" : "", 13);
    for (int i = 0; i < 3; ++i)
        s += le16(0) + le16(5) + le16(i == 2 ? 6 : 5) + le16(1) + le16(2) + field("a.frm", 13) +
             char(i) + char(i == 1) + char(0) + field("none", 13) + le16(0) + le16(0);
    return s;
}

std::string roleSeed()
{
    std::string s = le16(2);
    for (int r = 0; r < 2; ++r) {
        // Two role records, the second starting with -1; each has 15 word pairs, the first three
        // set to 0 and 100 + i.
        s += le16(r ? -1 : 3) + le16(4) + le16(r) + le16(r) + le16(r + 1) + char(r);
        for (int i = 0; i < 15; ++i)
            s += le16(i < 3 ? 0 : -1) + le16(i < 3 ? 100 + i : 0);
    }
    return s;
}

std::string peopleSeed()
{
    std::string s = "peo2" + le16(2) + le16(2) + le16(2) + le16(12);
    for (int p = 0; p < 12; ++p)
        for (int k = 0; k < 8; ++k)
            s += le16(2) + le16(2) + std::string(4, char(p * 8 + k));
    return s;
}

// In the bit-map target the first byte picks the map's kind, and 0 picks "mask".
std::string bitMapSeed() { return std::string(1, '\0') + bits("mask", 1); }

std::string storySceneSeed()
{
    std::string s = "scen" + le16(3) + le16(6) + le16(5) + field("c.cel", 40);
    for (const char* n : {"a0", "a1", "a2", "q1", "q2", "", "m", "e", "k"})
        s += field(n, 40);
    return s + "$";
}

std::string cellSeed()
{
    // A header, 768 bytes, then "C" and six 4 x 4 tiles filled with 1 to 6, then "M" and one byte
    // a tile, alternating 0 and 1.
    std::string s = "cels" + le16(4) + le16(4) + std::string(4, '\0') + le16(6);
    for (int i = 0; i < 768; ++i)
        s += char(i % 64);
    s += 'C';
    for (int t = 0; t < 6; ++t)
        s += le16(4) + le16(4) + std::string(16, char(t + 1));
    s += 'M';
    for (int t = 0; t < 6; ++t)
        s += char(t % 2);
    return s;
}

// The body of peopleSeed under a different four-byte magic.
std::string storyPeopleSeed() { return "peop" + peopleSeed().substr(4); }

}  // namespace fuzz
