// The play window's drawing: the layers of the visible cells with the game's cell changes, the
// roles in depth order with the cells in front of them over them, and the kept pictures that
// let a scroll or a step paint only what changed.
#include <algorithm>
#include <cstring>
#include <tuple>

#include "gplaywin.h"
#include "lib/gviewprt.h"
#include "lib/pixrows.h"

namespace story {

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
    for (short k = 0; k < layerCount_; ++k)
        for (short y = scrollY; y < scrollY + h; ++y)
            for (short x = scrollX; x < scrollX + w; ++x)
                paintCell(x, y, k);
}

// ---------------------------------------------------------------------------------------------
// Drawing from the kept pictures.

bool GPlayWin::keepPicture(short w, short h) const
{
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    const int pw = w * cellWidth_, ph = h * cellHeight_;
    return GViewPort::bufferAddress && GViewPort::isInBufferMode() && GViewPort::bufferOffX == 0 &&
           GViewPort::bufferOffY == 0 && x1 >= 0 && y1 >= 0 && x1 + pw <= GViewPort::bufferWidth &&
           y1 + ph <= GViewPort::bufferHigh && pw > 0 && ph > 0;
}

// Every layer of map cell (x, y) into its slot of the kept pictures: all of them into the
// ground, those in front of roles also into the front picture. The cell is in view (the cell
// changes are looked up by view cell).
void GPlayWin::paintKept(short x, short y)
{
    Kept& k = kept_;
    const int cw = cellWidth_, ch = cellHeight_, pitch = k.slotsX * cw;
    const int slotX = x % k.slotsX, slotY = y % k.slotsY;
    const size_t at = size_t(slotY) * ch * pitch + size_t(slotX) * cw;
    uint8_t* ground = k.ground.data() + at;
    uint8_t* front = k.front.data() + at;
    for (int r = 0; r < ch; ++r)
        std::memset(front + size_t(r) * pitch, 0, size_t(cw));
    bool any = false, hidden = false;
    const size_t n = size_t(visibleCols_) * size_t(visibleRows_);
    const size_t cell = size_t(x - scrollX) + size_t(y - scrollY) * visibleCols_;
    const int32_t i = int32_t(y) * mapWidth_ + x;
    auto pixels = [](const char* tile) { return reinterpret_cast<const uint8_t*>(tile) + 4; };
    for (short layer = 0; layer < layerCount_; ++layer) {
        const size_t g = size_t(layer) * n + cell;
        short image = -1;
        if (erasedGrid_[g] < 0) {
            if (diskLayers_[0])
                image = diskLayers_[layer] ? diskLayers_[layer]->word(i) : short(-1);
            else
                image = memLayers_[layer] ? memLayers_[layer][i] : short(-1);
        }
        // A number outside the cell array draws nothing (colour 0 on layer 0).
        const char* tile = cells_->tile(image);
        const char* drawn =
            placedGrid_[g] >= 0 ? cells_->tile(placedList_[placedGrid_[g]].image) : nullptr;
        if (layer == 0) {
            if (tile)
                pixrows::copy(ground, pitch, pixels(tile), cw, uint32_t(cw), uint32_t(ch));
            else
                for (int r = 0; r < ch; ++r)
                    std::memset(ground + size_t(r) * pitch, 0, size_t(cw));
        } else if (tile) {
            pixrows::copyTransparent(ground, pitch, pixels(tile), cw, uint32_t(cw), uint32_t(ch));
        }
        if (drawn)
            pixrows::copyTransparent(ground, pitch, pixels(drawn), cw, uint32_t(cw), uint32_t(ch));
        if (layer == 0)
            continue;
        if (seqValue(layer, x, y) == 2) {
            // Behind roles, over what stands in front: the ground may hide some of that.
            hidden = hidden || (any && (tile || drawn));
            continue;
        }
        for (const char* t : {tile, drawn})
            if (t) {
                pixrows::copyTransparent(front, pitch, pixels(t), cw, uint32_t(cw), uint32_t(ch));
                any = true;
            }
    }
    const size_t slot = size_t(slotY) * k.slotsX + size_t(slotX);
    // Mostly what stands in front lies over the rest in the ground too; then only where a role
    // is drawn does it need laying over again.
    k.frontAny[slot] = uint8_t(any ? (hidden ? 2 : 1) : 0);
    k.held[slot] = int32_t(y) * 65536 + x;
}

