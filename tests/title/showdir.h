// A temporary directory holding the title program's sample files, runs of the program there
// (headless, with a key script), and the reading of its screen dumps: which picture a dump
// shows and how much of the caption has been typed over it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/picture.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

// What the shows are made of, read from the sample data set with code of the test's own.
class ShowData {
public:
    static const ShowData& get();
    const std::vector<std::vector<uint8_t>>& pictures(bool ending) const
    {
        return ending ? ending_ : opening_;
    }
    // Glyphs of sentence n, as "chinese.len" gives them.
    int length(int n) const
    {
        return n >= 0 && size_t(n) < lengths_.size() ? lengths_[size_t(n)] : 0;
    }
    // Screen colour of palette entry i, as the dumps show it.
    std::array<uint8_t, 3> rgb(int i) const;

private:
    ShowData();
    std::vector<std::vector<uint8_t>> opening_, ending_;  // pixels of each record
    std::vector<uint8_t> lengths_;
    std::vector<uint8_t> palette_;
};

// One screen dump.
struct Shot {
    int picture = -1;   // the picture shown; -1 black (cleared or text mode), -2 none of them
    int typed = 0;      // glyph cells of the caption line that hold the caption's colour
    bool clean = true;  // nothing but the caption's colour, on its line, differs from the picture
};
// Reads a 640x480 dump: the picture it shows and its caption.
Shot readShot(const std::filesystem::path& png, bool ending);
// The shown pictures in order, repeats folded, black screens left out.
std::vector<int> picturesSeen(const std::vector<Shot>& shots);

class ShowDir : public TempDir {
public:
    // The fonts, palette, pictures and music of the sample set, linked in.
    ShowDir();

    void restore(const std::string& name) const { linkData({name}); }  // the sample file again

    // Runs the program with `args` and the key script `script` (steps one a line); the largest
    // free block is 8,000,000 bytes unless `env` says otherwise.
    Outcome run(const std::vector<std::string>& args, const std::string& script = "",
                const std::map<std::string, std::string>& env = {}) const;
    // The dumps d000.png, d001.png, ... a run left, read in order.
    std::vector<Shot> shots(bool ending) const;
};

// A key script: `key` (a step's key name, or none) at `from` ms, then a dump every `every` ms,
// `count` of them, named d000.png and on.
std::string sampling(int from, const std::string& key, int every, int count);

// Virtual time the show spends on each picture before the next: the caption's glyphs at
// 150 ms each, then the wait of a thousand 1 ms steps; the key tests between cost nothing.
int pictureMs(int glyphs);
