// The map window's drawing: the composition of the layers and roles into the buffer, the
// composition kept between redraws of the walk modes, and the inspection modes' grid and marks.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gmapwin.h"
#include "gpeplrry.h"
#include "lib/gviewprt.h"
#include "lib/pixrows.h"

// ---------------------------------------------------------------------------------------------
// Drawing.

bool GMapWin::viewRect(short* l, short* t, short* r, short* b) const
{
    absBoundry(l, t, r, b);
    return *r >= *l && *b >= *t;
}

short GMapWin::sysDraw()
{
    short l, t, r, b;
    absBoundry(&l, &t, &r, &b);
    ValidArea keep;
    GViewPort::setValidArea(l, t, r, b);
    if (buffer)
        putImageSize(buffer, 0, 0);
    if (buffer2)
        putImageSize(buffer2, 0, 0);
    if (mode == kWalk || mode == kWalkWander)
        buildDrawList();
    bool scrolled = false;
    const bool changes = inPart_ = composeChanges(l, t, r, b, &scrolled);
    if (!changes) {
        recompose();
        drawing_ = true;
        if (composeAll == 1) {
            for (short k = 0; k < layerCount; ++k)
                composeLayer(k);
        } else {
            composeLayer(currentLayer);
        }
        drawing_ = false;
        // What the roles left where, for the next redraw to compare with.
        if (kept_.valid) {
            std::fill(std::begin(drawn_), std::end(drawn_), Placed{});
            for (short i = 0; i < kDrawSlots && drawList[i]; ++i)
                drawn_[drawSlot_[i]] = place(i);
        }
    }
    if (buffer && changes && !scrolled && kept_.drawings == GViewPort::drawings()) {
        // Nothing drew on the screen since this window's last blit: what it shows outside the
        // rectangles composed again is still the buffer.
        for (const Box& c : changed_) {
            GViewPort::putImage0(l, t, buffer, short(l + c.x1 - 1), short(t + c.y1 - 1),
                                 short(c.x0), short(c.y0));
        }
    } else if (buffer) {
        GViewPort::putImage0(l, t, buffer, r, b, 0, 0);
    }
    drawGrid();
    drawMarks();
    kept_.drawings = GViewPort::drawings();
    return 1;
}

void GMapWin::buildDrawList()
{
    struct Entry {
        GRole* role;
        int16_t slot;
    };
    Entry entries[kDrawSlots];
    int n = 0;
    for (int i = 0; i < kPartySlots; ++i)
        if (GRole* role = partyRoles[i]; role && role->isActive())
            entries[n++] = Entry{role, int16_t(i)};
    for (int i = 0; i < kNpcSlots; ++i)
        if (GRole* role = npcRoles[i]; role && role->isActive())
            entries[n++] = Entry{role, int16_t(kPartySlots + i)};
    std::stable_sort(entries, entries + n, [](const Entry& a, const Entry& b) {
        return a.role->getY() != b.role->getY() ? a.role->getY() < b.role->getY()
                                                : a.role->getX() < b.role->getX();
    });
    std::fill(std::begin(drawList), std::end(drawList), nullptr);
    for (int i = 0; i < n; ++i) {
        drawList[i] = entries[i].role;
        drawSlot_[i] = entries[i].slot;
    }
}

short GMapWin::composeLayer(short layer)
{
    if (layer != 0 && layer != 1)
        return 0;
    // Layer 1 lies over layer 0 in the same buffer.
    if (!buffer || (layer == 1 && !buffer2) || !layers[layer])
        return 0;
    // Only a redraw keeps what it composes; anything else changes the buffer under it.
    const bool keep = drawing_ && keepsComposition() && (layer == 0 || kept_.valid);
    if (!keep)
        recompose();
    if (scrollX >= mapWidth || scrollY >= mapHeight)
        return 1;
    short l, t, r, b;
    if (!viewRect(&l, &t, &r, &b))
        return 1;
    ValidArea keepArea;
    GViewPort::setValidArea(l, t, short(r - 1), short(b - 1));
    const int w = r - l + 1;
    // A view larger than the buffer is composed as far as the buffer holds whole rows.
    const int h = std::min<int64_t>(b - t + 1, bufferPixels_ / w);
    putImageSize(buffer, w, h);
    // Each layer is laid out on its own with its hook's drawing, then goes into the buffer.
    std::vector<uint8_t>& own = layer == 0 ? ground_ : upper_;
    sizeLayer(own, w, h);
    layerBox(layer, Box{0, 0, w, h}, own.data() + 4, w);
    runHook(layer, own);
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer) + 4;
    if (layer == 0) {
        pixrows::copy(out, w, own.data() + 4, w, uint32_t(w), uint32_t(h));
        if (keep)
            kept_ = Kept{true,    false,    l,         t,          r, b, scrollX,
                         scrollY, mapWidth, mapHeight, dataOffset, w, h};
    } else {
        pixrows::copyTransparent(out, w, own.data() + 4, w, uint32_t(w), uint32_t(h));
        if (keep)
            kept_.layer1 = true;
    }
    if (mode == kWalk || mode == kWalkWander)
        for (short i = 0; i < kDrawSlots && drawList[i]; ++i)
            if (roleLayer(drawList[i]) == layer)
                drawRole(i);
    return 1;
}

