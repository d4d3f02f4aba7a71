// The map window's construction and set-up, its cell geometry, the cell bit maps and who stands
// where, scrolling, and the mouse. Its drawing is in gmapwin_draw.cpp, its keys, the walk and
// the wandering people in gmapwin_walk.cpp.
#include "gmapwin.h"

#include <algorithm>
#include <cmath>

#include "lib/gscrllbr.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"

// ---------------------------------------------------------------------------------------------
// Construction.

GMapWin::GMapWin(short x, short y, short w, short h, GWindow* parent) : GWindow(x, y, w, h, parent)
{
    keepTrace(0);
    // The wander timer calls wanderTimer every kWanderPeriod (30) ticks from here on; the
    // destructor removes the same object and method, and the default constructor adds none.
    GTimer::add(this, objMethod(&GMapWin::wanderTimer), kWanderPeriod);
}

GMapWin::GMapWin() = default;

GMapWin::~GMapWin() { GTimer::remove(this, objMethod(&GMapWin::wanderTimer)); }

// Only GWindow's teardown runs here; the wander timer stays registered until the destructor.
short GMapWin::destroy() { return GWindow::destroy(); }

// ---------------------------------------------------------------------------------------------
// Set-up.

short GMapWin::setBuffer(char* buf, char* buf2) { return setBuffer(buf, buf2, kScreenPixels); }

// A negative pixel count becomes 0, and the kept composition is dropped because it belongs to the
// old buffers.
short GMapWin::setBuffer(char* buf, char* buf2, int32_t pixels)
{
    buffer = buf;
    buffer2 = buf2;
    bufferPixels_ = std::max<int32_t>(pixels, 0);
    recompose();
    return 1;
}

// A width or height of 0 or below leaves both sizes unchanged, so the divisions in the geometry
// never meet zero; the kept composition is dropped either way.
void GMapWin::setCellSize(short w, short h)
{
    if (w > 0 && h > 0) {
        cellWidth = w;
        cellHeight = h;
    }
    recompose();
}

// A null array clears both layers. The map size comes from the first dataOffset bytes of layer 0,
// read as an image header, and a negative width or height becomes 0.
short GMapWin::setLayers(GDiskArray** l)
{
    recompose();
    layers[0] = l ? l[0] : nullptr;
    layers[1] = l ? l[1] : nullptr;
    const char* head = layers[0] ? layers[0]->bytes(0, short(dataOffset)) : nullptr;
    mapWidth = head ? std::max<int16_t>(imageWidth(head), 0) : 0;
    mapHeight = head ? std::max<int16_t>(imageHeight(head), 0) : 0;
    if (cellWidth > 0 && cellHeight > 0) {
        if (horBar) {
            // The page is the whole cells that fit in the view: width 300 with cells 64 wide gives
            // 4 * 64 = 256. A view narrower than one cell gives 0, so one cell is used instead.
            const int page = cellWidth * (width / cellWidth);
            horBar->setRange(0, mapWidth - 1);
            horBar->setScrollAmount(cellWidth, page ? page : cellWidth);
            *horBar = 0;
        }
        if (verBar) {
            const int page = cellHeight * (height / cellHeight);
            verBar->setRange(0, mapHeight - 1);
            verBar->setScrollAmount(cellHeight, page ? page : cellHeight);
            *verBar = 0;
        }
    }
    return 1;
}

short GMapWin::setLayerCount(short n)
{
    if (n < 1 || n > 7)
        return 0;
    layerCount = n;
    recompose();
    return 1;
}

// Asking for the layer already current succeeds without dropping the composition. An index outside
// 0..layerCount-1 returns 0 and changes nothing. The redraw happens here only while composeAll is
// 0.
short GMapWin::setCurrentLayer(short i)
{
    if (i == currentLayer)
        return 1;
    if (i < 0 || i >= layerCount)
        return 0;
    currentLayer = i;
    recompose();
    if (composeAll == 0)
        update();
    return 1;
}

void GMapWin::setComposeAll(short on)
{
    // Setting the value it already has neither recomposes nor redraws.
    if (on == composeAll)
        return;
    composeAll = on;
    recompose();
    update();
}

void GMapWin::setMskBits(char* bits)
{
    mskBits = reinterpret_cast<uint8_t*>(bits);
    // BitsSize{} is -1 x -1, so bitAt sizes this map by the scene's N.
    mskSize_ = BitsSize{};
    recompose();
}

