// One scene of the role-playing mode's tile maps. The scene file ("scen") names a cell file of
// tiles, up to eight map layers of cell numbers ("map "), a 2-bit "seq " layer for each layer
// above the first, the move points ("mvp:"), the event points ("evt:") and a blocked-cell
// mask ("mask"); the scene also owns the people pictures its roles are drawn from.
//
// Scene file: "scen", int16 layer count n (1..8), int16 width and height in cells, the cell
// file name (40 bytes), n layer names, n - 1 seq layer names, one unused name, the MVP, EVT and
// mask names (40 bytes each), '$'.
#pragma once

#include <cstdint>

#include "engine/coordrry.h"
#include "engine/gamedata.h"
#include "lib/file.h"
#include "lib/theobj.h"
#include "gcellrry.h"
#include "gdiskrry.h"
#include "gpeplrry.h"

namespace story {

class StoryGameData : public TheObj {
public:
    static constexpr int kMaxLayers = 8;
    static constexpr int kNameSize = 40;
    static constexpr int32_t kLayerWindow = 20000;  // bytes of a layer held in memory

    // The cell array, the people array and the two point arrays; the palette is the one the
    // card shows now.
    StoryGameData();
    ~StoryGameData() override;
    StoryGameData(const StoryGameData&) = delete;
    StoryGameData& operator=(const StoryGameData&) = delete;
    short destroy() override;

    // The directory of the scene files; "\" is added. 0 (nothing changes) when it does not fit.
    short setDataDir(const char* dir);
    // Loads the scene file dataDir + sceneName with everything it names, then the people file
    // dataDir + peopleFile (an empty name unloads the people pictures). 1 or 0. The scene is
    // read and checked whole before it replaces the loaded one, so after a failure the scene
    // before is still there, unchanged (destroyed part by part as the new one loads, it would
    // be gone under the play window that still draws it). Every layer, seq layer and mask is taken at the scene's
    // size, as far as its file holds it (see the reader).
    short load(const char* sceneName, const char* peopleFile);

    short getLayerCount() const { return layerCount_; }
    short getMapWidth() const { return mapWidth_; }
    short getMapHeight() const { return mapHeight_; }
    void getMapSize(short* w, short* h) const
    {
        *w = mapWidth_;
        *h = mapHeight_;
    }
    StoryPeopleArray* getPeople() { return people_; }
    GCoordArray* getMvp() { return mvp_; }
    GCoordArray* getEvt() { return evt_; }
    // Map layer i (0..7), null when the scene has no such layer.
    StoryDiskArray* getLayer(short i) { return (i >= 0 && i < kMaxLayers) ? layers_[i] : nullptr; }
    // The 2-bit layer of map layer i (1..7): four cells a byte, lowest bits first, index
    // y x width + x; null outside 1..7 and for layers the scene does not have.
    uint8_t* getSeqLayer(short i)
    {
        return (i >= 1 && i < kMaxLayers) ? seqLayers_[i - 1].bits : nullptr;
    }
    // Blocked cells, one bit each (1 = blocked), lowest bit first, index y x width + x.
    uint8_t* getMask() { return mask_.bits; }
    GCellArray* getCells() { return cells_; }
    const char* getCellFile() const { return cellFile_; }
    const char* getScenePath() const { return scenePath_; }
    const char* getDataDir() const { return dataDir_; }
    uint8_t* getPalette() { return palette_; }
    void setPalette(const uint8_t* pal);
    // The 2-bit value and the mask bit of a cell; 0 outside the map or without the layer.
    short seqAt(short layer, short x, short y) const;
    short maskAt(short x, short y) const;

private:
    struct Staged;
    short readScene(File& f, Staged& st);
    short openLayer(const char* name, Staged& st, int i);
    bool loadBits(const char* name, const char* magic, int bitsPerCell, Staged& st,
                  CellBits& into);
    short loadPoints(const char* name, GCoordArray& into, int16_t* count);
    bool join(char* out, const char* name) const;
    void commit(Staged& st);
    void releaseLayers();

    int16_t mvpCount_ = 0, evtCount_ = 0;
    int16_t layerCount_ = 1;
    int16_t mapWidth_ = 0, mapHeight_ = 0;
    StoryPeopleArray* people_;
    GCoordArray* mvp_;
    GCoordArray* evt_;
    StoryDiskArray* layers_[kMaxLayers] = {};
    CellBits seqLayers_[kMaxLayers - 1];  // each of the scene's size
    CellBits mask_;
    char scenePath_[160] = {};
    char dataDir_[40] = {};
    GCellArray* cells_;
    uint8_t palette_[768] = {};
    File* layerFiles_[kMaxLayers] = {};
    LayerView* layerViews_[kMaxLayers] = {};  // a layer seen at the scene's size, when needed
    char cellFile_[40] = {};
};

}  // namespace story