// A layer's own pixels: w x h behind a {w, h} header, and never less than a screen record, as
// hooks may draw into it as into one.
void GMapWin::sizeLayer(std::vector<uint8_t>& pixels, int w, int h)
{
    pixels.resize(4 + size_t(std::max<int64_t>(int64_t(w) * h, kScreenPixels)));
    putImageSize(pixels.data(), w, h);
}

// The hook of a layer, drawing on that layer's own pixels: `buffer` is the layer meanwhile.
void GMapWin::runHook(short layer, std::vector<uint8_t>& pixels)
{
    char* const composed = buffer;
    buffer = reinterpret_cast<char*>(pixels.data());
    if (layer == 0)
        afterLayer0();
    else
        afterLayer1();
    buffer = composed;
}

void GMapWin::layerBox(short layer, const Box& box, uint8_t* dst, int pitch)
{
    // Only the part of the view over the map is copied; the rest is 0 (black in layer 0, see
    // through in layer 1), so a view larger than the map never reads past a row or the image.
    // Whether a row is there is asked for the row's whole width on the map, as a composition
    // of the whole view would.
    const int first = std::max(0, -int(scrollX));
    const int last = std::min(pitch, mapWidth - scrollX);  // one past the last column on the map
    const int n = last - first;
    const int x0 = std::max(box.x0, first), x1 = std::min(box.x1, last);
    GDiskArray* src = layers[layer];
    auto rowAt = [&](int y) -> const char* {
        const int my = scrollY + y;
        if (n <= 0 || my < 0 || my >= mapHeight)
            return nullptr;
        const int64_t at = int64_t(dataOffset) + int64_t(my) * mapWidth + scrollX + first;
        return at <= INT32_MAX ? src->bytes(int32_t(at), short(n)) : nullptr;
    };
    auto clear = [&](int y, int from, int to) {
        if (to > from)
            std::memset(dst + size_t(y) * pitch + from, 0, size_t(to - from));
    };
    int y = box.y0;
    if (x1 > x0 && box.y1 - box.y0 > 1) {
        // Rows that lie in the layer's window together: its first and last row are there with
        // no reload between them, so every row between is too.
        const int32_t loads = src->loads();
        const char* top = rowAt(box.y0);
        const char* bottom = top ? rowAt(box.y1 - 1) : nullptr;
        if (bottom && src->loads() == loads &&
            bottom == top + int64_t(box.y1 - 1 - box.y0) * mapWidth) {
            const uint32_t rows = uint32_t(box.y1 - box.y0);
            pixrows::copy(dst + size_t(box.y0) * pitch + x0, pitch,
                          reinterpret_cast<const uint8_t*>(top) + (x0 - first), mapWidth,
                          uint32_t(x1 - x0), rows);
            for (int r = box.y0; r < box.y1; ++r) {
                clear(r, box.x0, x0);
                clear(r, x1, box.x1);
            }
            return;
        }
    }
    for (; y < box.y1; ++y) {
        const char* pixels = rowAt(y);
        if (!pixels || x1 <= x0) {
            clear(y, box.x0, box.x1);
            continue;
        }
        clear(y, box.x0, x0);
        std::memcpy(dst + size_t(y) * pitch + x0, pixels + (x0 - first), size_t(x1 - x0));
        clear(y, x1, box.x1);
    }
}

