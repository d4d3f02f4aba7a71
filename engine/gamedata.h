// One scene of the isometric map: the scene file ("sce2") names two layer images and five cell
// sub-files: move points ("mvp:"), event points ("evt:"), blocked cells ("mask"), the cells
// where roles go behind the upper layer ("seq2") and the cells that override that ("sseq").
// It also owns the people pictures the scene's roles are drawn from.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "coordrry.h"
#include "lib/file.h"
#include "gdiskrry.h"
#include "gpeplrry.h"
#include "lib/gstream.h"
#include "lib/theobj.h"

// A cell bit map: `bitsPerCell` (1 or 2) bits per cell, least significant first, rows of
// `width` cells. It keeps its own size, so a cell outside it reads as 0, like a missing map.
struct CellBits {
    uint8_t* bits = nullptr;  // GMEM block, null when there is no map
    int16_t width = 0;        // cells
    int16_t height = 0;
    int16_t bitsPerCell = 1;

    // 0..1 (or 0..3 with 2 bits per cell); 0 outside the map and with no map.
    short at(short x, short y) const;
    void release();
};

// What reading a bit-map file gave: a map; no map because the file is not one (another magic,
// no whole header); none because it has a negative size; or no memory for it.
enum class BitsRead { Ok, Foreign, None, Failed };

// Reads a bit-map file from the stream's start: 4-byte magic, int16 width and height in cells,
// then (width * height * bitsPerCell + 7) / 8 bytes, rows of `width` cells. Only the cells of
// the first maxCols columns and maxRows rows are kept, and cells past a cut file's end read 0;
// either is said. Another magic or no whole header (Foreign) and a negative size (None) give
// no map, with a message. `out` is replaced only on Ok. Both games' maps are read so.
BitsRead readCellBits(GStream& s, const char* magic, int bitsPerCell, int maxCols, int maxRows,
                      CellBits& out, const char* name);

// Lays a map read by readCellBits into a block of cols x rows cells (its cells outside them
// dropped, the block's cells it does not cover 0), for readers that index the block by that
// size. No map gives a block of zeros. False (the map unchanged) when there is no memory.
bool layCellBits(CellBits& map, int cols, int rows);

// Reads a point file from the stream's start: 4-byte magic, int16 count, count records
// {int16 id, x, y}. A count outside 0..limit and a short read fail with a message (0).
short readPoints(GStream& s, int limit, std::vector<COORD_ENTRY>& out, const char* name);

// The start of a scene file: the 4-byte magic, then `size` header bytes into b. False on a
// short read, and (printing `notScene`) when the magic is not `magic`.
bool readSceneHead(File& f, const char* magic, uint8_t* b, int size, const char* notScene);

// A layer file seen at another size, for a layer whose own size is not its scene's or that is
// cut short: first `head` (bytes of its own), then `rows` rows of `cols` cells of `cellBytes`
// bytes each. Cell (x, y) is the file's when the file holds it whole (its rows of `fileCols`
// cells start at byte `fileBase`, `fileRows` of them); any other cell is `fill` bytes. Nothing
// of the file is kept: a read fetches the pieces of rows it covers.
class LayerView : public GStream {
public:
    LayerView(GStream& file, int32_t fileLength, int32_t fileBase, int fileCols, int fileRows,
              int cols, int rows, int cellBytes, uint8_t fill,
              std::vector<uint8_t> head = std::vector<uint8_t>());
    int32_t read(void* buf, int32_t n) override;
    uint32_t at() override { return pos_; }
    uint32_t at(uint32_t pos) override { return pos_ = pos; }
    // Bytes in all: the head and the cells.
    int64_t length() const;

private:
    GStream& file_;
    int64_t fileEnd_;  // one past the file's last whole cell
    int64_t fileBase_;
    int fileCols_, fileRows_, cols_, rows_, cellBytes_;
    uint8_t fill_;
    std::vector<uint8_t> head_;
    uint32_t pos_ = 0;
};

