#include "gamedata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/gamedata.h"
#include "lib/gmem.h"
#include "lib/gvideo.h"
#include "pc/le.h"

namespace story {

namespace {

// A name field of the scene file; it always ends inside its field.
void takeName(char* dst, const uint8_t* src)
{
    std::memcpy(dst, src, StoryGameData::kNameSize);
    dst[StoryGameData::kNameSize - 1] = '\0';
}

}  // namespace

// A scene read aside: it replaces the loaded one only when it was read whole.
struct StoryGameData::Staged {
    int16_t layerCount = 0, width = 0, height = 0;
    GCellArray* cells = nullptr;
    File* files[kMaxLayers] = {};
    LayerView* views[kMaxLayers] = {};
    StoryDiskArray* layers[kMaxLayers] = {};
    CellBits seq[kMaxLayers - 1];
    CellBits mask;
    GCoordArray mvp, evt;
    int16_t mvpCount = 0, evtCount = 0;
    char cellFile[kNameSize] = {};

    Staged() = default;
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    ~Staged()
    {
        releaseLayerFiles(layers, views, files);
        for (CellBits& b : seq)
            b.release();
        mask.release();
        if (cells)
            cells->destroy();
    }
};

StoryGameData::StoryGameData()
    : people_(new StoryPeopleArray),
      mvp_(new GCoordArray),
      evt_(new GCoordArray),
      cells_(new GCellArray)
{
    GVIDEO::getPalette(reinterpret_cast<char*>(palette_));
}

StoryGameData::~StoryGameData()
{
    mvp_->destroy();
    evt_->destroy();
    releaseLayers();
    cells_->destroy();
    people_->destroy();
}

short StoryGameData::destroy()
{
    delete this;
    return 1;
}

void StoryGameData::releaseLayers()
{
    releaseLayerFiles(layers_, layerViews_, layerFiles_);
    for (CellBits& b : seqLayers_)
        b.release();
    mask_.release();
}

short StoryGameData::setDataDir(const char* dir)
{
    if (!dir || std::strlen(dir) + 2 > sizeof dataDir_)
        return 0;
    std::snprintf(dataDir_, sizeof dataDir_, "%s\\", dir);
    return 1;
}

void StoryGameData::setPalette(const uint8_t* pal)
{
    if (pal)
        std::memcpy(palette_, pal, sizeof palette_);
}

bool StoryGameData::join(char* out, const char* name) const
{
    const size_t a = std::strlen(dataDir_), b = std::strlen(name);
    if (a + b + 1 > sizeof scenePath_)
        return false;
    std::memcpy(out, dataDir_, a);
    std::memcpy(out + a, name, b + 1);
    return true;
}

short StoryGameData::seqAt(short layer, short x, short y) const
{
    if (layer < 1 || layer >= layerCount_)
        return 0;
    return seqLayers_[layer - 1].at(x, y);
}

short StoryGameData::maskAt(short x, short y) const { return mask_.at(x, y); }

short StoryGameData::load(const char* sceneName, const char* peopleFile)
{
    if (!sceneName)
        sceneName = "";
    if (!join(scenePath_, sceneName)) {
        std::printf("ERROR! Failed to open the scene file %s!!!\n", sceneName);
        return 0;
    }
    Staged st;
    File* file = new File(scenePath_);
    short ok = file->open(File::kRead);
    if (!ok)
        std::printf("ERROR! Failed to open the scene file %s!!!\n", sceneName);
    else
        ok = readScene(*file, st);
    file->destroy();
    if (!ok)
        return 0;

    // The people pictures come last; the role objects keep pointing at the one people array,
    // which keeps what it held when a load fails.
    char path[sizeof scenePath_];
    if (!peopleFile || !peopleFile[0]) {
        people_->unload();
    } else if (!join(path, peopleFile) || !people_->load(path)) {
        std::printf("ERROR! Failed to read the role file %s!!!", peopleFile);
        return 0;
    }
    commit(st);
    return 1;
}

short StoryGameData::readScene(File& f, Staged& st)
{
    uint8_t b[kNameSize];
    if (!readSceneHead(f, "scen", b, 6, "Not a Scene File!!!"))
        return 0;
    st.layerCount = le::get16(b);
    st.width = le::get16(b + 2);
    st.height = le::get16(b + 4);
    // The play window indexes every layer by the scene's size.
    if (st.layerCount < 1 || st.layerCount > kMaxLayers || st.width < 1 || st.height < 1) {
        std::printf("Bad scene %s: %d layers of %d x %d cells.\n", scenePath_, st.layerCount,
                    st.width, st.height);
        return 0;
    }

    char name[kNameSize];
    char path[sizeof scenePath_];
    auto nextName = [&]() {
        if (f.read(b, kNameSize) != kNameSize)
            return false;
        takeName(name, b);
        return true;
    };
    if (!nextName())
        return 0;
    std::memcpy(st.cellFile, name, kNameSize);
    if (!join(path, name)) {
        std::printf("ERROR! Failed to open the cell file %s !!!", name);
        return 0;
    }
    {
        File cellFile(path);
        if (!cellFile.open(File::kRead)) {
            std::printf("ERROR! Failed to open the cell file %s !!!", name);
            return 0;
        }
        st.cells = new GCellArray;
        if (!st.cells->read(&cellFile)) {
            std::printf("Failed to read icon!\n");
            return 0;
        }
    }

    for (int i = 0; i < st.layerCount; ++i)
        if (!nextName() || !openLayer(name, st, i))
            return 0;
    // The seq layers and the mask are laid out at the scene's size, which the scene file gives
    // and the map layers' files need not hold: a scene whose maps would take more memory than
    // its map layers hold is refused, so a small file cannot claim a size that costs far more.
    const int64_t cells = int64_t(st.width) * st.height;
    const int64_t maps = (st.layerCount - 1) * ((2 * cells + 7) / 8) + (cells + 7) / 8;
    int64_t held = 0;
    for (int i = 0; i < st.layerCount; ++i)
        held += std::max(st.files[i]->size(), 0);
    if (maps > held) {
        std::printf("The scene %s has %d x %d cells, more than its map layers hold.\n",
                    scenePath_, st.width, st.height);
        return 0;
    }
    for (int i = 1; i < st.layerCount; ++i)
        if (!nextName() || !loadBits(name, "seq ", 2, st, st.seq[i - 1]))
            return 0;
    if (!nextName())  // a name the game does not use
        return 0;
    if (!nextName() || !loadPoints(name, st.mvp, &st.mvpCount))
        return 0;
    if (!nextName() || !loadPoints(name, st.evt, &st.evtCount))
        return 0;
    if (!nextName() || !loadBits(name, "mask", 1, st, st.mask))
        return 0;
    if (f.read(b, 1) != 1 || b[0] != '$') {
        std::printf("ERROR! Not a Scene File!!!");
        return 0;
    }
    return 1;
}

// A map layer is taken at the scene's size as far as its file holds it: the cells of a layer
// wider or higher than the scene that lie outside it are skipped, and the cells a smaller or cut
// layer lacks (or one without a whole header or with a negative size) have no tile (-1), each
// said. (Read at its own size, a layer of another size would be indexed off its rows by the
// scene's width, and the cells a cut file lacks would keep whatever the window held before.)
// The magic word is read and not tested.
short StoryGameData::openLayer(const char* name, Staged& st, int i)
{
    char path[sizeof scenePath_];
    if (!join(path, name))
        return 0;
    st.files[i] = new File(path);
    File& f = *st.files[i];
    if (!f.open(File::kRead))
        return 0;
    uint8_t head[8];
    const int32_t size = f.size();
    const bool whole = f.at(0) == 0 && f.read(head, 8) == 8;
    const int w = whole ? le::get16(head + 4) : 0, h = whole ? le::get16(head + 6) : 0;
    const int64_t cells = int64_t(st.width) * st.height;
    const bool fits = whole && w == st.width && h == st.height && int64_t(size) >= 8 + 2 * cells;
    if (!whole)
        std::printf("The map layer %s has no whole header: its cells have no tile.\n", path);
    else if (w < 0 || h < 0)
        std::printf("The map layer %s has %d x %d cells: none are taken.\n", path, w, h);
    else if (w != st.width || h != st.height)
        std::printf(
            "The map layer %s has %d x %d cells; the scene has %d x %d: the cells outside it "
            "are skipped, those it lacks have no tile.\n",
            path, w, h, st.width, st.height);
    else if (!fits)
        std::printf("The map layer %s is cut short: the cells it lacks have no tile.\n", path);
    GStream* from = &f;
    uint32_t base = 8;
    if (!fits) {
        st.views[i] = new LayerView(f, size, 8, w, h, st.width, st.height, 2, 0xFF);
        from = st.views[i];
        base = 0;
    }
    if (from->at(base) != base)
        return 0;
    st.layers[i] = new StoryDiskArray(from, kLayerWindow, int32_t(2 * cells));
    if (st.layers[i]->isEmpty()) {
        std::printf("Not enought memory to read map!\n");
        return 0;
    }
    return 1;
}

// A seq layer or the mask: read as the strategy game's bit maps are (the cells inside the
// scene that the file holds, the rest 0, each said) and laid out at the scene's size, which is
// how the play window reads them. A file that does not open, is no such map (another magic, no
// whole header) or finds no memory fails the scene.
bool StoryGameData::loadBits(const char* name, const char* magic, int bitsPerCell, Staged& st,
                             CellBits& into)
{
    char path[sizeof scenePath_];
    if (!join(path, name))
        return false;
    File f(path);
    if (!f.open(File::kRead))
        return false;
    CellBits map;
    map.bitsPerCell = int16_t(bitsPerCell);
    const BitsRead r = readCellBits(f, magic, bitsPerCell, st.width, st.height, map, path);
    if (r == BitsRead::Foreign || r == BitsRead::Failed || !layCellBits(map, st.width, st.height)) {
        map.release();
        return false;
    }
    into.release();
    into = map;
    return true;
}

short StoryGameData::loadPoints(const char* name, GCoordArray& into, int16_t* count)
{
    char path[sizeof scenePath_];
    if (!join(path, name))
        return 0;
    File f(path);
    std::vector<COORD_ENTRY> points;
    if (!f.open(File::kRead) || !readPoints(f, 0x7FFF, points, path))
        return 0;
    into.release();
    if (!into.alloc(int16_t(points.size())))
        return 0;
    for (const COORD_ENTRY& p : points)
        into.set(p.x, p.y, p.id);
    *count = int16_t(points.size());
    return 1;
}

void StoryGameData::commit(Staged& st)
{
    releaseLayers();
    for (int i = 0; i < kMaxLayers; ++i) {
        layers_[i] = st.layers[i];
        layerViews_[i] = st.views[i];
        layerFiles_[i] = st.files[i];
        st.layers[i] = nullptr;
        st.views[i] = nullptr;
        st.files[i] = nullptr;
    }
    for (int i = 0; i < kMaxLayers - 1; ++i)
        std::swap(seqLayers_[i], st.seq[i]);
    std::swap(mask_, st.mask);
    std::swap(cells_, st.cells);
    std::memcpy(palette_, cells_->palette(), sizeof palette_);
    std::memcpy(cellFile_, st.cellFile, sizeof cellFile_);
    layerCount_ = st.layerCount;
    mapWidth_ = st.width;
    mapHeight_ = st.height;
    mvp_->swapEntries(st.mvp);
    evt_->swapEntries(st.evt);
    mvpCount_ = st.mvpCount;
    evtCount_ = st.evtCount;
}

}  // namespace story