short GMapWin::roleLayer(const GRole* role) const
{
    if (!seqBits || !role)
        return 0;
    switch (sseValue(role->getX(), role->getY())) {
        case 2:
            return 0;
        case 1:
            return 1;
        default:
            return seqBit(role->getX(), role->getY());
    }
}

void GMapWin::drawRole(short i)
{
    GRole* role = getDrawRole(i);
    if (!role || !buffer)
        return;
    // A role whose person or facing its people file does not hold has no picture; it is left
    // out rather than ending the program over a data file.
    const char* img = role->image();
    if (!img)
        return;
    const int x = pixelX(role->getX(), role->getY()) - scrollX;
    const int y = pixelY(role->getX(), role->getY()) - scrollY - kRoleRise;
    // Drawn at the buffer's own pitch and cut to its size.
    const int bw = imageWidth(buffer), bh = imageHeight(buffer);
    const int iw = imageWidth(img), ih = imageHeight(img);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + iw, bw), y1 = std::min(y + ih, bh);
    if (x1 <= x0 || y1 <= y0)
        return;
    pixrows::copyTransparent(
        reinterpret_cast<uint8_t*>(buffer) + 4 + size_t(y0) * bw + x0, bw,
        reinterpret_cast<const uint8_t*>(img) + 4 + size_t(y0 - y) * iw + (x0 - x), iw,
        uint32_t(x1 - x0), uint32_t(y1 - y0));
}

// ---------------------------------------------------------------------------------------------
// The kept composition.

bool GMapWin::keepsComposition() const
{
    return (mode == kWalk || mode == kWalkWander) && composeAll == 1 && buffer && layers[0];
}

GMapWin::Placed GMapWin::place(int i) const
{
    const GRole* role = getDrawRole(short(i));
    const char* img = role ? role->image() : nullptr;
    if (!img || !buffer)
        return {};
    const int layer = roleLayer(role);
    if (layer == 1 && !kept_.layer1)
        return {};  // without layer 1 a role in front of it is not drawn at all
    Placed p;
    p.role = role;
    p.img = img;
    p.pictures = role->getPeople() ? role->getPeople()->loadSerial() : 0;
    p.x = pixelX(role->getX(), role->getY()) - scrollX;
    p.y = pixelY(role->getX(), role->getY()) - scrollY - kRoleRise;
    p.w = imageWidth(img);
    p.h = imageHeight(img);
    p.layer = layer;
    // A picture that leaves the buffer entirely draws nothing, wherever it is.
    if (p.x >= kept_.w || p.y >= kept_.h || p.x + p.w <= 0 || p.y + p.h <= 0 || p.w <= 0 ||
        p.h <= 0)
        return {};
    return p;
}

namespace {

// Moves the w x h pixels so that pixel (x, y) takes what was at (x + dx, y + dy); what was not
// in view is left as it was.
void shiftPixels(uint8_t* px, int w, int h, int dx, int dy)
{
    const int cols = w - std::abs(dx);
    if (cols <= 0 || std::abs(dy) >= h)
        return;
    const int to = std::max(0, -dx), from = std::max(0, dx);
    if (dy >= 0)
        for (int y = 0; y < h - dy; ++y)
            std::memmove(px + size_t(y) * w + to, px + size_t(y + dy) * w + from, size_t(cols));
    else
        for (int y = h - 1; y >= -dy; --y)
            std::memmove(px + size_t(y) * w + to, px + size_t(y + dy) * w + from, size_t(cols));
}

}  // namespace

