// The window the role-playing mode is played on: a map of square cells seen from above, drawn
// from up to eight layers of cell numbers over one cell array and scrolled in whole cells, with
// up to 20 party roles and 64 scene roles standing on cells. The arrow keys walk the leader
// (the party follows in a line), wandering scene roles stroll on their move points, the game's
// drawn-on and erased cells are laid over the layers, and roles are drawn in depth order with
// the cells in front of them over them.
//
// Everything handed in (cell array, layers, bit maps, cell-change lists, roles, point arrays)
// belongs to the caller; the window keeps pointers and never frees them. The scroll origin is
// counted in cells.
//
// gplaywin.cpp holds set-up, the cells and the cell cursor; gplaywin_draw.cpp the drawing and
// the kept pictures; gplaywin_walk.cpp the keys, scrolling and the wandering.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/coordrry.h"
#include "engine/grole.h"
#include "lib/dirtygrid.h"
#include "lib/gwindow.h"
#include "gcellrry.h"
#include "gdiskrry.h"
#include "pdata.h"

namespace story {

class GPlayWin : public GWindow {
public:
    static constexpr int kPartySlots = 20;
    static constexpr int kSceneSlots = 64;
    static constexpr int kMaxLayers = 8;
    static constexpr int kDrawnParty = 5;  // party roles drawn at most
    static constexpr short kWanderPeriod = 30;
    static constexpr uint8_t kCursorColour = 255;

    GPlayWin(short x, short y, short w, short h, GWindow* parent);
    ~GPlayWin() override;

    // ---- GWindow's operations this window changes. ----
    short destroy() override;
    // The arrow keys (ASCII 0, scans 72, 80, 75, 77) turn or walk the leader.
    short key(uint8_t scan, uint8_t ascii) override;
    short keyDown(uint8_t, uint8_t) override { return 1; }
    short keyUp(uint8_t, uint8_t) override { return 1; }
    // The visible part of the map with its roles; 0 before a cell array is set.
    short draw() override;
    // In cells, kept inside the map; 1 (after the scroll callback) when the origin moved.
    short scroll(short dx, short dy) override;
    short scrollTo(short x, short y) override;
    // Repaints one layer of one visible cell with its cell changes; `once` leaves a cell alone
    // that the current role pass has repainted already.
    virtual short drawCell(short x, short y, short layer, short once);

    // ---- Set-up, in the order a scene change runs it. ----
    // Forgets the scene: no cell array, map 0 x 0, scroll 0,0, one layer, no roles or layers.
    void reset();
    // Takes the cell size from the array and sizes the visible grid; null or tiles of no size
    // leave the window drawing nothing. 1 when the window can draw.
    short setCellArray(GCellArray* cells);
    // 1..8; other values keep the count. The count.
    short setLayerCount(short n);
    // Layer i (below the layer count) on disk or in memory (int16 cell numbers, index
    // y x map width + x) with the map and scene it belongs to. 1, or 0 for an i outside.
    short setDiskLayer(StoryDiskArray* layer, short i, short mapNumber, short sceneNumber);
    StoryDiskArray* getDiskLayer(short i) const
    {
        return i >= 0 && i < kMaxLayers ? diskLayers_[i] : nullptr;
    }
    short setMemLayer(int16_t* layer, short i, short mapNumber, short sceneNumber);
    // The 2-bit layer of layer i (1..count-1): 2 = behind roles, 0 and 1 = in front of them.
    short setSeqLayer(uint8_t* bits, short i);
    // Blocked cells, one bit each, lowest bit first (1 = blocked).
    void setMask(uint8_t* bits) { mask_ = bits; }
    void setMvp(GCoordArray* points) { mvp_ = points; }
    void setMapSize(short w, short h);
    void getMapSize(short* w, short* h) const
    {
        *w = mapWidth_;
        *h = mapHeight_;
    }
    void getCellSize(short* w, short* h) const
    {
        *w = cellWidth_;
        *h = cellHeight_;
    }
    short visibleCols() const { return visibleCols_; }
    short visibleRows() const { return visibleRows_; }
    // Where a buffered draw of a map smaller than the window put its final copy.
    short getOffsetX() const { return offsetX_; }
    short getOffsetY() const { return offsetY_; }
    // The game's drawn-on and erased cells. An entry applies where its scene is the layers'
    // scene; drawn-on entries end at the first whose image is -1.
    void setPlacedCells(CELL_CHANGE* list, short count);
    void setErasedCells(CELL_CHANGE* list, short count);

