#include "gamedata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "lib/gmem.h"
#include "names.h"
#include "pc/le.h"
#include "pc/pc.h"

short CellBits::at(short x, short y) const
{
    if (!bits || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const int32_t i = int32_t(y) * width + x;
    if (bitsPerCell == 2)
        return short((bits[i / 4] >> (2 * (i % 4))) & 3);
    return short((bits[i / 8] >> (i % 8)) & 1);
}

void CellBits::release()
{
    if (bits)
        GMEM::freeMem(bits, "gamedata", __LINE__);
    bits = nullptr;
    width = height = 0;
}

// A bit map is taken as far as it is whole and inside the scene: the cells of a map wider or
// higher than the scene that lie outside it are skipped, the cells a cut file lacks read 0, and
// a file without a whole header or with another magic gives no map; each of these says so, and
// the scene still loads. (Reading such a file as it stands would read past its block or leave
// cells unset.)
BitsRead readCellBits(GStream& s, const char* magic, int bitsPerCell, int maxCols, int maxRows,
                      CellBits& out, const char* name)
{
    uint8_t head[8];
    if (s.at(0) != 0 || s.read(head, 8) != 8) {
        std::printf("The bit map %s has no whole header: it has no cells.\n", name);
        return BitsRead::Foreign;
    }
    if (std::memcmp(head, magic, 4) != 0) {
        std::printf("Not a \"%.4s\" bit map: %s.\n", magic, name);
        return BitsRead::Foreign;
    }
    const int w = le::get16(head + 4), h = le::get16(head + 6);
    if (w < 0 || h < 0) {
        std::printf("The bit map %s has %d x %d cells: none are taken.\n", name, w, h);
        return BitsRead::None;
    }
    const int cols = std::min(w, std::max(maxCols, 0)), rows = std::min(h, std::max(maxRows, 0));
    if (cols < w || rows < h)
        std::printf(
            "The bit map %s has %d x %d cells; the scene has %d x %d: the cells outside "
            "it are skipped.\n",
            name, w, h, maxCols, maxRows);
    // The file's bytes up to the last cell kept, read in pieces, so a size the file does not
    // back costs no memory.
    const int64_t lastBit =
        rows > 0 && cols > 0 ? ((int64_t(rows) - 1) * w + cols) * bitsPerCell : 0;
    const uint32_t len = uint32_t((lastBit + 7) / 8);
    std::vector<uint8_t> data;
    constexpr uint32_t kPiece = 65536;
    while (data.size() < len) {
        const uint32_t n = std::min<uint32_t>(kPiece, len - uint32_t(data.size()));
        const size_t old = data.size();
        data.resize(old + n);
        const int32_t got = s.read(data.data() + old, int32_t(n));
        if (got != int32_t(n)) {
            data.resize(old + size_t(std::max(got, 0)));
            std::printf("The bit map %s is cut short: the cells it lacks are 0.\n", name);
            break;
        }
    }
    CellBits map;
    map.bitsPerCell = int16_t(bitsPerCell);
    map.width = int16_t(cols);
    map.height = int16_t(rows);
    const uint32_t bytes = uint32_t((int64_t(cols) * rows * bitsPerCell + 7) / 8);
    if (bytes > 0) {
        map.bits = static_cast<uint8_t*>(GMEM::allocMem(bytes, "gamedata", __LINE__));
        if (!map.bits)
            return BitsRead::Failed;
        std::memset(map.bits, 0, bytes);
        const int mask = (1 << bitsPerCell) - 1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const int64_t from = (int64_t(y) * w + x) * bitsPerCell;
                if (uint64_t(from / 8) >= data.size())
                    continue;
                const int v = data[size_t(from / 8)] >> (from % 8) & mask;
                const int64_t to = (int64_t(y) * cols + x) * bitsPerCell;
                map.bits[to / 8] = uint8_t(map.bits[to / 8] | v << (to % 8));
            }
    }
    out.release();
    out = map;
    return BitsRead::Ok;
}