// A redraw of the walk modes where the view and the set-up stayed: only the rectangles that
// roles left or took are composed again. A scroll by less than the view moves the buffer with
// the map and composes the strips it uncovered. True when done so; *scrolled tells whether it
// scrolled.
bool GMapWin::composeChanges(short l, short t, short r, short b, bool* scrolled)
{
    *scrolled = false;
    if (!kept_.valid || !keepsComposition())
        return false;
    Kept now = kept_;
    now.l = l, now.t = t, now.r = r, now.b = b;
    now.mapWidth = mapWidth, now.mapHeight = mapHeight, now.dataOffset = dataOffset;
    if (!kept_.sameView(now))
        return false;
    const int w = kept_.w, h = kept_.h;
    const int dx = scrollX - kept_.scrollX, dy = scrollY - kept_.scrollY;
    if (std::abs(dx) >= w || std::abs(dy) >= h || scrollX >= mapWidth || scrollY >= mapHeight)
        return false;
    putImageSize(buffer, w, h);
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer) + 4;

    Box boxes[2 * kDrawSlots + 2];  // where something changed (they may overlap)
    int n = 0;
    auto add = [&](const Box& box) {
        if (box.x1 > box.x0 && box.y1 > box.y0)
            boxes[n++] = box;
    };
    if (dx != 0 || dy != 0) {
        // The picture moves with the map; the rows and the columns that came into view are
        // composed anew.
        *scrolled = true;
        shiftPixels(out, w, h, dx, dy);
        add(dy > 0 ? Box{0, h - dy, w, h} : Box{0, 0, w, -dy});
        const int top = dy > 0 ? 0 : -dy, bottom = dy > 0 ? h - dy : h;
        add(dx > 0 ? Box{w - dx, top, w, bottom} : Box{0, top, -dx, bottom});
        kept_.scrollX = scrollX;
        kept_.scrollY = scrollY;
        for (Placed& p : drawn_)
            if (p.layer >= 0)
                p.x -= dx, p.y -= dy;
    }

    Placed placed[kDrawSlots];
    int count = 0;
    for (; count < kDrawSlots && drawList[count]; ++count) {
        placed[drawSlot_[count]] = place(count);
    }
    // Rectangles to compose again: where each changed role was and where it is now.
    auto addRole = [&](const Placed& p) {
        if (p.layer >= 0)
            add(Box{std::max(p.x, 0), std::max(p.y, 0), std::min(p.x + p.w, w),
                    std::min(p.y + p.h, h)});
    };
    for (int i = 0; i < kDrawSlots; ++i)
        if (!(placed[i] == drawn_[i])) {
            addRole(drawn_[i]);
            addRole(placed[i]);
        }
    // Roles that stayed (same slot, picture and place) keep their order among themselves: the
    // draw list orders by cell, then by slot.
    // The rectangles become runs of 16 x 16 tiles, so every pixel is composed once; past half
    // the tiles the whole view is composed.
    constexpr int kTile = 16;
    DirtyGrid& dirty = dirtyTiles_;
    dirty.reset(w, h, kTile, kTile);
    for (int i = 0; i < n; ++i)
        dirty.add(boxes[i]);
    std::vector<Box>& runs = changed_;
    dirty.boxes(runs, 0.5);
    if (!runs.empty()) {
        // Each layer laid out where it is needed, and its hook on it, as a composition of the
        // whole view would give them there.
        ValidArea keepArea;
        GViewPort::setValidArea(l, t, short(r - 1), short(b - 1));
        for (int layer = 0; layer <= (kept_.layer1 ? 1 : 0); ++layer) {
            std::vector<uint8_t>& own = layer == 0 ? ground_ : upper_;
            for (const Box& run : runs)
                layerBox(short(layer), run, own.data() + 4, w);
            runHook(short(layer), own);
        }
    }
    for (const Box& run : runs)
        composeBox(run, placed, count);
    std::copy(std::begin(placed), std::end(placed), std::begin(drawn_));
    return true;
}

// Composes one rectangle of the buffer as a whole composition would: layer 0, the roles behind
// layer 1, layer 1, the roles in front of it, each cut to the rectangle.
void GMapWin::composeBox(const Box& box, const Placed* placed, int count)
{
    const int w = kept_.w;
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer) + 4;
    const size_t at = size_t(box.y0) * w + box.x0;
    const uint32_t cols = uint32_t(box.x1 - box.x0), rows = uint32_t(box.y1 - box.y0);
    auto roles = [&](int layer) {
        for (int i = 0; i < count; ++i) {
            const Placed& p = placed[drawSlot_[i]];
            if (p.layer == layer)
                blitRolePicture(out, w, box, p.img, p.x, p.y, p.w, p.h);
        }
    };
    pixrows::copy(out + at, w, ground_.data() + 4 + at, w, cols, rows);
    roles(0);
    if (kept_.layer1) {
        pixrows::copyTransparent(out + at, w, upper_.data() + 4 + at, w, cols, rows);
        roles(1);
    }
}

