// The palette files: 768 bytes, no header, every value 0..63.
#include "palette.h"

#include <initializer_list>

#include "mkdata.h"

namespace mkdata {

namespace {

// A palette index and the colour it gets there, each component on the 0..63 scale.
struct Stop {
    int index;
    int r, g, b;
};

// Straight lines between the stops, each stop's index exact.
void ramp(Palette& p, std::initializer_list<Stop> stops)
{
    const Stop* prev = nullptr;
    for (const Stop& s : stops) {
        if (prev) {
            // Stops must come in rising index order, and a segment's end stop is written again as
            // the next segment's start.
            int span = s.index - prev->index;
            for (int i = 0; i <= span; ++i) {
                // Rounds to the nearest value: for stops 0 (0,0,0) and 7 (14,13,12), entry 3 gets
                // red (0*4 + 14*3 + 3) / 7 = 6. At i == span the sum is b*span + span/2, so the
                // stop's own colour comes out exact.
                auto mix = [&](int a, int b) {
                    return uint8_t((a * (span - i) + b * i + span / 2) / span);
                };
                // Entry i occupies three bytes in a row: red, green, blue.
                uint8_t* e = &p[size_t(3 * (prev->index + i))];
                e[0] = mix(prev->r, s.r);
                e[1] = mix(prev->g, s.g);
                e[2] = mix(prev->b, s.b);
            }
        }
        // Points into the initializer list, which lives until the call returns.
        prev = &s;
    }
}

void entry(Palette& p, int i, int r, int g, int b)
{
    p[size_t(3 * i)] = uint8_t(r);
    p[size_t(3 * i + 1)] = uint8_t(g);
    p[size_t(3 * i + 2)] = uint8_t(b);
}

}  // namespace

Palette makePalette(bool strategy)
{
    using namespace pal;
    // Value-initialized, so any entry no ramp or entry() sets stays 0.
    Palette p{};
    ramp(p, {{0, 0, 0, 0}, {7, 14, 13, 12}});
    if (strategy)  // a wave through the eight water entries, so cycling them looks like flow
        ramp(p, {{8, 2, 14, 22}, {12, 10, 34, 44}, {15, 4, 20, 30}});
    else
        ramp(p, {{8, 4, 12, 32}, {12, 16, 34, 56}, {15, 6, 16, 38}});
    ramp(p, {{kGrey, 4, 4, 4}, {kGrey + 15, 63, 63, 63}});
    ramp(p, {{kRed, 6, 0, 0}, {kRed + 9, 63, 8, 4}, {kRed + 15, 63, 44, 40}});
    ramp(p, {{kOrange, 8, 4, 0}, {kOrange + 9, 63, 32, 4}, {kOrange + 15, 63, 52, 36}});
    ramp(p, {{kGold, 63, 63, 40},
             {kTextGold, 63, 56, 16},
             {kGold + 8, 48, 38, 4},
             {kGold + 15, 16, 12, 0}});
    ramp(p, {{kFire, 24, 4, 0},
             {kFire + 7, 63, 40, 8},
             {kFire + 8, 63, 44, 12},
             {kFire + 15, 28, 6, 0}});
    // A stop may sit at a plain index between the named ones to bend the curve there.
    ramp(p,
         {{kDeepRed, 63, 40, 36}, {102, 60, 8, 6}, {104, 34, 14, 10}, {kDeepRed + 15, 10, 4, 2}});
    ramp(p, {{kGreen, 0, 6, 0}, {kGreen + 9, 16, 56, 8}, {kGreen + 15, 48, 63, 40}});
    ramp(p, {{kCyan, 0, 4, 10}, {135, 16, 48, 63}, {kCyan + 15, 52, 60, 63}});
    ramp(p, {{kLeaf, 0, 8, 2}, {153, 8, 54, 16}, {kLeaf + 15, 0, 8, 4}});
    ramp(p, {{kPurple, 6, 0, 10}, {kPurple + 9, 44, 16, 60}, {kPurple + 15, 60, 48, 63}});
    ramp(p, {{kSkin, 16, 8, 4}, {kSkin + 9, 60, 42, 30}, {kSkin + 15, 63, 56, 48}});
    ramp(p, {{kBlue, 0, 0, 8}, {kBlue + 9, 12, 24, 63}, {kBlue + 15, 44, 50, 63}});
    ramp(p, {{kAmber, 32, 16, 0}, {210, 63, 36, 0}, {215, 63, 60, 20}, {kAmber + 15, 63, 63, 56}});
    ramp(p, {{kOlive, 8, 8, 2}, {kOlive + 9, 40, 44, 16}, {kOlive + 15, 58, 60, 40}});
    ramp(p, {{240, 40, 24, 16}, {243, 60, 48, 40}});
    // The interface colours the library's entry sets, so loading the palette keeps them.
    entry(p, 244, 0, 63, 0);
    entry(p, 245, 0, 0, 63);
    entry(p, 246, 63, 0, 0);
    entry(p, 247, 31, 31, 31);
    entry(p, 248, 32, 0, 0);
    entry(p, 249, 0, 0, 0);
    entry(p, 250, 62, 62, 62);
    entry(p, 251, 48, 48, 52);  // the windows' default colour, which the entry leaves alone
    entry(p, 252, 56, 56, 56);
    entry(p, 253, 41, 41, 41);
    entry(p, 254, 63, 63, 63);
    entry(p, 255, 63, 63, 63);
    // Every byte is checked, so a stop above 63 stops the run instead of writing a file outside
    // the format's range.
    for (uint8_t v : p)
        if (v > 63)
            throw Error("palette value above 63");
    return p;
}

void makePalettes(DataSet& set)
{
    // The two palettes differ only in entries 8..15, the water colours.
    Palette general = makePalette(false);
    Palette strategy = makePalette(true);
    set.write("mirpal.dat", {general.begin(), general.end()});
    set.write("mirel2.pal", {strategy.begin(), strategy.end()});
}

}  // namespace mkdata
