// The isometric map window: a scene's two layer images seen through a window that scrolls over
// the map, the party and the scene's people drawn between and over the layers in depth order,
// the party leader walking cell by cell on a diamond grid with up to 19 followers, people who
// wander on their move points, and inspection modes that mark cells.
//
// gmapwin.cpp holds set-up, geometry, the bit maps, scrolling and the mouse; gmapwin_draw.cpp
// the composition and drawing; gmapwin_walk.cpp the keys, the walk and the wandering.
//
// Geometry (W x H the bounding box of a cell, mapWidth x mapHeight the layer images): the cell
// of map pixel (px, py) is (floor(px / W + py / H), floor((mapWidth - px) / W + py / H)); cell
// (cx, cy) has its left corner at (pixelX, pixelY), its diamond spans W across and H down
// centred on that corner's row. The bit maps have N x N cells, N = floor(mapW / W + mapH / H),
// cell i = cy * N + cx.
//
// Everything handed in (buffers, layers, roles, bit maps, point arrays) belongs to the caller;
// the window keeps pointers and never frees them.
//
// Composition in the walk modes is kept: while neither the view nor anything set up changes, a
// redraw composes again only where a role was or now is, and a scroll by less than the view
// moves the composed picture with the map and composes the strips that came into view. The
// buffer then holds the same bytes a whole composition would give, and only what changed goes
// to the screen when nothing else drew there meanwhile. For that the hooks see each layer on
// its own: during afterLayer0 and afterLayer1 `buffer` holds that layer's pixels (0 in layer 1
// lets what lies below show), valid at least where composition happens, and the hooks draw
// there pixel by pixel (pictures, bars). A derived class whose hooks come to draw something
// else, or a caller that used the composition buffer for anything else meanwhile, calls
// recompose().
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "coordrry.h"
#include "gdiskrry.h"
#include "grole.h"
#include "lib/dirtygrid.h"
#include "lib/gwindow.h"

class GMapWin : public GWindow {
public:
    static constexpr int kPartySlots = 20;
    static constexpr int kNpcSlots = 96;
    static constexpr int kDrawSlots = kPartySlots + kNpcSlots;
    static constexpr short kWanderPeriod = 30;  // clock ticks
    static constexpr short kRoleRise = 66;      // a role's picture starts this far above its cell
    // What setBuffer(buffer, buffer2) assumes each buffer holds: a screen record.
    static constexpr int32_t kScreenPixels = 640 * 480;

    // Display modes.
    enum : short {
        kMapOnly = 0,
        kShowBlocked = 1,
        kWalk = 2,
        kWalkWander = 3,
        kShowMarks = 4,
        kShowMvp = 5,
        kShowDepth = 6,
    };

    GMapWin(short x, short y, short w, short h, GWindow* parent);
    GMapWin();  // a bare window part: no wander timer
    ~GMapWin() override;

    // ---- GWindow's operations this window changes. ----
    short destroy() override;
    short sysDraw() override;
    short verScrolled() override;
    short horScrolled() override;
    short key(uint8_t scan, uint8_t ascii) override;
    short mouseMove(short x, short y) override;
    short rmouseUp(short x, short y) override;
    short rmouseDn(short x, short y) override;
    short mouseExit(short buttons) override;
    short mouseEnter(short buttons) override;
    short scroll(short dx, short dy) override;
    short scrollTo(short x, short y) override;

    // ---- Its own hooks. ----
    // Nonzero refuses the cell to walking and wandering.
    virtual short isBlocked(short x, short y);
    // After layer 0 is composed, before the roles behind layer 1 are drawn.
    virtual short afterLayer0();
    // After layer 1 is composed, before the roles in front of it are drawn.
    virtual short afterLayer1();