    // Slot i of 0..19 (null empties it); 1, or 0 for a slot outside.
    short setPartyRole(GRole* role, short i);
    // Slot i of 0..63 with a role; its window counters start again. 1, or 0.
    short setSceneRole(GRole* role, short i);
    void clearPartyRoles();
    void clearSceneRoles();
    GRole* getPartyRole(short i) const { return roleAt(party_, i); }
    GRole* getSceneRole(short i) const { return roleAt(scene_, i); }

    // Run after every step of the leader; after the layers and after the whole of a draw;
    // asked when the leader's next cell (or a wanderer's) is blocked: 1 lets it pass.
    void setOnStep(TheObjMethod method, TheObj* target) { onStep_ = {target, method}; }
    void setAfterLayers(TheObjMethod method, TheObj* target) { afterLayers_ = {target, method}; }
    void setAfterDraw(TheObjMethod method, TheObj* target) { afterDraw_ = {target, method}; }
    void setPassCallback(TheObjMethod method, TheObj* target) { pass_ = {target, method}; }

    // 1: draws in the view port's buffer mode and ends with a copy to the screen. Drawn into
    // the view port's off-screen buffer, the window keeps the cells it painted (every layer,
    // and the layers in front of roles on their own), so that a scroll paints only cells it
    // has not kept. While nothing else drew meanwhile, a draw at the same place composes again
    // only the cells where roles were or now are, and copies only those to the screen. The cell
    // lists are watched for changes made in place; a change of the layers or tiles in place
    // needs recompose().
    void setBuffered(short on) { buffered_ = on; }
    short isBuffered() const { return buffered_; }
    // For the after-layers callback: it drew over the window's picture in this rectangle
    // (screen coordinates, inclusive) of the off-screen buffer. The rectangle goes to the
    // screen with the draw and is composed again by the next one. A callback that draws and
    // names no rectangle makes the whole picture go to the screen and the next draw compose
    // it all.
    void drewOver(short x1, short y1, short x2, short y2);
    // Only scene slots below n block the leader.
    void setSceneRoleLimit(short n) { sceneRoleLimit_ = n; }
    short getSceneRoleLimit() const { return sceneRoleLimit_; }
    short isDrawing() const { return drawing_; }
    short mapNumber() const { return mapNumber_; }
    short sceneNumber() const { return sceneNumber_; }

    // ---- Cells. ----
    // Whether a wandering role may step on the cell: it is visible, no role stands there, the
    // mask leaves it open and every layer's cell there may be walked on (else the pass callback
    // decides). 0 before the first draw.
    short isFreeCell(short x, short y);
    // One bit per layer, shifted in from layer 0 upward, set where the layer has a cell image.
    short layerBits(short x, short y);
    // The cell number of layer i at (x, y) as the game shows it: -1 where the cell is erased on
    // that layer, outside the map or without the layer.
    short cellImage(short layer, short x, short y);
    // The 2-bit seq value of layer i (1..7) at (x, y); 0 without the bit map.
    short seqValue(short layer, short x, short y) const;
    short maskBit(short x, short y) const;

    // The cell cursor: a frame in colour 255 two pixels inside the cell holding the screen
    // point; drawCursor saves what it covers, eraseCursor puts that back unless the map was
    // drawn again meanwhile.
    void setCursorCell(short px, short py);
    void drawCursor();
    void eraseCursor();

