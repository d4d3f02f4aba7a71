#include "gplaywin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lib/gnotifir.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"

namespace story {

namespace {

// Scan codes of the arrows and the step of each facing (0 up, 1 down, 2 left, 3 right).
constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr int kStepX[4] = {0, 0, -1, 1};
constexpr int kStepY[4] = {-1, 1, 0, 0};

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

GPlayWin::GPlayWin(short x, short y, short w, short h, GWindow* parent)
    : GWindow(x, y, w, h, parent)
{
    setType(0);
    setBorder(0);
    keepTrace(0);
    setForcus(1);
    GTimer::add(this, objMethod(&GPlayWin::wanderTimer), kWanderPeriod);
}

GPlayWin::~GPlayWin() { GTimer::remove(this, objMethod(&GPlayWin::wanderTimer)); }

short GPlayWin::destroy() { return GWindow::destroy(); }

// ---------------------------------------------------------------------------------------------
// Set-up.

void GPlayWin::reset()
{
    placedGrid_.clear();
    erasedGrid_.clear();
    marks_.clear();
    cells_ = nullptr;
    mapWidth_ = mapHeight_ = 0;
    cellWidth_ = cellHeight_ = 0;
    scrollX = scrollY = 0;
    layerCount_ = 1;
    visibleCols_ = visibleRows_ = 0;
    gridsReady_ = 0;
    ++setupGen_;
    placedCount_ = 0;
    erasedCount_ = 0;
    clearPartyRoles();
    clearSceneRoles();
    std::fill(std::begin(diskLayers_), std::end(diskLayers_), nullptr);
    std::fill(std::begin(memLayers_), std::end(memLayers_), nullptr);
    std::fill(std::begin(seqLayers_), std::end(seqLayers_), nullptr);
}

short GPlayWin::setCellArray(GCellArray* cells)
{
    placedGrid_.clear();
    erasedGrid_.clear();
    marks_.clear();
    gridsReady_ = 0;
    ++setupGen_;
    cells_ = cells;
    cellWidth_ = cells ? cells->tileWidth() : 0;
    cellHeight_ = cells ? cells->tileHeight() : 0;
    if (cellWidth_ <= 0 || cellHeight_ <= 0) {
        cells_ = nullptr;
        cellWidth_ = cellHeight_ = 0;
        visibleCols_ = visibleRows_ = 0;
        return 0;
    }
    visibleCols_ = short(ceilDiv(width, cellWidth_));
    visibleRows_ = short(ceilDiv(height, cellHeight_));
    const size_t n = size_t(visibleCols_) * size_t(visibleRows_);
    placedGrid_.assign(n * kMaxLayers, -1);
    erasedGrid_.assign(n * kMaxLayers, -1);
    marks_.assign(n, 0);
    return 1;
}

short GPlayWin::setLayerCount(short n)
{
    if (n >= 1 && n <= kMaxLayers && n != layerCount_) {
        layerCount_ = n;
        ++setupGen_;
    }
    return layerCount_;
}

short GPlayWin::setDiskLayer(StoryDiskArray* layer, short i, short mapNumber, short sceneNumber)
{
    if (i < 0 || i >= layerCount_)
        return 0;
    diskLayers_[i] = layer;
    ++setupGen_;
    mapNumber_ = mapNumber;
    sceneNumber_ = sceneNumber;
    return 1;
}

short GPlayWin::setMemLayer(int16_t* layer, short i, short mapNumber, short sceneNumber)
{
    if (i < 0 || i >= layerCount_)
        return 0;
    memLayers_[i] = layer;
    ++setupGen_;
    mapNumber_ = mapNumber;
    sceneNumber_ = sceneNumber;
    return 1;
}

short GPlayWin::setSeqLayer(uint8_t* bits, short i)
{
    if (i < 1 || i >= layerCount_)
        return 0;
    seqLayers_[i] = bits;
    ++setupGen_;
    return 1;
}

void GPlayWin::setMapSize(short w, short h)
{
    mapWidth_ = std::max<short>(w, 0);
    mapHeight_ = std::max<short>(h, 0);
    ++setupGen_;
}

void GPlayWin::setPlacedCells(CELL_CHANGE* list, short count)
{
    placedList_ = list;
    placedCount_ = list ? std::clamp<short>(count, 0, kCellChanges) : short(0);
}

void GPlayWin::setErasedCells(CELL_CHANGE* list, short count)
{
    erasedList_ = list;
    erasedCount_ = list ? std::clamp<short>(count, 0, kCellChanges) : short(0);
}

short GPlayWin::setPartyRole(GRole* role, short i)
{
    if (i < 0 || i >= kPartySlots)
        return 0;
    party_[i] = role;
    return 1;
}

short GPlayWin::setSceneRole(GRole* role, short i)
{
    if (i < 0 || i >= kSceneSlots || !role)
        return 0;
    scene_[i] = role;
    role->setAnim(0, 0);
    role->setAnim(1, 0);
    return 1;
}

void GPlayWin::clearPartyRoles() { std::fill(std::begin(party_), std::end(party_), nullptr); }

void GPlayWin::clearSceneRoles() { std::fill(std::begin(scene_), std::end(scene_), nullptr); }

// ---------------------------------------------------------------------------------------------
// Cells.

void GPlayWin::extent(short* w, short* h) const
{
    *w = short(std::clamp(mapWidth_ - scrollX, 0, int(visibleCols_)));
    *h = short(std::clamp(mapHeight_ - scrollY, 0, int(visibleRows_)));
}

bool GPlayWin::visible(int x, int y) const
{
    short w, h;
    extent(&w, &h);
    return x >= scrollX && y >= scrollY && x < scrollX + w && y < scrollY + h;
}

void GPlayWin::cellCorner(short x, short y, short* sx, short* sy) const
{
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    *sx = short(x1 + (x - scrollX) * cellWidth_);
    *sy = short(y1 + (y - scrollY) * cellHeight_);
}

uint8_t& GPlayWin::mark(short x, short y)
{
    return marks_[size_t(x - scrollX) + size_t(y - scrollY) * visibleCols_];
}

const CELL_CHANGE* GPlayWin::placedOn(short x, short y, short layer) const
{
    for (int i = 0; i < placedCount_; ++i) {
        const CELL_CHANGE& c = placedList_[i];
        if (c.image == -1)
            break;
        if (c.scene == sceneNumber_ && c.x == x && c.y == y && c.layer == layer)
            return &c;
    }
    return nullptr;
}

const CELL_CHANGE* GPlayWin::erasedOn(short x, short y, short layer) const
{
    for (int i = 0; i < erasedCount_; ++i) {
        const CELL_CHANGE& c = erasedList_[i];
        if (c.scene == sceneNumber_ && c.x == x && c.y == y && c.layer == layer)
            return &c;
    }
    return nullptr;
}

bool GPlayWin::walkableOverride(short x, short y) const
{
    for (int i = 0; i < placedCount_; ++i) {
        const CELL_CHANGE& c = placedList_[i];
        if (c.image == -1)
            break;
        if (c.scene == sceneNumber_ && c.x == x && c.y == y && c.walkable == 1)
            return true;
    }
    return false;
}

short GPlayWin::cellImage(short layer, short x, short y)
{
    if (layer < 0 || layer >= layerCount_ || !inMap(x, y))
        return -1;
    if (erasedOn(x, y, layer))
        return -1;
    const int32_t i = int32_t(y) * mapWidth_ + x;
    if (diskLayers_[0])
        return diskLayers_[layer] ? diskLayers_[layer]->word(i) : short(-1);
    return memLayers_[layer] ? memLayers_[layer][i] : short(-1);
}

short GPlayWin::seqValue(short layer, short x, short y) const
{
    if (layer < 1 || layer >= kMaxLayers || !seqLayers_[layer] || !inMap(x, y))
        return 0;
    const int32_t i = int32_t(y) * mapWidth_ + x;
    return short((seqLayers_[layer][i / 4] >> ((i % 4) * 2)) & 3);
}

short GPlayWin::maskBit(short x, short y) const
{
    if (!mask_ || !inMap(x, y))
        return 0;
    const int32_t i = int32_t(y) * mapWidth_ + x;
    return short((mask_[i / 8] >> (i % 8)) & 1);
}

short GPlayWin::layerBits(short x, short y)
{
    short bits = 0;
    for (short k = 0; k < layerCount_; ++k)
        bits = short((bits << 1) | (cellImage(k, x, y) >= 0 ? 1 : 0));
    return bits;
}

bool GPlayWin::layersFree(short x, short y)
{
    if (maskBit(x, y))
        return false;
    for (short k = 0; k < layerCount_; ++k) {
        const short image = cellImage(k, x, y);
        if (image != -1 && (!cells_ || cells_->attribute(image) == 0))
            return false;
    }
    return true;
}

GRole* GPlayWin::roleOn(short x, short y, short limit) const
{
    for (GRole* r : party_)
        if (r && r->isActive() && r->getX() == x && r->getY() == y)
            return r;
    const int n = std::clamp<int>(limit, 0, kSceneSlots);
    for (int i = 0; i < n; ++i) {
        GRole* r = scene_[i];
        if (r && r->isActive() && r->getX() == x && r->getY() == y)
            return r;
    }
    return nullptr;
}

short GPlayWin::isFreeCell(short x, short y)
{
    if (!gridsReady_ || !inMap(x, y) || !visible(x, y))
        return 0;
    if (roleOn(x, y, kSceneSlots) || maskBit(x, y))
        return 0;
    if (layersFree(x, y) || walkableOverride(x, y))
        return 1;
    return pass_.run() == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void GPlayWin::buildChangeGrids()
{
    // The game changes its cell lists in place: a list that differs from the last draw's makes
    // the kept picture of the layers stale.
    uint64_t print = 1469598103934665603ull;
    auto fold = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {  // eight bytes a step: the lists hold up to 28 KB
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            print = (print ^ w) * 1099511628211ull;
            print ^= print >> 29;
        }
        for (; i < n; ++i)
            print = (print ^ b[i]) * 1099511628211ull;
    };
    if (placedList_)
        fold(placedList_, sizeof(CELL_CHANGE) * size_t(placedCount_));
    if (erasedList_)
        fold(erasedList_, sizeof(CELL_CHANGE) * size_t(erasedCount_));
    fold(&sceneNumber_, sizeof sceneNumber_);
    if (print != changesPrint_) {
        changesPrint_ = print;
        ++setupGen_;
    }
    std::fill(placedGrid_.begin(), placedGrid_.end(), -1);
    std::fill(erasedGrid_.begin(), erasedGrid_.end(), -1);
    const size_t n = size_t(visibleCols_) * size_t(visibleRows_);
    auto at = [&](const CELL_CHANGE& c) -> int {
        if (c.scene != sceneNumber_ || c.layer < 0 || c.layer >= kMaxLayers || !visible(c.x, c.y))
            return -1;
        return int(size_t(c.layer) * n + size_t(c.x - scrollX) +
                   size_t(c.y - scrollY) * visibleCols_);
    };
    // The first entry of a layer on a cell wins, as the look-ups outside the grid find it.
    for (int i = 0; i < placedCount_; ++i) {
        if (placedList_[i].image == -1)
            break;
        const int k = at(placedList_[i]);
        if (k >= 0 && placedGrid_[size_t(k)] < 0)
            placedGrid_[size_t(k)] = int16_t(i);
    }
    for (int i = 0; i < erasedCount_; ++i) {
        const int k = at(erasedList_[i]);
        if (k >= 0 && erasedGrid_[size_t(k)] < 0)
            erasedGrid_[size_t(k)] = int16_t(i);
    }
}

void GPlayWin::paintLayers(short w, short h)
{
    auto paint = [&](auto&& wanted) {
        for (short k = 0; k < layerCount_; ++k)
            for (short y = scrollY; y < scrollY + h; ++y)
                for (short x = scrollX; x < scrollX + w; ++x)
                    if (wanted(x, y))
                        paintCell(x, y, k);
    };
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    const int pw = w * cellWidth_, ph = h * cellHeight_;
    char* buf = GViewPort::bufferAddress;
    const int stride = GViewPort::bufferWidth;
    // The picture is kept only where the layers are painted into the off-screen buffer.
    const bool keep = buffered_ && buf && GViewPort::isInBufferMode() &&
                      GViewPort::bufferOffX == 0 && GViewPort::bufferOffY == 0 && x1 >= 0 &&
                      y1 >= 0 && x1 + pw <= stride && y1 + ph <= GViewPort::bufferHigh && pw > 0 &&
                      ph > 0;
    Composed& c = composed_;
    if (!keep) {
        c.valid = false;
        paint([](short, short) { return true; });
        return;
    }
    auto row = [&](int y) { return buf + size_t(y1 + y) * size_t(stride) + size_t(x1); };
    const int dx = scrollX - c.originX, dy = scrollY - c.originY;
    const bool same = c.valid && c.gen == setupGen_ && c.w == w && c.h == h && c.x1 == x1 &&
                      c.y1 == y1 && std::abs(dx) < w && std::abs(dy) < h;
    if (same) {
        // The kept picture, moved with the map; only the cells that came into view are painted.
        const int sx = dx * cellWidth_, sy = dy * cellHeight_;
        const size_t n = size_t(pw - std::abs(sx));
        for (int y = 0; y < ph; ++y) {
            const int from = y + sy;
            if (from >= 0 && from < ph)
                std::memcpy(row(y) + std::max(0, -sx),
                            c.pixels.data() + size_t(from) * size_t(pw) + size_t(std::max(0, sx)),
                            n);
        }
        if (dx == 0 && dy == 0)
            return;
        paint([&](short x, short y) {
            const int ox = x - c.originX, oy = y - c.originY;
            return ox < 0 || ox >= w || oy < 0 || oy >= h;
        });
    } else {
        paint([](short, short) { return true; });
    }
    c.pixels.resize(size_t(pw) * size_t(ph));
    for (int y = 0; y < ph; ++y)
        std::memcpy(c.pixels.data() + size_t(y) * size_t(pw), row(y), size_t(pw));
    c.valid = true;
    c.gen = setupGen_;
    c.originX = scrollX;
    c.originY = scrollY;
    c.w = w;
    c.h = h;
    c.x1 = x1;
    c.y1 = y1;
}

void GPlayWin::paintCell(short x, short y, short layer)
{
    const size_t n = size_t(visibleCols_) * size_t(visibleRows_);
    const size_t k = size_t(layer) * n + size_t(x - scrollX) + size_t(y - scrollY) * visibleCols_;
    short image = -1;
    if (erasedGrid_[k] < 0) {
        const int32_t i = int32_t(y) * mapWidth_ + x;
        if (diskLayers_[0])
            image = diskLayers_[layer] ? diskLayers_[layer]->word(i) : short(-1);
        else
            image = memLayers_[layer] ? memLayers_[layer][i] : short(-1);
    }
    short sx, sy;
    cellCorner(x, y, &sx, &sy);
    // A number outside the cell array draws nothing (colour 0 on layer 0).
    const char* tile = cells_->tile(image);
    if (layer == 0) {
        if (tile)
            GViewPort::putImage0(sx, sy, tile, 639, 479, 0, 0);
        else
            GViewPort::bar(sx, sy, short(sx + cellWidth_ - 1), short(sy + cellHeight_ - 1), 0);
    } else if (tile) {
        GViewPort::putImage1(sx, sy, tile, 639, 479, 0, 0);
    }
    if (placedGrid_[k] >= 0)
        if (const char* drawn = cells_->tile(placedList_[placedGrid_[k]].image))
            GViewPort::putImage1(sx, sy, drawn, 639, 479, 0, 0);
}

short GPlayWin::drawCell(short x, short y, short layer, short once)
{
    if (!gridsReady_ || !cells_ || layer < 0 || layer >= layerCount_ || !inMap(x, y) ||
        !visible(x, y))
        return 0;
    if (once && mark(x, y))
        return 0;
    paintCell(x, y, layer);
    return 1;
}

void GPlayWin::drawRoles()
{
    struct Entry {
        short y, id;
        GRole* role;
    };
    std::vector<Entry> list;
    list.reserve(kDrawnParty + kSceneSlots);
    int partyTaken = 0;
    for (GRole* r : party_)
        if (r && r->isActive() && partyTaken < kDrawnParty) {
            list.push_back({r->getY(), r->getId(), r});
            ++partyTaken;
        }
    for (int i = kSceneSlots - 1; i >= 0; --i)
        if (GRole* r = scene_[i]; r && r->isActive())
            list.push_back({r->getY(), r->getId(), r});
    // Down the map; on one row the higher id first, so the lower one stands over it.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        return a.y != b.y ? a.y < b.y : a.id > b.id;
    });
    for (const Entry& e : list) {
        GRole* r = e.role;
        const short x = r->getX(), y = r->getY();
        if (!r->getState() || !visible(x, y))
            continue;
        // A person the role's people file does not hold is left out.
        const char* img = r->image();
        if (!img)
            continue;
        const int w = imageWidth(img), h = imageHeight(img);
        const int cols = std::max(1, ceilDiv(w, cellWidth_));
        const int rows = std::max(1, ceilDiv(h, cellHeight_));
        auto covered = [&](auto&& each) {
            for (int cy = y - rows + 1; cy <= y; ++cy)
                for (int cx = x; cx < x + cols; ++cx)
                    each(short(cx), short(cy));
        };
        // What lies behind the role is already there: every draw starts from all the layers,
        // and a role earlier in the pass marks its cells.
        short sx, sy;
        cellCorner(x, y, &sx, &sy);
        GViewPort::putImage1(sx, short(sy + cellHeight_ - h), img, 639, 479, 0, 0);
        covered([&](short cx, short cy) {
            for (short k = 1; k < layerCount_; ++k)
                if (seqValue(k, cx, cy) != 2)
                    drawCell(cx, cy, k, 0);
        });
        covered([&](short cx, short cy) {
            if (inMap(cx, cy) && visible(cx, cy))
                mark(cx, cy) = 1;
        });
    }
}

