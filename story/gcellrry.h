// The tiles of a cell file ("cels"): square cell pictures of one size with their palette and
// one attribute byte per tile (nonzero = the leader may walk on it), from which the role-playing
// mode's maps are drawn.
//
// Cell file: the 782-byte header below, 'C', count tiles of {int16 w, int16 h, w x h pixels},
// 'M', count attribute bytes.
#pragma once

#include <cstdint>

#include "lib/gstream.h"
#include "lib/theobj.h"
#include "pc/le.h"

namespace story {

struct CELS_HEADER {
    char magic[4];  // "cels"
    le16 width;     // of every tile
    le16 height;
    uint8_t kept[4];
    le16 count;            // tiles, at most 2048
    uint8_t palette[768];  // 256 x {red, green, blue}, 6-bit values
};
static_assert(sizeof(CELS_HEADER) == 782);

class GCellArray : public TheObj {
public:
    static constexpr int kMaxTiles = 2048;
    static constexpr int kHeaderSize = 782;
    // The fixed block is made for tiles no larger than the screen; a file's tiles may be any
    // size, as long as it holds at least one of them.
    static constexpr int kMaxWidth = 640, kMaxHeight = 480;

    GCellArray();
    // Fixed mode: one block for n tiles of w x h is allocated now and used by every later read,
    // which then takes at most n tiles of at most that size. Without the memory the array stays
    // in normal mode.
    GCellArray(short n, short w, short h);
    ~GCellArray() override;
    GCellArray(const GCellArray&) = delete;
    GCellArray& operator=(const GCellArray&) = delete;
    short destroy() override;

    // Reads a cell file from the stream's position; 1 on success. The file is checked whole
    // before it replaces the tiles held: a failure leaves the array as it was.
    short read(GStream* file);
    // Tile i as an image buffer with its header rewritten to {tile width, tile height}; null
    // outside 0..count-1.
    char* tile(short i);
    // Copies a tile's bytes (header included) into tile i; 0 outside 0..count-1.
    short setTile(short i, const char* picture);
    // Tile i's attribute byte; 0 outside 0..count-1, where setting is ignored.
    uint8_t attribute(short i) const;
    void setAttribute(short i, uint8_t value);
    char** tiles() { return tiles_; }
    uint8_t* attributes() { return attributes_; }

    short count() const { return header_.count; }
    void tileSize(short* w, short* h) const
    {
        *w = header_.width;
        *h = header_.height;
    }
    short tileWidth() const { return header_.width; }
    short tileHeight() const { return header_.height; }
    int32_t tileBytes() const { return tileSize_; }  // w x h + 4
    const uint8_t* palette() const { return header_.palette; }
    short isFixed() const { return fixedMode_; }
    short fixedCount() const { return fixedCount_; }

private:
    void release();

    int32_t tileSize_ = 0;
    CELS_HEADER header_{};
    char* data_ = nullptr;  // GMEM block of count tiles
    char* tiles_[kMaxTiles] = {};
    uint8_t attributes_[kMaxTiles] = {};
    int16_t fixedMode_ = 0;
    int16_t fixedCount_ = 0;
    uint32_t fixedBytes_ = 0;  // size of the fixed block
};

}  // namespace story