LayerView::LayerView(GStream& file, int32_t fileLength, int32_t fileBase, int fileCols,
                     int fileRows, int cols, int rows, int cellBytes, uint8_t fill,
                     std::vector<uint8_t> head)
    : file_(file),
      fileBase_(fileBase),
      fileCols_(std::max(fileCols, 0)),
      fileRows_(std::max(fileRows, 0)),
      cols_(std::max(cols, 0)),
      rows_(std::max(rows, 0)),
      cellBytes_(std::max(cellBytes, 1)),
      fill_(fill),
      head_(std::move(head))
{
    // A cell the file cuts in two is not the file's.
    const int64_t cells = std::max<int64_t>(int64_t(fileLength) - fileBase, 0) / cellBytes_;
    fileEnd_ = fileBase_ + cells * cellBytes_;
}

int64_t LayerView::length() const
{
    return int64_t(head_.size()) + int64_t(cols_) * rows_ * cellBytes_;
}

int32_t LayerView::read(void* buf, int32_t n)
{
    const int64_t left = length() - pos_;
    if (n <= 0 || left <= 0)
        return 0;
    n = int32_t(std::min<int64_t>(n, left));
    auto* out = static_cast<uint8_t*>(buf);
    const int64_t rowBytes = int64_t(cols_) * cellBytes_;
    const int64_t fileRowBytes = int64_t(fileCols_) * cellBytes_;
    for (int32_t done = 0; done < n;) {
        const int64_t at = int64_t(pos_) + done;
        int64_t run;
        if (at < int64_t(head_.size())) {
            run = std::min<int64_t>(n - done, int64_t(head_.size()) - at);
            std::memcpy(out + done, head_.data() + at, size_t(run));
        } else {
            // The rest of one row, or as much of it as is asked for.
            const int64_t q = at - int64_t(head_.size());
            const int64_t y = q / rowBytes, off = q % rowBytes;
            run = std::min<int64_t>(n - done, rowBytes - off);
            int64_t got = 0;
            if (y < fileRows_ && off < fileRowBytes) {
                const int64_t from = fileBase_ + y * fileRowBytes + off;
                const int64_t want =
                    std::min({run, fileRowBytes - off, std::max<int64_t>(fileEnd_ - from, 0)});
                if (want > 0 && file_.at(uint32_t(from)) == uint32_t(from))
                    got = std::max(file_.read(out + done, int32_t(want)), 0);
            }
            std::memset(out + done + got, fill_, size_t(run - got));
        }
        done += int32_t(run);
    }
    pos_ += uint32_t(n);
    return n;
}

short readPoints(GStream& s, int limit, std::vector<COORD_ENTRY>& out, const char* name)
{
    uint8_t head[6];
    if (s.at(0) != 0 || s.read(head, 6) != 6) {
        std::printf("Failed to read the point file %s.\n", name);
        return 0;
    }
    const int count = le::get16(head + 4);
    if (count < 0 || count > limit) {
        std::printf("The point file %s holds %d points; at most %d are taken.\n", name, count,
                    limit);
        return 0;
    }
    std::vector<uint8_t> raw(size_t(count) * 6);
    if (count > 0 && s.read(raw.data(), int32_t(raw.size())) != int32_t(raw.size())) {
        std::printf("Failed to read the point file %s.\n", name);
        return 0;
    }
    out.clear();
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = raw.data() + 6 * i;
        out.push_back(COORD_ENTRY{le::get16(p), le::get16(p + 2), le::get16(p + 4)});
    }
    return 1;
}

// A scene read aside: it replaces the loaded one only when it is whole.
struct GameData::Staged {
    int16_t layerCount = 1, word1 = 0, word2 = 0, cellWidth = 0, cellHeight = 0;
    int16_t mapWidth = 0, mapHeight = 0, cells = 0;
    File* files[2] = {nullptr, nullptr};
    LayerView* views[2] = {nullptr, nullptr};
    GDiskArray* layers[2] = {nullptr, nullptr};
    GCoordArray mvp, evt;
    CellBits msk, seq, sse;

    Staged() = default;
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    ~Staged()
    {
        releaseLayerFiles(layers, views, files);
        msk.release();
        seq.release();
        sse.release();
    }
};