bool GPlayWin::updateKept(short w, short h)
{
    Kept& k = kept_;
    // Twice the view each way: the cells of a view lie in distinct slots, and those a walk
    // just left are still there when it comes back.
    const int sx = 2 * visibleCols_, sy = 2 * visibleRows_;
    const bool kept = k.valid && k.gen == setupGen_ && k.slotsX == sx && k.slotsY == sy;
    if (!kept) {
        k.slotsX = sx;
        k.slotsY = sy;
        const size_t px = size_t(sx) * cellWidth_ * size_t(sy) * cellHeight_;
        k.ground.resize(px);
        k.front.resize(px);
        k.held.assign(size_t(sx) * size_t(sy), -1);
        k.frontAny.assign(size_t(sx) * size_t(sy), 0);
        k.valid = true;
        k.gen = setupGen_;
    }
    // Every visible cell is looked at on every draw: the slots are stepped through, not
    // divided out.
    int slotY = scrollY % sy;
    for (short y = scrollY; y < scrollY + h; ++y) {
        const int32_t* held = k.held.data() + size_t(slotY) * sx;
        int slotX = scrollX % sx;
        for (short x = scrollX; x < scrollX + w; ++x) {
            if (held[slotX] != int32_t(y) * 65536 + x)
                paintKept(x, y);
            slotX = slotX + 1 == sx ? 0 : slotX + 1;
        }
        slotY = slotY + 1 == sy ? 0 : slotY + 1;
    }
    return kept;
}

int GPlayWin::keptPieces(const PixelBox& box, Piece* out) const
{
    const Kept& k = kept_;
    const int pitch = k.slotsX * cellWidth_, high = k.slotsY * cellHeight_;
    // The kept pixel of view pixel (0, 0) is (k.ox, k.oy); the pictures wrap around at their
    // edges, and a view (half a picture) wraps at most once.
    const int ox = k.ox, oy = k.oy;
    int xs[3] = {box.x0, box.x1, 0}, ys[3] = {box.y0, box.y1, 0};
    int nx = 1, ny = 1;
    if (const int wrap = pitch - ox; box.x0 < wrap && box.x1 > wrap)
        xs[1] = wrap, xs[2] = box.x1, nx = 2;
    if (const int wrap = high - oy; box.y0 < wrap && box.y1 > wrap)
        ys[1] = wrap, ys[2] = box.y1, ny = 2;
    auto wrapped = [](int v, int size) { return v >= size ? v - size : v; };
    int n = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int kx = wrapped(ox + xs[i], pitch), ky = wrapped(oy + ys[j], high);
            out[n++] = Piece{PixelBox{xs[i], ys[j], xs[i + 1], ys[j + 1]},
                             size_t(ky) * pitch + size_t(kx)};
        }
    return n;
}