    // ---- Set-up. ----
    // Image buffers {int16 w, int16 h, pixels}: the view is composed into `buffer`; layer 1 is
    // composed only when `buffer2` is set. Each is taken to hold a screen record's pixels. 1.
    short setBuffer(char* buffer, char* buffer2);
    // The same with the pixels each buffer holds; a view larger than that is composed as far
    // as it fits.
    short setBuffer(char* buffer, char* buffer2, int32_t pixels);
    // Taken only when both are above 0.
    void setCellSize(short w, short h);
    // layers[0] and layers[1]; the map size comes from layer 0's header. 1.
    short setLayers(GDiskArray** layers);
    // 1..7 (1), else 0 and the count stays.
    short setLayerCount(short n);
    short setCurrentLayer(short i);
    void setComposeAll(short on);
    // Bit maps of N x N cells. The sized forms give the map's own width and height in cells
    // (rows of `w` cells); cells outside them read as 0.
    void setMskBits(char* bits);
    void setSeqBits(char* bits);
    void setSseBits(char* bits);
    void setMskBits(char* bits, short w, short h);
    void setSeqBits(char* bits, short w, short h);
    void setSseBits(char* bits, short w, short h);
    void setMvp(GCoordArray* points) { mvp = points; }
    void setMarkCoords(GCoordArray* points) { markCoords = points; }
    short setMode(short m);
    void setGrid(short on) { grid = on; }
    void setGridColour(uint8_t c) { gridColour = c; }
    // Slot i of 0..19; null empties it. 1, or 0 for a slot outside.
    short setPartyRole(GRole* role, short i);
    // Slot i of 0..95 with a role. 1, or 0 (nothing changes).
    short setNpcRole(GRole* role, short i);
    void clearPartyRoles();
    void clearNpcRoles();
    void setOnStep(TheObjMethod method, TheObj* target) { onStep = {target, method}; }
    void setOnClick(TheObjMethod method, TheObj* target) { onClick = {target, method}; }
    void setOnRelease(TheObjMethod method, TheObj* target) { onRelease = {target, method}; }
    short setBarPos(short x, short y);

    // ---- Geometry. ----
    short cellX(short px, short py) const;
    short cellY(short px, short py) const;
    short pixelX(short cx, short cy) const;
    short pixelY(short cx, short cy) const;
    short cellsAcross() const;
    short cellsDown() const;
    // The cell at the view's centre.
    void centreCell(short* cx, short* cy) const;
    // Scrolls so that the cell lies near the view's centre, kept inside the map.
    void centerOn(short cx, short cy);

    // ---- Queries. ----
    void getCellSize(short* w, short* h) const
    {
        *w = cellWidth;
        *h = cellHeight;
    }
    void getMapSize(short* w, short* h) const
    {
        *w = mapWidth;
        *h = mapHeight;
    }
    short getMode() const { return mode; }
    short getGrid() const { return grid; }
    uint8_t getGridColour() const { return gridColour; }
    short getLayerCount() const { return layerCount; }
    short getCurrentLayer() const { return currentLayer; }
    short getComposeAll() const { return composeAll; }
    void getClick(short* x, short* y) const
    {
        *x = clickX;
        *y = clickY;
    }
    short getClickIndex() const { return clickIndex; }
    void getPrevClick(short* x, short* y) const
    {
        *x = prevClickX;
        *y = prevClickY;
    }
    char* getBuffer() const { return buffer; }
    char* getBuffer2() const { return buffer2; }
    GRole* getPartyRole(short i) const { return roleAt(partyRoles, i); }
    GRole* getNpcRole(short i) const { return roleAt(npcRoles, i); }
    GRole* getDrawRole(short i) const { return roleAt(drawList, i); }
    GCoordArray* getMvp() const { return mvp; }
    short isWandering() const { return wanderBusy; }
    short mskBit(short cx, short cy) const;
    short seqBit(short cx, short cy) const;
    short sseValue(short cx, short cy) const;
    // 1 when an active role of that kind stands on the cell.
    short partyAt(short x, short y) const;
    short npcAt(short x, short y) const;

    // Drops what the window kept of its last composition: the next redraw composes both layers
    // and runs the afterLayer hooks again.
    void recompose() { kept_.valid = false; }
    // For inspection: whether the last redraw composed only what changed since the one before.
    bool composedInPart() const { return inPart_; }

    // ---- Drawing steps (gmapwin_draw.cpp; a derived sysDraw runs the same ones). ----
    // Active party roles, then people, sorted by cell y, then cell x.
    void buildDrawList();
    // Composes layer 0 or 1 into the buffer with its hook and roles; 1, or 0 without the
    // buffer or the layer.
    short composeLayer(short layer);
    // 0: behind layer 1; 1: in front of it.
    short roleLayer(const GRole* role) const;
    // Draws role i of the draw list into the buffer.
    void drawRole(short i);
    void drawGrid();
    void drawMarks();

