// Video BIOS calls: DAC entries, palette loads through the ports, whole loads on retraces, ROM
// font.
#include <set>

#include "video_fixture.h"

namespace {

using GVideoTest = CardTest;

std::vector<char> rampPalette()
{
    std::vector<char> pal(768);
    for (int i = 0; i < 768; ++i)
        pal[i] = char((i * 5 + 1) % 64);
    return pal;
}

TEST_F(GVideoTest, DacEntryRoundTripsThroughTheBios)
{
    GVIDEO::setDAC(252, 56, 41, 7);
    uint8_t r = 0, g = 0, b = 0;
    GVIDEO::getDAC(252, &r, &g, &b);
    EXPECT_EQ(r, 56);
    EXPECT_EQ(g, 41);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(pc::card().dac[252 * 3 + 1], 41);

    std::vector<char> all(768, 'x');
    GVIDEO::getPalette(all.data());
    EXPECT_EQ(0, std::memcmp(all.data(), pc::card().dac, 768));
}

TEST_F(GVideoTest, PartialLoadsWriteFromThePalettesStart)
{
    struct Case {
        short start, count;
        std::vector<int> changed;  // DAC entries written, in the order of pal's entries
    } cases[] = {
        {250, 6, {250, 251, 252, 253, 254, 255}},
        {254, 4, {254, 255, 0, 1}},  // the DAC index wraps
        {7, 0, {}},
    };
    const std::vector<char> pal = rampPalette();
    for (const Case& c : cases) {
        power();
        GVIDEO::setPalette(pal.data(), c.start, c.count);
        std::set<int> written(c.changed.begin(), c.changed.end());
        for (size_t i = 0; i < c.changed.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(pc::card().dac[c.changed[i] * 3 + k], pal[i * 3 + k]) << c.start;
        for (int e = 0; e < 256; ++e)
            if (!written.count(e)) {
                EXPECT_EQ(pc::card().dac[e * 3], 0) << c.start << " entry " << e;
            }
    }
    // A count of 0 still sets the write index.
    pc::outp(0x3C9, 11);
    pc::outp(0x3C9, 12);
    pc::outp(0x3C9, 13);
    EXPECT_EQ(pc::card().dac[7 * 3 + 2], 13);
}

TEST_F(GVideoTest, MoreThan256EntriesIsAnAssertion)
{
    const std::vector<char> pal(257 * 3, 1);
    EXPECT_EXIT(GVIDEO::setPalette(pal.data(), 0, 257), ::testing::ExitedWithCode(3), "");
}

// Records the DAC's change count at every poll of the retrace bit.
class RetraceWatch : public pc::Headless {
public:
    void poll(pc::Poll why) override
    {
        if (why == pc::Poll::Retrace)
            generations.insert(pc::card().dacGeneration);
        Headless::poll(why);
    }
    std::set<uint32_t> generations;
};

TEST_F(GVideoTest, WholeLoadComesInThreeBurstsAfterRetraces)
{
    auto* watch = new RetraceWatch;
    pc::setFrontend(watch);
    const std::vector<char> pal = rampPalette();
    const uint32_t g0 = pc::card().dacGeneration;
    GVIDEO::setPalette(pal.data());
    EXPECT_EQ(0, std::memcmp(pal.data(), pc::card().dac, 768));
    // The retrace is waited for before each burst, never inside one: 85, 85 and 86 entries.
    EXPECT_EQ(watch->generations, (std::set<uint32_t>{g0, g0 + 85, g0 + 170}));
    EXPECT_EQ(pc::card().dacGeneration, g0 + 256);
}

TEST_F(GVideoTest, RomFontsReplaceEachOther)
{
    GVIDEO::initBiosFont(3);
    Font* eight = GVIDEO::sysFont;
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->kind, 'm');
    EXPECT_EQ(eight->width, 8);
    EXPECT_EQ(eight->height, 8);

    // Code 65 of the 8x8 font: the eight bytes at the table's address + 520.
    EXPECT_EQ(eight->getGlyph(eight, 65), 8);
    EXPECT_EQ(0, std::memcmp(eight->buffer, pc::linearPtr(eight->address + 520), 8));
    EXPECT_NE(0, std::memcmp(eight->buffer, std::vector<char>(8, 0).data(), 8));  // 'A' has pixels

    // Codes outside the table give an empty glyph rather than memory before or after it.
    for (short code : {short(-1), short(256), short(0xB0A1 - 65536)}) {
        std::memset(eight->buffer, 0x55, 8);
        EXPECT_EQ(getBiosFont(eight, code), 8);
        EXPECT_EQ(0, std::memcmp(eight->buffer, std::vector<char>(8, 0).data(), 8)) << code;
    }

    struct Case {
        uint8_t type;
        int height;
    } cases[] = {{6, 16}, {2, 14}, {9, 8}};  // an unknown type is the 8x8 font
    for (const Case& c : cases) {
        GVIDEO::initBiosFont(c.type);
        Font* f = GVIDEO::sysFont;
        EXPECT_EQ(f->height, c.height);
        EXPECT_EQ(f->bytesPerGlyph, c.height);
        EXPECT_EQ(f->getGlyph(f, 'A'), 8);
        EXPECT_EQ(0, std::memcmp(f->buffer, pc::linearPtr(f->address + 'A' * c.height),
                                 size_t(c.height)));
    }
}

}  // namespace