// The roles in drawing order where they go in the picture, the cells each covers (marked in
// covered_) and per cell a print of the roles over it in their order.
void GPlayWin::placeRoles(std::vector<Placed>& out)
{
    out.clear();
    const int w = kept_.w, h = kept_.h;
    covered_.assign(size_t(w) * size_t(h), 0);
    cellPrint_.assign(size_t(w) * size_t(h), 0);
    rolesInOrder(order_);
    for (GRole* r : order_) {
        const char* img = r->image();
        Placed p;
        p.img = img;
        p.w = imageWidth(img);
        p.h = imageHeight(img);
        const int vx = r->getX() - scrollX, vy = r->getY() - scrollY;
        p.x = vx * cellWidth_;
        p.y = vy * cellHeight_ + cellHeight_ - p.h;
        const int cols = std::max(1, ceilDiv(p.w, cellWidth_));
        const int rows = std::max(1, ceilDiv(p.h, cellHeight_));
        p.cx0 = std::max(vx, 0);
        p.cy0 = std::max(vy - rows + 1, 0);
        p.cx1 = std::min(vx + cols, w);
        p.cy1 = std::min(vy + 1, h);
        // The picture is known by its place in memory and the load of the people file it lies
        // in (a reload may put other pictures at the same place).
        const GPeopleArray* people = r->getPeople();
        const uint64_t v[] = {uint64_t(reinterpret_cast<uintptr_t>(img)),
                              uint64_t(uint32_t(p.x)) << 32 | uint32_t(p.y),
                              uint64_t(uint32_t(p.w)) << 32 | uint32_t(p.h),
                              people ? people->loadSerial() : 0};
        uint64_t print = 1469598103934665603ull;
        for (uint64_t x : v) {
            print = (print ^ x) * 1099511628211ull;
            print ^= print >> 31;
        }
        for (int cy = p.cy0; cy < p.cy1; ++cy)
            for (int cx = p.cx0; cx < p.cx1; ++cx) {
                const size_t c = size_t(cy) * w + size_t(cx);
                covered_[c] = 1;
                cellPrint_[c] = (cellPrint_[c] ^ print) * 1099511628211ull + 1;
            }
        out.push_back(p);
    }
}

// One cell-aligned rectangle of the picture composed into the off-screen buffer: the ground,
// the roles in order, then the cells in front of them where a role stands.
void GPlayWin::composeBox(const PixelBox& box, const std::vector<Placed>& placed,
                          const std::vector<uint8_t>& covered)
{
    const Kept& k = kept_;
    const int pitch = k.slotsX * cellWidth_;
    const int stride = GViewPort::bufferWidth;
    uint8_t* out =
        reinterpret_cast<uint8_t*>(GViewPort::bufferAddress) + size_t(k.y1) * stride + size_t(k.x1);
    auto from = [&](const std::vector<uint8_t>& picture, const PixelBox& b, bool transparent) {
        Piece pieces[4];
        const int n = keptPieces(b, pieces);
        for (int i = 0; i < n; ++i) {
            const PixelBox& v = pieces[i].view;
            (transparent ? pixrows::copyTransparent : pixrows::copy)(
                out + size_t(v.y0) * stride + v.x0, stride, picture.data() + pieces[i].at, pitch,
                uint32_t(v.x1 - v.x0), uint32_t(v.y1 - v.y0));
        }
    };
    from(k.ground, box, false);
    for (const Placed& p : placed)
        blitRolePicture(out, stride, box, p.img, p.x, p.y, p.w, p.h);
    // The cells in front laid over again: whole where they hide more than the ground does,
    // else over the roles' pictures only.
    const int cw = cellWidth_, ch = cellHeight_;
    auto frontOf = [&](int cx, int cy) { return viewFront_[size_t(cy) * k.w + size_t(cx)]; };
    auto span = [&](int x0, int x1, int y0, int y1, auto&& wanted) {
        for (int cx = x0 / cw; cx * cw < x1;) {
            if (!wanted(cx)) {
                ++cx;
                continue;
            }
            int end = cx;
            while (end * cw < x1 && wanted(end))
                ++end;
            from(k.front, PixelBox{std::max(cx * cw, x0), y0, std::min(end * cw, x1), y1}, true);
            cx = end;
        }
    };
    for (int cy = box.y0 / ch; cy * ch < box.y1; ++cy) {
        const int y0 = cy * ch, y1 = std::min(y0 + ch, box.y1);
        span(box.x0, box.x1, y0, y1, [&](int cx) {
            return covered[size_t(cy) * k.w + size_t(cx)] && frontOf(cx, cy) == 2;
        });
    }
    for (const Placed& p : placed) {
        const int x0 = std::max(p.x, box.x0), y0 = std::max(p.y, box.y0);
        const int x1 = std::min(p.x + p.w, box.x1), y1 = std::min(p.y + p.h, box.y1);
        if (x1 <= x0 || y1 <= y0)
            continue;
        for (int cy = y0 / ch; cy * ch < y1; ++cy)
            span(x0, x1, std::max(cy * ch, y0), std::min(cy * ch + ch, y1),
                 [&](int cx) { return frontOf(cx, cy) == 1; });
    }
}

