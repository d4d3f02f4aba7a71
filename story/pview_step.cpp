// What the main view does after each step of the leader: scene links and scene changes, the
// event points (bridges, gates, the stone puzzle, ambient sounds), flash-backs, the map
// structures those draw with drawn-on cells, and the pass over the scene's movies.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gdialog.h"
#include "engine/gsound.h"
#include "lib/file.h"
#include "lib/gnotifir.h"
#include "lib/gvideo.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "pview.h"
#include "storyif.h"

namespace story {

namespace {

// Each entry pairs a scene number with the caption sentence shown briefly when that scene is
// entered by a link. On a repeated scene number, the first entry wins.
struct Caption {
    int16_t scene, sentence;
};
constexpr Caption kCaptions[] = {
    {0, 730},  {1, 731},   {3, 732},  {301, 733}, {302, 734}, {2, 735},  {4, 736},
    {5, 737},  {501, 738}, {6, 739},  {7, 740},   {8, 741},   {9, 742},  {10, 743},
    {11, 744}, {12, 745},  {13, 746}, {14, 747},  {21, 748},  {22, 749}, {23, 748},
};

// Both stone tables are indexed by event code - 301, for codes 301..315.
constexpr int16_t kStoneNormal[15] = {380, 381, 382, 387, 388, 389, 383, 390,
                                      391, 392, 384, 385, 386, 407, 408};
constexpr int16_t kStonePressed[15] = {393, 394, 395, 396, 397, 398, 399, 400,
                                       401, 402, 403, 404, 405, 409, 410};
// These are the 28 stone indexes (0..12) that must be entered in this order before the end stone
// (314) builds the bridge.
constexpr int16_t kStoneAnswer[PView::kStones] = {0, 1, 2, 6, 10, 11, 12, 12, 11, 10, 6, 7, 8, 9,
                                                  9, 8, 7, 6, 5,  4,  3,  3,  4,  5,  6, 2, 1, 0};
// This sits at file scope, so the sequence outlives the panel. forgetStones resets only the count,
// not the entries.
int16_t stoneSequence[PView::kStones];

constexpr int16_t kFlashbackTrack = 22;  // the CD track of every flash-back
int16_t stonesEntered = 0;

// The gates by the code of the key that opens them: the gate's cell, and the bridge the open
// gate lays, a row (1) or a column (0) from (bx, by), n cells.
struct Gate {
    // code is the key's code; (x, y) is the gate cell removed from layer 2; across picks buildRow
    // (1) or buildColumn (0) from (bx, by) for n cells.
    int16_t code, x, y, across, bx, by, n;
};
constexpr Gate kGates[] = {{202, 95, 3, 0, 95, 8, 14},     {208, 95, 43, 1, 82, 44, 10},
                           {205, 95, 64, 1, 82, 65, 10},   {204, 112, 22, 1, 116, 23, 10},
                           {207, 112, 43, 1, 99, 44, 10},  {209, 112, 64, 1, 99, 65, 10},
                           {206, 129, 43, 1, 116, 44, 10}, {210, 146, 64, 1, 133, 65, 10},
                           {203, 146, 22, 0, 146, 27, 14}, {201, 146, 3, 1, 133, 4, 10}};

// Bridges of scene 301 by event code: across (1) or down (0), x, y, length.
struct Bridge {
    int16_t code, across, x, y, n;
};
// Codes 111, 112 and 119 have no entry; their switches only change their own cell.
constexpr Bridge kBridges[] = {
    {101, 0, 92, 76, 7},  {102, 0, 92, 15, 8}, {103, 0, 92, 58, 7},  {104, 0, 71, 55, 8},
    {105, 0, 71, 34, 10}, {106, 0, 71, 15, 8}, {107, 0, 71, 74, 10}, {108, 0, 50, 55, 11},
    {109, 1, 56, 88, 10}, {110, 0, 9, 74, 10}, {113, 1, 56, 8, 10},  {114, 0, 9, 51, 12},
    {115, 0, 50, 15, 9},  {116, 0, 9, 31, 9},  {117, 0, 35, 13, 11}, {118, 1, 18, 6, 12},
};

short eventCodeAt(short x, short y)
{
    GCoordArray* evt = gameData().getEvt();
    // With no event layer loaded, every cell reads as -1, the value afterStep treats as no event.
    return evt ? evt->idAt(x, y) : short(-1);
}

// An index out of range counts as not set, and only the value 1 counts as set.
bool flag(int n) { return n >= 0 && n < kFlags && pdState.flags[n] == 1; }

}  // namespace

void flashBackTint(uint8_t* rgb)
{
    // Red and green above 16 drop by 10 and smaller values stay; blue rises by 13, capped at 63.
    // For example, (40, 12, 55) becomes (30, 12, 63).
    for (int c = 0; c < 2; ++c)
        if (rgb[c] > 16)
            rgb[c] = uint8_t(rgb[c] - 10);
    // The DAC takes six bits: a blue above 63 would wrap round to a dark one.
    rgb[2] = uint8_t(std::min(rgb[2] + 13, 63));
}

short PView::stoneCount() { return stonesEntered; }
const int16_t* PView::stones() { return stoneSequence; }

void PView::forgetStones()
{
    // Only the count is reset, so the next attempt overwrites the sequence from the start.
    stonesEntered = 0;
    if (stonePanel) {
        stonePanel->destroy();
        stonePanel = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// After a step.

short PView::afterStep()
{
    // Scene changes, message boxes and story callbacks run inside this method. The guard keeps a
    // nested call from handling the same step twice.
    if (stepBusy)
        return 1;
    stepBusy = 1;
    const GRole& leader = partyRoles()[0];
    const short x = leader.getX(), y = leader.getY();
    // Every running movie is aimed at the leader's new cell; moviePass later reads the distance
    // for movies with id 500 and above.
    for (GMovie& m : objects().movies)
        if (m.isOpen() && !m.isStopped())
            m.setTarget(this, x, y);
    const short code = eventCodeAt(x, y);
    const short sceneNo = pdState.sceneNumber;
    // The story receives the scene number from before any link is taken.
    if (storyObj)
        storyObj->onStep(sceneNo, x, y);
    if (code != -1) {
        if (enterLink(code, x, y)) {
            // The caption is looked up by the new scene number, because enterLink has already
            // changed the scene. It closes itself after 150 ticks.
            for (const Caption& c : kCaptions)
                if (c.scene == pdState.sceneNumber) {
                    messageBox(0, 0, 200, 40, c.sentence, nullptr, nullptr, 150);
                    break;
                }
            if (storyObj)
                storyObj->onSceneEnter();
        } else {
            eventPoint(code, x, y);
            if (storyObj)
                storyObj->onEventPoint(code, pdState.sceneNumber, x, y);
        }
    }
    stepBusy = 0;
    return 1;
}

short PView::enterLink(short code, short x, short y)
{
    // Only event code 1 marks a link cell; every other code goes to eventPoint.
    if (code != 1)
        return 0;
    GScene& sc = scene();
    const SCENE_LINK* taken = nullptr;
    // Every link on the cell is visited, and the last one whose flag is set is taken.
    for (const SCENE_LINK* l = sc.findLink(x, y); l; l = sc.nextLink(x, y))
        if (flag(l->flag))
            taken = l;
    if (!taken) {
        // Only scene 0 tells the player that the way is closed, using sentence 2636.
        if (pdState.sceneNumber == 0)
            messageBox(100, 379, 300, 60, 2636, nullptr, nullptr, 150);
        return 0;
    }
    const SCENE_LINK link = *taken;  // the scene change replaces the links
    return changeScene(&link, x, y, 1);
}

short PView::changeScene(const SCENE_LINK* link, short x, short y, short state)
{
    if (!link)
        return 0;
    if (pdState.sceneNumber == 11)
        pdataObj().playSound("send");
    // The old frame name is kept for the way back, because pdState.frameFile is overwritten
    // further down.
    char oldFrame[sizeof pdState.frameFile];
    std::memcpy(oldFrame, pdState.frameFile, sizeof oldFrame);
    // One byte longer than the field, so the name ends in zero even when it fills link->frame.
    char target[sizeof link->frame + 1] = {};
    std::memcpy(target, link->frame, sizeof link->frame);

    // The new frame file and its scene are read whole before they replace the loaded ones, so
    // a scene that cannot be read leaves the party where it was, on a scene that still draws.
    GScene next;
    const std::string path = std::string("frame\\") + target;
    File f(path.c_str());
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the scene %s.\n", path.c_str());
        return 0;
    }
    if (!next.read(&f)) {
        std::printf("Failed to read the scene.\n");
        return 0;
    }
    f.close();
    StoryGameData& data = gameData();
    // The game data for the new scene is loaded before the swap. On failure the method returns 0
    // with the old scene still in the window.
    if (data.load(next.getSceneFile(), "story.peo") != 1) {
        std::printf("Failed to re-read game data!\n");
        return 0;
    }
    GScene& sc = scene();
    // After the swap, next holds the old scene, which is destroyed when the method returns.
    sc.swap(next);
    currentPeople = data.getPeople();
    pdataObj().loadMovies();
    pdataObj().showMovies(this);
    // This is cleared on every change and set again only when a way back is added.
    pdState.linkSaved = 0;

    // The way back leads from the arrival cell to the departure cell in the old frame. Facing 255
    // leaves the facing alone (only 0..3 are applied), and backLink 0 keeps taking it from adding
    // another.
    if (link->backLink == 1) {
        SCENE_LINK back{};
        back.flag = 0;
        back.x = link->toX;
        back.y = link->toY;
        back.toX = x;
        back.toY = y;
        std::memcpy(back.frame, oldFrame, std::min(sizeof back.frame, sizeof oldFrame));
        back.frame[sizeof back.frame - 1] = 0;
        back.facing = 255;
        back.backLink = 0;
        back.isBack = 1;
        // pdState.roleFile still names the old scene's roles here, because it is replaced further
        // down.
        std::memcpy(back.roleFile, pdState.roleFile, sizeof back.roleFile);
        back.roleFile[sizeof back.roleFile - 1] = 0;
        sc.setLink(&back);
        pdState.linkSaved = 1;
    }
    const short oldScene = pdState.sceneNumber;
    // A scene with no city number (-1) keeps the old scene number.
    if (sc.getCity() != -1)
        pdState.sceneNumber = sc.getCity();
    pdState.previousScene = oldScene;
    pdState.mapNumber = sc.getKind();

    // The window over the new scene; the party and the roles come after.
    setupMap();
    // The view is centred on the arrival cell. For example, a 640-wide window holds 16 cells, so
    // arriving at x 20 scrolls to x 12.
    scrollTo(short(link->toX - (width / kCell) / 2), short(link->toY - (height / kCell) / 2));

    GRole* party = partyRoles();
    for (int i = 0; i < story::kPartySlots; ++i) {
        if (!party[i].isActive())
            continue;
        // All active members stand on the arrival cell before compactParty.
        party[i].setPos(link->toX, link->toY);
        if (link->facing <= 3)
            party[i].setFacing(link->facing);
    }
    PData& pd = pdataObj();
    pd.compactParty();

    char roleFile[sizeof link->roleFile + 1] = {};
    std::memcpy(roleFile, link->roleFile, sizeof link->roleFile);
    std::snprintf(pdState.roleFile, sizeof pdState.roleFile, "%s", roleFile);
    std::snprintf(pdState.frameFile, sizeof pdState.frameFile, "%s", target);
    // "none" is passed unchanged; any other role file is read from the peo folder.
    if (std::strcmp(roleFile, "none") == 0)
        pd.loadRoles("none");
    else
        pd.loadRoles((std::string("peo\\") + roleFile).c_str());
    // The steps of a scene change do not store the count, which would leave the last scene's:
    // every role file added on top counts from it, and a save could carry a count past the
    // slots that no load takes. The count is the new scene's roles.
    pdState.sceneRoleCount = registerRoles();

    const short music = sc.getMusic();
    // The CD is restarted only when music is on, the scene names a track, and that track is not
    // already playing.
    if (pdState.musicOn == 1 && music != -1 && music != pdState.cdTrack) {
        pdState.cdTrack = music;
        if (soundObj) {
            soundObj->stopTrack();
            soundObj->playTrack(music);
        }
    }
    // The fade uses step 2 during a flash-back and step 4 otherwise.
    const short step = flashBack ? 2 : 4;
    GViewPort::fadeOut(step, 0);
    for (int i = 0; i < story::kPartySlots; ++i)
        if (party[i].isActive())
            party[i].setState(state);
    // A new scene drops any stone puzzle attempt and closes its panel.
    forgetStones();
    GViewPort::bar(0, 0, 639, 479, 0);
    update();
    GViewPort::fadeIn(step, 0);
    // This drops the keys pressed during the change so they do not act on the new scene.
    GNotifier::clearKey();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Event points and structures.

void PView::eventPoint(short code, short x, short y)
{
    PData& pd = pdataObj();
    const short sceneNo = pdState.sceneNumber;
    // A switch fires only while its cell on layer 0 still shows image 227. Replacing it with 228
    // means stepping on it again does nothing.
    if (sceneNo == 301 && code >= 101 && code <= 119 && cellImage(0, x, y) == 227) {
        pd.playSound("step");
        placeMapCell(x, y, 228, 1, 0);
        setPlacedCells(pdState.placedCells, pdState.placedCount);
        for (const Bridge& b : kBridges)
            if (b.code == code) {
                if (b.across)
                    buildBridgeAcross(b.x, b.y, b.n);
                else
                    buildBridgeDown(b.x, b.y, b.n);
            }
        update();
    } else if (sceneNo == 7 && code >= 301 && code <= 315 && pdState.flags[58] == 0) {
        const short stone = short(code - 301);
        // Every stone is drawn normal again and then only this one pressed, so just the last stone
        // shows as pressed.
        resetStones();
        placeMapCell(x, y, kStonePressed[stone], 1, 0);
        setPlacedCells(pdState.placedCells, pdState.placedCount);
        if (!stonePanel) {
            stonePanel = new GDialog(0, 380, 150, 100, this, 0);
            framed(stonePanel);
        }
        // Codes 301..313 add stone 0..12. Presses after the 28th are not recorded.
        if (code <= 313 && stonesEntered < kStones)
            stoneSequence[stonesEntered++] = stone;
        // The end stone reads the whole sequence, also the places this attempt left alone.
        if (code == 314 && std::equal(kStoneAnswer, kStoneAnswer + kStones, stoneSequence)) {
            buildStoneBridge(30, 25, 13);
            pdState.flags[58] = 1;
            pd.playSound("tou");
        }
        // Both 314 and 315 end the attempt, solved or not.
        if (code >= 314)
            forgetStones();
        update();
    } else if (sceneNo == 1 && code >= 1997 && code <= 1999) {
        // Codes 1997..1999 start one looping sound each, once, and record it in flags 332..334.
        static const char* const sounds[3] = {"watfall", "boxing1", "boxing2"};
        const int k = code - 1997;
        if (pdState.flags[332 + k] != 1) {
            pd.playLoop(sounds[k]);
            pdState.flags[332 + k] = 1;
        }
    }
}

void PView::placeStructureCell(short x, short y, short cell, short walkable)
{
    placeMapCell(x, y, cell, walkable, 0);
}

void PView::buildBridgeAcross(short x, short y, short n)
{
    pdataObj().playSound("gigon1");
    short covered = 0;
    // Columns are laid in pairs, with the walkable top row and the blocked bottom row. For n 5,
    // pairs go at x and x+2 (images 295 then 297), no 299 column follows, and the end column
    // 300/306 goes at x+4. For n 6, a 299/305 column goes at x+4 and the end at x+5.
    for (bool first = true; covered < n - 2; covered = short(covered + 2), first = false) {
        const short top = first ? 295 : 297, bottom = first ? 301 : 303;
        for (short k = 0; k < 2; ++k) {
            placeStructureCell(short(x + covered + k), y, short(top + k), 1);
            placeStructureCell(short(x + covered + k), short(y + 1), short(bottom + k), 0);
        }
    }
    if (n % 2 == 0) {
        placeStructureCell(short(x + n - 2), y, 299, 1);
        placeStructureCell(short(x + n - 2), short(y + 1), 305, 0);
    }
    placeStructureCell(short(x + n - 1), y, 300, 1);
    placeStructureCell(short(x + n - 1), short(y + 1), 306, 0);
    setPlacedCells(pdState.placedCells, pdState.placedCount);
    update();
}

void PView::buildBridgeDown(short x, short y, short n)
{
    pdataObj().playSound("gigon1");
    // The bridge is three cells wide (x-1..x+1) and only the middle cell is walkable. For n 4 the
    // rows start at images 310, 313, 316 and 319; for n 5 they start at 310, 313, 316, 313 and
    // 316.
    for (short r = 0; r < n; ++r) {
        short first;
        if (r == 0)
            first = 310;
        else if (n % 2 == 0 && r == n - 1)
            first = 319;
        else
            first = r % 2 == 1 ? 313 : 316;
        for (short k = 0; k < 3; ++k)
            placeStructureCell(short(x - 1 + k), short(y + r), short(first + k), k == 1);
    }
    setPlacedCells(pdState.placedCells, pdState.placedCount);
    update();
}

void PView::buildRow(short x, short y, short n)
{
    // End caps at x-1 and x+n make the row n+2 cells wide, and the cells under the middle are not
    // walkable.
    placeStructureCell(short(x - 1), y, 344, 1);
    for (short i = 0; i < n; ++i) {
        placeStructureCell(short(x + i), y, 345, 1);
        placeStructureCell(short(x + i), short(y + 1), 347, 0);
    }
    placeStructureCell(short(x + n), y, 346, 1);
    setPlacedCells(pdState.placedCells, pdState.placedCount);
    update();
}

void PView::buildColumn(short x, short y, short n)
{
    // A cap goes at y-1, above the n walkable cells.
    placeStructureCell(x, short(y - 1), 348, 1);
    for (short i = 0; i < n; ++i)
        placeStructureCell(x, short(y + i), 349, 1);
    setPlacedCells(pdState.placedCells, pdState.placedCount);
    update();
}

void PView::buildStoneBridge(short x, short y, short n)
{
    placeStructureCell(x, y, 356, 1);
    placeStructureCell(short(x + 1), y, 357, 1);
    // For n 13 (the puzzle's bridge), 356 goes at x, 357 at x+1, 358 at x+2..x+11 and 359 at x+12.
    // With n below 4 the end still lands at x+2.
    for (short i = 2; i <= n - 2; ++i)
        placeStructureCell(short(x + i), y, 358, 1);
    placeStructureCell(short(x + std::max<short>(2, short(n - 1))), y, 359, 1);
    setPlacedCells(pdState.placedCells, pdState.placedCount);
    update();
}

void PView::openGate(short code)
{
    for (const Gate& g : kGates)
        if (g.code == code) {
            // The erasure is not drawn here; the build that follows calls update.
            removeMapCell(g.x, g.y, 2, 0);
            if (g.across)
                buildRow(g.bx, g.by, g.n);
            else
                buildColumn(g.bx, g.by, g.n);
        }
}

void PView::resetStones()
{
    if (pdState.sceneNumber != 7)
        return;
    GCoordArray* evt = gameData().getEvt();
    // Each stone event point gets its normal image again. Nothing is redrawn here, so the caller
    // draws it.
    for (short i = 0; evt && i < evt->count(); ++i) {
        const short code = evt->getId(i);
        if (code >= 301 && code <= 315)
            placeMapCell(evt->getX(i), evt->getY(i), kStoneNormal[code - 301], 1, 0);
    }
    setPlacedCells(pdState.placedCells, pdState.placedCount);
}

short PView::partyAt(short x, short y) const
{
    const GRole* party = partyRoles();
    for (int i = 0; i < story::kPartySlots; ++i)
        if (party[i].isActive() && party[i].getX() == x &&
            (party[i].getY() == y || party[i].getY() == y + 1))
            return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Flash-backs.

short PView::flashBackPoint()
{
    const GRole& leader = partyRoles()[0];
    // This fires only on event code 630 while flag 85 is 0, and flag 316 records that it happened.
    if (eventCodeAt(leader.getX(), leader.getY()) != 630 || pdState.flags[85] != 0)
        return 0;
    pdState.flags[316] = 1;
    showFlashback(0);
    return 1;
}

short PView::showFlashback(short type)
{
    if (type < 0 || type > 2)
        return 0;
    PData& pd = pdataObj();
    const int16_t seen = pdState.flags[335];
    // Flag 335 counts type-0 flash-backs, stopping at 3.
    if (type == 0 && seen < 3)
        pdState.flags[335] = short(seen + 1);
    // The way back to the present: slot 99, or the game's memory when the slot cannot be
    // written.
    pd.saveWayBack();
    flashBack = 1;
    GRole* party = partyRoles();
    for (int i = 0; i < story::kPartySlots; ++i)
        if (party[i].isActive())
            party[i].setState(0);

    char present[768], tinted[768];
    GVIDEO::getPalette(present);
    std::memcpy(tinted, present, sizeof tinted);
    // 768 bytes hold 256 entries of three; the loop tints the first 255, so entry 255 keeps its
    // present colour.
    for (int i = 0; i < 255; ++i)
        flashBackTint(reinterpret_cast<uint8_t*>(tinted) + 3 * i);

    // For each type: the arrival cell, the frame, the role file, and the story action that runs
    // the flash-back.
    static const struct {
        short x, y;
        const char* frame;
        const char* roles;
        short action;
    } kWays[3] = {{13, 11, "vesko.frm", "mem1.rle", 2552},
                  {9, 9, "vesko2.frm", "none", 2563},
                  {7, 9, "vesko2.frm", "mem3.rle", 2574}};
    const GRole& leader = party[0];
    SCENE_LINK link{};
    link.flag = 0;
    link.x = leader.getX();
    link.y = leader.getY();
    link.toX = kWays[type].x;
    link.toY = kWays[type].y;
    std::snprintf(link.frame, sizeof link.frame, "%s", kWays[type].frame);
    link.facing = 0;
    link.backLink = 1;
    std::snprintf(link.roleFile, sizeof link.roleFile, "%s", kWays[type].roles);
    // backLink 1 makes changeScene add the way back, and state 0 is set on every active member.
    changeScene(&link, leader.getX(), leader.getY(), 0);
    // The tint is applied after changeScene has faded the past scene in with the present palette.
    GVIDEO::setPalette(tinted);
    // The past's music is the scene's track while it lasts, so the way back (which plays the
    // present scene's track when it differs) stops it.
    if (pdState.musicOn == 1) {
        pdState.cdTrack = kFlashbackTrack;
        if (soundObj) {
            soundObj->stopTrack();
            soundObj->playTrack(kFlashbackTrack);
        }
    }
    if (storyObj)
        storyObj->runAction(kWays[type].action, 1);

    flashBack = 0;
    GViewPort::fadeOut(2, 0);
    GViewPort::bar(0, 0, 639, 479, 0);
    // The present comes back from slot 99, where saveWayBack stored it, before the untinted
    // palette returns.
    pd.startGame(99);
    update();
    GViewPort::fadeIn(2, 0);
    GVIDEO::setPalette(present);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Movies.

short PView::moviePass(short drawFlag)
{
    if (movieBusy)
        return 1;
    movieBusy = 1;
    // Pending is reset on every pass, so only a movie drawn in this pass can be pending. When
    // several qualify, the highest slot wins.
    pendingSlot = pendingValue = -1;
    PData& pd = pdataObj();
    GMovie* m = movies();
    const short sceneNo = pdState.sceneNumber;
    // The movies that stand for a thing to fetch: scene, id, item, flag, finds, party cell.
    static const struct {
        short scene, id, item, flag, finds, x, y;
    } kFetch[5] = {{2, 30, 55, 317, 61, 5, 4},
                   {101, 31, 56, 318, 62, 3, 17},
                   {6, 32, 59, 319, 63, 28, 5},
                   {3, 33, 57, 320, 64, 30, 17},
                   {5, 34, 58, 321, 65, 3, 20}};
    // Every slot is looked at: a movie may stand behind an entry that opened nothing.
    for (short i = 0; i < kMovies; ++i) {
        if (!m[i].isOpen() || m[i].isStopped())
            continue;
        const short id = m[i].id();
        bool drawn = true;
        if (sceneNo == 2 && id == 5)
            drawn = pdState.flags[23] != 1 && pdState.flags[10] && !partyAt(19, 19);
        else if (sceneNo == 302 && id == 6)
            drawn = pdState.flags[17] != 1;
        else if (sceneNo == 302 && id == 5)
            drawn = pdState.flags[305] && pdState.flags[306] != 1 && !partyAt(96, 98);
        else if (sceneNo == 303 && id == 5)
            drawn = pdState.flags[302] && pdState.flags[303] != 1 && !partyAt(10, 3);
        else
            for (const auto& f : kFetch)
                if (f.scene == sceneNo && f.id == id) {
                    // A thing to fetch is shown while the party holds its item and its flag is
                    // still 0. Its spots are enabled, and it is hidden again while a member stands
                    // on or just below its cell.
                    drawn = pd.findItem(f.item) >= 0 && pdState.flags[f.flag] != 1;
                    if (drawn)
                        pd.enableSpots(sceneNo, f.finds);
                    drawn = drawn && !partyAt(f.x, f.y);
                }
        if (!drawn)
            continue;
        m[i].draw(this, drawFlag);
        // A drawn movie with id 500 or above that is within 50 of the leader becomes the one
        // movieTimer acts on.
        if (id >= 500 && m[i].targetDistance() <= 50) {
            pendingSlot = i;
            pendingValue = m[i].touchEvent();
        }
    }
    movieBusy = 0;
    return 1;
}

short PView::afterLayers()
{
    // If the timer's pass is running, this callback does nothing. Otherwise the backgrounds of the
    // running movies are saved before they are drawn over.
    if (movieBusy)
        return 1;
    for (GMovie& m : objects().movies)
        if (m.isOpen() && !m.isStopped())
            m.saveBackground(this);
    moviePass(1);
    drawStonePanel();
    return 1;
}

void PView::drawStonePanel()
{
    if (!stonePanel)
        return;
    stonePanel->update();
    short x1, y1, x2, y2;
    stonePanel->absBoundry(&x1, &y1, &x2, &y2);
    // The panel area is marked as drawn over before the stone names are written into it.
    drewOver(x1, y1, x2, y2);  // the stones' names are written inside the panel
    short x = 10, y = 390;
    for (short k = 0; k < stonesEntered; ++k) {
        if (k == 7 || k == 14 || k == 21) {
            x = 10;
            y = short(y + 20);
        }
        if (textObj)
            textObj->show_sentence(short(this->x + x), short(this->y + y),
                                   short(2530 + stoneSequence[k]), char(255), 1);
        x = short(x + 18);
    }
}

short PView::movieTimer()
{
    if (timerBusy)
        return 1;
    timerBusy = 1;
    // No movie pass runs while a modal box or list is open.
    if (!notifier().modal())
        moviePass(0);
    if (!movieFinishBusy && pendingSlot >= 0) {
        movieFinishBusy = 1;
        GMovie& m = movies()[pendingSlot];
        const short id = m.id();
        // The id must be between 501 and kFlags - 1 so it can index the flags. A battle result of
        // 3 leaves the movie running and its flag unset.
        if (id >= 501 && id < kFlags && storyObj) {
            if (storyObj->runBattle(pendingValue) != 3) {
                m.stop();
                pdState.flags[id] = 1;
            }
        }
        // The pending movie is handled once, then cleared whatever the result.
        pendingSlot = pendingValue = -1;
        update();
        movieFinishBusy = 0;
    }
    timerBusy = 0;
    return 1;
}

}  // namespace story
