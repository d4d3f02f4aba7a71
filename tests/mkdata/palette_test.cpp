// The sample palettes: 768 bytes of 6-bit values that keep the interface colours and give
// the cycled water entries distinct colours.
#include <gtest/gtest.h>

#include <set>

#include "tests/mkdata/reference.h"

namespace {

TEST(Palette, BothFilesAreSixBitPalettesThatKeepTheInterfaceColours)
{
    // The colours the library's entry sets before a palette file replaces all 256 entries.
    const int ui[][4] = {{249, 0, 0, 0},    {255, 63, 63, 63}, {246, 63, 0, 0},   {244, 0, 63, 0},
                         {245, 0, 0, 63},   {252, 56, 56, 56}, {253, 41, 41, 41}, {254, 63, 63, 63},
                         {250, 62, 62, 62}, {248, 32, 0, 0},   {247, 31, 31, 31}};
    for (const char* name : {"mirpal.dat", "mirel2.pal"}) {
        const std::vector<uint8_t> p = ref::readFile(ref::dataDir() / name);
        ASSERT_EQ(p.size(), 768u) << name;
        for (size_t i = 0; i < p.size(); ++i)
            ASSERT_LE(p[i], 63) << name << " byte " << i;
        for (const auto& e : ui)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(p[size_t(3 * e[0] + k)], e[k + 1]) << name << " entry " << e[0];
        // Black background, and a bright text highlight (66) on it.
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << name;
        EXPECT_GT(p[3 * 66] + p[3 * 66 + 1] + p[3 * 66 + 2], 120) << name;
        // Entries that programs cycle (8..15 water, 80..95 and 88..95): distinct colours.
        for (int first : {8, 80}) {
            std::set<std::array<uint8_t, 3>> seen;
            for (int i = first; i < first + (first == 8 ? 8 : 16); ++i)
                seen.insert({p[size_t(3 * i)], p[size_t(3 * i + 1)], p[size_t(3 * i + 2)]});
            EXPECT_GE(seen.size(), first == 8 ? 7u : 14u) << name << " entries from " << first;
        }
    }
}

}  // namespace
