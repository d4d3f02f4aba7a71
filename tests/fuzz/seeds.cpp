// fuzz_seeds DIR: writes valid inputs for each fuzz target into DIR/<target>/, so the runs
// start from files the readers accept: made here, or taken from the sample data set the build
// made (fuzz::sampleFile).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "flx_seed.h"
#include "fuzz_files.h"
#include "save_seed.h"
#include "story_seed.h"
#include "pc/le.h"

namespace {

namespace fs = std::filesystem;

struct Seed {
    std::string target, name, bytes;
};

// The records of a picture-sequence file (width, height, pixels) that are at most `limit`
// bytes each.
std::vector<std::string> smallRecords(const std::string& seq, size_t limit)
{
    std::vector<std::string> out;
    for (size_t at = 0; at + 4 <= seq.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(seq.data() + at);
        const int w = le::get16(p), h = le::get16(p + 2);
        if (w < 0 || h < 0)
            break;
        const size_t bytes = 4 + size_t(w) * size_t(h);
        if (at + bytes > seq.size())
            break;
        if (bytes <= limit)
            out.push_back(seq.substr(at, bytes));
        at += bytes;
    }
    return out;
}

// The sample set's files of one folder whose names end in `suffix`, at most `count` of them.
void sampleFolder(std::vector<Seed>& seeds, const std::string& target, const std::string& folder,
                  const std::string& suffix, size_t count)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(HAL_FUZZ_SAMPLE_DIR) / folder, ec)) {
        const std::string n = e.path().filename().string();
        if (n.size() > suffix.size() &&
            n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i < names.size() && i < count; ++i)
        seeds.push_back({target, names[i], fuzz::sampleFile(folder + "/" + names[i])});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    std::vector<Seed> seeds = {
        {"scene", "seed", fuzz::sceneHeaderSeed()},
        {"frame", "seed", fuzz::frameSeed()},
        {"role", "seed", fuzz::roleSeed()},
        {"peo", "seed", fuzz::peopleSeed()},
        {"bitmap", "seed", fuzz::bitMapSeed()},
        // A scene of 12 cells a side (the first byte; 12 % 3 picks a mask, 14 % 3 an override
        // map): a mask wider and higher than it, one cut short, and a cut override map.
        {"bitmap", "wide",
         char(12) + std::string("mask") + fuzz::le16(14) + fuzz::le16(13) +
             std::string(23, char(0xA5))},
        {"bitmap", "cut",
         char(12) + std::string("mask") + fuzz::le16(12) + fuzz::le16(12) + std::string(10, 'S')},
        {"bitmap", "cutsse",
         char(14) + std::string("sseq") + fuzz::le16(14) + fuzz::le16(14) + std::string(20, 'c')},
        {"flx", "seed", fuzz::flxSeed()},
        {"flx", "seed16", fuzz::flx16Seed()},
        {"save", "seed", fuzz::saveSeed()},
        {"storysave", "seed", fuzz::storySaveSeed()},
        {"atn", "seed", fuzz::actionFileSeed()},
        {"storyscene", "seed", fuzz::storySceneSeed()},
        {"cels", "seed", fuzz::cellSeed()},
        {"peop", "seed", fuzz::storyPeopleSeed()},
        // 12 persons of 8 pictures of 8 bytes declared, the file cut inside the 12th.
        {"peo", "cut", fuzz::peopleSeed().substr(0, 12 + 11 * 64 + 40)},
        {"peop", "cut", fuzz::storyPeopleSeed().substr(0, 12 + 11 * 64 + 40)},
        {"mv", "seed", fuzz::movieDescriptorSeed()},
        {"mg", "seed", fuzz::movieFramesSeed()},
        {"keys", "seed",
         "key Enter\nkeys Hello, world!\nburst Esc F10 0x4800 a\nwait 250 # a pause\n"
         "mouse -3 7; press left; release left; press right; release right\n"
         "key PgDn; key 0x011B; keys ~; wait 0\n"},
        // Motion past the ends of the driver's counters, and numbers past what a step holds
        // (4294967396 would be 100 cut to 32 bits).
        {"keys", "motion",
         "mouse 0 2000000000\nmouse 0 2000000000\nmouse -2147483648 2147483647\n"},
        {"keys", "range", "mouse 4294967396 0\nwait 4294967396\nend 256\nwait 2147483647\n"},
        {"image", "imgb", "imgb" + std::string("\x02\0\x01\0", 4) + std::string(6, '\x11')},
        {"image", "imgc", "imgc" + std::string("\x01\0\x02\0", 4) + std::string(4, '\x22')},
    };
    // The battle pictures: the five bytes choosing offset, width, height and count, then a
    // picture file of the sample set as the battles read it.
    const auto raw = [](int offset, int w, int h, int count, const std::string& file) {
        return fuzz::le16(offset) + char(w) + char(h) + char(count) + file;
    };
    seeds.push_back({"rawpics", "digits", raw(0, 7, 7, 10, fuzz::sampleFile("sno.raw"))});
    seeds.push_back({"rawpics", "markers", raw(530, 11, 11, 2, fuzz::sampleFile("sno.raw"))});
    seeds.push_back({"rawpics", "bolt", raw(3604, 45, 45, 1, fuzz::sampleFile("magic.raw"))});
    // The role-playing mode's interface pictures: the file chosen by the first byte, then whole
    // pictures of 3 x 2 as many as it holds (the record file: one record of 10 at 10).
    const auto pictures = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += fuzz::le16(3) + fuzz::le16(2) + std::string(6, char(i + 1));
        return s;
    };
    const int uiCounts[5] = {11, 1, 6, 1, 16};
    for (int i = 0; i < 5; ++i)
        seeds.push_back({"storypics", "file" + std::to_string(i),
                         char(i) + std::string(4, '\0') + pictures(uiCounts[i])});
    seeds.push_back(
        {"storypics", "record",
         char(5) + fuzz::le16(10) + fuzz::le16(10) + std::string(10, '\0') + pictures(1)});
    // The sample set: the archive, the font files, pictures, songs, effects and tracks.
    seeds.push_back({"archive", "gamefile.dat", fuzz::sampleFile("gamefile.dat")});
    const char* const fonts[4] = {"chinese.len", "chinese.ndx", "chinese.pat", "no.pat"};
    for (int i = 0; i < 4; ++i)
        seeds.push_back(
            {"text", fonts[i],
             std::string(1, char(i)) + std::string(2, '\0') + fuzz::sampleFile(fonts[i])});
    const std::vector<std::string> records = smallRecords(fuzz::sampleFile("sample.seq"), 65536);
    std::string sequence;
    for (size_t i = 0; i < records.size(); ++i) {
        seeds.push_back({"image", "sample" + std::to_string(i), records[i]});
        if (sequence.size() + records[i].size() <= 65536)
            sequence += records[i];
    }
    seeds.push_back({"seq", "sample.seq", sequence});
    sampleFolder(seeds, "xmidi", "sound", ".xmi", 8);
    sampleFolder(seeds, "effect", "sound", ".voc", 6);
    sampleFolder(seeds, "effect", "sound", ".wav", 6);
    sampleFolder(seeds, "track", "sound", ".wav", 4);
    sampleFolder(seeds, "sdltrack", "sound", ".wav", 4);

    for (const Seed& s : seeds) {
        if (s.bytes.empty()) {
            std::fprintf(stderr, "fuzz_seeds: the sample set has no %s for %s\n", s.name.c_str(),
                         s.target.c_str());
            return 1;
        }
        const fs::path d = fs::path(argv[1]) / s.target;
        fs::create_directories(d);
        std::ofstream f(d / s.name, std::ios::binary | std::ios::trunc);
        f << s.bytes;
        f.close();
        if (!f) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (d / s.name).c_str());
            return 1;
        }
    }
    return 0;
}