GameData::GameData()
    : layerCount_(1),
      headerWord1_(0),
      headerWord2_(0),
      cellWidth_(0),
      cellHeight_(0),
      people_(new GPeopleArray),
      mvp_(new GCoordArray),
      evt_(new GCoordArray),
      layers_{nullptr, nullptr},
      scenePath_{},
      dataDir_{},
      layerFiles_{nullptr, nullptr},
      layerViews_{nullptr, nullptr},
      mapWidth_(0),
      mapHeight_(0),
      cells_(0)
{
    msk_.bitsPerCell = seq_.bitsPerCell = 1;
    sse_.bitsPerCell = 2;
}

GameData::~GameData()
{
    mvp_->destroy();
    evt_->destroy();
    releaseLayers();
    msk_.release();
    seq_.release();
    sse_.release();
    people_->destroy();
}

void GameData::releaseLayers() { releaseLayerFiles(layers_, layerViews_, layerFiles_); }

short GameData::setDataDir(const char* dir)
{
    char joined[sizeof dataDir_];
    if (!dir || !names::join(joined, sizeof joined, dir, "\\"))
        return 0;
    std::memcpy(dataDir_, joined, sizeof dataDir_);
    return 1;
}

short GameData::loadScene(const char* name, const std::function<bool(short cells)>& accept)
{
    if (!name)
        name = "";
    if (!names::join(scenePath_, sizeof scenePath_, dataDir_, name)) {
        std::printf("Failed to open the scene file %s%s!!!\n", dataDir_, name);
        std::printf("Failed to Open File!!!\n");
        return 0;
    }
    Staged st;
    File* file = new File(scenePath_);
    const short ok = readScene(*file, st);
    if (!ok)
        std::printf("Failed to Open File!!!\n");
    file->destroy();
    if (!ok || (accept && !accept(st.cells)))
        return 0;
    commit(st);
    return 1;
}

bool readSceneHead(File& f, const char* magic, uint8_t* b, int size, const char* notScene)
{
    if (f.read(b, 4) != 4)
        return false;
    if (std::memcmp(b, magic, 4) != 0) {
        std::fputs(notScene, stdout);
        return false;
    }
    return f.read(b, size) == size;
}

short GameData::readScene(File& f, Staged& st)
{
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the scene file %s!!!\n", scenePath_);
        return 0;
    }
    uint8_t b[kNameSize];
    if (!readSceneHead(f, "sce2", b, 10, "Not a Scene File!!!\n"))
        return 0;
    st.layerCount = le::get16(b);
    st.word1 = le::get16(b + 2);
    st.word2 = le::get16(b + 4);
    st.cellWidth = le::get16(b + 6);
    st.cellHeight = le::get16(b + 8);
    // The map window halves the cell size and divides by the halves.
    if (st.cellWidth < 2 || st.cellHeight < 2) {
        std::printf("Bad cell size %d x %d in the scene file %s.\n", st.cellWidth, st.cellHeight,
                    scenePath_);
        return 0;
    }

    char names[3][kNameSize];
    for (auto& n : names) {
        if (f.read(b, kNameSize) != kNameSize)
            return 0;
        names::get(n, b, kNameSize);
    }
    if (!openLayers(st, names[0], names[1]))
        return 0;

    char name[kNameSize];
    auto nextName = [&]() {
        if (f.read(b, kNameSize) != kNameSize)
            return false;
        names::get(name, b, kNameSize);
        return true;
    };
    if (!nextName() || !loadPointFile(name, kMaxMvp, st.mvp)) {
        std::printf("Failed to open MVP.\n");
        return 0;
    }
    if (!nextName() || loadBitMap(name, "mask", 1, st.cells, st.msk) == BitsRead::Failed) {
        std::printf("Failed to open MSK.\n");
        return 0;
    }
    if (!nextName() || loadBitMap(name, "seq2", 1, st.cells, st.seq) == BitsRead::Failed) {
        std::printf("Failed to open SEQ.\n");
        return 0;
    }
    if (!nextName() || !loadPointFile(name, kMaxEvt, st.evt)) {
        std::printf("Failed to open EVT.\n");
        return 0;
    }
    // SSE is optional: without it the scene still loads, with no override map.
    if (nextName() && loadBitMap(name, "sseq", 2, st.cells, st.sse) == BitsRead::Failed)
        std::printf("Failed to open SSE.\n");
    if (f.read(b, 1) == 1 && b[0] != '$')
        std::printf("Not a Scene File!!!\n");
    return 1;
}

