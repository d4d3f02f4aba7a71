// The play window's construction and set-up, its cells (what each layer shows, what blocks a
// step) and the cell cursor. Its drawing is in gplaywin_draw.cpp, its keys, scrolling and the
// wandering scene roles in gplaywin_walk.cpp.
#include "gplaywin.h"

#include <algorithm>

#include "lib/gtimer.h"
#include "lib/gviewprt.h"

namespace story {

GPlayWin::GPlayWin(short x, short y, short w, short h, GWindow* parent)
    : GWindow(x, y, w, h, parent)
{
    setType(0);
    setBorder(0);
    keepTrace(0);
    setForcus(1);
    // The destructor removes this timer, so it never calls into a destroyed window.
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
    // A reset window shows one layer until setLayerCount says otherwise.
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
    // A null array or a tile with a zero side leaves the window without cells, and the call
    // returns 0.
    if (cellWidth_ <= 0 || cellHeight_ <= 0) {
        cells_ = nullptr;
        cellWidth_ = cellHeight_ = 0;
        visibleCols_ = visibleRows_ = 0;
        return 0;
    }
    // Rounding up counts a partly visible last column: a width of 300 with 32-pixel cells gives 10
    // columns.
    visibleCols_ = short(ceilDiv(width, cellWidth_));
    visibleRows_ = short(ceilDiv(height, cellHeight_));
    const size_t n = size_t(visibleCols_) * size_t(visibleRows_);
    // Each visible cell gets kMaxLayers slots set to -1 in both grids and one mark byte.
    placedGrid_.assign(n * kMaxLayers, -1);
    erasedGrid_.assign(n * kMaxLayers, -1);
    marks_.assign(n, 0);
    return 1;
}

short GPlayWin::setLayerCount(short n)
{
    // A count out of range, or the same as now, leaves everything unchanged and returns the
    // current count.
    if (n >= 1 && n <= kMaxLayers && n != layerCount_) {
        layerCount_ = n;
        ++setupGen_;
    }
    return layerCount_;
}

bool GPlayWin::layerTaken(short i, short mapNumber, short sceneNumber)
{
    // Indexes are checked against the current layerCount_, so setLayerCount must come before the
    // layers are set; the map and scene numbers recorded here select which cell changes apply.
    if (i < 0 || i >= layerCount_)
        return false;
    ++setupGen_;
    mapNumber_ = mapNumber;
    sceneNumber_ = sceneNumber;
    return true;
}

short GPlayWin::setDiskLayer(StoryDiskArray* layer, short i, short mapNumber, short sceneNumber)
{
    if (!layerTaken(i, mapNumber, sceneNumber))
        return 0;
    diskLayers_[i] = layer;
    return 1;
}

short GPlayWin::setMemLayer(int16_t* layer, short i, short mapNumber, short sceneNumber)
{
    if (!layerTaken(i, mapNumber, sceneNumber))
        return 0;
    memLayers_[i] = layer;
    return 1;
}

short GPlayWin::setSeqLayer(uint8_t* bits, short i)
{
    // Sequence bits exist only for layers 1 and up.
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
    // The count is clamped to 0..kCellChanges, and a null list counts as empty.
    placedCount_ = list ? std::clamp<short>(count, 0, kCellChanges) : short(0);
}

void GPlayWin::setErasedCells(CELL_CHANGE* list, short count)
{
    erasedList_ = list;
    erasedCount_ = list ? std::clamp<short>(count, 0, kCellChanges) : short(0);
}

short GPlayWin::setPartyRole(GRole* role, short i) { return putRole(party_, role, i, false); }

short GPlayWin::setSceneRole(GRole* role, short i)
{
    if (!putRole(scene_, role, i, true))
        return 0;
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
    // For example, a map 50 cells wide scrolled to 45 with 10 visible columns shows only x 45..49.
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
    // Indexed relative to the scroll, so the cell must be visible.
    return marks_[size_t(x - scrollX) + size_t(y - scrollY) * visibleCols_];
}

const CELL_CHANGE* GPlayWin::placedOn(short x, short y, short layer) const
{
    for (int i = 0; i < placedCount_; ++i) {
        const CELL_CHANGE& c = placedList_[i];
        // The placed list ends at the first entry whose image is -1; the erased list has no such
        // end and is scanned to its count.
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
    // Whether layer 0 is on disk picks the source for every layer; a layer without a disk array
    // then reads as empty even when it has a memory layer.
    if (diskLayers_[0])
        return diskLayers_[layer] ? diskLayers_[layer]->word(i) : short(-1);
    return memLayers_[layer] ? memLayers_[layer][i] : short(-1);
}

short GPlayWin::seqValue(short layer, short x, short y) const
{
    if (layer < 1 || layer >= kMaxLayers || !seqLayers_[layer] || !inMap(x, y))
        return 0;
    const int32_t i = int32_t(y) * mapWidth_ + x;
    // Two bits a cell, four cells a byte, low bits first: cell 5 is bits 2-3 of byte 1.
    return short((seqLayers_[layer][i / 4] >> ((i % 4) * 2)) & 3);
}

short GPlayWin::maskBit(short x, short y) const
{
    if (!mask_ || !inMap(x, y))
        return 0;
    const int32_t i = int32_t(y) * mapWidth_ + x;
    // One bit a cell, low bit first.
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
        // Every image shown must have a nonzero attribute; without a cell array any image blocks.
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
    // Every party slot is checked, but only the first limit scene slots.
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
    // The order is: grids ready and the cell in view, then roles and the mask block it, then free
    // layers or a walkable placement allow it, and only then does pass_ decide.
    if (!gridsReady_ || !inMap(x, y) || !visible(x, y))
        return 0;
    if (roleOn(x, y, kSceneSlots) || maskBit(x, y))
        return 0;
    if (layersFree(x, y) || walkableOverride(x, y))
        return 1;
    return pass_.run() == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The cell cursor.

void GPlayWin::setCursorCell(short px, short py)
{
    if (cellWidth_ <= 0 || cellHeight_ <= 0)
        return;
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    // Snaps to the cell and insets 2 pixels: with 32-pixel cells and the window at x 0, px 70
    // gives column 2, so x1 is 66 and x2 is 94.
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
        // Each edge strip keeps 4 extra bytes for the image size header that getImage writes.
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
    // If the window has drawn since, the saved strips are out of date and are not put back.
    if (c.drawsAt != draws_)
        return;
    const short at[4][2] = {{c.x1, c.y1}, {c.x1, c.y2}, {c.x1, c.y1}, {c.x2, c.y1}};
    for (int i = 0; i < 4; ++i)
        GViewPort::putImage0(at[i][0], at[i][1], c.strips[i].data(), 639, 479, 0, 0);
}

}  // namespace story
