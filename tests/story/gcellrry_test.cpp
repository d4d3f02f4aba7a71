// Cell files: tiles and attributes read whole, tile headers, bounds of tile numbers, every kind
// of damaged file refused with the tiles held before kept, and the fixed-size mode.
#include "story/gcellrry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/gmem.h"

#include "tests/engine/engine_files.h"
#include "tests/support/capture.h"

namespace {

using story::GCellArray;

// A cell file of n tiles of w x h; tile i is filled with i + 1, attribute i is i % 2.
std::string cellFile(int n, int w, int h, int countField = -1)
{
    Bytes b;
    b.raw("cels").i16(w).i16(h).raw(std::string(4, '\0')).i16(countField < 0 ? n : countField);
    for (int i = 0; i < 768; ++i)
        b.u8(i % 64);
    b.u8('C');
    for (int i = 0; i < n; ++i)
        b.i16(0).i16(0).raw(std::string(size_t(w * h), char(i + 1)));
    b.u8('M');
    for (int i = 0; i < n; ++i)
        b.u8(i % 2);
    return b.s;
}

int pixel(const char* tile, int at) { return uint8_t(tile[4 + at]); }

TEST(GCellArrayTest, ReadsTilesWithTheirSizeAndAttributes)
{
    GCellArray cells;
    MemStream s(cellFile(3, 4, 2) + "after");
    ASSERT_EQ(cells.read(&s), 1);
    EXPECT_EQ(cells.count(), 3);
    EXPECT_EQ(cells.tileWidth(), 4);
    EXPECT_EQ(cells.tileHeight(), 2);
    EXPECT_EQ(cells.tileBytes(), 4 * 2 + 4);
    EXPECT_EQ(cells.palette()[5], 5);
    EXPECT_EQ(s.at(), uint32_t(cellFile(3, 4, 2).size()));  // the reader stops after the file
    for (short i = 0; i < 3; ++i) {
        const char* t = cells.tile(i);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(le::get16(t), 4);  // the header's size, whatever the record said
        EXPECT_EQ(le::get16(t + 2), 2);
        EXPECT_EQ(pixel(t, 7), i + 1);
        EXPECT_EQ(cells.tiles()[i], t);
        EXPECT_EQ(cells.attribute(i), i % 2);
    }
    // Tile numbers outside the file: no tile, attribute 0, nothing set.
    for (short i : {-1, 3, 2047, -32768}) {
        EXPECT_EQ(cells.tile(i), nullptr) << i;
        EXPECT_EQ(cells.attribute(i), 0) << i;
        cells.setAttribute(i, 9);
        EXPECT_EQ(cells.setTile(i, cells.tile(0)), 0) << i;
    }
    EXPECT_EQ(cells.attributes()[3], 0);  // the cell past the last tile was not set
    cells.setAttribute(0, 6);
    EXPECT_EQ(cells.attribute(0), 6);
    cells.setAttribute(2, 7);
    EXPECT_EQ(cells.attribute(2), 7);
    EXPECT_EQ(cells.setTile(1, cells.tile(2)), 1);
    EXPECT_EQ(pixel(cells.tile(1), 0), 3);
}

TEST(GCellArrayTest, DamagedFilesAreRefusedAndTheTilesHeldStay)
{
    const std::string good = cellFile(2, 3, 3);
    const std::string tooMany = cellFile(0, 2, 2, 2049);
    const struct {
        std::string bytes;
        const char* what;
    } cases[] = {
        {"", "an empty file"},
        {good.substr(0, 781), "a header cut"},
        {"cel2" + good.substr(4), "another magic"},
        {good.substr(0, 782) + "X" + good.substr(783), "no 'C'"},
        {good.substr(0, good.size() - 3), "the attributes cut"},
        {good.substr(0, 790), "the tiles cut"},
        {cellFile(2, 3, 3).replace(783 + 2 * 13, 1, "N"), "no 'M'"},
        {tooMany, "2049 tiles"},
        {cellFile(0, 2, 2, -1 & 0xFFFF), "a negative count"},
        {cellFile(2, 0, 3), "tiles without width"},
        {cellFile(2, 3, 0), "tiles without height"},
        // 2048 x (32767 x 32767 + 4) bytes of tiles, more than a file can hold.
        {cellFile(0, 32767, 32767, 2048), "tiles past a file's length"},
        {cellFile(0, 641, 1), "no tile of a size wider than the screen"},
        {cellFile(0, 1, 481), "no tile of a size higher than the screen"},
        {cellFile(1, -4 & 0xFFFF, 2), "a negative width"},
        {cellFile(3, 100, 100, 3).substr(0, 900), "a count the file does not back"},
    };
    GCellArray cells;
    MemStream first(cellFile(5, 2, 2));
    ASSERT_EQ(cells.read(&first), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemStream s(c.bytes);
        EXPECT_EQ(cells.read(&s), 0);
        EXPECT_EQ(cells.count(), 5);
        ASSERT_NE(cells.tile(4), nullptr);
        EXPECT_EQ(pixel(cells.tile(4), 3), 5);
        EXPECT_EQ(cells.attribute(3), 1);
    }
    // The most tiles a file may hold, and none.
    MemStream most(cellFile(2048, 1, 1));
    EXPECT_EQ(cells.read(&most), 1);
    EXPECT_EQ(cells.count(), 2048);
    EXPECT_NE(cells.tile(2047), nullptr);
    // Tiles of any size: wider and higher than the screen.
    for (const auto& [w, h] : {std::pair{641, 1}, std::pair{1, 481}}) {
        MemStream big(cellFile(2, w, h));
        ASSERT_EQ(cells.read(&big), 1) << w << "x" << h;
        EXPECT_EQ(cells.tileWidth(), w);
        EXPECT_EQ(cells.tileBytes(), w * h + 4);
        ASSERT_NE(cells.tile(1), nullptr);
        EXPECT_EQ(le::get16(cells.tile(1)), w);
        EXPECT_EQ(pixel(cells.tile(1), w * h - 1), 2);
    }
    MemStream noneOfTheScreen(cellFile(0, 640, 480));
    EXPECT_EQ(cells.read(&noneOfTheScreen), 1);
    EXPECT_EQ(cells.tileWidth(), 640);
    MemStream one(cellFile(1, 2, 3));
    ASSERT_EQ(cells.read(&one), 1);
    ASSERT_NE(cells.tile(0), nullptr);
    EXPECT_EQ(pixel(cells.tile(0), 0), 1);
    EXPECT_EQ(pixel(cells.tile(0), 5), 1);
    MemStream none(cellFile(0, 8, 8));
    EXPECT_EQ(cells.read(&none), 1);
    EXPECT_EQ(cells.count(), 0);
    EXPECT_EQ(cells.tile(0), nullptr);
}

// Fixed mode keeps one block for n tiles of a size: a file with more tiles, or larger ones,
// would not fit and is refused.
TEST(GCellArrayTest, FixedModeTakesWhatFitsItsBlock)
{
    captureStdout();
    GCellArray cells(4, 3, 3);
    EXPECT_EQ(capturedStdout(), "INIT FIX_SIZE_ICON 4 -- 52\n");
    ASSERT_EQ(cells.isFixed(), 1);
    MemStream two(cellFile(2, 3, 3));
    ASSERT_EQ(cells.read(&two), 1);
    const char* block = cells.tile(0);
    MemStream four(cellFile(4, 2, 2));
    ASSERT_EQ(cells.read(&four), 1);
    EXPECT_EQ(cells.tile(0), block);  // the same block
    EXPECT_EQ(cells.count(), 4);
    EXPECT_EQ(pixel(cells.tile(3), 3), 4);
    // Exactly the tiles the block was made for: 4 of 3 x 3 fill its 52 bytes.
    MemStream full(cellFile(4, 3, 3));
    ASSERT_EQ(cells.read(&full), 1);
    EXPECT_EQ(cells.tile(0), block);
    EXPECT_EQ(cells.count(), 4);
    EXPECT_EQ(cells.tileWidth(), 3);
    EXPECT_EQ(pixel(cells.tile(3), 8), 4);

    for (const std::string& bytes : {cellFile(5, 1, 1), cellFile(4, 4, 3)}) {
        MemStream s(bytes);
        captureStdout();
        EXPECT_EQ(cells.read(&s), 0);
        EXPECT_EQ(capturedStdout(), "ERROR: icon# > FIX_SIZE 4\n");
        EXPECT_EQ(cells.count(), 4);
    }

    // One tile, or tiles of one pixel, make a fixed block as well, and so do as many tiles as
    // the tile table holds (2048) and tiles of the screen's size (640 x 480). A block for more
    // tiles, for larger ones or for tiles without a width or a height is not made.
    const char* const refused = "WARN: Not enought memory to init FIX_ICON_SIZE mode!\n";
    const struct {
        short n, w, h;
        const char* printed;
    } sizes[] = {
        {1, 3, 3, "INIT FIX_SIZE_ICON 1 -- 13\n"},
        {2, 1, 1, "INIT FIX_SIZE_ICON 2 -- 10\n"},
        {2048, 1, 1, "INIT FIX_SIZE_ICON 2048 -- 10240\n"},
        {2049, 1, 1, refused},
        {1, 640, 480, "INIT FIX_SIZE_ICON 1 -- 307204\n"},
        {1, 641, 1, refused},
        {1, 1, 481, refused},
        {2, 0, 3, refused},
        {2, 3, 0, refused},
    };
    for (const auto& z : sizes) {
        SCOPED_TRACE(testing::Message() << z.n << " of " << z.w << " x " << z.h);
        captureStdout();
        GCellArray fixed(z.n, z.w, z.h);
        EXPECT_EQ(capturedStdout(), z.printed);
        EXPECT_EQ(fixed.isFixed(), z.printed == refused ? 0 : 1);
    }

    captureStdout();
    GCellArray none(0, 3, 3);
    EXPECT_EQ(capturedStdout(), "WARN: Not enought memory to init FIX_ICON_SIZE mode!\n");
    EXPECT_EQ(none.isFixed(), 0);
}

// Without the memory for the tiles the read fails with its message; the array keeps what it held.
TEST(GCellArrayTest, ACellFileWithoutMemoryForItsTilesIsRefused)
{
    GCellArray cells;
    MemStream first(cellFile(2, 2, 2));
    ASSERT_EQ(cells.read(&first), 1);
    // Every block of the memory table in use: the next allocation finds none.
    captureStdout();
    std::vector<void*> taken;
    while (void* p = GMEM::allocMem(1, "test", __LINE__))
        taken.push_back(p);
    MemStream s(cellFile(3, 2, 2));
    const short got = cells.read(&s);
    for (void* p : taken)
        GMEM::freeMem(p, "test", __LINE__);
    const std::string printed = capturedStdout();
    EXPECT_EQ(got, 0);
    EXPECT_NE(printed.find("Failed to alloc memory for icon!\n"), std::string::npos) << printed;
    EXPECT_EQ(cells.count(), 2);
    MemStream again(cellFile(3, 2, 2));
    EXPECT_EQ(cells.read(&again), 1);
}

}  // namespace