    // ---- Moving (gmapwin_walk.cpp). ----
    // The walk of the modes 2 and 3 (one key).
    short walk(uint8_t scan, uint8_t ascii);
    // Whole-cell scrolling of the other modes.
    short keyScroll(uint8_t scan);
    // The 30-tick timer of the wandering people.
    short wanderTimer();
    // A new facing for a wanderer that cannot go on (the role does not turn).
    short chooseFacing(const GRole* role);

protected:
    int16_t wanderBusy = 0;
    int16_t grid = 0;
    int16_t mode = 0;
    int16_t cellWidth = 20, cellHeight = 20;
    int16_t mapWidth = 0, mapHeight = 0;
    int32_t dataOffset = 4;
    GDiskArray* layers[2] = {};
    GRole* partyRoles[kPartySlots] = {};
    GRole* npcRoles[kNpcSlots] = {};
    GRole* drawList[kDrawSlots] = {};
    int16_t clickX = 0, clickY = 0;
    int16_t clickIndex = 0;
    ObjCallback onClick, onStep, onRelease;
    char* buffer = nullptr;
    char* buffer2 = nullptr;
    int16_t layerCount = 1, currentLayer = 0;
    GCoordArray* mvp = nullptr;
    GCoordArray* markCoords = nullptr;
    int16_t composeAll = 1;
    uint8_t gridColour = 255;
    int16_t prevClickX = 0, prevClickY = 0;
    uint8_t* mskBits = nullptr;
    uint8_t* seqBits = nullptr;
    uint8_t* sseBits = nullptr;

private:
    // A bit map's own size in cells; -1 takes the scene's N.
    struct BitsSize {
        int16_t w = -1, h = -1;
    };
    // A role as the last composition drew it: its picture and where it went in the buffer.
    struct Placed {
        const GRole* role = nullptr;
        const char* img = nullptr;
        uint32_t pictures = 0;           // the load of the people pictures img lies in
        int x = 0, y = 0, w = 0, h = 0;  // the picture's rectangle in buffer pixels
        int layer = -1;                  // -1: not drawn
        bool operator==(const Placed&) const = default;
    };
    // A rectangle of buffer pixels, right and bottom edges exclusive.
    using Box = PixelBox;
    // What a kept composition depends on beyond the set-up (whose setters drop it).
    struct Kept {
        bool valid = false;
        bool layer1 = false;  // layer 1 was composed
        short l = 0, t = 0, r = 0, b = 0, scrollX = 0, scrollY = 0;
        int16_t mapWidth = 0, mapHeight = 0;
        int32_t dataOffset = 0;
        int w = 0, h = 0;
        uint32_t drawings = 0;  // the view port's count after the buffer last reached the screen
        bool sameView(const Kept& o) const
        {
            return l == o.l && t == o.t && r == o.r && b == o.b && scrollX == o.scrollX &&
                   scrollY == o.scrollY && mapWidth == o.mapWidth && mapHeight == o.mapHeight &&
                   dataOffset == o.dataOffset;
        }
    };
    short bitAt(const uint8_t* bits, const BitsSize& size, int bitsPerCell, short cx,
                short cy) const;
    bool viewRect(short* l, short* t, short* r, short* b) const;
    bool pointerIn(short x, short y) const;
    void pick(short x, short y, bool onlyNewCell);
    void layerBox(short layer, const Box& box, uint8_t* dst, int pitch);
    void runHook(short layer, std::vector<uint8_t>& pixels);
    void sizeLayer(std::vector<uint8_t>& pixels, int w, int h);
    void label(short x, short y, short right, short bottom, uint8_t colour, const char* text);
    void blockedMark(short x, short y, short right);
    bool walkable(short x, short y) const;

    Placed place(int i) const;
    bool keepsComposition() const;
    bool composeChanges(short l, short t, short r, short b, bool* scrolled);
    void composeBox(const Box& box, const Placed* placed, int count);

    BitsSize mskSize_, seqSize_, sseSize_;
    int32_t bufferPixels_ = kScreenPixels;
    int16_t barBusy_ = 0;
    // The kept composition, and where the roles of the draw list went, by their party or
    // people slot. Each layer is laid out with its hook's drawing in a buffer of its own first.
    bool drawing_ = false;  // sysDraw is composing; composeLayer keeps what it makes
    bool inPart_ = false;
    Kept kept_;
    std::vector<uint8_t> ground_, upper_;
    std::vector<Box> changed_;  // what the last redraw composed again, none overlapping
    DirtyGrid dirtyTiles_;
    Placed drawn_[kDrawSlots];
    int16_t drawSlot_[kDrawSlots] = {};  // slot of each draw list entry (party, then people)
};