void GMapWin::setSeqBits(char* bits)
{
    seqBits = reinterpret_cast<uint8_t*>(bits);
    seqSize_ = BitsSize{};
    recompose();
}

void GMapWin::setSseBits(char* bits)
{
    sseBits = reinterpret_cast<uint8_t*>(bits);
    sseSize_ = BitsSize{};
    recompose();
}

void GMapWin::setMskBits(char* bits, short w, short h)
{
    mskBits = reinterpret_cast<uint8_t*>(bits);
    // A negative size becomes 0, which makes every cell of this map read as 0.
    mskSize_ = BitsSize{std::max<int16_t>(w, 0), std::max<int16_t>(h, 0)};
    recompose();
}

void GMapWin::setSeqBits(char* bits, short w, short h)
{
    seqBits = reinterpret_cast<uint8_t*>(bits);
    seqSize_ = BitsSize{std::max<int16_t>(w, 0), std::max<int16_t>(h, 0)};
    recompose();
}

void GMapWin::setSseBits(char* bits, short w, short h)
{
    sseBits = reinterpret_cast<uint8_t*>(bits);
    sseSize_ = BitsSize{std::max<int16_t>(w, 0), std::max<int16_t>(h, 0)};
    recompose();
}

short GMapWin::setMode(short m)
{
    mode = m;
    recompose();
    return 1;
}

// Per the header, a party slot takes null to empty it, while a people slot needs a role; the last
// argument selects which rule putRole applies.
short GMapWin::setPartyRole(GRole* role, short i) { return putRole(partyRoles, role, i, false); }

short GMapWin::setNpcRole(GRole* role, short i) { return putRole(npcRoles, role, i, true); }

void GMapWin::clearPartyRoles()
{
    std::fill(std::begin(partyRoles), std::end(partyRoles), nullptr);
}

void GMapWin::clearNpcRoles() { std::fill(std::begin(npcRoles), std::end(npcRoles), nullptr); }

short GMapWin::setBarPos(short x, short y)
{
    if (horBar)
        *horBar = x;
    if (verBar)
        *verBar = y;
    return 1;
}

// By default no cell is blocked and the hooks draw nothing.
short GMapWin::isBlocked(short, short) { return 0; }
short GMapWin::afterLayer0() { return 1; }
short GMapWin::afterLayer1() { return 1; }

// ---------------------------------------------------------------------------------------------
// Geometry. The cell size is never below 1 (setCellSize), so the divisions are safe.

short GMapWin::cellX(short px, short py) const
{
    // floor, not truncation, so points left of the grid give negative cells. With W 64, H 32:
    // pixel (96, 16) gives 1.5 + 0.5 = cell x 2, while (-10, 0) gives -0.16, so cell x -1 rather
    // than 0.
    return clampShort(int(std::floor(double(px) / cellWidth + double(py) / cellHeight)));
}

short GMapWin::cellY(short px, short py) const
{
    // Measured from the map's right edge. With mapWidth 640, W 64, H 32: pixel (96, 16) gives 544
    // / 64 + 0.5 = 9.
    return clampShort(int(std::floor(double(mapWidth - px) / cellWidth + double(py) / cellHeight)));
}

short GMapWin::pixelX(short cx, short cy) const
{
    // Reverses cellX and cellY: cell (2, 9) with mapWidth 640, W 64 gives (640 - 64 * 8) / 2 = 64,
    // so the diamond spans 64..128 across and holds pixel 96.
    return clampShort((mapWidth - cellWidth * (cy - cx + 1)) / 2);
}

short GMapWin::pixelY(short cx, short cy) const
{
    return clampShort(cellHeight * (cx + cy - mapWidth / cellWidth + 1) / 2);
}

short GMapWin::cellsAcross() const
{
    // floor(mapWidth / W + mapHeight / H) over one common denominator, exact in integers.
    const int64_t num = int64_t(mapWidth) * cellHeight + int64_t(mapHeight) * cellWidth;
    const int64_t den = int64_t(cellWidth) * cellHeight;
    // Integer division truncates toward zero, so one is taken off a negative quotient that is not
    // exact. Example: 640 x 480 with cells 64 x 32 gives 51200 / 2048 = 25, which is 10 + 15.
    const int64_t q = num / den - (num % den != 0 && num < 0 ? 1 : 0);
    return clampShort(int(std::clamp<int64_t>(q, -32768, 32767)));
}