short GameData::openLayers(Staged& st, const char* name0, const char* name1)
{
    char paths[2][sizeof scenePath_];
    const char* layer[2] = {name0, name1};
    bool ok = true;
    for (int i = 0; i < 2 && ok; ++i) {
        ok = layer[i][0] && names::join(paths[i], sizeof paths[i], dataDir_, layer[i]);
        if (ok) {
            st.files[i] = new File(paths[i]);
            ok = st.files[i]->open(File::kRead);
        }
    }
    // A layer is taken as far as it is whole and inside the scene, as the bit maps are: the
    // pixels a cut file lacks are 0 (black in layer 0, see-through in layer 1; drawing clears
    // the rows a window cannot fetch), and a layer 1 of another size is laid over layer 0 from
    // the top left, its pixels outside layer 0 skipped. Each is said. Only layer 0 must have a
    // size: it is the scene's, and without one there is nothing to draw or walk on.
    for (int i = 0; i < 2 && ok; ++i) {
        uint8_t head[4];
        File& f = *st.files[i];
        const int32_t size = f.size();
        const bool whole = f.at(0) == 0 && f.read(head, 4) == 4;
        const int w = whole ? le::get16(head) : 0, h = whole ? le::get16(head + 2) : 0;
        if (i == 0 && (w < 1 || h < 1)) {
            std::printf("Bad layer image %s: %d x %d pixels in %d bytes.\n", f.name(), w, h,
                        int(size));
            ok = false;
            break;
        }
        if (i == 0) {
            st.mapWidth = int16_t(w);
            st.mapHeight = int16_t(h);
        }
        GStream* from = &f;
        int32_t total = size;
        if (!whole)
            std::printf("The layer image %s has no whole header: it has no pixels.\n", f.name());
        else if (w < 0 || h < 0)
            std::printf("The layer image %s has %d x %d pixels: none are taken.\n", f.name(), w,
                        h);
        else if (w != st.mapWidth || h != st.mapHeight)
            std::printf(
                "The layer image %s has %d x %d pixels; the scene has %d x %d: the pixels "
                "outside it are skipped, those it lacks are 0.\n",
                f.name(), w, h, st.mapWidth, st.mapHeight);
        else if (4 + int64_t(w) * h > int64_t(size))
            std::printf("The layer image %s is cut short: the pixels it lacks are 0.\n",
                        f.name());
        if (i == 1 && (!whole || w != st.mapWidth || h != st.mapHeight)) {
            const uint8_t size0[4] = {uint8_t(st.mapWidth), uint8_t(st.mapWidth >> 8),
                                      uint8_t(st.mapHeight), uint8_t(st.mapHeight >> 8)};
            st.views[i] = new LayerView(f, size, 4, w, h, st.mapWidth, st.mapHeight, 1, 0,
                                        std::vector<uint8_t>(size0, size0 + 4));
            from = st.views[i];
            total = int32_t(st.views[i]->length());
        }
        ok = from->at(0) == 0;
        st.layers[i] = new GDiskArray(from, kLayerWindow, total);
        ok = ok && !st.layers[i]->isEmpty();
    }
    if (!ok) {
        std::printf("Failed to open baseImg %s%s, %s%s.\n", dataDir_, name0, dataDir_, name1);
        return 0;
    }
    st.cells = int16_t(
        std::floor(double(st.mapWidth) / st.cellWidth + double(st.mapHeight) / st.cellHeight));
    // The bit maps are laid out at the scene's N x N cells, a size layer 0's header gives and
    // its file need not hold: a scene whose maps would take more memory than its two layer
    // images hold is refused, so a small file cannot claim a size that costs far more.
    const int64_t n2 = int64_t(st.cells) * st.cells;
    const int64_t maps = 2 * ((n2 + 7) / 8) + (2 * n2 + 7) / 8;
    if (maps > int64_t(std::max(st.files[0]->size(), 0)) + std::max(st.files[1]->size(), 0)) {
        std::printf("The scene's %d x %d cells take more memory than its layer images hold.\n",
                    st.cells, st.cells);
        std::printf("Failed to open baseImg %s%s, %s%s.\n", dataDir_, name0, dataDir_, name1);
        return 0;
    }
    return 1;
}

