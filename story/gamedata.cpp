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

void freeBits(uint8_t*& p)
{
    if (p)
        GMEM::freeMem(p, "gamedata", __LINE__);
    p = nullptr;
}

}  // namespace

// A scene read aside: it replaces the loaded one only when it was read whole.
struct StoryGameData::Staged {
    int16_t layerCount = 0, width = 0, height = 0;
    GCellArray* cells = nullptr;
    File* files[kMaxLayers] = {};
    StoryDiskArray* layers[kMaxLayers] = {};
    uint8_t* seq[kMaxLayers - 1] = {};
    uint8_t* mask = nullptr;
    GCoordArray mvp, evt;
    int16_t mvpCount = 0, evtCount = 0;
    char cellFile[kNameSize] = {};

    Staged() = default;
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    ~Staged()
    {
        for (int i = 0; i < kMaxLayers; ++i) {
            if (layers[i])
                layers[i]->destroy();
            if (files[i])
                files[i]->destroy();
        }
        for (uint8_t*& p : seq)
            freeBits(p);
        freeBits(mask);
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
    releaseLayerFiles(layers_, layerFiles_);
    for (uint8_t*& p : seqLayers_)
        freeBits(p);
    freeBits(mask_);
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
    if (layer < 1 || layer >= layerCount_ || !seqLayers_[layer - 1] || x < 0 || y < 0 ||
        x >= mapWidth_ || y >= mapHeight_)
        return 0;
    const int32_t i = int32_t(y) * mapWidth_ + x;
    return short((seqLayers_[layer - 1][i / 4] >> (2 * (i % 4))) & 3);
}

short StoryGameData::maskAt(short x, short y) const
{
    if (!mask_ || x < 0 || y < 0 || x >= mapWidth_ || y >= mapHeight_)
        return 0;
    const int32_t i = int32_t(y) * mapWidth_ + x;
    return short((mask_[i / 8] >> (i % 8)) & 1);
}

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
    for (int i = 1; i < st.layerCount; ++i) {
        if (!nextName())
            return 0;
        st.seq[i - 1] = loadBits(name, "seq ", 2, st);
        if (!st.seq[i - 1])
            return 0;
    }
    if (!nextName())  // a name the game does not use
        return 0;
    if (!nextName() || !loadPoints(name, st.mvp, &st.mvpCount))
        return 0;
    if (!nextName() || !loadPoints(name, st.evt, &st.evtCount))
        return 0;
    if (!nextName())
        return 0;
    st.mask = loadBits(name, "mask", 1, st);
    if (!st.mask)
        return 0;
    if (f.read(b, 1) != 1 || b[0] != '$') {
        std::printf("ERROR! Not a Scene File!!!");
        return 0;
    }
    return 1;
}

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
    const int64_t cells = int64_t(st.width) * st.height;
    if (f.read(head, 8) != 8 || std::memcmp(head, "map ", 4) != 0 ||
        le::get16(head + 4) != st.width || le::get16(head + 6) != st.height ||
        int64_t(f.size()) < 8 + 2 * cells) {
        std::printf("Bad map layer %s: it must hold the scene's %d x %d cells.\n", path, st.width,
                    st.height);
        return 0;
    }
    if (f.at(8) != 8)
        return 0;
    st.layers[i] = new StoryDiskArray(&f, kLayerWindow, int32_t(2 * cells));
    if (st.layers[i]->isEmpty()) {
        std::printf("Not enought memory to read map!\n");
        return 0;
    }
    return 1;
}

uint8_t* StoryGameData::loadBits(const char* name, const char* magic, int bitsPerCell, Staged& st)
{
    char path[sizeof scenePath_];
    if (!join(path, name))
        return nullptr;
    File f(path);
    if (!f.open(File::kRead))
        return nullptr;
    uint8_t head[8];
    if (f.read(head, 8) != 8 || std::memcmp(head, magic, 4) != 0 ||
        le::get16(head + 4) != st.width || le::get16(head + 6) != st.height) {
        std::printf("Bad \"%.4s\" map %s: it must have the scene's %d x %d cells.\n", magic, path,
                    st.width, st.height);
        return nullptr;
    }
    // The byte after the last cell's is asked for too; what the file does not hold reads as 0.
    const uint32_t len = uint32_t(int64_t(st.width) * st.height * bitsPerCell / 8 + 1);
    auto* bits = static_cast<uint8_t*>(GMEM::allocMem(len, "gamedata", __LINE__));
    if (!bits)
        return nullptr;
    std::memset(bits, 0, len);
    for (uint32_t at = 0; at < len;) {
        const int32_t want = int32_t(std::min<uint32_t>(65536, len - at));
        const int32_t got = f.read(bits + at, want);
        if (got <= 0)
            break;
        at += uint32_t(got);
    }
    return bits;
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
        layerFiles_[i] = st.files[i];
        st.layers[i] = nullptr;
        st.files[i] = nullptr;
    }
    for (int i = 0; i < kMaxLayers - 1; ++i) {
        seqLayers_[i] = st.seq[i];
        st.seq[i] = nullptr;
    }
    mask_ = st.mask;
    st.mask = nullptr;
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