void GPlayWin::tightenBoxes(std::vector<PixelBox>& boxes) const
{
    const Kept& k = kept_;
    if (k.covered.size() != covered_.size())
        return;
    const int cw = cellWidth_, ch = cellHeight_;
    size_t kept = 0;
    for (const PixelBox& b : boxes) {
        PixelBox t{b.x1, b.y1, b.x0, b.y0};  // empty until something is taken
        auto take = [&](const PixelBox& r) {
            const PixelBox in{std::max(r.x0, b.x0), std::max(r.y0, b.y0), std::min(r.x1, b.x1),
                              std::min(r.y1, b.y1)};
            if (in.empty())
                return;
            t = PixelBox{std::min(t.x0, in.x0), std::min(t.y0, in.y0), std::max(t.x1, in.x1),
                         std::max(t.y1, in.y1)};
        };
        for (const Placed& p : placed_)
            take(PixelBox{p.x, p.y, p.x + p.w, p.y + p.h});
        for (const PixelBox& r : k.pictures)
            take(r);
        for (const PixelBox& r : k.over)
            take(r);
        for (int cy = b.y0 / ch; cy * ch < b.y1; ++cy)
            for (int cx = b.x0 / cw; cx * cw < b.x1; ++cx) {
                const size_t c = size_t(cy) * k.w + size_t(cx);
                if ((covered_[c] || k.covered[c]) && viewFront_[c] == 2)
                    take(PixelBox{cx * cw, cy * ch, cx * cw + cw, cy * ch + ch});
            }
        if (!t.empty())
            boxes[kept++] = t;
    }
    boxes.resize(kept);
}

void GPlayWin::drawKept(short w, short h, bool untouched)
{
    Kept& k = kept_;
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    // In part only while the buffer and the screen hold the last draw of the same view.
    auto view = std::tie(k.scrollX, k.scrollY, k.w, k.h, k.x1, k.y1);
    const std::tuple<int, int, int, int, int, int> now{scrollX, scrollY, w, h, x1, y1};
    const bool sameView = view == now;
    const bool kept = updateKept(w, h);
    view = now;
    // Where the view lies in the kept pictures, and what stands in front on each view cell,
    // found once a draw (the composition asks them for every piece it copies).
    const int slotX0 = scrollX % k.slotsX, slotY0 = scrollY % k.slotsY;
    k.ox = slotX0 * cellWidth_;
    k.oy = slotY0 * cellHeight_;
    viewFront_.resize(size_t(w) * size_t(h));
    uint8_t* viewFront = viewFront_.data();
    for (int cy = 0, slotY = slotY0; cy < h; ++cy) {
        const uint8_t* front = k.frontAny.data() + size_t(slotY) * k.slotsX;
        for (int cx = 0, slotX = slotX0; cx < w; ++cx) {
            *viewFront++ = front[slotX];
            slotX = slotX + 1 == k.slotsX ? 0 : slotX + 1;
        }
        slotY = slotY + 1 == k.slotsY ? 0 : slotY + 1;
    }
    placeRoles(placed_);
    const int pw = w * cellWidth_, ph = h * cellHeight_;
    dirty_.reset(pw, ph, cellWidth_, cellHeight_);
    k.inPart = untouched && sameView && kept && k.cellPrint.size() == cellPrint_.size();
    if (k.inPart) {
        for (int cy = 0; cy < h; ++cy)
            for (int cx = 0; cx < w; ++cx) {
                const size_t c = size_t(cy) * w + size_t(cx);
                if (cellPrint_[c] != k.cellPrint[c])
                    dirty_.addTile(cx, cy);
            }
        for (const PixelBox& b : k.over)
            dirty_.add(b);
    } else {
        dirty_.addAll();
    }
    dirty_.boxes(runs_);
    if (k.inPart)
        tightenBoxes(runs_);
    for (const PixelBox& b : runs_)
        composeBox(b, placed_, covered_);
    k.cellPrint.swap(cellPrint_);
    k.covered = covered_;
    k.pictures.clear();
    for (const Placed& p : placed_)
        k.pictures.push_back(PixelBox{p.x, p.y, p.x + p.w, p.y + p.h});
    // What a role stands over counts as repainted this pass (drawCell's `once`).
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx)
            if (covered_[size_t(cy) * w + size_t(cx)])
                marks_[size_t(cx) + size_t(cy) * visibleCols_] = 1;
}