// The grid is N x N, so both counts are the same.
short GMapWin::cellsDown() const { return cellsAcross(); }

void GMapWin::centreCell(short* cx, short* cy) const
{
    const short px = clampShort(scrollX + width / 2 + 5), py = clampShort(scrollY + height / 2);
    *cx = cellX(px, py);
    *cy = cellY(px, py);
}

void GMapWin::centerOn(short cx, short cy)
{
    // A cell 1 pixel wide or high has no half; steps of 1 pixel keep the arithmetic whole.
    const int hx = std::max(cellWidth / 2, 1), hy = std::max(cellHeight / 2, 1);
    // Snaps to half-cell steps. With W 64, the cell's pixelX 300 and width 320: 32 * (300 / 32 -
    // 10 / 2) = 32 * (9 - 5) = 128.
    int x = hx * (pixelX(cx, cy) / hx - (width / hx) / 2);
    int y = hy * (pixelY(cx, cy) / hy - (height / hy) / 2);
    x = std::max(x, 0);
    y = std::max(y, 0);
    // A view reaching the right edge is pulled back to whole cells. With mapWidth 640 and width
    // 320: 64 * (319 / 64) = 256. scrollTo then applies its own limits.
    if (width + x >= mapWidth)
        x = cellWidth * ((mapWidth - width - 1) / cellWidth);
    if (height + y >= mapHeight)
        y = cellHeight * ((mapHeight - height - 1) / cellHeight);
    scrollTo(clampShort(x), clampShort(y));
}

// ---------------------------------------------------------------------------------------------
// Cell bit maps and who stands where.

short GMapWin::bitAt(const uint8_t* bits, const BitsSize& size, int bitsPerCell, short cx,
                     short cy) const
{
    if (!bits)
        return 0;
    const int n = cellsAcross();
    const int w = size.w < 0 ? n : size.w, h = size.h < 0 ? n : size.h;
    // Cells outside the map's own size, or negative ones, read as 0 instead of indexing outside
    // the bits.
    if (cx < 0 || cy < 0 || cx >= w || cy >= h)
        return 0;
    const int32_t i = int32_t(cy) * w + cx;
    if (bitsPerCell == 2)
        return short((bits[i / 4] >> (2 * (i % 4))) & 3);
    return short((bits[i / 8] >> (i % 8)) & 1);
}

short GMapWin::mskBit(short cx, short cy) const { return bitAt(mskBits, mskSize_, 1, cx, cy); }
short GMapWin::seqBit(short cx, short cy) const { return bitAt(seqBits, seqSize_, 1, cx, cy); }
short GMapWin::sseValue(short cx, short cy) const { return bitAt(sseBits, sseSize_, 2, cx, cy); }

short GMapWin::partyAt(short x, short y) const
{
    for (const GRole* r : partyRoles)
        if (r && r->isActive() && r->getX() == x && r->getY() == y)
            return 1;
    return 0;
}