short GameData::loadPointFile(const char* name, int limit, GCoordArray& into)
{
    char path[sizeof scenePath_];
    if (!name[0] || !names::join(path, sizeof path, dataDir_, name))
        return 0;
    File f(path);
    std::vector<COORD_ENTRY> points;
    if (!f.open(File::kRead) || !readPoints(f, limit, points, path))
        return 0;
    into.release();
    if (!into.alloc(int16_t(limit)))
        return 0;
    for (const COORD_ENTRY& p : points)
        into.set(p.x, p.y, p.id);
    return 1;
}

BitsRead GameData::loadBitMap(const char* name, const char* magic, int bitsPerCell, int cells,
                              CellBits& into)
{
    char path[sizeof scenePath_];
    if (!name[0] || !names::join(path, sizeof path, dataDir_, name))
        return BitsRead::Failed;
    File f(path);
    if (!f.open(File::kRead))
        return BitsRead::Failed;
    const BitsRead r = readCellBits(f, magic, bitsPerCell, cells, cells, into, path);
    // The map window reads every bit map as the scene's N x N cells, also through the bare
    // pointers the scene hands out; a smaller map is laid into a block of that size, so the
    // cells it does not cover read 0 there as well and nothing is read past it.
    if (r == BitsRead::Ok && into.bits && !layCellBits(into, cells, cells)) {
        into.release();
        return BitsRead::Failed;
    }
    return r;
}

bool layCellBits(CellBits& map, int cols, int rows)
{
    if (map.bits && map.width == cols && map.height == rows)
        return true;
    const int bpc = map.bitsPerCell;
    const uint32_t len = uint32_t((int64_t(cols) * rows * bpc + 7) / 8);
    uint8_t* bits = nullptr;
    if (len > 0) {
        bits = static_cast<uint8_t*>(GMEM::allocMem(len, "gamedata", __LINE__));
        if (!bits)
            return false;
        std::memset(bits, 0, len);
    }
    for (short y = 0; y < std::min<int>(map.height, rows); ++y)
        for (short x = 0; x < std::min<int>(map.width, cols); ++x) {
            const int64_t bit = (int64_t(y) * cols + x) * bpc;
            bits[bit / 8] = uint8_t(bits[bit / 8] | map.at(x, y) << (bit % 8));
        }
    map.release();
    map.bits = bits;
    map.width = int16_t(cols);
    map.height = int16_t(rows);
    map.bitsPerCell = int16_t(bpc);
    return true;
}

void GameData::commit(Staged& st)
{
    releaseLayers();
    for (int i = 0; i < 2; ++i) {
        layers_[i] = st.layers[i];
        layerViews_[i] = st.views[i];
        layerFiles_[i] = st.files[i];
        st.layers[i] = nullptr;
        st.views[i] = nullptr;
        st.files[i] = nullptr;
    }
    layerCount_ = st.layerCount;
    headerWord1_ = st.word1;
    headerWord2_ = st.word2;
    cellWidth_ = st.cellWidth;
    cellHeight_ = st.cellHeight;
    mapWidth_ = st.mapWidth;
    mapHeight_ = st.mapHeight;
    cells_ = st.cells;
    mvp_->swapEntries(st.mvp);
    evt_->swapEntries(st.evt);
    std::swap(msk_, st.msk);
    std::swap(seq_, st.seq);
    std::swap(sse_, st.sse);
}

short GameData::loadRoleFile(const char* path)
{
    if (!path || !path[0]) {
        people_->unload();
        return 1;
    }
    if (!people_->load(path)) {
        std::printf("ERROR! Failed to read the role file %s!!!", path);
        return 0;
    }
    return 1;
}

char GameData::getCDDrive()
{
    pc::Regs r;
    r.eax = 0x1500;
    r.ebx = 0;
    pc::int2f(r);
    return r.bx() != 0 ? char('A' + r.cl()) : ' ';
}