    // Drops the kept pictures: the next draw paints every layer again.
    void recompose() { ++setupGen_; }
    // For inspection: whether the last draw could keep its picture of the layers, and whether
    // it composed and copied only the cells that changed.
    short keepsLayers() const { return kept_.valid ? 1 : 0; }
    short drewInPart() const { return kept_.inPart ? 1 : 0; }

    // The wander timer (every 30 ticks).
    short wanderTimer();

private:
    static int ceilDiv(int a, int b) { return (a + b - 1) / b; }
    // Whether i is a layer; then the layers show the map and scene given, and the kept pictures
    // are dropped.
    bool layerTaken(short i, short mapNumber, short sceneNumber);
    bool inMap(int x, int y) const { return x >= 0 && y >= 0 && x < mapWidth_ && y < mapHeight_; }
    bool visible(int x, int y) const;
    // The visible extent (cells of the map inside the window from the origin).
    void extent(short* w, short* h) const;
    void cellCorner(short x, short y, short* sx, short* sy) const;
    // The drawn-on or erased entry of this layer on the cell, null when none.
    const CELL_CHANGE* placedOn(short x, short y, short layer) const;
    const CELL_CHANGE* erasedOn(short x, short y, short layer) const;
    bool walkableOverride(short x, short y) const;
    // Every layer's cell may be walked on and the mask is open.
    bool layersFree(short x, short y);
    // The role that stands on a cell: party roles first, then the lowest scene slot below
    // `limit`; null when none.
    GRole* roleOn(short x, short y, short limit) const;
    void buildChangeGrids();
    void paintCell(short x, short y, short layer);
    // Every layer of the visible cells through the view port (a draw that keeps no picture).
    void paintLayers(short w, short h);
    void drawRoles();
    // After a buffered draw: the roles' pictures where they hang past the map's cells.
    void drawOverhang(short w, const short (&va)[4]);
    uint8_t& mark(short x, short y);