void GPlayWin::drewOver(short x1, short y1, short x2, short y2)
{
    if (!inDraw_)
        return;
    const PixelBox b{std::max(x1 - kept_.x1, 0), std::max(y1 - kept_.y1, 0),
                     std::min(x2 + 1 - kept_.x1, kept_.w * cellWidth_),
                     std::min(y2 + 1 - kept_.y1, kept_.h * cellHeight_)};
    if (!b.empty())
        over_.push_back(b);
    named_ = true;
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

void GPlayWin::rolesInOrder(std::vector<GRole*>& out) const
{
    struct Entry {
        short y, id;
        GRole* role;
    };
    Entry list[kDrawnParty + kSceneSlots];
    int n = 0;
    int partyTaken = 0;
    for (GRole* r : party_)
        if (r && r->isActive() && partyTaken < kDrawnParty) {
            list[n++] = {r->getY(), r->getId(), r};
            ++partyTaken;
        }
    for (int i = kSceneSlots - 1; i >= 0; --i)
        if (GRole* r = scene_[i]; r && r->isActive())
            list[n++] = {r->getY(), r->getId(), r};
    // Down the map; on one row the higher id first, so the lower one stands over it. A stable
    // insertion sort: the list is short, and std::stable_sort would take memory every draw.
    auto before = [](const Entry& a, const Entry& b) {
        return a.y != b.y ? a.y < b.y : a.id > b.id;
    };
    for (int i = 1; i < n; ++i) {
        const Entry e = list[i];
        int j = i;
        for (; j > 0 && before(e, list[j - 1]); --j)
            list[j] = list[j - 1];
        list[j] = e;
    }
    out.clear();
    for (int i = 0; i < n; ++i) {
        GRole* r = list[i].role;
        // A person the role's people file does not hold is left out.
        if (r->getState() && visible(r->getX(), r->getY()) && r->image())
            out.push_back(r);
    }
}

void GPlayWin::drawRoles()
{
    rolesInOrder(order_);
    for (GRole* r : order_) {
        const short x = r->getX(), y = r->getY();
        const char* img = r->image();
        const int w = imageWidth(img), h = imageHeight(img);
        const int cols = std::max(1, ceilDiv(w, cellWidth_));
        const int rows = std::max(1, ceilDiv(h, cellHeight_));
        auto covered = [&](auto&& each) {
            for (int cy = y - rows + 1; cy <= y; ++cy)
                for (int cx = x; cx < x + cols; ++cx)
                    each(short(cx), short(cy));
        };
        // What lies behind the role is already there: every draw starts from all the layers.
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

void GPlayWin::drawOverhang(short w, const short (&va)[4])
{
    // Drawn straight on the screen, a role's picture shows where it hangs past the right of a
    // map narrower than the window; the copy from the buffer takes the cells only, so that part
    // is drawn again on the screen, the roles in their order, clipped as the draw was. (Above
    // the map lies the window's edge, which clips every draw.)
    short x1, y1, x2, y2;
    absBoundry(&x1, &y1, &x2, &y2);
    const int right = x1 + w * cellWidth_;
    rolesInOrder(order_);
    ValidArea kept;
    for (GRole* r : order_) {
        const char* img = r->image();
        const int iw = imageWidth(img), ih = imageHeight(img);
        short sx, sy;
        cellCorner(r->getX(), r->getY(), &sx, &sy);
        const short py = short(sy + cellHeight_ - ih);
        if (sx + iw > right && right <= va[2]) {
            GViewPort::setValidArea(short(std::max<int>(va[0], right)), va[1], va[2], va[3]);
            GViewPort::putImage1(sx, py, img, 639, 479, 0, 0);
        }
    }
}

short GPlayWin::draw()
{
    if (!cells_ || marks_.empty())
        return 0;
    Watch alive(this);
    short w, h;
    extent(&w, &h);
    short va[4];
    GViewPort::getValidArea(&va[0], &va[1], &va[2], &va[3]);
    // Whether the buffer and the screen still hold the last draw: nothing drew since, on the
    // same buffer, through the same clip.
    Kept& k = kept_;
    const bool untouched = buffered_ && k.shown && k.drawings == GViewPort::drawings() &&
                           k.buffer == GViewPort::bufferAddress &&
                           k.stride == GViewPort::bufferWidth &&
                           std::equal(va, va + 4, k.validArea);
    k.shown = false;
    buildChangeGrids();
    std::fill(marks_.begin(), marks_.end(), 0);
    gridsReady_ = 1;
    drawing_ = 1;
    ++draws_;
    if (buffered_)
        GViewPort::setBufferMode(1, 0, 0);
    const bool keep = buffered_ && keepPicture(w, h);
    if (keep) {
        drawKept(w, h, untouched);
    } else {
        k.inPart = false;
        paintLayers(w, h);
        drawRoles();
    }
    // What the callback draws over the picture is named by it, or taken to be anywhere.
    over_.clear();
    named_ = false;
    inDraw_ = keep;
    const uint32_t before = GViewPort::drawings();
    afterLayers_.run();
    if (alive.dead())
        return 1;
    inDraw_ = false;
    const bool overAnywhere = GViewPort::drawings() != before && !named_;
    if (buffered_) {
        GViewPort::setBufferMode(0, 0, 0);
        // The centring offsets are kept for those who ask, but the picture goes to the screen
        // where it was drawn: a map smaller than the window stays at its top-left corner, as
        // it does when nothing is buffered.
        offsetX_ = short(w < visibleCols_ ? (visibleCols_ - w) * cellWidth_ / 2 : 0);
        offsetY_ = short(h < visibleRows_ ? (visibleRows_ - h) * cellHeight_ / 2 : 0);
        short x1, y1, x2, y2;
        absBoundry(&x1, &y1, &x2, &y2);
        auto toScreen = [&](const PixelBox& b) {
            GViewPort::buffer2Video(short(x1 + b.x0), short(y1 + b.y0), short(x1 + b.x1 - 1),
                                    short(y1 + b.y1 - 1), short(x1 + b.x0), short(y1 + b.y0));
        };
        if (keep && k.inPart && !overAnywhere) {
            for (const PixelBox& b : runs_)
                toScreen(b);
            for (const PixelBox& b : over_)
                toScreen(b);
        } else {
            toScreen(PixelBox{0, 0, w * cellWidth_, h * cellHeight_});
        }
        if (GViewPort::bufferAddress)
            drawOverhang(w, va);
        if (keep && !overAnywhere) {
            k.shown = true;
            k.over.swap(over_);
            k.buffer = GViewPort::bufferAddress;
            k.stride = GViewPort::bufferWidth;
            std::copy(va, va + 4, k.validArea);
            k.drawings = GViewPort::drawings();
        }
    }
    std::fill(marks_.begin(), marks_.end(), 0);
    afterDraw_.run();
    if (alive.dead())
        return 1;
    drawing_ = 0;
    return 1;
}

}  // namespace story