short GPlayWin::draw()
{
    if (!cells_ || marks_.empty())
        return 0;
    Watch alive(this);
    short w, h;
    extent(&w, &h);
    buildChangeGrids();
    std::fill(marks_.begin(), marks_.end(), 0);
    gridsReady_ = 1;
    drawing_ = 1;
    ++draws_;
    if (buffered_)
        GViewPort::setBufferMode(1, 0, 0);
    paintLayers(w, h);
    drawRoles();
    afterLayers_.run();
    if (alive.dead())
        return 1;
    if (buffered_) {
        GViewPort::setBufferMode(0, 0, 0);
        offsetX_ = short(w < visibleCols_ ? (visibleCols_ - w) * cellWidth_ / 2 : 0);
        offsetY_ = short(h < visibleRows_ ? (visibleRows_ - h) * cellHeight_ / 2 : 0);
        short x1, y1, x2, y2;
        absBoundry(&x1, &y1, &x2, &y2);
        GViewPort::buffer2Video(short(x1 + offsetX_), short(y1 + offsetY_),
                                short(x1 + offsetX_ + w * cellWidth_ - 1),
                                short(y1 + offsetY_ + h * cellHeight_ - 1), x1, y1);
    }
    std::fill(marks_.begin(), marks_.end(), 0);
    afterDraw_.run();
    if (alive.dead())
        return 1;
    drawing_ = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Walking and scrolling.

short GPlayWin::key(uint8_t scan, uint8_t ascii)
{
    if (notifier().modal() && notifier().getModalWin() != this)
        return 1;
    if (!cells_ || marks_.empty())
        return 0;
    GRole* leader = party_[0];
    if (ascii != 0 || !leader || !leader->isActive())
        return 1;
    short want;
    switch (scan) {
        case kUp:
            want = 0;
            break;
        case kDown:
            want = 1;
            break;
        case kLeft:
            want = 2;
            break;
        case kRight:
            want = 3;
            break;
        default:
            return 1;
    }
    const short x = leader->getX(), y = leader->getY();
    const short tx = short(x + kStepX[want]), ty = short(y + kStepY[want]);
    const short oldX = scrollX, oldY = scrollY;
    // The view follows a leader past the middle of it, one cell a step.
    switch (want) {
        case 0:
            if (scrollY > 0 && y <= mapHeight_ - visibleRows_ / 2)
                scroll(0, -1);
            break;
        case 1:
            if (scrollY + visibleRows_ < mapHeight_ && y >= visibleRows_ / 2)
                scroll(0, 1);
            break;
        case 2:
            if (scrollX > 0 && x <= mapWidth_ - visibleCols_ / 2)
                scroll(-1, 0);
            break;
        default:
            if (scrollX + visibleCols_ < mapWidth_ && x >= visibleCols_ / 2)
                scroll(1, 0);
            break;
    }
    bool stepped = false;
    if (!inMap(tx, ty) || leader->getFacing() != want) {
        leader->setFacing(want);
    } else {
        bool passes = layersFree(tx, ty) || walkableOverride(tx, ty);
        if (!passes)
            passes = pass_.run() == 1;
        if (passes) {
            // Party members and the people of the game's own ids (500 and up) make way.
            const GRole* there = roleOn(tx, ty, sceneRoleLimit_);
            if (there) {
                bool ours = false;
                for (GRole* p : party_)
                    ours = ours || p == there;
                passes = ours || (there->getId() >= 500 && there->getId() <= 999);
            }
        }
        if (passes) {
            for (int k = kPartySlots - 1; k >= 1; --k) {
                GRole* r = party_[k];
                const GRole* ahead = party_[k - 1];
                if (!r || !ahead || !r->isActive() || !ahead->isActive())
                    continue;
                r->setFacing(ahead->getFacing());
                r->setPos(ahead->getX(), ahead->getY());
            }
            leader->step();
            stepped = true;
        }
    }
    if (!stepped && (scrollX != oldX || scrollY != oldY))
        scrollTo(oldX, oldY);
    Watch alive(this);
    update();
    if (stepped && !alive.dead()) {
        onStep_.run();
        if (alive.dead())
            return 1;
        for (GRole* r : party_)
            if (r && r->isActive())
                r->nextFrame();
        update();
    }
    return 1;
}

short GPlayWin::scroll(short dx, short dy)
{
    return scrollTo(short(scrollX + dx), short(scrollY + dy));
}

short GPlayWin::scrollTo(short x, short y)
{
    const short nx = short(std::clamp<int>(x, 0, std::max(mapWidth_ - visibleCols_, 0)));
    const short ny = short(std::clamp<int>(y, 0, std::max(mapHeight_ - visibleRows_, 0)));
    if (nx == scrollX && ny == scrollY)
        return 0;
    scrollX = nx;
    scrollY = ny;
    onScrollCb.run();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Wandering.

short GPlayWin::wanderTimer()
{
    if (notifier().modal() && notifier().getModalWin() != this)
        return 1;
    if (!valid() || drawing_ || !cells_)
        return 1;
    bool any = false;
    for (int i = kSceneSlots - 1; i >= 0; --i) {
        GRole* r = scene_[i];
        if (!r || !r->isActive() || r->getKind() != 1 || pc::rand() % 3 != 0)
            continue;
        any = true;
        const short x = r->getX(), y = r->getY();
        const short ax = r->aheadX(), ay = r->aheadY();
        if (visible(x, y) && visible(ax, ay) && isFreeCell(ax, ay) && mvp_ &&
            mvp_->contains(r->getId(), ax, ay)) {
            r->nextFrame();
            r->step();
        } else {
            r->setFacing(short(pc::rand() % 4));
        }
    }
    if (any)
        update();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The cell cursor.

void GPlayWin::setCursorCell(short px, short py)
{
    if (cellWidth_ <= 0 || cellHeight_ <= 0)
        return;
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    const int cx = (px - x1) / cellWidth_, cy = (py - y1) / cellHeight_;
    cursor_.x1 = short(x1 + cx * cellWidth_ + 2);
    cursor_.y1 = short(y1 + cy * cellHeight_ + 2);
    cursor_.x2 = short(cursor_.x1 + cellWidth_ - 4);
    cursor_.y2 = short(cursor_.y1 + cellHeight_ - 4);
    cursor_.saved = false;
}

void GPlayWin::drawCursor()
{
    Cursor& c = cursor_;
    if (c.x2 < c.x1 || c.y2 < c.y1)
        return;
    const short r[4][4] = {{c.x1, c.y1, c.x2, c.y1},
                           {c.x1, c.y2, c.x2, c.y2},
                           {c.x1, c.y1, c.x1, c.y2},
                           {c.x2, c.y1, c.x2, c.y2}};
    for (int i = 0; i < 4; ++i) {
        c.strips[i].assign(4 + size_t(r[i][2] - r[i][0] + 1) * size_t(r[i][3] - r[i][1] + 1), 0);
        GViewPort::getImage(r[i][0], r[i][1], r[i][2], r[i][3], c.strips[i].data());
    }
    c.saved = true;
    c.drawsAt = draws_;
    GViewPort::box(c.x1, c.y1, c.x2, c.y2, char(kCursorColour));
}

void GPlayWin::eraseCursor()
{
    Cursor& c = cursor_;
    if (!c.saved)
        return;
    c.saved = false;
    if (c.drawsAt != draws_)
        return;
    const short at[4][2] = {{c.x1, c.y1}, {c.x1, c.y2}, {c.x1, c.y1}, {c.x2, c.y1}};
    for (int i = 0; i < 4; ++i)
        GViewPort::putImage0(at[i][0], at[i][1], c.strips[i].data(), 639, 479, 0, 0);
}

}  // namespace story