    int16_t gridsReady_ = 0;
    int16_t offsetX_ = 0, offsetY_ = 0;
    std::vector<uint8_t> marks_;  // one per visible cell
    int16_t buffered_ = 0;
    int16_t sceneRoleLimit_ = 32767;
    int16_t drawing_ = 0;
    GRole* party_[kPartySlots] = {};
    GRole* scene_[kSceneSlots] = {};
    int16_t visibleRows_ = 0, visibleCols_ = 0;
    int16_t mapWidth_ = 0, mapHeight_ = 0;
    int16_t layerCount_ = 1;
    StoryDiskArray* diskLayers_[kMaxLayers] = {};
    int16_t* memLayers_[kMaxLayers] = {};
    uint8_t* seqLayers_[kMaxLayers] = {};  // [0] unused
    int16_t cellWidth_ = 0, cellHeight_ = 0;
    GCellArray* cells_ = nullptr;
    // Per layer and visible cell: the drawn-on or erased entry there, -1 none. A cell may hold
    // changes on several layers at once.
    std::vector<int16_t> placedGrid_, erasedGrid_;
    ObjCallback onStep_, afterLayers_, afterDraw_, pass_;
    GCoordArray* mvp_ = nullptr;
    CELL_CHANGE* placedList_ = nullptr;
    CELL_CHANGE* erasedList_ = nullptr;
    int16_t placedCount_ = 0, erasedCount_ = 0;
    uint8_t* mask_ = nullptr;
    int16_t mapNumber_ = -1, sceneNumber_ = -1;
    struct Cursor {
        short x1 = 0, y1 = 0, x2 = -1, y2 = -1;
        std::vector<char> strips[4];
        bool saved = false;
        uint32_t drawsAt = 0;
    } cursor_;
    uint32_t draws_ = 0;  // draws so far (the cursor's strips are stale after one)
    // A role as a draw put it in the picture: its image at picture pixel (x, y), the visible
    // cells it covers (the cells in front of it are laid over those again).
    struct Placed {
        const char* img;
        int x, y, w, h;
        int cx0, cy0, cx1, cy1;  // view cells, right and bottom exclusive
    };
    // The kept pictures: the cells painted lately, each in slot (x mod slotsX, y mod slotsY) of
    // two pictures twice the view's size, so that a scroll, and a walk back, paints only cells
    // not painted since the last change. Then what the last draw left in the off-screen buffer
    // and on the screen.
    struct Kept {
        std::vector<uint8_t> ground;  // every layer of each cell
        std::vector<uint8_t> front;   // the layers in front of roles, 0 where none
        std::vector<int32_t> held;    // per slot: y * 65536 + x of the cell there, -1 none
        // Per slot: 0 nothing in front; 1 what is in front shows in the ground already; 2 a
        // cell behind roles lies over some of it in the ground.
        std::vector<uint8_t> frontAny;
        int slotsX = 0, slotsY = 0;
        int ox = 0, oy = 0;  // the kept pixel of the view's top-left pixel (the last draw's)
        uint32_t gen = 0;
        bool valid = false;
        // The last draw.
        bool shown = false;  // the buffer and the screen hold it (but for what was drawn over)
        int scrollX = 0, scrollY = 0, w = 0, h = 0, x1 = 0, y1 = 0;
        const char* buffer = nullptr;
        int stride = 0;
        uint32_t drawings = 0;            // the view port's count after it
        std::vector<uint64_t> cellPrint;  // per view cell: the roles it put over the cell
        std::vector<uint8_t> covered;     // per view cell: a role stood over it
        std::vector<PixelBox> pictures;   // where it put the roles' pictures
        std::vector<PixelBox> over;       // drawn over by the after-layers callback
        short validArea[4] = {};
        bool inPart = false;
    } kept_;
    // Where a rectangle of view pixels lies in the kept pictures: up to four pieces, each
    // contiguous there.
    struct Piece {
        PixelBox view;
        size_t at;  // of its top-left pixel in the kept pictures
    };
    int keptPieces(const PixelBox& box, Piece* out) const;
    bool keepPicture(short w, short h) const;
    // Paints the visible cells the kept pictures lack; false when they were all dropped.
    bool updateKept(short w, short h);
    void paintKept(short x, short y);  // every layer of one cell into its slot
    void placeRoles(std::vector<Placed>& out);
    void composeBox(const PixelBox& box, const std::vector<Placed>& placed,
                    const std::vector<uint8_t>& covered);
    // Cuts each box of changed cells to what in it may differ from the last draw: where the
    // roles' pictures were and are, the whole cells whose front is laid over whole where a
    // role stands on them, and what the callback drew over last time. Elsewhere in a changed
    // cell the buffer and the screen already show the ground, as they will again.
    void tightenBoxes(std::vector<PixelBox>& boxes) const;
    void drawKept(short w, short h, bool untouched);
    // The roles a draw shows, in the order it draws them.
    void rolesInOrder(std::vector<GRole*>& out) const;
    std::vector<GRole*> order_;
    std::vector<Placed> placed_;
    std::vector<uint8_t> covered_;    // per view cell: a role stands over it this draw
    std::vector<uint8_t> viewFront_;  // per view cell: its slot's frontAny this draw
    std::vector<uint64_t> cellPrint_;
    std::vector<PixelBox> runs_;
    DirtyGrid dirty_;
    std::vector<PixelBox> over_;  // what the after-layers callback names this draw
    bool named_ = false;          // the callback named where it drew
    bool inDraw_ = false;         // buffered and composing from the kept pictures
    uint32_t setupGen_ = 0;       // moves on with every change of what the layers show
    uint64_t changesPrint_ = 0;   // of the cell lists at the last draw
};

}  // namespace story