void GMapWin::drawGrid()
{
    if (grid != 1 || mode == kWalk || mode == kWalkWander)
        return;
    short l, t, r, b;
    if (!viewRect(&l, &t, &r, &b))
        return;
    const int W = cellWidth, H = cellHeight;
    const int left = l, top = t, right = r, bottom = b;
    const int cols = (right - left + W - 1) / W, rows = (bottom - top + H - 1) / H;
    if (cols <= 0 || rows <= 0)
        return;
    ValidArea keep;
    GViewPort::setValidArea(l, t, r, b);
    const char c = char(gridColour);
    auto line = [c](int x1, int y1, int x2, int y2) {
        GViewPort::line(clampShort(x1), clampShort(y1), clampShort(x2), clampShort(y2), c, 1);
    };
    for (int i = 0; i < cols; ++i)
        line(left + (cols - 1 - i) * W, top, right,
             top + H * ((right - left) - (cols - 1) * W) / W + i * H);
    for (int j = 0; j < rows - 1; ++j)
        line(left, top + (j + 1) * H, left + (bottom - top) * W / H - W - j * W, bottom);
    for (int j = 0; j < rows - 1; ++j)
        line(left, top + (j + 1) * H, left + (j + 1) * W, top);
    const int xr = left + cols * W, yb = top + rows * H, y0 = yb - H * (xr - left) / W;
    for (int i = 0; i < cols - 1; ++i)
        line(left + i * W, yb, xr, y0 + i * H);
}

void GMapWin::blockedMark(short x, short y, short right)
{
    ValidArea keep;
    short x1, y1, x2, y2;
    GViewPort::getValidArea(&x1, &y1, &x2, &y2);
    GViewPort::setValidArea(x1, y1, std::min(x2, right), y2);
    // Two nested diamonds and a bar across them.
    const char outer = char(246), inner = char(245);
    for (int d = 5; d >= 4; --d) {
        GViewPort::line(short(x - d), y, x, short(y - d), outer);
        GViewPort::line(x, short(y - d), short(x + d), y, outer);
        GViewPort::line(short(x + d), y, x, short(y + d), outer);
        GViewPort::line(x, short(y + d), short(x - d), y, outer);
    }
    GViewPort::line(short(x - 2), y, short(x + 2), y, inner);
    GViewPort::line(x, short(y - 2), x, short(y + 2), inner);
}

void GMapWin::label(short x, short y, short right, short bottom, uint8_t colour, const char* text)
{
    const short x1 = short(x - 7), y1 = short(y - 3);
    GViewPort::bar(x1, y1, std::min<short>(short(x1 + 21), right),
                   std::min<short>(short(y1 + 7), bottom), char(colour));
    GViewPort::outTextXY(x1, y1, text, 255);
}

void GMapWin::drawMarks()
{
    if (mode != kShowBlocked && mode != kShowMarks && mode != kShowMvp && mode != kShowDepth)
        return;
    short l, t, r, b;
    if (!viewRect(&l, &t, &r, &b))
        return;
    ValidArea keep;
    GViewPort::setValidArea(l, t, r, b);
    const int W = cellWidth, H = cellHeight, n = cellsAcross();
    const int halfRows = 2 * ((b - t) / H + 1), cols = (r - l) / W;
    for (int k = 0; k < halfRows; ++k) {
        const int dy = k * (H / 2);
        for (int j = 0; j <= cols; ++j) {
            const int dx = j * W + (k % 2 == 0 ? W / 2 : 0);
            const short cx = cellX(clampShort(scrollX + dx), clampShort(scrollY + dy));
            const short cy = cellY(clampShort(scrollX + dx), clampShort(scrollY + dy));
            if (cx < 0 || cy < 0 || cx >= n || cy >= n)
                continue;
            const short sx = clampShort(l + dx), sy = clampShort(t + dy);
            char text[8];
            switch (mode) {
                case kShowBlocked:
                    if (mskBit(cx, cy))
                        blockedMark(sx, sy, r);
                    break;
                case kShowMarks:
                case kShowMvp: {
                    const GCoordArray* points = mode == kShowMarks ? markCoords : mvp;
                    const short id = points ? points->idAt(cx, cy) : short(-1);
                    if (id != -1) {
                        std::snprintf(text, sizeof text, "%d", id);
                        label(sx, sy, r, b, mode == kShowMarks ? 246 : 245, text);
                    }
                    break;
                }
                default: {
                    if (seqBit(cx, cy) == 0)
                        label(sx, sy, r, b, 245, "B");
                    const short v = sseValue(cx, cy);
                    if (v != 0)
                        label(sx, sy, r, b, 246, v == 1 ? "T" : v == 2 ? "B" : "X");
                    break;
                }
            }
        }
    }
}