short GMapWin::npcAt(short x, short y) const
{
    for (const GRole* r : npcRoles)
        if (r && r->isActive() && r->getX() == x && r->getY() == y)
            return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Scrolling.

short GMapWin::scroll(short dx, short dy)
{
    const int ox = scrollX, oy = scrollY;
    auto fitsX = [&](int v) { return v >= 0 && v + width < mapWidth; };
    auto fitsY = [&](int v) { return v >= 0 && v + height < mapHeight; };
    // An axis moves only if the view would stay strictly inside the map after the move; otherwise
    // that axis keeps its position.
    int nx = fitsX(ox + dx) ? ox + dx : ox;
    int ny = fitsY(oy + dy) ? oy + dy : oy;
    // Outside the walk, when only one axis moved, it moves twice its step: a diagonal step that
    // meets an edge runs one cell along it instead (and so does a step along one axis alone).
    if (mode != kWalk && mode != kWalkWander) {
        const bool movedX = nx != ox, movedY = ny != oy;
        if (movedX && !movedY)
            nx = fitsX(ox + 2 * dx) ? ox + 2 * dx : ox;
        else if (movedY && !movedX)
            ny = fitsY(oy + 2 * dy) ? oy + 2 * dy : oy;
    }
    // Nothing moved: no callback, and the caller sees 0. Neither outcome redraws here.
    if (nx == ox && ny == oy)
        return 0;
    scrollX = short(nx);
    scrollY = short(ny);
    onScrollCb.run();
    return 1;
}

short GMapWin::scrollTo(short x, short y)
{
    int nx = x, ny = y;
    // Past the right edge the view snaps to whole cells. With mapWidth 640, width 320, W 64 and x
    // 400, the view goes to 64 * 5 = 320. A map narrower than the view gives a negative value,
    // which is then raised to 0.
    if (nx + width >= mapWidth)
        nx = cellWidth * ((mapWidth - width) / cellWidth);
    if (ny + height >= mapHeight)
        ny = cellHeight * ((mapHeight - height) / cellHeight);
    nx = std::max(nx, 0);
    ny = std::max(ny, 0);
    if (nx == scrollX && ny == scrollY)
        return 0;
    scrollX = short(nx);
    scrollY = short(ny);
    onScrollCb.run();
    return 1;
}

short GMapWin::horScrolled()
{
    // barBusy_ makes any call that arrives while one is still running return at once, so writing
    // the bar below cannot run this method again.
    if (!horBar || barBusy_)
        return 1;
    barBusy_ = 1;
    // Snaps the bar to whole cells: 150 with W 64 gives 128. An out-of-range value puts the bar
    // back at scrollX. Unlike scroll, this runs no onScrollCb.
    const int v = cellWidth * (int(*horBar) / cellWidth);
    if (v < 0 || v + width > mapWidth) {
        *horBar = scrollX;
        horBar->update();
    } else {
        scrollX = short(v);
        *horBar = v;
        update();
    }
    barBusy_ = 0;
    return 1;
}

short GMapWin::verScrolled()
{
    if (!verBar || barBusy_)
        return 1;
    barBusy_ = 1;
    // Same as horScrolled, for the vertical axis and cell height.
    const int v = cellHeight * (int(*verBar) / cellHeight);
    if (v < 0 || v + height > mapHeight) {
        *verBar = scrollY;
        verBar->update();
    } else {
        scrollY = short(v);
        *verBar = v;
        update();
    }
    barBusy_ = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Mouse.

bool GMapWin::pointerIn(short x, short y) const
{
    short l, t, r, b;
    // absBoundry's right and bottom are taken as inside.
    absBoundry(&l, &t, &r, &b);
    return x >= l && x <= r && y >= t && y <= b;
}

void GMapWin::pick(short x, short y, bool onlyNewCell)
{
    short rx, ry;
    abs2Rel(&rx, &ry, x, y);
    const int px = rx + scrollX, py = ry + scrollY;
    // Pixels past the map's right or bottom edge select nothing and leave the click unchanged.
    if (px >= mapWidth || py >= mapHeight)
        return;
    const short cx = cellX(short(px), short(py)), cy = cellY(short(px), short(py));
    if (onlyNewCell && cx == clickX && cy == clickY)
        return;
    // The previous and current click are updated before the grid test below, so a click outside
    // the grid still moves them, but gives no index or callback.
    prevClickX = clickX;
    prevClickY = clickY;
    clickX = cx;
    clickY = cy;
    // A cell whose index lies below N * N is stored and reported. The index alone would also
    // take a cell left of the grid (cx below 0) as one of the row before, or a negative index:
    // neither is a cell of the map, so a cell must also start at column and row 0.
    const int n = cellsAcross();
    const int32_t index = int32_t(cy) * n + cx;
    if (cx < 0 || cy < 0 || index >= int32_t(n) * n)
        return;
    clickIndex = short(index);
    onClick.run();
}

short GMapWin::rmouseDn(short x, short y)
{
    // A right press always picks, even on the cell already selected.
    if (cellWidth > 0 && cellHeight > 0 && pointerIn(x, y))
        pick(x, y, false);
    return 1;
}

short GMapWin::mouseMove(short x, short y)
{
    // While the button is held, only entering a new cell picks again.
    if (mouseDown && cellWidth > 0 && cellHeight > 0 && pointerIn(x, y))
        pick(x, y, true);
    return 1;
}

short GMapWin::rmouseUp(short x, short y)
{
    // Release reports through onRelease only inside the window and picks no cell.
    if (cellWidth > 0 && cellHeight > 0 && pointerIn(x, y))
        onRelease.run();
    return 1;
}

// Entering and leaving the window do nothing.
short GMapWin::mouseEnter(short) { return 1; }
short GMapWin::mouseExit(short) { return 1; }