// Destroys each layer window, the view it reads through and the file, and empties the tables.
template <class Layer, size_t N>
void releaseLayerFiles(Layer* (&layers)[N], LayerView* (&views)[N], File* (&files)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (layers[i])
            layers[i]->destroy();
        if (views[i])
            views[i]->destroy();
        if (files[i])
            files[i]->destroy();
        layers[i] = nullptr;
        views[i] = nullptr;
        files[i] = nullptr;
    }
}

class GameData : public TheObj {
public:
    static constexpr int32_t kLayerWindow = 4950000;
    static constexpr int kMaxMvp = 2048;
    static constexpr int kMaxEvt = 1024;
    static constexpr int kHeaderSize = 335;
    static constexpr int kNameSize = 40;

    GameData();
    ~GameData() override;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // The directory the scene files are in; "\" is added. 0 (nothing changes) when it does
    // not fit.
    short setDataDir(const char* dir);
    // Loads the scene file dataDir + name and everything it names; 1 or 0. The new scene
    // replaces the old one only when it was read whole (SSE is optional), so on a failure the
    // old scene stays usable, rather than half replaced by the parts read before the failure. `accept`, when given, is asked with the new scene's cells per row
    // and column once it has been read: false keeps the old scene too (0).
    short loadScene(const char* name, const std::function<bool(short cells)>& accept = {});
    // A non-empty path loads those people pictures; an empty path (or null) unloads them.
    short loadRoleFile(const char* path);

    short getLayerCount() const { return layerCount_; }
    short getHeaderWord1() const { return headerWord1_; }
    short getHeaderWord2() const { return headerWord2_; }
    void getCellSize(short* w, short* h) const
    {
        *w = cellWidth_;
        *h = cellHeight_;
    }
    GPeopleArray* getPeople() { return people_; }
    GCoordArray* getMvp() { return mvp_; }
    GCoordArray* getEvt() { return evt_; }
    // Blocks of N x N cells (N = getCells()), or null when the scene has no such map.
    uint8_t* getMskBits() { return msk_.bits; }
    uint8_t* getSeqBits() { return seq_.bits; }
    uint8_t* getSseBits() { return sse_.bits; }
    // The bit maps with their sizes (reads outside them give 0).
    const CellBits& getMsk() const { return msk_; }
    const CellBits& getSeq() const { return seq_; }
    const CellBits& getSse() const { return sse_; }
    // The address of the two layer windows.
    GDiskArray** getLayers() { return layers_; }
    // Size of the layer images in pixels and the cells per row and column of the bit maps.
    short getMapWidth() const { return mapWidth_; }
    short getMapHeight() const { return mapHeight_; }
    short getCells() const { return cells_; }
    const char* getScenePath() const { return scenePath_; }
    const char* getDataDir() const { return dataDir_; }

    // The first CD-ROM drive letter MSCDEX reports, or ' ' when there is none.
    static char getCDDrive();

private:
    struct Staged;
    short readScene(File& file, Staged& st);
    short openLayers(Staged& st, const char* name0, const char* name1);
    short loadPointFile(const char* name, int limit, GCoordArray& into);
    BitsRead loadBitMap(const char* name, const char* magic, int bitsPerCell, int cells,
                        CellBits& into);
    void commit(Staged& st);
    void releaseLayers();

    int16_t layerCount_;
    int16_t headerWord1_, headerWord2_;
    int16_t cellWidth_, cellHeight_;
    GPeopleArray* people_;
    GCoordArray* mvp_;
    GCoordArray* evt_;
    GDiskArray* layers_[2];
    CellBits msk_;
    CellBits seq_;
    CellBits sse_;
    char scenePath_[160];
    char dataDir_[40];
    File* layerFiles_[2];
    LayerView* layerViews_[2];  // layer 1 seen at layer 0's size, when its own differs
    int16_t mapWidth_, mapHeight_, cells_;
};
